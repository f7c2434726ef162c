#pragma once

// The strokes and topology of the shapes a SWF import makes drawings of,
// built on a few threads beside the import's (a movie of many shapes spends
// much of its import there). Only FillDrawing runs on them, which touches
// nothing but one drawing and the plain buffers it is given; the import's
// thread begins each drawing (palette colours, layers, the mapped points)
// and hands the finished ones to their records in the order it added them,
// settling incoherent ones, so that the scene comes out as a one-thread
// import makes it.

#include "Service/Swf/Import/FL_FlashImportCharacter.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <vector>

class AS_DopeSheetDrawingObj;
class FL_FlashImportPalette;
class GR_VectorDrawingObj;

class FL_DrawingBuilders
{
public:
    // At most `threads` helpers, started with the first shape and kept for
    // the program's life (shared by every import); none builds every
    // drawing on the caller's thread.
    FL_DrawingBuilders(FL_FlashImportPalette& palette, unsigned threads);
    // Every drawing added is built and handed over first.
    ~FL_DrawingBuilders();
    FL_DrawingBuilders(const FL_DrawingBuilders&) = delete;
    FL_DrawingBuilders& operator=(const FL_DrawingBuilders&) = delete;

    // Where the next drawing is begun (buffers kept from earlier ones).
    FL_FlashImportCharacter::Prepared& Next() { return m_next; }
    // The drawing begun into Next(); once built, it is given to `entry`.
    void Add(GR_VectorDrawingObj* drawing, AS_DopeSheetDrawingObj& entry);
    // Hands over the drawings built so far, in the order added; with
    // `all`, every one, waiting for them. A build that failed is thrown
    // again here, its drawing handed over as it is.
    void Collect(bool all);

    // The helpers an import on this machine takes.
    static unsigned DefaultThreads();

private:
    friend struct FL_DrawingHelpers;
    struct Job
    {
        FL_DrawingBuilders* owner = nullptr;
        GR_VectorDrawingObj* drawing = nullptr;
        FL_FlashImportCharacter::Prepared prepared;
        AS_DopeSheetDrawingObj* entry = nullptr;
        bool coherent = true;
        std::exception_ptr failure;
        std::atomic<bool> done{false};
    };

    void Build(Job& job);
    // Builds a queued job on this thread; false when none was queued.
    bool BuildQueued();
    void Flush();
    bool Crowded();

    FL_FlashImportPalette& m_palette;
    unsigned m_threads;
    bool m_started = false;
    unsigned m_helpers = 0;
    // Every job not yet handed over, in the order added (this thread only;
    // the helpers hold pointers, which adding and removing at the ends
    // keeps).
    std::deque<Job> m_order;
    FL_FlashImportCharacter::Prepared m_next;
    // Buffers of drawings handed over, for the next ones.
    std::vector<FL_FlashImportCharacter::Prepared> m_spare;
    // Added, not yet queued.
    std::vector<Job*> m_batch;
    // Waited on with the helpers' lock.
    std::condition_variable m_built;
    std::atomic<bool> m_waiting{false};
};
