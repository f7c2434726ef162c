/*
 * Plain geometry without state; the segment and rectangle test is built from the two simpler ones.
 */
#include "GUI/TabletProjects/Archive/UT_Util.h"

bool UT_Util::rectConstrainPoint(const M_Rect& r, M_Point p)
{
    return r.origin.x < p.x && p.x < r.origin.x + r.size.width && r.origin.y < p.y &&
           p.y < r.origin.y + r.size.height;
}

bool UT_Util::intersect2Lines(M_Point a, M_Point b, M_Point c, M_Point d)
{
    // Cross product of the two directions, zero when they are parallel, so it must be tested
    // before dividing.
    const float den = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
    if (den == 0.0f)
        return false;
    // u runs along CD and v along AB. For A (0,0), B (10,0), C (2,-5), D (2,5): den = 100, u =
    // 0.5, v = 0.2, so they meet.
    const float u = ((a.y - c.y) * (b.x - a.x) - (a.x - c.x) * (b.y - a.y)) / den;
    const float v = ((d.x - c.x) * (a.y - c.y) - (d.y - c.y) * (a.x - c.x)) / den;
    return u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f;
}

bool UT_Util::rectangleIntersectRectangle(const M_Rect& r1, const M_Rect& r2)
{
    return !(r2.origin.x > r1.origin.x + r1.size.width || r1.origin.x > r2.origin.x + r2.size.width ||
             r2.origin.y > r1.origin.y + r1.size.height || r1.origin.y > r2.origin.y + r2.size.height);
}

bool UT_Util::lineIntersectRectangle(const M_Rect& r, M_Point p1, M_Point p2)
{
    const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    const M_Point c0{x, y}, c1{x + w, y}, c2{x + w, y + h}, c3{x, y + h};
    return intersect2Lines(p1, p2, c0, c1) || intersect2Lines(p1, p2, c1, c2) || intersect2Lines(p1, p2, c2, c3) ||
           intersect2Lines(p1, p2, c3, c0) || (rectConstrainPoint(r, p1) && rectConstrainPoint(r, p2));
}
