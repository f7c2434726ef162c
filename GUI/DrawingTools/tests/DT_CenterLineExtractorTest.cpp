/*
 * Checks the command that replaces painted shapes by lines along their middle, drawn with the
 * current pen. Tests build shapes directly through the drawing access, run the extractor on the
 * tool context and inspect the strokes it leaves, the selection and the undo count. The drawing is
 * also written to memory as bytes, so that "unchanged", "undone" and "the same again" mean
 * equality of all that is stored. What is selected beforehand decides which shapes are taken; with
 * an empty selection all painted ones are.
 */
#include "GUI/DrawingTools/DT_CenterLineExtractor.h"
#include "GUI/DrawingTools/tests/DrawingToolsRig.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace drawing_tools_tests;

namespace {

// Joins neighbouring points by straight segments. Closing appends the first point again, so it
// needs at least one point; the vector is a copy and the caller's stays as it was. A single open
// point gives an empty path.
GR_StrokeData CentreLinePath(std::vector<GR_Point2d> points, bool close)
{
    if (close)
        points.push_back(points.front());
    GR_StrokeData d;
    for (std::size_t i = 1; i < points.size(); ++i)
        d.Append(GR_Segment2d(points[i - 1], points[i]));
    return d;
}

struct CenterLineTest : DrawingToolsTest
{
    void SetUp() override
    {
        DrawingToolsTest::SetUp();
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        ASSERT_NE(context, nullptr);
        access = context->GetCurrentDrawingAccess();
        ASSERT_NE(access, nullptr);
        // A width of 7 differs from the 2 used for the lines built here, so a line that has it
        // took it from the pen.
        context->GetPenStyle().m_maximum = 7;
        context->GetPenStyle().m_smoothness = 0;
    }
    // A painted bar 100 by 10 in a colour other than the pen's.
    GR_Layer* Bar(double y)
    {
        access->BeginOperations(1);
        GR_Layer* layer = access->CreateLayerAbove(GR_Layer::LayerType(2), static_cast<UT_Node const*>(nullptr));
        std::vector<GR_Point2d> outline;
        // A point every 5 units: 20 along y from -50 to 45, then 21 back along y + 10 from 50 to
        // -50. Closing the path adds the left end; the right end runs from (45, y) to (50, y +
        // 10).
        for (double x = -50; x < 50; x += 5)
            outline.emplace_back(x, y);
        for (double x = 50; x > -50; x -= 5)
            outline.emplace_back(x, y + 10);
        outline.emplace_back(-50, y + 10);
        GR_StrokeData d = CentreLinePath(outline, true);
        d.SetFirstColor(UT_SharedPtr<GR_Color>(new GR_Color(CM_ColorId_t(3))));
        access->Insert(d, layer);
        access->EndOperations(true);
        return layer;
    }
    // A square painted in one colour with a smaller one in another inside
    // it, off centre: the island's boundary is also the ring's inner one.
    void RingAndIsland()
    {
        access->BeginOperations(1);
        GR_Layer* layer = access->CreateLayerAbove(GR_Layer::LayerType(2), static_cast<UT_Node const*>(nullptr));
        const std::vector<GR_Point2d> outer{{-60, -40}, {60, -40}, {60, 50}, {-60, 50}};
        const std::vector<GR_Point2d> inner{{-35, -20}, {5, -20}, {5, 25}, {-35, 25}};
        for (auto const& [corners, colour] : {std::pair(outer, 3), std::pair(inner, 6)}) {
            std::vector<GR_Point2d> points;
            for (std::size_t i = 0; i < corners.size(); ++i) {
                GR_Point2d const& a = corners[i];
                GR_Point2d const& b = corners[(i + 1) % corners.size()];
                // Cuts each side into eight. The far corner (k = 8) is left out because the next
                // side begins with it, so no point comes twice; four sides give 32 points.
                for (int k = 0; k < 8; ++k)
                    points.push_back(a + (b - a) * (k / 8.0));
            }
            GR_StrokeData d = CentreLinePath(points, true);
            d.SetFirstColor(UT_SharedPtr<GR_Color>(new GR_Color(CM_ColorId_t(colour))));
            // Drawn, so that the boundary stays between regions of one colour.
            d.SetLineStyle(GR_LineStyle(GR_LineStyle::LineType(4), ink, 2.0f, true));
            access->Insert(d, layer);
        }
        access->EndOperations(true);
    }
    // Has a line colour but no fill, so it is not a painted shape. Its colour 3 also keeps
    // CentreLines() from counting it, which wants the pen's.
    GR_Layer* PlainLine()
    {
        access->BeginOperations(1);
        GR_Layer* layer = access->CreateLayerAbove(GR_Layer::LayerType(0), static_cast<UT_Node const*>(nullptr));
        GR_StrokeData d = CentreLinePath({{-40, -60}, {40, -60}}, false);
        d.SetLineStyle(GR_LineStyle(GR_LineStyle::LineType(4), CM_ColorId_t(3), 2.0f, true));
        access->Insert(d, layer);
        access->EndOperations(true);
        return layer;
    }
    Bytes Stored()
    {
        // The inner scope ends the store before the bytes are read from the memory file.
        DB_MemFile mem;
        {
            CPersistentStore store(&mem, true);
            Drawing()->Store(store);
        }
        return BytesOf(mem);
    }
    // The strokes of line type 4 in the drawing.
    std::vector<GR_VectorStroke*> CentreLines()
    {
        // Walks the layers from bottom to top, passing over nodes that have no layer. The line
        // type alone is not enough: a stroke must also be unfilled on side 0 and in the pen's
        // colour.
        std::vector<GR_VectorStroke*> out;
        for (GR_LayerNode* node = Drawing()->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            if (GR_Layer* layer = node->GetLayer())
                for (GR_VectorStroke* stroke : layer->GetStrokes())
                    if (int(stroke->GetLineStyle().GetLineType()) == 4 && !stroke->GetColor(GR_VectorStroke::eSide0) &&
                        stroke->GetLineStyle().GetColorID() == ink)
                        out.push_back(stroke);
        return out;
    }

    DT_VectorToolContext* context = nullptr;
    GR_DrawingAccess* access = nullptr;
};

} // namespace

TEST_F(CenterLineTest, with_nothing_selected_every_painted_shape_becomes_a_line_in_the_pen)
{
    Bar(0);
    Bar(40);
    const Bytes before = Stored();
    const std::size_t steps = Undo().GetUndoCount();
    DT_CenterLineExtractor::ExtractCenterLine(*context);
    ASSERT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Extract Centre Line"));
    std::vector<GR_VectorStroke*> lines = CentreLines();
    ASSERT_FALSE(lines.empty());
    // The bars fill 0 to 10 and 40 to 50, with middles at 5 and 45. The bands 2 to 8 and 42 to 48
    // leave out points on the outlines, so a surviving outline cannot pass for a centre line.
    bool low = false, high = false;
    for (GR_VectorStroke* line : lines) {
        EXPECT_FLOAT_EQ(line->GetLineStyle().GetThickness(), 7.0f) << "the pen's maximum width";
        for (std::size_t i = 0; i < line->GetPath().GetPointCount(); ++i) {
            const GR_Point2d p = line->GetPath().GetPoint(i);
            low = low || (p.y > 2 && p.y < 8);
            high = high || (p.y > 42 && p.y < 48);
        }
    }
    EXPECT_TRUE(low && high) << "a line along the middle of each bar";
    DT_DrawingSelection const& zone = context->GetSelection().GetPaintedZoneSelection();
    EXPECT_NE(zone.FindLayer(*lines.front()->GetLayer()), zone.GetLayers().end()) << "the new lines are selected";
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Stored(), before);
}

