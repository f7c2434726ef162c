// Interactive playback driven tick by tick: the clock and idle steps are
// called directly and the time base reads a scripted clock, so the tests
// follow the frame state without waiting on real time.
#include "GUI/Views/CInteractivePlaybackControl.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Scene/AS_CellIterator.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the other views hear: each notification with the current frame at
// that moment.
struct Heard
{
    // The notification's state as a plain number. In these tests a frame shown by playback gives
    // 4, the end of playback 2 and then 6, and a jump 2 and then 5.
    int kind;
    int frame;
    int storyline;
};

// Listens from construction to destruction, so the place where a test declares it decides what it
// hears. Declared after the start of playback, it misses the notification for the first frame.
// Removal in the destructor keeps the global observable from calling an object that is gone.
class RecordingObserver : public AS_CellIteratorObserverInterface
{
public:
    RecordingObserver() { AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this); }
    ~RecordingObserver() override { AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this); }
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override
    {
        // The frame is read while the notification is being delivered, so the control must move
        // the current frame before it announces it.
        heard.push_back({int(data.state), AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), data.flag});
    }
    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (Heard const& h : heard)
            kinds.push_back(h.kind);
        return kinds;
    }
    std::vector<Heard> heard;
};

// Hears what the control tells the application.
class RecordingApplication : public QObject
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets these be called by name through the meta-object. Q_OBJECT in a source file
    // needs the generated .moc, which is why it is included at the very end.
    Q_INVOKABLE void OnInteractivePlaybackStart() { calls.push_back("start"); }
    Q_INVOKABLE void OnInteractivePlaybackStop() { calls.push_back("stop"); }
    std::vector<std::string> calls;
};

// A copy of what an update handler set, kept after the command object is gone. The text is a
// std::string so that a failed comparison prints readably.
struct CommandState
{
    bool enabled;
    bool checked;
    std::string text;
};

template <class Handler>
CommandState StateOf(CInteractivePlaybackControl& control, Handler handler)
{
    // A new object for each question, so no text or check mark of an earlier handler can leak into
    // the answer.
    GUT_CmdUI ui;
    ui.SetEnabled(true); // the routing enables a command before asking it
    (control.*handler)(&ui);
    return {ui.IsEnabled(), ui.IsChecked(), ui.GetText().ToQString().toStdString()};
}

class PlaybackTest : public ::testing::Test
{
protected:
    // The preferences and the current frame are shared by the whole process, so each test first
    // puts them into a known state: no stored rates, the range 10 to 20, and frame 15 inside it.
    void SetUp() override
    {
        PR_Preferences::GetInstance()->DeleteUserPref(UT_String("InteractivePlayback"));
        settings.SetPlaybackFreeRange(true);
        settings.SetPlaybackStartFrame(10);
        settings.SetPlaybackEndFrame(20);
        Cells().SetCurrentFrame(15);
    }
    // A control writes its preferences when it is destroyed. The controls are local to the test
    // bodies, so that has happened by now and this removes what they wrote.
    void TearDown() override { PR_Preferences::GetInstance()->DeleteUserPref(UT_String("InteractivePlayback")); }
    static AS_GlobalCellIteratorObservable& Cells() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    // One idle step chooses the next frame, the next tick shows it.
    static void Step(CInteractivePlaybackControl& control)
    {
        // The order matters: a tick with no chosen frame waiting is dropped. If the idle step has
        // already shown its frame, the tick adds nothing, so one call advances by one frame either
        // way.
        control.OnIdle();
        control.OnTimeOut();
    }

    // The time base reads `now`, in milliseconds.
    void Script(CInteractivePlaybackControl& control)
    {
        // Captures the fixture, not the value, so a test moves the control's time by changing the
        // member. Until it does, time stands still and no frame becomes due.
        control.SetTimeSource([this] { return now; });
    }

    SPO_SettingsMgr settings{nullptr};
    RecordingApplication application;
    // Never set back between playbacks within a test. That works because each start of playback
    // measures from its own moment.
    qint64 now = 0;
};

} // namespace

