/*
 * Swaps one process-wide factory pointer and hands back the old one, so a caller can reinstall it;
 * Create calls whichever is current.
 */
#include "Service/Commands/DS_ExtendExposureDlgInterface.h"

#include <utility>

namespace {
DS_ExtendExposureDlgInterface::Factory g_factory = nullptr;
} // namespace

DS_ExtendExposureDlgInterface::Factory DS_ExtendExposureDlgInterface::InstallFactory(Factory factory)
{
    return std::exchange(g_factory, factory);
}

std::unique_ptr<DS_ExtendExposureDlgInterface> DS_ExtendExposureDlgInterface::Create()
{
    return g_factory ? g_factory() : nullptr;
}
