/*
 * Exercises a list of selected levels, each paired with one range of frames, and the cursor that
 * walks it. Entries keep the order in which they were added, and the cursor is an index into that
 * order, with -1 for no entry. Comparison looks at the entries and their order but leaves the
 * cursor out, while storage writes it after the entries. A load has to check the counts before it
 * touches the target, so a refused stream leaves the old selection in place.
 */
#include "Service/Scene/AS_LevelsSelection.h"

#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

namespace {

// Goes through AddLevel, so the entries keep the order of the list and a repeated level would keep
// its first range.
AS_LevelsSelection SelectionOf(std::initializer_list<std::pair<int, AS_FramesSelection>> entries)
{
    AS_LevelsSelection s;
    for (const auto& e : entries)
        s.AddLevel(e.first, e.second);
    return s;
}

Bytes StoredSelection(const AS_LevelsSelection& selection)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out << selection;
    return BytesOf(mem);
}

} // namespace

TEST(AS_FramesSelection, ranges_answer_from_their_first_frame_and_duration)
{
    // A range of 3 frames from 10 covers 10 to 12. A search inside it answers the first frame, and
    // one outside answers -1.
    const AS_FramesSelection range(10, 3);
    EXPECT_EQ(range.GetFirstRange(), 10);
    EXPECT_EQ(range.GetNextRange(), -1);
    EXPECT_EQ(range.GetMaxFrame(), 12);
    EXPECT_EQ(range.GotoRangeIncludingFrame(12), 10);
    EXPECT_EQ(range.GotoRangeIncludingFrame(13), -1);
    EXPECT_EQ(range.GotoRangeIncludingFrame(9), -1);
    EXPECT_EQ(AS_FramesSelection(4, 0).GetFirstRange(), -1) << "an empty range";
    EXPECT_TRUE(AS_FramesSelection(1, 2) != AS_FramesSelection(1, 3));
}

TEST(AS_LevelsSelection, adding_a_level_twice_keeps_its_first_range)
{
    AS_LevelsSelection s;
    s.AddLevel(4, AS_FramesSelection(10, 3));
    s.AddLevel(4, AS_FramesSelection(0, 1));
    ASSERT_EQ(s.GetNumberOfLevels(), 1);
    EXPECT_EQ(*s.GetFrames(), AS_FramesSelection(10, 3));
}

TEST(AS_LevelsSelection, next_minimum_and_maximum_level_and_the_frame_span)
{
    const AS_LevelsSelection s = SelectionOf({{7, {5, 2}}, {2, {1, 10}}, {9, {0, 0}}});
    // The next level is found by number, not by adding order: after 2 comes 7, although 7 was
    // added first.
    EXPECT_EQ(s.GetNextLevel(2), 7);
    EXPECT_EQ(s.GetNextLevel(9), -1);
    EXPECT_EQ(s.GetMinLevel(), 2);
    EXPECT_EQ(s.GetMaxLevel(), 9);
    // The empty range of level 9 still counts here and gives the minimum of 0.
    EXPECT_EQ(s.GetMinFrame(), 0);
    const AS_LevelsSelection two = SelectionOf({{0, {5, 2}}, {1, {1, 10}}});
    EXPECT_EQ(two.GetMinFrame(), 1);
    EXPECT_EQ(two.GetMaxFrame(), 10);
    // The range is the sum of the durations, 2 + 10 = 12, and not the width of the span from 1 to
    // 10, which is 10.
    EXPECT_EQ(two.GetRange(), 12);
    const AS_LevelsSelection none;
    EXPECT_EQ(none.GetMinLevel(), -1);
    EXPECT_EQ(none.GetMinFrame(), -1);
    EXPECT_EQ(none.GetRange(), 0);
    EXPECT_EQ(none.GetFrames(), nullptr);
}

TEST(AS_LevelsSelection, the_walk_runs_in_adding_order_and_ends_past_the_last)
{
    AS_LevelsSelection s = SelectionOf({{3, {}}, {1, {}}, {8, {}}});
    EXPECT_EQ(s.GetCurrentLevel(), 3) << "before any move, the first";
    EXPECT_EQ(s.GotoFirstLevel(), 3);
    EXPECT_EQ(s.GotoNextLevel(), 1);
    EXPECT_EQ(s.GotoNextLevel(), 8);
    EXPECT_EQ(s.GotoNextLevel(), -1);
    EXPECT_EQ(s.GetCurrentLevel(), -1);
    EXPECT_EQ(s.GetFrames(), nullptr);
    EXPECT_TRUE(s.GotoLevel(1));
    EXPECT_EQ(s.GetCurrentLevel(), 1);
    // A failed search does not stay on level 1; it leaves the cursor without a current level.
    EXPECT_FALSE(s.GotoLevel(5));
    EXPECT_EQ(s.GetCurrentLevel(), -1);
    AS_LevelsSelection empty;
    EXPECT_EQ(empty.GotoFirstLevel(), -1);
    EXPECT_EQ(empty.GetCurrentIndex(), -1);
}