TEST_F(PlaybackTest, play_starts_at_the_current_frame_inside_the_range_else_at_its_start)
{
    // Playing from the last frame would leave nothing to show, so 20 counts as outside here and
    // starts over at 10, just like 3 and 25.
    const struct
    {
        const char* name;
        int current;
        int first;
    } cases[] = {
        {"inside", 15, 15}, {"at the start", 10, 10}, {"at the end", 20, 10}, {"before", 3, 10}, {"after", 25, 10}};
    for (auto const& c : cases) {
        CInteractivePlaybackControl control(&application, &settings);
        Script(control);
        Cells().SetCurrentFrame(c.current);
        RecordingObserver views;
        control.OnPlay();
        EXPECT_TRUE(control.IsPlaying()) << c.name;
        EXPECT_TRUE(control.IsClockRunning()) << c.name;
        // Whole milliseconds by integer division: 1000 / 24 gives 41, a little short of the true
        // 41.67.
        EXPECT_EQ(control.GetClockInterval(), 1000 / 24) << c.name;
        EXPECT_EQ(Cells().GetCurrentFrame(), c.first) << c.name;
        // Starting shows the first frame at once, with exactly one notification and without
        // waiting for a tick.
        ASSERT_EQ(views.Kinds(), std::vector<int>{4}) << c.name;
        EXPECT_EQ(views.heard[0].frame, c.first) << c.name;
        control.OnStop();
    }
}

TEST_F(PlaybackTest, each_idle_step_and_tick_shows_the_next_frame_until_the_end_stops_playback)
{
    CInteractivePlaybackControl control(&application, &settings);
    Script(control);
    EXPECT_EQ(control.objectName(), "InteractivePlaybackControl");
    GUT_ActionTarget target("InteractivePlaybackControl");
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(target)) << "the play commands find it by name";
    EXPECT_EQ(target.GetObject(), &control);

    // Two frames before the end, so the pass is short: 18 at the start, then 19 and 20.
    Cells().SetCurrentFrame(18);
    RecordingObserver views;
    control.OnPlay();
    EXPECT_EQ(application.calls, std::vector<std::string>{"start"});
    control.OnTimeOut();
    EXPECT_EQ(views.Kinds().size(), 1u) << "a tick before the idle step has chosen the next frame is dropped";
    control.OnIdle();
    // The second call finds 19 chosen but not yet shown and must leave it; choosing again would
    // skip to 20.
    control.OnIdle();
    EXPECT_EQ(control.GetPlaybackFrame(), 19) << "one idle step per shown frame";
    control.OnTimeOut();
    EXPECT_EQ(Cells().GetCurrentFrame(), 19);
    Step(control);
    EXPECT_EQ(Cells().GetCurrentFrame(), 20);
    EXPECT_TRUE(control.IsPlaying());
    // The frame after 20 lies outside the range, so this step ends playback itself and no tick is
    // needed.
    control.OnIdle();
    EXPECT_FALSE(control.IsPlaying()) << "past the end without looping";
    EXPECT_FALSE(control.IsClockRunning());
    // Three frames shown, 18, 19 and 20, then the pair that marks the end. The current frame stays
    // on the last one shown.
    EXPECT_EQ(views.Kinds(), (std::vector<int>{4, 4, 4, 2, 6}));
    EXPECT_EQ(Cells().GetCurrentFrame(), 20);
    EXPECT_EQ(application.calls, (std::vector<std::string>{"start", "stop"}));
}

TEST_F(PlaybackTest, a_loop_stops_at_the_end_pauses_and_plays_again_from_the_start)
{
    CInteractivePlaybackControl control(&application, &settings);
    Script(control);
    control.OnLoop();
    Cells().SetCurrentFrame(19);
    control.OnPlay();
    Step(control);
    // Listens only now, after 19 and 20 have been shown, so that just the end of the pass is
    // recorded.
    RecordingObserver views;
    control.OnIdle();
    EXPECT_FALSE(control.IsPlaying());
    // Between two passes the control is not playing but has a replay pending. Code that asks only
    // whether it is playing would take this pause for a final stop.
    EXPECT_TRUE(control.IsReplayPending());
    EXPECT_EQ(views.Kinds(), (std::vector<int>{2, 6}));
    EXPECT_EQ(application.calls.back(), "stop");
    const CommandState pausing = StateOf(control, &CInteractivePlaybackControl::OnUpdatePlayStop);
    // The command stays checked and offers to stop during the pause, because pressing it then has
    // to cancel the coming pass.
    EXPECT_TRUE(pausing.checked);
    EXPECT_EQ(pausing.text, "S&top");

    // Called directly in place of waiting for the pause to run out.
    control.OnPlayAgain();
    EXPECT_TRUE(control.IsPlaying());
    EXPECT_FALSE(control.IsReplayPending());
    EXPECT_EQ(Cells().GetCurrentFrame(), 10) << "the next pass starts at the start of the range";
    EXPECT_EQ(views.Kinds(), (std::vector<int>{2, 6, 4}));
    EXPECT_TRUE(control.IsLooping());
    EXPECT_EQ(application.calls.back(), "start");
    control.OnStop();
}

