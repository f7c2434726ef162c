/*
 * Turns timeline menu and toolbar commands into calls on the layer list, the timeline or its
 * tracks view, and tells the command UI when each may be chosen. Most commands come as a pair: an
 * On handler that acts and an OnUpdate handler that sets the enabled state, and for some the check
 * mark and text. Nearly all go through Layers(), which yields a list only while the bound
 * project's scene is also the scene of the global cell iterator. That iterator is shared state: it
 * supplies the current level, the composition order and the cell selection that many rules read.
 * Zoom and motion capture need only a timeline.
 */
#include "GUI/Timeline/TL_TimelineCommandHandlerQT.h"

#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/TimelineControls/TL_Layer.h"
#include "GUI/TimelineControls/TL_LayerKinds.h"
#include "GUI/TimelineControls/TL_TracksView.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

namespace {

// The one shared cursor behind the rules here. It is also used as an AS_CellIterator below, both
// through a const reference and as the source of local iterators.
AS_GlobalCellIteratorObservable& HandlerGlobal()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// "Turn On %S" and the like, the word translated too.
UT_String HandlerSwitchText(const char* pattern, const char* word)
{
    // Pattern and word are looked up separately, so a translation can place %S anywhere in the
    // phrase. For example "Turn On %S" with "So&und Playback" becomes "Turn On So&und Playback".
    // The replacement runs after the pattern's translation, so a translated pattern must keep the
    // %S or the word is lost.
    return UT_String(QCoreApplication::translate("TL_TimelineCommandHandlerQT", pattern)
                         .replace(QStringLiteral("%S"), QCoreApplication::translate("TL_TimelineCommandHandlerQT", word)));
}

AS_DopeSheetLevelObj* CurrentLevel()
{
    // Null when the cursor stands on no level, so callers test it before asking for a level id.
    return HandlerGlobal().GetCurrentLevelPtr();
}

AS_CompositionOrder* CurrentOrder()
{
    return HandlerGlobal().GetCompositionOrder();
}

// Shared rule of the keyframe commands that work on a peg-based or a bone level. It reads the
// cursor's current level, not the rows of the selection, and does not test the scene itself, so
// callers check Layers() first.
bool PegBasedOrBone()
{
    return HandlerGlobal().GetCurrentPegLevelBasePtr() || HandlerGlobal().GetCurrentBoneLevelPtr();
}

// The siblings of the current level, in order; own is its place there or -1.
std::vector<int> CurrentSiblings(int& own)
{
    // Set before the early return, so that a caller sees -1 when there is no current level or
    // order, whatever it passed in.
    own = -1;
    std::vector<int> siblings;
    AS_DopeSheetLevelObj* level = CurrentLevel();
    AS_CompositionOrder* order = CurrentOrder();
    if (!level || !order)
        return siblings;
    const int parent = order->GetParentIdxOfLevel(level->GetLevelId());
    const int self = order->GetIdxFromLevelId(level->GetLevelId());
    // The number of children is not asked for: the walk ends at the first negative index. With
    // children at indices 4, 7 and 9 and the current level at 7, the result is {4, 7, 9} and own
    // is 1, a position in the list and not a composition index.
    for (int i = 0;; ++i) {
        const int child = order->GetChildIndex(parent, i, true);
        if (child < 0)
            break;
        // Taken before the push, while the size still equals the position this child is about to
        // get.
        if (child == self)
            own = int(siblings.size());
        siblings.push_back(child);
    }
    return siblings;
}

// True as soon as one level of the cell selection is a vector drawing level; the others may be of
// another kind. Used for both note level commands.
bool SelectionHasVectorLevel()
{
    // The walk moves a local iterator, so NextLevel is not called on the shared cursor that the
    // other rules depend on.
    AS_CellIterator it(HandlerGlobal());
    if (it.IsEmptySelection() || !it.TopLeft())
        return false;
    // The body runs before the first NextLevel, so the top level is examined too. That relies on
    // TopLeft having succeeded just above.
    do {
        if (AS_DopeSheetLevelObj* level = it.GetCurrentLevelPtr(); level && level->GetLevelType() == eVectorDrawingLevel)
            return true;
    } while (it.NextLevel());
    return false;
}

} // namespace

TL_TimelineCommandHandlerQT::TL_TimelineCommandHandlerQT()
{
    SetDockTarget(this);
}

// The gate for nearly all commands. It follows timeline, layer list, project and current scene,
// giving up at the first null, then compares that scene with the cursor's. A non-null result
// therefore also proves that m_timeline is set, which is why handlers below use m_timeline
// directly after testing Layers(). Null means "do nothing" to a command and "disabled" to an
// update.
TL_LumwickLayerList* TL_TimelineCommandHandlerQT::Layers() const
{
    TL_LumwickLayerList* layers = m_timeline ? m_timeline->GetLayerList() : nullptr;
    CAnimationSetObj* project = layers ? layers->GetAnimationSet() : nullptr;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    // The scene's cursor must be on the bound project's scene: menus update
    // at idle time, also while a project is opened or closed.
    if (!scene || HandlerGlobal().GetDopeSheet() != scene || !HandlerGlobal().GetCompositionOrder())
        return nullptr;
    return layers;
}

// Gives a row index only for a selection of exactly one row: row 3 alone gives 3, rows 3 and 4
// together give -1, as does an empty selection or a closed gate. A result of 0 or more thus
// implies that Layers() is not null.
int TL_TimelineCommandHandlerQT::OnlyRow() const
{
    TL_LumwickLayerList* layers = Layers();
    if (!layers)
        return -1;
    TL_Selection selection = layers->GetInternalSelection();
    return selection.GetNumberOfLayers() == 1 ? selection.GetFirstLayer() : -1;
}

