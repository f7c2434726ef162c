/*
 * Checks that the memory size is capped to 32 bits and, on glibc, that large blocks come from the
 * kept heap.
 */
#include "Platform/Desktop/PLD_Memory.h"

#include <gtest/gtest.h>

TEST(PLD_Memory, the_installed_memory_is_reported_as_a_32_bit_count)
{
    // Every machine that runs the tests has some memory; 4 GiB and more read as the cap.
    EXPECT_GT(PLD_Memory::PhysicalMemory(), 0u);
    PLD_Memory::SetPhysicalMemoryForTesting(512000000ull);
    EXPECT_EQ(PLD_Memory::PhysicalMemory(), 512000000u);
    // 4294967296 is 2^32, one more than 32 bits hold; cut off instead of capped it would read as
    // 0.
    PLD_Memory::SetPhysicalMemoryForTesting(4294967296ull);
    EXPECT_EQ(PLD_Memory::PhysicalMemory(), 4294967295u);
    PLD_Memory::SetPhysicalMemoryForTesting(64ull << 30);
    EXPECT_EQ(PLD_Memory::PhysicalMemory(), 4294967295u);
    PLD_Memory::SetPhysicalMemoryForTesting(std::nullopt);
}

#ifdef __GLIBC__
#include <malloc.h>

#include <cstdlib>

TEST(PLD_Memory, a_kept_heap_serves_a_block_of_megabytes_itself)
{
    PLD_Memory::KeepFreedHeap();
    // Counts the blocks malloc has mapped separately. By default glibc maps a fresh request of 5
    // MB (5242880 bytes) that way, which would raise the count by one.
    const std::size_t mapped = mallinfo2().hblks;
    void* block = std::malloc(5u << 20);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mallinfo2().hblks, mapped) << "a 5 MB block was mapped on its own";
    std::free(block);
}
#endif
