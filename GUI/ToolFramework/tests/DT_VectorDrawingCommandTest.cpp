/*
 * Checks how edits of a vector drawing become undo steps. The drawing access reports its changes,
 * a bracket between BeginUndo and EndUndo gathers them into one labelled step, and a
 * DT_VectorDrawingCommand folds the events and keeps the snapshots that undo needs. The history
 * tests compare the canonical text of the drawing before and after Undo and Redo; others feed
 * events to a command by hand to check folding, size and stored bytes. Edits outside a bracket are
 * not filed, which the tests use to set up a start state or to damage one.
 */
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_UndoListener.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_CommandError.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "TestSupport/Drawing/CanonicalDrawing.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Tools/ToolRig.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vector_command_tests {

// A square drawn as a line, which the access keeps.
GR_StrokeData* InkedSquare(double x, double y, double size)
{
    // The caller gets a raw pointer from new. AddSquareTo wraps it in a unique_ptr, because Insert
    // is given the stroke itself and not the pointer.
    auto* data = new GR_StrokeData(drawing_test::Square(x, y, size));
    data->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 2.0f, true));
    return data;
}

using Event = DT_VectorDrawingCommand::Event;

// Builds a node position from the root down. The root is index 0, so At({0, 2}) is the third child
// of the root.
UT_NodePosition At(std::initializer_list<unsigned> path)
{
    UT_NodePosition position;
    for (unsigned index : path)
        position.Append(index);
    return position;
}

using DrawingTests::Canonical;

// Holds a built tool rig together with the context, drawing and access that it starts on. The
// three pointers are fetched once in SetUp: a test that selects another level or cell has to fetch
// what it needs again.
struct VectorCommandTest : ::testing::Test
{
    void SetUp() override
    {
        // The rig must be built before the manager can be asked for its context and drawing. A
        // failed ASSERT in SetUp also keeps the test body from running on null pointers.
        rig.Build();
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        ASSERT_NE(context, nullptr);
        drawing = dynamic_cast<GR_VectorDrawingObj*>(rig.Manager().GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        access = context->GetCurrentDrawingAccess();
        ASSERT_EQ(access->GetCurrentDrawing(), drawing);
    }
    UT_UndoRedoManager& Undo() { return *rig.Project().GetUndoRedoManager(); }
    // A new top layer holding a square, in a batch of its own.
    GR_Layer* AddSquareLayer(double x, double size = 40, GR_Layer::LayerType type = GR_Layer::LayerType(2))
    {
        std::vector<GR_StrokeData*> strokes{InkedSquare(x, 0, size)};
        return access->CreateLayerAbove(strokes, type, nullptr);
    }
    // Adds a square to a layer, in a batch of its own.
    void AddSquareTo(GR_Layer* layer, double x)
    {
        // BeginOperations and EndOperations have to pair up around the insertion; together they
        // make the batch.
        access->BeginOperations(1);
        std::unique_ptr<GR_StrokeData> square(InkedSquare(x, 100, 20));
        access->Insert(*square, layer);
        access->EndOperations(true);
    }
    // Layers made outside any bracket, so they are the start state.
    void Layers(int count)
    {
        for (int i = 0; i < count; ++i)
            AddSquareLayer(100.0 * i);
    }
    // Takes a child index under the root. The result can be null, for instance past the last
    // child, so callers check it where that may happen.
    GR_Layer* LayerAt(unsigned index) { return drawing->GetLayerAt(At({0, index})); }

    ToolTests::ToolRig rig;
    DT_VectorToolContext* context = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
    GR_DrawingAccess* access = nullptr;
};

} // namespace vector_command_tests
using namespace vector_command_tests;

TEST_F(VectorCommandTest, a_bracketed_new_layer_undoes_and_redoes_as_one_labelled_step)
{
    // The canonical text stands for the whole drawing, so two states can be compared as strings.
    const std::string before = Canonical(*drawing);
    const std::size_t entries = Undo().GetUndoCount();
    auto& bracket = rig.Manager().GetUndoRedo(*access);
    bracket.BeginUndo(UT_String("Brush Tool"));
    AddSquareLayer(0);
    bracket.EndUndo();
    const std::string after = Canonical(*drawing);
    // Without a visible difference the comparisons after Undo and Redo would pass even if neither
    // did anything.
    ASSERT_NE(after, before);
    ASSERT_EQ(Undo().GetUndoCount(), entries + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Brush Tool"));

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Canonical(*drawing), before);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Canonical(*drawing), after);
    // A second Undo after the Redo checks that the step put back by Redo can itself be undone.
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Canonical(*drawing), before);
}