// Adds the Layers() test to the given rule and tolerates a null cmdUI. The rule is evaluated
// before this function is entered, so the test here can't protect it: a caller whose rule
// dereferences Layers() must put its own Layers() test in front.
void TL_TimelineCommandHandlerQT::Enable(GUT_CmdUI* cmdUI, bool rule) const
{
    if (cmdUI)
        cmdUI->SetEnabled(Layers() && rule);
}

// The scene-planning tools.

bool TL_TimelineCommandHandlerQT::IsDeletePossible()
{
    // One rule for both OnDelete and OnUpdateDelete, so the command and its enabled state can't
    // drift apart.
    TL_LumwickLayerList* layers = Layers();
    return layers && layers->IsDeleteCellsPossible();
}

void TL_TimelineCommandHandlerQT::OnDelete()
{
    // Layers() needs no null test here because IsDeletePossible() is only true when it returned a
    // list.
    if (IsDeletePossible())
        Layers()->DeleteCells();
}

// The three motion capture calls depend only on the timeline and not on Layers(), so they are
// forwarded even when the cursor is on another scene or there is no scene at all.
void TL_TimelineCommandHandlerQT::OnMotionCaptureStart()
{
    if (m_timeline)
        m_timeline->OnMotionCaptureStart();
}

void TL_TimelineCommandHandlerQT::OnMotionCaptureEnd()
{
    if (m_timeline)
        m_timeline->OnMotionCaptureEnd();
}

void TL_TimelineCommandHandlerQT::OnMotionCaptureFrame(int frame)
{
    if (m_timeline)
        m_timeline->OnMotionCaptureFrame(frame);
}

void TL_TimelineCommandHandlerQT::OnSelectAll()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->SelectAll();
}

void TL_TimelineCommandHandlerQT::OnDeselectAll()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->DeselectAll();
}

void TL_TimelineCommandHandlerQT::OnUpdateDeselectAll(GUT_CmdUI* cmdUI)
{
    // The rule counts selected rows, not selected cells. With no row selected there is nothing to
    // deselect and the command is greyed.
    Enable(cmdUI, Layers() && Layers()->GetInternalSelection().GetNumberOfLayers() > 0);
}

// Rows.

void TL_TimelineCommandHandlerQT::OnDopeSheetDeleteElement()
{
    // There are three outcomes: a selection that can be deleted is deleted, one holding the last
    // elements gets the message, and any other does nothing. The deletable case is tested first,
    // so the message appears only after deletion has been ruled out.
    TL_LumwickLayerList* layers = Layers();
    if (layers && layers->IsSelectionCanBeDeleted())
        layers->DeleteSelection();
    else if (layers && layers->IsSelectionTheLastElements())
        UT_WarningMessage(UT_String(QCoreApplication::translate(
            "TL_TimelineCommandHandlerQT", "A scene keeps at least one drawing, image or sound element: add another "
                                           "element before you delete this one.")));
}

void TL_TimelineCommandHandlerQT::OnUpdateDopeSheetDeleteElement(GUT_CmdUI* cmdUI)
{
    // Offered on the last elements too, so that choosing it says why they stay.
    Enable(cmdUI, Layers() && (Layers()->IsSelectionCanBeDeleted() || Layers()->IsSelectionTheLastElements()));
}

void TL_TimelineCommandHandlerQT::OnDopeSheetRenameElement()
{
    // The command repeats the rule of its update handler, so calling it without a preceding update
    // still does nothing when renaming is not possible. Many handlers below follow this pattern; a
    // changed rule has to be changed in both halves.
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->CanRenameSelection())
        layers->RenameSelection();
}

void TL_TimelineCommandHandlerQT::OnUpdateDopeSheetRenameElement(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->CanRenameSelection());
}

void TL_TimelineCommandHandlerQT::OnCloneColumn()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->CanCloneSelection())
        layers->CloneSelection();
}

void TL_TimelineCommandHandlerQT::OnUpdateCloneColumn(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->CanCloneSelection());
}

void TL_TimelineCommandHandlerQT::OnDuplicateColumn()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->CanDuplicateSelection())
        layers->DuplicateSelection();
}

void TL_TimelineCommandHandlerQT::OnUpdateDuplicateColumn(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->CanDuplicateSelection());
}

// Selection and navigation.

