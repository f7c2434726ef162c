/*
 * Runs the render and interface preferences against a user store and checks how values travel
 * between that store and the public members. Tests seed keys through PR_Preferences, call a load
 * method on the singleton and read its members, or change members, store them and read the keys
 * back. The order counts, because a store call that no load has preceded writes nothing. The
 * interface tests also need a resource folder on disk, since themes and background pictures are
 * taken from its style folders.
 */
#include "GUI/Resources/PR_PrefsGUI.h"
#include "GUI/Resources/PR_PrefsRend.h"

#include "GUI/Resources/tests/ResourcesTestSupport.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

#include <algorithm>

namespace {

using OnionSkinPreferencesTest = PreferencesEnvironment;

// Adds a resource folder holding the single style Default_mac, whose backgrounds folder starts out
// empty, so a test decides itself which pictures exist.
class InterfacePreferencesTest : public PreferencesEnvironment
{
protected:
    void SetUp() override
    {
        PreferencesEnvironment::SetUp();
        PLT_Bundle::SetResourceFolder(m_tmp.file("App/Resources").toStdU16String());
        // The style folder is on disk before Initialize runs, so the skins manager starts with a
        // resource folder that already has a style in it.
        QDir().mkpath(m_tmp.file("App/Resources/Styles/Default_mac/backgrounds"));
        UT_SkinsManager::GetInstance()->Initialize();
        // A fixed answer of false makes the result predictable when no switch is stored. The
        // provider is set through a static function and would outlast the test, so TearDown takes
        // it out again.
        PR_PrefsGUI::SetUseBackgroundPictureDefaultProvider([] { return false; });
    }
    void TearDown() override
    {
        PR_PrefsGUI::SetUseBackgroundPictureDefaultProvider(nullptr);
        PreferencesEnvironment::TearDown();
    }
    static PR_PrefsGUI* gui() { return PR_PrefsGUI::GetInstance(); }
    // Builds the expected path and does not create or look for the file, so it also serves for
    // names that do not exist, such as "invalid".
    UT_String picture(const char* name)
    {
        return path(QStringLiteral("App/Resources/Styles/Default_mac/backgrounds/") + name);
    }
};

const UT_String kGeneralGroup("General");
const UT_String kFavorites("Favorite Prj List");

} // namespace

TEST_F(OnionSkinPreferencesTest, the_product_defaults_show_no_onion_skin_and_one_drawing_each_way)
{
    PR_PrefsRend* rend = PR_PrefsRend::GetInstance();
    // The member holds 1 before loading, so the 0 seen afterwards must come from the load.
    EXPECT_EQ(rend->onionSkinEnabled, 1);
    rend->LoadAllPreferences();
    EXPECT_EQ(rend->onionSkinEnabled, 0);
    EXPECT_EQ(rend->onionSkinPrev, 1);
    EXPECT_EQ(rend->onionSkinNext, 1);
    EXPECT_EQ(rend->OnionSkinPrev(), 1);
    EXPECT_EQ(rend->OnionSkinNext(), 1);
}

TEST_F(OnionSkinPreferencesTest, counts_load_unclamped_and_core_flag_14_overrides_them)
{
    PR_Preferences::GetInstance()->StoreUserPref(kGeneralGroup, UT_String("onionSkinPrev"), 7);
    // 5 is neither 0 nor 1 and still comes back as 5, so the field is a number and code reading it
    // cannot rely on a plain 0 or 1.
    PR_Preferences::GetInstance()->StoreUserPref(kGeneralGroup, UT_String("onionSkinEnabled"), 5);
    PR_PrefsRend* rend = PR_PrefsRend::GetInstance();
    rend->LoadAllPreferences();
    EXPECT_EQ(rend->OnionSkinPrev(), 7);
    EXPECT_EQ(rend->onionSkinEnabled, 5);

    SetCoreFlag(UT_ConfigCore::eOnionSkinFixedCounts, true);
    // With the flag on, the accessor answers from the core settings: the member says 3 and the
    // result is 1.
    rend->onionSkinNext = 3;
    EXPECT_EQ(rend->OnionSkinNext(), 1);
    // With the flag still on and the core count gone, the result is 0. The accessor does not fall
    // back to the member's 3.
    UT_Config<UT_ConfigCore>::_intConfigs.erase(UT_ConfigCore::eOnionSkinNext);
    EXPECT_EQ(rend->OnionSkinNext(), 0);
    // A missing flag counts as on: the result is the core count 1, not the member's 7.
    UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::eOnionSkinFixedCounts);
    EXPECT_EQ(rend->OnionSkinPrev(), 1);
    // The user's counts are kept and stored all the same.
    rend->StoreAllPreferences();
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(kGeneralGroup, UT_String("onionSkinNext"), 0), 3);
    EXPECT_EQ(PR_Preferences::GetInstance()->LoadUserPref(kGeneralGroup, UT_String("onionSkinPrev"), 0), 7);
}

TEST_F(OnionSkinPreferencesTest, storing_before_loading_writes_nothing)
{
    PR_PrefsRend::GetInstance()->StoreAllPreferences();
    EXPECT_TRUE(PLPR_Store::CurrentUser().Keys().empty());
}

TEST_F(InterfacePreferencesTest, members_have_their_load_defaults_from_construction_and_store_nothing_unloaded)
{
    EXPECT_EQ(gui()->iconSize, 48);
    EXPECT_EQ(gui()->backgroundColor, 0xFFFFFFu);
    EXPECT_FALSE(gui()->useBackgroundPicture);
    EXPECT_TRUE(gui()->advancedOptionsEnabled);
    EXPECT_EQ(gui()->iconSizes, (std::list<UT_String>{UT_String("24"), UT_String("32"), UT_String("48")}));
    gui()->StoreAllPreferences();
    EXPECT_TRUE(PLPR_Store::CurrentUser().Keys().empty());
}

