/*
 * Records node events of vector drawings, folds those of one node together and replays them
 * backwards to undo an edit. Events arrive through UndoListener::Notify, which passes them to
 * AddEvent, and Retrieve hands over the finished command. Execute finds each drawing anew by its
 * key and lets ReplayEvent record every inverse step in a second command, which serves as the
 * redo, or as the rollback when a step throws. A recorded position holds only for the tree as it
 * stood at that event, so the order of the records must be kept.
 */
#include "Service/Commands/DT_VectorDrawingCommand.h"

#include "Service/Commands/DC_DrawingToolsInterface.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/UtilitiesSrv/UT_CommandError.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"

#include <QCoreApplication>

#include <cstdint>
#include <vector>

namespace {
using Event = DT_VectorDrawingCommand::Event;

constexpr int kEventSize = 100;
// The sub-layer id is stored from this version on.
constexpr int kFirstVersionWithSubLayer = AS_DrawingKey::kLastVersionWithoutSubKey + 1;

AS_CellIterator& Cells()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

AS_DopeSheetId CurrentScene()
{
    CDopeSheetObj* scene = Cells().GetDopeSheet();
    return scene ? scene->GetId() : AS_NoDopeSheetId;
}

// Writes a 32-bit count and then one 32-bit index per level, so a path of three indices takes 16
// bytes.
void StorePosition(CPersistentStore& store, UT_NodePosition const& position)
{
    store << std::uint32_t(position.Path().size());
    for (unsigned index : position.Path())
        store << std::uint32_t(index);
}

UT_NodePosition LoadPosition(CPersistentStore& store)
{
    std::int32_t length = 0;
    store >> length;
    UT_NodePosition position;
    if (length < 0)
        return position;
    // Checked before the loop, so that a damaged length fails here instead of driving a huge
    // number of appends; a length of 3 asks for 12 bytes.
    store.CheckBytesLeft(std::uint64_t(length) * 4);
    for (std::int32_t i = 0; i < length; ++i) {
        std::uint32_t index = 0;
        store >> index;
        position.Append(index);
    }
    return position;
}

// Stored commands nest as deep as the steps a user groups; a deeper record
// is damaged.
constexpr int kMaxStoredNesting = 64;

UT_String VectorCommandTr(const char* text)
{
    return UT_String(QCoreApplication::translate("DT_VectorDrawingCommand", text));
}

[[noreturn]] void ThrowDrawingGone()
{
    throw UT_CommandError(VectorCommandTr(
        "A drawing this step changed is no longer in the scene. Nothing was changed, and the step stays in the list."));
}

[[noreturn]] void ThrowUnreadableLayer()
{
    throw UT_CommandError(VectorCommandTr(
        "A layer this step would put back cannot be read. Nothing was changed, and the step stays in the "
        "list."));
}

[[noreturn]] void ThrowMisplacedLayer()
{
    throw UT_CommandError(VectorCommandTr(
        "A layer this step would put back no longer has its place in the drawing. Nothing was changed, and the "
        "step stays in the list."));
}

[[noreturn]] void ThrowDamagedStep(CPersistentStore const& store)
{
    throw DB_Exception(DB_Messages::UnexpectedData(store.GetStreamName(), "E1025"));
}

// The layer of a page sub-layer, or null.
GR_VectorDrawingObj* SubLayerDrawing(GR_PageElementObj const& element, int id)
{
    // Matches the layer's id, not its place in the list: with ids 4, 7, 2 an id of 7 gives the
    // second layer.
    for (GR_PageElementObj::Layers const& layer : element.GetLayers())
        if (layer.id == id)
            return layer.drawing;
    return nullptr;
}
} // namespace

int DT_Util::CurrentSubLayerId()
{
    GR_PageElementObj* element = Cells().GetCurrentPageElement();
    if (!element)
        return 0;
    const int index = element->GetCurrentLayerIndex();
    if (index < 0 || index >= element->GetLayerCount())
        return 0;
    // The index is only a place in the list; the record keeps the id, which FindDrawing searches
    // for later.
    return element->GetLayers()[std::size_t(index)].id;
}

