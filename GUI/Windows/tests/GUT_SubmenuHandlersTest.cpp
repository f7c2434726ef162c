/*
 * Tests the handlers behind the skin, language, goodies and page format menus. They share two
 * calls: PopulateDropDownMenu fills a menu of a given kind, and OnDropDownMenuActivated gets the
 * kind and the id of the chosen item. What a choice does shows up in the preferences, the skins
 * manager or the RecordingApplication, which notes requests and opens nothing. Lists, skins and
 * forms are read from files under the test's own Resources folder, so a test writes them before it
 * fills the menu. Menus are compared as text through Texts.
 */
#include "GUI/Windows/GUT_LanguageMenuHandler.h"
#include "GUI/Windows/GUT_PageFormatMenuHandler.h"
#include "GUI/Windows/GUT_SkinMenuHandler.h"
#include "GUI/Windows/GUT_TutorialsMenuHandler.h"

#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/tests/WindowsTestSupport.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestFiles.h"

#include <QActionGroup>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

struct RecordingApplication : FakeApplication
{
    void ApplyStyleSheet(const UT_String& path) override { styleSheets.push_back(path); }
    void resetPageFormat() override { ++resets; }
    bool ShowURL(const QString& url, bool localFile) override
    {
        // The suffix records the flag, so an expected address without "(file)" also proves that it
        // was not passed as a local file.
        urls << url + (localFile ? " (file)" : "");
        return true;
    }
    void OpenExternFile(const UT_String& path) override { files << path.ToQString(); }
    void ShowHint(const QString& text) override { hints << text; }

    std::vector<UT_String> styleSheets;
    int resets = 0;
    QStringList urls;
    QStringList files;
    QStringList hints;
};

// Turns a menu into comparable strings: text and id as "Same=3", a trailing "*" when checked, "-"
// for a separator. A submenu becomes ">Samples(...)" with its own entries inside, built by
// recursion, and shows no id.
QStringList Texts(const QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions()) {
        QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
        if (action->menu())
            text = QStringLiteral(">") + text + QStringLiteral("(") + Texts(*action->menu()).join(',') +
                   QStringLiteral(")");
        else if (!action->isSeparator())
            text += QStringLiteral("=") + QString::number(GUT_MenuItemId::ItemId(action));
        if (action->isChecked())
            text += QStringLiteral("*");
        texts << text;
    }
    return texts;
}

class SubmenuTest : public PreferencesFixture
{
protected:
    void writeResource(const QString& name, const QByteArray& body) { writeFile(temp.file("Resources/" + name), body); }
    RecordingApplication app;
};

} // namespace

// ---------------------------------------------------------------------------
// Skins