TEST_F(PlaybackTest, play_stop_during_the_pause_between_passes_only_cancels_the_replay)
{
    CInteractivePlaybackControl control(&application, &settings);
    Script(control);
    control.OnLoop();
    Cells().SetCurrentFrame(19);
    control.OnPlay();
    Step(control);
    control.OnIdle();
    ASSERT_TRUE(control.IsReplayPending());
    // In the pause this command must not take the stopped state as a reason to start playing.
    control.OnPlayStop();
    EXPECT_FALSE(control.IsReplayPending());
    EXPECT_FALSE(control.IsPlaying());
    // A call that still arrives after the cancelling has to do nothing, since no replay is pending
    // any more.
    control.OnPlayAgain();
    EXPECT_FALSE(control.IsPlaying()) << "the pending pass was cancelled";
}

TEST_F(PlaybackTest, auto_looping_shows_stop_throughout_and_an_outside_change_ends_it)
{
    CInteractivePlaybackControl control(&application, &settings);
    Script(control);
    const CommandState idle = StateOf(control, &CInteractivePlaybackControl::OnUpdateAutoLoopingPlay);
    EXPECT_TRUE(idle.enabled);
    EXPECT_FALSE(idle.checked);
    EXPECT_EQ(idle.text, "Play in a Loop") << "not the name of the Loop switch";

    // At the end of the range, so playback starts over at 10 and a full pass follows.
    Cells().SetCurrentFrame(20);
    control.OnAutoLoopingPlay();
    ASSERT_TRUE(control.IsPlaying());
    EXPECT_EQ(StateOf(control, &CInteractivePlaybackControl::OnUpdateAutoLoopingPlay).text, "S&top");
    // The Loop item is checked although its own command was never called; auto-looping alone is
    // enough for that.
    EXPECT_TRUE(StateOf(control, &CInteractivePlaybackControl::OnUpdateLoop).checked);
    // Ten steps lead from 10 to 20. The idle step after them finds no further frame and begins the
    // pause.
    for (int frame = 10; frame < 20; ++frame)
        Step(control);
    control.OnIdle();
    ASSERT_TRUE(control.IsReplayPending()) << "auto-looping loops without the loop flag";
    const CommandState pausing = StateOf(control, &CInteractivePlaybackControl::OnUpdateAutoLoopingPlay);
    EXPECT_TRUE(pausing.checked);
    EXPECT_EQ(pausing.text, "S&top");
    control.OnPlayAgain();
    ASSERT_TRUE(control.IsPlaying());

    // Another view moves the current cell.
    RecordingObserver views;
    application.calls.clear();
    // The frame moves first and is announced afterwards, so the control finds a frame it did not
    // set itself when the notification reaches it.
    Cells().SetCurrentFrame(13);
    Cells().UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    EXPECT_FALSE(control.IsPlaying());
    EXPECT_FALSE(control.IsClockRunning());
    const std::vector<int> kinds = views.Kinds();
    // Counted instead of comparing the whole list, because this observer also hears the
    // notification the test itself sent.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 6), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 2), 0) << "no selection change of its own";
    EXPECT_EQ(application.calls, std::vector<std::string>{"stop"});
    // Stopping must not put back the frame playback had reached; the change from outside wins.
    EXPECT_EQ(Cells().GetCurrentFrame(), 13);
    const CommandState after = StateOf(control, &CInteractivePlaybackControl::OnUpdateAutoLoopingPlay);
    EXPECT_FALSE(after.checked);
    EXPECT_EQ(after.text, "Play in a Loop");
}

