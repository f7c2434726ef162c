/*
 * Shows a scene, optionally through its camera, and finds the scene elements under a point. The
 * canvas holds one object that draws the scene, followed by overlays that draw only while a
 * drawing tool works on a drawing level. Scene, settings and cell iterator notifications bring the
 * view's state up to date and, for most changes, ask for a redraw; the paint then decides whether
 * OpenGL or software draws the frame. During playback, paints are timed so that the faster way is
 * chosen, and the choice is reset when the next playback starts. Picking draws the same canvas
 * objects into a separate picture, which is kept until the view is invalidated or drawn again.
 */
#include "GUI/Views/CCanvasView.h"

#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ScenePlanning/Tools/SP_PickableObject.h"
#include "GUI/ScenePlanning/Tools/SP_SceneCanvasAdapter.h"
#include "Service/Canvas/OpenGL/VS_CanvasGL.h"
#include "Service/Compositing/GR_PickingCanvas.h"
#include "Service/Canvas/Picking/VS_PickingCanvas.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Views/CGridControl.h"
#include "GUI/Views/CVNFramesProbe.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/COnionSkinControl.h"
#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include <GL/gl.h>

// One of the camera view's own objects over the scene: it draws only while
// the view is a valid drawing context, where the scene object last found
// the current drawing.
class CSceneView::DrawingContextObject : public CCanvasObj
{
public:
    // Each kind is one layer over the scene. The order on screen comes from AttachCanvasObj, not
    // from the order of these values.
    enum Kind { eNothing, eGridUnderlay, eCurrentDrawing, eDrawingOverlay, eGridOverlay, eDrawingTools };
    DrawingContextObject(CSceneView& view, Kind kind, CCanvasObj* currentDrawing = nullptr)
        : m_view(view)
        , m_kind(kind)
        , m_currentDrawing(currentDrawing)
    {}
    // Deletes the adapter for eCurrentDrawing; for the other kinds the pointer is null, which
    // delete accepts.
    ~DrawingContextObject() override { delete m_currentDrawing; }
    void Draw(CGraphicOps& ops) override
    {
        // Tested at each draw, not when the object is attached, so the layers come and go with the
        // current level and tool while staying in the canvas list.
        if (!m_view.IsValidDrawingContext())
            return;
        // The overlays take the matrix the scene object holds for the current drawing, so it has
        // to draw before them. Without a scene object the matrix is left as it was.
        if (SP_SceneCanvasAdapter* scene = m_view.GetSceneObject())
            ops.SetModelMatrix(scene->GetCurrentMatrix());
        CVNEditorEnvironment* environment = m_view.GetEnvironment();
        // Stays null without an environment; the two tool layers then draw nothing, while the grid
        // and the current drawing don't need it.
        DT_DrawingToolManager* tools = environment ? environment->GetDrawingToolManager().get() : nullptr;
        switch (m_kind) {
        case eNothing:
            break;
        case eGridUnderlay:
            if (CGridControl* grid = m_view.GetGridControl())
                grid->DrawUnderlay(ops);
            break;
        case eCurrentDrawing:
            if (m_currentDrawing)
                m_currentDrawing->Draw(ops);
            break;
        case eDrawingOverlay:
            if (tools)
                tools->DrawDrawingOverlay(ops);
            break;
        case eGridOverlay:
            if (CGridControl* grid = m_view.GetGridControl())
                grid->DrawOverlay(ops);
            break;
        case eDrawingTools:
            if (tools)
                tools->Draw(ops);
            break;
        }
    }

private:
    CSceneView& m_view;
    Kind m_kind;
    // The base's current-drawing adapter, owned here as the canvas owns
    // this object.
    CCanvasObj* m_currentDrawing;
};

// Registers with the settings and with the scene notifications, each only if it exists. The
// destructor undoes both, so the settings manager must outlive the view.
CSceneView::CSceneView(CAnimationSetObj* set, SPO_SettingsMgr* settings, bool camera, const char* name)
    : QVX_BaseDrawingView(set, name)
    , m_settings(settings)
    , m_picking(std::make_unique<GR_PickingCanvas>())
    , m_camera(camera)
{
    SetSceneBackground(camera);
    GetGrOps()->SetRenderMode(false);
    if (m_settings)
        m_settings->AddObserver(this);
    if (set && set->GetDopeSheetNotifProxy())
        set->GetDopeSheetNotifProxy()->AddObserver(static_cast<AS_DopeSheetObserverInterface*>(this));
}

