/*
 * Swaps the drawer's static drawing hook for a spy to see which state of the context the glyphs
 * are drawn under. DrawImage has to set deformable shading to the flatten flag for the call and
 * then restore it, along with the model matrix. The hook is static, so the test puts the old one
 * back at the end.
 */
#include "Service/Compositing/GR_TextLayerDrawer.h"

#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

namespace {

// Its state is static because the hook is a static function with no object to write to.
struct TextDrawerSpy
{
    static inline int calls = 0;
    static inline bool shadingSeen = false;
    static void Draw(GR_DrawingObj*, CGraphicOps& ops)
    {
        ++calls;
        shadingSeen = ops.GetDeformableShading();
    }
};

} // namespace

TEST(GR_TextLayerDrawer, glyphs_draw_with_deformable_shading_as_the_flatten_flag_and_it_comes_back)
{
    GR_TextLayerDrawer::DrawingDrawer previous = GR_TextLayerDrawer::s_drawDrawing;
    GR_TextLayerDrawer::s_drawDrawing = &TextDrawerSpy::Draw;
    RecordingCanvas canvas;
    CGraphicOps ops;
    ops.RendPart()->SetVisualCanvas(&canvas);
    GR_TextLayer layer;
    GR_TextLayerDrawer drawer;
    // The two mixed combinations matter most: there a forgotten switch or a forgotten restore
    // gives a wrong value.
    for (bool flatten : {true, false})
        for (bool own : {true, false}) {
            TextDrawerSpy::calls = 0;
            ops.SetFlatten(flatten);
            ops.SetDeformableShading(own);
            const VS_Matrix model = ops.GetModelMatrix();
            drawer.DrawImage(&layer, ops);
            EXPECT_EQ(TextDrawerSpy::calls, 1);
            EXPECT_EQ(TextDrawerSpy::shadingSeen, flatten);
            EXPECT_EQ(ops.GetDeformableShading(), own);
            EXPECT_EQ(ops.GetModelMatrix(), model);
        }
    canvas.ClearLogs();
    TextDrawerSpy::calls = 0;
    drawer.DrawSelection(&layer, ops);
    EXPECT_EQ(TextDrawerSpy::calls, 0) << "no selection: nothing drawn";
    EXPECT_TRUE(canvas.primitives.empty());
    GR_TextLayerDrawer::s_drawDrawing = previous;
}
