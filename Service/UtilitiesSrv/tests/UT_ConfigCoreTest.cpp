/*
 * Installs a small product configuration and reads back the tables it fills, then does the same
 * for the translatable texts. Installing runs Init, which lets the base assign its defaults before
 * the product changes some of them. The tables and the installed instance are static and shared by
 * the whole test program, so the fixture resets both configurations around each test. Core texts
 * such as the registry path are composed while installing, whereas the translated texts are looked
 * up on each request.
 */
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_ConfigStrings.h"
#include "Service/UtilitiesSrv/UT_PageFormat.h"

#include "Service/Color/Values/CM_Rgba.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A product as the program's own configuration is one: the base fills the
// tables, then the product overwrites a few entries.
class TestProductConfig : public UT_ConfigCore
{
public:
    UT_String GetDefaultDrawingLevelName(int) const override { return UT_String("Drawing"); }
    // This name and the version text below are the parts from which the base composes longer
    // texts: "Product" and "1.2" become "Product 1.2" and "Product - Global Libraries 1.2".
    UT_String BuildProductNameText() const override { return UT_String("Product"); }
    int GetProductNumber() const override { return 0; }
    int GetProductNumberMac() const override { return 1; }
    int GetVersionNumber() const override { return 12; }
    int GetVersionMajor() const override { return 1; }
    int GetVersionMinor() const override { return 2; }
    int GetVersionPatch() const override { return 0; }
    UT_String GetVersionText() const override { return UT_String("1.2"); }
    UT_String GetMacBundleIdentifier() const override { return UT_String("org.example.product.1.2"); }
    UT_String GetMacVersionShortString() const override { return UT_String("1.2"); }
    UT_String Build_DD_MimeType() const override { return UT_String("application/x-test.dd"); }
    // The pen style lives above this library; nothing here asks for it.
    std::list<CPenStyle> GetDefaultPenStyleLst() override { throw std::logic_error("no pen styles here"); }
    // The base call has to come first. It assigns its entries whatever the maps hold, so calling
    // it last would overwrite both product values.
    void Init(BoolMap& b, IntMap& i, StringMap& s) override
    {
        UT_ConfigCore::Init(b, i, s);
        b[ePaletteDefaultColors] = true;
        i[eNewSceneFrameCount] = 10;
    }
};

// Any test that installs a configuration must use this fixture, since the tables outlive the test
// that filled them.
class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two configurations keep separate tables, so resetting one does not clear the other.
        UT_CoreConfig::Reset();
        UT_Config<UT_ConfigStrings>::Reset();
    }
    void TearDown() override
    {
        UT_CoreConfig::Reset();
        UT_Config<UT_ConfigStrings>::Reset();
    }
};

// Knows a single text in a single context. The context is part of the match, so a lookup made
// under another name would come back untranslated and fail the test.
class ProductTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (QByteArray(context) == "Celvane" && QByteArray(source) == "Exporting")
            return QStringLiteral("Exportieren");
        // A null string tells Qt that there is no translation here, and the source text is then
        // used.
        return QString();
    }
    // No catalogue is loaded, so the base class would report this translator as empty although it
    // does answer one text.
    bool isEmpty() const override { return false; }
};

} // namespace

TEST_F(ConfigTest, the_product_values_win_because_the_base_init_runs_first)
{
    UT_CoreConfig::Install(std::make_unique<TestProductConfig>());
    // Each fallback passed here differs from the expected value. An entry missing from the table
    // would return the fallback and fail the check.
    EXPECT_TRUE(UT_CoreConfig::GetBool(UT_ConfigCore::ePaletteDefaultColors, false));
    EXPECT_EQ(UT_CoreConfig::GetInt(UT_ConfigCore::eNewSceneFrameCount, 0), 10);
    // Entries the product leaves alone keep the base defaults.
    EXPECT_FALSE(UT_CoreConfig::GetBool(UT_ConfigCore::eLimitedDrawingTools, true));
    EXPECT_EQ(UT_CoreConfig::GetInt(UT_ConfigCore::eMaxSceneFrames, 0), 100000);
}