DT_VectorDrawingCommand::Info::Info()
    : event(Event::eLayerChanged, UT_NodePosition())
{}

// Takes the cell selection and current cell at the moment of the event, since Execute puts them
// back from the record it replays first.
DT_VectorDrawingCommand::Info::Info(AS_DrawingKey const& drawingKey, Event const& recorded,
                                    UT_SharedPtr<DB_MemFile> const& node, int subLayer)
    : key(drawingKey)
    , event(recorded)
    , snapshot(node)
    , cellSelection(Cells().GetAbsoluteSelection())
    , currentCell(Cells().GetCurrentPos())
    , subLayerId(subLayer)
{}

DT_VectorDrawingCommand::DT_VectorDrawingCommand()
    : m_context(CurrentScene())
{}

DT_VectorDrawingCommand::DT_VectorDrawingCommand(DB_MemFile* selection, AS_DopeSheetId const& scene,
                                                 bool restoreSelection)
    : m_restoreSelection(restoreSelection)
    , m_selection(selection)
    , m_context(scene)
{}

DT_VectorDrawingCommand::~DT_VectorDrawingCommand()
{
    delete m_selection;
}

void DT_VectorDrawingCommand::Append(AS_DrawingKey const& key, Event const& event,
                                     UT_SharedPtr<DB_MemFile> const& snapshot, int subLayerId)
{
    m_events.emplace_back(key, event, snapshot, subLayerId);
}

// A move or insertion is kept as it comes, without a snapshot, because its undo needs positions
// only. A change or erasure is first matched with the latest record of the same node. Example:
// change, change, erase of one layer leaves a single erasure with the snapshot taken before the
// first change.
void DT_VectorDrawingCommand::AddEvent(GR_VectorDrawingObj const& drawing, UT_Node const& node, Event const& event,
                                       int subLayerId)
{
    const AS_DrawingKey key = GetDrawingId(drawing);
    if (event.m_type == Event::eNodeMoved || event.m_type == Event::eNodeInserted) {
        Append(key, event, nullptr, subLayerId);
        return;
    }
    // A lambda, so the node is serialised only on the paths that keep a new snapshot.
    auto snapshotNow = [&] { return UT_SharedPtr<DB_MemFile>(StoreNode(node, drawing)); };
    auto previous = GetPreviousEvent(key, event.m_first);
    if (previous == m_events.end()) {
        Append(key, event, snapshotNow(), subLayerId);
        return;
    }
    const int before = previous->event.m_type;
    if (event.m_type == Event::eLayerChanged) {
        // The first record of the node already holds the state to go back to.
        if (before == Event::eNodeInserted || before == Event::eLayerChanged)
            return;
        // The nearest record is of another type, for example a move; a change recorded before that
        // move does not cover this one.
        Append(key, event, snapshotNow(), subLayerId);
        return;
    }
    // Erased.
    if (before == Event::eLayerChanged) {
        // Undoing the erasure must bring back the node as it was before the change, so the older
        // snapshot is kept. It is copied first because EraseEvent destroys the record that holds
        // it.
        UT_SharedPtr<DB_MemFile> first = previous->snapshot;
        EraseEvent(previous);
        Append(key, event, first, subLayerId);
        return;
    }
    // Only a layer cancels out this way; another kind of node keeps both records and gets a
    // snapshot.
    if (before == Event::eNodeInserted && drawing.GetLayerAt(event.m_first)) {
        // Made and unmade inside the command.
        EraseEvent(previous);
        return;
    }
    Append(key, event, snapshotNow(), subLayerId);
}

// Walks the records backwards and carries the position back to what it was before each one. An
// insertion holds the position after the event, so it is compared before that step; the other
// types hold m_first from before the event and are compared after it. Example: after inserts at 2
// and then at 0, a node now at 3 was at 2 before the second insert, which matches the first.
DT_VectorDrawingCommand::InfoList::iterator DT_VectorDrawingCommand::GetPreviousEvent(AS_DrawingKey const& key,
                                                                                      UT_NodePosition const& position)
{
    UT_NodePosition working = position;
    for (auto it = m_events.end(); it != m_events.begin();) {
        --it;
        if (!(it->key == key))
            continue;
        if (it->event.m_type == Event::eNodeInserted && it->event.m_first == working)
            return it;
        working = GR_Utilities::TransformBackwardWithEvent(it->event, working);
        if (it->event.m_type != Event::eNodeInserted && it->event.m_first == working)
            return it;
    }
    return m_events.end();
}

