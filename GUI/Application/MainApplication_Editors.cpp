// The editors of the open project: the four editor environments with their
// canvas views (the common controls), the view frames that show them, the
// switching of environments between frames and the coalesced refreshes.

#include "GUI/Application/MainApplication.h"
#include "GUI/Documents/CVNDocument.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/Timeline/TL_TimelineGraphicsView.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CInteractivePlaybackControl.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/GUT_DeferredPanel.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace {

// Looks the text up in the translation context "MainApplication", the one tr() uses inside the
// class. A free function has no tr() of its own, so the context is named by hand and must stay the
// same as the class name.
UT_String EditorName(const char* text)
{
    return UT_String(QCoreApplication::translate("MainApplication", text));
}

} // namespace

CInteractivePlaybackControl* MainApplication::CreateInteractivePlaybackControl()
{
    return new CInteractivePlaybackControl(this, m_workingDoc ? m_workingDoc->GetSPOSettingMgr() : nullptr);
}

// Builds the environments first, then ties canvases, environments and tool managers together, and
// makes the frames last. The member pointers are overwritten without a delete, so DeleteCommonCtrl
// has to run before a second call.
void MainApplication::CreateCommonCtrl(SmPtr<DT_DrawingToolManager>& drawingTools,
                                       SmPtr<SP_ScenePlanningToolManager>& sceneTools)
{
    CAnimationSetObj* set = m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr;
    SPO_SettingsMgr* settings = m_workingDoc ? m_workingDoc->GetSPOSettingMgr() : nullptr;
    m_playback = CreateInteractivePlaybackControl();
    if (set && set->GetDopeSheetNotifProxy())
        set->GetDopeSheetNotifProxy()->AddObserver(static_cast<AS_DopeSheetObserverInterface*>(this));
    // Both observer registrations are taken back in DeleteCommonCtrl; a new one added here needs
    // its counterpart there.
    AS_GlobalCellIteratorObservable::GetInstance().AddObserver(static_cast<AS_CellIteratorObserverInterface*>(this));

    // The drawing environment gets the drawing tools only. The other three also get the scene
    // planning tools, which is why DeleteCommonCtrl fetches that manager from the camera
    // environment.
    auto* drawingCanvas = new CDrawingView(set, "DrawingView");
    m_drawingEnv = new CVNEditorEnvironment(EditorName("Drawing View"), drawingTools, new VL_DrawingView(),
                                            drawingCanvas);
    m_cameraEnv = new CVNEditorEnvironment(EditorName("Camera View"), drawingTools, sceneTools, new VL_CameraView(),
                                           new CMainSceneView(set, settings, true, "CameraView"));
    m_topEnv = new CVNEditorEnvironment(EditorName("Top View"), drawingTools, sceneTools, new VL_TopView(),
                                        new CSceneView(set, settings, false, "TopView"));
    m_sideEnv = new CVNEditorEnvironment(EditorName("Side View"), drawingTools, sceneTools, new VL_SideView(),
                                         new CSceneView(set, settings, false, "SideView"));
    for (CVNEditorEnvironment* environment : {m_drawingEnv, m_cameraEnv, m_topEnv, m_sideEnv})
        environment->GetCanvasView()->SetEnvironment(environment);
    GUT_ActionTargetList::RegisterTarget(drawingCanvas);
    if (drawingTools)
        drawingTools->SetDrawingView(drawingCanvas);
    if (sceneTools) {
        // These casts are unchecked. They rely on the scene canvases given to the three
        // environments above, so a change of canvas type there must be followed here.
        sceneTools->SetCameraView(static_cast<CSceneView*>(m_cameraEnv->GetCanvasView()));
        sceneTools->SetTopView(static_cast<CSceneView*>(m_topEnv->GetCanvasView()));
        sceneTools->SetSideView(static_cast<CSceneView*>(m_sideEnv->GetCanvasView()));
    }
    // All four members must be set by now, because CreateEditorsView picks the window name by
    // comparing its argument with them. Without a working document it makes no frame.
    for (CVNEditorEnvironment* environment : {m_drawingEnv, m_topEnv, m_sideEnv, m_cameraEnv})
        CreateEditorsView(environment);
}