void TL_TimelineCommandHandlerQT::OnSelectParent()
{
    // The case without a parent is not tested here but left to SelectParent; only the update
    // handler looks it up.
    if (TL_LumwickLayerList* layers = Layers())
        layers->SelectParent();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectParent(GUT_CmdUI* cmdUI)
{
    AS_DopeSheetLevelObj* level = CurrentLevel();
    AS_CompositionOrder* order = CurrentOrder();
    // A negative parent index means that the level has no parent, while 0 is a valid index, hence
    // the comparison with >= 0. The order of the tests matters: level and order are used only once
    // both are known to be set.
    Enable(cmdUI, Layers() && level && order && order->GetParentIdxOfLevel(level->GetLevelId()) >= 0);
}

void TL_TimelineCommandHandlerQT::OnSelectChild()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->SelectChild();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectChild(GUT_CmdUI* cmdUI)
{
    AS_DopeSheetLevelObj* level = CurrentLevel();
    AS_CompositionOrder* order = CurrentOrder();
    // Asking for child number 0 is enough to learn whether there are children at all. The last
    // argument is the same as in CurrentSiblings, so both look at the children in the same way.
    Enable(cmdUI, Layers() && level && order && order->GetChildIndexOfLevel(level->GetLevelId(), 0, true) >= 0);
}

void TL_TimelineCommandHandlerQT::OnSelectNextChild()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->SelectNextChild();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectNextChild(GUT_CmdUI* cmdUI)
{
    int own = -1;
    // Without a valid scene the cursor is not consulted; the list stays empty and own stays -1,
    // which disables the command.
    const std::vector<int> siblings = Layers() ? CurrentSiblings(own) : std::vector<int>();
    // The current level must be found and must not be the last. With three siblings, own 1 passes
    // because 2 < 3, and own 2 fails because 3 < 3 is false. There is no wrapping round to the
    // first.
    Enable(cmdUI, Layers() && own >= 0 && own + 1 < int(siblings.size()));
}

void TL_TimelineCommandHandlerQT::OnSelectPreviousChild()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->SelectPreviousChild();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectPreviousChild(GUT_CmdUI* cmdUI)
{
    int own = -1;
    if (Layers())
        CurrentSiblings(own);
    // Only the position is needed, so the returned list is dropped. The test own > 0 rejects both
    // the first sibling (0) and a level that was not found (-1).
    Enable(cmdUI, Layers() && own > 0);
}

void TL_TimelineCommandHandlerQT::OnShowAll()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->ShowAll(true);
}

void TL_TimelineCommandHandlerQT::OnUpdateShowAll(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->HasHiddenElement());
}

void TL_TimelineCommandHandlerQT::OnHideAll()
{
    // The call is about the other elements, so it needs a selection to tell them from; the update
    // handler accordingly asks for at least one selected row.
    if (TL_LumwickLayerList* layers = Layers())
        layers->ShowAllOtherElements(false);
}

void TL_TimelineCommandHandlerQT::OnUpdateHideAll(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->GetInternalSelection().GetNumberOfLayers() > 0);
}

void TL_TimelineCommandHandlerQT::OnSelectChilds()
{
    TL_LumwickLayerList* layers = Layers();
    if (!layers)
        return;
    // A local copy is extended and then written back, so the list keeps its old selection until
    // SetInternalSelection. The listeners are told after that, since one that reads the selection
    // on being notified would otherwise find the old one.
    TL_Selection selection = layers->GetInternalSelection();
    layers->AddChildsToSelection(selection);
    layers->SetInternalSelection(selection);
    layers->NotifySelectionListeners();
    layers->NotifyListeners(0);
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectChilds(GUT_CmdUI* cmdUI)
{
    TL_LumwickLayerList* layers = Layers();
    // Children are recognised by depth alone: the row right after the only selected one must lie
    // deeper. Depths 1 then 2 enable the command, depths 1 then 1 do not. The last row has no
    // follower, and the bounds test keeps r + 1 inside the list.
    const int r = OnlyRow();
    bool rule = false;
    if (layers && r >= 0 && r + 1 < layers->GetNumberOfInternalLayers()) {
        TL_Layer* row = layers->GetInternalLayer(r);
        TL_Layer* next = layers->GetInternalLayer(r + 1);
        rule = row && next && next->GetDepth() > row->GetDepth();
    }
    Enable(cmdUI, Layers() && rule);
}

// Colours and stacking order.

void TL_TimelineCommandHandlerQT::OnDefaultElementColor()
{
    // OnlyRow() returns -1 whenever Layers() is null, so this one test covers both the missing
    // list and a selection of no row or of several.
    if (OnlyRow() >= 0)
        Layers()->SetSelectionDefaultColors();
}

void TL_TimelineCommandHandlerQT::OnUpdateDefaultElementColor(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && OnlyRow() >= 0);
}

namespace {

// Shared by "to front" and "forward", as both need a row before this one on the same level. The
// IsMoveable test is made on that previous row. CanSendBackward tests the given row instead, so in
// both cases it is the earlier row of the pair that must be moveable.
bool CanBringForward(TL_LumwickLayerList* layers, int r)
{
    // OnlyRow() passes -1 for anything but a single selected row, so those cases are turned away
    // before the index is used.
    if (!layers || r < 0)
        return false;
    const int p = layers->FindInternalSameLevelPreviousLayerIndex(r);
    TL_Layer* previous = p >= 0 ? layers->GetInternalLayer(p) : nullptr;
    return previous && previous->IsMoveable();
}

// Shared by "to back" and "backward". A null list or a negative row makes row null, and the &&
// chain then stops before layers is used again.
bool CanSendBackward(TL_LumwickLayerList* layers, int r)
{
    TL_Layer* row = layers && r >= 0 ? layers->GetInternalLayer(r) : nullptr;
    return row && row->IsMoveable() && layers->FindInternalSameLevelNextLayerIndex(r) >= 0;
}

} // namespace

void TL_TimelineCommandHandlerQT::OnElementBringToFront()
{
    // Both arguments are worked out afresh on each call. A true result means the list passed in
    // was not null, so the call below needs no further test.
    if (CanBringForward(Layers(), OnlyRow()))
        Layers()->BringToFrontSelection();
}

void TL_TimelineCommandHandlerQT::OnUpdateElementBringToFront(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && CanBringForward(Layers(), OnlyRow()));
}

void TL_TimelineCommandHandlerQT::OnElementBringForward()
{
    if (CanBringForward(Layers(), OnlyRow()))
        Layers()->BringForwardSelection();
}

void TL_TimelineCommandHandlerQT::OnUpdateElementBringForward(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && CanBringForward(Layers(), OnlyRow()));
}

