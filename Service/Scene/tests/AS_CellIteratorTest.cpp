/*
 * Checks the iterator that holds a selection of levels and frames in a scene together with a
 * current position. The selection is either a block of cells or whole levels, and bounded steps
 * stay inside it while the unbounded ones walk the scene. Levels are addressed by a group and an
 * index within that group, so one level can have different indices in different groups. A global
 * iterator is shared by the process, counts in group 1 and follows the current scene, so tests
 * that use it or the static settings must put them back or detach it.
 */
#include "Service/Scene/AS_CellIterator.h"

#include "Service/Scene/AS_DopeSheetObservable.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/tests/SceneTestLevel.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using G = AS_COVisIdx;

// Group 1 covers the levels of every kind used here, so its index equals the place in the list
// given to IteratorScene.
AS_COVisIdx V1(int i)
{
    return AS_COVisIdx(G::eGroup1, i);
}

// A scene whose level tree lists the given levels in this order.
struct IteratorScene
{
    CDopeSheetObj scene{1};
    // Dereferences the scene's order, so it is valid for as long as the scene lives.
    AS_SPCompositionOrder& order() { return *scene.GetSPCompositionOrder(); }
    explicit IteratorScene(std::vector<AS_DopeSheetLevelObj*> levels)
    {
        // A newly added level goes to the front of the tree, so the list is added from its last
        // entry to its first. For {10, 11}, level 11 goes in first and 10 then lands before it at
        // index 0.
        for (auto it = levels.rbegin(); it != levels.rend(); ++it)
            scene.AddLevel(*it);
    }
};

// A vector level exposing drawing ids frame by frame (-1: empty).
AS_DrawingLevelObj* DrawingLevel(DopeSheetLevelId id, std::vector<int> cells)
{
    AS_DrawingLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), id);
    // Remembers which drawings exist, as one drawing can be shown in many cells. For {1, 1, -1, 2}
    // drawings 1 and 2 are inserted once, and frames 0, 1 and 3 are exposed.
    std::set<int> made;
    for (std::size_t f = 0; f < cells.size(); ++f) {
        if (cells[f] < 0)
            continue;
        // insert reports true the first time an id is seen. The drawing is added to the shared
        // data before the cell that refers to it is set.
        if (made.insert(cells[f]).second)
            level->GetCommon()->InsertDrawing(cells[f]);
        level->SetCellDrawingId(cells[f], unsigned(f), 1);
    }
    return level;
}

// Restores the static settings when the test ends, including an early return from a failed ASSERT,
// so changed values do not leak into later tests.
struct ConfigReset
{
    ~ConfigReset() { UT_Config<UT_ConfigCore>::Reset(); }
};

} // namespace

TEST(AS_CellIterator, a_new_attached_iterator_holds_one_cell_in_block_mode)
{
    IteratorScene s({DrawingLevel(10, {1, 1}), DrawingLevel(11, {2})});
    const AS_CellIterator it(&s.scene, &s.order());
    EXPECT_TRUE(it.IsOneCellSelection());
    EXPECT_FALSE(it.IsWholeLevels());
    EXPECT_EQ(it.GetSelectionGroup(), G::eGroup1);
    EXPECT_EQ(it.GetCurrentLevelId(), 10);
    EXPECT_EQ(it.GetSelectionType(), AS_CellIterator::eSelDrawing);

    // Without a scene the accessors answer with placeholder values instead of failing, so callers
    // can query an iterator before it is attached.
    const AS_CellIterator detached;
    EXPECT_TRUE(detached.IsEmptySelection());
    EXPECT_EQ(detached.GetCurrentLevelPtr(), nullptr);
    EXPECT_EQ(detached.GetCurrentLevelId(), AS_NoLevelId);
    EXPECT_EQ(detached.GetCurrentLevelName(), UT_String("NoLevel"));
}

