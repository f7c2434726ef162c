/*
 * Turns the contours and strokes of layer entries into one canvas object, then recolours and draws
 * that object. buildCanvasObj walks the entries, and drawContour and drawStroke put each shape
 * into a flat object under its reference number. drawCanvasObj later fills the entries again
 * through the functor and matches colours to shapes by those same numbers, so both passes must
 * number alike. While building, m_points holds the discretized points of one entry, and
 * m_strokeMap and m_indexMap hold indexes into it; clearLayerState starts each entry afresh.
 */
#include "Service/Compositing/GR_Renderer.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Canvas/VS_TriangleListHelper.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_CanvasMatrix.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Drawing/GR_StrokeAccess.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_ColorTransformAutoSetter.h"
#include "Service/Geometry/Access/GR_DelaunayContour.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Deform.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

// Both switches are shared by all renderers. The first is read in buildCanvasObj, so a change
// reaches only objects built afterwards; the second is read at each drawCanvasObj and takes effect
// with the next draw.
bool GR_Renderer::s_useStencilForPencils = true;
bool GR_Renderer::s_hardwareShaders = true;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Moves p by w along v. With a unit vector v, w is the distance from the centre line to the edge,
// so a stroke drawn with w covers 2 * w across.
VS_Vector Vertex(GR_Point2d const& p, GR_Vector2d const& v, double w, float depth)
{
    return VS_Vector(float(p.x + v.x * w), float(p.y + v.y * w), depth);
}

bool InSweep(GR_Vector2d const& from, GR_Vector2d const& v, GR_Vector2d const& to)
{
    return GR_Vector2d::VectorInBetweenAngle()(from, v, to);
}

// The integer behind an identifier, which the canvas's colour transform
// interface hands on.
struct CanvasIdValue : VS_CanvasObjIdFriend
{
    static std::uint32_t Of(VS_CanvasObjId const& id) { return std::uint32_t(GetId(id)); }
};

VS_CanvasObjBuilder& VisualBuilder(CGraphicOps& ops)
{
    return ops.RendPart()->GetVisualBuilder();
}

} // namespace

GR_Renderer::GR_Renderer()
    : m_discretizer(0.1)
{}

GR_Renderer::~GR_Renderer() = default;

GR_Renderer::DelaunayStrokeMap* GR_Renderer::delaunayDiscretizedStrokeMap()
{
    return nullptr;
}

// The null answer with a count of 0 sends getDiscretizedStrokeInfo to the discretizer and
// drawStroke to the points cached in m_points.
GR_Point2d const* GR_Renderer::getDiscretizedStrokeData(GR_VectorStroke const*, int& count) const
{
    count = 0;
    return nullptr;
}

void GR_Renderer::initDelaunaySettings(GR_Delaunay::Settings&) const {}

bool GR_Renderer::HasDelaunayTransform() const
{
    return false;
}

// Gives the scale that discretization and pixel widths are based on, a fifth smaller outside
// drawing mode. Clearing the low 23 of the 52 fraction bits leaves 29, about nine decimal digits,
// so scales that differ only in those low bits come out equal.
double GR_Renderer::getDiscretizationScale(CGraphicOps& ops) const
{
    double scale = ops.GetDiscretizationScale();
    if (!ops.IsInDrawingMode())
        scale *= double(0.8f);
    // The bits are copied with memcpy because reading a double through an integer pointer is
    // undefined behaviour.
    std::uint64_t bits;
    std::memcpy(&bits, &scale, sizeof bits);
    bits &= ~std::uint64_t(0x7FFFFF);
    std::memcpy(&scale, &bits, sizeof bits);
    return scale;
}

// Entry k is a unit circle of k + 3 points, counter-clockwise from (1, 0); k = 1 gives the four
// points (1, 0), (0, 1), (-1, 0) and (0, -1), up to rounding. The table is built on first use, and
// an index out of range is clamped to the nearest entry.
std::vector<GR_Vector2d> const& GR_Renderer::circleEntry(int k)
{
    static const std::vector<std::vector<GR_Vector2d>> table = [] {
        std::vector<std::vector<GR_Vector2d>> t(kCircleEntries);
        for (int e = 0; e < kCircleEntries; ++e) {
            const int n = e + 3;
            for (int j = 0; j < n; ++j)
                t[std::size_t(e)].emplace_back(std::cos(kTwoPi * j / n), std::sin(kTwoPi * j / n));
        }
        return t;
    }();
    return table[std::size_t(std::clamp(k, 0, kCircleEntries - 1))];
}

// Changes the scale of the shared discretizer and leaves it changed. getDiscretizedStrokeInfo is
// not disturbed by that, as it sets its own scale before each use.
int GR_Renderer::discretizeBezierPath(double scale, std::vector<GR_Point2d>& points, GR_BezierPath2d const& path)
{
    m_discretizer.SetScale(scale);
    return m_discretizer.Discretize(path, points);
}

// Discretizes a stroke once per layer entry and remembers where its points lie in m_points. The
// result holds indexes and not pointers, because m_points may reallocate as further strokes are
// appended. If 12 points are stored and the stroke adds 5, the answer is first = 12, count = 5.
// Contours sharing a stroke, and the stroke's own line, thus use identical points.
GR_Renderer::DiscretizedVectorStrokeInfo GR_Renderer::getDiscretizedStrokeInfo(GR_VectorStroke const* stroke)
{
    auto found = m_strokeMap.find(stroke);
    if (found != m_strokeMap.end())
        return found->second;
    const std::size_t start = m_points.size();
    int n = 0;
    // Points supplied from outside are copied into m_points as well, so contour code can address
    // both kinds by index.
    if (GR_Point2d const* given = getDiscretizedStrokeData(stroke, n)) {
        m_points.insert(m_points.end(), given, given + n);
    } else {
        m_discretizer.SetScale(m_discretizationScale);
        m_discretizer.Discretize(stroke->GetPath(), m_points);
    }
    DiscretizedVectorStrokeInfo info;
    info.first = std::int32_t(start);
    info.count = std::int32_t(m_points.size() - start);
    m_strokeMap.emplace(stroke, info);
    return info;
}

// Returns whether the line is visible and fills in how to draw it. Hairlines take the model length
// of one device pixel as their width, thick lines their own thickness; other line types keep the
// invisible colour and give false. The outputs are set even when the result is false, and callers
// rely on that.
bool GR_Renderer::getStrokeRenderingParams(CGraphicOps& ops, GR_LineStyle const& style, VS_RGBA& colour,
                                           bool& hairline, float& width, bool& roundJoints) const
{
    hairline = false;
    width = 1.0f;
    bool visible = false;
    switch (style.GetLineType()) {
    case GR_LineStyle::eHairline:
        width = float(ops.DeviceToModel(1.0));
        hairline = true;
        visible = true;
        break;
    case GR_LineStyle::eThick:
        width = style.GetThickness();
        roundJoints = style.GetFlag();
        visible = true;
        break;
    default:
        break;
    }
    colour = InvisibleColor();
    // In pick mode 2 the colour comes from the current transform and the palette is not asked. An
    // invisible line gets this colour too, although the result is still false.
    if (ops.GetPickMode() == 2) {
        colour = ops.ApplyColor(0ul);
        return visible;
    }
    if (!visible)
        return false;
    const CM_StylizedColor palette = ops.GetColor(style.GetColorID());
    CM_BaseColorObj const* obj = palette.GetBaseColorObj();
    // A base colour of another kind than a plain colour has no single line colour here: the
    // transform is applied to 0 and the result is made opaque.
    if (obj && obj->GetKindOfColor() != CM_BaseColorObj::eColor) {
        const VS_RGBA c = ops.ApplyColor(0ul);
        colour = VS_RGBA(c.r, c.g, c.b, 255);
    } else if (auto const* color = dynamic_cast<CM_Color const*>(obj);
               color && color->GetColorType() != CM_Color::eSolid) {
        // A gradient is reduced to its colour at 0.0. The packed value has red in the low byte, so
        // red 255, green 128, blue 0 gives 0x0080FF; it has no room for alpha, which is therefore
        // put back after the transform.
        const CM_Rgba v = color->GetColor(palette.GetStyleId(), 0.0);
        const unsigned long rgb = (unsigned long)v.Red() | ((unsigned long)v.Green() << 8) |
                                  ((unsigned long)v.Blue() << 16);
        const VS_RGBA c = ops.ApplyColor(rgb);
        colour = VS_RGBA(c.r, c.g, c.b, v.Alpha());
    } else {
        colour = ops.ApplyColor(style.GetColorID());
    }
    return true;
}

