#pragma once

// SP_BoneInfluenceTool: tool 18 of the scene views. In the camera view it
// shows the radius influence region of the selected bone over its resting
// pose, a rectangle through the middle heights with a square handle for
// each of the eight radii, and resizes a radius by its handle as one
// "Bone Influence Region" step. Bones with another kind of region show
// nothing.

#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Geometry/GR_Deform.h"

#include <map>
#include <memory>

class AS_BoneLevelObj;
class DC_InteractiveBoneManipulationCommand;

class SP_BoneInfluenceTool : public SP_CanvasTool
{
public:
    SP_BoneInfluenceTool();
    ~SP_BoneInfluenceTool() override;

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
    void SetSelectedHandle(int handle) override { m_handle = handle; }
    bool GetDisableBoneTransforms() override { return true; }
    // The hover cursor stays in use while dragging.
    bool InInteractiveMode() override { return false; }
    void ResetTool(SP_ToolContext&) override { m_handle = -1; }

    int GetSelectedHandle() const { return m_handle; }
    // World anchors by handle, as of the last draw or press.
    std::map<int, VS_Vector> const& GetAnchors() const { return m_anchors; }
    DC_InteractiveBoneManipulationCommand* GetCommand() const { return m_command.get(); }
    // The current bone with a radius region under a skeleton; its pose,
    // the skeleton matrix and the anchors refreshed. Null otherwise.
    AS_BoneLevelObj* PrepareCurrentBone();

private:
    VS_Vector ToWorld(CGraphicOps& ops, UT_Point const& point) const;
    void Redraw(SP_ToolContext& context);

    GR_Deform::Bone m_bone;
    VS_Matrix m_skeletonMatrix;
    std::map<int, VS_Vector> m_anchors;
    std::unique_ptr<DC_InteractiveBoneManipulationCommand> m_command;
    int m_handle = -1;
    int m_heightCursor = 1;
    int m_endCursor = 1;
};
