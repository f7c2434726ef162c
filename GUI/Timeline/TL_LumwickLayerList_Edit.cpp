// The layer list's edits of whole elements: renaming, deleting, detaching,
// duplicating and cloning, and moving rows through the level tree. Every
// change is one undo step; direct changes of the level tree are made
// undoable by recording the order as it was first.

#include "GUI/Timeline/TL_LumwickLayerList.h"

#include "GUI/ExposureSheet/DS_RenameDlg.h"
#include "Service/Commands/DC_LevelCommands.h"
#include "Service/Commands/DC_LevelOrderCommands.h"
#include "Service/Commands/DC_RenameLevelCommand.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_ClonableLevel.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

// The text is looked up in the list's own translation context. Qt hands back the source text when
// it finds no translation, so the English literals below double as the fallback.
UT_String EditLabel(const char* text)
{
    return UT_String(QCoreApplication::translate("TL_LumwickLayerList", text));
}

} // namespace

// Rename, delete, detach, duplicate, clone

bool TL_LumwickLayerList::CanRenameSelection() const
{
    if (m_selection.GetNumberOfLayers() != 1)
        return false;
    // GetNextLayer takes no row, so the position of a walk is kept inside the selection object.
    // Walking a copy leaves m_selection as it was, here and in the other methods that do the same.
    TL_Selection walk = m_selection;
    TL_Layer* row = GetInternalLayer(walk.GetFirstLayer());
    return row && row->GetLayerType() != eGroupLayer;
}

// The text serves RenameSelection twice, as the label of the dialog and as the name of the undo
// step. Kinds not listed get an empty string.
UT_String TL_LumwickLayerList::RenameLabel(int kind)
{
    switch (kind) {
    case eVectorDrawingLevel:
        return EditLabel("Rename Drawing Element");
    case eBitmapLevel:
        return EditLabel("Rename Image Element");
    case eSoundLevel:
        return EditLabel("Rename Sound Element");
    case ePegLevel:
        return EditLabel("Rename Peg Element");
    case eCameraLevel:
        return EditLabel("Rename Camera Element");
    case eMediaLinkLevel:
        return EditLabel("Rename Media Element");
    case eEffectLevel:
        return EditLabel("Rename Effect Element");
    default:
        return UT_String();
    }
}

void TL_LumwickLayerList::RenameSelection()
{
    AS_CompositionOrder* order = Order();
    CDopeSheetObj* scene = CurrentScene();
    TL_Selection walk = m_selection;
    const int first = walk.GetFirstLayer();
    // The row number is used directly as the index into the composition order. The test for first
    // >= 0 has to come before the cast, because -1 from an empty selection would turn into a huge
    // unsigned index.
    AS_DopeSheetLevelObj* level = order && scene && first >= 0 ? order->GetLevelPtr(unsigned(first)) : nullptr;
    if (!level)
        return;
    UT_String label = RenameLabel(level->GetLevelType());
    CRenameDlg dialog(label, QApplication::activeWindow());
    dialog.SetName(level->GetLevelName());
    dialog.Attach(scene);
    // Any result but 1 leaves the name alone and records no undo step.
    if (dialog.Exec() != 1)
        return;
    DC_RenameLevelCommand rename(m_animationSet, true, level->GetLevelId(), dialog.GetName(), scene->GetId());
    // The rename only happens through the undo manager; without one the name stays unchanged.
    if (UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager())
        undo->ExecuteBorrowed(rename, label);
}

namespace {
// The elements a Delete Element of the rows takes, their children with
// them; false when the rows cannot go (a group without its owner, the
// scene's own camera).
bool ElementsToDelete(const TL_LumwickLayerList& list, TL_Selection all, const std::vector<DopeSheetLevelId>& levelIds,
                      std::vector<DopeSheetLevelId>& ids)
{
    for (int r = all.GetFirstLayer(); r != -1; r = all.GetNextLayer()) {
        TL_Layer* row = list.GetInternalLayer(r);
        // The scene's own camera stays, also when reached under a selected row.
        if (row && row->GetLayerType() == eCameraLayer && row->IsSpecial())
            return false;
        // A row without an entry in m_levelIds is skipped and does not refuse the whole deletion.
        // With five ids, row 4 adds the last one and row 5 adds nothing.
        if (r >= 0 && r < int(levelIds.size()))
            ids.push_back(levelIds[std::size_t(r)]);
    }
    return !ids.empty();
}
} // namespace

