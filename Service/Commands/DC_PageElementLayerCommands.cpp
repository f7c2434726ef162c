/*
 * Edits the layers of one page element: adding, removing, renaming, reordering, showing and
 * choosing the current one. Each command finds the element afresh by id through the drawing under
 * a cell iterator, applies the change, narrows the selection to the current cell and returns the
 * command that undoes it. Adding and removing build each other and pass along the layer's content
 * and the saved tool selection; the others return their own kind with the old values. Layers are
 * addressed by position, so a reverse fits only the layer order its command left behind.
 */
#include "Service/Commands/DC_PageElementLayerCommands.h"

#include "Service/Commands/DC_DrawingToolsInterface.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"

namespace {

// Valid positions run from 0 to the count less one: with three layers 0 to 2 pass, while -1 and 3
// fail. Callers test this before casting a position to std::size_t, where -1 would become a huge
// index.
bool IsLayerOf(const GR_PageElementObj& element, int position)
{
    return position >= 0 && position < element.GetLayerCount();
}

// Gives null when no tools interface is registered; otherwise the caller has to keep or free the
// result.
DB_MemFile* StoreToolSelection(DT_DrawingToolManager& manager)
{
    DC_DrawingToolsInterface* tools = DC_DrawingToolsInterface::Get();
    return tools ? tools->StoreCurrentToolSelection(manager) : nullptr;
}

// The current tool is reset even when there is no saved selection; the restore comes second, or
// the reset would follow it.
void ResetAndRestoreTools(DT_DrawingToolManager& manager, DB_MemFile* selection)
{
    if (DC_DrawingToolsInterface* tools = DC_DrawingToolsInterface::Get()) {
        tools->ResetCurrentTool(manager);
        if (selection)
            tools->RestoreCurrentToolSelection(manager, *selection);
    }
}

// Makes the layer at the index current; the index names a record, whose id
// brings it back.
bool SetCurrentIndex(GR_PageElementObj& element, int index)
{
    if (!IsLayerOf(element, index))
        return false;
    return element.SetCurrentById(element.GetLayers()[std::size_t(index)].id);
}

// Copies a drawing by storing it into a memory file and loading a new object from that, so the
// copy doesn't depend on the source's lifetime. The caller owns the result.
GR_VectorDrawingObj* CopyOf(const GR_VectorDrawingObj& drawing)
{
    DB_MemFile mem;
    {
        // The inner block ends the writing store before the file is reset and read back.
        CPersistentStore out(&mem, true);
        drawing.Store(out);
    }
    mem.Reset();
    auto* copy = new GR_VectorDrawingObj;
    CPersistentStore in(&mem, true);
    copy->Load(in);
    return copy;
}

} // namespace

DC_PageElementLayerCommand::DC_PageElementLayerCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                                       const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_it(it)
{}

void DC_PageElementLayerCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_it);
}

// Gives null when the cell has no drawing, when its content is missing or is not a page, or when
// the page has no element of that id. Callers treat these cases alike.
GR_PageElementObj* DC_PageElementLayerCommand::FindElement(const AS_CellIterator& cell, const UT_Id& id)
{
    AS_DopeSheetDrawingObj* drawing = cell.GetDrawing();
    auto* page = drawing ? dynamic_cast<GR_PageObj*>(drawing->GetDrawingObj()) : nullptr;
    return page ? page->GetPageElementByID(id) : nullptr;
}

// The selection is narrowed even for a silent command, because callers build their reverse from
// m_it afterwards.
void DC_PageElementLayerCommand::Announce()
{
    m_it.SetSelectionToCurrentPos();
    if (!m_notify)
        return;
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // The global iterator takes the selection first: its observers are told next, and the sheet's
    // notification carries a copy of it.
    global.CopySelection(m_it);
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.value = -1;
    data.flag = 0;
    data.extra = 0;
    global.UpdateAllObserver(nullptr, data);
    if (AS_DopeSheetNotifProxy* proxy = m_animationSet ? m_animationSet->GetDopeSheetNotifProxy() : nullptr)
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(global));
}

// Adding and removing.

DC_AddPageElementLayerCommand::DC_AddPageElementLayerCommand(CAnimationSetObj* set, DT_DrawingToolManager& manager,
                                                             bool notify, const AS_CellIterator& it,
                                                             const AS_DopeSheetId& scene, const UT_Id& element,
                                                             const GR_PageElementObj::Layers& layer, int position,
                                                             int current, DB_MemFile* selection)
    : DC_PageElementLayerCommand(set, notify, it, scene)
    , m_selection(selection)
    , m_manager(manager)
    , m_layer(layer)
    , m_drawing(layer.drawing ? CopyOf(*layer.drawing) : nullptr)
    , m_position(position)
    , m_current(current)
    , m_element(element)
{
    // Until here the record still points at the caller's drawing. A removal passes one that is
    // freed when its Execute returns, so the record must point at the command's own copy.
    m_layer.drawing = m_drawing.get();
}

DC_AddPageElementLayerCommand::~DC_AddPageElementLayerCommand() = default;

