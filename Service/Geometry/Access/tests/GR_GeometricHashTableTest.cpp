/*
 * Checks a square grid that lists strokes by the cells they pass through, as runs of segments from
 * m_first up to but not including m_end. The early tests use a 4 by 4 grid whose cell numbers, row
 * * columns + column, can be worked out by hand. Insert and Erase change the lists, RangeQuery
 * reads cells or strokes from them, and geometry outside the region makes it grow, which changes
 * the cells of strokes already listed. The later tests use fixed random seeds and compare the
 * stored lists, bounds and spans with values computed afresh after inserting, erasing and growing.
 */
#include "Service/Geometry/Access/GR_GeometricHashTable.h"

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_Bezier2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <tuple>

namespace {

using Cells = GR_GeometricHashTable::Cells;

// Keeps the test strokes alive while a table lists them by pointer. The member order matters:
// owned comes last, so the strokes are destroyed before the layers and the drawing they were made
// with.
struct Strokes
{
    GR_VectorDrawingObj drawing;
    GR_Layer layer{&drawing};
    GR_Layer other{&drawing};
    std::vector<std::unique_ptr<GR_VectorStroke>> owned;

    GR_VectorStroke* Line(std::initializer_list<GR_Point2d> points, GR_Layer* in = nullptr)
    {
        GR_StrokeData data;
        const GR_Point2d* prev = nullptr;
        // Joins neighbouring points, so n points give n - 1 segments and segment k runs from point
        // k to point k + 1. The run numbers expected below rest on this.
        for (const GR_Point2d& p : points) {
            if (prev)
                data.Append(GR_Segment2d(*prev, p));
            prev = &p;
        }
        owned.push_back(std::make_unique<GR_VectorStroke>(data, in ? in : &layer));
        return owned.back().get();
    }
};

// Keeps the order of the cells, so that a comparison checks the path of a walk as well as the set
// of cells it meets.
std::vector<int> CellsOf(const Cells& cells)
{
    std::vector<int> out;
    for (const auto& e : cells)
        out.push_back(e.m_cell);
    return out;
}

} // namespace

TEST(GR_GeometricHashTable, covers_a_square_of_cells_around_the_box_centre)
{
    // Four cells of 10 give 0 to 40, but the open side at 40 leaves out the box's own edge. The
    // region therefore triples about its centre 20, to -40 up to 80.
    GR_GeometricHashTable exact(GR_Box2d(GR_Point2d(0, 0), GR_Point2d(40, 40)), 4, 10);
    EXPECT_EQ(exact.GetBox().m_max, GR_Point2d(80, 80)) << "the open maximum sides do not contain the closed box";
    // This box ends at 39, short of the open side, so 4 * 10 = 40 about the centre 20 is enough: 0
    // to 40.
    GR_GeometricHashTable table(GR_Box2d(GR_Point2d(1, 1), GR_Point2d(39, 39)), 4, 10);
    EXPECT_EQ(table.GetBox().m_min, GR_Point2d(0, 0));
    EXPECT_EQ(table.GetBox().m_max, GR_Point2d(40, 40));
    // With closed minimum and open maximum sides, a point on the line between two cells belongs to
    // one of them, and x = 40 is already outside.
    EXPECT_EQ(table.GetBox().m_kind[GR_Box2d::kMaxX], GR_Constants::kOpen);
    EXPECT_EQ(table.GetBox().m_kind[GR_Box2d::kMinX], GR_Constants::kClosed);
    EXPECT_EQ(table.GetCellWidth(), 10.0);
    EXPECT_EQ(table.GetSplitThreshold(), 160.0);
}