// The selection is first widened by the children, since they go with their parent, and the scene
// is then asked about the whole list at once. The widening is done on a copy, so what the user has
// selected does not grow.
bool TL_LumwickLayerList::IsSelectionCanBeDeleted() const
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !IsSelectionComplete())
        return false;
    TL_Selection all = m_selection;
    AddChildsToSelection(all);
    std::vector<DopeSheetLevelId> ids;
    return ElementsToDelete(*this, all, m_levelIds, ids) && scene->CanDeleteLevelList(ids);
}

// Runs the same steps as IsSelectionCanBeDeleted and differs only in the last condition. It is
// true just when the rows themselves could go but the scene refuses to lose them; a missing scene,
// an incomplete selection or the scene's own camera makes both methods false.
bool TL_LumwickLayerList::IsSelectionTheLastElements() const
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !IsSelectionComplete())
        return false;
    TL_Selection all = m_selection;
    AddChildsToSelection(all);
    std::vector<DopeSheetLevelId> ids;
    return ElementsToDelete(*this, all, m_levelIds, ids) && !scene->CanDeleteLevelList(ids);
}

void TL_LumwickLayerList::DeleteSelection()
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene)
        return;
    TL_Selection all = m_selection;
    AddChildsToSelection(all);
    std::vector<DopeSheetLevelId> ids;
    for (int r = all.GetFirstLayer(); r != -1; r = all.GetNextLayer())
        if (r >= 0 && r < int(m_levelIds.size()))
            ids.push_back(m_levelIds[std::size_t(r)]);
    if (ids.empty())
        return;
    // The whole list goes into one command, so a parent and its children come back together with a
    // single undo.
    Execute(new DC_RemoveLevelCommand(m_animationSet, true, scene->GetId(), ids), EditLabel("Delete Element"));
}

// Must be called before the tree is touched, because the command stands for the order to return
// to. It gets its own copy of the cell iterator. A null result is allowed: RecordOrderChange then
// records nothing.
std::unique_ptr<UT_Command> TL_LumwickLayerList::SaveCompositionOrder() const
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !m_animationSet || !m_cellIterator)
        return nullptr;
    return std::make_unique<DC_ReSwitchLevelCommand>(m_animationSet, true, AS_CellIterator(*m_cellIterator),
                                                     scene->GetId());
}

// The change has already been made by the time this runs, so the reverse command is only added and
// not executed. Comparing SceneState with the text taken beforehand keeps a move that changed
// nothing from leaving an empty undo step.
void TL_LumwickLayerList::RecordOrderChange(std::unique_ptr<UT_Command> reverse, const UT_String& label,
                                            const std::string& before)
{
    UT_UndoRedoManager* undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    if (undo && reverse && SceneState() != before)
        undo->AddUndo(reverse, label);
}

// Gives the selected rows that have no selected row above them in the tree. Children travel with
// their parent, so moving them separately as well would pull them out of it.
std::vector<DopeSheetLevelId> TL_LumwickLayerList::TopMostSelectedIds() const
{
    AS_CompositionOrder* order = Order();
    std::vector<DopeSheetLevelId> ids;
    if (!order)
        return ids;
    TL_Selection sorted = m_selection;
    // The skipping below only works when a parent is met before its children, hence the ascending
    // order.
    sorted.AscendOrder();
    int skipUntil = -1;
    for (int r = sorted.GetFirstLayer(); r != -1; r = sorted.GetNextLayer()) {
        if (r < skipUntil)
            continue;
        if (r < 0 || r >= int(m_levelIds.size()))
            continue;
        ids.push_back(m_levelIds[std::size_t(r)]);
        // SubtreeEnd is used as an exclusive bound. If it gives 5 for row 2, the selected rows 3
        // and 4 are passed over and row 5 is taken again.
        skipUntil = SubtreeEnd(r);
    }
    return ids;
}

