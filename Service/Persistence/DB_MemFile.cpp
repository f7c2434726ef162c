#include "Service/Persistence/DB_MemFile.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_Messages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
// Doubling stops here; beyond it the buffer grows in fixed steps of 200 MiB
// so that huge payloads are not over-allocated.
constexpr std::uint64_t kFirstStep = 4096;
constexpr std::uint64_t kDoublingLimit = 0x0C7FFFFF;
constexpr std::uint64_t kLargeStep = 0x0C800000;
constexpr std::uint64_t kMaxLength = 0xFFFFFFFFu;

#if defined(__linux__)
// From this size on the buffer is a mapping of its own, asked for in huge
// pages: a fresh buffer of tens of megabytes otherwise spends more time in
// the kernel's first touch of each 4 KiB page than in the writes. The
// mapping reserves address space for the largest buffer at once (no memory
// is committed for it), so that it grows where it stands and never moves:
// a reader of its bytes (the digest of a signed file) may go on while it
// grows.
constexpr std::uint64_t kMappedFrom = 4u << 20;
constexpr std::uint64_t kHugePage = 2u << 20;
constexpr std::uint64_t kReserved = (kMaxLength + kHugePage) / kHugePage * kHugePage;

std::uint64_t MappedSize(std::uint64_t capacity)
{
    return (capacity + kHugePage - 1) / kHugePage * kHugePage;
}

// The first `size` bytes of a fresh reservation, aligned for huge pages.
void* MapBuffer(std::uint64_t size)
{
    const std::uint64_t spare = kReserved + kHugePage;
    void* block = mmap(nullptr, spare, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start)
        munmap(block, aligned - start);
    if (aligned + kReserved < start + spare)
        munmap(reinterpret_cast<void*>(aligned + kReserved), start + spare - aligned - kReserved);
    auto* buffer = reinterpret_cast<void*>(aligned);
    if (mprotect(buffer, size, PROT_READ | PROT_WRITE) != 0) {
        munmap(buffer, kReserved);
        return nullptr;
    }
    madvise(buffer, size, MADV_HUGEPAGE);
    return buffer;
}

// The last large buffer given up, kept for the next one: the kernel clears
// each page of a fresh mapping at its first touch, which costs a large
// writer about as much as its writes. Its pages go back to the kernel
// lazily (MADV_FREE): under memory pressure they are taken, else the next
// buffer finds them in place. One is kept, up to this size.
constexpr std::uint64_t kKeptAtMost = 64u << 20;

struct KeptMapping
{
    std::mutex lock;
    void* block = nullptr;
    std::uint64_t committed = 0; // bytes open for reading and writing
};

// Never destroyed: a memory file that outlives the others at exit may still
// give its buffer up.
KeptMapping& Kept()
{
    static KeptMapping* const kept = new KeptMapping;
    return *kept;
}

// A kept reservation and the bytes open in it, or null.
void* TakeKept(std::uint64_t& committed)
{
    KeptMapping& kept = Kept();
    std::lock_guard guard(kept.lock);
    void* block = kept.block;
    committed = kept.committed;
    kept.block = nullptr;
    kept.committed = 0;
    return block;
}

// Keeps a reservation whose first `committed` bytes are open, or unmaps it.
void Keep(void* block, std::uint64_t committed)
{
    if (committed <= kKeptAtMost && madvise(block, committed, MADV_FREE) == 0) {
        KeptMapping& kept = Kept();
        std::lock_guard guard(kept.lock);
        if (!kept.block) {
            kept.block = block;
            kept.committed = committed;
            return;
        }
    }
    munmap(block, kReserved);
}

// Opens more of the reservation after the first `oldSize` bytes.
bool ExtendBuffer(void* block, std::uint64_t oldSize, std::uint64_t newSize)
{
    if (newSize <= oldSize)
        return true;
    auto* more = static_cast<unsigned char*>(block) + oldSize;
    if (mprotect(more, newSize - oldSize, PROT_READ | PROT_WRITE) != 0)
        return false;
    madvise(more, newSize - oldSize, MADV_HUGEPAGE);
    return true;
}
#endif
} // namespace

