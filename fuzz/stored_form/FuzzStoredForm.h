#pragma once

// For the harnesses of stored forms whose first input byte picks the file
// version: the rest of the input as a stream read at that version, and the
// seeds written the same way.

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace CvnFuzz {

// The bytes the memory stream holds.
inline std::string BytesOf(const DB_MemFile& mem)
{
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
}

// A seed: the version's index, then the stored bytes.
inline std::string VersionedSeed(std::size_t versionIndex, const std::string& bytes)
{
    return std::string(1, char(versionIndex)) + bytes;
}

// A seed of what `write(store)` stores at versions[versionIndex].
template <std::size_t N, class Write>
std::string StoredSeed(const int (&versions)[N], std::size_t versionIndex, Write&& write)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store.SetFileVersion(versions[versionIndex]);
    write(store);
    return VersionedSeed(versionIndex, BytesOf(mem));
}

// The input after its first byte (which must be there), behind `prefix`,
// read at the version the first byte picks out of versions.
class VersionedInput
{
public:
    template <std::size_t N>
    VersionedInput(const std::uint8_t* data, std::size_t size, const int (&versions)[N],
                   const std::string& prefix = std::string())
        : version(versions[data[0] % N])
    {
        m_mem.Write(prefix.data(), static_cast<unsigned long>(prefix.size()));
        m_mem.Write(data + 1, static_cast<unsigned long>(size - 1));
        m_mem.Reset();
        store.SetFileVersion(version);
    }
    VersionedInput(const VersionedInput&) = delete;
    VersionedInput& operator=(const VersionedInput&) = delete;

    const int version;

private:
    DB_MemFile m_mem;

public:
    CPersistentStore store{&m_mem, false};
};

// Runs `read(store)` over the versioned input; false when there is no input
// or the reader refused it with its own error.
template <std::size_t N, class Read>
bool ReadVersioned(const std::uint8_t* data, std::size_t size, const int (&versions)[N], Read&& read)
{
    if (size < 1)
        return false;
    VersionedInput input(data, size, versions);
    try {
        read(input.store);
    } catch (const DB_Exception&) {
        return false;
    }
    return true;
}

} // namespace CvnFuzz
