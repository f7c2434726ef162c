/*
 * Checks a 32-bit shift generator that runs 16 steps when it is seeded. Each read returns the low
 * 16 bits of the state and then moves on, so equal seeds give equal sequences.
 */
#include "Service/Effects/NL_LFSR.h"

#include <gtest/gtest.h>

TEST(NL_LFSR, a_seed_gives_its_sequence_and_zero_counts_as_one)
{
    // One step by hand from 1: 1 shifts out, 0 ^ 0xD0000001.
    NL_LFSR one(1);
    std::uint32_t state = 1;
    // Repeats the 16 seeding steps by hand; the constructor must end in the same state.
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

TEST(NL_LFSR, seed_one_gives_the_known_first_values_and_reseeding_restarts)
{
    EXPECT_EQ(NL_LFSR(0).GetState(), 0x9FFF6001u);
    EXPECT_EQ(NL_LFSR(1).GetState(), 0x9FFF6001u);
    // The first value is the low half of the state above: 0x6001 is 24577.
    const std::uint32_t values[] = {24577, 65534, 60414, 43691, 16683};
    const double uniforms[] = {0.375021, 0.999985, 0.921859, 0.666682, 0.254566};
    NL_LFSR generator(1);
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 5; ++k) {
            const std::uint32_t v = generator.get16Bits();
            EXPECT_EQ(v, values[k]) << k;
            const float u = static_cast<float>(v / 65535.0);
            EXPECT_NEAR(u, uniforms[k], 5e-7) << k;
        }
        // Reseeding drops the current state, so the second pass must meet the same values.
        generator.setSeed(1);
    }
    NL_LFSR copy(1);
    copy.get16Bits();
    NL_LFSR later = copy;
    EXPECT_EQ(later.get16Bits(), copy.get16Bits()) << "a copy goes on from where it was";
}