CVN_REGISTER_STORED_CLASS(DB_MemFile, "DB_MemFile", DB_MemFile::kTypeId)

DB_MemFile::DB_MemFile() = default;

DB_MemFile::~DB_MemFile()
{
    Release();
}

void DB_MemFile::Release()
{
#if defined(__linux__)
    if (m_mapped) {
        Keep(m_buffer, MappedSize(m_capacity));
        m_mapped = false;
        m_buffer = nullptr;
        return;
    }
#endif
    std::free(m_buffer);
    m_buffer = nullptr;
}

bool DB_MemFile::Grow(std::uint64_t newCapacity)
{
#if defined(__linux__)
    if (m_mapped || m_inPlaceWanted || newCapacity >= kMappedFrom) {
        newCapacity = std::min<std::uint64_t>(MappedSize(newCapacity), kMaxLength);
        void* grown = nullptr;
        if (m_mapped) {
            if (!ExtendBuffer(m_buffer, MappedSize(m_capacity), MappedSize(newCapacity)))
                return false;
            grown = m_buffer;
        } else {
            std::uint64_t committed = 0;
            grown = TakeKept(committed);
            if (grown && !ExtendBuffer(grown, committed, MappedSize(newCapacity))) {
                munmap(grown, kReserved);
                grown = nullptr;
            }
            if (grown)
                newCapacity = std::min<std::uint64_t>(std::max(newCapacity, committed), kMaxLength);
            else
                grown = MapBuffer(MappedSize(newCapacity));
            if (!grown)
                return false;
            if (m_buffer)
                std::memcpy(grown, m_buffer, GetLength());
            std::free(m_buffer);
        }
        m_buffer = static_cast<unsigned char*>(grown);
        m_capacity = static_cast<std::uint32_t>(newCapacity);
        m_mapped = true;
        return true;
    }
#endif
    void* grown = std::realloc(m_buffer, newCapacity);
    if (!grown)
        return false;
    m_buffer = static_cast<unsigned char*>(grown);
    m_capacity = static_cast<std::uint32_t>(newCapacity);
    return true;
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
        if (!Grow(newCapacity))
            throw DB_Exception("Unable to write to mem file");
        SetWindows(length, readPos);
    }
    if (count)
        std::memcpy(m_buffer + length, source, count);
    m_putNext += count;
    return count;
}

void DB_MemFile::Reserve(unsigned long long count)
{
    const std::uint32_t length = GetLength();
    const std::uint64_t needed = static_cast<std::uint64_t>(length) + count;
    // Too much for a memory file: the writes themselves will say so.
    if (needed <= m_capacity || needed > kMaxLength)
        return;
    const std::uint32_t readPos = GetPos();
    if (Grow(needed))
        SetWindows(length, readPos);
}

void DB_MemFile::KeepBytesInPlace()
{
    m_inPlaceWanted = true;
#if defined(__linux__)
    if (m_mapped || !m_buffer)
        return;
    const std::uint32_t length = GetLength();
    const std::uint32_t readPos = GetPos();
    if (Grow(m_capacity))
        SetWindows(length, readPos);
#endif
}

bool DB_MemFile::WrittenBytes(const unsigned char*& bytes, unsigned long long& length)
{
    bytes = m_buffer;
    length = GetLength();
    return true;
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
    Adopt(block, length);
}

void DB_MemFile::Assign(const unsigned char* bytes, std::uint32_t count)
{
    auto* block = static_cast<unsigned char*>(std::malloc(count ? count : 1));
    if (!block)
        throw std::bad_alloc();
    if (count)
        std::memcpy(block, bytes, count);
    Adopt(block, count);
}

void DB_MemFile::Adopt(unsigned char* block, std::uint32_t length)
{
    Release();
    m_buffer = block;
    m_capacity = length;
    SetWindows(length, 0);
}
