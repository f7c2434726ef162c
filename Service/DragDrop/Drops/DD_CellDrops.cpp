#include "Service/DragDrop/Drops/DD_CellDrops.h"

#include "Service/Commands/DC_DrawingCommands.h"
#include "Service/Commands/DC_Level.h"
#include "Service/Commands/DC_DrawingSelection.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_ReplaceCellsCommands.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_SharedCellsBank.h"
#include "Service/DragDrop/Drops/DD_TemplateDrops.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>
#include <vector>
#include <memory>
#include <set>

namespace {

// The source common id a dragged level's properties carry; -1 without.
AS_CommonLevelId SourceCommonId(const DD_DragLevel& level)
{
    auto* properties = dynamic_cast<DD_DragDataStore*>(level.GetProperties());
    if (!properties)
        return AS_NoLevelId;
    properties->Rewind();
    CPersistentStore& store = properties->GetStore();
    DopeSheetLevelId id = AS_NoLevelId;
    UT_String name;
    AS_CommonLevelId common = AS_NoLevelId;
    store >> id >> name;
    if (store.GetFileVersion() > 40)
        store >> common;
    else
        common = id;
    properties->Rewind();
    return common;
}

// The name a dragged level's properties carry; empty without.
UT_String DraggedName(const DD_DragLevel& level)
{
    auto* properties = dynamic_cast<DD_DragDataStore*>(level.GetProperties());
    if (!properties)
        return UT_String();
    properties->Rewind();
    DopeSheetLevelId id = AS_NoLevelId;
    UT_String name;
    properties->GetStore() >> id >> name;
    properties->Rewind();
    return name;
}

} // namespace

namespace {

// Hands a dragged level's properties to the level it drops into: a new
// level (whole) takes them as its own; an existing one keeps its own and
// holds the dragged ones for its sequences (a peg's keys, a bone's pose).
// False when there are none or they do not read whole.
bool HandDraggedProperties(AS_DopeSheetLevelObj& level, CPersistentObjBase* properties, bool whole)
{
    auto* record = dynamic_cast<DD_DragDataStore*>(properties);
    if (!record || record->GetStoreSize() == 0)
        return false;
    bool read = true;
    record->Rewind();
    try {
        CPersistentStore& store = record->GetStore();
        DopeSheetLevelId id = AS_NoLevelId;
        UT_String name;
        AS_CommonLevelId common = AS_NoLevelId;
        store >> id >> name;
        if (store.GetFileVersion() > 40)
            store >> common;
        level.DropProperties(record, whole);
    } catch (const DB_Exception&) {
        read = false;
    }
    record->Rewind();
    return read;
}

// A level made for a dragged one starts as its copy: annotation, lock,
// pivots and the element's own motion (the cells' drop leaves the element
// peg alone).
void AdoptDraggedProperties(AS_DopeSheetLevelObj& level, CPersistentObjBase* properties)
{
    if (!HandDraggedProperties(level, properties, true))
        return;
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(&level))
        if (AS_CommonPegLevel* peg = element->GetCommonPegLevel())
            peg->CopyDroppedPeg();
}

} // namespace

