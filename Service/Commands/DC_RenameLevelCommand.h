#pragma once

// DC_RenameLevelCommand: gives one level of a scene a new name (the name is
// taken as it is; callers check it) and, with notification on, announces
// the change as a level-name notice. Its reverse gives the former name back.

#include "Service/Commands/DC_Command.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_String.h"

class DC_RenameLevelCommand : public DC_Command
{
public:
    DC_RenameLevelCommand(CAnimationSetObj* set, bool notify, const DopeSheetLevelId& level, const UT_String& name,
                          const AS_DopeSheetId& scene);

    // Null, changing nothing, when the scene or the level has gone.
    UT_Command* Execute() override;

    const UT_String& GetName() const { return m_name; }
    DopeSheetLevelId GetLevelId() const { return m_level; }

private:
    DopeSheetLevelId m_level;
    UT_String m_name;
};
