#pragma once

// The canvas tools: they change how the drawing view shows the drawing,
// never the drawing. DT_CanvasMoveTool pans the view, DT_CanvasZoomTool
// zooms it by clicks or a dragged box, DT_CanvasRotateTool turns it about the
// centre of the view. While a drag runs they redraw the whole canvas with
// temporary view parameters and put the view back; the view changes on
// release. They make no undo steps, work on locked drawings, and stay when
// an override is reset, so each can serve as a momentary override.

#include "GUI/ToolFramework/CDrawTool.h"

#include <memory>

class DT_BezierPathRecorder;
class VL_View;

class DT_CanvasTool : public CDrawTool
{
public:
    explicit DT_CanvasTool(DT_ToolContext& context);
    ~DT_CanvasTool() override;

    bool IsSupportingFeature(Feature features) const override { return (features & eViewTool) == features; }
    bool LockedDrawingAware() const override { return true; }
    // The tool's own decoration, drawn over every preview.
    virtual void DrawTool(CGraphicOps& ops) = 0;
    // Redraws the whole canvas as ops describes it, the decoration on top;
    // nothing without a canvas.
    void DrawCanvasOverlay(CGraphicOps& ops);

protected:
    // The drawing view's parameters, or null.
    VL_View* GetView() const;
    void InvalidateCanvas() const;
};

class DT_CanvasMoveTool : public DT_CanvasTool
{
public:
    explicit DT_CanvasMoveTool(DT_ToolContext& context);
    ~DT_CanvasMoveTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override { m_pressed = false; }
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    void DrawTool(CGraphicOps&) override {}

    bool IsPressed() const { return m_pressed; }

private:
    // The pointer's move from the down point, in unzoomed normalised
    // device units.
    GR_Vector2d Displacement(CGraphicOps const& ops, UT_Point const& point) const;

    bool m_pressed = false;
    UT_Point m_down{0, 0};
};

class DT_CanvasRotateTool : public DT_CanvasTool
{
public:
    explicit DT_CanvasRotateTool(DT_ToolContext& context);
    ~DT_CanvasRotateTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override { m_pressed = false; }
    void Draw(CGraphicOps& ops) override { DrawTool(ops); }
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const&) override { return RM_CursorManagerInterface::eRotate; }
    // The rotation sign: turned with the view and kept circular.
    void DrawTool(CGraphicOps& ops) override;

    // The angle in radians from the down point to q about the centre; false
    // when either lies on the centre.
    bool ComputeRotation(UT_Point const& q, float& angle) const;
    bool IsPressed() const { return m_pressed; }

private:
    bool m_pressed = false;
    UT_Point m_down{0, 0};
    UT_Point m_centre{0, 0};
};

class DT_CanvasZoomTool : public DT_CanvasTool
{
public:
    explicit DT_CanvasZoomTool(DT_ToolContext& context);
    ~DT_CanvasZoomTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    // One more zoom step.
    void OnLButtonDblClk(PL_Keyboard::Flags flags, UT_Point const& point) override;
    // The recorder stays.
    void ResetTool() override { m_pressed = false; }
    void Draw(CGraphicOps& ops) override { DrawTool(ops); }
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    void DrawTool(CGraphicOps&) override {}

    bool IsPressed() const { return m_pressed; }
    bool HasMoved() const { return m_moved; }
    DT_BezierPathRecorder const* GetRecorder() const { return m_recorder.get(); }

private:
    std::unique_ptr<DT_BezierPathRecorder> m_recorder;
    bool m_pressed = false;
    UT_Point m_down{0, 0};
    // The pointer has left the 19 x 19 square about the down point.
    bool m_moved = false;
};
