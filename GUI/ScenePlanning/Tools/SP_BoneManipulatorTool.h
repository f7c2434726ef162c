#pragma once

// SP_BoneManipulatorTool: tools 12 to 15 of the scene views, which pose the
// current bone in the camera view. Dragging the bone rotates it about its
// start, the square near the start moves it and the circle at its tip
// rotates and stretches it; each drag is one undo step. The natural
// instances key the bone's functions at the current frame (13 and 14 with
// the chain below following), the set-up instance edits its resting data.
// Instance 12 also takes presses on a bone for the transform, rotate,
// scale, skew and motion-path tools.

#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Geometry/GR_Deform.h"

#include <memory>

class AS_BoneLevelObj;
class DC_InteractiveBoneManipulationCommand;
class SP_ScenePlanningToolManager;

class SP_BoneManipulatorTool : public SP_CanvasTool
{
public:
    SP_BoneManipulatorTool(SP_ScenePlanningToolManager* manager, bool setupMode, bool delegatesAllowed,
                           bool delegatesInverted);
    ~SP_BoneManipulatorTool() override;

    void OnEnterTool() override;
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
    void SetSelectedBoneLevel(SP_ToolContext& context, AS_DopeSheetLevelObj* bone) override;
    bool GetDisableBoneTransforms() override { return m_setupMode; }
    void NotifyForNewSelection() override;
    bool InInteractiveMode() override;
    void ResetTool(SP_ToolContext&) override;

    // The folded screen angle of the direction from b to a, in degrees.
    static double FindHandleAngle(VS_Vector const& a, VS_Vector const& b);
    void CalcHandlePositions();

    int GetSelectedHandle() const { return m_handle; }
    bool IsNatural() const { return m_natural; }
    bool IsPositionHandleShown() const { return m_showPositionHandle; }
    VS_Vector const& GetPositionHandle() const { return m_positionHandle; }
    VS_Vector const& GetBoneStart() const { return m_boneStart; }
    VS_Vector const& GetBoneTip() const { return m_boneTip; }
    DC_InteractiveBoneManipulationCommand* GetCommand() const { return m_command.get(); }

private:
    VS_Vector ToWorld(CGraphicOps& ops, UT_Point const& point) const;
    void Redraw(SP_ToolContext& context);

    int m_handle = -1;
    bool m_handleGrabbed = false;
    std::unique_ptr<DC_InteractiveBoneManipulationCommand> m_command;
    VS_Vector m_positionHandle;
    VS_Vector m_boneStart;
    VS_Vector m_boneTip;
    VS_Vector m_parentDirection;
    VS_Matrix m_skeletonMatrix;
    GR_Deform::Bone m_restingBone;
    GR_Deform::Bone m_animatedBone;
    bool m_natural = true;
    bool m_visible = false;
    bool m_setupMode = false;
    bool m_showPositionHandle = true;
    int m_resizeCursor = 7;
    UT_Point m_lastMousePoint;
    SP_ScenePlanningToolManager* m_manager = nullptr;
    bool m_delegatesAllowed = false;
    bool m_delegatesInverted = false;
};
