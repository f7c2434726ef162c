#pragma once

// DD_DragDataStore: the records of a drag or a clipboard copy, an object
// stream over memory, with an optional offset object that drops read back.

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include <memory>

class DD_DragDataStore : public CPersistentObjBase
{
public:
    DD_DragDataStore();
    ~DD_DragDataStore() override;
    DD_DragDataStore(const DD_DragDataStore&) = delete;
    DD_DragDataStore& operator=(const DD_DragDataStore&) = delete;

    // The bytes written so far, and then the bytes read back.
    CPersistentStore& GetStore() { return m_store; }
    DB_MemFile& GetMemory() { return m_memory; }
    // Takes ownership.
    void SetOffset(CPersistentObjBase* offset) { m_offset.reset(offset); }
    CPersistentObjBase* GetOffset() const { return m_offset.get(); }

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

private:
    DB_MemFile m_memory;
    CPersistentStore m_store;
    std::unique_ptr<CPersistentObjBase> m_offset;
};

// The start frame of a dragged sequence.
class DD_DragOffset : public CPersistentObjBase
{
public:
    DD_DragOffset() = default;
    void SetStartOffset(int offset) { m_startOffset = offset; }
    int GetStartOffset() const { return m_startOffset; }

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

private:
    int m_startOffset = 0;
};
