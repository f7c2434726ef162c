/*
 * Keeps a recorded drawing as a flat byte buffer of variable-length records that refer by index to
 * shared arrays of vertices, colours, indices, texture coordinates and textures. Drawing walks the
 * buffer from the front and turns records into canvas calls, trying an optimised form first, then
 * kept vertex buffers, then the plain walk. The walks step by the size found for a record's kind,
 * and a size of 0 means the buffer can't be read further. Kept buffers are a cache over the
 * arrays, so code that changes geometry or colours has to release them.
 */
#include "Service/Canvas/VS_CanvasObj.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/VS_CanvasObjRecords_p.h"
#include "Service/Canvas/VS_CanvasTextureObj.h"
#include "Service/Canvas/VS_ColorTransform.h"
#include "Service/Canvas/VS_GraphicOpsAccess.h"
#include "Service/Canvas/VS_OptimizedCanvasObj.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

using namespace VS_Records;

// Indexed by record kind, so the order of the entries has to follow the numbering of the kinds.
// The 0 at index 20 marks a kind without a record: AddPrimitive asserts on it and RecordSize
// returns it, which ends a walk.
const std::uint32_t VS_CanvasObj::s_primitiveSizeTable[37] = {
    sizeof(Header),     sizeof(BeginFlat), sizeof(Header),
    sizeof(Header),     sizeof(Header),    sizeof(Matrix),
    sizeof(Matrix),     sizeof(Matrix),    sizeof(Matrix),
    sizeof(Header),     sizeof(Header),    sizeof(State),
    sizeof(State),      sizeof(State),     sizeof(StateFloat),
    sizeof(StateFloat), sizeof(State),     sizeof(State),
    sizeof(Clip),       sizeof(Clip),      0,
    sizeof(Clip),       sizeof(Header),    sizeof(Indexed),
    sizeof(Indexed),    sizeof(Indexed),   sizeof(Indexed),
    sizeof(Indexed),    sizeof(Shape),     sizeof(Shape),
    sizeof(Shape),      sizeof(Shape),     sizeof(Shape),
    sizeof(Shape),      sizeof(Points2),   sizeof(BeginColorRef),
    sizeof(Header),
};

// With colorPerVertex the colours run parallel to the vertices. Without it a shape names its one
// colour through firstColor, and the buffered replay has to spread that colour over the shape's
// vertices.
VS_CanvasObj::VS_CanvasObj(bool colorPerVertex)
    : m_colorPerVertex(colorPerVertex)
{}

VS_CanvasObj::~VS_CanvasObj()
{
    ReleaseBuffers();
}

// An identifier of 0 means that no buffer is held, so a second call changes nothing. The address
// and the shape colours go too, since they describe what the released buffer contained.
void VS_CanvasObj::ReleaseBuffers()
{
    if (m_bufferId != 0)
        VS_OptimizedCanvasObj::ReleaseBufferId(m_bufferId);
    m_bufferId = 0;
    m_bufferedVertices = nullptr;
    m_bufferedShapeColors.clear();
}

// Appends a zero-filled record with its kind in the first four bytes and returns its offset; the
// other fields are still to be written. An offset is returned because a pointer into the buffer
// would dangle once a later record makes it grow.
std::uint32_t VS_CanvasObj::AddPrimitive(std::uint32_t kind)
{
    assert(kind < kKindCount && s_primitiveSizeTable[kind] != 0);
    const std::uint32_t size = s_primitiveSizeTable[kind];
    const std::size_t offset = m_buffer.size();
    // Capacity stays strictly above the used size. With 512 bytes reserved and 500 used, a 16-byte
    // record needs 516, so the reserve doubles to 1024; the loop below covers a record that one
    // doubling can't hold.
    if (offset + size >= m_buffer.capacity()) {
        std::size_t capacity = m_buffer.capacity() == 0 ? 512 : 2 * m_buffer.capacity();
        while (capacity <= offset + size)
            capacity *= 2;
        m_buffer.reserve(capacity);
    }
    m_buffer.resize(offset + size, 0);
    std::memcpy(m_buffer.data() + offset, &kind, sizeof kind);
    // The last word of the state and clipping records is 255 until a mask
    // goes there.
    if (kind >= kDepthTest && kind <= kEndClip && size >= 12) {
        const std::uint32_t noMask = kNoMask;
        std::memcpy(m_buffer.data() + offset + size - 4, &noMask, 4);
    }
    return std::uint32_t(offset);
}

