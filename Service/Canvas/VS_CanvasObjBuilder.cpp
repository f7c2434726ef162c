/*
 * Gathers vertices, colours, texture coordinates and textures for one primitive at a time;
 * EndObject then turns them into a record of the open VS_CanvasObj or, with none open, into array
 * and render calls on the derived canvas. Whether m_object is set picks the path, there and in
 * most state setters. While recording, the arrays grow across primitives, the records refer to
 * them by index, and End copies them into the object it hands over. In immediate mode they are
 * emptied after each primitive. Immediate saves and pushes go on m_stateStack, while m_flatStack
 * holds the buffer offsets of the flat objects still open in a recording.
 */
#include "Service/Canvas/VS_CanvasObjBuilder.h"

#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Canvas/VS_CanvasObjRecords_p.h"
#include "Service/Canvas/VS_CanvasTextureObj.h"
#include "Service/Canvas/VS_Framework.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <cassert>
#include <cstdio>
#include <cstring>

using namespace VS_Records;

VS_CanvasObjBuilder::VS_CanvasObjBuilder()
{
    // Needed even though the arrays start empty: it puts the null texture into slot 0, which
    // untextured shapes refer to.
    ClearCurrentArrays();
}

VS_CanvasObjBuilder::~VS_CanvasObjBuilder() = default;

// The operations a canvas implements do nothing here.
void VS_CanvasObjBuilder::SetArrays(VS_Vector const*, VS_RGBA const*, unsigned long)
{}
void VS_CanvasObjBuilder::SetArray(VS_Vector const*, unsigned long, VS_RGBA)
{}
void VS_CanvasObjBuilder::SetTexCoordArray(VS_TextureCoord const*)
{}
void VS_CanvasObjBuilder::SetColor(VS_RGBA)
{}
void VS_CanvasObjBuilder::ClearArrays()
{}
void VS_CanvasObjBuilder::RenderVertices(unsigned, unsigned, unsigned, VS_TextureCoord const*,
                                         VS_CanvasTextureObj const*)
{}
void VS_CanvasObjBuilder::RenderIndexVertices(unsigned, unsigned, std::uint32_t const*)
{}
void VS_CanvasObjBuilder::Points(unsigned, unsigned, VS_Vector const*, VS_RGBA const*)
{}
void VS_CanvasObjBuilder::SetDepthTestImpl(DepthMode)
{}
void VS_CanvasObjBuilder::SetDepthWritesImpl(bool)
{}
void VS_CanvasObjBuilder::SetBlendModeImpl(BlendMode)
{}
void VS_CanvasObjBuilder::SetSmoothingImpl(bool)
{}
void VS_CanvasObjBuilder::SetTransparencyImpl(bool)
{}
void VS_CanvasObjBuilder::SetModulateImpl(bool)
{}
bool VS_CanvasObjBuilder::ModulateImpl()
{
    return false;
}
void VS_CanvasObjBuilder::SetDepthImpl(bool)
{}
void VS_CanvasObjBuilder::SetLineWidthImpl(float)
{}
void VS_CanvasObjBuilder::SetPointSizeImpl(float)
{}
void VS_CanvasObjBuilder::GetProjectionMatrix(VS_Matrix&) const
{}
void VS_CanvasObjBuilder::GetModelMatrix(VS_Matrix&) const
{}
// The answers from here to GetTransparency equal the defaults of GraphicState, so a builder that
// overrides none of them captures the same values as a fresh GraphicState.
bool VS_CanvasObjBuilder::IsDepthModeEnabled() const
{
    return false;
}
bool VS_CanvasObjBuilder::IsDepthClippingEnabled() const
{
    return false;
}
bool VS_CanvasObjBuilder::AreDepthWritesEnabled() const
{
    return true;
}
bool VS_CanvasObjBuilder::GetSmoothing() const
{
    return false;
}
bool VS_CanvasObjBuilder::GetTransparency() const
{
    return true;
}
VS_CanvasObjBuilder::DepthMode VS_CanvasObjBuilder::GetDepthTest()
{
    return eDepthNever;
}
void VS_CanvasObjBuilder::BeginClippingMaskImpl(bool)
{}
void VS_CanvasObjBuilder::EndClippingMaskImpl()
{}
void VS_CanvasObjBuilder::EndInvertedClippingMaskImpl()
{}
void VS_CanvasObjBuilder::ClearClippingMaskImpl()
{}
void VS_CanvasObjBuilder::BeginColorRefImpl(CGraphicOps&, VS_ColorTransform*, unsigned, VS_CanvasObjId const&,
                                            VS_RGBA const*, VS_Vector const&, VS_Vector const&, VS_Matrix const&,
                                            VS_Matrix const&, VS_ArrayType<VS_Vector>&, VS_ArrayType<VS_Vector>&,
                                            VS_ArrayType<VS_TextureCoord>&, VS_ArrayType<float>&)
{}
void VS_CanvasObjBuilder::EndColorRefImpl(VS_ColorTransform*, unsigned, CGraphicOps&)
{}

