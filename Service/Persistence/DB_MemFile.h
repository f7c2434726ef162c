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
    long Pos() override { return GetPos(); }
    long Size() override { return GetLength(); }
    UT_String GetStreamName() const override;
    bool IsEOF() override { return GetPos() >= GetLength(); }
    // Rewinds the reader; the data stays.
    void Reset() override { SetWindows(GetLength(), 0); }
    long long BytesLeft() override { return static_cast<long long>(GetLength()) - GetPos(); }
    // Grows once to hold `count` more bytes (a large writer that knows its
    // size: no copies on the way, and the bytes stay in place while it
    // writes).
    void Reserve(unsigned long long count) override;
    bool WrittenBytes(const unsigned char*& bytes, unsigned long long& length) override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    // Holds exactly these bytes (room for no more), read from the start.
    void Assign(const unsigned char* bytes, std::uint32_t count);
    // Holds no bytes; the room stays for the next writes.
    void Clear() { SetWindows(0, 0); }

    // The length and the read position are where the stream's windows
    // stand: the write window is the free room after the data, the read
    // window the data after the read position.
    std::uint32_t GetPos() const { return static_cast<std::uint32_t>(m_getNext - m_buffer); }
    std::uint32_t GetLength() const { return static_cast<std::uint32_t>(m_putNext - m_buffer); }
    std::uint32_t GetCapacity() const { return m_capacity; }
    const unsigned char* GetBuffer() const { return m_buffer; }
    // The bytes stay where they are while the buffer grows (a large buffer
    // is a mapping that grows in place); a smaller one may move.
    bool KeepsItsBytesInPlace() const { return m_mapped; }
    // Moves the bytes into such a mapping now, however few they are, so that
    // a reader of them on another thread may go on while the buffer grows.
    // The windows move with the bytes.
    void KeepBytesInPlace();

private:
    void SetWindows(std::uint32_t length, std::uint32_t readPos);
    // Keeps the data and the windows' offsets are the caller's to set again.
    bool Grow(std::uint64_t newCapacity);
    void Release();
    // Takes a malloc'd block of `length` bytes as the whole buffer.
    void Adopt(unsigned char* block, std::uint32_t length);

    unsigned char* m_buffer = nullptr;
    std::uint32_t m_capacity = 0;
    bool m_mapped = false; // m_buffer is a mapping of its own, not from malloc
    bool m_inPlaceWanted = false;
};