CSceneView::~CSceneView()
{
    if (m_settings)
        m_settings->RemoveObserver(this);
    // Removes the same base pointer that the constructor added; otherwise the notifier would go on
    // calling a destroyed view.
    if (CAnimationSetObj* set = GetAnimationSet(); set && set->GetDopeSheetNotifProxy())
        set->GetDopeSheetNotifProxy()->RemoveObserver(static_cast<AS_DopeSheetObserverInterface*>(this));
}

// Brings the camera, background and motion paths in line with a scene change. Kinds without a
// branch of their own still reach the redraw at the end.
void CSceneView::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    // The scene is about to change and eCurrentSceneChanged does the work, so nothing is refreshed
    // or redrawn for this one.
    if (data.kind == AS_DopeSheetUpdateData::eCurrentSceneChanging)
        return;
    if (data.subject == AS_DopeSheetUpdateData::eSceneElementSubject
        && data.kind == AS_DopeSheetUpdateData::eSplineChanged) {
        // An edited spline shapes the peg's motion path, so the path is marked dirty before the
        // redraw. Levels that aren't pegs, or have no path, are passed over.
        if (auto* peg = dynamic_cast<AS_PegLevelBase*>(data.level))
            if (C3DFunction* path = peg->GetPegMotionPath())
                path->MakeDirty();
    } else if (data.subject == AS_DopeSheetUpdateData::eSceneSubject) {
        VL_View* view = GetViewParameters();
        // Lets go of the camera before its scene is destroyed, so that no redraw in between uses a
        // dead pointer.
        if (data.kind == AS_DopeSheetUpdateData::eSceneDeleting && view) {
            view->SetCamera(nullptr);
        } else if (data.kind == AS_DopeSheetUpdateData::eSceneDeleted
                   || data.kind == AS_DopeSheetUpdateData::eCurrentSceneChanged) {
            // A view with no animation set of its own falls back on the global one.
            CAnimationSetObj* set = GetAnimationSet() ? GetAnimationSet() : CAnimationSetObj::s_pAS;
            CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
            if (view)
                view->SetCamera(scene ? scene->GetCurrentCamera() : nullptr);
            UpdateCanvasBackgroundColor();
        } else if (data.kind == AS_DopeSheetUpdateData::eScenePropertiesChanged) {
            UpdateCanvasBackgroundColor();
        }
    } else if (data.subject == AS_DopeSheetUpdateData::ePreferencesSubject
               || data.subject == AS_DopeSheetUpdateData::eSceneTransitionSubject) {
        UpdateCanvasBackgroundColor();
    }
    InvalidateCanvas();
}

// Drawing tools handle input only in a camera view, with their manager current and a tool ID other
// than 0; otherwise scene planning does. Unlike IsValidDrawingContext, this doesn't look at the
// level type.
DT_ToolManager* CSceneView::GetToolManager() const
{
    CVNEditorEnvironment* environment = GetEnvironment();
    if (!environment)
        return nullptr;
    DT_DrawingToolManager* drawing = environment->GetDrawingToolManager().get();
    if (drawing && drawing->IsCurrentToolManager() && drawing->GetDrawingToolID() != 0 && m_camera)
        return drawing;
    SP_ScenePlanningToolManager* scene = environment->GetScenePlanningToolManager().get();
    // Asking for the manager has a side effect: this view becomes the scene planning manager's
    // current view, even though the method is const.
    if (scene)
        scene->SetCurrentView(const_cast<CSceneView*>(this));
    return scene;
}