std::uint32_t VS_CanvasObj::KindAt(std::size_t offset) const
{
    std::uint32_t kind;
    // Copied out rather than read through a cast pointer, because records follow each other in a
    // byte array with no promise of alignment. The caller makes sure that four bytes exist at the
    // offset.
    std::memcpy(&kind, m_buffer.data() + offset, sizeof kind);
    return kind;
}

// Returns 0 for whatever can't be walked: a cut-off header, an unknown kind, a kind of size 0 or a
// record reaching past the end. A 40-byte record at offset 80 of a 100-byte buffer gives 0. Loops
// have to test for it, as adding 0 would never move them on.
std::uint32_t VS_CanvasObj::RecordSize(std::size_t offset) const
{
    if (offset + sizeof(Header) > m_buffer.size())
        return 0;
    const std::uint32_t kind = KindAt(offset);
    if (kind >= kKindCount)
        return 0;
    const std::uint32_t size = s_primitiveSizeTable[kind];
    if (offset + size > m_buffer.size())
        return 0;
    return size;
}

// The flag and the two box corners are ignored here. When the graphic operations have no visual
// canvas, nothing is drawn.
void VS_CanvasObj::Draw(CGraphicOps& ops, VS_ColorTransform* transform, bool, VS_Vector const&, VS_Vector const&,
                        unsigned mask)
{
    if (VS_Canvas* canvas = VS_GraphicOpsAccess::VisualCanvasOf(ops))
        Replay(*canvas, ops, transform, mask);
}

void VS_CanvasObj::TransformColors(VS_ColorTransform& xf, bool bgra, VS_ArrayType<VS_RGBA>& out) const
{
    out.assign(m_colors.size(), VS_RGBA(0, 0, 0, 0));
    // Such a transform depends on the flat object a colour belongs to, so the records are walked
    // in order and the reference is set before the colours inside are transformed. A shape's whole
    // colour range gets the result for its first colour.
    if (xf.NeedReference()) {
        for (std::size_t at = 0; at < m_buffer.size();) {
            const std::uint32_t size = RecordSize(at);
            if (size == 0)
                break;
            const std::uint32_t kind = KindAt(at);
            std::uint32_t first = 0, count = 0;
            if (kind == kBeginFlat) {
                xf.SetReference(unsigned(Read<BeginFlat>(at).reference));
            } else if (kind == kEndFlat) {
                xf.SetReference(0);
            } else if (IsShape(kind)) {
                const Shape shape = Read<Shape>(at);
                first = shape.firstColor;
                count = shape.colorCount;
            } else if (IsIndexed(kind)) {
                const Indexed shape = Read<Indexed>(at);
                first = shape.firstColor;
                count = shape.colorCount;
            }
            if (count > 0 && first < m_colors.size()) {
                const VS_RGBA c = xf.ApplyColorTransform(m_colors[first]);
                // Clamped in 64-bit-capable arithmetic: with 10 colours, first 8 and count 5, only
                // slots 8 and 9 are filled.
                const std::size_t last = std::min<std::size_t>(m_colors.size(), std::size_t(first) + count);
                std::fill(out.begin() + first, out.begin() + std::ptrdiff_t(last), c);
            }
            at += size;
        }
    } else if (bgra) {
        // The transform is fed colours with the channels swapped, and its results are swapped back
        // so that the output keeps the order of the recorded colours.
        VS_ArrayType<VS_RGBA> swapped(m_colors.size());
        std::transform(m_colors.begin(), m_colors.end(), swapped.begin(), SwapColor);
        xf.ApplyColorTransform(swapped.cbegin(), swapped.cend(), out.begin());
        std::transform(out.begin(), out.end(), out.begin(), SwapColor);
    } else {
        xf.ApplyColorTransform(m_colors.cbegin(), m_colors.cend(), out.begin());
    }
}

