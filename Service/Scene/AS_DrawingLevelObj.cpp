/*
 * Keeps one cell per frame for a drawing level, each with a drawing id and an annotation, while
 * the drawings themselves sit in a shared level that clones refer to as well. A frame query takes
 * the id from the cell vector and then looks it up in that shared level, so editing cells leaves
 * the drawings alone. Frames past the end of the vector read as empty, and writers such as
 * SetCellDrawingId grow it first. A level can exist without shared data until it is loaded, which
 * is why the lookups test for null. The vector and bitmap classes supply the matching kind of
 * shared level when one is built or duplicated.
 */
#include "Service/Scene/AS_DrawingLevelObj.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/DragDrop/DD_DropMode.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <utility>

CVN_REGISTER_STORED_CLASS(AS_VectorGraphicLevelObj, "AS_VectorGraphicLevelObj", AS_VectorGraphicLevelObj::kTypeId)
CVN_REGISTER_STORED_CLASS(AS_BitmapLevelObj, "AS_BitmapLevelObj", AS_BitmapLevelObj::kTypeId)

namespace {

// A stored cell takes at least its id and the count of its annotation.
constexpr unsigned long long kSmallestCellBytes = 8;

} // namespace

CPersistentStore& operator<<(CPersistentStore& store, const CDopeSheetCellObj& cell)
{
    return store << cell.GetDrawingId() << cell.GetAnnotation();
}

// Both fields are read into locals, in the order operator<< writes them, and the cell is replaced
// in one step. If a read throws, the cell keeps its old value.
CPersistentStore& operator>>(CPersistentStore& store, CDopeSheetCellObj& cell)
{
    DopeSheetDrawingId id = AS_NoDrawingId;
    UT_String annotation;
    store >> id >> annotation;
    cell = CDopeSheetCellObj(id, annotation);
    return store;
}

// Starts with no shared level, so GetCommon() returns null until Load or another base call
// supplies one.
AS_DrawingLevelObj::AS_DrawingLevelObj(const AS_DopeSheetLevelType& kind)
    : AS_BaseLevelElement(nullptr, kind)
{}

AS_DrawingLevelObj::AS_DrawingLevelObj(const DopeSheetLevelId& id, const AS_DopeSheetLevelType& kind,
                                       AS_CommonDrawingLevel* shared)
    : AS_BaseLevelElement(shared, id, kind)
{}

AS_DrawingLevelObj::AS_DrawingLevelObj(const DopeSheetLevelId& id, const AS_DopeSheetLevelType& kind,
                                       AS_CommonDrawingLevel* shared, AS_CommonPegLevel* source)
    : AS_BaseLevelElement(shared, id, kind, source)
{}

AS_DrawingLevelObj::~AS_DrawingLevelObj() = default;

// The cast is unchecked. It holds because the constructors accept only an AS_CommonDrawingLevel
// and Load tests the type with dynamic_cast before it calls this; a null stays null.
AS_CommonDrawingLevel* AS_DrawingLevelObj::GetCommon() const
{
    return static_cast<AS_CommonDrawingLevel*>(AS_ClonableLevel::GetCommon());
}

void AS_DrawingLevelObj::Store(CPersistentStore& store) const
{
    AS_BaseLevelElement::Store(store);
    PropertyStore(store);
}

// Palettes and scene id are taken from the store's context and are not part of what PropertyStore
// writes. The type test has to precede the first GetCommon() call, and since it also throws when
// there is no shared level, the last line can use the pointer without a test.
void AS_DrawingLevelObj::Load(CPersistentStore& store)
{
    m_palettes = store.GetPalettes();
    m_sceneId = store.GetDopeSheetId();
    AS_BaseLevelElement::Load(store);
    // A level over shared data of another kind would read drawings it cannot hold.
    if (!dynamic_cast<AS_CommonDrawingLevel*>(AS_ClonableLevel::GetCommon()))
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    PropertyLoad(store);
    GetCommon()->SetCreator();
}

void AS_DrawingLevelObj::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_BaseLevelElement::StoreWithoutCommon(store);
    PropertyStore(store);
}

void AS_DrawingLevelObj::LoadWithoutCommon(CPersistentStore& store)
{
    AS_BaseLevelElement::LoadWithoutCommon(store);
    PropertyLoad(store);
}

