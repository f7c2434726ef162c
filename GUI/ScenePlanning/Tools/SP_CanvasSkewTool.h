#pragma once

// SP_CanvasSkewTool: tool 7 of the scene views. In the camera view it
// draws the selected peg's box with a skew handle in the middle of its
// lower and upper edges and a skew pivot of its own; dragging a handle
// shears the selection about the pivot through the dynamic transform
// command, which keys the change at the current frame and leaves one
// "Transform" step, and dragging the pivot moves it (it lives only in the
// tool and keeps its place between drags).

#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Geometry/CDRect.h"

#include <memory>

class AS_PegLevelBase;
class DC_InteractiveDynamicTransformCommand;
class DC_InteractiveRotateCommand;

// The signed angle from a to b in the x-y plane, positive counter-clockwise;
// 0 when either is a zero vector.
double GetAngleBeetween2Vector(VS_Vector const& a, VS_Vector const& b, bool degrees);

class SP_CanvasSkewTool : public SP_CanvasTool
{
public:
    SP_CanvasSkewTool();
    ~SP_CanvasSkewTool() override;

    void OnEnterTool() override;
    void OnExitTool() override { m_override = false; }
    void OnEnterOverride() override { m_override = true; }
    void OnExitOverride() override { m_override = true; }
    Cursor GetInteractiveCursor(SP_ToolContext& context, UT_Point const& point) override;
    Cursor GetCursor(SP_ToolContext& context, SP_PickableObject* underMouse) override;
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext&, PL_Keyboard::Key, bool) override { return true; }
    bool OnKeyUp(SP_ToolContext&, PL_Keyboard::Key) override { return true; }
    void Draw(CGraphicOps& ops) override;
    void SetSelectedHandle(int handle) override;
    Cursor GetPegHoverCursor(bool) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetDrawingHoverCursor(AS_BaseLevelElement*) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetLinkHoverCursor() override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetFramePointHoverCursor(int) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetSplinePointHoverCursor(int) override { return RM_CursorManagerInterface::eDrag; }
    bool InInteractiveMode() override;
    void ResetTool(SP_ToolContext& context) override { OnLButtonUp(context, m_lastFlags, m_lastPoint); }

    bool ValidateForPeg(AS_PegLevelBase* peg);
    bool IsValidForSelection(AS_DopeSheetLevelObj* level, bool strict);
    bool ValidateExistingSelection();
    // The world position of the origin of the selected peg, or of the peg
    // above the selected element.
    VS_Vector GetWorldBasePivot();
    // The skew handles in world coordinates, upper or lower.
    VS_Vector GetHandlePosition(bool upper);
    // The shear about the skew pivot that takes the handle to the mouse.
    void CalculatePegTransform(VS_Vector const& mouse, VS_Matrix& matrix);
    // The matrix a release at the point commits.
    void SkewingHandle(VS_Matrix& matrix, VS_Vector const& release);
    void RecomputeBox();
    // A press as far from both handles counts as one on the upper.
    static bool PressTakesUpper(VS_Vector const& upper, VS_Vector const& lower, VS_Vector const& press);

    // x minimum, y minimum, x maximum, y maximum.
    CDRect const& GetBox() const { return m_box; }
    VS_Vector const& GetSkewPivot() const { return m_skewPivot; }
    bool IsUpperHandle() const { return m_upperHandle; }
    int GetSelectedHandle() const { return m_selectedHandle; }
    DC_InteractiveRotateCommand* RotateCommand();

private:
    AS_PegLevelBase* BoxPeg() const;
    VS_Matrix BoxMatrix() const;
    VS_Vector ToWorld(CGraphicOps& ops, UT_Point const& point, VS_Vector const& depth) const;
    VS_Vector BasePivot();
    void Redraw(SP_ToolContext& context);
    void DrawHandle(CGraphicOps& ops, VS_Vector const& at, int kind);

    std::unique_ptr<DC_InteractiveDynamicTransformCommand> m_transform;
    std::unique_ptr<DC_InteractiveRotateCommand> m_rotate;
    int m_selectedHandle = -1;
    VS_Vector m_pressPivot;
    VS_Matrix m_skewMatrix;
    bool m_override = false;
    UT_Point m_lastPoint{0, 0};
    PL_Keyboard::Flags m_lastFlags{false};
    VS_Vector m_pressWorld;
    CDRect m_box{0, 500, 500, 0};
    VS_Vector m_skewPivot;
    bool m_upperHandle = true;
    // The handle under the press, in world coordinates, before the drag.
    VS_Vector m_pressHandle;
};
