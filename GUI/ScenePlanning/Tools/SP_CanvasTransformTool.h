#pragma once

// SP_CanvasTransformTool: the tools 2 (dynamic: keys at the current frame),
// 3 (static: static properties and cameras) and 4 (motion sketch) of the
// scene views. It selects pegs, elements and cameras, keeps the box of the
// selection and its pivot, draws the box with its scale and rotation
// handles and the pivot, and turns drags of the selection and of the
// handles, and arrow keys, into the interactive matrix its transform
// command applies live and finalizes as one "Transform" step.

#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Geometry/GR_Box2d.h"

#include <memory>

class AS_DopeSheetLevelObj;
class AS_PegLevelBase;
class DC_InteractiveSelectCameraCommand;
class DC_InteractiveTransformCommand;
class GR_Rect2d;

class SP_CanvasTransformTool : public SP_CanvasTool
{
public:
    enum TransformMode { eStatic = 0, eDynamic = 1, eMotionSketch = 2 };

    explicit SP_CanvasTransformTool(TransformMode mode);
    ~SP_CanvasTransformTool() override;

    void OnEnterTool() override;
    void OnExitTool() override { m_enteredByOverride = false; }
    void OnEnterOverride() override { m_enteredByOverride = true; }
    void OnExitOverride() override { m_enteredByOverride = true; }
    void Refresh(SP_ToolContext& context, bool overridden) override;
    Cursor GetInteractiveCursor(SP_ToolContext& context, UT_Point const& point) override;
    Cursor GetCursor(SP_ToolContext& context, SP_PickableObject* underMouse) override;
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool autoRepeat) override;
    bool OnKeyUp(SP_ToolContext& context, PL_Keyboard::Key key) override;
    void Draw(CGraphicOps& ops) override;

    void SetSelectedHandle(int handle) override;
    void SetSelectedCamera(AS_CameraLevelObj* camera) override;
    void SetSelectedPeg(AS_DopeSheetLevelObj* level) override { SetSelectedLevel(level); }
    void SetSelectedBaseLevelElement(AS_BaseLevelElement* element) override;
    void SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int) override { SetSelectedLevel(level); }
    Cursor GetCameraHoverCursor() override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetPegHoverCursor(bool) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetDrawingHoverCursor(AS_BaseLevelElement*) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetLinkHoverCursor() override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetFramePointHoverCursor(int) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetSplinePointHoverCursor(int) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetBoneHoverCursor() override { return GetDrawingHoverCursor(nullptr); }
    Cursor GetEffectHoverCursor() override { return RM_CursorManagerInterface::eArrow; }
    bool InInteractiveMode() override;
    void SetEmptySelection() override;
    void ResetTool(SP_ToolContext& context) override
    {
        EndNudge(context);
        OnLButtonUp(context, m_lastFlags, m_lastPoint);
    }
    bool NeedThresholdOnMouseMove() const override { return m_mode != eMotionSketch; }

    // Selection rules.
    bool IsValidForSelection(AS_DopeSheetLevelObj* level, bool checkGroup);
    bool ValidateForPeg(AS_DopeSheetLevelObj* candidate);
    bool ValidateExistingSelection();
    void SetSelectedLevel(AS_DopeSheetLevelObj* level);
    // In mode 1 a camera under a peg is moved by keying that peg.
    bool CameraMovesByItsPeg(AS_DopeSheetLevelObj* camera) const;

    // Box and pivot.
    void CalcBoundingBox();
    void AddToBoundingBox(AS_BaseLevelElement* element, bool first);
    AS_DopeSheetLevelObj* GetReferenceLevel() const;
    void InitPivotPoint(bool resetOffset);
    VS_Vector GetWorldBasePivot() const;
    void SetWorldPivot(VS_Vector const& world);
    VS_Vector DragPivot();

    // The interactive matrix from the present world point.
    void CalculateCurrentTransform(VS_Matrix& matrix, VS_Vector const& point, bool& flipX, bool& flipY);
    void ScalingHandle(VS_Matrix& matrix, VS_Vector const& point, bool& flipX, bool& flipY, bool uniform);
    void RotationHandle(VS_Matrix& matrix, VS_Vector const& point, bool snap);
    void SkewingHandle(VS_Matrix& matrix, VS_Vector const& point);
    // The flip of the selection about the drag pivot, one "Transform" step
    // (nothing in mode 2).
    void FlipSelection(SP_ToolContext& context, bool horizontal, bool vertical);
    // Adds to the selection the elements of the scene whose drawing meets
    // the device rectangle spanned by p0 and p1 (or their skeleton or peg).
    void RubberBandSelection(SP_ToolContext& context, UT_Point const& p0, UT_Point const& p1);
    static Cursor HandleCursor(int handle, TransformMode mode);

    TransformMode GetMode() const { return m_mode; }
    DC_InteractiveTransformCommand* GetTransformCommand() const { return m_transformCommand.get(); }
    GR_Box2d const& GetBoundingBox() const { return m_boundingBox; }
    int GetSelectedHandle() const { return m_selectedHandle; }
    bool HitSelection() const { return m_hitSelection; }
    bool RubberBandArmed() const { return m_rubberBand; }
    bool RubberBandStarted() const { return m_rubberBandStarted; }
    VS_Vector const& GetPressWorldPoint() const { return m_pressWorldPoint; }
    VS_Vector const& GetPivotOffset() const { return m_pivotOffset; }
    double GetRotationAngle() const { return m_rotationAngle; }

