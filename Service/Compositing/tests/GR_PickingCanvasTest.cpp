/*
 * Checks picking by colour, from drawing pickable objects in colours of their own to finding the
 * object near a point, and also the queue of drawings waiting to be built. A pass runs in a fixed
 * order: BeginDrawForPicking, drawing, EndDraw, PickAt, EndPicking. Some tests paint single pixels
 * on a fake canvas to pin down the search order and the state that is put back. Others draw a real
 * stroke through GR_Renderer onto a picking canvas and look it up again.
 */
#include "Service/Compositing/GR_PickingCanvas.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/Compositing/GR_Renderer.h"

#include "Service/Canvas/Picking/VS_PickingCanvas.h"
#include "Service/Canvas/VS_CanvasObj.h"

#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Drawing/DrawingShapes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A canvas of 10 x 10 whose pixels the test sets; black elsewhere.
class PixelCanvas : public RecordingCanvas
{
public:
    PixelCanvas()
        : RecordingCanvas(10, 10)
    {}
    std::map<std::pair<unsigned, unsigned>, VS_RGBA> pixels;
    // Set to false to make BeginDraw fail.
    bool drawable = true;
    VS_RGBA background{9, 9, 9, 255};
    // Refuses before it clears, so a failed start leaves the pixels alone. The draw count is not
    // touched here; DrawAgain raises it, which lets a test choose the moment when a picking image
    // goes out of date.
    bool BeginDraw(bool, bool clear, bool) override
    {
        if (!drawable)
            return false;
        if (clear)
            pixels.clear();
        return true;
    }
    void EndDraw(bool) override {}
    void DrawAgain() { ++m_drawCount; }
    VS_RGBA GetPixel(unsigned x, unsigned y) override
    {
        auto it = pixels.find({x, y});
        // An unpainted pixel reads as opaque black, which a pick has to take as no object.
        return it == pixels.end() ? VS_RGBA(0, 0, 0, 255) : it->second;
    }
    void SetBackground(VS_RGBA const& c) override { background = c; }
    VS_RGBA GetBackground() override { return background; }
};

// Registers one pickable object per call and paints its colour at a pixel.
struct PickingScene
{
    PixelCanvas canvas;
    CGraphicOps ops;
    GR_PickingCanvas picking;
    // The pass starts with the scene, so Paint can be used at once. The tests call EndDraw when
    // the painting is done and before they pick.
    PickingScene() { EXPECT_TRUE(picking.BeginDrawForPicking(&canvas, ops)); }
    GR_PickableObj* Paint(unsigned x, unsigned y)
    {
        auto* obj = new GR_PickableObj;
        auto context = picking.Transform().BeginPickableObj(obj);
        // The colour must be read between the begin and end calls, while it still belongs to this
        // object.
        canvas.pixels[{x, y}] = picking.Transform().GetCurrentColor();
        picking.Transform().EndPickableObj(context);
        return obj;
    }
};

// Stands in for the application so that the refreshes asked for by the queue can be counted; the
// other overrides return fixed answers.
class QueueRefreshCounter : public CVNAppRenderInterface
{
public:
    int refreshes = 0;
    void setWinFocus(QWidget*) override {}
    bool isWinInFocus(QWidget*) override { return false; }
    bool InPlayback() override { return false; }
    int GetOnionSkinPreviousDrawing() override { return 0; }
    int GetOnionSkinNextDrawing() override { return 0; }
    bool AutoLightTableEnabled() override { return false; }
    void RefreshAllViewsFromRenderer() override { ++refreshes; }
};

} // namespace

