#include "Service/Persistence/DB_MemFile.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages_p.h"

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

unsigned long DB_MemFile::Read(void* destination, unsigned long count)
{
    if (static_cast<std::uint64_t>(m_readPos) + count > m_length)
        throw DB_Exception("End of file on mem file");
    if (count)
        std::memcpy(destination, m_buffer + m_readPos, count);
    m_readPos += static_cast<std::uint32_t>(count);
    return count;
}

unsigned long DB_MemFile::Write(const void* source, unsigned long count)
{
    const std::uint64_t needed = static_cast<std::uint64_t>(m_length) + count;
    if (needed > kMaxLength)
        throw DB_Exception("Unable to write to mem file");
    if (needed > m_capacity) {
        std::uint64_t step = m_capacity == 0 ? kFirstStep : m_capacity <= kDoublingLimit ? m_capacity : kLargeStep;
        step = std::max(step, needed - m_capacity);
        const std::uint64_t newCapacity = std::min<std::uint64_t>(m_capacity + step, kMaxLength);
        void* grown = std::realloc(m_buffer, newCapacity);
        if (!grown)
            throw DB_Exception("Unable to write to mem file");
        m_buffer = static_cast<unsigned char*>(grown);
        m_capacity = static_cast<std::uint32_t>(newCapacity);
    }
    if (count)
        std::memcpy(m_buffer + m_length, source, count);
    m_length = static_cast<std::uint32_t>(needed);
    return count;
}

UT_String DB_MemFile::GetStreamName() const
{
    return UT_String("<memory file>");
}

void DB_MemFile::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_length);
    if (m_length)
        store.StoreBuffer(m_buffer, m_length);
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
    m_length = m_capacity = length;
    m_readPos = 0;
}
