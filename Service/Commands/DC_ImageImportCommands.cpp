/*
 * Inserts a bitmap as a new drawing in a new cell of a bitmap level, and feeds scanned pages one
 * after another through that same import. The import command owns its bitmap until Execute, which
 * loads one from the file if none was given, creates the cell and drawing, moves the global
 * selection there and returns the removal as the reverse. The scan listener expects Start, then
 * AddImage for each page, then End. Start and End open and close an undo mark around the pages
 * unless the caller already holds one open.
 */
#include "Service/Commands/DC_ImageImportCommands.h"

#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QCoreApplication>

#include <memory>

namespace {

UT_String ImportTr(const char* text)
{
    return UT_String(QCoreApplication::translate("DC_ImportImageCommand", text));
}

// The text goes through "%s" so that a percent sign in it is not read as a format.
void TraceScan(const char* line)
{
    qCDebug(cvnDiagnostics, "%s", line);
}

} // namespace

// The null bitmap is what tells Execute to load the file.
DC_ImportImageCommand::DC_ImportImageCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& target,
                                             const PL_FileSpec& file, DD_DropMode mode, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_file(file)
    , m_bitmap(nullptr)
    , m_target(target)
    , m_mode(mode)
{}

DC_ImportImageCommand::DC_ImportImageCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& target,
                                             BM_QVXBitmap* bitmap, DD_DropMode mode, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_bitmap(bitmap)
    , m_target(target)
    , m_mode(mode)
{}

// Frees a bitmap only when the command was never executed; Execute clears the pointer as it takes
// the bitmap over.
DC_ImportImageCommand::~DC_ImportImageCommand()
{
    delete m_bitmap;
}

void DC_ImportImageCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_target);
}

UT_Command* DC_ImportImageCommand::Execute()
{
    // Ownership moves to a local at once, so each way out frees the bitmap unless a drawing has
    // taken it, and the destructor cannot free it a second time.
    std::unique_ptr<BM_QVXBitmap> bitmap(m_bitmap);
    m_bitmap = nullptr;
    if (!bitmap) {
        bitmap = std::make_unique<BM_QVXBitmap>();
        // Loading comes before any change to the level, so an unreadable file leaves the scene as
        // it was.
        if (!bitmap->Load(m_file, false, false, UT_String()))
            return nullptr;
    }
    DC_DrawingSelection drawings;
    const int frame = m_target.GetCurrentFrame();
    std::vector<std::unique_ptr<UT_Command>> lengths;
    // A level that is not a bitmap level, or a negative frame, skips the whole insertion. The code
    // below still runs and returns a reverse, with an empty drawing list.
    if (auto* level = dynamic_cast<AS_BitmapLevelObj*>(m_target.GetCurrentLevelPtr()); level && frame >= 0) {
        // A picture past the element's end grows it with empty cells: the
        // undo takes them away with the picture.
        const std::size_t before = DC_SetCellCountCommand::CellCount(m_target);
        level->CreateCells(frame, true, 1);
        // One more cell than before is the inserted cell itself, which the removal command takes
        // away. Anything beyond that is padding: if the count goes from 5 to 10, then 10 > 6 and a
        // command setting it back to 5 is added.
        if (DC_SetCellCountCommand::CellCount(m_target) > before + 1)
            lengths.push_back(std::make_unique<DC_SetCellCountCommand>(m_animationSet, true, m_target, before,
                                                                       GetSceneId()));
        const DopeSheetDrawingId id = level->CreateDrawing();
        // Recorded so that the reverse knows which drawing to remove along with the cell.
        drawings.AddDrawing(m_target, id);
        level->SetCellDrawingId(id, unsigned(frame), 1);
        if (AS_DopeSheetDrawingObj* drawing = level->GetDrawing(id)) {
            // The drawing's present content is deleted before the new object is set. The release
            // passes the bitmap to that object; if no drawing was found, the local pointer still
            // owns the bitmap and frees it.
            drawing->DeleteDrawing();
            drawing->SetDrawingObj(new GR_BitmapDrawingObj(bitmap.release()));
        }
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        // The position has to be set before the selection is taken from it, and both before
        // observers hear of the change.
        global.SetCurrentPos(frame, m_target.GetCurrentPos().visIdx);
        global.SetSelectionToCurrentPos();
        AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
        data.value = -1;
        data.flag = 0;
        data.extra = 0;
        global.UpdateAllObserver(nullptr, data);
    }
    if (m_notify)
        if (AS_DopeSheetNotifProxy* proxy = m_animationSet ? m_animationSet->GetDopeSheetNotifProxy() : nullptr)
            proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(m_target));
    DD_DropMode reversed;
    m_mode.Reverse(reversed);
    // A copy, so that narrowing the selection to the one new cell leaves m_target's own selection
    // untouched.
    AS_CellIterator cell(m_target);
    cell.SetSelectionToCurrentPos();
    return DC_WithCellCounts(
        DC_CreateRemoveCellsAndDrawingsCommand(m_animationSet, true, cell, reversed, drawings, GetSceneId()),
        std::move(lengths));
}

