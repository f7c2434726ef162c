/*
 * Covers cancel notification, a stepping operation and the static progress logger, using fakes
 * that note their calls in strings and counters. A cancel starts in PeekAndPump, which sets the
 * flag and then notifies the observers; the operation sees the flag right after the pump and
 * stops. The logger tests follow who owns the installed logger and in what order it is called.
 */
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "Service/UtilitiesSrv/UT_ProgressLogger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A progress bar without a window, as a long operation sees it.
class CountingProgress : public UT_Progress
{
public:
    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
        // A new range also rewinds the position, so one progress object can serve several
        // operations in turn.
        m_pos = lower;
    }
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override { m_pos += m_step; }
    bool Cancelled() const override { return m_cancelled; }
    void SetPos(unsigned pos) override { m_pos = pos; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override
    {
        // Pumps are counted from 1, so the default of -1 for cancelAtPump means that no cancel
        // comes.
        if (++pumps == cancelAtPump) {
            // Set before the observers run, so a callback that asks Cancelled() already gets true.
            m_cancelled = true;
            UpdateObserverForCancel();
        }
    }
    void SetMsg(const UT_String& m) override { message = m; }
    void setCaption(const UT_String& c) override { caption = c; }
    void Show() override { shown = true; }
    void Hide() override { shown = false; }

    int pumps = 0;
    int cancelAtPump = -1;
    UT_String message, caption;
    bool shown = false;

private:
    unsigned m_lower = 0, m_upper = 0, m_step = 1, m_pos = 0;
    bool m_cancelled = false;
};

class Recorder : public UT_CancelObserver
{
public:
    // The base constructor registers the observer with the subject; tests need no AddObserver call
    // of their own.
    Recorder(UT_CancellerSubject* subject, std::string name, std::string* log)
        : UT_CancelObserver(subject)
        , m_name(std::move(name))
        , m_log(log)
    {}
    void CancelCallBack() override
    {
        *m_log += m_name;
        // Changes the subject's observer list while that list is being walked, which is the case
        // the removal test needs.
        if (alsoRemove)
            GetSubject()->RemoveObserver(alsoRemove);
    }
    UT_CancelObserver* alsoRemove = nullptr;

private:
    std::string m_name;
    std::string* m_log;
};

// A long operation: steps until done or cancelled; returns the steps made.
int runOperation(UT_Progress& progress, unsigned count)
{
    progress.SetRange(0, count, 1);
    progress.Show();
    int steps = 0;
    while (progress.GetPos() < progress.GetUpper()) {
        // Pumping comes before the check, so a cancel raised in this round prevents its step.
        progress.PeekAndPump();
        if (progress.Cancelled())
            break;
        progress.NextStep();
        ++steps;
    }
    // Reached after a cancel as well, so the progress does not stay visible.
    progress.Hide();
    return steps;
}

// Kept apart from the logger because installing another one deletes it; the counters must still be
// readable then.
struct LoggerEvents
{
    std::string log;
    int destroyed = 0;
    bool cancelled = false;
};

class FakeLogger : public UT_ProgressLogger
{
public:
    explicit FakeLogger(LoggerEvents* events)
        : m_events(events)
    {}
    ~FakeLogger() override { ++m_events->destroyed; }
    void ProcessLogStep(eStepType type, const UT_String& text) override
    {
        m_events->log += std::to_string(int(type)) + ":" + text.utf8() + ";";
    }
    bool ProcessIsCanceled() override
    {
        // Leaves a mark in the log so that the order of asking and updating can be compared.
        m_events->log += "asked;";
        return m_events->cancelled;
    }
    void ProcessUpdate() override { m_events->log += "update;"; }

private:
    LoggerEvents* m_events;
};

} // namespace

TEST(UT_CancellerSubject, calls_observers_in_registration_order_once_each)
{
    CountingProgress progress;
    std::string log;
    Recorder a(&progress, "a", &log), b(&progress, "b", &log);
    progress.AddObserver(&a); // already registered
    EXPECT_EQ(progress.GetObservers().size(), 2u);
    progress.cancelAtPump = 3;
    // Pumps 1 and 2 are each followed by a step; pump 3 cancels before the third, which leaves 2.
    EXPECT_EQ(runOperation(progress, 10), 2);
    EXPECT_EQ(log, "ab");
    // A notification does not use up the registrations: a second one calls both observers again.
    progress.UpdateObserverForCancel();
    EXPECT_EQ(log, "abab");
}

