/*
 * Checks how a moving box snaps to boxes collected beforehand, by aligning its sides and centres
 * with theirs or by keeping a set gap to them. Add files the sides of each box as target lines,
 * and Test compares the sides chosen by two masks with those lines, then leaves offsets, flags per
 * side and the matched boxes in the result. The offsets are meaningful when the result reports a
 * snap. Most tests use boxes far apart in one direction, so that the other can be examined alone.
 */
#include "Service/Drawing/GR_SnapData.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

GR_Box2d SnapBox(double x0, double y0, double x1, double y1)
{
    return GR_Box2d(GR_Point2d(x0, y0), GR_Point2d(x1, y1));
}

// A collector holding one box, alignment on.
struct SnapOneBox
{
    GR_SnapData data;
    // Tests that need spacing, both modes or none pass their own mode bits: 3 turns on both, 0
    // neither.
    explicit SnapOneBox(const GR_Box2d& box, int modes = GR_SnapData::eAlignment)
    {
        data.Add(box);
        data.SetSnappingModes(modes);
    }
};

} // namespace

TEST(GR_SnapData, starts_with_threshold_60_spacing_150_and_stores_magnitudes)
{
    GR_SnapData data;
    EXPECT_EQ(data.GetThreshold(), 60);
    EXPECT_EQ(data.GetDistanceBetween(), 150);
    data.SetThreshold(-10);
    data.SetDistanceBetween(-20);
    EXPECT_EQ(data.GetThreshold(), 10);
    EXPECT_EQ(data.GetDistanceBetween(), 20);
    // The smallest int has no positive twin: the largest int stands in.
    data.SetThreshold(INT_MIN);
    data.SetDistanceBetween(INT_MIN);
    EXPECT_EQ(data.GetThreshold(), INT_MAX);
    EXPECT_EQ(data.GetDistanceBetween(), INT_MAX);
}

// The comparison with the threshold of 60 is strict, so a distance of exactly 60 does not snap.
// The offset is what must be added to the box to bring it onto the line, hence the negated shift.
TEST(GR_SnapData, snaps_a_side_within_the_threshold_and_not_at_it)
{
    struct Case
    {
        const char* name;
        double shift;
        bool snaps;
    } const cases[] = {{"59.5 to the right", 59.5, true},
                       {"60.0 to the right", 60.0, false},
                       {"59.5 to the left", -59.5, true},
                       {"60.9 to the left counts as 60", -60.9, false}};
    for (const Case& c : cases) {
        SnapOneBox one(SnapBox(0, 0, 100, 100));
        // Far away in y so that only the x sides can match.
        const GR_Box2d moved = SnapBox(c.shift, 5000, 100 + c.shift, 5100);
        // 63 sets the lowest six bits, one for each side and centre that can be tested.
        EXPECT_EQ(one.data.Test(moved, 63, 63), c.snaps) << c.name;
        const GR_SnapData::Result& r = one.data.GetResult();
        EXPECT_EQ(r.bHasHorizontalSnap(), c.snaps) << c.name;
        EXPECT_FALSE(r.bHasVerticalSnap()) << c.name;
        if (c.snaps) {
            EXPECT_DOUBLE_EQ(r.offsetX, -c.shift) << c.name;
            // Flag 1 marks a side matched by alignment. A match by spacing is marked with 2.
            EXPECT_EQ(r.sideFlags.at(GR_SnapData::eMinX), 1) << c.name;
            EXPECT_EQ(r.alignedBoxes.at(GR_SnapData::eMinX).size(), 1u) << c.name;
        }
    }
}

