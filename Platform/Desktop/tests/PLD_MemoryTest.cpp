#include "Platform/Desktop/PLD_Memory.h"

#include <gtest/gtest.h>

TEST(PLD_Memory, the_installed_memory_is_reported_as_a_32_bit_count)
{
    // Every machine that runs the tests has some memory; 4 GiB and more read as the cap.
    EXPECT_GT(PLD_Memory::PhysicalMemory(), 0u);
    PLD_Memory::SetPhysicalMemoryForTesting(512000000ull);
    EXPECT_EQ(PLD_Memory::PhysicalMemory(), 512000000u);
    PLD_Memory::SetPhysicalMemoryForTesting(4294967296ull);
    EXPECT_EQ(PLD_Memory::PhysicalMemory(), 4294967295u);
    PLD_Memory::SetPhysicalMemoryForTesting(64ull << 30);
    EXPECT_EQ(PLD_Memory::PhysicalMemory(), 4294967295u);
    PLD_Memory::SetPhysicalMemoryForTesting(std::nullopt);
}
