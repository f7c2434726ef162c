#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include "Service/UtilitiesSrv/UT_ConfigCore.h"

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

int UT_PreferenceAccess::GetAnimFrameRate()
{
    const int rate = UT_CoreConfig::GetInt(UT_ConfigCore::eDefaultFrameRate, 0);
    return rate == 0 ? 1 : rate;
}

int UT_PreferenceAccess::GetAnimCameraWidth()
{
    return UT_CoreConfig::GetInt(UT_ConfigCore::eCanvasWidth, 0);
}

int UT_PreferenceAccess::GetAnimCameraHeight()
{
    return UT_CoreConfig::GetInt(UT_ConfigCore::eCanvasHeight, 0);
}

unsigned UT_PreferenceAccess::GetDrawingViewBackgroundColor()
{
    return 0xFFFFFF;
}
