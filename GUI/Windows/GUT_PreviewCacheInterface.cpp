/*
 * Holds one global pointer that Install overwrites and Get returns as it is, null included.
 */
#include "GUI/Windows/GUT_PreviewCacheInterface.h"

namespace {
GUT_PreviewCacheInterface* g_cache = nullptr;
}

void GUT_PreviewCacheInterface::Install(GUT_PreviewCacheInterface* cache)
{
    g_cache = cache;
}

GUT_PreviewCacheInterface* GUT_PreviewCacheInterface::Get()
{
    return g_cache;
}
