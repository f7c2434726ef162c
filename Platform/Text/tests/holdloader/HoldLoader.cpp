// A module whose constructor runs inside dlopen, with the dynamic loader's
// lock held, until the test writes a byte to the pipe CVN_TEST_HOLD_FDS
// names ("<read> <write>": it reads the first, and says on the second that it
// has started waiting).

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

struct Hold
{
    Hold()
    {
        const char* fds = std::getenv("CVN_TEST_HOLD_FDS");
        int in = -1, out = -1;
        if (!fds || std::sscanf(fds, "%d %d", &in, &out) != 2)
            return;
        const char started = 's';
        if (write(out, &started, 1) != 1)
            return;
        char released = 0;
        while (read(in, &released, 1) < 0) {
        }
    }
} g_hold;

} // namespace
