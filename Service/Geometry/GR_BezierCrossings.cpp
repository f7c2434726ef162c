#include "Service/Geometry/GR_BezierCrossings_p.h"
#include "Service/Geometry/GR_PointMath_p.h"

#include <algorithm>
#include <cmath>

namespace GR_BezierCrossings {
namespace {

using Intersection = GR_Segment2d::Intersection;

// Halving stops at pieces this small (model units), or this short in
// parameter, or this deep: far below the 1/1024 grid, above double noise.
constexpr double kMinPieceSize = 1.0 / 65536.0;
constexpr double kMinPieceSpan = 1e-13;
constexpr int kMaxDepth = 60;
// Pieces this close to one line are treated as lying along it (scaled with
// the coordinates): curves that run along one another end there.
constexpr double kFlatTolerance = 1e-7;
constexpr int kNewtonSteps = 24;
// Pairs of pieces one search may halve: curves that overlap for long
// stretches end on their chords past it, so hostile input cannot take long.
constexpr int kPairBudget = 1 << 12;

// A segment as a cubic (lower degrees raised, which keeps the parameter).
struct Cubic
{
    GR_Point2d p[4];

    GR_Point2d At(double t) const
    {
        if (t == 0.0)
            return p[0];
        if (t == 1.0)
            return p[3];
        const double s = 1.0 - t;
        const double a = s * s * s, b = 3.0 * s * s * t, c = 3.0 * s * t * t, d = t * t * t;
        return GR_Point2d(a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
                          a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y);
    }

    GR_Vector2d Tangent(double t) const
    {
        const double s = 1.0 - t;
        const GR_Vector2d d0 = p[1] - p[0], d1 = p[2] - p[1], d2 = p[3] - p[2];
        return (d0 * (s * s) + d1 * (2.0 * s * t) + d2 * (t * t)) * 3.0;
    }

    // The tangent, or where it vanishes the direction the curve leaves in.
    GR_Vector2d Direction(double t) const
    {
        const GR_Vector2d d = Tangent(t);
        if (!d.IsZero())
            return d;
        if (t <= 0.0)
            for (int i = 1; i <= 3; ++i)
                if (p[i] != p[0])
                    return p[i] - p[0];
        if (t >= 1.0)
            for (int i = 2; i >= 0; --i)
                if (p[i] != p[3])
                    return p[3] - p[i];
        return p[3] - p[0];
    }
};

Cubic ToCubic(const GR_Bezier2d& b)
{
    Cubic c;
    const GR_Point2d* q = b.m_points;
    switch (b.m_degree) {
    case 1:
        c.p[0] = q[0];
        c.p[1] = GR_Lerp(q[0], q[1], 1.0 / 3.0);
        c.p[2] = GR_Lerp(q[0], q[1], 2.0 / 3.0);
        c.p[3] = q[1];
        break;
    case 2:
        c.p[0] = q[0];
        c.p[1] = GR_Lerp(q[0], q[1], 2.0 / 3.0);
        c.p[2] = GR_Lerp(q[2], q[1], 2.0 / 3.0);
        c.p[3] = q[2];
        break;
    default:
        for (int i = 0; i < 4; ++i)
            c.p[i] = q[i];
        break;
    }
    return c;
}

// A piece of a segment: its control points and its stretch [t0, t1] of the
// segment's own 0-1 parameter.
struct Piece
{
    Cubic c;
    double t0 = 0.0, t1 = 1.0;
    GR_Point2d lo, hi;

    void Bound()
    {
        lo = hi = c.p[0];
        for (int i = 1; i < 4; ++i) {
            lo.x = std::min(lo.x, c.p[i].x);
            lo.y = std::min(lo.y, c.p[i].y);
            hi.x = std::max(hi.x, c.p[i].x);
            hi.y = std::max(hi.y, c.p[i].y);
        }
    }
    double Size() const { return std::max(hi.x - lo.x, hi.y - lo.y); }

    void Halve(Piece& first, Piece& second) const
    {
        const GR_Point2d* p = c.p;
        const GR_Point2d a = GR_Lerp(p[0], p[1], 0.5), b = GR_Lerp(p[1], p[2], 0.5), e = GR_Lerp(p[2], p[3], 0.5);
        const GR_Point2d ab = GR_Lerp(a, b, 0.5), be = GR_Lerp(b, e, 0.5);
        const GR_Point2d m = GR_Lerp(ab, be, 0.5);
        first.c = Cubic{{p[0], a, ab, m}};
        second.c = Cubic{{m, be, e, p[3]}};
        const double mid = 0.5 * (t0 + t1);
        first.t0 = t0;
        first.t1 = mid;
        second.t0 = mid;
        second.t1 = t1;
        first.Bound();
        second.Bound();
    }

