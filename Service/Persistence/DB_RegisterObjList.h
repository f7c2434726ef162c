#pragma once

#include <cstddef>
#include <map>
#include <vector>

class CPersistentObjBase;
class CPersistentStore;

// The shared-object table of one pass: objects written once and referred to
// by number afterwards. Number 0 is always the null object.
class DB_RegisterObjList
{
public:
    DB_RegisterObjList();

    // Marker 1 and the typed object the first time, marker 0 and its number later.
    void StoreRegisteredObj(CPersistentObjBase* object, CPersistentStore& store);
    // The first occurrence creates the object; later ones return the same pointer.
    // With made, tells whether this call created the object.
    CPersistentObjBase* LoadRegisteredObj(CPersistentStore& store, bool* made = nullptr);
    // The object the last load created leaves the table; its number then
    // refers to the null object. Any other object is left alone.
    void DropLastLoaded(const CPersistentObjBase* object);

    unsigned int RegisterStore(void* object);
    bool IsRegistered(void* object) const;
    bool GetRegisteredIdStore(void* object, unsigned int& number) const;
    // Loaded entries remember whether they are stored objects: a damaged
    // reference may name an entry of another kind (a path, a sound), which
    // GetRegisteredPersistent then refuses instead of casting it.
    unsigned int RegisterLoad(void* object);
    unsigned int RegisterLoad(CPersistentObjBase* object);
    unsigned int RegisterLoad(std::nullptr_t) { return RegisterLoad(static_cast<void*>(nullptr)); }
    void* GetRegisteredObj(unsigned int number) const;
    // Null unless the number names a stored object.
    CPersistentObjBase* GetRegisteredPersistent(unsigned int number) const;
    bool GetRegisteredIdLoad(void* object, unsigned int& number) const;
    bool ReplaceRegisteredObject(unsigned int number, void* object);
    bool ReplaceRegisteredObject(unsigned int number, CPersistentObjBase* object);
    void Clear();

private:
    struct Loaded
    {
        void* object;
        CPersistentObjBase* persistent;
    };
    std::vector<Loaded> m_load;
    std::map<void*, unsigned int> m_store;
};
