#pragma once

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
    unsigned int RegisterLoad(void* object);
    void* GetRegisteredObj(unsigned int number) const;
    bool GetRegisteredIdLoad(void* object, unsigned int& number) const;
    bool ReplaceRegisteredObject(unsigned int number, void* object);
    void Clear();

private:
    std::vector<void*> m_load;
    std::map<void*, unsigned int> m_store;
};