// True when a camera view shows its decorations, the current level is a vector drawing or page
// level, and a drawing tool is active. The overlay objects draw nothing unless all of this holds.
bool CSceneView::IsValidDrawingContext() const
{
    if (!m_camera || !m_drawSelectionAndDecoration)
        return false;
    AS_DopeSheetLevelObj* level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
    if (!level
        || (level->GetLevelType() != AS_DopeSheetLevelType::eVectorDrawingLevel
            && level->GetLevelType() != AS_DopeSheetLevelType::ePageLevel))
        return false;
    CVNEditorEnvironment* environment = GetEnvironment();
    DT_DrawingToolManager* drawing = environment ? environment->GetDrawingToolManager().get() : nullptr;
    return drawing && drawing->IsCurrentToolManager() && drawing->GetDrawingToolID() != 0;
}

// Fills the canvas once. Without an environment it returns before setting m_attached, so a later
// call can still do the work.
void CSceneView::AttachCanvasObj()
{
    CVNEditorEnvironment* environment = GetEnvironment();
    if (m_attached || !environment)
        return;
    m_attached = true;
    m_sceneObject = new SP_SceneCanvasAdapter(environment->GetScenePlanningToolManager().get(),
                                              environment->GetDrawingToolManager().get(), m_settings,
                                              environment->GetView(), GetOnionSkinControl());
    CCanvas* canvas = GetCanvas();
    // The scene object must be added first: Draw limits itself to index 0 during a transition, and
    // the overlays count from index 1.
    canvas->AddCanvasObj(m_sceneObject);
    if (GetGridControl())
        canvas->AddCanvasObj(new DrawingContextObject(*this, DrawingContextObject::eGridUnderlay));
    // The scene object composes the onion skins itself: this one draws
    // nothing.
    if (GetOnionSkinControl())
        canvas->AddCanvasObj(new DrawingContextObject(*this, DrawingContextObject::eNothing));
    canvas->AddCanvasObj(
        new DrawingContextObject(*this, DrawingContextObject::eCurrentDrawing, CreateCellIteratorCanvasAdapter()));
    canvas->AddCanvasObj(new DrawingContextObject(*this, DrawingContextObject::eDrawingOverlay));
    if (GetGridControl())
        canvas->AddCanvasObj(new DrawingContextObject(*this, DrawingContextObject::eGridOverlay));
    canvas->AddCanvasObj(new DrawingContextObject(*this, DrawingContextObject::eDrawingTools));
    // Index 0 is the scene, so everything added after it counts as overlay.
    canvas->SetFirstOverlayIndex(1);
}

// The onion skin and grid controls get their canvas before the base initialises, and the canvas
// objects are attached last. OnDisconnect lets the base disconnect first, then takes the canvas
// away from both controls.
void CSceneView::OnInitialUpdate()
{
    if (COnionSkinControl* onionSkin = GetOnionSkinControl())
        onionSkin->SetCanvas(GetCanvas());
    if (CGridControl* grid = GetGridControl())
        grid->SetCanvas(GetCanvas());
    CCanvasView::OnInitialUpdate();
    AttachCanvasObj();
}

void CSceneView::OnDisconnect()
{
    CCanvasView::OnDisconnect();
    if (CGridControl* grid = GetGridControl())
        grid->SetCanvas(nullptr);
    if (COnionSkinControl* onionSkin = GetOnionSkinControl())
        onionSkin->SetCanvas(nullptr);
}

// Draws nothing until AttachCanvasObj has made the scene object and the scene planning tools have
// a camera view.
void CSceneView::Draw(CGraphicOps& ops)
{
    CVNEditorEnvironment* environment = GetEnvironment();
    SP_ScenePlanningToolManager* sceneTools = environment ? environment->GetScenePlanningToolManager().get() : nullptr;
    if (!m_sceneObject || !sceneTools || !sceneTools->GetCameraView())
        return;
    // Read at each paint, so a change made by OnShowCurrentDrawingOnTop takes effect with the
    // redraw it asks for.
    if (DT_DrawingToolManager* drawing = environment->GetDrawingToolManager().get())
        m_sceneObject->SetCurrentDrawingOnTop(drawing->GrabToolSettings().GetDrawOnTop());
    // Until a scene notification names it, the view looks through the
    // scene's current camera.
    VL_View* view = GetViewParameters();
    // Only an empty camera is filled in, so one set by a notification stays. A scene without a
    // current camera gives its default one.
    if (view && !view->GetCamera()) {
        CDopeSheetObj* scene = GetAnimationSet() ? GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
        if (scene)
            view->SetCamera(scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera());
    }
    if (CDopeSheetObj* scene = AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet())
        if (scene->GetPalList())
            ops.AttachPalettes(scene->GetPalList(), scene->GetId());
    SetUpDraw(ops);
    // The renderers draw for the camera view's picture, whatever the
    // context served before.
    const int purpose = ops.GetRenderPass();
    ops.SetRenderPass(1);
    const unsigned count = unsigned(GetCanvas()->GetCanvasObjs().size());
    // In transition mode only the first canvas object, the scene, is drawn, which leaves the
    // overlays out; otherwise all of them are.
    DrawCanvasObjects(ops, 0, m_sceneObject->IsTransitionMode() ? 1u : count);
    ops.SetRenderPass(purpose);
}