// Tries the fastest form first and falls through to the record walk. Both earlier attempts report
// failure before they have drawn the object, or the walk would draw it twice.
void VS_CanvasObj::Replay(VS_Canvas& canvas, CGraphicOps& ops, VS_ColorTransform* transform, unsigned mask)
{
    // Without hardware shaders the colours are transformed here.
    VS_ColorTransform* xf = canvas.currentShaderManager() ? nullptr : transform;

    if (m_optimized) {
        if (m_optimized->draw(ops))
            return;
        // An optimised form that fails once is dropped, so later replays go straight to the other
        // paths.
        m_optimized.reset();
    }
    // Gets the caller's transform rather than xf, which is null on this path, because colours
    // spread over the vertices still have to go through it.
    if (canvas.isHardwareShader() && canvas.currentShaderManager() && ReplayFromBuffers(canvas, ops, transform, mask))
        return;

    // A transform that keeps every colour needs no transformed copy.
    const bool keeps = transform && transform->KeepsColors();
    VS_ArrayType<VS_RGBA> transformed;
    if (xf && !keeps)
        TransformColors(*xf, canvas.GetBGRAFlag(), transformed);
    VS_ArrayType<VS_RGBA>& colors = xf && !keeps ? transformed : m_colors;

    canvas.SetSmoothShading(false);
    // An object without vertices still walks its records, since matrices, states and clipping act
    // on the canvas by themselves.
    if (!m_vertices.empty()) {
        if (m_colorPerVertex)
            canvas.SetArrays(m_vertices.data(), colors.empty() ? nullptr : colors.data(), m_vertices.size());
        else
            canvas.SetArray(m_vertices.data(), m_vertices.size(), colors.empty() ? VS_RGBA() : colors.front());
        // Coordinates are bound only when there is exactly one per vertex; a shorter array would
        // be read past its end.
        if (m_texCoords.size() == m_vertices.size())
            canvas.SetTexCoordArray(m_texCoords.data());
    }

    for (std::size_t at = 0; at < m_buffer.size();) {
        const std::uint32_t size = RecordSize(at);
        // A damaged record would send the walk astray: stop here.
        assert(size != 0 && "unknown record in a canvas object");
        if (size == 0)
            break;
        const std::uint32_t kind = KindAt(at);
        std::size_t next = at + size;
        switch (kind) {
        case kBeginFlat: {
            const BeginFlat flat = Read<BeginFlat>(at);
            const bool drawn =
                (mask & flat.mask) && canvas.BeginFlatObject(flat.min, flat.max, unsigned(flat.reference), flat.mask);
            // Set even when the object is not drawn; the skip below then resets it, because the
            // end record that would do so is jumped over.
            if (xf)
                xf->SetReference(unsigned(flat.reference));
            if (!drawn) {
                // The walk only moves forward: an end that does not lie
                // ahead ends the replay.
                assert(flat.endOffset > at && "flat object without its end");
                if (flat.endOffset <= at || flat.endOffset >= m_buffer.size()) {
                    next = m_buffer.size();
                } else {
                    // Continues behind the end record, so nothing between begin and end reaches
                    // the canvas, including state changes and clipping.
                    next = flat.endOffset + s_primitiveSizeTable[kEndFlat];
                    if (xf)
                        xf->SetReference(0);
                }
            }
            break;
        }
        case kEndFlat:
            if (xf)
                xf->SetReference(0);
            break;
        case kBeginColorRef: {
            const BeginColorRef group = Read<BeginColorRef>(at);
            // An index outside the colours hands over a null colour instead of failing the group.
            VS_RGBA const* color = group.colorIndex < colors.size() ? &colors[group.colorIndex] : nullptr;
            canvas.BeginColorRefImpl(ops, xf, mask, CreateCanvasObjId(group.id), color, group.min, group.max, group.m1,
                                     group.m2, m_vertices, m_vectors, m_texCoords, m_floats);
            break;
        }
        case kEndColorRef: canvas.EndColorRefImpl(xf, mask, ops); break;
        case kPoints2Colors: {
            const Points2 points = Read<Points2>(at);
            // Each marker has two colours, so 10 points need 20 colours from firstColor on. The
            // sums are widened to size_t first, as 32-bit sums could wrap and pass the test.
            if (std::size_t(points.firstVertex) + points.vertexCount <= m_vertices.size()
                && std::size_t(points.firstColor) + 2 * std::size_t(points.vertexCount) <= colors.size())
                canvas.Points2Colors(points.vertexCount, m_vertices.data() + points.firstVertex,
                                     colors.data() + points.firstColor);
            break;
        }
        default:
            // State, matrix and clipping records are handled there. A false return leaves the kind
            // to the shape branches below.
            if (ReplayState(canvas, kind, at, mask))
                break;
            if (IsIndexed(kind)) {
                const Indexed shape = Read<Indexed>(at);
                if (!m_colorPerVertex && shape.firstColor < colors.size())
                    canvas.SetColor(colors[shape.firstColor]);
                if (shape.firstIndex < m_indices.size()
                    && std::size_t(shape.firstIndex) + shape.indexCount <= m_indices.size())
                    canvas.RenderIndexVertices(kind, shape.indexCount, m_indices.data() + shape.firstIndex);
            } else if (IsShape(kind)) {
                const Shape shape = Read<Shape>(at);
                if (std::size_t(shape.firstVertex) + shape.vertexCount > m_vertices.size())
                    break;
                if (kind == VS_CanvasObjBuilder::kPointList) {
                    if (shape.firstColor < colors.size())
                        canvas.Points(shape.vertexCount, shape.colorCount, m_vertices.data() + shape.firstVertex,
                                      colors.data() + shape.firstColor);
                    break;
                }
                VS_CanvasTextureObj const* texture = nullptr;
                VS_TextureCoord const* coords = nullptr;
                // Texture index 0 stands for no texture, so slot 0 of m_textures is never looked
                // up. An index past the array still draws the shape, with a null texture.
                if (shape.textureIndex != 0) {
                    if (shape.textureIndex < m_textures.size())
                        texture = m_textures[shape.textureIndex].get();
                    if (!m_texCoords.empty())
                        coords = m_texCoords.data();
                }
                // Starts from the recorded colour, not from the colours chosen above, which may
                // already be transformed; otherwise the transform would act twice. ShapeColor does
                // the same for the buffered path.
                if (!m_colorPerVertex && shape.firstColor < m_colors.size()) {
                    VS_RGBA color = transform && !keeps
                                        ? transform->ApplyColorTransformWithoutWash(m_colors[shape.firstColor])
                                        : m_colors[shape.firstColor];
                    canvas.SetColor(color);
                }
                canvas.RenderVertices(kind, shape.vertexCount, shape.firstVertex, coords, texture);
            }
            // Kinds 0, 7 and 22 draw nothing.
            break;
        }
        at = next;
    }

    // The canvas was given pointers into the members and perhaps into the local transformed copy,
    // which dies on return, so they have to be withdrawn here.
    canvas.ClearArrays();
}