// Writes the newest layout: base properties, cell count, cells, deformable flag. PropertyLoad must
// read the same order, so a field added here needs a version test there.
void AS_DrawingLevelObj::PropertyStore(CPersistentStore& store) const
{
    AS_BaseLevelElement::PropertyStore(store);
    store << static_cast<unsigned long>(m_cells.size());
    for (const CDopeSheetCellObj& cell : m_cells)
        store << cell;
    store << IsDeformable();
}

// The count is tested before any memory is taken for it: a negative one throws, and a count of
// 1000 first has 8000 bytes checked against the stream. Without this a damaged count could ask for
// a huge vector.
void AS_DrawingLevelObj::ReadCells(CPersistentStore& store, CellVector& cells)
{
    int count = 0;
    store >> count;
    if (count < 0)
        throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * kSmallestCellBytes);
    cells.assign(static_cast<std::size_t>(count), CDopeSheetCellObj());
    for (CDopeSheetCellObj& cell : cells)
        store >> cell;
}

// Handles two layouts. From kVersionElementFirst on, the base properties come before the cells; in
// older streams they follow the cells and one extra integer. The cells go into a local vector
// first, so a read that throws leaves m_cells as it was.
void AS_DrawingLevelObj::PropertyLoad(CPersistentStore& store)
{
    const int version = store.GetFileVersion();
    CellVector cells;
    // Streams older than kVersionDeformable carry no flag, and their levels load as deformable.
    bool deformable = true;
    if (version >= kVersionElementFirst) {
        AS_BaseLevelElement::PropertyLoad(store, false, true);
        ReadCells(store, cells);
        if (version >= kVersionDeformable)
            store >> deformable;
    } else {
        ReadCells(store, cells);
        // Read only to move the stream past it; the value is not used.
        int oldKind = 0;
        store >> oldKind;
        AS_BaseLevelElement::PropertyLoad(store, false, true);
    }
    m_cells = std::move(cells);
    SetDeformable(deformable);
}

// A frame past the end is written as an empty cell, so LoadCell finds a record to read whatever
// the frame.
void AS_DrawingLevelObj::StoreCell(CPersistentStore& store, unsigned frame) const
{
    store << (frame < m_cells.size() ? m_cells[frame] : CDopeSheetCellObj());
}

void AS_DrawingLevelObj::LoadCell(CPersistentStore& store, unsigned frame)
{
    CDopeSheetCellObj cell;
    store >> cell;
    GrowTo(std::size_t(frame) + 1);
    m_cells[frame] = cell;
}

void AS_DrawingLevelObj::StoreDrawing(CPersistentStore& store, const DopeSheetDrawingId& id) const
{
    if (AS_CommonDrawingLevel* common = GetCommon())
        common->StoreDrawing(store, id);
}

// Without a shared level nothing is read, just as StoreDrawing writes nothing in that case.
DopeSheetDrawingId AS_DrawingLevelObj::LoadDrawing(CPersistentStore& store)
{
    AS_CommonDrawingLevel* common = GetCommon();
    return common ? common->LoadDrawing(store) : AS_NoDrawingId;
}

void AS_DrawingLevelObj::Accept(BaseVisitor& visitor)
{
    AcceptAs(*this, visitor);
}

void AS_DrawingLevelObj::ClearModifiedFlag(bool all)
{
    if (AS_CommonDrawingLevel* common = GetCommon())
        common->ClearModifiedFlag(all);
    AS_BaseLevelElement::ClearModifiedFlag(all);
}

void AS_DrawingLevelObj::SetRootDir(const PL_FileSpec& folder)
{
    AS_BaseLevelElement::SetRootDir(folder);
    if (AS_CommonDrawingLevel* common = GetCommon())
        common->SetRoot(folder);
}

UT_String AS_DrawingLevelObj::GetExtension() const
{
    return GetCommon() ? GetCommon()->GetExtension() : UT_String();
}

UT_String AS_DrawingLevelObj::GetSubDir() const
{
    return GetCommon() ? GetCommon()->GetSubDir() : UT_String();
}

void AS_DrawingLevelObj::SetColorContext(CM_PaletteList* palettes, const AS_DopeSheetId& scene)
{
    m_palettes = palettes;
    m_sceneId = scene;
    if (AS_CommonDrawingLevel* common = GetCommon())
        common->SetColorContext(palettes, scene);
}

