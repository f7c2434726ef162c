/*
 * Emits circles, rings, arcs and z-facing rectangles as vertices into a canvas object builder. The
 * circle shapes first span a plane with two radius-long vectors and then place points on it by
 * cosine and sine. Filled and thick circles share rims of 4 x 2^power points, while the plain
 * outline samples a fixed table of 1024 angles. Shapes that take a power emit nothing when it is
 * out of range.
 */
#include "Service/Compositing/VU_Circle.h"

#include "Service/Canvas/VS_CanvasObjBuilder.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Plane
{
    VS_Vector c, u, v;
    VS_Vector At(double cs, double sn) const
    {
        return VS_Vector(float(c.x + cs * u.x + sn * v.x), float(c.y + cs * u.y + sn * v.y),
                         float(c.z + cs * u.z + sn * v.z));
    }
};

// The spanning vectors are n with its components rotated, scaled by r. They are at right angles to
// n and to each other when n lies along a coordinate axis, and n must have length 1 for r to be
// the true radius. For n = (0, 0, 1) they are (r, 0, 0) and (0, r, 0).
Plane PlaneOf(VS_Vector const& c, VS_Vector const& n, double r)
{
    return Plane{c, VS_Vector(float(r * n.z), float(r * n.x), float(r * n.y)),
                 VS_Vector(float(r * n.y), float(r * n.z), float(r * n.x))};
}

// The 4 x 2^power rim points, quarter-circle tables of single precision.
std::vector<VS_Vector> Rim(Plane const& plane, int power)
{
    // Power 2 gives 4 points a quarter and 16 in all. As each quarter starts from table entry 0,
    // cosine 1 and sine 0, the four quarter points fall exactly on the spanning vectors.
    const int n = 1 << power;
    std::vector<float> cs(static_cast<std::size_t>(n)), sn(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        cs[std::size_t(k)] = float(std::cos(k * (kTwoPi / 4) / n));
        sn[std::size_t(k)] = float(std::sin(k * (kTwoPi / 4) / n));
    }
    std::vector<VS_Vector> rim;
    rim.reserve(std::size_t(4 * n));
    for (int q = 0; q < 4; ++q)
        for (int k = 0; k < n; ++k) {
            const double c = cs[std::size_t(k)], s = sn[std::size_t(k)];
            // Quarter q turns the table by q right angles.
            const double x = q == 0 ? c : q == 1 ? -s : q == 2 ? -c : s;
            const double y = q == 0 ? s : q == 1 ? c : q == 2 ? -s : -c;
            rim.push_back(plane.At(x, y));
        }
    return rim;
}

bool PowerOk(int power)
{
    // Checked before the power is used as a shift count, since a negative shift is undefined.
    return power >= 0 && power <= VU_Circle::kMaxPower;
}

} // namespace

void VU_Circle::Build(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& axis, float radius,
                      int detail)
{
    static const std::vector<float> cosines = [] {
        std::vector<float> t(1024);
        for (int i = 0; i < 1024; ++i)
            t[std::size_t(i)] = float(std::cos(i * kTwoPi / 1024));
        return t;
    }();
    static const std::vector<float> sines = [] {
        std::vector<float> t(1024);
        for (int i = 0; i < 1024; ++i)
            t[std::size_t(i)] = float(std::sin(i * kTwoPi / 1024));
        return t;
    }();
    // A larger detail would make the shift below negative.
    if (detail > 8)
        detail = 8;
    // Detail 2 or less steps by 64 for 16 segments, 3 steps by 32 for 32 segments, and 8 uses all
    // 1024 entries.
    const int step = detail <= 2 ? 64 : 1 << (8 - detail);
    const Plane plane = PlaneOf(centre, axis, radius);
    builder->BeginPolyline();
    for (int i = 0; i < 1024; i += step)
        builder->AddVertice(plane.At(cosines[std::size_t(i)], sines[std::size_t(i)]));
    // The loop ends one step short of the full turn, so the first point is repeated to close the
    // line.
    builder->AddVertice(plane.At(cosines[0], sines[0]));
    builder->EndObject();
}

void VU_Circle::BuildFilled(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& axis,
                            float radius, int power)
{
    if (!PowerOk(power))
        return;
    const std::vector<VS_Vector> rim = Rim(PlaneOf(centre, axis, radius), power);
    builder->BeginTriangleList();
    for (std::size_t k = 1; k < rim.size(); ++k) {
        builder->AddVertice(rim[k - 1]);
        builder->AddVertice(rim[k]);
        builder->AddVertice(centre);
    }
    // The loop joins neighbours only; this last triangle spans the gap from the final rim point to
    // the first. Even power 0 has four points, so front and back exist.
    builder->AddVertice(rim.back());
    builder->AddVertice(rim.front());
    builder->AddVertice(centre);
    builder->EndObject();
}

void VU_Circle::BuildFilledOutline(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& axis,
                                   float radius, int power, VS_RGBA const& fill, VS_RGBA const& outline)
{
    if (!PowerOk(power))
        return;
    const std::vector<VS_Vector> rim = Rim(PlaneOf(centre, axis, radius), power);
    // The colour is set ahead of each object, so the fill and the outline are two objects with the
    // outline added second.
    builder->AddColor(fill);
    builder->BeginTriangleFan();
    builder->AddVertice(centre);
    for (VS_Vector const& p : rim)
        builder->AddVertice(p);
    // The fan needs its first rim point again, or one slice would stay open.
    builder->AddVertice(rim.front());
    builder->EndObject();
    builder->AddColor(outline);
    builder->BeginPolyline();
    for (VS_Vector const& p : rim)
        builder->AddVertice(p);
    builder->AddVertice(rim.front());
    builder->EndObject();
}

