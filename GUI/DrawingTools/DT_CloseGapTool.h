#pragma once

// DT_CloseGapTool: closes the gaps a freehand line is drawn across. Along
// the line it finds the strokes passing near, splits them into runs where
// the line jumps from one piece of line to another, and joins the nearest
// points of each two runs with an invisible straight stroke in a new layer
// on top; the strokes touched get an anchor there, so that zones close.

#include "GUI/ToolFramework/CDrawTool.h"
#include "GUI/ToolFramework/DT_BezierPathRecorder.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class GR_BezierPath2d;
class GR_VectorStroke;

class DT_CloseGapTool : public CDrawTool
{
public:
    using NearPoint = std::pair<GR_VectorStroke*, double>;

    explicit DT_CloseGapTool(DT_ToolContext& context);
    ~DT_CloseGapTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override { m_recorder.reset(); }
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override { return RM_CursorManagerInterface::eStroke; }

    // Appends the strokes within radius of the line's points, in line order.
    void GetNearStrokePoints(double radius, GR_BezierPath2d const& line, std::vector<NearPoint>& out) const;
    // Whether two consecutive near points lie on different pieces of line.
    bool IsABreak(NearPoint const& a, NearPoint const& b) const;
    // For a line that passes between two pieces of line without ever
    // coming closer to the second one, as a line drawn through the middle
    // of a gap between a stroke's two ends does: the two points, on either
    // side of one point of the line and within radius of it, that lie on
    // different pieces and nearest each other.
    std::optional<std::pair<NearPoint, NearPoint>> FindGapAcross(double radius, GR_BezierPath2d const& line) const;
    // Closes the gaps along a line in model coordinates; false when there
    // was nothing to close.
    bool CloseGaps(GR_BezierPath2d const& line);

private:
    std::unique_ptr<DT_LassoRecorder> m_recorder;
};
