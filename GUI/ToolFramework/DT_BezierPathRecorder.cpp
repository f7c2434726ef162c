/*
 * Collects device points from button down to button up and converts them to drawing coordinates
 * only when a path is asked for. Both recorders fill the same point list, which GetPath and
 * GetFittedPath read without knowing the shape. Each recorder also remembers what its last Draw
 * covered, so the next one can update the overlay in step.
 */
#include "GUI/ToolFramework/DT_BezierPathRecorder.h"

#include "GUI/ToolFramework/DT_OverlayWindow.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_BezierPath2dFitter.h"
#include "Service/Geometry/GR_Point2d.h"

#include <algorithm>
#include <cstdint>

DT_BezierPathRecorder::~DT_BezierPathRecorder() = default;

void DT_BezierPathRecorder::SetRectPath(UT_Point const& a, UT_Point const& b)
{
    // Points 0 and 2 are opposite corners, which DT_RectRecorder::Draw relies on.
    m_points = {a, UT_Point(a.x, b.y), b, UT_Point(b.x, a.y), a};
}

void DT_BezierPathRecorder::GetPath(CGraphicOps const& ops, GR_BezierPath2d& path) const
{
    path.Clear();
    if (m_points.empty())
        return;
    // A gesture longer than a path can hold keeps its first points.
    const std::size_t count = std::min(m_points.size(), GR_BezierPath2d::kMaxPointCount);
    std::vector<GR_BezierPath2d::Point> points;
    std::vector<std::uint16_t> knots;
    points.reserve(count);
    knots.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        GR_Point2d model;
        ops.DeviceToModel(m_points[i], model);
        points.emplace_back(model);
        // Each vertex is its own knot, so no point serves as a curve control and the segments stay
        // straight.
        knots.push_back(std::uint16_t(i));
    }
    path.SetChecked(std::move(points), std::move(knots), 0);
}

void DT_BezierPathRecorder::GetFittedPath(CGraphicOps const& ops, double tolerance, GR_BezierPath2d& path) const
{
    GetPath(ops, path);
    // An empty or single-point path is left as GetPath made it, since there is nothing to fit.
    if (path.GetPointCount() < 2)
        return;
    // Brings the pixel tolerance into the fitter's units: 2 pixels at a scale of 4 become 0.5.
    GR_BezierPath2dFitter fitter(tolerance / ops.GetDiscretizationScale(), 3, GR_BezierPath2dFitter::eRecursive,
                                 GR_BezierPath2dFitter::eChordLength, GR_BezierPath2dFitter::eCornerDetection,
                                 GR_BezierPath2dFitter::eLinearInterpolation,
                                 GR_BezierPath2dFitter::eNoTangentOptimization, 3, 100.0);
    // The fit writes into path, so its input has to be a separate copy.
    const GR_BezierPath2d polyline = path;
    fitter.Fit(polyline, path, false);
}

DT_RectRecorder::~DT_RectRecorder() = default;

void DT_RectRecorder::OnLButtonDown(UT_Point const& point)
{
    m_start = point;
    m_points.clear();
    SetRectPath(m_start, point);
}

void DT_RectRecorder::OnMouseMove(UT_Point const* points, unsigned count)
{
    if (points && count > 0)
        SetRectPath(m_start, points[count - 1]);
}

void DT_RectRecorder::Draw(CGraphicOps const& ops, DT_OverlayWindow& overlay)
{
    // Several moves may pass between two draws, so the erase uses the corners drawn last and not
    // the current ones. Button down leaves m_drawn alone, so a new gesture's first draw erases the
    // previous rectangle.
    if (m_drawn.size() >= 3)
        overlay.EraseSelectRect(ops, m_drawn[0].x, m_drawn[0].y, m_drawn[2].x, m_drawn[2].y, false);
    if (m_points.size() >= 3)
        overlay.DrawSelectRect(ops, m_points[0].x, m_points[0].y, m_points[2].x, m_points[2].y, true);
    m_drawn = m_points;
}

DT_LassoRecorder::~DT_LassoRecorder() = default;

void DT_LassoRecorder::OnLButtonDown(UT_Point const& point)
{
    m_start = point;
    m_points.clear();
    m_points.push_back(point);
    m_pending = 0;
}

void DT_LassoRecorder::OnMouseMove(UT_Point const* points, unsigned count)
{
    if (!points)
        return;
    for (unsigned i = 0; i < count; ++i)
        if (m_points.empty() || !(m_points.back() == points[i]))
            m_points.push_back(points[i]);
    m_pending += int(count);
}

void DT_LassoRecorder::OnLButtonUp(UT_Point const&)
{
    // The release point itself is not recorded. A click without movement already ends on its start
    // and stays a single point.
    if (m_points.empty() || !(m_points.back() == m_start))
        m_points.push_back(m_start);
}

void DT_LassoRecorder::Draw(CGraphicOps const& ops, DT_OverlayWindow& overlay)
{
    overlay.DrawLassoPath(ops, m_points, m_pending, true);
    // Reset after drawing, so the next call counts only the points that arrive from here on.
    m_pending = 0;
}
