// The tablet app's drawing geometry: the vertices of its strokes and paint
// buckets, and the two passes in which a drawing draws them.

#include "GUI/TabletProjects/Archive/CP_StrokeVertices.h"
#include "GUI/TabletProjects/Archive/HWPI_M_BrushStroke.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Drawing.h"
#include "GUI/TabletProjects/Archive/HWPI_M_PaintBucket.h"
#include "GUI/TabletProjects/Archive/HWPI_M_StrokeRenderer.h"
#include "GUI/TabletProjects/Archive/HWPI_ObjContext.h"

#include <algorithm>

// The shape borrows the stroke's point array, so it must be used before the stroke is destroyed or
// its points change. Brush and eraser share the plain shape; they differ only in the colour chosen
// later.
CP_StrokeShape CP_ShapeOf(M_StrokeBase const& s)
{
    CP_StrokeShape::Kind kind = CP_StrokeShape::ePlain;
    switch (s.strokeKind()) {
    case M_StrokeKind::Elliptical:
        kind = CP_StrokeShape::eElliptical;
        break;
    case M_StrokeKind::Feather:
        kind = CP_StrokeShape::eFeather;
        break;
    case M_StrokeKind::EllipticalFeather:
        kind = CP_StrokeShape::eEllipticalFeather;
        break;
    case M_StrokeKind::Brush:
    case M_StrokeKind::Eraser:
        break;
    }
    // Never more points than are held, whatever the count says.
    const uint32_t num = uint32_t(std::min<std::size_t>(s._num, s._points.size()));
    return CP_StrokeShape{s._points.data(), num, kind, s._width, s._minWidth, s._heightWidthRatio, s._angle};
}

// Needs room for 4 * count bytes at rgba.
void CP_FillColours(uint8_t* rgba, uint32_t count, M_RGBA c)
{
    for (uint32_t i = 0; i < count; ++i) {
        rgba[4 * i] = c.r;
        rgba[4 * i + 1] = c.g;
        rgba[4 * i + 2] = c.b;
        rgba[4 * i + 3] = c.a;
    }
}

namespace {

M_StrokeBase const* StrokeOf(HWPI_M_StrokeGraphic const* g)
{
    // The cast goes to the brush class, which has both the graphic and the stroke base as parents;
    // returning it then converts to the second parent. Graphics that are no brush strokes give
    // null.
    return dynamic_cast<HWPI_M_BrushStroke const*>(g);
}

// The bucket's count comes from its triangulation whenever vertices are
// made, so a stored "numverts" never sizes an array.
HWPI_M_PaintBucket* BucketOf(HWPI_M_StrokeGraphic const* g)
{
    return g->isPaintBucket() ? const_cast<HWPI_M_PaintBucket*>(static_cast<HWPI_M_PaintBucket const*>(g)) : nullptr;
}

// Writes no more than the last count (getNumPointsAndColors) made room for.
uint32_t BucketVertices(HWPI_M_PaintBucket* bucket, float* xy, uint8_t* rgba, M_RGBA colour)
{
    // Read before the triangulation runs, so a count renewed during that call cannot raise the
    // limit.
    const uint32_t room = bucket->_num;
    // The outer minimum also bounds the colour fill, whatever number the triangulation returns.
    const uint32_t written = std::min(bucket->genTrianglesFromContours(xy, room), room);
    CP_FillColours(rgba, written, colour);
    return written;
}

} // namespace

// First half of a pair: callers size their arrays by this count and then call
// genTrianglesWithColor. The null pointer asks the bucket for its count without writing vertices.
// The flag has no influence, and a graphic that is neither bucket nor stroke counts 0.
uint32_t HWPI_M_StrokeGraphic::getNumPointsAndColors(bool) const
{
    if (HWPI_M_PaintBucket* bucket = BucketOf(this))
        return bucket->genTrianglesFromContours(nullptr);
    if (M_StrokeBase const* s = StrokeOf(this))
        return CP_CountStrokeVertices<HWPI_M_StrokeRenderer>(CP_ShapeOf(*s));
    return 0;
}

