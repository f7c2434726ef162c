/*
 * Looks the level up by scene and id at each run, sets its name and returns a command of the same
 * kind holding the name it replaced, so undo and redo are one piece of code with the names
 * exchanged.
 */
#include "Service/Commands/DC_RenameLevelCommand.h"

#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

DC_RenameLevelCommand::DC_RenameLevelCommand(CAnimationSetObj* set, bool notify, const DopeSheetLevelId& level,
                                             const UT_String& name, const AS_DopeSheetId& scene)
    : DC_Command(set, notify, scene)
    , m_level(level)
    , m_name(name)
{}

UT_Command* DC_RenameLevelCommand::Execute()
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetDopeSheet(GetSceneId()) : nullptr;
    AS_DopeSheetLevelObj* level = scene ? scene->GetLevelPtr(m_level) : nullptr;
    if (!level)
        return nullptr;
    // Made before the name is set, while the level still has its former one; made later, it would
    // only repeat the new name.
    auto* reverse = new DC_RenameLevelCommand(m_animationSet, m_notify, m_level, level->GetLevelName(), GetSceneId());
    level->SetLevelName(m_name);
    if (m_notify)
        m_animationSet->GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelNameChanged,
                                                              *scene, level);
    return reverse;
}