    // Largest distance of the inner control points from the chord's line.
    double Flatness() const
    {
        const GR_Vector2d d = c.p[3] - c.p[0];
        const double l = d.Length();
        if (l == 0.0)
            return std::max((c.p[1] - c.p[0]).Length(), (c.p[2] - c.p[0]).Length());
        return std::max(std::abs(d.Cross(c.p[1] - c.p[0])), std::abs(d.Cross(c.p[2] - c.p[0]))) / l;
    }
};

// The tangents of two pieces keep one strict turning sense: no two can be
// parallel, so the pieces cross at most once (the chord between two
// crossings would have to point along both).
bool ConesApart(const Cubic& a, const Cubic& b)
{
    GR_Vector2d da[3], db[3];
    int na = 0, nb = 0;
    for (int i = 0; i < 3; ++i) {
        const GR_Vector2d v = a.p[i + 1] - a.p[i];
        if (!v.IsZero())
            da[na++] = v;
        const GR_Vector2d w = b.p[i + 1] - b.p[i];
        if (!w.IsZero())
            db[nb++] = w;
    }
    if (na == 0 || nb == 0)
        return false;
    int sign = 0;
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j) {
            const double c = da[i].Cross(db[j]);
            const int s = c > 0.0 ? 1 : c < 0.0 ? -1 : 0;
            if (s == 0 || (sign != 0 && s != sign))
                return false;
            sign = s;
        }
    return true;
}

double LineDistance(const GR_Point2d& p, const GR_Point2d& a, const GR_Point2d& b)
{
    const GR_Vector2d d = b - a;
    const double l = d.Length();
    return l == 0.0 ? (p - a).Length() : std::abs(d.Cross(p - a)) / l;
}

struct Root
{
    double u = 0.0, v = 0.0;
};

struct Context
{
    Cubic a, b;
    GR_Constants::Boundary aStart, aEnd, bStart, bEnd;
    // A crossing: both points this close (scaled with the coordinates).
    double tolerance = 0.0;
    double minSize = kMinPieceSize;
    double flat = kFlatTolerance;
    int budget = kPairBudget;
    std::vector<Root> roots;

    // Newton's method on a(u) = b(v); true when it settles on a crossing.
    // Two more steps past the tolerance take it to rounding noise, so that a
    // crossing on an end is seen as being there.
    bool Newton(double& u, double& v) const
    {
        int extra = -1;
        for (int step = 0; step <= kNewtonSteps + 2; ++step) {
            const GR_Vector2d f = a.At(u) - b.At(v);
            if (extra < 0 && f.Length() <= tolerance)
                extra = 2;
            if (extra == 0 || f.IsZero())
                return true;
            if (step >= kNewtonSteps && extra < 0)
                return false;
            const GR_Vector2d da = a.Tangent(u), nb = -b.Tangent(v);
            const double det = da.Cross(nb);
            if (det == 0.0 || !std::isfinite(det))
                return extra > 0;
            const GR_Vector2d r = -f;
            const double du = r.Cross(nb) / det, dv = da.Cross(r) / det;
            if (extra > 0) {
                // Past the tolerance only a step that helps is taken.
                const GR_Vector2d g = a.At(u + du) - b.At(v + dv);
                if (!(g.Length() < f.Length()))
                    return true;
                --extra;
            }
            u += du;
            v += dv;
            if (!(u > -0.5 && u < 1.5 && v > -0.5 && v < 1.5))
                return false;
        }
        return extra >= 0;
    }

    // Puts a crossing on an end within reach exactly on it; false when that
    // end is open, or the parameter lies off the segment.
    bool Settle(const Cubic& c, double& t, GR_Constants::Boundary start, GR_Constants::Boundary end) const
    {
        if (t < 0.5 && (c.At(t) - c.p[0]).Length() <= 16.0 * tolerance)
            t = 0.0;
        else if (t >= 0.5 && (c.At(t) - c.p[3]).Length() <= 16.0 * tolerance)
            t = 1.0;
        if (!(t >= 0.0 && t <= 1.0))
            return false;
        if (t == 0.0 && start == GR_Constants::kOpen)
            return false;
        if (t == 1.0 && end == GR_Constants::kOpen)
            return false;
        return true;
    }

