/*
 * Links stored classes to their 16-bit ids in both directions. RegisterClassInfo fills three maps
 * and a hash table keyed by type_info address; storing then goes from object to id through
 * FindTypeId, and loading from an id in the stream to a factory through GetPersistentType. The
 * tables have no lock, so registration must be over before several threads look classes up.
 */
#include "Service/Persistence/CTypeInfoRepository.h"

#include "Service/Persistence/CPersistentStore.h"

#include <cassert>
#include <string_view>
#include <cstdint>
#include <vector>

namespace {

// The id of each registered class by the address of its type_info, so that
// storing an object costs one probe of a small table. A class whose
// type_info lives at a second address (one copy per shared library) is found
// by name instead. Filled during registration, read-only afterwards.
class TypeIdsByAddress
{
public:
    void Insert(const std::type_info* type, unsigned short id)
    {
        // Keeps the table at most half full, so a probe always meets a free slot and ends. With 64
        // slots the 33rd class doubles it, as 33 * 2 = 66. The first insertion grows it from
        // empty, which Place could not handle.
        if ((m_count + 1) * 2 > m_slots.size())
            Grow();
        if (Place(m_slots, type, id))
            ++m_count;
    }

    [[gnu::always_inline]] const unsigned short* Find(const std::type_info* type) const
    {
        if (m_slots.empty())
            return nullptr;
        // Works as a remainder only because the slot count is a power of two.
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = Hash(type) & mask;; i = (i + 1) & mask) {
            if (m_slots[i].type == type)
                return &m_slots[i].id;
            if (!m_slots[i].type)
                return nullptr;
        }
    }

private:
    struct Slot
    {
        // Null marks a free slot, which is where a probe gives up.
        const std::type_info* type = nullptr;
        unsigned short id = 0;
    };

    static std::size_t Hash(const std::type_info* type)
    {
        // The low bits of an address hardly vary because of alignment, so they are shifted out;
        // the multiplication mixes the rest, and the upper half of the 64-bit product is kept.
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) >> 3) * 0x9E3779B97F4A7C15ull >> 32);
    }

    // False when the address was there already (the first id stays).
    static bool Place(std::vector<Slot>& table, const std::type_info* type, unsigned short id)
    {
        const std::size_t mask = table.size() - 1;
        for (std::size_t i = Hash(type) & mask;; i = (i + 1) & mask) {
            if (table[i].type == type)
                return false;
            if (!table[i].type) {
                table[i] = {type, id};
                return true;
            }
        }
    }

    void Grow()
    {
        // A slot's position depends on the table size, so entries are placed anew instead of
        // copied. The number of classes stays the same.
        std::vector<Slot> grown(m_slots.empty() ? 64 : m_slots.size() * 2);
        for (const Slot& slot : m_slots)
            if (slot.type)
                Place(grown, slot.type, slot.id);
        m_slots.swap(grown);
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

// Constant-initialised, so it is in place before any class registers and
// a look-up pays no guard of a function-local static.
constinit TypeIdsByAddress g_typeIdsByAddress;

inline TypeIdsByAddress& TheTypeIdsByAddress()
{
    return g_typeIdsByAddress;
}

} // namespace

CTypeInfoRepository::IdCol& CTypeInfoRepository::GetIdCol()
{
    // Made on the first call, because registrations run from static initialisers of several source
    // files, whose order is not fixed.
    static IdCol col;
    return col;
}

CTypeInfoRepository::TypeIdCol& CTypeInfoRepository::GetTypeIdCol()
{
    static TypeIdCol col;
    return col;
}

CTypeInfoRepository::NameToIdCol& CTypeInfoRepository::GetNameToIdCol()
{
    static NameToIdCol col;
    return col;
}

void CTypeInfoRepository::RegisterClassInfo(const char* name, unsigned short id, const std::type_info& type,
                                            CPersistentTypeBase* factory)
{
    GetIdCol().emplace(id, factory);
    // When the type name is already known, emplace returns the existing entry. Passing on its id
    // keeps both look-ups in agreement: a class registered as 5 and again as 9 is found as 5 by
    // name and by address.
    const auto registered = GetTypeIdCol().emplace(type.name(), id).first;
    TheTypeIdsByAddress().Insert(&type, registered->second);
    if (name)
        GetNameToIdCol().emplace(name, id);
}

bool CTypeInfoRepository::FindTypeId(const CPersistentObjBase* object, unsigned short& id)
{
    // With asserts off, a null object makes typeid throw std::bad_typeid.
    assert(object);
    const std::type_info& type = typeid(*object);
    if (const unsigned short* known = TheTypeIdsByAddress().Find(&type)) {
        id = *known;
        return true;
    }
    // The hit is not added to the address table, so look-ups never change it.
    const auto& col = GetTypeIdCol();
    const auto it = col.find(std::string_view(type.name()));
    if (it == col.end())
        return false;
    id = it->second;
    return true;
}

bool CTypeInfoRepository::MarkInstance(CPersistentStore& store, const CPersistentObjBase* object)
{
    unsigned short id = 0;
    if (!FindTypeId(object, id))
        return false;
    store << id;
    return true;
}

bool CTypeInfoRepository::VerifyInstance(CPersistentStore& store, CPersistentObjBase* object)
{
    unsigned short read = 0;
    store >> read;
    unsigned short own = 0;
    // The two id bytes are consumed whatever the result.
    return FindTypeId(object, own) && own == read;
}

CPersistentTypeBase* CTypeInfoRepository::GetPersistentType(CPersistentStore& store)
{
    unsigned short id = 0;
    store >> id;
    const auto& col = GetIdCol();
    const auto it = col.find(id);
    if (it != col.end())
        return it->second;
    // Together with the id, an unknown class moves the stream on by 12 bytes.
    unsigned char skipped[10];
    store.LoadBuffer(skipped, sizeof skipped);
    return nullptr;
}
