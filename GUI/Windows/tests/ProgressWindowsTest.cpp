/*
 * Drives the two kinds of progress display, the bar window and the step dialog, together with the
 * logger that feeds the dialog, the cancel observers and the shared pace that decides when a
 * window comes up, repaints and goes. Steps enter through NextStep() and SetPos() on the bar
 * window or through the static UT_ProgressLogger, which passes them to the innermost living
 * GUT_AdvancedProgress. Timing, clock, closing delay, logger, file dialog script and main window
 * are process-wide settings, so a test that changes one has to put it back. Some tests use zero
 * delays to look at the windows themselves, others move a clock of their own to look at the pace.
 */
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_AdvancedProgressWidget.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/GUT_MessageHandler.h"
#include "GUI/Windows/GUT_ProgressLoggerImpl.h"
#include "GUI/Windows/GUT_ProgressPace.h"
#include "GUI/Windows/GUT_ProgressWnd.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

namespace {
// Windows come up at their first step and refresh at every one, for the
// tests that look at the window itself rather than at its pace.
struct ImmediateProgress
{
    // The three numbers are the delay before a window comes up, the least time it stays up and the
    // time between refreshes, all in milliseconds.
    ImmediateProgress() { GUT_ProgressPace::SetTiming({0, 0, 0}); }
    // The timing is static and would leak into the tests that follow; an empty value brings back
    // the defaults.
    ~ImmediateProgress() { GUT_ProgressPace::SetTiming({}); }
};
} // namespace

TEST(GUT_AdvancedProgress, receives_the_logged_steps_while_it_exists_and_nested_panels_take_turns)
{
    // Without a closing delay the dialogs go together with their progress objects, and none is
    // left over for a later test.
    GUT_AdvancedProgress::SetClosingDelay(0);
    // No panel exists yet, so this step has nobody to show it. It must be harmless, and it must
    // not turn up later in the outer panel's texts.
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("before"));
    {
        GUT_AdvancedProgress outer(nullptr);
        outer.Show(QPixmap(), UT_String("Saving Project"), UT_String("Initializing the save process..."),
                   UT_String("Completed..."), false);
        EXPECT_EQ(outer.GetTitle(), UT_String("Saving Project"));
        UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("one"));
        {
            // The inner panel takes over the log for as long as it lives. "two" therefore belongs
            // to its texts, and the outer list checked below goes from "one" straight to "three".
            GUT_AdvancedProgress inner(nullptr);
            inner.Show(QPixmap(), UT_String("Opening Project"), UT_String("first"), UT_String(), false);
            UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep, UT_String("two"));
            EXPECT_EQ(inner.GetShownTexts(), (std::vector<UT_String>{UT_String("first"), UT_String("two")}));
        }
        UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("three"));
        EXPECT_EQ(outer.GetShownTexts(), (std::vector<UT_String>{UT_String("Initializing the save process..."),
                                                                 UT_String("one"), UT_String("three")}));
    }
    // With both panels gone there is no current one, and the last step is logged into the void
    // like the first.
    EXPECT_EQ(GUT_AdvancedProgress::Current(), nullptr);
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("after"));
}

TEST(GUT_ProgressWnd, counts_steps_within_its_range_and_can_lose_its_cancel_button)
{
    GUT_ProgressWnd window(nullptr, nullptr, true, QFlags<Qt::WindowType>());
    window.setCaption(UT_String("Save As"));
    window.DisallowCancel();
    // Five steps of 1 from 0 would reach 5; the position has to stop at the upper end, 3.
    window.SetRange(0, 3, 1);
    for (int i = 0; i < 5; ++i)
        window.NextStep();
    EXPECT_EQ(window.GetPos(), 3u);
    EXPECT_EQ(window.GetCaption(), UT_String("Save As"));
    EXPECT_FALSE(window.IsCancelAllowed());
    EXPECT_FALSE(window.Cancelled());
}

