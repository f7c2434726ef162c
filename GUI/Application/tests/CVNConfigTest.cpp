/*
 * Checks the product's configuration tables entry by entry, then the services and caches that
 * start-up installs. The fixture fills the core, GUI and string configurations before each of its
 * tests and resets them afterwards. Resource services, the current project, preference values and
 * cache types are global state outside those tables, so a test that changes them puts them back
 * itself. The two CVNStartup tests do without the fixture, as they call start-up functions with
 * their own arguments.
 */
#include "GUI/Application/CVNCoreConfig.h"
#include "GUI/Application/CVNGUIConfig.h"
#include "GUI/Application/CVNStartup.h"

#include "GUI/ExposureSheet/DS_PreviewManager.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/PR_PrefsGUI.h"
#include "GUI/Resources/PR_UserColorSettings.h"
#include "GUI/Windows/GUT_HelperFactory.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/Bitmap/BM_CacheableBitmapBuffer.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Persistence/UT_SimpleCacheMgr.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/UtilitiesSrv/UT_PageFormat.h"
#include "TestSupport/CvnTestTemp.h"

#include <QFile>

#include <QDir>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A test may write straight into a configuration table, as the background picture test does,
// because the reset and the next installation undo it. Anything else it installs is not covered by
// TearDown.
class ProductConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { CVNInstallConfigurations(); }
    void TearDown() override
    {
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigStrings>::Reset();
    }
};

using Core = UT_Config<UT_ConfigCore>;
using GUI = UT_Config<GUT_ConfigGUI>;

} // namespace

// Each full row holds ten flags, so row r, column c, both from 0, is flag 10r + c. Flag 31 is the
// second letter of the fourth row, T. The eight full rows and the last two letters make 82 flags.
TEST_F(ProductConfigTest, every_core_flag_has_its_product_value)
{
    // Index i of the text is flag i: T true, F false.
    const std::string expected = "FFTTTTTFTT"
                                 "TTTTFFFFTT"
                                 "TTFFTTFFFF"
                                 "FTTTTFFTFF"
                                 "FFFTTFFTFT"
                                 "TFTFFFFTTF"
                                 "FTFTFFFTFT"
                                 "FTTTFFFFFT"
                                 "FF";
    // The size must match exactly, so a flag added to the product has to be added to the text too.
    ASSERT_EQ(Core::_boolConfigs.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const auto key = UT_ConfigCore::BoolConfig_t(k);
        // GetBool answers its second argument for a missing flag, which would look like a correct
        // F. The presence test tells the two apart.
        ASSERT_TRUE(Core::HasBool(key)) << k;
        EXPECT_EQ(Core::GetBool(key, false), expected[k] == 'T') << "core flag " << k;
    }
}

TEST_F(ProductConfigTest, every_core_integer_has_its_product_value)
{
    const std::pair<int, int> expected[] = {
        {0, 10},  {1, 100},   {2, 100000}, {3, 1},     {4, 0},    {5, 0},   {6, 1},    {7, 1},    {8, 0},
        {10, 14}, {11, 1280}, {12, 12},    {13, 720},  {14, 100}, {15, 60}, {16, 125}, {17, 640}, {18, 480},
        {19, 0},  {20, 3},    {21, 2},     {22, 0},    {23, 1},   {24, 0},  {25, -1},  {26, 1},   {27, 1},
        {28, 4},  {29, 1250}, {30, 1000},  {31, 2300}, {32, 0},   {33, 6},  {34, 500},
    };
    // The table lists 34 keys, 0 to 34 without 9. Equal sizes, together with the loop, show that
    // no further integer is configured.
    ASSERT_EQ(Core::_intConfigs.size(), std::size(expected));
    // The fallback -12345 occurs nowhere among the expected values, so a missing entry cannot pass
    // as a right one.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(Core::GetInt(UT_ConfigCore::IntConfig_t(key), -12345), value) << "core integer " << key;
}

