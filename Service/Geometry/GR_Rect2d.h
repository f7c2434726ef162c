#pragma once

#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Point2d.h"

// Two corners in no particular order.
class GR_Rect2d
{
public:
    GR_Point2d m_p1;
    GR_Point2d m_p2;

    GR_Rect2d() = default;
    GR_Rect2d(const GR_Point2d& a, const GR_Point2d& b)
        : m_p1(a)
        , m_p2(b)
    {}

    // Non-empty box of the component-wise extremes, all sides closed.
    GR_Box2d GetBox() const;
};
