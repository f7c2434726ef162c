#include "PersistenceTestSupport.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/UtilitiesSrv/SmPtr.h"
#include "Service/Persistence/UT_StreamCommand.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/UtilitiesSrv/UT_CommandError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds delta to a value; its reverse adds -delta. Every execution is logged.
struct AddCommand : UT_Command
{
    int& value;
    int delta;
    int size;
    std::vector<std::string>* log;
    std::string name;
    bool reversible = true;
    bool throws = false;

    AddCommand(int& v, int d, int s = 500, std::vector<std::string>* l = nullptr, std::string n = {})
        : value(v)
        , delta(d)
        , size(s)
        , log(l)
        , name(std::move(n))
    {}
    UT_Command* Execute() override
    {
        if (throws)
            throw DB_Exception("full");
        value += delta;
        if (log)
            log->push_back(name);
        if (!reversible)
            return nullptr;
        return new AddCommand(value, -delta, size, log, name + "'");
    }
    int GetSize() override { return size; }
};

struct PlainCommand : UT_Command
{
    UT_Command* Execute() override { return nullptr; }
};

struct StateCommand : UT_StreamCommand
{
    using UT_StreamCommand::UT_StreamCommand;
    UT_Command* Execute() override { return nullptr; }
};

} // namespace

TEST(UT_UndoRedoManager, executes_undoes_and_redoes_with_the_label)
{
    UT_UndoRedoManager manager;
    int value = 0;
    AddCommand add(value, 3);
    EXPECT_TRUE(manager.ExecuteBorrowed(add, UT_String("Add")));
    EXPECT_EQ(value, 3);
    EXPECT_EQ(manager.GetUndoLabel(), UT_String("Add"));
    EXPECT_TRUE(manager.Undo());
    EXPECT_EQ(value, 0);
    EXPECT_EQ(manager.GetRedoLabel(), UT_String("Add"));
    EXPECT_TRUE(manager.IsUndoListEmpty());
    EXPECT_TRUE(manager.Redo());
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(manager.IsRedoListEmpty());
    EXPECT_EQ(manager.GetUndoLabel(), UT_String("Add"));
}

TEST(UT_UndoRedoManager, undo_and_redo_of_empty_lists_change_nothing)
{
    UT_UndoRedoManager manager;
    EXPECT_FALSE(manager.Undo());
    EXPECT_FALSE(manager.Redo());
    EXPECT_EQ(manager.GetUndoLabel(), UT_String());
    EXPECT_FALSE(manager.IsModified(false));
}

TEST(UT_UndoRedoManager, undo_and_redo_wait_while_a_live_change_runs)
{
    UT_UndoRedoManager manager;
    int value = 0;
    AddCommand first(value, 3);
    AddCommand second(value, 4);
    manager.ExecuteBorrowed(first, UT_String("First"));
    manager.ExecuteBorrowed(second, UT_String("Second"));
    manager.Undo();
    ASSERT_EQ(value, 3);
    manager.SetLiveChangeRunning(true);
    EXPECT_FALSE(manager.Undo());
    EXPECT_FALSE(manager.Redo());
    EXPECT_EQ(value, 3);
    EXPECT_EQ(manager.GetUndoCount(), 1u);
    EXPECT_EQ(manager.GetRedoCount(), 1u);
    manager.SetLiveChangeRunning(false);
    EXPECT_TRUE(manager.Redo());
    EXPECT_EQ(value, 7);
}

TEST(UT_UndoRedoManager, trims_the_oldest_fifth_when_the_entry_limit_is_passed)
{
    UT_UndoRedoManager manager;
    int value = 0;
    for (int i = 0; i < 150; ++i)
        manager.AddUndo(new AddCommand(value, 1, 10), UT_String("c"));
    manager.SetGlobalTemplatesUnmodifiedMarker(); // 150: below the fifth, lost by the trim
    for (int i = 150; i < 300; ++i)
        manager.AddUndo(new AddCommand(value, 1, 10), UT_String("c"));
    manager.SetAnimationSetUnmodifiedMarker(); // 300: survives, moved down
    for (int i = 300; i < 1001; ++i)
        manager.AddUndo(new AddCommand(value, 1, 10), UT_String("c"));
    EXPECT_EQ(manager.GetUndoCount(), 1001u);

    manager.AddUndo(new AddCommand(value, 1, 10), UT_String("c"));
    EXPECT_EQ(manager.GetUndoCount(), 802u);
    EXPECT_EQ(manager.GetAnimationSetMarker(), 100);
    EXPECT_LT(manager.GetGlobalTemplatesMarker(), 0);
    // The recomputed total covers the entries that stayed before the new one.
    EXPECT_EQ(manager.GetTotalSize(), 801u * 10);
    for (int i = 0; i < 702; ++i)
        ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(manager.GetUndoCount(), 100u);
    EXPECT_EQ(manager.GetAnimationSetMarker(), 100) << "back at the saved state";
    EXPECT_TRUE(manager.IsModified(true)) << "a trimmed-away marker never matches again";
}

