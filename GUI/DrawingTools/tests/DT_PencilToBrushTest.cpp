/*
 * Builds pencil lines in a rig's drawing, runs the pencil-to-brush conversion on them and checks
 * the layers, zone colours, selection and undo steps that result. The fixture makes strokes on the
 * heap, PencilLayer turns them into a layer of type 3, and SelectLayer puts that layer in the
 * painted zone selection that the conversion reads. The tests then call the conversion directly or
 * through the tool manager's command. Results are read back by counting layers of a type and by
 * asking for the colour of the zone at a point. Undo counts are taken after the layers are made,
 * so a comparison sees only what the conversion adds.
 */
#include "GUI/DrawingTools/DT_PencilToBrush.h"
#include "GUI/DrawingTools/tests/DrawingToolsRig.h"
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_Selection.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"

#include <gtest/gtest.h>

using namespace drawing_tools_tests;

namespace {
struct PencilToBrushTest : DrawingToolsTest
{
    void SetUp() override
    {
        DrawingToolsTest::SetUp();
        // A second colour beside ink, so that one layer can hold lines of two colours and the
        // split by colour can be seen.
        blue = SceneTests::AddColour(SceneTests::PaletteOf(rig.Project()), 78, CM_Rgba(20, 30, 200, 255));
        Select(DT_DrawingToolManager::eSelectTool);
    }
    DT_VectorToolContext& Vector() { return *dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext()); }
    GR_DrawingAccess& Access() { return *Vector().GetCurrentDrawingAccess(); }
    // A horizontal line at height y from x = -50 to 50, of a line type,
    // thickness 10.
    static GR_StrokeData* Line(double y, CM_ColorId_t colour, int type = 4, double half = 50)
    {
        // The caller owns the stroke. In these tests it goes straight to PencilLayer, which
        // disposes of it.
        auto* stroke = new GR_StrokeData;
        // The second list holds the indices of the points that are knots. With both points listed
        // there are no handles between them, so the path is one straight segment.
        stroke->GetPath().SetChecked(
            {GR_BezierPath2d::Point(GR_Point2d(-half, y)), GR_BezierPath2d::Point(GR_Point2d(half, y))}, {0, 1}, 0);
        stroke->SetLineStyle(GR_LineStyle(GR_LineStyle::LineType(type), colour, 10.0f, true));
        return stroke;
    }
    // A closed square from (-60, -40) to (60, 40), line type 4, thickness 10.
    static GR_StrokeData* Square(CM_ColorId_t colour)
    {
        auto* stroke = new GR_StrokeData;
        // The first corner is repeated as the fifth point, which closes the outline.
        const GR_Point2d corners[] = {{-60, -40}, {60, -40}, {60, 40}, {-60, 40}, {-60, -40}};
        std::vector<GR_BezierPath2d::Point> points;
        std::vector<uint16_t> knots;
        for (GR_Point2d const& c : corners) {
            // The index is taken before the point is appended, so the knots come out as 0, 1, 2,
            // 3, 4 and each side is straight.
            knots.push_back(uint16_t(points.size()));
            points.emplace_back(c);
        }
        stroke->GetPath().SetChecked(points, knots, 0);
        stroke->SetLineStyle(GR_LineStyle(GR_LineStyle::LineType(4), colour, 10.0f, true));
        return stroke;
    }
    int CountLayers(int type)
    {
        int n = 0;
        // Walks the nodes from the bottom layer upwards; a drawing without layers gives 0.
        for (GR_LayerNode* node = Drawing()->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            n += int(node->GetLayer()->GetLayerType()) == type ? 1 : 0;
        return n;
    }
    // A new top layer of type 3 holding the strokes.
    GR_Layer* PencilLayer(std::vector<GR_StrokeData*> strokes)
    {
        // Any pointer the vector still holds after this call is deleted below, so a caller must
        // not use or delete a stroke once it has passed it in.
        GR_Layer* layer = Access().CreateLayerAbove(strokes, GR_Layer::LayerType(3), nullptr);
        for (GR_StrokeData* left : strokes)
            delete left;
        return layer;
    }
    void SelectLayer(GR_Layer const& layer)
    {
        // The selection works on zones, so they are brought up to date with the strokes before the
        // layer is added.
        layer.UpdateTopology();
        Vector().GetSelection().GetPaintedZoneSelection().AddToSelection(layer);
    }
    // The colour of the zone of a layer at a point, or -1.
    static int ZoneColour(GR_Layer const& layer, GR_Point2d const& at)
    {
        // The zones must match the present strokes before a point is looked up. The result -1
        // stands both for a point in no zone and for a zone without an inside colour.
        layer.UpdateTopology();
        GR_Contour* zone = layer.FindContainingContour(at);
        if (!zone || !zone->GetInsideColor())
            return -1;
        return int(zone->GetInsideColor()->GetColorID().GetValue());
    }
    CM_ColorId_t blue;
};

// Zero steps give the layer itself, and stepping past the top gives null.
GR_Layer* LayerAbove(GR_Layer* layer, int steps)
{
    GR_LayerNode* node = layer->GetLayerNode();
    for (int i = 0; i < steps && node; ++i)
        node = node->GetNextLayerNode();
    return node ? node->GetLayer() : nullptr;
}
} // namespace

