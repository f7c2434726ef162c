#pragma once

// The records a drag carries between levels: the start offset of a dragged
// range of frames, the frames of a dragged sequence, and a level's
// properties written into memory for the drop to read back.

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include <memory>
#include <vector>

// Where a dragged range starts relative to the level's own start.
class DD_DragOffset : public CPersistentObjBase
{
public:
    DD_DragOffset() = default;
    explicit DD_DragOffset(int offset)
        : m_offset(offset)
    {}

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    void SetStartOffset(int offset) { m_offset = offset; }
    int GetStartOffset() const { return m_offset; }

private:
    int m_offset = 0;
};

// The dragged frames of a sequence, with an offset object attached.
class DD_DragSequence : public CPersistentObjBase
{
public:
    DD_DragSequence() = default;

    // The frames in order, then the offset.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    // Takes the frame; content tells whether it carries something.
    void AddFrame(CPersistentObjBase* frame, bool content);
    virtual int GetFrameCount() const { return int(m_frames.size()); }
    virtual CPersistentObjBase* GetFrame(int i) const;
    // Takes the offset object.
    void SetOffset(CPersistentObjBase* offset) { m_offset.reset(offset); }
    CPersistentObjBase* GetOffset() const { return m_offset.get(); }

private:
    std::vector<std::unique_ptr<CPersistentObjBase>> m_frames;
    std::vector<bool> m_content;
    std::unique_ptr<CPersistentObjBase> m_offset;
};

// A level's properties in memory: written by the dragged level, read by the
// level it is dropped on.
class DD_DragDataStore : public CPersistentObjBase
{
public:
    DD_DragDataStore();
    ~DD_DragDataStore() override;

    // The bytes written so far, as a count and the bytes.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    CPersistentStore& GetStore() { return *m_store; }
    // Back to the start, for reading what was written.
    void Rewind();
    // Takes the offset object that drops read back.
    void SetOffset(CPersistentObjBase* offset) { m_offset.reset(offset); }
    CPersistentObjBase* GetOffset() const { return m_offset.get(); }

private:
    DB_MemFile m_memory;
    std::unique_ptr<CPersistentStore> m_store;
    std::unique_ptr<CPersistentObjBase> m_offset;
};

// The start offset a drop reads from what was dropped: the offset object
// itself, or the one attached to a dragged sequence when asked for; false
// when there is none.
bool DD_GetStartOffset(const CPersistentObjBase* dropped, bool fromSequence, int& offset);
