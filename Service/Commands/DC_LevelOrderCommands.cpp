/*
 * Runs undoable edits on a scene's level order. Each Execute finds the order, returning null when
 * there is none, and builds its reverse command before it changes anything; then it edits and
 * notifies the observers. A block move is undone by a stored copy of the order, showing or hiding
 * by the opposite flag, and per-node flags by a map of their former values. The flag commands
 * share one Execute, which leaves reading, writing, the kind of notification and the making of the
 * reverse to the concrete class.
 */
#include "Service/Commands/DC_LevelOrderCommands.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <algorithm>

namespace {
// The snapshots live only in memory.
constexpr bool kOrderSnapshotInMemory = true;
} // namespace

// Snapshots.

DC_ReSwitchLevelCommand::DC_ReSwitchLevelCommand(CAnimationSetObj* set, bool notify, AS_CellIterator selection,
                                                 const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_selection(std::move(selection))
{
    // Without an order the stream stays empty, which Execute takes as having nothing to restore.
    if (const AS_SPCompositionOrder* order = m_selection.GetCompositionOrder()) {
        CPersistentStore out(&m_stream, kOrderSnapshotInMemory);
        order->Store(out);
    }
    // Rewinds after writing, so that Execute reads from the start; the contents stay, since
    // Execute tests their length and loads them.
    m_stream.Reset();
}

UT_Command* DC_ReSwitchLevelCommand::Execute()
{
    AS_SPCompositionOrder* order = m_selection.GetCompositionOrder();
    if (!order || m_stream.GetLength() == 0)
        return nullptr;
    // Must come before Update: the constructor stores the order as it stands now. Made later, the
    // reverse would hold the restored order and undo nothing.
    auto* reverse = new DC_ReSwitchLevelCommand(m_animationSet, m_notify, m_selection, GetSceneId());
    {
        CPersistentStore in(&m_stream, kOrderSnapshotInMemory);
        order->Update(in);
    }
    m_stream.Reset();
    if (m_notify && m_selection.GetDopeSheet())
        m_animationSet->GetDopeSheetNotifProxy()->NotifyCompositionOrder(
            nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged, *m_selection.GetDopeSheet());
    return reverse;
}

int DC_ReSwitchLevelCommand::GetSize()
{
    // The size follows the snapshot: a stream of 400 bytes reports 496.
    return static_cast<int>(m_stream.GetLength()) + 96;
}

void DC_ReSwitchLevelCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    // Execute gets its order from this iterator, so it has to be set up again along with the base
    // context.
    InitCellIterator(m_selection);
}

// Moving a block.

