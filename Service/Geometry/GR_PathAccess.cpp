/*
 * Maps int indices onto a path's own points and knots. The casts would turn a negative index into
 * a huge one, so callers keep i and k from zero to below the matching count.
 */
#include "Service/Geometry/GR_PathAccess_p.h"

#include <cassert>

int GR_PathAccess::PointCount(GR_BezierPath2d const& path)
{
    return int(path.GetPointCount());
}

GR_Point2d GR_PathAccess::Point(GR_BezierPath2d const& path, int i)
{
    return path.GetPoint(std::size_t(i));
}

bool GR_PathAccess::SetPoint(GR_BezierPath2d& path, int i, GR_Point2d const& p)
{
    assert(i >= 0 && std::size_t(i) < path.m_points.size());
    if (!p.IsFinite())
        return false;
    path.m_points[std::size_t(i)] = GR_BezierPath2d::Point(p);
    return true;
}

int GR_PathAccess::KnotCount(GR_BezierPath2d const& path)
{
    return int(path.GetKnotCount());
}

int GR_PathAccess::KnotIndex(GR_BezierPath2d const& path, int k)
{
    return int(path.GetKnot(unsigned(k)));
}

bool GR_PathAccess::AppendVertex(GR_BezierPath2d& path, GR_Point2d const& p)
{
    if (!p.IsFinite() || path.GetPointCount() >= GR_BezierPath2d::kMaxPointCount)
        return false;
    path.RecomputeIndices();
    // The knot is pushed before the point so that it holds the index the new point is about to
    // get: with 4 points stored it is 4.
    path.m_knots.push_back(uint16_t(path.m_points.size()));
    path.m_points.emplace_back(p);
    return true;
}

bool GR_PathAccess::AppendCubic(GR_BezierPath2d& path, GR_Point2d const& p0, GR_Point2d const& p1, GR_Point2d const& p2,
                                GR_Point2d const& p3)
{
    return path.Append(GR_Bezier2d(p0, p1, p2, p3));
}

void GR_PathAccess::Clear(GR_BezierPath2d& path)
{
    path.Clear();
}
