// Dragging cells and drawings out of a drawing level and dropping them in.

#include "Service/Color/CM_PaletteList.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DSLevelModifierAbstract.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/UT_ImportProviderAbstract.h"
#include "Service/DragDrop/DD_DrawingUpdateInfo.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_ProgressLogger.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Turns cells and drawings of a level into a drag sequence, puts such a sequence back into a
// level, and updates drawings taken from a template. A drop enters at DropSequence, which hands
// cells to DropCells and pegs to DropPegSequence. DropCells works in a fixed order: read the
// content, measure the interrupted exposure, place or merge frame by frame, then hand leftover
// content to the global bank. AddToDrawingBank decides whether a frame reuses, replaces or creates
// a record. The banks are shared by the levels of one drop: a level bank maps dragged labels to
// the suffixes given here, and the global bank tracks which content is already owned.
AS_DSLevelModifierAbstract* AS_DSLevelModifierAbstract::_instance = nullptr;
// Null until something installs an instance, and the code here tests for that: without a modifier
// a merge leaves the level as it is, and without a provider a bitmap dropped on a vector level
// yields no content.
UT_ImportProviderAbstract* UT_ImportProviderAbstract::_instance = nullptr;

namespace {

// Shares one list with the level banks, which are looked up by level name, so this name must
// differ from any level's name.
const char kDropGlobalBankName[] = "<*GlobalBank*>";
// Drag stores from this version on hold their content through the registry.
constexpr int kDropRegisteredContentVersion = 32;

// Sets a store's colour context for one read or write and puts the previous one back.
class DropColorContext
{
public:
    // The old palettes and scene are saved in the initialisers, before the body replaces them. The
    // store is held by reference and has to outlive this object.
    DropColorContext(CPersistentStore& store, CM_PaletteList* palettes, const AS_DopeSheetId& scene)
        : m_store(store)
        , m_palettes(store.GetPalettes())
        , m_scene(store.GetDopeSheetId())
    {
        store.SetColorContext(palettes, scene);
    }
    // Runs on an exception as well, so a failed read or write does not leave the drop's palettes
    // in the store.
    ~DropColorContext() { m_store.SetColorContext(m_palettes, m_scene); }
    // A copy would put the old context back a second time, possibly in the middle of another read.
    DropColorContext(const DropColorContext&) = delete;
    DropColorContext& operator=(const DropColorContext&) = delete;

private:
    CPersistentStore& m_store;
    CM_PaletteList* m_palettes;
    AS_DopeSheetId m_scene;
};

// Writes the drawing through the caller's registry, so a drawing that registry has met before
// takes only a few bytes. Data that has to be readable on its own must therefore be written with a
// fresh registry. A null bitmaps means the referenced bitmap paths are not collected.
DD_DragDataStore* StoreDrawingToDataStore(DB_RegisterObjList& registered, GR_DrawingObj* drawing,
                                          CM_PaletteList* palettes, const AS_DopeSheetId& scene,
                                          DD_DragBmpList* bitmaps)
{
    // Written into a buffer kept for the purpose, then held by the data
    // store at its size: a drag carries a data store per cell, most of them
    // a few bytes (a drawing met before), and a fresh memory file would take
    // its whole first growth step for each. A write nested in another gets
    // a buffer of its own; a buffer grown past 1 MiB is not kept.
    thread_local std::unique_ptr<DB_MemFile> kept;
    // Counts the writes now running on this thread. Above zero, the kept buffer is in use by an
    // outer write.
    thread_local int depth = 0;
    // Moving the kept buffer out leaves the slot null while it is in use. The first write on a
    // thread, and one after an oversized buffer was dropped, makes a new one.
    std::unique_ptr<DB_MemFile> bytes = depth == 0 && kept ? std::move(kept) : std::make_unique<DB_MemFile>();
    struct Leave
    {
        // A reference to the local pointer, so the buffer can be moved back on any exit. As leave
        // is declared after bytes and before the store, the store is destroyed first, then the
        // buffer is put back, then the local pointer goes.
        std::unique_ptr<DB_MemFile>& bytes;
        ~Leave()
        {
            --depth;
            // A nested write still sees a depth of at least 1 after the decrement, so its buffer
            // is freed instead of replacing the outer one. A capacity of exactly 1048576 bytes is
            // still kept.
            if (depth == 0 && bytes->GetCapacity() <= (1u << 20)) {
                bytes->Clear();
                kept = std::move(bytes);
            }
        }
    } leave{bytes};
    ++depth;
    // Single-stream, as the data store reads it back.
    CPersistentStore store(bytes.get(), true);
    {
        DropColorContext context(store, palettes, scene);
        registered.StoreRegisteredObj(drawing, store);
    }
    // The store knows its bitmap references only after the drawing has been written, so this has
    // to follow the write.
    if (bitmaps)
        for (const auto& [name, path] : store.BitmapReferences())
            bitmaps->AddBmpPath(name, path);
    return new DD_DragDataStore(bytes->GetBuffer(), bytes->GetLength());
}

// The frame's drawing, or null when its data is missing or holds no
// drawing. Objects read through the registry may come back for later frames,
// so what is not a drawing is kept alive by the keeper.
GR_DrawingObj* LoadDrawingFromDataStore(DD_DragFrame* frame, DB_RegisterObjList& registered,
                                        CM_PaletteList* palettes, bool autoColour, const AS_DopeSheetId& scene,
                                        std::set<UT_String>& names, DD_SharedCellsBank& keeper)
{
    DD_DragDataStore* data = frame ? frame->GetDataFrame() : nullptr;
    if (!data)
        return nullptr;
    // The same data may have been read to its end before, for instance for another level of the
    // drop.
    data->Rewind();
    CPersistentStore& store = data->GetStore();
    const bool previousAuto = palettes ? palettes->GetAutomaticColorUpdate() : false;
    if (palettes)
        palettes->SetAutomaticColorUpdate(autoColour);
    CPersistentObjBase* read = nullptr;
    bool registeredRead = false;
    try {
        DropColorContext context(store, palettes, scene);
        // The version decides who owns the result. A registered object belongs to the registry's
        // shared set, while LoadDynamic makes an object for this call alone.
        registeredRead = store.GetFileVersion() >= kDropRegisteredContentVersion;
        read = registeredRead ? registered.LoadRegisteredObj(store) : store.LoadDynamic();
    } catch (...) {
        if (palettes)
            palettes->SetAutomaticColorUpdate(previousAuto);
        throw;
    }
    if (palettes)
        palettes->SetAutomaticColorUpdate(previousAuto);
    // The set gathers the warnings of the whole drop. DropCells compares its size before and after
    // a read to see whether that read added one.
    names.insert(store.LoadWarnings().begin(), store.LoadWarnings().end());
    auto* drawing = dynamic_cast<GR_DrawingObj*>(read);
    // An unwanted object from the registry may be handed out again, so it is parked with the
    // keeper. One from LoadDynamic has no other holder and is deleted.
    if (!drawing && read) {
        if (registeredRead)
            keeper.KeepUnplaced(read);
        else
            delete read;
    }
    return drawing;
}

// The drawing a dragged frame brings, read before any cell changes.
struct DroppedFrame
{
    // Null when the sequence has an empty frame at this position, which is dropped as a blank
    // cell.
    DD_DragFrame* frame = nullptr;
    // Not owned here. Null when the frame is blank, its data held no drawing, the read was skipped
    // or put off, or a bitmap could not be vectorised.
    GR_DrawingObj* content = nullptr;
    // Made from what was read (a vectorised bitmap).
    bool converted = false;
};

bool DropIsAscii(const UT_String& s)
{
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; });
}

