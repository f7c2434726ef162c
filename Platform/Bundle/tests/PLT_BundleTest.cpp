/*
 * Checks the bundle's string tables, language order and resource lookup through its public
 * functions. Two plain tests feed bytes straight to the parser; the others use a fixture, because
 * the resource folder and the preferred languages are settings shared by the whole program. Such a
 * test usually writes files into a temporary folder, points the bundle at it, picks the languages
 * and then looks texts or paths up. The fixture puts both settings back afterwards, so no test
 * depends on the order in which they run.
 */
#include "Platform/Bundle/PLT_Bundle.h"

#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Entries = std::vector<std::pair<std::u16string, std::u16string>>;

// One row of the parser test: the text to read, the entries that must come out in file order, and
// whether the parser must report damage. Entries and damage are checked separately, since a
// damaged text still yields what came before the break.
struct ParseCase
{
    const char* name;
    std::string text;
    Entries expected;
    bool damaged;
};

// Gives each test its own temporary folder and undoes the bundle's shared settings when the test
// ends.
class BundleFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // An empty path restores the default folder and also drops the tables read from the
        // temporary one, so the next test cannot be answered from them.
        PLT_Bundle::SetResourceFolder(u"");
        PLT_Bundle::SetPreferredLanguages({});
    }
    // Creates the parent folders as needed, so a path such as "Sprites/snow-1.qvd/inside" also
    // makes a folder called snow-1.qvd. A failed ASSERT_TRUE leaves only this helper; the calling
    // test is marked failed but runs on.
    void write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = temp.file(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Besides switching folders this forgets every table read so far, so files written before the
    // call are read fresh.
    void useTemp() { PLT_Bundle::SetResourceFolder(temp.path().toStdU16String()); }
    CvnTestTemp temp;
};

} // namespace

TEST(PLT_Bundle, reads_strings_tables_as_desktop_bundles_write_them)
{
    const ParseCase cases[] = {
        {"plain entries", "\"a\" = \"b\";\n\"c\"=\"d\";", {{u"a", u"b"}, {u"c", u"d"}}, false},
        {"comments of both kinds", "/* x = y; */\n// \"no\" = \"no\";\n\"k\" = \"v\"; // tail", {{u"k", u"v"}}, false},
        {"escapes",
         R"("k" = "line\nnext \"q\" back\\slash \U00e9";)",
         {{u"k", u"line\nnext \"q\" back\\slash \u00e9"}},
         false},
        {"bare words", "key_1 = value.2;", {{u"key_1", u"value.2"}}, false},
        {"a lone key stands for itself", "\"same\";", {{u"same", u"same"}}, false},
        {"utf-8 text",
         "\"k\" = \"Gr\xC3\xBC\xC3\x9F"
         "e\";",
         {{u"k", u"Gr\u00fc\u00dfe"}},
         false},
        {"missing semicolon keeps earlier entries",
         "\"a\" = \"b\";\n\"c\" = \"d\"\n\"e\" = \"f\";",
         {{u"a", u"b"}},
         true},
        {"unterminated string", "\"a\" = \"b", {}, true},
        {"unterminated comment", "\"a\" = \"b\"; /* open", {{u"a", u"b"}}, true},
        {"empty text", "", {}, false},
    };
    for (const ParseCase& c : cases) {
        std::string error;
        // On damage the entries must still match: the row without a semicolon after "d" keeps a =
        // b, and drops both the broken entry and the well-formed one behind it.
        EXPECT_EQ(PLT_Bundle::ParseStringsTable(c.text, &error), c.expected) << c.name;
        EXPECT_EQ(!error.empty(), c.damaged) << c.name << ": " << error;
    }
}

TEST(PLT_Bundle, reads_utf16_tables_with_a_byte_order_mark)
{
    const std::u16string text = u"\"k\" = \"v\u20ac\";";
    // The length is given and the bytes are written low half first: U+20AC becomes AC 20, matching
    // the little-endian mark FF FE.
    std::string le("\xFF\xFE", 2);
    for (char16_t u : text) {
        le += char(u & 0xFF);
        le += char(u >> 8);
    }
    EXPECT_EQ(PLT_Bundle::ParseStringsTable(le), (Entries{{u"k", u"v\u20ac"}}));
}