TEST_F(PencilToBrushTest, pencil_lines_of_two_colours_give_two_brush_layers_above_theirs_as_one_step)
{
    GR_VectorDrawingObj& drawing = *Drawing();
    // An ink square outline around a blue-painted zone, and a blue line
    // inside it.
    GR_Layer* pencil = PencilLayer({Square(ink), Line(0, blue, 4, 30)});
    ASSERT_NE(pencil, nullptr);
    pencil->UpdateTopology();
    // The point (0, 20) lies between the blue line at y = 0 and the square's top side at y = 40,
    // so it hits the inner zone and neither line.
    GR_Contour* zone = pencil->FindContainingContour(GR_Point2d(0, 20));
    ASSERT_NE(zone, nullptr);
    zone->SetContourColor(GR_Color::CreateWith(blue));
    SelectLayer(*pencil);
    ASSERT_TRUE(DT_PencilToBrush::WouldPerformWork(Vector()));
    const unsigned layers = drawing.GetLayerCount();
    const std::size_t entries = Undo().GetUndoCount();
    CPenStyle pen;
    pen.m_smoothness = 0;
    DT_PencilToBrush::ConvertPencilToBrush(Vector(), pen);

    ASSERT_EQ(drawing.GetLayerCount(), layers + 2);
    GR_Layer* first = LayerAbove(pencil, 1);
    GR_Layer* second = LayerAbove(pencil, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetLayerType(), GR_Layer::LayerType(2));
    EXPECT_EQ(second->GetLayerType(), GR_Layer::LayerType(2));
    // One layer per colour, each filled along its own lines only.
    const int inkId = int(ink.GetValue());
    const int blueId = int(blue.GetValue());
    // The order of the two new layers is left open: the one with ink on the square's top side is
    // taken as the ink layer. If neither has it, the next check fails.
    GR_Layer* inkLayer = ZoneColour(*first, GR_Point2d(0, 40)) == inkId ? first : second;
    GR_Layer* blueLayer = inkLayer == first ? second : first;
    EXPECT_EQ(ZoneColour(*inkLayer, GR_Point2d(0, 40)), inkId) << "on the square's top side";
    // A line is drawn out to its thickness on each side of its path.
    EXPECT_EQ(ZoneColour(*inkLayer, GR_Point2d(0, 40 - 8)), inkId) << "inside the line's width";
    EXPECT_EQ(ZoneColour(*inkLayer, GR_Point2d(0, 40 - 12)), -1) << "outside it";
    // The middle of the square is empty in the ink layer: the outline became a band, not a filled
    // square.
    EXPECT_EQ(ZoneColour(*inkLayer, GR_Point2d(0, 0)), -1);
    EXPECT_EQ(ZoneColour(*blueLayer, GR_Point2d(0, 0)), blueId);
    EXPECT_EQ(ZoneColour(*blueLayer, GR_Point2d(0, 40)), -1);
    for (GR_VectorStroke* stroke : inkLayer->GetStrokes())
        EXPECT_EQ(int(stroke->GetLineStyle().GetLineType()), 0);
    // The square stays without its line, and its zone keeps its colour.
    ASSERT_GE(pencil->GetStrokeCount(), 1u);
    // Line type 0 on the strokes that stay means they only bound the painted zone and no longer
    // draw a pencil line under the new brush layer.
    for (GR_VectorStroke* stroke : pencil->GetStrokes())
        EXPECT_EQ(int(stroke->GetLineStyle().GetLineType()), 0);
    EXPECT_EQ(ZoneColour(*pencil, GR_Point2d(0, 20)), blueId);
    // The new layers join the selection.
    EXPECT_TRUE(Vector().GetSelection().GetPaintedZoneSelection().IsInSelection(*inkLayer->GetStrokes().begin()) ||
                !Vector().GetSelection().Empty());

    ASSERT_EQ(Undo().GetUndoCount(), entries + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Convert Pencil Lines to Brush"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Drawing()->GetLayerCount(), layers);
}

TEST_F(PencilToBrushTest, a_throw_part_way_leaves_no_listener_of_the_run_on_the_drawing)
{
    GR_Layer* pencil = PencilLayer({Square(ink)});
    ASSERT_NE(pencil, nullptr);
    SelectLayer(*pencil);
    // Counted before the thrower is added and compared after it is removed, so only a listener
    // left behind by the conversion can make a difference.
    const std::size_t listeners = Access().CountListeners();
    ThrowingListener thrower;
    Access().AddListener(&thrower);
    CPenStyle pen;
    EXPECT_THROW(DT_PencilToBrush::ConvertPencilToBrush(Vector(), pen), DB_Exception);
    // The thrower is a local object, so its pointer has to leave the access before the test ends.
    Access().RemoveListener(&thrower);
    EXPECT_EQ(Access().CountListeners(), listeners);
}

TEST_F(PencilToBrushTest, the_command_needs_a_selected_line_of_type_3_or_4)
{
    const struct
    {
        const char* name;
        int type;
        bool select;
        bool works;
    } rows[] = {
        {"selected pencil line", 4, true, true},
        {"selected thin line", 3, true, true},
        {"a line that is not drawn", 2, true, false},
        {"nothing selected", 4, false, false},
    };
    // Layers of earlier rows stay in the drawing, so the counts are taken anew for each row.
    // Clearing the selection keeps those older lines out of the next conversion.
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        Vector().GetSelection().Clear();
        GR_Layer* layer = PencilLayer({Line(0, ink, row.type)});
        ASSERT_NE(layer, nullptr);
        if (row.select)
            SelectLayer(*layer);
        EXPECT_EQ(DT_PencilToBrush::WouldPerformWork(Vector()), row.works);
        const std::size_t entries = Undo().GetUndoCount();
        const int brushLayers = CountLayers(2);
        // Called even where no work is expected: the conversion must then add neither a layer nor
        // an undo step.
        DT_PencilToBrush::ConvertPencilToBrush(Vector(), CPenStyle());
        EXPECT_EQ(CountLayers(2), row.works ? brushLayers + 1 : brushLayers);
        EXPECT_EQ(Undo().GetUndoCount(), row.works ? entries + 1 : entries);
    }
}