// Changes A to Z and nothing else, so "A12b" becomes "a12b". Other letters have no folding here,
// which is why suffixes outside ASCII are kept out of the index.
std::u16string DropFolded(const UT_String& s)
{
    std::u16string folded(s);
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    return folded;
}

} // namespace

// The drawings' suffixes while a drop runs, so that each dropped frame finds
// its name without walking every drawing: ASCII suffixes by their folded
// letters (the first id wins, as GetDrawing answers) and the largest leading
// number, for the next free name. A level with another suffix is looked up
// the slow way.
struct AS_DrawingLevelObj::DropNames
{
    // Expects records in id order for the first fill, since emplace keeps the entry that is
    // already there. The number is taken before the ASCII test, so a suffix that cannot be indexed
    // still counts towards the next free name.
    void Add(AS_DopeSheetDrawingObj* record)
    {
        const UT_String& suffix = record->GetNameSuffix();
        largest = std::max(largest, UT_W2Int(suffix));
        if (!DropIsAscii(suffix))
            onlyAscii = false;
        else
            ascii.emplace(DropFolded(suffix), record);
    }

    // The records belong to the shared drawing data. The index is valid only while no drawing is
    // removed or renamed during the drop.
    std::map<std::u16string, AS_DopeSheetDrawingObj*> ascii;
    // Once false it stays false for the drop, and lookups go back to GetDrawing, because a suffix
    // missing from the map could still match.
    bool onlyAscii = true;
    // Starting at 0 gives the first drawing of an empty level the name "1".
    int largest = 0;
};

namespace {

// Installs a drop's name index on the level for the scope.
class DropNamesScope
{
public:
    // Fills the index before publishing it, so a lookup cannot see it half built. Without shared
    // data the index is installed empty.
    DropNamesScope(AS_DrawingLevelObj::DropNames*& slot, AS_CommonDrawingLevel* common,
                   AS_DrawingLevelObj::DropNames& names)
        : m_slot(slot)
    {
        if (common)
            for (auto it = common->BeginDrawing(); it != common->EndDrawing(); ++it)
                names.Add(it->second.get());
        slot = &names;
    }
    // Clears the slot instead of restoring an earlier value, so two scopes must not be nested on
    // one level.
    ~DropNamesScope() { m_slot = nullptr; }
    DropNamesScope(const DropNamesScope&) = delete;
    DropNamesScope& operator=(const DropNamesScope&) = delete;

private:
    AS_DrawingLevelObj::DropNames*& m_slot;
};

} // namespace

// Ignores case for ASCII, so label "a1" finds a drawing "A1". Outside a drop, or as soon as the
// level or the label has other characters, it asks GetDrawing, which walks the drawings.
AS_DopeSheetDrawingObj* AS_DrawingLevelObj::FindDropDrawing(const UT_String& suffix) const
{
    if (!m_dropNames || !m_dropNames->onlyAscii || !DropIsAscii(suffix))
        return GetDrawing(suffix);
    const auto found = m_dropNames->ascii.find(DropFolded(suffix));
    return found == m_dropNames->ascii.end() ? nullptr : found->second;
}

// Adding the new record to the index at once lets a later frame of the same drop find it by name.
AS_DopeSheetDrawingObj* AS_DrawingLevelObj::CreateDropDrawing(const UT_String& suffix)
{
    AS_DopeSheetDrawingObj* record = CreateDopeSheetDrawingObj(suffix);
    if (record && m_dropNames)
        m_dropNames->Add(record);
    return record;
}

// With suffixes "3" and "12" in the index the largest number is 12 and the new drawing becomes
// "13"; adding it raises the number, so the next one is "14". Without an index the shared data
// looks for the free name itself.
AS_DopeSheetDrawingObj* AS_DrawingLevelObj::CreateDropDrawing()
{
    if (!m_dropNames)
        return CreateDopeSheetDrawingObj();
    return CreateDropDrawing(UT_FormatMessage("%d", m_dropNames->largest + 1));
}

// The bank is found by level name, so repeated calls with the same list give the same bank and its
// label map carries over from frame to frame.
DD_SharedCellsBank* AS_DrawingLevelObj::GetLevelBank(DD_SharedCellsBankList& banks) const
{
    DD_SharedCellsBank* bank = banks.FindBank(GetLevelName());
    if (!bank) {
        bank = new DD_SharedCellsBank(GetLevelId(), GetLevelName(), GetCommonLevelId());
        banks.AddBank(bank, true);
    }
    return bank;
}

// One bank for the whole list, whichever level asks, so content placed by one level is recognised
// when another level of the drop reads the same object.
DD_SharedCellsBank* AS_DrawingLevelObj::GetGlobalBank(DD_SharedCellsBankList& banks)
{
    DD_SharedCellsBank* bank = banks.FindBank(UT_String(kDropGlobalBankName));
    if (!bank) {
        bank = new DD_SharedCellsBank(UT_String(kDropGlobalBankName));
        banks.AddBank(bank, true);
    }
    return bank;
}

