#pragma once

// Stored forms the scene-model tests build by hand.

#include "Service/Persistence/CPersistentObjBase.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <string>

namespace SceneBytes {

inline void Append(Bytes& to, const Bytes& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// A new project's and a new scene's transition: the marker, the length and
// the record of a fade with its default durations.
Bytes DefaultTransition();
// The initial metadata text.
Bytes DefaultMetaData();
// The typed object as the current writer stores it.
Bytes Typed(const CPersistentObjBase& object);
// A scene record with no level and an empty level tree, as a store of the
// version holds it (53 or later).
Bytes EmptyScene(int id, const std::u16string& name, int version = 76, int levelCounter = 2000,
                 int currentCamera = -1);

} // namespace SceneBytes