void TL_LumwickLayerList::AnnounceOrderChange()
{
    // The list brings its own rows up to date first, so listeners that ask it for rows during the
    // notifications below see the new order.
    MarkForUpdate(true);
    Update(true);
    NotifySelectionListeners();
    NotifyListeners(0);
    CDopeSheetObj* scene = CurrentScene();
    if (scene && m_animationSet->GetDopeSheetNotifProxy())
        m_animationSet->GetDopeSheetNotifProxy()->NotifyCompositionOrder(
            this, AS_DopeSheetUpdateData::eCompositionOrderChanged, *scene);
}

void TL_LumwickLayerList::DetachSelection()
{
    AS_CompositionOrder* order = Order();
    if (!order)
        return;
    // The state text and the reverse command both have to be taken before the first ChangeParent;
    // afterwards they would describe the new order.
    const std::string before = SceneState();
    std::unique_ptr<UT_Command> reverse = SaveCompositionOrder();
    // The ids are collected once, before anything moves, and each is turned into an index only
    // when its turn comes, as every ChangeParent can shift the indices. Parent -1 stands for the
    // top level.
    for (DopeSheetLevelId id : TopMostSelectedIds())
        order->ChangeParent(order->GetIdxFromLevelId(id), -1);
    RecordOrderChange(std::move(reverse), EditLabel("Detach"), before);
    AnnounceOrderChange();
}

bool TL_LumwickLayerList::CanCopySelection(bool clone) const
{
    if (m_selection.GetNumberOfLayers() != 1 || !m_cellIterator)
        return false;
    // The level asked is the current one of the cell iterator, the same one CopySelection takes as
    // its source; the selection only contributes the rule that exactly one row is selected. The
    // cast gives null for a level that is not an AS_ClonableLevel, which counts as no.
    auto* level = dynamic_cast<AS_ClonableLevel*>(m_cellIterator->GetCurrentLevelPtr());
    return level && (clone ? level->IsClonable() : level->IsDuplicatable());
}

void TL_LumwickLayerList::CopySelection(bool clone)
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !m_cellIterator)
        return;
    const DopeSheetLevelId source = m_cellIterator->GetCurrentLevelId();
    if (clone)
        Execute(new DC_CloneLevelCommand(m_animationSet, true, *m_cellIterator, scene->GetId(), source),
                EditLabel("Clone Element"));
    else
        Execute(new DC_DuplicateLevelCommand(m_animationSet, true, *m_cellIterator, scene->GetId(), source),
                EditLabel("Duplicate Element"));
}

// Reordering and reparenting

bool TL_LumwickLayerList::IsMoveableParentSelected(int row) const
{
    AS_CompositionOrder* order = Order();
    if (!order)
        return false;
    // Climbs from the row towards the top level and goes on only past ancestors that are selected
    // but cannot move. The first moveable ancestor gives true, and the first one that is neither
    // selected nor moveable gives false. For row 4 under a fixed row 3 under a moveable row 1, the
    // answer is true if row 3 is selected and false if not.
    for (int parent = order->GetParentIdx(row); parent >= 0; parent = order->GetParentIdx(parent)) {
        TL_Layer* layer = GetInternalLayer(parent);
        const bool moveable = layer && layer->IsMoveable();
        if (!m_selection.IsLayerIncluded(parent) || moveable)
            return moveable;
    }
    return false;
}