// The drawing access may throw in the middle of an edit: the scoped bracket
// still closes, and the edits after it are not filed under its label.
TEST_F(VectorCommandTest, a_throw_inside_a_scoped_bracket_closes_it)
{
    const std::size_t entries = Undo().GetUndoCount();
    auto& bracket = rig.Manager().GetUndoRedo(*access);
    try {
        // The scope closes the bracket in its destructor, which runs while the exception unwinds
        // the block, so the bracket is closed by the time the handler is entered.
        DT_DrawingToolManager::UndoScope scope(bracket, UT_String("Brush Tool"));
        AddSquareLayer(0);
        throw std::runtime_error("the access gave up");
    } catch (std::runtime_error const&) {}
    EXPECT_FALSE(bracket.IsOpen());
    ASSERT_EQ(Undo().GetUndoCount(), entries + 1) << "what was made is one step";
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Brush Tool"));
    // With the bracket closed this layer must not add an entry. If it were still open, the edit
    // would end up under the Brush Tool label.
    AddSquareLayer(100);
    EXPECT_EQ(Undo().GetUndoCount(), entries + 1) << "an edit after it is no part of it";
}

TEST_F(VectorCommandTest, a_bracket_around_no_change_files_nothing)
{
    // The count is compared with this one, not with zero, so the test doesn't depend on what the
    // rig filed while it was built.
    const std::size_t entries = Undo().GetUndoCount();
    auto& bracket = rig.Manager().GetUndoRedo(*access);
    bracket.BeginUndo(UT_String("Brush Tool"));
    EXPECT_TRUE(bracket.IsOpen());
    bracket.EndUndo();
    EXPECT_FALSE(bracket.IsOpen());
    EXPECT_EQ(Undo().GetUndoCount(), entries);
    // Closing a closed bracket does nothing.
    bracket.EndUndo();
    EXPECT_EQ(Undo().GetUndoCount(), entries);
}

// Folding of the events of one node, recorded straight into a command.
TEST_F(VectorCommandTest, events_of_one_node_fold_into_what_undo_needs)
{
    Layers(4);
    // Leaves the last four children of the root as nodes 0 to 3, whatever the drawing held before.
    // If it began with one layer, base is 1 and pos(3) is At({0, 4}).
    const unsigned base = drawing->GetRootnode()->CountImmediateChildren() - 4;
    auto node = [&](unsigned i) -> UT_Node& { return *drawing->GetNodeAt(At({0, base + i})); };
    auto pos = [&](unsigned i) { return At({0, base + i}); };
    // Copies the bytes out, so the first state can still be compared after later events have
    // changed the command's list.
    auto snapshotOf = [](DT_VectorDrawingCommand::Info const& info) {
        return std::string(reinterpret_cast<char const*>(info.snapshot->GetBuffer()), info.snapshot->GetLength());
    };

    {
        SCOPED_TRACE("a layer changed twice keeps its first state");
        DT_VectorDrawingCommand command;
        command.AddEvent(*drawing, node(0), Event(Event::eLayerChanged, pos(0)), 0);
        const std::string first = snapshotOf(command.GetEvents().front());
        command.AddEvent(*drawing, node(0), Event(Event::eLayerChanged, pos(0)), 0);
        ASSERT_EQ(command.GetEvents().size(), 1u);
        EXPECT_EQ(snapshotOf(command.GetEvents().front()), first);
    }
    {
        SCOPED_TRACE("a layer changed then erased leaves one erase with the state from before the change");
        DT_VectorDrawingCommand command;
        command.AddEvent(*drawing, node(1), Event(Event::eLayerChanged, pos(1)), 0);
        const std::string first = snapshotOf(command.GetEvents().front());
        // A real edit between the two events: a snapshot taken at the erase would hold the extra
        // square and differ from the first one.
        AddSquareTo(LayerAt(base + 1), 0);
        // AddEvent only records. The node is still in the drawing, which is why it can be passed
        // along with an event that says it was erased.
        command.AddEvent(*drawing, node(1), Event(Event::eNodeErased, pos(1)), 0);
        ASSERT_EQ(command.GetEvents().size(), 1u);
        EXPECT_EQ(command.GetEvents().front().event.m_type, Event::eNodeErased);
        EXPECT_EQ(snapshotOf(command.GetEvents().front()), first);
    }
    {
        SCOPED_TRACE("a layer created then erased leaves nothing");
        DT_VectorDrawingCommand command;
        command.AddEvent(*drawing, node(2), Event(Event::eNodeInserted, pos(2)), 0);
        command.AddEvent(*drawing, node(2), Event(Event::eNodeErased, pos(2)), 0);
        // Undo would have nothing to do for a node that neither existed before the step nor exists
        // after it.
        EXPECT_TRUE(command.IsEmpty());
    }
    {
        SCOPED_TRACE("removing a creation at 1 turns a later change at 3 into one at 2");
        DT_VectorDrawingCommand command;
        command.AddEvent(*drawing, node(1), Event(Event::eNodeInserted, pos(1)), 0);
        command.AddEvent(*drawing, node(3), Event(Event::eLayerChanged, pos(3)), 0);
        // The creation and this erase cancel out. The creation had pushed the nodes behind it one
        // place on, so once it is gone from the record the change at 3 has to be filed at 2, or
        // undo would address the wrong node.
        command.AddEvent(*drawing, node(1), Event(Event::eNodeErased, pos(1)), 0);
        ASSERT_EQ(command.GetEvents().size(), 1u);
        EXPECT_EQ(command.GetEvents().front().event.m_type, Event::eLayerChanged);
        EXPECT_EQ(command.GetEvents().front().event.m_first, pos(2));
    }
}

