// Wendrel's drawing geometry: the vertices of its strokes and the one strip
// a drawing draws, erasers white in their place.

#include "GUI/TabletProjects/Archive/CP_StrokeVertices.h"
#include "GUI/TabletProjects/Archive/M_Project.h"
#include "GUI/TabletProjects/Archive/M_StrokeRenderer.h"
#include "GUI/TabletProjects/Archive/WDK_ObjContext.h"
#include "Platform/Shaders/PLSH_StripProgram.h"

#include <algorithm>
#include <climits>

namespace {

// Gives null for a graphic that is not a brush stroke, and the callers then report and write zero
// vertices.
M_StrokeBase const* StrokeOf(M_Graphic const* g)
{
    return dynamic_cast<M_BrushStroke const*>(g);
}

} // namespace

uint32_t M_Graphic::getNumPointsAndColors(bool) const
{
    M_StrokeBase const* s = StrokeOf(this);
    return s ? CP_CountStrokeVertices<M_StrokeRenderer>(CP_ShapeOf(*s)) : 0;
}

// Writes two floats and four bytes per vertex, so the caller must provide room for the count from
// getNumPointsAndColors.
uint32_t M_Graphic::genTrianglesWithColor(float* xy, uint8_t* rgba, M_RGBA colour) const
{
    M_StrokeBase const* s = StrokeOf(this);
    return s ? CP_GenerateStrokeVertices<M_StrokeRenderer>(CP_ShapeOf(*s), xy, rgba, colour) : 0;
}

uint32_t M_Graphic::genTrianglesAsOpenGl2(float* xy, uint8_t* rgba, bool) const
{
    M_StrokeBase const* s = StrokeOf(this);
    if (!s)
        return 0;
    const M_RGB own = s->color();
    // An eraser paints opaque white over what was drawn before it, so the order of the graphics
    // matters.
    const M_RGBA colour = s->isEraser() ? M_RGBA{255, 255, 255, 255} : M_RGBA{own.r, own.g, own.b, 255};
    return genTrianglesWithColor(xy, rgba, colour);
}

// Counts first and fills second, so both buffers are allocated once. A valid cache is kept
// whatever openGl2 says.
void M_Drawing::generateOptimizedRepresentation(bool openGl2)
{
    if (_cache.valid)
        return;
    std::vector<std::pair<M_Graphic const*, uint32_t>> drawn;
    uint64_t total = 0;
    for (M_GraphicPtr const& g : _col) {
        if (!g)
            continue;
        const uint32_t count = g->getNumPointsAndColors(openGl2);
        // The total stays within INT32_MAX. The first graphic that would pass it ends the list,
        // and later ones are left out even if they would fit.
        if (total + count > uint64_t(INT32_MAX))
            break;
        drawn.emplace_back(g.get(), count);
        total += count;
    }
    _cache.triangles.assign(std::size_t(2 * total), 0.0f);
    _cache.colors.assign(std::size_t(4 * total), 0);
    uint32_t n = 0;
    // Each graphic starts where the last one stopped: after 10 vertices, the next begins at float
    // 20 and byte 40.
    for (auto const& [g, count] : drawn)
        n += g->genTrianglesAsOpenGl2(_cache.triangles.data() + 2 * n, _cache.colors.data() + 4 * n, openGl2);
    // Records the vertices actually written, not the number counted.
    _cache.nPoints = n;
    _cache.valid = true;
}

void M_Drawing::oglDrawInContext(WDK_ObjContext* context)
{
    if (!context)
        return;
    generateOptimizedRepresentation(context->openGl2Supported());
    context->drawTriangleStrip(_cache.nPoints, _cache.triangles.data(), _cache.colors.data());
    // Every draw makes the vertices anew.
    flushOptimizedRepresentation();
}

// Leaves the vertices cached for the next call, where oglDrawInContext flushes them after drawing.
void M_Drawing::oglDraw(bool openGl2)
{
    generateOptimizedRepresentation(openGl2);
    PLSH_StripProgram::DrawTriangleStrip(openGl2, _cache.nPoints, _cache.triangles.data(), _cache.colors.data());
}