// Without content the frame still carries the label and template identity, so a drop can find the
// drawing by name. A record that has no drawing object is stored in the same way, with null data
// and the content flag false.
void AS_DrawingLevelObj::StoreDrawingIntoSequence(AS_DopeSheetDrawingObj* record, const UT_String& annotation,
                                                  bool withContent, DD_DragSequence* sequence,
                                                  DB_RegisterObjList& registered, const AS_DopeSheetId& scene,
                                                  DD_DragBmpList* bitmaps)
{
    if (!record) {
        sequence->AddFrame(nullptr, true);
        return;
    }
    GR_DrawingObj* content = withContent ? record->GetDrawingObj() : nullptr;
    DD_DragDataStore* data =
        content ? StoreDrawingToDataStore(registered, content, m_palettes, scene, bitmaps) : nullptr;
    sequence->AddFrame(new DD_DragFrame(data, content != nullptr, record->GetNameSuffix(),
                                        record->GetTemplateDrawingId(), record->GetTemplateId(),
                                        record->GetTemplateVersionId(), annotation),
                       content != nullptr);
}

// count is output only: 1 for a given record, otherwise the number of drawings, which is 0 when
// there is no shared data.
DD_DragSequence* AS_DrawingLevelObj::CreateDrawingSequence(AS_DopeSheetDrawingObj* record,
                                                           DB_RegisterObjList& registered, unsigned& count,
                                                           const AS_DopeSheetId& scene, DD_DragBmpList* bitmaps)
{
    auto* sequence = new DD_DragSequence;
    if (record) {
        StoreDrawingIntoSequence(record, UT_String(), true, sequence, registered, scene, bitmaps);
        count = 1;
        return sequence;
    }
    count = 0;
    if (AS_CommonDrawingLevel* common = GetCommon())
        for (auto it = common->BeginDrawing(); it != common->EndDrawing(); ++it, ++count)
            StoreDrawingIntoSequence(it->second.get(), UT_String(), true, sequence, registered, scene, bitmaps);
    return sequence;
}

// The cell frames come first and the extra drawings after them. DropCells relies on that order:
// frames at or beyond its count go to the drawings without being exposed in a cell.
DD_DragSequence* AS_DrawingLevelObj::CreateSequence(long start, long count, DB_RegisterObjList& registered,
                                                    const DD_DragMode& mode, const AS_DopeSheetId& scene,
                                                    DD_DragBmpList* bitmaps)
{
    auto* sequence = new DD_DragSequence;
    // Frames past the level's end count as blank cells, so the sequence has one entry per frame of
    // the range however short the level is.
    for (long f = start; f < start + count; ++f) {
        AS_DopeSheetDrawingObj* record = ExistingDrawingAt(f);
        const UT_String note = GetCellAnnotation(int(f));
        // What undo puts back keeps the note of a blank cell: a frame with
        // no label and no content carries it.
        if (!record && mode.IsByReference() && !note.empty())
            sequence->AddFrame(new DD_DragFrame(nullptr, false, UT_String(), UT_Id(0), UT_Id(0), UT_Id(0), note),
                               false);
        else
            StoreDrawingIntoSequence(record, note, !mode.IsByReference(), sequence, registered, scene, bitmaps);
    }
    // These are stored with content even when the drag is by reference, and without a note.
    if (mode.IsAllDrawings())
        if (AS_CommonDrawingLevel* common = GetCommon())
            for (auto it = common->BeginDrawing(); it != common->EndDrawing(); ++it)
                StoreDrawingIntoSequence(it->second.get(), UT_String(), true, sequence, registered, scene, bitmaps);
    const bool undoOffset = mode.IsByReference() && !mode.IsKeepOffset();
    // With the first key frame at 10 and start at 4 the offset is 6. DropSequence recognises the
    // undo value to tell that an undo is being put back.
    sequence->SetOffset(new DD_DragOffset(undoOffset ? UNDO_COMMAND_OFFSET : GetFirstKeyframe() - int(start)));
    return sequence;
}

// Tells how many frames from start a drop will touch, which can exceed the count dropped. Both
// exposure functions must be set and the write mode must be insert or overwrite; otherwise the
// range is the count itself.
long AS_DrawingLevelObj::ComputeDropSequenceRange(long start, long count, const DD_DropMode& mode)
{
    const int write = mode.GetWriteMode();
    if ((write != DD_DropMode::eInsert && write != DD_DropMode::eOverwrite)
        || !mode.IsFunction(DD_DropMode::eExposureExtension) || !mode.IsFunction(DD_DropMode::eExposureRemainder))
        return count;
    // With the last frame at 9, inserting 3 frames at 4 moves the end to 12, and frames 4 to 12
    // make 9: 9 + 3 - 4 + 1.
    if (write == DD_DropMode::eInsert)
        return LastFrame() + count - start + 1;
    // Looks at the last overwritten frame. With start 2 and count 3 that is frame 4; if frames 5
    // to 7 show the same drawing, the count grows from 3 to 6 and the range is 2 to 7. A blank
    // frame there interrupts nothing.
    AS_DopeSheetDrawingObj* cut = ExistingDrawingAt(start + count - 1);
    if (!cut)
        return count;
    while (std::size_t(start + count) < m_cells.size()
           && m_cells[std::size_t(start + count)].GetDrawingId() == cut->GetDrawingId())
        ++count;
    return count;
}

// Cells go first and pegs second, both through the same registry. Peg changes count in the result
// only when the payload is an undo's.
bool AS_DrawingLevelObj::DropSequence(long start, long count, CPersistentObjBase& sequence, const DD_DropMode& mode,
                                      DD_SharedCellsBankList& banks, DB_RegisterObjList& registered, bool,
                                      const AS_DopeSheetId& scene, AS_SPCompositionOrder& order,
                                      CAnimationSetObj* project, UT_ComplexCommand* command,
                                      std::set<UT_String>& names, DD_DragObject::TemplateImageBufferStruct*)
{
    // Refused drops change nothing: what the drop needs is checked first.
    if (start < 0 || count < 0)
        return false;
    bool changed = false;
    // A peg-to-vector drop leaves the cells alone, so its payload need not be a drag sequence.
    if (!mode.IsPegToVec()) {
        // Checked before anything is written, so a payload of another type leaves both cells and
        // pegs unchanged.
        auto* dragged = dynamic_cast<DD_DragSequence*>(&sequence);
        if (!dragged)
            return false;
        changed = DropCells(start, count, *dragged, mode, banks, registered, scene, order, project, command, names);
    }
    if (mode.IsAnyPegFunction()) {
        const bool undo = [&] {
            int offset = 0;
            return DD_GetStartOffset(&sequence, true, offset) && offset == UNDO_COMMAND_OFFSET;
        }();
        DropPegSequence(GetCommonPegLevel(), start, count, &sequence, true, mode, registered, scene);
        changed = changed || undo;
    }
    return changed;
}

