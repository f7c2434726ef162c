#include "Service/Effects/NL_LFSR.h"

#include <gtest/gtest.h>

TEST(NL_LFSR, a_seed_gives_its_sequence_and_zero_counts_as_one)
{
    // One step by hand from 1: 1 shifts out, 0 ^ 0xD0000001.
    NL_LFSR one(1);
    std::uint32_t state = 1;
    for (int k = 0; k < 16; ++k)
        state = (state >> 1) ^ ((state & 1u) ? 0xD0000001u : 0u);
    EXPECT_EQ(one.GetState(), state);
    EXPECT_EQ(one.get16Bits(), state & 0xFFFFu);

    NL_LFSR zero(0), reseeded(7);
    reseeded.setSeed(1);
    NL_LFSR fresh(1);
    for (int k = 0; k < 5; ++k) {
        const std::uint32_t expected = fresh.get16Bits();
        EXPECT_EQ(zero.get16Bits(), expected);
        EXPECT_EQ(reseeded.get16Bits(), expected);
    }
}
