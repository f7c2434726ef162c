/*
 * Checks DC_DrawingSelection, the list of drawings that a command works on, with the cells that
 * show them and optional drag data. The first group builds selections from an iterator or a key in
 * a scene where a level has a clone, and follows the ownership of the data when records are
 * copied. The stream tests need no project: they write to a memory file, rewind it and read it
 * back, or feed in hand-made bytes. Keys and cells travel in the stream operators, while the data
 * goes through StoreDrawings and LoadDrawings afterwards.
 */
#include "Service/Commands/DC_DrawingSelection.h"
#include "TestSupport/Persistence/CvnTestBytes.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace SceneTests;
using Cells = DC_DrawingSelection::CellList;

namespace {

// Counts its own destruction.
struct CountedStore : DD_DragDataStore
{
    // Keeps a reference, so the counter has to outlive the stores; the tests declare it before the
    // records.
    explicit CountedStore(int& freed)
        : freed(freed)
    {}
    ~CountedStore() override { ++freed; }
    int& freed;
};

Cells RecordCells(const DC_DrawingSelection::DrawingInfo& info)
{
    return Cells(info.BeginCell(), info.EndCell());
}

class DrawingSelectionTest : public ::testing::Test
{
protected:
    // A is shown in Walk at 0, 1 and 4 and in the clone at 1; B in Walk at 2 and in the clone at
    // 3. The members below are initialised in order, each from those above it.
    std::unique_ptr<CAnimationSetObj> project = BuildProject(R"(
scene Main
vector Walk: A A B _ A
vector Other: X
clone Walk: _ A _ B
)");
    CDopeSheetObj& scene = *SceneNamed(*project, "Main");
    AS_DrawingLevelObj& walk = *DrawingLevelNamed(scene, "Walk");
    AS_DrawingLevelObj& copy = *DrawingLevelNamed(scene, "Walk(1)");
    DopeSheetDrawingId a = walk.GetCommon()->GetDrawing(UT_String("A"))->GetDrawingId();
    DopeSheetDrawingId b = walk.GetCommon()->GetDrawing(UT_String("B"))->GetDrawingId();

    AS_DrawingKey Key(DopeSheetDrawingId id) const
    {
        // Uses the level id that the clones have in common, so one key stands for the drawing in
        // both levels.
        return AS_DrawingKey(scene.GetId(), walk.GetCommonLevelId(), id);
    }
    // The iterator over frames first..last of the level at tree position 0.
    AS_CellIterator Selecting(int first, int last)
    {
        AS_CellIterator it(&scene, scene.GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eGroup1, first, 0, last, 0);
        return it;
    }
};

} // namespace

TEST_F(DrawingSelectionTest, a_drawing_shown_in_several_frames_is_one_record_with_every_exposing_cell)
{
    DC_DrawingSelection selection;
    // Both selected frames show A. The result is one record with four cells, including frame 4 and
    // the clone's frame 1, which were not selected.
    selection.BuildSelectionFromIterator(Selecting(0, 1), true);
    ASSERT_EQ(selection.GetCount(), 1u);
    const DC_DrawingSelection::DrawingInfo& info = *selection.BeginDrawing();
    EXPECT_EQ(info.GetKey(), Key(a));
    const Cells expected = {{walk.GetLevelId(), 0}, {walk.GetLevelId(), 1}, {walk.GetLevelId(), 4},
                            {copy.GetLevelId(), 1}};
    EXPECT_EQ(RecordCells(info), expected) << "the clone outside the selection too";
    // The selection offers a cell range of its own only while it holds a single record.
    EXPECT_EQ(Cells(selection.BeginCell(), selection.EndCell()), expected);
}

