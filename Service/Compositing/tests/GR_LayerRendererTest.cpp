/*
 * Checks how the layers of a drawing become numbered contour and stroke entries, and how the
 * renderers turn layers, paths and outlines into primitives. The functors' populate fills a list
 * of layer records, with one running order number shared by fills and stroke groups. DrawVector
 * builds an object for a layer, keeps it in the shared canvas object manager and draws it again
 * until it is marked dirty. Helpers make small drawings with known colours and line types, and a
 * recording canvas keeps the resulting primitives.
 */
#include "Service/Compositing/GR_DrawingRenderer.h"
#include "Service/Compositing/GR_LayerRenderer.h"

#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Color.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// Joins neighbouring points with segments, so five points give four segments and a single point
// gives none. With the default eNone the path can still bound a filled area, but it makes no
// stroke group.
GR_StrokeData LayerPolyline(std::initializer_list<GR_Point2d> points, GR_LineStyle::LineType type = GR_LineStyle::eNone)
{
    GR_StrokeData data;
    // Points into the initializer list, whose array lives until the call returns, so the address
    // stays valid from one turn of the loop to the next.
    const GR_Point2d* prev = nullptr;
    for (const GR_Point2d& p : points) {
        if (prev)
            data.Append(GR_Segment2d(*prev, p));
        prev = &p;
    }
    data.SetLineStyle(GR_LineStyle(type, CM_ColorId_t(7), 2, true));
    return data;
}

// A closed square, filled with the colour unless it is negative.
GR_StrokeData FilledSquare(double x, double y, double size, long long color)
{
    GR_StrokeData data = LayerPolyline({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}});
    if (color >= 0) {
        // Both sides of the path get the colour, so the fill does not depend on which side turns
        // out to be the inside.
        data.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(color)));
        data.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(color)));
    }
    return data;
}

// A drawing with a given number of empty layers. The vector holds plain pointers for access by
// index and deletes nothing, so they are good for as long as the drawing keeps its layers.
struct LayeredDrawing
{
    GR_VectorDrawingObj drawing;
    std::vector<GR_Layer*> layers;
    explicit LayeredDrawing(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto* layer = new GR_Layer(&drawing);
            UT_NodePosition at;
            // The position is a fixed 0 followed by i. Inserting with rising i keeps the order in
            // the drawing equal to the index in `layers`, which the tests rely on when they
            // compare records with layers.
            at.Append(0);
            at.Append(i);
            drawing.InsertNodeAt(at, *new GR_LayerNode(layer));
            layers.push_back(layer);
        }
    }
    void Add(int layer, GR_StrokeData data) { layers[std::size_t(layer)]->Insert(data); }
};

struct LayerContext
{
    RecordingCanvas canvas{200, 200};
    CGraphicOps ops;
    LayerContext()
    {
        ResetCanvasLayerForTests();
        ops.RendPart()->SetVisualCanvas(&canvas);
    }
    // Unbinds the canvas while both members still exist; after this body ops is destroyed first
    // and the canvas second.
    ~LayerContext() { ops.RendPart()->SetVisualCanvas(nullptr); }
};

// (colour id, order) of every contour entry and (stroke count, order) of
// every stroke group, per record.
struct Entries
{
    std::vector<std::pair<long long, unsigned>> contours;
    std::vector<std::pair<std::size_t, unsigned>> groups;
    bool operator==(Entries const&) const = default;
};

// GoogleTest finds this function by argument lookup and uses it when a comparison fails. A group
// of 2 strokes with order 1 is printed as 2@1.
void PrintTo(Entries const& e, std::ostream* os)
{
    *os << "contours";
    for (auto const& [colour, order] : e.contours)
        *os << " " << colour << "@" << order;
    *os << ", groups";
    for (auto const& [count, order] : e.groups)
        *os << " " << count << "@" << order;
}

std::vector<Entries> EntriesOf(GR_Renderer::LayerInfos const& infos)
{
    std::vector<Entries> out;
    for (auto const& info : infos) {
        Entries e;
        // The inside colour is read without a null check, so this works for filled contours, the
        // kind that populate is expected to list.
        for (auto const& c : info->contours)
            e.contours.emplace_back(c.contour->GetInsideColor()->GetColorID().GetValue(), c.reference);
        for (auto const& g : info->strokeGroups)
            e.groups.emplace_back(g.strokes.size(), g.reference);
        out.push_back(e);
    }
    return out;
}

} // namespace