// Two lengths matter here. The sequence's frame count says how many drawings arrive, and count
// says how many level frames may expose them; surplus frames still add their drawings.
bool AS_DrawingLevelObj::DropCells(long start, long count, DD_DragSequence& sequence, const DD_DropMode& mode,
                                   DD_SharedCellsBankList& banks, DB_RegisterObjList& registered,
                                   const AS_DopeSheetId& scene, AS_SPCompositionOrder& order,
                                   CAnimationSetObj* project, UT_ComplexCommand* command,
                                   std::set<UT_String>& names)
{
    const int write = mode.GetWriteMode();
    const bool extension = mode.IsFunction(DD_DropMode::eExposureExtension);
    const int n = sequence.GetFrameCount();
    DD_SharedCellsBank* levelBank = GetLevelBank(banks);
    DD_SharedCellsBank* globalBank = GetGlobalBank(banks);

    // Without the cell function no drawing is taken from the sequence; only the timing moves.
    if (!mode.IsFunction(DD_DropMode::eCells)) {
        if (write == DD_DropMode::eInsert)
            CreateCells(int(start), true, int(count));
        // Carries the previous exposure into the gap and stops at the first frame with a drawing.
        // With start 5, count 3, drawing 2 at frame 4 and another at frame 7, frames 5 and 6 get
        // drawing 2.
        if (extension && start > 0)
            if (AS_DopeSheetDrawingObj* previous = ExistingDrawingAt(start - 1))
                for (long f = start; f < start + count && !ExistingDrawingAt(f); ++f)
                    SetCellDrawingId(previous->GetDrawingId(), unsigned(f));
        return false;
    }

    DropNames dropNames;
    // dropNames is declared before the scope so that it outlives it: the level's pointer is
    // cleared first, also when an exception leaves the drop.
    const DropNamesScope namesScope(m_dropNames, GetCommon(), dropNames);

    // Every frame's content is read before a cell changes, so a frame that
    // cannot be read leaves the level as it was.
    const bool mergeOnce = GetDroppedVectorDrObj() && write == DD_DropMode::eMergeDrawings;
    // A preset drawing is merged once at start, so there is a single entry however many frames the
    // sequence has. That drawing is not owned by the drop and does not enter the read list.
    std::vector<DroppedFrame> frames(std::size_t(mergeOnce ? 1 : n));
    // What this drop loaded or made. Each entry must end up placed in a record or kept by the
    // global bank, also when a later read throws.
    std::vector<GR_DrawingObj*> read;
    // A bitmap shown by several frames is vectorised once. A null result is remembered too, so a
    // failed conversion is not tried again.
    std::map<GR_DrawingObj*, GR_DrawingObj*> vectorised;
    std::shared_ptr<BM_BmpVectorizeBase> vectorizer;
    // Set once the provider has been asked, so a null answer is not asked for again.
    bool askedVectorizer = false;
    const bool bitmapLevel = dynamic_cast<AS_CommonBitmapDrawingLevel*>(GetCommon()) != nullptr;
    // A drop's one read merged onto a vector drawing goes to the modifier
    // as its bytes, which it may have merged before: then nothing is read.
    AS_DSLevelModifierAbstract* modifier = AS_DSLevelModifierAbstract::_instance;
    auto* vectorLevel = dynamic_cast<AS_VectorGraphicLevelObj*>(this);
    // Holds only for a single frame that nothing else reads: the drop reads its content once, and
    // no peg function will use the registry afterwards.
    const bool storedMerge = modifier && vectorLevel && write == DD_DropMode::eMergeDrawings && !mergeOnce && n == 1
                             && count >= 1 && banks.IsReadOnce() && !mode.IsAnyPegFunction() && !bitmapLevel;
    const bool autoColour = mode.IsFunction(DD_DropMode::eAutoColorUpdate);
    // Gives a description with null bytes when the merge is not of that kind or the frame has no
    // data, so callers test bytes to choose the path.
    auto storedContent = [&](DD_DragFrame* frame) {
        AS_DSLevelModifierAbstract::StoredContent stored;
        if (DD_DragDataStore* data = storedMerge && frame ? frame->GetDataFrame() : nullptr) {
            stored.bytes = data->GetBuffer();
            stored.size = data->GetStoreSize();
            stored.version = data->GetStore().GetFileVersion();
            stored.autoColour = autoColour;
        }
        return stored;
    };
    // Becomes true when reading was left to the modifier. It can concern just the one frame,
    // because storedMerge requires a sequence of one.
    bool deferred = false;
    bool warnedOnRead = false;
    try {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // An empty entry and an entry of another type both give null here and are treated as
            // blank later.
            auto* frame = dynamic_cast<DD_DragFrame*>(sequence.GetFrame(int(i)));
            frames[i].frame = frame;
            if (mergeOnce) {
                frames[i].content = GetDroppedVectorDrObj();
                continue;
            }
            // bytes is set only when storedMerge holds, which includes a modifier, so modifier is
            // not null in this call.
            if (const auto stored = storedContent(frame); stored.bytes && modifier->MayRepeat(stored)) {
                deferred = true;
                continue;
            }
            // On a bitmap level in this conflict mode the drawing already carrying the label is
            // kept. Its frame passes on with null content, and AddToDrawingBank then returns the
            // existing record untouched.
            if (!frame
                || (bitmapLevel && mode.GetNameConflictMode() == 1 && FindDropDrawing(frame->GetLabel())))
                continue;
            const std::size_t known = names.size();
            GR_DrawingObj* content =
                LoadDrawingFromDataStore(frame, registered, m_palettes, autoColour, scene, names, *globalBank);
            warnedOnRead = warnedOnRead || names.size() != known;
            if (content)
                read.push_back(content);
            // A vector level takes no bitmap as it is. The bitmap itself stays in the read list
            // and goes to the global bank at the end if it was placed nowhere.
            if (auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(content);
                bitmap && GetLevelType() == eVectorDrawingLevel) {
                auto done = vectorised.find(bitmap);
                if (done == vectorised.end()) {
                    UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep,
                                               DB_Messages::Translate("Vectorizing Bitmap") + UT_String(" ")
                                                   + UT_String(std::to_string(vectorised.size() + 1)));
                    GR_DrawingObj* vector = nullptr;
                    UT_ImportProviderAbstract* provider = UT_ImportProviderAbstract::_instance;
                    // One vectoriser for the whole drop, so its bitmaps share a palette.
                    if (provider && !askedVectorizer) {
                        vectorizer = provider->GetBitmapVectorizer(AS_GlobalCellIteratorObservable::GetInstance(),
                                                                   project,
                                                                   UT_ImportProviderAbstract::kTexturedVectorization,
                                                                   true);
                        askedVectorizer = true;
                    }
                    if (provider)
                        vector = provider->VectorizeBitmapDrawingObj(vectorizer.get(), bitmap);
                    done = vectorised.emplace(bitmap, vector).first;
                    // The vector drawing was made by this drop, so it needs the same placing or
                    // keeping as content that was read.
                    if (vector)
                        read.push_back(vector);
                }
                content = done->second;
                // Marks that the frame's stored bytes no longer describe its content, which keeps
                // it off the stored merge below.
                frames[i].converted = true;
            }
            frames[i].content = content;
        }
    } catch (...) {
        // No cell has changed yet. Content from the earlier frames may still be known to the
        // registry, so it is kept with the banks and not deleted.
        for (GR_DrawingObj* content : read)
            if (!globalBank->IsPlaced(content))
                globalBank->KeepUnplaced(content);
        throw;
    }

    // The exposure the drop interrupts, carried on by the last dropped drawing.
    long remainder = 0;
    // Measured before any cell changes, because placing the frames overwrites or moves the run.
    // Take frames 5 to 8 showing one drawing and two frames dropped at 5: an insert counts from 5
    // and gets 4, while an overwrite counts from 7 and gets 2.
    if (extension && mode.IsFunction(DD_DropMode::eExposureRemainder)) {
        const long from = write == DD_DropMode::eInsert ? start : start + count;
        if (AS_DopeSheetDrawingObj* cut = ExistingDrawingAt(write == DD_DropMode::eInsert ? start : start + count - 1))
            while (std::size_t(from + remainder) < m_cells.size()
                   && m_cells[std::size_t(from + remainder)].GetDrawingId() == cut->GetDrawingId())
                ++remainder;
    }

    // What this drop alone read and one frame alone uses is deleted with the
    // banks after it: a merge may take it apart. The peg functions read from
    // the same registry afterwards, so their drops keep everything whole.
    std::map<GR_DrawingObj*, int> uses;
    if (banks.IsReadOnce() && !mergeOnce && !mode.IsAnyPegFunction())
        for (const DroppedFrame& dropped : frames)
            if (dropped.content)
                ++uses[dropped.content];

    bool changed = false;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const long f = start + long(i);
        DD_DragFrame* frame = frames[i].frame;
        GR_DrawingObj* content = frames[i].content;
        // Recognises the frame CreateSequence makes for a blank cell with a note: no data, no
        // label, an annotation. Without this test it would be taken for a drawing with an empty
        // label.
        const bool notedBlank = frame && !mergeOnce && !frame->GetDataFrame() && !frame->OwnsData()
                                && frame->GetLabel().empty() && !frame->GetAnnotation().empty();
        if ((!frame || notedBlank) && !mergeOnce) {
            // One cell is opened per frame, and f moves on by one each time, so the inserted cells
            // stay together and in order.
            if (write == DD_DropMode::eInsert)
                CreateCells(int(f), true, 1);
            if (write != DD_DropMode::eDrawingsOnly && ExistingDrawingAt(f))
                DeleteCells(int(f), 1, DD_DropMode::DrawingTimingOnly(), false);
            // Set after the old drawing is cleared, and only within count, so a note does not land
            // beyond the dropped range.
            if (notedBlank && write != DD_DropMode::eDrawingsOnly && long(i) < count)
                SetCellAnnotation(int(f), frame->GetAnnotation());
            changed = true;
            continue;
        }
        // From here frame is null only for a preset drawing, which is a merge and leaves through
        // the branch below. The later read of the frame's annotation depends on that.
        const UT_String label = frame ? frame->GetLabel() : UT_String();
        if (write == DD_DropMode::eMergeDrawings) {
            if (long(i) < count) {
                const auto used = uses.find(content);
                // Content missing from the map, as in a drop that is not read once, is not spare
                // and has to stay whole.
                const bool spare = used != uses.end() && used->second == 1;
                if (auto stored = storedContent(frame); stored.bytes && !frames[i].converted && (content || deferred)) {
                    // The one read: nothing else of this drop reads it.
                    stored.read = [&, frame](bool& mayTake, bool& warned) -> GR_DrawingObj* {
                        // The function captures locals of this loop by reference, so it may be
                        // called only while MergeStoredIn is running. Content read this late has
                        // no other user in the drop, so the merge may take it.
                        mayTake = deferred || spare;
                        warned = warnedOnRead;
                        if (!deferred)
                            return content;
                        const std::size_t known = names.size();
                        GR_DrawingObj* loaded =
                            LoadDrawingFromDataStore(frame, registered, m_palettes, autoColour, scene, names, *globalBank);
                        warned = names.size() != known;
                        // Joins the read list so that the final loop keeps it if the merge does
                        // not place it.
                        if (loaded)
                            read.push_back(loaded);
                        return loaded;
                    };
                    CGraphicOps ops;
                    ops.AttachPalettes(m_palettes, scene);
                    modifier->MergeStoredIn(vectorLevel, stored, &ops, project, order, scene, mode, m_dropOffset,
                                            int(f), command);
                } else {
                    MergeInto(content, int(f), mode, scene, order, project, command, spare);
                }
                changed = true;
            } else if (!mergeOnce) {
                // A frame beyond the range has no cell to merge onto, so it is added as a drawing
                // of its own.
                AddToDrawingBank(scene, frame, registered, mode, globalBank, levelBank, content, label, nullptr);
                changed = true;
            }
            continue;
        }
        AS_DopeSheetDrawingObj* record =
            AddToDrawingBank(scene, frame, registered, mode, globalBank, levelBank, content, label, nullptr);
        changed = true;
        // With 4 cells dragged plus 6 extra drawings, frames 0 to 3 are exposed and frames 4 to 9
        // stop here, having only added their drawings.
        if (long(i) >= count || write == DD_DropMode::eDrawingsOnly)
            continue;
        // An insert needs a new cell for each exposed frame. An overwrite asks for one only where
        // no drawing is shown, and otherwise reuses the cell.
        if (write == DD_DropMode::eInsert)
            CreateCells(int(f), true, 1);
        else if (write == DD_DropMode::eOverwrite && !ExistingDrawingAt(f))
            CreateCells(int(f), false, 1);
        // The record is null when the level has no shared data. The dropped note replaces the old
        // one even when it is empty.
        if (record) {
            SetCellDrawingId(record->GetDrawingId(), unsigned(f));
            SetCellAnnotation(int(f), frame->GetAnnotation());
        }
    }

    // For both write modes the interrupted run now begins at start + count. In the insert of two
    // frames at 5, frames 7 to 10 get the last dropped drawing. If the last dropped frame is
    // blank, the run keeps its old drawing.
    if (remainder > 0)
        if (AS_DopeSheetDrawingObj* last = ExistingDrawingAt(start + count - 1))
            SetCellDrawingId(last->GetDrawingId(), unsigned(start + count), unsigned(remainder));

    // Content that went nowhere lives with the drop's banks: later levels of
    // the same drop may read the same object again.
    for (GR_DrawingObj* content : read)
        if (!globalBank->IsPlaced(content))
            globalBank->KeepUnplaced(content);
    return changed;
}

