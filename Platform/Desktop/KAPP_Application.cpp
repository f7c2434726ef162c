#include "Platform/Desktop/KAPP_Application.h"

#include <pthread.h>

#include <atomic>

namespace {

// The handle is written before the flag is raised, so a reader that sees
// the flag sees the handle.
pthread_t g_mainThread;
std::atomic<bool> g_recorded{false};

} // namespace

void KAPP_Application::setupMainThread()
{
    g_recorded.store(false, std::memory_order_relaxed);
    g_mainThread = pthread_self();
    g_recorded.store(true, std::memory_order_release);
}

bool KAPP_Application::isMainThread()
{
    return g_recorded.load(std::memory_order_acquire) && pthread_equal(g_mainThread, pthread_self()) != 0;
}
