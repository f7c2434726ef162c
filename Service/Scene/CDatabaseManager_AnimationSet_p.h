#pragma once

// Installs the project operations of the database manager; the animation
// set calls it once when it is linked in.
bool AS_InstallAnimationSetOperations();