// Does nothing without a modifier or content, or on a level that is neither a page nor a vector
// level. spare tells the modifier that it may take the content apart.
void AS_DrawingLevelObj::MergeInto(GR_DrawingObj* content, int frame, const DD_DropMode& mode,
                                   const AS_DopeSheetId& scene, AS_SPCompositionOrder& order,
                                   CAnimationSetObj* project, UT_ComplexCommand* command, bool spare)
{
    AS_DSLevelModifierAbstract* modifier = AS_DSLevelModifierAbstract::_instance;
    if (!modifier || !content)
        return;
    CGraphicOps ops;
    ops.AttachPalettes(m_palettes, scene);
    if (auto* page = dynamic_cast<AS_PageLevelObj*>(this))
        modifier->MergeIn(page, content, &ops, project, order, scene, mode, m_dropOffset, frame, command, spare);
    else if (auto* vector = dynamic_cast<AS_VectorGraphicLevelObj*>(this))
        modifier->MergeIn(vector, content, &ops, project, order, scene, mode, m_dropOffset, frame, command, spare);
}

// Tries in turn: the record this drop already made for the label, an existing drawing of that
// name, a new record. Content goes to one record only; where it already has an owner, a copy is
// used.
AS_DopeSheetDrawingObj* AS_DrawingLevelObj::AddToDrawingBank(const AS_DopeSheetId& scene, DD_DragFrame* frame,
                                                             DB_RegisterObjList&, const DD_DropMode& mode,
                                                             DD_SharedCellsBank* globalBank,
                                                             DD_SharedCellsBank* levelBank, GR_DrawingObj* content,
                                                             UT_String label, AS_DopeSheetDrawingObj*)
{
    AS_CommonDrawingLevel* common = GetCommon();
    if (!common)
        return nullptr;
    const AS_CommonLevelId commonId = GetCommonLevelId();
    // The suffix an earlier frame with this label ended up with, which can differ from the label
    // after a name conflict; empty when the label is new to the bank.
    const UT_String previous = levelBank ? levelBank->FindCell(label) : UT_String();
    int placed = -1;
    if (content && globalBank) {
        // The answer is 0 when no common level holds the content yet, 1 when another one does and
        // 2 when this one does. It stays -1 without content or a global bank.
        placed = globalBank->FindDrawingInOtherCommonLevel(content, commonId);
        if (placed == 0) {
            // An earlier level of the drop may have left this object with the bank. It must come
            // out before a record takes it, or it would have two owners.
            globalBank->TakeUnplaced(content);
            globalBank->AddDrawing(content, commonId);
        } else if (placed == 1) {
            globalBank->AddDrawing(content, commonId);
        }
    }
    // Cells labelled "1", "1", "2" should make two drawings, not three: the second "1" brings
    // nothing new, so it gets the record made for the first.
    if ((!content || placed == 2) && !previous.empty())
        if (AS_DopeSheetDrawingObj* earlier = FindDropDrawing(previous))
            return earlier;
    // Content already held by a drawing of this or another common level is
    // copied, so that no two records own one drawing.
    if (placed == 1 || placed == 2) {
        GR_DrawingObj* copy = nullptr;
        // Copied with the level's palettes and scene; the original stays with the record that owns
        // it.
        DB_CopyObject<GR_DrawingObj>(content, copy, m_palettes, scene);
        content = copy;
    }

    AS_DopeSheetDrawingObj* record = nullptr;
    if (AS_DopeSheetDrawingObj* same = FindDropDrawing(label)) {
        // In this mode the dropped content replaces that of the drawing with the same name. In the
        // others the existing drawing stays and the dropped one gets the next free number.
        if (mode.GetNameConflictMode() == 1) {
            GR_DrawingObj* old = same->GetDrawingObj();
            if (old && old != content && levelBank) {
                // The replaced content stays available to the command's undo.
                DB_RegisterObjList own;
                // Written before the content is replaced, and with a registry of its own, so the
                // saved data does not refer to drawings stored elsewhere in the drop.
                levelBank->AddCell(label, same->GetNameSuffix(), same->GetDrawingId(),
                                   StoreDrawingToDataStore(own, old, m_palettes, scene, nullptr));
            }
            // Null content leaves the existing drawing as it is, so a frame dragged by reference
            // exposes it without emptying it.
            if (content && content != old) {
                // Content an earlier frame of this drop placed may be handed out
                // again by the registry: it stays alive with the drop's banks.
                if (old && globalBank && globalBank->IsPlaced(old))
                    globalBank->KeepUnplaced(same->TakeDrawingObj());
                same->SetDrawingObj(content);
                CopyPivotToDrawing(content);
            }
            return same;
        }
        // If label "3" is taken and the largest number is 12, the record becomes "13". The bank
        // entry below maps "3" to "13", so later frames labelled "3" find it.
        record = CreateDropDrawing();
    } else {
        record = CreateDropDrawing(label);
    }
    if (levelBank)
        levelBank->AddCell(label, record->GetNameSuffix(), record->GetDrawingId(), nullptr);
    record->SetDrawingObj(content);
    if (content)
        CopyPivotToDrawing(content);
    // Source 1 takes the template and its version from the drop, source 2 from the identity the
    // frame carried along. Other sources leave the new record's identity alone.
    if (frame && mode.GetTemplateSource() == 1)
        record->SetTemplateId(frame->GetDrawingId(), mode.GetTemplateId(), mode.GetTemplateVersionId());
    else if (frame && mode.GetTemplateSource() == 2)
        record->SetTemplateId(frame->GetDrawingId(), frame->GetTemplateId(), frame->GetTemplateVersionId());
    return record;
}