// Emits one stroke as a flat object under its reference. Lines wider than kPolylineWidth pixels
// become triangles, either with round joints or with mitred ones, and the rest become a polyline.
// The width is measured from the centre line to the edge, hence the factor 2 in the pixel width:
// width 1.5 at scale 2 gives 6 pixels.
void GR_Renderer::drawStroke(CGraphicOps& ops, DiscretizedVectorStrokeInfo const& info, VS_RGBA colour,
                             bool hairline, float width, bool roundJoints, unsigned reference, unsigned mask,
                             GR_VectorStroke const* stroke) const
{
    if (info.count == 0)
        return;
    if (ops.GetDeformation())
        mask |= VS_CanvasObj::kAlwaysVisible;
    VS_CanvasObjBuilder& builder = VisualBuilder(ops);

    int n = 0;
    // Supplied points are used directly; otherwise the pointer leads into m_points, which stays
    // valid because nothing is appended during this call.
    GR_Point2d const* points = getDiscretizedStrokeData(stroke, n);
    if (!points) {
        points = m_points.data() + info.first;
        n = info.count;
    }

    float w = 1.0f;
    float pixels = 1.0f;
    if (!hairline) {
        w = width;
        pixels = float(std::fabs(double(w) * getDiscretizationScale(ops) * 2.0));
        // A degenerate matrix gives no usable width: draw a hairline.
        if (!std::isfinite(pixels)) {
            w = 1.0f;
            pixels = 1.0f;
            hairline = true;
        }
    }

    // The box covers the centre line and a margin of 2 * w on each side, which for a hairline is 2
    // units, as w is 1 there. It bounds the flat object and is also added to m_strokeBox, from
    // which buildCanvasObj takes the area of the clipping mask to clear.
    GR_Box2d box;
    for (int i = 0; i < n; ++i)
        box.Add(points[i], GR_Constants::kClosed);
    if (n > 0 && 2.0f * w > 0.0f)
        box.Inflate(2.0f * w);
    m_strokeBox.Add(box);

    builder.BeginFlatObject(VS_Vector(float(box.m_min.x), float(box.m_min.y), 0.0f),
                            VS_Vector(float(box.m_max.x), float(box.m_max.y), 0.0f), reference, mask);
    builder.AddColor(colour);

    if (pixels > kPolylineWidth) {
        // Wider lines get rounder circles: 40 pixels give entry 10 with 13 points. From 96 pixels
        // on it stays at entry 24 with 27 points. The cap is applied before the conversion to int,
        // so a huge width cannot overflow it.
        std::vector<GR_Vector2d> const& circle = circleEntry(int(pixels * 0.25f > 24.0f ? 24 : pixels * 0.25f));
        // The first segment has both caps, the inner ones fill the joint at their far end, and the
        // last one leaves out its start cap because that joint is already covered. Five points
        // give segment 0-1, inner segments 1-2 and 2-3, then 3-4. Three points have no inner
        // segment and two have only the first; a single point draws nothing.
        if (roundJoints) {
            if (n >= 2)
                drawStrokeSegment(&builder, circle, points[0], points[1], w, 0.0f, false);
            if (n > 3)
                for (int k = 1; k <= n - 3; ++k)
                    drawInnerStrokeSegment(&builder, circle, points[k], points[k + 1], points[k + 2], w, 0.0f);
            const int last = n > 3 ? n - 1 : 2;
            if (last < n)
                drawStrokeSegment(&builder, circle, points[last - 1], points[last], w, 0.0f, true);
        } else if (n >= 3) {
            const GR_Point2d& a = points[0];
            const GR_Point2d& z = points[n - 1];
            // A line counts as closed only if its first and last points are exactly equal. Its
            // neighbours then wrap round past the doubled point: for A, B, C, A the first segment
            // takes C as its previous point and the last takes B as its next, so the seam is
            // mitred like other corners. An open line passes the same neighbours, but its free
            // ends ignore them.
            const bool open = !(a.x == z.x) || !(a.y == z.y);
            for (int i = 0; i <= n - 2; ++i) {
                const GR_Point2d& previous = i == 0 ? points[n - 2] : points[i - 1];
                const GR_Point2d& next = i == n - 2 ? points[1] : points[i + 2];
                drawPlainStrokeSegment(&builder, previous, points[i], points[i + 1], next, w, open && i == 0,
                                       open && i == n - 2, 0.0f);
            }
        } else if (n == 2) {
            drawPlainStrokeSegment(&builder, points[0], points[0], points[1], points[1], w, true, true, 0.0f);
        }
    } else {
        builder.BeginPolyline();
        for (int i = 0; i < n; ++i) {
            builder.AddVertice(VS_Vector(float(points[i].x), float(points[i].y), 0.0f));
            builder.AddTextureCoord(VS_TextureCoord(0.0f, 0.0f));
        }
        builder.EndObject();
    }
    builder.EndFlatObject();
}

// Covers one segment and its round caps with a single triangle fan. The outline is convex, so its
// first vertex can serve as the hub. The circle is walked once: points ahead of the segment are
// placed round p1, those behind round p0, and the side corners go in where the walk passes from
// one half to the other. A segment of no length becomes a full disc.
void GR_Renderer::drawStrokeSegment(VS_CanvasObjBuilder* builder, std::vector<GR_Vector2d> const& circle,
                                    GR_Point2d const& p0, GR_Point2d const& p1, float width, float depth,
                                    bool skipStartCap) const
{
    builder->BeginTriangleList();
    VS_TriangleListHelper helper(builder, VS_TriangleListHelper::eTriangleFan);
    const double w = width;
    const std::size_t n = circle.size();
    const GR_Vector2d d(p1.x - p0.x, p1.y - p0.y);
    const double length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length == 0.0) {
        for (GR_Vector2d const& c : circle)
            helper.AddVector(Vertex(p1, c, w, depth));
        builder->EndObject();
        return;
    }
    const GR_Vector2d u(d.x / length, d.y / length);
    const GR_Vector2d left(-u.y, u.x);
    const GR_Vector2d right(u.y, -u.x);
    std::size_t i = 0;
    // Without a start cap the outline runs straight from the left corner of p0 to the right one.
    auto startCap = [&](GR_Vector2d const& c) {
        if (!skipStartCap)
            helper.AddVector(Vertex(p0, c, w, depth));
    };
    // The circle begins at (1, 0), so this branch serves segments that have that direction ahead
    // of them. For a segment along +x, right is (0, -1) and left is (0, 1). The walk starts in the
    // middle of the end cap, and its remaining points close that cap after the tour round p0.
    if (n > 0 && InSweep(right, circle[0], left)) {
        for (; i < n && InSweep(right, circle[i], left); ++i)
            helper.AddVector(Vertex(p1, circle[i], w, depth));
        helper.AddVector(Vertex(p1, left, w, depth));
        helper.AddVector(Vertex(p0, left, w, depth));
        for (; i < n && InSweep(left, circle[i], right); ++i)
            startCap(circle[i]);
        helper.AddVector(Vertex(p0, right, w, depth));
        helper.AddVector(Vertex(p1, right, w, depth));
        for (; i < n; ++i)
            helper.AddVector(Vertex(p1, circle[i], w, depth));
    } else {
        // Here the circle begins behind the segment, as for one running along -x, so the walk
        // starts and finishes in the cap round p0. Keeping the circle's order keeps the outline
        // counter-clockwise.
        for (; i < n && InSweep(left, circle[i], right); ++i)
            startCap(circle[i]);
        helper.AddVector(Vertex(p0, right, w, depth));
        helper.AddVector(Vertex(p1, right, w, depth));
        for (; i < n && InSweep(right, circle[i], left); ++i)
            helper.AddVector(Vertex(p1, circle[i], w, depth));
        helper.AddVector(Vertex(p1, left, w, depth));
        helper.AddVector(Vertex(p0, left, w, depth));
        for (; i < n; ++i)
            startCap(circle[i]);
    }
    builder->EndObject();
}

