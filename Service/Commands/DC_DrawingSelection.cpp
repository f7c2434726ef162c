/*
 * Collects drawing records, finds the cells that expose them, and passes both through a persistent
 * store. Records come from explicit keys or from an iterator's selection, and the cell search
 * scans the scene's levels for the key's drawing id. Storing takes two separate passes: the stream
 * operators handle keys and cells, while StoreDrawings and LoadDrawings handle the drawing data,
 * matched to records by position alone. On reading, operator>> has to run first, because it
 * creates the records LoadDrawings fills. A record owns its data through a unique_ptr, so data is
 * handed over, not shared.
 */
#include "Service/Commands/DC_DrawingSelection.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <algorithm>

// The record's constructors, destructor and assignments are defined here, even the defaulted ones,
// because the header only forward-declares DD_DragDataStore and unique_ptr needs the complete type
// to delete it.
DC_DrawingSelection::DrawingInfo::DrawingInfo() = default;

DC_DrawingSelection::DrawingInfo::DrawingInfo(const AS_DrawingKey& key, DD_DragDataStore* data)
    : m_key(key)
    , m_data(data)
{}

DC_DrawingSelection::DrawingInfo::~DrawingInfo() = default;

// The reference is not const because other.m_data is emptied. Key and cells are true copies, so
// the source still names its drawing afterwards.
DC_DrawingSelection::DrawingInfo::DrawingInfo(DrawingInfo& other)
    : m_key(other.m_key)
    , m_cells(other.m_cells)
    , m_data(std::move(other.m_data))
{}

DC_DrawingSelection::DrawingInfo& DC_DrawingSelection::DrawingInfo::operator=(DrawingInfo& other)
{
    if (this != &other) {
        m_key = other.m_key;
        m_cells = other.m_cells;
        m_data = std::move(other.m_data);
    }
    return *this;
}

DC_DrawingSelection::DrawingInfo::DrawingInfo(DrawingInfo&& other) noexcept = default;
DC_DrawingSelection::DrawingInfo& DC_DrawingSelection::DrawingInfo::operator=(DrawingInfo&& other) noexcept = default;

void DC_DrawingSelection::DrawingInfo::SetDrawingData(DD_DragDataStore* data)
{
    m_data.reset(data);
}

DC_DrawingSelection::DC_DrawingSelection() = default;
DC_DrawingSelection::~DC_DrawingSelection() = default;

namespace {
// One static list, so that the begin and end iterators given out for the empty case belong to the
// same container and may be compared.
const DC_DrawingSelection::CellList& NoCells()
{
    static const DC_DrawingSelection::CellList none;
    return none;
}
} // namespace

// Tests the same condition as EndCell. The two must stay in step, or a caller would compare
// iterators of different lists.
DC_DrawingSelection::CellList::const_iterator DC_DrawingSelection::BeginCell() const
{
    return m_drawings.size() == 1 ? m_drawings.front().BeginCell() : NoCells().begin();
}

DC_DrawingSelection::CellList::const_iterator DC_DrawingSelection::EndCell() const
{
    return m_drawings.size() == 1 ? m_drawings.front().EndCell() : NoCells().end();
}

// None of the AddDrawing overloads looks for an existing record, so adding a key twice gives two
// records.
void DC_DrawingSelection::AddDrawing(const AS_DrawingKey& key)
{
    m_drawings.emplace_back(key);
}

void DC_DrawingSelection::AddDrawing(const AS_CellIterator& it, DopeSheetDrawingId id)
{
    const AS_DopeSheetId scene = it.GetDopeSheet() ? it.GetDopeSheet()->GetId() : AS_NoDopeSheetId;
    m_drawings.emplace_back(AS_DrawingKey(scene, it.GetCommonLevelId(), id));
}

void DC_DrawingSelection::AddDrawing(const AS_DrawingKey& key, DD_DragDataStore* data)
{
    m_drawings.emplace_back(key, data);
}

void DC_DrawingSelection::BuildSelectionFromIterator(const AS_CellIterator& it, bool withCells)
{
    CDopeSheetObj* scene = it.GetDopeSheet();
    const AS_SPCompositionOrder* order = it.GetCompositionOrder();
    if (!scene || !order)
        return;
    // Sorted on a copy, so records follow level position whatever order the selection lists its
    // levels in.
    std::vector<std::int32_t> positions = it.GetAbsoluteSelection().GetLevels();
    std::sort(positions.begin(), positions.end());
    for (const std::int32_t position : positions) {
        const AS_COVisIdx at(it.GetSelectionGroup(), position);
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(order->GetLevelVisiblePtr(at));
        const AS_FramesSelection* frames = it.GetAbsoluteSelection().GetFramesOf(position);
        if (!level || !frames || frames->GetRangeDuration() <= 0)
            continue;
        // Both ends are included. If frames 3 to 6 show drawing 7, nothing, 7 and 9, the level
        // adds two records, 7 and then 9.
        for (int frame = frames->GetMinFrame(); frame <= frames->GetMaxFrame(); ++frame) {
            const DopeSheetDrawingId drawing = level->GetCellDrawingId(unsigned(frame));
            if (drawing == AS_NoDrawingId)
                continue;
            const AS_DrawingKey key(scene->GetId(), level->GetCommonLevelId(), drawing);
            // Compares with the whole list, including records present before this call; those are
            // left as they are, even when withCells is set.
            const bool known = std::any_of(m_drawings.begin(), m_drawings.end(),
                                           [&](const DrawingInfo& info) { return info.m_key == key; });
            if (known)
                continue;
            m_drawings.emplace_back(key);
            if (withCells)
                BuildSelectionFromDrawing(scene, m_drawings.back());
        }
    }
}

