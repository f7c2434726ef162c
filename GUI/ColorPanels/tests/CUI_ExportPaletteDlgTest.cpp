/*
 * Drives the palette export dialog against a real temporary folder and a list of three palettes:
 * the tests fill in the file name or tick rows, call Accept, then read back the result, the chosen
 * ids and the file path. The start folder travels through a stored preference, which a new dialog
 * starts from and a successful Accept updates, so it has to be set before the dialog is built.
 * Where a message box is expected, a recording handler catches it, and one test's handler also
 * supplies the answer.
 */
#include "GUI/ColorPanels/CUI_ExportPaletteDlg.h"
#include "GUI/Resources/PR_Preferences.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <list>
#include <string>

namespace export_palette_test {

// Three palettes, the second current; exports start in the folder "Work"
// of a temporary folder.
class ExportPaletteDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        for (const char* name : {"Skin", "Eyes", "Hair"})
            ids.push_back(CM_ColorId_t(list.CreateNewPalette(UT_String(name), UT_String("Default"))->GetId()));
        // The middle palette, so a dialog that fell back to the first or last one would be
        // noticed.
        current = ids[1];
        // The folder has to exist, because Accept refuses a path into a missing one.
        ASSERT_TRUE(QDir().mkpath(temp.file("Work")));
        StartIn("Work");
    }
    // Call this before building the dialog that should start in the folder.
    void StartIn(const char* folder)
    {
        PR_Preferences::GetInstance()->StoreUserPathPref(UT_String("UserFilePath"), UT_String("ExportImportPalette"),
                                                          PL_FileSpec(UT_String(temp.file(folder))));
    }
    void TearDown() override
    {
        // The preferences and the resource folder are shared by the whole process, so both are
        // reset and neither is left for the next test.
        PR_Preferences::DeleteInstance();
        PLT_Bundle::SetResourceFolder(u"");
    }
    // Looked up by object name, so renaming the widget in the form makes this return null.
    static QLineEdit* Field(CUI_ExportPaletteDlg& dialog)
    {
        return dialog.GetDialog()->findChild<QLineEdit*>("m_destinationFileName");
    }
    static CUI_ExportPaletteList* Rows(CUI_ExportPaletteDlg& dialog)
    {
        return dialog.GetDialog()->findChild<CUI_ExportPaletteList*>("m_exportPaletteList");
    }
    static std::list<CM_ColorId_t> Chosen(CUI_ExportPaletteDlg& dialog)
    {
        std::list<CM_ColorId_t> chosen;
        dialog.getPaletteIDLst(chosen);
        return chosen;
    }
    static QString Written(CUI_ExportPaletteDlg& dialog)
    {
        PL_FileSpec file;
        dialog.getFileSpec(file);
        return file.GetFilePath().ToQString();
    }

    CvnTestTemp temp;
    // The dialogs get this list's address. They are locals of the test bodies, so they are gone
    // before the list is.
    CM_PaletteList list;
    std::vector<CM_ColorId_t> ids;
    CM_ColorId_t current;
};

TEST_F(ExportPaletteDlgTest, the_current_palette_alone_starts_chosen_in_a_file_named_after_it_in_the_last_folder)
{
    CUI_ExportPaletteDlg dialog(nullptr, &list, current);
    ASSERT_NE(dialog.GetDialog(), nullptr);
    EXPECT_EQ(Field(dialog)->text(), temp.file("Work/Eyes.qvcp"));
    EXPECT_EQ(Chosen(dialog), (std::list<CM_ColorId_t>{ids[1]}));

    Rows(dialog)->CkeckAll(true);
    EXPECT_EQ(Chosen(dialog), (std::list<CM_ColorId_t>(ids.begin(), ids.end()))) << "in the palette list's order";
    // Both handlers get false, yet one clears and the other selects, so the argument does not say
    // which state to set.
    dialog.OnPressClearAll(false);
    EXPECT_TRUE(Chosen(dialog).empty());
    dialog.OnPressSelectAll(false);
    EXPECT_EQ(Chosen(dialog).size(), 3u);

    // The characters a file name cannot hold cannot be typed.
    Field(dialog)->clear();
    // Sent as key events because the rule is about typing. The six forbidden characters drop out
    // and the seven letters stay.
    QTest::keyClicks(Field(dialog), "a*b<c>d?e\"f|g");
    EXPECT_EQ(Field(dialog)->text(), QString("abcdefg"));
}

TEST_F(ExportPaletteDlgTest, a_click_anywhere_on_a_row_toggles_it)
{
    CUI_ExportPaletteDlg dialog(nullptr, &list, current);
    // Shown first so that the layout gives the row its width, from which the click position is
    // worked out.
    dialog.GetDialog()->show();
    PaletteListBoxItem* row = Rows(dialog)->Row(0);
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->IsChecked());
    // Far right of the row, away from the box and the name.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 2, row->height() / 2));
    // Waits up to two seconds, so the toggle may also arrive through the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(row->IsChecked(), 2000);
    // The clicked palette joins the current one instead of replacing it.
    EXPECT_EQ(Chosen(dialog), (std::list<CM_ColorId_t>{ids[0], ids[1]}));
}