TEST(UT_CancellerSubject, a_destroyed_observer_is_no_longer_called)
{
    CountingProgress progress;
    std::string log;
    Recorder a(&progress, "a", &log);
    {
        Recorder gone(&progress, "x", &log);
    }
    EXPECT_EQ(progress.GetObservers().size(), 1u);
    progress.UpdateObserverForCancel();
    EXPECT_EQ(log, "a");
    // An observer may be made without a subject; it then belongs to no list and nobody calls it.
    Recorder none(nullptr, "n", &log);
    EXPECT_EQ(none.GetSubject(), nullptr);
}

TEST(UT_CancellerSubject, an_observer_removed_by_an_earlier_callback_is_skipped)
{
    CountingProgress progress;
    std::string log;
    Recorder a(&progress, "a", &log), b(&progress, "b", &log), c(&progress, "c", &log);
    // When a is called it removes b, which is still waiting; c must be reached all the same.
    a.alsoRemove = &b;
    progress.UpdateObserverForCancel();
    EXPECT_EQ(log, "ac");
    EXPECT_EQ(b.GetSubject(), nullptr);
}

TEST(UT_CancellerSubject, a_subject_that_dies_first_leaves_no_observer_pointing_at_it)
{
    std::string log;
    auto progress = std::make_unique<CountingProgress>();
    auto observer = std::make_unique<Recorder>(progress.get(), "a", &log);
    EXPECT_EQ(observer->GetSubject(), progress.get());
    // Destroying the subject has to clear the pointer in its observers, since their own
    // destructors run later.
    progress.reset();
    EXPECT_EQ(observer->GetSubject(), nullptr);
    observer.reset(); // would reach into the freed subject without the mend
    EXPECT_EQ(log, "");
}

TEST(UT_Progress, a_long_operation_runs_to_the_end_without_a_cancel)
{
    CountingProgress progress;
    progress.setCaption(UT_String("Saving"));
    progress.SetMsg(UT_String("Scene 1"));
    EXPECT_EQ(runOperation(progress, 5), 5);
    EXPECT_EQ(progress.GetPos(), 5u);
    EXPECT_FALSE(progress.shown);
}

TEST(UT_ProgressLogger, without_a_logger_steps_go_nowhere_and_nothing_is_cancelled)
{
    // The test holds only if no earlier test left a logger installed.
    ASSERT_EQ(UT_ProgressLogger::GetImpl(), nullptr);
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("Saving"));
    EXPECT_FALSE(UT_ProgressLogger::Canceled(true));
    EXPECT_FALSE(UT_ProgressLogger::Canceled(false));
}

TEST(UT_ProgressLogger, the_installed_logger_gets_steps_and_answers_cancel)
{
    LoggerEvents first, second;
    UT_ProgressLogger::SetImpl(new FakeLogger(&first));
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("Saving"));
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep, UT_String("Scene 1"));
    EXPECT_FALSE(UT_ProgressLogger::Canceled(false));
    first.cancelled = true;
    EXPECT_TRUE(UT_ProgressLogger::Canceled(true));
    // Canceled(false) just asks, while Canceled(true) calls ProcessUpdate first and then asks,
    // hence "asked;update;asked;".
    EXPECT_EQ(first.log, "0:Saving;1:Scene 1;asked;update;asked;");

    // Installing a second logger destroys the first; installing the same
    // one again keeps it.
    UT_ProgressLogger::SetImpl(new FakeLogger(&second));
    EXPECT_EQ(first.destroyed, 1);
    // Setting the pointer that is already installed must not delete it, or the logger would be
    // left dangling.
    UT_ProgressLogger::SetImpl(UT_ProgressLogger::GetImpl());
    EXPECT_EQ(second.destroyed, 0);
    // Passing null destroys the current logger and also leaves the static state empty for other
    // tests.
    UT_ProgressLogger::SetImpl(nullptr);
    EXPECT_EQ(second.destroyed, 1);
    EXPECT_EQ(UT_ProgressLogger::GetImpl(), nullptr);
}
