/*
 * Checks how a style sheet file is read, listed and applied. The fixture points the resource
 * folder at a temporary directory, Sheet writes files below it, and UI_StyleSheet or the listing
 * in UI_StyleSheetEditor reads them back. The metadata block at the top of a file gives its name
 * and platform, while content(true) replaces image placeholders and image tags. applyOn then hands
 * the text either to the application or, if the application's UI_QuorvaneStyle can draw it, to
 * that style. The application's sheet and style are shared by the tests, so those that change them
 * restore them at the end.
 */
#include "GUI/Widgets/UI_StyleSheet.h"
#include "GUI/Widgets/UI_QuorvaneStyle.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"
#include "TestSupport/CvnTestTemp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

namespace {

class StyleSheetTest : public ::testing::Test
{
protected:
    // The listing looks below the resource folder, so this has to be set before a test calls
    // Listed.
    void SetUp() override { PLT_Bundle::SetResourceFolder(temp.path().toStdU16String()); }
    void TearDown() override { PLT_Bundle::SetResourceFolder(u""); }

    // Writes a sheet below the resource folder; returns its absolute path.
    QString Sheet(const QString& relative, const QByteArray& text)
    {
        const QString path = temp.file(relative);
        // Opening a file for writing does not create missing folders, so the path is made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // This has to be EXPECT: the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when the function returns, so the text is on disk before the caller
        // opens the path.
        file.write(text);
        return path;
    }
    static QByteArray Meta(const QByteArray& entries) { return "/* <CVN_METADATA>" + entries + "</CVN_METADATA> */\n"; }
    std::vector<std::string> Listed()
    {
        std::list<UI_StyleSheet> sheets;
        UI_StyleSheetEditor::GetStyleSheetList(sheets);
        std::vector<std::string> names;
        for (const UI_StyleSheet& sheet : sheets)
            names.push_back(sheet.name().utf8());
        // Sorted so that the tests do not depend on the order in which folders are read.
        std::sort(names.begin(), names.end());
        return names;
    }

    CvnTestTemp temp;
};

} // namespace

TEST_F(StyleSheetTest, a_sheet_without_metadata_is_named_after_its_file_and_listed)
{
    const QString path = Sheet("Styles/Plain/plain.qss", "QWidget { color: red; }");
    // The braces matter: with parentheses the line would declare a function instead of creating a
    // sheet.
    const UI_StyleSheet sheet{PL_FileSpec(UT_String(path))};
    EXPECT_TRUE(sheet.IsValid());
    EXPECT_EQ(sheet.name(), UT_String("plain.qss"));
    // The file name is a fallback inside name(); it is not stored as a metadata entry, so meta()
    // stays empty.
    EXPECT_EQ(sheet.meta(UT_String("Name")), UT_String());
    EXPECT_EQ(sheet.content(false), UT_String("QWidget { color: red; }"));
    // path(false) is the folder with a closing slash, path(true) the complete path of the file.
    EXPECT_EQ(sheet.path(false), UT_String(QFileInfo(path).absolutePath() + "/"));
    EXPECT_EQ(sheet.path(true), UT_String(path));
    EXPECT_EQ(Listed(), std::vector<std::string>{"plain.qss"});
    EXPECT_FALSE(UI_StyleSheet().IsValid());
}

TEST_F(StyleSheetTest, the_metadata_gives_the_name_and_the_platform)
{
    // The listed flag follows the platform: "mac" in lower case, an empty value and no entry are
    // listed, "win" and "MAC" are not. Of two Name entries the later one wins. A META inside
    // another element is not read, so nested.qss falls back to its file name.
    struct Row
    {
        const char* file;
        QByteArray entries;
        const char* name;
        bool listed;
    } rows[] = {
        {"Styles/A/named.qss", R"(<META name="Name" content="Dark"/><META name="Platform" content="mac"/>)", "Dark",
         true},
        {"Styles/A/other.qss", R"(<META name="Name" content="Other"/><META name="Platform" content="win"/>)", "Other",
         false},
        {"Styles/A/upper.qss", R"(<META name="Name" content="Upper"/><META name="Platform" content="MAC"/>)", "Upper",
         false},
        {"Styles/B/empty.qss", R"(<META name="Name" content="Empty"/><META name="Platform" content=""/>)", "Empty",
         true},
        {"Styles/B/later.qss", R"(<META name="Name" content="First"/><META name="Name" content="Second"/>)", "Second",
         true},
        {"Styles/B/nested.qss", R"(<group><META name="Name" content="Inner"/></group>)", "nested.qss", true},
    };
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // A sheet of another platform can still be opened and gives its name; the platform matters
        // for the listing. The files stay on disk, so Listed sees the rows together after the
        // loop.
        const UI_StyleSheet sheet{PL_FileSpec(UT_String(Sheet(row.file, Meta(row.entries) + "QLabel {}")))};
        EXPECT_EQ(sheet.name(), UT_String(row.name));
        if (row.listed)
            expected.push_back(row.name);
    }
    // The order is by byte, with capitals before small letters: Dark, Empty, Second, nested.qss.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listed(), expected);
}

