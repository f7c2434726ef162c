#include "Service/DragDrop/DD_DragData.h"

void DD_DragOffset::Load(CPersistentStore& store)
{
    store >> m_offset;
}

void DD_DragOffset::Store(CPersistentStore& store) const
{
    store << m_offset;
}

// A sequence lives for one drag in memory; the clipboard payload of the
// views writes its frames in its own form.
void DD_DragSequence::Load(CPersistentStore&) {}

void DD_DragSequence::Store(CPersistentStore&) const {}

void DD_DragSequence::AddFrame(CPersistentObjBase* frame, bool content)
{
    m_frames.emplace_back(frame);
    m_content.push_back(content);
}

CPersistentObjBase* DD_DragSequence::GetFrame(int i) const
{
    return i >= 0 && std::size_t(i) < m_frames.size() ? m_frames[std::size_t(i)].get() : nullptr;
}

DD_DragDataStore::DD_DragDataStore()
    : m_store(std::make_unique<CPersistentStore>(&m_memory, false))
{}

DD_DragDataStore::~DD_DragDataStore() = default;

void DD_DragDataStore::Load(CPersistentStore& store)
{
    m_memory.Load(store);
    m_store = std::make_unique<CPersistentStore>(&m_memory, false);
    m_store->SetFileVersion(store.GetFileVersion());
}

void DD_DragDataStore::Store(CPersistentStore& store) const
{
    m_memory.Store(store);
}

void DD_DragDataStore::Rewind()
{
    m_store->Rewind();
}

bool DD_GetStartOffset(const CPersistentObjBase* dropped, bool fromSequence, int& offset)
{
    if (auto* direct = dynamic_cast<const DD_DragOffset*>(dropped)) {
        offset = direct->GetStartOffset();
        return true;
    }
    if (fromSequence)
        if (auto* sequence = dynamic_cast<const DD_DragSequence*>(dropped))
            if (auto* attached = dynamic_cast<const DD_DragOffset*>(sequence->GetOffset())) {
                offset = attached->GetStartOffset();
                return true;
            }
    return false;
}