// Takes a record out as if its event had not happened. Later records of the same drawing are
// rewritten to positions that hold without it, and the event itself is carried past each of them
// to meet the next. Example: with an insertion at 2 taken out, a later change at 5 becomes a
// change at 4.
void DT_VectorDrawingCommand::EraseEvent(InfoList::iterator record)
{
    Event removed = record->event;
    for (auto later = std::next(record); later != m_events.end(); ++later) {
        if (!(later->key == record->key))
            continue;
        // Must be worked out before the later record is rewritten, because it needs that record's
        // old positions.
        const UT_NodePosition moved = GR_Utilities::TransformForwardWithEvent(later->event, removed.m_first);
        later->event.m_first = GR_Utilities::TransformBackwardWithEvent(removed, later->event.m_first);
        if (later->event.m_type == Event::eNodeMoved)
            later->event.m_second = GR_Utilities::TransformBackwardWithEvent(removed, later->event.m_second);
        removed.m_first = moved;
    }
    m_events.erase(record);
}

// Plays the records from last to first, because each position refers to the tree left by the
// records before it. The command's own records stay untouched, so it can be run again after a
// throw. The caller owns the result.
UT_Command* DT_VectorDrawingCommand::Execute()
{
    if (m_events.empty())
        return nullptr;
    // Every drawing the step touches is found before anything changes.
    for (Info const& info : m_events)
        FindDrawing(info);
    DC_DrawingToolsInterface* tools = DC_DrawingToolsInterface::Get();
    DT_DrawingToolManager* manager = nullptr;
    DB_MemFile* selection = nullptr;
    if (m_restoreSelection && tools) {
        manager = tools->GetCurrentDrawingToolManager();
        if (manager)
            selection = tools->StoreCurrentToolSelection(*manager);
    }
    // Holds the tool selection as it is before this run, so that executing the reverse can bring
    // it back.
    auto reverse = std::make_unique<DT_VectorDrawingCommand>(selection, m_context.GetSceneId(), m_restoreSelection);

    try {
        bool first = true;
        for (auto it = m_events.rbegin(); it != m_events.rend(); ++it) {
            Info const& info = *it;
            // Only the record replayed first, the last one recorded, makes its cell and panel
            // current.
            GR_VectorDrawingObj* drawing = GetDrawingWithInfo(info, first);
            first = false;
            ReplayEvent(info, *drawing, *reverse);
            drawing->UpdateModificationFlags();
        }
    } catch (...) {
        // Whole or not at all: what this run changed is put back.
        if (!reverse->IsEmpty())
            delete reverse->Execute();
        throw;
    }

    if (manager) {
        // The stored selection goes back last, after the tool's reset and the observers' update,
        // as either could otherwise disturb it.
        tools->ResetCurrentTool(*manager);
        AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
        AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(nullptr, data);
        if (m_selection)
            tools->RestoreCurrentToolSelection(*manager, *m_selection);
    } else {
        AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
        AS_GlobalCellIteratorObservable::GetInstance().UpdateAllObserver(nullptr, data);
    }
    return reverse.release();
}