// Purges only when this level is the last holder of the shared data. With a count of 2 a clone
// still shows the same drawings, so they must stay.
void AS_DrawingLevelObj::PurgeForDelete()
{
    AS_CommonDrawingLevel* common = GetCommon();
    if (common && common->GetRefCount() == 1)
        common->PurgeForDelete();
}

// No reference count is looked at here, unlike in PurgeForDelete: the call reaches the shared
// level even while clones hold it.
void AS_DrawingLevelObj::DeleteAllFiles()
{
    if (AS_CommonDrawingLevel* common = GetCommon())
        common->DeleteAllDrawingFiles();
}

// The new record is not kept here; it passes to the caller.
DD_DragDataStore* AS_DrawingLevelObj::CreateLevelProperties()
{
    auto* record = new DD_DragDataStore;
    CreateDragProperties(record);
    return record;
}

void AS_DrawingLevelObj::CreateDragProperties(DD_DragDataStore* record) const
{
    AS_DopeSheetLevelObj::CreateDragProperties(record);
    AS_BaseLevelElement::CreateDragProperties(record);
}

void AS_DrawingLevelObj::DropProperties(DD_DragDataStore* record, bool whole)
{
    AS_DopeSheetLevelObj::DropProperties(record, whole);
    AS_BaseLevelElement::DropProperties(record, whole);
}

// Grows with empty cells and never shrinks. Growing may reallocate, so iterators and references
// into m_cells must not be held across a call.
void AS_DrawingLevelObj::GrowTo(std::size_t size)
{
    if (m_cells.size() < size)
        m_cells.resize(size);
}

DopeSheetDrawingId AS_DrawingLevelObj::GetCellDrawingId(unsigned frame) const
{
    return frame < m_cells.size() ? m_cells[frame].GetDrawingId() : AS_NoDrawingId;
}

// The sums are made in std::size_t so that a large frame plus count does not wrap as unsigned
// would on a 64-bit build. A count of 0 sets no id but still grows the level to frame cells.
void AS_DrawingLevelObj::SetCellDrawingId(DopeSheetDrawingId id, unsigned frame, unsigned count)
{
    GrowTo(std::size_t(frame) + count);
    for (std::size_t f = frame; f < std::size_t(frame) + count; ++f)
        m_cells[f].SetDrawingId(id);
}

UT_String AS_DrawingLevelObj::GetCellAnnotation(int frame) const
{
    return frame >= 0 && std::size_t(frame) < m_cells.size() ? m_cells[std::size_t(frame)].GetAnnotation()
                                                            : UT_String();
}

// A frame past the end extends the level, leaving empty cells in between; a negative frame is
// ignored.
void AS_DrawingLevelObj::SetCellAnnotation(int frame, const UT_String& annotation)
{
    if (frame < 0)
        return;
    GrowTo(std::size_t(frame) + 1);
    m_cells[std::size_t(frame)].SetAnnotation(annotation);
}

// With insert, the cells from frame on move later by count; without it, count cells are blanked
// where they are. The level is grown first when it is shorter than frame, because an iterator past
// the end would be invalid.
void AS_DrawingLevelObj::CreateCells(int frame, bool insert, int count)
{
    if (frame < 0 || count <= 0)
        return;
    const auto at = std::size_t(frame);
    if (m_cells.size() < at)
        m_cells.resize(at + 1);
    const auto n = std::size_t(count);
    if (insert) {
        m_cells.insert(m_cells.begin() + std::ptrdiff_t(at), n, CDopeSheetCellObj());
    } else if (at + n > m_cells.size()) {
        // Cutting at the start and growing again blanks the old cells and adds the new ones
        // together. With 5 cells, frame 3 and count 4, the level is cut to 3 and grown to 7, so
        // frames 3 to 6 are empty.
        m_cells.resize(at);
        m_cells.resize(at + n);
    } else {
        std::fill_n(m_cells.begin() + std::ptrdiff_t(at), n, CDopeSheetCellObj());
    }
}

void AS_DrawingLevelObj::DeleteCells(int frame, int count, const DD_DropMode& mode)
{
    DeleteCells(frame, count, mode, mode.IsAnyPegFunction());
}

