/*
 * Runs queued functions one at a time on a lazily started worker thread and hands others to the Qt
 * event loop of the main thread. One mutex guards all state of the queue, but it is released while
 * a function runs, so work may queue more work.
 */
#include "Platform/Dispatch/PLD_Dispatch.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

class SerialQueue
{
public:
    ~SerialQueue() { Drain(); }

    void Async(std::function<void()> work)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_work.push_back(std::move(work));
        if (!m_worker.joinable()) {
            m_stopping = false;
            m_worker = std::thread([this] { Run(); });
        }
        m_wake.notify_one();
    }

    void Drain()
    {
        std::thread worker;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Called from the worker, this returns at once, since a thread cannot join itself.
            if (!m_worker.joinable() || std::this_thread::get_id() == m_worker.get_id())
                return;
            m_stopping = true;
            m_wake.notify_one();
            worker = std::move(m_worker);
        }
        // Joined without the lock, which Run needs to take the remaining work and finish.
        worker.join();
    }

    bool OnWorker()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Kept apart from m_worker, which Drain has already moved away while the last work still
        // runs.
        return std::this_thread::get_id() == m_workerId;
    }

private:
    // Work queued before a stop still runs: the queue is drained, not dropped.
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_workerId = std::this_thread::get_id();
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_work.empty(); });
            if (m_work.empty()) {
                m_workerId = {};
                return;
            }
            std::function<void()> work = std::move(m_work.front());
            m_work.pop_front();
            lock.unlock();
            work();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    std::thread m_worker;
    std::thread::id m_workerId;
    bool m_stopping = false;
};

SerialQueue& Queue()
{
    static SerialQueue queue;
    return queue;
}

} // namespace

namespace PLD_Dispatch {

void Async(std::function<void()> work)
{
    if (!work)
        return;
    // Drained while the application object still exists, so that no work
    // outlives what it reports to.
    static std::once_flag drainAtExit;
    // Calls made before the application object exists register nothing; the first one after it
    // does.
    if (QCoreApplication::instance())
        std::call_once(drainAtExit, [] { qAddPostRoutine(&PLD_Dispatch::Drain); });
    Queue().Async(std::move(work));
}

void PostToMain(std::function<void()> work)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || !work)
        return;
    // Queued even when the caller is on the main thread, so the work never runs inside this call.
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

void Drain()
{
    Queue().Drain();
}

bool OnWorker()
{
    return Queue().OnWorker();
}

} // namespace PLD_Dispatch
