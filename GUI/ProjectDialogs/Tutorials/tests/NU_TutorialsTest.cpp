/*
 * Checks tutorial lists and single records against real files in a scratch folder. The fixture
 * points the program's resource folder at that folder, and its helpers build entries, write them
 * as a list file and read them back as captions. Tests of one record's rules need no files and
 * make records directly. The resource folder, languages, icon source, settings and message handler
 * are shared by the whole process, so whatever a test sets has to be put back before the next one.
 */
#include "GUI/ProjectDialogs/Tutorials/NU_Tutorials.h"

#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Makes a record without a list, so its target is neither resolved nor checked for existence.
NU_Tutorial Record(const char* target, bool onCloud = false)
{
    return NU_Tutorial(UT_String("c"), UT_String(target), UT_String(), UT_String(), QPixmap(), onCloud);
}

// A scratch tutorials list beside a scratch resource folder.
class TutorialsTest : public ::testing::Test
{
protected:
    // Lays out the files the targets and icons refer to, then redirects the resource lookup to
    // them. This must come before a list is read, since variables are resolved during reading.
    void SetUp() override
    {
        QDir().mkpath(temp.file("res/icons"));
        QDir().mkpath(temp.file("res/English.lproj/help/full"));
        writeFile(temp.file("res/English.lproj/help/full/wwhelp.htm"), "<html/>");
        writeFile(temp.file("res/guide.pdf"), "%PDF");
        writeFile(temp.file("walk.qvp"), "q");
        // The red image is twice the icon size and must be scaled; the blue one already fits and
        // is kept as it is.
        QImage big(32, 32, QImage::Format_ARGB32);
        big.fill(Qt::red);
        big.save(temp.file("res/icons/big.png"));
        QImage small(16, 16, QImage::Format_ARGB32);
        small.fill(Qt::blue);
        small.save(temp.file("res/icons/small.png"));
        PLT_Bundle::SetResourceFolder(temp.file("res").toStdU16String());
        // Fixes the language, so results do not depend on the machine's own.
        NU_Tutorials::SetPreferredLanguages({"English"});
    }
    // These settings are static and would otherwise reach the tests that follow.
    void TearDown() override
    {
        NU_Tutorials::SetPreferredLanguages({});
        PLT_Bundle::SetResourceFolder(u"");
        UT_Config<UT_ConfigCore>::Reset();
    }
    // The captions read from a list of the given entries.
    QStringList Read(const QByteArray& entries)
    {
        // The root's name is arbitrary on purpose; what counts is its depth and its "name"
        // attribute. Each call writes the same file and replaces the list, so record pointers from
        // an earlier call are no longer valid.
        writeFile(temp.file("list.xml"), "<anything name=\"Basics\">" + entries + "</anything>");
        list = std::make_unique<NU_Tutorials>(UT_String(temp.file("list.xml")));
        QStringList captions;
        for (int i = 0; i < list->count(); ++i)
            captions << list->tutorial(i)->caption().ToQString();
        return captions;
    }
    // The extra text goes inside the opening tag, as attributes. Caption and target are inserted
    // unescaped, so they must not hold characters such as & or <.
    QByteArray Entry(const char* caption, const QString& target, const char* extra = "")
    {
        return QByteArray("<tutorial ") + extra + "><caption>" + caption + "</caption><target>" + target.toUtf8()
             + "</target></tutorial>";
    }
    CvnTestTemp temp;
    std::unique_ptr<NU_Tutorials> list;
};

} // namespace

// Of the entries, "French" and "German" fall to the language, "Gone" to its missing file, the
// unnamed one to its empty caption, and "Nested" to its depth. The web entry stays though nothing
// is looked up for it.
TEST_F(TutorialsTest, entries_are_taken_by_language_validity_and_place)
{
    const QString file = temp.file("walk.qvp");
    const QByteArray entries = Entry("French", file, "lang=\"fr\"") + Entry("German", file, "lang=\"de\"")
                             + Entry("Any", file) + Entry("Empty lang", file, "lang=\"\"")
                             + Entry("English", file, "lang=\"en\"") + Entry("Gone", temp.file("gone.qvp"))
                             + Entry("", file) + Entry("Web", "https://example.org/a")
                             + "<group>" + Entry("Nested", file) + "</group><other/>";
    EXPECT_EQ(Read(entries), QStringList({"Any", "Empty lang", "English", "Web"}));
    EXPECT_EQ(list->objectName(), "Basics");
    // The language is read when a list is made, so the change shows in the next Read, where
    // "French" takes the place of "English".
    NU_Tutorials::SetPreferredLanguages({"French", "English"});
    EXPECT_EQ(NU_Tutorials::LanguageCode(), UT_String("fr"));
    EXPECT_EQ(Read(entries), QStringList({"French", "Any", "Empty lang", "Web"}));
    NU_Tutorials::SetPreferredLanguages({"fr-FR"});
    EXPECT_EQ(NU_Tutorials::LanguageCode(), UT_String("fr"));
}

