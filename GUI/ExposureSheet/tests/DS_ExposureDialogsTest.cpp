// The exposure sheet's rename, set-exposure and extend-exposure dialogs:
// their forms, what they accept and what they refuse, and in what words.

#include "GUI/ExposureSheet/DS_AnnotationDlg.h"
#include "GUI/ExposureSheet/DS_CreateCellDlg.h"
#include "GUI/ExposureSheet/DS_CreateCycleDlg.h"
#include "GUI/ExposureSheet/DS_ExtendExposureDlg.h"
#include "GUI/ExposureSheet/DS_RenameDlg.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test builds a dialog, fills it through its setters or directly through its child widgets,
// calls Accept() itself and then reads Result(), the getters and the recorded messages; no modal
// loop is run. The resource folder is set before each test body because the dialogs load their
// forms while being constructed. DialogChild reaches the widgets by object name, so renaming a
// widget in a form breaks these tests. Where acceptance is tested, Result() is first set to -1,
// which Accept() turns into 1 on success and leaves alone on refusal.
struct ExposureDialogs : ::testing::Test
{
    void SetUp() override
    {
        // QStringLiteral needs a compile-time literal, so the source root macro has to expand to a
        // quoted string that joins with "/Resources".
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    }
    // The folder is static state that outlives the fixture, so it is reset here rather than left
    // pointing at the source tree for later tests.
    void TearDown() override { PLT_Bundle::SetResourceFolder(u""); }

    // The last message shown, or empty.
    QString Shown() const { return messages.shown.empty() ? QString() : messages.shown.back().text.ToQString(); }

    // No dialog is handed this recorder, yet their messages arrive in it. Each test gets a new
    // fixture and so an empty list, but a loop inside one test has to clear it between cases.
    RecordingMessageHandler messages;
};

// Searches the whole widget tree below the dialog. Null can mean no form, no child of that name,
// or a child that is not a T; asking for QWidget therefore tests presence without fixing the exact
// class. The dialog owns the result, so the pointer must not be used after the controller is gone.
template <class T>
T* DialogChild(UI_DialogController& dlg, const char* name)
{
    return dlg.GetDialog() ? dlg.GetDialog()->findChild<T*>(QLatin1String(name)) : nullptr;
}

} // namespace

TEST_F(ExposureDialogs, every_form_loads_with_the_children_its_dialog_finds)
{
    UT_String title("Rename Drawing Element");
    CRenameDlg rename(title, nullptr);
    CRenameCellDlg cell(true, nullptr);
    CExposureDialog exposure(nullptr);
    DS_ExtendExposureDlg extend(0, nullptr);
    DS_AnnotationDlg note(nullptr);
    CCreateCellDialog cells(true, nullptr);
    DS_CreateCycleDlg cycle(nullptr);
    // The table holds references, so the dialogs above must stay alive until the loop has
    // finished.
    struct Case
    {
        UI_DialogController& dlg;
        const char* field;
        const char* label;
    } cases[] = {{rename, "m_nameEdit", nullptr},
                 {cell, "m_nameEdit", "m_nameLabel"},
                 {exposure, "m_framesEdit", nullptr},
                 {extend, "m_frameEdit", nullptr},
                 {note, "m_annotationEdit", nullptr},
                 {cells, "m_numberEdit", nullptr},
                 {cycle, "m_cycleEdit", nullptr}};
    // These lookups ask for a QWidget, so m_buttonGroup1 has to be a container widget; a
    // QButtonGroup is a plain QObject and would not be found.
    for (const char* name : {"m_namedCheckBox", "m_inAllElementsCheckBox", "m_beforeButton", "m_afterButton",
                             "m_buttonGroup1"})
        EXPECT_NE(DialogChild<QWidget>(cells, name), nullptr) << name;
    for (const Case& c : cases) {
        // Stops at a missing form, since every child lookup after it would also return null and
        // hide the real cause.
        ASSERT_NE(c.dlg.GetDialog(), nullptr) << c.dlg.objectName().toStdString();
        EXPECT_NE(DialogChild<QWidget>(c.dlg, c.field), nullptr) << c.field;
        EXPECT_NE(DialogChild<QWidget>(c.dlg, "m_OKCancelButtons"), nullptr) << c.dlg.objectName().toStdString();
        if (c.label) {
            EXPECT_NE(DialogChild<QLabel>(c.dlg, c.label), nullptr) << c.label;
        }
    }
    EXPECT_EQ(rename.objectName(), "Rename Dialog");
    EXPECT_EQ(rename.GetDialog()->windowTitle(), "Rename Drawing Element");
    EXPECT_EQ(cell.objectName(), "Rename Cell Dialog");
    EXPECT_EQ(exposure.objectName(), "Set Exposure Dialog");
    EXPECT_EQ(extend.objectName(), "Extend Exposure Dialog");
}

