#pragma once

// The persistent key-value store behind the user preferences. A value is
// addressed by (domain, settings root, group, name): with a name the
// group's entry is a dictionary and the value one of its entries; with an
// empty name the value sits directly under the group. The settings root is
// accepted and ignored (the store is the program's own already).

#include "Platform/Preferences/PLPR_Store.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <optional>
#include <string>

class UserSettings
{
public:
    enum hKey : int { AllUsers = 0, CurrentUser = 1 };

    static bool PL_WriteUserSetting(hKey domain, const UT_String& root, const UT_String& group, const UT_String& name,
                                    const UT_String& value);
    static bool PL_WriteUserSetting(hKey domain, const UT_String& root, const UT_String& group, const UT_String& name,
                                    int value);
    static bool PL_WriteUserBinarySetting(hKey domain, const UT_String& root, const UT_String& group,
                                          const UT_String& name, const std::string& bytes);
    // Stores the file's saved identity; a file that cannot be read stores nothing.
    static bool PL_WriteUserPathSetting(hKey domain, const UT_String& root, const UT_String& group,
                                        const UT_String& name, const PL_FileSpec& file);

    static UT_String PL_ReadUserSetting(hKey domain, const UT_String& root, const UT_String& group,
                                        const UT_String& name, const UT_String& defaultValue);
    static int PL_ReadUserSetting(hKey domain, const UT_String& root, const UT_String& group, const UT_String& name,
                                  int defaultValue);
    static std::string PL_ReadUserBinarySetting(hKey domain, const UT_String& root, const UT_String& group,
                                                const UT_String& name, const std::string& defaultValue);
    // A stored location resolves to where the file is now (empty when it is
    // gone); the default is used only when no location is stored.
    static PL_FileSpec PL_ReadUserPathSetting(hKey domain, const UT_String& root, const UT_String& group,
                                              const UT_String& name, const PL_FileSpec& defaultValue);

    // Always in the current user's store: an empty group removes every setting.
    static bool PL_DeleteUserSetting(hKey domain, const UT_String& root, const UT_String& group, const UT_String& name);

    // While one lives, settings written are kept in memory and each changed
    // group is written once when the last one goes: storing many values
    // replaces a file per group instead of one per value.
    class WriteBatch
    {
    public:
        WriteBatch();
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;
    };

    // While one lives, every read answers its default without asking the
    // store: what a fresh account reads, for putting settings back to their
    // defaults. Writes still go to the store.
    class DefaultsScope
    {
    public:
        DefaultsScope();
        ~DefaultsScope();
        DefaultsScope(const DefaultsScope&) = delete;
        DefaultsScope& operator=(const DefaultsScope&) = delete;
    };
    static bool ReadingDefaults();

    // While one lives, each group's file is read once (see
    // PLPR_Store::BeginReading): for loops that read a group value by value.
    class ReadScope
    {
    public:
        ReadScope();
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;
    };
};

// Two upper-case hexadecimal digits per byte, high half first.
UT_String ToHex(const std::string& bytes);
// The reverse, without validation; a last unpaired unit is ignored.
std::string FromHex(const UT_String& text);

// Whether the machine-wide store may be read and written by this process.
bool CanAccessToSystemPref();

// The common writer and reader under the typed operations.
bool CFPrefWriteObjectRef(UserSettings::hKey domain, const UT_String& group, const UT_String& name,
                          const PLPR_Value& value, bool forceAllUsers = false);
std::optional<PLPR_Value> CFPrefGetObjectRef(UserSettings::hKey domain, const UT_String& group, const UT_String& name,
                                             bool forceAllUsers = false);
bool CFPrefRead(UserSettings::hKey domain, const UT_String& group, const UT_String& name, UT_String& out);
bool CFPrefRead(UserSettings::hKey domain, const UT_String& group, const UT_String& name, PL_FileSpec& out);