TEST_F(SubmenuTest, skins_with_a_name_in_the_current_language_are_listed_and_the_preferred_one_checked)
{
    auto skin = [](const char* names) {
        return QByteArray("<def-skin>") + names + "</def-skin>";
    };
    // Builds one language entry of a skin's info file. The language code doubles as the folder
    // value.
    auto local = [](const char* lang, const char* name) {
        return QByteArray("<local><lang value=\"") + lang + "\"/><localized value=\"" + name +
               "\"/><folder value=\"" + lang + "\"/></local>";
    };
    writeResource("Styles/Alpha.skin/info.xml", skin(local("en", "Alpha") + local("fr", "Alpha FR")));
    writeResource("Styles/Beta.skin/info.xml", skin(local("fr", "Beta FR")));
    writeResource("Styles/Gamma.skin/info.xml", skin(local("en", "Same")));
    // Delta and Gamma share a shown name on purpose: a choice has to be resolved by id, not by
    // text.
    writeResource("Styles/Delta.skin/info.xml", skin(local("en", "Same")));
    UT_SkinsManager* skins = UT_SkinsManager::GetInstance();
    skins->Initialize();
    // The manager is given the folder name with its suffix, while the preference below leaves the
    // suffix off. The handler has to match the two to find the entry to check.
    skins->SetCurrentLocale(QStringLiteral("Gamma.skin"), QStringLiteral("en"));
    // As the shipped default names it: without the folder's ".skin".
    prefs()->skin = UT_String("Gamma");

    GUT_SkinMenuHandler handler(nullptr);
    QMenu menu;
    handler.PopulateDropDownMenu(GUT_DropDownButtonHandler::eSkinsMenu, &menu);
    // Folder order: Alpha 1, Beta 2, Delta 3, Gamma 4.
    EXPECT_EQ(Texts(menu), (QStringList{"Alpha=1", "Same=3", "Same=4*"}));
    for (QAction* item : menu.actions()) {
        EXPECT_TRUE(item->isCheckable());
        ASSERT_NE(item->actionGroup(), nullptr);
        EXPECT_TRUE(item->actionGroup()->isExclusive()) << "one skin at a time";
    }

    handler.OnDropDownMenuActivated(GUT_DropDownButtonHandler::eSkinsMenu, 4);
    EXPECT_TRUE(app.styleSheets.empty()) << "the skin in use changes nothing";
    EXPECT_EQ(prefs()->skin, UT_String("Gamma"));
    EXPECT_EQ(app.hints, QStringList{"This skin is already in use."}) << "and says so";

    // Id 3 is Delta. The preference drops the suffix while the manager keeps it.
    handler.OnDropDownMenuActivated(GUT_DropDownButtonHandler::eSkinsMenu, 3);
    EXPECT_EQ(prefs()->skin, UT_String("Delta")) << "kept as its style sheets are named";
    EXPECT_EQ(skins->CurrentSkin().name, QStringLiteral("Delta.skin"));
    // Exactly one, since choosing the skin already in use applied none.
    ASSERT_EQ(app.styleSheets.size(), 1u);
    EXPECT_EQ(app.styleSheets[0], prefs()->CurrentStyleSheetFile());

    // A kind that belongs to another handler must leave the menu untouched.
    QMenu other;
    handler.PopulateDropDownMenu(GUT_DropDownButtonHandler::eGoodiesMenu, &other);
    EXPECT_TRUE(other.actions().isEmpty());
}

// ---------------------------------------------------------------------------
// Language

TEST_F(SubmenuTest, the_language_menu_is_left_as_the_menu_file_made_it)
{
    GUT_LanguageMenuHandler handler(nullptr);
    QMenu menu;
    // Plays the part of the entry from the menu file; neither call may add to it, remove it or
    // check it.
    GUT_MenuItemId::InsertItem(&menu, "English", 1);
    handler.PopulateDropDownMenu(GUT_DropDownButtonHandler::eLanguageMenu, &menu);
    handler.OnDropDownMenuActivated(GUT_DropDownButtonHandler::eLanguageMenu, 1);
    EXPECT_EQ(Texts(menu), QStringList{"English=1"});
}

// ---------------------------------------------------------------------------
// Goodies

TEST_F(SubmenuTest, goodies_without_lists_offer_only_the_online_entry)
{
    // A list that holds no tutorials must not produce an empty submenu under its name.
    writeResource("add-ons/empty.xml", "<tutorials name=\"Empty\"/>");
    GUT_TutorialsMenuHandler handler(nullptr);
    QMenu menu;
    handler.PopulateDropDownMenu(GUT_DropDownButtonHandler::eGoodiesMenu, &menu);
    // 12345 is the fixed id of the online entry. Its text is "Get Goodies online..." here and
    // gains the word "more" once there are lists to show.
    EXPECT_EQ(Texts(menu), QStringList{"Get Goodies online...=12345"});
    handler.OnDropDownMenuActivated(GUT_DropDownButtonHandler::eGoodiesMenu, 12345);
    EXPECT_EQ(app.urls, QStringList{"https://www.celvane.org/goodies?sl=US"});
}

namespace {

// Caption and target go into the XML unescaped, so callers pass text without markup characters.
QByteArray Goodie(const char* caption, const QString& target)
{
    return QByteArray("<tutorial><caption>") + caption + "</caption><target>" + target.toUtf8()
         + "</target></tutorial>";
}

// The menu text of the handler's tutorials, with their run-wide ids put
// back to their places in the list (1, 2, ...).
QStringList Numbered(const QStringList& texts, const GUT_TutorialsMenuHandler& handler)
{
    // Tutorial ids keep counting through the whole run, so a test cannot name them in advance. The
    // lookahead stops an id from matching the front of a longer number: 12 must not hit "=12345".
    // The "#" keeps a place already written, such as "=#2", from being taken for id 2 in a later
    // pass.
    QStringList out = texts;
    for (std::size_t i = 0; i < handler.Tutorials().size(); ++i)
        out.replaceInStrings(QRegularExpression(QStringLiteral("=%1(?=\\D|$)").arg(handler.Tutorials()[i].tutorialID())),
                             QStringLiteral("=#%1").arg(i + 1));
    return out;
}

} // namespace