TEST(GR_DrawingRenderer, order_numbers_run_across_layers_and_travel_with_contours_sorted_by_colour)
{
    LayeredDrawing d(2);
    d.Add(0, FilledSquare(0, 0, 100, 5));
    d.Add(0, FilledSquare(200, 0, 100, 3));
    d.Add(0, FilledSquare(400, 0, 100, -1));
    d.Add(0, LayerPolyline({{0, 300}, {100, 300}}, GR_LineStyle::eThick));
    d.Add(1, FilledSquare(0, 0, 50, 9));
    LayerContext c;
    GR_Renderer::LayerInfos infos;
    GR_DrawingRenderer::DrawingFunctor(&d.drawing, &c.ops).populate(infos);
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[0]->layer, d.layers[0]);
    EXPECT_EQ(infos[0]->textLayer, nullptr);
    EXPECT_EQ(infos[0]->matrix, nullptr);
    // Numbers follow the pre-order of the contour tree; entries are sorted by colour.
    std::vector<long long> preOrder;
    for (GR_Contour const* k = d.layers[0]->GetFirstContour().get(); k; k = GR_Layer::NextInPreOrder(k))
        if (!k->IsOutlineContour() && k->GetInsideColor())
            preOrder.push_back(k->GetInsideColor()->GetColorID().GetValue());
    ASSERT_EQ(preOrder.size(), 2u);
    // The two fills take the numbers 1 and 2 in tree order. If colour 3 is met first it has 1 and
    // colour 5 has 3 - 1 = 2; otherwise they swap. The thick line then takes 3, and the fill on
    // the second layer carries on with 4.
    const unsigned orderOf3 = preOrder[0] == 3 ? 1 : 2;
    const std::vector<Entries> want{
        {{{3, orderOf3}, {5, 3 - orderOf3}}, {{1, 3}}},
        {{{9, 4}}, {}},
    };
    EXPECT_EQ(EntriesOf(infos), want) << "the unfilled square and the outlines consume no number";
    GR_Renderer::LayerInfos none;
    // A null drawing is accepted and leaves the list empty.
    GR_DrawingRenderer::DrawingFunctor(nullptr, &c.ops).populate(none);
    EXPECT_TRUE(none.empty());
}

TEST(GR_LayerRenderer, only_line_types_two_to_four_make_groups_and_connected_strokes_make_one)
{
    struct Case
    {
        char const* name;
        int type;
        std::size_t groups;
    };
    const Case cases[] = {{"none", 0, 0}, {"type 1", 1, 0}, {"coloured", 2, 1}, {"hairline", 3, 1},
                          {"thick", 4, 1},  {"type 5", 5, 0}, {"type 9", 9, 0}};
    for (Case const& c : cases) {
        LayeredDrawing d(1);
        d.Add(0, LayerPolyline({{0, 0}, {100, 0}}, GR_LineStyle::LineType(c.type)));
        // The list starts with three entries to show that the call replaces its content: a type
        // without groups must bring the size down to 0.
        std::vector<GR_Renderer::StrokeGroup> groups(3);
        // The counter is raised before it is used, so a start at 10 gives the first group 11.
        unsigned counter = 10;
        GR_LayerRenderer::getSortedDrawableStrokes(d.layers[0], groups, counter);
        ASSERT_EQ(groups.size(), c.groups) << c.name;
        if (c.groups) {
            EXPECT_EQ(groups[0].reference, 11u) << c.name;
        }
    }

    LayeredDrawing d(1);
    d.Add(0, LayerPolyline({{0, 0}, {100, 0}}, GR_LineStyle::eThick));
    // Starts at (100, 0), where the first line ends, so these two form one group of 2 strokes with
    // order 1. The third line begins at (500, 0), touches neither and gets its own group with
    // order 2.
    d.Add(0, LayerPolyline({{100, 0}, {100, 100}}, GR_LineStyle::eThick));
    d.Add(0, LayerPolyline({{500, 0}, {600, 0}}, GR_LineStyle::eThick));
    GR_Renderer::LayerInfos infos;
    GR_LayerRenderer::LayerFunctor(d.layers[0], nullptr, nullptr, false, true).populate(infos);
    const std::vector<Entries> want{{{}, {{2, 1}, {1, 2}}}};
    EXPECT_EQ(EntriesOf(infos), want);
}