TEST_F(PlaybackTest, the_rate_commands_restart_only_a_running_clock_and_check_one_item)
{
    CInteractivePlaybackControl control(&application, &settings);
    Script(control);
    EXPECT_TRUE(control.UsesProjectRate()) << "a missing \"useASFPS\" means the project's rate";
    // While stopped, a rate command only stores the rate and turns off the project's rate. It
    // neither starts the clock nor moves the current frame.
    control.On12FPS();
    EXPECT_FALSE(control.IsClockRunning());
    EXPECT_EQ(Cells().GetCurrentFrame(), 15);
    EXPECT_FALSE(control.UsesProjectRate());
    control.OnPlay();
    // 1000 / 12 gives 83 and 1000 / 30 gives 33, again without the fraction. The second value
    // shows that the running clock took over the new rate at once.
    EXPECT_EQ(control.GetClockInterval(), 83);
    control.On30FPS();
    EXPECT_EQ(control.GetClockInterval(), 33);
    EXPECT_EQ(control.GetSpeed(), 30);
    control.On24FPS();
    EXPECT_TRUE(StateOf(control, &CInteractivePlaybackControl::OnUpdate24FPS).checked);
    EXPECT_FALSE(StateOf(control, &CInteractivePlaybackControl::OnUpdate30FPS).checked);
    control.OnStop();

    // Without a project the project-rate item only takes the flag.
    control.OnCurrentFPS();
    EXPECT_TRUE(control.UsesProjectRate());
    // The last chosen rate is kept beside the flag. The 24 item still loses its check mark,
    // because the project's rate now takes precedence.
    EXPECT_EQ(control.GetChosenRate(), 24);
    EXPECT_FALSE(StateOf(control, &CInteractivePlaybackControl::OnUpdate24FPS).checked);
}

TEST_F(PlaybackTest, the_rate_preferences_are_read_at_start_and_written_at_the_end)
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    // Stored before the control exists, since it reads them only when it is constructed. The inner
    // block then ends its life, and that is what writes them back.
    preferences->StoreUserPref(UT_String("InteractivePlayback"), UT_String("useASFPS"), 0);
    preferences->StoreUserPref(UT_String("InteractivePlayback"), UT_String("frameRate"), 6);
    {
        CInteractivePlaybackControl control(&application, &settings);
        Script(control);
        EXPECT_FALSE(control.UsesProjectRate()) << "a stored 0 is honoured";
        EXPECT_EQ(control.GetChosenRate(), 6);
        EXPECT_TRUE(StateOf(control, &CInteractivePlaybackControl::OnUpdate6FPS).checked);
        control.OnPlay();
        EXPECT_EQ(control.GetClockInterval(), 166);
        control.OnStop();
        // Choosing 2 turns off the project's rate and the next command turns it on again, so the
        // two stored values come from two different commands.
        control.On2FPS();
        control.OnCurrentFPS();
    }
    // The default of -1 differs from both expected values, so a preference that was never written
    // fails the check.
    EXPECT_EQ(preferences->LoadUserPref(UT_String("InteractivePlayback"), UT_String("frameRate"), -1), 2);
    EXPECT_EQ(preferences->LoadUserPref(UT_String("InteractivePlayback"), UT_String("useASFPS"), -1), 1);
}

TEST_F(PlaybackTest, skipping_frames_takes_the_frame_from_the_elapsed_time)
{
    // A wide range, so that a skip cannot run past its end and stop playback.
    settings.SetPlaybackStartFrame(0);
    settings.SetPlaybackEndFrame(1000);
    CInteractivePlaybackControl control(&application, &settings);
    Script(control);
    control.OnSkipFrame();
    EXPECT_TRUE(StateOf(control, &CInteractivePlaybackControl::OnUpdateSkipFrame).checked);
    Cells().SetCurrentFrame(0);
    control.OnPlay();
    // A frame that took a quarter of a second to show.
    now += 250;
    control.OnIdle();
    EXPECT_EQ(control.GetPlaybackFrame(), 6) << "24 fps over 250 ms";
    control.OnTimeOut();
    EXPECT_EQ(Cells().GetCurrentFrame(), control.GetPlaybackFrame());
    control.OnStop();

    // The command is a switch, so this second call turns skipping off again.
    control.OnSkipFrame();
    Cells().SetCurrentFrame(0);
    control.OnPlay();
    // 100 ms at 24 fps are 2.4 frames, yet the step goes from 0 to 1 only: without skipping, a
    // slow drawing makes playback late but loses no frame.
    now += 100;
    control.OnIdle();
    EXPECT_EQ(control.GetPlaybackFrame(), 1) << "without skipping every frame is shown";
    control.OnStop();
}

