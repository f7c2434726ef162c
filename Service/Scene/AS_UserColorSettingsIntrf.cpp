#include "Service/Scene/AS_UserColorSettingsIntrf.h"

namespace {
AS_UserColorSettingsIntrf::Factory g_factory = nullptr;
}

AS_UserColorSettingsIntrf::Factory AS_UserColorSettingsIntrf::InstallFactory(Factory factory)
{
    const Factory previous = g_factory;
    g_factory = factory;
    return previous;
}

std::unique_ptr<AS_UserColorSettingsIntrf> AS_UserColorSettingsIntrf::Create()
{
    return g_factory ? g_factory() : nullptr;
}