TEST_F(CenterLineTest, a_throw_part_way_leaves_no_listener_of_the_run_on_the_drawing)
{
    Bar(0);
    // Counted before the throwing listener is added. That one is removed by the test itself, so
    // any surplus at the end was left by the run.
    const std::size_t listeners = access->CountListeners();
    ThrowingListener thrower;
    access->AddListener(&thrower);
    EXPECT_THROW(DT_CenterLineExtractor::ExtractCenterLine(*context), DB_Exception);
    access->RemoveListener(&thrower);
    EXPECT_EQ(access->CountListeners(), listeners);
}

TEST_F(CenterLineTest, plain_lines_are_never_taken)
{
    PlainLine();
    const Bytes before = Stored();
    const std::size_t steps = Undo().GetUndoCount();
    DT_CenterLineExtractor::ExtractCenterLine(*context);
    EXPECT_EQ(Undo().GetUndoCount(), steps) << "no coloured stroke, no step";
    EXPECT_EQ(Stored(), before);
}

TEST_F(CenterLineTest, only_the_selected_shape_is_converted_and_a_selected_line_stays_selected)
{
    GR_Layer* kept = Bar(0);
    GR_Layer* chosen = Bar(40);
    GR_Layer* line = PlainLine();
    DT_DrawingSelection& zone = context->GetSelection().GetPaintedZoneSelection();
    chosen->UpdateTopology();
    line->UpdateTopology();
    ASSERT_TRUE(zone.AddToSelection(*chosen));
    ASSERT_TRUE(zone.AddToSelection(*line));
    DT_CenterLineExtractor::ExtractCenterLine(*context);
    // 20 lies in the gap between the unselected bar, which ends at 10, and the selected one, which
    // starts at 40.
    for (GR_VectorStroke* centre : CentreLines())
        for (std::size_t i = 0; i < centre->GetPath().GetPointCount(); ++i)
            EXPECT_GT(centre->GetPath().GetPoint(i).y, 20) << "none along the unselected bar";
    EXPECT_FALSE(CentreLines().empty());
    EXPECT_GT(kept->GetStrokeCount(), 0u) << "the unselected bar stays";
    // Counts strokes filled with colour 3 on side 0, one for each bar. The pencil line has that
    // colour only in its line style, so it is not counted.
    unsigned bars = 0;
    for (GR_LayerNode* node = Drawing()->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (GR_Layer* layer = node->GetLayer())
            for (GR_VectorStroke* stroke : layer->GetStrokes())
                bars += stroke->GetColor(GR_VectorStroke::eSide0)
                        && stroke->GetColor(GR_VectorStroke::eSide0)->GetColorID() == CM_ColorId_t(3);
    EXPECT_EQ(bars, 1u) << "the selected bar gave way to its line";
    ASSERT_GT(line->GetStrokeCount(), 0u);
    EXPECT_TRUE(zone.IsInSelection(*line->GetStrokes().begin())) << "the pencil line is still selected";
}

// A shape too small for the polyline the engine works on: no line can be
// made, and the shape is not deleted either.
TEST_F(CenterLineTest, a_shape_that_gives_no_line_is_kept)
{
    access->BeginOperations(1);
    GR_Layer* layer = access->CreateLayerAbove(GR_Layer::LayerType(2), static_cast<UT_Node const*>(nullptr));
    // One closed curve from the origin back to itself, only about 0.23 wide and 0.38 high.
    GR_StrokeData drop;
    drop.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(0.4, 0.5), GR_Point2d(-0.4, 0.5), GR_Point2d(0, 0)));
    drop.SetFirstColor(UT_SharedPtr<GR_Color>(new GR_Color(CM_ColorId_t(3))));
    access->Insert(drop, layer);
    access->EndOperations(true);
    // Had the insert dropped so small a shape, there would be nothing to keep and the checks below
    // would pass for nothing.
    ASSERT_GT(layer->GetStrokeCount(), 0u);
    layer->UpdateTopology();
    context->GetSelection().GetPaintedZoneSelection().AddToSelection(*layer);
    const Bytes before = Stored();
    DT_CenterLineExtractor::ExtractCenterLine(*context);
    EXPECT_TRUE(CentreLines().empty());
    EXPECT_EQ(Stored(), before) << "the shape is still there";
}