// Draws the body from a to b and the round wedge at b on the outer side of the turn towards c. The
// body of the next segment is left to the next call. If a and b coincide there is no direction,
// and a full disc covers the joint.
void GR_Renderer::drawInnerStrokeSegment(VS_CanvasObjBuilder* builder, std::vector<GR_Vector2d> const& circle,
                                         GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c, float width,
                                         float depth) const
{
    const GR_Vector2d ab(b.x - a.x, b.y - a.y);
    const double length = std::sqrt(ab.x * ab.x + ab.y * ab.y);
    if (length == 0.0) {
        drawStrokeSegment(builder, circle, a, b, width, depth, false);
        return;
    }
    const double w = width;
    const GR_Vector2d u(ab.x / length, ab.y / length);
    const GR_Vector2d right(u.y, -u.x);
    const GR_Vector2d minusRight(-right.x, -right.y);
    const GR_Vector2d r(a.x - b.x, a.y - b.y);
    const GR_Vector2d s(c.x - b.x, c.y - b.y);
    const double cross = r.x * s.y - r.y * s.x;
    if (cross == 0.0) {
        if (r.x * s.x + r.y * s.y < 0.0) {
            drawStrokeSegment(builder, circle, a, b, width, depth, true);
        } else {
            builder->BeginTriangleList();
            builder->ReserveVerticeSpace(4);
            VS_TriangleListHelper helper(builder, VS_TriangleListHelper::eTriangleFan);
            helper.AddVector(Vertex(b, right, w, depth));
            helper.AddVector(Vertex(a, right, w, depth));
            helper.AddVector(Vertex(a, minusRight, w, depth));
            helper.AddVector(Vertex(b, minusRight, w, depth));
            builder->EndObject();
        }
        return;
    }
    // A cross product other than zero means c differs from b, so this length is not zero.
    const double sLength = std::sqrt(s.x * s.x + s.y * s.y);
    const GR_Vector2d u2(s.x / sLength, s.y / sLength);
    const GR_Vector2d left2(-u2.y, u2.x);
    const GR_Vector2d minusLeft2(-left2.x, -left2.y);

    builder->BeginTriangleList();
    VS_TriangleListHelper helper(builder, VS_TriangleListHelper::eTriangleFan);
    GR_Vector2d start, end;
    // r and s both point away from b, so a right turn gives a positive value and a left turn a
    // negative one. For a = (-1, 0), b = (0, 0), c = (0, 1) the value is -1: the path turns left,
    // the gap opens on the right, and the wedge runs from (0, -1) to (1, 0). For a right turn it
    // opens on the left. Both branches order their vertices so that the wedge continues the fan.
    if (cross >= 0.0) {
        helper.AddVector(Vertex(b, minusRight, w, depth));
        helper.AddVector(Vertex(a, minusRight, w, depth));
        helper.AddVector(Vertex(a, right, w, depth));
        helper.AddVector(Vertex(b, right, w, depth));
        helper.AddVector(Vertex(b, left2, w, depth));
        start = left2;
        end = minusRight;
    } else {
        helper.AddVector(Vertex(b, minusLeft2, w, depth));
        helper.AddVector(Vertex(b, minusRight, w, depth));
        helper.AddVector(Vertex(a, minusRight, w, depth));
        helper.AddVector(Vertex(a, right, w, depth));
        helper.AddVector(Vertex(b, right, w, depth));
        start = right;
        end = minusLeft2;
    }
    // The second circle point is the cosine and sine of one circle step, so rotate turns a vector
    // by just that step. The wedge thus gets the same fineness as the caps.
    const double cs = circle.size() > 1 ? circle[1].x : 1.0;
    const double sn = circle.size() > 1 ? circle[1].y : 0.0;
    auto rotate = [&](GR_Vector2d const& v) { return GR_Vector2d(v.x * cs - v.y * sn, v.x * sn + v.y * cs); };
    GR_Vector2d v = rotate(start);
    // start is already in the fan, so the wedge begins one step further on. The count limits it to
    // one full turn, even if rounding keeps the sweep test true.
    for (std::size_t count = 0; count < circle.size() && InSweep(start, v, end); ++count) {
        helper.AddVector(Vertex(b, v, w, depth));
        v = rotate(v);
    }
    builder->EndObject();
}

namespace {

// One offset line of a segment: y = m x + c, or vertical.
struct OffsetLine
{
    bool vertical = false;
    float m = 0.0f;
    float c = 0.0f;
};

struct SegmentLines
{
    GR_Vector2d normal; // right normal
    OffsetLine right;
    OffsetLine left;
    bool valid = false;
};

// Only a difference of exactly zero counts as vertical, and m and c then mean nothing. c is
// computed from the rounded slope, so that the stored line still passes through q1 as closely as
// float allows.
OffsetLine LineThrough(GR_Point2d const& q0, GR_Point2d const& q1)
{
    OffsetLine line;
    const double dx = q1.x - q0.x;
    if (dx == 0.0) {
        line.vertical = true;
        return line;
    }
    line.m = float((q1.y - q0.y) / dx);
    line.c = float(q1.y - double(line.m) * q1.x);
    return line;
}

// Gives the two edge lines of a segment at distance w. The length is rounded to float first, so a
// length too small for float counts as zero and leaves valid false; callers must test that flag
// before using the lines.
SegmentLines LinesOf(GR_Point2d const& q0, GR_Point2d const& q1, double w)
{
    SegmentLines s;
    const double length = float(std::sqrt((q1.x - q0.x) * (q1.x - q0.x) + (q1.y - q0.y) * (q1.y - q0.y)));
    if (!(length > 0.0))
        return s;
    const GR_Vector2d u((q1.x - q0.x) / length, (q1.y - q0.y) / length);
    s.normal = GR_Vector2d(u.y, -u.x);
    const GR_Vector2d off(s.normal.x * w, s.normal.y * w);
    s.right = LineThrough(q0 + off, q1 + off);
    s.left = LineThrough(q0 - off, q1 - off);
    s.valid = true;
    return s;
}

// Where the offset lines of one side of two segments meet near the shared
// vertex p; sign is +1 on the right, -1 on the left.
GR_Point2d Corner(SegmentLines const& current, OffsetLine const& cur, SegmentLines const& other,
                  OffsetLine const& oth, GR_Point2d const& p, double w, double sign)
{
    // The point of this segment's own edge at the vertex, which is the answer when both lines have
    // the same slope and no single crossing.
    const GR_Point2d own(p.x + sign * current.normal.x * w, p.y + sign * current.normal.y * w);
    if (!cur.vertical && !oth.vertical) {
        if (cur.m == oth.m)
            return own; // collinear: the offset point at the vertex
        // Solves cur.m * x + cur.c = oth.m * x + oth.c for x.
        const float x = (oth.c - cur.c) / (cur.m - oth.m);
        const float y = x * cur.m + cur.c;
        return GR_Point2d(x, y);
    }
    SegmentLines const& vertical = cur.vertical ? current : other;
    SegmentLines const& sloped = cur.vertical ? other : current;
    OffsetLine const& slopedLine = cur.vertical ? oth : cur;
    // With one line vertical and the other level, each contributes one coordinate. For a segment
    // along +x that turns up at (4, 0) with w = 1, the right edges are y = -1 and x = 5, so the
    // right corner is (5, -1) and the left one (3, 1). Two vertical lines also end here and give
    // the plain offset point.
    if (slopedLine.vertical || slopedLine.m == 0.0f)
        return GR_Point2d(p.x + sign * vertical.normal.x * w, p.y + sign * sloped.normal.y * w);
    const double x = p.x + sign * vertical.normal.x * w;
    return GR_Point2d(x, float(float(x) * slopedLine.m + slopedLine.c));
}

} // namespace