UT_Command* DD_CellDrops::DropToNewLevels(const DD_CellItrDragAdapter& dragged, CAnimationSetObj* set,
                                          CDopeSheetObj& scene, AS_SPCompositionOrder& order, const DD_DropMode& mode,
                                          AS_COVisIdx column, int frame, bool record)
{
    DD_DragLevelList* levels = dragged.GetLevelList();
    DD_DragLevelDescriptorList* descriptors = dragged.GetDescriptorList();
    if (!levels || !descriptors || frame < 0)
        return nullptr;
    const int first = std::clamp(column.index, 0, order.GetVisibleSize(column.group));
    std::vector<DopeSheetLevelId> made;
    // A level that cannot be made fails the drop whole: the levels made
    // before it go again, and the user is told which.
    const auto fail = [&](const UT_String& name) -> UT_Command* {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            scene.DeleteLevel(*it, false);
        order.UpdateVisibleLevels();
        UT_ErrorMessage(UT_String(
            QCoreApplication::translate("DD_CellDrops", "The element \"%1\" cannot be made here. Nothing was dropped.")
                .arg(name.ToQString())));
        return nullptr;
    };
    // The first level made for each dragged name: a later level of the
    // same name is a column of the same element, so it becomes its clone.
    std::map<UT_String, DopeSheetLevelId> byName;
    // The new levels in the dragged order, each with the dragged level's
    // own cells: a drag of levels drops column by column.
    auto columns = std::make_unique<DD_DragLevelList>(levels->GetName(), levels->GetSceneId());
    auto runs = std::make_unique<DD_DragLevelDescriptorList>();
    // The levels made so far by their depth in the drag: a level nested
    // deeper than 1 goes under the one made last at the depth above it, so
    // drawings follow their peg again.
    std::vector<DopeSheetLevelId> chain;
    DopeSheetLevelId base = AS_NoLevelId;
    for (unsigned i = 0; i < levels->CountLevel(); ++i) {
        DD_DragLevelDescriptor* descriptor = descriptors->GetLevelDescriptor(i);
        DD_DragLevel* source = levels->GetLevel(i);
        UT_String name = source ? DraggedName(*source) : UT_String();
        if (name.empty())
            name = levels->GetName();
        if (!descriptor || !source)
            return fail(name);
        // Past the last column each new level goes after the one before it.
        const int size = order.GetVisibleSize(column.group);
        const bool past = first + int(made.size()) >= size && size > 0;
        const AS_COVisIdx at(column.group, past ? size - 1 : first + int(made.size()));
        const DopeSheetLevelId reference = order.GetVisibleLevelId(at);
        // Kinds that have no clones (cameras, skeletons, parameter groups)
        // were separate levels where they came from, and stay so.
        const auto earlier = byName.find(name);
        const auto* brother =
            earlier != byName.end() ? dynamic_cast<AS_ClonableLevel*>(scene.GetLevelPtr(earlier->second)) : nullptr;
        const bool group = dynamic_cast<const DD_DragParamGroupLevelDescriptor*>(descriptor) != nullptr;
        DopeSheetLevelId id = AS_NoLevelId;
        if (brother && brother->IsClonable() && !group) {
            id = scene.CloneLevel(earlier->second, AS_NoLevelId, false);
        } else if (AS_DopeSheetLevelObj* level =
                       AS_DopeSheetLevelObjFactory::_instance.CreateLevel(descriptor, name, scene.GetNextLevelId())) {
            const UT_String unique = scene.UniqLevelName(name);
            if (!unique.empty() && !(unique == name))
                level->SetLevelName(unique);
            id = level->GetLevelId();
            scene.AddLevel(level, descriptor->IsNote());
        }
        if (id == AS_NoLevelId)
            return fail(name);
        made.push_back(id);
        byName.emplace(name, id);
        AS_DopeSheetLevelObj* level = scene.GetLevelPtr(id);
        if (DC_Level::PlaceBeside(order, {id}, level->GetLevelType(), at, reference, !past, descriptor->IsNote()))
            order.ChangeParent(order.GetIdxFromLevelId(id), order.GetIdxFromLevelId(reference));
        AdoptDraggedProperties(*level, source->GetProperties());
        const std::size_t depth = std::min(std::size_t(std::max(1, descriptor->GetDepth())), chain.size() + 1);
        if (chain.empty()) {
            // The first stays where it was made, beside the drop's column.
            const AS_DopeSheetLevelObj* parent = order.GetParent(level);
            base = parent ? parent->GetLevelId() : AS_NoLevelId;
        } else {
            // Under the level above it (or beside the first), right after
            // the one made before it at its depth.
            const DopeSheetLevelId parent = depth > 1 ? chain[depth - 2] : base;
            order.ChangeParent(order.GetIdxFromLevelId(id),
                               parent == AS_NoLevelId ? -1 : order.GetIdxFromLevelId(parent));
            if (depth <= chain.size())
                order.ReorderLevel(order.GetIdxFromLevelId(id), order.GetIdxFromLevelId(chain[depth - 1]), false);
        }
        chain.resize(depth - 1);
        chain.push_back(id);
        order.SetSceneVisible(order.GetIdxFromLevelId(id), descriptor->IsVisible());
        columns->AddLevel(source, false);
        runs->AddObjectDescriptor(descriptor, false);
    }
    if (made.empty())
        return nullptr;
    order.UpdateVisibleLevels();
    AS_COVisIdxCol targets;
    for (const DopeSheetLevelId& id : made)
        targets.push_back(order.GetVisIdxFromLevelId(column.group, id));
    // The last new level is the current cell, as when the user adds one.
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    if (global.GetCompositionOrder() == &order && targets.back().index >= 0) {
        global.SetSelection(0, targets.back(), 0, targets.back());
        global.SetCurrentPos(0, targets.back());
        AS_CellIteratorObserverData selected(AS_CellIteratorObserverData::eSelectionChanged);
        selected.value = -1;
        selected.flag = 0;
        selected.extra = 0;
        global.UpdateAllObserver(nullptr, selected);
    }
    DD_CellItrDragAdapter placed(columns.release(), runs.release(), nullptr);
    DD_DropMode written = mode;
    written.SetWriteMode(DD_DropMode::eOverwrite);
    std::unique_ptr<UT_Command> cells(
        DropColumns(placed, set, scene, order, written, targets, frame, false, false, false, false));
    if (AS_DopeSheetNotifProxy* proxy = set && record ? set->GetDopeSheetNotifProxy() : nullptr) {
        AS_CellIterator at(&scene, &order);
        at.SetCurrentPos(frame, targets.front());
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, at);
    }
    return record ? new DC_RemoveLevelCommand(set, true, scene.GetId(), made) : nullptr;
}