DC_SwitchLevelCommand::DC_SwitchLevelCommand(CAnimationSetObj* set, bool notify, AS_CellIterator& selection,
                                             const std::vector<DopeSheetLevelId>& levels, int source, int target,
                                             AS_DopeSheetObserverInterface* origin, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_origin(origin)
    , m_levels(levels)
    , m_source(source)
    , m_target(target)
    , m_downwards(source < target)
    , m_selection(selection)
{}

UT_Command* DC_SwitchLevelCommand::Execute()
{
    AS_SPCompositionOrder* order = m_selection.GetCompositionOrder();
    if (!order)
        return nullptr;
    auto* reverse = new DC_ReSwitchLevelCommand(m_animationSet, m_notify, m_selection, GetSceneId());
    // Only the number of listed levels counts here, not their ids. With source 2, target 5 and
    // three levels the calls are (2, 5), (2, 4) and (2, 3), each with false as the last argument:
    // in a flat order, taking a node from above the target moves the target up by one. With source
    // 5 and target 2 the indices stay put, and each call is (5, 2) with true.
    for (std::size_t i = 0; i < m_levels.size(); ++i) {
        order->ReorderLevel(m_source, m_target, m_source >= m_target);
        if (m_downwards)
            --m_target;
    }
    if (m_notify && m_selection.GetDopeSheet())
        m_animationSet->GetDopeSheetNotifProxy()->NotifyCompositionOrder(
            m_origin, AS_DopeSheetUpdateData::eCompositionOrderChanged, *m_selection.GetDopeSheet());
    return reverse;
}

void DC_SwitchLevelCommand::RestoreContext()
{
    DC_Command::RestoreContext();
    InitCellIterator(m_selection);
}

// Showing and hiding.

DC_ShowLevelCommand::DC_ShowLevelCommand(CAnimationSetObj* set, bool notify,
                                         const std::vector<DopeSheetLevelId>& levels, bool show,
                                         AS_CellIterator& selection, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_selection(selection)
    , m_levels(levels)
    , m_show(show)
{}

UT_Command* DC_ShowLevelCommand::Execute()
{
    CDopeSheetObj* current = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = current ? current->GetSPCompositionOrder() : nullptr;
    if (!order)
        return nullptr;
    auto* reverse = new DC_ShowLevelCommand(m_animationSet, m_notify, m_levels, !m_show, m_selection, GetSceneId());
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    const AS_CompositionOrder* lookup = global.GetCompositionOrder() ? global.GetCompositionOrder() : order;

    AS_COVisIdx target(AS_COVisIdx::eGroup3, -1);
    // When hiding, the position is read before the flags change, while the first level still has
    // its column. From column 4 the search below starts at 3; from column 0 it starts at 0.
    if (!m_show && !m_levels.empty()) {
        target = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, m_levels.front());
        target.index = std::max(target.index - 1, 0);
    }
    for (const DopeSheetLevelId& id : m_levels)
        order->SetLevelVisible(lookup->GetIdxFromLevelId(id), m_show);
    // Read after the flags are set, so that the index counts the columns just shown.
    if (m_show && !m_levels.empty())
        target = order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, m_levels.front());

    // With a single column left there is nothing to search, so column 0 is taken.
    if (order->GetVisibleSize(AS_COVisIdx::eGroup3) == 1) {
        target = AS_COVisIdx(AS_COVisIdx::eGroup3, 0);
    } else if (!m_show) {
        // The search moves a copy, so m_selection keeps its position. It starts from the column
        // chosen above and steps to a previous level; when there is none, column 0 is used.
        AS_CellIterator above(m_selection);
        above.SetSelection(0, target, 0, target);
        above.SetCurrentPos(0, target);
        target = above.PreviousLevelUnbounded() ? above.GetCurrentPos().visIdx : AS_COVisIdx(AS_COVisIdx::eGroup3, 0);
    }
    // The selection becomes frame 0 of the target column, while the current position keeps its
    // frame.
    global.SetSelection(0, target, 0, target);
    global.SetCurrentPos(global.GetCurrentFrame(), target);
    if (CDopeSheetObj* scene = global.GetDopeSheet())
        m_animationSet->GetDopeSheetNotifProxy()->NotifyCompositionOrder(
            nullptr, AS_DopeSheetUpdateData::eCompositionOrderChanged, *scene);
    return reverse;
}

// Per-node flags.

