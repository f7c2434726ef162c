/*
 * Turns a contour into triangles once, in init, then paints them row by row. Each row moves a list
 * of active triangles forward, cuts each at four sub-lines and marks the quarter-pixel blocks
 * between its two edges in a mask line. A constant shader paints that line in one colour. For a
 * varying one the same walk also collects a box of shading points per pixel and triangle, which
 * shade composites front to back. The walk over the sorted triangles does not go back until init
 * runs again.
 */
#include "Service/Canvas/Software/Vector/SR_Triangulation.h"

#include "Service/Canvas/Software/SR_Sampling.h"
#include "Service/Canvas/Software/SR_Shader.h"
#include "Service/Canvas/Software/Vector/GR_DiscretizeAndShadeDrawingInterface.h"

#include <algorithm>
#include <cmath>

namespace {
// Mapped corners are clamped into this range before any int conversion.
constexpr double kFarOff = 2097152.0;

// Nearest quarter for values from 0 up: 2.4 gives int(10.1) / 4 = 2.5. The cast cuts towards zero,
// so negative values can come out a quarter higher; span drops what lies left of 0.
double round4(double v)
{
    return double(std::int64_t(4.0 * v + 0.5)) / 4.0;
}

struct Vertex
{
    double x = 0, y = 0;
};

struct ActiveTriangleData
{
    // Top to middle, middle to bottom, top to bottom.
    double slope[3] = {0, 0, 0};
    double dx[3] = {0, 0, 0};
    double dy[3] = {0, 0, 0};
    // True where the edge is taller than wide. The position along it is then measured in y,
    // otherwise in x, so the division uses the longer extent.
    bool steep[3] = {false, false, false};
    Vertex top, middle, bottom;
    int index[3] = {0, 0, 0};
    int triangle = 0;
};

struct TriangleTextureContribution
{
    int triangle = 0;
    bool firstTouch = true;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool extended[4] = {false, false, false, false};
    SR_SamplingMask mask;
};

using PixelTextureData = std::vector<TriangleTextureContribution>;

// The 4 x 4 block of sub-line i (0 at the top of the row) and quarter
// column k. Mask rows count from the pixel's bottom.
void setBlock(SR_SamplingMask& m, int i, int k)
{
    if (m.IsFull())
        return;
    if (m.IsEmpty())
        m.Expand();
    // Each mask row has 16 bits and two rows share a word, the odd one in the upper half. For i =
    // 1 and k = 2 this sets bits 8 to 11 of rows 8 to 11, in words 4 and 5.
    const std::uint32_t columns = 0xfu << (4 * k);
    for (int r = 12 - 4 * i; r < 16 - 4 * i; ++r)
        m.rows[r >> 1] |= columns << (16 * (r & 1));
}
} // namespace

class SR_Triangulation::Impl
{
public:
    explicit Impl(SR_Triangulation& owner)
        : m_owner(owner)
    {}

    void init(CGraphicOps& context, GR_Contour const* contour, GR_DiscretizeAndShadeDrawingInterface* interface,
              SR_Matrix const& matrix, bool varying, bool deformable);
    void updateCurrentTriangles(int line);
    // Coverage (and with contributions their boxes) of every active
    // triangle's four sub-lines into line.
    void scan(SR_MaskLine& line, bool contributions);
    void shade(SR_Sampling& s, SR_Shader& shader);

    GR_Delaunay::Triangulation triangulation;
    // Corner positions the shader works with, under the same indices as m_points, which by then
    // holds pixels.
    std::vector<GR_Point2d> shadingCopy;
    bool hasShadingPoints = false;

private:
    void span(SR_MaskLine& line, ActiveTriangleData const& t, int i, double y, bool contributions);

    SR_Triangulation& m_owner;
    std::vector<int> m_sorted;
    std::size_t m_next = 0;
    std::vector<ActiveTriangleData> m_active;
    std::vector<PixelTextureData> m_pixels;
};