bool VS_CanvasObjBuilder::Begin(bool colorPerVertex)
{
    // Only the message depends on this test. The assignment to m_object below destroys an object
    // still open, together with its records.
    if (m_object)
        qCDebug(cvnDiagnostics, "Error... nested canvas obj...");
    if (VS_Framework* framework = VS_Framework::m_pInst; framework && framework->colorPerVertexIsMandatory())
        colorPerVertex = true;
    m_object = std::make_unique<VS_CanvasObj>(colorPerVertex);
    // The offsets on this stack point into the buffer of the previous object and mean nothing in
    // the new one.
    m_flatStack.clear();
    m_openKind = 0;
    ClearCurrentArrays();
    return true;
}

VS_CanvasObj* VS_CanvasObjBuilder::End()
{
    assert(m_object && "End without Begin");
    if (!m_object)
        return nullptr;
    assert(m_openKind == 0 && "End inside a primitive");
    // Without asserts, a primitive left open is closed here so that its vertices still get a
    // record. This has to happen while m_object is set, or EndObject would take the immediate
    // path.
    if (m_openKind != 0)
        EndObject();
    // A flat object left open would make its replay jump back for ever.
    assert(m_flatStack.empty() && "End with a flat object still open");
    // Each pass pops one entry, innermost first, so the loop ends with every begin record holding
    // the offset of its end.
    while (!m_flatStack.empty())
        EndFlatObject();
    // The records hold only indices into the arrays, so the arrays must go over before the object
    // leaves. After release the builder owns nothing and the caller must delete the object.
    SaveVerticesIntoCanvasObj(m_object.get());
    return m_object.release();
}

// Replaces the object's arrays rather than appending to them, then empties the builder's own.
// Indices already written into the records stay valid because the arrays are copied whole and in
// order. The cached memory size is zeroed since it depends on these arrays.
void VS_CanvasObjBuilder::SaveVerticesIntoCanvasObj(VS_CanvasObj* object)
{
    object->m_vertices = m_vertices;
    object->m_colors = m_colors;
    object->m_indices = m_indices;
    object->m_texCoords = m_texCoords;
    object->m_floats = m_floats;
    object->m_textures = m_textures;
    object->m_usedMemory = 0;
    ClearCurrentArrays();
}

void VS_CanvasObjBuilder::ClearCurrentArrays()
{
    m_vertices.clear();
    m_colors.clear();
    m_texCoords.clear();
    m_floats.clear();
    m_indices.clear();
    // Slot 0 always holds a null texture, so index 0 in a shape means untextured and real textures
    // start at 1.
    m_textures.assign(1, SmPtr<VS_CanvasTextureObj const>());
    m_firstVertex = m_firstColor = m_firstTexCoord = m_firstIndex = 0;
    m_textureIndex = 1;
}

// Notes where each array stands, so that EndObject can get the primitive's counts by subtraction.
// If 10 vertices are already recorded and 3 are added, the shape has firstVertex 10 and
// vertexCount 3. m_textureIndex is the slot the next AddTexture will fill.
void VS_CanvasObjBuilder::BeginPrimitive(unsigned kind)
{
    assert(m_openKind == 0 && "a primitive is already open");
    m_openKind = kind;
    m_firstVertex = unsigned(m_vertices.size());
    m_firstColor = unsigned(m_colors.size());
    m_firstTexCoord = unsigned(m_texCoords.size());
    m_firstIndex = unsigned(m_indices.size());
    m_textureIndex = unsigned(m_textures.size());
}

void VS_CanvasObjBuilder::AddColor(VS_RGBA const& color)
{
    // Colours are converted once, on entry. m_currentColor is thus already in stored order, and
    // the padding in EndObject must not swap it again.
    m_currentColor = Convert(color);
    if (m_openKind != 0)
        m_colors.push_back(m_currentColor);
}