TEST(GR_GeometricHashTable, box_queries_truncate_toward_zero)
{
    GR_GeometricHashTable table(GR_Box2d(GR_Point2d(1, 1), GR_Point2d(39, 39)), 4, 10);
    Cells cells;
    // -8 and -2 divided by the cell width are -0.8 and -0.2, which both truncate to column 0. The
    // next box gives -1.8 and -1.2, so column -1, which does not exist.
    table.RangeQuery(GR_Box2d(GR_Point2d(-8, 0), GR_Point2d(-2, 5)), cells, 0);
    EXPECT_EQ(CellsOf(cells), (std::vector<int>{0})) << "within a cell width left of the region";
    cells.clear();
    table.RangeQuery(GR_Box2d(GR_Point2d(-18, 0), GR_Point2d(-12, 5)), cells, 0);
    EXPECT_TRUE(cells.empty());
    // Columns 0 to 1 and rows 0 to 2 are listed row by row. The last argument is the segment's
    // number, so 3 becomes the run from 3 to 4.
    table.RangeQuery(GR_Box2d(GR_Point2d(5, 5), GR_Point2d(15, 25)), cells, 3);
    EXPECT_EQ(CellsOf(cells), (std::vector<int>{0, 1, 4, 5, 8, 9}));
    EXPECT_EQ(cells[0].m_first, 3);
    EXPECT_EQ(cells[0].m_end, 4);
}

TEST(GR_GeometricHashTable, walks_segments_cell_by_cell_through_corners_and_along_lines)
{
    GR_GeometricHashTable table(GR_Box2d(GR_Point2d(1, 1), GR_Point2d(39, 39)), 4, 10);
    struct Row
    {
        const char* name;
        GR_Point2d from, to;
        // The expected cells in the order the walk meets them, numbered row * 4 + column.
        std::vector<int> cells;
    } rows[] = {
        {"through a corner diagonally", {5, 5}, {25, 25}, {0, 5, 10}},
        {"against the grain through two corners", {25, 5}, {5, 25}, {2, 6, 5, 9, 8}},
        {"along a grid line", {5, 10}, {35, 10}, {4, 5, 6, 7}},
        {"a shallow slope", {1, 1}, {39, 9}, {0, 1, 2, 3}},
        {"from outside the grid", {-15, 5}, {15, 5}, {0, 1}},
        {"backwards", {35, 35}, {15, 35}, {15, 14, 13}},
    };
    for (const Row& r : rows) {
        Cells cells;
        // A corner point belongs to the cell above and to the right of it. The rising diagonal
        // thus goes from 0 straight to 5 at (10,10), while the falling one passes (20,10) in cell
        // 6 and (10,20) in cell 9 before moving on.
        table.RangeQuery(GR_Segment2d(r.from, r.to), cells, 0);
        EXPECT_EQ(CellsOf(cells), r.cells) << r.name;
    }
}

TEST(GR_GeometricHashTable, consecutive_segments_in_one_cell_make_one_run)
{
    Strokes s;
    GR_GeometricHashTable table(GR_Box2d(GR_Point2d(1, 1), GR_Point2d(39, 39)), 4, 10);
    // Segments 0 and 1 stay in cell 0, and segment 2 crosses x = 10 into cell 1. It counts in both
    // cells, so the runs are 0 to 3 and 2 to 3.
    GR_VectorStroke* zigzag = s.Line({{1, 1}, {4, 4}, {8, 1}, {15, 2}});
    Cells cells;
    table.RangeQuery(zigzag->GetPath(), cells);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].m_cell, 0);
    EXPECT_EQ(cells[0].m_first, 0);
    EXPECT_EQ(cells[0].m_end, 3);
    EXPECT_EQ(cells[1].m_cell, 1);
    EXPECT_EQ(cells[1].m_first, 2);
}