void TL_TimelineCommandHandlerQT::OnElementSendBackward()
{
    if (CanSendBackward(Layers(), OnlyRow()))
        Layers()->SendBackwardSelection();
}

void TL_TimelineCommandHandlerQT::OnUpdateElementSendBackward(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && CanSendBackward(Layers(), OnlyRow()));
}

void TL_TimelineCommandHandlerQT::OnElementSendToBack()
{
    if (CanSendBackward(Layers(), OnlyRow()))
        Layers()->SendToBackSelection();
}

void TL_TimelineCommandHandlerQT::OnUpdateElementSendToBack(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && CanSendBackward(Layers(), OnlyRow()));
}

// Hierarchy and display state.

void TL_TimelineCommandHandlerQT::OnAttachToNextObject()
{
    // Whether attaching is possible is decided by the list itself; the same question is asked in
    // the update handler. Detach, select children, collapse and show or hide work the same way.
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsAttachToNextObjectPossible())
        layers->AttachToNextObject();
}

void TL_TimelineCommandHandlerQT::OnUpdateAttachToNextObject(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsAttachToNextObjectPossible());
}

void TL_TimelineCommandHandlerQT::OnDetachFromParent()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsDetachFromParentPossible())
        layers->DetachSelection();
}

void TL_TimelineCommandHandlerQT::OnUpdateDetachFromParent(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsDetachFromParentPossible());
}

void TL_TimelineCommandHandlerQT::OnSelectChildren()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsSelectChildrenPossible())
        layers->SelectChildren();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectChildren(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsSelectChildrenPossible());
}

void TL_TimelineCommandHandlerQT::OnCollapseExpand()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsCollapseExpandPossible())
        layers->CollapseExpand();
}

void TL_TimelineCommandHandlerQT::OnUpdateCollapseExpand(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsCollapseExpandPossible());
}

void TL_TimelineCommandHandlerQT::OnShowEffectParameters()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsShowEffectParametersPossible())
        layers->ShowEffectParameters();
}

// Beyond the enabled state this sets a check and a text, so it tests cmdUI itself instead of going
// through Enable(). When several rows are selected, the first one decides what is displayed.
void TL_TimelineCommandHandlerQT::OnUpdateShowEffectParameters(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    TL_LumwickLayerList* layers = Layers();
    TL_Layer* first = nullptr;
    if (layers && layers->IsShowEffectParametersPossible()) {
        TL_Selection selection = layers->GetInternalSelection();
        first = layers->GetInternalLayer(selection.GetFirstLayer());
    }
    // The cast of a null pointer gives null, so a missing row and a row that is not an effect end
    // in the same branch: disabled, unchecked, and with the text left as it was.
    auto* effect = dynamic_cast<TL_EffectLayer*>(first);
    if (!effect) {
        cmdUI->SetEnabled(false);
        cmdUI->SetCheck(false, true);
        return;
    }
    // An effect whose child groups are included counts as showing its parameters. The check tells
    // that state while the text names what choosing the command would do, so a shown effect is
    // checked and reads "Hide".
    const bool shown = effect->IncludeChildGroups();
    // An effect without parameters is greyed but still gets its check and text, so the item never
    // keeps wording from a row selected earlier.
    cmdUI->SetEnabled(effect->HasParameters());
    cmdUI->SetCheck(shown, false);
    cmdUI->SetText(HandlerSwitchText(shown ? "Hide %S" : "Show %S", "&Effect Parameters"));
}

void TL_TimelineCommandHandlerQT::OnShowAllEffectsParameters()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->ShowAllEffectsParameters();
}

void TL_TimelineCommandHandlerQT::OnUpdateShowAllEffectsParameters(GUT_CmdUI* cmdUI)
{
    // Showing and hiding all parameters have the same rule: there must be effects. Whether they
    // are already shown or hidden is not considered, so both commands are enabled together. The
    // note level pair below does likewise.
    Enable(cmdUI, Layers() && Layers()->HasEffects());
}

void TL_TimelineCommandHandlerQT::OnHideAllEffectsParameters()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->HideAllEffectsParameters();
}

void TL_TimelineCommandHandlerQT::OnUpdateHideAllEffectsParameters(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->HasEffects());
}

void TL_TimelineCommandHandlerQT::OnShowAllNoteLevels()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->ShowHideAllNoteLevels(true);
}

void TL_TimelineCommandHandlerQT::OnUpdateShowAllNoteLevels(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->HasNoteLevels());
}

void TL_TimelineCommandHandlerQT::OnHideAllNoteLevels()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->ShowHideAllNoteLevels(false);
}

void TL_TimelineCommandHandlerQT::OnUpdateHideAllNoteLevels(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->HasNoteLevels());
}

void TL_TimelineCommandHandlerQT::OnShowHide()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsShowHidePossible())
        layers->ShowHide();
}

void TL_TimelineCommandHandlerQT::OnUpdateShowHide(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsShowHidePossible());
}

void TL_TimelineCommandHandlerQT::OnFileImport()
{
    // A static function that needs no layer list, so the scene test is made only in the update
    // handler.
    TL_LumwickLayerList::FileImport();
}

void TL_TimelineCommandHandlerQT::OnUpdateFileImport(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() != nullptr);
}

void TL_TimelineCommandHandlerQT::OnLockAll()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->LockAll();
}

void TL_TimelineCommandHandlerQT::OnUpdateLockAll(GUT_CmdUI* cmdUI)
{
    // Nothing is required beyond a valid scene; the state of the rows plays no part. The other
    // rules written with "&& true" mean the same.
    Enable(cmdUI, Layers() && true);
}

