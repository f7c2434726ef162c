/*
 * Forwards a restore to one process-wide function pointer, which starts null and can be cleared
 * again by installing null.
 */
#include "Service/Persistence/GUT_CommandContext.h"

#include <utility>

namespace {
GUT_CommandContext::Restorer g_restorer = nullptr;
}

void GUT_CommandContext::Restore() const
{
    if (g_restorer)
        g_restorer(m_sceneId);
}

GUT_CommandContext::Restorer GUT_CommandContext::SetRestorer(Restorer restorer)
{
    return std::exchange(g_restorer, restorer);
}