TEST(AS_CellIterator, blocks_and_empty_selections)
{
    IteratorScene s({DrawingLevel(10, {1}), DrawingLevel(11, {1}), DrawingLevel(12, {1}), DrawingLevel(13, {1})});
    AS_CellIterator it(&s.scene, &s.order());
    // The arguments run top frame, left level, bottom frame, right level. The left index 3 lies
    // beyond the right index 1, so the block is empty; the ends are not swapped.
    it.SetSelection(G::eGroup1, 0, 3, 4, 1);
    EXPECT_TRUE(it.IsEmptySelection()) << "levels 3..1 select nothing";
    EXPECT_EQ(it.GetSelectionType(), 0);
    EXPECT_FALSE(it.IsWholeLevels());

    // This overload takes indices that carry their group. Level id 12 is index 2, inside 1 to 2,
    // whereas index 1 of group 2 is refused although the number itself is in range.
    it.SetSelection(2, V1(1), 5, V1(2));
    EXPECT_EQ(it.GetTopFrame(), 2);
    EXPECT_EQ(it.GetBottomFrame(), 5);
    EXPECT_EQ(it.GetLeftIdx().index, 1);
    EXPECT_EQ(it.GetRightIdx().index, 2);
    EXPECT_TRUE(it.IsLevelSelected(DopeSheetLevelId(12)));
    EXPECT_FALSE(it.IsLevelSelected(AS_COVisIdx(G::eGroup2, 1))) << "another group";

    // Unlike the reversed block above, an explicit empty selection counts as whole levels. Its
    // frames go to 0 and its left index to -1, and TopLeft returns false, so a walk starting there
    // ends at once.
    it.SetEmptySelection();
    EXPECT_EQ(it.GetTopFrame(), 0);
    EXPECT_EQ(it.GetBottomFrame(), 0);
    EXPECT_EQ(it.GetLeftIdx().index, -1);
    EXPECT_FALSE(it.TopLeft());
    EXPECT_TRUE(it.IsWholeLevels());

    const CSelection before = it.GetCurrentPos();
    it.SetSelection(AS_COVisIdxCol{}, 0, 3);
    EXPECT_TRUE(it.IsEmptySelection()) << "an empty collection changes nothing";
    EXPECT_EQ(it.GetCurrentPos(), before);
    it.SetSelection(AS_COVisIdxCol{V1(0), AS_COVisIdx(G::eGroup3, 2), V1(3)}, 1, 2);
    EXPECT_EQ(it.GetAbsoluteSelection().GetLevels(), (std::vector<std::int32_t>{0, 3}))
        << "entries of another group are passed over";
}