TEST_F(ConfigTest, init_assigns_every_entry_over_what_the_tables_held)
{
    // Wrong values are planted directly in the static tables before installing. If Init only
    // inserted missing keys, the width would stay 7 instead of becoming 1280.
    UT_CoreConfig::_boolConfigs[UT_ConfigCore::eInsertCells] = false;
    UT_CoreConfig::_intConfigs[UT_ConfigCore::eCanvasWidth] = 7;
    UT_CoreConfig::_stringConfigs[UT_ConfigCore::eProjectExtension] = UT_String("zzz");
    UT_CoreConfig::Install(std::make_unique<TestProductConfig>());
    EXPECT_TRUE(UT_CoreConfig::GetBool(UT_ConfigCore::eInsertCells, false));
    EXPECT_EQ(UT_CoreConfig::GetInt(UT_ConfigCore::eCanvasWidth, 0), 1280);
    EXPECT_EQ(UT_CoreConfig::GetString(UT_ConfigCore::eProjectExtension), UT_String("qvp"));
    // The exact sizes catch an entry that is dropped or added by accident. Whoever adds a setting
    // to the base has to raise the matching number.
    EXPECT_EQ(UT_CoreConfig::_boolConfigs.size(), 82u);
    EXPECT_EQ(UT_CoreConfig::_intConfigs.size(), 34u);
    // Entry 9 of the integers is no entry at all.
    EXPECT_EQ(UT_CoreConfig::_intConfigs.count(UT_ConfigCore::IntConfig_t(9)), 0u);
}

TEST_F(ConfigTest, texts_built_from_the_product_names_are_computed_at_init)
{
    // The names come from virtual methods of the product, so these texts can be composed only once
    // the product object exists.
    UT_CoreConfig::Install(std::make_unique<TestProductConfig>());
    struct Row
    {
        UT_ConfigCore::StringConfig_t key;
        const char* expected;
    } rows[] = {
        {UT_ConfigCore::eRegistryHeader, "Software\\Quorvane Animation Inc.\\Product 1.2\\"},
        {UT_ConfigCore::eProductName, "Product 1.2"},
        {UT_ConfigCore::eProductNameText, "Product"},
        {UT_ConfigCore::eProductNameText2, "Product"},
        {UT_ConfigCore::eVersionText, "1.2"},
        {UT_ConfigCore::eDragDropMimeType, "application/x-test.dd"},
        {UT_ConfigCore::eGlobalLibrariesFolder, "Product - Global Libraries 1.2"},
        {UT_ConfigCore::eProjectFilter, "*.qvp"},
        {UT_ConfigCore::ePackageExtension, "qvpd"},
        {UT_ConfigCore::eDrawingExtension, "qvd"},
        {UT_ConfigCore::ePageLevelExtension, "tpo"},
        {UT_ConfigCore::eTemplateExtension, "qvx"},
        {UT_ConfigCore::eAppIcon, "AppIconPng.png"},
        {UT_ConfigCore::eAppIconSmall, "AppIconPng_small.png"},
        {UT_ConfigCore::eDefaultSkin, "Default_mac"},
        {UT_ConfigCore::eMenuBarFile, "default_menu_bar.xml"},
        {UT_ConfigCore::eString28, "255,255,255"},
        {UT_ConfigCore::eConverterProgram, "QuorvaneFileConverter.exe"},
        {UT_ConfigCore::eConverterEnvironmentKey, "QUORVANE_FILECONVERTER"},
        {UT_ConfigCore::eString1, ""},
        {UT_ConfigCore::eNewTextObjectCompare, ""},
    };
    // The key is printed on failure, because many rows share one check and several expect the same
    // text.
    for (const Row& r : rows)
        EXPECT_EQ(UT_CoreConfig::GetString(r.key), UT_String(r.expected)) << int(r.key);
    // Runs after the loop has already read this key. The empty text came from an absent entry, and
    // reading it must not have added one to the table.
    EXPECT_EQ(UT_CoreConfig::_stringConfigs.count(UT_ConfigCore::eString1), 0u);
    const UT_String temp = UT_CoreConfig::GetString(UT_ConfigCore::eTemporaryFolder);
    EXPECT_FALSE(temp.empty());
    // Callers can append a file name directly, as the folder text already ends with a separator.
    EXPECT_EQ(temp.back(), u'/');
    UT_ConfigCore* core = UT_ConfigCore::GetInstance();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->BuildProductNameTextForDisplay(), UT_String("Product 1.2"));
}

