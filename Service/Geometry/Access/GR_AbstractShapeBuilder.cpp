/*
 * Turns one step of a pen stroke into an outline on the canvas and paints previews of the pen tip.
 * Each getCanvasObj works out the outline around the tip at p1 with size a and at p2 with size b,
 * then hands it to BuildCanvasObj. The circular and oval tips share NestedOutline and HullWalk
 * over a table of 28 directions; NestedOutline has to run first, as it takes coinciding ends out
 * of the tangent maths. The line and square tips list their corners directly. Previews draw the
 * inner shape last, so that it stays on top.
 */
#include "Service/Geometry/Access/GR_AbstractShapeBuilder.h"

#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <numbers>
#include <vector>

namespace {
constexpr int kTableSize = 28;
constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;

using Outline = std::vector<GR_Point2d>;

VS_CanvasObj* BuildCanvasObj(CGraphicOps& ops, Outline const& outline, GR_Point2d const& p1, GR_Point2d const& p2,
                             float lineWidth)
{
    // The fan hangs on its first point, so an outline has to list its points in order round the
    // edge, or triangles would overlap. The centre line still joins p1 and p2 when the outline has
    // no area, as with both sizes 0.
    VS_CanvasObjBuilder& builder = ops.RendPart()->GetVisualBuilder();
    builder.Begin(false);
    builder.BeginTriangleFan();
    for (GR_Point2d const& p : outline)
        builder.AddVertice(VS_Vector(float(p.x), float(p.y), 0.0f));
    builder.EndObject();
    builder.SetLineWidth(lineWidth);
    builder.BeginLineList();
    builder.AddVertice(VS_Vector(float(p1.x), float(p1.y), 0.0f));
    builder.AddVertice(VS_Vector(float(p2.x), float(p2.y), 0.0f));
    builder.EndObject();
    return builder.End();
}

bool Between(GR_Vector2d const& from, GR_Vector2d const& v, GR_Vector2d const& to)
{
    return GR_Vector2d::VectorInBetweenAngle()(from, v, to);
}

// The hull walk shared by the circular and oval tips. table holds the unit
// outline; s1/s2 are the directions the angular tests use, t1a/t2a the
// tangent offsets at p1 (size a) and t1b/t2b those at p2 (size b).
Outline HullWalk(GR_Vector2d const* table, GR_Point2d const& p1, GR_Point2d const& p2, double a, double b,
                 GR_Vector2d const& s1, GR_Vector2d const& s2, GR_Vector2d const& t1a, GR_Vector2d const& t2a,
                 GR_Vector2d const& t1b, GR_Vector2d const& t2b)
{
    Outline out;
    out.reserve(kTableSize + 4);
    int i = 0;
    // The arc from s2 to s1 belongs to p2, the other one to p1. The arc holding table[0] is walked
    // first, and the rest of it comes in the last loop. i never goes back, so all 28 entries are
    // used once; with the four tangent points the outline has 32.
    if (Between(s2, table[0], s1)) {
        for (; i < kTableSize && Between(s2, table[i], s1); ++i)
            out.push_back(p2 + table[i] * b);
        out.push_back(p2 + t1b);
        out.push_back(p1 + t1a);
        for (; i < kTableSize && Between(s1, table[i], s2); ++i)
            out.push_back(p1 + table[i] * a);
        out.push_back(p1 + t2a);
        out.push_back(p2 + t2b);
        for (; i < kTableSize; ++i)
            out.push_back(p2 + table[i] * b);
    } else {
        for (; i < kTableSize && Between(s1, table[i], s2); ++i)
            out.push_back(p1 + table[i] * a);
        out.push_back(p1 + t2a);
        out.push_back(p2 + t2b);
        for (; i < kTableSize && Between(s2, table[i], s1); ++i)
            out.push_back(p2 + table[i] * b);
        out.push_back(p2 + t1b);
        out.push_back(p1 + t1a);
        for (; i < kTableSize; ++i)
            out.push_back(p1 + table[i] * a);
    }
    return out;
}

// One disc contains the other (or the ends coincide): the larger alone.
bool NestedOutline(GR_Vector2d const* table, GR_Point2d const& p1, GR_Point2d const& p2, double a, double b,
                   Outline& out)
{
    // Circles touching from inside count as nested, as with a = 5, b = 2, h = 3. When this returns
    // false, h is above 0 and |b - a| / h below 1, which the circular tip needs for its division
    // and square root.
    double h = (p2 - p1).Length();
    if (!(h == 0.0 || h <= std::fabs(a - b)))
        return false;
    out.clear();
    for (int i = 0; i < kTableSize; ++i)
        out.push_back(a > b ? p1 + table[i] * a : p2 + table[i] * b);
    return true;
}

GR_Vector2d const* CircleTable()
{
    // Entry i points at i * 360 / 28 degrees, so entry 7 is 90. Filled once, on the first call.
    static GR_Vector2d const* s_table = [] {
        static GR_Vector2d table[kTableSize];
        for (int i = 0; i < kTableSize; ++i) {
            double phi = 2.0 * kPi * i / kTableSize;
            table[i] = GR_Vector2d(std::cos(phi), std::sin(phi));
        }
        return table;
    }();
    return s_table;
}

// The last oval table with the inputs it was made from. valid is needed because angle 0 and squash
// 1 are also real inputs: without it a first call with them would return an unfilled table.
struct OvalCache
{
    bool valid = false;
    double angle = 0.0;
    double squash = 1.0;
    int computations = 0;
    GR_Vector2d table[kTableSize];
};

OvalCache& OvalTableCache()
{
    static OvalCache s_cache;
    return s_cache;
}

GR_Vector2d Tilt(GR_Vector2d const& v, double angleRad)
{
    double alpha = (v.x == 0.0 && v.y == 0.0) ? 0.0 : std::atan2(v.y, v.x);
    double r = v.Length();
    return GR_Vector2d(r * std::cos(alpha + angleRad), r * std::sin(alpha + angleRad));
}

// The result points into the shared cache, and a call with another angle or squash overwrites it,
// so finish with one table before asking for the next. squash is a divisor and must not be 0; with
// 2 the short half axis is 0.5.
GR_Vector2d const* OvalTable(double angle, double squash)
{
    OvalCache& cache = OvalTableCache();
    if (!cache.valid || cache.angle != angle || cache.squash != squash) {
        for (int i = 0; i < kTableSize; ++i) {
            double phi = 2.0 * kPi * i / kTableSize;
            cache.table[i] = Tilt(GR_Vector2d(std::cos(phi), std::sin(phi) / squash), angle * kDegree);
        }
        cache.valid = true;
        cache.angle = angle;
        cache.squash = squash;
        ++cache.computations;
    }
    return cache.table;
}

QColor ToQColor(unsigned long c)
{
    // Red sits in the low byte: 0x00102030 gives red 48, green 32, blue 16.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

int Width(UT_Rect const& r)
{
    return r.right - r.left + 1;
}

int Height(UT_Rect const& r)
{
    return r.bottom - r.top + 1;
}

// rect inset by the fraction f: ceil(width * f / 2) pixels off left and
// right, ceil(height * f / 2) off top and bottom.
QRect Inset(UT_Rect const& r, float f)
{
    // Edges are inclusive in both rect types: 0 to 99 is 100 wide, f = 0.5 makes dx 25, and the
    // result runs from 25 to 74.
    int dx = int(std::ceil(Width(r) * double(f) / 2.0));
    int dy = int(std::ceil(Height(r) * double(f) / 2.0));
    return QRect(QPoint(r.left + dx, r.top + dy), QPoint(r.right - dx, r.bottom - dy));
}

QPointF Centre(UT_Rect const& r)
{
    return QPointF(r.left + std::ceil(Width(r) / 2.0), r.top + std::ceil(Height(r) / 2.0));
}

// Saves pen and brush on construction and puts them back on destruction.
class PenBrushKeeper
{
public:
    // p must not be null; the previews return earlier when the context has no painter. It is not
    // owned and has to outlive the keeper.
    explicit PenBrushKeeper(QPainter* p)
        : m_painter(p)
        , m_pen(p->pen())
        , m_brush(p->brush())
    {}
    ~PenBrushKeeper()
    {
        m_painter->setPen(m_pen);
        m_painter->setBrush(m_brush);
    }

private:
    QPainter* m_painter;
    QPen m_pen;
    QBrush m_brush;
};
} // namespace

GR_AbstractShapeBuilder::~GR_AbstractShapeBuilder() = default;

VS_CanvasObj* GR_DefaultShapeBuilder::getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2,
                                                   double a, double b, double, double)
{
    GR_Vector2d const* table = CircleTable();
    Outline outline;
    if (!NestedOutline(table, p1, p2, a, b, outline)) {
        GR_Vector2d d = p2 - p1;
        double h = d.Length();
        GR_Vector2d u = d / h;
        GR_Vector2d n(-u.y, u.x);
        // The normal t of a common tangent satisfies t·u = (a - b) / h = -m. With a = 1, b = 3, h
        // = 4, m is 0.5 and o 0.866, so t1 points 120 degrees from the direction of travel and t2
        // mirrors it on the other side.
        double m = (b - a) / h;
        double o = std::sqrt(1.0 - m * m);
        GR_Vector2d t1 = n * o - u * m;
        GR_Vector2d t2 = n * -o - u * m;
        outline = HullWalk(table, p1, p2, a, b, t1, t2, t1 * a, t2 * a, t1 * b, t2 * b);
    }
    return BuildCanvasObj(ops, outline, p1, p2, 1.0f);
}