// The last argument's type selects the overload: a bool lands here, an int is taken as the
// protected frame. Peg keys are handled before the range test on the cells and with the full
// count, so they are reached even where the level has no cells.
void AS_DrawingLevelObj::DeleteCells(int frame, int count, const DD_DropMode& mode, bool alsoPeg)
{
    // The element peg's keys move with the cells they animate.
    if (alsoPeg && frame >= 0 && count > 0)
        DeletePegCells(frame, count, mode);
    if (!mode.IsFunction(DD_DropMode::eCells) || frame < 0 || count <= 0 || std::size_t(frame) >= m_cells.size())
        return;
    const auto at = m_cells.begin() + frame;
    // Clamped to the cells that exist: with 6 cells, frame 4 and count 5, only 2 are affected.
    // Delete kind 0 removes them and later cells move earlier; the other kinds blank them and keep
    // the length.
    const auto n = std::min<std::ptrdiff_t>(count, std::ptrdiff_t(m_cells.size()) - frame);
    if (mode.GetDeleteKind() == 0)
        m_cells.erase(at, at + n);
    else
        std::fill(at, at + n, CDopeSheetCellObj());
}

// When cells are cleared rather than removed and the mode extends exposure, the drawing shown just
// before the range is held over it. Take cells A B B B C, frame 1, count 1: with the remainder
// option GetNumberFrameToRemove gives 3 and the result is A A A A C; without it only frame 1
// changes, giving A A B B C. With no drawing before the range this is a plain delete.
void AS_DrawingLevelObj::DeleteCells(int frame, int count, const DD_DropMode& mode, int protectedFrame)
{
    // A clearing mode without the cell function stops here, before the peg keys too; a removing
    // mode goes on and can still delete peg cells.
    if (!mode.IsFunction(DD_DropMode::eCells) && mode.GetDeleteKind() != 0)
        return;
    AS_DopeSheetDrawingObj* previous = nullptr;
    if (frame > 0 && mode.GetDeleteKind() != 0 && mode.IsFunction(DD_DropMode::eExposureExtension))
        previous = ExistingDrawingAt(frame - 1);
    const bool alsoPeg = mode.IsAnyPegFunction();
    if (!previous) {
        DeleteCells(frame, count, mode, alsoPeg);
        return;
    }
    const int cleared = mode.IsFunction(DD_DropMode::eExposureRemainder)
                            ? GetNumberFrameToRemove(frame, count, protectedFrame)
                            : count;
    const DopeSheetDrawingId id = previous->GetDrawingId();
    DeleteCells(frame, count, mode, alsoPeg);
    if (cleared > 0)
        SetCellDrawingId(id, unsigned(frame), unsigned(cleared));
}

// Gives the number of frames that an exposure-extending DeleteCells will overwrite, without
// changing anything. The conditions mirror those in DeleteCells and have to change together with
// them.
int AS_DrawingLevelObj::ComputeDeleteCellsRange(int frame, int count, const DD_DropMode& mode, int protectedFrame)
{
    if (mode.GetDeleteKind() != 0 && frame > 0 && mode.IsFunction(DD_DropMode::eExposureExtension)
        && mode.IsFunction(DD_DropMode::eExposureRemainder))
        return GetNumberFrameToRemove(frame, count, protectedFrame);
    return count;
}

// Takes a signed frame so that callers can pass frame - 1 at frame 0 and get null. Null also
// covers an id that the shared level does not find.
AS_DopeSheetDrawingObj* AS_DrawingLevelObj::ExistingDrawingAt(long frame) const
{
    if (frame < 0 || std::size_t(frame) >= m_cells.size())
        return nullptr;
    return GetDrawing(m_cells[std::size_t(frame)].GetDrawingId());
}

// Returns count, or more when the range ends inside a run of one drawing: the rest of that run is
// then included, up to the protected cells. It stays at count when no drawing precedes start, when
// the range meets the protected one, or when its last frame shows no drawing.
int AS_DrawingLevelObj::GetNumberFrameToRemove(int start, int count, int protectedFrame) const
{
    // INT_MAX stands for no protected range, as no frame in the tests below gets past it.
    long long protectedStart = INT_MAX;
    long long protectedLength = 0;
    if (protectedFrame >= 0) {
        protectedStart = protectedFrame;
        protectedLength = count;
        const long long last = protectedStart + count - 1;
        // The protected range also takes in the rest of the run it ends in. With protected frame
        // 5, count 2 and one drawing on frames 6 to 8, the length goes from 2 to 4 and the range
        // covers frames 5 to 8.
        if (AS_DopeSheetDrawingObj* shown = ExistingDrawingAt(long(last)))
            while (GetCellDrawingId(unsigned(protectedStart + protectedLength)) == shown->GetDrawingId()
                   && protectedStart + protectedLength < (long long)m_cells.size())
                ++protectedLength;
    }
    // One past the last protected frame. The overlap test uses >=, so a protected range that ends
    // right before start counts as met.
    const long long protectedEnd = protectedStart + protectedLength;
    if (!ExistingDrawingAt(start - 1))
        return count;
    if (start + count > protectedStart && protectedEnd >= start)
        return count;
    AS_DopeSheetDrawingObj* cut = ExistingDrawingAt(long(start) + count - 1);
    if (!cut)
        return count;
    long long n = count;
    while (start + n < (long long)m_cells.size() && GetCellDrawingId(unsigned(start + n)) == cut->GetDrawingId()) {
        if (protectedStart >= start && start + n >= protectedStart)
            break;
        ++n;
    }
    return int(n);
}