TEST_F(SubmenuTest, goodies_lists_go_into_submenus_by_name)
{
    // File targets have to exist, as a goodie whose path names no file is not listed.
    writeFile(temp.file("x"), "x");
    writeFile(temp.file("y"), "y");
    writeResource("add-ons/a.xml", "<tutorials>" + Goodie("One", "https://example.org/one")
                                       + Goodie("Two", "https://example.org/two") + "</tutorials>");
    // This list and the next share the name "Samples" and must end up in one submenu with a
    // separator between them. The list above has no name, so its goodies go straight into the
    // menu.
    writeResource("add-ons/b.xml", "<tutorials name=\"Samples\">" + Goodie("Three", temp.file("x")) + "</tutorials>");
    writeResource("add-ons/c.xml", "<tutorials name=\"Samples\">" + Goodie("Four", temp.file("y")) + "</tutorials>");
    GUT_TutorialsMenuHandler handler(nullptr);
    QMenu menu;
    handler.PopulateDropDownMenu(GUT_DropDownButtonHandler::eGoodiesMenu, &menu);
    ASSERT_EQ(handler.Tutorials().size(), 4u);
    EXPECT_EQ(Numbered(Texts(menu), handler), (QStringList{"One=#1", "Two=#2", ">Samples(Three=#3,-,Four=#4)", "-",
                                                          "Get more Goodies online...=12345"}));
}

TEST_F(SubmenuTest, a_chosen_goodie_opens_web_pages_and_plain_files_only)
{
    const QString document = temp.file("Resources/add-ons/guide.pdf");
    writeFile(document, "pdf");
    const QString program = temp.file("Resources/add-ons/run.sh");
    writeFile(program, "#!/bin/sh");
    // With the owner's execute permission the file counts as a program, in contrast to the plain
    // document above.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    writeResource("add-ons/list.xml", QByteArray(R"(<tutorials name="Goodies">)") + Goodie("Web", "https://example.org/a")
                                          + Goodie("Doc", document) + Goodie("Program", program)
                                          + Goodie("Script", "javascript:x.html") + Goodie("Relative", "guide.pdf")
                                          + "</tutorials>");
    GUT_TutorialsMenuHandler handler(nullptr);
    QMenu menu;
    handler.PopulateDropDownMenu(GUT_DropDownButtonHandler::eGoodiesMenu, &menu);
    // The relative path names no file and is not listed.
    ASSERT_EQ(handler.Tutorials().size(), 4u);
    // Read back from the handler because the ids do not start at 1 in each test.
    std::vector<int> ids;
    for (const NU_Tutorial& tutorial : handler.Tutorials())
        ids.push_back(tutorial.tutorialID());
    for (int id : ids)
        handler.OnDropDownMenuActivated(GUT_DropDownButtonHandler::eGoodiesMenu, id);
    // Four goodies were chosen but just two lead anywhere: the web page here and the document
    // below. The script address appears in neither list.
    EXPECT_EQ(app.urls, QStringList{"https://example.org/a"});
    EXPECT_EQ(app.files, QStringList{document}) << "programs are not started";

    // A choice in a submenu reaches the handler like a top-level one.
    QMenu* sub = menu.actions().front()->menu();
    ASSERT_NE(sub, nullptr);
    GUT_MenuItemId::FindActionForId(sub, ids.front())->trigger();
    // One from the loop above and one from this trigger, as the first id belongs to the "Web"
    // goodie.
    EXPECT_EQ(app.urls.size(), 2);
}

// ---------------------------------------------------------------------------
// Page formats

