/*
 * Turns Qt drag events over the sound track into a ghost cell and, on a drop, into undoable edits
 * of the scene. The Qt handlers store the pointer position and pass the event to the native
 * receiver; the drop callbacks work from that position, the track under it and the flag for a
 * shown ghost. A drag of the view's own clip is recorded by SetInternalTrackDrag, runs inside
 * StartDrag and comes back through the same callbacks with the internal flag set. DropObject takes
 * the frame from the ghost, has DropObjectInTrack make the edits and then clears the ghost.
 */
#include "GUI/Timeline/TL_TimelineGraphicsView.h"

#include "GUI/SoundEditor/SE_EditSoundLevelCmd.h"
#include "GUI/Timeline/Base/TL_DDDragObject.h"
#include "GUI/Timeline/TL_SoundTrackItems.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/Commands/DC_SoundCommands.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/DragDrop/DD_DragMessage.h"
#include "Service/DragDrop/DD_DragObject.h"
#include "Service/DragDrop/DD_DragObjectType.h"
#include "Service/DragDrop/DD_DragUtil.h"
#include "Service/DragDrop/Qt/DD_DragSource.h"
#include "Service/DragDrop/Qt/DD_QtDragSource.h"
#include "Service/DragDrop/Qt/DD_QtDropReceiver.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/Nodes/QV_Node.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QGraphicsScene>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

// Looks the text up under the view's translation context, named here because a free function has
// no tr() of that class. Text without a translation comes back as it is.
UT_String ViewLabel(const char* text)
{
    return UT_String(QCoreApplication::translate("TL_TimelineGraphicsView", text));
}

AS_GlobalCellIteratorObservable& DropGlobal()
{
    return AS_GlobalCellIteratorObservable::GetInstance();
}

// Runs last in a drop's undo group, each way: a timing notice, so that the
// tracks show the clips the group's members put back, whichever of them
// announces itself.
class TL_SoundTrackRefreshCommand : public UT_Command
{
public:
    explicit TL_SoundTrackRefreshCommand(CAnimationSetObj* project)
        : m_project(project)
    {}
    // The reverse is a fresh command of the same kind, so undo and redo each send the notice
    // again, however often they alternate. Without a project or a proxy nothing is sent, but the
    // reverse is still returned.
    UT_Command* Execute() override
    {
        if (AS_DopeSheetNotifProxy* proxy = m_project ? m_project->GetDopeSheetNotifProxy() : nullptr)
            proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(DropGlobal()));
        return new TL_SoundTrackRefreshCommand(m_project);
    }

private:
    // Borrowed, not owned: the project must still exist whenever the command is executed.
    CAnimationSetObj* m_project;
};

} // namespace

void TL_TimelineGraphicsView::dragEnterEvent(QDragEnterEvent* event)
{
    // Stored before the event goes on, because DragEnter finds the track and places the ghost from
    // m_dragPosition, not from its arguments. These are viewport coordinates, as items() and
    // mapToScene() expect.
    m_dragPosition = QPointF(event->pos());
    if (auto* native = dynamic_cast<DD_QtDropReceiver*>(GetNativeImp()))
        native->OnDragEnter(event);
}

void TL_TimelineGraphicsView::dragMoveEvent(QDragMoveEvent* event)
{
    m_dragPosition = QPointF(event->pos());
    if (auto* native = dynamic_cast<DD_QtDropReceiver*>(GetNativeImp()))
        native->OnDragMove(event);
}

void TL_TimelineGraphicsView::dragLeaveEvent(QDragLeaveEvent* event)
{
    // A leave event carries no position, so the last stored one stays.
    if (auto* native = dynamic_cast<DD_QtDropReceiver*>(GetNativeImp()))
        native->OnDragLeave(event);
}

void TL_TimelineGraphicsView::dropEvent(QDropEvent* event)
{
    // DropObject takes the frame from the ghost and not from this position, which it sets back to
    // zero at the end.
    m_dragPosition = QPointF(event->pos());
    if (auto* native = dynamic_cast<DD_QtDropReceiver*>(GetNativeImp()))
        native->OnDrop(event);
}