// Shared by both replays. Returns false, with the canvas untouched, for a kind that is not a
// state, matrix or clipping record.
bool VS_CanvasObj::ReplayState(VS_Canvas& canvas, std::uint32_t kind, std::size_t at, unsigned mask) const
{
    switch (kind) {
    case kPushMatrix: canvas.PushMatrix(); break;
    case kPopMatrix: canvas.PopMatrix(); break;
    case kAddModelMatrix: canvas.AddModelMatrix(Read<Matrix>(at).matrix); break;
    case kSetModelMatrix: canvas.SetModelMatrix(Read<Matrix>(at).matrix); break;
    case kSetProjectionMatrix: canvas.SetProjectionMatrix(Read<Matrix>(at).matrix); break;
    case kSaveState: canvas.SaveGraphicState(); break;
    case kRestoreState: canvas.RestoreGraphicState(); break;
    case kDepthTest: canvas.SetDepthTest(VS_CanvasObjBuilder::DepthMode(Read<State>(at).value)); break;
    case kTransparency: canvas.SetTransparency(Read<State>(at).value != 0); break;
    case kDepth: canvas.SetDepth(Read<State>(at).value != 0); break;
    case kLineWidth: canvas.SetLineWidth(Read<StateFloat>(at).value); break;
    case kPointSize: canvas.SetPointSize(Read<StateFloat>(at).value); break;
    case kSmoothing: canvas.SetSmoothing(Read<State>(at).value != 0); break;
    case kBlendMode: canvas.SetBlendMode(VS_CanvasObjBuilder::BlendMode(Read<State>(at).value)); break;
    case kBeginClip: {
        const Clip clip = Read<Clip>(at);
        // A clipping record acts only if its mask shares a bit with the replay's: replay mask 4
        // meets a record mask of 255 but not one of 3. The begin and end of one clip need equal
        // masks, or the canvas's stencil stack loses its balance.
        if (mask & clip.mask)
            canvas.BeginClippingMaskImpl(clip.inverted != 0);
        break;
    }
    case kClearClip:
        if (mask & Read<Clip>(at).mask)
            canvas.ClearClippingMaskImpl();
        break;
    case kEndClip: {
        const Clip clip = Read<Clip>(at);
        if (mask & clip.mask) {
            if (clip.inverted)
                canvas.EndInvertedClippingMaskImpl();
            else
                canvas.EndClippingMaskImpl();
        }
        break;
    }
    default: return false;
    }
    return true;
}