TEST_F(DrawingSelectionTest, two_drawings_give_an_empty_cell_range_though_each_has_cells)
{
    DC_DrawingSelection selection;
    selection.BuildSelectionFromIterator(Selecting(0, 4), true);
    ASSERT_EQ(selection.GetCount(), 2u) << "A, B, empty cell skipped, A again";
    // Records follow the first appearance of a drawing: A from frame 0, then B from frame 2. A in
    // frame 4 adds no third record.
    EXPECT_EQ(selection.BeginDrawing()[0].GetKey(), Key(a));
    EXPECT_EQ(selection.BeginDrawing()[1].GetKey(), Key(b));
    EXPECT_EQ(selection.BeginDrawing()[1].GetCells().size(), 2u);
    EXPECT_EQ(selection.BeginCell(), selection.EndCell());

    DC_DrawingSelection without;
    // With false the same drawings are found, but their cells are left out.
    without.BuildSelectionFromIterator(Selecting(0, 4), false);
    ASSERT_EQ(without.GetCount(), 2u);
    EXPECT_TRUE(without.BeginDrawing()->GetCells().empty());
}

TEST_F(DrawingSelectionTest, a_key_of_a_scene_that_has_gone_is_ignored)
{
    DC_DrawingSelection selection;
    // No scene has the id 999, so no record is added; the same call with a valid key works below.
    selection.BuildSelectionFromDrawing(project.get(), AS_DrawingKey(999, walk.GetCommonLevelId(), a));
    EXPECT_TRUE(selection.IsEmpty());
    selection.BuildSelectionFromDrawing(project.get(), Key(b));
    ASSERT_EQ(selection.GetCount(), 1u);
    EXPECT_EQ(selection.BeginDrawing()->GetCells(), (Cells{{walk.GetLevelId(), 2}, {copy.GetLevelId(), 3}}));
}

TEST_F(DrawingSelectionTest, copying_a_record_moves_its_drawing_data)
{
    int freed = 0;
    auto* data = new CountedStore(freed);
    DC_DrawingSelection::DrawingInfo source(Key(a), data);
    source.GetCells().push_back({7, 3});
    DC_DrawingSelection::DrawingInfo target(Key(b), new CountedStore(freed));
    // Assignment copies the key and the cells but takes the data away from the source, so that one
    // record owns it. Copies of a record are therefore not interchangeable.
    target = source;
    EXPECT_EQ(freed, 1) << "the target's former data";
    EXPECT_EQ(target.GetDrawingData(), data);
    EXPECT_EQ(source.GetDrawingData(), nullptr);
    EXPECT_EQ(target.GetKey(), Key(a));
    EXPECT_EQ(target.GetCells(), source.GetCells());
    // The copy constructor moves the data in the same way and leaves target without it.
    DC_DrawingSelection::DrawingInfo third(target);
    EXPECT_EQ(third.GetDrawingData(), data);
    EXPECT_EQ(target.GetDrawingData(), nullptr);
}

TEST(DrawingSelectionStream, keys_and_cells_are_stored_byte_exact)
{
    DC_DrawingSelection selection;
    selection.AddDrawing(AS_DrawingKey(3, 2001, 5));
    // The first key gives neither element nor sub number, which are written as -1; this one sets
    // both.
    selection.AddDrawing(AS_DrawingKey(3, 2002, 6, UT_Id::FromInt64(77), 2));

    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out << selection;
    Bytes expected;
    // The record count takes 4 bytes. A record without cells takes 28: three ids of 4, the element
    // of 8, the sub number of 4 and the cell count of 4. Two records make 60 bytes in all.
    appendLE(expected, 2, 4);
    for (auto [level, drawing, element, sub] : {std::tuple{2001, 5, -1, -1}, std::tuple{2002, 6, 77, 2}}) {
        appendLE(expected, 3, 4);
        appendLE(expected, std::uint32_t(level), 4);
        appendLE(expected, std::uint32_t(drawing), 4);
        // Goes through a signed 64-bit value first, so that -1 fills all eight bytes.
        appendLE(expected, std::uint64_t(std::int64_t(element)), 8);
        appendLE(expected, std::uint32_t(sub), 4);
        appendLE(expected, 0, 4);
    }
    EXPECT_EQ(BytesOf(mem), expected);
}

