/*
 * Records a stroke as model-space points plus pressures keyed by the length drawn, so width can be
 * looked up at any distance along it. Adding points extends m_length, and drawing turns length
 * into pressure and pressure into size. Fitting may replace the polyline by a curve; a whole draw
 * then walks the flattened curve and measures length afresh from its start.
 */
#include "GUI/ToolFramework/DT_FreehandRecorder.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/Access/GR_ShapeBuilderList.h"
#include "Service/Geometry/GR_BezierDiscretizer.h"
#include "Service/Geometry/GR_BezierPath2dFitter.h"
#include "Service/Geometry/GR_Box2d.h"

#include <cmath>
#include <numeric>

namespace {
double Distance(GR_BezierPath2d::Point const& a, GR_BezierPath2d::Point const& b)
{
    return std::hypot(double(b.x) - double(a.x), double(b.y) - double(a.y));
}

// Gives every point its own knot, so four points get the knots 0, 1, 2, 3 and the path has
// straight pieces only. The 16-bit indices rely on the point cap kept by AddPoint.
GR_BezierPath2d Polyline(std::vector<GR_BezierPath2d::Point> const& points)
{
    GR_BezierPath2d path;
    std::vector<uint16_t> knots(points.size());
    std::iota(knots.begin(), knots.end(), uint16_t(0));
    path.SetChecked(points, knots, 0);
    return path;
}
} // namespace

void DT_FreehandRecorder::SetPenAttributes(int minWidth, int maxWidth, GR_BrushShape* shape)
{
    m_minWidth = minWidth;
    m_maxWidth = maxWidth;
    m_shape = shape;
}

void DT_FreehandRecorder::AddPoint(CGraphicOps const& ops, UT_Point const& point)
{
    GR_Point2d model;
    ops.DeviceToModel(point, model);
    if (!m_points.empty()) {
        GR_Point2d const last = m_points.back().ToPoint2d();
        // A sample on exactly the same model point adds nothing, which keeps zero-length segments
        // out of the polyline.
        if (last.x == model.x && last.y == model.y)
            return;
    }
    // A stroke stops growing where a path can hold no more points.
    if (m_points.size() >= GR_BezierPath2d::kMaxPointCount)
        return;
    m_points.emplace_back(model);
    // m_length stays the sum of the distances between neighbouring points. After (0, 0) and (3, 4)
    // it is 5, and a third point at (3, 10) makes it 11.
    if (m_points.size() < 2)
        m_length = 0.0;
    else
        m_length += Distance(m_points[m_points.size() - 2], m_points.back());
}

void DT_FreehandRecorder::AddPoint(CGraphicOps const& ops, UT_Point const& point, float pressure)
{
    // Past the cap a sample is dropped whole, its pressure with its point:
    // the stroke ends at the last point kept, at that point's pressure.
    const std::size_t before = m_points.size();
    AddPoint(ops, point);
    // An unchanged count alone is not enough to drop the pressure: a repeated point also leaves it
    // unchanged, and its pressure is still added at the current length.
    if (m_points.size() == before && before >= GR_BezierPath2d::kMaxPointCount)
        return;
    m_pressures.Append(pressure, float(m_length));
}

double DT_FreehandRecorder::SizeAt(double length, int& hint) const
{
    const double pressure = m_pressures.GetPressureAt(float(length), hint);
    return double(m_minWidth) + pressure * (double(m_maxWidth) - double(m_minWidth));
}

double DT_FreehandRecorder::SizeAt(double length) const
{
    const double pressure = m_pressures.GetPressureAt(float(length));
    return double(m_minWidth) + pressure * (double(m_maxWidth) - double(m_minWidth));
}

void DT_FreehandRecorder::DrawSegment(CGraphicOps& ops, GR_Point2d const& from, GR_Point2d const& to,
                                      double fromSize, double toSize) const
{
    if (m_shape)
        m_shape->draw(ops, from, to, fromSize, toSize);
}

GR_BezierPath2d DT_FreehandRecorder::GetPath() const
{
    return m_fitted ? m_fittedPath : Polyline(m_points);
}

