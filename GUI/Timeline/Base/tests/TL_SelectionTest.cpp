/*
 * Pins down the rules of the selection and of the frame to column mapping. The selection tests
 * build small selections by layer index, walk them with the cursor, and check that runs stay with
 * their layers through sorting, removal and copying. The mapper test runs a table of cases through
 * a mapper that is fresh for each row.
 */
#include "GUI/Timeline/Base/TL_IndexMapper.h"
#include "GUI/Timeline/Base/TL_Selection.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Takes a non-const reference because walking moves the cursor. GetFirstLayer rewinds it, so a
// selection can be walked again after an earlier walk has left the cursor past the end.
std::vector<int> Walk(TL_Selection& s)
{
    std::vector<int> out;
    for (int layer = s.GetFirstLayer(); layer != -1; layer = s.GetNextLayer())
        out.push_back(layer);
    return out;
}

} // namespace

TEST(TL_Selection, an_empty_selection_holds_nothing)
{
    TL_Selection s;
    EXPECT_EQ(s.GetNumberOfLayers(), 0);
    EXPECT_EQ(s.GetFirstLayer(), -1);
    EXPECT_EQ(s.GetNextLayer(), -1);
    EXPECT_EQ(s.GetMinLayer(), std::numeric_limits<int>::max());
    EXPECT_FALSE(s.HasCellSelected());
    for (int layer : {-1, 0, 3})
        EXPECT_FALSE(s.IsCellIncluded(layer, 0));
    EXPECT_EQ(s.GetCurrentSelectedLayer(), -1);
}

TEST(TL_Selection, one_layer_selects_all_its_cells)
{
    TL_Selection s(5);
    EXPECT_EQ(s.GetNumberOfLayers(), 1);
    EXPECT_TRUE(s.IsLayerIncluded(5));
    // A layer without a run has no bounds, so a negative cell and one far past the end are
    // included too.
    for (int cell : {-4, 0, 7, 100000})
        EXPECT_TRUE(s.IsCellIncluded(5, cell));
    EXPECT_FALSE(s.IsCellIncluded(4, 0));
    EXPECT_FALSE(s.HasCellSelected());
    EXPECT_EQ(s.GetCurrentSelectedLayer(), -1);
    EXPECT_EQ(s.GetMinLayer(), 5);
}

TEST(TL_Selection, a_second_add_keeps_the_first_run)
{
    TL_Selection s;
    s.AddLayer(3, TL_CellsSelection(10, 4));
    // The second run is dropped whole, neither merged nor swapped in: cells 10 to 13 stay selected
    // and cell 0 does not join them.
    s.AddLayer(3, TL_CellsSelection(0, 2));
    s.AddLayer(3);
    EXPECT_EQ(s.GetNumberOfLayers(), 1);
    EXPECT_TRUE(s.HasCellSelected());
    EXPECT_TRUE(s.IsCellIncluded(3, 10));
    EXPECT_TRUE(s.IsCellIncluded(3, 13));
    EXPECT_FALSE(s.IsCellIncluded(3, 14));
    EXPECT_FALSE(s.IsCellIncluded(3, 0));
}

TEST(TL_Selection, layers_iterate_as_added_then_ascending_with_their_runs)
{
    TL_Selection s;
    s.AddLayer(7, TL_CellsSelection(70, 1));
    s.AddLayer(2, TL_CellsSelection(20, 2));
    s.AddLayer(5);
    s.SetCurrentSelectedLayer(5);
    EXPECT_EQ(Walk(s), (std::vector<int>{7, 2, 5}));

    s.AscendOrder();
    EXPECT_EQ(Walk(s), (std::vector<int>{2, 5, 7}));
    ASSERT_TRUE(s.GotoLayer(2));
    EXPECT_EQ(s.GetCells().GetStartCell(), 20);
    EXPECT_EQ(s.GetCells().GetNumberOfCells(), 2);
    ASSERT_TRUE(s.GotoLayer(5));
    // Layer 5 was added without a run and still has an empty one, so sorting has not shifted the
    // runs against the layers.
    EXPECT_FALSE(s.GetCells().IsCell());
    ASSERT_TRUE(s.GotoLayer(7));
    EXPECT_EQ(s.GetCells().GetStartCell(), 70);
    // The current layer is a layer index and not a position in the list, so sorting leaves it at
    // 5.
    EXPECT_EQ(s.GetCurrentSelectedLayer(), 5);
    EXPECT_EQ(s.GetMinLayer(), 2);
}

