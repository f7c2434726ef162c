/*
 * Plays the frames of a scene, or of the whole project with its transitions, by moving the shared
 * current cell and notifying its observers. Two timers share the work through m_frameState: after
 * a frame is shown (eShown) the idle step chooses the next one (eReady), and a clock tick shows it
 * (eShowing, then eShown again). OnPlay shows the first frame and starts both timers; StopSteps
 * ends the run. Speed is counted from a time base, an elapsed time tied to a frame, which must be
 * restarted whenever the speed or the starting frame changes. Stop, a notice from outside or the
 * end of the range finishes playback.
 */
#include "GUI/Views/CInteractivePlaybackControl.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CursorManager.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Persistence/UT_SimpleCacheMgr.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The constructor and StoreSettings both use this section, so renaming it would leave stored rates
// unread.
const char* const kSection = "InteractivePlayback";

UT_String Tr(const char* text)
{
    return UT_String(QCoreApplication::translate("CInteractivePlaybackControl", text));
}

AS_GlobalCellIteratorObservable& Cells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

void EmptyCaches()
{
    UT_SimpleCacheMgr::Instance()->ClearCache();
}

// A stored rate below 1 would make the clock interval meaningless.
int ValidRate(int rate)
{
    // Callers divide 1000 by the result, so zero must not get through.
    return rate < 1 ? 1 : rate;
}

} // namespace

CInteractivePlaybackControl::CInteractivePlaybackControl(QObject* application, SPO_SettingsMgr* settings)
    : QObject(application)
    , m_application(application)
    , m_clock(new QTimer(this))
    , m_idle(new QTimer(this))
    , m_settings(settings)
{
    setObjectName(QStringLiteral("InteractivePlaybackControl"));
    connect(m_clock, &QTimer::timeout, this, &CInteractivePlaybackControl::OnTimeOut);
    connect(m_idle, &QTimer::timeout, this, &CInteractivePlaybackControl::OnIdle);
    // One idle step after each frame shown, not one each turn of the loop:
    // a spinning step would take a core from the drawing.
    m_idle->setSingleShot(true);
    // Started before anything can ask for the elapsed time; later restarts rely on a timer that is
    // already running.
    m_timeBase.start();

    CAnimationSetObj* project = Project();
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const int defaultRate = project ? project->GetFrameRate() : 24;
    // The project's own rate, or 24 without a project, stands in until the user has a stored
    // choice.
    m_chosenRate = ValidRate(preferences->LoadUserPref(UT_String(kSection), UT_String("frameRate"), defaultRate));
    // Any value but 0 means yes, so the project rate is followed until a 0 has been stored.
    m_useProjectRate = preferences->LoadUserPref(UT_String(kSection), UT_String("useASFPS"), 12) != 0;
    m_speed = EffectiveRate();
    if (project)
        WriteProjectPlaybackRate(EffectiveRate());

    // Both registrations hand out this object, so the destructor has to undo both.
    Cells().AddObserver(this);
    GUT_ActionTargetList::RegisterTarget(this);
}

CInteractivePlaybackControl::~CInteractivePlaybackControl()
{
    StoreSettings();
    Cells().RemoveObserver(this);
    GUT_ActionTargetList::UnregisterTarget(this);
}

void CInteractivePlaybackControl::StoreSettings() const
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    preferences->StoreUserPref(UT_String(kSection), UT_String("frameRate"), m_chosenRate);
    preferences->StoreUserPref(UT_String(kSection), UT_String("useASFPS"), m_useProjectRate ? 1 : 0);
}

CAnimationSetObj* CInteractivePlaybackControl::Project() const
{
    // The settings' project comes first, then the global one. Either may be missing, so callers
    // must expect null.
    if (m_settings && m_settings->GetAnimationSet())
        return m_settings->GetAnimationSet();
    return CAnimationSetObj::s_pAS;
}