void VU_Circle::BuildThick(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& axis,
                           float radius, int power, float thickness)
{
    if (!PowerOk(power))
        return;
    // Half the thickness goes to each side: radius 10 and thickness 2 give rims at 9 and 11. Both
    // use the same power, so equal indices lie on the same spoke.
    const std::vector<VS_Vector> inner = Rim(PlaneOf(centre, axis, radius - thickness * 0.5), power);
    const std::vector<VS_Vector> outer = Rim(PlaneOf(centre, axis, radius + thickness * 0.5), power);
    builder->BeginTriangleList();
    const std::size_t n = inner.size();
    for (std::size_t k = 0; k < n; ++k) {
        // The modulo joins the last segment to the first, and each segment becomes two triangles
        // sharing the edge from inner[k] to outer[j].
        const std::size_t j = (k + 1) % n;
        builder->AddVertice(outer[k]);
        builder->AddVertice(inner[k]);
        builder->AddVertice(outer[j]);
        builder->AddVertice(inner[k]);
        builder->AddVertice(inner[j]);
        builder->AddVertice(outer[j]);
    }
    builder->EndObject();
}

void VU_Circle::BuildThickArc(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& axis,
                              float radius, int power, double startAngle, double endAngle, float thickness)
{
    // The negated comparisons also reject NaN angles.
    if (!PowerOk(power) || !(startAngle >= 0.0) || !(endAngle > startAngle) || !std::isfinite(endAngle))
        return;
    const double steps = 4.0 * (1 << power);
    const double first = startAngle * steps / kTwoPi, last = endAngle * steps / kTwoPi;
    // More than a few turns is no arc a tool draws.
    if (last > 64.0 * steps)
        return;
    // Angles are cut down to whole steps: at power 4 there are 64 to a turn, so 1.0 radian, 10.19
    // steps, becomes 10. An arc whose ends fall in the same step draws nothing. The bound above
    // comes first because casting too large a double to int is undefined.
    const int from = int(first), to = int(last);
    if (from >= to)
        return;
    const Plane in = PlaneOf(centre, axis, radius - thickness * 0.5);
    const Plane out = PlaneOf(centre, axis, radius + thickness * 0.5);
    auto at = [&](Plane const& p, int j) {
        // The minus sign runs the arc the opposite way round from the rims.
        const double t = -kTwoPi * j / steps;
        return p.At(std::cos(t), std::sin(t));
    };
    builder->BeginTriangleList();
    for (int j = from + 1; j < to; ++j) {
        builder->AddVertice(at(out, j - 1));
        builder->AddVertice(at(in, j - 1));
        builder->AddVertice(at(out, j));
        builder->AddVertice(at(in, j - 1));
        builder->AddVertice(at(in, j));
        builder->AddVertice(at(out, j));
    }
    builder->EndObject();
}

void VU_Rectangle::BuildFilledBoxZ(VS_CanvasObjBuilder* builder, VS_Vector const& c, float width, float height)
{
    const float a = width / 2, b = height / 2;
    // The corners zigzag, low pair then high pair, so that the strip's two triangles share a
    // diagonal and fill the box.
    builder->BeginTriangleStrip();
    builder->AddVertice(VS_Vector(c.x - a, c.y - b, c.z));
    builder->AddVertice(VS_Vector(c.x + a, c.y - b, c.z));
    builder->AddVertice(VS_Vector(c.x - a, c.y + b, c.z));
    builder->AddVertice(VS_Vector(c.x + a, c.y + b, c.z));
    builder->EndObject();
}

void VU_Rectangle::BuildThickZ(VS_CanvasObjBuilder* builder, VS_Vector const& c, float width, float height,
                               float thickness)
{
    const float a = width / 2, b = height / 2, e = thickness / 2;
    // A border thicker than a side would turn its inner corners inside out, so the outer box is
    // filled instead. Width 10 and thickness 12 give a box 22 wide.
    if (e > b || e > a) {
        BuildFilledBoxZ(builder, c, 2 * (a + e), 2 * (b + e));
        return;
    }
    // Inner and outer corners alternate around the frame: width 10 and thickness 2 put them 4 and
    // 6 from the centre in x.
    const VS_Vector strip[8] = {
        VS_Vector(c.x - a + e, c.y - b + e, c.z), VS_Vector(c.x - a - e, c.y - b - e, c.z),
        VS_Vector(c.x + a - e, c.y - b + e, c.z), VS_Vector(c.x + a + e, c.y - b - e, c.z),
        VS_Vector(c.x + a - e, c.y + b - e, c.z), VS_Vector(c.x + a + e, c.y + b + e, c.z),
        VS_Vector(c.x - a + e, c.y + b - e, c.z), VS_Vector(c.x - a - e, c.y + b + e, c.z),
    };
    builder->BeginTriangleStrip();
    for (VS_Vector const& v : strip)
        builder->AddVertice(v);
    // Repeating the first pair closes the fourth side.
    builder->AddVertice(strip[0]);
    builder->AddVertice(strip[1]);
    builder->EndObject();
}