// The idle step shows the frame it chose when that frame's time has come
// (the drawing took longer than the clock's interval), or when skipping
// chose a frame other than the one shown; otherwise the tick does. Frames
// 10 to 40 at 24 fps: frame n is due 41.67 ms x (n - 10) after the start.
TEST_F(PlaybackTest, a_chosen_frame_whose_time_has_come_is_shown_without_waiting_for_the_tick)
{
    settings.SetPlaybackEndFrame(40);
    // In step, the next frame is 11, due at 41.67 ms: 41 is early, 42 is due. Skipping rounds the
    // elapsed time to the nearest frame: 300 ms are 7.2 frames and give 17, 30 ms are 0.72 and
    // give 11, 10 ms are 0.24 and give 10, which is already on show.
    const struct
    {
        const char* name;
        bool skip;
        qint64 idleAt;    // ms after the start when the idle step runs
        int chosen;       // the frame it chooses
        bool shownAtOnce; // by the idle step itself
        bool tickShows;   // else the tick after it is dropped
    } cases[] = {
        {"in step, early", false, 20, 11, false, true},
        {"in step, a millisecond early", false, 41, 11, false, true},
        {"in step, due", false, 42, 11, true, false},
        {"in step, late", false, 300, 11, true, false},
        {"skipping, late", true, 300, 17, true, false},
        {"skipping, the next frame, nearest the time", true, 30, 11, true, false},
        {"skipping, still the frame shown", true, 10, 10, false, false},
    };
    for (auto const& c : cases) {
        CInteractivePlaybackControl control(&application, &settings);
        Script(control);
        if (c.skip)
            control.OnSkipFrame();
        Cells().SetCurrentFrame(10);
        control.OnPlay();
        // Set up after the start, so the first frame is not counted and the sizes below are either
        // 0 or 1.
        RecordingObserver views;
        now += c.idleAt;
        control.OnIdle();
        EXPECT_EQ(control.GetPlaybackFrame(), c.chosen) << c.name;
        EXPECT_EQ(views.Kinds().size(), c.shownAtOnce ? 1u : 0u) << c.name;
        control.OnTimeOut();
        // A frame shown by the idle step must not be shown again by the tick, so the total stays
        // at 1.
        EXPECT_EQ(views.Kinds().size(), c.shownAtOnce || c.tickShows ? 1u : 0u) << c.name;
        // The last case hears nothing at all, and reading the first entry would then go out of
        // bounds.
        if (!views.heard.empty()) {
            EXPECT_EQ(views.heard[0].frame, c.chosen) << c.name;
        }
        control.OnStop();
    }
}

// Skipping with a drawing faster than the clock: each frame once, when the
// time base reaches it.
TEST_F(PlaybackTest, skipping_never_shows_the_same_frame_twice)
{
    CInteractivePlaybackControl control(&application, &settings);
    Script(control);
    control.OnSkipFrame();
    Cells().SetCurrentFrame(10);
    control.OnPlay();
    RecordingObserver views;
    // 41 rounds of 5 ms make 205 ms, or 4.92 frames, which rounds to 5 and so to frame 15. Frame
    // 16 would be the nearest only from about 229 ms on.
    for (int ms = 0; ms <= 200; ms += 5) {
        now += 5;
        control.OnIdle();
        control.OnTimeOut();
    }
    std::vector<int> frames;
    for (Heard const& h : views.heard)
        frames.push_back(h.frame);
    EXPECT_EQ(frames, (std::vector<int>{11, 12, 13, 14, 15})) << "205 ms at 24 fps, from frame 10";
    control.OnStop();
}

// The idle step runs once after each frame shown, never on every turn of
// the event loop while the next frame's time has not come: the loop stays
// free for the drawing. The scripted clock stands still at each frame's
// start, so only the loop's turns could call the step again.
TEST_F(PlaybackTest, the_idle_step_runs_once_a_frame_shown_not_on_every_turn_of_the_event_loop)
{
    // Counts the calls by overriding the virtual step and then passes them on, so playback itself
    // behaves as usual.
    struct CountingControl : CInteractivePlaybackControl
    {
        using CInteractivePlaybackControl::CInteractivePlaybackControl;
        void OnIdle() override
        {
            ++idles;
            CInteractivePlaybackControl::OnIdle();
        }
        int idles = 0;
    };
    // Far enough away that playback cannot reach the end and stop during the turns, which would
    // keep the count low for the wrong reason.
    settings.SetPlaybackEndFrame(1000);
    for (bool skip : {false, true}) {
        CountingControl control(&application, &settings);
        Script(control);
        if (skip)
            control.OnSkipFrame();
        Cells().SetCurrentFrame(10);
        control.OnPlay();
        constexpr int kTurns = 200;
        // The only place where the real event loop and its timers drive the control; elsewhere the
        // tests call the steps themselves.
        for (int turn = 0; turn < kTurns; ++turn)
            QCoreApplication::processEvents();
        // One step after the first frame; on a busy machine the real clock
        // may add a few (a tick's frame, a skipping step's look again), never
        // one a turn.
        EXPECT_GE(control.idles, 1) << (skip ? "skipping" : "every frame");
        // The limit is 50 of 200 turns: generous towards a slow machine, yet far below the 200
        // that one call a turn would give.
        EXPECT_LT(control.idles, kTurns / 4) << (skip ? "skipping" : "every frame");
        control.OnStop();
    }
}

