/*
 * Checks that a render part passes its matrices and canvas on to its adaptor, that its factory
 * copies share them, and that the templated adaptor forwards to two renderers. Fakes append a text
 * line per call and RecordingCanvas logs what reaches it, so the expectations compare whole
 * ordered lists rather than single calls. The parts hold raw pointers to canvases, views and
 * adaptors, which is why each test declares those locals before the copies that use them.
 */
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptorObj.h"
#include "Service/Compositing/Context/VL_ViewIntrf.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class FakeView : public VL_ViewIntrf
{
public:
    // Both answers differ from what a part without a view gives (eNone and the identity), so a
    // lost view pointer shows up in the copy test.
    VL_ViewType::ViewType GetViewType() const override { return VL_ViewType::eTop; }
    VS_Matrix GetGrabberMatrix() const override { return VS_Matrix().ScaleMatrix(3); }
};

// One log is shared by the layer and the image fake, which makes the order of calls across the two
// renderers visible.
struct Log
{
    std::vector<std::string> lines;
};

struct FakeLayerRenderer
{
    Log* log;
    // A null layer gets its own text because the adaptor test passes null and must see it arrive
    // unchanged.
    void DrawVector(CGraphicOps&, GR_Layer const* layer) { log->lines.push_back(layer ? "vector" : "vector of none"); }
    void DrawString(CGraphicOps&, GR_TextLayer const*) { log->lines.push_back("string"); }
    // Paths are geometry, above this library: tested with the views.
    void DrawPaths(CGraphicOps&, std::vector<GR_BezierPath2d> const&, VS_RGBA const& color)
    {
        log->lines.push_back("paths " + RecordingCanvas::Format(color));
    }
};

struct FakeImageRenderer
{
    Log* log;
    void Draw(CGraphicOps&, BM_QVXBitmap*) { log->lines.push_back("image"); }
    void DrawBoundingDox(CGraphicOps&, BM_QVXBitmap*, VS_RGBA color)
    {
        log->lines.push_back("box " + RecordingCanvas::Format(color));
    }
};

using Adaptor = GR_RendererAdaptorObj<FakeLayerRenderer, FakeImageRenderer>;

// The two matrices differ, so an exchange of model and projection would fail the comparison.
const VS_Matrix kModel = VS_Matrix().TranslateMatrix(1, 2, 3);
const VS_Matrix kViewProjection = VS_Matrix().ScaleMatrix(0.5f);

} // namespace

TEST(CGraphicOpsRend, matrices_set_before_any_canvas_reach_the_next_one_installed)
{
    CGraphicOpsRend part(nullptr);
    part.SetModelMatrix(kModel);
    part.SetProjectionMatrix(kViewProjection);
    RecordingCanvas canvas;
    EXPECT_EQ(part.SetVisualCanvas(&canvas), nullptr);
    // The stored matrices are replayed on installation, projection first and then model, once
    // each.
    EXPECT_EQ(canvas.draws, (std::vector<std::string>{"Projection " + RecordingCanvas::Format(kViewProjection),
                                                      "Model " + RecordingCanvas::Format(kModel)}));
    EXPECT_EQ(part.GetModelMatrix(), kModel);

    // The log is emptied so that only the effect of SetViewMatrix remains. The expected projection
    // is kModel alone, not its product with the earlier kViewProjection.
    canvas.ClearLogs();
    part.SetViewMatrix(kModel);
    EXPECT_EQ(canvas.draws, (std::vector<std::string>{"Projection " + RecordingCanvas::Format(kModel)}))
        << "the canvas keeps no view matrix of its own";
}

TEST(CGraphicOpsRend, installing_no_canvas_detaches_the_adaptor_and_returns_the_old_canvas)
{
    CGraphicOpsRend part(nullptr);
    EXPECT_EQ(part.GetAdaptor(), CGraphicOpsRend::DefaultRenderer());
    RecordingCanvas canvas;
    part.SetVisualCanvas(&canvas);
    EXPECT_EQ(part.GetAdaptor()->GetCanvas(), &canvas);
    EXPECT_EQ(&part.GetVisualBuilder(), &canvas);
    // Installing null hands back the canvas that was in use. The adaptor must let go of it too,
    // since here it is the shared default one and the canvas is a local.
    EXPECT_EQ(part.SetVisualCanvas(nullptr), &canvas);
    EXPECT_EQ(part.GetAdaptor()->GetCanvas(), nullptr);
    EXPECT_FALSE(part.HasVisualBuilder());
}

