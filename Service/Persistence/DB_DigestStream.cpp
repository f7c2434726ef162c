#include "Service/Persistence/DB_DigestStream.h"

#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_Signature.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The digest takes whole blocks; small values gather in one first.
constexpr std::size_t kBlockSize = 64 * 1024;
// Blocks that the stream and the digest can hold at once.
constexpr std::size_t kBlockCount = 4;
// A pass digests its first 256 KiB itself. Beyond that a worker thread
// digests the blocks while the stream goes on reading or writing values, so
// that a large pass costs about the digest alone; small passes (a drawing, a
// template) never start a thread.
constexpr unsigned long long kInlineBytes = 256u << 10;
// How far the stream may run ahead of the digest over the inner stream's
// memory: the digest then reads bytes still in the shared cache. The stream
// waits for half of it to go, so each side sleeps and wakes a few times a
// pass: on a busy machine a wake takes milliseconds, and with a shorter
// queue the two sides took turns instead of running together.
constexpr std::size_t kMostQueued = 16u << 20;
// The most bytes of the inner stream's memory the digest takes in one go.
constexpr std::size_t kMostJoined = 1u << 20;
// A sleeping digest is woken once this much of the inner stream's memory
// waits for it, not at every block: the digest outruns the values read or
// written, so it sleeps between blocks, and a wake is a system call on the
// stream's thread (some thousand a large pass).
constexpr std::size_t kWakeBytes = kMostJoined;

enum Direction { kNoPass, kWriting, kReading };

// Feeds a DB_Signature with blocks in the order they come, on its own worker
// thread once the pass is large. The worker touches nothing but the blocks
// queued for it and the digest; only the stream's thread calls the members.
// Each side wakes the other only when the other sleeps on what changed: a
// wake is a system call, and a large pass queues some thousand blocks.
class Digester
{
public:
    explicit Digester(DB_Signature& signature)
        : m_signature(signature)
    {}
    ~Digester() { Stop(); }
    Digester(const Digester&) = delete;
    Digester& operator=(const Digester&) = delete;

    // A free block of kBlockSize bytes; waits while the worker holds them all.
    unsigned char* TakeBlock()
    {
        std::unique_lock lock(m_mutex);
        // Without a worker nobody would give a block back.
        if (m_free.empty() && (m_owned.size() < kBlockCount || !m_worker.joinable())) {
            m_owned.push_back(std::make_unique_for_overwrite<unsigned char[]>(kBlockSize));
            return m_owned.back().get();
        }
        WaitFor(lock, kForBlock, [&] { return !m_free.empty(); });
        unsigned char* block = m_free.back();
        m_free.pop_back();
        return block;
    }

    // A block taken and not submitted; only this thread waits for free
    // blocks, so nobody needs waking.
    void Release(unsigned char* block)
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(block);
    }

    // Digests the first `count` bytes of a block from TakeBlock after every
    // block submitted before it; the block is free again afterwards.
    void Submit(unsigned char* block, std::size_t count) { Queue(block, block, count); }

    // Digests bytes that stay where they are until Finish returns (the
    // inner stream's own memory), after every block submitted before them.
    void SubmitShared(const unsigned char* data, std::size_t count) { Queue(data, nullptr, count); }

    // Digests bytes that lie outside the blocks, after every block submitted.
    // With a worker running they are copied into blocks first, so that the
    // caller may reuse its memory at once.
    void Add(const unsigned char* data, std::size_t count)
    {
        if (StartsWorker(count))
            Start();
        if (!m_worker.joinable()) {
            m_signature.add(data, count);
            m_inline += count;
            return;
        }
        while (count) {
            const std::size_t piece = std::min(count, kBlockSize);
            unsigned char* block = TakeBlock();
            std::memcpy(block, data, piece);
            Submit(block, piece);
            data += piece;
            count -= piece;
        }
    }

    // Whether `count` more bytes start the worker thread.
    bool StartsWorker(std::size_t count) const { return !m_worker.joinable() && m_inline + count > kInlineBytes; }

    // The pass is abandoned: blocks still queued are dropped.
    void Abandon() { Stop(); }

    // Returns once every block submitted is digested.
    void Finish()
    {
        if (!m_worker.joinable())
            return;
        std::unique_lock lock(m_mutex);
        WaitFor(lock, kForEnd, [&] { return m_queue.empty() && !m_busy; });
    }