// Covers one segment with a quad whose ends are cut along the joints with its neighbours. Both
// segments at a joint work out the corners from the same two pairs of edge lines, so their quads
// meet there up to rounding. A free end, or a neighbour of no length, keeps the square end.
void GR_Renderer::drawPlainStrokeSegment(VS_CanvasObjBuilder* builder, GR_Point2d const& previous,
                                         GR_Point2d const& p0, GR_Point2d const& p1, GR_Point2d const& next,
                                         float width, bool freeStart, bool freeEnd, float depth) const
{
    const double w = width;
    const SegmentLines current = LinesOf(p0, p1, w);
    if (!current.valid)
        return; // a repeated point: nothing to cover
    const GR_Vector2d off(current.normal.x * w, current.normal.y * w);
    GR_Point2d startRight = p0 + off, startLeft = p0 - off;
    GR_Point2d endRight = p1 + off, endLeft = p1 - off;
    if (!freeStart) {
        const SegmentLines before = LinesOf(previous, p0, w);
        if (before.valid) {
            startRight = Corner(current, current.right, before, before.right, p0, w, 1.0);
            startLeft = Corner(current, current.left, before, before.left, p0, w, -1.0);
        }
    }
    if (!freeEnd) {
        const SegmentLines after = LinesOf(p1, next, w);
        if (after.valid) {
            endRight = Corner(current, current.right, after, after.right, p1, w, 1.0);
            endLeft = Corner(current, current.left, after, after.left, p1, w, -1.0);
        }
    }
    // Counter-clockwise: the right side runs backwards, the left forwards.
    builder->BeginTriangleList();
    VS_TriangleListHelper helper(builder, VS_TriangleListHelper::eTriangleFan);
    const GR_Vector2d zero;
    helper.AddVector(Vertex(endRight, zero, 0.0, depth));
    helper.AddVector(Vertex(endLeft, zero, 0.0, depth));
    helper.AddVector(Vertex(startLeft, zero, 0.0, depth));
    helper.AddVector(Vertex(startRight, zero, 0.0, depth));
    builder->EndObject();
}

// ---------------------------------------------------------------- contours

bool GR_Renderer::ContourPred::operator()(ContourElem const& a, ContourElem const& b) const
{
    auto idOf = [](ContourElem const& e) {
        UT_SharedPtr<GR_Color> c = e.contour ? e.contour->GetInsideColor() : UT_SharedPtr<GR_Color>();
        return c ? c->GetColorID().GetValue() : CM_ColorId_t().GetValue();
    };
    return idOf(a) < idOf(b);
}

// Orders contours by the centre of their box, by x and then by y. The centres are computed once up
// front and a list of indexes is sorted, so contours are not asked again at each comparison. A
// null contour takes the default point as its key; ops is only tested for null.
void GR_Renderer::sortContours(CGraphicOps* ops, std::vector<ContourElem>& contours)
{
    if (!ops || contours.size() < 2)
        return;
    std::vector<GR_Point2d> keys;
    keys.reserve(contours.size());
    for (ContourElem const& e : contours)
        keys.push_back(e.contour ? e.contour->GetBox().GetCenter() : GR_Point2d());
    std::vector<std::size_t> order(contours.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return keys[a].x < keys[b].x || (keys[a].x == keys[b].x && keys[a].y < keys[b].y);
    });
    std::vector<ContourElem> sorted;
    sorted.reserve(contours.size());
    for (std::size_t i : order)
        sorted.push_back(contours[i]);
    contours.swap(sorted);
}

// Decides whether a contour is large enough to draw. One that is not an outline and lies directly
// below the root passes whatever its size. Otherwise the area of its box in square pixels must
// exceed the threshold: a 2 by 3 box at 2 pixels per unit counts as 6 * 4 = 24.
bool GR_Renderer::contourIsInteresting(CGraphicOps& ops, GR_Contour const* contour, double threshold) const
{
    if (!contour)
        return false;
    if (!contour->IsOutlineContour()) {
        GR_Contour const* parent = contour->GetParent().get();
        if (parent && !parent->GetParent())
            return true;
    }
    GR_Box2d const& box = contour->GetBox();
    const double area = box.IsEmpty() ? 0.0 : box.GetWidth() * box.GetHeight();
    const double s = ops.ModelToDevice(1.0);
    return area * s * s > threshold;
}

// Adds one contour to the triangulation as a closed path, and false means that nothing was added.
// Both the walk round the boundary and the point count are therefore finished before BeginPath.
bool GR_Renderer::feedContourPointsToCollection(GR_Contour const* contour)
{
    const GR_StrokeAccess start = contour->GetFirstAccess();
    if (start.IsEmpty())
        return false;
    // A loaded drawing may carry a damaged topology: a ring visits each
    // stroke side once at most, so a longer walk never closes.
    GR_Layer const* layer = start.GetStroke()->GetLayer();
    const std::size_t limit = std::max<std::size_t>(2, layer ? 2 * std::size_t(layer->GetStrokeCount()) : 2);
    std::vector<GR_StrokeAccess> ring;
    GR_StrokeAccess access = start;
    do {
        if (ring.size() >= limit || access.IsEmpty()) {
            qCDebug(cvnDiagnostics, "GR_Renderer: contour boundary does not close, contour skipped");
            return false;
        }
        ring.push_back(access);
        access = access.GetNextInContour();
    } while (access != start);

    // total + c is the number of distinct points so far, because each stroke shares an end with
    // the next. Two strokes of two points reach only 2 and are refused; three such strokes, or one
    // closed stroke of four points, reach 3 and enclose an area.
    int total = -1;
    bool enough = false;
    for (GR_StrokeAccess const& a : ring) {
        const int c = getDiscretizedStrokeInfo(a.GetStroke()).count;
        if (total + c > 2) {
            enough = true;
            break;
        }
        total += c - 1;
    }
    if (!enough)
        return false;

    GR_TriangulationPointCollection& collection = m_triangulation.points;
    collection.BeginPath();
    for (GR_StrokeAccess const& a : ring) {
        const DiscretizedVectorStrokeInfo info = getDiscretizedStrokeInfo(a.GetStroke());
        auto add = [&](int index) {
            GR_TriangulationPoint point;
            point.x = m_points[std::size_t(index)].x;
            point.y = m_points[std::size_t(index)].y;
            point.next = -1;
            // The collection may refuse a point. m_indexMap grows only when the collection did, so
            // that entry i keeps belonging to collection point i; otherwise later triangles would
            // pick wrong corners.
            const int before = collection.size();
            collection.AddPoint(point);
            if (collection.size() > before)
                m_indexMap.push_back(index);
        };
        // A side entered at eStart is read backwards, and each stroke leaves out its last point in
        // walking order, which the next stroke supplies. With first = 10 and count = 4 this gives
        // 13, 12, 11 in the first case and 10, 11, 12 in the second.
        if (a.GetExtremity() == GR_StrokeAccess::eStart)
            for (int i = info.first + info.count - 1; i >= info.first + 1; --i)
                add(i);
        else
            for (int i = info.first; i <= info.first + info.count - 2; ++i)
                add(i);
    }
    collection.EndPath();
    return true;
}

