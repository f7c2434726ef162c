/*
 * Checks how drawing objects reach the canvas: GR_DrawingObjDecoratorFactory picks a decorator for
 * the kind of object, and its Draw either replays an optimised shader onto the canvas or hands
 * layers and images one at a time to the renderer adaptor. The fixtures record both ways, draws in
 * a RecordingCanvas and adaptor calls in a text log, so a test can tell which one was taken. The
 * factory shares and re-points its vector decorator, so the tests fetch it right before they draw.
 */
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Compositing/GR_DefaultRenderer.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Deform.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Logs what a decorator hands to the renderer adaptor; layers by name.
class DecoratorAdaptor : public GR_RendererAdaptor
{
public:
    // Filled by the code that creates a layer. A layer that was not entered is logged with an
    // empty name, as operator[] adds it on first use.
    std::map<GR_Layer const*, std::string> names;
    std::vector<std::string> log;
    void DrawVector(CGraphicOps&, GR_Layer const* layer) override { log.push_back("vector " + names[layer]); }
    void DrawImage(CGraphicOps&, BM_QVXBitmap*) override { log.push_back("image"); }
    void DrawImageBoundingBox(CGraphicOps&, BM_QVXBitmap*, VS_RGBA colour) override
    {
        log.push_back("box " + RecordingCanvas::Format(colour));
    }
    void DrawText(CGraphicOps&, GR_TextLayer const*) override { log.push_back("text"); }
    void DrawPaths(CGraphicOps&, std::vector<GR_BezierPath2d> const&, VS_RGBA const&) override {}
};

// A drawing of a kind without decorator.
class OtherDrawing : public GR_DrawingObj
{
public:
    // The overrides exist so that the class can be instantiated; the factory test needs nothing
    // but its type.
    GR_Box2d GetWorldBBox() const override { return GR_Box2d(); }
    GR_Box2d GetDeviceBBox(CGraphicOps&) const override { return GR_Box2d(); }
    bool IsIntersecting(GR_BezierPath2d const&) const override { return false; }
    void GetSnapData(GR_SnapData&) const override {}
    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}
};

struct DecoratorContext
{
    RecordingCanvas canvas{200, 200};
    CGraphicOps ops;
    DecoratorAdaptor adaptor;
    DecoratorContext()
    {
        ResetCanvasLayerForTests();
        ops.RendPart()->SetAdaptor(&adaptor);
        ops.RendPart()->SetVisualCanvas(&canvas);
    }
    // Unhooks the canvas and the adaptor while both still exist. The adaptor is declared after ops
    // and so destroyed before it; without this, ops would hold a dangling pointer during its own
    // destruction.
    ~DecoratorContext()
    {
        ops.RendPart()->SetVisualCanvas(nullptr);
        ops.RendPart()->SetAdaptor(CGraphicOpsRend::DefaultRenderer());
    }
};

// Layers "bottom", "middle", "top" (or count of them, "layer 3" and on
// past the third), each with a filled square of the side given.
struct ThreeLayers
{
    GR_VectorDrawingObj drawing;
    // Number of layers added so far, which is also the position and the name index of the next
    // one.
    int layers = 0;
    explicit ThreeLayers(DecoratorAdaptor& adaptor, int count = 3, double side = 100)
    {
        for (int i = 0; i < count; ++i)
            AddLayer(adaptor, side);
    }
    // Adds a layer on top of those present and enters its name with the adaptor. The fourth call
    // finds layers at 3, inserts at path 0, 3 and uses the name "layer 3", because names has only
    // three entries.
    void AddLayer(DecoratorAdaptor& adaptor, double side)
    {
        const char* names[] = {"bottom", "middle", "top"};
        auto* layer = new GR_Layer(&drawing);
        UT_NodePosition at;
        at.Append(0);
        at.Append(layers);
        drawing.InsertNodeAt(at, *new GR_LayerNode(layer));
        GR_StrokeData square;
        const GR_Point2d p[] = {{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}};
        for (int k = 0; k < 4; ++k)
            square.Append(GR_Segment2d(p[k], p[k + 1]));
        square.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
        square.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1)));
        layer->Insert(square);
        adaptor.names[layer] = layers < 3 ? names[layers] : "layer " + std::to_string(layers);
        ++layers;
    }
};

using Log = std::vector<std::string>;

} // namespace

