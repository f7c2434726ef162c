/*
 * Listens to two sources: the global cell iterator for the panel's whole life, and the
 * notification proxy of the working document's animation set from one Initialize to the next. Both
 * end in the same two refresh calls. Scene changes that affect the selection are replayed through
 * the virtual OnUpdateCellIterator, so an override there sees them too.
 */
#include "GUI/Windows/GUT_PropertyPanel.h"

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <QShowEvent>

namespace {
AS_DopeSheetNotifProxy* ProxyOf(QUI_DocumentInterface* doc)
{
    CAnimationSetObj* set = doc ? doc->GetAnimationSet() : nullptr;
    return set ? set->GetDopeSheetNotifProxy() : nullptr;
}
} // namespace

GUT_PropertyPanel::GUT_PropertyPanel(QWidget* parent, const char* name)
    : GUT_BasePanelDlg(parent, name)
{
    AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this);
}

GUT_PropertyPanel::~GUT_PropertyPanel()
{
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this);
    LeaveProject();
}

void GUT_PropertyPanel::LeaveProject()
{
    // The document's project may have been replaced since we joined; only
    // the proxy we joined can still hold us. A document that has gone took
    // its project, and the project its proxy, with it.
    if (m_observed && m_workingDoc && ProxyOf(m_workingDoc) == m_observed)
        m_observed->RemoveObserver(this);
    // Forgotten even when nothing was removed, so that a later call cannot match an outdated
    // pointer.
    m_observed = nullptr;
}

void GUT_PropertyPanel::Initialize(QUI_DocumentInterface* doc)
{
    // Has to run before m_workingDoc changes, because LeaveProject finds the proxy through the old
    // document.
    LeaveProject();
    m_workingDoc = doc;
    SetWorkingDoc(doc);
    // Joined after SetWorkingDoc, so the derived panel already has the new document when its
    // project's notifications start to arrive.
    if (AS_DopeSheetNotifProxy* proxy = ProxyOf(doc)) {
        proxy->AddObserver(this);
        m_observed = proxy;
    }
}

void GUT_PropertyPanel::showEvent(QShowEvent* e)
{
    Refresh();
    GUT_BasePanelDlg::showEvent(e);
}

void GUT_PropertyPanel::OnUpdateCellIterator(const AS_CellIteratorObserverData& data)
{
    if (!isVisible())
        return;
    switch (data.state) {
    case AS_CellIteratorObserverData::ePositionMoved:
    case AS_CellIteratorObserverData::eSelectionChanged:
    case AS_CellIteratorObserverData::eGeneralUpdate:
    case AS_CellIteratorObserverData::ePlaybackStopped: Refresh(); break;
    // Frame steps take the frame-change route; the full Refresh follows once playback stops.
    case AS_CellIteratorObserverData::ePlaybackFrameAdvanced:
    case AS_CellIteratorObserverData::ePlaybackControlsStep: RefreshForFrameChange(); break;
    default: break;
    }
}

void GUT_PropertyPanel::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    using D = AS_DopeSheetUpdateData;
    // The notice sent ahead of a scene switch is dropped for every subject; the panel reacts to
    // eCurrentSceneChanged instead.
    if (!isVisible() || data.kind == D::eCurrentSceneChanging)
        return;
    // Derived panels that follow the selection hear of these as a selection change.
    const auto selectionUpdate = [this] {
        OnUpdateCellIterator(AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    };
    switch (data.subject) {
    case D::eSceneSubject:
        if (data.kind == D::eSceneAdded || data.kind == D::eSceneDeleted || data.kind == D::eCurrentSceneChanged)
            selectionUpdate();
        break;
    case D::eLevelSubject:
        // A new name matters only for the current level: with level A current, renaming level B
        // leaves the panel alone. Added, created or removed levels count as a selection change
        // whichever level they concern.
        if (data.kind == D::eLevelRemoved || data.kind == D::eLevelsAdded || data.kind == D::eLevelsCreated)
            selectionUpdate();
        else if (data.kind == D::eLevelNameChanged && data.level
                 && data.level == AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr())
            Refresh();
        break;
    case D::eDrawingSubject:
    case D::eTimingSubject:
    case D::ePreferencesSubject:
    case D::eEffectSubject: Refresh(); break;
    case D::eSceneElementSubject:
        if (data.kind == D::eSplinePointDeleted)
            selectionUpdate();
        else
            Refresh();
        break;
    default: break;
    }
}
