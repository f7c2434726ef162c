/*
 * Runs the language scan over made-up resource folders. Constructing a UT_LocaleManager does the
 * scan and fills the static list and the static current locale, so each scanning test writes its
 * folders first, builds a manager, and then reads the statics. One test skips the scan and calls
 * the file reader directly. Since the statics outlive a test, the fixture clears the current
 * locale before each one.
 */
#include "Service/UtilitiesSrv/UT_LocaleManager.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/CvnTestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Builds a complete description with a comment between the two elements. The arguments go in
// unescaped, so they must be valid UTF-8 inside an XML attribute.
QByteArray localeInfo(const char* name, const char* code)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<locale-def>\n  <localizedName value=\"") + name
           + "\"/>\n  <!-- note -->\n  <shortName value=\"" + code + "\"/>\n</locale-def>\n";
}

// Points the bundle at a temporary resource folder and rescans.
class LocaleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(u16(temp.path()));
        // Otherwise the language of an earlier test would remain, and the test without language
        // folders expects to find it empty.
        UT_LocaleManager::_currentLocale = {};
    }
    void TearDown() override { PLT_Bundle::SetResourceFolder(std::u16string()); }

    CvnTestTemp temp;
};

// The codes in list order. A language without a code shows up as an empty string, so it still
// counts in a comparison.
std::vector<std::string> codes()
{
    std::vector<std::string> out;
    for (const auto& info : UT_LocaleManager::_localeinfoList)
        out.push_back(info.shortName.utf8());
    return out;
}

} // namespace

TEST_F(LocaleFixture, the_scan_lists_the_languages_present_and_makes_the_first_current)
{
    // Four folders must be left out: bad has the wrong root element, de has no localeInfo.xml, zz
    // breaks off in the middle of a tag, and es lacks the .lproj ending.
    writeFile(temp.file("bad.lproj/localeInfo.xml"), "<other-root><shortName value=\"xx\"/></other-root>");
    writeFile(temp.file("de.lproj/readme.txt"), "no description");
    writeFile(temp.file("en.lproj/localeInfo.xml"), localeInfo("English", "en"));
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the "a" of "ais" would become part of \xa7.
    writeFile(temp.file("fr.lproj/localeInfo.xml"), localeInfo("Fran\xc3\xa7"
                                                               "ais",
                                                               "fr"));
    // A shortName without a value is accepted, so this language is listed with an empty code.
    writeFile(temp.file("ja.lproj/localeInfo.xml"),
              "<locale-def><localizedName value=\"Nihongo\"/><shortName/></locale-def>");
    writeFile(temp.file("zz.lproj/localeInfo.xml"), "<locale-def><shortName value=\"zz\"");
    writeFile(temp.file("es/localeInfo.xml"), localeInfo("Espanol", "es"));

    UT_LocaleManager scan;
    ASSERT_EQ(codes(), (std::vector<std::string>{"en", "fr", ""}));
    const auto& list = UT_LocaleManager::_localeinfoList;
    EXPECT_EQ(list[0].folderName, UT_String("en.lproj"));
    // Indexes count accepted languages only: bad and de sort before en, yet en gets 0.
    EXPECT_EQ(list[0].index, 0);
    EXPECT_EQ(list[1].localizedName, UT_String("Fran\xc3\xa7"
                                               "ais"));
    EXPECT_EQ(list[1].index, 1);
    EXPECT_EQ(list[2].folderName, UT_String("ja.lproj"));
    EXPECT_EQ(list[2].index, 2);
    EXPECT_EQ(UT_LocaleManager::_currentLocale.shortName, UT_String("en"));
}

TEST_F(LocaleFixture, a_language_is_chosen_by_its_code_in_any_case)
{
    writeFile(temp.file("en.lproj/localeInfo.xml"), localeInfo("English", "en"));
    writeFile(temp.file("fr.lproj/localeInfo.xml"), localeInfo("Francais", "fr"));
    writeFile(temp.file("ja.lproj/localeInfo.xml"), "<locale-def><shortName/></locale-def>");
    UT_LocaleManager scan;

    // The list entry as a whole becomes current, so the code reads "fr" as in the file and not
    // "FR" as asked.
    UT_LocaleManager::SetCurrentLocale(UT_String("FR"));
    EXPECT_EQ(UT_LocaleManager::_currentLocale.shortName, UT_String("fr"));
    EXPECT_EQ(UT_LocaleManager::_currentLocale.folderName, UT_String("fr.lproj"));
    EXPECT_EQ(UT_LocaleManager::_currentLocale.index, 1);
    // An unknown code changes nothing: French stays current.
    UT_LocaleManager::SetCurrentLocale(UT_String("xx"));
    EXPECT_EQ(UT_LocaleManager::_currentLocale.shortName, UT_String("fr"));
    // The language without a code cannot be chosen.
    UT_LocaleManager::SetCurrentLocale(UT_String());
    EXPECT_EQ(UT_LocaleManager::_currentLocale.shortName, UT_String("fr"));
}

TEST_F(LocaleFixture, without_language_folders_the_list_is_empty_and_the_code_stays_empty)
{
    // A folder without the .lproj ending, so the scan has something to pass over.
    writeFile(temp.file("Styles/readme.txt"), "x");
    UT_LocaleManager scan;
    EXPECT_TRUE(UT_LocaleManager::_localeinfoList.empty());
    EXPECT_TRUE(UT_LocaleManager::_currentLocale.shortName.empty());
    EXPECT_TRUE(UT_LocaleManager::_currentLocale.folderName.empty());
}

TEST_F(LocaleFixture, a_repeated_element_keeps_its_last_value)
{
    // The second shortName overwrites the first, so "a" gives way to "b".
    writeFile(temp.file("info.xml"),
              "<locale-def><shortName value=\"a\"/><shortName value=\"b\"/><localizedName value=\"B\"/></locale-def>");
    UT_LocaleManager::LocaleFileInfo info;
    ASSERT_TRUE(UT_LocaleManager::LoadLocaleInfo(UT_String(temp.file("info.xml")), info));
    EXPECT_EQ(info.shortName, UT_String("b"));
    EXPECT_EQ(info.localizedName, UT_String("B"));
    // A missing file is reported through the return value.
    EXPECT_FALSE(UT_LocaleManager::LoadLocaleInfo(UT_String(temp.file("missing.xml")), info));
}