// Writes two floats and four bytes per vertex, so the arrays must have the room that
// getNumPointsAndColors asked for on the unchanged graphic. The return value is the number
// written, which callers must use in place of the count.
uint32_t HWPI_M_StrokeGraphic::genTrianglesWithColor(float* xy, uint8_t* rgba, M_RGBA colour) const
{
    if (HWPI_M_PaintBucket* bucket = BucketOf(this))
        return BucketVertices(bucket, xy, rgba, colour);
    if (M_StrokeBase const* s = StrokeOf(this))
        return CP_GenerateStrokeVertices<HWPI_M_StrokeRenderer>(CP_ShapeOf(*s), xy, rgba, colour);
    return 0;
}

uint32_t HWPI_M_StrokeGraphic::genTrianglesAsOpenGl2(float* xy, uint8_t* rgba, bool openGl2) const
{
    const M_RGB own = getColour();
    M_RGBA colour{own.r, own.g, own.b, 255};
    // Buckets are drawn at about half opacity, 127 of 255, and strokes fully opaque.
    if (isPaintBucket())
        colour.a = 127;
    else if (M_StrokeBase const* s = StrokeOf(this); s && s->isEraser())
        // Transparent erasers only drive the masks; the plain path paints white.
        colour = openGl2 ? M_RGBA{0, 0, 0, 0} : M_RGBA{255, 255, 255, 255};
    return genTrianglesWithColor(xy, rgba, colour);
}

// Paints the graphic in an id colour instead of its own. Strokes and buckets replace the id's
// alpha by 255 or 127; an eraser takes all four bytes as given.
uint32_t HWPI_M_StrokeGraphic::genTrianglesWithId(float* xy, uint8_t* rgba, M_RGBA id) const
{
    M_RGBA colour{id.r, id.g, id.b, 255};
    if (isPaintBucket())
        colour.a = 127;
    else if (M_StrokeBase const* s = StrokeOf(this); s && s->isEraser())
        colour = id;
    return genTrianglesWithColor(xy, rgba, colour);
}

// Joins the graphics into one strip in two passes, counting first so that the arrays are allocated
// once, then writing. Counts of 10 and 6 give 32 floats and 64 bytes. If the first graphic writes
// only 8 vertices, the second starts at float 16 and byte 32, so the strip has no gap.
uint32_t HWPI_M_Drawing::generateCommonOptimizedRepresentation(std::vector<HWPI_GraphicPtr> const& graphics,
                                                               HWPI_VertexCache& cache, bool openGl2,
                                                               HWPI_ObjContext*)
{
    // The raw pointers hold because the caller's list owns the graphics for the whole call; a
    // temporary list from Gather lives just as long.
    std::vector<std::pair<HWPI_M_StrokeGraphic const*, uint32_t>> drawn;
    uint64_t total = 0;
    for (HWPI_GraphicPtr const& g : graphics)
        if (auto const* s = dynamic_cast<HWPI_M_StrokeGraphic const*>(g.get())) {
            const uint32_t count = s->getNumPointsAndColors(openGl2);
            // One strip is drawn with one call: its count must fit a GLsizei.
            if (total + count > uint64_t(INT32_MAX))
                break;
            drawn.emplace_back(s, count);
            total += count;
        }
    cache.triangles.assign(std::size_t(2 * total), 0.0f);
    cache.colors.assign(std::size_t(4 * total), 0);
    uint32_t n = 0;
    for (auto const& [s, count] : drawn)
        n += s->genTrianglesAsOpenGl2(cache.triangles.data() + 2 * n, cache.colors.data() + 4 * n, openGl2);
    // The number written, not the number counted: zeroed entries past it are never drawn.
    cache.nPoints = n;
    // Set for an empty result as well, so a drawing without strokes is not rebuilt on each draw.
    cache.valid = true;
    return n;
}