namespace {
// One hook shared by all views, created on first use. While it is empty, OnDraw uses the times it
// measured.
std::function<double(bool, double)>& FrameTimes()
{
    static std::function<double(bool, double)> times;
    return times;
}
} // namespace

void CSceneView::SetFrameTimesForTesting(std::function<double(bool software, double ms)> times)
{
    FrameTimes() = std::move(times);
}

// Timing matters only where there are two ways to choose from: a camera view drawing with OpenGL,
// with the preference set to the fastest frames.
bool CSceneView::ChoosesFaster() const
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    return m_camera && DrawsWithOpenGL() && preferences
           && preferences->cameraViewFrames == PR_Preferences::eFastestFrames;
}

// Says whether the next frame is drawn in software. A trial, the playback's choice or the
// preference can ask for it; failing that, a visible effect level covering the current frame does,
// unless effects are disabled.
bool CSceneView::NeedsSoftwarePass() const
{
    if (!m_camera)
        return false;
    // Index 1 of m_timed counts software frames and index 0 OpenGL ones. From 0 and 0 the test 0
    // <= 0 picks software; with one software frame timed, 1 <= 0 fails and OpenGL gets its turn
    // unless an effect below needs software.
    if (ChoosesFaster() && m_playing && m_chosen < 0) {
        // The timed frames of a playback, software first, in turn.
        if (m_timed[1] <= m_timed[0])
            return true;
    } else if (ChoosesFaster() && m_chosen >= 0) {
        // A choice made during playback outranks the preference and holds after the stop, since
        // m_playing isn't tested here. A choice of 0 still goes on to the effect test.
        if (m_chosen == 1)
            return true;
    } else if (PR_Preferences* preferences = PR_Preferences::GetInstance();
               preferences && preferences->CameraViewInSoftware()) {
        return true;
    }
    // Disabling effects only skips the test below; software asked for by a trial, choice or
    // preference has already returned true.
    if (m_settings && m_settings->DisableAllEffects())
        return false;
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_SPCompositionOrder* order = cells.GetCompositionOrder();
    const int frame = cells.GetCurrentFrame();
    for (int i = 0; order && i < order->GetSize(); ++i) {
        auto* effect = dynamic_cast<AS_EffectLevel*>(order->GetLevelPtr(unsigned(i)));
        // Both ends of the effect's range count: with frames 5 to 10, frame 10 still needs
        // software and frame 11 doesn't.
        if (effect && order->IsSceneVisible(i) && frame >= effect->FirstFrame() && frame <= effect->LastFrame())
            return true;
    }
    return false;
}

