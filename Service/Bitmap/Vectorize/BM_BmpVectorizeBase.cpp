/*
 * Collects bitmaps that the batch owns, from memory, files or the frames of a level, and wraps
 * their vectorisation in an undo mark. Each way of gathering appends to one list and then makes
 * the current bitmap a separate duplicate of the first entry, so the list and the current bitmap
 * can be deleted independently. VectorizeBmp leaves the actual work to the virtual
 * VectorizeBmpCommand and only decides what becomes of the command it returns.
 */
#include "Service/Bitmap/Vectorize/BM_BmpVectorizeBase.h"

#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <memory>

namespace {

// Looks the text up in the "QObject" context; Qt returns the text itself when there is no
// translation.
UT_String Tr(char const* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

// The textured kind overrides whatever the caller asks for: 90 stays 90 for eColor but becomes 254
// for eTextured.
unsigned char ThresholdFor(BM_BmpVectorizeBase::eVectorizationType type, unsigned char threshold)
{
    return type == BM_BmpVectorizeBase::eTextured ? BM_BmpVectorizeBase::kTexturedThreshold : threshold;
}

} // namespace

BM_BmpVectorizeBase::BM_BmpVectorizeBase(AS_CellIterator const& cells, CAnimationSetObj* project)
    : BM_BmpVectorizeBase(cells, project, eDefault)
{}

BM_BmpVectorizeBase::BM_BmpVectorizeBase(AS_CellIterator const& cells, CAnimationSetObj* project,
                                         eVectorizationType type)
    : m_project(project)
    , m_cells(cells)
    , m_threshold(ThresholdFor(type, kDefaultThreshold))
    , m_type(type)
    , m_undoLabel(Tr("Bitmap Vectorization Import"))
{}

// Null pointers in the list are skipped. The delegated constructor has already finished when this
// body runs, so if a duplication throws, the destructor still frees the bitmaps gathered so far.
BM_BmpVectorizeBase::BM_BmpVectorizeBase(AS_CellIterator const& cells, CAnimationSetObj* project,
                                         std::vector<BM_Bitmap*> const& bitmaps, unsigned char threshold,
                                         unsigned int filter, eVectorizationType type)
    : BM_BmpVectorizeBase(cells, project, type)
{
    m_filter = filter;
    m_threshold = ThresholdFor(type, threshold);
    for (BM_Bitmap const* bitmap : bitmaps)
        if (bitmap)
            m_bitmaps.push_back({bitmap->Duplicate(), nullptr, AS_NoDrawingId, 1});
    SetCurrentFromFirst();
}

BM_BmpVectorizeBase::BM_BmpVectorizeBase(AS_CellIterator const& cells, CAnimationSetObj* project,
                                         std::vector<PL_FileSpec> const& files, unsigned char threshold,
                                         unsigned int filter, eVectorizationType type)
    : BM_BmpVectorizeBase(cells, project, type)
{
    m_filter = filter;
    m_threshold = ThresholdFor(type, threshold);
    for (PL_FileSpec const& file : files) {
        BM_System* system = BM_System::GetInstance();
        if (BM_Bitmap* bitmap = system ? system->Load(file, 0, false) : nullptr)
            m_bitmaps.push_back({bitmap, nullptr, AS_NoDrawingId, 1});
    }
    // An empty file list is not a failure: it gives no warning and leaves IsLoaded true. One
    // decoded file out of several is also enough to avoid both.
    if (m_bitmaps.empty() && !files.empty()) {
        m_loaded = false;
        UT_WarningMessage(Tr("Some files could not be loaded and were not imported.\n[E1007]"));
        return;
    }
    SetCurrentFromFirst();
}

BM_BmpVectorizeBase::~BM_BmpVectorizeBase()
{
    ClearBitmapList();
}

GR_VectorDrawingObj* BM_BmpVectorizeBase::VectorizeBitmap(BM_Bitmap const*)
{
    return nullptr;
}

// Reads the first entry's bitmap without a null check, so every entry must hold one.
void BM_BmpVectorizeBase::SetCurrentFromFirst()
{
    delete m_currentBitmap;
    m_currentBitmap = m_bitmaps.empty() ? nullptr : m_bitmaps.front().m_bitmap->Duplicate();
    m_hasBitmap = m_currentBitmap != nullptr;
}

// The old bitmap is deleted before the new one is duplicated, so the argument must not be the
// current bitmap itself. The gathered list is not changed.
void BM_BmpVectorizeBase::Init(BM_Bitmap const* bitmap)
{
    delete m_currentBitmap;
    m_currentBitmap = bitmap ? bitmap->Duplicate() : nullptr;
    m_hasBitmap = m_currentBitmap != nullptr;
}

void BM_BmpVectorizeBase::AddSelection(AS_CellIterator const& cells)
{
    const AS_CellIterator cursor(cells);
    AS_BitmapLevelObj* level = cursor.GetCurrentBitmapLevelPtr();
    if (!level)
        return;
    // Goes from one exposure to the next rather than frame by frame. With a drawing held on frames
    // 0 to 2, nothing on 3 and another drawing on 4 and 5, it visits 0, 3 and 4.
    for (int f = 0; f <= int(level->LastFrame()); ++f) {
        AS_DopeSheetDrawingObj* drawing = level->GetDrawing(unsigned(f));
        auto* bitmapDrawing = drawing ? dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
        BM_QVXBitmap* project = bitmapDrawing ? bitmapDrawing->GetBitmap() : nullptr;
        BM_Bitmap* bitmap = project ? project->GetBitmap() : nullptr;
        if (!bitmap) {
            // A frame counts as empty if any link from drawing to bitmap is missing. The count
            // adds up over repeated calls.
            ++m_emptyFrames[f];
            continue;
        }
        const int exposure = level->GetCurrentExposure(f);
        m_bitmaps.push_back({bitmap->Duplicate(), bitmapDrawing, drawing->GetDrawingId(), exposure});
        // A drawing exposed in two places gets two list entries but a single key here.
        m_drawingIds[drawing->GetDrawingId()] = AS_NoDrawingId;
        if (exposure >= 2)
            f += exposure - 1;
    }
    SetCurrentFromFirst();
}

void BM_BmpVectorizeBase::ClearBitmapList()
{
    delete m_currentBitmap;
    m_currentBitmap = nullptr;
    for (BitmapStruct& entry : m_bitmaps)
        delete entry.m_bitmap;
    m_bitmaps.clear();
}

bool BM_BmpVectorizeBase::VectorizeBmp(UT_Progress* progress, bool option, int first, int second)
{
    UT_UndoRedoManager* undo = m_project ? m_project->GetUndoRedoManager() : nullptr;
    // Only a mark opened here is closed or cancelled here; one that the caller opened stays open
    // on every path.
    const bool opened = undo && !undo->IsUndoMarkOpen();
    if (opened)
        undo->OpenUndoMark();
    std::unique_ptr<UT_Command> command;
    try {
        command.reset(VectorizeBmpCommand(progress, option, true, first, second));
    } catch (...) {
        // The mark is closed or cancelled on every path.
        if (opened)
            undo->CancelUndoMark();
        throw;
    }
    // Without a project there is nowhere to record the command, and the unique_ptr simply deletes
    // it at the end.
    if (command) {
        if (undo) {
            undo->AddUndo(command, m_undoLabel);
            if (opened)
                undo->CloseUndoMark(m_undoLabel, nullptr);
        }
    } else if (opened) {
        undo->CancelUndoMark();
    }
    return true;
}