TEST(TL_Selection, removing_keeps_the_order_of_the_others)
{
    TL_Selection s;
    for (int layer : {4, 1, 9, 6})
        s.AddLayer(layer, TL_CellsSelection(layer * 10, 1));
    s.RemoveLayer(1);
    // Layer 8 was not selected, and removing it changes nothing.
    s.RemoveLayer(8);
    EXPECT_EQ(Walk(s), (std::vector<int>{4, 9, 6}));
    ASSERT_TRUE(s.GotoLayer(9));
    EXPECT_EQ(s.GetCells().GetStartCell(), 90);
}

TEST(TL_Selection, goto_an_unselected_layer_leaves_the_cursor_past_the_end)
{
    TL_Selection s;
    s.AddLayer(1);
    s.AddLayer(2);
    EXPECT_FALSE(s.GotoLayer(3));
    // The failed search has not put the cursor back at the start, which would have given a layer
    // here.
    EXPECT_EQ(s.GetNextLayer(), -1);
    EXPECT_TRUE(s.GotoLayer(1));
    EXPECT_EQ(s.GetNextLayer(), 2);
}

TEST(TL_Selection, a_copy_keeps_the_current_layer_and_starts_its_own_walk)
{
    TL_Selection s;
    s.AddLayer(8, TL_CellsSelection(3, 2));
    s.AddLayer(1);
    s.SetCurrentSelectedLayer(8);
    // Leaves the source's cursor on its second layer before copying; both copies still walk from
    // layer 8.
    s.GotoLayer(1);

    const TL_Selection copy(s);
    TL_Selection assigned;
    assigned = s;
    // Assigning a selection to itself has to keep its layers and runs.
    assigned = assigned;
    for (TL_Selection other : {copy, assigned}) {
        EXPECT_EQ(other.GetCurrentSelectedLayer(), 8);
        EXPECT_EQ(Walk(other), (std::vector<int>{8, 1}));
        // The run starts at 3 and has 2 cells, so it covers 3 and 4 and stops before 5.
        EXPECT_TRUE(other.IsCellIncluded(8, 4));
        EXPECT_FALSE(other.IsCellIncluded(8, 5));
    }
}

TEST(TL_CellsSelection, a_run_includes_its_cells_and_an_empty_run_none)
{
    const TL_CellsSelection none;
    EXPECT_EQ(none.GetStartCell(), 0);
    EXPECT_EQ(none.GetNumberOfCells(), 0);
    EXPECT_FALSE(none.IsCell());

    // With a length of 0 even the start cell, 4, is outside.
    const TL_CellsSelection empty(4, 0);
    EXPECT_FALSE(empty.IsCell());
    for (int cell : {3, 4, 5})
        EXPECT_FALSE(empty.IsCellIncluded(cell));

    const TL_CellsSelection three(4, 3);
    EXPECT_TRUE(three.IsCell());
    EXPECT_FALSE(three.IsCellIncluded(3));
    for (int cell : {4, 5, 6})
        EXPECT_TRUE(three.IsCellIncluded(cell));
    EXPECT_FALSE(three.IsCellIncluded(7));
}

TEST(TL_TimelineMapper, maps_frames_to_columns_of_n_frames)
{
    // The one arg is read as a frame for index and ceil and as a column for reverse and frame.
    // With n = 5 and arg = 12, frame 12 lies in column 2 and rounds up to 3, while column 12 runs
    // from frame 60 to 64.
    struct Row
    {
        const char* name;
        int n;
        int arg;
        int index, ceil, reverse, frame;
    };
    const Row rows[] = {
        {"one frame per column is the identity", 1, 12, 12, 12, 12, 12},
        {"one frame per column at zero", 1, 0, 0, 0, 0, 0},
        {"five per column, frame or column 12", 5, 12, 2, 3, 60, 64},
        {"five per column, column 2", 5, 2, 0, 1, 10, 14},
        {"five per column, a column start rounds down and up alike", 5, 10, 2, 2, 50, 54},
        {"five per column, negatives truncate toward zero", 5, -3, 0, 0, -15, -11},
    };
    for (const Row& row : rows) {
        TL_TimelineMapper mapper;
        EXPECT_EQ(mapper.GetFramesPerCell(), 1) << row.name;
        mapper.SetFramesPerCell(row.n);
        const TL_IndexMapper& m = mapper;
        EXPECT_EQ(m.GetMappedIndex(row.arg), row.index) << row.name;
        EXPECT_EQ(m.GetMappedIndexCeil(row.arg), row.ceil) << row.name;
        EXPECT_EQ(m.GetReverseMappedIndex(row.arg), row.reverse) << row.name;
        EXPECT_EQ(m.GetMappedFrame(row.arg), row.frame) << row.name;
    }
}