// Applies the inverse of one event and records it in reverse with the timing AddEvent needs:
// erasures and changes while the old node is still in the tree, since it is stored there,
// insertions and moves once the node is in its new place.
void DT_VectorDrawingCommand::ReplayEvent(Info const& info, GR_VectorDrawingObj& drawing,
                                          DT_VectorDrawingCommand& reverse) const
{
    Event const& event = info.event;
    switch (event.m_type) {
    case Event::eNodeInserted:
        if (UT_Node* node = drawing.GetNodeAt(event.m_first)) {
            reverse.AddEvent(drawing, *node, Event(Event::eNodeErased, event.m_first), info.subLayerId);
            drawing.Erase(node);
        }
        break;
    case Event::eNodeErased: {
        UT_Node* node = LoadNode(info.snapshot.get(), drawing);
        if (!node)
            ThrowUnreadableLayer();
        // A node that was refused still belongs to this function, hence the delete.
        if (!drawing.InsertNodeAt(event.m_first, *node)) {
            delete node;
            ThrowMisplacedLayer();
        }
        reverse.AddEvent(drawing, *node, Event(Event::eNodeInserted, event.m_first), info.subLayerId);
        break;
    }
    case Event::eLayerChanged:
        if (UT_Node* present = drawing.GetNodeAt(event.m_first)) {
            // The tree's root has no place to take another node.
            if (!present->GetParent())
                ThrowMisplacedLayer();
            // Loaded before AddEvent, so that an unreadable snapshot leaves neither a changed tree
            // nor a record in reverse.
            UT_Node* node = LoadNode(info.snapshot.get(), drawing);
            if (!node)
                ThrowUnreadableLayer();
            reverse.AddEvent(drawing, *present, Event(Event::eLayerChanged, event.m_first), info.subLayerId);
            // The loaded node takes its place beside the present one, and erasing that one leaves
            // it at the same position.
            present->AddBefore(*node);
            drawing.Erase(present);
        }
        break;
    case Event::eNodeMoved:
        // For a move from 1 to 4 the node is found at 4 and put back at 1, and reverse gets the
        // move from 4 to 1.
        if (UT_Node* node = drawing.GetNodeAt(event.m_second)) {
            node->DetachFromGraph();
            if (!drawing.InsertNodeAt(event.m_first, *node)) {
                // Back where it stood, so that the rollback finds it there.
                if (!drawing.InsertNodeAt(event.m_second, *node))
                    delete node;
                ThrowMisplacedLayer();
            }
            reverse.AddEvent(drawing, *node, Event(Event::eNodeMoved, event.m_second, event.m_first), info.subLayerId);
        }
        break;
    }
}

int DT_VectorDrawingCommand::GetSize()
{
    // Two events, one with a snapshot of 300 bytes, give 100 + 100 + 300 = 500. The stored tool
    // selection is not counted.
    int size = 0;
    for (Info const& info : m_events)
        size += kEventSize + (info.snapshot ? int(info.snapshot->GetLength()) : 0);
    return size;
}

void DT_VectorDrawingCommand::RestoreContext()
{
    m_context.Restore();
}

// Goes from the key's level to the cell, and on a page further to the panel and its sub-layer.
// Having no side effects of its own on the records or the selection, it also serves Execute as the
// test before the first replay.
DT_VectorDrawingCommand::Found DT_VectorDrawingCommand::FindDrawing(Info const& info) const
{
    AS_CellIterator& cells = Cells();
    CDopeSheetObj* scene = cells.GetDopeSheet();
    auto* level = scene ? dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelPtrByCommonId(info.key.level)) : nullptr;
    if (!level)
        ThrowDrawingGone();
    Found found;
    found.cell = level->GetDrawing(DopeSheetDrawingId(info.key.drawing));
    if (!found.cell)
        ThrowDrawingGone();
    GR_DrawingObj* object = found.cell->GetDrawingObj();
    if (auto* page = dynamic_cast<GR_PageObj*>(object)) {
        found.page = page;
        found.element = page->GetPageElementByID(info.key.element);
        if (found.element)
            found.drawing = SubLayerDrawing(*found.element, info.subLayerId);
    } else {
        found.drawing = dynamic_cast<GR_VectorDrawingObj*>(object);
    }
    // A cell without a drawing object gets an empty one when the step runs.
    if (!found.drawing && (object || found.element))
        ThrowDrawingGone();
    return found;
}