// Runs outside DropCells, so no name index is installed and the shared data finds the free name.
void AS_DrawingLevelObj::DropDrawing(GR_DrawingObj* content, unsigned frame, const DD_DropMode& mode,
                                     DD_SharedCellsBankList& banks)
{
    if (!GetCommon()) {
        // Ownership passed in with the call, so content that cannot be placed is freed here.
        delete content;
        return;
    }
    AS_DopeSheetDrawingObj* record = nullptr;
    if (mode.GetWriteMode() == DD_DropMode::eDrawingsOnly) {
        record = CreateDopeSheetDrawingObj();
    } else {
        // The cell is made before the drawing is assigned; in insert mode this first moves the old
        // cells from frame on.
        CreateCells(int(frame), mode.GetWriteMode() == DD_DropMode::eInsert, 1);
        record = CreateDopeSheetDrawingObj();
        SetCellDrawingId(record->GetDrawingId(), frame);
    }
    record->SetDrawingObj(content);
    // Label and suffix are the same because the name is new, and the data is null because no
    // content was replaced.
    GetLevelBank(banks)->AddCell(record->GetNameSuffix(), record->GetNameSuffix(), record->GetDrawingId(), nullptr);
}

bool AS_DrawingLevelObj::SetDrawingFromDataStore(DopeSheetDrawingId id, DD_DragDataStore* data,
                                                 const AS_DopeSheetId& scene)
{
    if (!data)
        return false;
    data->Rewind();
    CPersistentStore& store = data->GetStore();
    // Owns the object until a record takes it, so it is freed when the id is unknown or the data
    // holds something other than a drawing.
    std::unique_ptr<CPersistentObjBase> read;
    {
        DropColorContext context(store, m_palettes, scene);
        read.reset(store.LoadRegisteredObj());
    }
    AS_DopeSheetDrawingObj* record = GetDrawing(id);
    if (!record)
        return false;
    auto* drawing = dynamic_cast<GR_DrawingObj*>(read.get());
    if (drawing)
        read.release();
    // When the data holds no drawing this sets null, and the record ends up without content.
    record->SetDrawingObj(drawing);
    if (drawing)
        CopyPivotToDrawing(drawing);
    return true;
}