TEST(GUT_FileDialog, a_scripted_save_as_replaces_the_whole_call)
{
    UT_String seen;
    // The script holds `seen` by reference and is kept in a static place, so it has to be taken
    // out again before this test returns.
    GUT_FileDialog::SetSaveAsScript([&](const PL_FileSpec&, const UT_String& proposed, const UT_String&) {
        seen = proposed;
        return PL_FileSpec("/tmp/Walk");
    });
    EXPECT_EQ(GUT_FileDialog::GetSaveAsFileName(PL_FileSpec(), UT_String("Untitled"), UT_String("All Files (*.*)"),
                                                UT_String(), nullptr, "OpenSaveDoc", UT_String("Save As")),
              PL_FileSpec("/tmp/Walk"));
    // The proposed name reaches the script unchanged, which shows that the script got the caller's
    // arguments and not just a bare call.
    EXPECT_EQ(seen, UT_String("Untitled"));
    GUT_FileDialog::SetSaveAsScript(nullptr);
}

namespace {
// Counts the cancel notifications of one subject. The base class constructor is given the subject,
// so a counter has to be made after the progress object it watches; as a later local it is also
// destroyed first.
struct CancelCounter : UT_CancelObserver
{
    explicit CancelCounter(UT_CancellerSubject* subject)
        : UT_CancelObserver(subject)
    {}
    void CancelCallBack() override { ++calls; }
    int calls = 0;
};
} // namespace

TEST(GUT_ProgressWnd, maps_the_callers_range_onto_the_bar_from_zero)
{
    GUT_ProgressWnd window(nullptr, "progress", true, Qt::WindowFlags());
    // The bar itself runs from 0 to 110 - 10 = 100 while callers go on using their own numbers.
    // Position 10 is bar value 0, and one step of 5 gives position 15 and bar value 5.
    window.SetRange(10, 110, 5);
    window.SetPos(10);
    window.NextStep();
    EXPECT_EQ(window.value(), 5);
    EXPECT_EQ(window.maximum(), 100);
    EXPECT_EQ(window.GetPos(), 15u);
    EXPECT_EQ(window.GetUpper(), 110u);
    EXPECT_EQ(window.GetLower(), 10u);
    EXPECT_EQ(window.GetStep(), 5u);
    EXPECT_EQ(window.objectName(), QStringLiteral("progress"));
}

TEST(GUT_ProgressWnd, positions_outside_the_range_are_clamped_and_an_inverted_range_is_empty)
{
    GUT_ProgressWnd window(nullptr, nullptr, true, Qt::WindowFlags());
    window.SetRange(10, 110, 1);
    // 3 lies below the range and becomes 10, bar value 0. The 500 further down becomes 110, bar
    // value 100.
    window.SetPos(3);
    EXPECT_EQ(window.value(), 0);
    EXPECT_EQ(window.GetPos(), 10u);
    window.SetPos(500);
    EXPECT_EQ(window.value(), 100);
    // With the upper end below the lower one the range collapses onto the lower end: both ends are
    // 50, the bar has length 0, and whatever position is set reads back as 50.
    window.SetRange(50, 20, 1);
    EXPECT_EQ(window.maximum(), 0);
    EXPECT_EQ(window.GetUpper(), 50u);
    window.SetPos(30);
    EXPECT_EQ(window.GetPos(), 50u);
    // Positions are unsigned and the bar counts in int. 4000000000 fits the first but not the
    // second, so the bar's maximum stops at INT_MAX, and so does its value for position
    // 3000000000.
    window.SetRange(0, 4000000000u, 1);
    EXPECT_EQ(window.maximum(), INT_MAX);
    window.SetPos(3000000000u);
    EXPECT_EQ(window.value(), INT_MAX);
}

TEST(GUT_ProgressWnd, a_fresh_window_shows_zero_and_hiding_resets_the_bar)
{
    const ImmediateProgress immediate;
    GUT_ProgressWnd window(nullptr, nullptr, true, Qt::WindowFlags());
    // A QProgressBar that has no value yet stands one below its minimum, here -1. Show() has to
    // move it to 0, or the window would come up without a started bar.
    EXPECT_EQ(window.value(), -1);
    window.Show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.value(), 0);
    window.Hide();
    EXPECT_FALSE(window.isVisible());
    // The qualified call gets Qt's own hint, so the check is that this class asks for 64 pixels
    // more in width than the plain dialog would.
    EXPECT_EQ(window.sizeHint().width(), window.QProgressDialog::sizeHint().width() + 64);
}

