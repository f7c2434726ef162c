#pragma once

// DT_PaintUnpaintedTool: paints, as one step, every zone of the current
// drawing that has no colour yet and that meets an area outlined by a
// dragged rectangle (or a lasso with Alt). The zones are found on all
// lines of the drawing together, in a flattened scratch copy, and each is
// painted through the paint tools' fill with gap closing off.

#include "GUI/ToolFramework/CDrawTool.h"
#include "GUI/ToolFramework/DT_BezierPathRecorder.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Geometry/GR_Segment2d.h"

#include <memory>
#include <vector>

class GR_BezierPath2d;
class GR_Contour;

// Orders points along a line: by y then x for a vertical line, else by x
// then y.
template <bool Vertical>
struct DirectionPointSort
{
    bool operator()(GR_Point2d const& a, GR_Point2d const& b) const
    {
        if (Vertical)
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    }
    // The midpoint of the first two distinct crossing points.
    static GR_Point2d GetFirstInsidePoint(std::vector<GR_Segment2d::Intersection> const& crossings);
};

class DT_PaintUnpaintedTool : public CDrawTool
{
public:
    explicit DT_PaintUnpaintedTool(DT_ToolContext& context);
    ~DT_PaintUnpaintedTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override { m_recorder.reset(); }
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override;

    // Paints the unpainted zones that the outline (model coordinates) meets.
    void ModifySelectionPermenantly(GR_BezierPath2d const& outline) const;
    static GR_Point2d FindPointInside(GR_Contour const& contour);

    DT_BezierPathRecorder const* GetRecorder() const { return m_recorder.get(); }

private:
    std::unique_ptr<DT_BezierPathRecorder> m_recorder;
};