TEST_F(StyleSheetTest, entries_with_an_empty_value_are_dropped_and_a_broken_block_keeps_what_came_first)
{
    // Since the empty Name is dropped, name() falls back to the file name, just as without
    // metadata, while Author after it is still read.
    const UI_StyleSheet empty{PL_FileSpec(UT_String(
        Sheet("Styles/A/a.qss", Meta(R"(<META name="Name" content=""/><META name="Author" content="me"/>)"))))};
    EXPECT_EQ(empty.meta(UT_String("Name")), UT_String());
    EXPECT_EQ(empty.name(), UT_String("a.qss"));
    EXPECT_EQ(empty.meta(UT_String("Author")), UT_String("me"));

    // The second META is malformed because a new tag starts before it is closed. Parsing stops
    // there, but the Name read before it stays.
    const UI_StyleSheet broken{PL_FileSpec(UT_String(
        Sheet("Styles/A/b.qss", Meta(R"(<META name="Name" content="Kept"/><META name="Broken" content="x"<x/>)"))))};
    EXPECT_EQ(broken.name(), UT_String("Kept"));
    EXPECT_EQ(broken.meta(UT_String("Broken")), UT_String());

    // An opening tag without its closing tag is no block.
    const UI_StyleSheet open{
        PL_FileSpec(UT_String(Sheet("Styles/A/c.qss", R"(/* <CVN_METADATA><META name="Name" content="X"/> */)")))};
    EXPECT_EQ(open.name(), UT_String("c.qss"));
}

TEST_F(StyleSheetTest, the_images_placeholder_becomes_the_images_folder_beside_the_sheet)
{
    const QString path =
        Sheet("Styles/Skin/s.qss", Meta(R"(<META name="Preview" content="$$$IMAGES$$$/p.png"/>)")
                                       + "QPushButton { image: url($$$IMAGES$$$/b.png); border: url($$$IMAGES$$$); }");
    const UI_StyleSheet sheet{PL_FileSpec(UT_String(path))};
    // The folder is inserted without a closing slash. "$$$IMAGES$$$/p.png" therefore gets exactly
    // one slash, and the bare placeholder in the border ends in "/images".
    const QString images = QFileInfo(path).absolutePath() + "/images";
    EXPECT_EQ(sheet.meta(UT_String("Preview")), UT_String(images + "/p.png"));
    const QString expanded = sheet.content(true).ToQString();
    EXPECT_TRUE(expanded.contains("image: url(" + images + "/b.png)"));
    EXPECT_TRUE(expanded.contains("border: url(" + images + ")"));
    EXPECT_FALSE(expanded.contains("$$$IMAGES$$$"));
    // The text as read keeps its placeholders, the metadata block included.
    EXPECT_TRUE(sheet.content(false).ToQString().contains("$$$IMAGES$$$/p.png"));
}