namespace {

// Whether a level's drawing came from the template's drawing the frame carries.
bool DropMatchesTemplate(AS_DopeSheetDrawingObj* record, DD_DragFrame* frame, const DD_DropMode& mode,
                         const DD_DrawingUpdateInfoCol& col)
{
    // A match by id takes precedence over one by name when both are enabled. The drawing id alone
    // is not enough, since it has meaning only within its template.
    if (col.IsDrawingId())
        return record->GetTemplateDrawingId() == frame->GetDrawingId() && record->GetTemplateId() == mode.GetTemplateId();
    return col.IsDrawingName() && UT_CompareNoCase(record->GetNameSuffix(), frame->GetLabel()) == 0;
}

// Leaves out empty entries and gives an empty list for a payload of another type, so the callers
// simply find nothing to do.
std::vector<DD_DragFrame*> DropDraggedFrames(CPersistentObjBase& sequence)
{
    std::vector<DD_DragFrame*> frames;
    if (auto* dragged = dynamic_cast<DD_DragSequence*>(&sequence))
        for (int i = 0; i < dragged->GetFrameCount(); ++i)
            if (auto* frame = dynamic_cast<DD_DragFrame*>(dragged->GetFrame(i)))
                frames.push_back(frame);
    return frames;
}

} // namespace