int CInteractivePlaybackControl::StartFrame() const
{
    // Without settings start and end are both 0, an empty range: the Play command is then disabled
    // and the idle step stops.
    return m_settings ? m_settings->GetPlaybackStartFrame() : 0;
}

int CInteractivePlaybackControl::EndFrame() const
{
    return m_settings ? m_settings->GetPlaybackEndFrame() : 0;
}

int CInteractivePlaybackControl::EffectiveRate() const
{
    CAnimationSetObj* project = Project();
    // The project's rate is returned as it is, possibly below 1, so callers that divide pass it
    // through ValidRate.
    if (m_useProjectRate && project)
        return project->GetFrameRate();
    return m_chosenRate;
}

void CInteractivePlaybackControl::WriteProjectPlaybackRate(int rate)
{
    if (CAnimationSetObj* project = Project())
        project->SetPlaybackFrameRate(rate);
}

int CInteractivePlaybackControl::GetClockInterval() const
{
    return m_clock->interval();
}

bool CInteractivePlaybackControl::IsClockRunning() const
{
    return m_clock->isActive();
}

void CInteractivePlaybackControl::Tell(AS_CellIteratorObserverData::State kind, bool storyline, int value)
{
    // The flag tells observers how to read extra: with storyline set it is a frame counted over
    // the whole project, otherwise it is the default value. OnUpdateCellIterator ends playback on
    // any notice that reaches it during play, so playback depends on these not coming back to this
    // object.
    AS_CellIteratorObserverData data(kind);
    data.value = -1;
    data.flag = storyline ? 1 : 0;
    data.extra = value;
    Cells().UpdateAllObserver(this, data);
}

// The application lies above the views: it is told by name.
void CInteractivePlaybackControl::TellApplication(const char* method)
{
    // The slot is looked up first, so an application without it is passed over. The direct
    // connection runs it before this call returns, which keeps the start and stop messages in step
    // with the state here.
    if (m_application && m_application->metaObject()->indexOfMethod((QByteArray(method) + "()").constData()) >= 0)
        QMetaObject::invokeMethod(m_application, method, Qt::DirectConnection);
}

void CInteractivePlaybackControl::SetDrawingViewCursor(int cursor)
{
    // The cursor is a courtesy: a configuration switch turns it off, and a missing application,
    // tool manager, view or cursor manager just leaves it unchanged.
    if (!UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eSelectionCursor, true))
        return;
    CVNAppCommandInterface* app = CVNAppCommandInterface::_instance;
    DT_DrawingToolManager* tools = app ? app->GetDrawingToolManager() : nullptr;
    CCanvasViewInterface* view = tools ? tools->GetDrawingView() : nullptr;
    if (view && RM_CursorManagerInterface::m_instance)
        RM_CursorManagerInterface::m_instance->ChangeCursor(RM_CursorManagerInterface::Cursor(cursor),
                                                            view->GetWindow());
}

void CInteractivePlaybackControl::SetTimeSource(std::function<qint64()> source)
{
    // The source replaces the built-in timer and must count in milliseconds. Restarting at once
    // keeps readings of the two from being mixed; an empty function goes back to the timer.
    m_timeSource = std::move(source);
    RestartTimeBase();
}

void CInteractivePlaybackControl::RestartTimeBase()
{
    // Order matters: the start of the source is taken before Elapsed is used, so the last measure
    // begins near 0. The base frame is read from the cells, so callers that move to a frame must
    // do so first.
    m_timeBase.restart();
    m_sourceStart = m_timeSource ? m_timeSource() : 0;
    m_lastMeasure = Elapsed();
    m_baseFrame = Cells().GetCurrentFrame();
}

qint64 CInteractivePlaybackControl::Elapsed() const
{
    return m_timeSource ? m_timeSource() - m_sourceStart : m_timeBase.elapsed();
}

