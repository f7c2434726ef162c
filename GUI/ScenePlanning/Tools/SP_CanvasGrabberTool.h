#pragma once

// The grabber (tool 9) and the zoom tool (tool 10) of the scene views: they
// pan and zoom the current view's parameters, never the scene, and make no
// undoable step.

#include "GUI/ScenePlanning/Tools/SP_CanvasTool.h"
#include "Service/Geometry/GR_Point2d.h"

#include <memory>

class DT_RectRecorder;
class VL_View;

class SP_CanvasGrabberTool : public SP_CanvasTool
{
public:
    ~SP_CanvasGrabberTool() override = default;

    Cursor GetInteractiveCursor(SP_ToolContext&, UT_Point const&) override { return m_cursorId; }
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    // Pans with the last point of the batch, whether dragging or not.
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    // Arrow keys move the view by a quarter unit; every key is handled.
    bool OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool autoRepeat) override;
    bool InInteractiveMode() override { return m_dragging; }
    void ResetTool(SP_ToolContext& context) override { OnLButtonUp(context, m_lastFlags, m_lastPoint); }

    GR_Point2d const& GetAnchor() const { return m_anchor; }

private:
    Cursor m_cursorId = RM_CursorManagerInterface::eHandOpen;
    GR_Point2d m_anchor{0.0, 0.0};
    bool m_dragging = false;
    UT_Point m_lastPoint{0, 0};
    PL_Keyboard::Flags m_lastFlags{false};
};

class SP_CanvasZoomTool : public SP_CanvasTool
{
public:
    SP_CanvasZoomTool();
    ~SP_CanvasZoomTool() override;

    // 43 while the option key is down on the live keyboard, else 44.
    Cursor GetInteractiveCursor(SP_ToolContext&, UT_Point const&) override;
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    // One more click at the point.
    void OnLButtonDblClk(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext&, PL_Keyboard::Key, bool) override { return true; }
    // The rubber band's outline in the views of the type the drag began in.
    void Draw(CGraphicOps& ops) override;
    bool InInteractiveMode() override { return m_active; }
    void ResetTool(SP_ToolContext& context) override { OnLButtonUp(context, m_lastFlags, m_lastPoint); }

    bool IsZoomedOutAtPress() const { return m_zoomedOutAtPress; }
    bool HasRectRecorder() const { return m_rectRecorder != nullptr; }

private:
    Cursor m_cursorId = RM_CursorManagerInterface::eZoomIn;
    bool m_active = false;
    bool m_zoomedOutAtPress = false;
    UT_Point m_pressPoint{0, 0};
    UT_Point m_currentPoint{0, 0};
    VL_View* m_pressView = nullptr;
    UT_Point m_lastPoint{0, 0};
    PL_Keyboard::Flags m_lastFlags{false};
    std::unique_ptr<DT_RectRecorder> m_rectRecorder;
};
