/*
 * Keeps the panes, the shared cell iterator and the scene-planning settings in step, in both
 * directions. A change made here moves the base class first, then is written to the iterator or
 * the settings, and their other observers are told. A change made elsewhere comes in through the
 * update handlers, which call the same setters; there the equality checks find the value already
 * stored and end the round trip. Scene notifications go to the layer list before the panes are
 * redrawn from it. ConnectToDataSet registers the observers and, called with nulls, removes them
 * again.
 */
#include "GUI/Timeline/TL_LumwickTimeline.h"

#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Timeline/Base/TL_DDDragObject.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragFileDescriptor.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"

TL_LumwickTimeline::TL_LumwickTimeline(TL_SplitterWindowImplementation* implementation)
    : TL_Timeline(implementation)
    , m_layers(std::make_unique<TL_LumwickLayerList>())
{
    // Without an implementation there are no panes to take drops, but the layer list below is
    // still set.
    if (HasPanes()) {
        // What the panes take from other windows and from the desktop.
        TL_DDDragObjectTypes types;
        for (const DD_DragObjectType* type :
             {DD_DragBitmapLevelDescriptor::s_pObjectType, DD_DragVectorLevelDescriptor::s_pObjectType,
              DD_DragCameraLevelDescriptor::s_pObjectType, DD_DragPegLevelDescriptor::s_pObjectType,
              DD_DragSkeletonLevelDescriptor::s_pObjectType, DD_DragBoneLevelDescriptor::s_pObjectType,
              DD_DragEffectLevelDescriptor::s_pObjectType, DD_DragParamGroupLevelDescriptor::s_pObjectType,
              DD_DragSoundLevelDescriptor::s_pObjectType, DD_DragMediaLinkLevelDescriptor::s_pObjectType,
              DD_DragTemplateFileDescriptor::s_pObjectType, DD_DragSoundFileDescriptor::s_pObjectType,
              DD_DragImageFileDescriptor::s_pObjectType, DD_DragMovieFileDescriptor::s_pObjectType,
              DD_DragExternalFileDescriptor::s_pObjectType, DD_DragLevelDescriptorList::s_pObjectType})
            types.AddObjectType(*type);
        GetLayersView().SetDragObjectTypes(types);
        GetTracksView().SetDragObjectTypes(types);
        GetExtraTracksView().SetDragObjectTypes(types);
    }
    // The base class gets a plain pointer; m_layers stays the owner.
    SetLayerList(m_layers.get());
}

TL_LumwickTimeline::~TL_LumwickTimeline()
{
    // Each stored pointer differs from null, so every observer registered earlier is removed
    // before this object goes away.
    ConnectToDataSet(nullptr, nullptr, nullptr);
    OnStopPlayback();
    DestroyPlayer(m_scrubPlayer);
}

void TL_LumwickTimeline::ConnectToDataSet(CAnimationSetObj* set, AS_CellIteratorObservable* iterator,
                                          SPO_SettingsMgr* settings)
{
    // Observers move only when the pointer changes. Connecting the same iterator again neither
    // registers this timeline twice nor interrupts a running playback.
    if (m_iterator != iterator) {
        OnStopPlayback();
        if (m_iterator)
            m_iterator->RemoveObserver(this);
        if (iterator)
            iterator->AddObserver(this);
    }
    if (m_set != set) {
        // The proxy can be gone before the timeline lets go of the set, hence the IsAlive check
        // before it is used.
        AS_DopeSheetNotifProxy* old = m_set ? m_set->GetDopeSheetNotifProxy() : nullptr;
        if (old && AS_DopeSheetNotifProxy::IsAlive(old))
            old->RemoveObserver(this);
        if (AS_DopeSheetNotifProxy* proxy = set ? set->GetDopeSheetNotifProxy() : nullptr)
            proxy->AddObserver(this);
    }
    const bool bound = set != nullptr;
    if (set != m_set)
        ResetScrubPlayer();
    m_set = set;
    m_iterator = iterator;
    if (m_settings != settings) {
        if (m_settings)
            m_settings->RemoveObserver(this);
        if (settings)
            settings->AddObserver(this);
    }
    // Has to be stored before the block below, because AdjustPlaybackRange reads the range from
    // m_settings.
    m_settings = settings;
    m_layers->ConnectToDataSet(set, iterator, settings);
    if (HasPanes())
        SetVisible(bound);
    if (settings) {
        // The qualified calls skip the overrides, so taking over the present state writes nothing
        // to the iterator or the settings and notifies nobody.
        TL_Timeline::SetCurrentFrame(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), true);
        TL_Timeline::SetPlaybackFreeRange(settings->IsPlaybackFreeRange(), true);
        AdjustPlaybackRange(true);
    }
    SetLayerList(m_layers.get());
    GetLayersView().SetYScrollPosition(0, false);
    GetTracksView().SetYScrollPosition(0, false);
    GetExtraTracksView().SetYScrollPosition(0, false);
    Update();
}