// Does no range check: firstColor has to be below the number of colours, which VertexColors tests
// before it calls.
VS_RGBA VS_CanvasObj::ShapeColor(std::uint32_t firstColor, VS_ColorTransform* transform) const
{
    const VS_RGBA c = m_colors[firstColor];
    return transform ? transform->ApplyColorTransformWithoutWash(c) : c;
}

// Tells whether the colours put into the kept buffer are still what this transform gives, by
// comparing shape by shape in the order in which VertexColors stored them. Call it only for
// records that VertexColors has accepted, since neither a zero record size nor a colour index is
// tested here.
bool VS_CanvasObj::BufferedColorsHold(VS_ColorTransform* transform) const
{
    std::size_t k = 0;
    for (std::size_t at = 0; at < m_buffer.size(); at += RecordSize(at)) {
        const std::uint32_t kind = KindAt(at);
        if (IsShape(kind) && kind != VS_CanvasObjBuilder::kPointList) {
            const Shape shape = Read<Shape>(at);
            if (k >= m_bufferedShapeColors.size() || !(m_bufferedShapeColors[k++] == ShapeColor(shape.firstColor, transform)))
                return false;
        }
    }
    // Stored colours left over mean that the buffer was filled from more shapes than there are
    // now.
    return k == m_bufferedShapeColors.size();
}

// Spreads the one colour of each shape over its vertices, as a vertex buffer needs. Fails when a
// record is unusable or when shapes of different colours share a vertex: if vertex 5 belongs to a
// red and a blue triangle, one buffer slot can't serve both.
bool VS_CanvasObj::VertexColors(VS_ArrayType<VS_RGBA>& out, VS_ColorTransform* transform)
{
    out.assign(m_vertices.size(), VS_RGBA());
    m_bufferedShapeColors.clear();
    std::vector<bool> set(m_vertices.size(), false);
    auto paint = [&](std::uint32_t v, VS_RGBA c) {
        if (v >= out.size())
            return false;
        if (set[v])
            return out[v] == c;
        out[v] = c;
        set[v] = true;
        return true;
    };
    for (std::size_t at = 0; at < m_buffer.size();) {
        const std::uint32_t size = RecordSize(at);
        if (size == 0)
            return false;
        const std::uint32_t kind = KindAt(at);
        if (IsIndexed(kind)) {
            const Indexed shape = Read<Indexed>(at);
            if (shape.firstColor >= m_colors.size() || std::size_t(shape.firstIndex) + shape.indexCount > m_indices.size())
                return false;
            // Indexed shapes keep the recorded colour untransformed, as in the plain replay on a
            // canvas with a shader manager.
            for (std::uint32_t i = 0; i < shape.indexCount; ++i)
                if (!paint(m_indices[shape.firstIndex + i], m_colors[shape.firstColor]))
                    return false;
        } else if (IsShape(kind) && kind != VS_CanvasObjBuilder::kPointList) {
            const Shape shape = Read<Shape>(at);
            if (shape.firstColor >= m_colors.size())
                return false;
            // As the plain replay sets it: through the transform, whose wash
            // the hardware adds.
            const VS_RGBA c = ShapeColor(shape.firstColor, transform);
            m_bufferedShapeColors.push_back(c);
            for (std::uint32_t i = 0; i < shape.vertexCount; ++i)
                if (!paint(shape.firstVertex + i, c))
                    return false;
        }
        at += size;
    }
    return true;
}