void GR_DefaultShapeBuilder::drawPreview(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long outerColour,
                                         unsigned long innerColour, float innerInset, float outerInset, double, double)
{
    QPainter* p = dc.GetPainter();
    if (!p)
        return;
    PenBrushKeeper keep(p);
    p->setPen(QPen(Qt::black));
    p->setBrush(QBrush(ToQColor(outerColour)));
    p->drawEllipse(Inset(rect, outerInset));
    p->setPen(QPen(ToQColor(innerColour)));
    p->setBrush(QBrush(ToQColor(innerColour)));
    p->drawEllipse(Inset(rect, innerInset));
}

VS_CanvasObj* GR_LineShapeBuilder::getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2, double a,
                                                double b, double angle, double)
{
    GR_Vector2d dir(std::cos(angle * kDegree), std::sin(angle * kDegree));
    GR_Vector2d u = dir * a;
    GR_Vector2d v = dir * b;
    // This order keeps the four-sided outline from crossing itself. A move along the nib gives it
    // no area and leaves just the centre line.
    Outline outline{p1 - u, p1 + u, p2 + v, p2 - v};
    return BuildCanvasObj(ops, outline, p1, p2, 2.0f);
}

void GR_LineShapeBuilder::drawPreview(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long outerColour,
                                      unsigned long innerColour, float innerInset, float outerInset, double angle,
                                      double)
{
    QPainter* p = dc.GetPainter();
    if (!p)
        return;
    PenBrushKeeper keep(p);
    p->save();
    QPointF c = Centre(rect);
    p->translate(c);
    // Qt turns clockwise for positive angles, so the minus turns the tip counter-clockwise. The
    // translations around it make the centre the pivot.
    p->rotate(-angle);
    p->translate(-c);
    auto line = [&](unsigned long colour, float inset) {
        int dx = int(std::ceil(Width(rect) * double(inset) / 2.0));
        p->setPen(QPen(QBrush(ToQColor(colour)), 2));
        p->drawLine(QPointF(rect.left + dx, c.y()), QPointF(rect.right - dx, c.y()));
    };
    line(outerColour, outerInset);
    line(innerColour, innerInset);
    p->restore();
}

