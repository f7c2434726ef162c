/*
 * Checks page sizes, texts and the list of offered formats against preference values held in a
 * plain map. The fixture installs its store as the process-wide preference access and puts the
 * former one back, so custom sizes come from the map a test fills. The format provider and the
 * offered list are static too, which is why teardown clears them. The last test runs without the
 * fixture and handles the installed access and two core configuration entries itself.
 */
#include "Service/UtilitiesSrv/UT_PageFormat.h"

#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class Prefs : public UT_PreferenceAccess
{
public:
    int LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue) override
    {
        // Section and key are joined with a slash, so a test seeds a value as
        // "PageFormat/CustomWidth"; a key that was not stored gives the caller's default.
        auto it = values.find(section.utf8() + "/" + key.utf8());
        return it == values.end() ? defaultValue : it->second;
    }
    void StoreUserPref(const UT_String& section, const UT_String& key, const int& value) override
    {
        values[section.utf8() + "/" + key.utf8()] = value;
    }
    void DeleteUserPref(const UT_String&) override {}
    std::map<std::string, int> values;
};

class PageFormatTest : public ::testing::Test
{
protected:
    void SetUp() override { m_old = UT_PreferenceAccess::Install(&m_prefs); }
    void TearDown() override
    {
        // m_prefs dies with the fixture, so the former access has to go back in first, or the
        // installed pointer would dangle.
        UT_PreferenceAccess::Install(m_old);
        UT_PageFormat::SetDefaultFormatsProvider({});
        UT_PageFormat::ResetListForTesting();
    }
    Prefs m_prefs;
    UT_PreferenceAccess* m_old = nullptr;
};

} // namespace

TEST_F(PageFormatTest, landscape_swaps_the_size_and_the_camera_view)
{
    UT_PageFormat a4(UT_PageFormat::eA4, UT_PageFormat::eLandscape);
    EXPECT_EQ(a4.size(), QSize(297, 210));
    // The view is not one fixed scale of the page: A4 gives 888/297 = 2.99 and Letter 823/279 =
    // 2.95, so one cannot be computed from the other.
    EXPECT_EQ(UT_PageFormat::sizeForCameraView(UT_PageFormat::eA4, UT_PageFormat::eLandscape), QSize(888, 622));
    UT_PageFormat letter(UT_PageFormat::eLetter, UT_PageFormat::eLandscape);
    EXPECT_EQ(letter.size(), QSize(279, 216));
    EXPECT_EQ(UT_PageFormat::sizeForCameraView(UT_PageFormat::eLetter, UT_PageFormat::eLandscape), QSize(823, 640));
    letter.setOrientation(UT_PageFormat::ePortrait);
    EXPECT_EQ(letter.size(), QSize(216, 279));
    // The portrait orientation set above stays in force across the change of format.
    letter.setFormat(UT_PageFormat::eComic);
    EXPECT_EQ(letter.size(), QSize(200, 75)) << "the comic strip is wider than high upright";
    EXPECT_EQ(a4.getQTformat(), QPageSize::A4);
    EXPECT_EQ(letter.getQTformat(), QPageSize::Custom);
}

TEST_F(PageFormatTest, the_custom_size_comes_from_the_preferences_and_never_swaps)
{
    m_prefs.values["PageFormat/CustomWidth"] = 300;
    m_prefs.values["PageFormat/CustomHeight"] = 200;
    for (auto o : {UT_PageFormat::ePortrait, UT_PageFormat::eLandscape}) {
        UT_PageFormat custom(UT_PageFormat::eCustom, o);
        EXPECT_EQ(custom.size(), QSize(300, 200));
        EXPECT_EQ(UT_PageFormat::sizeForCameraView(UT_PageFormat::eCustom, o), QSize(884, 589));
    }
    // The value takes the same stored 300 x 200, but landscape turns it into 200 x 300: the
    // exemption from swapping does not extend to it.
    UT_PageFormat beyond(UT_PageFormat::eFormat(11), UT_PageFormat::eLandscape);
    EXPECT_EQ(beyond.size(), QSize(200, 300)) << "a value above the custom format does swap";
    UT_PageFormat custom(UT_PageFormat::eCustom, UT_PageFormat::ePortrait);
    m_prefs.values["PageFormat/CustomWidth"] = 100;
    // Reads the preferences again: the width is now 100, the height still the 200 stored above.
    custom.refreshSize();
    EXPECT_EQ(custom.size(), QSize(100, 200));
}

