/*
 * Creates the settings object through one process-wide factory pointer, with the plain stored
 * record as fallback.
 */
#include "Service/Scene/AS_UserColorSettingsIntrf.h"

#include "Service/Scene/AS_UserColorSettings.h"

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
    // A factory that returns null also ends up with the plain record below.
    if (g_factory)
        if (std::unique_ptr<AS_UserColorSettingsIntrf> made = g_factory())
            return made;
    return std::make_unique<AS_UserColorSettings>();
}
