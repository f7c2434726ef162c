#pragma once

// Work shared out among threads by libraries below the one that owns the
// threads: the band pool installs itself here when it is first made, and
// until then, or when none is installed, the work runs on the calling thread.
// Results must not depend on which thread runs which piece.

#include <functional>

namespace UT_Workers {

// Runs work(k) once for each k from 0 to count - 1 and returns when all have
// run; an exception thrown by work is thrown again here.
using Runner = void (*)(int count, std::function<void(int)> const& work);

void Install(Runner runner);
void Run(int count, std::function<void(int)> const& work);

} // namespace UT_Workers
