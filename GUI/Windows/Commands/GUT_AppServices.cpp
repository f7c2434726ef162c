/*
 * Holds one process-wide pointer, null until Install, that Get returns as it stands.
 */
#include "GUI/Windows/Commands/GUT_AppServices.h"

namespace {
GUT_AppServices* g_services = nullptr;
}

void GUT_AppServices::Install(GUT_AppServices* services)
{
    g_services = services;
}

GUT_AppServices* GUT_AppServices::Get()
{
    return g_services;
}
