#pragma once

// The one install call of the sound engine, made by the program's start-up
// and by the test programs that need the engine: a static library would
// drop installs made from static initialisers.

namespace MMX_SoundEngine {
void Install();
// At exit: stops the manager's players and closes the sound device.
void Shutdown();
} // namespace MMX_SoundEngine