// Adds nothing to the array even inside a primitive; the colour shows up only where EndObject has
// to fill in missing ones.
void VS_CanvasObjBuilder::SetDefaultColor(VS_RGBA const& color)
{
    m_currentColor = Convert(color);
}

void VS_CanvasObjBuilder::FillTextureCoords()
{
    // Compares totals, not the counts of the open primitive: with 10 vertices and 6 coordinates
    // held, four are appended. Surplus coordinates are left alone.
    if (m_texCoords.size() < m_vertices.size())
        m_texCoords.resize(m_vertices.size(), VS_TextureCoord(0.0f, 0.0f));
}

void VS_CanvasObjBuilder::AddTexture(SmPtr<VS_CanvasTextureObj const> const& texture)
{
    m_textures.push_back(texture);
}

void VS_CanvasObjBuilder::EndObject()
{
    assert(m_openKind != 0 && "EndObject without an open primitive");
    if (m_openKind == 0)
        return;
    const unsigned n = unsigned(m_vertices.size()) - m_firstVertex;
    unsigned c = unsigned(m_colors.size()) - m_firstColor;
    // With a colour per vertex, missing colours are filled with the current one: 3 vertices with 1
    // colour end up with 3 colours. Surplus ones stay in the array but are not counted. Otherwise
    // only a primitive without any colour gets one, so its colour count is never 0.
    if (m_object && m_object->IsColorPerVertex()) {
        while (c < n) {
            m_colors.push_back(m_currentColor);
            ++c;
        }
        c = n;
    } else if (c == 0) {
        m_colors.push_back(m_currentColor);
        c = 1;
    }

    if (m_object) {
        if (m_openKind >= kTriangleList && m_openKind <= kPointList) {
            Shape shape{};
            shape.kind = m_openKind;
            shape.vertexCount = n;
            shape.firstVertex = m_firstVertex;
            shape.firstTexCoord = m_firstTexCoord;
            // If no texture came since BeginPrimitive, the noted slot is still one past the end,
            // and the null slot 0 is stored instead. After a first AddTexture the size is 2 and
            // the noted index 1 is kept. When several were added, the first is used.
            shape.textureIndex = m_textureIndex == m_textures.size() ? 0 : m_textureIndex;
            shape.firstColor = m_firstColor;
            shape.colorCount = c;
            // AddPrimitive may grow the buffer, but it returns an offset and Write looks up the
            // buffer address only afterwards, so nothing points into the old storage.
            m_object->Write(m_object->AddPrimitive(m_openKind), shape);
        }
    } else {
        // Immediate mode knows no per-vertex flag: a primitive with some
        // colours but fewer than vertices is padded, so that the canvas
        // never reads past the colours.
        if (c > 1 && c < n) {
            m_colors.resize(m_firstColor + n, m_currentColor);
            c = n;
        }
        // Same rule as for a recorded shape: a noted slot past the end means no texture was added.
        VS_CanvasTextureObj const* texture =
            m_textureIndex < m_textures.size() ? m_textures[m_textureIndex].get() : nullptr;
        VS_Vector const* vertices = m_vertices.empty() ? nullptr : m_vertices.data();
        VS_RGBA const* colors = m_colors.empty() ? nullptr : m_colors.data();
        // More than one colour is passed as a colour array; a single one goes over by value for
        // all vertices. The colour array cannot be empty here, since the step above supplied a
        // colour when there was none.
        if (c > 1)
            SetArrays(vertices, colors, m_vertices.size());
        else
            SetArray(vertices, m_vertices.size(), m_colors.front());
        if (m_openKind >= kTriangleList && m_openKind <= kPolyline)
            RenderVertices(m_openKind, n, 0, m_texCoords.empty() ? nullptr : m_texCoords.data(), texture);
        else if (m_openKind == kPointList)
            Points(n, c, vertices, colors);
        // A canvas keeps the array pointers until ClearArrays, so it must drop them before the
        // vectors behind them are emptied.
        ClearArrays();
        ClearCurrentArrays();
    }
    m_openKind = 0;
}

void VS_CanvasObjBuilder::SetDepthMode(bool enabled, bool clipping)
{
    ++m_stateChanges;
    SetDepthModeImpl(enabled, clipping);
}