bool CInteractivePlaybackControl::IsDue(int frame) const
{
    // Multiplied out to stay in whole numbers: at 24 frames a second with base frame 10, frame 13
    // is due once elapsed times 24 reaches 3000, at 125 ms.
    return Elapsed() * ValidRate(m_speed) >= qint64(frame - m_baseFrame) * 1000;
}

void CInteractivePlaybackControl::MeasureRate(int frame)
{
    CAnimationSetObj* project = Project();
    // Slow projects measure every 4 frames, so that the figure does not take too long to change.
    const int step = project && project->GetFrameRate() < 13 ? 4 : 10;
    if (frame % step != 0)
        return;
    const qint64 now = Elapsed();
    const float seconds = float(now - m_lastMeasure) / 1000.0f;
    // Ten frames in 400 ms give 25. No time passed gives 0 instead of a division by zero.
    m_measuredRate = seconds > 0.0f ? float(step) / seconds : 0.0f;
    m_lastMeasure = now;
}

void CInteractivePlaybackControl::ChangeSpeed(int rate)
{
    rate = ValidRate(rate);
    if (m_playing)
        m_clock->start(1000 / rate);
    m_speed = rate;
    // Without a new base the time already played would count at the new speed: 2 seconds at 12
    // reach frame 24, but would read as 48 after a change to 24.
    RestartTimeBase();
}

void CInteractivePlaybackControl::OnPlay()
{
    // Between two rounds of a loop nothing plays, yet the command reads "Stop". Play pressed then
    // only cancels the waiting round.
    if (m_replayPending) {
        m_replayPending = false;
        return;
    }
    if (m_transitions) {
        PlayWithTransitions();
        return;
    }
    EmptyCaches();
    const int rate = ValidRate(EffectiveRate());
    // The project's rate also becomes the chosen one, so it is what gets stored and what is used
    // if the project goes away.
    if (m_useProjectRate && Project())
        m_chosenRate = rate;
    WriteProjectPlaybackRate(rate);

    m_playing = true;
    TellApplication("OnInteractivePlaybackStart");

    const int start = StartFrame();
    const int current = Cells().GetCurrentFrame();
    // Plays on from the current frame if it lies in the range but before its end: with a range of
    // 10 to 50, frame 30 stays, while 50 or 5 starts at 10. A looping round sets m_fromStart to
    // begin at the start regardless.
    m_playbackFrame = !m_fromStart && current >= start && current < EndFrame() ? current : start;
    m_fromStart = false;

    m_clock->start(int(1000.0 / rate));
    m_idle->start(0);
    m_speed = rate;
    Cells().SetCurrentFrame(m_playbackFrame);
    Tell(AS_CellIteratorObserverData::ePlaybackFrameAdvanced);
    // Has to follow SetCurrentFrame, since the base frame is read from there.
    RestartTimeBase();
    SetDrawingViewCursor(RM_CursorManagerInterface::eForbid);
    // The first frame is already on show, so the idle step goes straight to choosing the second,
    // and clock ticks do nothing until it has.
    m_frameState = eShown;
}

void CInteractivePlaybackControl::PlayWithTransitions()
{
    EmptyCaches();
    const int rate = ValidRate(EffectiveRate());
    if (m_useProjectRate && Project())
        m_chosenRate = rate;
    WriteProjectPlaybackRate(rate);
    m_playbackFrame = Cells().GetCurrentFrame();

    CAnimationSetObj* project = Project();
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    // Nothing has been started at this point, so leaving here needs no stop. A scene also implies
    // a project, which the lines below use without a test.
    if (!scene || !scene->IsVisible())
        return;
    m_playing = true;
    m_transitions = true;
    const bool firstScene = project->GetDopeSheetAt(0) == scene;
    // The frame within the scene becomes one within the project: frame 5 of a scene starting at
    // 120 gives 125.
    m_globalFrame = m_playbackFrame == 0 && firstScene
                        ? 0
                        : project->getDopesheetGlobalStartFrame(scene, nullptr) + m_playbackFrame;

    m_clock->start(int(1000.0 / rate));
    m_idle->start(0);
    m_speed = rate;
    Cells().SetCurrentFrame(m_playbackFrame);
    Tell(AS_CellIteratorObserverData::ePlaybackFrameAdvanced, true, m_globalFrame);
    RestartTimeBase();
    SetDrawingViewCursor(RM_CursorManagerInterface::eForbid);
    m_frameState = eShown;
}

