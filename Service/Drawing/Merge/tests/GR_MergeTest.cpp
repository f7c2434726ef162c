/*
 * Checks merging by its visible result: how many layers remain, how many strokes each holds and
 * which colour shows at a point. The helpers build strokes and a small drawing with its own
 * access, and each case starts from a fresh drawing, since a merge changes the one it is given.
 * The tests cover line colours, see-through fills, stroke conversion and an empty drawing.
 */
#include "Service/Drawing/Merge/GR_Merge.h"

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"

#include <gtest/gtest.h>

namespace {

GR_StrokeData Line(GR_Point2d a, GR_Point2d b, std::int64_t colour)
{
    GR_StrokeData d;
    d.Append(GR_Segment2d(a, b));
    d.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(colour), 2.0f, true));
    return d;
}

// A square painted inside with the colour, its outline of the given type.
GR_StrokeData PaintedSquare(double x, double y, double size, std::int64_t colour, GR_LineStyle::LineType line)
{
    GR_StrokeData d;
    const GR_Point2d corners[] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}};
    for (int i = 0; i < 4; ++i)
        d.Append(GR_Segment2d(corners[i], corners[i + 1]));
    d.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(colour)));
    d.SetLineStyle(GR_LineStyle(line, CM_ColorId_t(3), 2.0f, true));
    return d;
}

// The access points at ops and drawing, so it is declared after them: members are built in this
// order and destroyed in reverse, which keeps both alive for as long as the access exists.
struct Drawing
{
    CGraphicOps ops;
    GR_VectorDrawingObj drawing;
    GR_DrawingAccess access{&ops};
    Drawing() { access.SetCurrentDrawing(&drawing); }
    GR_Layer* Add(std::vector<GR_StrokeData> strokes, GR_Layer::LayerType type = GR_Layer::eOrdinary)
    {
        // Each stroke is copied to the heap because the layer is created from pointers, while the
        // strokes given here end with the call.
        std::vector<GR_StrokeData*> data;
        for (auto& s : strokes)
            data.push_back(new GR_StrokeData(s));
        return access.CreateLayerAbove(data, type, nullptr);
    }
    std::vector<unsigned> StrokeCounts()
    {
        std::vector<unsigned> out;
        for (GR_LayerNode* n = drawing.GetBottomLayerNode(); n; n = n->GetNextLayerNode())
            out.push_back(n->GetLayer()->GetStrokeCount());
        return out;
    }
};

// Moves each stroke up by 1000, far beyond the coordinates used in the test, so a converted stroke
// can be told from an original by its y alone. The counter shows how often Convert was asked.
struct Shift : GR_Merge::StrokeMap
{
    int calls = 0;
    GR_StrokeData Convert(GR_VectorStroke* s) override
    {
        ++calls;
        GR_StrokeData d;
        d.GetPath() = s->GetPath() * GR_Matrix2x3::CreateTranslate(GR_Vector2d(0, 1000));
        s->CopyAttributes(d);
        return d;
    }
};

} // namespace

TEST(GR_Merge, layers_share_a_level_unless_their_look_forbids_it)
{
    struct Case
    {
        const char* name;
        std::vector<GR_StrokeData> lower, upper;
        std::vector<unsigned> counts; // strokes per resulting layer, bottom first
    };
    // Crossing lines of one colour get weight 0 and share a layer, where the two strokes cut each
    // other into four. Colours 3 and 4 get weight 1 and stay apart. In the last case the short
    // line of colour 4 touches nothing, but it makes the upper layer's colour mixed, so even its
    // line of colour 3 may not join the lower layer.
    const Case cases[] = {
        {"no overlap", {Line({0, 0}, {10, 0}, 3)}, {Line({50, 50}, {60, 50}, 4)}, {2}},
        {"same colour crossing", {Line({0, 0}, {10, 10}, 3)}, {Line({0, 10}, {10, 0}, 3)}, {4}},
        {"different colours crossing", {Line({0, 0}, {10, 10}, 3)}, {Line({0, 10}, {10, 0}, 4)}, {1, 1}},
        {"mixed upper colours", {Line({0, 0}, {10, 10}, 3)},
         {Line({0, 10}, {10, 0}, 3), Line({20, 0}, {25, 3}, 4)}, {1, 2}},
    };
    for (Case const& c : cases) {
        Drawing d;
        d.Add(c.lower);
        GR_Layer* upper = d.Add(c.upper);
        // Read before the merge, because the upper layer is emptied by it and the pointer must not
        // be used afterwards.
        const std::size_t upperStrokes = upper->GetStrokeCount();
        GR_Merge merge(d.access);
        merge.Merge(nullptr);
        EXPECT_EQ(d.StrokeCounts(), c.counts) << c.name;
        if (c.counts.size() == 2) {
            EXPECT_EQ(d.drawing.GetTopLayer()->GetStrokeCount(), upperStrokes) << c.name << ": the upper stays above";
        }
        EXPECT_TRUE(merge.GetGroups().empty()) << "nothing is kept between calls";
    }
}