UT_Command* DC_AddPageElementLayerCommand::Execute()
{
    GR_PageElementObj* element = FindElement(m_it, m_element);
    if (!element)
        return nullptr;
    // Taken before the layers change, for the reverse to restore. An element with no layers yet
    // has no selection saved.
    DB_MemFile* saved = element->GetLayerCount() > 0 ? StoreToolSelection(m_manager) : nullptr;
    // An index of -1 means the current layer is left as it is.
    const bool setIndex = m_current != -1 && m_current != element->GetCurrentLayerIndex();
    if (setIndex)
        SetCurrentIndex(*element, m_current);
    // The stored id is passed in, and the id that comes back is what identifies the layer from
    // here on.
    const int id = element->AddLayer(m_layer.visible, m_layer.name, m_layer.drawing, m_position, m_layer.id);
    // The reverse removes the layer where it went, past the end included.
    int at = std::clamp(m_position, 0, element->GetLayerCount() - 1);
    // The clamped position is only a fallback; the id decides. Asked for position 7 in an element
    // of three layers, the count becomes 4 and the clamp gives 3, then the loop replaces that with
    // wherever the layer really is.
    for (int i = 0; i < element->GetLayerCount(); ++i)
        if (element->GetLayers()[std::size_t(i)].id == id)
            at = i;
    Announce();
    if (m_notify)
        ResetAndRestoreTools(m_manager, m_selection.get());
    // The index drops by one when this add had to switch the current layer, mirroring the one a
    // removal adds when it switches: 1 goes out of the removal as 2 and comes back from the add as
    // 1. The new command takes over the saved tool selection.
    return new DC_RemovePageElementLayerCommand(m_animationSet, m_manager, m_notify, m_it, GetSceneId(), m_element, at,
                                                setIndex ? m_current - 1 : m_current, id, saved);
}

DC_RemovePageElementLayerCommand::DC_RemovePageElementLayerCommand(CAnimationSetObj* set,
                                                                   DT_DrawingToolManager& manager, bool notify,
                                                                   const AS_CellIterator& it,
                                                                   const AS_DopeSheetId& scene, const UT_Id& element,
                                                                   int position, int current, int layerId,
                                                                   DB_MemFile* selection)
    : DC_PageElementLayerCommand(set, notify, it, scene)
    , m_selection(selection)
    , m_manager(manager)
    , m_position(position)
    , m_current(current)
    , m_layerId(layerId)
    , m_element(element)
{}

DC_RemovePageElementLayerCommand::~DC_RemovePageElementLayerCommand() = default;

// Takes the layer out and gives an add command that holds a copy of it. A missing element or a
// position out of range gives null before anything is saved or changed.
UT_Command* DC_RemovePageElementLayerCommand::Execute()
{
    GR_PageElementObj* element = FindElement(m_it, m_element);
    if (!element || !IsLayerOf(*element, m_position))
        return nullptr;
    // Owned here until the add command takes it over at the end.
    std::unique_ptr<DB_MemFile> saved(StoreToolSelection(m_manager));
    int counted = 0;
    // The switch comes before the removal, while m_current still counts the layer that is about to
    // go. It is counted only if it succeeded.
    if (m_current != -1 && m_current != element->GetCurrentLayerIndex() && SetCurrentIndex(*element, m_current))
        counted = 1;
    GR_PageElementObj::RemovedLayer removed = element->RemoveLayer(m_position);
    // Tools are reset only while a layer remains; after the last one goes, just the selection is
    // narrowed.
    if (m_notify && element->GetLayerCount() > 0) {
        Announce();
        ResetAndRestoreTools(m_manager, m_selection.get());
    } else {
        m_it.SetSelectionToCurrentPos();
    }
    // The record only borrows the drawing, which removed still owns; the add command's constructor
    // copies it before removed goes out of scope.
    GR_PageElementObj::Layers layer{removed.id, removed.visible, removed.name, removed.drawing.get()};
    return new DC_AddPageElementLayerCommand(m_animationSet, m_manager, true, m_it, GetSceneId(), m_element, layer,
                                             m_position, m_current + counted, saved.release());
}

// Naming, order and visibility.

DC_RenameLayerCommand::DC_RenameLayerCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                             const AS_DopeSheetId& scene, const UT_Id& element, int position,
                                             const UT_String& name)
    : DC_PageElementLayerCommand(set, notify, it, scene)
    , m_position(position)
    , m_name(name)
    , m_element(element)
{}

UT_Command* DC_RenameLayerCommand::Execute()
{
    GR_PageElementObj* element = FindElement(m_it, m_element);
    if (!element || !IsLayerOf(*element, m_position))
        return nullptr;
    // A copy, as the rename overwrites the layer's own name.
    const UT_String old = element->GetLayers()[std::size_t(m_position)].name;
    element->RenameLayer(m_position, m_name);
    Announce();
    return new DC_RenameLayerCommand(m_animationSet, m_notify, m_it, GetSceneId(), m_element, m_position, old);
}

DC_ReorderLayerCommand::DC_ReorderLayerCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                               const AS_DopeSheetId& scene, const UT_Id& element, int source,
                                               int target)
    : DC_PageElementLayerCommand(set, notify, it, scene)
    , m_source(source)
    , m_target(target)
    , m_element(element)
{}