void CInteractivePlaybackControl::OnTimeOut()
{
    // A tick that comes while a frame is being drawn, or before the next one is chosen, is
    // dropped, not queued.
    if (m_frameState != eReady)
        return;
    if (m_transitions) {
        TransitionsTick();
        return;
    }
    ShowChosenFrame();
}

void CInteractivePlaybackControl::ShowChosenFrame()
{
    // Set before observers are notified, so a tick arriving during their drawing cannot show a
    // frame inside this one.
    m_frameState = eShowing;
    MeasureRate(m_playbackFrame);
    EmptyCaches();
    Cells().SetCurrentFrame(m_playbackFrame);
    Tell(AS_CellIteratorObserverData::ePlaybackFrameAdvanced);
    m_frameState = eShown;
    ScheduleIdle(0);
}

void CInteractivePlaybackControl::TransitionsTick()
{
    m_frameState = eShowing;
    MeasureRate(m_globalFrame);
    EmptyCaches();
    // The current cell stays where it is here; observers get the project frame through the notice
    // alone.
    Tell(AS_CellIteratorObserverData::ePlaybackFrameAdvanced, true, m_globalFrame);
    m_frameState = eShown;
    ScheduleIdle(0);
}

void CInteractivePlaybackControl::OnIdle()
{
    // Playback may have been stopped after this step was scheduled.
    if (!m_playing || m_frameState != eShown)
        return;
    if (m_transitions) {
        TransitionsIdle();
        return;
    }
    const int shown = m_playbackFrame;
    // Skipping, the frame nearest the elapsed time is taken: at 24 with base 10, 100 ms make 2.4
    // frames, which gives frame 12. Otherwise each frame follows the last, however late.
    const int next = m_skipFrame ? int(double(Elapsed()) / 1000.0 * m_speed + 0.5) + m_baseFrame : shown + 1;
    const int start = StartFrame();
    const int end = EndFrame();
    // Skipping, the time base has not reached another frame yet: the next
    // idle step looks again when it will have, and no tick draws the same
    // picture twice.
    if (m_skipFrame && next == shown && start < end && next <= end) {
        // The moment when the rounding above reaches the next frame: at 24 with base 0 and frame 4
        // shown, 4.5 frames take 187.5 ms, so the step looks again at 188. The clamp keeps the
        // wait from being zero or longer than a second.
        const qint64 nearest = qint64((double(shown + 1 - m_baseFrame) - 0.5) * 1000.0 / ValidRate(m_speed)) + 1;
        ScheduleIdle(int(std::clamp<qint64>(nearest - Elapsed(), 1, 1000)));
        return;
    }
    if (next > end && !m_loop && !m_autoLoop) {
        OnStop();
    } else if (start >= end) {
        // A range without a second frame stops even when looping, otherwise it would restart
        // forever.
        OnStop();
    } else {
        if (next > end) {
            // A loop is a full stop followed by a new start. StopSteps clears m_replayPending, so
            // the flag is set after it, and the delay leaves the last frame on show for one
            // frame's time.
            StopSteps(true);
            m_replayPending = true;
            QTimer::singleShot(int(1000.0 / ValidRate(m_speed)), this, &CInteractivePlaybackControl::OnPlayAgain);
        }
        // After a loop this may lie past the end; OnPlay sets it anew before it is shown.
        m_playbackFrame = next;
    }
    m_frameState = eReady;
    // A drawing slower than the clock would otherwise wait out the rest of
    // an interval after every frame. Skipping, the chosen frame is the one
    // nearest the time base, so its time has come.
    if (m_playing && next != shown && (m_skipFrame || IsDue(next)))
        ShowChosenFrame();
}