TEST_F(VectorCommandTest, a_move_undoes_by_moving_the_node_back)
{
    Layers(2);
    // The drawing's own layer stands at 0, then the two squares.
    const std::string before = Canonical(*drawing);
    auto& bracket = rig.Manager().GetUndoRedo(*access);
    bracket.BeginUndo(UT_String("Move"));
    // With three children the indices run from 0 to 2, so this takes the first to the last place.
    // Undo has to go from 2 back to 0.
    ASSERT_TRUE(access->MoveNode(At({0, 0}), At({0, 2})));
    bracket.EndUndo();
    const std::string moved = Canonical(*drawing);
    ASSERT_NE(moved, before);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Canonical(*drawing), before);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Canonical(*drawing), moved);
}

TEST_F(VectorCommandTest, undo_of_a_changed_layer_restores_it_and_redo_redoes_it)
{
    Layers(1);
    const std::string before = Canonical(*drawing);
    GR_Layer* layer = drawing->GetTopLayer();
    auto& bracket = rig.Manager().GetUndoRedo(*access);
    bracket.BeginUndo(UT_String("Brush Tool"));
    // Two batches change the same layer in one bracket. A single Undo has to take both back, so
    // the state from before the first one is what counts.
    AddSquareTo(layer, 10);
    AddSquareTo(drawing->GetTopLayer(), 60);
    bracket.EndUndo();
    const std::string after = Canonical(*drawing);
    ASSERT_NE(after, before);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Canonical(*drawing), before);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Canonical(*drawing), after);
}

