#pragma once

// PR_PrefsGUI: the look of the application that is not part of
// PR_Preferences: the main window's background (a picture of the skin's
// background folder or a plain colour), the icon size, the theme folders
// and icon sizes offered, the favourite projects and the advanced-options
// switch. Users read and write the members directly; start-up loads them
// and quitting stores them.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <list>
#include <memory>

class PR_PrefsGUI
{
public:
    // On first use also fills the theme and icon-size lists.
    static PR_PrefsGUI* GetInstance();
    // Deletes the instance without storing (program exit, tests).
    static void DeleteInstance();
    // A separate object with the background and icon size a fresh account
    // reads; the store is left unread.
    static std::unique_ptr<PR_PrefsGUI> MakeDefaults();
    virtual ~PR_PrefsGUI();

    // Whether the background shows the picture when nothing is stored; the
    // GUI configuration answers it (GUI flag 30), installed at start-up.
    // Without one the picture is shown.
    using DefaultFlagProvider = bool (*)();
    static void SetUseBackgroundPictureDefaultProvider(DefaultFlagProvider provider);

    // The favourite list and the advanced-options switch.
    void LoadAllPreferences();
    // Nothing is written before LoadAllPreferences.
    void StoreAllPreferences();
    // The icon size and the background.
    void LoadThemeSettings();
    void StoreThemeSettings();
    void LoadFavPrjList();
    // Rewrites the list under consecutive keys, leaving out empty paths.
    void StoreFavPrjList();
    void LoadThemes();
    void LoadIconSizes();

    std::list<UT_String> themes;
    std::list<UT_String> iconSizes;
    int iconSize = 48;
    std::list<UT_String> favoriteProjects;
    std::uint32_t backgroundColor = 0xFFFFFF; // 0xRRGGBB
    bool useBackgroundPicture = false;
    PL_FileSpec backgroundPicture;
    bool advancedOptionsEnabled = true;

private:
    PR_PrefsGUI();
    PR_PrefsGUI(const PR_PrefsGUI&) = delete;
    PR_PrefsGUI& operator=(const PR_PrefsGUI&) = delete;

    bool m_loaded = false;
};