TEST_F(ProductConfigTest, every_core_text_has_its_product_value)
{
    const std::pair<int, const char*> expected[] = {
        {1, ""},
        {3, "qvp"},
        {4, "*.qvp"},
        {5, "qvpd"},
        {6, "qvd"},
        {7, "tpo"},
        {8, "qvx"},
        {9, "Software\\Quorvane Animation Inc.\\Celvane 8.0\\"},
        {10, "Celvane 8.0"},
        {11, "Celvane"},
        {12, "CVN.png"},
        {13, "CVN.png"},
        {14, "Celvane"},
        {15, "8.0"},
        {17, "quorvane"},
        {19, "application/cvn.dd"},
        {20, "Celvane - Global Libraries 8.0"},
        {22, "Default_mac"},
        {23, "default_menu_bar.xml"},
        {24, "default_menu_bar.xml"},
        {25, ""},
        {26, ""},
        {27, ""},
        {28, "255,255,255"},
        {29, "QuorvaneFileConverter.exe"},
        {30, "QUORVANE_FILECONVERTER"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(Core::GetString(UT_ConfigCore::StringConfig_t(key)), UT_String(value)) << "core text " << key;
    // These two texts are only required to be non-empty; their content is not fixed by the test.
    EXPECT_FALSE(Core::GetString(UT_ConfigCore::eTemporaryFolder).empty());
    EXPECT_FALSE(Core::GetString(UT_ConfigCore::eAboutImage).empty());
    EXPECT_EQ(Core::_stringConfigs.size(), 27u); // 2 to 30 but 18 and 21
}

TEST_F(ProductConfigTest, names_and_versions_of_the_product_agree)
{
    UT_ConfigCore& core = *UT_ConfigCore::GetInstance();
    EXPECT_EQ(core.BuildProductNameText(), UT_String("Celvane"));
    EXPECT_EQ(core.BuildProductNameTextForDisplay(), UT_String("Celvane 8.0"));
    EXPECT_EQ(core.GetProductNumber(), 0);
    EXPECT_EQ(core.GetProductNumberMac(), 1);
    // The number 80, the major 8, the minor 0 and the text "8.0" describe one version, so a new
    // version has to change them together, along with the texts in the test above.
    EXPECT_EQ(core.GetVersionNumber(), 80);
    EXPECT_EQ(core.GetVersionMajor(), 8);
    EXPECT_EQ(core.GetVersionMinor(), 0);
    EXPECT_EQ(core.GetVersionPatch(), 0);
    EXPECT_EQ(core.GetVersionText(), UT_String("8.0"));
    EXPECT_EQ(core.GetMacVersionShortString(), UT_String("8.0"));
    const UT_String bundle = core.GetMacBundleIdentifier();
    // Only the ending of the identifier is compared, which ties it to the version and leaves its
    // front open.
    EXPECT_EQ(bundle.substr(bundle.size() - 3), UT_String("8.0"));
    EXPECT_EQ(core.Build_DD_MimeType(), UT_String("application/cvn.dd"));
    EXPECT_EQ(core.GetDefaultDrawingLevelName(0), UT_String("Drawing"));
    // A different argument gives the same level name, so the name does not depend on it here.
    EXPECT_EQ(core.GetDefaultDrawingLevelName(7), core.GetDefaultDrawingLevelName(0));
    EXPECT_TRUE(core.IsProjectFile(UT_String("/projects/Walk.qvp")));
}

TEST_F(ProductConfigTest, the_gui_configuration_applies_the_product_entries)
{
    const std::pair<int, bool> flags[] = {{0, true},  {12, false}, {25, false}, {26, false}, {32, false},
                                          {43, true}, {48, false}, {49, true},  {79, true},  {83, true},
                                          {84, true}, {85, false}, {59, true},  {1, true},   {17, false}};
    // The fallback is the opposite of the expected value, so a missing flag fails. Flag 12,
    // expected false, is asked for with true as the fallback.
    for (const auto& [key, value] : flags)
        EXPECT_EQ(GUI::GetBool(GUT_ConfigGUI::BoolConfig_t(key), !value), value) << "GUI flag " << key;
    // This flag must have no entry at all, so that callers get their own fallback.
    EXPECT_FALSE(GUI::HasBool(GUT_ConfigGUI::BoolConfig_t(58)));
    EXPECT_EQ(GUI::GetInt(GUT_ConfigGUI::eInt29, 0), 113);
    EXPECT_EQ(GUI::GetInt(GUT_ConfigGUI::eInt30, 0), 172);
    EXPECT_EQ(GUI::GetInt(GUT_ConfigGUI::eInt33, 0), 430);
    EXPECT_EQ(GUI::GetInt(GUT_ConfigGUI::eInt27, 0), 113);
    EXPECT_EQ(GUI::GetString(GUT_ConfigGUI::eUserGuide), UT_String("English.lproj/help/Celvane_Getting_Started.pdf"));
    const UT_String sample = GUI::GetString(GUT_ConfigGUI::eSampleProject);
    // The sample project is checked by its folder and extension only; its name in between may
    // change.
    EXPECT_EQ(sample.substr(0, 5), UT_String("help/"));
    EXPECT_EQ(sample.substr(sample.size() - 4), UT_String(".qvp"));
    const UT_String docs = GUI::GetString(GUT_ConfigGUI::eOnlineDocumentation);
    EXPECT_NE(docs.find(UT_String("/prodr/cvn/8/documentation/en")), UT_String::npos);
}

TEST_F(ProductConfigTest, menu_orders_append_after_what_the_list_holds)
{
    GUT_ConfigGUI& gui = *GUT_ConfigGUI::GetInstance();
    // The 99 is there before the call and must still be first afterwards: the function appends and
    // does not clear what the caller passes in.
    std::list<int> windows{99};
    gui.GetWindowsMenuOrder(windows);
    EXPECT_EQ(windows,
              (std::list<int>{99, 2, 3, 5, 4, -1, 10, 6, 9, 19, -1, 14, 15, 12, 13, 11, 16, 20, -1, 7, 23, 8, 18, 21}));
    std::list<UT_String> bars;
    gui.GetToolBarsMenuOrder(bars);
    ASSERT_EQ(bars.size(), 11u);
    EXPECT_EQ(bars.front(), UT_String("showMainToolbar"));
    EXPECT_EQ(bars.back(), UT_String("showXSheetToolbar"));
    // Empty texts count as entries of the list, so three of the eleven are empty and eight carry a
    // name.
    EXPECT_EQ(std::count(bars.begin(), bars.end(), UT_String()), 3);
}

TEST_F(ProductConfigTest, the_string_table_is_installed_too)
{
    // This must stop the test on null, because the next statement uses the pointer.
    ASSERT_NE(UT_ConfigStrings::GetInstance(), nullptr);
    EXPECT_EQ(UT_ConfigStrings::GetInstance()->GetTranslatedConfigString(UT_ConfigStrings::eExposureSheet),
              UT_String("Exposure Sheet"));
}

TEST_F(ProductConfigTest, the_page_formats_offered_come_from_the_core_configuration)
{
    // Dropping the list first makes getList build it from the configuration installed by the
    // fixture, not hand out an earlier one. It is dropped again at the end so that later tests do
    // not get this product's list.
    UT_PageFormat::ResetListForTesting();
    EXPECT_EQ(UT_PageFormat::getList(), (std::vector<UT_PageFormat::eFormat>{UT_PageFormat::eLetter, UT_PageFormat::eA4,
                                                                             UT_PageFormat::eCustom}));
    UT_PageFormat::ResetListForTesting();
}

TEST_F(ProductConfigTest, the_product_answers_the_drawing_models_default_pens)
{
    const std::list<CPenStyle> pens = Core::GetInstance()->GetDefaultPenStyleLst();
    // The count is taken from CPenStyle's own default list, so pens can be added there without
    // changing this line. Only the first name and the last maximum are fixed below.
    ASSERT_EQ(pens.size(), CPenStyle::DefaultPenStyleList().size());
    EXPECT_EQ(pens.front().m_name, UT_String("Pen 1"));
    EXPECT_EQ(pens.back().m_maximum, 25u);
}

TEST_F(ProductConfigTest, projects_get_display_settings_once_the_resource_services_are_installed)
{
    // The temporary set lives until the end of the full expression, so the pointer is valid during
    // the call. The null answer needs a state without an installed factory, which is why tests
    // that install the resource services remove the factory at their end.
    EXPECT_EQ(PR_UserColorSettings::Of(std::make_unique<CAnimationSetObj>().get()), nullptr);
    CVNInstallResourceServices();
    CAnimationSetObj set;
    EXPECT_NE(PR_UserColorSettings::Of(&set), nullptr);
    AS_UserColorSettingsIntrf::InstallFactory(nullptr);
}

TEST_F(ProductConfigTest, start_up_registers_the_grid_helpers_and_the_preview_cache)
{
    CVNInstallResourceServices();
    EXPECT_EQ(GUT_PreviewCacheInterface::Get(), DS_PreviewManager::instance());
    // Five drawing, sound, media and page kinds must have a helper, while the peg level below must
    // have none.
    for (AS_DopeSheetLevelType kind : {eVectorDrawingLevel, eBitmapLevel, eSoundLevel, eMediaLinkLevel, ePageLevel})
        EXPECT_NE(GUT_HelperFactory::_instance.GetGridItemHelper(kind, nullptr), nullptr) << kind;
    EXPECT_EQ(GUT_HelperFactory::_instance.GetGridItemHelper(ePegLevel, nullptr), nullptr);
    // These registrations outlive the fixture, so they are taken back here; otherwise a later test
    // could pass without installing anything.
    GUT_HelperFactory::_instance.Clear();
    GUT_PreviewCacheInterface::Install(nullptr);
    AS_UserColorSettingsIntrf::InstallFactory(nullptr);
}

namespace {

// A WAV of 16-bit mono samples at 8000 Hz, all zero.
QByteArray SilentWav(int samples)
{
    QByteArray bytes;
    // Writes the lowest byte first, as WAV requires: 8000, which is 0x1F40, becomes 40 1F 00 00 in
    // four bytes.
    const auto add = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char((value >> (8 * i)) & 0xFF));
    };
    bytes.append("RIFF");
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8
    // for the data header and 2 for each sample. For 4000 samples that is 8036, in a file of 8044
    // bytes.
    add(36 + 2 * samples, 4);
    bytes.append("WAVEfmt ");
    add(16, 4);
    // The format fields in order: PCM, one channel, 8000 samples and 16000 bytes a second, 2 bytes
    // a sample frame, 16 bits a sample. The byte rate is 8000 times 2, so a change of rate or
    // width has to change several of them.
    add(1, 2);
    add(1, 2);
    add(8000, 4);
    add(16000, 4);
    add(2, 2);
    add(16, 2);
    bytes.append("data");
    add(2 * samples, 4);
    bytes.append(QByteArray(2 * samples, '\0'));
    return bytes;
}

} // namespace

