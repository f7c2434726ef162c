#pragma once

// DT_ToolManager: the base of the two tool managers, the drawing-tool
// manager of the drawing view and the scene-planning manager of the scene
// views. The canvas views hand it everything a user does on a canvas: mouse
// messages, keys, tablet proximity, cursor moves, playback start and stop,
// and the edit commands. The application makes one of each per project,
// makes each the other's twin and marks one current; from then on exactly
// one of the pair is current. A manager emits ToolSelected() after every
// tool selection.

#include "GUI/Windows/GUT_ToolManagerInterface.h"
#include "Service/UtilitiesSrv/PL_Keyboard.h"
#include "Service/UtilitiesSrv/UT_Point.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QObject>

class CCanvasViewInterface;
class GUT_CmdUI;
class PL_Window;
class UT_Dialog;

class DT_ToolManager : public QObject, public GUT_ToolManagerInterface
{
    Q_OBJECT

public:
    // What the views pass.
    enum DrawingViewToolMessage {
        eLButtonDown = 0,
        eLButtonUp = 1,
        eMouseMove = 2,
        eLButtonDblClk = 3,
        eRButtonUp = 4,
    };
    enum ProximityMessage { eEnterProximity = 0, eLeaveProximity = 1 };
    enum PointerTypeMessage { ePenTip = 0, ePenEraser = 1 };

    explicit DT_ToolManager(const char* name);
    // A current manager going leaves its twin current and twinless.
    ~DT_ToolManager() override;

    virtual bool OnKeyUp(PL_Keyboard::Key key) = 0;
    virtual bool OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text) = 0;
    // True when a current tool existed and was allowed to work.
    virtual bool HandleToolMessage(DrawingViewToolMessage message, PL_Keyboard::Flags flags, UT_Point const* points,
                                   float* pressures, int count, PL_Window const& window) = 0;
    virtual void HandlerProximity(ProximityMessage, PointerTypeMessage) {}
    virtual void OnCursorMove(UT_Point const&, PL_Window&) {}
    virtual void OnCursorLeave(PL_Window&) {}
    virtual void ResetCurrentTool() = 0;
    virtual void SetCurrentCursor(UT_Point const& point) = 0;
    virtual void OnInteractivePlaybackStart() = 0;
    virtual void OnInteractivePlaybackStop() = 0;
    virtual bool currentToolNeedsCoalescing() const = 0;

    DT_ToolManager* GetTwinToolManager() const { return m_twin; }
    // One direction only; the application calls it on both managers.
    void SetTwinToolManager(DT_ToolManager* twin) { m_twin = twin; }
    bool IsCurrentToolManager() const override { return m_current; }
    // Gives this manager `current` and its twin the opposite when it held
    // the same.
    void SetCurrentToolManager(bool current);
    // The canvas view of the focused widget, as the application reports it.
    CCanvasViewInterface* GetCanvasViewWithFocus() const;
    // The view this manager chiefly works in (the scene-planning manager's
    // camera view); null when it has none.
    virtual CCanvasViewInterface* GetMainCanvasView() const { return nullptr; }

    QObject* GetToolManagerObject() override { return this; }

signals:
    void ToolSelected();

public slots:
    // The edit commands; here they do nothing and stay disabled.
    virtual void cut() {}
    virtual void updateCut(GUT_CmdUI* i_cmdUI);
    virtual void copy() {}
    virtual void updateCopy(GUT_CmdUI* i_cmdUI);
    virtual void paste() {}
    virtual void updatePaste(GUT_CmdUI* i_cmdUI);
    virtual void OnEditPasteSpecial(UT_Dialog* pasteDlg);
    virtual void OnUpdateEditPasteSpecial(GUT_CmdUI* i_cmdUI);
    virtual void OnClear() {}
    virtual void OnUpdateClear(GUT_CmdUI* i_cmdUI);
    virtual void selectAll() {}
    virtual void updateSelectAll(GUT_CmdUI* i_cmdUI);
    virtual void deselect() {}
    virtual void updateDeselect(GUT_CmdUI* i_cmdUI);

private:
    DT_ToolManager* m_twin = nullptr;
    bool m_current = true;
};