// A window made before a question (the import options of a drop) waits
// for its first step: Qt's own timer would show it four seconds after it
// was made, modal, over the question the user has not answered yet.
TEST(GUT_ProgressWnd, a_window_not_yet_started_has_no_timer_that_shows_it)
{
    // With no delay, the first steps further down can bring the window up without any waiting.
    const ImmediateProgress immediate;
    for (bool modal : {true, false}) {
        GUT_ProgressWnd window(nullptr, nullptr, modal, Qt::WindowFlags());
        // QProgressDialog keeps the timer that shows it as a child object, so it can be found from
        // outside. It must not be running before the work starts.
        for (const QTimer* timer : window.findChildren<QTimer*>())
            EXPECT_FALSE(timer->isActive()) << (modal ? "modal" : "modeless");
        EXPECT_FALSE(window.isVisible());
        // Its first steps still bring it up at once.
        window.SetRange(0, 10, 1);
        // The position has to move within the range before the window counts as started; making it
        // and setting a range do not show it.
        window.SetPos(0);
        window.SetPos(1);
        EXPECT_TRUE(window.isVisible()) << (modal ? "modal" : "modeless");
    }
}

TEST(GUT_ProgressWnd, escape_and_closing_cancel_only_while_cancelling_is_allowed)
{
    const ImmediateProgress immediate;
    // The four combinations share one rule: where cancelling is allowed, the window is cancelled
    // and goes; where it is not, the request is swallowed and the window stays up.
    for (bool allowed : {true, false}) {
        for (bool byEscape : {true, false}) {
            GUT_ProgressWnd window(nullptr, nullptr, true, Qt::WindowFlags());
            if (!allowed)
                window.DisallowCancel();
            window.Show();
            // Escape arrives as a key event and close() as a close event. They are separate ways
            // in, and both have to respect DisallowCancel().
            if (byEscape)
                QTest::keyClick(&window, Qt::Key_Escape);
            else
                window.close();
            EXPECT_EQ(window.Cancelled(), allowed) << (byEscape ? "escape" : "close");
            EXPECT_EQ(window.isVisible(), !allowed) << (byEscape ? "escape" : "close");
            // findChild() finds hidden children as well, so a null result means that
            // DisallowCancel() took the button away and did not merely hide it.
            EXPECT_EQ(window.findChild<QPushButton*>() != nullptr, allowed);
        }
    }
}

TEST(GUT_ProgressWnd, minimising_takes_the_main_window_along_and_restoring_brings_back_its_state)
{
    const ImmediateProgress immediate;
    QWidget main;
    main.show();
    // Full screen is chosen because it differs from the normal state: a restore that simply showed
    // the main window normally would fail the last comparison.
    main.setWindowState(Qt::WindowFullScreen);
    // The progress window is made without a parent and finds the main window through this static
    // setting. `main` is a local, so the pointer is cleared again at the end.
    GUT_MessageHandler::SetMainWindow(&main);
    GUT_ProgressWnd window(nullptr, nullptr, true, Qt::WindowFlags());
    window.Show();
    // Setting the state sends the same state change event as a click on the title bar button, so
    // no window manager has to take part.
    window.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(main.windowState() & Qt::WindowMinimized);
    window.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(main.windowState(), Qt::WindowFullScreen);
    GUT_MessageHandler::SetMainWindow(nullptr);
}

