/*
 * Runs the rename editor on a small real project and checks how an edit ends: by Return, by losing
 * the focus or by Escape. The editor works on the level under the global cell iterator in the
 * project that CAnimationSetObj::s_pAS points to, so the fixture sets both and clears both. An
 * accepted text becomes one command in the project's undo manager, while a refused one raises a
 * warning that Boxes records. Focus matters throughout, since closing the editor gives it back to
 * the field that had it before.
 */
#include "GUI/Windows/GUT_RenameLineEdit.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <functional>

namespace {
// Answers each box and may act while it is up (a box takes the focus).
struct Boxes : RecordingMessageHandler
{
    std::function<void()> whileShown;
    int HandleMessage(MessageType type, const UT_String& title, const UT_String& text, const UT_String& b1,
                      const UT_String& b2, const UT_String& b3) override
    {
        // Runs before the answer is returned, so the callback acts while the caller is still
        // waiting on the box.
        if (whileShown)
            whileShown();
        return RecordingMessageHandler::HandleMessage(type, title, text, b1, b2, b3);
    }
};

class RenameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = project.AddDopeSheet(UT_String("Scene-1"));
        level = new AS_DopeSheetLevelObj(1, eVectorDrawingLevel);
        level->SetLevelName(UT_String("Level"));
        scene->AddLevel(level);
        // The other two levels supply names to collide with. "a/b" is set directly on the level,
        // past the editor's checks, so that a text can be a duplicate and hold a forbidden
        // character at once.
        auto* other = new AS_DopeSheetLevelObj(2, eVectorDrawingLevel);
        other->SetLevelName(UT_String("a/b"));
        scene->AddLevel(other);
        auto* walk = new AS_DopeSheetLevelObj(3, eVectorDrawingLevel);
        walk->SetLevelName(UT_String("Walk"));
        scene->AddLevel(walk);
        // The cursor and this static pointer are both global, and tests clear or move one of them
        // to see that the editor copes.
        CAnimationSetObj::s_pAS = &project;
        cursor().Initialize(scene, scene->GetSPCompositionOrder());
        cursor().SetCurrentPos(0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, 1));

        auto* column = new QVBoxLayout(&window);
        column->addWidget(before = new QLineEdit(&window));
        editor = new GUT_RenameLineEdit(&window, QStringLiteral("rename"));
        window.show();
        // Qt gives a widget the focus only inside the active window, so activation has to come
        // before setFocus and before the hasFocus checks in the tests.
        QApplication::setActiveWindow(&window);
        before->setFocus();
    }
    void TearDown() override
    {
        // `project` is a member and is destroyed after TearDown, so neither global may still refer
        // to it by then.
        cursor().Initialize(nullptr, nullptr);
        CAnimationSetObj::s_pAS = nullptr;
    }
    static AS_GlobalCellIteratorObservable& cursor() { return AS_GlobalCellIteratorObservable::GetInstance(); }
    // Types over the old name and confirms with Return.
    void Rename(const char* text)
    {
        // The old name passed is fixed as "Level", so a test that has renamed the level puts that
        // name back before calling this again with it.
        editor->Activate(UT_String("Level"));
        editor->setText(QString::fromUtf8(text));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // The same, finished by a focus loss; a text the validator would refuse
    // to type gets there only this way.
    void RenameAndLeave(const char* text)
    {
        editor->Activate(UT_String("Level"));
        editor->setText(QString::fromUtf8(text));
        // Qt emits returnPressed only for text the validator accepts, whereas setText bypasses the
        // validator. Calling the slot directly lets such text reach the editor's own checks.
        editor->OnLineEditLostFocus();
    }
    std::size_t Commands() { return project.GetUndoRedoManager()->GetUndoCount(); }

    CAnimationSetObj project;
    CDopeSheetObj* scene = nullptr;
    AS_DopeSheetLevelObj* level = nullptr;
    QWidget window;
    QLineEdit* before = nullptr;
    GUT_RenameLineEdit* editor = nullptr;
    Boxes boxes;
};
} // namespace

TEST_F(RenameTest, an_accepted_name_closes_the_editor_and_renames_as_one_undoable_step)
{
    Rename("Run");
    EXPECT_FALSE(editor->IsActive());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(level->GetLevelName(), UT_String("Run"));
    EXPECT_EQ(Commands(), 1u);
    EXPECT_EQ(project.GetUndoRedoManager()->GetUndoLabel(), UT_String("Rename element"));
    EXPECT_TRUE(before->hasFocus());
    EXPECT_TRUE(boxes.shown.empty());
    // One Undo must be enough to bring the old name back, which shows that the rename was not
    // split into steps.
    project.GetUndoRedoManager()->Undo();
    EXPECT_EQ(level->GetLevelName(), UT_String("Level"));
}