TEST(UT_UndoRedoManager, trims_entries_worth_a_fifth_of_the_size_limit)
{
    UT_UndoRedoManager manager;
    int value = 0;
    // Ten entries of 1,900,000 units: 19,000,000, under the limit.
    for (int i = 0; i < 10; ++i)
        manager.AddUndo(new AddCommand(value, 1, 1900000), UT_String("big"));
    manager.SetAnimationSetUnmodifiedMarker();
    EXPECT_EQ(manager.GetUndoCount(), 10u);
    EXPECT_EQ(manager.GetTotalSize(), 19000000u);
    // The eleventh passes the limit: the oldest entries up to and including the
    // first that makes the sum exceed 4,000,000 go (three of them).
    manager.AddUndo(new AddCommand(value, 1, 1900000), UT_String("big"));
    EXPECT_EQ(manager.GetUndoCount(), 8u);
    EXPECT_EQ(manager.GetAnimationSetMarker(), 7);
    EXPECT_EQ(manager.GetTotalSize(), 7u * 1900000);
}

TEST(UT_UndoRedoManager, follows_the_saved_state_through_undo_and_redo)
{
    UT_UndoRedoManager manager;
    int value = 0;
    AddCommand add(value, 1);
    for (int i = 0; i < 5; ++i)
        manager.ExecuteBorrowed(add, UT_String("Add"));
    manager.SetAnimationSetUnmodifiedMarker();
    manager.SetGlobalTemplatesUnmodifiedMarker();
    EXPECT_FALSE(manager.IsModified(false));
    manager.Undo();
    manager.Undo();
    EXPECT_TRUE(manager.IsModified(false));
    manager.Redo();
    manager.Redo();
    EXPECT_FALSE(manager.IsModified(false));

    manager.Undo();
    manager.Undo();
    manager.ExecuteBorrowed(add, UT_String("Add"));
    EXPECT_EQ(manager.GetAnimationSetMarker(), -1);
    EXPECT_TRUE(manager.IsModified(false));
    manager.Undo();
    manager.Undo();
    manager.Undo();
    EXPECT_TRUE(manager.IsModified(false)) << "the saved state can no longer be reached";
}

TEST(UT_UndoRedoManager, tells_global_templates_apart_from_the_project)
{
    UT_UndoRedoManager manager;
    int value = 0;
    AddCommand add(value, 1);
    manager.ExecuteBorrowed(add, UT_String("Add"));
    manager.SetGlobalTemplatesUnmodifiedMarker();
    EXPECT_FALSE(manager.IsModified(true));
    EXPECT_TRUE(manager.IsModified(false));
}

TEST(UT_UndoRedoManager, a_command_without_reverse_discards_the_whole_history)
{
    UT_UndoRedoManager manager;
    int value = 0;
    AddCommand add(value, 1);
    manager.ExecuteBorrowed(add, UT_String("Add"));
    manager.ExecuteBorrowed(add, UT_String("Add"));
    manager.Undo();
    AddCommand oneWay(value, 5);
    oneWay.reversible = false;
    EXPECT_FALSE(manager.ExecuteBorrowed(oneWay, UT_String("One way")));
    EXPECT_TRUE(manager.IsUndoListEmpty());
    EXPECT_TRUE(manager.IsRedoListEmpty());
    EXPECT_EQ(manager.GetAnimationSetMarker(), -1);
    EXPECT_EQ(manager.GetGlobalTemplatesMarker(), -1);
    EXPECT_EQ(manager.GetTotalSize(), 0u);
}

