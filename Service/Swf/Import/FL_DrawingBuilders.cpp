#include "Service/Swf/Import/FL_DrawingBuilders.h"

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <system_error>
#include <utility>

namespace {

// Past this many waiting drawings the import's thread builds too (the
// helpers may get little of a busy machine), so that their buffers do not
// pile up.
constexpr std::size_t kMostQueued = 2048;
// Drawings handed to the helpers at a time.
constexpr std::size_t kBatch = 256;
constexpr std::size_t kMostSpare = 2048;

} // namespace

// The helper threads, shared by every import and kept for the program's
// life: a thread's heap stays its own, so that a later import's reader does
// not take over the heap of helpers that ended, broken up by the drawings
// they built.
struct FL_DrawingHelpers
{
    std::mutex mutex;
    std::condition_variable wake;
    // The drawings no helper took yet.
    std::deque<FL_DrawingBuilders::Job*> queue;
    unsigned idle = 0;
    bool stop = false;
    std::vector<std::thread> threads;

    static FL_DrawingHelpers& Get()
    {
        static FL_DrawingHelpers helpers;
        return helpers;
    }

    ~FL_DrawingHelpers()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }

    // At least `count` running, when they can be started; how many run.
    unsigned Ensure(unsigned count)
    {
        std::lock_guard<std::mutex> lock(mutex);
        while (threads.size() < count) {
            try {
                threads.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                break;
            }
        }
        return unsigned(threads.size());
    }

    // The next queued drawing, or null.
    FL_DrawingBuilders::Job* Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (queue.empty())
            return nullptr;
        FL_DrawingBuilders::Job* job = queue.front();
        queue.pop_front();
        return job;
    }

    void Work()
    {
        for (;;) {
            FL_DrawingBuilders::Job* job = nullptr;
            bool more = false;
            {
                std::unique_lock<std::mutex> lock(mutex);
                ++idle;
                wake.wait(lock, [this] { return stop || !queue.empty(); });
                --idle;
                if (queue.empty())
                    return;
                job = queue.front();
                queue.pop_front();
                more = !queue.empty() && idle > 0;
            }
            // One helper is woken at a time; it wakes the next while work
            // is left, so that the import's thread is not held up waking
            // them all.
            if (more)
                wake.notify_one();
            job->owner->Build(*job);
        }
    }
};

FL_DrawingBuilders::FL_DrawingBuilders(FL_FlashImportPalette& palette, unsigned threads)
    : m_palette(palette)
    , m_threads(threads)
{
}

FL_DrawingBuilders::~FL_DrawingBuilders()
{
    // Reached without a Collect(true) only when the import is failing
    // already: what is left is handed over and goes with the levels.
    for (;;) {
        try {
            Collect(true);
            break;
        } catch (...) {
        }
    }
    // A helper that finished the last job may still be notifying.
    if (m_helpers)
        std::lock_guard<std::mutex> lock(FL_DrawingHelpers::Get().mutex);
}

unsigned FL_DrawingBuilders::DefaultThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0u : std::min(3u, cores - 1);
}

void FL_DrawingBuilders::Add(GR_VectorDrawingObj* drawing, AS_DopeSheetDrawingObj& entry)
{
    if (!m_started) {
        m_started = true;
        m_helpers = m_threads ? FL_DrawingHelpers::Get().Ensure(m_threads) : 0;
    }
    Job* raw = &m_order.emplace_back();
    raw->owner = this;
    raw->drawing = drawing;
    raw->prepared = std::move(m_next);
    raw->entry = &entry;
    m_next = {};
    if (!m_spare.empty()) {
        m_next = std::move(m_spare.back());
        m_spare.pop_back();
    }
    if (m_helpers == 0) {
        Build(*raw);
        Collect(false);
        return;
    }
    // Handed to the helpers a batch at a time: a wake-up costs more than
    // a small shape.
    m_batch.push_back(raw);
    if (m_batch.size() >= kBatch)
        Flush();
}

void FL_DrawingBuilders::Flush()
{
    if (m_batch.empty())
        return;
    FL_DrawingHelpers& helpers = FL_DrawingHelpers::Get();
    bool crowded = false, idle = false;
    {
        std::lock_guard<std::mutex> lock(helpers.mutex);
        helpers.queue.insert(helpers.queue.end(), m_batch.begin(), m_batch.end());
        crowded = helpers.queue.size() > kMostQueued;
        idle = helpers.idle > 0;
    }
    m_batch.clear();
    if (idle)
        helpers.wake.notify_one();
    if (crowded)
        while (BuildQueued() && Crowded()) {
        }
}

bool FL_DrawingBuilders::Crowded()
{
    FL_DrawingHelpers& helpers = FL_DrawingHelpers::Get();
    std::lock_guard<std::mutex> lock(helpers.mutex);
    return helpers.queue.size() > kMostQueued / 2;
}

bool FL_DrawingBuilders::BuildQueued()
{
    FL_DrawingBuilders::Job* job = m_helpers ? FL_DrawingHelpers::Get().Take() : nullptr;
    if (!job)
        return false;
    job->owner->Build(*job);
    return true;
}

void FL_DrawingBuilders::Build(Job& job)
{
    try {
        job.coherent = FL_FlashImportCharacter::FillDrawing(job.drawing, job.prepared);
    } catch (...) {
        job.failure = std::current_exception();
    }
    // Under the helpers' lock, and nothing of this object is touched after
    // it: once the job is done its builders may go (they take the lock
    // once last).
    std::lock_guard<std::mutex> lock(FL_DrawingHelpers::Get().mutex);
    job.done.store(true);
    if (m_waiting.load())
        m_built.notify_one();
}

void FL_DrawingBuilders::Collect(bool all)
{
    if (all) {
        Flush();
        while (BuildQueued()) {
        }
    }
    while (!m_order.empty()) {
        Job& job = m_order.front();
        if (!job.done.load()) {
            if (!all)
                return;
            m_waiting.store(true);
            std::unique_lock<std::mutex> lock(FL_DrawingHelpers::Get().mutex);
            m_built.wait(lock, [&job] { return job.done.load(); });
            lock.unlock();
            m_waiting.store(false);
        }
        std::exception_ptr failure = job.failure;
        if (!failure && !job.coherent) {
            try {
                FL_FlashImportCharacter::SettleDrawing(job.drawing, m_palette);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        job.entry->SetDrawingObj(job.drawing);
        // The buffers serve again: freed and made anew they cost more than
        // the drawing's own work on this thread.
        if (m_spare.size() < kMostSpare) {
            job.prepared.layers.clear();
            job.prepared.strokes.clear();
            job.prepared.points.clear();
            m_spare.push_back(std::move(job.prepared));
        }
        m_order.pop_front();
        if (failure)
            std::rethrow_exception(failure);
    }
}