// Judges the chosen way by mean frame time over a run of frames. Too slow a first run switches to
// the other way, and the next run then decides whether to stay there. At m_switches 2 the matter
// is settled and OnDraw stops calling this.
void CSceneView::Watch(double ms)
{
    m_watchedMs += ms;
    if (++m_watched < (m_switches == 0 ? kWatchedFrames : kJudgedFrames))
        return;
    const double mean = m_watchedMs / m_watched;
    // Cleared before any early return, so each run of frames is averaged on its own.
    m_watched = 0;
    m_watchedMs = 0;
    if (m_switches == 0) {
        // Within the rate, with a margin for the rest of a frame's turn.
        CAnimationSetObj* set = GetAnimationSet() ? GetAnimationSet() : CAnimationSetObj::s_pAS;
        const int rate = set ? set->GetPlaybackFrameRate() : 0;
        // At 24 frames a second a frame has 41.7 ms and the limit is 37.5 ms: a mean of 36 keeps
        // the current way, while 40 causes a switch. Without a usable rate there is no limit to
        // compare with, so nothing changes.
        if (rate <= 0 || mean <= 0.9 * 1000.0 / rate)
            return;
        // Kept for the comparison after the switch, which is against the way just left and no
        // longer against the rate.
        m_leftMs = mean;
    } else if (mean <= m_leftMs) {
        // The new way is at least as fast as the one left, so it stays and watching ends.
        m_switches = 2;
        return;
    }
    // Reached at most twice in a playback: to try the other way, and to go back if its mean is
    // higher. If 40 ms was left for a way that takes 45, the second pass returns to the first.
    m_chosen = 1 - m_chosen;
    ++m_switches;
}

// Paints the frame and feeds its duration to the choice between OpenGL and software. The first
// frames of a playback are trials; once a way is chosen, its frames go to Watch until that
// settles.
void CSceneView::OnDraw()
{
    const bool timed = ChoosesFaster() && m_playing && m_chosen < 0;
    const bool watched = ChoosesFaster() && m_playing && m_chosen >= 0 && m_switches < 2;
    // Asked before painting, because the counters change below and the time must be credited to
    // the way that drew this frame.
    const bool software = NeedsSoftwarePass();
    QElapsedTimer clock;
    clock.start();
    CCanvasView::OnDraw();
    m_drewInSoftware = software || !DrawsWithOpenGL();
    if (timed) {
        // Timed until the frame is on the screen, not when its commands are
        // queued.
        if (auto* gl = dynamic_cast<VS_CanvasGL*>(GetGLCanvas()); gl && gl->Current())
            glFinish();
        double ms = double(clock.nsecsElapsed()) * 1e-6;
        if (FrameTimes())
            ms = FrameTimes()(software, ms);
        const int way = software ? 1 : 0;
        // The best time of each way counts, not the mean, so one slow trial doesn't decide. Times
        // of 30, 12 and 14 ms give 12; the first frame replaces whatever an earlier playback left.
        m_fastest[way] = m_timed[way] == 0 ? ms : std::min(m_fastest[way], ms);
        ++m_timed[way];
        // Decided once both ways have enough trials. Equal times go to OpenGL, since software has
        // to be strictly faster.
        if (m_timed[0] >= kTimedFrames && m_timed[1] >= kTimedFrames)
            m_chosen = m_fastest[1] < m_fastest[0] ? 1 : 0;
    } else if (watched) {
        // Not waited for on the screen: that would hold up every frame.
        double ms = double(clock.nsecsElapsed()) * 1e-6;
        if (FrameTimes())
            ms = FrameTimes()(software, ms);
        Watch(ms);
    }
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    if (!m_camera || !DrawsWithOpenGL() || !preferences || preferences->FramesMeasured()
        || preferences->cameraViewFrames != PR_Preferences::eFastestFrames)
        return;
    // After this paint, so that the window is up before the measure; the
    // measure itself is taken once.
    QTimer::singleShot(0, this, [this] {
        QWidget* canvas = GetCanvasWidget();
        if (canvas && CVNMeasureFramesOnce(canvas->width(), canvas->height())
            && PR_Preferences::GetInstance()->CameraViewInSoftware())
            InvalidateCanvas();
    });
}