TEST_F(ConfigTest, derived_values_of_the_base)
{
    UT_CoreConfig::Install(std::make_unique<TestProductConfig>());
    UT_ConfigCore& core = *UT_ConfigCore::GetInstance();

    // The list starts with one colour to show that the defaults are appended: that colour stays in
    // front and eight more follow, nine in all.
    std::vector<CM_Rgba> colours{CM_Rgba(1, 2, 3, 4)};
    core.GetDefaultColors(colours);
    const std::vector<CM_Rgba> expected{
        CM_Rgba(1, 2, 3, 4),       CM_Rgba(0, 0, 0, 255),      CM_Rgba(0, 129, 199, 255),
        CM_Rgba(0, 178, 239, 255), CM_Rgba(0, 172, 81, 255),   CM_Rgba(237, 24, 141, 255),
        CM_Rgba(235, 42, 46, 255), CM_Rgba(247, 175, 38, 255), CM_Rgba(253, 234, 41, 255)};
    EXPECT_EQ(colours, expected);

    EXPECT_TRUE(core.IsProjectFile(UT_String("/home/a/Walk.qvp")));
    // The extension must match as a whole, so "qvpd" is not taken for "qvp". The next path ends in
    // the right letters but has no dot, and is refused too.
    EXPECT_FALSE(core.IsProjectFile(UT_String("/home/a/Walk.qvpd")));
    EXPECT_FALSE(core.IsProjectFile(UT_String("/home/a/qvp")));
    EXPECT_EQ(core.GetTemplateBrowserFilter(), std::list<UT_String>{UT_String("*.qvp")});
    EXPECT_EQ(core.GetDopeSheetBkgColor(), 0xFFFFFFFFu);
    EXPECT_EQ(core.GetListOfPrjFoldersToCreate(), (std::list<UT_String>{UT_String("Bitmap"), UT_String("Drawing")}));
    EXPECT_TRUE(core.GetDefaultSoundLevelsName().empty());
    // Page formats are appended in the same way: the A0 already in the list stays first, before
    // the three defaults.
    std::vector<UT_PageFormat::eFormat> formats{UT_PageFormat::eA0};
    core.GetDefaultPageFormat(formats);
    EXPECT_EQ(formats, (std::vector<UT_PageFormat::eFormat>{UT_PageFormat::eA0, UT_PageFormat::eLetter,
                                                            UT_PageFormat::eA4, UT_PageFormat::eCustom}));
    EXPECT_EQ(UT_ConfigCore::GetDefaultLevelName(UT_ConfigCore::eSoundTrackEffects), UT_String("Sound Track Effects"));
    EXPECT_EQ(UT_ConfigCore::GetDefaultLevelName(UT_ConfigCore::eSoundTrackRecord), UT_String("Sound Track Record"));
    EXPECT_EQ(UT_ConfigCore::GetDefaultLevelName(UT_ConfigCore::eSoundTrackImport), UT_String("Sound Track Import"));
}

TEST_F(ConfigTest, installing_a_new_configuration_replaces_the_old_one)
{
    UT_ConfigCore* first = UT_CoreConfig::Install(std::make_unique<TestProductConfig>());
    UT_ConfigCore* second = UT_CoreConfig::Install(std::make_unique<TestProductConfig>());
    // The second object is built before Install is entered, while the first is still held, so the
    // two addresses cannot coincide. The first pointer is only compared here and not dereferenced.
    EXPECT_NE(first, second);
    EXPECT_EQ(UT_ConfigCore::GetInstance(), second);
}

TEST_F(ConfigTest, configuration_texts_are_translated_in_the_product_context)
{
    UT_Config<UT_ConfigStrings>::Install(std::make_unique<UT_ConfigStrings>());
    UT_ConfigStrings& strings = *UT_ConfigStrings::GetInstance();
    // This configuration fills only the text table. The other two must stay empty, which also
    // shows that nothing from the core configuration leaks into them.
    EXPECT_TRUE(UT_Config<UT_ConfigStrings>::_boolConfigs.empty());
    EXPECT_TRUE(UT_Config<UT_ConfigStrings>::_intConfigs.empty());
    EXPECT_EQ(UT_Config<UT_ConfigStrings>::_stringConfigs.size(), 16u);
    // The ampersand marks the menu shortcut letter in Qt and must survive the lookup.
    EXPECT_EQ(strings.GetTranslatedConfigString(UT_ConfigStrings::eCutCell), UT_String("Cu&t Cell"));
    EXPECT_EQ(strings.GetTranslatedConfigString(UT_ConfigStrings::eProductName), UT_String("Celvane"));
    EXPECT_EQ(strings.GetTranslatedConfigString(UT_ConfigStrings::eString16), UT_String());
    const UT_String filter = strings.GetTranslatedConfigString(UT_ConfigStrings::eOpenDocumentFilter);
    // Only the two ends of the long filter are checked: its first 24 characters and its last 15.
    // The double semicolon is what Qt file dialogs use to separate one filter from the next.
    EXPECT_EQ(filter.substr(0, 24), UT_String("All Supported Documents "));
    EXPECT_EQ(filter.substr(filter.size() - 15), UT_String(";;All files (*)"));

    ProductTranslator translator;
    // The translator is added after the configuration was installed and still takes effect, so the
    // text is translated when it is asked for. Translating once in Init would return "Exporting"
    // here.
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(strings.GetTranslatedConfigString(UT_ConfigStrings::eExporting), UT_String("Exportieren"));
    // The translator is a local object, and installed translators apply to the whole application.
    // It is removed so that later tests see the source texts again.
    QCoreApplication::removeTranslator(&translator);
}