bool TL_LumwickLayerList::TestInternalMoveLayerOnLayer(int row, int target, bool attach, bool after) const
{
    AS_CompositionOrder* order = Order();
    TL_Layer* layer = GetInternalLayer(row);
    if (!order || !layer)
        return false;
    if (!layer->IsMoveable() && !IsMoveableParentSelected(row))
        return false;
    if (attach) {
        // Attaching to no row means moving to the top level, which needs no parent's consent.
        if (target == -1)
            return true;
        TL_Layer* to = GetInternalLayer(target);
        // The ancestor test keeps a row from being attached inside its own subtree, which would
        // close the tree into a loop.
        return to && layer->CanBeChild() && layer->CanBeChildOf(to) && !m_selection.IsLayerIncluded(target)
               && to->CanBeParent() && !order->IsAncestorOf(row, target);
    }
    TL_Layer* to = GetInternalLayer(target);
    if (!to || target == row)
        return false;
    // Places that would leave the row where it is are refused. If the next sibling of row 2 is row
    // 5, "before 5" is its present place, while "after 5" is a real move.
    const int depth = order->GetLevelDepth(row);
    if (order->GetLevelDepth(target) == depth) {
        if (target == FindInternalSameLevelNextLayerIndex(row) && !after)
            return false;
        if (target == FindInternalSameLevelPreviousLayerIndex(row) && after)
            return false;
    }
    if (after ? to->IsNextLayerFixed() : to->IsPreviousLayerFixed())
        return false;
    // Under the same parent only the order changes, so the questions about parenthood below are
    // not asked.
    const int parent = order->GetParentIdx(target);
    if (parent == order->GetParentIdx(row))
        return true;
    if (!layer->CanBeChild() || !layer->CanBeChildOf(to))
        return false;
    // A negative parent means the target is at the top level, where there is no row above to ask.
    if (parent >= 0) {
        TL_Layer* above = GetInternalLayer(parent);
        if (!above || !layer->CanBeChildOf(above) || !above->CanBeParent())
            return false;
    }
    return !order->IsAncestorOf(row, target);
}

// One refusing row refuses the whole move. Nested selected rows are tested too, although the move
// itself takes only the topmost ones, and an empty selection passes.
bool TL_LumwickLayerList::TestInternalMoveSelectionOnLayer(int target, bool attach, bool after) const
{
    TL_Selection walk = m_selection;
    for (int r = walk.GetFirstLayer(); r != -1; r = walk.GetNextLayer())
        if (!TestInternalMoveLayerOnLayer(r, target, attach, after))
            return false;
    return true;
}

bool TL_LumwickLayerList::TestMoveSelectionOnLayer(int target, bool asChild, bool after) const
{
    // Callers count visible rows, while the tests work on internal ones. With m_visibleLayers
    // holding 0, 3, 4, visible row 1 becomes internal row 3. Anything out of range becomes -1,
    // which means the top level when attaching.
    const int internal =
        target >= 0 && target < int(m_visibleLayers.size()) ? m_visibleLayers[std::size_t(target)] : -1;
    return TestInternalMoveSelectionOnLayer(internal, asChild, after);
}

void TL_LumwickLayerList::MoveSelectionOnLayer(int target, bool asChild, bool after)
{
    const int internal =
        target >= 0 && target < int(m_visibleLayers.size()) ? m_visibleLayers[std::size_t(target)] : -1;
    MoveInternalSelectionOnLayer(EditLabel("Move"), internal, asChild, after);
}

void TL_LumwickLayerList::MoveInternalSelectionOnLayer(const UT_String& label, int target, bool attach, bool after)
{
    AS_CompositionOrder* order = Order();
    // Without a target row there is nowhere to go, and nothing is recorded.
    if (!order || (target < 0 && !attach))
        return;
    const std::string before = SceneState();
    std::unique_ptr<UT_Command> reverse = SaveCompositionOrder();
    const std::vector<DopeSheetLevelId> ids = TopMostSelectedIds();
    // The target is remembered by id for the same reason as the moved rows: its index may shift
    // with each move, so it is looked up again on every pass.
    const DopeSheetLevelId targetId =
        target >= 0 && target < int(m_levelIds.size()) ? m_levelIds[std::size_t(target)] : AS_NoLevelId;
    for (DopeSheetLevelId id : ids) {
        const int node = order->GetIdxFromLevelId(id);
        const int to = targetId != AS_NoLevelId ? order->GetIdxFromLevelId(targetId) : -1;
        if (node >= 0)
            MoveInternalLayerOnLayer(node, to, attach, after);
    }
    RecordOrderChange(std::move(reverse), label, before);
    AnnounceOrderChange();
}