TEST(UT_UndoRedoManager, an_undo_without_reverse_empties_the_redo_list_and_still_removes_the_entry)
{
    UT_UndoRedoManager manager;
    int value = 0;
    AddCommand add(value, 1);
    manager.ExecuteBorrowed(add, UT_String("A"));
    manager.Undo();
    auto* oneWay = new AddCommand(value, 1);
    oneWay->reversible = false;
    manager.AddUndo(oneWay, UT_String("B"));
    EXPECT_TRUE(manager.IsRedoListEmpty()) << "recording empties the redo list";
    manager.ExecuteBorrowed(add, UT_String("C"));
    manager.Undo();
    ASSERT_FALSE(manager.IsRedoListEmpty());
    EXPECT_TRUE(manager.Undo());
    EXPECT_TRUE(manager.IsRedoListEmpty());
    EXPECT_TRUE(manager.IsUndoListEmpty());
}

TEST(UT_UndoRedoManager, a_persistence_error_during_undo_keeps_the_entry_and_is_reported)
{
    RecordingMessageHandler handler;
    UT_UndoRedoManager manager;
    int value = 0;
    auto* failing = new AddCommand(value, 1);
    failing->throws = true;
    manager.AddUndo(failing, UT_String("Fails"));
    EXPECT_FALSE(manager.Undo());
    EXPECT_EQ(manager.GetUndoCount(), 1u);
    EXPECT_TRUE(manager.IsRedoListEmpty());
    ASSERT_EQ(handler.shown.size(), 1u);
    EXPECT_EQ(handler.shown[0].type, UT_MessageHandler::eError);
    EXPECT_EQ(handler.shown[0].title, UT_String("Error"));
    EXPECT_EQ(handler.shown[0].text, UT_String("Unable to complete the operation, insufficient memory"));
    EXPECT_EQ(handler.shown[0].button1, UT_String());
}

TEST(UT_UndoRedoManager, a_stream_failure_while_executing_is_reported_and_keeps_the_history)
{
    RecordingMessageHandler handler;
    UT_UndoRedoManager manager;
    int value = 0;
    AddCommand kept(value, 1);
    ASSERT_TRUE(manager.ExecuteBorrowed(kept, UT_String("Kept")));
    manager.Undo();
    AddCommand again(value, 2);
    ASSERT_TRUE(manager.ExecuteBorrowed(again, UT_String("Again")));

    AddCommand failing(value, 5);
    failing.throws = true;
    EXPECT_FALSE(manager.ExecuteBorrowed(failing, UT_String("Fails")));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(manager.GetUndoCount(), 1u);
    EXPECT_EQ(manager.GetUndoLabel(), UT_String("Again"));
    ASSERT_EQ(handler.shown.size(), 1u);
    EXPECT_EQ(handler.shown[0].type, UT_MessageHandler::eError);
    EXPECT_EQ(handler.shown[0].text, UT_String("Unable to complete the operation, insufficient memory"));

    // Inside an open mark nothing joins the mark either.
    manager.OpenUndoMark();
    EXPECT_FALSE(manager.ExecuteBorrowed(failing, UT_String("Fails")));
    manager.CloseUndoMark(UT_String("Mark"), nullptr);
    EXPECT_EQ(manager.GetUndoCount(), 1u);
}

TEST(UT_UndoRedoManager, groups_between_marks_and_undoes_them_in_reverse_order)
{
    UT_UndoRedoManager manager;
    std::vector<std::string> log;
    int value = 0;
    AddCommand a(value, 1, 500, &log, "a"), b(value, 10, 500, &log, "b"), c(value, 100, 500, &log, "c");
    manager.OpenUndoMark();
    manager.ExecuteBorrowed(a, UT_String("x"));
    manager.ExecuteBorrowed(b, UT_String("x"));
    manager.ExecuteBorrowed(c, UT_String("x"));
    EXPECT_TRUE(manager.IsUndoListEmpty());
    manager.CloseUndoMark(UT_String("Three"));
    EXPECT_EQ(manager.GetUndoCount(), 1u);
    EXPECT_EQ(manager.GetUndoLabel(), UT_String("Three"));
    EXPECT_EQ(value, 111);

    log.clear();
    manager.Undo();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"c'", "b'", "a'"}));
    log.clear();
    manager.Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"a''", "b''", "c''"}));
    log.clear();
    manager.Undo();
    EXPECT_EQ(log, (std::vector<std::string>{"c'''", "b'''", "a'''"}));
    EXPECT_EQ(value, 0);
}