TEST(GUT_ProgressWnd, a_modeless_window_keeps_qts_modality_and_closes_at_the_end)
{
    GUT_ProgressWnd modeless(nullptr, nullptr, false, Qt::WindowFlags());
    EXPECT_EQ(modeless.windowModality(), Qt::NonModal);
    // A modeless window closes by itself when its range is done. The modal one below has this
    // switched off and stays up until its owner hides it.
    EXPECT_TRUE(modeless.autoClose());
    EXPECT_TRUE(modeless.windowFlags() & Qt::WindowMinimizeButtonHint);
    GUT_ProgressWnd modal(nullptr, nullptr, true, Qt::WindowFlags());
    EXPECT_EQ(modal.windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(modal.autoClose());
    EXPECT_EQ(modal.findChild<QPushButton*>()->text(), QStringLiteral("Cancel"));
}

TEST(GUT_ProgressLoggerImpl, turns_logged_steps_and_polls_into_signals_and_stays_cancelled)
{
    auto* logger = new GUT_ProgressLoggerImpl(nullptr);
    // From here the static logging calls go to this object. It is taken out again at the end,
    // because its connections write into locals of this test.
    UT_ProgressLogger::SetImpl(logger);
    std::vector<std::pair<int, QString>> steps;
    int updates = 0;
    // The step kind is stored as an int, which is why the detail step is compared with 1 below.
    QObject::connect(logger, &GUT_ProgressLoggerImpl::NewStep,
                     [&](UT_ProgressLogger::eStepType kind, QString msg) { steps.emplace_back(kind, msg); });
    QObject::connect(logger, &GUT_ProgressLoggerImpl::Update, [&] { ++updates; });
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep, UT_String("Drawing 3"));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0], std::make_pair(1, QStringLiteral("Drawing 3")));
    // A poll with true emits Update, so that a display can refresh while the work merely asks
    // whether to go on. The later poll with false reads the answer and leaves the count at 1.
    EXPECT_FALSE(UT_ProgressLogger::Canceled(true));
    EXPECT_EQ(updates, 1);
    // The cancel is remembered in the logger, so later polls see it without a new signal.
    logger->UserCancel();
    EXPECT_TRUE(UT_ProgressLogger::Canceled(false));
    EXPECT_EQ(updates, 1);
    UT_ProgressLogger::SetImpl(nullptr);
}

// Base of the step dialog tests: no delays at all, so a logged step is visible in the dialog at
// once. The two helpers read the upper, main line and the lower, detail line.
class StepProgressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GUT_AdvancedProgress::SetClosingDelay(0);
        GUT_ProgressPace::SetTiming({0, 0, 0});
    }
    // The pace is static; the defaults come back even when a test has failed half way.
    void TearDown() override { GUT_ProgressPace::SetTiming({}); }
    static QString Main(GUT_AdvancedProgress& p) { return p.GetDialog()->GetMainLabel()->text(); }
    static QString Step(GUT_AdvancedProgress& p) { return p.GetDialog()->GetStepLabel()->text(); }
};

TEST_F(StepProgressTest, a_main_step_empties_the_detail_line_and_a_hidden_dialog_comes_back)
{
    GUT_AdvancedProgress progress(nullptr);
    // Init() takes the same texts as Show() but leaves the dialog hidden. The first logged step is
    // what brings it up.
    progress.Init(QPixmap(), UT_String("Import"), UT_String("Reading..."), UT_String(), true);
    EXPECT_FALSE(progress.GetDialog()->isVisible());
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep, UT_String("file 1"));
    EXPECT_TRUE(progress.GetDialog()->isVisible());
    EXPECT_EQ(Main(progress), QStringLiteral("Reading..."));
    EXPECT_EQ(Step(progress), QStringLiteral("file 1"));
    // A main step replaces the upper line and empties the lower one, since the old detail belongs
    // to the previous step. A detail step leaves the upper line alone.
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("Converting"));
    EXPECT_EQ(Main(progress), QStringLiteral("Converting"));
    EXPECT_EQ(Step(progress), QString());
    progress.Hide();
    // Hiding is not final: the next step shows the dialog again, with the main text it had before.
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep, UT_String("file 2"));
    EXPECT_TRUE(progress.GetDialog()->isVisible());
    EXPECT_EQ(Main(progress), QStringLiteral("Converting"));
}

TEST_F(StepProgressTest, cancelling_without_texts_tells_the_model_and_the_observers_and_steps_go_on)
{
    GUT_AdvancedProgress progress(nullptr);
    CancelCounter observer(&progress);
    progress.Show(QPixmap(), UT_String("Import"), UT_String("Reading..."), UT_String(), true);
    EXPECT_FALSE(progress.Cancelled());
    // One click has to reach three places: the progress object, the static logger that the working
    // code polls, and the attached observers.
    progress.GetDialog()->GetCancelButton()->click();
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_TRUE(UT_ProgressLogger::Canceled(false));
    EXPECT_EQ(observer.calls, 1);
    // No cancel message was set, so the dialog goes on showing steps while the work winds down.
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep, UT_String("file 2"));
    EXPECT_EQ(Step(progress), QStringLiteral("file 2"));
}