void TL_TimelineCommandHandlerQT::OnUnlockAll()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->UnlockAll();
}

void TL_TimelineCommandHandlerQT::OnUpdateUnlockAll(GUT_CmdUI* cmdUI)
{
    // Unlocking is offered only when there is a locked row to find. The flag sets this apart from
    // OnUpdateUnlock, which passes true, so the two may differ at the same moment.
    Enable(cmdUI, Layers() && Layers()->HasLockedRow(false));
}

void TL_TimelineCommandHandlerQT::OnUnlock()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->Unlock();
}

void TL_TimelineCommandHandlerQT::OnUpdateUnlock(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->HasLockedRow(true));
}

void TL_TimelineCommandHandlerQT::OnLock()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->Lock();
}

void TL_TimelineCommandHandlerQT::OnUpdateLock(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && true);
}

void TL_TimelineCommandHandlerQT::OnLockOthers()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->LockOthers();
}

void TL_TimelineCommandHandlerQT::OnUpdateLockOthers(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && true);
}

void TL_TimelineCommandHandlerQT::OnSetAsNoteLevel()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->SetAsNoteLevel(true);
}

void TL_TimelineCommandHandlerQT::OnUpdateSetAsNoteLevel(GUT_CmdUI* cmdUI)
{
    // Whether a level already is a note level is not looked at, so setting and unsetting are
    // enabled together. The rule reads the cell selection of the cursor, not the selected rows of
    // the list.
    Enable(cmdUI, Layers() && SelectionHasVectorLevel());
}

void TL_TimelineCommandHandlerQT::OnUnsetAsNoteLevel()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->SetAsNoteLevel(false);
}

void TL_TimelineCommandHandlerQT::OnUpdateUnsetAsNoteLevel(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && SelectionHasVectorLevel());
}

// Sound.

void TL_TimelineCommandHandlerQT::OnShowSoundWaveforms()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->ShowSoundWaveform();
}

void TL_TimelineCommandHandlerQT::OnUpdateShowSoundWaveforms(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    TL_LumwickLayerList* layers = Layers();
    // With no list the item is disabled, unchecked and reads "Show". With one, the check follows
    // the current state and the text offers the opposite: waveforms drawn means checked and "Hide
    // Sou&nd Waveforms".
    const bool on = layers && layers->MustDrawSoundWaveforms();
    cmdUI->SetEnabled(layers != nullptr);
    cmdUI->SetCheck(on, false);
    cmdUI->SetText(HandlerSwitchText(on ? "Hide %S" : "Show %S", "Sou&nd Waveforms"));
}

void TL_TimelineCommandHandlerQT::OnSoundPlayback()
{
    // The list itself is not used: Layers() serves as the test that m_timeline is set and shows
    // the current scene.
    if (Layers())
        m_timeline->OnSoundPlayback();
}

void TL_TimelineCommandHandlerQT::OnUpdateSoundPlayback(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    // The && keeps m_timeline from being used when there is no valid scene; the item then reads
    // "Turn On" and is disabled.
    const bool on = Layers() && m_timeline->IsSoundPlaybackOn();
    cmdUI->SetEnabled(Layers() != nullptr);
    cmdUI->SetCheck(on, false);
    cmdUI->SetText(HandlerSwitchText(on ? "Turn Off %S" : "Turn On %S", "So&und Playback"));
}

void TL_TimelineCommandHandlerQT::OnSoundScrubbing()
{
    if (Layers())
        m_timeline->OnSoundScrubbing();
}

void TL_TimelineCommandHandlerQT::OnUpdateSoundScrubbing(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    const bool on = Layers() && m_timeline->GetSoundScrubbing();
    // Scrubbing depends on sound playback and is greyed while GetSoundPlayback() is false. Check
    // and text still follow the scrubbing setting itself, so an item can be greyed and checked at
    // once.
    cmdUI->SetEnabled(Layers() && m_timeline->GetSoundPlayback());
    cmdUI->SetCheck(on, false);
    cmdUI->SetText(HandlerSwitchText(on ? "Turn Off %S" : "Turn On %S", "Sound Scru&bbing"));
}

void TL_TimelineCommandHandlerQT::OnRecordSound()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->RecordSound();
}

void TL_TimelineCommandHandlerQT::OnUpdateRecordSound(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    // May be null, which is taken as "not playing back" in the rule below.
    QUI_AppServices* app = QUI_AppServices::Get();
    TL_LumwickLayerList* layers = Layers();
    // With the sound commands turned off, only a selected sound row records.
    const bool anyRow = !UT_Config<UT_ConfigCore>::HasBool(UT_ConfigCore::eSoundCommands) ||
                        UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::eSoundCommands, true);
    // Three conditions must hold: a valid scene, no playback running, and either anyRow or a
    // possible edit selection. anyRow is false only when the option is present and set to false;
    // an option that was never stored counts as on. The list test comes first because the last
    // part dereferences it.
    cmdUI->SetEnabled(layers && !(app && app->InPlayback()) && (anyRow || layers->IsEditSelectionPossible()));
}

// Current frame and playback range.

void TL_TimelineCommandHandlerQT::OnChangeCurrentFrame()
{
    if (Layers())
        m_timeline->GetTracksView().ChangeCurrentFrame();
}

void TL_TimelineCommandHandlerQT::OnPlaybackRangeFree()
{
    if (Layers())
        m_timeline->GetTracksView().PlaybackRangeFree();
}

