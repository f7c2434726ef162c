/*
 * Exercises drawing levels end to end: retiming, inserting and deleting cells, naming drawings,
 * storing and reloading, cloning, dropping properties, and the pivot a peg takes from its child.
 * Most tests build a small vector level from a list of drawing ids, apply one operation, and
 * compare the resulting ids cell by cell. Cells hold only ids, while the drawings live in the
 * common data reached through GetCommon(), so a cell can name a drawing that does not exist. The
 * sound level test also changes process-wide state, which it must put back before it ends.
 */
#include "Service/Scene/AS_DrawingLevelObj.h"

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/Scene/tests/SceneTestLevel.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/tests/SceneBytes.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A vector level whose cells show the ids given (-1 empty); every id but
// -1 names an existing drawing unless listed as missing.
std::unique_ptr<AS_VectorGraphicLevelObj> LevelWithCells(const std::vector<int>& ids,
                                                         const std::vector<int>& missing = {})
{
    // BuildLevel hands back a raw pointer that the caller owns, so it goes straight into a
    // unique_ptr.
    std::unique_ptr<AS_VectorGraphicLevelObj> level(AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), 2001));
    for (std::size_t f = 0; f < ids.size(); ++f) {
        // Empty cells are written too, so -1 entries at the end of the list still count as cells:
        // {1002, -1} gives a level of two cells, not one.
        level->SetCellDrawingId(ids[f], unsigned(f));
        // An id in missing stays in its cell but gets no drawing, which is how the tests build a
        // dangling reference. A repeated id reaches InsertDrawing once per cell, so that call has
        // to accept an id it already holds.
        if (ids[f] != -1 && std::find(missing.begin(), missing.end(), ids[f]) == missing.end())
            level->GetCommon()->InsertDrawing(ids[f]);
    }
    return level;
}

// Flattens the cells to their ids so that a failed comparison prints plain numbers; annotations
// are not compared this way.
std::vector<int> CellIds(const AS_DrawingLevelObj& level)
{
    std::vector<int> ids;
    for (const CDopeSheetCellObj& cell : level.GetCells())
        ids.push_back(cell.GetDrawingId());
    return ids;
}

} // namespace

// One retiming request and its outcome. The window starts at frame and spans count cells, and
// timing is the new length of each exposure in it. An empty after means the cells must stay as
// they were, so a case that really expects zero cells cannot be written with this struct.
struct TimingCase
{
    const char* name;
    unsigned frame;
    int count;
    int timing;
    std::vector<int> after;
    int first;
    int end;
};

class DrawingLevelTiming : public ::testing::TestWithParam<TimingCase>
{};

TEST_P(DrawingLevelTiming, retimes_the_exposures_of_the_window)
{
    const TimingCase& c = GetParam();
    const std::vector<int> before{5, 5, 5, 7, 7, -1, -1, 9};
    auto level = LevelWithCells(before);
    // Both start at 0 so that the -1 expected from a refused request proves SetTiming wrote them,
    // rather than leaving them alone.
    int first = 0;
    int end = 0;
    level->SetTiming(c.frame, c.count, c.timing, first, end);
    EXPECT_EQ(CellIds(*level), c.after.empty() ? before : c.after);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(end, c.end);
}

