/*
 * Checks how paint on the two sides of strokes turns into region colours when strokes are
 * inserted, merged or imported. Most tests insert strokes in a batch, which takes effect when it
 * is closed, and then sample points of the layer with ColourAt. A sample gives the colour number
 * of a painted region, -1 inside a region without paint, and -2 outside the outlines. Other tests
 * cover the drawing's merge flag, the colour counts and the search for connected line styles.
 */
#include "AccessTestSupport.h"

#include "Service/Drawing/GR_DrawingSelfMerge.h"

#include <gtest/gtest.h>

using namespace access_test;

namespace {

// Four separate sides of the square (0, 0)-(10, 10), counter-clockwise,
// each with its own inside colour.
std::vector<GR_StrokeData> SquareSides(std::vector<UT_SharedPtr<GR_Color>> const& inside)
{
    // The corners run counter-clockwise, so the first colour of a side faces the interior. The
    // index (i + 1) % 4 joins the last side, from (0, 10), back to (0, 0).
    const GR_Point2d c[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<GR_StrokeData> out;
    for (int i = 0; i < 4; ++i) {
        GR_StrokeData d = Line(c[i], c[(i + 1) % 4]);
        // The vector must hold at least four entries, since operator[] does no bounds check.
        d.SetFirstColor(inside[std::size_t(i)]);
        out.push_back(d);
    }
    return out;
}

// Inserts all strokes in one batch, so they are resolved together when it closes. Callers may look
// at the layer only after that.
GR_Layer* BatchInNewLayer(AccessFixture& f, int fillType, std::vector<GR_StrokeData> const& strokes, bool clean = true)
{
    GR_Layer* layer = f.NewLayer();
    f.access.BeginOperations(fillType);
    for (GR_StrokeData const& s : strokes)
        f.access.Insert(s, layer);
    f.access.EndOperations(clean);
    return layer;
}

} // namespace

TEST(GR_DrawingAccessColors, upper_paint_wins_and_hides_the_lines_it_covers)
{
    AccessFixture f;
    GR_Layer* lower = f.LayerWith({Square(0, 0, 10, ColourRef(5))});
    // The squares overlap from (5, 5) to (10, 10). The sample at (7, 7) lies in both and must show
    // the upper colour, 6.
    GR_Layer* upper = f.LayerWith({Square(5, 5, 10, ColourRef(6))});
    std::set<GR_Layer*> both{lower, upper};
    f.access.Merge(both);
    ASSERT_EQ(f.drawing.GetLayerCount(), 1u);
    GR_Layer* merged = f.drawing.GetBottomLayer();
    EXPECT_EQ(ColourAt(merged, {2, 2}), 5);
    EXPECT_EQ(ColourAt(merged, {7, 7}), 6);
    EXPECT_EQ(ColourAt(merged, {12, 12}), 6);
    EXPECT_EQ(ColourAt(merged, {20, 20}), -2);
    for (GR_VectorStroke* s : merged->GetStrokes()) {
        const GR_Point2d mid = s->GetPath().Evaluate(0.5 * s->GetPath().GetSegmentCount());
        // The comparisons are strict so that the upper square's own outline, at 5 and 15, does not
        // count as covered. The lower outline between the crossings (10, 5) and (5, 10) runs
        // through (10, 10) and does.
        const bool covered = mid.x > 5 && mid.y > 5 && mid.x < 15 && mid.y < 15;
        // Comparing for equality tests both directions: a covered stroke stays in the layer
        // without a line, and an uncovered one keeps its line.
        EXPECT_EQ(s->GetLineStyle().GetLineType() == GR_LineStyle::eNone, covered)
            << "stroke through " << mid.x << ", " << mid.y;
    }
}

TEST(GR_DrawingAccessColors, the_marker_colour_unpaints)
{
    AccessFixture f;
    GR_Layer* layer = BatchInNewLayer(f, 1, {Square(0, 0, 10, ColourRef(1))});
    // The result is -1 and not -2: the outline still bounds a region, only its paint is gone.
    EXPECT_EQ(ColourAt(layer, {5, 5}), -1);
}

TEST(GR_DrawingAccessColors, outer_regions_end_unpainted)
{
    AccessFixture f;
    GR_StrokeData outside = Square(0, 0, 10);
    // The second colour belongs to eSide1, which is the outer side of this square.
    outside.SetSecondColor(ColourRef(5));
    GR_Layer* layer = BatchInNewLayer(f, 1, {outside});
    ASSERT_EQ(layer->GetStrokeCount(), 1u);
    GR_VectorStroke* s = layer->GetStrokes().Front();
    EXPECT_FALSE(s->GetColor(GR_VectorStroke::eSide1));
    EXPECT_EQ(ColourAt(layer, {5, 5}), -1) << "paint outside the outline does not flood the region";
}

TEST(GR_DrawingAccessColors, imported_outlines_painted_outside_swap_both_colours)
{
    AccessFixture f;
    GR_StrokeData a = Square(0, 0, 10);
    a.SetSecondColor(ColourRef(5));
    GR_StrokeData b = Square(20, 0, 10);
    b.SetSecondColor(ColourRef(6));
    // Without cleaning, the outer paint survives the close, so the merge below still has colours
    // to swap.
    GR_Layer* layer = BatchInNewLayer(f, 2, {a, b}, false);
    ASSERT_EQ(ColourAt(layer, {5, 5}), -1);
    // This flag is what makes the merge treat outside paint as inside paint. In the test above,
    // the same kind of outline simply loses it.
    f.drawing.SetMergeFlag(GR_VectorDrawingObj::eImportedFile);
    f.access.SelfMergeCurrentDrawing();
    EXPECT_EQ(f.drawing.GetMergeFlag(), GR_VectorDrawingObj::eNoMerge);
    ASSERT_EQ(f.drawing.GetLayerCount(), 1u);
    // The layer is fetched again because the merge may have replaced the one held before.
    layer = f.drawing.GetBottomLayer();
    EXPECT_EQ(ColourAt(layer, {5, 5}), 5);
    EXPECT_EQ(ColourAt(layer, {25, 5}), 6);
    for (GR_VectorStroke* s : layer->GetStrokes())
        EXPECT_FALSE(s->GetColor(GR_VectorStroke::eSide1)) << "the outside ends unpainted";
}

TEST(GR_DrawingAccessColors, a_drawing_flagged_for_merge_is_merged_when_taken)
{
    CGraphicOps ops;
    GR_VectorDrawingObj drawing;
    {
        // The builder is destroyed at the end of this block, so the later merge does not depend on
        // it being alive.
        GR_DrawingAccess builder(&ops);
        builder.SetCurrentDrawing(&drawing);
        builder.BeginOperations(2);
        GR_Layer* layer = builder.CreateLayerAbove(GR_Layer::eOrdinary, static_cast<UT_Node const*>(nullptr));
        builder.Insert(Line({0, 0}, {10, 10}), layer);
        builder.Insert(Line({0, 10}, {10, 0}), layer);
        builder.EndOperations(true);
    }
    drawing.SetMergeFlag(GR_VectorDrawingObj::eOldStoredForm);
    // The model's seam: installed by every access.
    ASSERT_TRUE(GR_DrawingSelfMerge::Run(drawing, ops));
    EXPECT_EQ(drawing.GetMergeFlag(), GR_VectorDrawingObj::eNoMerge);
    // The diagonals cross at (5, 5), and the merge cuts both in two.
    EXPECT_EQ(drawing.GetBottomLayer()->GetStrokeCount(), 4u);
}

TEST(GR_DrawingAccessColors, connected_line_styles_stop_at_breaks_and_visit_each_stroke_once)
{
    GR_VectorDrawingObj drawing;
    auto* layer = new GR_Layer(&drawing);
    drawing.InsertNodeAt(Pos({0, 0}), *new GR_LayerNode(layer));
    // The chain is long enough to expose a search that recurses per stroke or visits strokes
    // repeatedly.
    const int n = 50000;
    std::vector<GR_VectorStroke*> pieces;
    for (int i = 0; i < n; ++i) {
        GR_StrokeData d = Line({double(i), 0}, {double(i + 1), 0});
        // A cut by a type-1 line breaks both pieces there.
        if (i == n / 2 - 1)
            d.SetEndBreak(true);
        if (i == n / 2)
            d.SetStartBreak(true);
        layer->Insert(d);
        pieces.push_back(layer->GetStrokes().Back());
    }
    // Touches the chain at (0, 0) but has another line style, so the search must not pick it up.
    GR_StrokeData other = Line({0, 0}, {0, 5});
    other.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(0), 1.0f, true));
    layer->Insert(other);
    std::set<GR_VectorStroke*> found;
    GR_DrawingAccess::FindConnectedLineStyles(pieces[10], found);
    // The break lies at x = 25000, between pieces 24999 and 25000. From piece 10 the search
    // reaches pieces 0 to 24999, which is n / 2 strokes.
    EXPECT_EQ(found.size(), std::size_t(n / 2)) << "up to the break, without the other line style";
    // Searching again with the filled set must add nothing.
    GR_DrawingAccess::FindConnectedLineStyles(pieces[10], found);
    EXPECT_EQ(found.size(), std::size_t(n / 2));
}