// Draws from vertex buffers kept by the canvas, joining neighbouring shapes into fewer draw calls.
// Returns false before any shape is drawn, so Replay can go on with the plain walk.
bool VS_CanvasObj::ReplayFromBuffers(VS_Canvas& canvas, CGraphicOps& ops, VS_ColorTransform* transform,
                                     unsigned mask)
{
    if (m_unbufferable || m_vertices.empty())
        return false;
    // A bent mesh swaps its moved vertices in for one draw, moved again at
    // each: they are sent afresh every time.
    const bool moved = !m_vectors.empty();
    // Comparing addresses notices a swapped or reallocated vertex array, not values written in
    // place. Code that edits the arrays in place has to release the buffers itself, as
    // ChangeColors does.
    if (m_bufferId != 0
        && (moved || m_bufferedVertices != m_vertices.data() || (!m_colorPerVertex && !BufferedColorsHold(transform))))
        ReleaseBuffers();
    VS_ArrayType<VS_RGBA> expanded;
    // Stays null for an object with one colour per shape while its buffer is kept, because the
    // expanded colours are built only when a new buffer is filled.
    VS_RGBA* colors = m_colorPerVertex ? m_colors.data() : nullptr;
    if (m_bufferId == 0) {
        // Markers drawn from arrays of their own would read the bound
        // buffers.
        bool drawable = !m_colorPerVertex || m_colors.size() >= m_vertices.size();
        for (std::size_t at = 0; drawable && at < m_buffer.size(); at += RecordSize(at))
            drawable = RecordSize(at) != 0 && KindAt(at) != kPoints2Colors;
        if (drawable && !m_colorPerVertex) {
            drawable = VertexColors(expanded, transform);
            colors = expanded.data();
        }
        if (!drawable) {
            // Remembered so that later replays skip this check; SetDirty clears it.
            m_unbufferable = true;
            return false;
        }
        m_bufferId = VS_OptimizedCanvasObj::TakeBufferId();
    }
    VS_TextureCoord* coords = m_texCoords.size() == m_vertices.size() ? m_texCoords.data() : nullptr;
    canvas.SetSmoothShading(false);
    if (canvas.setVBOArrays(m_bufferId, unsigned(m_vertices.size()), m_vertices.data(), colors, coords)) {
        m_bufferedVertices = m_vertices.data();
    } else {
        // The canvas took the arrays as they are: nothing is kept.
        m_bufferId = 0;
        // The canvas no longer keeps the buffer and the expanded colours were not rebuilt this
        // time, so there is nothing to colour the vertices with. The plain walk draws this once,
        // and the next replay expands them again.
        if (!colors) {
            canvas.clearVBOArrays();
            return false;
        }
    }

    // A run of shapes, drawn when the next one does not follow on.
    struct Run
    {
        std::uint32_t kind = 0, first = 0, count = 0;
        bool indexed = false;
    } run;
    // Draws what has been collected. It has to run before anything that changes how shapes are
    // drawn, or the waiting shapes would be drawn under the later state.
    auto flush = [&] {
        if (run.count == 0)
            return;
        if (run.indexed)
            canvas.RenderIndexVertices(run.kind, run.count, m_indices.data() + run.first);
        else
            canvas.RenderVertices(run.kind, run.count, run.first, nullptr, nullptr);
        run.count = 0;
    };
    auto add = [&](std::uint32_t kind, bool indexed, std::uint32_t first, std::uint32_t count) {
        // Separate triangles and separate lines join; strips, fans and
        // polylines do not.
        const bool joins = kind == VS_CanvasObjBuilder::kTriangleList || kind == VS_CanvasObjBuilder::kLineList
                           || kind == VS_CanvasObjBuilder::kIndexedTriangles
                           || kind == VS_CanvasObjBuilder::kIndexedTriangles + 3;
        // Joins only shapes of one kind that lie end to end: a run with first 0 and count 3
        // followed by first 3 and count 6 becomes one draw of 9. A next shape starting at 12 would
        // leave a gap and start a new run.
        if (joins && run.count != 0 && run.kind == kind && run.indexed == indexed && run.first + run.count == first) {
            run.count += count;
            return;
        }
        flush();
        run = {kind, first, count, indexed};
        if (!joins)
            flush();
    };
    bool groupShader = false;

    for (std::size_t at = 0; at < m_buffer.size();) {
        const std::uint32_t size = RecordSize(at);
        assert(size != 0 && "unknown record in a canvas object");
        if (size == 0)
            break;
        const std::uint32_t kind = KindAt(at);
        std::size_t next = at + size;
        // Neither end of a flat object flushes, since colours are already in the buffer and a run
        // may cross the boundary. A skipped object breaks the run by itself, because the next
        // shape no longer starts where the run stops. The empty branch for the end record keeps it
        // out of the last branch, which flushes.
        if (kind == kBeginFlat) {
            const BeginFlat flat = Read<BeginFlat>(at);
            const bool drawn =
                (mask & flat.mask) && canvas.BeginFlatObject(flat.min, flat.max, unsigned(flat.reference), flat.mask);
            if (!drawn) {
                assert(flat.endOffset > at && "flat object without its end");
                next = flat.endOffset <= at || flat.endOffset >= m_buffer.size()
                           ? m_buffer.size()
                           : flat.endOffset + s_primitiveSizeTable[kEndFlat];
            }
        } else if (kind == kEndFlat) {
        } else if (IsIndexed(kind)) {
            const Indexed shape = Read<Indexed>(at);
            if (shape.firstIndex < m_indices.size()
                && std::size_t(shape.firstIndex) + shape.indexCount <= m_indices.size())
                add(kind, true, shape.firstIndex, shape.indexCount);
        } else if (IsShape(kind)) {
            const Shape shape = Read<Shape>(at);
            if (std::size_t(shape.firstVertex) + shape.vertexCount <= m_vertices.size()) {
                if (kind == VS_CanvasObjBuilder::kPointList) {
                    // Markers bring their own vertex and colour pointers and can't join a run;
                    // shapes recorded earlier are drawn first to keep the order.
                    flush();
                    if (shape.firstColor < m_colors.size())
                        canvas.Points(shape.vertexCount, shape.colorCount, m_vertices.data() + shape.firstVertex,
                                      m_colors.data() + shape.firstColor);
                } else if (shape.textureIndex != 0) {
                    // Runs are drawn without texture or coordinates, so a textured shape is drawn
                    // on its own.
                    flush();
                    VS_CanvasTextureObj const* texture =
                        shape.textureIndex < m_textures.size() ? m_textures[shape.textureIndex].get() : nullptr;
                    canvas.RenderVertices(kind, shape.vertexCount, shape.firstVertex,
                                          m_texCoords.empty() ? nullptr : m_texCoords.data(), texture);
                } else {
                    add(kind, false, shape.firstVertex, shape.vertexCount);
                }
            }
        } else if (kind == kBeginColorRef) {
            const BeginColorRef group = Read<BeginColorRef>(at);
            const VS_CanvasObjId id = CreateCanvasObjId(group.id);
            // A group without a registered shader, or whose shader binds
            // nothing (a solid colour), changes nothing on the way: the
            // shapes on either side stay one draw.
            const SmPtr<VS_Shader> shader = id.IsValid() && (mask & 1)
                                                ? VS_CanvasObjManager::Instance()->GetCanvasObj(id, 0.0f, 2.0f)
                                                : SmPtr<VS_Shader>();
            groupShader = shader && !shader->ColorRefLeavesCanvasAlone();
            // Shapes from before the group have to be drawn before its shader is bound.
            if (groupShader)
                flush();
            VS_RGBA const* color = group.colorIndex < m_colors.size() ? &m_colors[group.colorIndex] : nullptr;
            canvas.BeginColorRefImpl(ops, nullptr, mask, id, color, group.min, group.max, group.m1, group.m2,
                                     m_vertices, m_vectors, m_texCoords, m_floats);
        } else if (kind == kEndColorRef) {
            // Shapes of the group have to be drawn while its shader is still bound, so this
            // precedes the end call.
            if (groupShader)
                flush();
            groupShader = false;
            canvas.EndColorRefImpl(nullptr, mask, ops);
        } else {
            // States, matrices and clipping would otherwise also act on shapes recorded before
            // them.
            flush();
            ReplayState(canvas, kind, at, mask);
        }
        at = next;
    }
    // The last run has no follower to trigger it, and it needs the arrays that the next call takes
    // away.
    flush();
    canvas.clearVBOArrays();
    return true;
}

