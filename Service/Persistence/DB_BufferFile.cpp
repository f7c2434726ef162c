/*
 * Serves reads from one block of bytes in memory. SetBuffer supplies the block, SetPosition turns
 * a position into the inherited read window, and Read checks the bounds, copies and moves the
 * window on.
 */
#include "Service/Persistence/DB_BufferFile.h"

#include "Service/Persistence/DB_Exception.h"

#include <cstring>

DB_BufferFile::DB_BufferFile() = default;

DB_BufferFile::~DB_BufferFile()
{
    if (m_owns)
        delete[] m_data;
}

void DB_BufferFile::SetBuffer(unsigned char* data, unsigned int size, bool owns)
{
    if (m_owns && m_data != data)
        delete[] m_data;
    // Position() measures from m_data, so it is taken before the old address is replaced.
    const std::uint32_t position = Position();
    m_data = data;
    m_size = size;
    m_owns = owns;
    SetPosition(position);
}

void DB_BufferFile::SetPosition(std::uint32_t position)
{
    m_position = position;
    // In a block of 10 bytes, position 10 gives an empty window with real pointers; 12 gives null
    // ones, and Position() falls back to m_position.
    if (m_data && position <= m_size) {
        m_getNext = m_data + position;
        m_getEnd = m_data + m_size;
    } else {
        m_getNext = m_getEnd = nullptr;
    }
}

unsigned long DB_BufferFile::Read(void* destination, unsigned long count)
{
    const std::uint32_t position = Position();
    // In 64 bits: a position moved far by Seek plus a large count must not wrap.
    if (static_cast<unsigned long long>(position) + count > m_size)
        throw DB_Exception("Read paste end of file");
    if (count)
        std::memcpy(destination, m_data + position, count);
    SetPosition(static_cast<std::uint32_t>(position + count));
    return count;
}

unsigned long DB_BufferFile::Write(const void*, unsigned long)
{
    return 0;
}

void DB_BufferFile::Seek(long offset)
{
    SetPosition(static_cast<std::uint32_t>(Position() + offset));
}

UT_String DB_BufferFile::GetStreamName() const
{
    return UT_String("<buffer file>");
}

long long DB_BufferFile::BytesLeft()
{
    const std::uint32_t position = Position();
    // Past the end the subtraction would go negative.
    return position >= m_size ? 0 : static_cast<long long>(m_size) - position;
}