void TL_LumwickLayerList::MoveInternalLayerOnLayer(int node, int target, bool attach, bool after)
{
    AS_CompositionOrder* order = Order();
    if (!order)
        return;
    if (attach) {
        order->ChangeParent(node, target);
        return;
    }
    if (target < 0)
        return;
    // Reordering works among siblings, so the row is first put under the target's parent. That
    // renumbers the tree, and both indices must be fetched again from their ids before the
    // reorder.
    if (order->GetParentIdx(node) != order->GetParentIdx(target)) {
        const DopeSheetLevelId id = order->GetLevelId(node);
        const DopeSheetLevelId targetId = order->GetLevelId(target);
        order->ChangeParent(node, order->GetParentIdx(target));
        node = order->GetIdxFromLevelId(id);
        target = order->GetIdxFromLevelId(targetId);
    }
    // ReorderLevel takes the opposite flag, true for a place before the target.
    order->ReorderLevel(node, target, !after);
}

int TL_LumwickLayerList::PreviousSibling(int row) const
{
    return FindInternalSameLevelPreviousLayerIndex(row);
}

int TL_LumwickLayerList::FirstSelectedRow() const
{
    TL_Selection walk = m_selection;
    return walk.GetFirstLayer();
}

void TL_LumwickLayerList::SendToBackSelection()
{
    // Follows the next siblings to the last one. With siblings at rows 2, 5 and 7 and row 2
    // selected, last goes from 5 to 7 and the move lands after row 7. Without a next sibling it
    // stays -1, and the move returns before recording anything.
    int last = FindInternalSameLevelNextLayerIndex(FirstSelectedRow());
    for (int next = last; next >= 0; next = FindInternalSameLevelNextLayerIndex(next))
        last = next;
    MoveInternalSelectionOnLayer(EditLabel("Send To Back"), last, false, true);
}

void TL_LumwickLayerList::SendBackwardSelection()
{
    MoveInternalSelectionOnLayer(EditLabel("Send Backward"), FindInternalSameLevelNextLayerIndex(FirstSelectedRow()),
                                 false, true);
}

void TL_LumwickLayerList::BringForwardSelection()
{
    MoveInternalSelectionOnLayer(EditLabel("Bring Forward"), PreviousSibling(FirstSelectedRow()), false, false);
}

void TL_LumwickLayerList::BringToFrontSelection()
{
    int first = PreviousSibling(FirstSelectedRow());
    // Climbs over moveable siblings and stops at one that cannot move. With siblings at rows 1, 3,
    // 4 and 6, row 6 selected and row 1 fixed, first ends at 3.
    for (int previous = first; previous >= 0; previous = PreviousSibling(previous)) {
        TL_Layer* row = GetInternalLayer(previous);
        if (!row || !row->IsMoveable())
            break;
        first = previous;
    }
    MoveInternalSelectionOnLayer(EditLabel("Bring To Front"), first, false, false);
}

bool TL_LumwickLayerList::IsAttachToNextObjectPossible() const
{
    if (m_selection.GetNumberOfLayers() != 1)
        return false;
    const int row = FirstSelectedRow();
    TL_Layer* layer = GetInternalLayer(row);
    const int next = FindInternalSameLevelNextLayerIndex(row);
    // The row itself has to be moveable here, which is stricter than the move test, where a
    // moveable ancestor can be enough. The last argument has no effect when attaching.
    return layer && layer->IsMoveable() && next >= 0 && TestInternalMoveSelectionOnLayer(next, true, false);
}

void TL_LumwickLayerList::AttachToNextObject()
{
    const int next = FindInternalSameLevelNextLayerIndex(FirstSelectedRow());
    // This check cannot be left to the move: when attaching, a target of -1 means the top level,
    // so the row would be detached from its parent instead.
    if (next < 0)
        return;
    MoveInternalSelectionOnLayer(EditLabel("Attach to Next Object"), next, true, false);
}

// Compares kinds only and does not tell whether this very row owns the group. Skin and bone groups
// both belong to skeleton rows; a group kind not listed has no parent row.
bool TL_LumwickLayerList::IsLayerParentOfGroup(const TL_Layer* row, const TL_GroupLayer* group) const
{
    if (!row || !group)
        return false;
    switch (group->GetGroupKind()) {
    case TL_GroupLayer::eSkinGroup:
    case TL_GroupLayer::eBoneGroup:
        return row->GetLayerType() == eSkeletonLayer;
    case TL_GroupLayer::eEffectGroup:
        return row->GetLayerType() == eEffectLayer;
    default:
        return false;
    }
}