DC_TWAINAcquireImageCommandCreator::DC_TWAINAcquireImageCommandCreator(CAnimationSetObj* set, bool notify,
                                                                       AS_CellIterator& target, DD_DropMode mode,
                                                                       const AS_DopeSheetId& scene)
    : m_set(set)
    , m_notify(notify)
    , m_target(target)
    , m_mode(mode)
    , m_scene(scene)
{}

void DC_TWAINAcquireImageCommandCreator::Start()
{
    // A mark the caller holds open (a new element made for the scan) takes
    // the pages too; the caller closes it.
    if (UT_UndoRedoManager* undo = m_set ? m_set->GetUndoRedoManager() : nullptr) {
        // Remembers whether the mark is this object's, because End must not close or cancel one
        // that belongs to the caller.
        m_ownMark = !undo->IsUndoMarkOpen();
        if (m_ownMark)
            undo->OpenUndoMark();
    }
}

// Takes ownership of the image; null is ignored. A page that fails to import adds no undo entry
// and does not move the target.
void DC_TWAINAcquireImageCommandCreator::AddImage(BM_UncompressedBitmap* image)
{
    TraceScan("DC_TWAINAcquireImageCommandCreator::AddImage");
    if (!image)
        return;
    std::unique_ptr<BM_UncompressedBitmap> kept(image);
    // Only the low byte of the pixel format is compared, so other bits set above it do not force a
    // conversion.
    if ((kept->GetPixelFormat() & 0xFF) != 24) {
        TraceScan("DC_TWAINAcquireImageCommandCreator::AddImage---convert to 24");
        auto converted = std::make_unique<BM_PixelMap<BM_PixelRgb24>>(kept->GetWidth(), kept->GetHeight(),
                                                                      BM_OwnerPersData{true, true});
        // The source must stay alive until the conversion is done; only then does the next line
        // replace and free it.
        BM_Util::Convert(*converted, *kept);
        kept = std::move(converted);
    }
    TraceScan("DC_TWAINAcquireImageCommandCreator::AddImage --- Import image");
    {
        DC_ImportImageCommand import(m_set, m_notify, m_target, new BM_QVXBitmap(kept.release()), m_mode, m_scene);
        // The undo manager takes over the reverse. Without a manager nobody would hold it, so it
        // is deleted and the import simply stands.
        if (UT_Command* reverse = import.Execute()) {
            m_imported = true;
            if (UT_UndoRedoManager* undo = m_set ? m_set->GetUndoRedoManager() : nullptr)
                undo->AddUndo(reverse, ImportTr("Import Image"));
            else
                delete reverse;
            // Moves on only after a successful import, so pages fill consecutive frames: three
            // pages starting at frame 4 land on 4, 5 and 6.
            m_target.NextFrameUnbounded();
        }
    }
    TraceScan("DC_TWAINAcquireImageCommandCreator::AddImage --- end");
}

void DC_TWAINAcquireImageCommandCreator::End()
{
    UT_UndoRedoManager* undo = m_set ? m_set->GetUndoRedoManager() : nullptr;
    if (!undo || !m_ownMark)
        return;
    // With no page imported the mark is cancelled, so that no empty "Import Image" step is left;
    // otherwise it is closed and the pages undo together.
    if (!m_imported)
        undo->CancelUndoMark();
    else
        undo->CloseUndoMark(ImportTr("Import Image"), nullptr);
}
