#pragma once

// SP_CanvasShadowTool: tool 11 of the scene views, chosen by the static
// transform command while an effect is selected. In the camera view it
// draws the selected drop shadow's box with a move disc at its origin
// corner and three square handles; dragging the box or the disc moves the
// shadow, the edge handles stretch one axis and the far corner scales both.
// Each drag is one "Change Drop Shadow" step.

#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Geometry/CDRect.h"

#include <memory>

class AS_DopeSheetLevelObj;
class DC_InteractiveShadowCommand;
class GR_Box2d;

class SP_CanvasShadowTool : public SP_CanvasTool
{
public:
    enum Handle : int { eNoHandle = -1, eYAxisHandle = 0, eXAxisHandle = 1, eMoveHandle = 2, eScaleHandle = 3 };

    SP_CanvasShadowTool();
    ~SP_CanvasShadowTool() override;

    Cursor GetInteractiveCursor(SP_ToolContext&, UT_Point const&) override { return Cursor(m_cursor); }
    Cursor GetCursor(SP_ToolContext& context, SP_PickableObject* underMouse) override;
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext&, PL_Keyboard::Key, bool) override { return true; }
    void Draw(CGraphicOps& ops) override;
    void SetSelectedHandle(int handle) override;
    void SetSelectedPeg(AS_DopeSheetLevelObj* level) override;
    void SetSelectedBaseLevelElement(AS_BaseLevelElement* element) override;
    void SetSelectedEffectLevel(AS_EffectLevel* level) override;
    bool InInteractiveMode() override;
    void SetEmptySelection() override;
    void ResetTool(SP_ToolContext& context) override { OnLButtonUp(context, m_lastFlags, m_lastPoint); }

    // The box's corners through the matrix, enclosed.
    static void TransformBBox(GR_Box2d& box, VS_Matrix const& matrix);
    // The drawings and images under a drop-shadow level at the current
    // frame, in the level's parent space; empty for any other level.
    static void GetShadowLevelBBox(AS_DopeSheetLevelObj* level, GR_Box2d& box);
    // The press-relative direction rules of Shift for the selected handle.
    void ConstraintPosition(VS_Vector& point) const;
    void SetTransformMode(CGraphicOps& ops);
    // The placement a drag to the point gives, from the effect's present one.
    void SetTransformFactor(GR_Vector2d& xAxis, GR_Vector2d& yAxis, GR_Point2d& origin, VS_Vector const& point);
    void DrawShadowFurnitures(CGraphicOps& ops);
    void DrawShadowFurnitures(CGraphicOps& ops, VS_Matrix& model, VS_Vector& origin, bool unused, CDRect& rect);
    void ModelToWorldCoordinate(CGraphicOps* ops, VS_Vector const& model, VS_Vector& world) const;
    void DeviceToModelCoordinate(CGraphicOps* ops, bool unused, UT_Point const& point, VS_Vector& model);
    void CreateShadowCommand(SP_ToolContext& context);

    int GetSelectedHandle() const { return m_selectedHandle; }
    int GetShadowBoxWidth() const { return m_boxWidth; }
    int GetShadowBoxHeight() const { return m_boxHeight; }
    DC_InteractiveShadowCommand* GetCommand() const { return m_command.get(); }

private:
    FX_DropShadow* CurrentShadow() const;
    void Redraw(SP_ToolContext& context);

    VS_Matrix m_parentMatrix;
    AS_DopeSheetLevelObj* m_level = nullptr;
    std::unique_ptr<DC_InteractiveShadowCommand> m_command;
    int m_selectedHandle = eNoHandle;
    VS_Vector m_pressPoint;
    VS_Vector m_pressXAxis;
    VS_Vector m_pressYAxis;
    double m_previous[2] = {0.0, 0.0};
    VS_Vector m_currentWorld;
    VS_Vector m_pressWorld;
    VS_Vector m_grab;
    UT_Point m_lastPoint{0, 0};
    PL_Keyboard::Flags m_lastFlags{false};
    int m_cursor = 1;
    int m_boxWidth = 500;
    int m_boxHeight = 500;
    bool m_picked = false;
};