// Gives each run of a drawing that begins within the count exactly timing frames. On return first
// and end bound the changed stretch in the new cells, end being one past it; both are -1 when the
// input is refused. With A A A B, frame 1, count 1 and timing 2, the run starts at 0, the cells
// become A A B, first is 0 and end is 2.
void AS_DrawingLevelObj::SetTiming(unsigned frame, int count, int timing, int& first, int& end)
{
    // A timing below one frame would cut cells before the cursor.
    if (frame >= m_cells.size() || timing < 1) {
        first = end = -1;
        return;
    }
    std::size_t start = frame;
    const DopeSheetDrawingId atFrame = m_cells[frame].GetDrawingId();
    if (atFrame != AS_NoDrawingId) {
        while (start > 0 && m_cells[start - 1].GetDrawingId() == atFrame)
            --start;
        // The count is widened by the frames stepped back, so it still reaches the frame the
        // caller meant. From frame 1 back to 0, a count of 1 becomes 2.
        count += int(frame - start);
    }
    // One pass into a new vector: cutting and growing runs in place would
    // move the cells after each run once per run.
    const auto t = std::size_t(timing);
    CellVector cells(m_cells.begin(), m_cells.begin() + std::ptrdiff_t(start));
    cells.reserve(m_cells.size());
    std::size_t from = start;
    std::size_t e = start;
    while (count > 0 && from < m_cells.size()) {
        const DopeSheetDrawingId id = m_cells[from].GetDrawingId();
        // Empty cells are copied one for one; gaps keep their length and only drawings are
        // retimed.
        if (id == AS_NoDrawingId) {
            cells.push_back(m_cells[from]);
            --count;
            ++from;
            ++e;
            continue;
        }
        std::size_t length = 1;
        while (from + length < m_cells.size() && m_cells[from + length].GetDrawingId() == id)
            ++length;
        // The whole old run is charged, even past the requested count, so a run is never split and
        // count may go below zero.
        count -= int(length);
        const auto run = m_cells.begin() + std::ptrdiff_t(from);
        // Kept frames are copied as whole cells and so keep their annotations. Frames added to
        // reach the timing are built from the id alone.
        cells.insert(cells.end(), run, run + std::ptrdiff_t(std::min(length, t)));
        if (length < t)
            cells.insert(cells.end(), t - length, CDopeSheetCellObj(id));
        from += length;
        e += t;
    }
    // Cells after the last retimed run follow unchanged, earlier or later according to how the
    // runs changed length.
    cells.insert(cells.end(), m_cells.begin() + std::ptrdiff_t(from), m_cells.end());
    m_cells = std::move(cells);
    first = int(start);
    end = int(e);
}

// Without as_const this call would pick the non-const overload again and recurse without end.
int AS_DrawingLevelObj::GetCurrentExposure(int& frame)
{
    return std::as_const(*this).GetCurrentExposure(frame);
}

// Returns the length of the run at frame and moves frame back to its start. In A A A, frame 2
// becomes 0 and the result is 3. On an empty cell frame stays put and the result counts the empty
// cells up to the next filled one; empties that reach the end of the level give 1, as does a frame
// outside it.
int AS_DrawingLevelObj::GetCurrentExposure(int& frame) const
{
    if (frame < 0 || std::size_t(frame) >= m_cells.size())
        return 1;
    const DopeSheetDrawingId id = m_cells[std::size_t(frame)].GetDrawingId();
    if (id == AS_NoDrawingId) {
        std::size_t n = 0;
        while (std::size_t(frame) + n < m_cells.size() && m_cells[std::size_t(frame) + n].IsEmpty())
            ++n;
        return std::size_t(frame) + n == m_cells.size() ? 1 : int(n);
    }
    while (frame > 0 && m_cells[std::size_t(frame) - 1].GetDrawingId() == id)
        --frame;
    std::size_t length = 1;
    while (std::size_t(frame) + length < m_cells.size() && m_cells[std::size_t(frame) + length].GetDrawingId() == id)
        ++length;
    return int(length);
}