TEST(GR_DrawingObjDecoratorFactory, answers_one_decorator_per_kind_and_null_for_others)
{
    EXPECT_EQ(GR_DrawingObjDecoratorFactory::GetDecorator(nullptr, true), nullptr);
    OtherDrawing other;
    EXPECT_EQ(GR_DrawingObjDecoratorFactory::GetDecorator(&other, true), nullptr);
    EXPECT_EQ(GR_DrawingObjDecoratorFactory::GetDecorator(static_cast<GR_PageElementObj*>(nullptr)), nullptr);

    GR_VectorDrawingObj a, b;
    auto* first = dynamic_cast<GR_VectorDrawingDecorator*>(GR_DrawingObjDecoratorFactory::GetDecorator(&a, true));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->m_optimize);
    // The same object comes back with its drawing and flag overwritten, so a vector decorator kept
    // from an earlier call draws whatever the latest call named.
    auto* second = GR_DrawingObjDecoratorFactory::GetDecorator(&b, false);
    EXPECT_EQ(second, first) << "one shared decorator, re-pointed";
    EXPECT_EQ(first->m_drawing, &b);
    EXPECT_FALSE(first->m_optimize);

    GR_BitmapDrawingObj bitmap(nullptr);
    EXPECT_NE(dynamic_cast<GR_BitmapDrawingDecorator*>(GR_DrawingObjDecoratorFactory::GetDecorator(&bitmap, false)),
              nullptr);
    GR_PageObj page;
    EXPECT_NE(dynamic_cast<GR_PageDrawingDecorator*>(GR_DrawingObjDecoratorFactory::GetDecorator(&page, false)),
              nullptr);
}

TEST(GR_VectorDrawingDecorator, the_optimised_shader_is_built_once_and_reused_on_the_second_draw)
{
    DecoratorContext c;
    ThreeLayers d(c.adaptor);
    GR_DrawingObjDecoratorFactory::GetDecorator(&d.drawing, true)->Draw(c.ops);
    // Holding the shader keeps its address from being reused, so equal pointers after the second
    // draw prove that it was not rebuilt.
    SmPtr<VS_Shader> built = d.drawing.getOptimizerShader();
    ASSERT_TRUE(built);
    const std::size_t drawn = c.canvas.primitives.size();
    EXPECT_GT(drawn, 0u);
    GR_DrawingObjDecoratorFactory::GetDecorator(&d.drawing, true)->Draw(c.ops);
    EXPECT_EQ(d.drawing.getOptimizerShader().get(), built.get()) << "no rebuild";
    EXPECT_EQ(c.canvas.primitives.size(), 2 * drawn);
    EXPECT_TRUE(c.adaptor.log.empty()) << "not layer by layer";
}

TEST(GR_VectorDrawingDecorator, a_run_replays_each_drawing_as_drawn_one_by_one_before_and_after_an_edit)
{
    // Six drawings told apart by their layers and sizes, some drawn before
    // the run (their shaders built), drawn over and over in a run, then
    // one edited and the run begun again.
    DecoratorContext c;
    std::vector<std::unique_ptr<ThreeLayers>> drawings;
    // Layer counts run 1, 2, 3, 1, 2, 3 and sides 20 to 120, so drawings 0 and 3, with one layer
    // each, still differ in size: 20 against 80.
    for (int i = 0; i < 6; ++i)
        drawings.push_back(std::make_unique<ThreeLayers>(c.adaptor, 1 + i % 3, 20.0 * (i + 1)));
    // Mixes returns to an earlier drawing with a direct repeat (2, 2), so that drawings already
    // met in the run are covered too.
    const int order[] = {0, 1, 0, 2, 3, 4, 5, 1, 5, 0, 4, 2, 2};
    auto oneByOne = [&] {
        c.canvas.ClearLogs();
        for (int i : order)
            GR_DrawingObjDecoratorFactory::GetDecorator(&drawings[std::size_t(i)]->drawing, true)->Draw(c.ops);
        return c.canvas.draws;
    };
    GR_VectorDrawingDecorator run;
    auto asRun = [&] {
        c.canvas.ClearLogs();
        run.BeginRun(c.ops);
        // One slot per drawing, null at the start of each run; a drawing that comes up again
        // within the run is given the same slot.
        std::vector<SmPtr<VS_Shader>*> shaders(drawings.size(), nullptr);
        for (int i : order) {
            run.m_drawing = &drawings[std::size_t(i)]->drawing;
            run.DrawInRun(c.ops, shaders[std::size_t(i)]);
        }
        return c.canvas.draws;
    };
    // Drawings 1 and 4 get their shaders here, the other four not before the run. That is why
    // asRun() has to come before oneByOne(), which would build them all.
    GR_DrawingObjDecoratorFactory::GetDecorator(&drawings[1]->drawing, true)->Draw(c.ops);
    GR_DrawingObjDecoratorFactory::GetDecorator(&drawings[4]->drawing, true)->Draw(c.ops);
    const Log first = asRun();
    EXPECT_EQ(first, oneByOne());
    EXPECT_FALSE(first.empty());
    for (int i : {0, 5}) {
        drawings[std::size_t(i)]->AddLayer(c.adaptor, 7.0);
        drawings[std::size_t(i)]->drawing.UpdateModificationFlags();
    }
    const Log edited = asRun();
    // Proves that the edit reaches the canvas; otherwise the next comparison could pass with stale
    // draws on both sides.
    EXPECT_NE(edited, first);
    EXPECT_EQ(edited, oneByOne()) << "edited between runs of one decorator";
    EXPECT_TRUE(c.adaptor.log.empty()) << "replayed, not layer by layer";
}