void TL_TimelineGraphicsView::SetDragging(bool on)
{
    // A dynamic property on the scene, so code that holds just the scene can ask whether a ghost
    // drag is under way.
    m_scene->setProperty("isDragging", on);
}

// Qt lists the items under a point topmost first, so the first track or cell met wins. A cell
// answers with the track it is a child of, so pointing at a clip counts as pointing at its track.
// With neither under the pointer the result is false and track is null.
bool TL_TimelineGraphicsView::GetCurrentTrackLevel(TL_SoundTrackLevelGraphicsItem*& track) const
{
    track = nullptr;
    const QPoint at(int(std::lround(m_dragPosition.x())), int(std::lround(m_dragPosition.y())));
    for (QGraphicsItem* item : items(at)) {
        if (auto* found = dynamic_cast<TL_SoundTrackLevelGraphicsItem*>(item)) {
            track = found;
            return true;
        }
        if (dynamic_cast<TL_SoundTrackCellGraphicsItem*>(item))
            if (auto* parent = dynamic_cast<TL_SoundTrackLevelGraphicsItem*>(item->parentItem())) {
                track = parent;
                return true;
            }
    }
    return false;
}

const DD_DragLevelDescriptor* TL_TimelineGraphicsView::GetFirstSoundLevelFromDragDescriptorList(
    const DD_DragLevelDescriptorList* list)
{
    if (!list)
        return nullptr;
    // Later sound levels are passed over, so a drag of several is previewed with the length of the
    // first alone.
    for (unsigned i = 0; i < list->CountObjectDescriptor(); ++i) {
        const DD_DragObjectDescriptor* level = list->GetObjectDescriptor(i);
        if (level && DD_DragSoundLevelDescriptor::s_pObjectType->IsKindOf(*level))
            return dynamic_cast<const DD_DragLevelDescriptor*>(level);
    }
    return nullptr;
}

// Counts from the start of the first sequence to the end of the last, gaps included. With 5 frames
// at 1 and 3 frames at 10 the result is 10 + 3 - 1 = 12. The sequences are taken to be in frame
// order; a null level or one without sequences gives 0.
int TL_TimelineGraphicsView::GetNbFramesFromDragLevelDescriptor(const DD_DragLevelDescriptor* level)
{
    if (!level || level->CountSequences() == 0)
        return 0;
    long firstStart = 0, firstLength = 0, lastStart = 0, lastLength = 0;
    level->GetSequence(0, firstStart, firstLength);
    level->GetSequence(level->CountSequences() - 1, lastStart, lastLength);
    return int(lastStart + lastLength - firstStart);
}