// Appends one length per run and returns the frame after the last run counted. GetCurrentExposure
// moves f to the start of its run, so adding n lands on the next run. In A A A, two empties, B,
// with first 1 and last 4, the timings are 3 and 2 and the result is 5.
int AS_DrawingLevelObj::GetRangeTiming(const int& first, const int& last, std::vector<int>& timings)
{
    int f = std::max(first, 0);
    while (std::size_t(f) < m_cells.size() && f <= last) {
        const int n = GetCurrentExposure(f);
        timings.push_back(n);
        f += n;
    }
    return f;
}

int AS_DrawingLevelObj::FirstFrame() const
{
    for (std::size_t f = 0; f < m_cells.size(); ++f)
        if (!m_cells[f].IsEmpty())
            return int(f);
    return 0;
}

int AS_DrawingLevelObj::LastFrame() const
{
    for (std::size_t f = m_cells.size(); f > 0; --f)
        if (!m_cells[f - 1].IsEmpty())
            return int(f - 1);
    return 0;
}

// FirstFrame returns 0 both for content at frame 0 and for no content, so the cell itself is
// tested to tell them apart. An empty cell followed by A A gives 2.
int AS_DrawingLevelObj::Range() const
{
    if (m_cells.empty() || m_cells[std::size_t(FirstFrame())].IsEmpty())
        return 0;
    return LastFrame() - FirstFrame() + 1;
}

// The last frame index, not a count: 5 cells give 4, and a single cell gives 0 just as an empty
// level does.
int AS_DrawingLevelObj::ComputeMaxRange() const
{
    return m_cells.empty() ? 0 : int(m_cells.size() - 1);
}

// Both ends are included. A cell whose id finds no drawing counts as empty here, whereas
// FirstFrame and LastFrame ask the cell itself.
bool AS_DrawingLevelObj::IsEmpty(long first, long last) const
{
    for (long f = std::max(first, 0L); f <= last && std::size_t(f) < m_cells.size(); ++f)
        if (ExistingDrawingAt(f))
            return false;
    return true;
}

AS_DopeSheetDrawingObj* AS_DrawingLevelObj::GetDrawing(unsigned frame) const
{
    return ExistingDrawingAt(long(frame));
}

AS_DopeSheetDrawingObj* AS_DrawingLevelObj::GetDrawing(const DopeSheetDrawingId& id) const
{
    AS_CommonDrawingLevel* common = GetCommon();
    return common && id != AS_NoDrawingId ? common->GetDrawing(id) : nullptr;
}

AS_DopeSheetDrawingObj* AS_DrawingLevelObj::GetDrawing(const UT_String& nameSuffix) const
{
    AS_CommonDrawingLevel* common = GetCommon();
    return common ? common->GetDrawing(nameSuffix) : nullptr;
}

DopeSheetDrawingId AS_DrawingLevelObj::FindDrawing(const UT_String& nameSuffix)
{
    AS_DopeSheetDrawingObj* drawing = GetDrawing(nameSuffix);
    return drawing ? drawing->GetDrawingId() : AS_NoDrawingId;
}

// The drawing is made in the shared level, so clones over the same data can find it too. No cell
// is set; showing it takes a separate SetCellDrawingId.
AS_DopeSheetDrawingObj* AS_DrawingLevelObj::CreateDopeSheetDrawingObj(const UT_String& nameSuffix)
{
    AS_CommonDrawingLevel* common = GetCommon();
    if (!common)
        return nullptr;
    AS_DopeSheetDrawingObj* drawing = common->CreateDrawing(nameSuffix);
    drawing->Init(drawing->GetDrawingId(), common);
    return drawing;
}

AS_DopeSheetDrawingObj* AS_DrawingLevelObj::CreateDopeSheetDrawingObj()
{
    AS_CommonDrawingLevel* common = GetCommon();
    return common ? CreateDopeSheetDrawingObj(common->GetNextDrawingName()) : nullptr;
}