// Fills one contour in one of two ways. Without a deformation its boundary and holes are
// triangulated from the shared stroke points, and contours too small to matter are dropped. With
// one, GR_Delaunay builds a mesh and the size test is skipped. Both ways end in
// drawTrianglesOfTheContour and need m_indexMap to lead from triangle corners to m_points. An
// empty deformation counts as none.
void GR_Renderer::drawContour(CGraphicOps& ops, GR_Contour const* contour, unsigned reference, bool,
                              double threshold)
{
    if (!contour)
        return;
    GR_Deform::Deformation const* deformation = ops.GetDeformation();
    const bool deformed = deformation && !deformation->empty();
    const UT_SharedPtr<GR_Color> colour = contour->GetInsideColor();
    const CM_ColorId_t colorId = colour ? colour->GetColorID() : CM_ColorId_t();
    bool deformShading = true;
    unsigned mask = 2;
    if (!deformed) {
        if (!contourIsInteresting(ops, contour, threshold))
            return;
    } else {
        mask = 0x22;
        // Decides whether the shading follows the deformation. Textures answer for themselves, a
        // solid colour gives false, a linear gradient gives true only if it is deformable, and
        // other gradients give true.
        CM_BaseColorObj const* obj = ops.GetColor(colorId).GetBaseColorObj();
        if (auto const* texture = dynamic_cast<CM_Texture const*>(obj))
            deformShading = texture->IsDeformable();
        else if (auto const* color = dynamic_cast<CM_Color const*>(obj))
            deformShading = color->GetColorType() != CM_Color::eSolid &&
                            !(color->GetColorType() == CM_Color::eLinearGradient && !color->IsDeformable());
    }
    if (!(colorId == CM_ColorId_t(-1)))
        mask |= 5;

    VS_CanvasObjBuilder& builder = VisualBuilder(ops);
    GR_Box2d const& box = contour->GetBox();
    const VS_Vector min(float(box.m_min.x), float(box.m_min.y), 0.0f);
    const VS_Vector max(float(box.m_max.x), float(box.m_max.y), 0.0f);

    // These belong to a single contour and start empty. m_points and m_strokeMap are kept, so that
    // neighbouring contours reuse the strokes they share.
    m_indexMap.clear();
    m_triangulation.points.Clear();
    m_triangulation.triangles.clear();

    if (!deformed) {
        if (!feedContourPointsToCollection(contour) || m_triangulation.points.size() < 3)
            return;
        // Only components with a child of their own are added as further paths, and those too
        // small to matter are left out, so the fill runs across them. The result of the call is
        // ignored: a component that cannot be added is left out in the same way.
        GR_Layer::ComponentConstIterator it(contour->GetFirstChild().get(), true);
        for (; !it.AtEnd(); it.Increment()) {
            GR_Contour const* component = it.Get();
            if (component->GetFirstChild() && contourIsInteresting(ops, component, threshold))
                feedContourPointsToCollection(component);
        }
        m_triangulation.Triangulate();
        const int total = m_triangulation.points.size();
        // Triangulation may append points of its own at the end of the collection. They need
        // entries in m_points and m_indexMap too, or their triangles would be dropped. With 10
        // points of which 2 were added, the loop handles 8 and 9.
        for (int i = total - m_triangulation.addedPointCount; i < total; ++i) {
            m_indexMap.push_back(std::int32_t(m_points.size()));
            m_points.emplace_back(m_triangulation.points[i].x, m_triangulation.points[i].y);
        }
        if (!m_triangulation.triangles.empty() && builder.BeginFlatObject(min, max, reference, mask)) {
            drawTrianglesOfTheContour(ops, colour.get(), box, m_triangulation.triangles, reference, deformShading);
            builder.EndFlatObject();
        }
        return;
    }

    GR_Delaunay::Settings settings;
    settings.m_callerValue = 1.0;
    settings.m_callerFlag = false;
    settings.m_maxArea = 1000.0;
    initDelaunaySettings(settings);
    // Set after initDelaunaySettings, so that the value holds whatever that call chose.
    if (!deformShading)
        settings.m_maxArea = -1.0;
    GR_Delaunay::Triangulation triangulation;
    GR_Delaunay::compute(contour, triangulation, settings, delaunayDiscretizedStrokeMap());
    if (triangulation.m_triangles.empty())
        return;
    GR_Deform::sortTrianglesTemplate(ops, triangulation, triangulation.m_triangles, m_engine);
    m_triangulation.points.points.reserve(triangulation.m_points.size());
    // The mesh points go straight into the list and not through AddPoint, which may refuse one and
    // so shift the indexes the triangles use. Each also gets its own entry in m_points, so
    // renderTriangles can treat both kinds of triangulation alike.
    for (GR_Point2d const& p : triangulation.m_points) {
        GR_TriangulationPoint point;
        point.x = p.x;
        point.y = p.y;
        m_triangulation.points.points.push_back(point);
        m_indexMap.push_back(std::int32_t(m_points.size()));
        m_points.push_back(p);
    }
    if (builder.BeginFlatObject(min, max, reference, mask)) {
        drawTrianglesOfTheContour(ops, colour.get(), box, triangulation.m_triangles, reference, deformShading);
        builder.EndFlatObject();
    }
}

// Draws the triangles inside a colour reference that carries the shader, its matrix both ways and
// the area it has to cover. m_triangulation.points and m_indexMap must already belong to this
// contour.
void GR_Renderer::drawTrianglesOfTheContour(CGraphicOps& ops, GR_Color const* colour, GR_Box2d const& box,
                                            std::vector<GR_Delaunay::Triangle> const& triangles, unsigned,
                                            bool deformShading)
{
    if (m_triangulation.points.size() == 0 || triangles.empty())
        return;
    VS_CanvasObjBuilder& builder = VisualBuilder(ops);
    const CM_StylizedColor palette = ops.GetColor(colour ? colour->GetColorID() : CM_ColorId_t());
    CM_BaseColorObj const* obj = palette.GetBaseColorObj();
    auto const* color = dynamic_cast<CM_Color const*>(obj);
    auto const* texture = dynamic_cast<CM_Texture const*>(obj);

    // The small margin keeps the shaded area slightly larger than the contour's box.
    GR_Box2d grown = box;
    if (!grown.IsEmpty())
        grown.Inflate(0.1);

    GR_Matrix2x3 m;
    // A missing colour, or one without an initialised matrix, gets a default placement built from
    // a fixed scale and the box's minimum corner.
    if (colour && colour->IsMatrixInitialized()) {
        m = colour->GetMatrix();
    } else {
        m.Identity();
        m.Scale(GR_Vector2d(5000.0, 3500.0));
        m.Translate(GR_Vector2d(box.m_min.x, box.m_min.y));
    }
    GR_Matrix2x3 inverse;
    inverse.MatrixInverse(m);

    const GR_Point2d corners[4] = {grown.m_min, GR_Point2d(grown.m_max.x, grown.m_min.y), grown.m_max,
                                   GR_Point2d(grown.m_min.x, grown.m_max.y)};
    // All four corners are transformed, since under rotation or skew the extremes may come from
    // any of them. Turning the unit square by 45 degrees takes the smallest x from (0, 1) but the
    // smallest y from (0, 0).
    GR_Point2d lo = inverse.Transform(corners[0]), hi = lo;
    for (GR_Point2d const& c : corners) {
        const GR_Point2d t = inverse.Transform(c);
        lo = GR_Point2d(std::min(lo.x, t.x), std::min(lo.y, t.y));
        hi = GR_Point2d(std::max(hi.x, t.x), std::max(hi.y, t.y));
    }

    VS_CanvasObjId id;
    bool deformable = false;
    if (color) {
        id = color->GetCanvasObjId();
        deformable = color->IsDeformable();
    } else if (texture) {
        id = texture->GetCanvasObjId(palette.GetStyleId());
        deformable = texture->IsDeformable();
    }
    // Only a solid colour brings its own value; gradients, textures and missing colours go on with
    // white.
    VS_RGBA rgba(255, 255, 255, 255);
    if (color && color->GetColorType() == CM_Color::eSolid) {
        const CM_Rgba c = color->GetColor(palette.GetStyleId());
        rgba = VS_RGBA(c.Red(), c.Green(), c.Blue(), c.Alpha());
    }

    builder.AddColor(rgba);
    builder.BeginColorRef(VS_Vector(float(lo.x), float(lo.y), 0.0f), VS_Vector(float(hi.x), float(hi.y), 0.0f), id,
                          rgba, ToVSMatrix(m), ToVSMatrix(inverse), deformable, deformShading);
    // Without a valid shader object the triangles get no matrix, and their texture coordinates are
    // all zero.
    renderTriangles(&builder, triangles, rgba, id.IsValid() ? &inverse : nullptr);
    builder.EndColorRef();
}

