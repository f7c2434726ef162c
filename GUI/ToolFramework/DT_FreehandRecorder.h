#pragma once

// DT_FreehandRecorder: one pressure-sensitive freehand stroke while the user
// drags. Device points become a polyline in model space; each pressure is
// kept by the length drawn so far. The stroke is drawn with a brush tip whose
// size goes from the minimum to the maximum width with the pressure, piece
// by piece during the drag or whole, and before it is vectorised its path can
// be fitted with Bezier curves and its pressures smoothed.

#include "Service/Drawing/CPressureMap.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/UtilitiesSrv/UT_Point.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <vector>

class CGraphicOps;
class GR_BrushShape;

class DT_FreehandRecorder
{
public:
    DT_FreehandRecorder() = default;
    DT_FreehandRecorder(DT_FreehandRecorder const&) = delete;
    DT_FreehandRecorder& operator=(DT_FreehandRecorder const&) = delete;

    // The shape is not owned; null draws nothing.
    void SetPenAttributes(int minWidth, int maxWidth, GR_BrushShape* shape);
    void AddPoint(CGraphicOps const& ops, UT_Point const& point, float pressure);
    void AddPoint(CGraphicOps const& ops, UT_Point const& point);
    // The stroke ends at the last point added.
    void addLastPoint(CGraphicOps const&, UT_Point const&) {}
    // The last segment, and the one before again, at the pressure the map
    // holds now for their shared point.
    void DrawLastSegment(CGraphicOps& ops);
    void Draw(CGraphicOps& ops) const;
    // The stroke with its brush, in device pixels.
    UT_Rect GetDeviceBBox(CGraphicOps const& ops) const;
    // The tolerance counts in device pixels.
    void FitBezierPath(CGraphicOps const& ops, double tolerance);
    void SmoothPressureMap(int passes, int halfWindow) { m_pressures.Smooth(passes, halfWindow); }

    // The size at a length along the stroke.
    double SizeAt(double length) const;
    double SizeAt(double length, int& hint) const;
    // The recorded polyline, or the fitted curve.
    GR_BezierPath2d GetPath() const;
    std::size_t GetPointCount() const { return m_points.size(); }
    CPressureMap const& GetPressureMap() const { return m_pressures; }
    double GetLength() const { return m_length; }
    int GetMinWidth() const { return m_minWidth; }
    int GetMaxWidth() const { return m_maxWidth; }
    bool IsFitted() const { return m_fitted; }

private:
    void DrawSegment(CGraphicOps& ops, GR_Point2d const& from, GR_Point2d const& to, double fromSize,
                     double toSize) const;

    CPressureMap m_pressures;
    // Every recorded point is an anchor until the path is fitted.
    std::vector<GR_BezierPath2d::Point> m_points;
    GR_BezierPath2d m_fittedPath;
    double m_length = 0.0;
    int m_minWidth = 0;
    int m_maxWidth = 0;
    GR_BrushShape* m_shape = nullptr;
    bool m_fitted = false;
};