    // The parameter near t (within a few spans) of c's point nearest to p.
    static double Foot(const Cubic& c, const GR_Point2d& p, double t, double span)
    {
        double best = t, bestSq = (c.At(t) - p).LengthSq();
        double x = t;
        for (int step = 0; step < kNewtonSteps && bestSq > 0.0; ++step) {
            // Gauss-Newton on c(x) = p: quadratic where p lies on the curve.
            const GR_Vector2d d = c.Tangent(x);
            const double g = (c.At(x) - p).Dot(d), h = d.Dot(d);
            if (!(h > 0.0))
                break;
            // Halved until it helps.
            double stepLength = -g / h, sq = bestSq;
            for (int k = 0; k < 30; ++k, stepLength *= 0.5) {
                x = std::clamp(best + stepLength, std::max(0.0, t - 2.0 * span), std::min(1.0, t + 2.0 * span));
                sq = (c.At(x) - p).LengthSq();
                if (sq < bestSq)
                    break;
            }
            if (!(sq < bestSq))
                break;
            best = x;
            bestSq = sq;
        }
        return best;
    }

    void Add(double u, double v)
    {
        if (!Settle(a, u, aStart, aEnd) || !Settle(b, v, bStart, bEnd))
            return;
        const GR_Point2d pa = a.At(u), pb = b.At(v);
        for (const Root& r : roots)
            if (std::abs(r.u - u) < 1e-3 && std::abs(r.v - v) < 1e-3 && (a.At(r.u) - pa).Length() <= 4.0 * minSize
                && (b.At(r.v) - pb).Length() <= 4.0 * minSize)
                return;
        roots.push_back(Root{u, v});
    }

    // Newton started on the crossing of the pieces' chords; true when it
    // lands on the pair's stretches (a little slack keeps a crossing on a
    // shared cut from falling between both neighbours).
    bool Refine(const Piece& pa, const Piece& pb, double& u, double& v) const
    {
        const GR_Vector2d d1 = pa.c.p[3] - pa.c.p[0], d2 = pb.c.p[3] - pb.c.p[0];
        const double den = d1.Cross(d2);
        double s = 0.5, t = 0.5;
        if (den != 0.0) {
            const GR_Vector2d w = pb.c.p[0] - pa.c.p[0];
            s = std::clamp(w.Cross(d2) / den, 0.0, 1.0);
            t = std::clamp(w.Cross(d1) / den, 0.0, 1.0);
        }
        u = pa.t0 + s * (pa.t1 - pa.t0);
        v = pb.t0 + t * (pb.t1 - pb.t0);
        if (!Newton(u, v))
            return false;
        const double slack = 1e-12;
        return u >= pa.t0 - slack && u <= pa.t1 + slack && v >= pb.t0 - slack && v <= pb.t1 + slack;
    }

    // The last resort on tiny pieces, or on pieces that run along one another
    // (alongside true): their chords. Along one another, only a crossing that
    // Newton confirms counts, and of an overlap only its ends on an end of a
    // segment (the ends of the shared stretch): the cuts in between are not
    // places of either curve.
    void Chords(const Piece& pa, const Piece& pb, bool alongside)
    {
        const GR_Segment2d ca(pa.c.p[0], pa.c.p[3], pa.t0 == 0.0 ? aStart : GR_Constants::kClosed,
                              pa.t1 == 1.0 ? aEnd : GR_Constants::kClosed);
        const GR_Segment2d cb(pb.c.p[0], pb.c.p[3], pb.t0 == 0.0 ? bStart : GR_Constants::kClosed,
                              pb.t1 == 1.0 ? bEnd : GR_Constants::kClosed);
        Intersection r[2];
        const int n = ca.GetIntersection(cb, r[0], r[1]);
        for (int i = 0; i < n; ++i) {
            const double c1 = r[i].m_first.m_param, c2 = r[i].m_second.m_param;
            double u = pa.t0 + c1 * (pa.t1 - pa.t0);
            double v = pb.t0 + c2 * (pb.t1 - pb.t0);
            if (n == 2) {
                const bool endA = (c1 == 0.0 && pa.t0 == 0.0) || (c1 == 1.0 && pa.t1 == 1.0);
                const bool endB = (c2 == 0.0 && pb.t0 == 0.0) || (c2 == 1.0 && pb.t1 == 1.0);
                if (alongside && !endA && !endB)
                    continue;
                // An end of the shared stretch is an end point of one piece:
                // the other curve's parameter goes to the foot of it there.
                if (c1 == 0.0 || c1 == 1.0)
                    v = Foot(b, a.At(u), v, pb.t1 - pb.t0);
                else
                    u = Foot(a, b.At(v), u, pa.t1 - pa.t0);
            } else {
                double ru = u, rv = v;
                bool refined = Newton(ru, rv) && std::abs(ru - u) <= 2.0 * (pa.t1 - pa.t0)
                               && std::abs(rv - v) <= 2.0 * (pb.t1 - pb.t0);
                if (refined && alongside) {
                    // On an overlap every point solves the pair; a crossing
                    // has the curves part there, however slightly.
                    const GR_Vector2d da = a.Tangent(ru), db = b.Tangent(rv);
                    refined = std::abs(da.Cross(db)) > 1e-6 * da.Length() * db.Length();
                }
                if (refined) {
                    u = ru;
                    v = rv;
                } else if (alongside) {
                    continue;
                }
            }
            Add(u, v);
        }
    }

