#pragma once

// The stroke tool and the cutter line: a freehand gesture recorded as a
// lasso and fitted into one Bezier stroke. The stroke tool adds it as an
// invisible stroke in a new layer of its own ("Stroke Tool"); the cutter
// applies it as an erasing stroke that cuts the artwork along the gesture
// ("Cut Drawing Object"). Each is one undo step.

#include "GUI/ToolFramework/CDrawTool.h"

#include <memory>

class DT_LassoRecorder;

class DT_StrokeTool : public CDrawTool
{
public:
    enum StrokeToolType : int { eStroke = 0, eCutter = 1 };

    DT_StrokeTool(StrokeToolType type, DT_ToolContext& context);
    ~DT_StrokeTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override;

    StrokeToolType GetType() const { return m_type; }
    bool IsRecording() const { return m_recorder != nullptr; }

private:
    std::unique_ptr<DT_LassoRecorder> m_recorder;
    // Whether the gesture began an overlay pass, which a reset ends.
    bool m_overlay = false;
    StrokeToolType m_type;
};
