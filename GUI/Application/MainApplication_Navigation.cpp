// Frame, drawing and level navigation of the menus and keys: every step
// moves the global cell iterator, and the views follow its notification.

#include "GUI/Application/MainApplication.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <algorithm>

namespace {

using CoreConfig = UT_Config<UT_ConfigCore>;

// Every handler here works on this one shared iterator, so a move made through it is seen by
// whoever reads it next, even before the observers are told.
AS_GlobalCellIteratorObservable& Global()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// Read from the configuration at each call, so the step and the enabling of its command both go by
// the present setting. Without an entry navigation is unbounded.
bool BoundedNavigation()
{
    return CoreConfig::GetBool(UT_ConfigCore::eBoundedFrameNavigation, false);
}

// How far bounded navigation may go: past the last drawable frame by the
// configured count of empty frames.
int BoundedLimit()
{
    // The limit is itself a frame that can be reached: with a last drawable frame of 59 and the
    // default 100, the step from 158 lands on 159 and the next one stays there.
    return Global().GetMaxVisibleRange() + CoreConfig::GetInt(UT_ConfigCore::eEmptyFramesAfterLast, 100);
}

} // namespace

bool MainApplication::CanNavigate() const
{
    return ProjectOpen() && !DrawingToolInUse();
}

// The common end of a frame or drawing step, called after the iterator has moved. With tellSelf
// false the application passes itself as the observer to leave out; a null pointer leaves out
// none.
void MainApplication::FinishNavigation(bool selectionFollows, bool tellSelf)
{
    AS_GlobalCellIteratorObservable& iterator = Global();
    // The selection must move before the notification below, or observers told of a changed
    // selection would still read the old one.
    if (selectionFollows)
        iterator.SetSelectionToCurrentPos();
    UpdateTimelineTitle();
    AS_CellIteratorObserverData data(selectionFollows ? AS_CellIteratorObserverData::eSelectionChanged
                                                      : AS_CellIteratorObserverData::ePositionMoved);
    iterator.UpdateAllObserver(tellSelf ? nullptr : static_cast<AS_CellIteratorObserverInterface*>(this), data);
}

void MainApplication::OnGlobalNextFrame()
{
    if (!CanNavigate())
        return;
    AS_GlobalCellIteratorObservable& iterator = Global();
    // Taken before the frame changes, so it describes the selection the step started from. A
    // selection of whole levels stays as it is and only the position moves.
    const bool follows = !iterator.IsWholeLevels();
    const int frame = iterator.GetCurrentFrame();
    // At the bounded limit the frame stays, but the step still ends as one.
    if (!BoundedNavigation() || frame != BoundedLimit())
        iterator.SetCurrentFrame(frame + 1);
    FinishNavigation(follows, false);
}

void MainApplication::OnGlobalPrevFrame()
{
    if (!CanNavigate())
        return;
    AS_GlobalCellIteratorObservable& iterator = Global();
    const int frame = iterator.GetCurrentFrame();
    // At frame 0 the step ends without a notification, unlike the forward step at its limit.
    if (frame <= 0)
        return;
    const bool follows = !iterator.IsWholeLevels();
    iterator.SetCurrentFrame(frame - 1);
    FinishNavigation(follows, false);
}

void MainApplication::OnUpdateGlobalPrevFrame(GUT_CmdUI* cmdUI)
{
    // At the first frame there is nowhere to step back to, bounded or not.
    EnableWhen(cmdUI, ProjectOpen() && Global().GetCurrentFrame() > 0);
}

void MainApplication::OnUpdateGlobalNextFrame(GUT_CmdUI* cmdUI)
{
    const int frame = Global().GetCurrentFrame();
    // Unbounded, the setting is a count of frames numbered from 0: with 100000, frame 99998 may
    // still step to 99999, and there the command greys. Bounded, the unsigned comparison also
    // turns a negative frame into a huge number, which leaves no room.
    const bool room = BoundedNavigation()
                          ? unsigned(frame) < unsigned(BoundedLimit())
                          : frame + 1 < CoreConfig::GetInt(UT_ConfigCore::eMaxSceneFrames, 100000);
    EnableWhen(cmdUI, ProjectOpen() && room);
}