    void Solve(const Piece& pa, const Piece& pb, int depth)
    {
        const double m = tolerance;
        if (pa.lo.x > pb.hi.x + m || pb.lo.x > pa.hi.x + m || pa.lo.y > pb.hi.y + m || pb.lo.y > pa.hi.y + m)
            return;
        const bool tinyA = pa.Size() <= minSize || pa.t1 - pa.t0 <= kMinPieceSpan;
        const bool tinyB = pb.Size() <= minSize || pb.t1 - pb.t0 <= kMinPieceSpan;
        if ((tinyA && tinyB) || depth >= kMaxDepth || --budget < 0) {
            Chords(pa, pb, budget < 0);
            return;
        }
        if (ConesApart(pa.c, pb.c)) {
            double u = 0.0, v = 0.0;
            if (Refine(pa, pb, u, v)) {
                Add(u, v);
                return;
            }
        } else if (pa.Flatness() <= flat && pb.Flatness() <= flat && LineDistance(pb.c.p[0], pa.c.p[0], pa.c.p[3]) <= flat
                   && LineDistance(pb.c.p[3], pa.c.p[0], pa.c.p[3]) <= flat
                   && LineDistance(pa.c.p[0], pb.c.p[0], pb.c.p[3]) <= flat
                   && LineDistance(pa.c.p[3], pb.c.p[0], pb.c.p[3]) <= flat) {
            // Running along one another: halving would only multiply pairs.
            Chords(pa, pb, true);
            return;
        }
        Piece a1, a2, b1, b2;
        if (!tinyA && !tinyB) {
            pa.Halve(a1, a2);
            pb.Halve(b1, b2);
            Solve(a1, b1, depth + 1);
            Solve(a1, b2, depth + 1);
            Solve(a2, b1, depth + 1);
            Solve(a2, b2, depth + 1);
        } else if (!tinyA) {
            pa.Halve(a1, a2);
            Solve(a1, pb, depth + 1);
            Solve(a2, pb, depth + 1);
        } else {
            pb.Halve(b1, b2);
            Solve(pa, b1, depth + 1);
            Solve(pa, b2, depth + 1);
        }
    }
};

double Magnitude(const Cubic& c)
{
    double m = 0.0;
    for (const GR_Point2d& p : c.p)
        m = std::max({m, std::abs(p.x), std::abs(p.y)});
    return m;
}

bool IsPoint(const GR_Bezier2d& b)
{
    for (unsigned i = 1; i <= b.m_degree; ++i)
        if (b.m_points[i] != b.m_points[0])
            return false;
    return true;
}

void FillInfo(GR_Segment2d::PointInfo& info, const GR_Bezier2d& seg, const Cubic& c, double t)
{
    info.m_point = c.At(t);
    const GR_Vector2d d = c.Direction(t);
    info.m_backward = t == 0.0 ? GR_Vector2d() : -d;
    info.m_forward = t == 1.0 ? GR_Vector2d() : d;
    info.m_param = t == 1.0 ? seg.m_endParam : (1.0 - t) * seg.m_startParam + t * seg.m_endParam;
}

} // namespace

bool IsChordLike(const GR_Bezier2d& a)
{
    return a.m_degree < 2 || a.IsStraight();
}