VS_CanvasObj* GR_SquareShapeBuilder::getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2,
                                                  double a, double b, double, double)
{
    GR_Vector2d d = p2 - p1;
    double c = d.IsZero() ? 0.0 : std::atan2(d.y, d.x) / kDegree;
    if (c < 0.0)
        c += 360.0;
    // A tiny negative c can round to exactly 360 in the addition above; without this step it would
    // land in the last quadrant instead of the first.
    if (c >= 360.0)
        c -= 360.0;
    // delta picks the corners by quadrant of travel. Towards +x and +y it is -45: p1 - u2 is the
    // trailing corner, p2 + v2 the leading one, and u1 and v1 reach the corners at the sides. For
    // a = 10 each corner of the tip at p1 is 7.07 away in x and in y.
    double delta = c < 90.0 ? -45.0 : c < 180.0 ? -135.0 : c < 270.0 ? 135.0 : 45.0;
    double cd = std::cos(delta * kDegree), sd = std::sin(delta * kDegree);
    GR_Vector2d u1(a * cd, a * sd), u2(a * cd, -a * sd);
    GR_Vector2d v1(b * cd, b * sd), v2(b * cd, -b * sd);
    Outline outline{p1 - u1, p1 - u2, p1 + u1, p2 + v1, p2 + v2, p2 - v1};
    return BuildCanvasObj(ops, outline, p1, p2, 2.0f);
}