TEST_F(StepProgressTest, cancelling_with_texts_shows_them_and_later_steps_change_nothing)
{
    GUT_AdvancedProgress progress(nullptr);
    CancelCounter observer(&progress);
    progress.Show(QPixmap(), UT_String("Import"), UT_String("Reading..."), UT_String("Completed..."), true);
    // These texts switch the dialog to another behaviour after a cancel: they replace both lines
    // and then stay.
    progress.SetCancelMessage(UT_String("Cancelling in progress..."),
                              UT_String("Please wait, this operation can take a long time..."));
    progress.GetDialog()->GetCancelButton()->click();
    EXPECT_EQ(Main(progress), QStringLiteral("Cancelling in progress..."));
    EXPECT_EQ(Step(progress), QStringLiteral("Please wait, this operation can take a long time..."));
    // The work may log a few more steps before it notices the cancel. They must not overwrite the
    // message.
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("Converting"));
    EXPECT_EQ(Main(progress), QStringLiteral("Cancelling in progress..."));
    // A second click is passed on too: notifications are not folded into one, so the count is 2
    // and an observer has to stand repeated calls.
    progress.GetDialog()->GetCancelButton()->click();
    EXPECT_EQ(observer.calls, 2);
    EXPECT_TRUE(UT_ProgressLogger::Canceled(true));
}

TEST_F(StepProgressTest, an_operation_that_cannot_be_cancelled_offers_no_way_to_close)
{
    GUT_AdvancedProgress progress(nullptr);
    progress.Show(QPixmap(8, 8), UT_String("Opening Project"), UT_String("Initializing the load process..."),
                  UT_String(), false);
    GUT_AdvancedProgressWidget* dialog = progress.GetDialog();
    EXPECT_FALSE(dialog->GetCancelButton()->isVisible());
    // Qt leaves the close button out dependably when CustomizeWindowHint is set as well, so both
    // flags are checked.
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(dialog->windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_TRUE(dialog->isModal());
    // The size is fixed and does not grow with the icon or with the long text given here.
    EXPECT_EQ(dialog->size(), QSize(410, 130));
    EXPECT_EQ(dialog->GetMainLabel()->font().weight(), QFont::Bold);
    // The main line is set 2 points larger than the detail line, whatever the base font is.
    EXPECT_EQ(dialog->GetMainLabel()->font().pointSizeF(), dialog->GetStepLabel()->font().pointSizeF() + 2);
    EXPECT_EQ(progress.GetTitle(), UT_String("Opening Project"));
    EXPECT_EQ(progress.GetPos(), 0u);
}

TEST_F(StepProgressTest, a_nested_step_progress_hands_a_cancelled_outer_log_back_as_it_was)
{
    GUT_AdvancedProgress outer(nullptr);
    outer.Show(QPixmap(), UT_String("Saving"), UT_String("one"), UT_String(), true);
    outer.GetDialog()->GetCancelButton()->click();
    {
        // Constructing the inner progress is enough to start a fresh log that is not cancelled; it
        // needs no Show(). Its destructor hands back the outer log together with the cancel made
        // before.
        GUT_AdvancedProgress inner(nullptr);
        EXPECT_FALSE(UT_ProgressLogger::Canceled(false));
    }
    EXPECT_TRUE(UT_ProgressLogger::Canceled(false));
}

TEST_F(StepProgressTest, the_final_text_stays_its_moment_while_the_program_goes_on)
{
    GUT_AdvancedProgress::SetClosingDelay(20);
    // The dialog outlives the progress object here. The QPointer turns null when the dialog is
    // deleted, so it can be asked at any time.
    QPointer<GUT_AdvancedProgressWidget> dialog;
    {
        GUT_AdvancedProgress progress(nullptr);
        progress.Show(QPixmap(), UT_String("Opening Project"), UT_String("Reading..."), UT_String("Completed..."),
                      true);
        dialog = progress.GetDialog();
    }
    // The operation is over and its caller goes on; the dialog still says so.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->GetMainLabel()->text(), QStringLiteral("Completed..."));
    EXPECT_FALSE(dialog->GetCancelButton()->isVisible());
    EXPECT_EQ(GUT_AdvancedProgress::Current(), nullptr);
    // Then it goes by itself.
    while (!dialog.isNull()) {
        // Calling processEvents() in a loop does not carry out deleteLater() requests, so they are
        // delivered by hand; otherwise this loop would not end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    GUT_AdvancedProgress::SetClosingDelay(0);
}

// The pace of the progress windows on a clock the test moves: 500 ms before
// a window comes up, 300 ms up at least, a refresh every 40 ms.
class ProgressPaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GUT_AdvancedProgress::SetClosingDelay(0);
        // The tests below count on these numbers: 499 ms is still too early, 500 ms is due.
        GUT_ProgressPace::SetTiming({500, 300, 40});
        // Every reading returns `now`, moved on by `tick` first. With a tick of 0 time stands
        // still unless the test moves it.
        GUT_ProgressPace::SetClockForTesting([this] { return now += tick; });
    }
    void TearDown() override
    {
        // The clock holds this fixture by pointer, so it has to go before the fixture does.
        GUT_ProgressPace::SetClockForTesting(nullptr);
        GUT_ProgressPace::SetTiming({});
    }
    // `count` steps of the work, each `ms` milliseconds long.
    void Work(GUT_ProgressWnd& window, int count, int ms)
    {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the step, so step n is seen n * ms after the start: 499 steps
            // of 1 ms end at 499 ms.
            now += ms;
            window.NextStep();
            window.PeekAndPump();
        }
    }
    std::int64_t now = 1000;
    // How far the clock moves each time it is read.
    std::int64_t tick = 0;
};