TEST(GR_GeometricHashTable, inserts_once_erases_cleanly_and_finds_strokes_by_box)
{
    Strokes s;
    GR_GeometricHashTable table(GR_Box2d(GR_Point2d(1, 1), GR_Point2d(39, 39)), 4, 10);
    GR_VectorStroke* a = s.Line({{1, 1}, {35, 1}});
    GR_VectorStroke* b = s.Line({{1, 30}, {5, 35}});
    table.Insert(a);
    table.Insert(a);
    table.Insert(b);
    // Again behind a stroke of a later id.
    table.Insert(a);
    EXPECT_EQ(table.GetStrokeCount(), 2u);
    {
        // Out of the order of their ids, each is listed.
        GR_GeometricHashTable reversed(GR_Box2d(GR_Point2d(1, 1), GR_Point2d(39, 39)), 4, 10);
        reversed.Insert(b);
        reversed.Insert(a);
        reversed.Insert(b);
        EXPECT_EQ(reversed.GetStrokeCount(), 2u);
        EXPECT_TRUE(reversed.Contains(a) && reversed.Contains(b));
        GR_StrokeSet both;
        reversed.RangeQuery(GR_Box2d(GR_Point2d(0, 0), GR_Point2d(40, 40)), both);
        EXPECT_EQ(both, GR_StrokeSet({a, b}));
    }
    GR_StrokeSet found;
    // This box lies in cell 2, which a passes through; b lies in cell 12 and must not turn up.
    table.RangeQuery(GR_Box2d(GR_Point2d(20, 0), GR_Point2d(21, 2)), found);
    EXPECT_EQ(found, GR_StrokeSet({a}));
    int listed = 0;
    for (auto* e = table.GetCellHead(0); e; e = e->m_nextInCell)
        ++listed;
    EXPECT_EQ(listed, 1) << "one entry per cell however often inserted";

    GR_VectorStroke* absent = s.Line({{2, 2}, {3, 3}});
    // The absent stroke lies in cell 0, where a is listed, so erasing it walks a list that has
    // entries but none of its own. Nothing may change.
    table.Erase(absent);
    table.Erase(a);
    found.clear();
    table.RangeQuery(GR_Box2d(GR_Point2d(0, 0), GR_Point2d(40, 40)), found);
    EXPECT_EQ(found, GR_StrokeSet({b}));
    // a was the one stroke in cell 0, so the cell's list must end up empty and not keep a stale
    // head.
    EXPECT_EQ(table.GetCellHead(0), nullptr);
}

TEST(GR_GeometricHashTable, grows_by_its_larger_extent_and_keeps_every_stroke_findable)
{
    Strokes s;
    GR_GeometricHashTable table(GR_Box2d(GR_Point2d(1, 1), GR_Point2d(39, 39)), 4, 10);
    GR_VectorStroke* inside = s.Line({{1, 1}, {9, 9}});
    table.Insert(inside);
    // The stroke reaches x = 110. Tripling about the centre 20 gives -40 to 80, still too small,
    // then -160 to 200, which holds it; 360 over 4 columns makes cells of 90.
    GR_VectorStroke* far = s.Line({{100, 10}, {110, 10}});
    table.Insert(far);
    // 40 -> 120 -> 360 wide, centred where it was.
    EXPECT_EQ(table.GetBox().m_min, GR_Point2d(-160, -160));
    EXPECT_EQ(table.GetCellWidth(), 90.0);

    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coordinate(-5000, 5000);
    // Coordinates up to 5000 lie well outside the present region, so it grows while strokes are
    // listed, and those must be found again in their new cells.
    for (int i = 0; i < 200; ++i) {
        const GR_Point2d p(std::round(coordinate(rng)), std::round(coordinate(rng)));
        table.Insert(s.Line({p, {p.x + 7, p.y + 3}, {p.x + 9, p.y - 4}}));
    }
    for (const auto& stroke : s.owned) {
        GR_StrokeSet found;
        // The loop covers the strokes inserted before the growth too. The query is the stroke's
        // own box, so a miss means insertion and query disagree about cells.
        table.RangeQuery(stroke->GetPath().GetControlBox(), found);
        EXPECT_TRUE(found.count(stroke.get())) << "stroke at " << stroke->GetPath().GetPoint(0).x;
    }
}