TEST(GR_Merge, a_see_through_fill_stays_above_a_coloured_fill)
{
    // Colour 20 is half transparent in the palette; 21 is opaque.
    CM_PaletteList palettes;
    CM_Palette& palette = *palettes.CreateNewPalette(UT_String("P"), UT_String("S"));
    // Only the alpha differs between the two colours, so any difference in the layer count comes
    // from transparency.
    for (auto [id, alpha] : {std::pair{20, 128}, std::pair{21, 255}}) {
        auto* colour = new CM_Color(palette.GetCurrentStyleId(), UT_String("c"), CM_Color::eSolid, id, true);
        colour->AddColorMarker(palette.GetCurrentStyleId(), CM_GradientData(0.0, CM_Rgba(1, 2, 3, alpha)));
        palette.AddColor(colour);
    }
    struct Case
    {
        const char* name;
        std::int64_t upperColour;
        std::vector<unsigned> counts;
    };
    // The lower fill has no visible line, so only the fills can keep the
    // layers apart.
    const Case cases[] = {
        {"opaque over a fill", 21, {2}},
        {"see-through over a fill", 20, {1, 1}},
        {"unknown colour counts as opaque", 22, {2}},
    };
    for (Case const& c : cases) {
        Drawing d;
        d.ops.AttachPalettes(&palettes, 0);
        d.Add({PaintedSquare(0, 0, 100, 5, GR_LineStyle::eNone)});
        // The small square spans 40 to 60 on both axes and lies wholly inside the lower one, so
        // the fills overlap and the point (50, 50) is inside both.
        d.Add({PaintedSquare(40, 40, 20, c.upperColour, GR_LineStyle::eThick)});
        GR_Merge merge(d.access);
        merge.Merge(nullptr);
        EXPECT_EQ(d.StrokeCounts(), c.counts) << c.name;
        GR_Layer const* top = d.drawing.GetTopLayer();
        ASSERT_NE(top, nullptr) << c.name;
        GR_Contour const* region = top->FindContainingContour({50, 50});
        ASSERT_NE(region, nullptr) << c.name;
        ASSERT_TRUE(region->GetInsideColor()) << c.name;
        // Even when both squares end up in one layer, the upper colour must win at the shared
        // point. This depends on the groups being in layer order.
        EXPECT_EQ(region->GetInsideColor()->GetColorID(), CM_ColorId_t(c.upperColour)) << c.name;
        // The palette list is shared by the cases, while ops belongs to this one, so the two are
        // separated before the drawing goes away.
        d.ops.AttachPalettes(nullptr, 0);
    }
}

TEST(GR_Merge, a_stroke_map_gives_converted_copies)
{
    Drawing d;
    d.Add({Line({0, 0}, {10, 0}, 3)}, GR_Layer::eBrush);
    d.Add({Line({0, 5}, {10, 5}, 3)}, GR_Layer::eBrush);
    Shift shift;
    GR_Merge merge(d.access);
    merge.Merge(&shift);
    // One conversion per stroke: two layers with one stroke each. Had the originals been left
    // behind, their layers would still be counted below and their y of 0 or 5 would fail the last
    // check.
    EXPECT_EQ(shift.calls, 2);
    ASSERT_EQ(d.drawing.GetLayerCount(), 1u);
    GR_Layer* layer = d.drawing.GetBottomLayer();
    EXPECT_EQ(layer->GetLayerType(), GR_Layer::eBrush);
    for (GR_VectorStroke* s : layer->GetStrokes())
        EXPECT_GE(s->GetPath().GetPoint(0).y, 1000.0);
}

TEST(GR_Merge, an_empty_drawing_makes_no_group_but_a_batch)
{
    Drawing d;
    GR_Merge merge(d.access);
    // The steps are called one by one because Merge clears the groups before it returns, so they
    // could not be inspected after it.
    merge.InitializeConstraintGraph();
    merge.BuildConstraintGraph();
    merge.FindMinimalGeometry();
    EXPECT_TRUE(merge.GetGroups().empty());
    // A batch with another fill type is opened first, so that reading 1 afterwards can only come
    // from the batch of the merge.
    d.access.BeginOperations(5);
    merge.Merge(nullptr);
    EXPECT_EQ(d.access.GetFillType(), 1) << "the merge opened its own batch";
    EXPECT_EQ(d.drawing.GetLayerCount(), 0u);
}