// A canvas object is drawn, never bound as a group's shader. Where assertions are compiled out,
// this and the three functions below do nothing.
void VS_CanvasObj::beginColorRef(VS_ShaderDrawContext const&)
{
    assert(false && "a canvas object is not a colour-reference shader");
}

void VS_CanvasObj::endColorRef(VS_ShaderDrawContext const&)
{
    assert(false && "a canvas object is not a colour-reference shader");
}

void VS_CanvasObj::beginAlphaRef(VS_ShaderDrawContext const&)
{
    assert(false && "a canvas object is not a colour-reference shader");
}

void VS_CanvasObj::endAlphaRef(VS_ShaderDrawContext const&)
{
    assert(false && "a canvas object is not a colour-reference shader");
}

// An estimate, kept after the first call until SetDirty, so it should be asked for once recording
// is finished. With 30 indices, 100 vertices, 1 colour and no coordinates or textures it gives 2 *
// (30 + 600 + 2) + 4 = 1268. The added 4 keeps an empty object's result apart from 0, which means
// not yet computed.
unsigned VS_CanvasObj::UsedMemory() const
{
    if (m_usedMemory == 0) {
        m_usedMemory =
            unsigned(2 * (m_indices.size() + 6 * m_vertices.size() + 2 * m_colors.size() + 4 * m_texCoords.size()) + 4);
        for (SmPtr<VS_CanvasTextureObj const> const& texture : m_textures)
            if (VS_CanvasTextureObj const* t = texture.get())
                m_usedMemory += t->size();
    }
    return m_usedMemory;
}