// Follows each corner through two steps, from triangle index to m_indexMap and from there to
// m_points. Positions stay in model space, while texture coordinates are the same points taken
// through the inverse matrix.
void GR_Renderer::renderTriangles(VS_CanvasObjBuilder* builder, std::vector<GR_Delaunay::Triangle> const& triangles,
                                  VS_RGBA colour, GR_Matrix2x3 const* textureMatrix)
{
    builder->BeginTriangleList();
    builder->AddColor(colour);
    const std::size_t mapped = m_indexMap.size();
    bool dropped = false;
    for (GR_Delaunay::Triangle const& t : triangles) {
        const std::int32_t corners[3] = {t.a, t.b, t.c};
        bool inside = true;
        // Both steps are checked against their arrays, and one bad corner drops the whole
        // triangle, so the vertices stay in threes. The message comes once per call, however many
        // triangles are dropped.
        for (std::int32_t i : corners)
            inside = inside && i >= 0 && std::size_t(i) < mapped && m_indexMap[std::size_t(i)] >= 0 &&
                     std::size_t(m_indexMap[std::size_t(i)]) < m_points.size();
        if (!inside) {
            dropped = true;
            continue;
        }
        GR_Point2d p[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = m_points[std::size_t(m_indexMap[std::size_t(corners[k])])];
            builder->AddVertice(VS_Vector(float(p[k].x), float(p[k].y), 0.0f));
        }
        for (int k = 0; k < 3; ++k) {
            const GR_Point2d t2 = textureMatrix ? textureMatrix->Transform(p[k]) : GR_Point2d();
            builder->AddTextureCoord(
                textureMatrix ? VS_TextureCoord(float(t2.x), float(t2.y)) : VS_TextureCoord(0.0f, 0.0f));
        }
    }
    if (dropped)
        qCDebug(cvnDiagnostics, "GR_Renderer: triangle index outside the contour's points, triangle dropped");
    builder->EndObject();
}

// ------------------------------------------------------------ layer objects

namespace {

// The palette's gradient or texture shader of a colour; 0 for a solid one.
VS_CanvasObjId ShaderIdOf(CM_StylizedColor const& palette)
{
    CM_BaseColorObj const* obj = palette.GetBaseColorObj();
    if (auto const* color = dynamic_cast<CM_Color const*>(obj))
        return color->GetColorType() != CM_Color::eSolid ? color->GetCanvasObjId() : VS_CanvasObjId();
    if (auto const* texture = dynamic_cast<CM_Texture const*>(obj))
        return texture->GetCanvasObjId(palette.GetStyleId());
    return VS_CanvasObjId();
}

// A missing contour or colour gives the default id, the same answer that ContourPred sorts by.
CM_ColorId_t InsideColorId(GR_Contour const* contour)
{
    const UT_SharedPtr<GR_Color> c = contour ? contour->GetInsideColor() : UT_SharedPtr<GR_Color>();
    return c ? c->GetColorID() : CM_ColorId_t();
}

VS_ColorRef MakeRef(std::uint32_t reference, VS_RGBA color, VS_CanvasObjId id, bool flag)
{
    VS_ColorRef ref;
    ref.reference = std::int32_t(reference);
    ref.color = color;
    ref.id = id;
    ref.flag = flag;
    return ref;
}

// Picking mode and colour transform for the duration of a scope.
class NormalDrawingScope
{
public:
    // The old pick mode is read while the members are initialised, before the body sets mode 0.
    // Members are destroyed in reverse order, so m_setter goes before m_identity, whose address it
    // was given; changing their order would break that.
    explicit NormalDrawingScope(CGraphicOps& ops)
        : m_ops(ops)
        , m_setter(ops)
        , m_mode(ops.GetPickMode())
    {
        m_setter.Set(&m_identity);
        ops.SetPickMode(0);
    }
    ~NormalDrawingScope() { m_ops.SetPickMode(m_mode); }

private:
    CGraphicOps& m_ops;
    GR_GraphicNormalColorTransform m_identity;
    GR_ColorTransformAutoSetter m_setter;
    CGraphicOps::PickMode m_mode;
};

} // namespace

// Tells whether a line gets an entry in the colour tables: visible lines do, and so does one exact
// eColored style. The picking updates accept all eColored lines besides.
bool GR_Renderer::strokeCounts(CGraphicOps& ops, GR_LineStyle const& style) const
{
    VS_RGBA colour;
    bool hairline = false;
    float width = 0.0f;
    bool round = true;
    return getStrokeRenderingParams(ops, style, colour, hairline, width, round) ||
           style == GR_LineStyle(GR_LineStyle::eColored, CM_ColorId_t(0), 1.0f, true);
}

// Points and stroke map must be emptied together, because the map holds indexes into the points.
// m_indexMap is not touched here, as drawContour clears it for each contour.
void GR_Renderer::clearLayerState()
{
    m_triangulation.points.Clear();
    m_triangulation.triangles.clear();
    m_points.clear();
    m_strokeMap.clear();
}

// Builds one object from all entries, contours before strokes within each entry. It runs with pick
// mode 0 and the identity transform, so the object holds palette colours even if it is first
// needed during a picking pass; drawCanvasObj applies transforms later.
VS_CanvasObj* GR_Renderer::buildCanvasObj(CGraphicOps& ops, LayerInfos const& layers, double threshold)
{
    VS_CanvasObjBuilder& builder = VisualBuilder(ops);
    {
        NormalDrawingScope normal(ops);
        builder.Begin(false);
        for (SmPtr<LayerInfo> const& handle : layers) {
            LayerInfo const* entry = handle.get();
            if (!entry)
                continue;
            // Indexes from the previous entry would otherwise lead to its points, and a stroke met
            // again would not be discretized at the present scale.
            clearLayerState();
            m_discretizationScale = getDiscretizationScale(ops);
            if (entry->matrix) {
                builder.PushMatrix();
                builder.AddModelMatrix(*entry->matrix);
            }
            if (!entry->contours.empty()) {
                builder.SetBlendMode(VS_CanvasObjBuilder::eBlendAlpha);
                for (ContourElem const& c : entry->contours)
                    drawContour(ops, c.contour, c.reference, false, threshold);
            }
            if (!entry->strokeGroups.empty()) {
                // The box gathers the strokes of this entry alone, because the mask is ended and
                // cleared before the next entry starts.
                m_strokeBox.SetEmpty();
                bool masked = false;
                for (StrokeGroup const& group : entry->strokeGroups) {
                    if (group.strokes.empty() || !group.strokes.front())
                        continue;
                    // The first stroke's style stands for the whole group, which holds only if
                    // groups are made of strokes of one style.
                    GR_LineStyle const style = group.strokes.front()->GetLineStyle();
                    for (GR_VectorStroke const* stroke : group.strokes) {
                        if (!stroke)
                            continue;
                        VS_RGBA colour;
                        bool hairline = false;
                        float width = 0.0f;
                        bool round = true;
                        unsigned mask = 0;
                        if (getStrokeRenderingParams(ops, style, colour, hairline, width, round)) {
                            // The mask opens at the first visible thick stroke and stays open to
                            // the end of the entry. For a hairline followed by two thick strokes,
                            // it opens before the second stroke and is ended once. The flag also
                            // makes sure that the calls below run only for a mask that was opened.
                            if (!masked && s_useStencilForPencils && style.GetLineType() == GR_LineStyle::eThick) {
                                builder.BeginClippingMask(false, 1);
                                masked = true;
                            }
                            mask = 3;
                        } else if (style.GetLineType() == GR_LineStyle::eColored) {
                            mask = 2;
                        }
                        if (mask == 0)
                            continue;
                        const DiscretizedVectorStrokeInfo info = getDiscretizedStrokeInfo(stroke);
                        drawStroke(ops, info, colour, hairline, width, round, group.reference, mask, stroke);
                    }
                }
                builder.FillTextureCoords();
                if (masked) {
                    builder.EndClippingMask(1, false);
                    builder.ClearClippingMask(
                        VS_Vector(float(m_strokeBox.m_min.x), float(m_strokeBox.m_min.y), 0.0f),
                        VS_Vector(float(m_strokeBox.m_max.x), float(m_strokeBox.m_max.y), 0.0f), 1);
                }
            }
            if (entry->matrix)
                builder.PopMatrix();
        }
    }
    return builder.End();
}

