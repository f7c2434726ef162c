#pragma once

// Name checks shared by the commands that rename a level.

class CAnimationSetObj;
class UT_String;

namespace DC_LevelNames {

// True when no level in the current scene's composition order already has
// the name (case does not count); true too when there is no current scene.
bool FreeInCurrentScene(CAnimationSetObj* set, const UT_String& name);

} // namespace DC_LevelNames
