#pragma once

// Helpers shared by the function-curve tests: byte images of typed objects
// and a preference store the test controls.

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace FunctionTest {

using Bytes = std::vector<unsigned char>;

// The typed object (type id, then body) written at a file version.
inline Bytes Written(const CPersistentObjBase& object, int version = CPersistentStore::kCurrentVersion)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, true);
    store.SetFileVersion(version);
    store.StoreObject(&object);
    return Bytes(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
}

// Reads a typed object of the bytes into an existing object.
inline void ReadInto(CPersistentObjBase& object, const Bytes& bytes, int version = CPersistentStore::kCurrentVersion)
{
    DB_MemFile mem;
    mem.Write(bytes.data(), bytes.size());
    CPersistentStore store(&mem, true);
    store.SetFileVersion(version);
    store.LoadObject(&object);
}

// A new object of whatever class the bytes hold.
inline std::unique_ptr<CPersistentObjBase> ReadDynamic(const Bytes& bytes,
                                                       int version = CPersistentStore::kCurrentVersion)
{
    DB_MemFile mem;
    mem.Write(bytes.data(), bytes.size());
    CPersistentStore store(&mem, true);
    store.SetFileVersion(version);
    return std::unique_ptr<CPersistentObjBase>(store.LoadDynamic());
}

inline void Append(Bytes& b, std::initializer_list<unsigned char> more)
{
    b.insert(b.end(), more);
}

template <class T>
void AppendValue(Bytes& b, T value)
{
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    b.insert(b.end(), raw, raw + sizeof(T));
}

// Preferences in section "Scene" that a test sets; installed for the
// object's lifetime.
class ScenePreferences : public UT_PreferenceAccess
{
public:
    ScenePreferences()
        : m_previous(UT_PreferenceAccess::Install(this))
    {}
    ~ScenePreferences() override { UT_PreferenceAccess::Install(m_previous); }
    ScenePreferences(const ScenePreferences&) = delete;
    ScenePreferences& operator=(const ScenePreferences&) = delete;

    void Set(const std::string& key, int value) { m_values[key] = value; }

    int LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue) override
    {
        if (section != UT_String("Scene"))
            return defaultValue;
        const auto it = m_values.find(key.utf8());
        return it == m_values.end() ? defaultValue : it->second;
    }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}

private:
    UT_PreferenceAccess* m_previous;
    std::map<std::string, int> m_values;
};

} // namespace FunctionTest
