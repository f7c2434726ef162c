/*
 * Checks how CGraphicOps works with its render part, the object that holds the visual canvas.
 * Matrices set on the context reach the canvas through that part, copies of a context get a part
 * of their own, and canvas objects draw on whichever canvas is installed. RecordingCanvas logs the
 * calls as text or primitives for comparison.
 */
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Drawing/CGraphicOps.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CGraphicOps, the_next_canvas_installed_gets_view_times_projection_and_the_model_matrix)
{
    CGraphicOps ops;
    const VS_Matrix view = VS_Matrix().TranslateMatrix(0, 0, -5);
    const VS_Matrix projection = VS_Matrix().ScaleMatrix(0.25f);
    const VS_Matrix model = VS_Matrix().RotateZMatrix(0.5f);
    // Set while no canvas is installed, so the context has to keep the matrices and hand them over
    // on installation.
    ops.SetViewMatrix(view);
    ops.SetProjectionMatrix(projection);
    ops.SetModelMatrix(model);

    RecordingCanvas canvas;
    // Returns the canvas installed before, here none.
    EXPECT_EQ(ops.RendPart()->SetVisualCanvas(&canvas), nullptr);
    EXPECT_EQ(canvas.draws, (std::vector<std::string>{"Projection " + RecordingCanvas::Format(view * projection),
                                                      "Model " + RecordingCanvas::Format(model)}));
    // Drops the two installation entries, so the count below covers the single SetModelMatrix
    // call.
    canvas.ClearLogs();
    ops.SetModelMatrix(VS_Matrix());
    EXPECT_EQ(canvas.draws.size(), 1u) << "once installed the canvas follows the context";
}

TEST(CGraphicOps, a_copied_context_shares_adaptor_view_and_canvas_and_owns_its_part)
{
    RecordingCanvas canvas;
    CGraphicOps ops;
    ops.RendPart()->SetVisualCanvas(&canvas);
    ops.RendPart()->m_offlineRendering = true;

    CGraphicOps copy(ops);
    ASSERT_NE(copy.RendPart(), ops.RendPart());
    EXPECT_EQ(copy.RendPart()->GetOwner(), &copy);
    EXPECT_EQ(copy.RendPart()->GetVisualCanvas(), &canvas);
    EXPECT_EQ(copy.RendPart()->GetAdaptor(), ops.RendPart()->GetAdaptor());
    EXPECT_TRUE(copy.RendPart()->m_offlineRendering);

    // Assignment goes through a different path than the copy constructor and must also leave the
    // part owned by its own context.
    CGraphicOps assigned;
    assigned = ops;
    EXPECT_EQ(assigned.RendPart()->GetOwner(), &assigned) << "the context takes its part back";
    EXPECT_EQ(assigned.RendPart()->GetVisualCanvas(), &canvas);
}

TEST(CGraphicOps, canvas_objects_draw_on_the_visual_canvas_of_the_context)
{
    RecordingCanvas canvas;
    CGraphicOps ops;
    canvas.Begin(false);
    canvas.BeginTriangleFan();
    canvas.AddVertice(VS_Vector(0, 0, 0));
    canvas.AddVertice(VS_Vector(1, 0, 0));
    canvas.AddVertice(VS_Vector(0, 1, 0));
    canvas.EndObject();
    std::unique_ptr<VS_CanvasObj> object(canvas.End());
    object->Draw(ops, nullptr, false, VS_Vector(), VS_Vector(), 1);
    EXPECT_TRUE(canvas.primitives.empty()) << "no canvas installed: nothing to draw on";

    ops.RendPart()->SetVisualCanvas(&canvas);
    // Repeats the same call as above; the installed canvas is the only difference.
    object->Draw(ops, nullptr, false, VS_Vector(), VS_Vector(), 1);
    EXPECT_EQ(canvas.primitives.size(), 1u);

    canvas.BeginFlatten(ops, false);
    EXPECT_TRUE(ops.IsFlatten());
    canvas.EndFlatten(ops, false, VS_RGBA());
    EXPECT_FALSE(ops.IsFlatten());
}