namespace {
// Counts a widget's Show and Paint events.
struct EventCount : QObject
{
    explicit EventCount(QWidget* widget) { widget->installEventFilter(this); }
    // Returning false lets the event go on to the widget, so counting does not change what is
    // counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        shows += event->type() == QEvent::Show;
        paints += event->type() == QEvent::Paint;
        return false;
    }
    int shows = 0;
    int paints = 0;
};
} // namespace

TEST_F(ProgressPaceTest, an_operation_done_within_the_delay_never_shows_its_window)
{
    GUT_ProgressWnd window(nullptr, nullptr, true, Qt::WindowFlags());
    EventCount seen(&window);
    window.SetRange(0, 1000, 1);
    window.Show();
    // Ends 1 ms short of the delay of 500 ms.
    Work(window, 499, 1);
    EXPECT_EQ(window.GetPos(), 499u) << "the position follows the work";
    window.Hide();
    // Counting Show events also catches a window that flashed up and went again, which the
    // visibility at the end would miss.
    EXPECT_EQ(seen.shows, 0);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ProgressPaceTest, a_longer_one_shows_at_the_delay_and_repaints_its_bar_once_a_refresh_not_once_a_step)
{
    GUT_ProgressWnd window(nullptr, nullptr, true, Qt::WindowFlags());
    window.SetRange(0, 2000, 1);
    window.Show();
    Work(window, 499, 1);
    EXPECT_FALSE(window.isVisible());
    // The step that lands exactly on 500 ms already shows the window, with the position reached
    // meanwhile and not from 0.
    Work(window, 1, 1);
    ASSERT_TRUE(window.isVisible()) << "up at 500 ms";
    EXPECT_EQ(window.value(), 500);

    auto* bar = window.findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    // Attached once the window is up, so the count covers the thousand steps that follow.
    EventCount painted(bar);
    // A second of work in a thousand steps, each of which moves the bar a pixel or more.
    Work(window, 1000, 1);
    EXPECT_GT(painted.paints, 0);
    // 1000 ms at one refresh per 40 ms gives 25 repaints; 2 more are allowed for the edges.
    // Repainting at each step would give about a thousand.
    EXPECT_LE(painted.paints, 1000 / 40 + 2);
    EXPECT_EQ(window.GetPos(), 1500u);
    // The position is exact, 1500, while the bar may lag by one refresh of 40 steps and show 1460
    // at the lowest.
    EXPECT_GE(bar->value(), 1500 - 40) << "the bar on screen is at most a refresh behind";
}

