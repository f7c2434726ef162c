/*
 * Runs the pen commands directly and through an undo manager, and follows what they do to the
 * list, to the current pen and to those who are told. Execute makes the change and returns a new
 * command that reverses it, which the caller owns; running that one gives the way forward again.
 * EditPenListCommand adds and removes pens and reports to the editor, while PenStyleCommand
 * changes a pen in place and reports through the global observable.
 */
#include "GUI/DrawingTools/PenStyleCommand.h"

#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Persistence/AS_DopeSheetId.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pen_command_tests {

// Fields not set here keep CPenStyle's defaults, and one test below relies on tablet pressure
// being on by default.
CPenStyle Pen(const char* name, unsigned minimum, unsigned maximum, unsigned smoothness = 2)
{
    CPenStyle pen;
    pen.m_name = UT_String(name);
    pen.m_minimum = minimum;
    pen.m_maximum = maximum;
    pen.m_smoothness = smoothness;
    return pen;
}

// Logs the position the command reports, which can differ from the one it was given: -1 arrives as
// 2.
struct Editor : CPenStyleEditorIntr
{
    void OnAddCommandExecute(CPenStyle const& pen, int index) override
    {
        log.push_back("add " + pen.m_name.utf8() + " at " + std::to_string(index));
    }
    void OnDeleteCommandExecute(int index) override { log.push_back("delete at " + std::to_string(index)); }
    std::vector<std::string> log;
};

struct Observer : GR_PenStyleObserverInterface
{
    void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) override { kinds.push_back(data.m_kind); }
    std::vector<int> kinds;
};

struct PenCommandTest : ::testing::Test
{
    void SetUp() override
    {
        list.AddPen(Pen("Fine", 1, 4), 0);
        list.AddPen(Pen("Broad", 6, 20), 1);
        // The global pointer outlives the fixture, so TearDown puts the old one back before
        // current is destroyed.
        saved = GR_GlobalPenStyleObservable.m_currentPenStyle;
        // A copy of the first pen and not the one in the list, so a test can tell which of the two
        // a command changed.
        current = Pen("Fine", 1, 4);
        GR_GlobalPenStyleObservable.m_currentPenStyle = &current;
        GR_GlobalPenStyleObservable.AddObserver(&observer);
    }
    void TearDown() override
    {
        GR_GlobalPenStyleObservable.RemoveObserver(&observer);
        GR_GlobalPenStyleObservable.m_currentPenStyle = saved;
    }
    std::string Names() const
    {
        std::string names;
        for (auto it = list.Begin(); it != list.End(); ++it)
            names += (names.empty() ? "" : " ") + (*it)->m_name.utf8();
        return names;
    }

    CPenStyleList list;
    CPenStyle current;
    CPenStyle* saved = nullptr;
    Editor editor;
    Observer observer;
    UT_UndoRedoManager undo;
    AS_DopeSheetId scene = 0;
};

} // namespace pen_command_tests
using namespace pen_command_tests;

TEST_F(PenCommandTest, adding_at_minus_one_appends_and_its_reverse_removes_that_last_pen)
{
    auto command = std::make_unique<EditPenListCommand>(Pen("Wash", 10, 40), &list, &editor, EditPenListCommand::eAdd,
                                                        -1, scene);
    std::unique_ptr<UT_Command> reverse(command->Execute());
    EXPECT_EQ(Names(), "Fine Broad Wash");
    auto* remove = dynamic_cast<EditPenListCommand*>(reverse.get());
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->GetKind(), EditPenListCommand::eRemove);
    // The reverse holds the real position, 2 after two pens, because -1 would not say which pen to
    // remove.
    EXPECT_EQ(remove->GetIndex(), 2);
    std::unique_ptr<UT_Command> redo(remove->Execute());
    EXPECT_EQ(Names(), "Fine Broad");
    EXPECT_EQ(editor.log, (std::vector<std::string>{"add Wash at 2", "delete at 2"}));
    ASSERT_NE(dynamic_cast<EditPenListCommand*>(redo.get()), nullptr);
}

