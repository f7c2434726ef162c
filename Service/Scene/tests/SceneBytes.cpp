/*
 * Builds expected byte sequences for stored scene data and runs write or read callbacks against a
 * store held in memory. EmptyScene assembles its result from the default blocks, while Typed,
 * Written and Read each set up a fresh memory file and store.
 */
#include "Service/Scene/tests/SceneBytes.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

namespace SceneBytes {

Bytes DefaultTransition()
{
    return {0x45, 0x23, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x06, 0x00,
            0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0xFF, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
}

Bytes DefaultMetaData()
{
    Bytes b;
    appendString(b, u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><meta></meta>");
    return b;
}

Bytes Typed(const CPersistentObjBase& object)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store.StoreObject(&object);
    return BytesOf(mem);
}

// The file version is set before the callback runs, so code that branches on it sees the requested
// value.
Bytes Written(const std::function<void(CPersistentStore&)>& write, int version)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store.SetFileVersion(version);
    write(store);
    return BytesOf(mem);
}

void Read(const Bytes& bytes, const std::function<void(CPersistentStore&)>& read, int version)
{
    DB_MemFile mem;
    // The bytes must be in the memory file before the callback starts reading.
    Append(mem, bytes);
    CPersistentStore store(&mem, false);
    store.SetFileVersion(version);
    read(store);
}

// The version decides the tail: 73 adds neither default block, 74 only the transition, and 75 the
// transition followed by the metadata.
Bytes EmptyScene(int id, const std::u16string& name, int version, int levelCounter, int currentCamera)
{
    Bytes b;
    appendLE(b, 0, 4);
    appendLE(b, std::uint32_t(id), 4);
    appendString(b, name);
    Append(b, {0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    Append(b, {0x04, 0x00, 0x00, 0x00, 0x00, 0x00});
    appendLE(b, std::uint32_t(levelCounter), 4);
    appendLE(b, std::uint32_t(currentCamera), 4);
    if (version > 73)
        Append(b, DefaultTransition());
    if (version >= 75)
        Append(b, DefaultMetaData());
    return b;
}

} // namespace SceneBytes