void SR_Triangulation::Impl::init(CGraphicOps& context, GR_Contour const* contour,
                                  GR_DiscretizeAndShadeDrawingInterface* interface, SR_Matrix const& matrix,
                                  bool varying, bool deformable)
{
    GR_Delaunay::Settings settings{1.0, false, 1000.0};
    GR_Delaunay::StrokePoints* strokes = nullptr;
    if (interface) {
        interface->initSettings(settings);
        strokes = interface->GetStrokeMapPtr();
    } else {
        settings = GR_Delaunay::Settings{2.0, false, -1.0};
    }
    GR_Delaunay::compute(contour, triangulation, settings, strokes);
    std::vector<GR_Point2d>& points = triangulation.m_points;
    // Triangles are put in drawing order here, before init builds m_sorted, because shade takes a
    // higher triangle number as lying on top. The copy is made before the matrix is applied, so it
    // stays in model space.
    auto keepShadingCopy = [&] {
        if (interface && !points.empty())
            interface->sortTriangles(triangulation, context);
        shadingCopy = points;
        hasShadingPoints = !shadingCopy.empty();
    };
    // A deformable shader gets the corners as they were before deformation, any other the deformed
    // ones; hence at most one copy, on one side or the other of deformPoints.
    if (varying && deformable)
        keepShadingCopy();
    if (interface && !points.empty())
        interface->deformPoints(points.data(), int(points.size()));
    if (varying && !deformable)
        keepShadingCopy();
    for (GR_Point2d& p : points) {
        const GR_Point2d q = matrix.Transform2D(p.x, p.y);
        // The finite test comes first because clamp passes NaN through, and a NaN could reach the
        // sort keys below and break their ordering. Clamped values also stay small enough for the
        // int conversions in span.
        p.x = std::isfinite(q.x) ? std::clamp(q.x, -kFarOff, kFarOff) : -kFarOff;
        p.y = std::isfinite(q.y) ? std::clamp(q.y, -kFarOff, kFarOff) : -kFarOff;
        m_owner.addBox(float(p.x), float(p.y));
    }
    // Whole rows, as the other objects' limits.
    if (!points.empty())
        m_owner.SetVerticalLimits(m_owner.top, m_owner.bottom);
    triangulation.m_boxes.clear();
    m_next = 0;
    m_sorted.clear();
    if (points.empty())
        return;
    std::vector<double> key(triangulation.m_triangles.size());
    for (std::size_t k = 0; k < key.size(); ++k) {
        m_sorted.push_back(int(k));
        const GR_Box2d* box = triangulation.boxOf(int(k));
        key[k] = box ? box->m_min.y : 0.0;
    }
    // Ascending tops let the walk stop at the first triangle that starts below the row. Equal tops
    // keep their triangle order.
    std::stable_sort(m_sorted.begin(), m_sorted.end(), [&key](int a, int b) { return key[std::size_t(a)] < key[std::size_t(b)]; });
}

