#pragma once

// DT_DrawingToolManager: the tool manager of the drawing view. So far it
// knows its current tool's id.

#include "GUI/ToolFramework/DT_ToolManager.h"

class CCanvasViewInterface;
class GUT_CmdUI;

class DT_DrawingToolManager : public DT_ToolManager
{
    Q_OBJECT

public:
    enum ToolEnum {
        eNoTool = 0,
        eGrabberTool = 1,
        eBrushTool = 2,
        ePencilTool = 3,
        eEraserTool = 4,
        eZoomTool = 24,
        eTextTool = 26,
    };

    DT_DrawingToolManager();

    int GetDrawingToolID() const { return m_toolId; }
    int GetCurrentToolIdentifier() const override { return GetDrawingToolID(); }
    // Makes the tool current, makes this manager current and tells the
    // listeners of ToolSelected().
    void SelectTool(int toolId);

    void SetDrawingView(CCanvasViewInterface* view) { m_drawingView = view; }
    CCanvasViewInterface* GetDrawingView() const { return m_drawingView; }
    // A tool operation (a stroke being drawn) is under way.
    bool ToolInUse() const { return m_toolInUse; }
    void SetToolInUse(bool inUse) { m_toolInUse = inUse; }
    // The text tool is typing, or the manager holds the keyboard.
    bool isGrabbingKeyBoard() const { return m_textTyping && m_toolId == eTextTool || m_grabKeyboard; }
    void SetTextTyping(bool typing) { m_textTyping = typing; }
    void SetGrabKeyboard(bool grab) { m_grabKeyboard = grab; }

    void OnZoomTool() { SelectTool(eZoomTool); }
    void OnGrabberTool() { SelectTool(eGrabberTool); }
    void OnPencilTool() { SelectTool(ePencilTool); }
    void OnEraserTool() { SelectTool(eEraserTool); }
    // Zoom, then Grabber, then Zoom while this manager is current and its
    // tool is one of them; otherwise the group's last choice (Zoom at first).
    void OnCycleZoom();
    void OnUpdateZoomTool(GUT_CmdUI* cmdUI) const;
    void OnUpdateGrabberTool(GUT_CmdUI* cmdUI) const;

private:
    int m_toolId = 0;
    int m_zoomGroupTool = eZoomTool;
    CCanvasViewInterface* m_drawingView = nullptr;
    bool m_toolInUse = false;
    bool m_textTyping = false;
    bool m_grabKeyboard = false;
};