TEST(UT_ComplexCommand, executes_members_last_first_and_builds_the_reverse_in_that_order)
{
    std::vector<std::string> log;
    int value = 0;
    UT_ComplexCommand group;
    group.AddCommand(new AddCommand(value, 1, 500, &log, "1"));
    group.AddCommand(new AddCommand(value, 2, 500, &log, "2"));
    group.AddCommand(new AddCommand(value, 3, 500, &log, "3"));
    group.AddCommand(nullptr);
    group.SetUpdateCommand(new AddCommand(value, 0, 7, &log, "update"));
    EXPECT_EQ(group.GetSize(), 1507);
    std::unique_ptr<UT_Command> reverse(group.Execute());
    EXPECT_EQ(log, (std::vector<std::string>{"3", "2", "1", "update"}));
    auto* reverseGroup = dynamic_cast<UT_ComplexCommand*>(reverse.get());
    ASSERT_NE(reverseGroup, nullptr);
    ASSERT_EQ(reverseGroup->GetCommandCount(), 3u);
    log.clear();
    std::unique_ptr<UT_Command> again(reverse->Execute());
    EXPECT_EQ(log, (std::vector<std::string>{"1'", "2'", "3'", "update'"}));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(group.GetCommandCount(), 3u) << "the executed group is unchanged";
}

TEST(UT_UndoRedoManager, marks_do_not_nest_and_empty_marks_record_nothing)
{
    UT_UndoRedoManager manager;
    int value = 0;
    AddCommand add(value, 1);
    manager.ExecuteBorrowed(add, UT_String("before"));
    manager.Undo();

    manager.OpenUndoMark();
    manager.ExecuteBorrowed(add, UT_String("lost"));
    manager.OpenUndoMark();
    manager.CloseUndoMark(UT_String("empty"), new AddCommand(value, 0));
    EXPECT_TRUE(manager.IsUndoListEmpty()) << "the first group's reverses were discarded";
    EXPECT_EQ(manager.GetRedoCount(), 1u) << "an empty mark leaves the redo list alone";
    EXPECT_EQ(value, 1) << "the discarded change stays applied";

    manager.CloseUndoMark(UT_String("no mark open"));
    EXPECT_TRUE(manager.IsUndoListEmpty());

    manager.OpenUndoMark();
    manager.AddUndo(new AddCommand(value, -1), UT_String("x"));
    manager.CancelUndoMark();
    EXPECT_FALSE(manager.IsUndoMarkOpen());
    EXPECT_TRUE(manager.IsUndoListEmpty());
}

TEST(UT_UndoRedoManager, reverting_a_mark_takes_its_changes_back_newest_first_and_records_nothing)
{
    UT_UndoRedoManager manager;
    int value = 0;
    std::vector<std::string> log;
    manager.OpenUndoMark();
    EXPECT_EQ(manager.GetUndoMarkCommandCount(), 0u);
    AddCommand first(value, 2, 500, &log, "a");
    AddCommand second(value, 3, 500, &log, "b");
    manager.ExecuteBorrowed(first, UT_String("first"));
    manager.ExecuteBorrowed(second, UT_String("second"));
    EXPECT_EQ(manager.GetUndoMarkCommandCount(), 2u);
    manager.RevertUndoMark();
    EXPECT_EQ(value, 0) << "both changes taken back";
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b'", "a'"}));
    EXPECT_FALSE(manager.IsUndoMarkOpen());
    EXPECT_TRUE(manager.IsUndoListEmpty());
    EXPECT_EQ(manager.GetUndoMarkCommandCount(), 0u);
    manager.RevertUndoMark(); // no mark: nothing happens
    EXPECT_EQ(value, 0);
}

TEST(UT_UndoRedoManager, clear_all_empties_the_lists_and_loses_the_saved_state)
{
    UT_UndoRedoManager manager;
    int value = 0;
    AddCommand add(value, 1);
    manager.ExecuteBorrowed(add, UT_String("a"));
    manager.SetAnimationSetUnmodifiedMarker();
    manager.ClearAll();
    EXPECT_TRUE(manager.IsUndoListEmpty());
    EXPECT_EQ(manager.GetTotalSize(), 0u);
    EXPECT_TRUE(manager.IsModified(false));
}

TEST(UT_UndoRedoManager, takes_a_command_out_of_an_owning_pointer)
{
    UT_UndoRedoManager manager;
    int value = 0;
    std::unique_ptr<UT_Command> command = std::make_unique<AddCommand>(value, 1);
    manager.AddUndo(command, UT_String("a"));
    EXPECT_EQ(command, nullptr);
    EXPECT_EQ(manager.GetUndoCount(), 1u);
    std::unique_ptr<UT_Command> none;
    manager.AddUndo(none, UT_String("b"));
    EXPECT_EQ(manager.GetUndoCount(), 1u);
}

