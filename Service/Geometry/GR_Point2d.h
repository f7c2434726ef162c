#pragma once

// Model-space point and vector of two doubles, plus the 1/1024 snapping grid
// that every created point lands on.

#include "Service/UtilitiesSrv/UT_Point.h"

#include <cmath>

class GR_Vector2d;

// Snaps a coordinate to the nearest multiple of 1/1024, halves rounding up.
inline double GR_Snap(double v)
{
    return std::floor(v * 1024.0 + 0.5) * (1.0 / 1024.0);
}

class GR_Point2d
{
public:
    double x = 0.0;
    double y = 0.0;

    constexpr GR_Point2d() = default;
    constexpr GR_Point2d(double px, double py)
        : x(px)
        , y(py)
    {}

    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y); }
    GR_Point2d Snapped() const { return GR_Point2d(GR_Snap(x), GR_Snap(y)); }

    // Orders points by x, then y, comparing exactly.
    struct PointLessXY
    {
        bool operator()(const GR_Point2d& a, const GR_Point2d& b) const
        {
            return a.x < b.x || (a.x == b.x && a.y < b.y);
        }
    };

    GR_Point2d operator+(const GR_Vector2d& v) const;
    GR_Point2d operator-(const GR_Vector2d& v) const;
    GR_Vector2d operator-(const GR_Point2d& p) const;
    bool operator==(const GR_Point2d& o) const { return x == o.x && y == o.y; }
    bool operator!=(const GR_Point2d& o) const { return !(*this == o); }
};

class GR_Vector2d
{
public:
    double x = 0.0;
    double y = 0.0;

    constexpr GR_Vector2d() = default;
    constexpr GR_Vector2d(double vx, double vy)
        : x(vx)
        , y(vy)
    {}

    GR_Point2d GetPoint() const { return GR_Point2d(x, y); }
    // (floor(x + 0.5), floor(y + 0.5)).
    void RoundToUTPoint(UT_Point& p) const { p = UT_Point(int(std::floor(x + 0.5)), int(std::floor(y + 0.5))); }
    bool IsZero() const { return x == 0.0 && y == 0.0; }
    double Dot(const GR_Vector2d& o) const { return x * o.x + y * o.y; }
    // x * o.y - y * o.x
    double Cross(const GR_Vector2d& o) const { return x * o.y - y * o.x; }
    double LengthSq() const { return x * x + y * y; }
    double Length() const { return std::sqrt(LengthSq()); }

    GR_Vector2d operator+(const GR_Vector2d& o) const { return GR_Vector2d(x + o.x, y + o.y); }
    GR_Vector2d operator-(const GR_Vector2d& o) const { return GR_Vector2d(x - o.x, y - o.y); }
    GR_Vector2d operator-() const { return GR_Vector2d(-x, -y); }
    GR_Vector2d operator*(double s) const { return GR_Vector2d(x * s, y * s); }
    GR_Vector2d operator/(double s) const { return GR_Vector2d(x / s, y / s); }
    bool operator==(const GR_Vector2d& o) const { return x == o.x && y == o.y; }
    bool operator!=(const GR_Vector2d& o) const { return !(*this == o); }

    // Orders vectors by signed angle in (-pi, pi] from the positive x axis,
    // without trigonometry. The zero vector and the positive x axis share 0.
    struct VectorLessSignedAngle
    {
        bool operator()(const GR_Vector2d& p, const GR_Vector2d& q) const;
    };

    // (first, middle, last): does middle lie in the counter-clockwise sweep
    // from first (included) to last (excluded)? False for a zero middle,
    // true when first or last is zero.
    struct VectorInBetweenAngle
    {
        bool operator()(const GR_Vector2d& first, const GR_Vector2d& middle, const GR_Vector2d& last) const;
    };
};

inline GR_Point2d GR_Point2d::operator+(const GR_Vector2d& v) const
{
    return GR_Point2d(x + v.x, y + v.y);
}
inline GR_Point2d GR_Point2d::operator-(const GR_Vector2d& v) const
{
    return GR_Point2d(x - v.x, y - v.y);
}
inline GR_Vector2d GR_Point2d::operator-(const GR_Point2d& p) const
{
    return GR_Vector2d(x - p.x, y - p.y);
}
