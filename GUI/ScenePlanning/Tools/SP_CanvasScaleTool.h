#pragma once

// SP_CanvasScaleTool: tool 6 of the scene views. In the camera view it
// draws the selected peg's or element's box with its far corner and edge
// handles and the scaling pivot; dragging a handle keys the scales at the
// current frame, dragging the pivot moves it, and the arrow keys scale in
// steps of 1.3. Shift or proportional scaling keeps both scales together.

#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Geometry/CDRect.h"

#include <memory>

class C3DFunction;
class CFunctionBase;
class DC_InteractiveScaleCommand;

class SP_CanvasScaleTool : public SP_CanvasTool
{
public:
    SP_CanvasScaleTool();
    ~SP_CanvasScaleTool() override;

    Cursor GetInteractiveCursor(SP_ToolContext&, UT_Point const&) override { return Cursor(m_interactiveCursor); }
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
    bool InInteractiveMode() override;
    void ResetTool(SP_ToolContext& context) override { OnLButtonUp(context, m_lastFlags, m_lastPoint); }

    // The resize cursor of a handle's screen angle, in 15-degree sectors.
    static Cursor GetCursorFromAngle(double degrees);
    // The handle layout of the current level as drawn: the box in the
    // object's own coordinates, the pivot, the handles and their angles.
    struct Furniture
    {
        bool shown = false;
        CDRect box;
        VS_Vector pivot;
        bool pivotActive = false;
        VS_Matrix matrix;
        VS_Vector corner, northSouth, eastWest;
        bool edgeHandles = false;
        double cornerAngle = 0.0, northSouthAngle = 0.0, eastWestAngle = 0.0;
    };
    Furniture GetFurniture(CGraphicOps& ops);
    // The box of a level in its own coordinates, at least 500 units a side
    // for elements.
    void SetExtendedBBox(CDRect& box, AS_DopeSheetLevelObj* level);
    // The factors a mouse point in object coordinates gives the scales.
    void SetScaleFactor(double& ns, double& ew, VS_Vector const& point);
    bool DeviceToModelCoordinate(CGraphicOps* ops, bool translationOnly, UT_Point const& point, VS_Vector& out);
    std::unique_ptr<DC_InteractiveScaleCommand> CreateScaleCommand(SP_ToolContext& context);
    DC_InteractiveScaleCommand* GetCommand() const { return m_command.get(); }
    int GetSelectedHandle() const { return m_selectedHandle; }
    // The function with the value keyed at the frame, a new copy.
    static std::unique_ptr<CFunctionBase> ScalePeg(CFunctionBase* function, int frame, double value);

private:
    void SetScaleMode(CGraphicOps& ops);
    bool ScalePeg(SP_ToolContext& context, PL_Keyboard::Key key);
    bool ScaleElement(SP_ToolContext& context, PL_Keyboard::Key key);
    void Redraw(SP_ToolContext& context);
    // The object's matrix times its parents', the pivot and whether it is live.
    bool ObjectPlacement(AS_DopeSheetLevelObj* level, VS_Matrix& matrix, VS_Vector& pivot, bool& pivotActive);
    double DeviceAngle(CGraphicOps& ops, VS_Matrix const& matrix, VS_Vector const& a, VS_Vector const& b) const;

    VS_Matrix m_parentMatrix;
    AS_DopeSheetLevelObj* m_level = nullptr;
    std::unique_ptr<DC_InteractiveScaleCommand> m_command;
    int m_selectedHandle = -1;
    double m_pressEW = 1.0;
    double m_pressNS = 1.0;
    VS_Vector m_rememberedPivot;
    std::unique_ptr<C3DFunction> m_savedPivot;
    UT_Point m_lastPoint{0, 0};
    PL_Keyboard::Flags m_lastFlags{false};
    int m_interactiveCursor = RM_CursorManagerInterface::eArrow;
};