void CInteractivePlaybackControl::ScheduleIdle(int ms)
{
    // Observers may have stopped playback while the frame was being shown, and the timer must not
    // be started again then.
    if (m_playing)
        m_idle->start(ms);
}

void CInteractivePlaybackControl::TransitionsIdle()
{
    CAnimationSetObj* project = Project();
    const auto pastEnd = [project](int frame) {
        return AS_SceneTransitionRenderingInfo(frame, project, AS_SceneTransitionRenderingInfo::eNoPlaceHolder).m_state
               == AS_SceneTransitionRenderingInfo::ePastEnd;
    };
    // Project frames advance one by one; the skip setting is not consulted here.
    ++m_globalFrame;
    if (pastEnd(m_globalFrame)) {
        if (m_loop || m_autoLoop) {
            // Here a loop goes back to 0 without stopping. If 0 is past the end too, there is
            // nothing to play and the loop has to end.
            m_globalFrame = 0;
            if (pastEnd(m_globalFrame)) {
                m_playing = false;
                OnStop();
            }
        } else {
            m_playing = false;
            OnStop();
        }
    }
    m_frameState = eReady;
}

void CInteractivePlaybackControl::OnPlayAgain()
{
    // The single shot cannot be called back, so a cleared flag is how OnPlay and StopSteps cancel
    // it.
    if (!m_replayPending)
        return;
    // Must be cleared before OnPlay, which would otherwise take the call as a cancellation and
    // return.
    m_replayPending = false;
    m_fromStart = true;
    OnPlay();
}

void CInteractivePlaybackControl::StopSteps(bool keepAutoLoop)
{
    // Cleared before anything is notified, so that notices set off below find OnUpdateCellIterator
    // with nothing to do.
    m_playing = false;
    // Between two rounds the automatic loop has to survive, or the next round would be the last.
    if (!keepAutoLoop)
        m_autoLoop = false;
    m_transitions = false;
    m_replayPending = false;
    m_clock->stop();
    m_idle->stop();
    m_frameState = eReady;
    if (!Cells().IsWholeLevels())
        Cells().SetSelectionToCurrentPos();
    // Observers are notified once the timers are stopped and the state is reset, so they see
    // playback as finished.
    Tell(AS_CellIteratorObserverData::eSelectionChanged);
    Tell(AS_CellIteratorObserverData::ePlaybackStopped);
    TellApplication("OnInteractivePlaybackStop");
    SetDrawingViewCursor(RM_CursorManagerInterface::eArrow);
}

void CInteractivePlaybackControl::OnStop()
{
    // The automatic loop ends with the stop, while the user's own loop switch, m_loop, stays as it
    // was.
    StopSteps(false);
}

void CInteractivePlaybackControl::OnUpdateCellIterator(AS_CellIteratorObserverData const&)
{
    // When not playing, cell changes are of no interest. During play a notice means something else
    // has moved the cells, and playback gives way to it without touching the selection.
    if (!m_playing)
        return;
    m_playing = false;
    m_transitions = false;
    m_autoLoop = false;
    m_clock->stop();
    m_idle->stop();
    m_frameState = eReady;
    TellApplication("OnInteractivePlaybackStop");
    Tell(AS_CellIteratorObserverData::ePlaybackStopped);
}

void CInteractivePlaybackControl::OnUpdatePlay(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    bool enabled =
        UT_Config<GUT_ConfigGUI>::GetBool(GUT_ConfigGUI::ePlayCommand, true) && !m_playing && StartFrame() < EndFrame();
    // The range test above covers one scene; playing with transitions also needs a current scene
    // that is visible.
    if (enabled && m_transitions) {
        CAnimationSetObj* project = Project();
        CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
        enabled = scene && scene->IsVisible();
    }
    cmdUI->SetEnabled(enabled);
}