TEST_F(ExposureDialogs, the_element_rename_checks_duplicates_characters_and_blanks_in_that_order)
{
    // The second element is there to collide with. It is spelled "bg", so refusing "Bg" shows that
    // the comparison ignores letter case.
    auto project = SceneTests::BuildProject("scene Main\nvector Char: A\nvector bg: A\n");
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
    ASSERT_NE(scene, nullptr);
    struct Case
    {
        const char* name;
        const char* typed;
        const char* message; // null when accepted
        // What GetName() returns after Accept(), also on refusal: "   " has been trimmed to
        // nothing, while "Wa:lk" is kept as typed.
        const char* kept;
    } cases[] = {
        {"other letter case of the own name", "CHAR", nullptr, "CHAR"},
        {"another element's name in other case", "Bg", "The new element name already exists.\n[E1075]", "Bg"},
        {"trimmed", "  Walk  ", nullptr, "Walk"},
        {"blanks only", "   ", "The name of the cell cannot be empty.\n[E1077]", ""},
        {"a forbidden character", "Wa:lk", "Invalid character : \\ / : * ? lt; > \" | .\n[E1076]", "Wa:lk"},
        {"a duplicate before a forbidden character", "bg", "The new element name already exists.\n[E1075]", "bg"},
    };
    for (const Case& c : cases) {
        UT_String title("Rename");
        CRenameDlg dlg(title, nullptr);
        // The scene supplies the element names to compare with, and SetName() tells the dialog
        // which one is its own. That name is exempt, so "CHAR" passes for the element "Char".
        dlg.Attach(scene);
        dlg.SetName(UT_String("Char"));
        QLineEdit* edit = DialogChild<QLineEdit>(dlg, "m_nameEdit");
        ASSERT_NE(edit, nullptr);
        // The name starts out fully selected, so the first key typed replaces it.
        EXPECT_EQ(edit->selectedText(), "Char") << c.name;
        edit->setText(QString::fromUtf8(c.typed)); // past the validator, as a paste would be
        messages.shown.clear();
        dlg.SetResult(-1);
        dlg.Accept();
        if (c.message) {
            EXPECT_EQ(dlg.Result(), -1) << c.name << ": stays open";
            EXPECT_EQ(Shown(), QString::fromUtf8(c.message)) << c.name;
            EXPECT_EQ(messages.shown.back().title.ToQString(), "Error");
            EXPECT_EQ(messages.shown.back().type, UT_MessageHandler::eWarning);
        } else {
            EXPECT_EQ(dlg.Result(), 1) << c.name;
            EXPECT_TRUE(messages.shown.empty()) << c.name;
        }
        EXPECT_EQ(dlg.GetName().ToQString(), QString::fromUtf8(c.kept)) << c.name;
    }
}

TEST_F(ExposureDialogs, the_cell_rename_refuses_blanks_and_characters_and_speaks_of_images)
{
    // No scene is attached here, so duplicates play no part. The wording matches the element
    // rename, but the codes differ: E1074 and E1073 instead of E1077 and E1076.
    struct Case
    {
        const char* typed;
        const char* message;
    } cases[] = {
        {" 12 ", nullptr},
        {"  ", "The name of the cell cannot be empty.\n[E1074]"},
        {"a|b", "Invalid character : \\ / : * ? lt; > \" | .\n[E1073]"},
    };
    for (const Case& c : cases) {
        CRenameCellDlg dlg(true, nullptr);
        DialogChild<QLineEdit>(dlg, "m_nameEdit")->setText(QString::fromUtf8(c.typed));
        messages.shown.clear();
        dlg.SetResult(-1);
        dlg.Accept();
        EXPECT_EQ(dlg.Result(), c.message ? -1 : 1) << c.typed;
        EXPECT_EQ(Shown(), c.message ? QString::fromUtf8(c.message) : QString()) << c.typed;
    }

    // The constructor flag chooses the wording: true speaks of a drawing, false of an image.
    CRenameCellDlg drawing(true, nullptr);
    CRenameCellDlg image(false, nullptr);
    EXPECT_EQ(drawing.GetDialog()->windowTitle(), "Rename Drawing");
    EXPECT_EQ(image.GetDialog()->windowTitle(), "Rename Image");
    EXPECT_EQ(DialogChild<QLabel>(image, "m_nameLabel")->text(), "Image Name:");
}

