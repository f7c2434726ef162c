#pragma once

#include "Service/Persistence/DB_Stream.h"

#include <vector>

// Written into a byte vector that the writer takes when it is done: bytes
// that are to end up in a vector (a template node's file) go there without
// a copy. Write-only; writes append.
class DB_ByteVectorFile final : public DB_Stream
{
public:
    DB_ByteVectorFile();
    ~DB_ByteVectorFile() override;
    DB_ByteVectorFile(const DB_ByteVectorFile&) = delete;
    DB_ByteVectorFile& operator=(const DB_ByteVectorFile&) = delete;

    // Raises: nothing is read from it.
    unsigned long Read(void* destination, unsigned long count) override;
    unsigned long Write(const void* source, unsigned long count) override;
    long Pos() override { return static_cast<long>(Length()); }
    long Size() override { return static_cast<long>(Length()); }
    UT_String GetStreamName() const override;
    bool IsEOF() override { return true; }
    // Empties it.
    void Reset() override;
    void Reserve(unsigned long long count) override;
    bool WrittenBytes(const unsigned char*& bytes, unsigned long long& length) override;

    // The bytes written; the stream is empty afterwards.
    std::vector<unsigned char> Take();

private:
    // The vector holds the bytes written and, after them, the room that the
    // write window offers.
    std::size_t Length() const { return m_putNext ? static_cast<std::size_t>(m_putNext - m_bytes.data()) : 0; }
    void SetWindow(std::size_t length);

    std::vector<unsigned char> m_bytes;
};
