#pragma once

// The gesture recorders: a rubber-band rectangle or a free lasso captured in
// device points while a button is down, drawn into the view's overlay as it
// grows, and read back on release as a polyline path in drawing
// coordinates, optionally fitted with curves.

#include "Service/UtilitiesSrv/UT_Point.h"

#include <vector>

class CGraphicOps;
class DT_OverlayWindow;
class GR_BezierPath2d;

class DT_BezierPathRecorder
{
public:
    DT_BezierPathRecorder() = default;
    DT_BezierPathRecorder(DT_BezierPathRecorder const&) = delete;
    DT_BezierPathRecorder& operator=(DT_BezierPathRecorder const&) = delete;
    virtual ~DT_BezierPathRecorder();

    virtual void Draw(CGraphicOps const& ops, DT_OverlayWindow& overlay) = 0;
    virtual void OnLButtonDown(UT_Point const&) {}
    virtual void OnMouseMove(UT_Point const* /*points*/, unsigned /*count*/) {}
    virtual void OnLButtonUp(UT_Point const&) {}

    // The closed rectangle a, (a.x, b.y), b, (b.x, a.y), a.
    void SetRectPath(UT_Point const& a, UT_Point const& b);
    // Every recorded point, in drawing coordinates, as a vertex of a
    // polyline; empty for an empty recording.
    void GetPath(CGraphicOps const& ops, GR_BezierPath2d& path) const;
    // The polyline fitted with curves within a tolerance in device pixels.
    void GetFittedPath(CGraphicOps const& ops, double tolerance, GR_BezierPath2d& path) const;

    UT_Point const& GetStartPoint() const { return m_start; }
    std::vector<UT_Point> const& GetPoints() const { return m_points; }

protected:
    UT_Point m_start{0, 0};
    std::vector<UT_Point> m_points;
};

class DT_RectRecorder : public DT_BezierPathRecorder
{
public:
    ~DT_RectRecorder() override;

    // Erases the rectangle drawn last, then draws the recorded one.
    void Draw(CGraphicOps const& ops, DT_OverlayWindow& overlay) override;
    void OnLButtonDown(UT_Point const& point) override;
    void OnMouseMove(UT_Point const* points, unsigned count) override;

private:
    std::vector<UT_Point> m_drawn;
};

class DT_LassoRecorder : public DT_BezierPathRecorder
{
public:
    ~DT_LassoRecorder() override;

    // Draws only what arrived since the last call.
    void Draw(CGraphicOps const& ops, DT_OverlayWindow& overlay) override;
    void OnLButtonDown(UT_Point const& point) override;
    // A point equal to the last recorded one is not stored, but counts as
    // pending.
    void OnMouseMove(UT_Point const* points, unsigned count) override;
    // Closes the lasso on its start point, once.
    void OnLButtonUp(UT_Point const& point) override;

    int GetPendingCount() const { return m_pending; }

private:
    int m_pending = 0;
};
