/*
 * Checks the default tables that GUT_GUIConfig holds after a GUT_ConfigGUI has been installed, and
 * the exporter list a configuration hands out. The tables are static and shared by the whole
 * process, so the table tests call Reset() before they install and again at the end. A test left
 * early by a failed ASSERT skips the last Reset(), which the first call of the next table test
 * makes up for.
 */
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"

#include "Service/Export/EX_FlashExporter.h"
#include "Service/Export/EX_QuickTimeExporter.h"

#include <gtest/gtest.h>

namespace {

// Leaves both menu orders untouched, so the defaults tested come from GUT_ConfigGUI alone.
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
    // Planted with the opposite of its default, so the check below fails if installing keeps a
    // value that is already there.
    GUT_GUIConfig::_boolConfigs[GUT_ConfigGUI::BoolConfig_t(59)] = false;
    GUT_GUIConfig::Install(std::make_unique<PlainGUIConfig>());
    // The fallback passed to the boolean and integer getters differs from the expected value, so a
    // missing key cannot pass by chance.
    EXPECT_TRUE(GUT_GUIConfig::GetBool(GUT_ConfigGUI::BoolConfig_t(59), false));
    EXPECT_FALSE(GUT_GUIConfig::GetBool(GUT_ConfigGUI::eIconViewItems, true));
    EXPECT_FALSE(GUT_GUIConfig::GetBool(GUT_ConfigGUI::eSaveGoesThroughSaveAs, true));
    EXPECT_FALSE(GUT_GUIConfig::GetBool(GUT_ConfigGUI::eTemplatesFromPreferences, true));
    // Keys 0 to 89 without 58 make 89 entries.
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
    // Eight separators mean nine extensions.
    EXPECT_EQ(std::count(extensions.begin(), extensions.end(), u';'), 8);
    EXPECT_EQ(GUT_GUIConfig::GetString(GUT_ConfigGUI::eHelpStringsTable), UT_String("UI_HelpStrings"));
    EXPECT_EQ(GUT_GUIConfig::GetString(GUT_ConfigGUI::eLibraryTitle), UT_String("Library"));
    EXPECT_EQ(GUT_GUIConfig::GetString(GUT_ConfigGUI::eUserGuide), UT_String());
    GUT_GUIConfig::Reset();
}

TEST(GUT_ConfigGUI, init_fills_the_whole_table_with_its_defaults)
{
    GUT_GUIConfig::Reset();
    GUT_GUIConfig::Install(std::make_unique<PlainGUIConfig>());
    // Index i is boolean i: T true, F false, - absent.
    const std::string bools = "FTTFTTTTTT"
                              "TTTTTTTFTT"
                              "TTFFFTTFFF"
                              "FTTFFTTTTT"
                              "FTTFTTTTFT"
                              "FTTTTTTT-T"
                              "TTTTTTFFTT"
                              "TTFTTTFFTF"
                              "FTFTFTFTFF";
    // Each row of the string holds ten letters, so row and column give the key: the - in the sixth
    // row, ninth place, is key 58.
    for (std::size_t k = 0; k < bools.size(); ++k) {
        const auto key = GUT_ConfigGUI::BoolConfig_t(k);
        ASSERT_EQ(GUT_GUIConfig::HasBool(key), bools[k] != '-') << "boolean " << k;
        if (bools[k] != '-') {
            // The fallback is the inverse of the letter. For key 0, an F, it is true and the
            // result must be false; for key 1, a T, it is false and the result must be true.
            EXPECT_EQ(GUT_GUIConfig::GetBool(key, bools[k] != 'T'), bools[k] == 'T') << "boolean " << k;
        }
    }
    EXPECT_EQ(GUT_GUIConfig::_boolConfigs.size(), 89u);

    const std::pair<int, int> ints[] = {
        {3, 18},   {4, 63},  {5, 47},   {6, 0},    {7, 0},    {8, 0},    {9, 0},    {10, 100}, {11, 6},
        {12, 80},  {13, 80}, {14, 50},  {15, 50},  {16, 16},  {17, 22},  {18, 44},  {19, 53},  {20, 0},
        {21, 0},   {22, 68}, {23, 87},  {24, 2},   {25, 480}, {26, 640}, {27, 113}, {28, 203}, {29, 286},
        {30, 237}, {31, 3},  {32, 502}, {33, 373}, {34, 0},   {35, 17},  {36, 0},   {37, 0},   {38, 5}};
    // The keys run from 3 to 38 without a gap, 36 in all. With the sizes equal, an integer outside
    // the list cannot go unnoticed.
    ASSERT_EQ(GUT_GUIConfig::_intConfigs.size(), std::size(ints));
    for (const auto& [key, value] : ints)
        EXPECT_EQ(GUT_GUIConfig::GetInt(GUT_ConfigGUI::IntConfig_t(key), -1), value) << "integer " << key;

    const char* const texts[] = {"UI_HelpStrings",
                                 "",
                                 "",
                                 "qvpd;qvp;wdp;wdv;skp;plx1;plx2;plx3;skg",
                                 "",
                                 "",
                                 "Library",
                                 "Sounds Catalogue",
                                 "Lip-sync",
                                 "Browse...",
                                 ""};
    // The position in the array is the key, from 0 to 10. GetString() is given no fallback that
    // could tell a missing text from an empty one, so the size is checked first.
    ASSERT_EQ(GUT_GUIConfig::_stringConfigs.size(), std::size(texts));
    for (std::size_t k = 0; k < std::size(texts); ++k)
        EXPECT_EQ(GUT_GUIConfig::GetString(GUT_ConfigGUI::StringConfig_t(k)), UT_String(texts[k])) << "text " << k;
    GUT_GUIConfig::Reset();
}

TEST(GUT_ConfigGUI, the_exporter_list_is_replaced_by_two_new_exporters_swf_first)
{
    PlainGUIConfig config;
    std::vector<UT_SharedPtr<EX_ExporterBase>> exporters;
    config.GetExporterList(exporters);
    // Holding the old exporter also keeps its address in use, so the later inequality proves that
    // a new object was made.
    UT_SharedPtr<EX_ExporterBase> kept = exporters[0];
    config.GetExporterList(exporters);
    // Two and not four: the second call replaces the entries of the first.
    ASSERT_EQ(exporters.size(), 2u);
    EXPECT_NE(dynamic_cast<EX_FlashExporter*>(exporters[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<EX_QuickTimeExporter*>(exporters[1].get()), nullptr);
    EXPECT_NE(exporters[0], kept);
    // The new exporter is owned by the vector alone and the old one by kept alone, so neither call
    // leaves a further reference behind.
    EXPECT_EQ(exporters[0]->GetRefCount(), 1);
    EXPECT_EQ(kept->GetRefCount(), 1);
}
