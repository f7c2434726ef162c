// Every fuzzer and replay program leaves out of its leak reports the same
// named third-party leaks as the tests.

#include "TestSupport/CvnThirdPartyLeaks.h"

extern "C" const char* __lsan_default_suppressions()
{
    return CvnThirdPartyLeaks();
}