private:
    struct Job
    {
        const unsigned char* data;
        unsigned char* pooled; // the block to give back, or null
        std::size_t count;
    };

    void Queue(const unsigned char* data, unsigned char* pooled, std::size_t count)
    {
        if (StartsWorker(count))
            Start();
        if (!m_worker.joinable()) {
            m_signature.add(data, count);
            m_inline += count;
            if (pooled)
                Release(pooled);
            return;
        }
        std::unique_lock lock(m_mutex);
        m_queue.push_back({data, pooled, count});
        m_queued += count;
        // The blocks are few: one queued is wanted back soon.
        if (pooled || m_queued >= kWakeBytes)
            WakeWorker();
        if (m_queued > kMostQueued)
            WaitFor(lock, kForRoom, [&] { return m_queued <= kMostQueued / 2; });
    }

    enum Awaited { kNothing, kForBlock, kForEnd, kForRoom };

    // Waits on this thread's side until `ready` holds.
    template<typename Ready>
    void WaitFor(std::unique_lock<std::mutex>& lock, Awaited awaited, Ready ready)
    {
        // Whatever is awaited, the digest has to go on for it.
        if (!ready())
            WakeWorker();
        while (!ready()) {
            m_awaited = awaited;
            m_done.wait(lock);
            m_awaited = kNothing;
        }
    }

    // Under the lock.
    void WakeWorker()
    {
        if (m_workerSleeps)
            m_work.notify_one();
    }

    void Start()
    {
        try {
            m_worker = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            // No thread to be had: the stream digests every block itself.
        }
    }

    void Stop()
    {
        if (!m_worker.joinable())
            return;
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_one();
        m_worker.join();
    }

    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            while (!m_stop && m_queue.empty()) {
                m_workerSleeps = true;
                m_work.wait(lock);
                m_workerSleeps = false;
            }
            if (m_stop)
                return;
            Job job = m_queue.front();
            m_queue.pop_front();
            // Runs of the inner stream's memory that follow on from each
            // other go to the digest as one, a few lock rounds a megabyte
            // fewer.
            while (!job.pooled && !m_queue.empty() && !m_queue.front().pooled
                   && m_queue.front().data == job.data + job.count && job.count < kMostJoined) {
                job.count += m_queue.front().count;
                m_queue.pop_front();
            }
            m_busy = true;
            lock.unlock();
            m_signature.add(job.data, job.count);
            lock.lock();
            m_busy = false;
            m_queued -= job.count;
            if (job.pooled)
                m_free.push_back(job.pooled);
            if ((m_awaited == kForBlock && job.pooled) || (m_awaited == kForEnd && m_queue.empty()) ||
                (m_awaited == kForRoom && m_queued <= kMostQueued / 2))
                m_done.notify_one();
        }
    }

    DB_Signature& m_signature;
    std::vector<std::unique_ptr<unsigned char[]>> m_owned;
    std::vector<unsigned char*> m_free;
    std::deque<Job> m_queue;
    bool m_busy = false;
    std::size_t m_queued = 0; // bytes queued and not yet digested
    bool m_stop = false;
    bool m_workerSleeps = false;
    Awaited m_awaited = kNothing; // what the stream's thread sleeps for
    unsigned long long m_inline = 0;
    std::mutex m_mutex;
    std::condition_variable m_work; // the worker waits for blocks or the stop
    std::condition_variable m_done; // the stream waits for a free block or the end
    std::thread m_worker;
};

} // namespace

struct DB_DigestStream::Private
{
    explicit Private(DB_Stream* stream)
        : inner(stream)
        , digester(*signature)
    {}

    // The staging block is one of the digester's, so that handing it to the
    // digest copies nothing.
    unsigned char* Staging()
    {
        if (!staging)
            staging = digester.TakeBlock();
        return staging;
    }

    // Whether a write into the inner stream may move the bytes that queued
    // jobs read there: a memory file grown large enough stays in place.
    bool InnerMayMove() const
    {
        auto const* memory = dynamic_cast<DB_MemFile const*>(inner);
        return !memory || !memory->KeepsItsBytesInPlace();
    }

