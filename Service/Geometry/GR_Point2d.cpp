/*
 * Decides angular order from coordinate signs and cross products alone, so neither predicate
 * computes an angle.
 */
#include "Service/Geometry/GR_Point2d.h"

bool GR_Vector2d::VectorLessSignedAngle::operator()(const GR_Vector2d& p, const GR_Vector2d& q) const
{
    // Positive when q lies less than half a turn counter-clockwise of p: p (0, 1) and q (-1, 0)
    // give 1.
    const double cross = q.y * p.x - p.y * q.x;
    if (p.y < 0.0)
        return q.y >= 0.0 ? true : cross > 0.0;
    if (p.y > 0.0)
        return q.y >= 0.0 ? cross > 0.0 : false;
    // p on the x axis (or zero)
    if (q.y < 0.0)
        return false;
    if (q.y > 0.0)
        return p.x > 0.0;
    return p.x > 0.0 && q.x < 0.0;
}

bool GR_Vector2d::VectorInBetweenAngle::operator()(const GR_Vector2d& first, const GR_Vector2d& middle,
                                                   const GR_Vector2d& last) const
{
    if (middle.IsZero())
        return false;
    if (first.IsZero() || last.IsZero())
        return true;
    const double m = first.Cross(middle);
    const double o = first.Cross(last);
    const double u = middle.Cross(last);
    if (m < 0.0)
        return o < 0.0 && u > 0.0;
    if (m == 0.0) {
        if (o > 0.0)
            return u > 0.0;
        if (o < 0.0)
            return true;
        if (first.Dot(last) > 0.0)
            return false;
        return first.Dot(middle) > 0.0;
    }
    if (o >= 0.0)
        return u > 0.0;
    // Middle is left of first and last is right of it, so the sweep exceeds half a turn and covers
    // middle.
    return true;
}