private:
    VS_Vector ToWorld(SP_ToolContext& context, UT_Point const& point, VS_Vector* device = nullptr);
    void FixProjectionForDrag(SP_ToolContext& context);
    // Records the arrow-key nudge under way as one step.
    void EndNudge(SP_ToolContext& context);
    void Redraw(SP_ToolContext& context);
    void DrawWidgets(CGraphicOps& ops);
    void DrawRubberBand(CGraphicOps& ops);
    void DrawHandle(CGraphicOps& ops, VS_Vector const& position, int id, double angle, double size);
    void DrawSkewHandles(CGraphicOps& ops, float l, float r, float t, float b, bool altMode);
    void DrawSideSkewHandle(CGraphicOps& ops, float x0, float y0, float x1, float y1, int id);

    TransformMode m_mode;
    std::unique_ptr<DC_InteractiveTransformCommand> m_transformCommand;
    std::unique_ptr<DC_InteractiveSelectCameraCommand> m_cameraCommand;
    int m_selectedHandle = -1;
    VS_Vector m_basePivot;
    VS_Vector m_pivotOffset;
    VS_Vector m_worldPivot;
    GR_Box2d m_boundingBox;
    double m_boxDepth = 0.0;
    VS_Matrix m_currentMatrix;
    double m_rotationAngle = 0.0;
    bool m_enteredByOverride = false;
    AS_DopeSheetLevelObj* m_overrideLevel = nullptr;
    int m_lastLevelId = -1;
    int m_lastFrame = -1;
    UT_Point m_pressPoint{0, 0};
    UT_Point m_lastPoint{0, 0};
    PL_Keyboard::Flags m_lastFlags{false};
    VS_Vector m_pressWorldPoint;
    VS_Vector m_pressDevicePoint;
    VS_Vector m_currentWorldPoint;
    bool m_selectionChanged = false;
    bool m_hitSelection = false;
    bool m_addToSelection = false;
    bool m_applyingTransform = false;
    bool m_altAtPress = false;
    bool m_nudging = false;
    bool m_translating = false;
    bool m_flipX = false;
    bool m_rubberBand = false;
    bool m_rubberBandStarted = false;
    bool m_widgetsVisible = true;
    bool m_flipY = false;
    // While a drag carries the view's camera: the projection of the press
    // (world to device and back), or steps from move to move.
    bool m_fixedProjection = false;
    bool m_viewCameraSteps = false;
    VS_Matrix m_pressToDevice;
    VS_Matrix m_pressToWorld;
};