TEST(UT_StreamCommand, weighs_its_memory_plus_24_and_a_plain_command_500)
{
    StateCommand command(3, nullptr);
    Append(command.GetMemory(), Bytes(1000, 1));
    EXPECT_EQ(command.GetSize(), 1024);
    PlainCommand plain;
    EXPECT_EQ(plain.GetSize(), 500);
}

TEST(UT_StreamCommand, streams_an_object_in_and_out_again)
{
    StateCommand command(3, nullptr);
    TestPoint p;
    p.x = 17;
    command.StreamIn(&p);
    EXPECT_EQ(command.GetMemory().GetPos(), 0u);

    TestPoint back;
    EXPECT_TRUE(command.StreamOut(&back));
    EXPECT_EQ(back.x, 17);
    std::unique_ptr<CPersistentObjBase> made(command.StreamOut());
    ASSERT_NE(dynamic_cast<TestPoint*>(made.get()), nullptr);
    EXPECT_EQ(static_cast<TestPoint*>(made.get())->x, 17);

    TestOther wrongKind;
    EXPECT_FALSE(command.StreamOut(&wrongKind));
    EXPECT_EQ(command.GetMemory().GetPos(), 0u);
}

TEST(UT_UndoRedoManager, a_command_that_records_another_while_it_is_redone_leaves_the_lists_sound)
{
    // Loading a drawing on redo can record a palette recovery, which empties
    // the redo list the walk is taking the entry from.
    struct RecordsOnRedo : UT_Command
    {
        UT_UndoRedoManager& manager;
        int& value;
        bool redoing;
        RecordsOnRedo(UT_UndoRedoManager& m, int& v, bool r)
            : manager(m)
            , value(v)
            , redoing(r)
        {}
        UT_Command* Execute() override
        {
            value += redoing ? 1 : -1;
            if (redoing)
                manager.AddUndo(new AddCommand(value, 0), UT_String("Recover"));
            return new RecordsOnRedo(manager, value, !redoing);
        }
    };
    UT_UndoRedoManager manager;
    int value = 0;
    RecordsOnRedo first(manager, value, true);
    ASSERT_TRUE(manager.ExecuteBorrowed(first, UT_String("Edit")));
    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(manager.GetRedoCount(), 1u);
    ASSERT_TRUE(manager.Redo());
    EXPECT_EQ(value, 1);
    EXPECT_EQ(manager.GetRedoCount(), 0u);
    EXPECT_EQ(manager.GetUndoLabel(), UT_String("Edit"));
    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(value, 0);
}

TEST(UT_UndoRedoManager, what_a_command_records_while_it_runs_belongs_to_its_step)
{
    // Pasting a drawing can bring colours back to the palette, recorded on
    // the way: one step that undo takes back whole.
    struct RecordsWhileRunning : UT_Command
    {
        UT_UndoRedoManager& manager;
        int& value;
        int& colours;
        RecordsWhileRunning(UT_UndoRedoManager& m, int& v, int& c)
            : manager(m)
            , value(v)
            , colours(c)
        {}
        UT_Command* Execute() override
        {
            colours += 1;
            manager.AddUndo(new AddCommand(colours, -1), UT_String("Recover"));
            value += 10;
            return new AddCommand(value, -10);
        }
    };
    UT_UndoRedoManager manager;
    int value = 0, colours = 0;
    RecordsWhileRunning paste(manager, value, colours);
    ASSERT_TRUE(manager.ExecuteBorrowed(paste, UT_String("Paste")));
    EXPECT_EQ(manager.GetUndoCount(), 1u);
    EXPECT_EQ(manager.GetUndoLabel(), UT_String("Paste"));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(manager.Undo());
        EXPECT_EQ(value, 0);
        EXPECT_EQ(colours, 0) << "the recovered colour goes with the paste";
        EXPECT_TRUE(manager.IsUndoListEmpty());
        ASSERT_TRUE(manager.Redo());
        EXPECT_EQ(value, 10);
        EXPECT_EQ(colours, 1);
        EXPECT_EQ(manager.GetUndoCount(), 1u);
    }

    // Inside an open mark the mark gathers them, as before.
    manager.ClearAll();
    manager.OpenUndoMark();
    RecordsWhileRunning again(manager, value, colours);
    manager.ExecuteBorrowed(again, UT_String("Paste"));
    EXPECT_EQ(manager.GetUndoMarkCommandCount(), 2u);
    manager.CloseUndoMark(UT_String("Paste"));
    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(value, 10);
    EXPECT_EQ(colours, 1);
}

