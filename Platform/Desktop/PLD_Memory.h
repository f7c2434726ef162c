#pragma once

// What the desktop platform reports of the machine's memory.

#include <cstdint>
#include <optional>

namespace PLD_Memory {

// The installed memory in bytes, reported as a 32-bit count: machines with
// 4 GiB or more report 4,294,967,295.
std::uint32_t PhysicalMemory();

// Makes PhysicalMemory answer `bytes` (tests); none goes back to the machine.
void SetPhysicalMemoryForTesting(std::optional<std::uint64_t> bytes);

} // namespace PLD_Memory