void TL_TimelineCommandHandlerQT::OnUpdatePlaybackRangeFree(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    cmdUI->SetEnabled(Layers() != nullptr);
    // Free and automatic fit form a pair read from one flag: this check follows it and the one of
    // the automatic fit shows its opposite. With a valid scene exactly one of the two is checked,
    // without one neither is.
    cmdUI->SetCheck(Layers() && m_timeline->GetTracksView().IsPlaybackRangeFree(), true);
}

void TL_TimelineCommandHandlerQT::OnPlaybackRangeAutomaticFit()
{
    if (Layers())
        m_timeline->GetTracksView().PlaybackRangeAutomaticFit();
}

void TL_TimelineCommandHandlerQT::OnUpdatePlaybackRangeAutomaticFit(GUT_CmdUI* cmdUI)
{
    if (!cmdUI)
        return;
    cmdUI->SetEnabled(Layers() != nullptr);
    cmdUI->SetCheck(Layers() && !m_timeline->GetTracksView().IsPlaybackRangeFree(), true);
}

void TL_TimelineCommandHandlerQT::OnChangePlaybackStartFrame()
{
    // The start and end frames can be changed by command only while the range is free. The test is
    // repeated here, so a call that arrives under automatic fit has no effect.
    if (Layers() && m_timeline->GetTracksView().IsPlaybackRangeFree())
        m_timeline->GetTracksView().ChangePlaybackStartFrame();
}

void TL_TimelineCommandHandlerQT::OnUpdateChangePlaybackStartFrame(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && m_timeline->GetTracksView().IsPlaybackRangeFree());
}

void TL_TimelineCommandHandlerQT::OnChangePlaybackEndFrame()
{
    if (Layers() && m_timeline->GetTracksView().IsPlaybackRangeFree())
        m_timeline->GetTracksView().ChangePlaybackEndFrame();
}

void TL_TimelineCommandHandlerQT::OnUpdateChangePlaybackEndFrame(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && m_timeline->GetTracksView().IsPlaybackRangeFree());
}

// Keyframes.

void TL_TimelineCommandHandlerQT::OnAddExposureKeyframe()
{
    // No rule on the kind of level is applied when adding or removing a keyframe; what the current
    // selection allows is left to the list.
    if (TL_LumwickLayerList* layers = Layers())
        layers->AddKeyframe();
}

void TL_TimelineCommandHandlerQT::OnUpdateAddExposureKeyframe(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && true);
}

void TL_TimelineCommandHandlerQT::OnRemoveExposureKeyframe()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->RemoveKeyframe();
}

void TL_TimelineCommandHandlerQT::OnUpdateRemoveExposureKeyframe(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && true);
}

void TL_TimelineCommandHandlerQT::OnRemoveAllKeyframes()
{
    // Uses the same rule as the update handler. It depends on the cursor's current level, so
    // moving the cursor can change the answer while the selected rows stay the same.
    if (TL_LumwickLayerList* layers = Layers(); layers && PegBasedOrBone())
        layers->RemoveAllKeyframes();
}

void TL_TimelineCommandHandlerQT::OnUpdateRemoveAllKeyframes(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && PegBasedOrBone());
}

void TL_TimelineCommandHandlerQT::OnResetSelectedElement()
{
    // Resetting accepts a camera level in addition to the levels that PegBasedOrBone() allows. The
    // brackets matter, since without them the camera test would bypass the null test on layers.
    if (TL_LumwickLayerList* layers = Layers();
        layers && (PegBasedOrBone() || HandlerGlobal().GetCurrentCameraLevelPtr()))
        layers->ResetSelectedElement();
}

void TL_TimelineCommandHandlerQT::OnUpdateResetSelectedElement(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && (PegBasedOrBone() || HandlerGlobal().GetCurrentCameraLevelPtr()));
}

void TL_TimelineCommandHandlerQT::OnToggleConstantZ()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && HandlerGlobal().GetCurrentPegLevelPtr())
        layers->OnSetConstantZ(true);
}

void TL_TimelineCommandHandlerQT::OnUpdateToggleConstantZ(GUT_CmdUI* cmdUI)
{
    // Stricter than PegBasedOrBone(): the current level must be available as a peg level, and
    // being a bone level is not enough by itself.
    Enable(cmdUI, Layers() && HandlerGlobal().GetCurrentPegLevelPtr() != nullptr);
}

void TL_TimelineCommandHandlerQT::OnSetNonConstantKeyframe()
{
    // Constant and non-constant keyframes go through the same list method and differ only in the
    // flag: false here, true in OnSetConstantKeyframe.
    if (TL_LumwickLayerList* layers = Layers(); layers && PegBasedOrBone())
        layers->OnSetConstantKeyframe(false);
}

void TL_TimelineCommandHandlerQT::OnUpdateSetNonConstantKeyframe(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && PegBasedOrBone());
}

void TL_TimelineCommandHandlerQT::OnSetConstantKeyframe()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && PegBasedOrBone())
        layers->OnSetConstantKeyframe(true);
}

void TL_TimelineCommandHandlerQT::OnUpdateSetConstantKeyframe(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && PegBasedOrBone());
}

void TL_TimelineCommandHandlerQT::OnUniformLeftKeyframe()
{
    // The first flag stands for the left side and the second for the right. This command passes
    // (true, false) and OnUniformRightKeyframe passes (false, true), so neither touches both sides
    // in one call.
    if (TL_LumwickLayerList* layers = Layers())
        layers->UniformKeyframe(true, false);
}

void TL_TimelineCommandHandlerQT::OnUpdateUniformLeftKeyframe(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && true);
}

void TL_TimelineCommandHandlerQT::OnUniformRightKeyframe()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->UniformKeyframe(false, true);
}

