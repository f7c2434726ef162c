#include "Service/UtilitiesSrv/UT_Workers.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<UT_Workers::Runner> g_runner{nullptr};
std::atomic<UT_Workers::PiecesMaker> g_piecesMaker{nullptr};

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

void UT_Workers::Pieces::Add(std::function<void()> work)
{
    try {
        work();
    } catch (...) {
        if (!m_error)
            m_error = std::current_exception();
    }
}

void UT_Workers::Pieces::Wait()
{
    if (std::exception_ptr error = std::exchange(m_error, nullptr))
        std::rethrow_exception(error);
}

void UT_Workers::InstallPieces(PiecesMaker maker)
{
    g_piecesMaker.store(maker);
}

std::unique_ptr<UT_Workers::Pieces> UT_Workers::StartPieces()
{
    if (const PiecesMaker maker = g_piecesMaker.load())
        if (std::unique_ptr<Pieces> made = maker())
            return made;
    return std::make_unique<Pieces>();
}
