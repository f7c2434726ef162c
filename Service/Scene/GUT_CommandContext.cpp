/*
 * Switches the open project back to a recorded scene, found by its id.
 */
#include "Service/Scene/GUT_CommandContext.h"

#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

void GUT_CommandContext::Restore() const
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!project)
        return;
    const CDopeSheetObj* current = project->GetCurrentDopeSheet();
    if (current && current->GetId() == m_sceneId)
        return;
    CDopeSheetObj* scene = project->GetDopeSheet(m_sceneId);
    if (!scene)
        return;
    // The switch precedes the notification, so a view that asks for the current scene while
    // handling it gets the restored one.
    project->SetCurrentDopeSheet(m_sceneId);
    project->GetDopeSheetNotifProxy()->NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eCurrentSceneChanged, *scene);
}
