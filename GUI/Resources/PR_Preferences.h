#pragma once

// PR_Preferences: the user's preferences while the program runs, and the
// typed preference access the whole program uses for its other persistent
// settings. A value is addressed by section and key; an empty key addresses
// the section's own single value. Every access goes to the user settings
// store under the current user, with the product's settings root (core
// string 9). Nothing reports an error: an absent value, or one of another
// type, reads as the default.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <string>

class PR_Preferences
{
public:
    // Creates the instance on first use; never fails.
    static PR_Preferences* GetInstance();
    virtual ~PR_Preferences();

    UT_String LoadUserPref(const UT_String& section, const UT_String& key, const UT_String& defaultValue);
    int LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue);
    void StoreUserPref(const UT_String& section, const UT_String& key, const UT_String& value);
    void StoreUserPref(const UT_String& section, const UT_String& key, const int& value);
    // Bytes are kept as upper-case hexadecimal text; empty when absent.
    std::string LoadUserBinaryPref(const UT_String& section, const UT_String& key);
    void StoreUserBinaryPref(const UT_String& section, const UT_String& key, const std::string& bytes);
    PL_FileSpec LoadUserPathPref(const UT_String& section, const UT_String& key, const PL_FileSpec& defaultValue);
    // Stores nothing when the file or folder cannot be read now.
    void StoreUserPathPref(const UT_String& section, const UT_String& key, const PL_FileSpec& file);
    void DeleteUserPref(const UT_String& section, const UT_String& key);
    // Removes the whole section; an empty section removes every preference.
    void DeleteUserPref(const UT_String& section);

    // The bitmap memory budget in bytes: the percentage of "Renderer" /
    // "bitmapRAMPercent" (default 20) of the physical memory, the memory
    // counted as at most 1,024,000,000 bytes.
    long GetMaximumBitmapMemory();
    // The largest number of bytes one bitmap may take.
    static long long GetMaximumSingleBitmapSize() { return 81000001; }
    static long MaximumBitmapMemory(int percent, unsigned long long physicalMemory);

private:
    PR_Preferences();
    static UT_String Root();
};
