#include "Service/Canvas/VS_UniqueID.h"

#include <atomic>

namespace {
// Drawings may be built on other threads than the GUI's (an import's
// helpers): the count is atomic, and each thread's values still rise.
std::atomic<uint32_t> g_lastId{0};
} // namespace

VS_UniqueID::VS_UniqueID()
    : m_value(g_lastId.fetch_add(1, std::memory_order_relaxed) + 1)
{}

void VS_UniqueID::ResetForTests()
{
    g_lastId.store(0, std::memory_order_relaxed);
}