class PageFormatTest : public SubmenuTest
{
protected:
    void SetUp() override
    {
        SubmenuTest::SetUp();
        // The format list is static and may already be filled by another test, so it is emptied
        // for the provider set next to take effect.
        UT_PageFormat::ResetListForTesting();
        UT_PageFormat::SetDefaultFormatsProvider([](std::vector<UT_PageFormat::eFormat>& formats) {
            formats = {UT_PageFormat::eLetter, UT_PageFormat::eA4, UT_PageFormat::eCustom};
        });
        // QFile::copy does not create folders, so the target folder has to exist first. The form
        // copied is the program's real one.
        QDir().mkpath(temp.file("Resources/forms"));
        QFile::copy(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/customPageFormat.ui"),
                    temp.file("Resources/forms/customPageFormat.ui"));
    }
    void TearDown() override
    {
        // The provider is taken away together with the list it filled, so later tests do not see
        // these three formats.
        UT_PageFormat::SetDefaultFormatsProvider(nullptr);
        UT_PageFormat::ResetListForTesting();
        SubmenuTest::TearDown();
    }
};

TEST_F(PageFormatTest, the_default_offer_gives_five_entries_and_checks_the_preferred_one)
{
    prefs()->pageFormat = UT_PageFormat::eA4;
    prefs()->pageOrientation = UT_PageFormat::eLandscape;
    GUT_PageFormatMenuHandler handler(nullptr);
    QMenu menu;
    handler.PopulateDropDownMenu(GUT_DropDownButtonHandler::ePageFormatMenu, &menu);
    const QString custom = UT_PageFormat::getPageFormatText(UT_PageFormat::eCustom,
                                                            GUT_PageFormatMenuHandler::kNoOrientation);
    // Each paper size gives a portrait and a landscape entry and the custom size just one: 2 * 2 +
    // 1 = 5, with ids 0 to 4 by place. A4 landscape is therefore 3 and carries the check.
    EXPECT_EQ(Texts(menu), (QStringList{
                               UT_PageFormat::getPageFormatText(UT_PageFormat::eLetter, UT_PageFormat::ePortrait) + "=0",
                               UT_PageFormat::getPageFormatText(UT_PageFormat::eLetter, UT_PageFormat::eLandscape) + "=1",
                               UT_PageFormat::getPageFormatText(UT_PageFormat::eA4, UT_PageFormat::ePortrait) + "=2",
                               UT_PageFormat::getPageFormatText(UT_PageFormat::eA4, UT_PageFormat::eLandscape) + "=3*",
                               custom + "=4"}));

    handler.OnDropDownMenuActivated(GUT_DropDownButtonHandler::ePageFormatMenu, 3);
    EXPECT_EQ(app.resets, 0) << "the checked entry changes nothing";
    // Id 0 is the first size in portrait, so both the format and the orientation have to change,
    // with a single reset for the pair.
    handler.OnDropDownMenuActivated(GUT_DropDownButtonHandler::ePageFormatMenu, 0);
    EXPECT_EQ(prefs()->pageFormat, UT_PageFormat::eLetter);
    EXPECT_EQ(prefs()->pageOrientation, UT_PageFormat::ePortrait);
    EXPECT_EQ(app.resets, 1);
}