TEST_F(PageFormatTest, texts_and_default_page_templates)
{
    EXPECT_EQ(UT_PageFormat::getPageFormatText(UT_PageFormat::eA3, UT_PageFormat::ePortrait), "A3 - Portrait");
    EXPECT_EQ(UT_PageFormat::getPageFormatText(UT_PageFormat::eLegal, UT_PageFormat::eLandscape), "Legal - Landscape");
    // The custom text carries no orientation, so the odd value 5 leaves no trace in it.
    EXPECT_EQ(UT_PageFormat::getPageFormatText(UT_PageFormat::eCustom, UT_PageFormat::eOrientation(5)), "Custum");
    // A format without a default page gives an empty path.
    EXPECT_EQ(UT_PageFormat(UT_PageFormat::eA5, UT_PageFormat::ePortrait).getDefaultPagePath(), UT_String());
    EXPECT_EQ(UT_PageFormat(UT_PageFormat::eA4, UT_PageFormat::ePortrait).getDefaultPagePath(),
              UT_String("Templates/Pages/A4Portrait.tpo"));
    EXPECT_EQ(UT_PageFormat(UT_PageFormat::eLetter, UT_PageFormat::eOrientation(3)).getDefaultPagePath(),
              UT_String("Templates/Pages/LetterLandscape.tpo"));
}

TEST_F(PageFormatTest, the_offered_list_is_asked_for_once)
{
    int asked = 0;
    // The list is kept between calls; without this reset a list built earlier would be returned
    // and the provider not asked.
    UT_PageFormat::ResetListForTesting();
    UT_PageFormat::SetDefaultFormatsProvider([&](std::vector<UT_PageFormat::eFormat>& v) {
        ++asked;
        v.push_back(UT_PageFormat::eLetter);
        v.push_back(UT_PageFormat::eA4);
        v.push_back(UT_PageFormat::eCustom);
    });
    const auto expected =
        std::vector<UT_PageFormat::eFormat>{UT_PageFormat::eLetter, UT_PageFormat::eA4, UT_PageFormat::eCustom};
    EXPECT_EQ(UT_PageFormat::getList(), expected);
    EXPECT_EQ(UT_PageFormat::getList(), expected);
    EXPECT_EQ(asked, 1);
    // The provider captures a local by reference, so it must be gone before this test returns.
    UT_PageFormat::SetDefaultFormatsProvider({});
    UT_PageFormat::ResetListForTesting();
    EXPECT_EQ(UT_PageFormat::getList(), expected) << "the base configuration's list";
}

TEST(UT_PreferenceAccess, new_pages_take_core_entries_23_and_24_without_an_access)
{
    UT_PreferenceAccess* previous = UT_PreferenceAccess::Install(nullptr);
    UT_CoreConfig::_intConfigs[UT_ConfigCore::ePageFormatDefault] = UT_PageFormat::eA4;
    UT_CoreConfig::_intConfigs[UT_ConfigCore::ePageOrientationDefault] = UT_PageFormat::eLandscape;
    EXPECT_EQ(UT_PreferenceAccess::PreferredPageFormat(), UT_PageFormat::eA4);
    EXPECT_EQ(UT_PreferenceAccess::PreferredPageOrientation(), UT_PageFormat::eLandscape);
    Prefs prefs;
    UT_PreferenceAccess::Install(&prefs);
    // Prefs does not override the two page queries, so installing it leaves the core entries as
    // their source.
    EXPECT_EQ(UT_PreferenceAccess::PreferredPageFormat(), UT_PageFormat::eA4) << "the base answers the entries";
    UT_CoreConfig::_intConfigs.erase(UT_ConfigCore::ePageFormatDefault);
    UT_CoreConfig::_intConfigs.erase(UT_ConfigCore::ePageOrientationDefault);
    EXPECT_EQ(UT_PreferenceAccess::PreferredPageFormat(), 0);
    // prefs is a local object and must not stay installed beyond this scope.
    UT_PreferenceAccess::Install(previous);
}
