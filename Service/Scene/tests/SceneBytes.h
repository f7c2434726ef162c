#pragma once

// Stored forms the scene-model tests build by hand.

#include "Service/Persistence/CPersistentObjBase.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <cstring>
#include <functional>
#include <string>

namespace SceneBytes {

inline void Append(Bytes& to, const Bytes& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// The bytes of a value as the store writes it (floats, doubles).
template <class T>
void AppendValue(Bytes& to, T value)
{
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    to.insert(to.end(), raw, raw + sizeof(T));
}

// What write puts into a store of the version, and a read of bytes by a
// store of the version.
Bytes Written(const std::function<void(CPersistentStore&)>& write, int version = 76);
void Read(const Bytes& bytes, const std::function<void(CPersistentStore&)>& read, int version = 76);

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
