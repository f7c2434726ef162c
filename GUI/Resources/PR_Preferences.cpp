#include "GUI/Resources/PR_Preferences.h"

#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UserSettings.h"

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace {
constexpr UserSettings::hKey kUser = UserSettings::CurrentUser;

// Installed memory as a 32-bit count, as the budget has always read it.
unsigned long long PhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return std::min<unsigned long long>(static_cast<unsigned long long>(pages) * pageSize, 4294967295ull);
}
} // namespace

PR_Preferences* PR_Preferences::GetInstance()
{
    static std::unique_ptr<PR_Preferences> instance(new PR_Preferences);
    return instance.get();
}

PR_Preferences::PR_Preferences() = default;
PR_Preferences::~PR_Preferences() = default;

UT_String PR_Preferences::Root()
{
    return UT_CoreConfig::GetString(UT_ConfigCore::eRegistryHeader);
}

UT_String PR_Preferences::LoadUserPref(const UT_String& section, const UT_String& key, const UT_String& defaultValue)
{
    return UserSettings::PL_ReadUserSetting(kUser, Root(), section, key, defaultValue);
}

int PR_Preferences::LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue)
{
    return UserSettings::PL_ReadUserSetting(kUser, Root(), section, key, defaultValue);
}

void PR_Preferences::StoreUserPref(const UT_String& section, const UT_String& key, const UT_String& value)
{
    UserSettings::PL_WriteUserSetting(kUser, Root(), section, key, value);
}

void PR_Preferences::StoreUserPref(const UT_String& section, const UT_String& key, const int& value)
{
    UserSettings::PL_WriteUserSetting(kUser, Root(), section, key, value);
}

std::string PR_Preferences::LoadUserBinaryPref(const UT_String& section, const UT_String& key)
{
    return UserSettings::PL_ReadUserBinarySetting(kUser, Root(), section, key, std::string());
}

void PR_Preferences::StoreUserBinaryPref(const UT_String& section, const UT_String& key, const std::string& bytes)
{
    UserSettings::PL_WriteUserBinarySetting(kUser, Root(), section, key, bytes);
}

PL_FileSpec PR_Preferences::LoadUserPathPref(const UT_String& section, const UT_String& key,
                                             const PL_FileSpec& defaultValue)
{
    return UserSettings::PL_ReadUserPathSetting(kUser, Root(), section, key, defaultValue);
}

void PR_Preferences::StoreUserPathPref(const UT_String& section, const UT_String& key, const PL_FileSpec& file)
{
    UserSettings::PL_WriteUserPathSetting(kUser, Root(), section, key, file);
}

void PR_Preferences::DeleteUserPref(const UT_String& section, const UT_String& key)
{
    UserSettings::PL_DeleteUserSetting(kUser, Root(), section, key);
}

void PR_Preferences::DeleteUserPref(const UT_String& section)
{
    UserSettings::PL_DeleteUserSetting(kUser, Root(), section, UT_String());
}

long PR_Preferences::MaximumBitmapMemory(int percent, unsigned long long physicalMemory)
{
    const float share = static_cast<float>(percent / 100.0);
    const float memory = static_cast<float>(std::min<unsigned long long>(physicalMemory, 1024000000ull));
    return static_cast<long>(share * memory);
}

long PR_Preferences::GetMaximumBitmapMemory()
{
    return MaximumBitmapMemory(LoadUserPref(UT_String("Renderer"), UT_String("bitmapRAMPercent"), 20),
                               PhysicalMemory());
}