void AS_DrawingLevelObj::QueryUpdateDrawings(CPersistentObjBase& sequence, const DD_DropMode& mode,
                                             DD_DrawingUpdateInfoCol& col)
{
    AS_CommonDrawingLevel* common = GetCommon();
    if (!common || (!col.IsDrawingId() && !col.IsDrawingName()))
        return;
    const AS_CommonLevelId commonId = GetCommonLevelId();
    // Clones share their drawings, so several levels could report the same ones. The level named
    // like the template's level has priority: it replaces entries made earlier, while a level of
    // another name gives way to existing ones.
    const bool sameName = GetLevelName() == col.GetTemplateLevelName();
    if (!sameName && col.IsElementReference(commonId, mode.GetTemplateId()))
        return;
    if (sameName)
        col.DeleteAllReference(commonId, mode.GetTemplateId());
    std::vector<DD_DragFrame*> unmatched;
    bool anyMatched = false;
    for (DD_DragFrame* frame : DropDraggedFrames(sequence)) {
        const UT_String newName = AS_DopeSheetDrawingObj::BuildDisplayName(col.GetTemplateLevelName(), frame->GetLabel());
        bool matched = false;
        for (auto it = common->BeginDrawing(); it != common->EndDrawing(); ++it) {
            AS_DopeSheetDrawingObj* record = it->second.get();
            if (!DropMatchesTemplate(record, frame, mode, col))
                continue;
            // One template drawing can match several records here, for instance after a duplicate,
            // so each match gets its own entry.
            col.AddInfo(DD_DrawingUpdateInfo(commonId, record->GetDrawingId(), mode.GetTemplateId(),
                                             record->GetTemplateVersionId(), record->GetName(), newName,
                                             frame->GetDrawingId(), record->IsDrawingModifiedSinceCreated(), false,
                                             sameName));
            matched = true;
        }
        if (matched)
            anyMatched = true;
        else
            unmatched.push_back(frame);
    }
    // A level with no match at all is not taken to come from this template, so the template's
    // other drawings are not offered to it.
    if (!anyMatched)
        return;
    for (DD_DragFrame* frame : unmatched) {
        // The label may belong to a drawing that did not match. The final name is then picked only
        // in UpdateDrawings, so "?" stands in for it.
        const UT_String suffix = GetDrawing(frame->GetLabel()) ? UT_String("?") : frame->GetLabel();
        col.AddInfo(DD_DrawingUpdateInfo(
            commonId, AS_NoDrawingId, mode.GetTemplateId(), mode.GetTemplateVersionId(),
            AS_DopeSheetDrawingObj::BuildDisplayName(GetLevelName(), suffix),
            AS_DopeSheetDrawingObj::BuildDisplayName(col.GetTemplateLevelName(), frame->GetLabel()),
            frame->GetDrawingId(), false, true, sameName));
    }
}

// Follows the choices held in col. A frame either updates the records it matches or, when it
// matches none, may add a new drawing. The level bank records both, with the replaced content
// where there was some.
bool AS_DrawingLevelObj::UpdateDrawings(CPersistentObjBase& sequence, DD_SharedCellsBankList& banks,
                                        DB_RegisterObjList& registered, const DD_DropMode& mode,
                                        const DD_DrawingUpdateInfoCol& col, std::set<CPersistentObjBase*>& loaded,
                                        std::set<CPersistentObjBase*>& used, const AS_DopeSheetId& scene)
{
    AS_CommonDrawingLevel* common = GetCommon();
    if (!common || (!col.IsDrawingId() && !col.IsDrawingName()))
        return false;
    const AS_CommonLevelId commonId = GetCommonLevelId();
    const UT_Id templateId = mode.GetTemplateId();
    DD_SharedCellsBank* levelBank = GetLevelBank(banks);
    DD_SharedCellsBank* globalBank = GetGlobalBank(banks);
    const bool sameName = UT_CompareNoCase(GetLevelName(), col.GetTemplateLevelName()) == 0;
    std::set<UT_String> names;
    // Content that already went to a record is copied for the next one.
    const auto take = [&](GR_DrawingObj* content) {
        if (content && used.count(content)) {
            GR_DrawingObj* copy = nullptr;
            DB_CopyObject<GR_DrawingObj>(content, copy, m_palettes, scene);
            content = copy;
        }
        // A copy is entered as well, since it too now belongs to a record. The caller frees loaded
        // content missing from this set.
        if (content)
            used.insert(content);
        return content;
    };
    bool result = false;
    for (DD_DragFrame* frame : DropDraggedFrames(sequence)) {
        const UT_String& label = frame->GetLabel();
        GR_DrawingObj* content = LoadDrawingFromDataStore(
            frame, registered, m_palettes, mode.IsFunction(DD_DropMode::eAutoColorUpdate), scene, names, *globalBank);
        if (content)
            loaded.insert(content);
        bool matched = false;
        for (auto it = common->BeginDrawing(); it != common->EndDrawing(); ++it) {
            AS_DopeSheetDrawingObj* record = it->second.get();
            if (!DropMatchesTemplate(record, frame, mode, col))
                continue;
            if (col.IsDrawingName()) {
                bool isElementName = false;
                if (!col.IsElementName(commonId, record->GetTemplateId(), isElementName)
                    || (isElementName && sameName))
                    continue;
            }
            // Set before the authorisation is asked, so a refused update does not come back below
            // as a new drawing.
            matched = true;
            if (!col.GetAuthorisation(commonId, record->GetDrawingId(), record->GetName()))
                continue;
            result = true;
            if (levelBank->FindCell(label).empty()) {
                GR_DrawingObj* old = record->GetLoadedDrawingObj();
                if (old && old != content) {
                    DB_RegisterObjList own;
                    levelBank->AddCell(label, record->GetNameSuffix(), record->GetDrawingId(),
                                       StoreDrawingToDataStore(own, old, m_palettes, scene, nullptr));
                }
                if (content && content != old) {
                    // Content another record step placed may still be handed out by the registry,
                    // so it is detached and kept instead of being replaced in place.
                    if (old && globalBank->IsPlaced(old))
                        globalBank->KeepUnplaced(record->TakeDrawingObj());
                    record->SetDrawingObj(take(content));
                    // Asks the record and not content, because take may have put a copy there.
                    CopyPivotToDrawing(record->GetLoadedDrawingObj());
                }
            }
            // The version is stamped so that the next query compares against the one just applied.
            record->SetTemplateId(frame->GetDrawingId(), templateId, mode.GetTemplateVersionId());
        }
        if (matched)
            continue;
        result = true;
        bool isElementName = false;
        // An addition needs the user's choice, readable content and a label the bank has not
        // recorded yet; a second frame with the same label is therefore skipped.
        if (!col.GetAuthorisation(commonId, templateId, frame->GetDrawingId())
            || !col.IsElementName(commonId, templateId, isElementName) || (isElementName && sameName) || !content
            || !levelBank->FindCell(label).empty())
            continue;
        // Made after the walk over the drawings has ended, so the map does not grow while it is
        // being iterated.
        AS_DopeSheetDrawingObj* record =
            GetDrawing(label) ? CreateDopeSheetDrawingObj() : CreateDopeSheetDrawingObj(label);
        record->SetDrawingObj(take(content));
        CopyPivotToDrawing(record->GetLoadedDrawingObj());
        levelBank->AddCell(label, record->GetNameSuffix(), record->GetDrawingId(), nullptr);
        record->SetTemplateId(frame->GetDrawingId(), templateId, mode.GetTemplateVersionId());
    }
    return result;
}