TEST(GR_VectorDrawingDecorator, the_layer_order_follows_flattening_optimisation_and_skeletons)
{
    struct Case
    {
        char const* name;
        bool optimize;
        bool flatten;
        bool offline;
        bool skeleton;
        Log want;
    };
    const Log up{"vector bottom", "vector middle", "vector top"};
    const Log down{"vector top", "vector middle", "vector bottom"};
    // In these cases the layers go one by one to the adaptor and no shader is stored on the
    // drawing. Of the four, only flattening reverses the order, to top first.
    const Case cases[] = {
        {"not optimised", false, false, false, false, up},
        {"flattened", true, true, false, false, down},
        {"offline", true, false, true, false, up},
        {"inside a skeleton without bones", true, false, false, true, up},
    };
    for (Case const& k : cases) {
        DecoratorContext c;
        ThreeLayers d(c.adaptor);
        c.ops.SetFlatten(k.flatten);
        c.ops.RendPart()->SetOfflineRendering(k.offline);
        GR_Deform::Deformation empty;
        if (k.skeleton)
            c.ops.SetDeformation(&empty);
        GR_DrawingObjDecoratorFactory::GetDecorator(&d.drawing, k.optimize)->Draw(c.ops);
        EXPECT_EQ(c.adaptor.log, k.want) << k.name;
        EXPECT_FALSE(d.drawing.getOptimizerShader()) << k.name;
        // The local deformation is destroyed before the context, so its address is taken out of
        // ops first.
        c.ops.SetDeformation(nullptr);
    }
}

TEST(GR_BitmapDrawingDecorator, draws_and_outlines_only_a_bitmap_with_pixels_whatever_the_width)
{
    DecoratorContext c;
    GR_BitmapDrawingObj empty(nullptr);
    GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(&empty, false);
    decorator->Draw(c.ops);
    decorator->DrawOutline(c.ops, VS_RGBA(1, 2, 3, 4));
    EXPECT_TRUE(c.adaptor.log.empty());

    GR_BitmapDrawingObj full(new BM_QVXBitmap(new BM_PixelMap<BM_PixelGray8>(4, 2)));
    decorator = GR_DrawingObjDecoratorFactory::GetDecorator(&full, false);
    decorator->Draw(c.ops);
    decorator->DrawOutline(c.ops, VS_RGBA(1, 2, 3, 4), 5.0f);
    decorator->DrawOutline(c.ops, VS_RGBA(1, 2, 3, 4), 1.0f);
    // Widths 5 and 1 give the same entry: DrawImageBoundingBox has no width parameter, so the
    // width cannot reach the adaptor.
    EXPECT_EQ(c.adaptor.log, (Log{"image", "box #01020304", "box #01020304"}));
}

TEST(GR_PageElementDrawingDecorator, tool_pick_modes_draw_only_the_current_layer_or_none)
{
    struct Case
    {
        char const* name;
        int pickMode;
        Log want;
    };
    // Layers are visited from the top down. Mode 2 keeps only the current layer; mode 4 draws
    // none, not even the current one.
    const Case cases[] = {
        {"drawing", 0, {"vector layer 3", "vector layer 2", "vector layer 1"}},
        {"stroke picking", 2, {"vector layer 2"}},
        {"tool picking", 4, {}},
    };
    for (Case const& k : cases) {
        DecoratorContext c;
        GR_PageElementObj element;
        // Removes the layers a new element may start with, so that indices 0 to 2 belong to the
        // layers added below.
        while (element.GetLayerCount() > 0)
            element.RemoveLayer(0);
        for (int i = 1; i <= 3; ++i) {
            element.AddLayer(true, UT_String(), nullptr, i, -1);
            GR_VectorDrawingObj* drawing = element.GetLayerDrawing(i - 1);
            ASSERT_NE(drawing, nullptr);
            auto* layer = new GR_Layer(drawing);
            UT_NodePosition at;
            at.Append(0);
            at.Append(0);
            drawing->InsertNodeAt(at, *new GR_LayerNode(layer));
            c.adaptor.names[layer] = "layer " + std::to_string(i);
        }
        // Index 1 is the second layer added, the one logged as "layer 2".
        element.SetCurrentById(element.GetLayers()[1].id);
        c.ops.SetPickMode(k.pickMode);
        GR_DrawingObjDecoratorFactory::GetDecorator(&element)->Draw(c.ops);
        EXPECT_EQ(c.adaptor.log, k.want) << k.name;
    }
}

TEST(GR_DefaultRenderer, new_render_parts_start_with_the_view_adaptor)
{
    // Kept because the default renderer is static and a change to it would carry over into later
    // tests.
    GR_RendererAdaptor* before = CGraphicOpsRend::DefaultRenderer();
    GR_ViewRendererAdaptor* adaptor = GR_InstallDefaultRenderer();
    EXPECT_EQ(GR_InstallDefaultRenderer(), adaptor);
    CGraphicOps ops;
    EXPECT_EQ(ops.RendPart()->GetAdaptor(), adaptor);
    EXPECT_NE(adaptor->GetLayerRenderer(), nullptr);
    // The earlier default goes back, except that null is set when the view adaptor already was the
    // default.
    CGraphicOpsRend::SetDefaultRenderer(before == adaptor ? nullptr : before);
}