TEST_F(RenameTest, a_change_of_letter_case_alone_is_one_command_and_no_change_is_none)
{
    // "level" equals the element's present name when case is ignored, so the element itself must
    // not count as the duplicate.
    Rename("level");
    EXPECT_EQ(Commands(), 1u);
    EXPECT_EQ(level->GetLevelName(), UT_String("level"));
    // Set directly on the level, which adds no command, so the count stays at 1 for the two calls
    // that follow.
    level->SetLevelName(UT_String("Level"));
    Rename("Level");
    // Blanks at the ends are dropped before the comparison, which makes this the unchanged name.
    Rename(" Level ");
    EXPECT_EQ(Commands(), 1u);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(RenameTest, refused_names_warn_restore_the_old_name_and_keep_the_editor_open)
{
    const struct
    {
        const char* name;
        const char* typed;
        const char* message;
    } rows[] = {
        {"another element's name in any case", "WALK", "The new element name already exists.\n[E1105]"},
        {"an existing name is reported before its bad character", "a/b",
         "The new element name already exists.\n[E1105]"},
        {"a forbidden character", "x|y", "Invalid character : \\ / : * ? lt; > \" | .\n[E1106]"},
        {"blanks alone", "   ", "The name of the cell cannot be empty.\n[E1107]"},
    };
    for (const auto& row : rows) {
        // Emptied per row, so a size of 1 means exactly one box for this text.
        boxes.shown.clear();
        RenameAndLeave(row.typed);
        ASSERT_EQ(boxes.shown.size(), 1u) << row.name;
        EXPECT_EQ(boxes.shown[0].text, UT_String(row.message)) << row.name;
        EXPECT_EQ(boxes.shown[0].title, UT_String("Error")) << row.name;
        EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eWarning) << row.name;
        EXPECT_TRUE(editor->IsActive()) << row.name;
        EXPECT_EQ(editor->text(), QStringLiteral("Level")) << row.name;
        EXPECT_TRUE(editor->hasFocus()) << row.name;
        // A refusal leaves the editor open; Escape closes it so that the next row starts from a
        // fresh Activate.
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    EXPECT_EQ(Commands(), 0u);
    EXPECT_EQ(level->GetLevelName(), UT_String("Level"));
}

TEST_F(RenameTest, the_warning_boxs_own_focus_loss_does_not_finish_the_edit_again)
{
    // Takes the focus from the editor in the middle of its own check, as a real box would. If that
    // loss started a second check, "Walk" would be refused again and more than one box recorded.
    boxes.whileShown = [this] { before->setFocus(); };
    Rename("Walk");
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(editor->IsActive());
    // Leaving the field finishes the edit like Return.
    boxes.whileShown = nullptr;
    editor->setText(QStringLiteral("Jump"));
    before->setFocus();
    EXPECT_FALSE(editor->IsActive());
    EXPECT_EQ(level->GetLevelName(), UT_String("Jump"));
}

TEST_F(RenameTest, escape_gives_the_focus_back_and_issues_nothing)
{
    editor->Activate(UT_String("Level"));
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(editor->selectedText(), QStringLiteral("Level"));
    // Activate has selected the whole old name, so typing replaces it and does not append to it.
    // Escape then throws the new text away.
    QTest::keyClicks(editor, "Other");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->IsActive());
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(Commands(), 0u);
}

TEST_F(RenameTest, a_21st_character_and_a_full_stop_cannot_be_typed)
{
    editor->Activate(UT_String("Level"));
    editor->clear();
    // A refused key is skipped and typing goes on: "abc.def" loses its full stop and keeps the
    // letters after it.
    QTest::keyClicks(editor, "abc.def");
    EXPECT_EQ(editor->text(), QStringLiteral("abcdef"));
    editor->clear();
    // Of these 21 digits the final 1 is refused, leaving 20.
    QTest::keyClicks(editor, "123456789012345678901");
    EXPECT_EQ(editor->text(), QStringLiteral("12345678901234567890"));
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(RenameTest, without_an_open_project_or_a_current_element_nothing_is_issued)
{
    // Index -1 stands for no current element. The editor still closes on Return, but there is
    // nothing to rename.
    cursor().SetCurrentPos(0, AS_COVisIdx(AS_COVisIdx::eGroup1, -1));
    Rename("Run");
    EXPECT_FALSE(editor->IsActive());
    EXPECT_EQ(Commands(), 0u);
    CAnimationSetObj::s_pAS = nullptr;
    // The cursor is put back on level 1 so that the absent project alone stops the second attempt.
    cursor().SetCurrentPos(0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, 1));
    Rename("Run");
    EXPECT_EQ(Commands(), 0u);
    EXPECT_EQ(level->GetLevelName(), UT_String("Level"));
}