// With the iterator at frame 4, a call with 9 moves the views, then the iterator, then tells the
// others. A call with 9 while the iterator is already at 9 moves the views and stops at the check,
// which is what keeps OnUpdateCellIterator from notifying in a circle.
void TL_LumwickTimeline::SetCurrentFrame(int frame, bool refresh)
{
    TL_Timeline::SetCurrentFrame(frame, refresh);
    AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    if (iterator.GetCurrentFrame() == frame)
        return;
    iterator.SetCurrentFrame(frame);
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::ePositionMoved);
    // Unless whole levels are selected, the selection follows to the new frame. One notification
    // covers both changes, sent as a selection change rather than a position move.
    if (!iterator.IsWholeLevels()) {
        iterator.SetSelectionToCurrentPos();
        data.state = AS_CellIteratorObserverData::eSelectionChanged;
    }
    data.value = -1;
    data.flag = 0;
    data.extra = 0;
    // Everyone else hears of the move; this timeline has already moved.
    iterator.UpdateAllObserver(this, data);
    // Called directly, since the notification above leaves this timeline out and a pending or
    // scrubbed sound still has to hear of the new frame.
    FrameChange();
}

// The base class takes the value in any case. Without settings the range lives only there; with
// settings, an equal value ends the call before anybody is notified. The end frame and the free
// range below work the same way.
void TL_LumwickTimeline::SetPlaybackStartFrame(int frame, bool refresh)
{
    TL_Timeline::SetPlaybackStartFrame(frame, refresh);
    if (!m_settings || m_settings->GetPlaybackStartFrame() == frame)
        return;
    m_settings->SetPlaybackStartFrame(frame);
    SPO_SettingsUpdateData data;
    data.kind = SPO_SettingsUpdateData::ePlaybackStartFrameChanged;
    m_settings->UpdateAllObserver(this, data);
}

void TL_LumwickTimeline::SetPlaybackEndFrame(int frame, bool refresh)
{
    TL_Timeline::SetPlaybackEndFrame(frame, refresh);
    if (!m_settings || m_settings->GetPlaybackEndFrame() == frame)
        return;
    m_settings->SetPlaybackEndFrame(frame);
    SPO_SettingsUpdateData data;
    data.kind = SPO_SettingsUpdateData::ePlaybackEndFrameChanged;
    m_settings->UpdateAllObserver(this, data);
}

void TL_LumwickTimeline::SetPlaybackFreeRange(bool free, bool refresh)
{
    TL_Timeline::SetPlaybackFreeRange(free, refresh);
    if (!m_settings || m_settings->IsPlaybackFreeRange() == free)
        return;
    m_settings->SetPlaybackFreeRange(free);
    SPO_SettingsUpdateData data;
    data.kind = SPO_SettingsUpdateData::ePlaybackFreeRangeChanged;
    m_settings->UpdateAllObserver(this, data);
}