// Detaches everything that refers to the canvases before the environments are deleted.
// m_workingDoc must still be set, since the dope sheet observer is found through it.
void MainApplication::DeleteCommonCtrl()
{
    if (CAnimationSetObj* set = m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr)
        if (set->GetDopeSheetNotifProxy())
            set->GetDopeSheetNotifProxy()->RemoveObserver(static_cast<AS_DopeSheetObserverInterface*>(this));
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(static_cast<AS_CellIteratorObserverInterface*>(this));
    if (m_drawingEnv && m_drawingEnv->GetDrawingToolManager())
        m_drawingEnv->GetDrawingToolManager()->SetDrawingView(nullptr);
    // Must come before the loop below, which deletes the camera environment that leads to this
    // manager.
    if (SP_ScenePlanningToolManager* sceneTools =
            m_cameraEnv ? m_cameraEnv->GetScenePlanningToolManager().get() : nullptr) {
        sceneTools->SetCameraView(nullptr);
        sceneTools->SetTopView(nullptr);
        sceneTools->SetSideView(nullptr);
        // The current view can be one of the three views just taken away, so it is cleared as
        // well.
        sceneTools->SetCurrentView(nullptr);
    }
    // Goes over the addresses of the members, so each is reset to null as well as deleted. The
    // refresh and switching methods test these pointers and then do nothing.
    for (CVNEditorEnvironment** environment : {&m_drawingEnv, &m_cameraEnv, &m_topEnv, &m_sideEnv}) {
        delete *environment;
        *environment = nullptr;
    }
    // The pointer may name a canvas of the closed project. If kept, a new canvas at the same
    // address could miss a refresh.
    m_skipRefresh = nullptr;
    delete m_playback;
    m_playback = nullptr;
}

void MainApplication::CreateEditorsView(CVNEditorEnvironment* environment)
{
    if (!m_workingDoc || !environment)
        return;
    // Chosen by identity, not by type; an environment that is none of the four members gets an
    // empty name.
    const char* name = environment == m_drawingEnv ? "DrawingViewWindow"
                     : environment == m_cameraEnv  ? "CameraViewWindow"
                     : environment == m_topEnv     ? "TopViewWindow"
                     : environment == m_sideEnv    ? "SideViewWindow"
                                                   : "";
    auto* frame = new CScrollDrawView(nullptr, name);
    frame->SetEditorEnvironment(environment);
    // Each signal passes on the frame that sent it, so one set of slots serves all the frames.
    connect(frame, &CScrollDrawView::switchToDrawing, this, &MainApplication::switchToDrawing);
    connect(frame, &CScrollDrawView::switchToCamera, this, &MainApplication::switchToCamera);
    connect(frame, &CScrollDrawView::switchToTop, this, &MainApplication::switchToTop);
    connect(frame, &CScrollDrawView::switchToSide, this, &MainApplication::switchToSide);
    // Every frame is listed here, but has no entry in m_windowToView yet. DeleteProjectViews
    // counts on this list to find the frames that never got a window.
    m_editorViews.push_back(frame);
}

// Finds the frame through its window, so a frame without a window is left for DeleteProjectViews.
void MainApplication::DeleteEditorsView(CVNEditorEnvironment* environment)
{
    for (auto it = m_windowToView.begin(); it != m_windowToView.end(); ++it) {
        CScrollDrawView* frame = it->second;
        if (!frame || frame->GetEditorEnvironment() != environment)
            continue;
        DropEditorWindow(it);
        // The drop has erased the entry, so the iterator must not be advanced any more.
        return;
    }
}

// The one place where a window and its frame go together. Both pointers are copied first, as
// erasing the entry invalidates the iterator.
void MainApplication::DropEditorWindow(std::map<QUI_Window*, CScrollDrawView*>::iterator entry)
{
    QUI_Window* window = entry->first;
    CScrollDrawView* frame = entry->second;
    m_windowToView.erase(entry);
    // Ids move between editor windows; only drop the one the layout holds.
    if (m_layoutManager && m_layoutManager->GetWindow(window->windowId()) == window)
        RemoveWindow(window->windowId(), false);
    // Without this the last loop of DeleteProjectViews would delete the frame a second time.
    m_editorViews.erase(std::remove(m_editorViews.begin(), m_editorViews.end(), frame), m_editorViews.end());
    delete window;
    delete frame;
}

// Frames go in three passes: by environment, by remaining window, then those without a window. It
// also works after DeleteCommonCtrl: the environment pointers are null by then and the second pass
// takes every windowed frame.
void MainApplication::DeleteProjectViews()
{
    delete m_dopeSheetView;
    m_dopeSheetView = nullptr;
    delete m_dopeSheetHost;
    m_dopeSheetHost = nullptr;
    delete m_timelineGraphicsView;
    m_timelineGraphicsView = nullptr;
    for (CVNEditorEnvironment* environment : {m_drawingEnv, m_cameraEnv, m_topEnv, m_sideEnv})
        if (environment)
            DeleteEditorsView(environment);
    // A frame whose environment was taken away still has its window: left in
    // the layout it would hold its id against the next project's window.
    while (!m_windowToView.empty())
        DropEditorWindow(m_windowToView.begin());
    // Frames that never got a window.
    for (CScrollDrawView* frame : m_editorViews)
        delete frame;
    m_editorViews.clear();
}