void SR_Triangulation::Impl::updateCurrentTriangles(int line)
{
    m_active.erase(std::remove_if(m_active.begin(), m_active.end(),
                                  [line](ActiveTriangleData const& t) { return t.bottom.y < line; }),
                   m_active.end());
    const std::vector<GR_Point2d>& points = triangulation.m_points;
    for (; m_next < m_sorted.size(); ++m_next) {
        const int k = m_sorted[m_next];
        const GR_Box2d* box = triangulation.boxOf(k);
        if (!box || box->m_min.y > double(line) + 1.0)
            break;
        const GR_Delaunay::Triangle& tri = triangulation.m_triangles[std::size_t(k)];
        const int ids[3] = {tri.a, tri.b, tri.c};
        if (std::any_of(ids, ids + 3, [&points](int i) { return i < 0 || std::size_t(i) >= points.size(); }))
            continue;
        const GR_Point2d& a = points[std::size_t(tri.a)];
        const GR_Point2d& b = points[std::size_t(tri.b)];
        const GR_Point2d& c = points[std::size_t(tri.c)];
        if (a == b || b == c || a == c)
            continue;
        // Twice the signed area. Rejecting zero also guarantees that bottom.y is greater than
        // top.y, so the long edge has a real slope and span can divide by its height.
        if ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) == 0.0)
            continue;
        ActiveTriangleData t;
        t.triangle = k;
        int order[3] = {tri.a, tri.b, tri.c};
        auto y = [&points](int i) { return points[std::size_t(i)].y; };
        if (y(order[0]) > y(order[1]))
            std::swap(order[0], order[1]);
        if (y(order[1]) > y(order[2]))
            std::swap(order[1], order[2]);
        if (y(order[0]) > y(order[1]))
            std::swap(order[0], order[1]);
        std::copy(order, order + 3, t.index);
        t.top = {points[std::size_t(order[0])].x, points[std::size_t(order[0])].y};
        t.middle = {points[std::size_t(order[1])].x, points[std::size_t(order[1])].y};
        t.bottom = {points[std::size_t(order[2])].x, points[std::size_t(order[2])].y};
        const Vertex from[3] = {t.top, t.middle, t.bottom};
        const Vertex to[3] = {t.middle, t.bottom, t.top};
        for (int e = 0; e < 3; ++e) {
            t.dx[e] = to[e].x - from[e].x;
            t.dy[e] = to[e].y - from[e].y;
            t.steep[e] = std::fabs(t.dy[e]) > std::fabs(t.dx[e]);
        }
        // The third edge runs bottom to top; its slope is the same either way.
        t.slope[0] = t.dy[0] != 0 ? t.dx[0] / t.dy[0] : 0;
        t.slope[1] = t.dy[1] != 0 ? t.dx[1] / t.dy[1] : 0;
        t.slope[2] = t.dy[2] != 0 ? t.dx[2] / t.dy[2] : 0;
        m_active.push_back(t);
    }
}