void CInteractivePlaybackControl::OnUpdateStop(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(m_playing);
}

void CInteractivePlaybackControl::OnPlayStop()
{
    if (m_playing)
        OnStop();
    else
        OnPlay();
}

void CInteractivePlaybackControl::OnUpdatePlayStop(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    // During an automatic loop "Stop" belongs to that loop's own command, so this one falls
    // through and is disabled because playback is running. The pause between rounds still counts
    // as playing.
    if ((m_playing && !m_autoLoop) || m_replayPending) {
        cmdUI->SetCheck(true, false);
        cmdUI->SetText(Tr("S&top"));
        return;
    }
    OnUpdatePlay(cmdUI);
    cmdUI->SetText(Tr("Pla&y"));
}

void CInteractivePlaybackControl::OnPlayWithTransitions()
{
    // Set before the call because OnPlay reads it to choose the way of playing. If playback is
    // already running the call stops it, and the flag is cleared again.
    m_transitions = true;
    OnPlayStop();
}

void CInteractivePlaybackControl::OnUpdatePlayWithTransitions(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    const CAnimationSetObj* project = Project();
    const int frames = project ? project->getGlobalFrameCountIncludingTransitions() : 0;
    // Needs at least two frames over the whole project, and is blocked while ordinary playback
    // runs.
    cmdUI->SetEnabled(frames >= 2 && !(m_playing && !m_transitions));
    cmdUI->SetCheck(m_transitions, false);
}

void CInteractivePlaybackControl::OnAutoLoopingPlay()
{
    // Works like the transitions command: set first, then cleared again by OnStop if the call ends
    // a running playback.
    m_autoLoop = true;
    OnPlayStop();
}

void CInteractivePlaybackControl::OnUpdateAutoLoopingPlay(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    if (m_autoLoop) {
        cmdUI->SetCheck(true, false);
        cmdUI->SetText(Tr("S&top"));
    } else if (m_playing) {
        cmdUI->SetEnabled(false);
        cmdUI->SetCheck(false, false);
        cmdUI->SetText(Tr("Play in a Loop"));
    } else {
        // Borrowed for the enabled state; its text is replaced on the next line.
        OnUpdatePlayStop(cmdUI);
        cmdUI->SetText(Tr("Play in a Loop"));
    }
}

void CInteractivePlaybackControl::OnLoop()
{
    // Read when the end is reached, so a change during play counts for the current round.
    m_loop = !m_loop;
}

void CInteractivePlaybackControl::OnUpdateLoop(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetCheck(m_loop || m_autoLoop, true);
}

void CInteractivePlaybackControl::OnSkipFrame()
{
    // The time base is not restarted: switched on during play, a run that has fallen behind jumps
    // to the frame its elapsed time calls for.
    m_skipFrame = !m_skipFrame;
}

void CInteractivePlaybackControl::OnUpdateSkipFrame(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    cmdUI->SetEnabled(true);
    cmdUI->SetCheck(m_skipFrame, true);
}

void CInteractivePlaybackControl::ChooseRate(int rate)
{
    // Choosing a fixed rate gives up following the project. The project's playback rate is written
    // at the next start, not here.
    m_useProjectRate = false;
    m_chosenRate = rate;
    ChangeSpeed(rate);
}

void CInteractivePlaybackControl::UpdateRate(GUT_CmdUI* cmdUI, int rate) const
{
    // While the project's rate is followed no fixed rate is checked, even if it is equal: a
    // project at 24 leaves the 24 entry unchecked.
    if (cmdUI)
        cmdUI->SetCheck(!m_useProjectRate && m_chosenRate == rate, true);
}