DD_DropMode TL_TimelineGraphicsView::DragEnter(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor)
{
    // Every answer names each kind: a refusal never passes on "all allowed".
    m_dropMode = DD_DropReceiver::Nothing();
    TL_SoundTrackLevelGraphicsItem* track = nullptr;
    if (!GetCurrentTrackLevel(track))
        return m_dropMode;
    using GuiConfig = UT_Config<GUT_ConfigGUI>;
    // A setting that is absent counts as on.
    if (!GuiConfig::HasBool(GUT_ConfigGUI::eCanvasDropsIntoDrawing) ||
        GuiConfig::GetBool(GUT_ConfigGUI::eCanvasDropsIntoDrawing, true)) {
        m_dropMode.SetWriteMode(DD_DropMode::eMergeDrawings);
        m_dropMode.SetDeleteKind(3);
    }
    const DD_DragLevelDescriptorList* levels = nullptr;
    const DD_DragExternalFileDescriptor* external = nullptr;
    const DD_DragFileDescriptor* file = nullptr;
    const DD_DragObjectDescriptorList* list = nullptr;
    DD_DragUtil::GetDragDescriptorInfo(descriptor, levels, external, file, list);

    // The link key chooses between link and copy, so a file never offers both. A drag without a
    // file offers neither.
    bool link = file && message.linkKey;
    bool copy = file && !link;
    m_dragLength = 0;
    bool hasSound = false;
    if (const DD_DragLevelDescriptor* sound = GetFirstSoundLevelFromDragDescriptorList(levels)) {
        m_dragLength = GetNbFramesFromDragLevelDescriptor(sound);
        hasSound = true;
    }
    bool ghost = true;
    // A sound file needs no sound level and gets a ghost one frame long. Anything else must bring
    // a sound level to be copied or to show a ghost.
    if (file && DD_DragSoundFileDescriptor::s_pObjectType->IsKindOf(*file)) {
        m_dragLength = 1;
    } else {
        copy = copy && hasSound;
        ghost = hasSound;
    }
    if (ghost) {
        // Keeps whether a ghost was really made: if not, DragOver comes back through this method
        // on the next move.
        m_ghostShown = CreateSoundTrackDragCellGhost(m_dragLength, m_internalDrag);
        SetDragging(true);
    }
    bool move = false;
    // Moving the view's own clip replaces the merge mode that may have been set above.
    if (m_internalDrag) {
        move = true;
        m_dropMode.SetWriteMode(DD_DropMode::eOverwrite);
    }
    m_dropMode.SetDrop(DD_DropMode::eCopy, copy);
    m_dropMode.SetDrop(DD_DropMode::eMove, move);
    m_dropMode.SetDrop(DD_DropMode::eLink, link);
    return m_dropMode;
}

bool TL_TimelineGraphicsView::CreateSoundTrackDragCellGhost(long frames, bool internal)
{
    TL_SoundTrackLevelGraphicsItem* track = nullptr;
    if (!GetCurrentTrackLevel(track) || !TL_SoundTrackGeometry::FromConfig().IsUsable())
        return false;
    // The old track's ghost goes before another track gets one. Otherwise two would stand at once,
    // and ForgetGhost, which knows just m_dropTrack, would leave the first behind.
    if (m_dropTrack && m_dropTrack != track && m_ghostShown) {
        m_dropTrack->DeleteSoundTrackDragCellGhost();
        m_ghostShown = false;
        SetDragging(false);
        m_dropTrack = nullptr;
    }
    m_dropTrack = track;
    // The offset belongs to a clip picked up in this view. One left from an earlier drag would
    // shift the ghost of a drop from outside.
    if (!internal)
        m_dragOffset = QPointF(0, 0);
    // Goes from viewport to scene to track coordinates, less the offset. With the pointer at x 120
    // in the track and an offset of 20, the ghost is placed at x 100.
    const QPointF position = track->mapFromScene(mapToScene(m_dragPosition.toPoint())) - m_dragOffset;
    track->CreateSoundTrackDragCellGhost(position, m_internalSelection.GetTopFrame(), 0, frames, internal);
    return track->GetGhostCell() != nullptr;
}

DD_DropMode TL_TimelineGraphicsView::DragOver(const DD_DragMessage& message, const DD_DragObjectDescriptor& descriptor)
{
    // Without a ghost each move is handled as an enter, so a drag that came in beside the tracks
    // is taken up once it reaches one.
    if (!m_dropTrack || !m_ghostShown)
        return DragEnter(message, descriptor);
    const QPoint at(int(std::lround(m_dragPosition.x())), int(std::lround(m_dragPosition.y())));
    const QPointF position = m_dropTrack->mapFromScene(mapToScene(at)) - m_dragOffset;
    // The ghost moves first, so that the checks and the drop frames below go by its new place.
    m_dropTrack->MoveSoundTrackGhostCellItem(position);
    m_dropTrack->CheckToExpendOrShrinkSoundCells();
    m_dropTrack->CheckToExpendOrShrinkGhostSoundCell();
    // A ghost over another clip's first frame gives no frame to drop on.
    int start = 0, end = 0;
    // A local copy, so that a refusal holds for this position alone; m_dropMode keeps what
    // DragEnter allowed for the next move.
    DD_DropMode answer = m_dropMode;
    if (!m_dropTrack->GetGhostCellDropInfo(start, end))
        answer = DD_DropReceiver::Nothing();
    return answer;
}