TEST_F(PlaybackTest, the_jump_commands_stay_in_the_range_and_wait_while_playing)
{
    CInteractivePlaybackControl control(&application, &settings);
    Script(control);
    // From the edges of the range, the previous and next commands stay where they are instead of
    // wrapping around or leaving it.
    const struct
    {
        const char* name;
        void (CInteractivePlaybackControl::*command)();
        int from;
        int to;
    } cases[] = {
        {"start", &CInteractivePlaybackControl::OnGoToStart, 15, 10},
        {"end", &CInteractivePlaybackControl::OnGoToEnd, 15, 20},
        {"previous", &CInteractivePlaybackControl::OnPrevFrame, 15, 14},
        {"previous at the start", &CInteractivePlaybackControl::OnPrevFrame, 10, 10},
        {"next", &CInteractivePlaybackControl::OnNextFrame, 15, 16},
        {"next at the end", &CInteractivePlaybackControl::OnNextFrame, 20, 20},
    };
    for (auto const& c : cases) {
        Cells().SetCurrentFrame(c.from);
        RecordingObserver views;
        (control.*c.command)();
        EXPECT_EQ(Cells().GetCurrentFrame(), c.to) << c.name;
        // The notifications go out even when the frame did not change, as in the two cases at the
        // edges.
        EXPECT_EQ(views.Kinds(), (std::vector<int>{2, 5})) << c.name;
    }
    EXPECT_TRUE(StateOf(control, &CInteractivePlaybackControl::OnUpdateNextFrame).enabled);
    control.OnPlay();
    // While playing, the jumps are disabled and only stopping is possible; once stopped it is the
    // other way round.
    EXPECT_FALSE(StateOf(control, &CInteractivePlaybackControl::OnUpdateNextFrame).enabled);
    EXPECT_FALSE(StateOf(control, &CInteractivePlaybackControl::OnUpdateGoToStart).enabled);
    EXPECT_TRUE(StateOf(control, &CInteractivePlaybackControl::OnUpdateStop).enabled);
    control.OnStop();
    EXPECT_FALSE(StateOf(control, &CInteractivePlaybackControl::OnUpdateStop).enabled);
}

TEST_F(PlaybackTest, play_is_disabled_for_an_empty_range_or_by_the_configuration)
{
    CInteractivePlaybackControl control(&application, &settings);
    Script(control);
    const CommandState ready = StateOf(control, &CInteractivePlaybackControl::OnUpdatePlayStop);
    EXPECT_TRUE(ready.enabled);
    EXPECT_FALSE(ready.checked);
    EXPECT_EQ(ready.text, "Pla&y");

    // Start and end are both 10 now. A range of one frame counts as empty, so there is nothing to
    // play or to jump to.
    settings.SetPlaybackEndFrame(10);
    EXPECT_FALSE(StateOf(control, &CInteractivePlaybackControl::OnUpdatePlay).enabled);
    EXPECT_FALSE(StateOf(control, &CInteractivePlaybackControl::OnUpdateGoToEnd).enabled);
    // Widened again first, so that the next check can fail the command only through the
    // configuration.
    settings.SetPlaybackEndFrame(20);

    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::ePlayCommand] = false;
    EXPECT_FALSE(StateOf(control, &CInteractivePlaybackControl::OnUpdatePlay).enabled);
    // The table is static and outlives this test. Erasing the entry, instead of setting it to
    // true, returns to the state of having no entry.
    UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::ePlayCommand);

    control.OnPlay();
    const CommandState playing = StateOf(control, &CInteractivePlaybackControl::OnUpdatePlayStop);
    EXPECT_TRUE(playing.checked);
    EXPECT_EQ(playing.text, "S&top");
    // A range that shrinks under a running playback ends it at the next idle step.
    settings.SetPlaybackEndFrame(10);
    // Playback stands at 15 and the end is now 10, so the next frame lies past it. The range is
    // looked at anew in the idle step, not remembered from the start.
    control.OnIdle();
    EXPECT_FALSE(control.IsPlaying());
}

#include "CInteractivePlaybackControlTest.moc"