// Random edits through the access inside one bracket.
TEST_F(VectorCommandTest, random_edits_undo_to_the_start_and_redo_to_the_end)
{
    // Each seed is a round of its own on the same drawing. The seeds are fixed and traced, so a
    // failing round can be repeated. The numbers are taken with % straight from mt19937, whose
    // sequence the standard fixes, while the results of the library's distributions may differ
    // between implementations.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const std::string start = Canonical(*drawing);
        auto& bracket = rig.Manager().GetUndoRedo(*access);
        bracket.BeginUndo(UT_String("Edit"));
        for (int step = 0; step < 10; ++step) {
            // Counted again at each step, since the step before may have added, erased or grouped
            // nodes. The root may be null, and then the count is 0.
            const unsigned count = drawing->GetRootnode() ? drawing->GetRootnode()->CountImmediateChildren() : 0;
            const unsigned pick = count ? unsigned(random() % count) : 0;
            switch (random() % 5) {
            case 0: AddSquareLayer(double(random() % 300)); break;
            case 1:
                // Null when the drawing is empty or the picked child gives no layer, as may happen
                // once groups have been made. The step then does nothing.
                if (GR_Layer* layer = count ? LayerAt(pick) : nullptr)
                    AddSquareTo(layer, double(random() % 300));
                break;
            case 2:
                // The last remaining child is never erased here, so the round goes on with
                // something to edit.
                if (count > 1)
                    access->EraseNodeAt(At({0, pick}));
                break;
            case 3:
                if (count > 1)
                    access->MoveNode(At({0, unsigned(random() % count)}), At({0, pick}));
                break;
            case 4: access->CreateGroupNodeAt(At({0, count ? pick : 0})); break;
            }
        }
        bracket.EndUndo();
        const std::string end = Canonical(*drawing);
        // The ten steps may do nothing or cancel each other out. There may then be no step of this
        // round to undo, and Undo would take an older one.
        if (end == start)
            continue;
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(Canonical(*drawing), start);
        ASSERT_TRUE(Undo().Redo());
        EXPECT_EQ(Canonical(*drawing), end);
        // Leaves the drawing at the start state again, so the next seed begins from the same
        // place.
        ASSERT_TRUE(Undo().Undo());
        EXPECT_EQ(Canonical(*drawing), start);
    }
}

TEST_F(VectorCommandTest, the_size_counts_a_hundred_per_event_and_the_snapshots)
{
    Layers(1);
    DT_VectorDrawingCommand command;
    const UT_NodePosition top(drawing->GetTopLayerNode());
    command.AddEvent(*drawing, *drawing->GetTopLayerNode(), Event(Event::eLayerChanged, top), 0);
    // A move doesn't fold into the change before it, so two events remain. Only the change carries
    // a snapshot: with one of 500 bytes the size would be 200 + 500 = 700.
    command.AddEvent(*drawing, *drawing->GetTopLayerNode(), Event(Event::eNodeMoved, top, top), 0);
    ASSERT_EQ(command.GetEvents().size(), 2u);
    EXPECT_EQ(command.GetSize(), 200 + int(command.GetEvents().front().snapshot->GetLength()));
}

namespace {
std::string Bytes(DB_MemFile const& file)
{
    // Built with an explicit length, because the stored bytes contain zeros that would otherwise
    // end the string.
    return std::string(reinterpret_cast<char const*>(file.GetBuffer()), file.GetLength());
}

// Writes a command in the layout of the given file version and returns the raw bytes. A null
// command is allowed and has a stored form of its own.
std::string Stored(UT_Command const* command, int version)
{
    DB_MemFile file;
    CPersistentStore store(&file, true);
    // Has to come before the write, since the layout depends on the version.
    store.SetFileVersion(version);
    DT_Util::StoreCommand(store, command);
    return Bytes(file);
}
} // namespace

TEST_F(VectorCommandTest, the_stored_form_reads_back_byte_for_byte)
{
    Layers(1);
    auto* selection = new DB_MemFile;
    // Three recognisable bytes, which the test looks for behind their length in the stored form.
    selection->Write("sel", 3);
    DT_VectorDrawingCommand command(selection, 7, true);
    const UT_NodePosition top(drawing->GetTopLayerNode());
    command.AddEvent(*drawing, *drawing->GetTopLayerNode(), Event(Event::eLayerChanged, top), 3);
    command.AddEvent(*drawing, *drawing->GetTopLayerNode(), Event(Event::eNodeMoved, top, At({0, 0})), 3);

    const std::string bytes = Stored(&command, CPersistentStore::kCurrentVersion);
    // Tag, restore flag, selection flag and file, scene, event count, then
    // the first event's key.
    ASSERT_GE(bytes.size(), 4u + 1 + 1 + 4 + 3 + 4 + 4);
    // Integers take four bytes, lowest first. The tag fills bytes 0 to 3, the flags are 4 and 5,
    // the selection's length and bytes are 6 to 12, the scene is 13 to 16 and the event count 17
    // to 20. The expected strings give their length because the literals contain zeros.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[5], 1);
    EXPECT_EQ(bytes.substr(6, 7), std::string("\x03\0\0\0sel", 7));
    EXPECT_EQ(bytes.substr(13, 4), std::string("\x07\0\0\0", 4));
    EXPECT_EQ(bytes.substr(17, 4), std::string("\x02\0\0\0", 4));

    DB_MemFile file;
    file.Write(bytes.data(), unsigned(bytes.size()));
    // Writing left the file at its end; reading has to start from the front.
    file.Reset();
    CPersistentStore in(&file, true);
    std::unique_ptr<UT_Command> loaded(DT_Util::LoadCommand(in));
    auto* back = dynamic_cast<DT_VectorDrawingCommand*>(loaded.get());
    ASSERT_NE(back, nullptr);
    // Storing the loaded command again must give the same bytes. That covers every field in the
    // stored form without comparing them one by one.
    EXPECT_EQ(Stored(back, CPersistentStore::kCurrentVersion), bytes);
    // Checked on its own against the value given to AddEvent, because equal bytes only show that
    // writing and reading agree with each other.
    EXPECT_EQ(back->GetEvents().back().subLayerId, 3);
    EXPECT_EQ(back->GetSize(), command.GetSize());
}

