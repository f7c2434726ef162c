/*
 * Keeps the levels of a drag and their sequences as raw pointers, and writes them to and reads
 * them from a persistent store. Each pointer has an ownership flag at the same index, which
 * decides whether clearing or destruction deletes it. Load and Store go through the same fields in
 * the same order, so a change to one needs the same change in the other. Objects that Load reads
 * belong to the object that read them.
 */
#include "Service/DragDrop/DD_DragLevel.h"

#include "Service/DragDrop/DD_NestingGuard.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

#include <memory>

CVN_REGISTER_STORED_CLASS(DD_DragLevel, "DragLevel", DD_DragLevel::kTypeId)
CVN_REGISTER_STORED_CLASS(DD_DragLevelList, "DragLevelList", DD_DragLevelList::kTypeId)

namespace {

void StoreMarked(CPersistentStore& store, const CPersistentObjBase* object)
{
    // True means null and nothing follows; LoadMarked then stops after the flag.
    store << (object == nullptr);
    if (object)
        store.StoreObject(object);
}

std::unique_ptr<CPersistentObjBase> LoadMarked(CPersistentStore& store)
{
    bool empty = true;
    store >> empty;
    if (empty)
        return nullptr;
    return std::unique_ptr<CPersistentObjBase>(store.LoadDynamic());
}

} // namespace

DD_DragLevel::~DD_DragLevel()
{
    ClearSequences();
    if (m_ownsProperties)
        delete m_properties;
}

void DD_DragLevel::ClearSequences()
{
    for (std::size_t i = 0; i < m_sequences.size(); ++i)
        if (m_owned[i])
            delete m_sequences[i];
    m_sequences.clear();
    m_owned.clear();
}

void DD_DragLevel::AddSequence(long, CPersistentObjBase* sequence, bool owned)
{
    m_sequences.push_back(sequence);
    m_owned.push_back(owned);
}

void DD_DragLevel::SetProperties(CPersistentObjBase* properties, bool owned)
{
    // Setting the same pointer again changes only the flag; deleting it here would leave
    // m_properties dangling.
    if (m_ownsProperties && m_properties != properties)
        delete m_properties;
    m_properties = properties;
    m_ownsProperties = owned;
}

void DD_DragLevel::Store(CPersistentStore& store) const
{
    StoreMarked(store, m_properties);
    store << static_cast<unsigned long>(m_sequences.size());
    for (const CPersistentObjBase* sequence : m_sequences)
        StoreMarked(store, sequence);
}

void DD_DragLevel::Load(CPersistentStore& store)
{
    const DD_NestingGuard nesting(store);
    std::unique_ptr<CPersistentObjBase> properties = LoadMarked(store);
    if (properties)
        SetProperties(properties.release(), true);
    int count = 0;
    store >> count;
    // Done before the count is judged, so a count of zero or less leaves no sequences from before.
    ClearSequences();
    if (count <= 0)
        return;
    store.CheckBytesLeft(unsigned(count));
    for (int i = 0; i < count; ++i)
        AddSequence(0, LoadMarked(store).release(), true);
}

DD_DragLevelList::~DD_DragLevelList()
{
    Clear();
}

void DD_DragLevelList::Clear()
{
    for (std::size_t i = 0; i < m_levels.size(); ++i)
        if (m_owned[i])
            delete m_levels[i];
    m_levels.clear();
    m_owned.clear();
}

void DD_DragLevelList::AddLevel(DD_DragLevel* level, bool owned)
{
    m_levels.push_back(level);
    m_owned.push_back(owned);
}

DD_DragLevel* DD_DragLevelList::ChangeOwnership(unsigned index, bool owned)
{
    // The index must be below CountLevel(), as neither vector checks it. With owned false the
    // level stays in the list, but Clear no longer deletes it.
    m_owned[index] = owned;
    return m_levels[index];
}

void DD_DragLevelList::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned long>(m_levels.size());
    for (const DD_DragLevel* level : m_levels)
        StoreMarked(store, level);
    // Load tests the same versions: a stream at 50 has the name but no scene id, one at 44 has
    // neither.
    if (store.GetFileVersion() >= kVersionName)
        store << m_name;
    if (store.GetFileVersion() >= kVersionScene)
        store << m_sceneId;
}

void DD_DragLevelList::Load(CPersistentStore& store)
{
    const DD_NestingGuard nesting(store);
    Clear();
    int count = 0;
    store >> count;
    if (count > 0) {
        store.CheckBytesLeft(unsigned(count));
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<CPersistentObjBase> object = LoadMarked(store);
            auto* level = dynamic_cast<DD_DragLevel*>(object.get());
            // An object of another type stays with the unique_ptr and is deleted, while a null
            // level takes its place so that later levels keep their index.
            if (level)
                object.release();
            AddLevel(level, true);
        }
    }
    if (store.GetFileVersion() >= kVersionName)
        store >> m_name;
    if (store.GetFileVersion() >= kVersionScene)
        store >> m_sceneId;
}