    // Gives the staging block's first `count` bytes to the digest.
    void SubmitStaging(std::size_t count)
    {
        unsigned char* block = staging;
        staging = nullptr;
        digester.Submit(block, count);
    }

    DB_Stream* inner = nullptr;
    std::unique_ptr<DB_Signature> signature = std::make_unique<DB_Signature>();
    // Declared after the signature it feeds, so it stops first.
    Digester digester;
    int direction = kNoPass;

    // Borrowed: this stream's window lies in the inner stream's own window
    // (a memory stream), so values go straight to or from its memory and
    // the digest reads them there. The inner stream's own window pointer is
    // brought up to this one before every call into it.
    bool borrowed = false;
    const unsigned char* undigested = nullptr; // start of bytes not yet submitted
    const unsigned char* innerEnd = nullptr;   // end of the inner stream's window
    // Jobs that point into the inner stream's memory may be queued; they
    // finish before the inner stream is written or reset.
    bool sharedJobs = false;
    // Whether the inner stream was asked to keep its bytes in place.
    bool inPlaceAsked = false;

    // Otherwise this thread's own block: the write window lies in it, and
    // values read as asked gather in it (`gathered` bytes) until the digest
    // takes them. Small values are never stored into memory the worker read.
    unsigned char* staging = nullptr;
    std::size_t gathered = 0;

    // Reading ahead from a stream without a window: the digester's block the
    // read window lies in; the part before the window was read.
    unsigned char* aheadBlock = nullptr;
    // Bytes of the inner stream that may still be taken ahead.
    unsigned long long readAhead = 0;
    // The inner stream's BytesLeft once the block was taken, or -1.
    long long innerLeft = -1;
};

DB_DigestStream::DB_DigestStream(DB_Stream* inner)
    : d(std::make_unique<Private>(inner))
{
    d->signature->begin();
}

DB_DigestStream::~DB_DigestStream()
{
    SyncInner();
    // Nothing reads the inner stream's memory once it may be written.
    d->digester.Abandon();
    if (d->direction == kWriting && !d->borrowed && m_putEnd && m_putNext != d->staging) {
        try {
            d->inner->Write(d->staging, static_cast<unsigned long>(m_putNext - d->staging));
        } catch (...) {
            // A destructor cannot report it; sign() would have.
        }
    }
}

void DB_DigestStream::StartPass(int direction)
{
    if (d->direction == direction)
        return;
    EndPass();
    d->direction = direction;
}

void DB_DigestStream::EndPass()
{
    ReturnBorrowed();
    if (d->direction == kWriting) {
        PassOnWritten();
        m_putNext = m_putEnd = nullptr;
    } else if (d->direction == kReading) {
        DigestRead();
    }
    d->readAhead = 0;
    d->direction = kNoPass;
}

bool DB_DigestStream::InnerLends(unsigned long count)
{
    Window window = WindowOf(*d->inner);
    if (d->direction == kWriting)
        return count <= static_cast<unsigned long>(window.putEnd - window.putNext);
    return count <= static_cast<unsigned long>(window.getEnd - window.getNext);
}

bool DB_DigestStream::Borrow(unsigned long count)
{
    if (!InnerLends(count))
        return false;
    Window window = WindowOf(*d->inner);
    if (d->direction == kWriting) {
        d->undigested = m_putNext = window.putNext;
        d->innerEnd = window.putEnd;
        m_putEnd = window.putNext + std::min<std::size_t>(kBlockSize, window.putEnd - window.putNext);
    } else {
        d->undigested = m_getNext = window.getNext;
        d->innerEnd = window.getEnd;
        m_getEnd = window.getNext + std::min<std::size_t>(kBlockSize, window.getEnd - window.getNext);
    }
    d->borrowed = true;
    return true;
}

bool DB_DigestStream::ExtendBorrowed(unsigned long count)
{
    const unsigned char* next = d->direction == kWriting ? m_putNext : m_getNext;
    if (const auto bytes = static_cast<std::size_t>(next - d->undigested)) {
        if (d->direction == kWriting) {
            KeepInnerInPlace(bytes);
            next = m_putNext;
        }
        d->digester.SubmitShared(d->undigested, bytes);
        d->sharedJobs = true;
        d->undigested = next;
        if (d->direction == kReading)
            d->readAhead -= std::min<unsigned long long>(d->readAhead, bytes);
    }
    const auto room = static_cast<std::size_t>(d->innerEnd - next);
    if (count > room)
        return false;
    const std::size_t chunk = std::min(kBlockSize, room);
    if (d->direction == kWriting)
        m_putEnd = m_putNext + chunk;
    else
        m_getEnd = m_getNext + chunk;
    return true;
}