void TL_TimelineCommandHandlerQT::OnUpdateUniformRightKeyframe(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && true);
}

void TL_TimelineCommandHandlerQT::OnAddDefaultKeyframe()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->CanAddDefaultKeyframe())
        layers->AddDefaultKeyframe();
}

void TL_TimelineCommandHandlerQT::OnUpdateAddDefaultKeyframe(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->CanAddDefaultKeyframe());
}

// Cells and exposures.

void TL_TimelineCommandHandlerQT::OnCut()
{
    // The plain and the special cut share one method and one update rule; only the flag differs.
    // Unlike the paste commands, cut and copy don't repeat the rule here but leave an unsuitable
    // selection to the list.
    if (TL_LumwickLayerList* layers = Layers())
        layers->CutCells(false);
}

void TL_TimelineCommandHandlerQT::OnUpdateCut(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsCutCellsPossible());
}

void TL_TimelineCommandHandlerQT::OnCutSpecial()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->CutCells(true);
}

void TL_TimelineCommandHandlerQT::OnUpdateCutSpecial(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsCutCellsPossible());
}

void TL_TimelineCommandHandlerQT::OnCopy()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->CopyCells();
}

void TL_TimelineCommandHandlerQT::OnUpdateCopy(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsCopyCellsPossible());
}

void TL_TimelineCommandHandlerQT::OnPaste()
{
    // The three paste commands share one rule and are told apart by two flags: (false, false)
    // here, (true, true) for paste special and (true, false) for paste special again. The second
    // flag is thus all that separates the last two.
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsPasteCellsPossible())
        layers->PasteCells(false, false);
}

void TL_TimelineCommandHandlerQT::OnUpdatePaste(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsPasteCellsPossible());
}

void TL_TimelineCommandHandlerQT::OnPasteSpecial()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsPasteCellsPossible())
        layers->PasteCells(true, true);
}

void TL_TimelineCommandHandlerQT::OnUpdatePasteSpecial(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsPasteCellsPossible());
}

void TL_TimelineCommandHandlerQT::OnPasteSpecialAgain()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsPasteCellsPossible())
        layers->PasteCells(true, false);
}

void TL_TimelineCommandHandlerQT::OnUpdatePasteSpecialAgain(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsPasteCellsPossible());
}

void TL_TimelineCommandHandlerQT::OnUpdateDelete(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && IsDeletePossible());
}

void TL_TimelineCommandHandlerQT::OnSetExposureTo1()
{
    // The commands for 1, 2 and 3 differ only in this number and share the rule
    // IsEditExposurePossible(), so they are enabled and disabled together.
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsEditExposurePossible())
        layers->SetExposureTo(1);
}

void TL_TimelineCommandHandlerQT::OnUpdateSetExposureTo1(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsEditExposurePossible());
}

void TL_TimelineCommandHandlerQT::OnSetExposureTo2()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsEditExposurePossible())
        layers->SetExposureTo(2);
}

void TL_TimelineCommandHandlerQT::OnUpdateSetExposureTo2(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsEditExposurePossible());
}

void TL_TimelineCommandHandlerQT::OnSetExposureTo3()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsEditExposurePossible())
        layers->SetExposureTo(3);
}

void TL_TimelineCommandHandlerQT::OnUpdateSetExposureTo3(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsEditExposurePossible());
}

void TL_TimelineCommandHandlerQT::OnSetExposure()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsEditExposurePossible())
        layers->SetExposureTo(-1);
}

void TL_TimelineCommandHandlerQT::OnUpdateSetExposure(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsEditExposurePossible());
}

void TL_TimelineCommandHandlerQT::OnAddExposure()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsAddExposurePossible())
        layers->AddExposure();
}

void TL_TimelineCommandHandlerQT::OnUpdateAddExposure(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsAddExposurePossible());
}

void TL_TimelineCommandHandlerQT::OnRemoveExposure()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsRemoveExposurePossible())
        layers->RemoveExposure();
}

void TL_TimelineCommandHandlerQT::OnInsertBlankFrame()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsInsertBlankFramePossible())
        layers->InsertBlankFrame();
}

void TL_TimelineCommandHandlerQT::OnUpdateInsertBlankFrame(GUT_CmdUI* cmdUI)
{
    // The second condition refuses a selection of whole levels that spans more than one level.
    // Whole cells of a single level pass, and so does a partial selection over several levels.
    // OnInsertBlankFrame checks only IsInsertBlankFramePossible(), so this part belongs to the
    // enabled state alone.
    const AS_CellIterator& cells = HandlerGlobal();
    Enable(cmdUI, Layers() && Layers()->IsInsertBlankFramePossible() &&
                      !(cells.IsWholeLevels() && !cells.IsOneLevelSelection()));
}

void TL_TimelineCommandHandlerQT::OnRemoveBlankFrame()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsRemoveBlankFramePossible())
        layers->RemoveBlankFrame();
}

void TL_TimelineCommandHandlerQT::OnUpdateRemoveBlankFrame(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsRemoveBlankFramePossible());
}

void TL_TimelineCommandHandlerQT::OnDuplicateDrawing()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->DuplicateDrawing();
}