DopeSheetDrawingId AS_DrawingLevelObj::CreateDrawing()
{
    AS_DopeSheetDrawingObj* drawing = CreateDopeSheetDrawingObj();
    return drawing ? drawing->GetDrawingId() : AS_NoDrawingId;
}

DopeSheetDrawingId AS_DrawingLevelObj::CreateDrawing(const UT_String& nameSuffix)
{
    AS_DopeSheetDrawingObj* drawing = CreateDopeSheetDrawingObj(nameSuffix);
    return drawing ? drawing->GetDrawingId() : AS_NoDrawingId;
}

void AS_DrawingLevelObj::DeleteDrawing(const DopeSheetDrawingId& id)
{
    if (AS_CommonDrawingLevel* common = GetCommon())
        common->DeleteDrawing(id);
}

void AS_DrawingLevelObj::LockDrawing(const DopeSheetDrawingId& id, bool locked)
{
    if (AS_DopeSheetDrawingObj* drawing = GetDrawing(id))
        drawing->LockDrawing(locked);
}

// Needs a shared level, as there is no null test here or in EndDrawing.
AS_CommonDrawingLevel::DrawingMap::const_iterator AS_DrawingLevelObj::BeginDrawing() const
{
    return GetCommon()->BeginDrawing();
}

AS_CommonDrawingLevel::DrawingMap::const_iterator AS_DrawingLevelObj::EndDrawing() const
{
    return GetCommon()->EndDrawing();
}

GR_Box2d AS_DrawingLevelObj::GetBBox(int frame) const
{
    AS_DopeSheetDrawingObj* drawing = ExistingDrawingAt(frame);
    GR_DrawingObj* content = drawing ? drawing->GetDrawingObj() : nullptr;
    return content ? content->GetWorldBBox() : GR_Box2d();
}

UT_String AS_DrawingLevelObj::GetCellName(unsigned frame) const
{
    AS_DopeSheetDrawingObj* drawing = GetDrawing(frame);
    return drawing ? drawing->GetName() : UT_String();
}

// A cell without a drawing still adds an empty suffix after the level name.
void AS_DrawingLevelObj::GetCellName(unsigned frame, AS_MediaName& name)
{
    name.Reset();
    name.SetName(GetLevelName());
    AS_DopeSheetDrawingObj* drawing = GetDrawing(frame);
    name.AddName(drawing ? drawing->GetNameSuffix() : UT_String());
}

void AS_DrawingLevelObj::SetCellName(const AS_MediaName& name, int index, unsigned frame, unsigned count)
{
    if (index < 0 || std::size_t(index) >= name.GetNames().size())
        return;
    SetCellName(name.GetNames()[std::size_t(index)], frame, count);
}

// Passing false picks the overload with alsoPeg, so peg keys stay where they are. A suffix with no
// drawing creates none and assigns no id.
void AS_DrawingLevelObj::SetCellName(const UT_String& nameSuffix, unsigned frame, unsigned count)
{
    GrowTo(std::size_t(frame) + count);
    DeleteCells(int(frame), int(count), DD_DropMode::DrawingTimingOnly(), false);
    if (AS_DopeSheetDrawingObj* drawing = GetDrawing(nameSuffix))
        SetCellDrawingId(drawing->GetDrawingId(), frame, count);
}

void AS_DrawingLevelObj::GetNameCol(std::vector<AS_MediaName>& names)
{
    AS_CommonDrawingLevel* common = GetCommon();
    if (!common || common->GetDrawingCount() == 0)
        return;
    AS_MediaName name;
    name.SetName(common->GetLevelName());
    for (auto it = common->BeginDrawing(); it != common->EndDrawing(); ++it)
        name.AddName(it->second->GetNameSuffix());
    std::sort(name.GetNames().begin(), name.GetNames().end(), DrawingNameSortPred);
    names.push_back(name);
}

// Two different positive numbers compare by value, so 2 comes before 10 although text order would
// reverse them. Equal, zero or negative values fall through to the text comparison.
bool AS_DrawingLevelObj::DrawingNameSortPred(const UT_String& a, const UT_String& b)
{
    const int na = UT_W2Int(a);
    const int nb = UT_W2Int(b);
    if (na != nb && na > 0 && nb > 0)
        return na < nb;
    // UTF-16 units compare as unsigned 16-bit values; a prefix comes first.
    return std::u16string_view(a) < std::u16string_view(b);
}