TEST(GR_PickingCanvas, rings_are_searched_columns_first_then_rows)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<unsigned, unsigned>> painted; // the first is the one to find
        int radius;
    };
    // Around (5, 5): ring 2 runs (3,3) (3,7) (4,3) (4,7) ... (7,7), then (3,4) (7,4) ... (7,6).
    const Case cases[] = {
        {"the point itself", {{5, 5}, {4, 4}}, 2},
        {"the inner ring wins", {{6, 6}, {4, 7}}, 2},
        {"columns left to right", {{4, 7}, {5, 3}, {3, 6}}, 2},
        {"top before bottom", {{5, 3}, {5, 7}, {3, 6}}, 2},
        {"rows after the columns, left before right", {{3, 6}, {7, 6}}, 2},
        {"top row before a lower one", {{7, 4}, {3, 6}}, 2},
    };
    for (Case const& k : cases) {
        PickingScene scene;
        std::vector<GR_PickableObj*> objects;
        for (auto const& [x, y] : k.painted)
            objects.push_back(scene.Paint(x, y));
        scene.picking.EndDraw();
        EXPECT_EQ(scene.picking.PickAt(5, 5, k.radius), objects.front()) << k.name;
        // Radius 0 looks at the single pixel (5,5), which is painted in the first case and in none
        // of the others.
        if (k.painted.front() != std::make_pair(5u, 5u)) {
            EXPECT_EQ(scene.picking.PickAt(5, 5, 0), nullptr) << k.name << ": background";
        }
        scene.picking.EndPicking();
    }
}

TEST(GR_PickingCanvas, the_point_must_lie_inside_the_canvas)
{
    PickingScene scene;
    GR_PickableObj* corner = scene.Paint(0, 0);
    scene.picking.EndDraw();
    EXPECT_EQ(scene.picking.PickAt(0, 0, 0), corner);
    EXPECT_EQ(scene.picking.PickAt(10, 0, 3), nullptr);
    EXPECT_EQ(scene.picking.PickAt(0, 10, 3), nullptr);
    // The painted corner (0,0) is one pixel away and within the radius, so a null result shows
    // that the point itself is tested, not just the pixels around it.
    EXPECT_EQ(scene.picking.PickAt(-1, 0, 3), nullptr);
}

TEST(GR_PickingCanvas, a_canvas_that_cannot_draw_keeps_its_state)
{
    PixelCanvas canvas;
    canvas.drawable = false;
    // Both flags are switched on beforehand, so a start that turned them off and then failed would
    // be noticed.
    canvas.SetSmoothing(true);
    canvas.SetTransparency(true);
    CGraphicOps ops;
    GR_PickingCanvas picking;
    GR_GraphicOpsColorTransform* const before = ops.GetColorTransform();
    EXPECT_FALSE(picking.BeginDrawForPicking(&canvas, ops));
    EXPECT_EQ(canvas.GetBackground(), VS_RGBA(9, 9, 9, 255));
    EXPECT_TRUE(canvas.GetSmoothing());
    EXPECT_TRUE(canvas.GetTransparency());
    EXPECT_EQ(ops.GetColorTransform(), before);
}

TEST(GR_PickingCanvas, the_image_is_valid_until_the_view_canvas_draws_again)
{
    PickingScene scene;
    EXPECT_EQ(scene.ops.GetColorTransform(), &scene.picking.Transform());
    EXPECT_EQ(scene.ops.RendPart()->GetVisualCanvas(), &scene.canvas);
    // EndDraw takes the colour transform out of the ops and gives the canvas its background back.
    // The canvas stays bound until EndPicking.
    scene.picking.EndDraw();
    EXPECT_NE(scene.ops.GetColorTransform(), &scene.picking.Transform());
    EXPECT_EQ(scene.canvas.GetBackground(), VS_RGBA(9, 9, 9, 255));
    EXPECT_TRUE(scene.picking.IsValid(&scene.canvas));
    EXPECT_FALSE(scene.picking.IsValid(nullptr));
    // Validity depends on the canvas's draw count, so one more draw is enough to make the image
    // stale.
    scene.canvas.DrawAgain();
    EXPECT_FALSE(scene.picking.IsValid(&scene.canvas));
    scene.picking.EndPicking();
    // No canvas was bound before the pass, so null is what comes back.
    EXPECT_EQ(scene.ops.RendPart()->GetVisualCanvas(), nullptr);
}