TEST(GR_SnapData, a_side_already_on_a_line_gives_ten_thresholds_and_another_side_decides)
{
    SnapOneBox one(SnapBox(0, 0, 100, 100));
    GR_SnapData::BoxList out;
    const GR_SnapData::ValueMap& minX = one.data.GetTargets(GR_SnapData::eMinX);
    // The left side is exactly on the line. Instead of 0, MinDist returns 10 * 60 = 600 and lists
    // no box, so this side cannot win the search for the smallest distance.
    EXPECT_DOUBLE_EQ(one.data.MinDist(GR_SnapData::eMinX, SnapBox(0, 500, 50, 550), 0, false, minX, out), 600.0);
    EXPECT_TRUE(out.empty());
    // Left side on the line; the centre, 5 off the other's centre, decides.
    EXPECT_TRUE(one.data.Test(SnapBox(0, 5000, 110, 5100), 63, 63));
    // The box spans 0 to 110. Its centre is at 55 against 50 and its right side at 110 against
    // 100, so the centre is nearer and gives 50 - 55 = -5.
    EXPECT_DOUBLE_EQ(one.data.GetResult().offsetX, -5.0);
    EXPECT_EQ(one.data.GetResult().sideFlags.at(GR_SnapData::eCenterX), 1);
    EXPECT_EQ(one.data.GetResult().sideFlags.at(GR_SnapData::eMinX), 0);
}

TEST(GR_SnapData, lines_closer_than_three_units_share_the_first_key)
{
    struct Case
    {
        const char* name;
        double second;
        std::size_t keys;
    } const cases[] = {{"102.9 joins 100", 102.9, 1}, {"103 is a key of its own", 103, 2}, {"97.1 joins 100", 97.1, 1},
                       {"equal values share", 100, 1}};
    for (const Case& c : cases) {
        GR_SnapData data;
        data.Add(SnapBox(100, 0, 200, 10));
        data.Add(SnapBox(c.second, 0, 300, 10));
        const GR_SnapData::ValueMap& minX = data.GetTargets(GR_SnapData::eMinX);
        ASSERT_EQ(minX.size(), c.keys) << c.name;
        // The key is the value added first, not an average or the smaller one: 97.1 is filed under
        // 100. With two keys the map is sorted, so the smaller value comes first.
        EXPECT_EQ(minX.begin()->first, c.keys == 1 ? 100.0 : std::min(100.0, c.second)) << c.name;
        if (c.keys == 1) {
            EXPECT_EQ(minX.begin()->second.size(), 2u) << c.name;
        }
    }
}

TEST(GR_SnapData, with_both_modes_off_nothing_snaps)
{
    SnapOneBox one(SnapBox(0, 0, 100, 100), 0);
    EXPECT_FALSE(one.data.Test(SnapBox(1, 1, 101, 101), 63, 63));
    // Without a snap the offsets are not zero: with the threshold at 60 they read 2 * 60 = 120.
    // Code that applies an offset has to ask bHasSnap, or the query for its direction, first.
    EXPECT_FALSE(one.data.GetResult().bHasSnap());
    // Every side reported 2 x threshold, so both offsets stay at 10 x threshold.
    EXPECT_DOUBLE_EQ(one.data.GetResult().offsetX, 120.0);
    EXPECT_DOUBLE_EQ(one.data.GetResult().offsetY, 120.0);
}

TEST(GR_SnapData, an_empty_collector_and_empty_masks_never_snap)
{
    GR_SnapData empty;
    empty.SetSnappingModes(3);
    EXPECT_FALSE(empty.Test(SnapBox(0, 0, 10, 10), 63, 63));
    SnapOneBox one(SnapBox(0, 0, 100, 100), 3);
    // The box is 1 unit off and both modes are on, so it is the empty masks alone that prevent the
    // snap. In the next call bit 0 by itself is enough for one.
    EXPECT_FALSE(one.data.Test(SnapBox(1, 1, 101, 101), 0, 0));
    EXPECT_TRUE(one.data.Test(SnapBox(1, 1, 101, 101), 64 | 1, 0)); // bits past the six sides are dropped
}