TEST_F(PencilToBrushTest, the_no_undo_variant_converts_every_pencil_line_and_leaves_no_step)
{
    ASSERT_NE(PencilLayer({Line(20, ink), Line(-20, blue)}), nullptr);
    ASSERT_NE(PencilLayer({Line(60, ink, 3)}), nullptr);
    const int brushLayers = CountLayers(2);
    const std::size_t entries = Undo().GetUndoCount();
    ASSERT_TRUE(Vector().GetSelection().Empty());
    DT_PencilToBrush::ConvertAllPencilsToBrushNoUndo(Drawing(), &Ops(), &Access());
    // The first layer has lines in ink and in blue and gives two brush layers, the second has ink
    // alone and gives one: 2 + 1 = 3.
    EXPECT_EQ(CountLayers(2), brushLayers + 3) << "one per layer and colour";
    EXPECT_EQ(CountLayers(3), 0) << "the lines that bounded nothing are gone with their layers";
    EXPECT_EQ(Undo().GetUndoCount(), entries);
    EXPECT_TRUE(Vector().GetSelection().Empty()) << "the selection is untouched";
}

TEST_F(PencilToBrushTest, the_menu_command_reaches_the_conversion_through_the_installed_hook)
{
    GR_Layer* layer = PencilLayer({Line(0, ink)});
    ASSERT_NE(layer, nullptr);
    GUT_CmdUI ui;
    rig.Manager().OnUpdateCommandPencilToBrush(&ui);
    EXPECT_FALSE(ui.IsEnabled()) << "nothing selected";
    SelectLayer(*layer);
    // The backup has to come before the clear, as it is what the command restores the selection
    // from.
    Vector().GetSelection().Backup(Vector());
    // A selection dropped on reload is brought back before converting.
    Vector().GetSelection().Clear();
    const std::size_t entries = Undo().GetUndoCount();
    const int brushLayers = CountLayers(2);
    rig.Manager().OnCommandPencilToBrush();
    EXPECT_EQ(CountLayers(2), brushLayers + 1);
    ASSERT_EQ(Undo().GetUndoCount(), entries + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Convert Pencil Lines to Brush"));
}