// The engine works region after region and splits the strokes the new
// lines meet, the island's boundary among them before the island's turn:
// the island still gets its own lines, and what is made does not depend on
// where in memory the strokes sit.
TEST_F(CenterLineTest, a_painted_island_in_a_painted_ring_gets_its_own_lines_whatever_the_heap_looks_like)
{
    RingAndIsland();
    const Bytes before = Stored();
    // The fixed seed gives the same sequence of block sizes on each run, so a failure can be
    // repeated.
    std::mt19937 random(11);
    std::uniform_int_distribution<std::size_t> size(16, 400);
    Bytes first;
    for (int round = 0; round < 6; ++round) {
        // Blocks about the size of strokes and their nodes, every other one
        // freed again: what the command allocates lands somewhere else each
        // round.
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < 600; ++i)
            blocks.emplace_back(new char[size(random)]);
        // The 300 blocks not freed stay allocated until the round ends, and so hold the gaps open
        // while the command runs.
        for (std::size_t i = 1; i < blocks.size(); i += 2)
            blocks[i].reset();
        // A selection left by the round before would limit the run to its shapes; each round must
        // take all of them.
        context->GetSelection().Clear();
        DT_CenterLineExtractor::ExtractCenterLine(*context);
        const Bytes after = Stored();
        if (round == 0) {
            ASSERT_NE(after, before);
            // The island is worked last: its lines are on top, inside it.
            GR_Layer const* top = Drawing()->GetTopLayerNode()->GetLayer();
            ASSERT_GT(top->GetStrokeCount(), 0u);
            for (GR_VectorStroke const* line : top->GetStrokes())
                for (std::size_t i = 0; i < line->GetPath().GetPointCount(); ++i) {
                    const GR_Point2d p = line->GetPath().GetPoint(i);
                    // These are the sides of the inner square from RingAndIsland().
                    EXPECT_TRUE(p.x > -35 && p.x < 5 && p.y > -20 && p.y < 25) << p.x << ", " << p.y;
                }
            first = after;
        } else {
            EXPECT_EQ(after, first) << "round " << round;
        }
        // Each round must start from the same bytes, or a difference in its result could come from
        // the undo and not from the memory layout.
        ASSERT_TRUE(Undo().Undo());
        ASSERT_EQ(Stored(), before) << "round " << round;
    }
}
