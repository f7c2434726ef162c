/*
 * Looks the command's scene up in the project by its stored id at each call, so that a scene
 * object replaced by undo is found instead of a stale pointer. A missing project or scene gives
 * null, which also unbinds the iterator.
 */
#include "Service/Commands/DC_Command.h"

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

DC_Command::DC_Command(CAnimationSetObj* set, bool notify, const AS_DopeSheetId& scene)
    : m_animationSet(set)
    , m_notify(notify)
    , m_context(scene)
{}

void DC_Command::RestoreContext()
{
    m_context.Restore();
}

AS_SPCompositionOrder* DC_Command::GetCompOrder() const
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    return scene ? scene->GetSPCompositionOrder() : nullptr;
}

void DC_Command::InitCellIterator(AS_CellIterator& it) const
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    it.InitializeOnlyCompOrder(scene, scene ? scene->GetSPCompositionOrder() : nullptr);
}