TEST(GR_GeometricHashTable, refuses_geometry_that_is_not_finite_and_bounds_its_growth)
{
    Strokes s;
    GR_GeometricHashTable table(GR_Box2d(GR_Point2d(1, 1), GR_Point2d(39, 39)), 4, 10);
    const GR_Box2d before = table.GetBox();
    const double inf = std::numeric_limits<double>::infinity();
    // No number of triplings can contain an infinite side, so such a box has to be turned away
    // before the growth starts. The NaN box below is refused as well.
    table.Enlarge(GR_Box2d(GR_Point2d(0, 0), GR_Point2d(inf, 1)));
    table.Enlarge(GR_Box2d(GR_Point2d(std::nan(""), 0), GR_Point2d(1, 1)));
    EXPECT_EQ(table.GetBox().m_max, before.m_max);
    Cells cells;
    // Non-finite ends give no cells at all, not even cell 0, where the finite end lies.
    table.RangeQuery(GR_Segment2d(GR_Point2d(0, 0), GR_Point2d(inf, 0)), cells, 0);
    table.RangeQuery(GR_Box2d(GR_Point2d(0, 0), GR_Point2d(1, inf)), cells, 0);
    EXPECT_TRUE(cells.empty());

    // A table of no extent still grows to what it is given.
    GR_GeometricHashTable flat(GR_Box2d(GR_Point2d(3, 3), GR_Point2d(3, 3)), 4, 0);
    // Three times a width of zero is still zero, so growth from a single point with a cell size of
    // 0 cannot rest on multiplication alone.
    flat.Enlarge(GR_Box2d(GR_Point2d(0, 0), GR_Point2d(1e30, 1e30)));
    EXPECT_GE(flat.GetBox().m_max.x, 1e30);
}

TEST(GR_GeometricHashTable, crossing_candidates_come_from_the_given_layers_merged_per_run)
{
    Strokes s;
    GR_GeometricHashTable table(GR_Box2d(GR_Point2d(1, 1), GR_Point2d(39, 39)), 4, 10);
    // Leaves cell 1 upwards and comes back: two runs of it in that cell.
    GR_VectorStroke* mine = s.Line({{11, 2}, {15, 2}, {15, 15}, {18, 5}});
    GR_VectorStroke* foreign = s.Line({{1, 6}, {35, 6}}, &s.other);
    table.Insert(mine);
    table.Insert(foreign);
    GR_VectorStroke* query = s.Line({{12, 8}, {18, 8}});
    Cells queryCells, merged;
    table.RangeQuery(query->GetPath(), queryCells);
    std::set<GR_GeometricHashTable::StrokeIntersection> candidates;
    // The query lies in cell 1, where mine has the runs 0 to 2 and 2 to 3. They touch at 2 and
    // become one candidate from 0 to 3. The foreign stroke crosses the same cell but belongs to a
    // layer that is not in the list.
    table.RangeQuery(queryCells, merged, candidates, {&s.layer});
    ASSERT_EQ(candidates.size(), 1u) << "the foreign layer is left out";
    EXPECT_EQ(candidates.begin()->m_stroke, mine);
    EXPECT_EQ(candidates.begin()->m_first, 0);
    EXPECT_EQ(candidates.begin()->m_end, 3) << "touching runs merge";
    EXPECT_EQ(merged.size(), 1u);

    // Each cell of a one-segment query is a run of its own.
    GR_VectorStroke* across = s.Line({{5, 4}, {38, 4}});
    queryCells.clear();
    candidates.clear();
    table.RangeQuery(across->GetPath(), queryCells);
    // The query passes through cells 0 to 3. merged still holds the run of the earlier call and is
    // not cleared here, yet 4 is expected, so the call must drop what was there.
    table.RangeQuery(queryCells, merged, candidates, {&s.layer, &s.other});
    EXPECT_EQ(merged.size(), 4u);
}

TEST(GR_GeometricHashTable, splits_large_curves_and_covers_them_with_small_boxes)
{
    GR_GeometricHashTable table(GR_Box2d(GR_Point2d(1, 1), GR_Point2d(39, 39)), 4, 1);
    const GR_Bezier2d arc(GR_Point2d(0.5, 0.5), GR_Point2d(0.5, 3.5), GR_Point2d(3.5, 3.5));
    Cells cells;
    table.RangeQuery(arc, cells, 0);
    for (const auto& e : cells)
        EXPECT_NE(e.m_cell, 3) << "the far corner cell (3, 0) lies outside the curve's halves";
    Cells grown;
    // A margin of 2 around the curve can add cells but not take any away.
    table.RangeQuery(arc, 2.0, grown, 0);
    EXPECT_GE(grown.size(), cells.size());
}