// Leaves m_dropTrack set, because DragLeave and DropObject still call the track afterwards. With
// no ghost shown it does nothing.
void TL_TimelineGraphicsView::ForgetGhost()
{
    if (m_dropTrack && m_ghostShown) {
        m_dropTrack->DeleteSoundTrackDragCellGhost();
        m_ghostShown = false;
        SetDragging(false);
    }
}

void TL_TimelineGraphicsView::DragLeave()
{
    if (m_dropTrack && m_ghostShown) {
        ForgetGhost();
        m_dropTrack->CheckToExpendOrShrinkSoundCells();
    }
    // With no track the next move starts over in DragEnter. m_internalDrag stays set, so a clip
    // dragged out and back in is still a move.
    m_dropTrack = nullptr;
}

bool TL_TimelineGraphicsView::DropObject(const DD_DropMode& mode, DD_DragObject& object)
{
    bool dropped = false;
    int start = 0, end = 0;
    // If the ghost gives no frame, nothing is released from the object and the drop is reported as
    // not done.
    if (m_dropTrack && m_dropTrack->GetGhostCellDropInfo(start, end)) {
        // The parts are taken out of the incoming object and put into a new one, wrapped as the
        // TL_DDDragObject that DropObjectInTrack requires.
        std::unique_ptr<DD_DragObject::TemplateImageBufferStruct> image(object.ReleaseTemplateImageBufferStruct());
        CPersistentObjBase* data = object.ReleaseDragDataObject();
        DD_DragObjectDescriptor* descriptor = object.ReleaseDragObjectDescriptor();
        DD_DragBmpList* bitmaps = object.ReleaseDragBmpList();
        auto* rebuilt = new DD_DragObject(data, descriptor, bitmaps, image.get(), 0);
        TL_DDDragObject wrapper(*rebuilt, *this);
        m_dropMode = mode;
        DropObjectInTrack(mode, &wrapper, start);
        dropped = true;
    }
    // Runs after a refused drop too, so that no ghost stays behind. It has to follow
    // DropObjectInTrack, which asks the ghost for its frames once more.
    if (m_dropTrack) {
        ForgetGhost();
        m_dropTrack->UpdateTrackLevelGraphicsItems();
        m_dropTrack = nullptr;
        m_internalDrag = false;
        // Just the pointer is cleared. StartDrag holds the object itself and deletes it when its
        // drag is over.
        m_internalDragObject = nullptr;
    }
    m_dragPosition = QPointF(0, 0);
    return dropped;
}

