/*
 * Measures an operation's show delay, keep-up time and refresh interval against one replaceable
 * millisecond clock. Start stamps the beginning, then calls the show callback or arms a one-shot
 * timer for it; the callback answers with MarkShown, which stamps the moment the keep-up time
 * counts from. Timing and clock are shared by all instances, the stamps belong to each one.
 */
#include "GUI/Windows/GUT_ProgressPace.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <utility>

namespace {
GUT_ProgressPace::Timing g_timing;
std::function<std::int64_t()> g_clock;

// The result stays within 0 and span: since 1000, span 500 and a clock at 1200 give 300, and a
// clock set back before since gives 500, not more.
int Left(std::int64_t since, int span)
{
    const std::int64_t left = since + span - GUT_ProgressPace::Now();
    return left <= 0 ? 0 : int(std::min<std::int64_t>(left, span));
}
} // namespace

GUT_ProgressPace::GUT_ProgressPace(std::function<void()> show)
    : m_show(std::move(show))
    , m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { ShowIfDue(); });
}

GUT_ProgressPace::~GUT_ProgressPace() = default;

GUT_ProgressPace::Timing GUT_ProgressPace::GetTiming()
{
    return g_timing;
}

void GUT_ProgressPace::SetTiming(const Timing& timing)
{
    g_timing = {std::max(0, timing.showAfterMs), std::max(0, timing.keepUpMs), std::max(0, timing.refreshMs)};
}

void GUT_ProgressPace::SetClockForTesting(std::function<std::int64_t()> clock)
{
    g_clock = std::move(clock);
}

std::int64_t GUT_ProgressPace::Now()
{
    if (g_clock)
        return g_clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void GUT_ProgressPace::Start()
{
    if (m_started)
        return;
    m_started = true;
    m_shown = false;
    // Lets the new operation's first TakeRefresh through at once, whatever stamp the last one
    // left.
    m_refreshed = false;
    m_startedAt = Now();
    if (const int wait = UntilShow(); wait > 0)
        m_timer->start(wait);
    else
        m_show();
}

void GUT_ProgressPace::Stop()
{
    m_timer->stop();
    m_started = false;
    m_shown = false;
}

bool GUT_ProgressPace::ShowIfDue()
{
    // The callback may decline to show, as a cancelled window does, so the answer is read from
    // m_shown afterwards.
    if (m_started && !m_shown && UntilShow() == 0)
        m_show();
    return m_shown;
}

int GUT_ProgressPace::UntilShow() const
{
    return m_started ? Left(m_startedAt, g_timing.showAfterMs) : g_timing.showAfterMs;
}

void GUT_ProgressPace::MarkShown()
{
    m_timer->stop();
    // A repeated call keeps the first stamp and so does not lengthen the keep-up time.
    if (!m_shown)
        m_shownAt = Now();
    m_shown = true;
}

bool GUT_ProgressPace::TakeRefresh()
{
    const std::int64_t now = Now();
    if (m_refreshed && now - m_refreshedAt < g_timing.refreshMs)
        return false;
    m_refreshed = true;
    m_refreshedAt = now;
    return true;
}

int GUT_ProgressPace::KeepUpLeft() const
{
    return m_shown ? Left(m_shownAt, g_timing.keepUpMs) : 0;
}

void GUT_ProgressPace::Pump() const
{
    QCoreApplication::processEvents(m_shown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void GUT_ProgressPace::WaitOutKeepUp()
{
    for (int left = KeepUpLeft(); left > 0; left = KeepUpLeft()) {
        // The window's own clicks mean nothing now: the work is over.
        QTimer wake;
        wake.setSingleShot(true);
        // WaitForMoreEvents sleeps until something happens; this timer makes sure something does,
        // and the minimum of 1 ms covers a refresh interval of 0.
        wake.start(std::max(1, std::min(left, g_timing.refreshMs)));
        while (wake.isActive())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
}