TEST(GR_GeometricHashTable, a_region_far_from_the_origin_grows_past_the_coordinates_precision)
{
    // The cubic a damaged file held: near 1e33 a region of 8,192 units has
    // no extent at all, and cutting the curve for cells of no size never ended.
    Strokes s;
    GR_StrokeData data;
    data.Append(GR_Bezier2d(GR_Point2d(2.99e-9, 4.1e21), GR_Point2d(1.04e21, 1.03e-8), GR_Point2d(1.13e33, 4.12e21),
                            GR_Point2d(1.93e31, 3.09e29)));
    s.owned.push_back(std::make_unique<GR_VectorStroke>(data, &s.layer));
    GR_VectorStroke* far = s.owned.back().get();
    // 128 cells of 64 make 8,192 units. The box centre is near 5.6e32, where neighbouring doubles
    // are about 7e16 apart, so adding or subtracting half of that changes nothing; the region has
    // to grow until its sides differ.
    GR_GeometricHashTable table(far->GetPath().GetControlBox(), 128, 64);
    table.Insert(far);
    EXPECT_GT(table.GetCellWidth(), 0.0);
    GR_StrokeSet found;
    // Insertion and query must pick at least one common cell for the same path even at this scale.
    table.RangeQuery(far->GetPath(), 2.0, found);
    EXPECT_TRUE(found.count(far));
}

// The crossing search reads a cell's block of strokes in place of its entry
// list: through inserts, erases and growth both must list the same strokes,
// and the bounds beside the block must answer as each stroke's path does.
TEST(GR_GeometricHashTable, each_cells_block_lists_the_strokes_of_its_entries)
{
    Strokes s;
    // Eight cells of 10 about the centre 20 give -20 to 60. The random strokes below stay between
    // 0 and 50, so the region keeps its cells until the last insert.
    GR_GeometricHashTable table(GR_Box2d(GR_Point2d(0, 0), GR_Point2d(40, 40)), 8, 10);
    // The query boxes have a generator of their own, so the number of checks does not alter which
    // strokes are drawn.
    std::mt19937 boxes(5);
    std::uniform_int_distribution<int> corner(-5, 45);
    auto check = [&](const char* when) {
        for (int cell = 0; cell < table.GetRows() * table.GetColumns(); ++cell) {
            std::vector<std::pair<std::uint32_t, GR_VectorStroke*>> listed;
            for (auto const* e = table.GetCellHead(cell); e; e = e->m_nextInCell)
                listed.emplace_back(e->m_strokeId, e->m_stroke);
            auto const& cellStrokes = table.GetCellStrokes(cell);
            std::vector<std::pair<std::uint32_t, GR_VectorStroke*>> block(cellStrokes.begin(), cellStrokes.end());
            const auto& bounds = table.GetCellBounds(cell);
            // Bounds and block are parallel: entry k of one describes entry k of the other, so
            // both must be kept in step when a stroke is erased.
            ASSERT_EQ(bounds.size(), block.size()) << when << ", cell " << cell;
            for (std::size_t k = 0; k < block.size(); ++k)
                for (int q = 0; q < 8; ++q) {
                    // Lattice boxes touch the strokes' lattice points exactly.
                    const int x0 = corner(boxes), x1 = corner(boxes), y0 = corner(boxes), y1 = corner(boxes);
                    GR_Box2d box(GR_Point2d(std::min(x0, x1), std::min(y0, y1)),
                                 GR_Point2d(std::max(x0, x1), std::max(y0, y1)));
                    // One box in eight is empty, where the stored bounds and the path must give
                    // the same answer too.
                    if (q == 0)
                        box.SetEmpty();
                    ASSERT_EQ(bounds[k].m_box.IsApartFrom(box), block[k].second->GetPath().IsApartFrom(box))
                        << when << ", cell " << cell;
                }
            // The order within a cell is free, so both lists are sorted. This comes after the
            // bounds check, which needs the block in its stored order to match by index. Repeated
            // strokes are kept, so the number of entries must agree as well.
            std::sort(listed.begin(), listed.end());
            std::sort(block.begin(), block.end());
            ASSERT_EQ(block, listed) << when << ", cell " << cell;
        }
    };
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> coordinate(0, 40);
    std::vector<GR_VectorStroke*> strokes;
    for (int i = 0; i < 60; ++i) {
        const GR_Point2d p(coordinate(rng), coordinate(rng));
        // Lattice points put many ends and corners exactly on cell sides.
        strokes.push_back(s.Line({p, {p.x + 10, p.y}, {p.x + 10, p.y + 10}, {double(coordinate(rng)), p.y}}));
        table.Insert(strokes.back());
    }
    check("inserted");
    // Removes 20 of the 60 strokes from throughout the insertion order. They stay alive in
    // s.owned.
    for (std::size_t i = 0; i < strokes.size(); i += 3)
        table.Erase(strokes[i]);
    check("erased");
    // Far outside -20 to 60, so the region grows and the strokes that remain are spread over new,
    // larger cells.
    table.Insert(s.Line({{500, 500}, {520, 510}}));
    check("grown");
}