// A palette recovered while a drawing is put back is filed during the undo:
// it is a consequence of that step, not a step of the user's, and the steps
// the user can redo stay.
TEST(UT_UndoRedoManager, a_change_recorded_while_a_step_is_undone_keeps_the_redo_list)
{
    struct RecordsOnUndo : UT_Command
    {
        UT_UndoRedoManager& manager;
        int& value;
        int& recovered;
        bool undoing;
        RecordsOnUndo(UT_UndoRedoManager& m, int& v, int& r, bool u)
            : manager(m)
            , value(v)
            , recovered(r)
            , undoing(u)
        {}
        UT_Command* Execute() override
        {
            value += undoing ? -10 : 10;
            if (undoing && recovered == 0) {
                recovered = 1;
                manager.AddUndo(new AddCommand(recovered, -1), UT_String("Colour Recovery"));
                AddCommand again(recovered, 0);
                manager.ExecuteBorrowed(again, UT_String("Colour Recovery"));
            }
            return new RecordsOnUndo(manager, value, recovered, !undoing);
        }
    };
    UT_UndoRedoManager manager;
    int value = 0, recovered = 0;
    RecordsOnUndo draw(manager, value, recovered, false);
    ASSERT_TRUE(manager.ExecuteBorrowed(draw, UT_String("Brush Tool")));
    AddCommand paint(value, 1);
    ASSERT_TRUE(manager.ExecuteBorrowed(paint, UT_String("Paint Tool")));
    ASSERT_TRUE(manager.Undo());
    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(value, 0);
    EXPECT_EQ(recovered, 1) << "the recovery is made";
    EXPECT_EQ(manager.GetUndoCount(), 0u) << "no step the user never made";
    ASSERT_EQ(manager.GetRedoCount(), 2u) << "both steps can be made again";
    EXPECT_EQ(manager.GetRedoLabel(), UT_String("Brush Tool"));

    ASSERT_TRUE(manager.Redo());
    ASSERT_TRUE(manager.Redo());
    EXPECT_EQ(value, 11);
    EXPECT_EQ(manager.GetUndoLabel(), UT_String("Paint Tool"));
    EXPECT_EQ(manager.GetUndoCount(), 2u);
    ASSERT_TRUE(manager.Undo());
    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(value, 0);
    EXPECT_EQ(recovered, 1);
}

// A group runs whole or not at all: a member that cannot run puts back the
// members that ran before it, and the step stays where it was.
TEST(UT_UndoRedoManager, a_group_whose_member_fails_changes_nothing_and_stays_on_the_list)
{
    struct Gone : UT_Command
    {
        bool& fail;
        explicit Gone(bool& f)
            : fail(f)
        {}
        UT_Command* Execute() override
        {
            if (fail)
                throw UT_CommandError(UT_String("The drawing is gone."));
            return new Gone(fail);
        }
    };
    RecordingMessageHandler boxes;
    UT_UndoRedoManager manager;
    int value = 0;
    bool fail = false;
    manager.OpenUndoMark();
    Gone gone(fail);
    ASSERT_TRUE(manager.ExecuteBorrowed(gone, UT_String("a")));
    AddCommand first(value, 1), second(value, 2);
    ASSERT_TRUE(manager.ExecuteBorrowed(first, UT_String("b")));
    ASSERT_TRUE(manager.ExecuteBorrowed(second, UT_String("c")));
    manager.CloseUndoMark(UT_String("Paint Tool"));
    ASSERT_EQ(value, 3);

    // Undone last first: both additions run, then the first member fails.
    fail = true;
    for (int press = 0; press < 2; ++press) {
        EXPECT_FALSE(manager.Undo());
        EXPECT_EQ(value, 3) << "press " << press;
        EXPECT_EQ(manager.GetUndoCount(), 1u);
        EXPECT_EQ(manager.GetRedoCount(), 0u);
    }
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown.front().text, UT_String("The drawing is gone."));
    fail = false;
    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(value, 0);
}