TEST_F(ExportPaletteDlgTest, a_palette_name_no_file_can_carry_leaves_the_folder_which_then_names_the_file)
{
    // With the five characters of ".qvcp" this makes 257, above the 255 that common file systems
    // allow for a name.
    const std::string tooLong(252, 'n');
    for (const std::string& name : {std::string("Skin/Face"), std::string("Why?"), std::string("A*"),
                                    std::string("C:D"), std::string("Back\\slash"), tooLong}) {
        SCOPED_TRACE(name);
        // Each accept remembers the folder it wrote into.
        StartIn("Work");
        // The name is changed before the dialog is built, since the proposed file name is taken
        // from it.
        list.GetPalette(current)->SetName(UT_String(QString::fromStdString(name)));
        CUI_ExportPaletteDlg dialog(nullptr, &list, current);
        // cleanPath drops a trailing slash, so the field may end with one or not.
        EXPECT_EQ(QDir::cleanPath(Field(dialog)->text()), temp.file("Work"));
        dialog.Accept();
        EXPECT_EQ(dialog.Result(), 1);
        // The folder's own path gets the extension, so the file lands beside "Work" and not in it.
        // The folder remembered is then the one above, which is why each round stores "Work"
        // again.
        EXPECT_EQ(Written(dialog), temp.file("Work.qvcp"));
    }
}

// An extension is replaced rather than added to: "cast.txt" becomes "cast.qvcp", and one that is
// already right is not doubled.
TEST_F(ExportPaletteDlgTest, a_typed_path_gets_the_palette_extension_and_a_bare_name_is_refused)
{
    const struct
    {
        const char* typed;
        const char* file;
    } rows[] = {{"Work/cast", "Work/cast.qvcp"}, {"Work/cast.txt", "Work/cast.qvcp"}, {"Work/cast.qvcp", "Work/cast.qvcp"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        CUI_ExportPaletteDlg dialog(nullptr, &list, current);
        Field(dialog)->setText(temp.file(row.typed));
        dialog.Accept();
        EXPECT_EQ(dialog.Result(), 1);
        EXPECT_EQ(Written(dialog), temp.file(row.file));
    }

    RecordingMessageHandler boxes;
    // The first has no folder at all, and the second names a folder that was never made.
    for (const QString& typed : {QString("cast.qvcp"), temp.file("Nowhere/cast.qvcp")}) {
        SCOPED_TRACE(typed.toStdString());
        CUI_ExportPaletteDlg dialog(nullptr, &list, current);
        // A successful Accept leaves 1, so finding -1 afterwards shows that the dialog was not
        // finished.
        dialog.SetResult(-1);
        Field(dialog)->setText(typed);
        dialog.Accept();
        EXPECT_EQ(dialog.Result(), -1) << "the dialog stays open";
        ASSERT_FALSE(boxes.shown.empty());
        // The handler keeps the messages of both rounds, so the last one is the one to look at.
        EXPECT_EQ(boxes.shown.back().text, UT_String("Invalid file name or file path.\n[E1053]"));
    }
}

TEST_F(ExportPaletteDlgTest, an_existing_file_is_overwritten_only_after_yes_and_the_folder_is_remembered)
{
    // An empty file at the very path the dialog proposes for the current palette.
    QFile existing(temp.file("Work/Eyes.qvcp"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    struct Answer : RecordingMessageHandler
    {
        // 2 refuses the overwrite and 1 agrees to it, as the two accepts below show.
        int answer = 2;
        int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& button1,
                          const UT_String& b2, const UT_String& b3) override
        {
            // The base class still records the message, so the test can check its text as well as
            // steer the answer.
            RecordingMessageHandler::HandleMessage(type, title, text, button1, b2, b3);
            return answer;
        }
    } boxes;
    CUI_ExportPaletteDlg dialog(nullptr, &list, current);
    dialog.SetResult(-1);
    dialog.Accept();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, UT_String("The file already exists.\n\nDo you want to overwrite it"));
    EXPECT_EQ(dialog.Result(), -1);
    boxes.answer = 1;
    // The same dialog is accepted again, so a refusal must leave it usable.
    dialog.Accept();
    EXPECT_EQ(dialog.Result(), 1);

    // Made first, since Accept would refuse a folder that does not exist.
    QDir().mkpath(temp.file("Other"));
    CUI_ExportPaletteDlg next(nullptr, &list, current);
    Field(next)->setText(temp.file("Other/cast"));
    next.Accept();
    CUI_ExportPaletteDlg after(nullptr, &list, current);
    // Only the folder carries over: the file name comes from the current palette again and not
    // from "cast".
    EXPECT_EQ(Field(after)->text(), temp.file("Other/Eyes.qvcp"));
}

} // namespace export_palette_test
