#pragma once

// Waiting in a test for what another thread does (a player, a camera).

#include <chrono>
#include <thread>

// Waits until the condition holds, checking every 2 ms; false when it still
// does not after that many milliseconds. The limit only ends a wait that
// failed: a real-time device on a loaded machine can take many times its
// nominal pace, so it is generous.
template <class Condition>
bool CvnWaitFor(Condition condition, int milliseconds = 60000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