void MainApplication::OnNextFrameBigStep()
{
    AS_GlobalCellIteratorObservable& iterator = Global();
    const int last = iterator.GetMaxVisibleRange();
    const int frame = iterator.GetCurrentFrame();
    // Tested for equality, not for "at or past", because a frame beyond the last must still reach
    // the clamp below. With a last frame of 59, 10 goes to 13, 58 to 59 and 70 to 59.
    if (frame == last)
        return;
    const bool follows = !iterator.IsWholeLevels();
    // From past the last drawable frame this steps back to it.
    iterator.SetCurrentFrame(std::min(frame + 3, last));
    FinishNavigation(follows, true);
}

void MainApplication::OnPreviousFrameBigStep()
{
    AS_GlobalCellIteratorObservable& iterator = Global();
    const int frame = iterator.GetCurrentFrame();
    if (frame == 0)
        return;
    const bool follows = !iterator.IsWholeLevels();
    // Clamped at the first frame: from 2 the step goes to 0, not to -1.
    iterator.SetCurrentFrame(std::max(frame - 3, 0));
    FinishNavigation(follows, true);
}

void MainApplication::OnUpdateNextFrameBigStep(GUT_CmdUI* cmdUI)
{
    // Unequal rather than less, to match the command, which also works from beyond the last
    // drawable frame.
    EnableWhen(cmdUI, ProjectOpen() && Global().GetCurrentFrame() != Global().GetMaxVisibleRange());
}

void MainApplication::OnUpdatePreviousFrameBigStep(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, ProjectOpen() && Global().GetCurrentFrame() != 0);
}

void MainApplication::OnFirstFrame()
{
    AS_GlobalCellIteratorObservable& iterator = Global();
    const bool follows = !iterator.IsWholeLevels();
    iterator.SetCurrentFrame(0);
    FinishNavigation(follows, true);
}

void MainApplication::OnUpdateFirstFrame(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, Global().GetCurrentFrame() != 0);
}

void MainApplication::OnLastFrame()
{
    AS_GlobalCellIteratorObservable& iterator = Global();
    const bool follows = !iterator.IsWholeLevels();
    // The iterator makes the move itself and its result decides whether anyone is told.
    if (iterator.LastDrawableFrame())
        FinishNavigation(follows, true);
}

void MainApplication::OnUpdateLastFrame(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, Global().GetCurrentFrame() != Global().GetMaxVisibleRange());
}

void MainApplication::OnGlobalNextDrawing()
{
    if (!CanNavigate())
        return;
    AS_GlobalCellIteratorObservable& iterator = Global();
    // The selection follows only if it is a single cell with the position at its top left. A
    // larger selection survives the step, and observers then hear of a moved position only.
    const bool follows = iterator.IsOneCellSelection() && iterator.IsAtTopLeft();
    if (iterator.NextDrawingUnbounded())
        FinishNavigation(follows, false);
}

void MainApplication::OnGlobalPrevDrawing()
{
    if (!CanNavigate())
        return;
    AS_GlobalCellIteratorObservable& iterator = Global();
    const bool follows = iterator.IsOneCellSelection() && iterator.IsAtTopLeft();
    if (iterator.PreviousDrawingUnbounded())
        FinishNavigation(follows, false);
}

// Greyed where the element shows no other drawing that way.
void MainApplication::OnUpdateGlobalNextDrawing(GUT_CmdUI* cmdUI)
{
    // The step is tried on a copy, so finding out whether it is possible leaves the shared
    // position alone and notifies no one.
    AS_CellIterator copy(Global());
    EnableWhen(cmdUI, ProjectOpen() && copy.NextDrawingUnbounded());
}

void MainApplication::OnUpdateGlobalPrevDrawing(GUT_CmdUI* cmdUI)
{
    AS_CellIterator copy(Global());
    EnableWhen(cmdUI, ProjectOpen() && copy.PreviousDrawingUnbounded());
}

