#pragma once

// SP_CanvasSelectTool: the tool of id 1, and the inner tool of the
// motion-path control-point tool (forwarding mode 4). A click picks the
// object under the mouse, nearby objects included, and selects it; a drag
// moves the selected element, peg, camera, path point or peg ghost in the
// plane of the view, or along depth with Alt in the camera view, through
// the interactive select commands; a drag of the camera's field-of-view
// handle changes the field of view; arrow keys nudge the selection by one
// undoable step.

#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"
#include "Service/Compositing/Context/VL_ViewType.h"

#include <memory>

class DC_InteractiveSelectCommand;

class SP_CanvasSelectTool : public SP_CanvasTool
{
public:
    SP_CanvasSelectTool();
    ~SP_CanvasSelectTool() override;

    Cursor GetInteractiveCursor(SP_ToolContext&, UT_Point const&) override { return m_hoverCursor; }
    Cursor GetCursor(SP_ToolContext& context, SP_PickableObject* underMouse) override;
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool autoRepeat) override;
    void Draw(CGraphicOps& ops) override;

    void SetSelectedHandle(int handle) override;
    void SetSelectedCamera(AS_CameraLevelObj* camera) override;
    void SetSelectedPeg(AS_DopeSheetLevelObj* level) override;
    void SetSelectedBaseLevelElement(AS_BaseLevelElement* element) override;
    void SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int index) override;
    void SetSelectedSplinePoint(AS_DopeSheetLevelObj* level, int index) override;
    void SetSelectedGhostSpline(AS_DopeSheetLevelObj*, AS_BaseLevelElement* element) override;
    Cursor GetHandleHoverCursor(int handle) override;
    Cursor GetCameraHoverCursor() override { return GetStandardHoverCursor(); }
    Cursor GetPegHoverCursor(bool) override { return GetStandardHoverCursor(); }
    Cursor GetDrawingHoverCursor(AS_BaseLevelElement* element) override;
    Cursor GetLinkHoverCursor() override { return GetStandardHoverCursor(); }
    Cursor GetFramePointHoverCursor(int) override { return GetStandardHoverCursor(); }
    Cursor GetSplinePointHoverCursor(int) override { return GetStandardHoverCursor(); }
    bool InInteractiveMode() override;
    void SetEmptySelection() override;
    void ResetTool(SP_ToolContext& context) override { OnLButtonUp(context, m_lastFlags, m_lastPoint); }

    // 9 for a drag along depth, else 3.
    Cursor GetStandardHoverCursor();
    // The command of a drag of the current level, or null.
    DC_InteractiveSelectCommand* CreateSelectCommand(SP_ToolContext& context, bool alt);
    static void CalculateOffset(VL_ViewType::ViewType view, PL_Keyboard::Key key, bool alt, double step, double& dy,
                                double& dx, double& dz);
    // The nudges, one undoable step each.
    void ChangeElementOffset(SP_ToolContext& context, double dy, double dx, double dz);
    void ChangePegOffset(SP_ToolContext& context, double dy, double dx, double dz);
    void ChangeCameraOffset(SP_ToolContext& context, double dy, double dx, double dz);
    void ChangeSplinePointOffset(SP_ToolContext& context, double dy, double dx, double dz);

    DC_InteractiveSelectCommand* GetCommand() const { return m_command.get(); }
    int GetSelectedHandle() const { return m_selectedHandle; }
    AS_BaseLevelElement* GetGhostElement() const { return m_ghostElement; }
    bool IsShowingLine() const { return m_showLine; }
    VS_Vector const& GetLineFrom() const { return m_lineFrom; }
    VS_Vector const& GetLineTo() const { return m_lineTo; }

private:
    std::unique_ptr<DC_InteractiveSelectCommand> m_command;
    int m_selectedHandle = -1;
    AS_BaseLevelElement* m_ghostElement = nullptr;
    UT_Point m_lastPoint{0, 0};
    PL_Keyboard::Flags m_lastFlags{false};
    UT_Point m_dragStart{0, 0};
    VS_Vector m_lineFrom;
    VS_Vector m_lineTo;
    Cursor m_hoverCursor = RM_CursorManagerInterface::eArrow;
    bool m_showLine = false;
};