// Empties the object whatever the flag says; the flag itself only goes to the base class. Swapping
// with an empty temporary gives the memory back, where clear() would keep the capacity.
void VS_CanvasObj::SetDirty(bool dirty)
{
    VS_Shader::SetDirty(dirty);
    VS_ArrayType<VS_Vector>().swap(m_vertices);
    VS_ArrayType<VS_Vector>().swap(m_vectors);
    VS_ArrayType<VS_RGBA>().swap(m_colors);
    VS_ArrayType<std::uint32_t>().swap(m_indices);
    VS_ArrayType<VS_TextureCoord>().swap(m_texCoords);
    VS_ArrayType<float>().swap(m_floats);
    VS_ArrayType<SmPtr<VS_CanvasTextureObj const>>().swap(m_textures);
    VS_ArrayType<std::uint8_t>().swap(m_buffer);
    // The optimised form and the kept buffers hold the old geometry too.
    m_optimized.reset();
    // Needed even though replays compare addresses: a new recording may be allocated where the old
    // vertices lay, and the stale buffer would then pass for current.
    ReleaseBuffers();
    m_unbufferable = false;
    m_usedMemory = 0;
}

// Recolours the flat objects whose reference appears in refs, directly in the recorded colours.
// Returns true in every case, also when nothing matches or a damaged record stops the walk.
bool VS_CanvasObj::ChangeColors(VS_ArrayType<VS_ColorRef>& refs, bool bgra)
{
    // Kept colours are stale now: the next replay fills new buffers.
    ReleaseBuffers();
    // The caller's array is reordered, as the binary search below needs it sorted. References
    // should be unique, since nothing decides which of two equal ones is found.
    std::sort(refs.begin(), refs.end(),
              [](VS_ColorRef const& a, VS_ColorRef const& b) { return a.reference < b.reference; });
    auto recolor = [this](std::uint32_t first, std::uint32_t count, VS_RGBA color) {
        // The range is clamped to the existing colours, and a first index past the end recolours
        // nothing.
        const std::size_t last = std::min<std::size_t>(m_colors.size(), std::size_t(first) + count);
        for (std::size_t i = first; i < last; ++i)
            m_colors[i] = color;
    };
    for (std::size_t at = 0; at < m_buffer.size();) {
        std::uint32_t size = RecordSize(at);
        if (size == 0)
            break;
        if (KindAt(at) != kBeginFlat) {
            at += size;
            continue;
        }
        const std::int32_t reference = Read<BeginFlat>(at).reference;
        auto found = std::lower_bound(refs.begin(), refs.end(), reference,
                                      [](VS_ColorRef const& r, std::int32_t key) { return r.reference < key; });
        if (found == refs.end() || found->reference != reference) {
            at += size;
            continue;
        }
        const VS_ColorRef& ref = *found;
        // Red and blue change places so that the new colour matches colours recorded in BGRA
        // order.
        const VS_RGBA color = bgra ? VS_RGBA(ref.color.b, ref.color.g, ref.color.r, ref.color.a) : ref.color;
        // Everything up to the matching end takes the colour, nested flat
        // objects included.
        int depth = 1;
        // This inner walk leaves the position behind the matching end, so a nested flat object is
        // never looked up in refs itself. A nested begin raises the depth to 2, its end brings it
        // back to 1, and the outer end stops at 0.
        at += size;
        while (at < m_buffer.size() && depth > 0) {
            size = RecordSize(at);
            if (size == 0)
                return true;
            const std::uint32_t kind = KindAt(at);
            if (kind == kBeginFlat) {
                ++depth;
            } else if (kind == kEndFlat) {
                --depth;
            } else if (IsShape(kind)) {
                const Shape shape = Read<Shape>(at);
                recolor(shape.firstColor, shape.colorCount, color);
            } else if (IsIndexed(kind)) {
                const Indexed shape = Read<Indexed>(at);
                recolor(shape.firstColor, shape.colorCount, color);
            } else if (kind == kBeginColorRef) {
                // The record is copied out, changed and written back whole. From then on a replay
                // looks up the group's shader under the new identifier.
                BeginColorRef group = Read<BeginColorRef>(at);
                group.id = GetId(ref.id);
                group.flagA = ref.flag ? 1 : 0;
                Write(at, group);
                if (group.colorIndex < m_colors.size())
                    m_colors[group.colorIndex] = color;
            }
            at += size;
        }
    }
    return true;
}
