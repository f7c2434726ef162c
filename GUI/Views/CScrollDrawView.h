#pragma once

// CScrollDrawView: the view frame of an editor window. It shows one editor
// environment at a time (its canvas, its title) with a horizontal strip of
// view resets and a vertical strip of the four view buttons, each beside
// its scroll bar. The scroll bars and the Control-wheel move and zoom the
// canvas view shown; the view buttons ask for another editor in this frame.
// The canvas, the strips and the scroll bars sit on the main window's
// central widget; the strips come from their forms ("forms/
// QUI_HScrollBarButton.ui", "forms/QUI_VScrollBarButton.ui"), and a strip
// whose form is missing is left out. A frame carries a tool bar of its own
// only when the application asks for one. Start-up chooses whether its
// canvases draw with OpenGL.
//
// Every frame takes drops: levels dragged from the sheet, the timeline or
// the library get a stroke preview; library files and files from the
// desktop go into the exposure sheet (as new elements, after the import
// options), or with drops into drawings a dropped picture is vectorised into
// the page element under the pointer. Each drop is one undo step.

#include "GUI/Views/CCanvasView.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/Qt/DD_DropReceiver.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QMainWindow>

#include <memory>
#include <vector>

class AS_CompositionOrder;
class CAnimationSetObj;
class CVNEditorEnvironment;
class DD_DragLevelDescriptorList;
class QGridLayout;
class QScrollBar;
class QShowEvent;
class QToolButton;
class GUT_CmdUI;
class UI_CocoToolBar;
class QFocusEvent;
class QWheelEvent;

class CScrollDrawView : public QMainWindow, public CCanvasListener, public DD_DropReceiver
{
    Q_OBJECT

public:
    static inline bool s_useOpenGL = true;

    CScrollDrawView(QWidget* parent, const char* name);
    ~CScrollDrawView() override;

    CVNEditorEnvironment* GetEditorEnvironment() const { return m_environment; }
    // Shows the environment here: the one shown before is let go, a frame
    // that showed this one shows nothing any more, the canvas moves in and
    // gets the focus, the scroll bars take the view's ranges, and the
    // drawing editor's tools draw in it.
    void SetEditorEnvironment(CVNEditorEnvironment* environment);

    void OnZoomChanged() override { UpdateScrollBars(); }
    // Steps and positions from the view; the values are set without
    // scrolling the view back.
    void UpdateScrollBars();

    QScrollBar* GetHorizontalScrollBar() const { return m_hScroll; }
    QScrollBar* GetVerticalScrollBar() const { return m_vScroll; }

    // Drops: files are offered as a copy, or a link with the link key;
    // levels get a preview and no drop.
    DD_DropMode DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor) override;
    DD_DropMode DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor) override;
    void DragLeave() override;
    bool DropObject(const DD_DropMode& mode, DD_DragObject& drag) override;
    // Switches the drawing tools' preview of the dragged content at the
    // last drag point.
    void DrawPreview(bool show);
    // Whether dragged levels get a stroke preview: not when there are none
    // or the first is a sound level.
    static bool DoPreviewStrokes(const DD_DragLevelDescriptorList* levels);
    const DD_DragMessage& GetLastDragMessage() const { return m_dragMessage; }
    // Whether desktop files wait for the next event-loop turn.
    bool HasPendingFileDrop() const { return m_pendingFiles != nullptr; }

    static const char* const kDropUndoLabel;

public slots:
    void OnHScroll(int value);
    void OnVScroll(int value);
    void OnResetCanvasTransform();
    void OnResetCanvasCenter();
    void OnResetCanvasRotation();
    void OnResetCanvasZoom();
    void OnSceneSwitchviews();
    void OnUpdateResetCanvasTransform(GUT_CmdUI* cmdUI);
    void OnUpdateResetCanvasCenter(GUT_CmdUI* cmdUI);
    void OnUpdateResetCanvasRotation(GUT_CmdUI* cmdUI);
    void OnUpdateResetCanvasZoom(GUT_CmdUI* cmdUI);
    // The frame's own tool bar, when it has one; otherwise nothing.
    void OnShowHideToolbar();
    void OnUpdateShowHideToolbar(GUT_CmdUI* cmdUI);
    void OnCustomizeToolbar();
    void OnUpdateCustomizeToolbar(GUT_CmdUI* cmdUI);
    // Imports the desktop files a drop left for this turn of the event
    // loop, unless their project or scene went meanwhile.
    void DropExtFile();

signals:
    void switchToDrawing(CScrollDrawView* frame);
    void switchToCamera(CScrollDrawView* frame);
    void switchToTop(CScrollDrawView* frame);
    void switchToSide(CScrollDrawView* frame);

protected:
    void wheelEvent(QWheelEvent* event) override;
    // The frame hands its focus on to the canvas.
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Release();
    // Runs the shown view's slot of that name, when it has one.
    void PerformOnView(const char* slot);
    void UpdateOnView(const char* slot, GUT_CmdUI* cmdUI);
    void CheckViewButtons();
    // Made again from "default_tool_bar.xml" when the application asks.
    void RebuildOwnToolBar();

    // The kinds of drags the frame takes, and its widget as their target.
    void RegisterDropTypes();
    // The drag point, at the depth of the world origin, in world units.
    bool DragPointInWorld(double& x, double& y) const;

    // Desktop files dropped outside the drawings, imported one turn later.
    struct PendingFiles
    {
        std::vector<UT_String> files;
        CAnimationSetObj* project = nullptr;
        DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
        AS_COVisIdx position{AS_COVisIdx::eGroup1, -1};
        int frame = 0;
        AS_CompositionOrder* order = nullptr;
        bool openedMark = false;
    };

    CVNEditorEnvironment* m_environment = nullptr;
    DD_DragMessage m_dragMessage;
    std::unique_ptr<PendingFiles> m_pendingFiles;
    QWidget* m_central;
    QGridLayout* m_layout;
    QScrollBar* m_hScroll;
    QScrollBar* m_vScroll;
    // Drawing, camera, side, top.
    QToolButton* m_viewButtons[4] = {};
    UI_CocoToolBar* m_toolBar = nullptr;
};
