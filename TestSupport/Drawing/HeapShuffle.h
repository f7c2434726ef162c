#pragma once

// Leaves the heap's free blocks in an order of a seed's choosing: blocks of
// the sizes drawing objects take are made and freed shuffled, a quarter of
// them kept until the shuffle goes. The objects made next land at addresses
// in another order than they would have, so an edit that follows addresses
// instead of a stable key shows it.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <vector>

namespace DrawingTests {

class HeapShuffle
{
public:
    explicit HeapShuffle(unsigned seed)
        : m_random(seed)
    {}
    ~HeapShuffle()
    {
        for (void* block : m_kept)
            std::free(block);
    }
    HeapShuffle(HeapShuffle const&) = delete;
    HeapShuffle& operator=(HeapShuffle const&) = delete;

    void operator()()
    {
        std::vector<void*> blocks;
        for (std::size_t size = 16; size <= 1024; size += 16)
            for (int i = 0; i < 6; ++i)
                blocks.push_back(std::malloc(size));
        std::shuffle(blocks.begin(), blocks.end(), m_random);
        for (void* block : blocks)
            if (m_random() % 4 == 0)
                m_kept.push_back(block);
            else
                std::free(block);
    }

private:
    std::mt19937 m_random;
    std::vector<void*> m_kept;
};

} // namespace DrawingTests