TEST_F(ProductConfigTest, start_up_lets_media_objects_build_their_scenes_from_library_nodes)
{
    // Cleared first, so that the assertion after the installation proves that start-up set the
    // instance.
    AS_TemplateLibraryIntrf::_instance = nullptr;
    CVNInstallResourceServices();
    ASSERT_NE(AS_TemplateLibraryIntrf::_instance, nullptr);

    CvnTestTemp temp;
    QFile file(temp.file("voice.wav"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4000 samples at 8000 Hz last half a second, enough for the media object to report a length
    // above zero.
    file.write(SilentWav(4000));
    // Closing flushes the buffered bytes, so the sound node finds the whole file when it is
    // loaded.
    file.close();
    CAnimationSetObj project;
    project.SettingsChanged(24, 640, 480);
    // The global points at a local object, so it has to be set back to null before this function
    // ends. The project is declared before the nodes and the media object and is therefore
    // destroyed after them.
    CAnimationSetObj::s_pAS = &project;
    QV_CatalogRootNode root(UT_String("Local"));
    QV_SoundFileNode node(&root, UT_String("voice.wav"), PL_FileSpec(UT_String(temp.file("voice.wav"))), false);
    AS_MediaObj media(node, 2147483647);
    EXPECT_TRUE(media.Load());
    EXPECT_GT(media.GetLength(), 0);
    EXPECT_FALSE(node.HasFailToLoad());

    CAnimationSetObj::s_pAS = nullptr;
    AS_TemplateLibraryIntrf::_instance = nullptr;
    GUT_HelperFactory::_instance.Clear();
    GUT_PreviewCacheInterface::Install(nullptr);
    AS_UserColorSettingsIntrf::InstallFactory(nullptr);
}

TEST_F(ProductConfigTest, the_background_picture_is_off_by_default_as_gui_flag_30_says)
{
    CvnTestTemp temp;
    // Preferences and resources are redirected to the temporary folder before the first load, so
    // the result does not depend on the settings of the user who runs the tests.
    PLPR_Store::SetFoldersForTesting(temp.file("user").toStdString(), temp.file("system").toStdString());
    PLT_Bundle::SetResourceFolder(temp.file("Resources").toStdU16String());
    QDir().mkpath(temp.file("Resources/Styles/Default_mac/backgrounds"));
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. The picture stays empty, which is enough for the expectations here.
    QFile(temp.file("Resources/Styles/Default_mac/backgrounds/sky.png")).open(QIODevice::WriteOnly);
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", temp.file("home").toLocal8Bit());

    PR_PrefsGUI::GetInstance()->LoadThemeSettings();
    EXPECT_FALSE(PR_PrefsGUI::GetInstance()->useBackgroundPicture);
    // The flag is changed directly in the table, and the settings are loaded once more because
    // LoadThemeSettings is what applies it. The fixture's reset removes the change.
    GUI::_boolConfigs[GUT_ConfigGUI::eBool30] = true;
    PR_PrefsGUI::GetInstance()->LoadThemeSettings();
    EXPECT_TRUE(PR_PrefsGUI::GetInstance()->useBackgroundPicture);

    // Both singletons hold what was loaded from the temporary folders, so they are deleted before
    // the real locations return; the next GetInstance starts afresh.
    PR_PrefsGUI::DeleteInstance();
    PR_Preferences::DeleteInstance();
    qputenv("HOME", home);
    PLT_Bundle::SetResourceFolder(u"");
    PLPR_Store::SetFoldersForTesting("", "");
}

TEST(CVNStartup, the_plugin_folder_is_used_only_when_it_exists)
{
    // The plugin folder is looked for beside the application's folder, not in it: for "MacOS" it
    // is the sibling "qt/plugins". The first call expects an empty answer because that sibling
    // does not exist yet.
    CvnTestTemp temp;
    QDir(temp.path()).mkpath("MacOS");
    const QString app = temp.file("MacOS");
    EXPECT_TRUE(CVNQtPluginFolder(app).isEmpty());
    QDir(temp.path()).mkpath("qt/plugins");
    // The expected path is absolute and has no ".." left in it, so the function must return the
    // cleaned form.
    EXPECT_EQ(CVNQtPluginFolder(app), QDir(temp.path()).absolutePath() + "/qt/plugins");
}

TEST(CVNStartup, caches_get_their_type_numbers_and_an_equal_share_of_the_bitmap_memory)
{
    CVNSetUpCaches(204800000);
    EXPECT_EQ(UT_CacheablePtr<BM_CacheableBitmapBuffer>::GetType(), 1);
    // Whole-number division gives each of the three types 682, together 2046, so the shares never
    // add up to more than 2048.
    for (const int type : {1, 2, 3})
        EXPECT_EQ(UT_SimpleCacheMgr::Instance()->GetMaxCost(type), 2048 / 3) << type;
    // The type number is static, shared by the whole test program, so it is put back to the
    // uncached value for the tests that follow.
    UT_CacheablePtr<BM_CacheableBitmapBuffer>::SetType(UT_CacheablePtr<BM_CacheableBitmapBuffer>::kNoCacheType);
}

TEST_F(ProductConfigTest, new_skeletons_take_the_preferred_colour_of_their_level_kind)
{
    CVNInstallResourceServices();
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const PR_Color before = preferences->GetLevelTypeColor(eSkeletonLevel);
    // The colour keeps red in its lowest byte: 0x30201A is red 0x1A, green 0x20 and blue 0x30.
    // Three different values reveal a swapped channel.
    preferences->levelTypeColors[eSkeletonLevel] = 0x30201A;
    std::unique_ptr<AS_SkeletonLevelObj> skeleton(AS_SkeletonLevelObj::BuildSkeletonLevel(UT_String("S"), 2001));
    // The preferences object is shared, so the former colour returns as soon as the skeleton is
    // built. The expectations below read the skeleton's own attributes and are not affected.
    preferences->levelTypeColors[eSkeletonLevel] = before;
    const AS_SkeletonLevelObj::Attributes& a = skeleton->GetAttributes();
    EXPECT_EQ(a.red, 0x1A);
    EXPECT_EQ(a.green, 0x20);
    EXPECT_EQ(a.blue, 0x30);
    // The preferred colour set above has no alpha part; the skeleton is expected to be opaque.
    EXPECT_EQ(a.alpha, 255);
    // The colour source is one more global that start-up leaves installed, so it is removed with
    // the others.
    AS_SkeletonLevelObj::InstallColorSource(nullptr);
    GUT_HelperFactory::_instance.Clear();
    GUT_PreviewCacheInterface::Install(nullptr);
    AS_UserColorSettingsIntrf::InstallFactory(nullptr);
}