void MainApplication::RemoveWindow(int id, bool deleteWindow)
{
    if (m_layoutManager && m_layoutManager->HasWindow(id))
        m_layoutManager->RemoveWindows(id, deleteWindow);
}

QUI_Window* MainApplication::WindowOfFrame(CScrollDrawView* frame) const
{
    for (const auto& [window, view] : m_windowToView)
        if (view == frame)
            return window;
    return nullptr;
}

// Keeps an environment in one frame at a time: it is assigned if free, brought forward if visible
// elsewhere, and swapped if its window is hidden.
void MainApplication::OnSwitchToEditor(CScrollDrawView* frame, CVNEditorEnvironment* environment)
{
    if (!m_workingDoc || !frame || !environment)
        return;
    CScrollDrawView* shownIn = environment->GetCurrentFrame();
    if (!shownIn) {
        frame->SetEditorEnvironment(environment);
        UpdateEditorWindowID();
        return;
    }
    QUI_Window* target = WindowOfFrame(frame);
    QUI_Window* showing = WindowOfFrame(shownIn);
    // Equal when the frame already shows the environment, and also when neither frame has a window
    // (both null).
    if (target == showing)
        return;
    QWidget* top = showing ? showing->window() : nullptr;
    // Qt counts a minimized window as visible, hence the separate test that restores it. The
    // frames keep their environments here.
    if (top && top->isVisible()) {
        top->raise();
        if (top->isMinimized())
            top->showNormal();
        return;
    }
    auto* other = showing ? qobject_cast<CScrollDrawView*>(showing->internalWidget()) : nullptr;
    if (!other)
        return;
    // Saved before the assignment replaces it. If this frame shows Camera and a hidden one shows
    // Top, asking for Top leaves Top here and Camera in the hidden frame.
    CVNEditorEnvironment* former = frame->GetEditorEnvironment();
    frame->SetEditorEnvironment(environment);
    other->SetEditorEnvironment(former);
    UpdateEditorWindowID();
    frame->setFocus(Qt::ActiveWindowFocusReason);
}

// The four slots differ only in the environment; without a project it is null and OnSwitchToEditor
// ignores the request.
void MainApplication::switchToDrawing(CScrollDrawView* frame)
{
    OnSwitchToEditor(frame, m_drawingEnv);
}

void MainApplication::switchToCamera(CScrollDrawView* frame)
{
    OnSwitchToEditor(frame, m_cameraEnv);
}

void MainApplication::switchToTop(CScrollDrawView* frame)
{
    OnSwitchToEditor(frame, m_topEnv);
}

void MainApplication::switchToSide(CScrollDrawView* frame)
{
    OnSwitchToEditor(frame, m_sideEnv);
}

// Each call restarts the wait of one second: requests at 0, 400 and 900 ms give a single refresh
// at 1900 ms.
void MainApplication::RefreshAllEditors(CCanvasView* except)
{
    if (!m_refreshEditorsTimer)
        return;
    // A canvas is left out only if every request of the batch named it. A request except A
    // followed by one except B sets null, and null then stays, so both are redrawn.
    if (!m_refreshEditorsTimer->isActive())
        m_skipRefresh = except;
    else if (except != m_skipRefresh)
        m_skipRefresh = nullptr;
    m_refreshEditorsTimer->setSingleShot(true);
    m_refreshEditorsTimer->start(1000);
}

// Redraws only canvases whose environment is in a frame. The skipped canvas is forgotten
// afterwards, so that it doesn't carry over to the next batch.
void MainApplication::RefreshAllEditorsDelayed()
{
    for (CVNEditorEnvironment* environment : {m_drawingEnv, m_cameraEnv, m_topEnv, m_sideEnv})
        if (environment && environment->GetCurrentFrame() && environment->GetCanvasView() != m_skipRefresh)
            environment->GetCanvasView()->InvalidateCanvas();
    m_skipRefresh = nullptr;
    // When called directly, this also settles a refresh still waiting on the timer.
    if (m_refreshEditorsTimer)
        m_refreshEditorsTimer->stop();
}

void MainApplication::RefreshAllViewsFromRenderer()
{
    // Unlike RefreshAllEditors, a running timer is not restarted. Requests at 0, 50 and 90 ms give
    // one refresh at 100 ms, so a steady stream of frames cannot put it off.
    if (!m_refreshViewsTimer || m_refreshViewsTimer->isActive())
        return;
    m_refreshViewsTimer->setSingleShot(true);
    m_refreshViewsTimer->start(100);
}

void MainApplication::RefreshAllViewsFromRendererDelayed()
{
    RefreshStatusBar();
    if (m_cameraEnv)
        m_cameraEnv->GetCanvasView()->InvalidateCanvas();
}
