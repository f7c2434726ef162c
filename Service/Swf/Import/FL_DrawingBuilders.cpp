#include "Service/Swf/Import/FL_DrawingBuilders.h"

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

// Past this many waiting drawings the import's thread builds too (the
// helpers may get little of a busy machine), so that their buffers do not
// pile up.
constexpr std::size_t kMostQueued = 1024;
// Drawings handed to the helpers at a time.
constexpr std::size_t kBatch = 64;
constexpr std::size_t kMostSpare = 2048;

} // namespace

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
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
}

unsigned FL_DrawingBuilders::DefaultThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 1 ? 0u : std::min(3u, cores - 1);
}

void FL_DrawingBuilders::Start()
{
    m_started = true;
    for (unsigned i = 0; i < m_threads; ++i) {
        try {
            m_helpers.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

void FL_DrawingBuilders::Add(GR_VectorDrawingObj* drawing, AS_DopeSheetDrawingObj& entry)
{
    if (!m_started)
        Start();
    Job* raw = &m_order.emplace_back();
    raw->drawing = drawing;
    raw->prepared = std::move(m_next);
    raw->entry = &entry;
    m_next = {};
    if (!m_spare.empty()) {
        m_next = std::move(m_spare.back());
        m_spare.pop_back();
    }
    if (m_helpers.empty()) {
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
    bool crowded = false, idle = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.insert(m_queue.end(), m_batch.begin(), m_batch.end());
        crowded = m_queue.size() > kMostQueued;
        idle = m_idle > 0;
    }
    m_batch.clear();
    if (idle)
        m_wake.notify_all();
    if (crowded)
        while (BuildQueued() && Crowded()) {
        }
}

bool FL_DrawingBuilders::Crowded()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size() > kMostQueued / 2;
}

void FL_DrawingBuilders::Work()
{
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_idle;
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            --m_idle;
            if (m_queue.empty())
                return;
            job = m_queue.front();
            m_queue.pop_front();
        }
        Build(*job);
    }
}

bool FL_DrawingBuilders::BuildQueued()
{
    Job* job = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty())
            return false;
        job = m_queue.front();
        m_queue.pop_front();
    }
    Build(*job);
    return true;
}

void FL_DrawingBuilders::Build(Job& job)
{
    try {
        job.coherent = FL_FlashImportCharacter::FillDrawing(job.drawing, job.prepared);
    } catch (...) {
        job.failure = std::current_exception();
    }
    job.done.store(true);
    // The import's thread sleeps only while it waits for every job.
    if (m_waiting.load()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_built.notify_one();
    }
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
            std::unique_lock<std::mutex> lock(m_mutex);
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