// Covers sub-line i, at height y, of one triangle. The long edge, top to bottom, bounds one side
// throughout; the short edge bounding the other changes at the middle corner. Heights outside the
// triangle leave line untouched.
void SR_Triangulation::Impl::span(SR_MaskLine& line, ActiveTriangleData const& t, int i, double y, bool contributions)
{
    double longX, shortX;
    Vertex shortFrom, shortTo;
    int shortA, shortB, shortEdge;
    if (t.top.y <= y && y <= t.middle.y) {
        longX = t.top.x + (y - t.top.y) * t.slope[2];
        shortX = t.top.x + (y - t.top.y) * t.slope[0];
        shortFrom = t.top;
        shortTo = t.middle;
        shortA = t.index[0];
        shortB = t.index[1];
        shortEdge = 0;
    } else if (t.middle.y <= y && y < t.bottom.y) {
        longX = t.top.x + (y - t.top.y) * t.slope[2];
        shortX = t.middle.x + (y - t.middle.y) * t.slope[1];
        shortFrom = t.middle;
        shortTo = t.bottom;
        shortA = t.index[1];
        shortB = t.index[2];
        shortEdge = 1;
    } else {
        return;
    }
    const int width = line.count();
    const double lo = std::min(longX, shortX), hi = std::max(longX, shortX);
    // Both ends snap to quarters and the span is half open, so triangles on either side of an edge
    // meet at the same quarter. With lo = 2.4 and hi = 3.1 it runs from 2.5 to 3.0, which is
    // blocks 2 and 3 of pixel 2; pixel 3 is not touched.
    const double x0 = std::max(0.0, round4(lo)), x1 = std::min(double(width), round4(hi));
    if (x1 > x0) {
        line.Touch(int(std::floor(x0)), int(std::floor(x1 - 0.25)));
        for (double q = x0; q < x1; q += 0.25) {
            const int px = int(std::floor(q));
            setBlock(line[px], i, int(4 * (q - px)));
        }
    }
    if (!contributions || !hasShadingPoints || width <= 1)
        return;
    // Rounding can carry a fraction just past an end, and a zero extent can give a non-finite one;
    // both are held within the edge.
    auto clamp01 = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    // How far along its edge the sub-line cuts. The same fraction is applied to the shading
    // corners, so a cut halfway down an edge picks the midpoint of its two shadingCopy points.
    const double shortT =
        clamp01(t.steep[shortEdge] ? (y - shortFrom.y) / t.dy[shortEdge] : (shortX - shortFrom.x) / t.dx[shortEdge]);
    const double longT = clamp01(t.steep[2] ? (y - t.top.y) / (t.bottom.y - t.top.y)
                                            : (longX - t.top.x) / (t.bottom.x - t.top.x));
    auto lerp = [](GR_Point2d const& a, GR_Point2d const& b, double f) {
        return GR_Point2d(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
    };
    const GR_Point2d shortEnd =
        lerp(shadingCopy[std::size_t(shortA)], shadingCopy[std::size_t(shortB)], shortT);
    const GR_Point2d longEnd = lerp(shadingCopy[std::size_t(t.index[0])], shadingCopy[std::size_t(t.index[2])], longT);
    const GR_Point2d& atLo = shortX <= longX ? shortEnd : longEnd;
    const GR_Point2d& atHi = shortX <= longX ? longEnd : shortEnd;
    const double end = round4(hi);
    // Measures against the unclipped lo and hi, so cutting at the borders of the line does not
    // shift the shading points. For lo = 2.4 and hi = 3.1 the quarter at 2.75 lies 0.35 / 0.7, or
    // halfway, between the ends.
    for (double q = round4(lo); q < end; q += 0.25) {
        if (q < 0)
            continue;
        const int px = int(std::floor(q));
        if (px >= width)
            break;
        const GR_Point2d p = lerp(atLo, atHi, hi > lo ? clamp01((q - lo) / (hi - lo)) : 0.0);
        PixelTextureData& data = m_pixels[std::size_t(px)];
        // One entry per triangle and pixel, shared by the four sub-lines, so its box grows over
        // all of them.
        auto it = std::find_if(data.begin(), data.end(),
                               [&t](TriangleTextureContribution const& c) { return c.triangle == t.triangle; });
        if (it == data.end()) {
            data.emplace_back();
            it = data.end() - 1;
            it->triangle = t.triangle;
        }
        if (it->firstTouch) {
            it->firstTouch = false;
            it->minX = it->maxX = p.x;
            it->minY = it->maxY = p.y;
        } else {
            if (p.x < it->minX)
                it->minX = p.x, it->extended[0] = true;
            if (p.y < it->minY)
                it->minY = p.y, it->extended[1] = true;
            if (p.x > it->maxX)
                it->maxX = p.x, it->extended[2] = true;
            if (p.y > it->maxY)
                it->maxY = p.y, it->extended[3] = true;
        }
        setBlock(it->mask, i, int(4 * (q - px)));
    }
}

void SR_Triangulation::Impl::scan(SR_MaskLine& line, bool contributions)
{
    updateCurrentTriangles(line.y);
    // Row 10 is cut at 10, 10.25, 10.5 and 10.75, the top of each quarter.
    for (ActiveTriangleData const& t : m_active)
        for (int i = 0; i < 4; ++i)
            span(line, t, i, double(line.y) + 0.25 * i, contributions);
}

void SR_Triangulation::Impl::shade(SR_Sampling& s, SR_Shader& shader)
{
    const bool contributions = hasShadingPoints && !shader.IsConstant();
    if (contributions) {
        m_pixels.resize(std::size_t(s.width()));
        for (PixelTextureData& p : m_pixels)
            p.clear();
    }
    SR_MaskLine& line = s.ShapeLine();
    line.Reset(s.y);
    scan(line, contributions);
    // Clipping comes before the threshold, so with hard edges the half-coverage test sees what
    // clipping has left.
    if (s.HasMasks())
        for (int x = line.lowest(); x <= line.highest(); ++x)
            s.ClipWithClippingPlane(x, line[x]);
    if (!s.AntiAliasedMasks())
        line.Threshold(0.5f);
    // One colour serves the whole row, and no per-triangle data is needed because line already
    // holds the union of the triangles.
    if (shader.IsConstant()) {
        SR_Colour c;
        shader.Lock();
        shader.Shade(GR_Point2d(0, 0), c);
        shader.Unlock();
        for (int x = line.lowest(); x <= line.highest(); ++x) {
            if (line[x].IsEmpty())
                continue;
            if (c.a >= 1.0f)
                s.AddNoAlpha(x, line[x], c);
            else
                s.AddWithAlpha(x, line[x], c);
        }
        return;
    }
    if (!contributions)
        return;
    shader.Lock();
    for (int x = line.lowest(); x <= line.highest(); ++x) {
        if (line[x].IsEmpty())
            continue;
        PixelTextureData& data = m_pixels[std::size_t(x)];
        // Higher triangle numbers come first and lie on top: painting runs front to back, which is
        // what allows the early stop below.
        std::sort(data.begin(), data.end(), [](auto const& a, auto const& b) { return a.triangle > b.triangle; });
        for (TriangleTextureContribution& c : data) {
            GR_Domain2d domain;
            GR_Domain2d::Component component;
            component.m_box = GR_Box2d(GR_Point2d(c.minX, c.minY), GR_Point2d(c.maxX, c.maxY));
            component.m_point = GR_Point2d((c.minX + c.maxX) / 2, (c.minY + c.maxY) / 2);
            domain.add(component);
            SR_Colour colour;
            shader.ShadePixel(domain, colour);
            // Taken from the mask before clipping. An opaque triangle that fills the pixel hides
            // the lower ones even where clipping removes part of it.
            const bool full = c.mask.IsFull() || (c.mask.IsPartial() && c.mask.AllBitsSet());
            SR_SamplingMask m = c.mask;
            m.Intersection(line[x]);
            if (shader.IsTransparent()) {
                s.AddWithAlpha(x, m, colour);
            } else {
                s.AddNoAlpha(x, m, colour);
                if (full)
                    break;
            }
        }
    }
    shader.Unlock();
}

SR_Triangulation* SR_Triangulation::createForContour(CGraphicOps& context,
                                                     GR_DiscretizeAndShadeDrawingInterface* interface,
                                                     SR_Shader* shader, GR_Contour const* contour,
                                                     SR_Matrix const& matrix)
{
    if (!shader || !interface)
        return nullptr;
    auto* t = new SR_Triangulation(shader, interface->getBackprojectorForShader(shader));
    t->m_impl->init(context, contour, interface, matrix, !shader->IsConstant(), shader->isDeformable());
    return t;
}

SR_Triangulation::SR_Triangulation(SR_Shader* shader, GR_ShaderBackProjector* backProjector)
    : SR_ShadedObject(shader, backProjector)
    , m_impl(std::make_unique<Impl>(*this))
{}

SR_Triangulation::~SR_Triangulation() = default;

void SR_Triangulation::Shade(SR_Sampling& s)
{
    if (!m_shader)
        return;
    GR_ShaderBackProjector* previous = s.BackProjector();
    // s carries this object's back-projector only while it shades; the former one is put back
    // afterwards.
    s.SetBackProjector(m_backProjector);
    m_impl->shade(s, *m_shader);
    s.SetBackProjector(previous);
}

// Coverage only, so no boxes are collected. It borrows the shape line of s as scratch space,
// overwriting its content, and although const it moves on the same triangle walk as the other
// Shade.
void SR_Triangulation::Shade(SR_MaskLine& out, SR_Sampling* s) const
{
    if (!s)
        return;
    SR_MaskLine& line = s->ShapeLine();
    line.Reset(out.y);
    m_impl->scan(line, false);
    if (s->HasMasks())
        for (int x = line.lowest(); x <= line.highest(); ++x)
            s->ClipWithClippingPlane(x, line[x]);
    out.Add(line);
}
