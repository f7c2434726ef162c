#include "Service/Canvas/Software/SR_BandPool.h"

#include "Service/UtilitiesSrv/UT_Workers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <pthread.h>

namespace {
// Work asked for on a worker, or inside work this thread runs, runs here.
thread_local bool t_inPool = false;

// The pieces lower libraries hand out, as a batch of the pool.
class BatchPieces final : public UT_Workers::Pieces
{
public:
    void Add(std::function<void()> work) override { m_batch.Add(std::move(work)); }
    void Wait() override { m_batch.Wait(); }

private:
    SR_BandPool::Batch m_batch;
};
} // namespace

struct SR_BandPool::Shared
{
    std::mutex mutex;
    // Rung (bumped, its sleepers woken) when the workers have something new:
    // a job (a new generation), a piece, their end. A worker reads it under
    // the mutex before it sleeps on it, so nothing rung after goes unseen.
    // Sleeping on a futex word of our own rather than a condition variable:
    // glibc's signal waits for threads signalled before to have run, which
    // on a loaded machine held the caller up for milliseconds a piece.
    std::atomic<std::uint32_t> bell{0};
    // Rung when a job's last worker leaves it or a batch's last piece ends.
    std::atomic<std::uint32_t> doneBell{0};
    // A caller that is called back while it waits waits here, a few
    // milliseconds at a time.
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
    // The batches' pieces not yet taken, oldest first; workers below
    // taking serve them.
    struct Piece
    {
        std::function<void()> work;
        Batch* batch;
    };
    std::deque<Piece> pieces;
    std::size_t taking = 0;
    // Workers running a piece: each takes the next one when it is done.
    int runningPieces = 0;

    static void Ring(std::atomic<std::uint32_t>& bell, bool all)
    {
        bell.fetch_add(1, std::memory_order_release);
        if (all)
            bell.notify_all();
        else
            bell.notify_one();
    }

    // Sleeps on the bell until it rings, the lock held before and after;
    // rung is what the caller read of it under the lock.
    static void Sleep(std::atomic<std::uint32_t>& bell, std::uint32_t rung, std::unique_lock<std::mutex>& lock)
    {
        lock.unlock();
        bell.wait(rung, std::memory_order_acquire);
        lock.lock();
    }

    // Runs a piece taken from the queue, the lock held before and after.
    void RunPiece(Piece piece, std::unique_lock<std::mutex>& lock)
    {
        lock.unlock();
        std::exception_ptr failed;
        try {
            piece.work();
        } catch (...) {
            failed = std::current_exception();
        }
        piece.work = nullptr;
        lock.lock();
        if (failed && !piece.batch->m_error)
            piece.batch->m_error = failed;
        if (--piece.batch->m_unfinished == 0)
            Ring(doneBell, true);
    }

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
            if (index >= keep)
                return;
            // Pieces before a job: they were handed out first, and a job's
            // work waits for no worker in particular.
            if (index < taking && !pieces.empty()) {
                Piece piece = std::move(pieces.front());
                pieces.pop_front();
                ++runningPieces;
                RunPiece(std::move(piece), lock);
                --runningPieces;
                continue;
            }
            if (generation == seen) {
                Sleep(bell, bell.load(std::memory_order_acquire), lock);
                continue;
            }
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
            if (--inside == 0) {
                finished.notify_all();
                Ring(doneBell, true);
            }
        }
    }

    bool Done() const { return inside == 0 && next.load(std::memory_order_relaxed) >= count; }
};

SR_BandPool& SR_BandPool::Instance()
{
    // Never destroyed: renderers that outlive it at the program's end (kept
    // in other statics) still hand it the layers they let go of.
    static SR_BandPool* pool = [] {
        auto* made = new SR_BandPool;
        // Libraries below this one share their work out through it.
        UT_Workers::Install([](int count, std::function<void(int)> const& work) {
            SR_BandPool::Instance().Run(count, 0, work);
        });
        UT_Workers::InstallPieces([]() -> std::unique_ptr<UT_Workers::Pieces> {
            return std::make_unique<BatchPieces>();
        });
        return made;
    }();
    return *pool;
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
    Shared::Ring(d->bell, true);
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
    Shared::Ring(d->bell, true);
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
            while (!d->Done())
                Shared::Sleep(d->doneBell, d->doneBell.load(std::memory_order_acquire), lock);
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

SR_BandPool::Batch::Batch(SR_BandPool& pool)
    : m_pool(pool)
{}

SR_BandPool::Batch::~Batch()
{
    try {
        Wait();
    } catch (...) {
        // Dropped, as the header says: a destructor throws nothing.
    }
}

void SR_BandPool::Batch::Add(std::function<void()> work)
{
    const int threads = m_pool.Threads();
    if (threads <= 1 || t_inPool) {
        try {
            work();
        } catch (...) {
            if (!m_error)
                m_error = std::current_exception();
        }
        return;
    }
    m_pool.Grow(threads - 1);
    Shared& d = *m_pool.d;
    bool allTake = false, wake = false;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        d.pieces.push_back({std::move(work), this});
        ++m_unfinished;
        d.taking = std::size_t(threads - 1);
        allTake = d.workers.size() <= d.taking;
        // A worker is woken only for a piece that no worker running one
        // will take next: a wake-up costs the caller more than a piece
        // handed out a little later (in the end Wait runs what is left).
        wake = d.pieces.size() > std::size_t(d.runningPieces);
    }
    // One worker is enough when every worker takes pieces; one beyond the
    // takers would let a single wake-up go.
    if (wake)
        Shared::Ring(d.bell, !allTake);
}

void SR_BandPool::Batch::Wait()
{
    Shared& d = *m_pool.d;
    std::unique_lock<std::mutex> lock(d.mutex);
    while (m_unfinished > 0) {
        auto own = std::find_if(d.pieces.begin(), d.pieces.end(), [this](Shared::Piece const& p) { return p.batch == this; });
        if (own == d.pieces.end()) {
            Shared::Sleep(d.doneBell, d.doneBell.load(std::memory_order_acquire), lock);
            continue;
        }
        Shared::Piece piece = std::move(*own);
        d.pieces.erase(own);
        // Work the piece asks of the pool runs here, as on a worker.
        const bool outer = !t_inPool;
        t_inPool = true;
        d.RunPiece(std::move(piece), lock);
        if (outer)
            t_inPool = false;
    }
    std::exception_ptr error = std::exchange(m_error, nullptr);
    lock.unlock();
    if (error)
        std::rethrow_exception(error);
}