// Tracks the start and stop of playback for the frame timing, and the transition mode for Draw.
// Both are set before the base class handles the notification.
void CSceneView::OnUpdateCellIterator(AS_CellIteratorObserverData const& data)
{
    // Relies on the order of the enumerators: states after ePlaybackStopped are ignored, and don't
    // reach the base either.
    if (data.state == AS_CellIteratorObserverData::eTransitionPlaybackStep
        || data.state > AS_CellIteratorObserverData::ePlaybackStopped)
        return;
    if (m_sceneObject && m_camera) {
        if (data.state == AS_CellIteratorObserverData::ePlaybackFrameAdvanced)
            m_sceneObject->SetTransitionMode(data.flag != 0, data.extra);
        else if (data.state == AS_CellIteratorObserverData::ePlaybackStopped)
            m_sceneObject->SetTransitionMode(false, 0);
    }
    // Only the first advanced frame after a stop gets in here; later ones find m_playing set and
    // keep their counts.
    if (m_camera && data.state == AS_CellIteratorObserverData::ePlaybackFrameAdvanced && !m_playing) {
        // A playback starts: its first frames are timed anew.
        m_playing = true;
        m_timed[0] = m_timed[1] = 0;
        m_chosen = -1;
        m_watched = m_switches = 0;
        m_watchedMs = m_leftMs = 0;
    } else if (data.state == AS_CellIteratorObserverData::ePlaybackStopped) {
        m_playing = false;
    }
    QVX_BaseDrawingView::OnUpdateCellIterator(data);
}

void CSceneView::OnUpdateSPSettings(SPO_SettingsUpdateData const& data)
{
    // These three concern only the range that playback runs over, so they cause no redraw; other
    // settings changes do.
    if (data.kind == SPO_SettingsUpdateData::ePlaybackStartFrameChanged
        || data.kind == SPO_SettingsUpdateData::ePlaybackEndFrameChanged
        || data.kind == SPO_SettingsUpdateData::ePlaybackFreeRangeChanged)
        return;
    InvalidateCanvas();
}

namespace {
// (4/3)^14: the deepest zoom step of the scene projections.
double SceneScale()
{
    return std::pow(4.0 / 3.0, 14.0);
}

double SceneRadians(double degrees)
{
    return degrees * 3.14159265358979323846 / 180.0;
}
} // namespace

// Size of the visible part in scroll units: the window's longer side gets the scale divided by the
// zoom, the shorter its share. A 16 by 9 window gives 56 by 31 at zoom 1 and 28 by 15 at zoom 2.
// Without a view both are 0.
void CSceneView::GetCanvasDimension(int& width, int& height) const
{
    width = height = 0;
    VL_View* view = const_cast<CSceneView*>(this)->GetViewParameters();
    if (!view)
        return;
    const double s = float(SceneScale() / view->GetCurrentZoomFactor());
    UT_Rect window;
    const_cast<CSceneView*>(this)->GetGrOps()->GetWindowCoord(window);
    const double w = window.right - window.left;
    const double h = window.bottom - window.top;
    // An empty window has no proportions, and dividing by its sides would fail, so both sides get
    // the full length.
    if (w <= 0.0 || h <= 0.0) {
        width = height = int(s);
        return;
    }
    if (w > h) {
        width = int(s);
        height = int(s * h / w);
    } else {
        height = int(s);
        width = int(s * w / h);
    }
}

// Turns the view offset by the view's rotation and scales it, with x negated. An offset of (0.1,
// 0) gives x -224 and y 0 unrotated, and x 0 and y 224 at 90 degrees.
void CSceneView::GetCanvasPosition(int& x, int& y) const
{
    x = y = 0;
    VL_View* view = const_cast<CSceneView*>(this)->GetViewParameters();
    if (!view)
        return;
    const double scale = 40.0 * SceneScale();
    const GR_Point2d offset = view->GetViewOffset();
    const double r = SceneRadians(view->GetViewPoint().rotation);
    x = int(-scale * (offset.x * std::cos(r) - offset.y * std::sin(r)));
    y = int(scale * (offset.x * std::sin(r) + offset.y * std::cos(r)));
}

// Inverse of GetCanvasPosition: undoes the sign of x, turns back by the same angle and divides by
// the same scale. The two must change together. Positions are whole numbers, so a round trip can
// lose a fraction of a unit.
void CSceneView::SetCanvasPosition(int x, int y)
{
    VL_View* view = GetViewParameters();
    if (!view)
        return;
    const double scale = 40.0 * SceneScale();
    const double r = SceneRadians(view->GetViewPoint().rotation);
    const double a = -x, b = y;
    view->SetViewOffset((a * std::cos(r) + b * std::sin(r)) / scale, (b * std::cos(r) - a * std::sin(r)) / scale);
    InvalidateCanvas();
}