void VS_CanvasObjBuilder::SetDepthWrites(bool on)
{
    SetDepthWritesImpl(on);
}

void VS_CanvasObjBuilder::SetDepthTest(DepthMode mode)
{
    ++m_stateChanges;
    if (m_object)
        m_object->Write(m_object->AddPrimitive(kDepthTest), State{kDepthTest, std::uint32_t(mode), kNoMask});
    else
        SetDepthTestImpl(mode);
}

void VS_CanvasObjBuilder::SetTransparency(bool transparency)
{
    ++m_stateChanges;
    if (m_object)
        m_object->Write(m_object->AddPrimitive(kTransparency), State{kTransparency, transparency, kNoMask});
    else
        SetTransparencyImpl(transparency);
}

// Not counted as a state change: this setting, like line width, point size and blend mode, has no
// field in GraphicState, so saving and restoring do not cover it.
void VS_CanvasObjBuilder::SetDepth(bool depth)
{
    if (m_object)
        m_object->Write(m_object->AddPrimitive(kDepth), State{kDepth, depth, kNoMask});
    else
        SetDepthImpl(depth);
}

void VS_CanvasObjBuilder::SetLineWidth(float width)
{
    if (m_object)
        m_object->Write(m_object->AddPrimitive(kLineWidth), StateFloat{kLineWidth, width, kNoMask});
    else
        SetLineWidthImpl(width);
}

void VS_CanvasObjBuilder::SetPointSize(float size)
{
    if (m_object)
        m_object->Write(m_object->AddPrimitive(kPointSize), StateFloat{kPointSize, size, kNoMask});
    else
        SetPointSizeImpl(size);
}

void VS_CanvasObjBuilder::SetSmoothing(bool smoothing)
{
    ++m_stateChanges;
    if (m_object)
        m_object->Write(m_object->AddPrimitive(kSmoothing), State{kSmoothing, smoothing, kNoMask});
    else
        SetSmoothingImpl(smoothing);
}

void VS_CanvasObjBuilder::SetBlendMode(BlendMode mode)
{
    if (m_object)
        m_object->Write(m_object->AddPrimitive(kBlendMode), State{kBlendMode, std::uint32_t(mode), kNoMask});
    else
        SetBlendModeImpl(mode);
}

void VS_CanvasObjBuilder::SetModelMatrix(VS_Matrix const& m)
{
    ++m_stateChanges;
    if (m_object)
        m_object->Write(m_object->AddPrimitive(kSetModelMatrix), Matrix{kSetModelMatrix, m});
    else
        SetModelMatrixImpl(m);
}

void VS_CanvasObjBuilder::SetProjectionMatrix(VS_Matrix const& m)
{
    ++m_stateChanges;
    // The post-projection flag describes the projection in force, which a recording does not
    // touch. It is therefore cleared only on the immediate path.
    if (m_object) {
        m_object->Write(m_object->AddPrimitive(kSetProjectionMatrix), Matrix{kSetProjectionMatrix, m});
        return;
    }
    SetProjectionMatrixImpl(m);
    m_postProjection = false;
}

void VS_CanvasObjBuilder::AddModelMatrix(VS_Matrix const& m)
{
    ++m_stateChanges;
    // Only m is recorded, because the matrix it combines with is known only when the object is
    // replayed.
    if (m_object) {
        m_object->Write(m_object->AddPrimitive(kAddModelMatrix), Matrix{kAddModelMatrix, m});
        return;
    }
    VS_Matrix current;
    GetModelMatrix(current);
    SetModelMatrixImpl(m * current);
}

// With matricesOnly the remaining fields keep their defaults and are not the real state;
// RestoreState checks the flag and leaves them unused. The cast is there because GetDepthTest is
// not const.
VS_CanvasObjBuilder::GraphicState VS_CanvasObjBuilder::CaptureState(bool matricesOnly) const
{
    GraphicState state;
    state.matricesOnly = matricesOnly;
    GetModelMatrix(state.model);
    GetProjectionMatrix(state.projection);
    state.postProjection = m_postProjection;
    if (!matricesOnly) {
        state.depthModeEnabled = IsDepthModeEnabled();
        state.depthClippingEnabled = IsDepthClippingEnabled();
        state.depthWrites = AreDepthWritesEnabled();
        state.transparency = GetTransparency();
        state.depthTest = const_cast<VS_CanvasObjBuilder*>(this)->GetDepthTest();
        state.smoothing = GetSmoothing();
    }
    return state;
}

