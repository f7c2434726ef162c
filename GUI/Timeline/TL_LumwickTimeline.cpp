#include "GUI/Timeline/TL_LumwickTimeline.h"

#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"

TL_SplitterWindowQT::TL_SplitterWindowQT(TL_TimelineCommandHandlerQT*, QWidget* parent)
    : QSplitter(parent)
{}

TL_LumwickTimeline::TL_LumwickTimeline(QWidget* parent)
    : QWidget(parent)
    , m_layers(std::make_unique<TL_LumwickLayerList>())
{
    setObjectName(QStringLiteral("TL_LumwickTimeline"));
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
    m_set = set;
    m_iterator = iterator;
    m_settings = settings;
    m_layers->ConnectToDataSet(set, iterator, settings);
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
}
