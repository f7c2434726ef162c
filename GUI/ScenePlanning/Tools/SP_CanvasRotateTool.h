#pragma once

// SP_CanvasRotateTool: tool 5 of the scene views. It rotates the selected
// peg or drawing element and moves its pivot in the camera view through a
// rotate command bound to the current level, and with Alt a click on the
// selected peg's descendant drags the picture by moving the pivot. One
// level at a time: other selections leave an inert command that draws
// nothing and ignores drags.

#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"

#include <memory>

class AS_PegLevelBase;
class DC_InteractiveRotateCommand;

class SP_CanvasRotateTool : public SP_CanvasTool
{
public:
    SP_CanvasRotateTool();
    ~SP_CanvasRotateTool() override;

    Cursor GetInteractiveCursor(SP_ToolContext& context, UT_Point const& point) override;
    Cursor GetCursor(SP_ToolContext& context, SP_PickableObject* underMouse) override;
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext&, PL_Keyboard::Key, bool) override { return false; }
    void Draw(CGraphicOps& ops) override;
    void SetSelectedHandle(int handle) override;
    void SetSelectedPeg(AS_DopeSheetLevelObj* level) override;
    void SetSelectedBaseLevelElement(AS_BaseLevelElement* element) override;
    void SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int) override { SetSelectedPeg(level); }
    Cursor GetDrawingHoverCursor(AS_BaseLevelElement*) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetLinkHoverCursor() override { return RM_CursorManagerInterface::eDrag; }
    bool InInteractiveMode() override;
    void ResetTool(SP_ToolContext& context) override { OnLButtonUp(context, m_lastFlags, m_lastPoint); }

    // A new peg command for a one-level selection of a kind it turns.
    std::unique_ptr<DC_InteractiveRotateCommand> CreateRotateCommand();
    // The command fitted to the current selection, or null.
    DC_InteractiveRotateCommand* RotateCommand();
    // An Alt-drag needs the peg turned by 10 degrees at least either way.
    static bool CheckForDraggingAngle(AS_PegLevelBase* peg);

    DC_InteractiveRotateCommand* GetCommand() const { return m_command.get(); }
    AS_PegLevelBase* GetDraggedElement() const { return m_draggedElement; }

private:
    void Redraw(SP_ToolContext& context);
    // Whether a press with Alt on the level starts an Alt-drag of it.
    bool AltClickOnDescendant(AS_DopeSheetLevelObj* level, bool elementMayBeCurrent) const;

    std::unique_ptr<DC_InteractiveRotateCommand> m_command;
    AS_PegLevelBase* m_draggedElement = nullptr;
    UT_Point m_pressPoint{0, 0};
    UT_Point m_lastPoint{0, 0};
    PL_Keyboard::Flags m_lastFlags{false};
    PL_Keyboard::Flags m_pressFlags{false};
};