TEST(GR_LayerRenderer, a_layer_is_built_once_per_scale_and_skipped_off_depth_or_as_a_border_in_a_mask_pass)
{
    LayeredDrawing d(1);
    d.Add(0, FilledSquare(0, 0, 100, 5));
    LayerContext c;
    GR_LayerRenderer renderer;
    VS_CanvasObjManager& manager = *VS_CanvasObjManager::Instance();

    // A layer at this depth must be given up before anything is built, which shows as an empty
    // manager. The value -1.0 set afterwards lets the later draws through.
    c.canvas.zProjected = 1.5;
    renderer.DrawVector(c.ops, d.layers[0]);
    EXPECT_EQ(manager.GetCount(), 0u) << "behind the far plane";
    c.canvas.zProjected = -1.0;

    // The border case runs while nothing is cached yet; after an ordinary draw of this layer, a
    // count of 1 could not tell whether the border had been built.
    d.layers[0]->SetLayerType(GR_Layer::ePageBorder);
    c.ops.SetRenderPass(4);
    renderer.DrawVector(c.ops, d.layers[0]);
    EXPECT_EQ(manager.GetCount(), 0u) << "page borders stay out of clip masks";
    d.layers[0]->SetLayerType(GR_Layer::eOrdinary);
    renderer.DrawVector(c.ops, d.layers[0]);
    EXPECT_EQ(manager.GetCount(), 1u) << "other layers draw in the mask pass";
    c.ops.SetRenderPass(0);

    const std::size_t drawn = c.canvas.primitives.size();
    EXPECT_GT(drawn, 0u);
    renderer.DrawVector(c.ops, d.layers[0]);
    EXPECT_EQ(manager.GetCount(), 1u) << "the cached object is drawn again";
    // Both draws send the same primitives, so the log doubles although the manager still holds one
    // object.
    EXPECT_EQ(c.canvas.primitives.size(), 2 * drawn);

    manager.MarkAllCanvasObjAsDirty(d.layers[0]->GetCanvasObjId());
    renderer.DrawVector(c.ops, d.layers[0]);
    EXPECT_EQ(manager.GetCount(), 1u) << "a dirty object is rebuilt in its place";
    // The lookup takes the renderer's own scale for these ops, because a layer has one cached
    // object per scale.
    EXPECT_FALSE(manager.GetCanvasObj(d.layers[0]->GetCanvasObjId(),
                                      float(renderer.getDiscretizationScale(c.ops)), 1.0f)
                     ->IsDirty());
}

TEST(GR_LayerRenderer, paths_are_triangle_fans_through_their_points_and_none_emits_nothing)
{
    LayerContext c;
    GR_LayerRenderer renderer;
    renderer.DrawPaths(c.ops, {}, VS_RGBA(1, 2, 3, 4));
    EXPECT_TRUE(c.canvas.primitives.empty());

    GR_BezierPath2d path;
    path.Append(GR_Segment2d(GR_Point2d(0, 0), GR_Point2d(10, 0)));
    path.Append(GR_Segment2d(GR_Point2d(10, 0), GR_Point2d(10, 10)));
    renderer.DrawPaths(c.ops, {path, path}, VS_RGBA(1, 2, 3, 4));
    // The same path is passed twice and gives two fans: paths are not merged, and equal ones are
    // not dropped.
    ASSERT_EQ(c.canvas.primitives.size(), 2u);
    auto const& fan = c.canvas.primitives[0];
    EXPECT_EQ(fan.kind, unsigned(VS_CanvasObjBuilder::kTriangleFan));
    ASSERT_EQ(fan.vertices.size(), path.GetPointCount());
    EXPECT_EQ(fan.vertices.back().x, float(path.GetPoint(path.GetPointCount() - 1).x));
    for (VS_RGBA const& colour : fan.colors)
        EXPECT_EQ(RecordingCanvas::Format(colour), "#01020304");
}

TEST(GR_LayerRenderer, centre_lines_and_contour_outlines_are_polylines_at_the_given_width)
{
    LayeredDrawing d(1);
    d.Add(0, FilledSquare(0, 0, 100, 5));
    LayerContext c;
    GR_LayerRenderer renderer;
    GR_VectorStroke const* stroke = d.layers[0]->GetStrokes().Front();
    renderer.DrawVectorStrokeCenterLine(c.ops, stroke, VS_RGBA(9, 9, 9, 255), 3.0f);
    ASSERT_EQ(c.canvas.primitives.size(), 1u);
    EXPECT_EQ(c.canvas.primitives[0].kind, unsigned(VS_CanvasObjBuilder::kPolyline));
    EXPECT_EQ(c.canvas.primitives[0].lineWidth, 3.0f);
    // Four sides need five points, the last one closing the square. More are allowed, so the check
    // does not depend on how finely a segment is divided.
    EXPECT_GE(c.canvas.primitives[0].vertices.size(), 5u);

    // Without this the centre line drawn above would be counted with the outline.
    c.canvas.ClearLogs();
    // Brings the contours up to date with the inserted stroke before the first one is fetched.
    d.layers[0]->UpdateTopology();
    GR_Contour const* outline = d.layers[0]->GetFirstContour().get();
    ASSERT_TRUE(outline && outline->IsOutlineContour());
    renderer.DrawContourOutline(c.ops, outline, VS_RGBA(9, 9, 9, 255));
    ASSERT_EQ(c.canvas.primitives.size(), 1u) << "one stroke bounds the square";
    // No width was passed, so this is the default of DrawContourOutline.
    EXPECT_EQ(c.canvas.primitives[0].lineWidth, 1.0f);
    EXPECT_GE(c.canvas.primitives[0].vertices.size(), 5u);
}
