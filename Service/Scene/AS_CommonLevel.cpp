/*
 * Keeps the data that every clone of a level shares, and reads and writes it as name, clone
 * counter, common id, in that order.
 */
#include "Service/Scene/AS_CommonLevel.h"

#include "Service/Persistence/CPersistentStore.h"

namespace {
// Older stores hold a value here that the owning level replaces.
constexpr int kFirstVersionWithCommonId = 32;
} // namespace

AS_CommonLevel::AS_CommonLevel(const UT_String& name, const AS_CommonLevelId& id)
    : m_name(name)
    , m_id(id)
{}

AS_CommonLevel::~AS_CommonLevel() = default;

void AS_CommonLevel::Store(CPersistentStore& store) const
{
    store << m_name << m_cloneCounter << m_id;
}

void AS_CommonLevel::Load(CPersistentStore& store)
{
    UT_String name;
    int counter = -1;
    AS_CommonLevelId id = AS_NoLevelId;
    store >> name >> counter >> id;
    m_name = name;
    m_cloneCounter = counter;
    // The id is read at every version to keep the position right; version 31 leaves m_id as it
    // was, 32 takes it.
    if (store.GetFileVersion() >= kFirstVersionWithCommonId)
        m_id = id;
}

void AS_CommonLevel::StoreLevelProperties(CPersistentStore& store) const
{
    AS_CommonLevel::Store(store);
}

void AS_CommonLevel::LoadLevelProperties(CPersistentStore& store)
{
    // Locals take the three values, leaving the store at the subclass's data.
    UT_String name;
    int counter = 0;
    AS_CommonLevelId id = AS_NoLevelId;
    store >> name >> counter >> id;
}