TEST_F(BundleFixture, finds_a_text_in_the_first_language_that_holds_it)
{
    PLT_Bundle::SetResourceFolder(std::u16string(u"" CVN_TEST_DATA_DIR));
    // Asking for fr_CA alone gives the search order fr_CA, fr, en, so the second lookup can still
    // end in the English table.
    PLT_Bundle::SetPreferredLanguages({"fr_CA"});
    EXPECT_EQ(PLT_Bundle::CopyLocalizedString(u"Hello", u"fallback", "Localizable"), u"Bonjour");
    EXPECT_EQ(PLT_Bundle::CopyLocalizedString(u"Only English", u"fallback", "Localizable"), u"english text");
    EXPECT_EQ(PLT_Bundle::CopyLocalizedString(u"Nowhere", u"fallback", "Localizable"), u"fallback");
    EXPECT_EQ(PLT_Bundle::CopyLocalizedString(u"Hello", u"fallback", "NoSuchTable"), u"fallback");
}

TEST_F(BundleFixture, tries_the_language_then_its_base_then_english)
{
    // The hyphen form is turned into the underscore form used for folder names, the base language
    // is derived from it, and "en" is added last.
    PLT_Bundle::SetPreferredLanguages({"pt-BR"});
    EXPECT_EQ(PLT_Bundle::PreferredLanguages(), (std::vector<std::string>{"pt_BR", "pt", "en"}));
}

TEST_F(BundleFixture, a_damaged_table_keeps_what_it_could_read)
{
    // The text ends where the second value should start, so "good" is complete and "bad" never
    // becomes an entry; its lookup must give the fallback.
    write("en.lproj/T.strings", "\"good\" = \"yes\";\n\"bad\" = ");
    useTemp();
    PLT_Bundle::SetPreferredLanguages({"en"});
    EXPECT_EQ(PLT_Bundle::CopyLocalizedString(u"good", u"", "T"), u"yes");
    EXPECT_EQ(PLT_Bundle::CopyLocalizedString(u"bad", u"fb", "T"), u"fb");
}

TEST_F(BundleFixture, reads_edited_tables_again_after_a_flush)
{
    write("en.lproj/T.strings", "\"k\" = \"one\";");
    useTemp();
    PLT_Bundle::SetPreferredLanguages({"en"});
    EXPECT_EQ(PLT_Bundle::CopyLocalizedString(u"k", u"", "T"), u"one");
    write("en.lproj/T.strings", "\"k\" = \"two\";");
    // The file already says "two", but the table was cached by the first lookup. Only the flush
    // below makes the new text visible.
    EXPECT_EQ(PLT_Bundle::CopyLocalizedString(u"k", u"", "T"), u"one");
    PLT_Bundle::FlushCaches();
    EXPECT_EQ(PLT_Bundle::CopyLocalizedString(u"k", u"", "T"), u"two");
}

TEST_F(BundleFixture, the_default_folder_is_resources_beside_the_program)
{
    // The variable ranks above the default folder, so a value in the caller's environment would
    // hide what is tested here.
    qunsetenv("CELVANE_RESOURCES");
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    EXPECT_EQ(QString::fromStdU16String(PLT_Bundle::ResourceFolder()), QFileInfo(exe).absolutePath() + "/Resources");
    PLT_Bundle::SetResourceFolder(u"/some/where/");
    EXPECT_EQ(PLT_Bundle::ResourceFolder(), u"/some/where");
}

TEST_F(BundleFixture, the_installation_folder_holds_the_resource_folder)
{
    PLT_Bundle::SetResourceFolder(u"/opt/Tool/Celvane/Resources");
    EXPECT_EQ(PLT_Bundle::InstallationFolder(), u"/opt/Tool/Celvane");
    // Cutting the last part off "/Resources" would leave an empty string; the answer has to be the
    // root folder instead.
    PLT_Bundle::SetResourceFolder(u"/Resources");
    EXPECT_EQ(PLT_Bundle::InstallationFolder(), u"/");
    PLT_Bundle::SetResourceFolder(u"/");
    EXPECT_EQ(PLT_Bundle::InstallationFolder(), u"/");
}