void TL_TimelineCommandHandlerQT::OnUpdateDuplicateDrawing(GUT_CmdUI* cmdUI)
{
    // One frame of a drawing element, with a drawing at it in one of the
    // selected levels.
    const AS_CellIterator& cells = HandlerGlobal();
    const int top = cells.GetTopFrame();
    bool exposed = false;
    // A negative top frame means no usable frame. Equal top and bottom mean exactly one: 12 to 12
    // goes on to the walk, 12 to 14 leaves exposed false.
    if (cells.GetNamedCellLevel() && top >= 0 && top == cells.GetBottomFrame()) {
        // A local iterator does the walking, leaving the shared cursor on its level while the menu
        // is being updated.
        AS_CellIterator walk(cells);
        // Stops at the first level with a drawing at the frame, since one is enough. FirstLevel()
        // returning false skips the loop altogether.
        for (bool more = walk.FirstLevel(); more && !exposed; more = walk.NextLevel()) {
            // Levels of another kind, and a null level, come out of the cast as null and simply
            // don't count, so a mixed selection can still enable the command.
            const auto* drawing = dynamic_cast<const AS_DrawingLevelObj*>(walk.GetCurrentLevelPtr());
            // IsEmpty takes a first and a last frame; passing top twice asks about that single
            // frame.
            exposed = drawing && !drawing->IsEmpty(top, top);
        }
    }
    Enable(cmdUI, exposed && Layers() && Layers()->HasAtLeastOneDrawingSelected());
}

void TL_TimelineCommandHandlerQT::OnUpdateRemoveExposure(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsRemoveExposurePossible());
}

void TL_TimelineCommandHandlerQT::OnZoomIn()
{
    // Zooming needs a timeline but no matching scene, so m_timeline is tested rather than
    // Layers(). Both tracks views get the same call; leaving one out would let their zoom steps
    // part.
    if (!m_timeline)
        return;
    m_timeline->GetTracksView().OnZoomIn();
    m_timeline->GetExtraTracksView().OnZoomIn();
}

void TL_TimelineCommandHandlerQT::OnUpdateZoomIn(GUT_CmdUI* cmdUI)
{
    // Enable() is avoided on purpose of the rule: it would add the Layers() test and grey the
    // command in a timeline without a valid scene, where OnZoomIn still works.
    if (cmdUI)
        cmdUI->SetEnabled(m_timeline != nullptr);
}

void TL_TimelineCommandHandlerQT::OnZoomOut()
{
    if (!m_timeline)
        return;
    m_timeline->GetTracksView().OnZoomOut();
    m_timeline->GetExtraTracksView().OnZoomOut();
}

void TL_TimelineCommandHandlerQT::OnUpdateZoomOut(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(m_timeline != nullptr);
}

// Bar timing and colours.

void TL_TimelineCommandHandlerQT::OnChangeBarStartFrame()
{
    // The non-null list also guarantees m_timeline, which supplies the tracks view that the change
    // is made with. The loop and duration commands below rely on the same guarantee.
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsChangeBarStartFramePossible())
        layers->ChangeBarStartFrame(m_timeline->GetTracksView());
}

void TL_TimelineCommandHandlerQT::OnUpdateChangeBarStartFrame(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsChangeBarStartFramePossible());
}

void TL_TimelineCommandHandlerQT::OnChangeNumberOfLoops()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsChangeNumberOfLoopsPossible())
        layers->ChangeNumberOfLoops(m_timeline->GetTracksView());
}

void TL_TimelineCommandHandlerQT::OnUpdateChangeNumberOfLoops(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsChangeNumberOfLoopsPossible());
}

void TL_TimelineCommandHandlerQT::OnChangeDuration()
{
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->IsChangeDurationPossible())
        layers->ChangeDuration(m_timeline->GetTracksView());
}

void TL_TimelineCommandHandlerQT::OnUpdateChangeDuration(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->IsChangeDurationPossible());
}

void TL_TimelineCommandHandlerQT::OnChangeElementBkColor()
{
    // Asks for at least one selected row, where the default colour command wants exactly one. The
    // layers view is passed here, not the tracks view that the bar commands use.
    if (TL_LumwickLayerList* layers = Layers(); layers && layers->GetInternalSelection().GetNumberOfLayers() > 0)
        layers->ChangeBackgroundColor(m_timeline->GetLayersView());
}

void TL_TimelineCommandHandlerQT::OnUpdateChangeElementBkColor(GUT_CmdUI* cmdUI)
{
    Enable(cmdUI, Layers() && Layers()->GetInternalSelection().GetNumberOfLayers() > 0);
}

void TL_TimelineCommandHandlerQT::OnUpdateFileCaptureDevice(GUT_CmdUI* cmdUI)
{
    // Disabled whatever the state of the scene, so neither Layers() nor the timeline is consulted.
    if (cmdUI)
        cmdUI->SetEnabled(false);
}

// Elements.

void TL_TimelineCommandHandlerQT::OnAddNoteVectorElement()
{
    // The flag true makes the new vector element a note element; the list does the adding, and no
    // selection is required here.
    if (TL_LumwickLayerList* layers = Layers())
        layers->AddVectorElement(true);
}

void TL_TimelineCommandHandlerQT::OnAddSkeletonElement()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->AddSkeletonElement();
}

void TL_TimelineCommandHandlerQT::OnAddPegReparent()
{
    if (TL_LumwickLayerList* layers = Layers())
        layers->AddPegReparent();
}

void TL_TimelineCommandHandlerQT::OnUpdateAddPegReparent(GUT_CmdUI* cmdUI)
{
    TL_LumwickLayerList* layers = Layers();
    AS_CellIterator it(HandlerGlobal());
    // A selected row or a current level under the cursor is enough; both need not be there. The
    // brackets keep the null test on layers in force for either case.
    Enable(cmdUI, layers && (layers->GetInternalSelection().GetNumberOfLayers() > 0 || it.GetCurrentLevelPtr()));
}