TEST_F(TutorialsTest, variables_name_the_tutorials_folder_resources_and_the_help)
{
    const QString help = temp.file("res/English.lproj/help/full/wwhelp.htm");
    struct Case
    {
        const char* target;
        QString resolved;
        bool kept, url;
    };
    // Each row gives a target, its resolved form, whether the entry survives and whether it counts
    // as a web address. For dropped rows the resolved form is not compared. The capital ".HTML" is
    // no web ending, so that row needs a file and has none.
    const Case cases[] = {
        {"$RES guide.pdf", "", false, false}, // the space stays part of the name
        {"$RESguide.pdf", temp.file("res/guide.pdf"), true, false},
        {"$RESmissing.pdf", "", false, false},
        {"see $HELP here", help, true, true},
        {"https://example.org/t", "https://example.org/t", true, true},
        {"/nowhere/page.HTML", "/nowhere/page.HTML", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const QStringList read = Read(Entry("T", c.target));
        EXPECT_EQ(read.size(), c.kept ? 1 : 0);
        if (!c.kept)
            continue;
        EXPECT_EQ(list->tutorial(0)->target().ToQString(), c.resolved);
        EXPECT_EQ(list->tutorial(0)->isTargetURL(), c.url);
    }
    // Called directly, as a list would drop an entry whose file does not exist. Only the end of
    // the path is compared, because the front depends on where the tutorials folder lies.
    EXPECT_TRUE(NU_Tutorial_Private::resolveVariables(UT_String("$TUTOa/b.qvp")).ToQString().endsWith("/Tutorials/a/b.qvp"));
}

// Web targets keep the entries valid without files, so that only icons and tooltips matter here.
TEST_F(TutorialsTest, icons_are_shown_at_16_pixels_and_tooltips_keep_their_markup)
{
    const QByteArray entries =
        "<tutorial><caption>Big</caption><target>https://a.org</target><icon>$RESicons/big.png</icon>"
        "<tooltip>  Your <b>first</b> walk \n</tooltip></tutorial>"
        "<tutorial><caption>Small</caption><target>https://b.org</target><icon>$RESicons/small.png</icon></tutorial>"
        "<tutorial><caption>Gone</caption><target>https://c.org</target><icon>/no/such.png</icon></tutorial>";
    ASSERT_EQ(Read(entries).size(), 3);
    EXPECT_EQ(list->tutorial(0)->icon().size(), QSize(16, 16));
    // A pixel from the middle shows that the image was really loaded and scaled, which the size
    // alone would not.
    EXPECT_EQ(list->tutorial(0)->icon().toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(list->tutorial(0)->tooltip(), UT_String("Your <b>first</b> walk"));
    EXPECT_EQ(list->tutorial(1)->icon().toImage().pixelColor(8, 8), QColor(Qt::blue));
    // Without a tooltip element the target is shown instead.
    EXPECT_EQ(list->tutorial(1)->tooltip(), UT_String("https://b.org"));
    // A named icon that cannot be loaded leaves the record without one, and the entry itself is
    // still kept.
    EXPECT_TRUE(list->tutorial(2)->icon().isNull());
}

TEST_F(TutorialsTest, without_an_icon_element_the_desktop_gives_the_icon)
{
    std::vector<std::pair<QString, bool>> asked;
    // The function holds a reference to the local vector, so it must be removed again before this
    // test ends.
    NU_Tutorial::SetIconSource([&](const QString& path, bool web) {
        asked.emplace_back(path, web);
        QPixmap icon(16, 16);
        icon.fill(Qt::green);
        return icon;
    });
    ASSERT_EQ(Read(Entry("Web", "https://a.org") + Entry("File", temp.file("walk.qvp"))).size(), 2);
    NU_Tutorial::SetIconSource(nullptr);
    // One question per entry, in file order; the flag tells the web page from the file.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[0].second);
    EXPECT_FALSE(asked[1].second);
    EXPECT_EQ(asked[1].first, temp.file("walk.qvp"));
    // The icon was stored in the record when it was made, so removing the source does not take it
    // away.
    EXPECT_FALSE(list->tutorial(1)->icon().isNull());
}

TEST_F(TutorialsTest, ids_are_drawn_per_record_and_kept_by_copies)
{
    const NU_Tutorial first;
    const NU_Tutorial second = Record("https://a");
    // No other record is made in between, so the ids are neighbours.
    EXPECT_EQ(second.tutorialID(), first.tutorialID() + 1);
    NU_Tutorial copy(second);
    EXPECT_EQ(copy.tutorialID(), second.tutorialID());
    // Draws an id of its own first, which the assignment then replaces.
    NU_Tutorial assigned;
    assigned = second;
    EXPECT_EQ(assigned.tutorialID(), second.tutorialID());
    EXPECT_EQ(assigned.target(), UT_String("https://a"));
    // Assigning a record to itself must leave its contents whole.
    assigned = assigned;
    EXPECT_EQ(assigned.target(), UT_String("https://a"));

    ASSERT_EQ(Read(Entry("A", "https://a") + Entry("B", "https://b")).size(), 2);
    // Holds only while storing records in the list draws no further ids; copies must keep the one
    // they have.
    EXPECT_EQ(list->tutorial(1)->tutorialID(), list->tutorial(0)->tutorialID() + 1);
    // The count is one past the last index, the nearest value that must give null.
    EXPECT_EQ(list->tutorial(list->count()), nullptr);
    EXPECT_EQ(list->tutorial(-1), nullptr);
}

TEST_F(TutorialsTest, the_location_icon_shows_only_when_the_product_wants_it)
{
    QDir().mkpath(temp.file("res/Styles/Classic.skin/usual"));
    // A shape that is not square shows that the proportions are kept: 64 x 48 must come out as 32
    // x 24.
    QImage cloud(64, 48, QImage::Format_ARGB32);
    cloud.fill(Qt::white);
    cloud.save(temp.file("res/Styles/Classic.skin/usual/cloud.png"));
    cloud.save(temp.file("res/Styles/Classic.skin/usual/comp.png"));
    // With the setting off, neither the cloud nor the computer icon appears, although both files
    // exist.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCloudStateIcons] = false;
    EXPECT_TRUE(Record("https://a", true).iconOnIcloud().isNull());
    EXPECT_TRUE(Record("https://a", false).iconOnIcloud().isNull());
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCloudStateIcons] = true;
    EXPECT_EQ(Record("https://a", true).iconOnIcloud().size(), QSize(32, 24));
}

TEST(NU_Tutorial, a_target_is_a_url_by_its_scheme_or_its_html_ending)
{
    const struct
    {
        const char* target;
        bool url;
    } rows[] = {
        {"http://a", true}, {"https://a", true}, {"/docs/index.html", true}, {"/docs/page.htm", true},
        {"HTTP://a", false}, {"/docs/page.HTML", false}, {"/docs/scene.cvn", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Record(row.target).isTargetURL(), row.url) << row.target;
}

// Capitals in the extension do not matter here, unlike in the web address test. "/p/qvp" has a
// matching name but no extension, so it fails.
TEST(NU_Tutorial, a_target_is_a_document_of_this_program_by_its_extension)
{
    UT_Config<GUT_ConfigGUI>::_stringConfigs[GUT_ConfigGUI::eTargetAppExtensions] = UT_String("qvpd;qvp;wdp");
    const std::pair<const char*, bool> cases[] = {
        {"/p/Walk.qvp", true},    {"/p/Walk.qvpd", true}, {"/p/WALK.QVP", true}, {"/p/old.wdp", true},
        {"/p/Manual.pdf", false}, {"/p/qvp", false},      {"", false},
    };
    for (const auto& [target, expected] : cases)
        EXPECT_EQ(Record(target).isTargetAppFile(), expected) << target;
    EXPECT_FALSE(Record("/p/Walk.qvp").isOnCloud());
    EXPECT_TRUE(Record("/p/Walk.qvp", true).isOnCloud());
    // There is no fixture to reset the setting, so the test removes it itself.
    UT_Config<GUT_ConfigGUI>::_stringConfigs.erase(GUT_ConfigGUI::eTargetAppExtensions);
}

namespace {

// The message handler is a plain function pointer, so its lambda cannot capture anything; the
// warnings are collected in this static list instead.
QStringList& Warnings()
{
    static QStringList warnings;
    return warnings;
}

} // namespace

// A cut or hostile list gives no tutorials, and the log names the file and
// what is wrong with it; a missing file is no fault worth a word.
TEST(NU_Tutorials, a_cut_or_hostile_list_is_named_in_the_log)
{
    CvnTestTemp temp;
    // The file stops inside its first entry, after a complete caption. Neither that entry nor the
    // root's title may survive.
    writeFile(temp.file("cut.xml"), "<tutorials name=\"Basics\"><tutorial><caption>A</caption>");
    writeFile(temp.file("deep.xml"), QByteArray("<a>").repeated(40000) + QByteArray("</a>").repeated(40000));
    // The entity b stands for four times "aaaa", just 16 letters, and the list is refused even at
    // this size.
    writeFile(temp.file("laughs.xml"), "<!DOCTYPE t [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                                       "<tutorials name=\"&b;\"/>");
    // The handler serves the whole process, so the previous one is kept and put back at the end.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                Warnings() << text;
        });
    for (const char* name : {"cut.xml", "deep.xml", "laughs.xml", "missing.xml"}) {
        // Emptied for each file, so that the count below belongs to this list alone.
        Warnings().clear();
        const NU_Tutorials list(UT_String(temp.file(name)));
        EXPECT_EQ(list.count(), 0) << name;
        EXPECT_TRUE(list.objectName().isEmpty());
        if (std::string(name) == "missing.xml") {
            EXPECT_TRUE(Warnings().isEmpty());
            continue;
        }
        // Exactly one warning for each bad file, with the reason between the fixed opening and the
        // quoted path.
        ASSERT_EQ(Warnings().size(), 1) << name;
        EXPECT_TRUE(Warnings()[0].startsWith("The add-on list cannot be read: ")) << Warnings()[0].toStdString();
        EXPECT_TRUE(Warnings()[0].endsWith("in \"" + temp.file(name) + "\"")) << Warnings()[0].toStdString();
    }
    qInstallMessageHandler(previous);
}
