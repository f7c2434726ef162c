/*
 * Maintains an axis-aligned box whose four sides each record whether points on them belong to it,
 * and answers overlap, containment, distance and clipping queries. Emptiness is held by m_isEmpty
 * alone, so the corners of an empty box carry no meaning. Side kinds matter when growing the box
 * and in the overlap and containment tests, while distance and clipping use only the corner
 * values.
 */
#include "Service/Geometry/GR_Box2d.h"

#include "Service/Geometry/GR_Rect2d.h"

#include <algorithm>
#include <cmath>

void GR_Box2d::SetEmpty()
{
    *this = GR_Box2d();
}

void GR_Box2d::Add(const GR_Point2d& p, GR_Constants::Boundary kind)
{
    // Any value other than kClosed is taken as open.
    const GR_Constants::Boundary k = kind == GR_Constants::kClosed ? GR_Constants::kClosed : GR_Constants::kOpen;
    // The first point replaces the default corners, which would otherwise pull the box towards
    // them. A box made of one open point contains nothing, not even that point.
    if (m_isEmpty) {
        m_isEmpty = false;
        m_min = m_max = p;
        for (auto& side : m_kind)
            side = k;
        return;
    }
    if (k == GR_Constants::kClosed) {
        // The comparison includes equality so that a closed point on an open side closes it. The
        // four tests are independent because in a box of zero width one point can lie on both the
        // minimum and the maximum side.
        if (p.x <= m_min.x) {
            m_min.x = p.x;
            m_kind[kMinX] = k;
        }
        if (p.x >= m_max.x) {
            m_max.x = p.x;
            m_kind[kMaxX] = k;
        }
        if (p.y <= m_min.y) {
            m_min.y = p.y;
            m_kind[kMinY] = k;
        }
        if (p.y >= m_max.y) {
            m_max.y = p.y;
            m_kind[kMaxY] = k;
        }
        return;
    }
    // With a closed side at x = 10, an open point at 10 changes nothing, while one at 12 moves the
    // side to 12 and opens it.
    if (p.x < m_min.x) {
        m_min.x = p.x;
        m_kind[kMinX] = k;
    } else if (p.x > m_max.x) {
        m_max.x = p.x;
        m_kind[kMaxX] = k;
    }
    if (p.y < m_min.y) {
        m_min.y = p.y;
        m_kind[kMinY] = k;
    } else if (p.y > m_max.y) {
        m_max.y = p.y;
        m_kind[kMaxY] = k;
    }
}

void GR_Box2d::Add(const GR_Box2d& other)
{
    // Takes over the other box whole, side kinds included; if that one is empty too, this one
    // stays empty.
    if (m_isEmpty) {
        *this = other;
        return;
    }
    if (other.m_isEmpty)
        return;
    // Where an open side and a closed side both lie at 5, the union includes the points at 5, so
    // the closed kind wins whichever box has it.
    auto takeMin = [&](double& mine, double theirs, int side) {
        if (theirs < mine || (theirs == mine && other.m_kind[side] == GR_Constants::kClosed)) {
            mine = theirs;
            m_kind[side] = other.m_kind[side];
        }
    };
    auto takeMax = [&](double& mine, double theirs, int side) {
        if (theirs > mine || (theirs == mine && other.m_kind[side] == GR_Constants::kClosed)) {
            mine = theirs;
            m_kind[side] = other.m_kind[side];
        }
    };
    takeMin(m_min.x, other.m_min.x, kMinX);
    takeMin(m_min.y, other.m_min.y, kMinY);
    takeMax(m_max.x, other.m_max.x, kMaxX);
    takeMax(m_max.y, other.m_max.y, kMaxY);
}

void GR_Box2d::Inflate(double d)
{
    if (m_isEmpty)
        return;
    m_min.x -= d;
    m_min.y -= d;
    m_max.x += d;
    m_max.y += d;
}

namespace {
// Is lo (a minimum side) past hi (a maximum side of the other box)?
bool IsPast(double lo, GR_Constants::Boundary loKind, double hi, GR_Constants::Boundary hiKind)
{
    // Two closed sides at the same value share their points, so only a strict excess separates
    // them; one open side makes equality a separation too. [0, 5] meets [5, 8], but [0, 5) does
    // not.
    if (loKind == GR_Constants::kClosed && hiKind == GR_Constants::kClosed)
        return lo > hi;
    return lo >= hi;
}
} // namespace

bool GR_Box2d::IsIntersecting(const GR_Box2d& o) const
{
    if (m_isEmpty || o.m_isEmpty)
        return false;
    // The boxes overlap unless, on some axis, the low side of one is past the high side of the
    // other, so each axis is tested in both directions.
    if (IsPast(m_min.x, m_kind[kMinX], o.m_max.x, o.m_kind[kMaxX]))
        return false;
    if (IsPast(m_min.y, m_kind[kMinY], o.m_max.y, o.m_kind[kMaxY]))
        return false;
    if (IsPast(o.m_min.x, o.m_kind[kMinX], m_max.x, m_kind[kMaxX]))
        return false;
    if (IsPast(o.m_min.y, o.m_kind[kMinY], m_max.y, m_kind[kMaxY]))
        return false;
    return true;
}