TEST_F(VectorCommandTest, an_old_stored_command_has_no_sub_layer_ids)
{
    Layers(1);
    DT_VectorDrawingCommand command;
    const UT_NodePosition top(drawing->GetTopLayerNode());
    // Recorded with sub-layer id 5, so the -1 after loading shows that the id was not in the
    // stored form and not merely unset from the start.
    command.AddEvent(*drawing, *drawing->GetTopLayerNode(), Event(Event::eNodeMoved, top, top), 5);
    const std::string bytes = Stored(&command, 63);
    DB_MemFile file;
    file.Write(bytes.data(), unsigned(bytes.size()));
    file.Reset();
    CPersistentStore in(&file, true);
    // The reader must be told the version the bytes were written in, or it would expect the
    // sub-layer ids that version 63 leaves out.
    in.SetFileVersion(63);
    std::unique_ptr<UT_Command> loaded(DT_Util::LoadCommand(in));
    auto* back = dynamic_cast<DT_VectorDrawingCommand*>(loaded.get());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetEvents().size(), 1u);
    EXPECT_EQ(back->GetEvents().front().subLayerId, -1);
    EXPECT_EQ(back->GetEvents().front().key.subKey, -1);
}

TEST_F(VectorCommandTest, stored_commands_are_tagged_by_kind)
{
    // No command is stored as the tag 0 and nothing else.
    EXPECT_EQ(Stored(nullptr, CPersistentStore::kCurrentVersion), std::string("\0\0\0\0", 4));
    UT_ComplexCommand complex;
    complex.AddCommand(new DT_VectorDrawingCommand);
    complex.AddCommand(new DT_VectorDrawingCommand);
    const std::string bytes = Stored(&complex, CPersistentStore::kCurrentVersion);
    // Tag 2 marks the complex command. What follows is 1, the tag a vector drawing command
    // carries, and not the number of commands, which is 2 here.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x02\0\0\0\x01\0\0\0", 8));
    DB_MemFile file;
    file.Write(bytes.data(), unsigned(bytes.size()));
    file.Reset();
    CPersistentStore in(&file, true);
    std::unique_ptr<UT_Command> loaded(DT_Util::LoadCommand(in));
    auto* back = dynamic_cast<UT_ComplexCommand*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCommandCount(), 2u);
}

TEST_F(VectorCommandTest, undo_in_a_scene_without_the_level_stays_on_the_list)
{
    Layers(1);
    DT_VectorDrawingCommand command;
    const UT_NodePosition top(drawing->GetTopLayerNode());
    command.AddEvent(*drawing, *drawing->GetTopLayerNode(), Event(Event::eLayerChanged, top), 0);
    // Makes sure the command has something to undo, so the exception below comes from the missing
    // level.
    ASSERT_FALSE(command.IsEmpty());
    rig.SelectNoLevel();
    // Execute returns a new command that the caller owns. The unique_ptr would free it if the call
    // did not throw.
    EXPECT_THROW(std::unique_ptr<UT_Command>(command.Execute()), UT_CommandError);
}

