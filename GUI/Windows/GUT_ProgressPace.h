#pragma once

// GUT_ProgressPace: when the progress window of an operation running on the
// GUI thread comes up, refreshes and goes, as desktop progress dialogs do.
// An operation done within the show delay shows no window at all; a window
// once up stays at least the keep-up time, so that it never flashes; while
// up it repaints and takes the user's clicks at most once a refresh
// interval, however many steps the work takes meanwhile. Before the window
// is up the operation lets timers, sockets and repaints run, but holds the
// user's input back: no window is there yet to keep it from the rest of
// the program.

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

class GUT_ProgressPace
{
public:
    // `show` brings the window up (and calls MarkShown): at Start when no
    // delay is set, else from ShowIfDue or, for work that leaves the event
    // loop running (an upload), from a timer.
    explicit GUT_ProgressPace(std::function<void()> show);
    ~GUT_ProgressPace();
    GUT_ProgressPace(const GUT_ProgressPace&) = delete;
    GUT_ProgressPace& operator=(const GUT_ProgressPace&) = delete;

    struct Timing
    {
        int showAfterMs = 500;
        int keepUpMs = 300;
        int refreshMs = 40;
    };
    static Timing GetTiming();
    // Zero delays show a window at its operation's start and refresh it at
    // every step (tests that look at the window itself).
    static void SetTiming(const Timing& timing);
    // A clock in milliseconds, for tests; null brings back the steady clock.
    static void SetClockForTesting(std::function<std::int64_t()> clock);
    static std::int64_t Now();

    // The operation began: its window was asked to show, or took its first
    // step. Nothing more once started.
    void Start();
    // The operation ended, or its window was hidden by the caller.
    void Stop();
    bool IsStarted() const { return m_started; }
    bool IsShown() const { return m_shown; }
    // Milliseconds until the window should be up; 0 when it should be now.
    int UntilShow() const;
    // Shows the window when it is due and not up yet; whether it is up.
    bool ShowIfDue();
    void MarkShown();
    // True at most once a refresh interval: the caller repaints and lets
    // events run then.
    bool TakeRefresh();
    // How much longer a window that is up must stay up.
    int KeepUpLeft() const;

    // Lets pending events run: all of them once the window is up, all but
    // the user's input before.
    void Pump() const;
    // Keeps the window up for what is left of its keep-up time, repainting
    // it and holding the user's input back meanwhile.
    void WaitOutKeepUp();

private:
    std::function<void()> m_show;
    std::unique_ptr<QTimer> m_timer;
    bool m_started = false;
    bool m_shown = false;
    std::int64_t m_startedAt = 0;
    std::int64_t m_shownAt = 0;
    bool m_refreshed = false;
    std::int64_t m_refreshedAt = 0;
};
