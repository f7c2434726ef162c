/*
 * Ends the process through _exit, which skips exit handlers and static destructors, so the C
 * streams are flushed by hand first; under a leak checker EndNow just returns.
 */
#include "Platform/Desktop/PLD_ProcessEnd.h"

#include <cstdio>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define PLD_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define PLD_LEAK_CHECKED 1
#endif
#endif

namespace PLD_ProcessEnd {

bool EndsAtOnce()
{
#ifdef PLD_LEAK_CHECKED
    return false;
#else
    return true;
#endif
}

void EndNow(int code)
{
    if (!EndsAtOnce())
        return;
    std::fflush(nullptr);
    _exit(code);
}

} // namespace PLD_ProcessEnd
