#pragma once

// SR_SpinUntil: waits for another thread's short set-up (a polygon's or a
// stroke piece's edges, a few microseconds) by spinning a while before it
// gives its time slice up: on a loaded machine a thread that yields may not
// run again for milliseconds, and the rows of its band wait with it.

#include <immintrin.h>

#include <thread>

template <class Done>
inline void SR_SpinUntil(Done const& done)
{
    constexpr int kSpins = 4096;
    for (int spins = 0; !done(); ++spins) {
        if (spins < kSpins)
            _mm_pause();
        else
            std::this_thread::yield();
    }
}