void TL_LumwickTimeline::OnUpdateSPSettings(SPO_SettingsUpdateData const& data)
{
    if (!m_settings)
        return;
    // The settings already hold the value: the overrides write nothing back.
    switch (data.kind) {
    case SPO_SettingsUpdateData::ePlaybackStartFrameChanged:
        SetPlaybackStartFrame(m_settings->GetPlaybackStartFrame(), true);
        break;
    case SPO_SettingsUpdateData::ePlaybackEndFrameChanged:
        SetPlaybackEndFrame(m_settings->GetPlaybackEndFrame(), true);
        break;
    case SPO_SettingsUpdateData::ePlaybackFreeRangeChanged:
        SetPlaybackFreeRange(m_settings->IsPlaybackFreeRange(), true);
        break;
    default:
        break;
    }
}

void TL_LumwickTimeline::OnMotionCaptureStart()
{
    // A value other than -1 marks a running capture. Without this call, OnMotionCaptureFrame and
    // OnMotionCaptureEnd do nothing.
    m_motionCaptureFrame = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
}

void TL_LumwickTimeline::OnMotionCaptureFrame(int frame)
{
    if (m_motionCaptureFrame == -1)
        return;
    TL_Timeline::SetCurrentFrame(frame, true);
    if (HasPanes())
        GetTracksView().Repaint();
}

void TL_LumwickTimeline::OnMotionCaptureEnd()
{
    if (m_motionCaptureFrame == -1)
        return;
    // A capture started at frame 12 that showed 13 to 40 puts the views back at 12. The iterator
    // was not moved by the captured frames, so it needs no restoring.
    TL_Timeline::SetCurrentFrame(m_motionCaptureFrame, true);
    m_motionCaptureFrame = -1;
}

void TL_LumwickTimeline::AdjustPlaybackRange(bool refresh)
{
    if (m_settings) {
        // The start goes in without a refresh, so that the views are refreshed at most once, when
        // both ends are set.
        SetPlaybackStartFrame(m_settings->GetPlaybackStartFrame(), false);
        SetPlaybackEndFrame(m_settings->GetPlaybackEndFrame(), refresh);
        return;
    }
    // Without settings the range fits the scene.
    const int start = m_layers->GetEffectiveStartFrame();
    SetPlaybackStartFrame(start, false);
    // The end frame is inclusive: a start of 1 with 60 frames gives 1 + 60 - 1 = 60. An empty
    // scene counts as one frame, so the end never falls before the start.
    SetPlaybackEndFrame(start + std::max(m_layers->GetEffectiveNumberOfFrames(true), 1) - 1, refresh);
}

void TL_LumwickTimeline::SetSPToolManager(SP_ScenePlanningToolManager* tools)
{
    m_tools = tools;
    m_layers->SetSPToolManager(tools);
}

// Builds the notification of a scene change by hand and sends it through the normal handler, so
// that rows, selection, scroll positions and scrub sound start over just as on a real change. The
// mode is set even when there is no current scene to show.
void TL_LumwickTimeline::OnSceneModeSwitch()
{
    m_sceneMode = true;
    if (!m_set || !m_set->GetCurrentDopeSheet())
        return;
    AS_DopeSheetUpdateData data;
    data.subject = AS_DopeSheetUpdateData::eSceneSubject;
    data.kind = AS_DopeSheetUpdateData::eCurrentSceneChanged;
    data.scene = m_set->GetCurrentDopeSheet();
    OnUpdateDopeSheetObj(data);
    m_layers->OnSceneModeSwitch();
}