GR_VectorDrawingObj* DT_VectorDrawingCommand::GetDrawingWithInfo(Info const& info, bool restoreCell) const
{
    // Looked up again for each record, as an earlier replay may have created the drawing since the
    // check in Execute.
    Found found = FindDrawing(info);
    GR_VectorDrawingObj* drawing = found.drawing;
    if (!drawing) {
        found.cell->CreateDrawing();
        drawing = dynamic_cast<GR_VectorDrawingObj*>(found.cell->GetDrawingObj());
        if (!drawing)
            ThrowDrawingGone();
    }
    if (restoreCell) {
        AS_CellIterator& cells = Cells();
        if (!(info.cellSelection == cells.GetAbsoluteSelection()))
            cells.SetAbsoluteSelection(info.cellSelection);
        if (info.currentCell != cells.GetCurrentPos())
            cells.SetCurrentPos(info.currentCell.frame, info.currentCell.visIdx);
        if (found.element && found.page && found.page->GetCurrentPageElementID() != found.element->GetID()) {
            found.page->SetCurrentPageElement(found.element);
            found.element->SetCurrentById(info.subLayerId);
        }
    }
    return drawing;
}

// Searches the scene for the drawing by address and builds the key that FindDrawing later follows.
// The current level comes first, so an edit on it ends the search early, and is then left out of
// the loop so that it is not scanned twice.
AS_DrawingKey DT_VectorDrawingCommand::GetDrawingId(GR_VectorDrawingObj const& drawing) const
{
    AS_CellIterator& cells = Cells();
    CDopeSheetObj* scene = cells.GetDopeSheet();
    if (!scene)
        return AS_DrawingKey();
    std::vector<AS_DopeSheetLevelObj*> levels;
    AS_DopeSheetLevelObj* current = cells.GetCurrentLevelPtr();
    if (current)
        levels.push_back(current);
    for (int i = 0; i < scene->GetNumberOfLevel(); ++i) {
        CDopeSheetObj::LevelListElem const& entry = scene->GetLevelListElem(i);
        if (!entry.IsDeleted() && entry.GetLevel() && entry.GetLevel() != current)
            levels.push_back(entry.GetLevel());
    }
    for (AS_DopeSheetLevelObj* level : levels) {
        auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(level);
        if (!drawings)
            continue;
        const bool pageLevel = dynamic_cast<AS_PageLevelObj*>(level) != nullptr;
        const int last = drawings->ComputeMaxRange();
        for (int frame = 0; frame <= last; ++frame) {
            AS_DopeSheetDrawingObj* cell = drawings->GetDrawing(unsigned(frame));
            if (!cell)
                continue;
            // The drawing sought is already in memory, so cells without a loaded object can be
            // passed over.
            GR_DrawingObj* object = cell->GetLoadedDrawingObj();
            if (!object)
                continue;
            if (!pageLevel) {
                if (object == &drawing)
                    return AS_DrawingKey(scene->GetId(), level->GetCommonLevelId(), cell->GetDrawingId());
                continue;
            }
            auto* page = dynamic_cast<GR_PageObj*>(object);
            if (object != &drawing && !(page && page->ContainsDrawing(&drawing)))
                continue;
            // Element 0 and sub-layer -1 stay when no panel's layer list holds the drawing.
            UT_Id element = UT_Id::FromInt64(0);
            int subLayer = -1;
            if (page) {
                for (auto const& entry : page->GetPageElements()) {
                    GR_PageElementObj const* panel = entry.second;
                    for (GR_PageElementObj::Layers const& layer : panel->GetLayers())
                        if (layer.drawing == &drawing) {
                            element = panel->GetID();
                            subLayer = layer.id;
                        }
                }
            }
            return AS_DrawingKey(scene->GetId(), level->GetCommonLevelId(), cell->GetDrawingId(), element, subLayer);
        }
    }
    return AS_DrawingKey();
}

DB_MemFile* DT_VectorDrawingCommand::StoreNode(UT_Node const& node, GR_VectorDrawingObj const& drawing) const
{
    auto file = std::make_unique<DB_MemFile>();
    {
        // The block ends the store's life before the file is rewound for its first reader.
        CPersistentStore store(file.get(), true);
        drawing.StoreNode(store, node);
    }
    file->Reset();
    return file.release();
}

UT_Node* DT_VectorDrawingCommand::LoadNode(DB_MemFile* file, GR_VectorDrawingObj& drawing) const
{
    if (!file)
        return nullptr;
    // Strokes handed back here belong to this function and are freed once reading is over.
    std::vector<GR_VectorStroke*> refused;
    UT_Node* node = nullptr;
    {
        CPersistentStore store(file, true);
        node = drawing.LoadNode(store, refused);
    }
    for (GR_VectorStroke* stroke : refused)
        delete stroke;
    // Rewound so that the same snapshot can be read again, for instance when a failed step is run
    // once more.
    file->Reset();
    return node;
}