TEST_F(ExposureDialogs, the_name_edits_take_two_to_twenty_allowed_characters_as_typed)
{
    CRenameCellDlg dlg(true, nullptr);
    QLineEdit* edit = DialogChild<QLineEdit>(dlg, "m_nameEdit");
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->validator(), nullptr);
    // validate() takes both arguments by non-const reference and may change them, so each call
    // works on its own copies.
    const auto state = [edit](const char* text) {
        QString s = QString::fromUtf8(text);
        int pos = 0;
        return edit->validator()->validate(s, pos);
    };
    EXPECT_EQ(state("ab"), QValidator::Acceptable);
    EXPECT_EQ(state("a b"), QValidator::Acceptable);
    // Twenty letters, the longest name that passes; the next line adds one more.
    EXPECT_EQ(state("abcdefghijklmnopqrst"), QValidator::Acceptable);
    EXPECT_NE(state("abcdefghijklmnopqrstu"), QValidator::Acceptable);
    // A blank is accepted inside a name but not in front. Accept() trims instead, which is why "
    // 12 " set from code still goes through.
    EXPECT_NE(state(" ab"), QValidator::Acceptable);
    EXPECT_NE(state("a.b"), QValidator::Acceptable);
}

TEST_F(ExposureDialogs, the_exposure_length_runs_from_1_to_999)
{
    CExposureDialog dlg(nullptr);
    // Out-of-range values are clamped without a message: 0 becomes 1 and 1500 becomes 999.
    dlg.SetFrames(0);
    EXPECT_EQ(dlg.GetFrames(), 1);
    dlg.SetFrames(1500);
    EXPECT_EQ(dlg.GetFrames(), 999);
    dlg.SetFrames(4);
    EXPECT_EQ(DialogChild<QSpinBox>(dlg, "m_framesEdit")->text(), "4");
    dlg.SetResult(-1);
    dlg.Accept();
    EXPECT_EQ(dlg.Result(), 1);
}

TEST_F(ExposureDialogs, the_extend_dialog_counts_from_1_and_refuses_frames_before_the_first)
{
    // The constructor counts frames from 0 while SetFrame() and GetFrame() count from 1. First
    // frame 4 is therefore shown as 5, and entering 4 is refused.
    DS_ExtendExposureDlg dlg(4, nullptr);
    dlg.SetFrame(4);
    dlg.SetResult(-1);
    dlg.Accept();
    EXPECT_EQ(dlg.Result(), -1);
    EXPECT_EQ(Shown(), "Frame number must be greater or equal to 5.\n[E1070]");
    EXPECT_EQ(messages.shown.back().title.ToQString(), "Error");
    dlg.SetFrame(5);
    // Result() is still -1 from the refusal, so the 1 below can only come from this call.
    dlg.Accept();
    EXPECT_EQ(dlg.Result(), 1);
    EXPECT_EQ(dlg.GetFrame(), 5);

    // Moves the lower limit to 10 but leaves the entered 5 in place; the conflict is noticed at
    // Accept().
    dlg.setFirstFrame(9);
    dlg.SetResult(-1);
    dlg.Accept();
    EXPECT_EQ(dlg.Result(), -1) << "5 is before the new first frame, 10";

    struct Case
    {
        unsigned max;
        // The maximum is held between 1 and 16000: 0 gives 1, 20000 gives 16000, and 30 stays.
        int allowed;
    } cases[] = {{0, 1}, {20000, 16000}, {30, 30}};
    for (const Case& c : cases) {
        dlg.setMaxValue(c.max);
        dlg.SetFrame(100000);
        EXPECT_EQ(dlg.GetFrame(), c.allowed) << c.max;
        // The field itself goes down to 1 even though the first frame is now 10, because that
        // limit is checked in Accept() and not by the field.
        dlg.SetFrame(0);
        EXPECT_EQ(dlg.GetFrame(), 1) << c.max;
    }
}