// Fills three parallel arrays in which one index describes one shape; ColorTransformWithColorId
// relies on their equal length. Strokes of one group repeat the group's reference with the same
// colour, so a search that stops at the first match is enough.
void GR_Renderer::initColorRefData(CGraphicOps& ops, GR_RendererColorRefData& data, LayerInfos const& layers) const
{
    for (SmPtr<LayerInfo> const& handle : layers) {
        LayerInfo const* entry = handle.get();
        if (!entry)
            continue;
        for (ContourElem const& c : entry->contours) {
            const CM_ColorId_t id = InsideColorId(c.contour);
            data.references.push_back(c.reference);
            data.colorIds.push_back(id);
            data.canvasObjIds.push_back(ShaderIdOf(ops.GetColor(id)));
        }
        for (StrokeGroup const& group : entry->strokeGroups) {
            if (group.strokes.empty() || !group.strokes.front())
                continue;
            GR_LineStyle const& style = group.strokes.front()->GetLineStyle();
            const bool counts = strokeCounts(ops, style);
            for (GR_VectorStroke const* stroke : group.strokes) {
                if (!stroke || !counts)
                    continue;
                data.references.push_back(group.reference);
                data.colorIds.push_back(style.GetColorID());
                data.canvasObjIds.push_back(VS_CanvasObjId());
            }
        }
    }
}

// Lists the palette colour for each reference, with one entry per stroke even within a group. A
// group of three strokes under reference 7 gives three equal entries.
void GR_Renderer::fillColorRefArray(VS_ArrayType<VS_ColorRef>& refs, CGraphicOps& ops, LayerInfos const& layers) const
{
    for (SmPtr<LayerInfo> const& handle : layers) {
        LayerInfo const* entry = handle.get();
        if (!entry)
            continue;
        for (ContourElem const& c : entry->contours) {
            const CM_StylizedColor palette = ops.GetColor(InsideColorId(c.contour));
            CM_BaseColorObj const* obj = palette.GetBaseColorObj();
            if (auto const* color = dynamic_cast<CM_Color const*>(obj)) {
                const CM_Rgba v = color->GetColor(palette.GetStyleId());
                // A solid colour passes no shader and a false flag, even if the colour calls
                // itself deformable; only gradients hand that property on.
                const bool shaded = color->GetColorType() != CM_Color::eSolid;
                refs.push_back(MakeRef(c.reference, VS_RGBA(v.Red(), v.Green(), v.Blue(), v.Alpha()),
                                       ShaderIdOf(palette), shaded && color->IsDeformable()));
            } else if (auto const* texture = dynamic_cast<CM_Texture const*>(obj)) {
                refs.push_back(MakeRef(c.reference, VS_RGBA(255, 255, 255, 255), ShaderIdOf(palette),
                                       texture->IsDeformable()));
            } else {
                refs.push_back(MakeRef(c.reference, VS_RGBA(255, 255, 255, 255), VS_CanvasObjId(), false));
            }
        }
        for (StrokeGroup const& group : entry->strokeGroups) {
            if (group.strokes.empty() || !group.strokes.front())
                continue;
            GR_LineStyle const& style = group.strokes.front()->GetLineStyle();
            if (!strokeCounts(ops, style))
                continue;
            VS_RGBA colour;
            bool hairline = false;
            float width = 0.0f;
            bool round = true;
            // The result is ignored on purpose: the eColored style that strokeCounts lets through
            // gives false here, and its entry then takes the colour set for invisible lines.
            getStrokeRenderingParams(ops, style, colour, hairline, width, round);
            for (GR_VectorStroke const* stroke : group.strokes)
                if (stroke)
                    refs.push_back(MakeRef(group.reference, colour, VS_CanvasObjId(), false));
        }
    }
}

// Puts the palette colours into an object already built, without building it again. The dirty mark
// is cleared only after the change, so an object that is passed over here keeps it.
void GR_Renderer::updateColors(CGraphicOps& ops, LayerInfos const& layers, VS_Shader* object) const
{
    auto* canvasObj = dynamic_cast<VS_CanvasObj*>(object);
    if (!canvasObj || canvasObj->GetOptimized())
        return;
    VS_ArrayType<VS_ColorRef> refs;
    fillColorRefArray(refs, ops, layers);
    VisualBuilder(ops).ChangeColors(canvasObj, refs);
    canvasObj->SetColorDirty(false);
}

// Gives each contour and stroke a picking colour of its own, while a text layer gets one for all
// its contours. The colours replace those in the object, so it has to be marked dirty afterwards,
// as drawCanvasObj does.
void GR_Renderer::updatePickingColors(CGraphicOps& ops, LayerInfos const& layers, VS_Shader* object) const
{
    auto* canvasObj = dynamic_cast<VS_CanvasObj*>(object);
    if (!canvasObj)
        return;
    GR_PickingColorTransform* picking = ops.GetPickingTransform();
    VS_ArrayType<VS_ColorRef> refs;
    // The picking transform owns every object handed to it.
    auto pickable = [&](GR_PickableObj* obj, auto&& body) {
        // Without a picking transform nobody takes the new object over, so it is deleted here. The
        // body still runs, and the references get their colours all the same.
        if (!picking) {
            delete obj;
            body();
            return;
        }
        GR_PickingColorTransform::Context context = picking->BeginPickableObj(obj);
        body();
        picking->EndPickableObj(context);
    };
    // Must run between BeginPickableObj and EndPickableObj, since the colour is asked for while
    // the object is the current one.
    auto pickColour = [&](std::uint32_t reference) {
        refs.push_back(MakeRef(reference, ops.ApplyColor(0ul), VS_CanvasObjId(), false));
    };
    for (SmPtr<LayerInfo> const& handle : layers) {
        LayerInfo const* entry = handle.get();
        if (!entry)
            continue;
        if (entry->textLayer) {
            pickable(new GR_TextLayerData(const_cast<GR_TextLayer*>(entry->textLayer)), [&] {
                for (ContourElem const& c : entry->contours)
                    pickColour(c.reference);
            });
            continue;
        }
        GR_Layer* layer = const_cast<GR_Layer*>(entry->layer);
        for (ContourElem const& c : entry->contours)
            pickable(new GR_SolidContourData(const_cast<GR_Contour*>(c.contour), layer),
                     [&] { pickColour(c.reference); });
        for (StrokeGroup const& group : entry->strokeGroups) {
            if (group.strokes.empty() || !group.strokes.front())
                continue;
            // Every line the replay draws is owned, the type-2 lines it
            // draws unseen too: no pixel of the pass names nothing.
            GR_LineStyle const& style = group.strokes.front()->GetLineStyle();
            if (!strokeCounts(ops, style) && style.GetLineType() != GR_LineStyle::eColored)
                continue;
            for (GR_VectorStroke const* stroke : group.strokes)
                if (stroke)
                    pickable(new GR_StyledStrokeData(const_cast<GR_VectorStroke*>(stroke), layer),
                             [&] { pickColour(group.reference); });
        }
    }
    VisualBuilder(ops).ChangeColors(canvasObj, refs);
}