// The crossing search passes over a neighbour whose span across a shared
// cell is apart from the path's: every point a run has in the cell must lie
// in its span, whatever the axis, for straight segments clipped to the cell
// (through corners and along sides too) and for curves.
TEST(GR_GeometricHashTable, a_span_holds_every_point_its_run_has_in_the_cell)
{
    Strokes s;
    // The closed box reaches the open side at 80, so the region triples to -80 up to 160 with
    // cells of 30. Multiples of ten such as 10, 40 and 70 therefore fall on cell sides.
    GR_GeometricHashTable table(GR_Box2d(GR_Point2d(0, 0), GR_Point2d(80, 80)), 8, 10);
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> lattice(-10, 90);
    std::uniform_real_distribution<double> coordinate(-10.0, 90.0), angle(0.0, 2 * M_PI);
    std::vector<GR_BezierPath2d> paths;
    for (int i = 0; i < 200; ++i) {
        GR_BezierPath2d path;
        // A quarter of the paths are cubics, a quarter are segments between multiples of ten, and
        // half are arbitrary segments.
        if (i % 4 == 0)
            path.Append(GR_Bezier2d({coordinate(rng), coordinate(rng)}, {coordinate(rng), coordinate(rng)},
                                    {coordinate(rng), coordinate(rng)}, {coordinate(rng), coordinate(rng)}));
        else if (i % 4 == 1)
            // Ends on cell corners and sides.
            path.Append(GR_Segment2d({10.0 * (lattice(rng) / 10), double(lattice(rng))},
                                     {10.0 * (lattice(rng) / 10), 10.0 * (lattice(rng) / 10)}));
        else
            path.Append(GR_Segment2d({coordinate(rng), coordinate(rng)}, {coordinate(rng), coordinate(rng)}));
        paths.push_back(path);
    }
    const GR_Point2d lo = table.GetBox().m_min;
    for (GR_BezierPath2d const& path : paths) {
        Cells cells;
        table.RangeQuery(path, cells);
        for (auto const& e : cells) {
            // Nothing is inserted here, so no cell has an axis of its own; the test supplies a
            // unit vector in a random direction.
            const double a = angle(rng);
            GR_GeometricHashTable::CellAxis axis;
            axis.m_x = std::cos(a);
            axis.m_y = std::sin(a);
            axis.m_set = true;
            const auto span = table.SpanOf(path, e.m_first, e.m_end, e.m_cell, axis);
            const int column = e.m_cell % table.GetColumns(), row = e.m_cell / table.GetColumns();
            // Segment k covers the parameters k to k + 1, so the samples run over the whole run
            // from m_first to m_end.
            for (int k = 0; k <= 4000; ++k) {
                const GR_Point2d p = path.Evaluate(e.m_first + (e.m_end - e.m_first) * k / 4000.0);
                // A run's segments may continue into other cells, and those samples do not count.
                // floor is used because truncation would put points just outside the region into
                // its first row or column.
                if (int(std::floor((p.x - lo.x) / table.GetCellWidth())) != column ||
                    int(std::floor((p.y - lo.y) / table.GetCellHeight())) != row)
                    continue;
                // The position of the point along the axis. The check below has no tolerance, so
                // any rounding in the span must widen it.
                const double h = axis.m_x * p.x + axis.m_y * p.y;
                ASSERT_TRUE(span.m_low <= h && h <= span.m_high) << "cell " << e.m_cell << ", sample " << k;
            }
        }
    }
}

