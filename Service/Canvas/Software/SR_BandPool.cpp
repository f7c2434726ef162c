#include "Service/Canvas/Software/SR_BandPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

#include <pthread.h>

namespace {
// Work asked for on a worker, or inside work this thread runs, runs here.
thread_local bool t_inPool = false;
} // namespace

struct SR_BandPool::Shared
{
    std::mutex mutex;
    // Workers wait here for a job (a new generation) or for their end.
    std::condition_variable wake;
    // The asking thread waits here for the workers to leave the job.
    std::condition_variable finished;
    std::vector<std::thread> workers;
    std::uint64_t generation = 0;
    // Workers from this index on end.
    std::size_t keep = std::numeric_limits<std::size_t>::max();
    std::function<void(int)> const* work = nullptr;
    int count = 0;
    // Workers from this index on sit the job out.
    std::size_t joining = 0;
    std::atomic<int> next{0};
    // Workers inside the job.
    int inside = 0;
    std::exception_ptr error;

    void Take(std::function<void(int)> const& job, int total)
    {
        for (int k = next.fetch_add(1, std::memory_order_relaxed); k < total;
             k = next.fetch_add(1, std::memory_order_relaxed)) {
            try {
                job(k);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!error)
                    error = std::current_exception();
            }
        }
    }

    // Seen: the last job the worker is not to take, the one before it was
    // made (read then, not as the thread starts: a job handed out in
    // between is its own).
    void Serve(std::size_t index, std::uint64_t seen)
    {
        t_inPool = true;
        pthread_setname_np(pthread_self(), "cvn-bands");
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return index >= keep || generation != seen; });
            if (index >= keep)
                return;
            seen = generation;
            if (index >= joining)
                continue;
            std::function<void(int)> const* job = work;
            const int total = count;
            ++inside;
            lock.unlock();
            if (job)
                Take(*job, total);
            lock.lock();
            if (--inside == 0)
                finished.notify_all();
        }
    }

    bool Done() const { return inside == 0 && next.load(std::memory_order_relaxed) >= count; }
};

SR_BandPool& SR_BandPool::Instance()
{
    static SR_BandPool pool;
    return pool;
}

SR_BandPool::SR_BandPool()
    : m_threads(MachineThreads())
    , d(new Shared)
{}

SR_BandPool::~SR_BandPool()
{
    Stop();
    delete d;
}

int SR_BandPool::MachineThreads()
{
    return std::max(1, int(std::thread::hardware_concurrency()));
}

int SR_BandPool::Threads() const
{
    std::lock_guard<std::mutex> lock(m_settings);
    return m_threads;
}

void SR_BandPool::SetThreads(int n)
{
    std::lock_guard<std::mutex> lock(m_settings);
    m_threads = n > 0 ? n : MachineThreads();
}

void SR_BandPool::Grow(int workers)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    while (d->workers.size() < std::size_t(std::max(workers, 0))) {
        const std::size_t index = d->workers.size();
        const std::uint64_t seen = d->generation;
        d->workers.emplace_back([this, index, seen] { d->Serve(index, seen); });
    }
}

void SR_BandPool::Stop()
{
    std::vector<std::thread> leaving;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->keep = 0;
        leaving.swap(d->workers);
    }
    d->wake.notify_all();
    for (std::thread& t : leaving)
        t.join();
}

void SR_BandPool::Run(int count, int threads, std::function<void(int)> const& work,
                      std::function<void()> const& waiting)
{
    if (count <= 0)
        return;
    if (threads <= 0)
        threads = Threads();
    // Alone: inside a worker or inside work of this thread, one thread, one
    // piece of work, or another thread's work under way.
    bool alone = t_inPool || threads <= 1 || (count == 1 && !waiting) || !m_busy.try_lock();
    if (alone) {
        const bool outer = !t_inPool;
        t_inPool = true;
        std::exception_ptr error;
        for (int k = 0; k < count; ++k) {
            try {
                work(k);
            } catch (...) {
                if (!error)
                    error = std::current_exception();
            }
        }
        if (outer)
            t_inPool = false;
        if (error)
            std::rethrow_exception(error);
        return;
    }
    std::lock_guard<std::mutex> busy(m_busy, std::adopt_lock);
    // Work asked for from here on (inside work, or by what waiting runs)
    // runs on this thread alone.
    t_inPool = true;
    // Workers are kept for a later job that wants more of them.
    Grow(threads - 1);
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->work = &work;
        d->count = count;
        d->joining = std::size_t(threads - 1);
        d->next.store(0, std::memory_order_relaxed);
        d->error = nullptr;
        ++d->generation;
    }
    d->wake.notify_all();
    if (!waiting)
        d->Take(work, count);
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(d->mutex);
        if (waiting) {
            bool call = true;
            while (!d->finished.wait_for(lock, std::chrono::milliseconds(10), [&] { return d->Done(); })) {
                if (!call)
                    continue;
                lock.unlock();
                try {
                    waiting();
                } catch (...) {
                    // The work goes on to its end, which is waited for.
                    call = false;
                    error = std::current_exception();
                }
                lock.lock();
            }
        } else {
            d->finished.wait(lock, [&] { return d->Done(); });
        }
        d->work = nullptr;
        if (!error)
            error = d->error;
        d->error = nullptr;
    }
    t_inPool = false;
    if (error)
        std::rethrow_exception(error);
}