// Field order and version tests must match Load. The key's sub-key and the record's sub-layer id
// come in with the same version, as kFirstVersionWithSubLayer is one past
// kLastVersionWithoutSubKey.
void DT_VectorDrawingCommand::Store(CPersistentStore& store) const
{
    store << m_restoreSelection;
    store << (m_selection != nullptr);
    if (m_selection)
        m_selection->Store(store);
    store << std::int32_t(m_context.GetSceneId());
    store << std::uint32_t(m_events.size());
    const int version = store.GetFileVersion();
    for (Info const& info : m_events) {
        // The key as a reader of this version takes it.
        store << std::int32_t(info.key.scene) << info.key.level << info.key.drawing;
        if (version > AS_DrawingKey::kLastVersionWithoutElement)
            store << info.key.element;
        if (version > AS_DrawingKey::kLastVersionWithoutSubKey)
            store << std::int32_t(info.key.subKey);
        store << std::uint32_t(info.event.m_type);
        StorePosition(store, info.event.m_first);
        StorePosition(store, info.event.m_second);
        store.StoreRegisteredObj(info.snapshot.get());
        store << info.cellSelection;
        store << info.currentCell;
        if (store.GetFileVersion() >= kFirstVersionWithSubLayer)
            store << std::int32_t(info.subLayerId);
    }
}

void DT_VectorDrawingCommand::Load(CPersistentStore& store)
{
    m_events.clear();
    delete m_selection;
    // Cleared at once, since a throw further down would otherwise make the destructor delete the
    // old file a second time.
    m_selection = nullptr;
    store >> m_restoreSelection;
    bool hasSelection = false;
    store >> hasSelection;
    if (hasSelection) {
        // Held by the member before it is read, so the destructor frees it if reading throws.
        m_selection = new DB_MemFile;
        m_selection->Load(store);
        m_selection->Reset();
    }
    std::int32_t scene = 0;
    store >> scene;
    m_context = GUT_CommandContext(AS_DopeSheetId(scene));
    std::int32_t count = 0;
    store >> count;
    for (std::int32_t i = 0; i < count; ++i) {
        Info info;
        info.key.Load(store);
        std::uint32_t type = 0;
        store >> type;
        // Tested before the cast, with eNodeMoved taken as the highest type, because the switch in
        // ReplayEvent has no default.
        if (type > Event::eNodeMoved)
            ThrowDamagedStep(store);
        info.event.m_type = Event::Type(type);
        info.event.m_first = LoadPosition(store);
        info.event.m_second = LoadPosition(store);
        info.snapshot = store.LoadRegisteredAs<DB_MemFile>();
        store >> info.cellSelection;
        store >> info.currentCell;
        if (store.GetFileVersion() >= kFirstVersionWithSubLayer) {
            std::int32_t subLayer = -1;
            store >> subLayer;
            info.subLayerId = subLayer;
        }
        m_events.push_back(std::move(info));
    }
}

DT_DrawingPivotCommand::DT_DrawingPivotCommand(AS_DopeSheetId const& scene, AS_DrawingKey const& key, bool hasPivot,
                                               GR_Point2d const& pivot)
    : m_context(scene)
    , m_key(key)
    , m_hasPivot(hasPivot)
    , m_pivot(pivot)
{}

UT_String DT_DrawingPivotCommand::GetLabel()
{
    return UT_String(QCoreApplication::translate("DT_DrawingPivotCommand", "Change Drawing Pivot"));
}