TEST_F(StyleSheetTest, image_tags_become_the_skins_pictures_until_one_is_left_open)
{
    // The expected texts are built with the same skins manager, so the test does not depend on
    // where the pictures are or whether they exist.
    const UT_SkinsManager* skins = UT_SkinsManager::GetInstance();
    // In the second row the closed pair is replaced first, then the open tag ends the replacement
    // and the rest is kept unchanged. The leading space in " z.png" is part of the name and is not
    // trimmed.
    struct Row
    {
        const char* name;
        QByteArray text;
        QString expected;
    } rows[] = {
        {"two pairs in a row", "a<image>x.png</image><image>y.png</image>b",
         "a" + skins->GetResource("x.png") + skins->GetResource("y.png") + "b"},
        {"an open tag stays with the rest", "a<image>x.png</image>b<image>y.png c",
         "a" + skins->GetResource("x.png") + "b<image>y.png c"},
        {"names are taken as they stand", "<image> z.png</image>", skins->GetResource(" z.png")},
        {"tags match case-sensitively", "<IMAGE>x.png</IMAGE>", "<IMAGE>x.png</IMAGE>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows write to the same path; opening for writing empties the file, and a new sheet
        // object reads it again.
        const UI_StyleSheet sheet{PL_FileSpec(UT_String(Sheet("Styles/T/t.qss", row.text)))};
        EXPECT_EQ(sheet.content(true).ToQString(), row.expected);
    }
}

TEST_F(StyleSheetTest, only_sheets_in_the_immediate_subfolders_are_listed)
{
    // One level below Styles counts: top.qss lies too high, deeper.qss too low, and notes.txt has
    // the wrong ending.
    Sheet("Styles/top.qss", "");
    Sheet("Styles/A/deep/deeper.qss", "");
    Sheet("Styles/A/notes.txt", "");
    Sheet("Styles/A/kept.qss", "");
    // A link to a sheet and a link to a folder must both be skipped, otherwise kept.qss would show
    // up more than once.
    QFile::link(temp.file("Styles/A/kept.qss"), temp.file("Styles/A/link.qss"));
    QFile::link(temp.file("Styles/A"), temp.file("Styles/Linked"));
    EXPECT_EQ(Listed(), std::vector<std::string>{"kept.qss"});

    // A missing style-sheet folder lists nothing; the list is appended to, not cleared.
    PLT_Bundle::SetResourceFolder(temp.file("nowhere").toStdU16String());
    // The list starts with one default sheet, so a size of 1 afterwards shows both that nothing
    // was added and that nothing was removed.
    std::list<UI_StyleSheet> sheets{UI_StyleSheet()};
    UI_StyleSheetEditor::GetStyleSheetList(sheets);
    EXPECT_EQ(sheets.size(), 1u);
}

TEST_F(StyleSheetTest, applying_sets_the_expanded_text_on_the_application)
{
    const QString before = qApp->styleSheet();
    const QString path = Sheet("Styles/A/apply.qss", "QLabel { border-image: url($$$IMAGES$$$/x.png); }");
    const UI_StyleSheet sheet{PL_FileSpec(UT_String(path))};
    // A null application is accepted and changes nothing.
    sheet.applyOn(nullptr);
    EXPECT_EQ(qApp->styleSheet(), before);
    sheet.applyOn(qApp);
    EXPECT_EQ(qApp->styleSheet(), sheet.content(true).ToQString());
    // An unreadable file is still a valid sheet, with no text: applying it clears the sheet.
    const UI_StyleSheet missing{PL_FileSpec(UT_String(temp.file("Styles/A/missing.qss")))};
    EXPECT_TRUE(missing.IsValid());
    EXPECT_EQ(missing.name(), UT_String("missing.qss"));
    missing.applyOn(qApp);
    EXPECT_EQ(qApp->styleSheet(), QString());
    qApp->setStyleSheet(before);
}

TEST_F(StyleSheetTest, a_sheet_the_applications_style_draws_goes_to_the_style_and_any_other_to_the_application)
{
    const QString before = qApp->styleSheet();
    // The name is saved, not the pointer, because setStyle deletes the style it replaces.
    const QString plainStyle = QApplication::style()->objectName();
    // The application owns the style from the next line on. This pointer stays usable until
    // setStyle is called again at the end.
    auto* style = new UI_QuorvaneStyle;
    QApplication::setStyle(style);
    // A sheet left on the application would make the following comparisons with an empty sheet
    // fail.
    qApp->setStyleSheet(QString());

    const UI_StyleSheet drawn{PL_FileSpec(UT_String(Sheet(
        "Styles/A/drawn.qss", Meta("") + "QMainWindow::separator { background: #b4b4b4; width: 3px; height: 3px; }")))};
    const UI_StyleSheet other{PL_FileSpec(UT_String(Sheet("Styles/B/other.qss", "QLabel { color: blue; }")))};
    drawn.applyOn(qApp);
    // An empty sheet on the application shows that the text went to the style instead.
    EXPECT_EQ(qApp->styleSheet(), QString());
    EXPECT_EQ(style->skinLook().separator, QColor("#b4b4b4"));

    other.applyOn(qApp);
    // While a sheet is set, Qt puts its own style sheet style around the application's style.
    // QApplication::style() then returns that wrapper, so OfApplication has to look beneath it.
    EXPECT_EQ(qApp->styleSheet(), other.content(true).ToQString());
    // The application's style, found under the sheet, no longer draws the other skin's looks.
    EXPECT_EQ(UI_QuorvaneStyle::OfApplication(), style);
    EXPECT_FALSE(style->skinLook().separator.isValid());

    drawn.applyOn(qApp);
    EXPECT_EQ(qApp->styleSheet(), QString());
    // With the sheet gone Qt drops its wrapper, and the application's style is again the very
    // object set above.
    EXPECT_EQ(QApplication::style(), style);
    EXPECT_EQ(style->skinLook().separator, QColor("#b4b4b4"));

    // Deletes the style under test, so the pointer must not be used after this line. The earlier
    // sheet is set last, on top of the restored style.
    QApplication::setStyle(QStyleFactory::create(plainStyle));
    qApp->setStyleSheet(before);
}