namespace {

bool IsStroke(HWPI_GraphicPtr const& g)
{
    // Erasers derive from the brush stroke and pass this test too, which puts them in both the
    // stroke list and the paint list.
    return dynamic_cast<HWPI_M_BrushStroke const*>(g.get()) != nullptr;
}

bool IsPaintOrEraser(HWPI_GraphicPtr const& g)
{
    auto const* s = dynamic_cast<HWPI_M_StrokeGraphic const*>(g.get());
    if (!s)
        return false;
    if (s->isPaintBucket())
        return true;
    auto const* stroke = dynamic_cast<HWPI_M_BrushStroke const*>(s);
    return stroke && stroke->isEraser();
}

template <class Keep>
std::vector<HWPI_GraphicPtr> Gather(std::vector<HWPI_GraphicPtr> const& graphics, Keep keep)
{
    std::vector<HWPI_GraphicPtr> out;
    for (HWPI_GraphicPtr const& g : graphics)
        if (g && keep(g))
            out.push_back(g);
    return out;
}

void Draw(HWPI_ObjContext* context, HWPI_VertexCache const& cache)
{
    context->drawTriangleStrip(cache.nPoints, cache.triangles.data(), cache.colors.data());
}

} // namespace

void HWPI_M_Drawing::generateOptimizedRepresentation(bool openGl2, HWPI_ObjContext* context)
{
    // A valid cache is reused as it is and does not record the openGl2 value it was built with.
    // Since eraser colours depend on that value, flush the cache before drawing with a context of
    // the other sort. The stroke and paint caches follow the same rule.
    if (!_cache.valid)
        generateCommonOptimizedRepresentation(_col, _cache, openGl2, context);
}

void HWPI_M_Drawing::generateStrokeOptimizedRepresentation(bool openGl2, HWPI_ObjContext* context)
{
    if (!_strokeCache.valid)
        generateCommonOptimizedRepresentation(Gather(_col, IsStroke), _strokeCache, openGl2, context);
}

void HWPI_M_Drawing::generatePaintOptimizedRepresentation(bool openGl2, HWPI_ObjContext* context)
{
    if (!_paintCache.valid)
        generateCommonOptimizedRepresentation(Gather(_col, IsPaintOrEraser), _paintCache, openGl2, context);
}

void HWPI_M_Drawing::oglDrawStrokesInContext(HWPI_ObjContext* context)
{
    // The context must not be null here or in oglDrawPaintInContext; only the two-pass and
    // single-pass forms check it.
    generateStrokeOptimizedRepresentation(context->openGl2Supported(), context);
    Draw(context, _strokeCache);
}

void HWPI_M_Drawing::oglDrawPaintInContext(HWPI_ObjContext* context)
{
    generatePaintOptimizedRepresentation(context->openGl2Supported(), context);
    Draw(context, _paintCache);
}

void HWPI_M_Drawing::oglDrawInContext(HWPI_ObjContext* context)
{
    oglDrawTwoPass(context);
}

void HWPI_M_Drawing::oglDrawTwoPass(HWPI_ObjContext* context)
{
    if (!context)
        return;
    const bool openGl2 = context->openGl2Supported();
    generateStrokeOptimizedRepresentation(openGl2, context);
    generatePaintOptimizedRepresentation(openGl2, context);
    // Without masks the order of drawing decides: paint goes first so that strokes cover it, and
    // erasers are plain white.
    if (!openGl2) {
        Draw(context, _paintCache);
        Draw(context, _strokeCache);
        return;
    }
    // Strokes lie over paint; each eraser removes what lies under it in its
    // own list. The renderer's masks do the rest.
    context->stencilStartStrokeMask();
    Draw(context, _strokeCache);
    context->stencilStartPaintMask();
    Draw(context, _paintCache);
    context->stencilUseStrokeMask();
    Draw(context, _strokeCache);
    context->stencilUsePaintMask();
    Draw(context, _paintCache);
    context->stencilEndMask();
}

void HWPI_M_Drawing::oglDraw(HWPI_ObjContext* context)
{
    // The single-pass form over the cache of all graphics; the renderer has
    // no single mask of its own, so the shader path draws it as the plain
    // path does.
    if (!context)
        return;
    // This cache keeps strokes and buckets mixed in list order, so a bucket pushed after a stroke
    // is drawn over it, unlike in the two-pass form.
    generateOptimizedRepresentation(context->openGl2Supported(), context);
    Draw(context, _cache);
}