TEST_F(BundleFixture, finds_resources_in_the_folder_then_the_languages_and_files_only_when_asked)
{
    write("Sprites/rain-1.qvd", "r");
    // Makes snow-1.qvd a folder in the main location while a regular file of that name lies under
    // en.lproj, so the two finders must give different answers.
    write("Sprites/snow-1.qvd/inside", "a folder named like a file");
    write("en.lproj/Sprites/snow-1.qvd", "s");
    useTemp();
    PLT_Bundle::SetPreferredLanguages({"en"});
    const QString root = temp.path();
    auto found = [](std::u16string path) { return QString::fromStdU16String(path); };
    EXPECT_EQ(found(PLT_Bundle::FindResource(u"rain-1.qvd", u"Sprites")), root + "/Sprites/rain-1.qvd");
    EXPECT_EQ(found(PLT_Bundle::FindResourceFile(u"rain-1.qvd", u"Sprites")), root + "/Sprites/rain-1.qvd");
    EXPECT_EQ(found(PLT_Bundle::FindResource(u"snow-1.qvd", u"Sprites")), root + "/Sprites/snow-1.qvd")
        << "any kind of entry";
    EXPECT_EQ(found(PLT_Bundle::FindResourceFile(u"snow-1.qvd", u"Sprites")), root + "/en.lproj/Sprites/snow-1.qvd")
        << "the folder is passed over";
    EXPECT_EQ(found(PLT_Bundle::FindResource(u"Sprites", u"")), root + "/Sprites");
    EXPECT_TRUE(PLT_Bundle::FindResourceFile(u"Sprites", u"").empty());
    EXPECT_TRUE(PLT_Bundle::FindResourceFile(u"rain-2.qvd", u"Sprites").empty());
    EXPECT_TRUE(PLT_Bundle::FindResourceFile(u"", u"Sprites").empty());
}

TEST_F(BundleFixture, a_folder_index_finds_what_finding_each_file_finds)
{
    write("Sprites/rain-1.qvd", "r");
    write("Sprites/.hidden-1.qvd", "h");
    write("Sprites/snow-1.qvd/inside", "a folder named like a file");
    write("Sprites/pluie-\xc3\xa9t\xc3\xa9-1.qvd", "non-ASCII");
    write("en.lproj/Sprites/snow-1.qvd", "s");
    write("en.lproj/Sprites/rain-1.qvd", "the folder's own comes first");
    write("en.lproj/Sprites/hail-1.qvd", "only in the language");
    write("fr.lproj/Sprites/fog-1.qvd", "not a preferred language");
    ASSERT_TRUE(QFile::link(temp.file("Sprites/rain-1.qvd"), temp.file("Sprites/linked-1.qvd")));
    // A link whose target does not exist: the name appears in a listing, yet it is not a regular
    // file and must not be found.
    ASSERT_TRUE(QFile::link(temp.file("Sprites/missing.qvd"), temp.file("Sprites/broken-1.qvd")));
    useTemp();
    PLT_Bundle::SetPreferredLanguages({"en"});
    const PLT_Bundle::FolderIndex index(u"Sprites");
    for (const char* name : {"rain-1.qvd", ".hidden-1.qvd", "snow-1.qvd", "pluie-\xc3\xa9t\xc3\xa9-1.qvd", "hail-1.qvd",
                             "fog-1.qvd", "linked-1.qvd", "broken-1.qvd", "rain-2.qvd", "inside", ""}) {
        // The single lookup serves as the reference, so the index must agree with it on hidden,
        // non-ASCII, linked, absent and empty names alike.
        const std::u16string one = PLT_Bundle::FindResourceFile(QString::fromUtf8(name).toStdU16String(), u"Sprites");
        EXPECT_EQ(QString::fromStdU16String(index.Find(name)), QString::fromStdU16String(one)) << name;
    }
    // Agreement alone would also hold if both sides found nothing, so one hit and one miss are
    // pinned down outright.
    EXPECT_FALSE(index.Find("hail-1.qvd").empty());
    EXPECT_TRUE(index.Find("broken-1.qvd").empty());
    const PLT_Bundle::FolderIndex top(u"");
    EXPECT_TRUE(top.Find("Sprites").empty()) << "a folder is no file";

    // Added after the index was made: the old index must keep missing it, while a newly built one
    // finds it.
    write("Sprites/rain-2.qvd", "added later");
    EXPECT_TRUE(index.Find("rain-2.qvd").empty()) << "an index keeps what it listed";
    EXPECT_FALSE(PLT_Bundle::FolderIndex(u"Sprites").Find("rain-2.qvd").empty());
}