namespace {

// The exposure sheet's level step: the next or previous visible level
// becomes the whole selection.
void StepDopeSheetLevel(bool forward)
{
    // The step and the new selection are prepared on a copy and handed over at the end; with no
    // further level that way, the shared iterator is left untouched.
    AS_GlobalCellIteratorObservable& global = Global();
    AS_CellIterator copy(global);
    if (!(forward ? copy.NextLevelUnbounded() : copy.PreviousLevelUnbounded()))
        return;
    copy.SetSelection(copy.GetCurrentPos().visIdx);
    global.CopySelection(copy);
    // This path does not use FinishNavigation: the selection has already been set, and the null
    // pointer means the application is told as well.
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    global.UpdateAllObserver(nullptr, data);
}

} // namespace

void MainApplication::OnGlobalNextDopeSheetLevel()
{
    if (CanNavigate() && (m_dopeSheetView || m_dopeSheetHost))
        StepDopeSheetLevel(true);
}

void MainApplication::OnGlobalPrevDopeSheetLevel()
{
    if (CanNavigate() && (m_dopeSheetView || m_dopeSheetHost))
        StepDopeSheetLevel(false);
}

void MainApplication::OnUpdateGlobalNextDopeSheetLevel(GUT_CmdUI* cmdUI)
{
    AS_CellIterator copy(Global());
    // The trial step stands last, so it runs only when the other conditions hold.
    if (cmdUI)
        cmdUI->SetEnabled(CanNavigate() && (m_dopeSheetView || m_dopeSheetHost) && copy.NextLevelUnbounded());
}

void MainApplication::OnUpdateGlobalPrevDopeSheetLevel(GUT_CmdUI* cmdUI)
{
    AS_CellIterator copy(Global());
    if (cmdUI)
        cmdUI->SetEnabled(CanNavigate() && (m_dopeSheetView || m_dopeSheetHost) && copy.PreviousLevelUnbounded());
}

void MainApplication::OnGlobalNextLevel()
{
    // The layer list carries out the step itself, so nothing is moved or notified here.
    if (CanNavigate() && m_timeline && m_timeline->GetLayerList())
        m_timeline->GetLayerList()->NextLevel();
}

void MainApplication::OnGlobalPrevLevel()
{
    if (CanNavigate() && m_timeline && m_timeline->GetLayerList())
        m_timeline->GetLayerList()->PreviousLevel();
}

void MainApplication::OnUpdateGlobalNextLevel(GUT_CmdUI* cmdUI)
{
    // The order of the tests matters: the timeline and its layer list may each be null and are
    // checked before the list is asked. True asks about the next level, false about the previous
    // one.
    EnableWhen(cmdUI, ProjectOpen() && m_timeline && m_timeline->GetLayerList()
                          && m_timeline->GetLayerList()->CanStepLevel(true));
}

void MainApplication::OnUpdateGlobalPrevLevel(GUT_CmdUI* cmdUI)
{
    EnableWhen(cmdUI, ProjectOpen() && m_timeline && m_timeline->GetLayerList()
                          && m_timeline->GetLayerList()->CanStepLevel(false));
}

void MainApplication::OnSelectSkeletonBoneGroup()
{
    if (CanNavigate() && m_timeline && m_timeline->GetLayerList())
        m_timeline->GetLayerList()->SelectSkeletonBoneGroup();
}

void MainApplication::OnUpdateSelectSkeletonBoneGroup(GUT_CmdUI* cmdUI)
{
    bool skeleton = false;
    CDopeSheetObj* scene = Global().GetDopeSheet();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    // Stops at the first skeleton level. A missing scene or order gives no passes at all, and a
    // null level is skipped, so in those cases the command stays grey.
    for (int i = 0; order && i < order->GetSize() && !skeleton; ++i)
        if (AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i)))
            skeleton = level->GetLevelType() == eSkeletonLevel;
    if (cmdUI)
        cmdUI->SetEnabled(CanNavigate() && m_timeline && m_timeline->GetLayerList() && skeleton);
}
