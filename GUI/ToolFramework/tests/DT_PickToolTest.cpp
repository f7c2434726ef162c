/*
 * Clicks the dropper on small drawings and checks what it writes into the global current pen
 * style. The fixture builds a tool rig, adds a view, palettes and a picking canvas, and points the
 * global pen at a pen of its own. Tests put zones and lines into layers, send a button press and
 * release through the tool, and then read that pen. The last test leaves the tool out and runs a
 * picking pass by hand, in the order Begin, Draw, End, PickAt, Terminate. The context, the view
 * and the global pen observable hold plain pointers to fixture members, so TearDown has to take
 * them back.
 */
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_PickTool.h"
#include "GUI/ToolFramework/DT_Picking.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Canvas/Picking/VS_PickingCanvas.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_CorrectedColor.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/UT_Rect.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

namespace pick_tool_tests {

// The rig's drawing seen through a 512 x 512 unit view (drawing y up) over
// an in-memory picking canvas, with a palette of a solid colour 1, a
// gradient 2 and a tint 3 of colour 1.
struct PickToolTest : ::testing::Test
{
    void SetUp() override
    {
        // The context and drawing are borrowed from the rig's manager, so the rig has to be built
        // before anything else is set up.
        rig.Build();
        context = dynamic_cast<DT_VectorToolContext*>(rig.Manager().GetCurrentContext());
        ASSERT_NE(context, nullptr);
        drawing = dynamic_cast<GR_VectorDrawingObj*>(context->GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        NewLayer();

        CGraphicOps& ops = rig.view.ops;
        // One drawing unit is one pixel and y is flipped, so drawing point (150, 150) lies at
        // device (150, 362).
        ops.SetWindowCoord(UT_Rect(0, 0, 512, 512));
        VS_Matrix projection;
        projection.OrthoMatrix(0, 512, 512, 0, -1000, 1000);
        ops.SetProjectionMatrix(projection);
        CM_Palette& palette = *palettes.CreateNewPalette(UT_String("P"), UT_String("S"));
        const CM_StyleId style = palette.GetCurrentStyleId();
        auto* solid = new CM_Color(style, UT_String("solid"), CM_Color::eSolid, 1, true);
        solid->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(10, 20, 30, 255)));
        palette.AddColor(solid);
        auto* gradient = new CM_Color(style, UT_String("gradient"), CM_Color::eLinearGradient, 2, true);
        gradient->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(1, 1, 1, 255)));
        gradient->AddColorMarker(style, CM_GradientData(1.0, CM_Rgba(9, 9, 9, 255)));
        palette.AddColor(gradient);
        // The tint names colour 1 as its base by id, to be looked up through the palette list. Its
        // own id is not chosen here, so it is read back for the tests to use.
        auto* tint = new CM_CorrectedColor(1, 1, 1, 0.5, style, &palettes, CM_ColorId_t(1));
        tintId = tint->GetColorId();
        palette.AddColor(tint);
        ops.AttachPalettes(&palettes, 0);
        ops.RendPart()->SetAdaptor(GR_InstallDefaultRenderer());
        context->SetPickingCanvas(&canvas);

        previousPen = GR_GlobalPenStyleObservable.m_currentPenStyle;
        GR_GlobalPenStyleObservable.m_currentPenStyle = &pen;
    }
    // Runs before the members are destroyed. The rig is declared first and so dies last; without
    // these resets it would outlive the canvas and palettes it still points to.
    void TearDown() override
    {
        GR_GlobalPenStyleObservable.m_currentPenStyle = previousPen;
        context->SetPickingCanvas(nullptr);
        rig.view.ops.AttachPalettes(nullptr, 0);
        rig.view.ops.RendPart()->SetAdaptor(nullptr);
    }
    // A layer on top of the drawing.
    void NewLayer()
    {
        layer = new GR_Layer(drawing);
        UT_NodePosition at;
        // The path is child 0, then one past the last child. With two layers present it is {0, 2},
        // which puts the new layer on top.
        at.Append(0);
        at.Append(drawing->GetRootnode()->CountImmediateChildren());
        ASSERT_TRUE(drawing->InsertNodeAt(at, *new GR_LayerNode(layer)));
    }
    // A square zone of a colour, 100 wide at (100, 100), its strokes drawn
    // with a pen of widths 4 to 9, smoothing 5, oval.
    void Zone(CM_ColorId_t const& colour)
    {
        GR_StrokeData square = drawing_test::Square(100, 100, 100);
        // Both colours of the stroke are the same, so it does not matter which one ends up inside
        // the square.
        square.SetFirstColor(GR_Color::CreateWith(colour));
        square.SetSecondColor(GR_Color::CreateWith(colour));
        CPenStyle zonePen(4, 9, 5, CPenStyle::ePenOval0, UT_String("Zone"));
        square.SetPenAttributes(zonePen);
        ASSERT_TRUE(layer->Insert(square));
        // Zones are worked out from the strokes, so the topology is brought up to date after the
        // insert.
        layer->UpdateTopology();
    }
    // A hairline of colour 1 along y = 300.
    void Line()
    {
        GR_StrokeData line = drawing_test::Polyline({{50, 300}, {400, 300}});
        line.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(1), 1.0f, true));
        ASSERT_TRUE(layer->Insert(line));
    }
    // A click at a drawing point (the view maps it exactly).
    void Click(DT_PickTool& tool, double x, double y)
    {
        // Drawing (200, 297) becomes device (200, 215). The casts drop fractions, so tests pass
        // whole numbers.
        const UT_Point device(int(x), int(512 - y));
        tool.OnLButtonDown(PL_Keyboard::Flags(false), device, 1.0f);
        tool.OnLButtonUp(PL_Keyboard::Flags(false), device);
    }

    ToolTests::ToolRig rig;
    DT_VectorToolContext* context = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
    GR_Layer* layer = nullptr;
    CM_PaletteList palettes;
    CM_ColorId_t tintId{-1};
    VS_PickingCanvas canvas{512, 512, false};
    CPenStyle pen;
    CPenStyle* previousPen = nullptr;
};