// Paints the whole object in a single colour, read once before the loop, so a pick cannot tell its
// contours and strokes apart. The choice of strokes matches updatePickingColors; a stroke left out
// would keep its former colour in the picking image.
void GR_Renderer::updateSpPickingColors(CGraphicOps& ops, LayerInfos const& layers, VS_Shader* object) const
{
    auto* canvasObj = dynamic_cast<VS_CanvasObj*>(object);
    if (!canvasObj)
        return;
    VS_ArrayType<VS_ColorRef> refs;
    const VS_RGBA pick = ops.ApplyColor(0ul);
    for (SmPtr<LayerInfo> const& handle : layers) {
        LayerInfo const* entry = handle.get();
        if (!entry)
            continue;
        for (ContourElem const& c : entry->contours)
            refs.push_back(MakeRef(c.reference, pick, VS_CanvasObjId(), false));
        if (entry->textLayer)
            continue;
        for (StrokeGroup const& group : entry->strokeGroups) {
            if (group.strokes.empty() || !group.strokes.front())
                continue;
            GR_LineStyle const& style = group.strokes.front()->GetLineStyle();
            if (!strokeCounts(ops, style) && style.GetLineType() != GR_LineStyle::eColored)
                continue;
            for (GR_VectorStroke const* stroke : group.strokes)
                if (stroke)
                    refs.push_back(MakeRef(group.reference, pick, VS_CanvasObjId(), false));
        }
    }
    VisualBuilder(ops).ChangeColors(canvasObj, refs);
}

// Draws a finished object in up to two steps: stale palette colours are renewed first, then the
// pick mode or the colour transform decides how it is drawn. The functor is asked for the entries
// only where they are needed, so a plain redraw with clean colours does not collect them. A null
// object is ignored.
void GR_Renderer::drawCanvasObj(CGraphicOps& ops, SmPtr<VS_Shader> object, LayerInfoFunctor const& functor)
{
    VS_Shader* shader = object.get();
    if (!shader)
        return;
    // The flags add up by condition: with all three met they are 0x190, which becomes 0x191 for a
    // plain draw and 0x195 with a transform. Picking does not use them.
    unsigned flags = 0;
    if (!ops.IsFlatten() && ops.GetRenderPass() != 4)
        flags |= 0x10;
    if (s_hardwareShaders)
        flags |= 0x80;
    if (!HasDelaunayTransform())
        flags |= 0x100;
    auto* canvasObj = dynamic_cast<VS_CanvasObj*>(shader);
    const VS_Vector zero(0.0f, 0.0f, 0.0f);

    if (shader->IsColorDirty() && !(canvasObj && canvasObj->GetOptimized())) {
        // The scope is needed because this call may itself be part of a picking pass, whose mode
        // and transform would otherwise find their way into the palette colours.
        NormalDrawingScope normal(ops);
        LayerInfos layers;
        functor.populate(layers);
        updateColors(ops, layers, shader);
    }
    const CGraphicOps::PickMode mode = ops.GetPickMode();
    if (mode == 1 || mode == 2) {
        LayerInfos layers;
        functor.populate(layers);
        if (mode == 1)
            updateSpPickingColors(ops, layers, shader);
        else
            updatePickingColors(ops, layers, shader);
        // The next normal replay puts the palette colours back.
        shader->SetColorDirty(true);
        shader->Draw(ops, nullptr, false, zero, zero, 2);
        return;
    }
    GR_GraphicOpsColorTransform* transform = ops.GetColorTransform();
    // Without a transform, or with one that changes nothing, the stored colours are drawn as they
    // are.
    if (!transform || transform->IsIdentityColorTransform()) {
        shader->Draw(ops, nullptr, false, zero, zero, flags | 1);
        return;
    }
    flags |= 5;
    // A transform that depends on the colour id needs to know which palette entry lies behind a
    // reference, so the tables are built for this draw. withIds only points to data, and both live
    // until Draw has returned.
    if (transform->NeedColorId()) {
        LayerInfos layers;
        functor.populate(layers);
        GR_RendererColorRefData data;
        initColorRefData(ops, data, layers);
        ColorTransformWithColorId withIds(data, transform);
        shader->Draw(ops, &withIds, false, zero, zero, flags);
    } else {
        ColorTransform plain(transform);
        shader->Draw(ops, &plain, false, zero, zero, flags);
    }
}

// ---------------------------------------------------------- colour transforms

void GR_Renderer::ColorTransform::ApplyColorTransform(std::vector<VS_RGBA>::const_iterator first,
                                                      std::vector<VS_RGBA>::const_iterator last,
                                                      std::vector<VS_RGBA>::iterator out)
{
    // Source and target advance together, so out needs room for as many colours as the input range
    // holds.
    for (; first != last; ++first, ++out)
        *out = m_transform->ApplyColorTransform(*first);
}

VS_RGBA GR_Renderer::ColorTransform::ApplyColorTransform(VS_RGBA const& color)
{
    return m_transform->ApplyColorTransform(color);
}

VS_RGBA GR_Renderer::ColorTransform::ApplyColorTransformWithoutWash(VS_RGBA const& color)
{
    return m_transform->ApplyColorTransformWithoutWash(color);
}

bool GR_Renderer::ColorTransform::KeepsColors()
{
    return m_transform->KeepsColors();
}

bool GR_Renderer::ColorTransform::ShadeTexture() const
{
    return m_transform->ShadeTextures();
}

// Keeps pointers to the caller's arrays and not copies, so data must outlive this object. Until
// SetReference is called, colours are transformed under the id made from a default UT_Id.
GR_Renderer::ColorTransformWithColorId::ColorTransformWithColorId(GR_RendererColorRefData const& data,
                                                                  GR_GraphicOpsColorTransform* transform)
    : m_colorIds(&data.colorIds)
    , m_canvasObjIds(&data.canvasObjIds)
    , m_references(&data.references)
    , m_colorId(UT_Id())
    , m_transform(transform)
{}

void GR_Renderer::ColorTransformWithColorId::ApplyColorTransform(std::vector<VS_RGBA>::const_iterator first,
                                                                 std::vector<VS_RGBA>::const_iterator last,
                                                                 std::vector<VS_RGBA>::iterator out)
{
    // The whole range is transformed under one colour id, the one found by the last SetReference,
    // so the reference must be set before the colours that belong to it.
    for (; first != last; ++first, ++out)
        *out = m_transform->ApplyColorTransform(m_colorId, *first);
}

VS_RGBA GR_Renderer::ColorTransformWithColorId::ApplyColorTransform(VS_RGBA const& color)
{
    return m_transform->ApplyColorTransform(m_colorId, color);
}

VS_RGBA GR_Renderer::ColorTransformWithColorId::ApplyColorTransformWithoutWash(VS_RGBA const& color)
{
    return m_transform->ApplyColorTransformWithoutWash(color);
}

// Selects the shape whose colours follow. With references 1, 2, 2, 3 a call with 2 stops at index
// 1, and the same index is then used in the other two arrays. An unknown reference falls back to
// the default id and to 0, so the values of the previous shape do not linger.
void GR_Renderer::ColorTransformWithColorId::SetReference(unsigned reference)
{
    auto found = std::find(m_references->begin(), m_references->end(), std::uint32_t(reference));
    if (found == m_references->end()) {
        m_colorId = CM_ColorId_t(UT_Id());
        m_canvasObjId = 0;
        return;
    }
    const std::size_t i = std::size_t(found - m_references->begin());
    m_colorId = (*m_colorIds)[i];
    m_canvasObjId = CanvasIdValue::Of((*m_canvasObjIds)[i]);
}

bool GR_Renderer::ColorTransformWithColorId::ShadeTexture() const
{
    return m_transform->ShadeTextures();
}