// Keeps the visible part inside the world range. With a range of 0 to 100 and a width of 30, x 90
// becomes 70. If the width is 120, the outer max wins and x becomes 0, the lower end.
void CSceneView::ValidatePosition()
{
    int x = 0, y = 0, hMin = 0, hMax = 0, vMin = 0, vMax = 0, width = 0, height = 0;
    GetCanvasPosition(x, y);
    GetWorldHorizontalMinMaxRange(hMin, hMax);
    GetWorldVerticalMinMaxRange(vMin, vMax);
    GetCanvasDimension(width, height);
    const int validX = std::max(hMin, std::min(hMax - width, x));
    const int validY = std::max(vMin, std::min(vMax - height, y));
    // Setting the position redraws the canvas, so a position that is already valid is left alone.
    if (validX != x || validY != y)
        SetCanvasPosition(validX, validY);
}

// Does nothing while a drawing tool is in use, so the view doesn't move in the middle of a stroke.
void CSceneView::OnCenterOnMouse()
{
    CVNEditorEnvironment* environment = GetEnvironment();
    DT_DrawingToolManager* drawing = environment ? environment->GetDrawingToolManager().get() : nullptr;
    if (!drawing || drawing->ToolInUse())
        return;
    CCanvasView::OnCenterOnMouse();
}

// The camera's proportions decide; without a camera, or with one of zero height, which can't be
// divided by, the base's ratio is used.
double CSceneView::GetTargetAspectRatio() const
{
    VL_View* view = Projection();
    AS_CameraLevelObj* camera = view ? view->GetCamera() : nullptr;
    if (!camera || camera->GetHeight() == 0.0)
        return CCanvasView::GetTargetAspectRatio();
    return camera->GetWidth() / camera->GetHeight();
}

CMainSceneView::CMainSceneView(CAnimationSetObj* set, SPO_SettingsMgr* settings, bool camera, const char* name)
    : CSceneView(set, settings, camera, name)
{
    InitGridControl();
    InitOnionSkinControl();
    LoadPopupMenus(&m_drawingMenu, &m_cameraMenu);
}

// The two menus filled in by LoadPopupMenus belong to this view.
CMainSceneView::~CMainSceneView()
{
    delete m_cameraMenu;
    delete m_drawingMenu;
}

void CMainSceneView::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted even when there is no menu, so that Qt doesn't pass the event on to the parent
    // widget.
    event->accept();
    if (QMenu* menu = GetContextMenu())
        menu->exec(event->globalPos());
}

namespace {
// Off when no preferences are installed or the value was never stored.
bool SceneBackgroundInSceneViews()
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    return preferences && preferences->LoadUserPref(UT_String("UIColors"), UT_String("useSceneBGColorInSV"), 0) != 0;
}
} // namespace

void CMainSceneView::OnShowSceneBGColor()
{
    UT_PreferenceAccess* preferences = UT_PreferenceAccess::Installed();
    if (!preferences)
        return;
    // Stored before anyone is told, so whoever reads the preference in answer to the notification
    // gets the new value.
    preferences->StoreUserPref(UT_String("UIColors"), UT_String("useSceneBGColorInSV"),
                               SceneBackgroundInSceneViews() ? 0 : 1);
    CAnimationSetObj* set = GetAnimationSet() ? GetAnimationSet() : CAnimationSetObj::s_pAS;
    if (set && set->GetDopeSheetNotifProxy())
        set->GetDopeSheetNotifProxy()->NotifyPreferences(nullptr);
    // This view refreshes itself directly, so it is up to date even when there is no notifier.
    UpdateCanvasBackgroundColor();
    InvalidateCanvas();
}

void CMainSceneView::OnUpdateShowSceneBGColor(GUT_CmdUI* cmd)
{
    if (!cmd)
        return;
    const bool preference = SceneBackgroundInSceneViews();
    cmd->SetCheck(preference, false);
    cmd->SetText(UT_FormatMessage(UT_String(preference ? tr("Show %S") : tr("Hide %S")),
                                  UT_String(tr("&Scene Background Colour"))));
}

