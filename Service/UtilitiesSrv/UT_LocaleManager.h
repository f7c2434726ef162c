#pragma once

// UT_LocaleManager: the interface languages present in the resource folder
// (one "<name>.lproj" folder per language, described by its
// "localeInfo.xml") and the current one.

#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class UT_LocaleManager
{
public:
    struct LocaleFileInfo
    {
        UT_String folderName;    // as listed, with ".lproj"
        UT_String localizedName; // the language's own name
        UT_String shortName;     // language code, e.g. "en"
        int index = 0;           // position in the language list
    };

    // The singleton; the first call scans the languages.
    static UT_LocaleManager* GetInstance();

    // Scans the resource folder again, replacing the language list; the
    // first language found becomes current.
    UT_LocaleManager();

    // Reads a "localeInfo.xml" into the localized and short names of info.
    static bool LoadLocaleInfo(const UT_String& path, LocaleFileInfo& info);

    // Makes the first listed language with this short name (any case)
    // current; an unknown code keeps the current one.
    static void SetCurrentLocale(UT_String shortName);

    // Read directly by their users.
    static std::vector<LocaleFileInfo> _localeinfoList;
    static LocaleFileInfo _currentLocale;

private:
    static UT_LocaleManager* _instance;
};