void AS_DrawingLevelObj::CloneCore(AS_DrawingLevelObj* destination)
{
    AS_BaseLevelElement::CloneCore(destination);
}

// Copies the ids and annotations, not the drawings: the destination's shared level must hold the
// same ids for its cells to show anything.
void AS_DrawingLevelObj::CloneData(AS_DrawingLevelObj* destination) const
{
    AS_BaseLevelElement::CloneData(destination);
    destination->m_cells = m_cells;
}

AS_VectorGraphicLevelObj::AS_VectorGraphicLevelObj()
    : AS_DrawingLevelObj(eVectorDrawingLevel)
{}

AS_VectorGraphicLevelObj::AS_VectorGraphicLevelObj(const DopeSheetLevelId& id, AS_CommonDrawingLevel* shared,
                                                   AS_CommonPegLevel* source)
    : AS_DrawingLevelObj(id, eVectorDrawingLevel, shared, source)
{}

AS_VectorGraphicLevelObj* AS_VectorGraphicLevelObj::BuildLevel(const UT_String& name, const DopeSheetLevelId& id)
{
    return new AS_VectorGraphicLevelObj(id, new AS_CommonVectorDrawingLevel(name, id));
}

// The clone refers to the same shared level, so a change to a drawing shows in both. Without data
// it starts with no cells.
AS_ClonableLevel* AS_VectorGraphicLevelObj::Clone(const DopeSheetLevelId& id, bool withData)
{
    auto* clone = new AS_VectorGraphicLevelObj(id, GetCommon(), GetCommonPegLevel());
    CloneCore(clone);
    if (withData)
        CloneData(clone);
    return clone;
}

// Unlike Clone, this builds a new shared level. The copied cells carry the source's ids and look
// them up in that new level, so the drawings have to be cloned along with the cells.
AS_ClonableLevel* AS_VectorGraphicLevelObj::Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData)
{
    auto* shared = new AS_CommonVectorDrawingLevel(name, id);
    auto* copy = new AS_VectorGraphicLevelObj(id, shared, GetCommonPegLevel());
    CloneCore(copy);
    if (withData) {
        CloneData(copy);
        shared->CloneDrawings(GetCommon());
    }
    return copy;
}

// Only a vector drawing without a pivot is changed; null and other kinds fail the cast and are
// ignored. The level's z is dropped, as the drawing's pivot is a 2D point.
void AS_VectorGraphicLevelObj::CopyPivotToDrawing(GR_DrawingObj* drawing)
{
    auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing);
    if (!vector || vector->HasPivot())
        return;
    const C3DPoint& pivot = GetRotationPivot();
    vector->SetPivot(true, GR_Point2d(double(pivot.x), double(pivot.y)));
}

AS_BitmapLevelObj::AS_BitmapLevelObj()
    : AS_DrawingLevelObj(eBitmapLevel)
{}

AS_BitmapLevelObj::AS_BitmapLevelObj(const DopeSheetLevelId& id, AS_CommonDrawingLevel* shared,
                                     AS_CommonPegLevel* source)
    : AS_DrawingLevelObj(id, eBitmapLevel, shared, source)
{}

AS_BitmapLevelObj* AS_BitmapLevelObj::BuildLevel(const UT_String& name, const DopeSheetLevelId& id)
{
    return new AS_BitmapLevelObj(id, new AS_CommonBitmapDrawingLevel(name, id));
}

AS_ClonableLevel* AS_BitmapLevelObj::Clone(const DopeSheetLevelId& id, bool withData)
{
    auto* clone = new AS_BitmapLevelObj(id, GetCommon(), GetCommonPegLevel());
    CloneCore(clone);
    if (withData)
        CloneData(clone);
    return clone;
}

// Follows the vector version with a bitmap shared level: cells and drawings are copied together so
// that the ids still resolve.
AS_ClonableLevel* AS_BitmapLevelObj::Duplicate(const UT_String& name, DopeSheetLevelId id, bool withData)
{
    auto* shared = new AS_CommonBitmapDrawingLevel(name, id);
    auto* copy = new AS_BitmapLevelObj(id, shared, GetCommonPegLevel());
    CloneCore(copy);
    if (withData) {
        CloneData(copy);
        shared->CloneDrawings(GetCommon());
    }
    return copy;
}