void CMainSceneView::OnShowCurrentDrawingOnTop()
{
    CVNEditorEnvironment* environment = GetEnvironment();
    DT_DrawingToolManager* drawing = environment ? environment->GetDrawingToolManager().get() : nullptr;
    if (!drawing)
        return;
    DT_ToolsSettings& settings = drawing->GrabToolSettings();
    // The flag lives in the drawing tools' settings, not in this view; Draw passes it to the scene
    // object at the next paint.
    settings.SetDrawOnTop(!settings.GetDrawOnTop());
    InvalidateCanvas();
}

void CMainSceneView::OnUpdateShowCurrentDrawingOnTop(GUT_CmdUI* cmd)
{
    CVNEditorEnvironment* environment = GetEnvironment();
    DT_DrawingToolManager* drawing = environment ? environment->GetDrawingToolManager().get() : nullptr;
    if (!cmd || !drawing)
        return;
    cmd->SetCheck(drawing->GrabToolSettings().GetDrawOnTop(), true);
}

// Makes sure the picking picture matches the view, drawing it again only if needed. Returns false
// when there is no picking canvas or scene object, or when drawing can't begin.
bool CSceneView::BuildPickingCanvas()
{
    VS_PickingCanvas* target = GetVisualPickingCanvas();
    CGraphicOps& ops = *GetGrOps();
    if (!target || !m_sceneObject)
        return false;
    // Nothing was asked to redraw or drawn since: the picture still holds.
    if (m_pickingStamp == std::make_pair(InvalidationCount(), GetDrawCount()))
        return true;
    if (!m_picking->BeginDrawForPicking(target, ops))
        return false;
    if (CDopeSheetObj* scene = AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet())
        if (scene->GetPalList())
            ops.AttachPalettes(scene->GetPalList(), scene->GetId());
    SetUpDraw(ops);
    const auto previous = ops.GetPickMode();
    // The objects draw through the usual graphics operations, so the previous pick mode has to be
    // put back or later paints would still run in pick mode.
    ops.SetPickMode(1);
    GetCanvas()->DrawAllCanvasObj(ops, 0);
    ops.SetPickMode(previous);
    m_picking->EndDraw();
    m_picking->EndPicking();
    ++m_pickingPictures;
    // Taken only after a complete picture; when drawing can't begin, the old stamp stays and the
    // next call tries again.
    m_pickingStamp = std::make_pair(InvalidationCount(), GetDrawCount());
    return true;
}

// Returns the pickable object at the point, or null. The extended search also tries the 24 pixels
// around it, up to two away in each direction, and lets a higher picking priority win over the
// exact hit.
SP_PickableObject* CSceneView::PerformPicking(UT_Point const& point, bool extended)
{
    if (!BuildPickingCanvas())
        return nullptr;
    m_picking->BeginPicking(GetVisualPickingCanvas(), *GetGrOps());
    const int x = int(point.x), y = int(point.y);
    auto* best = dynamic_cast<SP_PickableObject*>(m_picking->PickAt(x, y, 0));
    if (extended) {
        // Ordered from near to far: distance 1, then the diagonals, then 2, and the far corners
        // last. As only a strictly higher priority replaces a find, the nearer of two equals is
        // kept.
        static const int around[24][2] = {{0, -1}, {1, 0},  {0, 1},  {-1, 0}, {1, 1},   {-1, 1},  {-1, -1}, {1, -1},
                                          {2, 0},  {0, -2}, {-2, 0}, {0, 2},  {2, 1},   {2, -1},  {-2, 1},  {-2, -1},
                                          {1, -2}, {-1, -2}, {1, 2}, {-1, 2}, {2, 2},   {2, -2},  {-2, 2},  {-2, -2}};
        // With nothing at the point itself, a neighbour needs a priority above 0 to be picked.
        int priority = best ? best->GetPickingPriority() : 0;
        for (auto const& d : around) {
            auto* found = dynamic_cast<SP_PickableObject*>(m_picking->PickAt(x + d[0], y + d[1], 0));
            // With priority 2 at the centre, a neighbour of 2 changes nothing, one of 3 takes
            // over, and after that it takes at least 4.
            if (found && found->GetPickingPriority() > priority) {
                best = found;
                priority = found->GetPickingPriority();
            }
        }
    }
    m_picking->EndPicking();
    return best;
}