// Goes through the public setters, so each restore also raises the state count several times:
// PopMatrix adds 3 in all. Compare the count for equality only.
void VS_CanvasObjBuilder::RestoreState(GraphicState const& state)
{
    SetModelMatrix(state.model);
    SetProjectionMatrix(state.projection);
    // Must follow SetProjectionMatrix, which clears the flag.
    if (!m_object)
        m_postProjection = state.postProjection;
    if (state.matricesOnly)
        return;
    SetDepthMode(state.depthModeEnabled, state.depthClippingEnabled);
    if (state.depthWrites != AreDepthWritesEnabled())
        SetDepthWrites(state.depthWrites);
    SetTransparency(state.transparency);
    SetDepthTest(state.depthTest);
    SetSmoothing(state.smoothing);
}

// Immediate pushes share one stack with SaveGraphicState, so the two kinds must nest properly: a
// PopMatrix that meets a full save would restore all of it. While recording, the bare record is
// enough, as the matrices are taken at replay.
void VS_CanvasObjBuilder::PushMatrix()
{
    ++m_stateChanges;
    if (m_object)
        m_object->AddPrimitive(kPushMatrix);
    else
        m_stateStack.push_back(CaptureState(true));
}

void VS_CanvasObjBuilder::PopMatrix()
{
    ++m_stateChanges;
    if (m_object) {
        m_object->AddPrimitive(kPopMatrix);
        return;
    }
    assert(!m_stateStack.empty() && "PopMatrix without PushMatrix");
    if (m_stateStack.empty())
        return;
    // Copied, not referenced, because pop_back destroys the entry before it is restored.
    const GraphicState state = m_stateStack.back();
    m_stateStack.pop_back();
    RestoreState(state);
}

void VS_CanvasObjBuilder::SaveGraphicState()
{
    ++m_stateChanges;
    if (m_object)
        m_object->AddPrimitive(kSaveState);
    else
        m_stateStack.push_back(CaptureState(false));
}

void VS_CanvasObjBuilder::RestoreGraphicState()
{
    ++m_stateChanges;
    if (m_object) {
        m_object->AddPrimitive(kRestoreState);
        return;
    }
    assert(!m_stateStack.empty() && "RestoreGraphicState without SaveGraphicState");
    if (m_stateStack.empty())
        return;
    const GraphicState state = m_stateStack.back();
    m_stateStack.pop_back();
    RestoreState(state);
}

void VS_CanvasObjBuilder::BeginClippingMask(bool inverted, unsigned mask)
{
    ++m_stateChanges;
    if (m_object)
        m_object->Write(m_object->AddPrimitive(kBeginClip), Clip{kBeginClip, inverted, mask});
    else
        BeginClippingMaskImpl(inverted);
}

// Takes mask and inverted in the opposite order to BeginClippingMask; as both convert silently,
// swapped arguments would compile. The mask matters only in a recording, where replay tests it.
void VS_CanvasObjBuilder::EndClippingMask(unsigned mask, bool inverted)
{
    ++m_stateChanges;
    if (m_object)
        m_object->Write(m_object->AddPrimitive(kEndClip), Clip{kEndClip, inverted, mask});
    else if (inverted)
        EndInvertedClippingMaskImpl();
    else
        EndClippingMaskImpl();
}

void VS_CanvasObjBuilder::ClearClippingMask(VS_Vector const&, VS_Vector const&, unsigned mask)
{
    ++m_stateChanges;
    if (m_object)
        m_object->Write(m_object->AddPrimitive(kClearClip), Clip{kClearClip, 0, mask});
    else
        ClearClippingMaskImpl();
}

// Recomputed only after InvalidateWorld2NormalizedDevice has cleared the flag. The reference is to
// a member, so a later recomputation changes what a caller still holds.
VS_Matrix const& VS_CanvasObjBuilder::GetWorld2NormalizedDeviceMatrix()
{
    if (!m_world2NormalizedValid) {
        VS_Matrix model, projection;
        GetModelMatrix(model);
        GetProjectionMatrix(projection);
        m_world2Normalized.MatrixMult(model, projection);
        m_world2NormalizedValid = true;
    }
    return m_world2Normalized;
}