int Find(const GR_Bezier2d& a, const GR_Bezier2d& b, std::vector<Intersection>& out)
{
    if (a.m_degree < 1 || b.m_degree < 1 || IsPoint(a) || IsPoint(b))
        return 0;
    Context ctx;
    ctx.a = ToCubic(a);
    ctx.b = ToCubic(b);
    ctx.aStart = a.m_startKind;
    ctx.aEnd = a.m_endKind;
    ctx.bStart = b.m_startKind;
    ctx.bEnd = b.m_endKind;
    const double magnitude = std::max(Magnitude(ctx.a), Magnitude(ctx.b));
    ctx.tolerance = 1e-10 + 1e-14 * magnitude;
    ctx.minSize = std::max(kMinPieceSize, 1e-11 * magnitude);
    ctx.flat = kFlatTolerance + 1e-12 * magnitude;
    Piece pa, pb;
    pa.c = ctx.a;
    pb.c = ctx.b;
    pa.Bound();
    pb.Bound();
    ctx.Solve(pa, pb, 0);
    std::sort(ctx.roots.begin(), ctx.roots.end(),
              [](const Root& x, const Root& y) { return x.u < y.u || (x.u == y.u && x.v < y.v); });
    for (const Root& r : ctx.roots) {
        Intersection rec;
        FillInfo(rec.m_first, a, ctx.a, r.u);
        FillInfo(rec.m_second, b, ctx.b, r.v);
        rec.m_gapDistance = 0.0;
        rec.m_gapVector = GR_Vector2d();
        out.push_back(rec);
    }
    return int(ctx.roots.size());
}

int FindSelf(const GR_Bezier2d& seg, std::vector<Intersection>& out)
{
    if (seg.m_degree != 3)
        return 0;
    // a t^3 + b t^2 + c t + p0. Two parameters s != t with the same point
    // satisfy a (s^2 + s t + t^2) + b (s + t) + c = 0: with sigma = s + t and
    // pi = s t that is a (sigma^2 - pi) + b sigma + c = 0, linear in pi once
    // sigma is known from the cross product with a.
    const GR_Point2d* p = seg.m_points;
    const GR_Vector2d a = (p[3] - p[0]) + (p[1] - p[2]) * 3.0;
    const GR_Vector2d b = ((p[0] - p[1]) + (p[2] - p[1])) * 3.0;
    const GR_Vector2d c = (p[1] - p[0]) * 3.0;
    const double ab = a.Cross(b);
    const double aa = a.Dot(a);
    if (ab == 0.0 || aa == 0.0 || !std::isfinite(ab))
        return 0;
    const double sigma = -a.Cross(c) / ab;
    const double pi = sigma * sigma + (b * sigma + c).Dot(a) / aa;
    const double disc = sigma * sigma - 4.0 * pi;
    if (!(disc > 0.0))
        return 0;
    const double root = std::sqrt(disc);
    double s = 0.5 * (sigma - root), t = 0.5 * (sigma + root);

    // Polish on the curve itself: b(s) = b(t) with s and t kept apart.
    const Cubic cubic = ToCubic(seg);
    const double tolerance = 1e-10 + 1e-14 * Magnitude(cubic);
    for (int step = 0; step < kNewtonSteps; ++step) {
        const GR_Vector2d f = cubic.At(s) - cubic.At(t);
        if (f.Length() <= tolerance)
            break;
        const GR_Vector2d ds = cubic.Tangent(s), nt = -cubic.Tangent(t);
        const double det = ds.Cross(nt);
        if (det == 0.0 || !std::isfinite(det))
            break;
        s += (-f).Cross(nt) / det;
        t += ds.Cross(-f) / det;
    }
    if (!((cubic.At(s) - cubic.At(t)).Length() <= tolerance * 16.0) || !(t - s > 1e-7))
        return 0;
    auto settle = [&](double& x) {
        if (x < 0.5 && (cubic.At(x) - cubic.p[0]).Length() <= 16.0 * tolerance)
            x = 0.0;
        else if (x >= 0.5 && (cubic.At(x) - cubic.p[3]).Length() <= 16.0 * tolerance)
            x = 1.0;
    };
    settle(s);
    settle(t);
    if (!(s >= 0.0 && t <= 1.0))
        return 0;
    if ((s == 0.0 && seg.m_startKind == GR_Constants::kOpen) || (t == 1.0 && seg.m_endKind == GR_Constants::kOpen))
        return 0;
    Intersection rec;
    FillInfo(rec.m_first, seg, cubic, s);
    FillInfo(rec.m_second, seg, cubic, t);
    out.push_back(rec);
    return 1;
}

} // namespace GR_BezierCrossings