TEST(AS_LevelsSelection, removing_the_current_level_leaves_the_cursor_on_the_next)
{
    AS_LevelsSelection s = SelectionOf({{3, {0, 1}}, {1, {2, 1}}, {8, {4, 1}}});
    s.GotoLevel(1);
    // The entry after the removed one moves into its place, so an unchanged index now points at
    // level 8. The frames have to move along with the levels, or the range read next would belong
    // to another level.
    s.RemoveLevel(1);
    EXPECT_EQ(s.GetCurrentLevel(), 8);
    EXPECT_EQ(*s.GetFrames(), AS_FramesSelection(4, 1));
    s.RemoveLevel(42);
    EXPECT_EQ(s.GetNumberOfLevels(), 2);
}

TEST(AS_LevelsSelection, comparison_depends_on_order_but_not_on_the_cursor)
{
    const AS_LevelsSelection a = SelectionOf({{1, {0, 1}}, {2, {0, 1}}});
    const AS_LevelsSelection b = SelectionOf({{2, {0, 1}}, {1, {0, 1}}});
    EXPECT_TRUE(a != b);
    AS_LevelsSelection c = a;
    // The copy's cursor is moved so that a comparison including it would report a difference.
    c.GotoNextLevel();
    EXPECT_FALSE(a != c);
    EXPECT_TRUE(a != SelectionOf({{1, {0, 1}}, {2, {0, 2}}}));
}

TEST(AS_LevelsSelection, golden_bytes_round_trip_with_the_cursor)
{
    AS_LevelsSelection s = SelectionOf({{7, {5, 2}}, {2, {1, 10}}});
    s.GotoFirstLevel();
    s.GotoNextLevel();
    // The layout is a count and the level numbers, then a second count and the ranges as first
    // frame and duration, then the cursor. The numbers 7 and 2 are in adding order, not sorted.
    Bytes golden;
    appendLE(golden, 2, 4);
    appendLE(golden, 7, 4);
    appendLE(golden, 2, 4);
    appendLE(golden, 2, 4);
    for (int v : {5, 2, 1, 10})
        appendLE(golden, std::uint32_t(v), 4);
    appendLE(golden, 1, 4);
    ASSERT_EQ(StoredSelection(s), golden);

    DB_MemFile mem;
    Append(mem, golden);
    CPersistentStore in(&mem, false);
    // The target starts with an entry of its own, which the load must replace and not add to.
    AS_LevelsSelection read = SelectionOf({{99, {0, 0}}});
    in >> read;
    EXPECT_FALSE(read != s);
    // Checked separately because the comparison above does not see the cursor.
    EXPECT_EQ(read.GetCurrentIndex(), 1);
    EXPECT_EQ(StoredSelection(read), golden) << "written again unchanged";

    const auto accepted = TruncationsAccepted(golden, [](CPersistentStore& st) {
        AS_LevelsSelection t;
        st >> t;
    });
    EXPECT_TRUE(accepted.empty());
}

TEST(AS_LevelsSelection, a_stored_count_of_zero_empties_the_vectors)
{
    Bytes bytes;
    appendLE(bytes, 0, 4);
    appendLE(bytes, 0, 4);
    appendLE(bytes, std::uint32_t(-1), 4);
    DB_MemFile mem;
    Append(mem, bytes);
    CPersistentStore in(&mem, false);
    AS_LevelsSelection read = SelectionOf({{1, {0, 1}}, {2, {0, 1}}});
    in >> read;
    EXPECT_EQ(read.GetNumberOfLevels(), 0);
    EXPECT_EQ(read.GetFrames(), nullptr);

    std::vector<int> ints{1, 2, 3};
    DB_MemFile zero;
    Append(zero, Bytes{0, 0, 0, 0});
    CPersistentStore z(&zero, false);
    // The vector loader is also called directly: a stored count of 0 must clear the old elements
    // and not leave them standing.
    AS_LoadVector(z, ints, 4);
    EXPECT_TRUE(ints.empty());
}

TEST(AS_LevelsSelection, mismatched_or_oversized_counts_are_refused_and_change_nothing)
{
    // Two rows fail on the level count itself: 0x10000000 entries cannot fit in the 12 bytes
    // written, and 0xFFFFFFFF is -1 when read as a signed number. The first row has a readable
    // level but no range to go with it.
    const struct
    {
        const char* name;
        std::uint32_t levels;
        std::uint32_t ranges;
    } rows[] = {
        {"one level, no range", 1, 0},
        {"a count past the bytes left", 0x10000000, 0},
        {"a negative count", 0xFFFFFFFF, 0},
    };
    for (const auto& row : rows) {
        Bytes bytes;
        appendLE(bytes, row.levels, 4);
        if (row.levels == 1)
            appendLE(bytes, 3, 4);
        appendLE(bytes, row.ranges, 4);
        appendLE(bytes, 0, 4);
        DB_MemFile mem;
        Append(mem, bytes);
        CPersistentStore in(&mem, false);
        AS_LevelsSelection read = SelectionOf({{5, {1, 1}}});
        EXPECT_THROW(in >> read, DB_Exception) << row.name;
        // The count of 1 is that of the old selection, so the load must not have assigned anything
        // before it threw.
        EXPECT_EQ(read.GetNumberOfLevels(), 1) << row.name;
    }
}