TEST(GR_DrawingAccessColors, counting_a_null_colour_or_zero_changes_nothing)
{
    AccessFixture f;
    GR_Layer* layer = f.NewLayer();
    f.access.InsertColor(layer, UT_SharedPtr<GR_Color>(), 3);
    f.access.InsertColor(layer, ColourRef(5), 0);
    EXPECT_TRUE(f.access.GetColorElements().empty());
    // One object serves both calls, so 2 and -2 fall on the same entry.
    const UT_SharedPtr<GR_Color> c = ColourRef(5);
    f.access.InsertColor(layer, c, 2);
    f.access.InsertColor(layer, c, -2);
    EXPECT_TRUE(f.access.GetColorElements().empty()) << "a count reaching 0 goes";
}

TEST(GR_DrawingAccessColors, a_thousand_nested_rings_resolve_without_recursion)
{
    AccessFixture f;
    std::vector<GR_StrokeData> rings;
    // Ring i spans -i to i on both axes, with colour 5 for odd i and 6 for even i.
    for (int i = 1; i <= 1000; ++i)
        rings.push_back(Square(-i, -i, 2 * i, ColourRef(i % 2 ? 5 : 6)));
    GR_Layer* layer = BatchInNewLayer(f, 1, rings);
    EXPECT_EQ(layer->GetStrokeCount(), 1000u);
    // One layer: the top element is the last colour counted there.
    EXPECT_GT(ColourAt(layer, {0, 0}), 0);
    // The point lies between ring 999 and ring 1000, so only ring 1000 contains it, and 1000 is
    // even.
    EXPECT_EQ(ColourAt(layer, {999.5, 0}), 6);
    EXPECT_EQ(ColourAt(layer, {1001, 0}), -2);
}

TEST(GR_DrawingAccessColors, a_region_owns_one_colour_object)
{
    AccessFixture f;
    // The four sides get their colours from separate ColourRef calls; after the close the region's
    // contour must agree on one.
    GR_Layer* layer = BatchInNewLayer(f, 1, SquareSides({ColourRef(5), ColourRef(5), ColourRef(5), ColourRef(5)}));
    GR_Contour const* region = layer->FindContainingContour({5, 5});
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(GR_DrawingAccess::IsContourColorEqual(region, region->GetInsideColor()));
    EXPECT_TRUE(region->GetInsideColor()->IsMatrixInitialized());
}
