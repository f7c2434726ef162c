#pragma once

// SP_CanvasTool: the base of every tool of the camera, top and side views.
// The scene-planning tool manager owns one of each and calls the current
// one; the base gives the default answers, the selection setters that the
// picked scene objects call, the hover-cursor hooks, the hand-over of a
// click or a cursor query on a bone to the bone manipulator, and the
// constraints of a dragged line.

#include "GUI/Resources/RM_CursorManager.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_Point.h"

#include <cstdint>

class AS_BaseLevelElement;
class AS_CameraLevelObj;
class AS_DopeSheetLevelObj;
class AS_EffectLevel;
class CGraphicOps;
class SP_PickableObject;
class SP_ToolContext;
class SPO_SettingsMgr;
struct SP_SplinePointClipboardInfo;
struct SP_SplinePointPasteSpec;

class SP_CanvasTool
{
public:
    using Cursor = RM_CursorManagerInterface::Cursor;

    SP_CanvasTool() = default;
    SP_CanvasTool(SP_CanvasTool const&) = delete;
    SP_CanvasTool& operator=(SP_CanvasTool const&) = delete;
    virtual ~SP_CanvasTool() = default;

    virtual void OnEnterTool() {}
    virtual void OnExitTool() {}
    virtual void OnEnterOverride() {}
    virtual void OnExitOverride() {}
    virtual void Refresh(SP_ToolContext&, bool /*overridden*/) {}
    virtual Cursor GetInteractiveCursor(SP_ToolContext&, UT_Point const&) { return RM_CursorManagerInterface::eArrow; }
    // The interactive cursor at the mouse in the current view.
    virtual Cursor GetCursor(SP_ToolContext& context, SP_PickableObject* underMouse);
    virtual void OnLButtonDown(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const& point, float pressure) = 0;
    virtual void OnLButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const& point) = 0;
    virtual void OnMouseMove(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const* points, float const* pressures,
                             unsigned count) = 0;
    virtual void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) = 0;
    virtual void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) = 0;
    // True when handled; the manager then redraws the views.
    virtual bool OnKeyDown(SP_ToolContext&, PL_Keyboard::Key, bool autoRepeat) = 0;
    virtual bool OnKeyUp(SP_ToolContext&, PL_Keyboard::Key) { return false; }
    virtual void Draw(CGraphicOps&) {}
    virtual void SetSettingsMgr(SPO_SettingsMgr* settings) { m_settingsMgr = settings; }

    // What a picked object asks of the tool.
    virtual void SetSelectedHandle(int) {}
    virtual void SetSelectedCamera(AS_CameraLevelObj*) {}
    virtual void SetSelectedPeg(AS_DopeSheetLevelObj* level);
    virtual void SetSelectedBaseLevelElement(AS_BaseLevelElement* element);
    virtual void SetSelectedEffectLevel(AS_EffectLevel*) {}
    virtual void SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int) { SetSelectedPeg(level); }
    virtual void SetSelectedSplinePoint(AS_DopeSheetLevelObj* level, int) { SetSelectedPeg(level); }
    virtual void SetSelectedGhostSpline(AS_DopeSheetLevelObj*, AS_BaseLevelElement*) {}
    virtual void SetSelectedBoneLevel(SP_ToolContext&, AS_DopeSheetLevelObj* bone);
    virtual Cursor GetHandleHoverCursor(int) { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetBoneHoverCursor() { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetCameraHoverCursor() { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetPegHoverCursor(bool /*onPivotPath*/) { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetDrawingHoverCursor(AS_BaseLevelElement*) { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetLinkHoverCursor() { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetFramePointHoverCursor(int) { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetSplinePointHoverCursor(int) { return RM_CursorManagerInterface::eArrow; }
    virtual Cursor GetEffectHoverCursor() { return RM_CursorManagerInterface::eArrow; }

    virtual bool GetDrawMotionPoints() { return false; }
    virtual bool GetDisableBoneTransforms() { return false; }
    // One selection-changed record to every observer of the global cell
    // iterator, in order.
    virtual void NotifyForNewSelection();
    // True in the middle of a drag.
    virtual bool InInteractiveMode() = 0;
    virtual void SetEmptySelection();
    virtual void ResetTool(SP_ToolContext&) = 0;

    // Hands a button-down on the current bone to the manager's delegate
    // tool; false when there is none and the caller handles the click.
    virtual bool onLButtonDownDelegate(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                                       float pressure);
    // The delegate's cursor for the current bone; handled false without one.
    virtual Cursor onGetCursorDelegate(SP_ToolContext& context, SP_PickableObject* underMouse, bool& handled);
    virtual bool NeedThresholdOnMouseMove() const { return true; }

    // A copied motion-path point pasted onto the selection; no tool but the
    // control-point tool takes one.
    virtual void GetPasteSpecs(SP_SplinePointPasteSpec& spec);
    virtual bool CanPerformPastePoint() { return false; }
    virtual bool PerformPastePoint(SP_ToolContext&, SP_SplinePointClipboardInfo const&, bool /*special*/,
                                   SP_SplinePointPasteSpec&)
    {
        return false;
    }

    // A constrained drag shown as a line with a disc at each end.
    void DrawTranslationLine(CGraphicOps& ops, VS_Vector& from, VS_Vector& to);
    // The drag's length turned onto the axis or its opposite, the nearer.
    VS_Vector ConstraintLineOnAxis(VS_Vector const& axis, VS_Vector const& from, VS_Vector const& to) const;
    // The drag's length turned onto the nearest of both directions of two
    // axes; ties go to axis2 and to the negative direction.
    VS_Vector ConstraintLineOnAxes(VS_Vector const& axis1, VS_Vector const& axis2, VS_Vector const& from,
                                   VS_Vector const& to) const;
    VS_Vector ConstraintLineAt15degrees(VS_Vector const& from, VS_Vector const& to) const;

    // Whether the level is the camera the camera view looks through, or a
    // peg it hangs from; false in the other views.
    static bool CarriesViewCamera(SP_ToolContext const& context, AS_DopeSheetLevelObj const* level);

    SPO_SettingsMgr* GetSettingsMgr() const { return m_settingsMgr; }
    float m_cameraDepth = 0.0f;
    std::int32_t m_lastViewType = 0;
    SP_CanvasTool* m_delegateTool = nullptr;
    std::int32_t m_hostToolId = 0;

protected:
    SPO_SettingsMgr* m_settingsMgr = nullptr;
};