// Once the digest reads on its worker, the stream would wait for it to catch
// up before every growth of a memory file that moves its bytes as it grows:
// such a file moves them once, before the worker starts, into memory that
// grows in place.
void DB_DigestStream::KeepInnerInPlace(std::size_t count)
{
    if (d->inPlaceAsked || !d->digester.StartsWorker(count))
        return;
    d->inPlaceAsked = true;
    auto* memory = dynamic_cast<DB_MemFile*>(d->inner);
    if (!memory || memory->KeepsItsBytesInPlace())
        return;
    if (!d->borrowed) {
        memory->KeepBytesInPlace();
        return;
    }
    // The borrowed window moves with the bytes.
    const auto undigested = static_cast<std::size_t>(m_putNext - d->undigested);
    SyncInner();
    memory->KeepBytesInPlace();
    Window window = WindowOf(*d->inner);
    m_putNext = window.putNext;
    d->undigested = m_putNext - undigested;
    d->innerEnd = window.putEnd;
    m_putEnd = m_putNext + std::min<std::size_t>(kBlockSize, window.putEnd - window.putNext);
}

void DB_DigestStream::SyncInner()
{
    if (!d->borrowed)
        return;
    Window window = WindowOf(*d->inner);
    if (d->direction == kWriting)
        window.putNext = m_putNext;
    else
        window.getNext = m_getNext;
}

void DB_DigestStream::ReturnBorrowed()
{
    if (!d->borrowed)
        return;
    ExtendBorrowed(0);
    SyncInner();
    d->borrowed = false;
    m_putNext = m_putEnd = nullptr;
    m_getNext = m_getEnd = nullptr;
}

void DB_DigestStream::FinishShared()
{
    if (!d->sharedJobs)
        return;
    d->digester.Finish();
    d->sharedJobs = false;
}

void DB_DigestStream::PassOnWritten()
{
    if (d->borrowed || !m_putEnd)
        return;
    const auto count = static_cast<std::size_t>(m_putNext - d->staging);
    m_putNext = m_putEnd = nullptr;
    if (count == 0)
        return;
    // Digest jobs may still read the inner stream's memory, which a write
    // can move. The block goes to the digest after the inner stream took it;
    // the digest keeps the order the bytes were submitted in.
    if (d->InnerMayMove())
        FinishShared();
    d->inner->Write(d->staging, static_cast<unsigned long>(count));
    KeepInnerInPlace(count);
    d->SubmitStaging(count);
}

void DB_DigestStream::DigestRead()
{
    if (unsigned char* block = d->aheadBlock) {
        const auto count = static_cast<std::size_t>(m_getNext - block);
        d->aheadBlock = nullptr;
        m_getNext = m_getEnd = nullptr;
        if (count)
            d->digester.Submit(block, count);
        else
            d->digester.Release(block);
    }
    if (d->gathered) {
        const std::size_t count = d->gathered;
        d->gathered = 0;
        d->SubmitStaging(count);
    }
}

unsigned long DB_DigestStream::Write(const void* source, unsigned long count)
{
    if (count == 0)
        return 0;
    // A direct call that the window can take, as PutBytes would.
    if (count <= static_cast<unsigned long>(m_putEnd - m_putNext)) {
        std::memcpy(m_putNext, source, count);
        m_putNext += count;
        return count;
    }
    StartPass(kWriting);
    if (d->borrowed) {
        if (count < kBlockSize && ExtendBorrowed(count)) {
            std::memcpy(m_putNext, source, count);
            m_putNext += count;
            return count;
        }
        ReturnBorrowed();
    }
    // The staging window is full or the bytes are many: what it holds goes
    // first, which may also give the inner stream room to lend.
    PassOnWritten();
    if (count < kBlockSize) {
        if (!Borrow(count)) {
            m_putNext = d->Staging();
            m_putEnd = m_putNext + kBlockSize;
        }
        std::memcpy(m_putNext, source, count);
        m_putNext += count;
        return count;
    }
    KeepInnerInPlace(count);
    d->digester.Add(static_cast<const unsigned char*>(source), count);
    if (d->InnerMayMove())
        FinishShared();
    d->inner->Write(source, count);
    return count;
}