TEST_F(ProgressPaceTest, a_window_just_come_up_stays_its_keep_up_time)
{
    GUT_ProgressPace::SetTiming({500, 300, 1});
    GUT_ProgressWnd window(nullptr, nullptr, true, Qt::WindowFlags());
    std::int64_t lastSeenUp = 0;
    // This clock moves 5 ms whenever it is read. Hide() is called with just over 10 ms of the 300
    // gone, and nothing but these readings moves time on from there; lastSeenUp therefore gets to
    // beforeShown + 300 only if Hide() keeps the window up and goes on asking the clock.
    GUT_ProgressPace::SetClockForTesting([&] {
        now += 5;
        if (window.isVisible())
            lastSeenUp = now;
        return now;
    });
    window.SetRange(0, 100, 1);
    window.Show();
    now += 500;
    const std::int64_t beforeShown = now;
    window.NextStep();
    ASSERT_TRUE(window.isVisible());
    // The work ends 10 ms later.
    now += 10;
    window.Hide();
    EXPECT_FALSE(window.isVisible());
    EXPECT_GE(lastSeenUp, beforeShown + 300);
}

TEST_F(ProgressPaceTest, a_window_whose_work_leaves_the_event_loop_running_comes_up_by_itself)
{
    // The real clock again: this test waits in the event loop, where nobody would move the
    // fixture's clock.
    GUT_ProgressPace::SetClockForTesting(nullptr);
    GUT_ProgressPace::SetTiming({20, 0, 40});
    // An upload: the window is shown, the replies come through the event loop.
    GUT_ProgressWnd window(nullptr, "Uploading", false, Qt::WindowFlags());
    window.SetRange(0, 100, 1);
    window.Show();
    EXPECT_FALSE(window.isVisible());
    // No step is made before this, so a timer has to bring the window up. The 5000 ms are a limit
    // for slow machines, not an expected time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 5000));
    // And goes by itself at the end of its range, as a modeless window does.
    window.SetPos(100);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ProgressPaceTest, the_step_dialog_shows_only_for_a_long_operation_and_stays_up_its_keep_up_time)
{
    QPointer<GUT_AdvancedProgressWidget> dialog;
    {
        GUT_AdvancedProgress quick(nullptr);
        quick.Show(QPixmap(), UT_String("Saving Project"), UT_String("Initializing the save process..."),
                   UT_String(), true);
        dialog = quick.GetDialog();
        now += 300;
        UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("Saving"));
        // Asking for the cancel state is activity too, but at 300 ms it must not bring the dialog
        // up either.
        EXPECT_FALSE(quick.Cancelled());
        EXPECT_FALSE(dialog->isVisible());
        // The texts are recorded even while the dialog is hidden, so it would have the right ones
        // if it came up.
        EXPECT_EQ(quick.GetShownTexts().back(), UT_String("Saving"));
    }
    EXPECT_TRUE(dialog.isNull()) << "nothing was shown, nothing stays";

    {
        GUT_AdvancedProgress slow(nullptr);
        slow.Show(QPixmap(), UT_String("Saving Project"), UT_String("Initializing the save process..."),
                  UT_String(), true);
        dialog = slow.GetDialog();
        now += 500;
        UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep, UT_String("Drawing 1"));
        EXPECT_TRUE(dialog->isVisible());
        // The user can cancel from the moment it shows.
        dialog->GetCancelButton()->click();
        EXPECT_TRUE(slow.Cancelled());
        // Only 10 of the 300 ms have passed when the operation ends, so the dialog has to outlive
        // its progress object.
        now += 10;
    }
    // The operation is over and the program goes on; the dialog stays a moment.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    // The test clock stands still during this wait, so the dialog's end has to come from the event
    // loop.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }, 5000));

    {
        GUT_AdvancedProgress longer(nullptr);
        longer.Show(QPixmap(), UT_String("Saving Project"), UT_String("Initializing the save process..."),
                    UT_String(), false);
        dialog = longer.GetDialog();
        now += 500;
        longer.NextStep();
        EXPECT_TRUE(dialog->isVisible());
        // The keep-up time is used up exactly when the operation ends, so the dialog is deleted
        // together with it.
        now += 300;
    }
    EXPECT_TRUE(dialog.isNull()) << "up its keep-up time already, it goes with its operation";
}