TEST(DrawingSelectionStream, cells_round_trip_and_a_shorter_stream_shrinks_the_list)
{
    int freed = 0;
    DC_DrawingSelection shorter;
    shorter.AddDrawing(AS_DrawingKey(1, 2001, 4));
    DB_MemFile mem;
    {
        CPersistentStore out(&mem, false);
        out << shorter;
    }

    DC_DrawingSelection longer;
    longer.AddDrawing(AS_DrawingKey(9, 9, 9), new CountedStore(freed));
    longer.AddDrawing(AS_DrawingKey(8, 8, 8), new CountedStore(freed));
    // Three records are read over by a stream with one, so two must disappear together with their
    // data.
    longer.AddDrawing(AS_DrawingKey(7, 7, 7), new CountedStore(freed));
    mem.Reset();
    CPersistentStore in(&mem, false);
    in >> longer;
    ASSERT_EQ(longer.GetCount(), 1u);
    // Not three: the first record is reused and gets the new key, but reading the keys does not
    // free the data it holds.
    EXPECT_EQ(freed, 2) << "the surplus records' data";
    EXPECT_EQ(longer.BeginDrawing()->GetKey(), AS_DrawingKey(1, 2001, 4));
}

TEST(DrawingSelectionStream, the_drawing_data_travels_as_shared_objects)
{
    DC_DrawingSelection selection;
    auto* data = new DD_DragDataStore;
    data->GetStore() << 42;
    selection.AddDrawing(AS_DrawingKey(1, 2001, 4), data);
    selection.AddDrawing(AS_DrawingKey(1, 2001, 5));
    DB_MemFile mem;
    {
        CPersistentStore out(&mem, false);
        out << selection;
        // The data follows the keys, so the reader must use the same order: LoadDrawings fills
        // records that the stream operator has already created.
        selection.StoreDrawings(out);
    }
    mem.Reset();
    DC_DrawingSelection read;
    CPersistentStore in(&mem, false);
    in >> read;
    read.LoadDrawings(in);
    ASSERT_EQ(read.GetCount(), 2u);
    ASSERT_NE(read.BeginDrawing()[0].GetDrawingData(), nullptr);
    // A record without data comes back as null, so the data of the first record is not shifted to
    // the wrong one.
    EXPECT_EQ(read.BeginDrawing()[1].GetDrawingData(), nullptr);
    DD_DragDataStore& back = *read.BeginDrawing()[0].GetDrawingData();
    // Sets the store back to its start; the value was written at the beginning.
    back.Rewind();
    int value = 0;
    back.GetStore() >> value;
    EXPECT_EQ(value, 42);
}

TEST(DrawingSelectionStream, damaged_counts_are_refused_before_anything_is_reserved)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    // The first two are only a record count: -1, and the largest signed 32-bit number. The third
    // holds one complete key and fails at the cell count, 0x10000000 or 268435456 cells with no
    // bytes behind them.
    Bytes negative, huge, hugeCells;
    appendLE(negative, 0xFFFFFFFF, 4);
    appendLE(huge, 0x7FFFFFFF, 4);
    appendLE(hugeCells, 1, 4);
    for (int v : {1, 2001, 4})
        appendLE(hugeCells, std::uint32_t(v), 4);
    appendLE(hugeCells, std::uint64_t(-1), 8);
    appendLE(hugeCells, 0xFFFFFFFF, 4);
    appendLE(hugeCells, 0x10000000, 4);
    for (const Case& c : {Case{"negative records", negative}, Case{"too many records", huge},
                          Case{"too many cells", hugeCells}}) {
        DB_MemFile mem;
        Append(mem, c.bytes);
        mem.Reset();
        CPersistentStore in(&mem, false);
        DC_DrawingSelection read;
        // MessageOf returns this text when nothing was thrown, so any other text means that the
        // stream was refused.
        EXPECT_NE(MessageOf([&] { in >> read; }), "(no exception)") << c.name;
    }

    DC_DrawingSelection good;
    good.AddDrawing(AS_DrawingKey(1, 2001, 4));
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out << good;
    // One record without cells makes 4 + 28 = 32 bytes. The reader is run on shortened copies, and
    // none of them may be read without an error.
    EXPECT_TRUE(TruncationsAccepted(BytesOf(mem), [](CPersistentStore& in) {
                    DC_DrawingSelection read;
                    in >> read;
                }).empty());
}
