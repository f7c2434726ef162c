#include "Platform/Desktop/PLD_Memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <limits>

#include <unistd.h>

namespace PLD_Memory {

void KeepFreedHeap()
{
#ifdef __GLIBC__
    // A trim threshold of our own stops glibc raising its mapping threshold
    // as large blocks come and go: blocks of up to 32 MiB (where glibc's own
    // rise stops) stay in the heap too, or every large buffer (a template's
    // bytes, a picture) would be mapped afresh and cleared page by page.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

void GiveBackFreedHeap()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

namespace {
std::optional<std::uint64_t> g_testBytes;

std::uint64_t MachineBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return std::uint64_t(pages) * std::uint64_t(pageSize);
}
} // namespace

std::uint32_t PhysicalMemory()
{
    const std::uint64_t bytes = g_testBytes ? *g_testBytes : MachineBytes();
    constexpr std::uint64_t cap = std::numeric_limits<std::uint32_t>::max();
    return std::uint32_t(bytes < cap ? bytes : cap);
}

void SetPhysicalMemoryForTesting(std::optional<std::uint64_t> bytes)
{
    g_testBytes = bytes;
}

} // namespace PLD_Memory