TEST_F(PageFormatTest, custom_sizes_keep_1_to_690_millimetres)
{
    prefs()->customPageWidth = 200;
    GUT_PageFormatMenuHandler handler(nullptr);
    ASSERT_NE(handler.WidthField(), nullptr);
    // The rows run in order on the same handler, so each starts from the value the last one left.
    // "700" is refused and 200 comes back, 690 is the highest size taken, then "0", "-3" and "abc"
    // each bring back 690, and 1 is the lowest size taken.
    const struct
    {
        const char* typed;
        int stored;
        const char* shown;
    } rows[] = {{"700", 200, "200"}, {"690", 690, "690"}, {"0", 690, "690"}, {"-3", 690, "690"},
                {"abc", 690, "690"}, {"1", 1, "1"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        // In Qt setText does not count as finished editing, so the slot is called directly.
        handler.WidthField()->setText(row.typed);
        handler.OnWidthChanged();
        EXPECT_EQ(prefs()->customPageWidth, row.stored);
        EXPECT_EQ(handler.WidthField()->text(), QString::fromLatin1(row.shown));
    }
}

TEST_F(PageFormatTest, the_custom_entry_asks_for_the_size_and_cancelling_keeps_the_format)
{
    prefs()->pageFormat = UT_PageFormat::eA4;
    prefs()->pageOrientation = UT_PageFormat::ePortrait;
    prefs()->customPageHeight = 100;
    GUT_PageFormatMenuHandler handler(nullptr);
    QMenu menu;
    handler.PopulateDropDownMenu(GUT_DropDownButtonHandler::ePageFormatMenu, &menu);

    // Arranged beforehand, because the activation opens the dialog and returns only after it has
    // been closed.
    CvnAnswerNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    handler.OnDropDownMenuActivated(GUT_DropDownButtonHandler::ePageFormatMenu, 4);
    EXPECT_EQ(prefs()->pageFormat, UT_PageFormat::eA4);
    EXPECT_EQ(app.resets, 0);
    // The field still shows the stored height after the cancelled dialog.
    EXPECT_EQ(handler.HeightField()->text(), QStringLiteral("100"));

    // The fields are filled while the dialog is up, and OnWidthChanged is not called here; 300 and
    // 400 must nevertheless be in the preferences once the dialog is accepted.
    CvnAnswerNextModal([&](QWidget* modal) {
        handler.WidthField()->setText("300");
        handler.HeightField()->setText("400");
        static_cast<QDialog*>(modal)->accept();
    });
    handler.OnDropDownMenuActivated(GUT_DropDownButtonHandler::ePageFormatMenu, 4);
    EXPECT_EQ(prefs()->pageFormat, UT_PageFormat::eCustom);
    EXPECT_EQ(prefs()->pageOrientation, 2);
    EXPECT_EQ(prefs()->customPageWidth, 300);
    EXPECT_EQ(prefs()->customPageHeight, 400);
    // The cancelled attempt added no reset, so the accepted one brings the count to 1.
    EXPECT_EQ(app.resets, 1);
}

TEST_F(PageFormatTest, an_open_modal_dialog_leaves_the_menu_alone)
{
    GUT_PageFormatMenuHandler handler(nullptr);
    QMenu menu;
    // An entry from before, which would disappear if the handler cleared the menu for a rebuild.
    GUT_MenuItemId::InsertItem(&menu, "old", 9);
    QDialog dialog;
    dialog.setModal(true);
    // show() on a modal dialog returns at once, unlike exec(), so the test can go on while the
    // dialog is open.
    dialog.show();
    handler.PopulateDropDownMenu(GUT_DropDownButtonHandler::ePageFormatMenu, &menu);
    // Without the dialog, id 0 would be a page format choice and could lead to a reset.
    handler.OnDropDownMenuActivated(GUT_DropDownButtonHandler::ePageFormatMenu, 0);
    EXPECT_EQ(Texts(menu), QStringList{"old=9"});
    EXPECT_EQ(app.resets, 0);
}

// The menus make a handler at every build; only the custom entry reads the form.
TEST_F(PageFormatTest, the_custom_form_is_read_when_the_custom_entry_is_first_chosen)
{
    GUT_PageFormatMenuHandler handler(nullptr);
    QMenu menu;
    handler.PopulateDropDownMenu(GUT_DropDownButtonHandler::ePageFormatMenu, &menu);
    // The form is moved away after the handler is made and the menu filled. Had either step read
    // it, CustomDialog would still return a dialog; null shows that the reading starts with that
    // call.
    ASSERT_TRUE(QFile::rename(temp.file("Resources/forms/customPageFormat.ui"),
                              temp.file("Resources/forms/customPageFormat.ui.away")));
    EXPECT_EQ(handler.CustomDialog(), nullptr) << "the form was read before its first use";
}

TEST_F(PageFormatTest, without_the_custom_form_the_custom_entry_does_nothing)
{
    // Removed before the handler exists, so there is no moment at which it could have read the
    // form.
    QFile::remove(temp.file("Resources/forms/customPageFormat.ui"));
    GUT_PageFormatMenuHandler handler(nullptr);
    EXPECT_EQ(handler.CustomDialog(), nullptr);
    QMenu menu;
    handler.PopulateDropDownMenu(GUT_DropDownButtonHandler::ePageFormatMenu, &menu);
    // Id 4 is the custom entry, which is still listed. No answer to a modal dialog is arranged, as
    // none may open.
    handler.OnDropDownMenuActivated(GUT_DropDownButtonHandler::ePageFormatMenu, 4);
    EXPECT_EQ(app.resets, 0);
}