void DT_FreehandRecorder::Draw(CGraphicOps& ops) const
{
    const std::size_t n = m_points.size();
    if (n == 0)
        return;
    std::vector<GR_Point2d> points;
    if (m_fitted && n >= 2) {
        // The discretizer is given the device length of one model unit, so the flattening depends
        // on the current zoom.
        GR_BezierPathDiscretizer discretizer(ops.ModelToDevice(1.0));
        discretizer.Discretize(m_fittedPath, points);
    } else if (n == 1) {
        // A single point is drawn as a segment from the point to itself, so a click without
        // movement still reaches the brush.
        const GR_Point2d only = m_points.front().ToPoint2d();
        const double size = SizeAt(0.0);
        DrawSegment(ops, only, only, size, size);
        return;
    } else {
        points.reserve(n);
        for (GR_BezierPath2d::Point const& p : m_points)
            points.push_back(p.ToPoint2d());
    }
    if (points.empty())
        return;
    int hint = 0;
    GR_Point2d p0 = points.front();
    double length = 0.0;
    double w0 = SizeAt(0.0, hint);
    for (std::size_t i = 1; i < points.size(); ++i) {
        GR_Point2d const& p1 = points[i];
        length += std::hypot(p1.x - p0.x, p1.y - p0.y);
        const double w1 = SizeAt(length, hint);
        DrawSegment(ops, p0, p1, w0, w1);
        p0 = p1;
        // Each piece starts with the width the previous one ended with, so the outline has no step
        // at the joints.
        w0 = w1;
    }
}

void DT_FreehandRecorder::DrawLastSegment(CGraphicOps& ops)
{
    const std::size_t n = m_points.size();
    if (n == 0)
        return;
    GR_BezierPath2d::Point const& last = m_points[n - 1];
    GR_BezierPath2d::Point const& before = n >= 2 ? m_points[n - 2] : last;
    const double lastLength = Distance(before, last);
    // Lengths are counted back from the end. With m_length 12, a last segment of 3 and one of 4
    // before it, this piece runs from 9 to 12 and the next call draws 5 to 9. A lone point serves
    // as both ends.
    DrawSegment(ops, before.ToPoint2d(), last.ToPoint2d(), SizeAt(m_length - lastLength), SizeAt(m_length));
    if (n >= 3) {
        GR_BezierPath2d::Point const& first = m_points[n - 3];
        const double length = Distance(first, before);
        DrawSegment(ops, first.ToPoint2d(), before.ToPoint2d(), SizeAt(m_length - lastLength - length),
                    SizeAt(m_length - lastLength));
    }
}

UT_Rect DT_FreehandRecorder::GetDeviceBBox(CGraphicOps const& ops) const
{
    GR_Box2d box;
    bool any = false;
    for (GR_BezierPath2d::Point const& p : m_points) {
        GR_Point2d device;
        ops.ModelToDevice(p.ToPoint2d(), device);
        if (!any) {
            // The first point sets the box instead of being added to a default one, which could
            // pull the origin into the result.
            box = GR_Box2d(device, device);
            any = true;
        } else {
            box.Add(GR_Box2d(device, device));
        }
    }
    if (!any)
        return UT_Rect();
    // Points mark the middle of the stroke, so the box grows by the full maximum width in pixels
    // plus 2. At two pixels per model unit, a width of 10 adds 22 on each side.
    const double margin = ops.ModelToDevice(double(m_maxWidth)) + 2.0;
    if (margin > 0)
        box.Inflate(margin);
    auto const [low, high] = box.GetIntegerRect();
    return UT_Rect(low.x, low.y, high.x, high.y);
}

// Fits the polyline, or the earlier curve when called again, since GetPath returns whichever is in
// force. Fewer than two anchors, or a result of fewer than two points, leaves the stroke as it
// was. The pixel tolerance is turned into model units: 2 at a scale of 4 becomes 0.5.
void DT_FreehandRecorder::FitBezierPath(CGraphicOps const& ops, double tolerance)
{
    const std::size_t anchors = m_fitted ? m_fittedPath.GetKnotCount() : m_points.size();
    if (anchors < 2)
        return;
    GR_BezierPath2dFitter fitter(tolerance / ops.GetDiscretizationScale(), 3, GR_BezierPath2dFitter::eRecursive,
                                 GR_BezierPath2dFitter::eChordLength, GR_BezierPath2dFitter::eCornerDetection,
                                 GR_BezierPath2dFitter::eLinearInterpolation,
                                 GR_BezierPath2dFitter::eNoTangentOptimization, 3, 100.0);
    const GR_BezierPath2d input = GetPath();
    GR_BezierPath2d output;
    fitter.Fit(input, output, false);
    if (output.GetPointCount() < 2)
        return;
    // A path with as many points as knots has no control points and is still a polyline, so it
    // replaces m_points. One cubic piece has 4 points but 2 knots and is kept as the fitted curve.
    m_fitted = output.GetPointCount() != output.GetKnotCount();
    if (m_fitted)
        m_fittedPath = output;
    else
        m_points = output.GetPoints();
}
