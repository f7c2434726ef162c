/*
 * Writes each shared object once and replaces later occurrences by a number, then resolves those
 * numbers when reading. The store side maps pointers to numbers, while the load side is a vector
 * whose index is the number. The two agree only if loading registers entries in the same order as
 * storing did, so neither side removes single entries.
 */
#include "Service/Persistence/DB_RegisterObjList.h"

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/CPersistentStore.h"

DB_RegisterObjList::DB_RegisterObjList()
{
    Clear();
}

void DB_RegisterObjList::Clear()
{
    // Both tables start with null as number 0, so the first real object gets number 1 on either
    // side.
    m_load.assign(1, Loaded{nullptr, nullptr});
    m_store.clear();
    m_store.emplace(nullptr, 0u);
}

void DB_RegisterObjList::StoreRegisteredObj(CPersistentObjBase* object, CPersistentStore& store)
{
    unsigned int number = 0;
    // A null object is found here from the start and is written as marker 0 with number 0.
    if (GetRegisteredIdStore(object, number)) {
        store << static_cast<short>(0) << number;
        return;
    }
    store << static_cast<short>(1);
    store.StoreObject(object);
    // Numbered after its body, so objects nested inside it come first.
    RegisterStore(object);
}

CPersistentObjBase* DB_RegisterObjList::LoadRegisteredObj(CPersistentStore& store, bool* made)
{
    if (made)
        *made = false;
    short marker = 0;
    store >> marker;
    if (marker != 0) {
        CPersistentObjBase* object = store.LoadDynamic();
        // Registered after its body, as when storing: if a new A holds a new B that goes through
        // this table, B becomes 1 and A becomes 2 on both sides. A null result also takes a slot,
        // so later numbers keep their place.
        RegisterLoad(object);
        if (made)
            *made = object != nullptr;
        return object;
    }
    unsigned int number = 0;
    store >> number;
    return GetRegisteredPersistent(number);
}

void DB_RegisterObjList::DropLastLoaded(const CPersistentObjBase* object)
{
    // The slot is blanked rather than removed, because removing it would hand its number to the
    // next object loaded. The size test protects entry 0.
    if (object && m_load.size() > 1 && m_load.back().persistent == object)
        m_load.back() = Loaded{nullptr, nullptr};
}

unsigned int DB_RegisterObjList::RegisterStore(void* object)
{
    const auto next = static_cast<unsigned int>(m_store.size());
    // An object already present keeps its old number, as emplace then inserts nothing. The map's
    // size is the next free number because entries only go all at once, in Clear.
    return m_store.emplace(object, next).first->second;
}

bool DB_RegisterObjList::IsRegistered(void* object) const
{
    return m_store.count(object) != 0;
}

bool DB_RegisterObjList::GetRegisteredIdStore(void* object, unsigned int& number) const
{
    const auto it = m_store.find(object);
    if (it == m_store.end())
        return false;
    number = it->second;
    return true;
}

unsigned int DB_RegisterObjList::RegisterLoad(void* object)
{
    m_load.push_back(Loaded{object, nullptr});
    return static_cast<unsigned int>(m_load.size() - 1);
}

unsigned int DB_RegisterObjList::RegisterLoad(CPersistentObjBase* object)
{
    m_load.push_back(Loaded{object, object});
    return static_cast<unsigned int>(m_load.size() - 1);
}

void* DB_RegisterObjList::GetRegisteredObj(unsigned int number) const
{
    return number < m_load.size() ? m_load[number].object : nullptr;
}

CPersistentObjBase* DB_RegisterObjList::GetRegisteredPersistent(unsigned int number) const
{
    return number < m_load.size() ? m_load[number].persistent : nullptr;
}

bool DB_RegisterObjList::GetRegisteredIdLoad(void* object, unsigned int& number) const
{
    // A linear search that returns the lowest matching number, so an object registered twice is
    // reported under its first one.
    for (std::size_t i = 0; i < m_load.size(); ++i)
        if (m_load[i].object == object) {
            number = static_cast<unsigned int>(i);
            return true;
        }
    return false;
}

bool DB_RegisterObjList::ReplaceRegisteredObject(unsigned int number, void* object)
{
    if (number >= m_load.size())
        return false;
    // This overload also clears the persistent pointer, so GetRegisteredPersistent gives null for
    // the number from then on.
    m_load[number] = Loaded{object, nullptr};
    return true;
}

bool DB_RegisterObjList::ReplaceRegisteredObject(unsigned int number, CPersistentObjBase* object)
{
    if (number >= m_load.size())
        return false;
    m_load[number] = Loaded{object, object};
    return true;
}