bool GR_Box2d::IsContaining(const GR_Point2d& p) const
{
    if (m_isEmpty)
        return false;
    auto atLeast = [](double v, double side, GR_Constants::Boundary kind) {
        return v > side || (v == side && kind == GR_Constants::kClosed);
    };
    auto atMost = [](double v, double side, GR_Constants::Boundary kind) {
        return v < side || (v == side && kind == GR_Constants::kClosed);
    };
    return atLeast(p.x, m_min.x, m_kind[kMinX]) && atLeast(p.y, m_min.y, m_kind[kMinY])
           && atMost(p.x, m_max.x, m_kind[kMaxX]) && atMost(p.y, m_max.y, m_kind[kMaxY]);
}

bool GR_Box2d::IsContaining(const GR_Box2d& o) const
{
    if (m_isEmpty || o.m_isEmpty)
        return false;
    // Only an open side here against a closed one there is refused, since the other box would then
    // own points on that side which this box lacks.
    auto admits = [](GR_Constants::Boundary mine, GR_Constants::Boundary theirs) {
        return !(mine == GR_Constants::kOpen && theirs == GR_Constants::kClosed);
    };
    auto low = [&](int side, double mine, double theirs) {
        return mine < theirs || (mine == theirs && admits(m_kind[side], o.m_kind[side]));
    };
    auto high = [&](int side, double mine, double theirs) {
        return mine > theirs || (mine == theirs && admits(m_kind[side], o.m_kind[side]));
    };
    return low(kMinX, m_min.x, o.m_min.x) && low(kMinY, m_min.y, o.m_min.y) && high(kMaxX, m_max.x, o.m_max.x)
           && high(kMaxY, m_max.y, o.m_max.y);
}

double GR_Box2d::GetDistanceSq(const GR_Point2d& p) const
{
    if (m_isEmpty)
        return 0.0;
    // A coordinate within the box's range adds nothing. For a box from (0, 0) to (10, 10) and the
    // point (13, 14), dx = 3 and dy = 4, giving 25.
    double dx = 0.0;
    double dy = 0.0;
    if (p.x < m_min.x)
        dx = m_min.x - p.x;
    else if (p.x > m_max.x)
        dx = p.x - m_max.x;
    if (p.y < m_min.y)
        dy = m_min.y - p.y;
    else if (p.y > m_max.y)
        dy = p.y - m_max.y;
    return dx * dx + dy * dy;
}

double GR_Box2d::GetDistance(const GR_Point2d& p) const
{
    if (m_isEmpty)
        return 0.0;
    const bool left = p.x<m_min.x, right = p.x> m_max.x;
    const bool below = p.y<m_min.y, above = p.y> m_max.y;
    if (!left && !right && !below && !above)
        return 0.0;
    // With the point outside on one axis only, the distance is a plain difference, free of the
    // rounding that squaring and taking the root could add. Only the corner regions reach the
    // root.
    if (!below && !above)
        return left ? m_min.x - p.x : p.x - m_max.x;
    if (!left && !right)
        return below ? m_min.y - p.y : p.y - m_max.y;
    return std::sqrt(GetDistanceSq(p));
}

GR_Point2d GR_Box2d::GetCenter() const
{
    return GR_Point2d((m_min.x + m_max.x) * 0.5, (m_min.y + m_max.y) * 0.5);
}

GR_Point2d GR_Box2d::GetClip(const GR_Point2d& p) const
{
    if (m_isEmpty)
        return p;
    // std::clamp requires the low bound not to exceed the high one, so the corners must be in
    // order.
    return GR_Point2d(std::clamp(p.x, m_min.x, m_max.x), std::clamp(p.y, m_min.y, m_max.y));
}

GR_Rect2d GR_Box2d::GetRect() const
{
    // Rounds each coordinate to single precision while keeping the double type.
    auto f = [](double v) { return double(float(v)); };
    return GR_Rect2d(GR_Point2d(f(m_min.x), f(m_min.y)), GR_Point2d(f(m_max.x), f(m_max.y)));
}

GR_Box2d GR_Rect2d::GetBox() const
{
    // The two points of a rectangle may be in any order, and the box constructor stores its
    // corners unsorted, so they are sorted here.
    return GR_Box2d(GR_Point2d(std::min(m_p1.x, m_p2.x), std::min(m_p1.y, m_p2.y)),
                    GR_Point2d(std::max(m_p1.x, m_p2.x), std::max(m_p1.y, m_p2.y)));
}

std::pair<UT_Point, UT_Point> GR_Box2d::GetIntegerRect() const
{
    // Rounds outwards so that the result covers the box: -1.5 to 2.2 becomes -2 to 3. The rounded
    // values must fit an int.
    return {UT_Point(int(std::floor(m_min.x)), int(std::floor(m_min.y))),
            UT_Point(int(std::ceil(m_max.x)), int(std::ceil(m_max.y)))};
}