// Works in a fixed order: the layer list takes the change, the playback range is adjusted, the
// change is sorted into a light or a heavier update, and last the scrub sound and the frame are
// brought up to date.
void TL_LumwickTimeline::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    using D = AS_DopeSheetUpdateData;
    const int c = data.subject;
    const int k = data.kind;
    if (k == D::eCurrentSceneChanging)
        return;
    TL_LumwickLayerList& layers = *m_layers;
    // Comes first because the steps below read the list; without settings, AdjustPlaybackRange
    // takes its start and length from it.
    layers.OnUpdateDopeSheet(data);
    if (!GetTracksView().IsPlaybackRangeFree())
        AdjustPlaybackRange(true);

    // "now" rebuilds the rows within this call, and "full" is what layers.Update receives. For
    // scene changes, a "full" of false also drops selection and solo mode. So eCurrentSceneChanged
    // clears everything and calls Update(false), while eSceneDeleted keeps the selection and calls
    // Update(true).
    bool now = false;
    bool full = false;
    switch (c) {
    case D::eSceneSubject:
        if (k == D::eSceneDeleting) {
            CDopeSheetObj* current = m_set ? m_set->GetCurrentDopeSheet() : nullptr;
            // Deleting the current scene leaves this false, so its rows are cleared below;
            // deleting another scene keeps the rows on show.
            full = data.scene != current;
        } else if (k == D::eCurrentSceneChanged) {
            now = true;
        } else if (k == D::eSceneDeleted) {
            now = full = true;
        } else {
            full = true;
        }
        break;
    case D::eLevelSubject:
        full = k == D::eLevelRemoved;
        break;
    case D::eTimingSubject:
        full = k == D::eCellNoteChanged;
        break;
    case D::eDrawingSubject:
    case D::eCompositionOrderSubject:
    case D::eSceneElementSubject:
    case D::eAnimSettingsSubject:
    case D::ePreferencesSubject:
    case D::eEffectSubject:
        full = true;
        break;
    default:
        break;
    }

    // These changes leave the rows as they are. Of them, only a spline change redraws the panes
    // here.
    const bool light = k == D::eLevelsRemoving || (c == D::eEffectSubject && k == D::eColorTransformChanged) ||
                       (c == D::eSceneElementSubject &&
                        (k == D::eCameraFieldOfViewChanged || k == D::eSplineChanged || k == D::ePegUpdated));
    if (light) {
        if (c == D::eSceneElementSubject && k == D::eSplineChanged)
            Update();
    } else {
        if (c == D::eSceneSubject && !full) {
            // Level ids are unique only within a scene: no row is reused.
            layers.ClearInternalLayers();
            layers.SetSelection(TL_Selection());
            layers.SetSoloMode(false);
            layers.MarkForUpdate(false);
        }
        if (now) {
            layers.ClearInternalLayers();
            layers.Update(full);
        }
        if (c == D::eLevelSubject && (k == D::eLevelRemoved || k == D::eLevelsAdded || k == D::eLevelsCreated))
            layers.Update(full);
        SetLayerList(m_layers.get());
        // The old scroll offset belonged to the previous set of rows, so the three panes return to
        // the top together.
        if (k == D::eSceneDeleting || k == D::eSceneDeleted || k == D::eCurrentSceneChanged) {
            GetLayersView().SetYScrollPosition(0, false);
            GetTracksView().SetYScrollPosition(0, false);
            GetExtraTracksView().SetYScrollPosition(0, false);
        }
        Update();
    }

    // The scrub player holds a mix made in advance, so changes that can alter what is heard must
    // discard it. Visibility counts because the mix is collected from a visible iteration; a
    // changed cell note does not.
    const bool resetScrub =
        c == D::eSceneSubject || c == D::eAnimSettingsSubject ||
        (c == D::eLevelSubject &&
         (k == D::eLevelRemoved || k == D::eLevelVisibilityChanged || k == D::eLevelsAdded || k == D::eLevelsCreated)) ||
        (c == D::eTimingSubject && (k == D::eTimingChanged || k == D::eCellsRemoved));
    if (resetScrub)
        ResetScrubPlayer();
    // Goes to the base class directly: a scene notification only reads the iterator's frame and
    // must not move it.
    TL_Timeline::SetCurrentFrame(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), false);
}
