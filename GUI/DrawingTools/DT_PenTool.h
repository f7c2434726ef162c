#pragma once

// DT_PenTool: the pencil. It records the drag as a polyline and draws the
// new part at once; on release the line is fitted with cubic curves and
// becomes one stroke in the current pen's line style, in a new layer of its
// own on top of the drawing ("Pencil Tool"). A click adds nothing.

#include "GUI/ToolFramework/CDrawTool.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Geometry/GR_BezierPath2d.h"

#include <vector>

class DT_PenTool : public CDrawTool
{
public:
    explicit DT_PenTool(DT_ToolContext& context);
    ~DT_PenTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override;

    std::size_t GetPointCount() const { return m_points.size(); }
    GR_LineStyle const& GetLineStyle() const { return m_lineStyle; }
    // The fitting tolerance in model units under the ops: the pen's
    // smoothing in device pixels, never below one unit.
    double FittingTolerance(CGraphicOps const& ops) const;

private:
    std::vector<GR_BezierPath2d::Point> m_points;
    GR_LineStyle m_lineStyle;
};