void TL_TimelineGraphicsView::DropObjectInTrack(const DD_DropMode& mode, TL_DragObject* object, long frame)
{
    auto* dragged = dynamic_cast<TL_DDDragObject*>(object);
    DD_DragObject* native = dragged ? dragged->GetNativeDragObject() : nullptr;
    CAnimationSetObj* project = m_project;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    // Tested before the undo mark is opened, so that this return leaves none open.
    if (!native || !scene || !undo || !m_dropTrack)
        return;
    (void)mode;
    DD_DragInfo parts = DD_DragUtil::GetDragInfo(*native);

    // Works on m_dropMode, which DropObject has just set to the mode it was given. The local copy
    // keeps the overwrite setting out of the member.
    DD_DropMode local = m_dropMode;
    local.SetWriteMode(DD_DropMode::eOverwrite);
    local.SetDeleteKind(1);

    AS_GlobalCellIteratorObservable& global = DropGlobal();
    const CSelection before = global.GetCurrentPos();
    // In a drag begun by StartDrag the mark is already open and is closed there. A drop that finds
    // none opens its own and must also close or cancel it below.
    const bool ownsMark = !undo->IsUndoMarkOpen();
    if (ownsMark)
        undo->OpenUndoMark();

    std::unique_ptr<UT_Command> removal;
    // The moved clip leaves its element first. A clip is taken out whole
    // through the element's clip list, which undo and redo swap exactly.
    if (m_internalDrag) {
        AS_SoundLevel* source = m_dropTrack->GetSoundLevel();
        std::vector<AS_DopeSheetSoundCell> clips;
        if (source) {
            source->GetSoundCellList(clips);
            TL_SoundTrackLevelGraphicsItem::EmptyCells(clips, m_internalSelection.GetTopFrame());
            SE_EditSoundLevelCmd remove(project, source->GetLevelId(), m_internalSelection, clips,
                                        source->IsStreamed(), scene->GetId());
            // Execute takes the clip out at once and returns the reverse edit, which is held until
            // it is known whether the drop made anything.
            removal.reset(remove.Execute());
        }
    }

    // The caller passes the start frame alone, so both are read here. The end is exclusive: the
    // selection below runs to end - 1.
    int start = 0, end = 0;
    m_dropTrack->GetGhostCellDropInfo(start, end);
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    const DopeSheetLevelId levelId = m_dropTrack->GetLevelId();
    const AS_COVisIdx column = order ? order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, levelId)
                                     : AS_COVisIdx(AS_COVisIdx::eGroup1, -1);
    const int index = order ? order->GetIdxFromLevelId(levelId) : -1;
    // A missing level gives -1, which must be caught before the cast to unsigned turns it into a
    // huge index.
    auto* sound = index < 0 ? nullptr : dynamic_cast<AS_SoundLevel*>(order->GetLevelPtr(unsigned(index)));
    SE_SoundBufferDesc covering;
    // Holds when one clip begins before the drop range and reaches past its end. For a drop on 5
    // to 8 over a clip from 1 to 20, 1 < 5 and 8 < 20, so frames 5 to 7 are selected for the
    // resize. A clip that begins on 5 itself does not qualify.
    if (sound && sound->GetSoundDesc(end, &covering) && long(covering.m_startFrame) <= end &&
        end < long(covering.m_stopFrame) && long(covering.m_startFrame) < start) {
        AS_CellIterator fit(global);
        fit.SetCurrentPos(start, column);
        fit.SetSelection(start, column, end - 1, column);
        DC_FitAndResizeSoundCommand resize(project, false, fit, start, end, scene->GetId(), levelId);
        if (UT_Command* reverse = resize.Execute())
            undo->AddUndo(reverse, UT_String("Fit and Resize Sound"));
    }

    if (parts.file) {
        // A template the project does not find is passed on with version id 0.
        const QV_TemplateNode* node = project->FindTemplateNode(parts.file->GetGuid());
        local.SetTemplateSource(parts.file->GetGuid(), node ? node->GetVersionId() : UT_Id(0));
        local.SetFunction(DD_DropMode::eCreateKeyframe, false);
    }

    unsigned int columns = 0, frames = 0;
    bool allowed = false, nothing = false;
    UT_Command* reverse = order ? DD_DragUtilCmd::DropObjectToDopeSheet(*native, local, project, *scene, *order, column,
                                                                       int(frame), false, false, true, columns, frames,
                                                                       allowed, nothing)
                                : nullptr;
    // A move whose drop made nothing puts the clip back at once.
    if (removal && !reverse)
        std::unique_ptr<UT_Command>(removal->Execute());
    else if (removal)
        undo->AddUndo(removal.release(), UT_String("Delete Cells"));
    if (reverse) {
        undo->AddUndo(reverse, UT_String("Timeline drop"));
        if (ownsMark)
            undo->CloseUndoMark(ViewLabel("Insert Files"), new TL_SoundTrackRefreshCommand(project));
    } else if (ownsMark) {
        undo->CancelUndoMark();
    }

    int current = int(frame);
    // The current frame may go past the visible range by the configured number of empty frames and
    // no further. With a range of 60 and 10 empty frames, a drop on 80 puts it at 70.
    const int limit = global.GetMaxVisibleRange() + UT_CoreConfig::GetInt(UT_ConfigCore::eEmptyFramesAfterLast, 0);
    if (current > limit)
        current = limit;
    // The frame changes, but the column stays the one that was current before the drop.
    global.SetCurrentPos(current, before.visIdx);
    global.SetSelectionToCurrentPos();
    AS_CellIteratorObserverData selection(AS_CellIteratorObserverData::eSelectionChanged);
    global.UpdateAllObserver(static_cast<AS_CellIteratorObserverInterface*>(this), selection);
    AS_CellIteratorObserverData moved(AS_CellIteratorObserverData::ePositionMoved);
    global.UpdateAllObserver(static_cast<AS_CellIteratorObserverInterface*>(this), moved);
    if (AS_DopeSheetNotifProxy* proxy = project->GetDopeSheetNotifProxy())
        proxy->NotifyTiming(nullptr, AS_DopeSheetUpdateData::eTimingChanged, AS_CellIterator(global));
}

