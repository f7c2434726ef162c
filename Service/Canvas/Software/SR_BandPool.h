#pragma once

// SR_BandPool: the worker threads that shade the bands of rows of a frame.
// One pool serves the process, with as many threads as the machine has
// processors, the thread that asks for a frame counted among them; the
// workers are started when a frame first needs them. A frame hands out its
// bands and waits until every one is done. Work asked for from a worker,
// or while another thread's work is under way, runs on the asking thread
// alone, so a caller never waits for another caller's frame. A batch
// hands out pieces of work that run on free workers while the caller goes
// on (a frame's shapes made while its scene is walked).

#include <exception>
#include <functional>
#include <mutex>

class SR_BandPool
{
public:
    static SR_BandPool& Instance();

    SR_BandPool();
    ~SR_BandPool();
    SR_BandPool(const SR_BandPool&) = delete;
    SR_BandPool& operator=(const SR_BandPool&) = delete;

    // The threads a frame is cut across, the asking one included.
    int Threads() const;
    // From now on n threads (the machine's processors for n <= 0).
    void SetThreads(int n);
    static int MachineThreads();

    // Runs work(k) once for each k from 0 to count - 1 on up to threads
    // threads (0: Threads()), the calling one included, and returns when all
    // have run. With waiting, the calling thread takes no work: it calls
    // waiting every few milliseconds until the others are done (to keep a
    // progress window alive). An exception thrown by work is thrown again
    // here once every run has ended.
    void Run(int count, int threads, std::function<void(int)> const& work,
             std::function<void()> const& waiting = {});

    // Pieces of work that run on the pool's free workers, up to Threads() - 1
    // of them, while the caller goes on; Wait runs on the calling thread
    // those not yet taken. With one thread, or from inside work of the
    // pool, a piece runs as it is added.
    class Batch
    {
    public:
        explicit Batch(SR_BandPool& pool = Instance());
        // Waits; an error no Wait gave back is dropped.
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        void Add(std::function<void()> work);
        // Returns once every piece added has run; an exception thrown by a
        // piece is thrown again here (the first one, once all have ended).
        void Wait();

    private:
        friend class SR_BandPool;
        SR_BandPool& m_pool;
        // Added and not yet ended; guarded by the pool's mutex.
        int m_unfinished = 0;
        std::exception_ptr m_error;
    };

private:
    struct Shared;
    // At least that many workers.
    void Grow(int workers);
    void Stop();

    mutable std::mutex m_settings;
    int m_threads;
    std::mutex m_busy;
    Shared* d;
};
