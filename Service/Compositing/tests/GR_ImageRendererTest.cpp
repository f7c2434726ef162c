/*
 * Checks that a bitmap is drawn as a rectangle centred on the origin, 5000 units wide, with a
 * height that follows its aspect. It can appear as a frame, as a plain area for picking or as a
 * textured area whose shader is cached under the id of the bitmap's hook. The recording canvas
 * keeps what was drawn, and the framework counts the textures made.
 */
#include "Service/Compositing/GR_ImageRenderer.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Canvas/VS_Framework.h"
#include "Service/Canvas/VS_TextureShader.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/VS_QVXBitmapHook.h"
#include "Service/Drawing/CGraphicOps.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TextureCountingFramework.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct ImageContext
{
    RecordingCanvas canvas{200, 200};
    CGraphicOps ops;
    TextureCountingFramework framework;
    ImageContext()
    {
        // The object manager is shared between tests, so a texture left by an earlier one would
        // upset the counts.
        ResetCanvasLayerForTests();
        ops.RendPart()->SetVisualCanvas(&canvas);
    }
    ~ImageContext() { ops.RendPart()->SetVisualCanvas(nullptr); }
    bool Logged(std::string const& line) const
    {
        return std::find(canvas.draws.begin(), canvas.draws.end(), line) != canvas.draws.end();
    }
};

} // namespace

TEST(GR_ImageRenderer, the_rectangle_is_5000_wide_and_keeps_the_aspect_with_a_width_of_0_counting_as_1)
{
    struct Case
    {
        char const* name;
        unsigned width, height;
        double half;
    };
    // Half the height is 2500 * height / width: 200 x 100 gives 2500 * 100 / 200 = 1250, and 0 x
    // 10 is treated as 1 x 10, giving 2500 * 10 = 25000.
    const Case cases[] = {{"200 x 100", 200, 100, 1250.0}, {"0 x 10", 0, 10, 25000.0}, {"400 x 300", 400, 300, 1875.0}};
    for (Case const& c : cases) {
        BM_QVXBitmap bitmap(new BM_PixelMap<BM_PixelGray8>(c.width, c.height));
        EXPECT_DOUBLE_EQ(GR_ImageRenderer::HalfHeight(&bitmap), c.half) << c.name;
    }

    ImageContext ctx;
    BM_QVXBitmap bitmap(new BM_PixelMap<BM_PixelGray8>(200, 100));
    GR_ImageRenderer().DrawBoundingDox(ctx.ops, &bitmap, VS_RGBA(1, 2, 3, 255));
    ASSERT_EQ(ctx.canvas.primitives.size(), 1u);
    auto const& frame = ctx.canvas.primitives[0];
    EXPECT_EQ(frame.kind, unsigned(VS_CanvasObjBuilder::kPolyline));
    // The first corner comes again at the end, because a polyline does not close itself.
    const std::vector<std::string> corners{"(-2500,-1250,0)", "(2500,-1250,0)", "(2500,1250,0)", "(-2500,1250,0)",
                                           "(-2500,-1250,0)"};
    std::vector<std::string> got;
    for (VS_Vector const& v : frame.vertices)
        got.push_back(RecordingCanvas::Format(v));
    EXPECT_EQ(got, corners);
}

TEST(GR_ImageRenderer, picking_draws_the_area_only_without_texture_or_hook)
{
    ImageContext ctx;
    BM_QVXBitmap bitmap(new BM_PixelMap<BM_PixelGray8>(200, 100));
    ctx.ops.SetPickMode(1);
    GR_ImageRenderer().Draw(ctx.ops, &bitmap);
    ASSERT_EQ(ctx.canvas.primitives.size(), 1u);
    EXPECT_EQ(ctx.canvas.primitives[0].kind, unsigned(VS_CanvasObjBuilder::kTriangleStrip));
    // A strip zigzags, so its second vertex is the upper left corner, not the lower right one that
    // follows in the frame.
    EXPECT_EQ(RecordingCanvas::Format(ctx.canvas.primitives[0].vertices[1]), "(-2500,1250,0)");
    EXPECT_EQ(ctx.framework.made, 0);
    EXPECT_EQ(bitmap.GetHook(), nullptr);
}

TEST(GR_ImageRenderer, the_texture_is_made_once_and_again_only_after_the_bitmap_changes)
{
    ImageContext ctx;
    BM_QVXBitmap bitmap(new BM_PixelMap<BM_PixelGray8>(200, 100));
    GR_ImageRenderer renderer;
    renderer.Draw(ctx.ops, &bitmap);
    auto* hook = dynamic_cast<VS_QVXBitmapHook*>(bitmap.GetHook());
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(ctx.framework.made, 1);
    SmPtr<VS_Shader> first = VS_CanvasObjManager::Instance()->GetCanvasObj(hook->GetCanvasObjId(), 0.0f, 2.0f);
    ASSERT_TRUE(first);
    EXPECT_FALSE(static_cast<VS_TextureShader*>(first.get())->IsTile());
    // The matrix is listed column by column: scale 5000 and 2500, then the offset (-2500,-1250).
    // Unit point (0,0) lands on (-2500,-1250) and (1,1) on (2500,1250).
    EXPECT_TRUE(ctx.Logged("Model [5000 0 0 0 0 2500 0 0 0 0 0 0 -2500 -1250 0 1]"))
        << "the shader's unit square covers the rectangle";
    EXPECT_TRUE(ctx.Logged("Model [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1]")) << "and the model matrix comes back";

    renderer.Draw(ctx.ops, &bitmap);
    EXPECT_EQ(ctx.framework.made, 1);
    // The change marks the cached shader dirty through the hook. The next Draw makes a second
    // texture under the same id, so the manager still holds one entry.
    bitmap.NotifyChange();
    renderer.Draw(ctx.ops, &bitmap);
    EXPECT_EQ(ctx.framework.made, 2);
    EXPECT_EQ(bitmap.GetHook(), hook) << "the hook stays";
    EXPECT_EQ(VS_CanvasObjManager::Instance()->GetCount(), 1u);
}