TEST_F(PickToolTest, the_dropper_takes_a_plain_colour_or_the_colour_a_tint_is_based_on)
{
    // The table is built at run time because tintId is known only after SetUp.
    struct Row
    {
        const char* name;
        CM_ColorId_t zone;
        CM_ColorId_t expected;
    };
    const Row rows[] = {{"a solid colour", CM_ColorId_t(1), CM_ColorId_t(1)},
                        {"a tint gives its base colour", tintId, CM_ColorId_t(1)},
                        {"a gradient changes nothing", CM_ColorId_t(2), CM_ColorId_t(-1)}};
    for (Row const& row : rows) {
        // The zones share the same square, so a fresh layer on top makes the click meet this row's
        // zone and not an earlier one.
        NewLayer();
        Zone(row.zone);
        // The colour goes back to -1 before each click. For the gradient row, which expects -1,
        // this shows that nothing was written.
        pen.m_colorId = UT_Id(-1);
        DT_PickTool dropper(*context, false);
        Click(dropper, 150, 150);
        EXPECT_EQ(pen.m_colorId, row.expected) << row.name;
    }
}

TEST_F(PickToolTest, the_dropper_picks_at_the_exact_pixel)
{
    Line();
    DT_PickTool dropper(*context, false);
    // A miss of three units is three pixels in this view. The check needs a fresh CPenStyle to
    // start with colour -1, since the test does not set it.
    Click(dropper, 200, 297);
    EXPECT_EQ(pen.m_colorId, UT_Id(-1)) << "three pixels beside the line";
    Click(dropper, 200, 300);
    EXPECT_EQ(pen.m_colorId, CM_ColorId_t(1));
}

TEST_F(PickToolTest, the_pen_dropper_copies_a_zones_pen_but_not_a_lines)
{
    Zone(CM_ColorId_t(1));
    Line();
    // With true the dropper copies the pen's shape and widths; the tests above pass false to take
    // the colour.
    DT_PickTool dropper(*context, true);
    const CPenStyle before = pen;
    // The square ends at y = 200, so this click at y = 300 can meet the line but not the zone.
    Click(dropper, 200, 300);
    EXPECT_EQ(pen.m_maximum, before.m_maximum) << "a line changes nothing";
    EXPECT_EQ(pen.m_colorId, before.m_colorId);
    Click(dropper, 150, 150);
    EXPECT_EQ(pen.m_minimum, 4u);
    EXPECT_EQ(pen.m_maximum, 9u);
    EXPECT_EQ(pen.m_smoothness, 5u);
    EXPECT_EQ(pen.m_shape, CPenStyle::ePenOval0);
    EXPECT_EQ(pen.m_colorId, before.m_colorId) << "not the zone's colour";
    EXPECT_EQ(dropper.GetCursor(UT_Point()), RM_CursorManagerInterface::ePickColor);
    EXPECT_TRUE(dropper.LockedDrawingAware());
}

TEST_F(PickToolTest, a_pass_over_the_current_page_element_without_one_picks_nothing)
{
    Zone(CM_ColorId_t(1));
    // The iterator observable is a global, so the test first makes sure that no page element is
    // current.
    ASSERT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement(), nullptr);
    DT_Picking picking(2);
    ASSERT_TRUE(picking.Begin(*context));
    picking.Draw(*context);
    picking.End();
    // A control pass. It shows that the same point hits something in normal mode, so the null
    // below comes from the page element mode and not from an empty canvas.
    EXPECT_NE(picking.PickAt(UT_Point(150, 362)), nullptr) << "the drawing is there";
    picking.Terminate(*context);

    context->SetPageElementPicking(true);
    ASSERT_TRUE(picking.Begin(*context));
    picking.Draw(*context);
    picking.End();
    EXPECT_EQ(picking.PickAt(UT_Point(150, 362)), nullptr);
    picking.Terminate(*context);
    context->SetPageElementPicking(false);
}

} // namespace pick_tool_tests