TEST(GR_QueuedCanvasOperationManager, a_drawing_destroyed_while_queued_leaves_the_queue)
{
    QueueRefreshCounter app;
    CVNAppRenderInterface* previous = CVNAppRenderInterface::_instance;
    // The instance pointer is static and app is a local, so the previous value has to be put back
    // before the test returns.
    CVNAppRenderInterface::_instance = &app;
    GR_QueuedCanvasOperationManager* queue = GR_QueuedCanvasOperationManager::GetInstance();
    queue->OnProcessQueuedCanvasOperations();
    EXPECT_EQ(app.refreshes, 0) << "an empty queue asks for no refresh";

    GR_VectorDrawingObj a, b;
    auto c = std::make_unique<GR_VectorDrawingObj>();
    queue->AddDrawingObjToBeBuild(&a);
    queue->AddDrawingObjToBeBuild(c.get());
    queue->AddDrawingObjToBeBuild(&b);
    EXPECT_EQ(queue->GetQueueSize(), 3u);
    EXPECT_TRUE(a.m_queuedForBuild);
    // c sits between a and b, so this also shows that an entry can leave from the middle without
    // disturbing the order of the others.
    c.reset(); // destroyed while queued: it leaves the queue
    EXPECT_EQ(queue->GetQueueSize(), 2u);

    // One call handles one drawing from the front of the queue and asks for one refresh: first a,
    // then b. The third call finds the queue empty and leaves the count at 2.
    queue->OnProcessQueuedCanvasOperations();
    EXPECT_TRUE(a.m_buildDue);
    EXPECT_FALSE(a.m_queuedForBuild);
    EXPECT_FALSE(b.m_buildDue);
    EXPECT_EQ(app.refreshes, 1);
    queue->OnProcessQueuedCanvasOperations();
    EXPECT_TRUE(b.m_buildDue);
    EXPECT_EQ(app.refreshes, 2);
    queue->OnProcessQueuedCanvasOperations();
    EXPECT_EQ(app.refreshes, 2);
    CVNAppRenderInterface::_instance = previous;
}

TEST(GR_PickingCanvas, finds_the_stroke_drawn_under_the_point_on_a_picking_canvas)
{
    GR_VectorDrawingObj drawing;
    GR_Layer* layer = drawing_test::InsertFirstLayer(drawing);
    GR_StrokeData line;
    line.Append(GR_Segment2d(GR_Point2d(-0.5, 0.0), GR_Point2d(0.5, 0.0)));
    line.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(1), 1.0f, true));
    ASSERT_TRUE(layer->Insert(line));
    GR_VectorStroke* stroke = layer->GetStrokes().Front();

    // Hands out a prepared list in place of one gathered from a drawing, so the test decides
    // exactly which stroke is drawn.
    struct OneStroke : GR_Renderer::LayerInfoFunctor
    {
        GR_Renderer::LayerInfos layers;
        void populate(GR_Renderer::LayerInfos& out) const override { out = layers; }
    } functor;
    auto* entry = new GR_Renderer::LayerInfo;
    entry->layer = layer;
    GR_Renderer::StrokeGroup group;
    group.strokes = {stroke};
    group.reference = 4;
    entry->strokeGroups = {group};
    // The smart pointer takes over the entry, so it is not deleted by hand.
    functor.layers.push_back(SmPtr<GR_Renderer::LayerInfo>(entry));

    VS_PickingCanvas canvas(40, 40, false); // the line runs along row 20
    CGraphicOps ops;
    ops.RendPart()->SetVisualCanvas(&canvas);
    GR_Renderer renderer;
    // The object is built before the pass begins; within the pass it is just drawn.
    SmPtr<VS_Shader> object(renderer.buildCanvasObj(ops, functor.layers, 2.0));
    GR_PickingCanvas picking;
    ASSERT_TRUE(picking.BeginDrawForPicking(&canvas, ops));
    // The pick mode is set for this one draw and goes back to 0 before the pass ends.
    ops.SetPickMode(2);
    renderer.drawCanvasObj(ops, object, functor);
    ops.SetPickMode(0);
    picking.EndDraw();
    // The cast gives null both when nothing was hit and when the hit is of another type, so the
    // assertion below covers both.
    auto const* found = dynamic_cast<GR_StyledStrokeData const*>(picking.PickAt(20, 20, 0));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_stroke, stroke);
    // Radius 3 around row 5 reaches rows 2 to 8, well short of row 20. From row 17 it reaches row
    // 20 exactly, so the next pick finds the line on its outermost ring.
    EXPECT_EQ(picking.PickAt(20, 5, 3), nullptr) << "far from the line";
    EXPECT_EQ(picking.PickAt(20, 17, 3), found) << "within three pixels";
    picking.EndPicking();
}