void VS_CanvasObjBuilder::BeginColorRef(VS_Vector const& min, VS_Vector const& max, VS_CanvasObjId const& id, VS_RGBA,
                                        VS_Matrix const& m1, VS_Matrix const& m2, bool flagA, bool flagB)
{
    assert(m_object && "BeginColorRef outside a recording");
    if (!m_object)
        return;
    // The qualifier is needed because inside this class the plain name finds the method, not the
    // record type.
    VS_Records::BeginColorRef record;
    record.kind = kBeginColorRef;
    record.min = min;
    record.max = max;
    record.id = GetId(id);
    // The index the next stored colour will get, not that of one already stored. The colour
    // argument itself is not recorded.
    record.colorIndex = std::uint32_t(m_colors.size());
    record.m1 = m1;
    record.m2 = m2;
    record.flagA = flagA ? 1 : 0;
    record.flagB = flagB;
    m_object->Write(m_object->AddPrimitive(kBeginColorRef), record);
}

void VS_CanvasObjBuilder::EndColorRef()
{
    assert(m_object && "EndColorRef outside a recording");
    if (m_object)
        m_object->AddPrimitive(kEndColorRef);
}

// In immediate mode the result tells the caller whether drawing is worthwhile. A recording always
// answers true, since visibility depends on the matrices in force at replay.
bool VS_CanvasObjBuilder::BeginFlatObject(VS_Vector const& min, VS_Vector const& max, unsigned reference, unsigned mask)
{
    if (!m_object)
        return (mask & VS_CanvasObj::kAlwaysVisible) != 0 || IsBoxVisible(min, max);
    BeginFlat record{};
    record.kind = kBeginFlat;
    record.min = min;
    record.max = max;
    record.reference = std::int32_t(reference);
    record.mask = mask;
    // A placeholder until EndFlatObject, which finds the record again through the offset pushed
    // below.
    record.endOffset = 0;
    const std::uint32_t offset = m_object->AddPrimitive(kBeginFlat);
    m_object->Write(offset, record);
    m_flatStack.push_back(offset);
    return true;
}

VS_CanvasObj* VS_CanvasObjBuilder::EndFlatObject()
{
    if (!m_object)
        return nullptr;
    assert(!m_flatStack.empty() && "EndFlatObject without BeginFlatObject");
    if (m_flatStack.empty())
        return m_object.get();
    const std::uint32_t begin = m_flatStack.back();
    m_flatStack.pop_back();
    // The stored offset is that of the end record itself, not of what follows it.
    const std::uint32_t end = m_object->AddPrimitive(kEndFlat);
    // Offsets, not addresses: the buffer may have moved since the begin.
    BeginFlat record = m_object->Read<BeginFlat>(begin);
    record.endOffset = end;
    m_object->Write(begin, record);
    // The recording goes on and the builder still owns the object, so the caller must not delete
    // it.
    return m_object.get();
}

bool VS_CanvasObjBuilder::ChangeColors(VS_CanvasObj* object, VS_ArrayType<VS_ColorRef>& refs)
{
    return object && object->ChangeColors(refs, m_bgra);
}

// Gives each corner a bit for every side of the -1 to 1 square it lies beyond and rejects the box
// only if all four share a side. Corners at x 1.5 and 2 all carry bit 2, so the box is hidden. A
// box from -2 to 2 both ways gives 9, 5, 10 and 6, whose common bits are 0, so it counts as
// visible though no corner is inside. The test may keep a box that misses the square near its
// corner. Depth is ignored: z is taken as 0.
bool VS_CanvasObjBuilder::IsBoxVisible(VS_Vector const& min, VS_Vector const& max)
{
    const VS_Matrix& m = GetWorld2NormalizedDeviceMatrix();
    const VS_Vector corners[4] = {VS_Vector(min.x, min.y, 0.0f), VS_Vector(min.x, max.y, 0.0f),
                                  VS_Vector(max.x, min.y, 0.0f), VS_Vector(max.x, max.y, 0.0f)};
    unsigned all = 0xF;
    for (VS_Vector const& corner : corners) {
        const VS_Vector p = m.TransformVector(corner);
        unsigned code = 0;
        if (p.x < -1.0f)
            code |= 1;
        else if (p.x > 1.0f)
            code |= 2;
        if (p.y > 1.0f)
            code |= 4;
        else if (p.y < -1.0f)
            code |= 8;
        // One corner inside or exactly on the border settles it.
        if (code == 0)
            return true;
        all &= code;
    }
    return all == 0;
}
