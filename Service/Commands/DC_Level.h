#pragma once

// DC_Level: making levels for commands and importers: levels with unique
// names, clones, and the common ids of a set of levels.

#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class AS_DopeSheetLevelObj;
class CDopeSheetObj;

namespace DC_Level {

// Adds count levels of the kind to the scene, named uniquely after name
// (arg: a peg's or bone's duration, a camera's range), appending their ids
// and common ids. New pegs are hidden from the scene view. The first level
// made; null when a name cannot be made (E1027, shown) or a level cannot
// be created, and then none of the levels stays in the scene or the lists.
AS_DopeSheetLevelObj* DC_CreateLevel(CDopeSheetObj* scene, unsigned int count, const UT_String& name,
                                     const AS_DopeSheetLevelType& type, int arg, std::vector<DopeSheetLevelId>& ids,
                                     std::vector<AS_CommonLevelId>& commonIds);

// Puts levels of the kind just added to the scene beside the reference
// level (the visible level at the position): before it or after it, under
// its parent, marked as notes or not. Sound levels keep their place. True
// when that parent is a parameter group: its members go under the reference
// level itself, which the caller does.
bool PlaceBeside(AS_SPCompositionOrder& order, const std::vector<DopeSheetLevelId>& ids,
                 const AS_DopeSheetLevelType& kind, const AS_COVisIdx& position, DopeSheetLevelId reference,
                 bool before, bool asNote);

// A clone of the level under a new id (in newLevel); false when none was made.
bool DC_CloneLevel(CDopeSheetObj* scene, const DopeSheetLevelId& level, DopeSheetLevelId& newLevel, bool withData);

// The common ids of the levels that exist, each once, in order.
void DC_BuildCommonLevelIds(CDopeSheetObj& scene, std::vector<DopeSheetLevelId> levels,
                            std::vector<AS_CommonLevelId>& commonIds);

} // namespace DC_Level