TEST_F(ExposureDialogs, the_timing_commands_get_the_extend_dialog_from_the_installed_factory)
{
    // The factory is shared static state. Installing one returns its predecessor, which is put
    // back at the end so that other tests find it unchanged.
    const auto previous = DS_ExtendExposureDlgInterface::InstallFactory(&DS_ExtendExposureDlg::Create);
    std::unique_ptr<DS_ExtendExposureDlgInterface> made = DS_ExtendExposureDlgInterface::Create();
    EXPECT_NE(dynamic_cast<DS_ExtendExposureDlg*>(made.get()), nullptr);
    DS_ExtendExposureDlgInterface::InstallFactory(previous);
}

TEST_F(ExposureDialogs, a_note_typed_over_several_lines_comes_back_as_one_line)
{
    DS_AnnotationDlg dlg(nullptr);
    EXPECT_EQ(dlg.objectName(), "Annotation Dialog");
    dlg.SetAnnotation(UT_String("old"));
    auto* edit = DialogChild<QTextEdit>(dlg, "m_annotationEdit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), "old");
    // Runs of blanks and line breaks each shrink to one space and the ends are trimmed, so even
    // the empty line between the two parts leaves a single space.
    edit->setPlainText(QStringLiteral("  walk  cycle\n\n  starts   here  "));
    EXPECT_EQ(dlg.GetAnnotation().ToQString(), "walk cycle starts here");
}

TEST_F(ExposureDialogs, inserting_cells_in_all_elements_turns_named_cells_off_and_back)
{
    CCreateCellDialog dlg(true, nullptr);
    EXPECT_EQ(dlg.objectName(), "Create Cell Dialog");
    auto* named = DialogChild<QCheckBox>(dlg, "m_namedCheckBox");
    auto* inAll = DialogChild<QCheckBox>(dlg, "m_inAllElementsCheckBox");
    ASSERT_TRUE(named && inAll);
    EXPECT_TRUE(dlg.GetNamed());
    EXPECT_TRUE(dlg.GetBefore());
    EXPECT_FALSE(dlg.GetInAllElements());
    // setChecked() emits its signal before returning, so the named box has already reacted when
    // the next line reads it.
    inAll->setChecked(true);
    EXPECT_FALSE(dlg.GetNamed());
    EXPECT_FALSE(named->isEnabled());
    inAll->setChecked(false);
    EXPECT_TRUE(dlg.GetNamed()) << "the previous choice comes back";
    EXPECT_TRUE(named->isEnabled());
    // The choice to restore is the latest one, not the constructor's: after turning names off, a
    // round trip through the other box must leave them off.
    dlg.SetNamed(false);
    inAll->setChecked(true);
    inAll->setChecked(false);
    EXPECT_FALSE(dlg.GetNamed());

    // Built with false, the dialog offers no named cells at all, and switching the other box off
    // must not enable them.
    CCreateCellDialog blank(false, nullptr);
    auto* blankNamed = DialogChild<QCheckBox>(blank, "m_namedCheckBox");
    auto* blankInAll = DialogChild<QCheckBox>(blank, "m_inAllElementsCheckBox");
    EXPECT_FALSE(blank.GetNamed());
    EXPECT_FALSE(blankNamed->isEnabled());
    // Each value differs from the one before, because setChecked() with an unchanged state emits
    // nothing and would test nothing.
    for (bool on : {true, false, true}) {
        blankInAll->setChecked(on);
        EXPECT_FALSE(blank.GetNamed());
        EXPECT_FALSE(blankNamed->isEnabled());
    }

    dlg.SetNumber(0);
    EXPECT_EQ(dlg.GetNumber(), 1);
    dlg.SetNumber(1200);
    EXPECT_EQ(dlg.GetNumber(), 999);
    dlg.SetBefore(false);
    EXPECT_FALSE(dlg.GetBefore());
}

TEST_F(ExposureDialogs, a_cycle_runs_two_to_a_hundred_times)
{
    DS_CreateCycleDlg dlg(nullptr);
    EXPECT_EQ(dlg.objectName(), "Create Cycle Dialog");
    auto* edit = DialogChild<QSpinBox>(dlg, "m_cycleEdit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->minimum(), 2);
    EXPECT_EQ(edit->maximum(), 100);
    // The spin box clamps the value itself, so 500 reads back as 100 and 1 as 2.
    edit->setValue(500);
    EXPECT_EQ(dlg.GetCycle(), 100);
    edit->setValue(1);
    EXPECT_EQ(dlg.GetCycle(), 2);
}
