/*
 * Collects written bytes in a vector whose unused tail is the inherited write window. The start of
 * that window is the only record of the length, so code that resizes the vector reads Length()
 * first and calls SetWindow afterwards. Take hands the vector out and leaves the stream empty.
 */
#include "Service/Persistence/DB_ByteVectorFile.h"

#include "Service/Persistence/DB_Exception.h"

#include <algorithm>
#include <cstring>
#include <utility>

DB_ByteVectorFile::DB_ByteVectorFile() = default;

DB_ByteVectorFile::~DB_ByteVectorFile() = default;

unsigned long DB_ByteVectorFile::Read(void*, unsigned long)
{
    throw DB_Exception("Read paste end of file");
}

void DB_ByteVectorFile::SetWindow(std::size_t length)
{
    // Null pointers make Length() 0 without touching data().
    if (m_bytes.empty()) {
        m_putNext = m_putEnd = nullptr;
        return;
    }
    m_putNext = m_bytes.data() + length;
    m_putEnd = m_bytes.data() + m_bytes.size();
}

unsigned long DB_ByteVectorFile::Write(const void* source, unsigned long count)
{
    const std::size_t length = Length();
    // The object stream's lengths are 32 bits, as a memory file's.
    if (length + count > 0xFFFFFFFFull)
        throw DB_Exception("Unable to write to mem file");
    // With 200 of 256 bytes used, 300 more need 500, and doubling gives 512.
    if (count > m_bytes.size() - length)
        m_bytes.resize(std::max<std::size_t>({length + count, 2 * m_bytes.size(), 256}));
    if (count)
        std::memcpy(m_bytes.data() + length, source, count);
    SetWindow(length + count);
    return count;
}

void DB_ByteVectorFile::Reserve(unsigned long long count)
{
    const std::size_t length = Length();
    // Too much for the object stream: the writes themselves will say so.
    if (length + count <= m_bytes.size() || length + count > 0xFFFFFFFFull)
        return;
    m_bytes.resize(length + static_cast<std::size_t>(count));
    SetWindow(length);
}

bool DB_ByteVectorFile::WrittenBytes(const unsigned char*& bytes, unsigned long long& length)
{
    // The pointer holds until a later write, Reserve, Reset or Take changes the vector.
    bytes = m_bytes.data();
    length = Length();
    return true;
}

UT_String DB_ByteVectorFile::GetStreamName() const
{
    return UT_String("<memory file>");
}

void DB_ByteVectorFile::Reset()
{
    m_bytes.clear();
    SetWindow(0);
}

std::vector<unsigned char> DB_ByteVectorFile::Take()
{
    // Cuts off the unused tail while the window still gives the length.
    m_bytes.resize(Length());
    std::vector<unsigned char> bytes = std::exchange(m_bytes, {});
    SetWindow(0);
    return bytes;
}
