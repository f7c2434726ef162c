#pragma once

#include "Service/Persistence/DB_Stream.h"

#include <cstdint>

// A read-only view of a byte block already in memory.
class DB_BufferFile : public DB_Stream
{
public:
    DB_BufferFile();
    ~DB_BufferFile() override;
    DB_BufferFile(const DB_BufferFile&) = delete;
    DB_BufferFile& operator=(const DB_BufferFile&) = delete;

    // Frees the previous block when it was owned (allocated with new[]) and
    // adopts the new one; the position is kept.
    void SetBuffer(unsigned char* data, unsigned int size, bool owns);
    // Reads a block that someone else owns and keeps in place meanwhile.
    void SetView(const unsigned char* data, unsigned int size)
    {
        // Never written through: Write does nothing.
        SetBuffer(const_cast<unsigned char*>(data), size, false);
    }

    unsigned long Read(void* destination, unsigned long count) override;
    // Read-only: writing does nothing.
    unsigned long Write(const void* source, unsigned long count) override;
    // Moves the position by offset, without a bounds check.
    void Seek(long offset) override;
    long Pos() override { return Position(); }
    long Size() override { return m_size; }
    UT_String GetStreamName() const override;
    bool IsEOF() override { return Position() >= m_size; }
    void Reset() override { SetPosition(0); }
    long long BytesLeft() override;

private:
    // While the position lies inside the block, the read window runs from it
    // to the end of the block and holds the position; a position that Seek
    // moved past the end is kept as a number with an empty window.
    std::uint32_t Position() const { return m_getEnd ? static_cast<std::uint32_t>(m_getNext - m_data) : m_position; }
    void SetPosition(std::uint32_t position);

    unsigned char* m_data = nullptr;
    bool m_owns = false;
    std::uint32_t m_size = 0;
    std::uint32_t m_position = 0;
};