// Traced on {5,5,5,7,7,-1,-1,9}: a window at frame 1 moves back to 0, where the run of 5 begins,
// and that run shrinks from three frames to two, giving the span 0 to 2 with the end exclusive.
// From frame 3 with count 4, the two 7s and the two empty cells use up the count, so 7 shrinks to
// one frame, the empties keep their length, 9 is untouched and the end is 3 + 1 + 2 = 6.
INSTANTIATE_TEST_SUITE_P(
    DrawingLevel, DrawingLevelTiming,
    ::testing::Values(TimingCase{"window_moves_back_to_its_exposure", 1, 2, 2, {5, 5, 7, 7, -1, -1, 9}, 0, 2},
                      TimingCase{"empty_cells_consume_the_window", 3, 4, 1, {5, 5, 5, 7, -1, -1, 9}, 3, 6},
                      TimingCase{"runs_grow", 0, 3, 4, {5, 5, 5, 5, 7, 7, -1, -1, 9}, 0, 4},
                      TimingCase{"past_the_end", 8, 2, 2, {}, -1, -1},
                      TimingCase{"no_timing_below_one_frame", 0, 2, 0, {}, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AS_DrawingLevelObj, exposures_and_range_timings)
{
    auto level = LevelWithCells({5, 5, 5, -1, -1, 9, -1, -1});
    // The frame is passed by reference and moved to the start of its exposure: 2 lies in the run
    // of 5 over frames 0 to 2, so it comes back as 0 with length 3. A run of empty cells between
    // drawings counts as an exposure too.
    int frame = 2;
    EXPECT_EQ(level->GetCurrentExposure(frame), 3);
    EXPECT_EQ(frame, 0);
    frame = 3;
    EXPECT_EQ(level->GetCurrentExposure(frame), 2);
    EXPECT_EQ(frame, 3);
    // Empty cells after the last drawing are not grouped: frame 7 reports 1 although frames 6 and
    // 7 are both empty. A frame beyond the cells also reports 1 and is left unchanged.
    frame = 7;
    EXPECT_EQ(level->GetCurrentExposure(frame), 1);
    frame = 30;
    EXPECT_EQ(level->GetCurrentExposure(frame), 1);
    EXPECT_EQ(frame, 30);
    std::vector<int> timings;
    // The range begins inside the first run, yet that run counts in full, so the total is 3 + 2 +
    // 1 = 6 rather than the five frames from 1 to 5.
    EXPECT_EQ(level->GetRangeTiming(1, 5, timings), 6);
    EXPECT_EQ(timings, (std::vector<int>{3, 2, 1}));
}

TEST(AS_DrawingLevelObj, creates_cells_inserting_or_overwriting)
{
    auto inserted = LevelWithCells({1, 2, 3, 4});
    // Inserting far past the end pads the level first. The expected size is 13, one more than
    // frame 10 plus the two new cells.
    inserted->CreateCells(10, true, 2);
    EXPECT_EQ(inserted->GetCells().size(), 13u);
    auto overwritten = LevelWithCells({1, 2, 3, 4});
    // Overwriting may run past the end: five cells from frame 2 replace 3 and 4 and grow the level
    // to seven cells.
    overwritten->CreateCells(2, false, 5);
    EXPECT_EQ(CellIds(*overwritten), (std::vector<int>{1, 2, -1, -1, -1, -1, -1}));
    auto reset = LevelWithCells({1, 2, 3, 4});
    // Overwriting resets the whole cell, so the annotation must vanish along with the drawing id.
    reset->SetCellAnnotation(1, UT_String("note"));
    reset->CreateCells(1, false, 2);
    EXPECT_EQ(CellIds(*reset), (std::vector<int>{1, -1, -1, 4}));
    EXPECT_EQ(reset->GetCellAnnotation(1), UT_String());
}

TEST(AS_DrawingLevelObj, deletes_cells_by_the_drop_modes_kind_and_flags)
{
    DD_DropMode remove;
    // Delete kind 0 closes the gap, so later cells move up and the level gets shorter. The default
    // mode below blanks the cells in place and keeps the length.
    remove.SetDeleteKind(0);
    auto closed = LevelWithCells({1, 2, 3, 4, 5, 6, 7, 8});
    closed->DeleteCells(2, 2, remove);
    EXPECT_EQ(CellIds(*closed), (std::vector<int>{1, 2, 5, 6, 7, 8}));

    DD_DropMode blank;
    auto blanked = LevelWithCells({1, 2, 3, 4, 5, 6, 7, 8});
    blanked->DeleteCells(2, 2, blank);
    EXPECT_EQ(CellIds(*blanked), (std::vector<int>{1, 2, -1, -1, 5, 6, 7, 8}));

    DD_DropMode extend;
    // With exposure extension the freed cells take the drawing just before the range: frame 1
    // shows 2, so frames 2 and 3 become 2 as well.
    extend.SetFunction(DD_DropMode::eExposureExtension, true);
    auto extended = LevelWithCells({1, 2, 3, 4, 5, 6, 7, 8});
    extended->DeleteCells(2, 2, extend, -1);
    EXPECT_EQ(CellIds(*extended), (std::vector<int>{1, 2, 2, 2, 5, 6, 7, 8}));

    DD_DropMode noCells;
    // With the cells flag off the delete leaves the cells alone, whatever the range.
    noCells.SetFunction(DD_DropMode::eCells, false);
    auto untouched = LevelWithCells({1, 2, 3});
    untouched->DeleteCells(0, 2, noCells);
    EXPECT_EQ(CellIds(*untouched), (std::vector<int>{1, 2, 3}));
}

TEST(AS_DrawingLevelObj, an_exposure_remainder_delete_clears_the_cut_exposure_to_its_end)
{
    DD_DropMode mode;
    mode.SetFunction(DD_DropMode::eExposureExtension, true);
    mode.SetFunction(DD_DropMode::eExposureRemainder, true);
    auto level = LevelWithCells({4, 4, 6, 6, 6, 8});
    // Only one frame is asked for, but the cut run of 6 reaches from frame 2 to 4, so the range
    // widens to 3. The delete then fills all three with the preceding 4.
    EXPECT_EQ(level->ComputeDeleteCellsRange(2, 1, mode, -1), 3);
    level->DeleteCells(2, 1, mode, -1);
    EXPECT_EQ(CellIds(*level), (std::vector<int>{4, 4, 4, 4, 4, 8}));
    // A protected span at the range keeps the count.
    auto kept = LevelWithCells({4, 4, 6, 6, 6, 8});
    EXPECT_EQ(kept->GetNumberFrameToRemove(2, 1, 2), 1);
    // A cell naming a missing drawing is no exposure to extend.
    auto missing = LevelWithCells({4, 4, 6, 6}, {4});
    EXPECT_EQ(missing->GetNumberFrameToRemove(2, 1, -1), 1);
}

TEST(AS_DrawingLevelObj, frame_queries)
{
    // The only drawing sits at frame 12 of 14 cells. Range runs from first to last drawing, giving
    // 1, while ComputeMaxRange counts from frame 0 through the last drawing, giving 13; the
    // trailing empty cell adds to neither.
    auto single = LevelWithCells({-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 3, -1});
    EXPECT_EQ(single->FirstFrame(), 12);
    EXPECT_EQ(single->LastFrame(), 12);
    EXPECT_EQ(single->Range(), 1);
    EXPECT_EQ(single->ComputeMaxRange(), 13);
    EXPECT_EQ(LevelWithCells({})->Range(), 0);
    EXPECT_EQ(LevelWithCells({-1, -1})->Range(), 0);
    EXPECT_TRUE(single->IsEmpty(5, 2));
    // Frames 0 to 11 are empty, so the false result shows that the check reaches frame 12 itself;
    // the second argument is not a plain count of frames.
    EXPECT_FALSE(single->IsEmpty(0, 12));
    // A cell whose drawing is missing counts as empty, even though its id is not -1.
    EXPECT_TRUE(LevelWithCells({3, 3}, {3})->IsEmpty(0, 1));
    EXPECT_EQ(single->GetCellDrawingId(99), -1);
}

TEST(AS_DrawingLevelObj, drawings_are_made_and_named_through_the_shared_data)
{
    auto level = LevelWithCells({});
    // Ids are handed out in sequence starting at 1002. Without a given name the suffix is a
    // running number, so the second drawing is named "2".
    EXPECT_EQ(level->CreateDrawing(), 1002);
    EXPECT_EQ(level->CreateDrawing(), 1003);
    EXPECT_EQ(level->CreateDrawing(UT_String("A")), 1004);
    EXPECT_EQ(level->GetDrawing(DopeSheetDrawingId(1003))->GetNameSuffix(), UT_String("2"));
    EXPECT_EQ(level->FindDrawing(UT_String("A")), 1004);
    EXPECT_EQ(level->FindDrawing(UT_String("Z")), -1);

    // Naming cells past the end grows the level, leaving frame 0 empty. A name that matches no
    // drawing, such as "Z" below, empties the cell instead of creating a drawing.
    level->SetCellName(UT_String("A"), 1, 2);
    EXPECT_EQ(CellIds(*level), (std::vector<int>{-1, 1004, 1004}));
    EXPECT_EQ(level->GetCellName(1), UT_String("Walk-A"));
    AS_MediaName name;
    level->GetCellName(0, name);
    EXPECT_EQ(name.GetName(), UT_String("Walk"));
    EXPECT_EQ(name.GetNames(), (std::vector<UT_String>{UT_String()}));
    level->SetCellName(UT_String("Z"), 1, 1);
    EXPECT_EQ(CellIds(*level), (std::vector<int>{-1, -1, 1004}));

    // Deleting a drawing does not touch the cells: frame 2 keeps id 1004, so lookups through a
    // cell must cope with a null drawing, and its bounding box is empty.
    level->DeleteDrawing(1004);
    EXPECT_EQ(level->GetDrawing(2u), nullptr);
    EXPECT_EQ(level->GetCellDrawingId(2), 1004);
    EXPECT_TRUE(level->GetBBox(2).IsEmpty());
}

TEST(AS_DrawingLevelObj, the_name_list_sorts_numbers_before_text)
{
    auto level = LevelWithCells({});
    for (const char* suffix : {"10", "2", "1a", "b", "a"})
        level->CreateDrawing(UT_String(suffix));
    std::vector<AS_MediaName> names;
    level->GetNameCol(names);
    ASSERT_EQ(names.size(), 1u);
    // Leading digits compare by value, so 2 precedes 10, and "1a" sorts as 1. Names without
    // leading digits follow in text order; on equal numbers the bare one comes first, as with "10"
    // and "10a".
    EXPECT_EQ(names[0].GetNames(), (std::vector<UT_String>{UT_String("1a"), UT_String("2"), UT_String("10"),
                                                           UT_String("a"), UT_String("b")}));
    EXPECT_TRUE(AS_DrawingLevelObj::DrawingNameSortPred(UT_String("10"), UT_String("10a")));
    std::vector<AS_MediaName> none;
    LevelWithCells({})->GetNameCol(none);
    EXPECT_TRUE(none.empty());
}

TEST(AS_DrawingLevelObj, stores_its_property_block_after_the_element_block)
{
    auto level = LevelWithCells({1002, -1});
    level->SetCellAnnotation(0, UT_String("in"));
    level->SetDeformable(false);
    // The qualified call bypasses virtual dispatch and writes just the element part, so the
    // expected bytes follow that block without spelling it out here.
    Bytes want = SceneBytes::Written([&](CPersistentStore& s) { level->AS_BaseLevelElement::PropertyStore(s); });
    // The level's own part is a cell count, then an id and an annotation for each cell, and last
    // one byte for the deformable flag. All four-byte values are little endian, and the empty
    // cell's -1 appears as 0xFFFFFFFF.
    appendLE(want, 2, 4);
    appendLE(want, 1002, 4);
    appendString(want, u"in");
    appendLE(want, 0xFFFFFFFF, 4);
    appendString(want, u"");
    want.push_back(0);
    const Bytes block = SceneBytes::Written([&](CPersistentStore& s) { level->PropertyStore(s); });
    EXPECT_EQ(block, want);

    auto back = LevelWithCells({});
    SceneBytes::Read(block, [&](CPersistentStore& s) { back->PropertyLoad(s); });
    EXPECT_EQ(back->GetCells(), level->GetCells());
    EXPECT_FALSE(back->IsDeformable());
    EXPECT_TRUE(TruncationsAccepted(block, [](CPersistentStore& s) { LevelWithCells({})->PropertyLoad(s); }).empty());

    // A cell count larger than the bytes left is refused before anything is read.
    Bytes huge = SceneBytes::Written([&](CPersistentStore& s) { level->AS_BaseLevelElement::PropertyStore(s); });
    appendLE(huge, 0x10000000, 4);
    EXPECT_NE(MessageOf([&] { SceneBytes::Read(huge, [&](CPersistentStore& s) { back->PropertyLoad(s); }); }),
              "(no exception)");
    // The failed load must leave the cells from the earlier good load in place.
    EXPECT_EQ(back->GetCells(), level->GetCells());
}

TEST(AS_DrawingLevelObj, a_stored_level_reads_back_whole_as_a_typed_object)
{
    auto level = LevelWithCells({1002, 1002, -1, 1003});
    level->SetElementOffsetNS(12);
    // Loops read back as the fixed length they span (here none).
    level->SetLoopType(Keyframe::eLoopFixedLength);
    level->SetLoopValue(0);
    const Bytes stored = SceneBytes::Written([&](CPersistentStore& s) { s.StoreObject(level.get()); });
    std::unique_ptr<CPersistentObjBase> loaded;
    SceneBytes::Read(stored, [&](CPersistentStore& s) { loaded.reset(s.LoadDynamic()); });
    auto* back = dynamic_cast<AS_VectorGraphicLevelObj*>(loaded.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetCells(), level->GetCells());
    // Two drawings for three filled cells: 1002 is shown twice but stored once.
    EXPECT_EQ(back->GetCommon()->GetDrawingCount(), 2u);
    EXPECT_DOUBLE_EQ(back->GetOffsetNS(), 12);
    // Storing the loaded object again must give identical bytes, which also covers state that has
    // no check of its own here.
    EXPECT_EQ(SceneBytes::Written([&](CPersistentStore& s) { s.StoreObject(back); }), stored);
    EXPECT_TRUE(TruncationsAccepted(stored, [](CPersistentStore& s) {
                    std::unique_ptr<CPersistentObjBase> o(s.LoadDynamic());
                }).empty());
}

TEST(AS_DrawingLevelObj, clones_share_drawings_and_duplicates_copy_them)
{
    std::unique_ptr<AS_BitmapLevelObj> level(AS_BitmapLevelObj::BuildLevel(UT_String("Scan"), 2001));
    level->SetCellDrawingId(level->CreateDrawing(), 0, 2);
    // Set before cloning so that the clone has a peg value to copy; the clone gets its own peg
    // level but shares the drawings.
    level->GetCommonPegLevel()->SetPegStaticRotation(20);

    std::unique_ptr<AS_ClonableLevel> cloneBase(level->Clone(2002, true));
    auto* clone = dynamic_cast<AS_BitmapLevelObj*>(cloneBase.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetCommon(), level->GetCommon());
    EXPECT_NE(clone->GetCommonPegLevel(), level->GetCommonPegLevel());
    EXPECT_DOUBLE_EQ(clone->GetPegStaticRotation(), 20);
    EXPECT_EQ(clone->GetCells(), level->GetCells());

    std::unique_ptr<AS_ClonableLevel> copyBase(level->Duplicate(UT_String("Copy"), 2003, true));
    auto* copy = dynamic_cast<AS_BitmapLevelObj*>(copyBase.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetCommon(), level->GetCommon());
    ASSERT_NE(copy->GetDrawing(DopeSheetDrawingId(1002)), nullptr);
    // The copy keeps id 1002, so its cells stay valid, but the drawing behind that id is a
    // separate object.
    EXPECT_NE(copy->GetDrawing(DopeSheetDrawingId(1002)), level->GetDrawing(DopeSheetDrawingId(1002)));
    EXPECT_EQ(copy->GetLevelName(), UT_String("Copy"));
}

TEST(AS_DrawingLevelObj, a_level_properties_record_carries_the_head_and_the_element_into_a_drop)
{
    auto level = LevelWithCells({});
    level->SetAnnotation(UT_String("note"));
    level->SetScenePlanningLock(true);
    level->SetRotationPivot(C3DPoint(3, 4, 0));
    std::unique_ptr<DD_DragDataStore> record(level->CreateLevelProperties());
    record->Rewind();
    DopeSheetLevelId id = 0;
    UT_String name;
    AS_CommonLevelId common = 0;
    // The fields must be read in the order they were written: level id, name, common level id. The
    // record is not rewound again before the drop below.
    record->GetStore() >> id >> name >> common;
    EXPECT_EQ(id, 2001);
    EXPECT_EQ(name, UT_String("Walk"));
    EXPECT_EQ(common, 2001);

    std::unique_ptr<AS_VectorGraphicLevelObj> target(AS_VectorGraphicLevelObj::BuildLevel(UT_String("Other"), 2005));
    target->DropProperties(record.get(), false);
    // The annotation stays behind in this drop, while the planning lock and the rotation pivot are
    // carried over.
    EXPECT_EQ(target->GetAnnotation(), UT_String());
    EXPECT_TRUE(target->IsScenePlanningLocked());
    EXPECT_EQ(target->GetRotationPivot(), C3DPoint(3, 4, 0));
}

TEST(AS_DopeSheetLevelObj, sound_sequences_are_dropped_at_twelve_frames_per_second_unless_configured_off)
{
    CAnimationSetObj project;
    project.SettingsChanged(24, 640, 480);
    // The global points at a local object, so it must be cleared before the test returns. Keep the
    // checks here as EXPECT: a failing ASSERT would return early and leave the pointer dangling
    // and the setting changed.
    CAnimationSetObj::s_pAS = &project;
    AS_DopeSheetLevelObj sound(2001, eSoundLevel);
    AS_DopeSheetLevelObj vector(2002, eVectorDrawingLevel);
    const DD_DropMode mode;
    // The project runs at 24 frames per second, so five sound drawings at twelve per second cover
    // 5 * 24 / 12 = 10 frames. Vector drawings take one frame each.
    EXPECT_EQ(sound.ComputeDropSequenceRange(0, 5, mode), 10);
    EXPECT_EQ(vector.ComputeDropSequenceRange(0, 5, mode), 5);
    UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
    EXPECT_EQ(sound.ComputeDropSequenceRange(0, 5, mode), 5);
    UT_Config<UT_ConfigCore>::Reset();
    CAnimationSetObj::s_pAS = nullptr;
}

TEST(SP_Utils, the_child_pivot_is_the_first_vector_childs_drawing_pivot_or_its_own_placed_by_its_matrix)
{
    CDopeSheetObj scene(1);
    scene.AddLevel(new SceneTestLevel(2001, ePegLevel));
    AS_VectorGraphicLevelObj* child = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), 2002);
    scene.AddLevel(child);
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    C3DPoint pivot;
    // The peg has no child yet, so there is no pivot to report until ChangeParent has run.
    EXPECT_FALSE(SP_Utils::GetChildPivot(order, 2001, 0, pivot));
    ASSERT_TRUE(order->ChangeParent(order->GetIdxFromLevelId(2002), order->GetIdxFromLevelId(2001)));

    child->SetRotationPivot(C3DPoint(1, 2, 0));
    child->SetElementOffsetEW(10);
    ASSERT_TRUE(SP_Utils::GetChildPivot(order, 2001, 0, pivot));
    // No drawing is shown yet, so the child's own pivot is used and shifted by its offset: 1 + 10
    // = 11.
    EXPECT_EQ(pivot, C3DPoint(11, 2, 0));

    auto* drawing = new GR_VectorDrawingObj;
    drawing->SetPivot(true, GR_Point2d(5, 6));
    child->GetCommon()->InsertDrawing(1002)->SetDrawingObj(drawing);
    // The drawing's pivot applies only once a cell shows it. It then replaces the level's own
    // pivot, and the same offset gives 5 + 10 = 15.
    child->SetCellDrawingId(1002, 0);
    ASSERT_TRUE(SP_Utils::GetChildPivot(order, 2001, 0, pivot));
    EXPECT_EQ(pivot, C3DPoint(15, 6, 0));
    EXPECT_FALSE(SP_Utils::GetChildPivot(nullptr, 2001, 0, pivot));
}
