#include "Service/Persistence/DB_MemFile.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// Doubling stops here; beyond it the buffer grows in fixed steps of 200 MiB
// so that huge payloads are not over-allocated.
constexpr std::uint64_t kFirstStep = 4096;
constexpr std::uint64_t kDoublingLimit = 0x0C7FFFFF;
constexpr std::uint64_t kLargeStep = 0x0C800000;
constexpr std::uint64_t kMaxLength = 0xFFFFFFFFu;
} // namespace

CVN_REGISTER_STORED_CLASS(DB_MemFile, "DB_MemFile", DB_MemFile::kTypeId)

DB_MemFile::DB_MemFile() = default;

DB_MemFile::~DB_MemFile()
{
    std::free(m_buffer);
}

void DB_MemFile::SetWindows(std::uint32_t length, std::uint32_t readPos)
{
    m_putNext = m_buffer + length;
    m_putEnd = m_buffer + m_capacity;
    m_getNext = m_buffer + readPos;
    m_getEnd = m_buffer + length;
}

unsigned long DB_MemFile::Read(void* destination, unsigned long count)
{
    const std::uint32_t readPos = GetPos();
    const std::uint32_t length = GetLength();
    // Writes through the window since the last call have moved the end.
    m_getEnd = m_buffer + length;
    if (static_cast<std::uint64_t>(readPos) + count > length)
        throw DB_Exception("End of file on mem file");
    if (count)
        std::memcpy(destination, m_buffer + readPos, count);
    m_getNext += count;
    return count;
}

unsigned long DB_MemFile::Write(const void* source, unsigned long count)
{
    const std::uint32_t length = GetLength();
    const std::uint64_t needed = static_cast<std::uint64_t>(length) + count;
    if (needed > kMaxLength)
        throw DB_Exception("Unable to write to mem file");
    if (needed > m_capacity) {
        std::uint64_t step = m_capacity == 0 ? kFirstStep : m_capacity <= kDoublingLimit ? m_capacity : kLargeStep;
        step = std::max(step, needed - m_capacity);
        const std::uint64_t newCapacity = std::min<std::uint64_t>(m_capacity + step, kMaxLength);
        const std::uint32_t readPos = GetPos();
        void* grown = std::realloc(m_buffer, newCapacity);
        if (!grown)
            throw DB_Exception("Unable to write to mem file");
        m_buffer = static_cast<unsigned char*>(grown);
        m_capacity = static_cast<std::uint32_t>(newCapacity);
        SetWindows(length, readPos);
    }
    if (count)
        std::memcpy(m_buffer + length, source, count);
    m_putNext += count;
    return count;
}

UT_String DB_MemFile::GetStreamName() const
{
    return UT_String("<memory file>");
}

void DB_MemFile::Store(CPersistentStore& store) const
{
    const std::uint32_t length = GetLength();
    store << static_cast<unsigned int>(length);
    if (length)
        store.StoreBuffer(m_buffer, length);
}

void DB_MemFile::Load(CPersistentStore& store)
{
    unsigned int length = 0;
    store >> length;
    store.CheckBytesLeft(length);
    auto* block = static_cast<unsigned char*>(std::malloc(length ? length : 1));
    if (!block)
        throw std::bad_alloc();
    try {
        if (length)
            store.LoadBuffer(block, length);
    } catch (...) {
        std::free(block);
        throw;
    }
    std::free(m_buffer);
    m_buffer = block;
    m_capacity = length;
    SetWindows(length, 0);
}