UT_Command* DD_CellDrops::DropToColumns(const DD_CellItrDragAdapter& dragged, CAnimationSetObj* set,
                                        CDopeSheetObj& scene, AS_SPCompositionOrder& order, const DD_DropMode& mode,
                                        const AS_COVisIdxCol& columns, int frame, bool passThrough, bool record,
                                        bool select)
{
    return DropColumns(dragged, set, scene, order, mode, columns, frame, passThrough, record, select, true);
}

UT_Command* DD_CellDrops::DropColumns(const DD_CellItrDragAdapter& dragged, CAnimationSetObj* set,
                                      CDopeSheetObj& scene, AS_SPCompositionOrder& order, const DD_DropMode& mode,
                                      const AS_COVisIdxCol& columns, int frame, bool passThrough, bool record,
                                      bool select, bool handProperties)
{
    DD_DragLevelList* levels = dragged.GetLevelList();
    DD_DragLevelDescriptorList* descriptors = dragged.GetDescriptorList();
    if (columns.empty() || !levels || !descriptors || frame < 0)
        return nullptr;
    const AS_COVisIdx::eVisGroup group = columns.front().group;
    int lowest = columns.front().index;
    int highest = lowest;
    for (const AS_COVisIdx& column : columns) {
        lowest = std::min(lowest, column.index);
        highest = std::max(highest, column.index);
    }

    long left = 0, top = 0, right = 0, bottom = 0;
    descriptors->GetDragRectangle(left, top, right, bottom);
    const long span = bottom - top;
    long reach = span;
    const unsigned dropped = std::min<unsigned>(levels->CountLevel(), unsigned(columns.size()));
    for (unsigned i = 0; i < dropped; ++i)
        if (AS_DopeSheetLevelObj* target = order.GetLevelVisiblePtr(columns[i]))
            reach = std::max(reach, target->ComputeDropSequenceRange(frame, span, mode));

    // What the drop overwrites, captured before it writes. A drop that
    // inserts moves every later cell: its capture runs to the end of the
    // columns as they will be, and its undo writes them all back.
    const bool inserting = mode.GetWriteMode() == DD_DropMode::eInsert;
    long lastFrame = frame + std::max(reach, 1L) - 1;
    if (inserting)
        for (unsigned i = 0; i < dropped; ++i)
            if (const AS_DopeSheetLevelObj* target = order.GetLevelVisiblePtr(columns[i])) {
                const auto* drawings = dynamic_cast<const AS_DrawingLevelObj*>(target);
                const long end = drawings ? long(drawings->GetCells().size()) : long(target->LastFrame()) + 1;
                lastFrame = std::max(lastFrame, std::max(end, long(frame)) + std::max(reach, 1L) - 1);
            }
    AS_CellIterator covered(&scene, &order);
    covered.SetSelection(group, frame, lowest, int(lastFrame), highest);
    covered.SetCurrentPos(frame, AS_COVisIdx(group, lowest));
    const bool merging = mode.GetWriteMode() == DD_DropMode::eMergeDrawings;
    std::unique_ptr<DC_ReplaceCellsCommand> capture;
    if (record && !merging) {
        DD_DropMode reflected;
        mode.ReflectWrite(reflected);
        if (inserting)
            reflected.SetWriteMode(DD_DropMode::eOverwrite);
        capture = std::make_unique<DC_ReplaceCellsCommand>(set, select, covered, reflected, scene.GetId());
    }

    DD_SharedCellsBankList banks;
    DB_RegisterObjList registered;
    std::set<UT_String> messages;
    std::size_t sequences = 0;
    for (unsigned i = 0; i < dropped; ++i) {
        DD_DragLevel* level = levels->GetLevel(i);
        DD_DragLevelDescriptor* descriptor = descriptors->GetLevelDescriptor(i);
        if (order.GetLevelVisiblePtr(columns[i]) && level && descriptor)
            for (unsigned j = 0; j < descriptor->CountSequences() && j < level->CountSequences(); ++j)
                sequences += level->GetSequence(j) ? 1 : 0;
    }
    banks.SetReadOnce(sequences == 1);
    // The undo steps of merged drawings, which the cell snapshot does not hold.
    auto merged = std::make_unique<UT_ComplexCommand>();
    // A sound template's picture, which goes with its sound.
    std::unique_ptr<DD_DragObject::TemplateImageBufferStruct> picture;
    if (const DD_DragObject::TemplateImageBufferStruct* image = dragged.GetTemplateImage())
        picture = std::make_unique<DD_DragObject::TemplateImageBufferStruct>(*image);
    bool changed = false;
    for (unsigned i = 0; i < dropped; ++i) {
        AS_DopeSheetLevelObj* target = order.GetLevelVisiblePtr(columns[i]);
        DD_DragLevel* level = levels->GetLevel(i);
        DD_DragLevelDescriptor* descriptor = descriptors->GetLevelDescriptor(i);
        if (!target || !level || !descriptor)
            continue;
        // Levels made for this drop took the properties whole already.
        if (handProperties)
            HandDraggedProperties(*target, level->GetProperties(), false);
        // The element peg keeps its own functions: the dragged sequences of
        // drawing and media elements carry none for it, and dropping peg
        // functions from them would put an empty peg in its place.
        DD_DropMode levelMode = mode;
        if (dynamic_cast<AS_BaseLevelElement*>(target))
            levelMode.SetAllPegFunctions(false);
        if (levelMode.GetNameConflictMode() == 2)
            levelMode.SetNameConflictMode(
                levels->GetSceneId() == scene.GetId() && target->GetCommonLevelId() == SourceCommonId(*level) ? 1
                                                                                                              : 0);
        for (unsigned j = 0; j < descriptor->CountSequences() && j < level->CountSequences(); ++j) {
            CPersistentObjBase* sequence = level->GetSequence(j);
            if (!sequence)
                continue;
            long start = 0;
            long length = 0;
            descriptor->GetSequence(j, start, length);
            changed |= target->DropSequence(start + frame - top, length, *sequence, levelMode, banks, registered,
                                            passThrough, scene.GetId(), order, set, merged.get(), messages,
                                            picture.get());
        }
    }
    if (!messages.empty()) {
        UT_String text;
        for (const UT_String& message : messages)
            text += message + UT_String(u"\n");
        UT_WarningMessage(text);
    }
    if (!changed && !record)
        return nullptr;

    if (record && mode.GetWriteMode() != DD_DropMode::eMergeDrawings) {
        DC_DrawingSelection created;
        DD_AddCreatedDrawings(set, banks, scene.GetId(), created);
        if (!created.IsEmpty())
            capture->SetEmbeddedCommand(new DC_RemoveDrawingCommand(set, created, select, covered, scene.GetId()));
    }
    if (record && select) {
        AS_CellIterator droppedCells(covered);
        droppedCells.SetSelection(group, frame, lowest, frame + int(std::max(span, 1L)) - 1, highest);
        AS_GlobalCellIteratorObservable::GetInstance().CopySelection(droppedCells);
        if (AS_DopeSheetNotifProxy* proxy = set ? set->GetDopeSheetNotifProxy() : nullptr)
            proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, droppedCells);
    }
    // A merge changes drawings, not the cells it drops on: its own steps
    // (a cell made for an empty frame among them) take it back.
    if (merging)
        return record ? merged.release() : nullptr;
    return capture.release();
}

void DD_AddCreatedDrawings(CAnimationSetObj* set, const DD_SharedCellsBankList& banks, const AS_DopeSheetId& scene,
                           DC_DrawingSelection& drawings)
{
    for (const DD_SharedCellsBank* bank : banks.GetBanks())
        if (bank->GetCommonLevelId() != AS_NoLevelId)
            for (const DD_SharedCellsBank::Placement& placed : bank->GetPlacements())
                if (!placed.replaced)
                    drawings.BuildSelectionFromDrawing(set,
                                                       AS_DrawingKey(scene, bank->GetCommonLevelId(), placed.drawingId));
}

void DD_InstallCellDrops()
{
    static DD_CellDrops drops;
    DD_CellDropHandler::Install(&drops);
    static DD_TemplateDrops updates;
    DD_TemplateUpdateHandler::Install(&updates);
}
