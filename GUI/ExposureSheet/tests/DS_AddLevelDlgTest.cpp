// The add-element dialog: its type list with the codes the callers read,
// and what its OK accepts and refuses, in what words and in which order.

#include "GUI/ExposureSheet/DS_AddLevelDlg.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Points the resource folder at the source tree for each test, reaches the dialog's widgets by
// object name and records the messages it raises. The tests set the dialog up through its setters
// or its name field, call Accept directly without running the dialog, and read the outcome from
// the result code, the recorded messages and the getters.
struct AddLevelDialog : ::testing::Test
{
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    }
    void TearDown() override { PLT_Bundle::SetResourceFolder(u""); }

    // Null when the dialog has no window, no child of that name, or one of another type, so
    // callers assert on the result before using it.
    template <class T>
    static T* Child(CAddLevelDlg& dlg, const char* name)
    {
        return dlg.GetDialog() ? dlg.GetDialog()->findChild<T*>(QLatin1String(name)) : nullptr;
    }

    RecordingMessageHandler messages;
};

} // namespace

TEST_F(AddLevelDialog, the_type_list_gives_each_position_its_code_and_the_annotation_its_flag)
{
    CAddLevelDlg dlg(nullptr);
    EXPECT_EQ(dlg.objectName(), "Add Level Dialog");
    QComboBox* types = Child<QComboBox>(dlg, "m_typeComboBox");
    ASSERT_NE(types, nullptr);
    ASSERT_NE(Child<QLineEdit>(dlg, "m_nameEdit"), nullptr);
    ASSERT_NE(Child<QSpinBox>(dlg, "m_numberEdit"), nullptr);
    ASSERT_NE(Child<QWidget>(dlg, "m_OKCancelButtons"), nullptr);
    // The array index is the position in the list, which is not the code: "Shake Effect" sits at
    // position 4 with code 21, and "Camera" at position 5 with code 4. "Annotation" shares code 0
    // with "Drawing", so only the note flag tells them apart. The null text marks the separator.
    struct Row
    {
        const char* text;
        int code;
        bool note;
    } rows[] = {{"Drawing", 0, false},
                {"Image", 1, false},
                {"Sound", 2, false},
                {"Peg", 3, false},
                {"Shake Effect", 21, false},
                {"Camera", 4, false},
                {"Media", 5, false},
                {"Bone", 11, false},
                {"Skeleton Effect", 10, false},
                {"Colour Transform Effect", 6, false},
                {"Clipping Effect", 7, false},
                {"Drop Shadow Effect", 8, false},
                {"Blur Effect", 20, false},
                {"Nature Effect", 22, false},
                {"Blockbuster Effect", 23, false},
                {nullptr, 0, false},
                {"Annotation", 0, true}};
    ASSERT_EQ(types->count(), 17);
    for (int position = 0; position < 17; ++position) {
        const Row& row = rows[position];
        if (!row.text) {
            EXPECT_TRUE(types->itemText(position).isEmpty()) << "a separator at " << position;
            // Qt marks a combo box separator in this role, so the check tells a real separator
            // from an item that merely has no text.
            EXPECT_FALSE(types->itemData(position, Qt::AccessibleDescriptionRole).toString().isEmpty());
            continue;
        }
        // SetType takes the position while GetType returns the code, so a caller cannot feed one
        // straight into the other.
        dlg.SetType(position);
        EXPECT_EQ(types->currentText(), row.text) << position;
        EXPECT_EQ(dlg.GetType(), row.code) << row.text;
        EXPECT_EQ(dlg.GetIsNoteLevel(), row.note) << row.text;
    }
}

TEST_F(AddLevelDialog, ok_checks_the_number_the_blanks_the_characters_and_duplicates_in_that_order)
{
    auto project = SceneTests::BuildProject("scene Main\nvector Char: A\n");
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
    ASSERT_NE(scene, nullptr);
    // The order of the checks shows in the case that breaks two rules: 100 elements with an empty
    // name reports the number, not the name. `kept` is the name after Accept, which is trimmed
    // even on refusal, so three blanks become an empty name.
    struct Case
    {
        const char* name;
        const char* typed;
        int number;
        const char* message; // null when accepted
        const char* kept;
    } cases[] = {
        {"99 elements", "Walk", 99, nullptr, "Walk"},
        {"100 elements", "Walk", 100, "Maximum amount is 99.\n[E1054]", "Walk"},
        {"100 elements with an empty name", "", 100, "Maximum amount is 99.\n[E1054]", ""},
        {"blanks only", "   ", 1, "The name of the element cannot be empty.\n[E1055]", ""},
        {"a forbidden character", "Wa:lk", 1, "Invalid character : \\ / : * ? lt; > \" | .\n[E1056]", "Wa:lk"},
        {"an existing name in other case", "CHAR", 1, "The new element name already exists.\n[E1057]", "CHAR"},
        {"trimmed", "  Walk  ", 1, nullptr, "Walk"},
        {"one character", "W", 1, nullptr, "W"},
    };
    for (const Case& c : cases) {
        CAddLevelDlg dlg(nullptr);
        // The scene supplies the existing names; "CHAR" collides with its "Char" because the
        // comparison ignores case.
        dlg.Attach(scene);
        dlg.SetNumber(c.number);
        QLineEdit* edit = Child<QLineEdit>(dlg, "m_nameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromUtf8(c.typed)); // past the validator, as a paste would be
        messages.shown.clear();
        // A value Accept does not set here: if it is still -1 afterwards, the dialog was refused,
        // while acceptance makes it 1.
        dlg.SetResult(-1);
        dlg.Accept();
        if (c.message) {
            EXPECT_EQ(dlg.Result(), -1) << c.name << ": stays open";
            // Exactly one message means that checking stops at the first broken rule.
            ASSERT_EQ(messages.shown.size(), 1u) << c.name;
            EXPECT_EQ(messages.shown[0].text.ToQString(), QString::fromUtf8(c.message)) << c.name;
            EXPECT_EQ(messages.shown[0].title.ToQString(), "Error");
            EXPECT_EQ(messages.shown[0].type, UT_MessageHandler::eWarning);
        } else {
            EXPECT_EQ(dlg.Result(), 1) << c.name;
            EXPECT_TRUE(messages.shown.empty()) << c.name;
        }
        EXPECT_EQ(dlg.GetName().ToQString(), QString::fromUtf8(c.kept)) << c.name;
        // A refused number is kept as it was and not cut down to the maximum: 100 remains 100.
        EXPECT_EQ(dlg.GetNumber(), c.number) << c.name;
    }
}

TEST_F(AddLevelDialog, without_a_scene_a_duplicate_name_is_not_checked)
{
    CAddLevelDlg dlg(nullptr);
    dlg.SetName(UT_String("Drawing"));
    dlg.SetResult(-1);
    // With no scene attached there are no names to compare with, so the other checks alone decide
    // and the name passes.
    dlg.Accept();
    EXPECT_EQ(dlg.Result(), 1);
}
