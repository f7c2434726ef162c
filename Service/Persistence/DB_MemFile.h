#pragma once

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/Persistence/DB_Stream.h"
#include "Service/UtilitiesSrv/UT_ShareBase.h"

#include <cstdint>

// A growable memory buffer: clipboard and drag-and-drop payloads, undo data,
// deep copies. Writes always append at the end of the data; reads consume
// from the read position. It is itself a stored class, so a buffer can be
// embedded in another stream, and it can be shared by reference count.
class DB_MemFile : public DB_Stream, public CPersistentObjBase, public UT_ShareBase
{
public:
    static constexpr unsigned short kTypeId = 600;

    DB_MemFile();
    ~DB_MemFile() override;
    DB_MemFile(const DB_MemFile&) = delete;
    DB_MemFile& operator=(const DB_MemFile&) = delete;

    unsigned long Read(void* destination, unsigned long count) override;
    unsigned long Write(const void* source, unsigned long count) override;
    long Pos() override { return m_readPos; }
    long Size() override { return m_length; }
    UT_String GetStreamName() const override;
    bool IsEOF() override { return m_readPos >= m_length; }
    // Rewinds the reader; the data stays.
    void Reset() override { m_readPos = 0; }
    long long BytesLeft() override { return static_cast<long long>(m_length) - m_readPos; }

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    std::uint32_t GetPos() const { return m_readPos; }
    std::uint32_t GetLength() const { return m_length; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    const unsigned char* GetBuffer() const { return m_buffer; }

private:
    unsigned char* m_buffer = nullptr;
    std::uint32_t m_length = 0;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_readPos = 0;
};