DC_LayerFlagCommand::DC_LayerFlagCommand(CAnimationSetObj* set, bool notify, AS_CellIteratorObservable& cells,
                                         FlagMap flags, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_cells(cells)
    , m_flags(std::move(flags))
{}

UT_Command* DC_LayerFlagCommand::Execute()
{
    AS_SPCompositionOrder* order = m_cells.GetCompositionOrder();
    if (!order)
        return nullptr;
    // All the old values are read before the first Set, so that no write can alter a value still
    // to be saved. Hiding nodes 2 and 5 when 5 is already hidden saves 2 as true and 5 as false,
    // and undo leaves 5 hidden.
    FlagMap before;
    for (const auto& [index, value] : m_flags)
        before[index] = Get(*order, index);
    // Made by the concrete class, so that the reverse reads and writes the same flag.
    DC_LayerFlagCommand* reverse = Make(std::move(before));
    for (const auto& [index, value] : m_flags)
        Set(*order, index, value);
    CDopeSheetObj* scene = m_animationSet->GetDopeSheet(GetSceneId());
    // One notification covers the whole change. It names the level of the lowest index, since the
    // map is sorted: for nodes 7 and 3 that is the level at 3. With no flags nothing is sent.
    if (m_notify && !m_flags.empty() && scene)
        m_animationSet->GetDopeSheetNotifProxy()->NotifyLevel(
            nullptr, Kind(), *scene, order->GetLevelPtr(static_cast<unsigned>(m_flags.begin()->first)));
    return reverse;
}

namespace {
// Gives null for an index outside the order, so that a lock there reads as false and setting it
// does nothing. The check comes before the cast, which would turn -1 into a huge index.
AS_DopeSheetLevelObj* FlagNodeLevel(const AS_CompositionOrder& order, int index)
{
    return order.IsValidIndex(index) ? order.GetLevelPtr(static_cast<unsigned>(index)) : nullptr;
}
} // namespace

bool DC_LockLayerCommand::Get(const AS_CompositionOrder& order, int index) const
{
    const AS_DopeSheetLevelObj* level = FlagNodeLevel(order, index);
    return level && level->IsScenePlanningLocked();
}

void DC_LockLayerCommand::Set(AS_CompositionOrder& order, int index, bool value) const
{
    if (AS_DopeSheetLevelObj* level = FlagNodeLevel(order, index))
        level->SetScenePlanningLock(value);
}

AS_DopeSheetUpdateData::enNotifKind DC_LockLayerCommand::Kind() const
{
    return AS_DopeSheetUpdateData::eLevelLockChanged;
}

DC_LayerFlagCommand* DC_LockLayerCommand::Make(FlagMap flags) const
{
    return new DC_LockLayerCommand(m_animationSet, m_notify, m_cells, std::move(flags), GetSceneId());
}

bool DC_SetLayerAsNoteCommand::Get(const AS_CompositionOrder& order, int index) const
{
    // The order keeps this flag by node index, so no level is looked up, unlike the lock, which
    // sits on the level itself.
    return order.IsNoteLevel(index);
}

void DC_SetLayerAsNoteCommand::Set(AS_CompositionOrder& order, int index, bool value) const
{
    order.SetNoteLevel(index, value);
}

AS_DopeSheetUpdateData::enNotifKind DC_SetLayerAsNoteCommand::Kind() const
{
    return AS_DopeSheetUpdateData::eLevelVisibilityChanged;
}

DC_LayerFlagCommand* DC_SetLayerAsNoteCommand::Make(FlagMap flags) const
{
    return new DC_SetLayerAsNoteCommand(m_animationSet, m_notify, m_cells, std::move(flags), GetSceneId());
}

namespace {
// The map drops repeats and sorts the nodes: 4, 2, 4 with true becomes 2 and 4, both true.
DC_LayerFlagCommand::FlagMap AllNodesTo(const std::vector<int>& nodes, bool value)
{
    DC_LayerFlagCommand::FlagMap flags;
    for (int node : nodes)
        flags[node] = value;
    return flags;
}
} // namespace

DC_SetSceneVisibleCommand::DC_SetSceneVisibleCommand(CAnimationSetObj* set, bool notify,
                                                     AS_CellIteratorObservable& cells, const std::vector<int>& nodes,
                                                     bool value, const AS_DopeSheetId& scene)
    : DC_LayerFlagCommand(set, notify, cells, AllNodesTo(nodes, value), scene)
{}

bool DC_SetSceneVisibleCommand::Get(const AS_CompositionOrder& order, int index) const
{
    return order.IsSceneVisible(index);
}

void DC_SetSceneVisibleCommand::Set(AS_CompositionOrder& order, int index, bool value) const
{
    order.SetSceneVisible(index, value);
}

AS_DopeSheetUpdateData::enNotifKind DC_SetSceneVisibleCommand::Kind() const
{
    return AS_DopeSheetUpdateData::eLevelVisibilityChanged;
}

DC_LayerFlagCommand* DC_SetSceneVisibleCommand::Make(FlagMap flags) const
{
    // Uses the constructor that takes a map, not the one with a single value, because the saved
    // values can differ from node to node.
    return new DC_SetSceneVisibleCommand(m_animationSet, m_notify, m_cells, std::move(flags), GetSceneId());
}