// One step over two drawings (the every-drawing paint makes such steps)
// whose first drawing left the level without an undo step of its own: each
// Undo finds that out before it changes anything, says so, and keeps the
// step. It used to take one more layer of the other drawing every time.
TEST_F(VectorCommandTest, a_failed_undo_over_two_drawings_changes_neither_however_often_it_is_pressed)
{
    Layers(5);
    GR_VectorDrawingObj* a = drawing;
    rig.SelectLevel("Ink", 1);
    auto* b = dynamic_cast<GR_VectorDrawingObj*>(rig.Manager().GetDrawingObj());
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b, a);
    AS_DopeSheetDrawingObj* cellB = AS_GlobalCellIteratorObservable::GetInstance().GetDrawing();
    ASSERT_NE(cellB, nullptr);
    // Taken while the second cell is selected; the id is needed later to delete that drawing from
    // the level.
    const DopeSheetDrawingId idB = cellB->GetDrawingId();
    auto* level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentDrawingLevelPtr();
    ASSERT_NE(level, nullptr);
    rig.SelectLevel("Ink", 0);
    // The selection has moved away and back, so the access is fetched again and checked to be on
    // the first drawing.
    access = context->GetCurrentDrawingAccess();
    ASSERT_EQ(access->GetCurrentDrawing(), a);

    const unsigned layers = a->GetLayerCount();
    auto& bracket = rig.Manager().GetUndoRedo(*access);
    bracket.BeginUndo(UT_String("Paint Tool"));
    // Switching the access inside the open bracket puts both drawings into one step. b is changed
    // first and a last, so an undo that works backwards would come to a before it finds b missing.
    access->SetCurrentDrawing(b);
    AddSquareLayer(0);
    access->SetCurrentDrawing(a);
    access->BeginOperations(1);
    // The cast picks the overload that takes a node.
    GR_Layer* behind = access->CreateLayerUnder(GR_Layer::LayerType(2), static_cast<UT_Node const*>(nullptr));
    ASSERT_NE(behind, nullptr);
    std::unique_ptr<GR_StrokeData> square(InkedSquare(500, 0, 40));
    access->Insert(*square, behind);
    access->EndOperations(true);
    bracket.EndUndo();
    const std::string painted = Canonical(*a);
    // Only one of the two new layers belongs to a; the other went to b.
    ASSERT_EQ(a->GetLayerCount(), layers + 1);
    const std::size_t entries = Undo().GetUndoCount();

    // Done outside any bracket, so the history has no entry that could bring the drawing back.
    level->DeleteDrawing(idB);
    RecordingMessageHandler boxes;
    // Pressed three times because a partial undo might show only on repetition. Each press must
    // leave the drawing, the undo count and the empty redo list as they were.
    for (int press = 0; press < 3; ++press) {
        EXPECT_FALSE(Undo().Undo()) << "press " << press;
        EXPECT_EQ(Canonical(*a), painted) << "press " << press;
        EXPECT_EQ(Undo().GetUndoCount(), entries);
        EXPECT_EQ(Undo().GetRedoCount(), 0u);
    }
    ASSERT_EQ(boxes.shown.size(), 3u) << "each press says why";
    EXPECT_NE(boxes.shown.front().text.utf8().find("no longer in the scene"), std::string::npos);
}

TEST_F(VectorCommandTest, undo_of_a_move_whose_place_is_gone_fails_whole_and_keeps_the_step)
{
    Layers(4);
    // The drawing's own layer and four squares; the top one goes to the
    // bottom, then a square joins the layer above it, in one step.
    auto& bracket = rig.Manager().GetUndoRedo(*access);
    bracket.BeginUndo(UT_String("Send to Back"));
    ASSERT_TRUE(access->MoveNode(At({0, 0}), At({0, 4})));
    // A second change in the same step. Undo works backwards and takes this square out first, so
    // it has already changed the drawing when it finds that the move can't be undone, and has to
    // put the square back.
    AddSquareTo(LayerAt(1), 300);
    bracket.EndUndo();
    const std::size_t entries = Undo().GetUndoCount();

    // Changed outside the history: the place the moved layer came from is
    // past the end of the drawing now.
    for (unsigned top : {4u, 3u}) {
        // The higher index goes first: erasing child 4 leaves child 3 where it was, while the
        // other order would shift it.
        GR_Layer* layer = LayerAt(top);
        ASSERT_NE(layer, nullptr);
        access->Erase(layer);
    }
    // Five children less two leaves indices 0 to 2, so position 4, where the step had moved the
    // layer, no longer exists.
    ASSERT_EQ(LayerAt(3), nullptr);
    const std::string damaged = Canonical(*drawing);

    RecordingMessageHandler boxes;
    for (int press = 0; press < 2; ++press) {
        EXPECT_FALSE(Undo().Undo()) << "press " << press;
        EXPECT_EQ(Canonical(*drawing), damaged) << "press " << press << ": the square's undo is taken back too";
        EXPECT_EQ(Undo().GetUndoCount(), entries);
        EXPECT_EQ(Undo().GetRedoCount(), 0u);
    }
    ASSERT_EQ(boxes.shown.size(), 2u) << "each press says why";
    EXPECT_NE(boxes.shown.front().text.utf8().find("no longer has its place"), std::string::npos);
}