void CInteractivePlaybackControl::On1FPS()
{
    ChooseRate(1);
}
void CInteractivePlaybackControl::OnUpdate1FPS(GUT_CmdUI* cmdUI)
{
    UpdateRate(cmdUI, 1);
}
void CInteractivePlaybackControl::On2FPS()
{
    ChooseRate(2);
}
void CInteractivePlaybackControl::OnUpdate2FPS(GUT_CmdUI* cmdUI)
{
    UpdateRate(cmdUI, 2);
}
void CInteractivePlaybackControl::On6FPS()
{
    ChooseRate(6);
}
void CInteractivePlaybackControl::OnUpdate6FPS(GUT_CmdUI* cmdUI)
{
    UpdateRate(cmdUI, 6);
}
void CInteractivePlaybackControl::On12FPS()
{
    ChooseRate(12);
}
void CInteractivePlaybackControl::OnUpdate12FPS(GUT_CmdUI* cmdUI)
{
    UpdateRate(cmdUI, 12);
}
void CInteractivePlaybackControl::On24FPS()
{
    ChooseRate(24);
}
void CInteractivePlaybackControl::OnUpdate24FPS(GUT_CmdUI* cmdUI)
{
    UpdateRate(cmdUI, 24);
}
void CInteractivePlaybackControl::On30FPS()
{
    ChooseRate(30);
}
void CInteractivePlaybackControl::OnUpdate30FPS(GUT_CmdUI* cmdUI)
{
    UpdateRate(cmdUI, 30);
}

void CInteractivePlaybackControl::OnCurrentFPS()
{
    // Set even without a project. The speed then stays as it is, and a project found at the next
    // start supplies its rate.
    m_useProjectRate = true;
    if (CAnimationSetObj* project = Project()) {
        m_chosenRate = project->GetFrameRate();
        ChangeSpeed(m_chosenRate);
    }
}

void CInteractivePlaybackControl::OnUpdateCurrentFPS(GUT_CmdUI* cmdUI)
{
    if (cmdUI && Project())
        cmdUI->SetCheck(m_useProjectRate, true);
}

bool CInteractivePlaybackControl::CanJump() const
{
    // Stepping is offered only while stopped and with at least two frames in the range. The jump
    // commands do not test this themselves.
    return !m_playing && StartFrame() < EndFrame();
}

void CInteractivePlaybackControl::JumpTo(int frame)
{
    Cells().SetCurrentFrame(frame);
    // The selection follows the current cell, except when whole levels are selected, which a step
    // must not narrow to one cell.
    if (!Cells().IsWholeLevels())
        Cells().SetSelectionToCurrentPos();
    Tell(AS_CellIteratorObserverData::eSelectionChanged);
    Tell(AS_CellIteratorObserverData::ePlaybackControlsStep);
}

void CInteractivePlaybackControl::OnGoToStart()
{
    JumpTo(StartFrame());
}
void CInteractivePlaybackControl::OnUpdateGoToStart(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(CanJump());
}
void CInteractivePlaybackControl::OnGoToEnd()
{
    JumpTo(EndFrame());
}
void CInteractivePlaybackControl::OnUpdateGoToEnd(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(CanJump());
}

void CInteractivePlaybackControl::OnPrevFrame()
{
    const int frame = Cells().GetCurrentFrame() - 1;
    // Held at the start of the range: from frame 10 of 10 to 50 it stays on 10.
    JumpTo(frame < StartFrame() ? StartFrame() : frame);
}
void CInteractivePlaybackControl::OnUpdatePrevFrame(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(CanJump());
}

void CInteractivePlaybackControl::OnNextFrame()
{
    const int frame = Cells().GetCurrentFrame() + 1;
    // Held at the end in the same way: from 50 the step to 51 becomes 50, with no wrap to the
    // start even when looping is on.
    JumpTo(frame > EndFrame() ? EndFrame() : frame);
}
void CInteractivePlaybackControl::OnUpdateNextFrame(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(CanJump());
}
