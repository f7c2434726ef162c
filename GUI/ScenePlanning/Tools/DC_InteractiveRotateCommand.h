#pragma once

// The live rotation drags of the camera view. DC_InteractiveRotateCommand
// is the inert base the rotate and skew tools call (every answer a
// no-op), which also stands in for a selection the peg command cannot
// turn. DC_InteractiveRotatePegCommand turns one peg-like level: it draws
// the pivot, the rotation arm with its handle, the zero-angle arm, the
// angle arc and the rotation circle, and arms to the child elements;
// handle drags key the rotation or move the pivot, and an Alt-drag of the
// peg or a descendant moves the pivot so that the picture follows the
// mouse. The release puts the model back and records the change as one
// "Rotate Peg", "Move Pivot Point" or "Move Rotation Pivot" step.
//
// Handles: 1 the pivot, 2 the square of the peg's own arm, 3 + 2i the
// pivot drawn at the depth of child arm i, 4 + 2i the square of child arm
// i. Odd handles move the pivot, even ones rotate.

#include "GUI/ScenePlanning/Tools/DC_InteractiveCommand.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_Vector.h"

#include <memory>
#include <vector>

class AS_DopeSheetLevelObj;
class AS_PegLevelBase;
class C3DFunction;
class CFunctionBase;
class CGraphicOps;
class UT_ComplexCommand;
class VS_Canvas;

class DC_InteractiveRotateCommand : public DC_InteractiveCommand
{
public:
    explicit DC_InteractiveRotateCommand(SPO_SettingsMgr* settings);
    ~DC_InteractiveRotateCommand() override;

    void SetSelectedHandle(int handle) override { m_selectedHandle = handle; }
    virtual void Draw(CGraphicOps&, bool) {}
    virtual void DrawOnlyPivot(CGraphicOps&) {}
    virtual void DrawOnlyPivot2(CGraphicOps&, VS_Vector) {}
    // False when the level is not one the command turns.
    virtual bool SetLevelObj(AS_DopeSheetLevelObj*) { return false; }
    virtual VS_Vector GetPivotWorldCoordinates(CGraphicOps&) { return VS_Vector(); }
    // One mouse move, the point a world position in the pivot's plane.
    virtual VS_Vector MoveHandle(CGraphicOps&, VS_Vector& point, bool /*snap*/) { return point; }
    virtual bool SetDraggedElement(AS_PegLevelBase*) { return false; }
    virtual bool IsDraggingLevel() { return false; }

    AS_DopeSheetLevelObj* GetLevelObj() const { return m_level; }
    int GetSelectedHandle() const { return m_selectedHandle; }
    // Device coordinates of the press that starts an Alt-drag.
    void SetPressPoint(VS_Vector const& point) { m_pressPoint = point; }
    void SetDepthLimit(double limit) { m_depthLimit = limit; }
    VS_Vector const& GetMainArmEnd() const { return m_mainArmEnd; }
    VS_Vector const& GetPivotPosition() const { return m_pivotPosition; }

protected:
    AS_DopeSheetLevelObj* m_level = nullptr;
    VS_Vector m_pressPoint;
    int m_selectedHandle = -1;
    VS_Matrix m_savedModelMatrix;
    VS_Vector m_mainArmEnd;
    VS_Vector m_pivotPosition;
    double m_depthLimit = 0.0;
};

class DC_InteractiveRotatePegCommand : public DC_InteractiveRotateCommand
{
public:
    explicit DC_InteractiveRotatePegCommand(SPO_SettingsMgr* settings);
    ~DC_InteractiveRotatePegCommand() override;

    void Initialize(CAnimationSetObj* set, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void Draw(CGraphicOps& ops, bool flag) override;
    void DrawOnlyPivot(CGraphicOps& ops) override;
    void DrawOnlyPivot2(CGraphicOps& ops, VS_Vector position) override;
    bool SetLevelObj(AS_DopeSheetLevelObj* level) override;
    VS_Vector GetPivotWorldCoordinates(CGraphicOps& ops) override;
    VS_Vector MoveHandle(CGraphicOps& ops, VS_Vector& point, bool snap) override;
    bool SetDraggedElement(AS_PegLevelBase* element) override;
    bool IsDraggingLevel() override { return m_draggingLevel; }

    // The pivot, the main handle and the child arms where the next draw
    // puts them, without drawing; a press may come before any draw.
    void UpdatePositions(CGraphicOps& ops);
    std::vector<VS_Vector> const& GetChildArmEnds() const { return m_childArmEnds; }
    double GetTotalAngle() const { return m_totalAngle; }

    // The angle cue: nothing under 3 degrees, an arc from 3 (its arrowhead
    // from 13), a full circle from 360. What it draws, for the tests.
    enum class Cue { eNone, eArc, eArcWithArrow, eCircle };
    static Cue RotationCueFor(double degrees);

private:
    struct Layout
    {
        VS_Matrix world;
        VS_Vector pivot;
        VS_Vector origin;
        double angle = 0.0;
        bool pivotPickable = false;
        std::vector<VS_Vector> childPivots;
        std::vector<VS_Vector> childEnds;
        std::vector<bool> childShown;
        double zmin = 0.0;
        double zmax = 0.0;
    };
    bool ComputeLayout(CGraphicOps& ops, Layout& layout, bool withCameras);
    VS_Vector ExtendedHandle(CGraphicOps& ops, VS_Vector const& p, VS_Vector const& h, double angle,
                             bool& extended) const;
    VS_Vector DrawRotationArmsAndCircle(CGraphicOps& ops, VS_Canvas& builder, VS_Vector const& p,
                                        VS_Vector const& h, double angle);
    void DrawRotationCue(CGraphicOps& ops, VS_Canvas& builder, VS_Vector const& c, VS_Vector const& e,
                         VS_Vector const& h, double degrees);
    void DrawPivotMarker(CGraphicOps& ops, VS_Canvas& builder, VS_Vector position, int handle, bool pickable);
    void DrawSquare(CGraphicOps& ops, VS_Canvas& builder, VS_Vector position, int handle, double angle);
    VS_Vector MovePivotThroughElement(CGraphicOps& ops, VS_Vector& point);
    void OpenGroup(bool fixRange);
    void Announce(int kind);
    bool CameraOrAbove() const;

    bool m_draggingLevel = false;
    AS_PegLevelBase* m_peg = nullptr;
    bool m_pivotSelected = false;
    std::vector<VS_Vector> m_childArmEnds;
    std::unique_ptr<CFunctionBase> m_rotationBackup;
    std::unique_ptr<C3DFunction> m_pivotBackup;
    VS_Vector m_elementOffsetBackup;
    double m_totalAngle = 0.0;
    bool m_lastFrameKeyed = false;
    bool m_rotationDrag = false;
    std::unique_ptr<UT_ComplexCommand> m_group;
    std::unique_ptr<UT_Command> m_rangeReverse;
};
