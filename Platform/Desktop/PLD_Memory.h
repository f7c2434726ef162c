#pragma once

// What the desktop platform reports of the machine's memory.

#include <cstdint>
#include <optional>

namespace PLD_Memory {

// The installed memory in bytes, reported as a 32-bit count: machines with
// 4 GiB or more report 4,294,967,295.
std::uint32_t PhysicalMemory();

// Lets the heap keep up to 64 MiB of freed memory at its top instead of
// handing it back at once, and serve blocks of up to 32 MiB itself: reading
// a template or a drag frees and takes back megabytes, which the kernel
// would otherwise clear page by page each time.
// Called first thing by the program (and by benchmarks that measure it).
void KeepFreedHeap();

// Hands the freed memory the heap keeps (at its top, in the arenas of
// worker threads) back to the machine: after a big job such as an export,
// whose buffers are gone, the process's size returns near where it was.
void GiveBackFreedHeap();

// Makes PhysicalMemory answer `bytes` (tests); none goes back to the machine.
void SetPhysicalMemoryForTesting(std::optional<std::uint64_t> bytes);

} // namespace PLD_Memory
