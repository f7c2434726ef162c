/*
 * Holds the one program-wide pointer to the preference access and the answers given when there is
 * none. The static getters ask the installed object through its virtual methods and otherwise fall
 * back to the same defaults the base class gives. Those defaults come from the core configuration,
 * from fixed values or, for the texture budget, from the machine's memory.
 */
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <QCoreApplication>

#include <utility>

#include <unistd.h>

namespace {
UT_PreferenceAccess* g_access = nullptr;
}

UT_PreferenceAccess* UT_PreferenceAccess::Installed()
{
    return g_access;
}

UT_PreferenceAccess* UT_PreferenceAccess::Install(UT_PreferenceAccess* access)
{
    // The slot does not own the object: the old one is handed back undestroyed, so a test can put
    // it back afterwards.
    return std::exchange(g_access, access);
}

long long UT_PreferenceAccess::MaximumSingleBitmapSize()
{
    return g_access ? g_access->GetMaximumSingleBitmapSize() : kDefaultMaximumSingleBitmapSize;
}

long long UT_PreferenceAccess::DefaultTextureMemoryBufferSize()
{
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    // sysconf() reports failure as -1; the budget is then 0.
    if (pages <= 0 || size <= 0)
        return 0;
    // Multiplied as doubles, then truncated: 4194304 pages of 4096 bytes give 6871947673 bytes.
    return (long long)(0.4 * double(pages) * double(size));
}

long long UT_PreferenceAccess::TextureMemoryBufferSize()
{
    return g_access ? g_access->GetTextureMemoryBufferSize() : DefaultTextureMemoryBufferSize();
}

int UT_PreferenceAccess::GetPageFormat()
{
    return UT_CoreConfig::GetInt(UT_ConfigCore::ePageFormatDefault, 0);
}

int UT_PreferenceAccess::GetPageOrientation()
{
    return UT_CoreConfig::GetInt(UT_ConfigCore::ePageOrientationDefault, 0);
}

int UT_PreferenceAccess::PreferredPageFormat()
{
    // Without an installed object there is nothing to call the virtual method on, so the base
    // default is repeated here and must match GetPageFormat().
    return g_access ? g_access->GetPageFormat() : UT_CoreConfig::GetInt(UT_ConfigCore::ePageFormatDefault, 0);
}

int UT_PreferenceAccess::PreferredPageOrientation()
{
    return g_access ? g_access->GetPageOrientation()
                    : UT_CoreConfig::GetInt(UT_ConfigCore::ePageOrientationDefault, 0);
}

int UT_PreferenceAccess::GetAnimFrameRate()
{
    const int rate = UT_CoreConfig::GetInt(UT_ConfigCore::eDefaultFrameRate, 0);
    // A rate of 0 becomes 1, so callers can divide by it.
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

std::string UT_PreferenceAccess::LoadUserBinaryPref(const UT_String&, const UT_String&)
{
    return std::string();
}

void UT_PreferenceAccess::StoreUserBinaryPref(const UT_String&, const UT_String&, const std::string&) {}

UT_String UT_PreferenceAccess::LoadUserPrefString(const UT_String&, const UT_String&, const UT_String& defaultValue)
{
    return defaultValue;
}

namespace {
UT_String TemplateText(const char* key, const char* olderSection, const char* fallback)
{
    const UT_String byDefault(QCoreApplication::translate("QObject", fallback));
    if (!g_access)
        return byDefault;
    UT_String text = g_access->LoadUserPrefString(UT_String("Template"), UT_String(key), UT_String());
    // A stored but empty text counts as missing, both here and in the older section, and so ends
    // in the translated fallback.
    if (text.empty())
        text = g_access->LoadUserPrefString(UT_String(olderSection), UT_String(), UT_String());
    return text.empty() ? byDefault : text;
}
} // namespace

UT_String UT_PreferenceAccess::TemplateUserName()
{
    return TemplateText("name", "UserName", "No Name");
}

UT_String UT_PreferenceAccess::TemplateCopyright()
{
    return TemplateText("copyright", "CompanyName", "No Copyright");
}
