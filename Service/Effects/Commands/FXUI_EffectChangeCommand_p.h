#pragma once

// What the blur and shake panels' commands share: where the effect level
// is, and how its change is announced. Private to the effect commands.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"

class AS_EffectLevel;
class CAnimationSetObj;

namespace FXUI_EffectChange {

// The level in the project's current scene; null when it has gone.
AS_EffectLevel* FindLevel(CAnimationSetObj* set, DopeSheetLevelId level);
// An effect-settings notice naming the level (none when it has gone).
void Notify(CAnimationSetObj* set, DopeSheetLevelId level);
// Differs, with a value that is not a number always differing.
bool Differs(double wanted, double present);

} // namespace FXUI_EffectChange