// The record is appended before its level is looked up, so a key whose level is not found still
// leaves a record, with no cells.
void DC_DrawingSelection::BuildSelectionFromDrawing(CAnimationSetObj* set, const AS_DrawingKey& key)
{
    CDopeSheetObj* scene = set ? set->GetDopeSheet(key.scene) : nullptr;
    if (!scene)
        return;
    m_drawings.emplace_back(key);
    BuildSelectionFromDrawing(scene, m_drawings.back());
}

void DC_DrawingSelection::BuildSelectionFromDrawing(CDopeSheetObj* scene, DrawingInfo& info)
{
    auto* owner = dynamic_cast<AS_DrawingLevelObj*>(scene ? scene->GetLevelPtrByCommonId(info.m_key.level) : nullptr);
    if (!owner)
        return;
    // Cells are recorded with the level's own id rather than the key's common id, which tells
    // clone levels apart. They come out level by level in list order, frames ascending, and are
    // added to whatever info already holds.
    for (int i = 0; i < scene->GetNumberOfLevel(); ++i) {
        const CDopeSheetObj::LevelListElem& entry = scene->GetLevelListElem(i);
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(entry.GetLevel());
        if (entry.IsDeleted() || !level || !owner->IsCloneBrotherLevel(level))
            continue;
        for (int frame = 0; frame <= level->LastFrame(); ++frame)
            if (level->GetCellDrawingId(unsigned(frame)) == info.m_key.drawing)
                info.m_cells.push_back(CellInfo{level->GetLevelId(), frame});
    }
}

void DC_DrawingSelection::StoreDrawings(CPersistentStore& store) const
{
    // One call per record, also for a record without data, because LoadDrawings makes one load per
    // record and no count is written here.
    for (const DrawingInfo& info : m_drawings)
        store.StoreRegisteredObj(info.m_data.get());
}

void DC_DrawingSelection::LoadDrawings(CPersistentStore& store)
{
    // Remembers each object received, since the store can return the same pointer again and two
    // unique_ptrs on it would delete it twice. If records A and B refer to one object, A gets it
    // and B ends up without data.
    std::vector<const CPersistentObjBase*> taken;
    for (DrawingInfo& info : m_drawings) {
        CPersistentObjBase* object = store.LoadRegisteredObj();
        // A reference back to a store an earlier record took is not taken twice.
        if (object && std::find(taken.begin(), taken.end(), object) != taken.end()) {
            info.m_data.reset();
            continue;
        }
        // Noted before the type check, so a later reference to an object rejected below is not
        // deleted a second time.
        taken.push_back(object);
        info.m_data.reset(dynamic_cast<DD_DragDataStore*>(object));
        // An object of another type fails the cast and has no owner, so it is freed here and the
        // record stays without data.
        if (object && !info.m_data)
            delete object;
    }
}

namespace {
// Smallest stored key: scene, level and drawing.
constexpr unsigned kSmallestKey = 12;

// Checks a count before the caller sizes a vector with it, so a damaged one cannot trigger a huge
// allocation. The product is formed in unsigned long long because it can pass 32 bits: 500 million
// entries of 16 bytes make 8 billion.
int ReadCount(CPersistentStore& store, unsigned smallestEntry)
{
    int count = 0;
    store >> count;
    if (count < 0)
        DB_Messages::ThrowTruncated();
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * smallestEntry);
    return count;
}
} // namespace

CPersistentStore& operator<<(CPersistentStore& store, const DC_DrawingSelection& selection)
{
    store << static_cast<unsigned long>(selection.m_drawings.size());
    for (const DC_DrawingSelection::DrawingInfo& info : selection.m_drawings) {
        info.m_key.Store(store);
        store << static_cast<unsigned long>(info.m_cells.size());
        for (const DC_DrawingSelection::CellInfo& cell : info.m_cells)
            store << cell.level << static_cast<unsigned int>(cell.frame);
    }
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, DC_DrawingSelection& selection)
{
    // The smallest record is a 12-byte key plus a 4-byte cell count, 16 bytes in all, so a count
    // of 3 needs at least 48 bytes left. Each cell below takes 8, level id and frame.
    const int count = ReadCount(store, kSmallestKey + 4);
    selection.m_drawings.resize(std::size_t(count));
    for (DC_DrawingSelection::DrawingInfo& info : selection.m_drawings) {
        info.m_key.Load(store);
        const int cells = ReadCount(store, 8);
        info.m_cells.resize(std::size_t(cells));
        for (DC_DrawingSelection::CellInfo& cell : info.m_cells) {
            // Read as unsigned int to mirror the cast in operator<<; both operators have to keep
            // the same types and order.
            unsigned int frame = 0;
            store >> cell.level >> frame;
            cell.frame = static_cast<int>(frame);
        }
    }
    return store;
}