TEST_F(PenCommandTest, undoing_a_removal_puts_the_pen_back_where_it_was)
{
    // 7 is past the end of a list of two, yet the log shows position 0: the pen handed in decides
    // what is removed. The reverse remembers where it was found.
    ASSERT_TRUE(undo.ExecuteCommand(
        std::make_unique<EditPenListCommand>(Pen("Fine", 1, 4), &list, &editor, EditPenListCommand::eRemove, 7, scene),
        UT_String("Delete Pen")));
    EXPECT_EQ(Names(), "Broad");
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Names(), "Fine Broad");
    EXPECT_EQ(editor.log, (std::vector<std::string>{"delete at 0", "add Fine at 0"}));
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(Names(), "Broad");
}

TEST_F(PenCommandTest, an_edit_without_pressure_keeps_one_width_in_the_list_and_the_current_pen)
{
    CPenStyle edited = Pen("Fine", 2, 9, 5);
    edited.m_applyTabletPressure = false;
    edited.m_colorId = UT_Id(77);
    ASSERT_TRUE(undo.ExecuteCommand(std::make_unique<PenStyleCommand>(edited, &list, PenStyleCommand::eEdit, 0, scene,
                                                                      OB_PenStyleUpdateData::eNoStatus),
                                    UT_String("Edit Pen")));
    CPenStyle const& listed = *list.At(0);
    // Without pressure the pen has one width, the maximum, so 2 to 9 becomes 9 to 9.
    EXPECT_EQ(listed.m_minimum, 9u);
    EXPECT_EQ(listed.m_maximum, 9u);
    EXPECT_EQ(listed.m_smoothness, 5u);
    EXPECT_EQ(current.m_minimum, 9u);
    EXPECT_EQ(current.m_maximum, 9u);
    EXPECT_NE(current.m_colorId, UT_Id(77)) << "an edit leaves the colour";
    EXPECT_TRUE(current.m_applyTabletPressure) << "and the pressure flag";
    EXPECT_EQ(observer.kinds, std::vector<int>{0});
    // The reverse carries the old pen, so the two separate widths 1 and 4 return in the list, and
    // the current pen follows.
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(list.At(0)->m_minimum, 1u);
    EXPECT_EQ(list.At(0)->m_maximum, 4u);
    EXPECT_EQ(current.m_maximum, 4u);
}

TEST_F(PenCommandTest, an_edit_at_minus_one_changes_only_the_current_pen_and_its_reverse_restores_it)
{
    current = Pen("Mine", 3, 12, 2);
    // The command is a temporary that is gone after this statement, so its reverse must hold all
    // it needs to restore the pen.
    std::unique_ptr<UT_Command> reverse(
        PenStyleCommand(Pen("Other", 5, 30, 7), &list, PenStyleCommand::eEdit, -1, scene,
                        OB_PenStyleUpdateData::eNoStatus)
            .Execute());
    // Pressure is on here, so the two widths stay apart.
    EXPECT_EQ(current.m_minimum, 5u);
    EXPECT_EQ(current.m_maximum, 30u);
    EXPECT_EQ(current.m_smoothness, 7u);
    EXPECT_EQ(current.m_name, UT_String("Other"));
    EXPECT_EQ(list.At(0)->m_maximum, 4u);
    EXPECT_EQ(list.At(1)->m_maximum, 20u);
    ASSERT_NE(reverse, nullptr);
    std::unique_ptr<UT_Command> again(reverse->Execute());
    EXPECT_EQ(current.m_minimum, 3u);
    EXPECT_EQ(current.m_maximum, 12u);
    EXPECT_EQ(current.m_smoothness, 2u);
    EXPECT_EQ(current.m_name, UT_String("Mine"));
}

TEST_F(PenCommandTest, a_rename_names_the_list_pen_and_the_current_pen_and_tells_kind_five)
{
    ASSERT_TRUE(
        undo.ExecuteCommand(std::make_unique<PenStyleCommand>(Pen("Hair", 1, 4), &list, PenStyleCommand::eRename, 0,
                                                              scene, OB_PenStyleUpdateData::eNoStatus),
                            UT_String("Rename Pen")));
    EXPECT_EQ(list.At(0)->m_name, UT_String("Hair"));
    EXPECT_EQ(current.m_name, UT_String("Hair"));
    // The command was made with eNoStatus, but a rename tells kind 5, once when done and once more
    // when undone.
    EXPECT_EQ(observer.kinds, std::vector<int>{5});
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(list.At(0)->m_name, UT_String("Fine"));
    EXPECT_EQ(current.m_name, UT_String("Fine"));
    EXPECT_EQ(observer.kinds, (std::vector<int>{5, 5}));
}