// Moves a layer and returns the same move with the ends exchanged. A negative target is refused,
// while one past the end means the last position.
UT_Command* DC_ReorderLayerCommand::Execute()
{
    GR_PageElementObj* element = FindElement(m_it, m_element);
    if (!element || !IsLayerOf(*element, m_source) || m_target < 0)
        return nullptr;
    // The member itself is corrected, so that the reverse starts where the layer ended up: with
    // four layers a target of 9 becomes 3, and the reverse moves 3 back to the source.
    if (m_target >= element->GetLayerCount())
        m_target = element->GetLayerCount() - 1;
    element->ReorderLayers(m_source, m_target);
    Announce();
    return new DC_ReorderLayerCommand(m_animationSet, m_notify, m_it, GetSceneId(), m_element, m_target, m_source);
}

DC_VisibleLayerCommand::DC_VisibleLayerCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                               const AS_DopeSheetId& scene, const UT_Id& element, int position)
    : DC_PageElementLayerCommand(set, notify, it, scene)
    , m_position(position)
    , m_element(element)
{}

// Flips the layer's visibility instead of setting it, so the reverse is the same command again. It
// restores the old state only if nothing else has flipped the layer in between.
UT_Command* DC_VisibleLayerCommand::Execute()
{
    GR_PageElementObj* element = FindElement(m_it, m_element);
    if (!element || !IsLayerOf(*element, m_position))
        return nullptr;
    element->ChangeVisible(m_position);
    Announce();
    return new DC_VisibleLayerCommand(m_animationSet, m_notify, m_it, GetSceneId(), m_element, m_position);
}

DC_SetVisibleLayerCommand::DC_SetVisibleLayerCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it,
                                                     const AS_DopeSheetId& scene,
                                                     const std::list<LayerVisibility>& records)
    : DC_PageElementLayerCommand(set, notify, it, scene)
    , m_records(records)
{}

void DC_SetVisibleLayerCommand::RestoreContext()
{
    DC_PageElementLayerCommand::RestoreContext();
    // Each record has an iterator of its own, which rebinding m_it does not reach.
    for (LayerVisibility& record : m_records)
        InitCellIterator(record.cell);
}

// Sets the recorded visibilities and returns the ones found before. Records whose element or layer
// can't be found are skipped and left out of the reverse, so it may hold fewer records, or none,
// but is never null.
UT_Command* DC_SetVisibleLayerCommand::Execute()
{
    std::list<LayerVisibility> previous;
    for (LayerVisibility const& record : m_records) {
        GR_PageElementObj* element = FindElement(record.cell, record.element);
        if (!element || !IsLayerOf(*element, record.position))
            continue;
        const bool visible = element->GetVisible(record.position);
        previous.push_back({record.cell, record.element, record.position, visible});
        // ChangeVisible only flips, so it is called just when the state differs; a layer already
        // as wanted would otherwise end up the opposite.
        if (visible != record.visible)
            element->ChangeVisible(record.position);
    }
    // One announcement serves the whole list, after the last record is applied.
    Announce();
    return new DC_SetVisibleLayerCommand(m_animationSet, m_notify, m_it, GetSceneId(), previous);
}

DC_ChangeCurrentLayerCommand::DC_ChangeCurrentLayerCommand(CAnimationSetObj* set, bool notify,
                                                           const AS_CellIterator& it, const AS_DopeSheetId& scene,
                                                           const std::list<PageElementData>& records)
    : DC_PageElementLayerCommand(set, notify, it, scene)
    , m_records(records)
{}

// Wraps a single element and layer as a list of one record, so that Execute has one path for both
// forms.
DC_ChangeCurrentLayerCommand::DC_ChangeCurrentLayerCommand(CAnimationSetObj* set, bool notify,
                                                           const AS_CellIterator& it, const AS_DopeSheetId& scene,
                                                           const UT_Id& element, int layer)
    : DC_PageElementLayerCommand(set, notify, it, scene)
    , m_records{{it, element, layer}}
{}

void DC_ChangeCurrentLayerCommand::RestoreContext()
{
    DC_PageElementLayerCommand::RestoreContext();
    for (PageElementData& record : m_records)
        InitCellIterator(record.cell);
}

// Makes the recorded layer current in each element, skipping records that no longer resolve, and
// returns the earlier indices as a command of the same kind.
UT_Command* DC_ChangeCurrentLayerCommand::Execute()
{
    std::list<PageElementData> previous;
    for (PageElementData const& record : m_records) {
        GR_PageElementObj* element = FindElement(record.cell, record.element);
        if (!element || !IsLayerOf(*element, record.layer))
            continue;
        // The old index is read before the switch, since afterwards the element reports the new
        // one.
        previous.push_back({record.cell, record.element, element->GetCurrentLayerIndex()});
        SetCurrentIndex(*element, record.layer);
    }
    Announce();
    return new DC_ChangeCurrentLayerCommand(m_animationSet, m_notify, m_it, GetSceneId(), previous);
}
