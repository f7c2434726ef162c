#include "Service/UtilitiesSrv/UT_Workers.h"

#include <atomic>

namespace {

std::atomic<UT_Workers::Runner> g_runner{nullptr};

} // namespace

void UT_Workers::Install(Runner runner)
{
    g_runner.store(runner);
}

void UT_Workers::Run(int count, std::function<void(int)> const& work)
{
    if (const Runner runner = g_runner.load(); runner && count > 1) {
        runner(count, work);
        return;
    }
    for (int k = 0; k < count; ++k)
        work(k);
}
