#pragma once

// Axis-aligned box with an explicit empty state and an open or closed kind
// per side. Touching boxes overlap only where both touching sides are closed.

#include "Service/Geometry/GR_Constants.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/UtilitiesSrv/UT_Point.h"

#include <utility>

class GR_Rect2d;

class GR_Box2d
{
public:
    enum Side { kMinX = 0, kMinY = 1, kMaxX = 2, kMaxY = 3 };

    bool m_isEmpty = true;
    GR_Point2d m_min;
    GR_Point2d m_max;
    GR_Constants::Boundary m_kind[4] = {GR_Constants::kClosed, GR_Constants::kClosed, GR_Constants::kClosed,
                                        GR_Constants::kClosed};

    GR_Box2d() = default;
    // A non-empty box with all four sides closed.
    GR_Box2d(const GR_Point2d& lo, const GR_Point2d& hi)
        : m_isEmpty(false)
        , m_min(lo)
        , m_max(hi)
    {}

    bool IsEmpty() const { return m_isEmpty; }
    // Back to empty; side kinds become closed.
    void SetEmpty();
    double GetWidth() const { return m_max.x - m_min.x; }
    double GetHeight() const { return m_max.y - m_min.y; }

    // Grows the box to include p. Closed: every side on or beyond p moves to
    // it and becomes closed. Open: a side moves (and becomes open) only when
    // p lies strictly beyond it; per axis the maximum side is tried only when
    // the minimum side did not move.
    void Add(const GR_Point2d& p, GR_Constants::Boundary kind);
    // Union; on equal values a closed side of other wins.
    void Add(const GR_Box2d& other);
    // Moves all four sides outwards by d; kinds unchanged. Empty stays empty.
    void Inflate(double d);

    bool IsIntersecting(const GR_Box2d& other) const;
    // Whether the point lies in the box: a closed side admits a point on
    // it, an open one does not. False for an empty box.
    bool IsContaining(const GR_Point2d& p) const;
    // Whether the other box lies within this one side by side: a side may
    // coincide unless this side is open and the other's closed. False when
    // either box is empty.
    bool IsContaining(const GR_Box2d& other) const;

    // 0 inside the corners and for an empty box; side kinds are not considered.
    double GetDistance(const GR_Point2d& p) const;
    double GetDistanceSq(const GR_Point2d& p) const;
    GR_Point2d GetCenter() const;
    GR_Point2d GetClip(const GR_Point2d& p) const;
    GR_Rect2d GetRect() const;
    // (floor of the low corner, ceiling of the high corner), truncated to int.
    std::pair<UT_Point, UT_Point> GetIntegerRect() const;
};
