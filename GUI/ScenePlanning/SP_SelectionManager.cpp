/*
 * Keeps the selection of the global cell iterator in step with scene notifications, and holds the
 * one instance that does so. Initialize binds the project and its current scene's order and starts
 * observing the iterator; from then on a non-null m_cells is what lets OnUpdateDopeSheetObj act.
 * Disconnect clears the pointers and ends the observation, and Uninstall runs it before taking the
 * instance out.
 */
#include "GUI/ScenePlanning/SP_SelectionManager.h"

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <algorithm>

// The global instance may outlive the global cell iterator at exit, so the
// destructor touches neither.
SP_SelectionManager::~SP_SelectionManager() = default;

void SP_SelectionManager::Initialize(CAnimationSetObj* set)
{
    m_set = set;
    CDopeSheetObj* scene = set ? set->GetCurrentDopeSheet() : nullptr;
    m_order = scene ? scene->GetSPCompositionOrder() : nullptr;
    m_cells = &AS_GlobalCellIteratorObservable::GetInstance();
    m_cells->AddObserver(this);
    m_cells->SetEmptySelection();
}

void SP_SelectionManager::Disconnect()
{
    m_set = nullptr;
    m_order = nullptr;
    m_cells = nullptr;
    // Fetched anew because m_cells is already null here; the cleared m_cells also makes a late
    // notification return early.
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this);
}

void SP_SelectionManager::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    using Data = AS_DopeSheetUpdateData;
    if (data.kind == Data::eCurrentSceneChanging || !m_cells)
        return;
    if (data.subject == Data::eSceneElementSubject && data.kind == Data::eSplinePointDeleted) {
        // A spline or frame point selection becomes the plain level's.
        if (data.level && m_cells->GetCurrentLevelPtr() == data.level)
            m_cells->SetSelection(data.level);
    } else if (data.subject == Data::eLevelSubject && data.kind == Data::eLevelsRemoving) {
        if (m_cells->GetCurrentLevelPtr()
            && std::find(data.levelIds.begin(), data.levelIds.end(), m_cells->GetCurrentLevelId())
                   != data.levelIds.end())
            m_cells->SetEmptySelection();
    } else if (data.subject == Data::eSceneSubject && data.kind == Data::eCurrentSceneChanged) {
        m_cells->SetEmptySelection();
    }
}

SP_SelectionMgrObservable& SP_GlobalSelectionMgrObservable::GetInstance()
{
    // Built on the first call, so Install and Uninstall reach the same object.
    static SP_SelectionMgrObservable instance;
    return instance;
}

void SP_GlobalSelectionMgrObservable::Install()
{
    AS_SelectionManagerIntrf::Install(&GetInstance());
}

void SP_GlobalSelectionMgrObservable::Uninstall()
{
    GetInstance().Disconnect();
    // Another manager may have been installed since; only this instance is replaced by null.
    if (AS_SelectionManagerIntrf::Installed() == &GetInstance())
        AS_SelectionManagerIntrf::Install(nullptr);
}