// Spans sit beside the cells' blocks and are measured along an axis the
// first long segment listed in a cell sets: through inserts, erases and
// growth, each block's spans must be those of its entries' runs.
TEST(GR_GeometricHashTable, each_cells_spans_are_those_of_its_entries_runs)
{
    Strokes s;
    GR_GeometricHashTable table(GR_Box2d(GR_Point2d(0, 0), GR_Point2d(320, 320)), 32, 10);
    using Listed = std::tuple<std::uint32_t, double, double>;
    auto check = [&](const char* when) {
        for (int cell = 0; cell < table.GetRows() * table.GetColumns(); ++cell) {
            const auto axis = table.GetCellAxis(cell);
            std::vector<Listed> listed, block;
            // Eight cells on a side.
            const double longer = 8.0 * std::max(table.GetCellWidth(), table.GetCellHeight());
            bool anyLong = false;
            for (auto const* e = table.GetCellHead(cell); e; e = e->m_nextInCell) {
                for (int k = e->m_first; k < e->m_end; ++k) {
                    const GR_Segment2d seg(e->m_stroke->GetPath().GetPoint(unsigned(k)),
                                           e->m_stroke->GetPath().GetPoint(unsigned(k) + 1));
                    anyLong = anyLong || std::max(std::abs(seg.m_end.x - seg.m_start.x),
                                                  std::abs(seg.m_end.y - seg.m_start.y)) > longer;
                }
                if (axis.m_set) {
                    const auto span = table.SpanOf(e->m_stroke->GetPath(), e->m_first, e->m_end, cell, axis);
                    listed.emplace_back(e->m_strokeId, span.m_low, span.m_high);
                }
            }
            // Required in one direction only: a cell may have an axis although no long segment is
            // listed in it now, for example after that segment was erased.
            ASSERT_TRUE(axis.m_set || !anyLong) << when << ", cell " << cell << ": a long segment sets the axis";
            if (!axis.m_set)
                continue;
            auto const& strokes = table.GetCellStrokes(cell);
            auto const& bounds = table.GetCellBounds(cell);
            ASSERT_EQ(strokes.size(), bounds.size()) << when << ", cell " << cell;
            // The stored spans are compared with fresh ones exactly. When a long segment sets the
            // axis late, the spans of short runs already in the cell must therefore have been
            // measured again along it.
            for (std::size_t k = 0; k < strokes.size(); ++k)
                block.emplace_back(strokes[k].first, bounds[k].m_span.m_low, bounds[k].m_span.m_high);
            std::sort(listed.begin(), listed.end());
            std::sort(block.begin(), block.end());
            ASSERT_EQ(block, listed) << when << ", cell " << cell;
        }
    };
    std::mt19937 rng(9);
    // Inside the region, which then keeps its cells until the last insert.
    GR_Box2d const& region = table.GetBox();
    const double cell = table.GetCellWidth();
    std::uniform_real_distribution<double> x(region.m_min.x + cell, region.m_max.x - cell);
    std::uniform_real_distribution<double> y(region.m_min.y + cell, region.m_max.y - cell);
    // Starting points keep one cell from the border and a step is at most a third of a cell, so no
    // short stroke leaves the region and makes it grow early.
    std::uniform_real_distribution<double> step(-cell / 3, cell / 3);
    std::vector<GR_VectorStroke*> strokes;
    for (int i = 0; i < 200; ++i) {
        const GR_Point2d p(x(rng), y(rng));
        // Short runs come before and after the long ones in each cell.
        if (i % 3 == 0) {
            GR_Point2d a = p, b = p;
            // a and b start equal, so the loop draws at least once. It asks for 8.5 cells, clear
            // of the limit of 8, so rounding cannot turn a long segment into a short one.
            while (std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) < 8.5 * cell) {
                a = GR_Point2d(x(rng), y(rng));
                b = GR_Point2d(x(rng), y(rng));
            }
            strokes.push_back(s.Line({a, b}));
        } else {
            strokes.push_back(s.Line({p, {p.x + step(rng), p.y + step(rng)}, {p.x + step(rng), p.y + step(rng)}}));
        }
        table.Insert(strokes.back());
    }
    int withAxis = 0;
    for (int c = 0; c < table.GetRows() * table.GetColumns(); ++c)
        withAxis += table.GetCellAxis(c).m_set;
    // Cells without an axis are skipped by the span comparison, so with none set the checks would
    // pass without comparing anything.
    ASSERT_GT(withAxis, 0);
    check("inserted");
    // Long strokes sit at multiples of 3, so a step of 4 erases both kinds: 0 and 12 are long, 4
    // and 8 are short.
    for (std::size_t i = 0; i < strokes.size(); i += 4)
        table.Erase(strokes[i]);
    check("erased");
    table.Insert(s.Line({{3000, 3000}, {5000, 3100}}));
    check("grown");
}