UT_Command* DT_DrawingPivotCommand::Execute()
{
    CDopeSheetObj* scene = Cells().GetDopeSheet();
    auto* level =
        scene ? dynamic_cast<AS_VectorGraphicLevelObj*>(scene->GetLevelPtrByCommonId(m_key.level)) : nullptr;
    AS_DopeSheetDrawingObj* cell = level ? level->GetDrawing(DopeSheetDrawingId(m_key.drawing)) : nullptr;
    if (!cell)
        ThrowDrawingGone();
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
    if (!drawing) {
        cell->CreateDrawing();
        drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
    }
    if (!drawing)
        ThrowDrawingGone();
    // Must be built before SetPivot, as it reads the old pivot. Going from a pivot at (3, 4) to
    // none, the reverse holds true and (3, 4), while the drawing gets false and (0, 0).
    auto* reverse = new DT_DrawingPivotCommand(m_context.GetSceneId(), m_key, drawing->HasPivot(), drawing->GetPivot());
    drawing->UpdateModificationFlags();
    drawing->SetPivot(m_hasPivot, m_hasPivot ? m_pivot : GR_Point2d(0, 0));
    return reverse;
}

// DT_Util.

DT_Util::UndoListener::UndoListener() = default;

DT_Util::UndoListener::UndoListener(DB_MemFile* selection, AS_DopeSheetId const& scene, bool restoreSelection)
    : m_hasContext(true)
    , m_selection(selection)
    , m_scene(scene)
    , m_restoreSelection(restoreSelection)
{}

// Frees what was not handed on: a command nobody retrieved, or a selection that no event passed to
// a command.
DT_Util::UndoListener::~UndoListener()
{
    delete m_command;
    delete m_selection;
}

void DT_Util::UndoListener::Notify(GR_VectorDrawingObj const& drawing, UT_Node const& node, Event const& event)
{
    if (!m_command) {
        if (m_hasContext) {
            m_command = new DT_VectorDrawingCommand(m_selection, m_scene, m_restoreSelection);
            // The command owns the file from here, so a further command begun after Retrieve gets
            // a null selection.
            m_selection = nullptr;
        } else {
            m_command = new DT_VectorDrawingCommand;
        }
    }
    // The sub-layer id is read at the time of the event, so the panel being edited must be the
    // current one.
    m_command->AddEvent(drawing, node, event, CurrentSubLayerId());
}

// Ownership passes to the caller; null means that no event has come in since the last call. The
// next event starts a new command.
DT_VectorDrawingCommand* DT_Util::UndoListener::Retrieve()
{
    DT_VectorDrawingCommand* command = m_command;
    m_command = nullptr;
    return command;
}

// The tag is 0 for null, 1 for a vector drawing command, and for a complex command the number of
// children, each written with its own tag. A complex command of two vector commands comes out as
// 2, 1, data, 1, data.
void DT_Util::StoreCommand(CPersistentStore& store, UT_Command const* command)
{
    if (!command) {
        store << std::int32_t(0);
        return;
    }
    if (auto* vector = dynamic_cast<DT_VectorDrawingCommand const*>(command)) {
        store << std::int32_t(1);
        vector->Store(store);
        return;
    }
    if (auto* complex = dynamic_cast<UT_ComplexCommand const*>(command)) {
        store << std::uint32_t(complex->GetCommandCount());
        for (std::size_t i = 0; i < complex->GetCommandCount(); ++i)
            StoreCommand(store, complex->GetCommand(i));
    }
}

namespace {
UT_Command* LoadCommandAt(CPersistentStore& store, int depth)
{
    // The outermost command has depth 0, so depth 64 still loads and 65 is refused, which bounds
    // the recursion on damaged data.
    if (depth > kMaxStoredNesting)
        ThrowDamagedStep(store);
    std::uint32_t tag = 0;
    store >> tag;
    if (tag == 0)
        return nullptr;
    if (tag == 1) {
        auto command = std::make_unique<DT_VectorDrawingCommand>();
        command->Load(store);
        return command.release();
    }
    // Each child takes at least its tag.
    store.CheckBytesLeft(std::uint64_t(tag) * 4);
    auto complex = std::make_unique<UT_ComplexCommand>();
    for (std::uint32_t i = 0; i < tag; ++i)
        complex->AddCommand(LoadCommandAt(store, depth + 1));
    return complex.release();
}
} // namespace

UT_Command* DT_Util::LoadCommand(CPersistentStore& store)
{
    return LoadCommandAt(store, 0);
}
