#pragma once

// SP_BoneDrawingTool: tools 16 and 17 of the scene views. Drawing mode
// draws a new bone by dragging, continuing the chain from the current
// bone's tip (Shift starts a new chain, Alt-click picks the bone to go on
// from); over a drawing without a skeleton it first puts a skeleton above
// it. Parent mode drags a bone onto another to make it its child, or away
// from every bone to detach it; the bone keeps its place in skeleton space.
// The scene shows the resting pose while either is current.

#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Geometry/GR_Deform.h"

class AS_BoneLevelObj;
class UT_ComplexCommand;

class SP_BoneDrawingTool : public SP_CanvasTool
{
public:
    explicit SP_BoneDrawingTool(bool parentMode);
    ~SP_BoneDrawingTool() override = default;

    Cursor GetCursor(SP_ToolContext& context, SP_PickableObject* picked) override;
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext&, PL_Keyboard::Key, bool) override { return false; }
    void Draw(CGraphicOps& ops) override;
    void SetSelectedBoneLevel(SP_ToolContext& context, AS_DopeSheetLevelObj* level) override;
    bool GetDisableBoneTransforms() override { return true; }
    bool InInteractiveMode() override { return m_interactive; }
    void ResetTool(SP_ToolContext&) override;

    // Sets the bone's resting data so that it starts at start and points
    // along vector (skeleton space), measured from the parent's resting
    // bone (all zero for none). Each change runs at once; its reverse goes
    // into the group.
    static void MoveBone(VS_Vector const& start, VS_Vector const& vector, GR_Deform::Bone const& parentBone,
                         AS_BoneLevelObj* bone, SP_ToolContext const& context, UT_ComplexCommand* group);
    // A new skeleton above the current level, as one "Add Skeleton" step.
    void createParentSkeletonForSelection(SP_ToolContext& context);
    // Skeleton space to world at the current frame for the current level's
    // skeleton (the identity without one), with its colour.
    VS_Matrix GetFullSkeletonMatrix(VS_RGBA& colour) const;

    bool IsParentMode() const { return m_parentMode; }
    AS_BoneLevelObj* GetDraggedBone() const { return m_draggedBone; }
    AS_BoneLevelObj* GetTargetBone() const { return m_targetBone; }
    VS_Vector const& GetStartPoint() const { return m_startPoint; }
    VS_Vector const& GetCurrentPoint() const { return m_currentPoint; }

private:
    VS_Vector ToWorld(SP_ToolContext& context, UT_Point const& point) const;
    void Redraw(SP_ToolContext& context);
    void Finish(SP_ToolContext& context);
    void Reparent(SP_ToolContext& context);
    void Unparent(SP_ToolContext& context, UT_Point const& point);
    void CreateBone(SP_ToolContext& context);

    VS_Vector m_startPoint;
    VS_Vector m_currentPoint;
    bool m_interactive = false;
    AS_BoneLevelObj* m_draggedBone = nullptr;
    AS_BoneLevelObj* m_targetBone = nullptr;
    bool m_parentMode;
    UT_Point m_pressPoint;
    CGraphicOps* m_lastOps = nullptr;
};