TEST(GR_PickingCanvas, an_unseen_line_the_pass_draws_is_found_under_the_point)
{
    struct Case
    {
        const char* name;
        GR_LineStyle style;
    };
    // The second line is given as eThick with a width of 0.4, but the stroke is expected to report
    // eColored once inserted, so both cases end up with the same line type.
    const Case cases[] = {
        {"a type-2 line of colour 3", GR_LineStyle(GR_LineStyle::eColored, CM_ColorId_t(3), 1.0f, true)},
        {"a type-4 line thinner than half a unit", GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 0.4f, true)},
    };
    for (Case const& k : cases) {
        GR_VectorDrawingObj drawing;
        GR_Layer* layer = drawing_test::InsertFirstLayer(drawing);
        GR_StrokeData line;
        line.Append(GR_Segment2d(GR_Point2d(-0.5, 0.0), GR_Point2d(0.5, 0.0)));
        line.SetLineStyle(k.style);
        ASSERT_TRUE(layer->Insert(line));
        GR_VectorStroke* stroke = layer->GetStrokes().Front();
        ASSERT_EQ(stroke->GetLineStyle().GetLineType(), GR_LineStyle::eColored) << k.name;

        struct OneStroke : GR_Renderer::LayerInfoFunctor
        {
            GR_Renderer::LayerInfos layers;
            void populate(GR_Renderer::LayerInfos& out) const override { out = layers; }
        } functor;
        auto* entry = new GR_Renderer::LayerInfo;
        entry->layer = layer;
        GR_Renderer::StrokeGroup group;
        group.strokes = {stroke};
        group.reference = 4;
        entry->strokeGroups = {group};
        functor.layers.push_back(SmPtr<GR_Renderer::LayerInfo>(entry));

        // Canvas, ops and picking are new for each case, so a hit cannot come from the line drawn
        // before.
        VS_PickingCanvas canvas(40, 40, false);
        CGraphicOps ops;
        ops.RendPart()->SetVisualCanvas(&canvas);
        GR_Renderer renderer;
        SmPtr<VS_Shader> object(renderer.buildCanvasObj(ops, functor.layers, 2.0));
        GR_PickingCanvas picking;
        ASSERT_TRUE(picking.BeginDrawForPicking(&canvas, ops));
        ops.SetPickMode(2);
        renderer.drawCanvasObj(ops, object, functor);
        ops.SetPickMode(0);
        picking.EndDraw();
        auto const* found = dynamic_cast<GR_StyledStrokeData const*>(picking.PickAt(20, 20, 0));
        ASSERT_NE(found, nullptr) << k.name << ": never nothing at a drawn pixel";
        EXPECT_EQ(found->m_stroke, stroke) << k.name;
        picking.EndPicking();
        // Unbinds the canvas before it and the ops are destroyed at the end of this turn.
        ops.RendPart()->SetVisualCanvas(nullptr);
    }
}