TEST(CGraphicOpsRend, a_copy_shares_adaptor_view_and_canvas)
{
    Log log;
    FakeLayerRenderer layers{&log};
    FakeImageRenderer images{&log};
    Adaptor adaptor(&layers, &images);
    FakeView view;
    RecordingCanvas canvas;
    CGraphicOpsRend part(nullptr);
    // The adaptor is assigned before SetVisualCanvas, so that the canvas is attached to this one
    // and not to the default.
    part.m_adaptor = &adaptor;
    part.m_view = &view;
    part.m_offlineRendering = true;
    part.SetVisualCanvas(&canvas);
    part.SetModelMatrix(kModel);

    GraphicOpsAbstrFactory& factory = *GraphicOpsAbstrFactory::m_instance;
    std::unique_ptr<CGraphicOpsInteractIntrf> copied(factory.CopyGraphicOpsRend(nullptr, &part));
    auto* copy = dynamic_cast<CGraphicOpsRend*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_adaptor, &adaptor);
    EXPECT_EQ(copy->m_view, &view);
    EXPECT_EQ(copy->m_visualCanvas, &canvas);
    EXPECT_TRUE(copy->m_offlineRendering);
    EXPECT_EQ(copy->GetModelMatrix(), kModel);
    EXPECT_EQ(copy->CurrentViewType(), VL_ViewType::eTop);
    EXPECT_EQ(copy->GetGrabberMatrix(), VS_Matrix().ScaleMatrix(3));

    // A part made without a source has no view and reports eNone and the identity; copying the
    // values into it afterwards must bring the view and canvas over.
    std::unique_ptr<CGraphicOpsInteractIntrf> plain(factory.CreateGraphicOpsRend(nullptr));
    auto* assigned = dynamic_cast<CGraphicOpsRend*>(plain.get());
    EXPECT_EQ(assigned->CurrentViewType(), VL_ViewType::eNone);
    EXPECT_EQ(assigned->GetGrabberMatrix(), VS_Matrix());
    factory.CopyGraphicOpsRendValues(assigned, &part);
    EXPECT_EQ(assigned->m_view, &view);
    EXPECT_EQ(assigned->m_visualCanvas, &canvas);
    // Deleting a null part has to be accepted.
    factory.DeleteGraphicOpsRend(nullptr);
}

TEST(GR_RendererAdaptor, the_default_adaptor_forwards_to_its_two_renderers_and_brackets_on_the_canvas)
{
    Log log;
    FakeLayerRenderer layers{&log};
    FakeImageRenderer images{&log};
    Adaptor adaptor(&layers, &images);
    GR_RendererAdaptor* previous = CGraphicOpsRend::SetDefaultRenderer(&adaptor);
    CGraphicOpsRend part(nullptr);
    EXPECT_EQ(part.m_adaptor, &adaptor);
    // A part picks its adaptor at construction, so the default can be put back at once and later
    // tests never meet this local adaptor.
    CGraphicOpsRend::SetDefaultRenderer(previous);

    RecordingCanvas canvas;
    CanvasTestContext context(&canvas);
    CGraphicOps& ops = context.ops();
    adaptor.Attach(&canvas);
    adaptor.DrawVector(ops, nullptr);
    adaptor.DrawImage(ops, nullptr);
    adaptor.DrawImageBoundingBox(ops, nullptr, VS_RGBA(1, 2, 3, 4));
    adaptor.DrawText(ops, nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"vector of none", "image", "box #01020304", "string"}));

    adaptor.BeginStencil(true);
    adaptor.EndStencil();
    adaptor.ClearStencil();
    adaptor.BeginFlatten(ops, false);
    EXPECT_TRUE(context.flatten);
    adaptor.BeginBlur(ops, GR_RendererAdaptor::BlurInfo());
    adaptor.EndBlur(ops);
    adaptor.EndFlatten(ops, false, VS_RGBA());
    // The first three entries come from the direct stencil calls. BeginFlatten adds the next two
    // and EndFlatten the last three, so flattening also opens, closes and clears a stencil.
    EXPECT_EQ(canvas.draws,
              (std::vector<std::string>{"BeginStencil inverted", "EndStencil", "ClearStencil", "BeginFlatten 0",
                                        "BeginStencil", "EndFlatten 0 " + RecordingCanvas::Format(VS_RGBA()),
                                        "EndStencil", "ClearStencil"}))
        << "blur does nothing in the base";
    adaptor.StartNewImage();
    EXPECT_FALSE(adaptor.FinishImage(nullptr));
    const GR_RendererAdaptor::BlurInfo blur;
    EXPECT_EQ(blur.radius, 5.0);
    EXPECT_EQ(blur.angle, 0.0);
    EXPECT_FALSE(blur.directional);
}
