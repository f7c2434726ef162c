/*
 * Passes a drag's in-memory bytes, and separately a start offset, to and from an outer store.
 */
#include "Service/DragDrop/DD_DragDataStore.h"

DD_DragDataStore::DD_DragDataStore()
    : m_store(&m_memory, false)
{}

DD_DragDataStore::~DD_DragDataStore() = default;

void DD_DragDataStore::Load(CPersistentStore& store)
{
    m_memory.Load(store);
    // Reading then begins at the first of the loaded bytes.
    m_store.Rewind();
}

void DD_DragDataStore::Store(CPersistentStore& store) const
{
    m_memory.Store(store);
}

void DD_DragOffset::Load(CPersistentStore& store)
{
    store >> m_startOffset;
}

void DD_DragOffset::Store(CPersistentStore& store) const
{
    store << m_startOffset;
}