TEST_F(VectorCommandTest, the_pivot_command_makes_a_missing_drawing_and_its_reverse_clears_the_pivot)
{
    AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_DrawingLevelObj* level = cells.GetCurrentDrawingLevelPtr();
    ASSERT_NE(level, nullptr);
    AS_DopeSheetDrawingObj* cell = level->GetDrawing(1u);
    ASSERT_NE(cell, nullptr);
    // The cell stays in the level but loses its drawing object, which the command then has to
    // create before it can set a pivot.
    cell->SetDrawingObj(nullptr);
    const AS_DrawingKey key(cells.GetDopeSheet()->GetId(), cells.GetCommonLevelId(), cell->GetDrawingId());
    DT_DrawingPivotCommand command(key.scene, key, true, GR_Point2d(3, 4));
    // Execute applies the command and returns its reverse, which the test owns.
    std::unique_ptr<UT_Command> reverse(command.Execute());
    auto* made = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->HasPivot());
    EXPECT_EQ(made->GetPivot().x, 3);
    // The reverse takes back the pivot only. The drawing made by the first Execute remains, and
    // the next line reads it.
    std::unique_ptr<UT_Command> again(reverse->Execute());
    EXPECT_FALSE(made->HasPivot());
    EXPECT_EQ(DT_DrawingPivotCommand::GetLabel(), UT_String("Change Drawing Pivot"));
}

TEST_F(VectorCommandTest, loading_into_an_empty_cell_creates_a_drawing_filed_as_create_drawing)
{
    rig.SelectLevel("Ink", 5);
    ASSERT_EQ(rig.Manager().GetCurrentDrawing(), nullptr);
    const std::size_t entries = Undo().GetUndoCount();
    // Starts with the opposite of the expected answer, so a flag that is never written fails the
    // check.
    bool existed = true;
    rig.Manager().LoadDrawingObj(&existed);
    EXPECT_FALSE(existed);
    ASSERT_NE(rig.Manager().GetCurrentDrawing(), nullptr);
    EXPECT_NE(dynamic_cast<GR_VectorDrawingObj*>(rig.Manager().GetDrawingObj()), nullptr);
    ASSERT_EQ(Undo().GetUndoCount(), entries + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Create Drawing"));
    ASSERT_TRUE(Undo().Undo());
    // Undo removes the drawing from the cell altogether, and not just the drawing object inside
    // it.
    EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetDrawing(), nullptr);
}

TEST_F(VectorCommandTest, loading_an_existing_drawing_files_nothing)
{
    const std::size_t entries = Undo().GetUndoCount();
    bool existed = false;
    rig.Manager().LoadDrawingObj(&existed);
    EXPECT_TRUE(existed);
    EXPECT_EQ(Undo().GetUndoCount(), entries);
    // A cell without its drawing object gets one, and still existed.
    rig.Manager().GetCurrentDrawing()->SetDrawingObj(nullptr);
    rig.Manager().LoadDrawingObj(&existed);
    // The flag speaks of the cell's drawing, not of the object in it. Filling in a missing object
    // is not a step of its own, so the undo count stays the same as well.
    EXPECT_TRUE(existed);
    EXPECT_NE(rig.Manager().GetDrawingObj(), nullptr);
    EXPECT_EQ(Undo().GetUndoCount(), entries);
}

TEST_F(VectorCommandTest, the_current_drawing_id_names_the_cell)
{
    AS_DrawingKey key = rig.Manager().GetCurrentDrawingId();
    // For a plain vector cell only the drawing part is filled in; the element and the sub key stay
    // at -1. An empty cell gives a key equal to a default one.
    EXPECT_NE(key.drawing, -1);
    EXPECT_EQ(key.element, UT_Id::FromInt64(-1));
    EXPECT_EQ(key.subKey, -1);
    rig.SelectLevel("Ink", 5);
    key = rig.Manager().GetCurrentDrawingId();
    EXPECT_EQ(key, AS_DrawingKey());
}

