/*
 * Checks that a cell iterator working on nodes of the composition order is converted to one
 * working on exposure-sheet columns, and that cell names and the test for filled cells follow
 * those columns. ColumnScene supplies a peg, two drawing levels and a sound level, so node and
 * column numbers differ by one. Both tests depend on the sound setting being off while the scene
 * exists.
 */
#include "Service/Scene/AS_DopeSheetCellIterator.h"

#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/tests/SceneTestLevel.h"

#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <gtest/gtest.h>

namespace {

// Sound levels are exposure-sheet columns only with this setting off.
struct SoundColumns
{
    SoundColumns() { UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCompositionOrderSetting] = false; }
    // The settings are static; resetting them in a destructor also covers a test that leaves early
    // through a failed ASSERT.
    ~SoundColumns() { UT_Config<UT_ConfigCore>::Reset(); }
};

// Peg 10 (not a column), drawing 11 (column 0), sound 12 (column 1),
// drawing 13 (column 2).
struct ColumnScene
{
    // Declared first, so the setting is off before the scene is built and is restored after the
    // scene is gone.
    SoundColumns columns;
    CDopeSheetObj scene{1};
    AS_DrawingLevelObj* first = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Run"), 11);
    AS_DrawingLevelObj* second = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), 13);
    ColumnScene()
    {
        second->GetCommon()->InsertDrawing(5)->SetNameSuffix(UT_String("5"));
        second->SetCellDrawingId(5, 2, 1);
        scene.AddLevel(second);
        scene.AddLevel(new SceneTestLevel(12, eSoundLevel));
        scene.AddLevel(first);
        scene.AddLevel(new SceneTestLevel(10, ePegLevel));
    }
    AS_SPCompositionOrder* order() { return scene.GetSPCompositionOrder(); }
};

} // namespace

TEST(AS_DopeSheetCellIterator, converts_selection_and_position_to_columns)
{
    ColumnScene s;
    ASSERT_EQ(s.order()->GetVisibleSize(AS_COVisIdx::eGroup3), 3);
    AS_CellIterator src(&s.scene, s.order());
    // Selects frames 2 to 4 on nodes 0 to 3. Without the peg, nodes 1 to 3 become columns 0 to 2,
    // and the frames read back as start 2, length 3.
    src.SetSelection(AS_COVisIdx::eGroup1, 2, 0, 4, 3);
    src.SetCurrentPos(3, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    const AS_DopeSheetCellIterator columns(src);
    EXPECT_EQ(columns.GetSelectionGroup(), AS_COVisIdx::eGroup3);
    EXPECT_EQ(columns.GetAbsoluteSelection().GetLevels(), (std::vector<std::int32_t>{0, 1, 2})) << "the peg is dropped";
    EXPECT_EQ(*columns.GetAbsoluteSelection().GetFramesOf(2), AS_FramesSelection(2, 3));
    EXPECT_EQ(columns.GetCurrentPos().visIdx.group, AS_COVisIdx::eGroup3);
    EXPECT_EQ(columns.GetCurrentPos().visIdx.index, -1) << "a position on a peg names no column";
    EXPECT_EQ(columns.GetCurrentFrame(), 3);
    EXPECT_EQ(columns.GetSelectionType(), AS_CellIterator::eSelDrawing | AS_CellIterator::eSelSound);

    AS_DopeSheetCellIterator group3{AS_CellIterator(&s.scene, s.order())};
    ASSERT_EQ(group3.GetSelectionGroup(), AS_COVisIdx::eGroup3);
    group3.SelectSplinePoint(s.first, 7);
    EXPECT_EQ(group3.GetAbsoluteSelection().GetLevels(), (std::vector<std::int32_t>{0}));
    // The cast to the base picks the converting constructor; without it the copy constructor would
    // run and the conversion would go untested.
    const AS_DopeSheetCellIterator copy(static_cast<const AS_CellIterator&>(group3));
    EXPECT_EQ(copy.GetSelectedSplinePointIndex(), 7) << "an iterator in group 3 is copied unchanged";
    EXPECT_EQ(copy.GetAbsoluteSelection(), group3.GetAbsoluteSelection());
}

TEST(AS_DopeSheetCellIterator, cell_names_and_selections_with_cells)
{
    ColumnScene s;
    AS_DopeSheetCellIterator it{AS_CellIterator(&s.scene, s.order())};
    it.SetCurrentPos(2, AS_COVisIdx(AS_COVisIdx::eGroup3, 1));
    EXPECT_EQ(it.GetCellName(), UT_String("NoLevel")) << "a sound column";
    it.SetCurrentPos(2, AS_COVisIdx(AS_COVisIdx::eGroup3, 2));
    EXPECT_EQ(it.GetCellName(), UT_String("Walk-5"));
    it.SetCurrentPos(1, AS_COVisIdx(AS_COVisIdx::eGroup3, 2));
    EXPECT_EQ(it.GetCellName(), UT_String()) << "an empty cell";

    it.SetSelection(AS_COVisIdx::eGroup3, 0, 0, 3, 0);
    EXPECT_FALSE(it.SelectionWithCells()) << "empty cells only";
    // Widening the selection from column 0 to columns 0 to 2 takes in the one filled cell, drawing
    // 5 at frame 2 of Walk.
    it.SetSelection(AS_COVisIdx::eGroup3, 0, 0, 3, 2);
    EXPECT_TRUE(it.SelectionWithCells());
    it.SetEmptySelection();
    EXPECT_FALSE(it.SelectionWithCells());
}