TEST(GR_GeometricHashTable, copies_of_one_path_are_listed_where_a_fresh_walk_puts_them)
{
    // Copies share their path, so their cells are taken from a listed copy
    // or from the caller's query; after growth those are stale and must be
    // walked again.
    Strokes s;
    GR_GeometricHashTable table(GR_Box2d(GR_Point2d(0, 0), GR_Point2d(40, 40)), 8, 10);
    using Run = std::tuple<int, int, int>;
    // Collects the runs a stroke has in the table itself, sorted because cells are visited by
    // number and not in the order of the path.
    auto listedRuns = [&](GR_VectorStroke const* stroke) {
        std::vector<Run> out;
        for (int cell = 0; cell < table.GetRows() * table.GetColumns(); ++cell)
            for (auto const* e = table.GetCellHead(cell); e; e = e->m_nextInCell)
                if (e->m_stroke == stroke)
                    out.emplace_back(e->m_cell, e->m_first, e->m_end);
        std::sort(out.begin(), out.end());
        return out;
    };
    // Walks the path over the present grid without reading any entries, which gives the reference
    // to compare with.
    auto walkedRuns = [&](GR_VectorStroke const* stroke) {
        Cells cells;
        table.RangeQuery(stroke->GetPath(), cells);
        std::vector<Run> out;
        for (auto const& e : cells)
            out.emplace_back(e.m_cell, e.m_first, e.m_end);
        std::sort(out.begin(), out.end());
        return out;
    };
    GR_VectorStroke* original = s.Line({{1, 1}, {12, 3}, {30, 30}, {5, 38}});
    std::vector<std::unique_ptr<GR_VectorStroke>> copies;
    for (int i = 0; i < 6; ++i)
        copies.push_back(std::make_unique<GR_VectorStroke>(*original));
    // The test depends on the copies sharing one path object; separate but equal paths would not
    // reach the reuse being checked.
    for (auto const& c : copies)
        ASSERT_EQ(c->GetSharedPath(), original->GetSharedPath());

    table.Insert(original);
    table.Insert(copies[0].get());
    Cells known;
    table.RangeQuery(original->GetPath(), known);
    // The cells come with the generation they were found in, which is how the table can tell
    // whether they still fit its grid.
    table.Insert(copies[1].get(), known, table.GetGeneration());
    const std::uint64_t before = table.GetGeneration();
    // The stroke at 700 lies outside the region, which grows; known now holds cell numbers of the
    // old grid.
    table.Insert(s.Line({{700, 700}, {720, 710}}));
    ASSERT_NE(table.GetGeneration(), before);
    // The same cells with their old generation: they must be set aside and the path walked again.
    table.Insert(copies[2].get(), known, before);
    // The two oldest holders of the path go, so what is reused for copies[3] has to come from a
    // copy that is still listed.
    table.Erase(original);
    table.Erase(copies[0].get());
    table.Insert(copies[3].get());
    for (std::size_t i = 1; i < 4; ++i) {
        // Without this, two empty lists would compare equal and hide a stroke that is listed
        // nowhere.
        EXPECT_FALSE(walkedRuns(copies[i].get()).empty());
        EXPECT_EQ(listedRuns(copies[i].get()), walkedRuns(copies[i].get())) << "copy " << i;
    }
    // Erasing goes by stroke and not by path: the erased ones leave no entries, although copies
    // with the same path stay in the same cells.
    EXPECT_TRUE(listedRuns(original).empty());
    EXPECT_TRUE(listedRuns(copies[0].get()).empty());
}