TEST_F(VectorCommandTest, a_change_drops_transient_state_and_refreshes_the_editors)
{
    const int refreshes = rig.app.refreshes;
    AddSquareLayer(0);
    // Only asks for more refreshes than before, since one change may cause several.
    EXPECT_GT(rig.app.refreshes, refreshes);
}

TEST_F(VectorCommandTest, a_selection_stored_under_another_tool_restores_only_the_drawing_selection)
{
    GR_Layer* layer = AddSquareLayer(0);
    ASSERT_NE(layer, nullptr);
    layer->UpdateTopology();
    rig.Manager().SelectTool(DT_DrawingToolManager::eBrushTool);
    context->GetSelection().GetPaintedZoneSelection().AddToSelection(*layer);
    ASSERT_FALSE(context->GetSelection().Empty());
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        rig.Manager().StoreSelection(store);
    }
    struct Row
    {
        const char* name;
        int tool;
        bool answer;
    };
    // The answer tells whether the selection was stored under the current tool. The drawing
    // selection must come back in both rows.
    const Row rows[] = {{"the same tool", DT_DrawingToolManager::eBrushTool, true},
                        {"another tool", DT_DrawingToolManager::ePencilTool, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        rig.Manager().SelectTool(row.tool);
        // Cleared first, so that whatever is selected afterwards can only come from
        // RestoreSelection.
        context->GetSelection().Clear();
        // Both rows read the same memory, so it is rewound for each of them.
        memory.Reset();
        CPersistentStore store(&memory, true);
        EXPECT_EQ(rig.Manager().RestoreSelection(store), row.answer);
        EXPECT_FALSE(context->GetSelection().Empty()) << "the drawing selection comes back";
    }
}

TEST(PageLock, with_one_element_per_page_a_hidden_current_sub_layer_locks_the_page)
{
    // Uses a rig of its own instead of the fixture, because the page level has to be in the scene
    // before Build is called.
    ToolTests::ToolRig rig;
    CDopeSheetObj* scene = rig.Project().GetCurrentDopeSheet();
    AS_PageLevelObj* pages = AS_PageLevelObj::BuildLevel(UT_String("Book"), scene->GetNextLevelId());
    scene->AddLevel(pages);
    const DopeSheetDrawingId id = pages->CreateDrawing();
    pages->InitDrawing(id);
    // Puts the new drawing into the cell at frame 0, without which the level would have a drawing
    // that no frame shows.
    pages->SetCellDrawingId(id, 0);
    auto* page = dynamic_cast<GR_PageObj*>(pages->GetDrawing(id)->GetDrawingObj());
    ASSERT_NE(page, nullptr);
    // Clears the page first, so the element created next is the only one and the current one.
    page->clearPageElements();
    GR_PageElementObj* element = page->CreatePageElement(nullptr);
    ASSERT_NE(element, nullptr);
    page->SetCurrentPageElement(element);
    rig.Build();
    rig.SelectLevel("Book");
    ASSERT_GE(element->GetCurrentLayerIndex(), 0);
    const int current = element->GetCurrentLayerIndex();
    struct Row
    {
        const char* name;
        bool onePerPage;
        bool visible;
        bool locked;
    };
    // Hiding the current sub-layer locks the page only while the setting is on. The last row keeps
    // the sub-layer hidden and changes nothing but the setting.
    const Row rows[] = {{"shown", true, true, false},
                        {"hidden", true, false, true},
                        {"hidden, entry 68 off", false, false, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eOnePageElementPerPage] = row.onePerPage;
        // ChangeVisible toggles, so it may be called only when the state differs from the row's.
        // The second row hides the sub-layer and the third leaves it hidden.
        if (element->GetVisible(current) != row.visible)
            element->ChangeVisible(current);
        EXPECT_EQ(rig.Manager().IsLocked(), row.locked);
    }
    // The map is shared by the whole process; removing the entry keeps this setting from reaching
    // other tests.
    UT_Config<UT_ConfigCore>::_boolConfigs.erase(UT_ConfigCore::eOnePageElementPerPage);
}
