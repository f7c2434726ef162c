#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <utility>

namespace {
UT_PreferenceAccess* g_access = nullptr;
}

UT_PreferenceAccess* UT_PreferenceAccess::Installed()
{
    return g_access;
}

UT_PreferenceAccess* UT_PreferenceAccess::Install(UT_PreferenceAccess* access)
{
    return std::exchange(g_access, access);
}

long long UT_PreferenceAccess::MaximumSingleBitmapSize()
{
    return g_access ? g_access->GetMaximumSingleBitmapSize() : kDefaultMaximumSingleBitmapSize;
}