void GR_SquareShapeBuilder::drawPreview(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long outerColour,
                                        unsigned long innerColour, float innerInset, float outerInset, double angle,
                                        double)
{
    QPainter* p = dc.GetPainter();
    if (!p)
        return;
    PenBrushKeeper keep(p);
    p->save();
    QPointF c = Centre(rect);
    p->translate(c);
    p->rotate(angle);
    p->translate(-c);
    p->fillRect(Inset(rect, outerInset), ToQColor(outerColour));
    p->fillRect(Inset(rect, innerInset), ToQColor(innerColour));
    p->restore();
}

VS_CanvasObj* GR_OvalShapeBuilder::getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2, double a,
                                                double b, double angle, double squash)
{
    GR_Vector2d const* table = OvalTable(angle, squash);
    Outline outline;
    if (!NestedOutline(table, p1, p2, a, b, outline)) {
        GR_Vector2d d = p2 - p1;
        // beta is the direction of the move's left normal, betaP the same in the ellipse's
        // untilted frame. A line along d touches the ellipse where tan t = tan(betaP) / squash.
        // For squash 2, angle 0 and d = (1, 1), beta is 135 degrees, t is -26.6 and the unit
        // tangent point is (0.894, -0.224).
        double beta = d.IsZero() ? 0.0 : std::atan2(d.x, -d.y);
        double betaP = beta - angle * kDegree;
        double t = std::atan(std::tan(betaP) / squash);
        // tan flips between huge positive and negative values around a right angle, so within
        // 0.001 of one t is set to 90 degrees outright.
        for (double q : {kPi / 2, 3 * kPi / 2, -kPi / 2, -3 * kPi / 2})
            if (std::fabs(betaP - q) < 0.001)
                t = kPi / 2;
        auto tangent = [&](double s) {
            return Tilt(GR_Vector2d(s * std::cos(t), (s / squash) * std::sin(t)), angle * kDegree);
        };
        GR_Vector2d t1a = tangent(a), t1b = tangent(b);
        GR_Vector2d t2a = -t1a, t2b = -t1b;
        // atan does not tell which side of d it found, but HullWalk gives the arc from s2 to s1 to
        // p2, so d must lie in it. In the example above t1a is to the right of d and gets swapped.
        // Both sizes must swap together.
        if (!Between(t2a, d, t1a)) {
            std::swap(t1a, t2a);
            std::swap(t1b, t2b);
        }
        outline = HullWalk(table, p1, p2, a, b, t1a, t2a, t1a, t2a, t1b, t2b);
    }
    return BuildCanvasObj(ops, outline, p1, p2, 1.0f);
}

void GR_OvalShapeBuilder::drawPreview(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long outerColour,
                                      unsigned long innerColour, float innerInset, float outerInset, double angle,
                                      double squash)
{
    QPainter* p = dc.GetPainter();
    if (!p)
        return;
    // For a rect from 0 to 99 and squash 2, areaHeight is 50 and the area runs from 25 to 74.
    int areaHeight = int(Height(rect) / squash);
    int top = rect.top + (Height(rect) - areaHeight) / 2;
    UT_Rect area(rect.left, top, rect.right, top + areaHeight - 1);

    PenBrushKeeper keep(p);
    p->save();
    QPointF c = Centre(area);
    p->translate(c);
    p->rotate(-angle);
    p->translate(-c);
    auto ellipse = [&](unsigned long colour, float inset) {
        QRect r = Inset(area, inset);
        // An inset of 1 can leave a width of 0; the minimum of 2 pixels still gives a visible
        // mark.
        if (r.width() < 2)
            r.setWidth(2);
        if (r.height() < 2)
            r.setHeight(2);
        p->setPen(QPen(ToQColor(colour)));
        p->setBrush(QBrush(ToQColor(colour)));
        p->drawEllipse(r);
    };
    ellipse(outerColour, outerInset);
    ellipse(innerColour, innerInset);
    p->restore();
}

int GR_OvalShapeBuilder::GetTableComputations()
{
    // Grows when OvalTable refills the cache, not when it reuses it.
    return OvalTableCache().computations;
}
