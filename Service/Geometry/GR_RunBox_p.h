#pragma once

// The box of a run of path points, shared by the path's own box query and
// the search's boxes kept for blocks of points. Not included outside
// Service/Geometry.

#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Constants.h"

// The inner points' extremes closed into a box that holds the run's first
// point: a side moves to an extreme on or beyond it, as adding the points
// one by one would.
inline void GR_CloseInnerSides(GR_Box2d& box, double loX, double loY, double hiX, double hiY)
{
    auto closeMin = [&box](double& side, double v, GR_Box2d::Side kind) {
        if (v <= side) {
            side = v;
            box.m_kind[kind] = GR_Constants::kClosed;
        }
    };
    auto closeMax = [&box](double& side, double v, GR_Box2d::Side kind) {
        if (v >= side) {
            side = v;
            box.m_kind[kind] = GR_Constants::kClosed;
        }
    };
    closeMin(box.m_min.x, loX, GR_Box2d::kMinX);
    closeMax(box.m_max.x, hiX, GR_Box2d::kMaxX);
    closeMin(box.m_min.y, loY, GR_Box2d::kMinY);
    closeMax(box.m_max.y, hiY, GR_Box2d::kMaxY);
}