TEST(AS_CellIterator, whole_levels_span_the_cells_and_the_element_peg)
{
    // The drawings occupy frames 4 to 9 and the level's own keyframes 2 to 4. A whole-level
    // selection takes the union of both, hence 2 to 9.
    AS_DrawingLevelObj* level = DrawingLevel(10, {-1, -1, -1, -1, 1, 1, 1, 2, 2, 2});
    level->SetFirstkeyframe(2);
    level->SetKeyframeDuration(3);
    IteratorScene s({level, new SceneTestLevel(11, ePegLevel)});
    AS_CellIterator it(&s.scene, &s.order());
    it.SetSelection(V1(0));
    EXPECT_TRUE(it.IsWholeLevels());
    EXPECT_EQ(it.GetTopFrame(), 2);
    EXPECT_EQ(it.GetBottomFrame(), 9);
    // A drawing level carries its own peg, so it answers both as an element and as a peg base, but
    // it is not a peg level in its own right.
    EXPECT_EQ(it.GetCurrentBaseLevelElementPtr(), level);
    EXPECT_NE(it.GetCurrentPegLevelBasePtr(), nullptr);
    EXPECT_EQ(it.GetCurrentPegLevelPtr(), nullptr);

    // The new drawing is exposed at the current position, so the position must be set first.
    // Frames 2 and 3 were both empty, and frame 2 has to stay so.
    it.SetCurrentPos(3, V1(0));
    AS_DopeSheetDrawingObj* made = it.CreateDrawing(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(level->GetDrawing(3u), made) << "exposed at the position for one frame";
    EXPECT_EQ(level->GetDrawing(2u), nullptr);
}

TEST(AS_CellIterator, the_selection_type_is_the_kinds_of_the_selected_levels)
{
    // The type is a set of bits, one for each kind, with vector, bitmap and page levels sharing
    // bit 1.
    const struct
    {
        AS_DopeSheetLevelType kind;
        int type;
    } rows[] = {
        {eVectorDrawingLevel, 1}, {ePegLevel, 2}, {eCameraLevel, 4}, {eSoundLevel, 8},
        {eMediaLinkLevel, 16},    {eEffectLevel, 32}, {eParameterGroupLevel, 64}, {eSkeletonLevel, 128},
        {eBoneLevel, 256},        {eBitmapLevel, 1},  {ePageLevel, 1},
    };
    for (const auto& row : rows) {
        IteratorScene s({new SceneTestLevel(10, row.kind), new SceneTestLevel(11, ePegLevel)});
        AS_CellIterator it(&s.scene, &s.order());
        it.SetSelection(V1(0));
        EXPECT_EQ(it.GetSelectionType(), row.type) << row.kind;
        // Adding the peg level combines its bit 2 with the first: a sound level gives 8 | 2 = 10,
        // and a peg level stays at 2.
        it.AddToSelection(V1(1));
        EXPECT_EQ(it.GetSelectionType(), row.type | 2) << row.kind;
    }

    IteratorScene s({DrawingLevel(10, {1}), new SceneTestLevel(11, eSoundLevel)});
    AS_CellIterator it(&s.scene, &s.order());
    // Selecting a point replaces the kind bits altogether: 512 for a spline point and 1024 for a
    // frame point, without the drawing bit 1. The two exclude each other, so the frame point reads
    // -1 here.
    it.SelectSplinePoint(s.scene.GetLevelPtr(10), 3);
    EXPECT_EQ(it.GetSelectionType(), 512);
    EXPECT_EQ(it.GetSelectedSplinePointIndex(), 3);
    EXPECT_EQ(it.GetSelectedFramePoint(), -1);
    it.SelectFramePoint(s.scene.GetLevelPtr(10), 4);
    EXPECT_EQ(it.GetSelectionType(), 1024);
    EXPECT_EQ(it.GetSelectedFramePoint(), 4);
    // The earlier frame point 4 is dropped too, so a refused selection does not leave the old one
    // behind.
    it.SelectFramePoint(s.scene.GetLevelPtr(11), 4);
    EXPECT_TRUE(it.IsEmptySelection()) << "a sound level carries no points";
    EXPECT_EQ(it.GetSelectedFramePoint(), -1);
}

TEST(AS_CellIterator, removing_from_the_selection)
{
    IteratorScene s({DrawingLevel(10, {1}), DrawingLevel(11, {1}), DrawingLevel(12, {1})});
    AS_CellIterator it(&s.scene, &s.order());
    it.SetSelection(V1(1));
    it.RemoveFromSelection(V1(2));
    EXPECT_TRUE(it.IsLevelSelected(V1(1))) << "a single level: another index changes nothing";
    it.RemoveFromSelection(V1(1));
    EXPECT_TRUE(it.IsEmptySelection());

    it.SetSelection(AS_COVisIdxCol{V1(0), V1(1), V1(2)});
    // Puts the position on the level about to be removed. Levels 0 and 2 remain, and the position
    // has to land on a selected one, so it goes to 0.
    it.SetCurrentPos(0, V1(1));
    it.RemoveFromSelection(V1(1));
    EXPECT_EQ(it.GetAbsoluteSelection().GetLevels(), (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(it.GetCurrentPos().visIdx.index, 0) << "the position moves to the lowest remaining";
}

TEST(AS_CellIterator, a_full_walk_visits_exactly_the_selected_cells)
{
    IteratorScene s({DrawingLevel(10, {1}), DrawingLevel(11, {1}), DrawingLevel(12, {1}), DrawingLevel(13, {1})});
    AS_CellIterator it(&s.scene, &s.order());
    // Frames 3 to 5 on levels 1 to 2, so six cells are expected.
    it.SetSelection(G::eGroup1, 3, 1, 5, 2);
    std::vector<std::pair<int, int>> visited;
    // The pattern for visiting a selection: NextTopLevel runs only once NextFrame has failed at
    // the bottom frame, and it also returns to the top frame. From (1, 5) the walk therefore goes
    // on at (2, 3).
    for (bool more = it.TopLeft(); more; more = it.NextFrame() || it.NextTopLevel())
        visited.emplace_back(it.GetCurrentPos().visIdx.index, it.GetCurrentFrame());
    const std::vector<std::pair<int, int>> expected{{1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {2, 5}};
    EXPECT_EQ(visited, expected);

    ASSERT_TRUE(it.FirstLevel());
    EXPECT_EQ(it.GetCurrentPos().visIdx.index, 1);
    it.SetCurrentFrame(5);
    // The result tells whether the position moved, not whether a first frame exists. The second
    // call finds frame 3 already current and returns false.
    EXPECT_TRUE(it.FirstFrame());
    EXPECT_EQ(it.GetCurrentFrame(), 3);
    EXPECT_FALSE(it.FirstFrame()) << "already there";
}

TEST(AS_CellIterator, the_drawing_steps_skip_cells_that_show_the_starting_drawing)
{
    //                     0  1  2   3  4  5  6  7
    IteratorScene s({DrawingLevel(10, {1, 1, -1, 1, 2, 2, -1, 3}), new SceneTestLevel(11, ePegLevel)});
    AS_CellIterator it(&s.scene, &s.order());
    // From frame 0 with drawing 1, the step passes frame 1, the empty frame 2 and frame 3, which
    // shows drawing 1 again, and stops at 4. An empty cell is no stop, so the next step passes 5
    // and 6 and reaches 7.
    ASSERT_TRUE(it.NextDrawingUnbounded());
    EXPECT_EQ(it.GetCurrentFrame(), 4);
    ASSERT_TRUE(it.NextDrawingUnbounded());
    EXPECT_EQ(it.GetCurrentFrame(), 7);
    EXPECT_FALSE(it.NextDrawingUnbounded());
    // Going back from 7, frame 5 is the first to show another drawing, and the step continues to
    // where that run begins, at 4. From there drawing 1 is found at 3, and the empty frame 2 ends
    // its run, so it does not reach back to 0.
    ASSERT_TRUE(it.PreviousDrawingUnbounded());
    EXPECT_EQ(it.GetCurrentFrame(), 4) << "to the first frame of that exposure";
    ASSERT_TRUE(it.PreviousDrawingUnbounded());
    EXPECT_EQ(it.GetCurrentFrame(), 3);
    EXPECT_FALSE(it.PreviousDrawingUnbounded()) << "frames 0 and 1 show the starting drawing";

    // The bounded step searches in the same way but stays within the selected frames 0 to 5.
    it.SetSelection(G::eGroup1, 0, 0, 5, 0);
    it.SetCurrentPos(0, V1(0));
    ASSERT_TRUE(it.NextDrawing());
    EXPECT_EQ(it.GetCurrentFrame(), 4);
    EXPECT_FALSE(it.NextDrawing()) << "frame 7 lies past the bottom frame";

    it.SetCurrentPos(0, V1(1));
    EXPECT_FALSE(it.NextDrawingUnbounded()) << "not a drawing level";
}

TEST(AS_CellIterator, the_unbounded_step_stops_growing_at_the_limit_and_still_succeeds)
{
    ConfigReset reset;
    IteratorScene s({DrawingLevel(10, std::vector<int>(21, 1))});
    AS_CellIterator it(&s.scene, &s.order());
    // The last drawing is at frame 20, so the limit is 20 + 10 = 30. Of the 40 steps, 30 move and
    // the last 10 stay put, yet they return true as well. A loop that waits for false would not
    // end here.
    UT_Config<UT_ConfigCore>::_intConfigs[UT_ConfigCore::eEmptyFramesAfterLast] = 10;
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(it.NextFrameUnbounded());
    EXPECT_EQ(it.GetCurrentFrame(), 30);
    // With the bound off, the same step goes past the limit to 31.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eBoundedFrameNavigation] = false;
    EXPECT_TRUE(it.NextFrameUnbounded());
    EXPECT_EQ(it.GetCurrentFrame(), 31);

    // Goes back from the empty frame 31 to the last exposed one, 20. As with FirstFrame, a second
    // call returns false because nothing moves.
    EXPECT_TRUE(it.LastDrawableFrame());
    EXPECT_EQ(it.GetCurrentFrame(), 20);
    EXPECT_TRUE(it.IsLastDrawableFrame());
    EXPECT_FALSE(it.LastDrawableFrame());
    EXPECT_FALSE(it.PreviousLevelUnbounded());
    EXPECT_FALSE(it.NextLevelUnbounded());
}

TEST(AS_CellIterator, full_iterations_select_every_level)
{
    IteratorScene s({DrawingLevel(10, {1, 1, 1}), DrawingLevel(11, {1, 1, 1, 1, 1, 1})});
    AS_CellIterator it(&s.scene, &s.order());
    // The argument picks the end to start from: false begins at the last frame of the last level,
    // true at the first frame of the first. The frames run to 5, the end of the longer level,
    // although the other stops at 2.
    ASSERT_TRUE(it.BeginFullIteration(false));
    EXPECT_EQ(it.GetAbsoluteSelection().GetNumberOfLevels(), 2);
    EXPECT_EQ(it.GetCurrentPos(), CSelection(5, V1(1)));
    ASSERT_TRUE(it.BeginVisibleFullIteration(true));
    EXPECT_EQ(it.GetCurrentPos(), CSelection(0, V1(0)));
    EXPECT_EQ(it.GetBottomFrame(), 5);
}

TEST(AS_CellIterator, children_and_selected_parents)
{
    IteratorScene s({AS_PegLevelObj::BuildPeg(UT_String("Peg"), 10, 5), DrawingLevel(11, {1}),
                     new SceneTestLevel(12, eSoundLevel)});
    AS_SPCompositionOrder& order = s.order();
    // Hangs the drawing and the sound level under the peg. The peg still comes first, so the
    // indices 0, 1 and 2 remain valid.
    ASSERT_TRUE(order.ChangeParent(1, 0));
    ASSERT_TRUE(order.ChangeParent(2, 0));
    AS_CellIterator it(&s.scene, &order);
    it.SetSelection(AS_COVisIdxCol{V1(0), V1(1)});
    bool selected = false;
    // The return value tells whether the level has children, and the second argument receives
    // whether a child is selected. One is enough: the sound level under the same peg is not
    // selected.
    EXPECT_TRUE(it.HasChildren(V1(0), selected, false));
    EXPECT_TRUE(selected);
    EXPECT_TRUE(it.HasSelectedParent(V1(1)));
    // With true as the last argument, selected children are taken out of the selection, so an
    // operation on the parent does not reach them a second time.
    EXPECT_TRUE(it.HasChildren(V1(0), selected, true));
    EXPECT_FALSE(it.IsLevelSelected(V1(1))) << "removed on request";
    EXPECT_FALSE(it.HasChildren(V1(1), selected, false));
    EXPECT_FALSE(it.HasSelectedParent(V1(0)));
}

TEST(AS_CellIterator, sound_media_and_effect_accessors_and_drop_shadow_parents)
{
    ConfigReset reset;
    AS_EffectLevel* shadow = AS_EffectLevel::BuildLevel(UT_String("Shadow"), 10, new FX_DropShadow());
    AS_EffectLevel* blur = AS_EffectLevel::BuildLevel(UT_String("Blur"), 11, new FX_BlurEffect());
    AS_SoundLevel* sound = AS_SoundLevel::BuildLevel(UT_String("Sound"), 14);
    IteratorScene s({shadow, DrawingLevel(12, {1}), blur, AS_MediaLinkLevelObj::BuildLevel(UT_String("M"), 13), sound});
    AS_SPCompositionOrder& order = s.order();
    // The drawing goes under the shadow and the media link under the blur. Both effects are then
    // selected, so the two children differ in the kind of their parent alone.
    ASSERT_TRUE(order.ChangeParent(1, 0));
    ASSERT_TRUE(order.ChangeParent(3, 2));
    AS_CellIterator it(&s.scene, &order);
    it.SetSelection(AS_COVisIdxCol{V1(0), V1(2)});
    EXPECT_TRUE(it.HasSelectedParent(V1(1))) << "a drop shadow pegs its children";
    EXPECT_FALSE(it.HasSelectedParent(V1(3))) << "a blur does not";

    const struct
    {
        int index;
        bool effect, media, sound;
    } rows[] = {{0, true, false, false}, {3, false, true, false}, {4, false, false, true}, {1, false, false, false}};
    for (const auto& row : rows) {
        // These accessors follow the current position, not the selection, which stays on the two
        // effects throughout. Index 1 is a drawing level, so none of the three answers.
        it.SetCurrentPos(0, V1(row.index));
        EXPECT_EQ(it.GetCurrentEffectLevelPtr() != nullptr, row.effect) << row.index;
        EXPECT_EQ(it.GetCurrentMediaLinkLevelPtr() != nullptr, row.media) << row.index;
        EXPECT_EQ(it.GetCurrentSoundLevelPtr() != nullptr, row.sound) << row.index;
    }
    // With setting 65 off, the tree's sound level answers wherever the position is.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCurrentSoundLevelLookup] = false;
    it.SetCurrentPos(0, V1(1));
    EXPECT_EQ(it.GetCurrentSoundLevelPtr(), sound);
    // This setting outranks the lookup one: with sound commands off there is no current sound
    // level, even though the tree still holds one.
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eSoundCommands] = false;
    EXPECT_EQ(it.GetCurrentSoundLevelPtr(), nullptr);
}

TEST(AS_CellIterator, a_local_copy_keeps_its_group_the_global_one_counts_in_group_1)
{
    IteratorScene s({new SceneTestLevel(10, ePegLevel), DrawingLevel(11, {1}), DrawingLevel(12, {1})});
    // Group 3 leaves out the peg and lists the two drawing levels, so its index 1 is the level
    // with index 2 in group 1.
    ASSERT_EQ(s.order().GetVisibleSize(G::eGroup3), 2);
    AS_CellIterator local(&s.scene, &s.order());
    local.SetSelection(G::eGroup3, 0, 1, 0, 1);
    local.SetCurrentPos(0, AS_COVisIdx(G::eGroup3, 1));
    EXPECT_EQ(local.GetSelectionGroup(), G::eGroup3);
    EXPECT_EQ(local.GetCurrentLevelIdx(G::eGroup1).index, 2);

    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    // Assigning to the global iterator translates both the selection and the position: index 1 of
    // group 3 becomes index 2 of group 1. A plain copy of the numbers would point at the wrong
    // level.
    global = local;
    EXPECT_EQ(global.GetSelectionGroup(), G::eGroup1);
    EXPECT_EQ(global.GetAbsoluteSelection().GetLevels(), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(global.GetCurrentPos().visIdx.group, G::eGroup1);
    EXPECT_EQ(global.GetCurrentPos().visIdx.index, 2);
    // A selection made directly on the global iterator is translated as well: index 0 of group 3
    // becomes 1.
    global.SetSelection(G::eGroup3, 0, 0, 0, 0);
    EXPECT_EQ(global.GetSelectionGroup(), G::eGroup1);
    EXPECT_EQ(global.GetAbsoluteSelection().GetLevels(), (std::vector<std::int32_t>{1}));
    // The global iterator outlives this test's scene, so it must be detached before the scene is
    // destroyed or it would keep pointers to it.
    global.Initialize(nullptr, nullptr);
}

TEST(AS_CellIterator, removing_the_last_level_collapses_the_global_selection)
{
    CAnimationSetObj project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Scene"));
    scene->AddLevel(DrawingLevel(20, {1}));
    scene->AddLevel(DrawingLevel(21, {1}));
    scene->AddLevel(DrawingLevel(22, {1}));
    // Making the scene current attaches the global iterator to it, as the ASSERT below confirms
    // before the iterator is used.
    project.SetCurrentDopeSheet(scene);
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    ASSERT_EQ(global.GetDopeSheet(), scene);
    // Taken from the tree's size, so the check holds whatever else a new scene may list.
    const int last = scene->GetSPCompositionOrder()->GetSize() - 1;
    global.SetSelection(V1(last));
    global.SetCurrentPos(3, V1(last));
    AS_DopeSheetLevelObj* gone = scene->GetSPCompositionOrder()->GetLevelPtr(unsigned(last));
    scene->DeleteLevel(gone->GetLevelId(), false);
    // The level is already out of the tree when the removal is announced, so the iterator finds
    // its index past the end. It falls back to a single cell on the new last level, and its frame
    // goes from 3 to 0.
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelRemoved, *scene, nullptr);
    EXPECT_TRUE(global.IsOneCellSelection());
    EXPECT_EQ(global.GetAbsoluteSelection().GetLevels(), (std::vector<std::int32_t>{last - 1}));
    EXPECT_EQ(global.GetCurrentPos(), CSelection(0, V1(last - 1)));
}

TEST(AS_CellIterator, a_copied_selection_brings_its_type_and_point)
{
    IteratorScene s({DrawingLevel(10, {1}), new SceneTestLevel(11, ePegLevel)});
    AS_CellIterator peg(&s.scene, &s.order());
    peg.SetSelection(V1(1));
    AS_CellIterator target(&s.scene, &s.order());
    ASSERT_EQ(target.GetSelectionType(), AS_CellIterator::eSelDrawing);
    // The type must travel with the levels. If the target kept its own, it would still report a
    // drawing selection while its one selected level is a peg.
    target.CopySelection(peg);
    EXPECT_EQ(target.GetSelectionType(), AS_CellIterator::eSelPeg);
    EXPECT_TRUE(target.IsWholeLevels());

    AS_CellIterator point(&s.scene, &s.order());
    point.SelectSplinePoint(s.scene.GetLevelPtr(10), 3);
    // A point selection also brings its index, and it replaces the peg type left by the first
    // copy.
    target.CopySelection(point);
    EXPECT_EQ(target.GetSelectionType(), AS_CellIterator::eSelSplinePoint);
    EXPECT_EQ(target.GetSelectedSplinePointIndex(), 3);
}
