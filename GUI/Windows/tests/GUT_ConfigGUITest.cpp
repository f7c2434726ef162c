/*
 * Installs a minimal configuration object into the static GUT_GUIConfig store and checks the
 * values that end up there for bool, int and string keys. The store is shared by the whole
 * process, so the test resets it before it starts and again when it ends.
 */
#include "GUI/Windows/GUT_ConfigGUI.h"

#include <gtest/gtest.h>

namespace {

class PlainGUIConfig : public GUT_ConfigGUI
{
public:
    void GetWindowsMenuOrder(std::list<int>&) override {}
    void GetToolBarsMenuOrder(std::list<UT_String>&) override {}
};

} // namespace

TEST(GUT_ConfigGUI, init_fills_the_defaults_of_every_key)
{
    GUT_GUIConfig::Reset();
    // Plants the opposite of the default, to show that Install overwrites a value already stored.
    GUT_GUIConfig::_boolConfigs[GUT_ConfigGUI::BoolConfig_t(59)] = false;
    GUT_GUIConfig::Install(std::make_unique<PlainGUIConfig>());
    EXPECT_TRUE(GUT_GUIConfig::GetBool(GUT_ConfigGUI::BoolConfig_t(59), false));
    // Each fallback differs from the expected value, so a key without an entry fails here instead
    // of passing by its fallback.
    EXPECT_FALSE(GUT_GUIConfig::GetBool(GUT_ConfigGUI::eIconViewItems, true));
    EXPECT_FALSE(GUT_GUIConfig::GetBool(GUT_ConfigGUI::eSaveGoesThroughSaveAs, true));
    EXPECT_FALSE(GUT_GUIConfig::GetBool(GUT_ConfigGUI::eTemplatesFromPreferences, true));
    EXPECT_EQ(GUT_GUIConfig::_boolConfigs.size(), 89u);
    EXPECT_FALSE(GUT_GUIConfig::HasBool(GUT_ConfigGUI::BoolConfig_t(58)));
    for (int k = 6; k <= 9; ++k)
        EXPECT_EQ(GUT_GUIConfig::GetInt(GUT_ConfigGUI::IntConfig_t(k), -1), 0) << k;
    EXPECT_EQ(GUT_GUIConfig::GetInt(GUT_ConfigGUI::eInt25, 0), 480);
    EXPECT_EQ(GUT_GUIConfig::GetInt(GUT_ConfigGUI::eInt26, 0), 640);
    EXPECT_EQ(GUT_GUIConfig::GetInt(GUT_ConfigGUI::eInt33, 0), 373);
    EXPECT_EQ(GUT_GUIConfig::_intConfigs.size(), 36u);

    const UT_String extensions = GUT_GUIConfig::GetString(GUT_ConfigGUI::eTargetAppExtensions);
    EXPECT_EQ(extensions, UT_String("qvpd;qvp;wdp;wdv;skp;plx1;plx2;plx3;skg"));
    // Eight separators make nine extensions, with none trailing.
    EXPECT_EQ(std::count(extensions.begin(), extensions.end(), u';'), 8);
    EXPECT_EQ(GUT_GUIConfig::GetString(GUT_ConfigGUI::eHelpStringsTable), UT_String("UI_HelpStrings"));
    EXPECT_EQ(GUT_GUIConfig::GetString(GUT_ConfigGUI::eLibraryTitle), UT_String("Library"));
    EXPECT_EQ(GUT_GUIConfig::GetString(GUT_ConfigGUI::eUserGuide), UT_String());
    GUT_GUIConfig::Reset();
}
