#pragma once

// DT_BrushSelectionTool: a brush whose stroke takes artwork away. Kind 2 is
// the eraser: it paints its drag in the colour the view shows behind the
// drawing and, on release, erases the vectorised stroke from every layer it
// covers, one step "Eraser Tool"; it swaps the pen panel to the eraser's pen
// while it is in use. Kind 1 only shows its stroke while the button is held.

#include "GUI/DrawingTools/DT_BrushTool.h"

class DT_BrushSelectionTool : public DT_BrushTool
{
public:
    enum BrushType : int { eSelection = 1, eEraser = 2 };

    DT_BrushSelectionTool(BrushType type, DT_ToolContext& context);
    ~DT_BrushSelectionTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void ResetTool() override;
    void ActivateTool() override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override;

    BrushType GetBrushType() const { return m_type; }
    // The colour the eraser paints its drag in: the view's own background,
    // or the scene's.
    static VS_RGBA EraserColor();

private:
    BrushType m_type;
};
