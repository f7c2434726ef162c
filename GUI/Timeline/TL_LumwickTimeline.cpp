#include "GUI/Timeline/TL_LumwickTimeline.h"

#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"

TL_LumwickTimeline::TL_LumwickTimeline(TL_SplitterWindowImplementation* implementation)
    : TL_Timeline(implementation)
    , m_layers(std::make_unique<TL_LumwickLayerList>())
{
    SetLayerList(m_layers.get());
}

TL_LumwickTimeline::~TL_LumwickTimeline()
{
    ConnectToDataSet(nullptr, nullptr, nullptr);
}

void TL_LumwickTimeline::ConnectToDataSet(CAnimationSetObj* set, AS_CellIteratorObservable* iterator,
                                          SPO_SettingsMgr* settings)
{
    if (m_iterator != iterator) {
        OnStopPlayback();
        if (m_iterator)
            m_iterator->RemoveObserver(this);
        if (iterator)
            iterator->AddObserver(this);
    }
    if (m_set != set) {
        AS_DopeSheetNotifProxy* old = m_set ? m_set->GetDopeSheetNotifProxy() : nullptr;
        if (old && AS_DopeSheetNotifProxy::IsAlive(old))
            old->RemoveObserver(this);
        if (AS_DopeSheetNotifProxy* proxy = set ? set->GetDopeSheetNotifProxy() : nullptr)
            proxy->AddObserver(this);
    }
    const bool bound = set != nullptr;
    m_set = set;
    m_iterator = iterator;
    m_settings = settings;
    m_layers->ConnectToDataSet(set, iterator, settings);
    if (HasPanes())
        SetVisible(bound);
    if (settings) {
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

void TL_LumwickTimeline::SetCurrentFrame(int frame, bool refresh)
{
    TL_Timeline::SetCurrentFrame(frame, refresh);
    AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
    if (iterator.GetCurrentFrame() == frame)
        return;
    iterator.SetCurrentFrame(frame);
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::ePositionMoved);
    if (!iterator.IsWholeLevels()) {
        iterator.SetSelectionToCurrentPos();
        data.state = AS_CellIteratorObserverData::eSelectionChanged;
    }
    data.value = -1;
    data.flag = 0;
    data.extra = 0;
    // Everyone else hears of the move; this timeline has already moved.
    iterator.UpdateAllObserver(this, data);
    FrameChange();
}

void TL_LumwickTimeline::FollowCellIterator(AS_CellIteratorObserverData const& data)
{
    using D = AS_CellIteratorObserverData;
    if (data.state == D::eTransitionPlaybackStep || data.state == D::ePlaybackFrameAdvanced || data.state > D::ePlaybackStopped)
        return;
    TL_Timeline::SetCurrentFrame(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), false);
}

void TL_LumwickTimeline::SetPlaybackStartFrame(int frame, bool refresh)
{
    TL_Timeline::SetPlaybackStartFrame(frame, refresh);
    if (m_settings && m_settings->GetPlaybackStartFrame() != frame)
        m_settings->SetPlaybackStartFrame(frame);
}

void TL_LumwickTimeline::SetPlaybackEndFrame(int frame, bool refresh)
{
    TL_Timeline::SetPlaybackEndFrame(frame, refresh);
    if (m_settings && m_settings->GetPlaybackEndFrame() != frame)
        m_settings->SetPlaybackEndFrame(frame);
}

void TL_LumwickTimeline::SetPlaybackFreeRange(bool free, bool refresh)
{
    TL_Timeline::SetPlaybackFreeRange(free, refresh);
    if (m_settings && m_settings->IsPlaybackFreeRange() != free)
        m_settings->SetPlaybackFreeRange(free);
}

void TL_LumwickTimeline::AdjustPlaybackRange(bool refresh)
{
    if (m_settings) {
        SetPlaybackStartFrame(m_settings->GetPlaybackStartFrame(), false);
        SetPlaybackEndFrame(m_settings->GetPlaybackEndFrame(), refresh);
        return;
    }
    // Without settings the range fits the scene.
    const int start = m_layers->GetEffectiveStartFrame();
    SetPlaybackStartFrame(start, false);
    SetPlaybackEndFrame(start + std::max(m_layers->GetEffectiveNumberOfFrames(true), 1) - 1, refresh);
}

void TL_LumwickTimeline::SetSPToolManager(SP_ScenePlanningToolManager* tools)
{
    m_tools = tools;
    m_layers->SetSPToolManager(tools);
}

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

void TL_LumwickTimeline::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    using D = AS_DopeSheetUpdateData;
    if (data.kind == D::eCurrentSceneChanging)
        return;
    TL_LumwickLayerList& layers = *m_layers;
    layers.OnUpdateDopeSheet(data);
    if (data.subject == D::eSceneSubject && data.kind == D::eCurrentSceneChanged) {
        // Level ids are unique only within a scene: no row is reused.
        layers.ClearInternalLayers();
        layers.SetSelection(TL_Selection());
        layers.SetSoloMode(false);
        layers.MarkForUpdate(false);
        layers.ClearInternalLayers();
        layers.Update(false);
    } else if (data.subject == D::eSceneSubject && data.kind == D::eSceneDeleted) {
        layers.ClearInternalLayers();
        layers.Update(true);
    } else if (data.subject == D::eLevelSubject
               && (data.kind == D::eLevelRemoved || data.kind == D::eLevelsAdded || data.kind == D::eLevelsCreated)) {
        layers.Update(data.kind == D::eLevelRemoved);
    }
    if (!GetTracksView().IsPlaybackRangeFree())
        AdjustPlaybackRange(true);
    SetLayerList(m_layers.get());
    Update();
    TL_Timeline::SetCurrentFrame(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), false);
}