void TL_TimelineGraphicsView::SetInternalTrackDrag(const DopeSheetLevelId& level, const QPointF& offset,
                                                   const bool& internal, TL_DragObject* object,
                                                   TL_SoundTrackCellGraphicsItem* cell)
{
    m_draggedCell = cell;
    m_dropTrack = GetTrack(level);
    m_dragOffset = offset;
    m_internalDrag = internal;
    m_internalDragObject = object;
    // The zero timer lets the cell's own event handler return before StartDrag enters the blocking
    // drag loop.
    QTimer::singleShot(0, this, &TL_TimelineGraphicsView::StartDrag);
}

void TL_TimelineGraphicsView::StartDrag()
{
    // Takes ownership, so the object is deleted on each way out and outlives the drag even though
    // DropObject clears the member meanwhile.
    std::unique_ptr<TL_DragObject> owned(m_internalDragObject);
    auto* dragged = dynamic_cast<TL_DDDragObject*>(owned.get());
    DD_DragObject* native = dragged ? dragged->GetNativeDragObject() : nullptr;
    CAnimationSetObj* project = dragged && dragged->GetAnimationSet() ? dragged->GetAnimationSet() : m_project;
    UT_UndoRedoManager* undo = project ? project->GetUndoRedoManager() : nullptr;
    if (!native || !undo) {
        m_internalDragObject = nullptr;
        m_draggedCell = nullptr;
        return;
    }
    DD_DragSource source;
    source.SetNativeDragSource(DD_QtDragSource::ForWidget(source, this));
    DD_DropMode offered = DD_DropReceiver::Nothing();
    offered.SetDrop(DD_DropMode::eCopy, true);
    offered.SetDrop(DD_DropMode::eMove, true);
    // Opened before the drag so that the edits DropObjectInTrack makes during it fall into this
    // one group, which is closed or cancelled below.
    undo->OpenUndoMark();
    // Blocks until the drag ends. Over this view, DragEnter, DragOver and DropObject run inside
    // this call.
    const DD_DropMode done = source.DoDragAndDrop(offered, *native);
    if (done.IsCopy()) {
        undo->CloseUndoMark(ViewLabel("Copy"), new TL_SoundTrackRefreshCommand(project));
    } else if (done.IsMove()) {
        undo->CloseUndoMark(ViewLabel("Move"), new TL_SoundTrackRefreshCommand(project));
    } else if (done.IsLink()) {
        undo->CloseUndoMark(ViewLabel("Link"), new TL_SoundTrackRefreshCommand(project));
    } else {
        // No drop was made. The cell may have been deleted or taken out of the scene while the
        // loop ran, so both are checked before it is shown again; a cleared QPointer gives null
        // here.
        auto* cell = qobject_cast<TL_SoundTrackCellGraphicsItem*>(m_draggedCell.data());
        if (cell && cell->scene() == m_scene) {
            cell->show();
            if (auto* track = dynamic_cast<TL_SoundTrackLevelGraphicsItem*>(cell->parentItem()))
                track->UpdateTrackLevelGraphicsItems();
        }
        undo->CancelUndoMark();
    }
    m_draggedCell = nullptr;
    m_internalDragObject = nullptr;
    // Left set, this would make the next drag from outside count as a move.
    m_internalDrag = false;
}