TEST_F(InterfacePreferencesTest, favourites_are_read_up_to_the_first_gap_and_stored_under_consecutive_keys)
{
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    prefs->StoreUserPref(kFavorites, UT_String("File0"), UT_String("/p/A.qvp"));
    prefs->StoreUserPref(kFavorites, UT_String("File1"), UT_String("/p/B.qvp"));
    // File2 is left out on purpose. Reading stops at that gap, so the stored File3 does not reach
    // the list.
    prefs->StoreUserPref(kFavorites, UT_String("File3"), UT_String("/p/D.qvp"));
    gui()->LoadAllPreferences();
    EXPECT_EQ(gui()->favoriteProjects, (std::list<UT_String>{UT_String("/p/A.qvp"), UT_String("/p/B.qvp")}));

    // The empty entry is skipped and C moves up to File1. Written as a gap, it would end the next
    // load before C.
    gui()->favoriteProjects = {UT_String("/p/A.qvp"), UT_String(), UT_String("/p/C.qvp")};
    gui()->StoreFavPrjList();
    EXPECT_EQ(prefs->LoadUserPref(kFavorites, UT_String("File0"), UT_String()), UT_String("/p/A.qvp"));
    EXPECT_EQ(prefs->LoadUserPref(kFavorites, UT_String("File1"), UT_String()), UT_String("/p/C.qvp"));
    // The default "none" tells a missing key from a stored empty text. File3 was stored above and
    // is gone now, so storing also removes old keys beyond the new end of the list.
    EXPECT_EQ(prefs->LoadUserPref(kFavorites, UT_String("File2"), UT_String("none")), UT_String("none"));
    EXPECT_EQ(prefs->LoadUserPref(kFavorites, UT_String("File3"), UT_String("none")), UT_String("none"));
}

TEST_F(InterfacePreferencesTest, the_picture_shows_only_when_stored_exactly_1_and_readable)
{
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    // b.png is created before a.png, so picking a.png shows that the name decides and not the
    // order of creation.
    touch("App/Resources/Styles/Default_mac/backgrounds/b.png");
    touch("App/Resources/Styles/Default_mac/backgrounds/a.png");
    touch("App/Resources/Styles/Default_mac/backgrounds/c.jpg");

    // Nothing stored: the first picture by name, shown as GUI flag 30 says (off here).
    gui()->LoadThemeSettings();
    EXPECT_EQ(gui()->backgroundPicture.GetFilePath(), picture("a.png"));
    EXPECT_FALSE(gui()->useBackgroundPicture);

    // 2 is not zero, yet the picture stays off, because the switch is compared with exactly 1.
    prefs->StoreUserPref(kGeneralGroup, UT_String("useAppBGImage"), 2);
    gui()->LoadThemeSettings();
    EXPECT_FALSE(gui()->useBackgroundPicture);
    prefs->StoreUserPref(kGeneralGroup, UT_String("useAppBGImage"), 1);
    prefs->StoreUserPathPref(kGeneralGroup, UT_String("appBGImage"), PL_FileSpec(picture("b.png")));
    gui()->LoadThemeSettings();
    EXPECT_TRUE(gui()->useBackgroundPicture);
    EXPECT_EQ(gui()->backgroundPicture.GetFilePath(), picture("b.png"));

    // The chosen picture was deleted: the colour shows, and the switch is stored off.
    gui()->LoadAllPreferences();
    QFile::remove(picture("b.png").ToQString());
    gui()->LoadThemeSettings();
    EXPECT_FALSE(gui()->useBackgroundPicture);
    gui()->StoreAllPreferences();
    // The default 7 proves that a 0 was really written; a missing key would give 7.
    EXPECT_EQ(prefs->LoadUserPref(kGeneralGroup, UT_String("useAppBGImage"), 7), 0);

    // A picture that exists but cannot be read does not show either.
    if (!makeUnreadable("App/Resources/Styles/Default_mac/backgrounds/0locked.png"))
        GTEST_SKIP() << "no way to make an unreadable file here";
    prefs->StoreUserPref(kGeneralGroup, UT_String("useAppBGImage"), 1);
    // Without a stored path the first picture by name is chosen again. "0locked.png" sorts before
    // "a.png", so the unreadable file is picked, and the stored 1 does not make it show.
    prefs->DeleteUserPref(kGeneralGroup, UT_String("appBGImage"));
    gui()->LoadThemeSettings();
    EXPECT_EQ(gui()->backgroundPicture.GetFilePath(), picture("0locked.png"));
    EXPECT_FALSE(gui()->useBackgroundPicture);
}

TEST_F(InterfacePreferencesTest, without_a_picture_the_default_names_no_file)
{
    gui()->LoadThemeSettings();
    // The path still lies in the backgrounds folder, but no file has that name, so the picture
    // stays off.
    EXPECT_EQ(gui()->backgroundPicture.GetFilePath(), picture("invalid"));
    EXPECT_FALSE(gui()->useBackgroundPicture);
}

TEST_F(InterfacePreferencesTest, themes_are_the_style_folders_not_beginning_with_a_dot)
{
    QDir().mkpath(m_tmp.file("App/Resources/Styles/Dark"));
    QDir().mkpath(m_tmp.file("App/Resources/Styles/.cache"));
    touch("App/Resources/Styles/readme.txt");
    gui()->LoadThemes();
    std::list<UT_String> themes = gui()->themes;
    // Sorting makes the comparison independent of the order in which the folders were listed. The
    // plain file readme.txt and the folder .cache must both be missing from the result.
    themes.sort();
    EXPECT_EQ(themes, (std::list<UT_String>{UT_String("Dark"), UT_String("Default_mac")}));
}
