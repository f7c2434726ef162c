#pragma once

// NL_LFSR: the seeded 32-bit shift-register generator behind particle and
// transition randomness: one seed always gives the same sequence. A step
// shifts the state right by one and, when the bit shifted out was 1, XORs
// it with 0xD0000001. A plain value: a copy continues the same sequence.

#include <cstdint>

class NL_LFSR
{
public:
    // Stores the seed (0 becomes 1) and steps 16 times.
    explicit NL_LFSR(std::uint32_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint32_t seed)
    {
        m_state = seed == 0 ? 1u : seed;
        Step16();
    }
    // The low 16 bits of the state; then steps 16 times.
    std::uint32_t get16Bits()
    {
        const std::uint32_t bits = m_state & 0xFFFFu;
        Step16();
        return bits;
    }
    std::uint32_t GetState() const { return m_state; }

private:
    void Step16()
    {
        for (int k = 0; k < 16; ++k)
            m_state = (m_state >> 1) ^ ((m_state & 1u) ? 0xD0000001u : 0u);
    }

    std::uint32_t m_state = 1;
};