unsigned long DB_DigestStream::Read(void* destination, unsigned long count)
{
    if (count == 0)
        return 0;
    StartPass(kReading);
    auto* out = static_cast<unsigned char*>(destination);
    unsigned long rest = count;
    // What the window still holds comes first.
    if (const auto held = std::min(count, static_cast<unsigned long>(m_getEnd - m_getNext))) {
        std::memcpy(out, m_getNext, held);
        m_getNext += held;
        out += held;
        rest -= held;
    }
    if (rest == 0)
        return count;
    if (d->borrowed) {
        if (rest < kBlockSize && ExtendBorrowed(rest)) {
            std::memcpy(out, m_getNext, rest);
            m_getNext += rest;
            return count;
        }
        ReturnBorrowed();
    }
    if (d->aheadBlock)
        DigestRead();
    if (rest < kBlockSize && InnerLends(rest)) {
        // What gathered before goes to the digest before what comes now.
        DigestRead();
        Borrow(rest);
        std::memcpy(out, m_getNext, rest);
        m_getNext += rest;
        return count;
    }

    if (d->readAhead) {
        DigestRead();
        unsigned long long take = std::min<unsigned long long>(kBlockSize, d->readAhead);
        const long long left = d->inner->BytesLeft();
        if (left >= 0)
            take = std::min<unsigned long long>(take, static_cast<unsigned long long>(left));
        if (rest < kBlockSize && take >= rest) {
            unsigned char* block = d->digester.TakeBlock();
            try {
                d->inner->Read(block, static_cast<unsigned long>(take));
            } catch (...) {
                d->digester.Release(block);
                throw;
            }
            d->readAhead -= take;
            d->innerLeft = left >= 0 ? left - static_cast<long long>(take) : -1;
            d->aheadBlock = block;
            m_getNext = block;
            m_getEnd = block + take;
            std::memcpy(out, m_getNext, rest);
            m_getNext += rest;
            return count;
        }
        // Many bytes, or more than the inner stream holds: straight from it,
        // so that a short read raises its own error.
        d->inner->Read(out, rest);
        d->readAhead -= std::min<unsigned long long>(d->readAhead, rest);
        d->digester.Add(out, rest);
        return count;
    }

    // Reading as asked: the bytes gather for the digest.
    d->inner->Read(out, rest);
    if (rest >= kBlockSize || d->gathered + rest > kBlockSize)
        DigestRead();
    if (rest >= kBlockSize) {
        d->digester.Add(out, rest);
        return count;
    }
    std::memcpy(d->Staging() + d->gathered, out, rest);
    d->gathered += rest;
    return count;
}

void DB_DigestStream::SetReadAhead(unsigned long long count)
{
    StartPass(kReading);
    d->readAhead = count;
}

UT_String DB_DigestStream::GetStreamName() const
{
    return UT_String("Digest ") + d->inner->GetStreamName();
}

bool DB_DigestStream::IsEOF()
{
    if (m_getNext != m_getEnd)
        return false;
    SyncInner();
    if (d->direction == kWriting)
        PassOnWritten();
    return d->inner->IsEOF();
}

void DB_DigestStream::Reset()
{
    EndPass();
    d->digester.Finish();
    d->sharedJobs = false;
    d->inner->Reset();
    d->signature->begin();
}

long long DB_DigestStream::BytesLeft()
{
    if (d->aheadBlock) {
        if (d->innerLeft < 0)
            return -1;
        return static_cast<long long>(m_getEnd - m_getNext) + d->innerLeft;
    }
    SyncInner();
    if (d->direction == kWriting)
        PassOnWritten();
    return d->inner->BytesLeft();
}

bool DB_DigestStream::sign(DB_Certificate* certificate, std::string& signature)
{
    EndPass();
    d->digester.Finish();
    d->sharedJobs = false;
    return d->signature->sign(certificate, signature);
}

bool DB_DigestStream::verifySignature(DB_Certificate* certificate, const std::string& signature)
{
    EndPass();
    d->digester.Finish();
    d->sharedJobs = false;
    return d->signature->verifySignature(certificate, signature);
}