TEST(GR_SnapData, spacing_keeps_the_gap_to_a_neighbour_that_overlaps_across_the_side)
{
    struct Case
    {
        const char* name;
        GR_Box2d neighbour;
        bool snaps;
    } const cases[] = {{"beside, overlapping in y", SnapBox(-250, 0, -100, 100), true},
                       {"far above", SnapBox(-250, 1000, -100, 1100), false},
                       {"touching in y only", SnapBox(-250, 90, -100, 200), false}};
    for (const Case& c : cases) {
        // The spacing keeps its default of 150. The neighbour's right side is at -100, so the
        // wanted position for the left side is -100 + 150 = 50, and a side at 55 has to move by
        // -5.
        GR_SnapData data;
        data.Add(c.neighbour);
        data.SetSnappingModes(GR_SnapData::eSpacing);
        // Left side at 55: 155 from the neighbour's right side, 5 too many.
        const bool snapped = data.Test(SnapBox(55, 10, 155, 90), 63, 63);
        EXPECT_EQ(snapped, c.snaps) << c.name;
        if (c.snaps) {
            EXPECT_DOUBLE_EQ(data.GetResult().offsetX, -5.0) << c.name;
            EXPECT_EQ(data.GetResult().sideFlags.at(GR_SnapData::eMinX), 2) << c.name;
            EXPECT_EQ(data.GetResult().spacedBoxes.at(GR_SnapData::eMinX).size(), 1u) << c.name;
        }
    }
}

TEST(GR_SnapData, boxes_intersected_across_a_side_keep_their_order)
{
    const GR_SnapData::BoxList boxes = {SnapBox(0, 0, 10, 10), SnapBox(100, 0, 110, 10), SnapBox(5, 50, 8, 60)};
    // With true the x ranges are compared and y is ignored: 2 to 20 meets 0 to 10 and 5 to 8 but
    // not 100 to 110, even though the box is far away in y.
    const GR_SnapData::BoxList vertical = GR_SnapData::GetBoxLstIntersected(SnapBox(2, 200, 20, 210), boxes, true);
    ASSERT_EQ(vertical.size(), 2u);
    EXPECT_EQ(vertical.front().m_min.x, 0.0);
    EXPECT_EQ(vertical.back().m_min.x, 5.0);
    // With false the y ranges decide: 5 to 6 meets the two boxes that span 0 to 10 and misses the
    // one from 50 to 60.
    const GR_SnapData::BoxList horizontal = GR_SnapData::GetBoxLstIntersected(SnapBox(500, 5, 600, 6), boxes, false);
    ASSERT_EQ(horizontal.size(), 2u);
    EXPECT_EQ(horizontal.back().m_min.x, 100.0);
}

TEST(GR_SnapData, a_huge_threshold_and_far_lines_stay_finite)
{
    GR_SnapData data;
    data.Add(SnapBox(0, 0, 10, 10));
    data.SetSnappingModes(GR_SnapData::eAlignment);
    data.SetThreshold(INT_MAX);
    // Ten thresholds and a distance past the int range are compared in double.
    EXPECT_TRUE(data.Test(SnapBox(2e9, 0, 2e9 + 10, 10), 63, 63));
    EXPECT_DOUBLE_EQ(data.GetResult().offsetX, -2e9);
    EXPECT_DOUBLE_EQ(data.GetResult().offsetY, 2.0 * INT_MAX); // spacing off: 2 x threshold, in double
}

TEST(GR_SnapData, clear_forgets_the_boxes_and_the_result)
{
    SnapOneBox one(SnapBox(0, 0, 100, 100));
    ASSERT_TRUE(one.data.Test(SnapBox(3, 3, 103, 103), 63, 63));
    one.data.Clear();
    EXPECT_TRUE(one.data.GetTargets(GR_SnapData::eMaxY).empty());
    EXPECT_FALSE(one.data.GetResult().bHasSnap());
    // The flags keep an entry for each of the six sides after clearing, so lookups with at() still
    // work on an empty result.
    EXPECT_EQ(one.data.GetResult().sideFlags.size(), 6u);
    EXPECT_FALSE(one.data.Test(SnapBox(3, 3, 103, 103), 63, 63));
}
