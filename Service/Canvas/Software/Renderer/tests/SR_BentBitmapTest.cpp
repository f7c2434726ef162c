/*
 * Draws a bitmap bent by one bone with the software renderer and checks that the bitmap's own
 * colour reaches the canvas. The deforming interface turns the bitmap into vector layers, which go
 * through DrawVector while that interface is set on the context, and FinishImage then composes
 * them.
 */
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DeformedDrawingInterface.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "TestSupport/Drawing/BoneShapes.h"

#include <QImage>
#include <gtest/gtest.h>

TEST(SR_BitMapRenderer, DrawsABentBitmapThroughItsDrawingInterface)
{
    // The bytes run blue, green, red, alpha, so this is opaque green.
    auto* pixels = new BM_PixelMap<BM_PixelBgra32>(40, 30);
    for (unsigned y = 0; y < 30; ++y)
        for (unsigned x = 0; x < 40; ++x)
            pixels->SetPixelAt(x, y, BM_PixelBgra32{0, 255, 0, 255});
    GR_BitmapDrawingObj drawing(new BM_QVXBitmap(pixels));

    // The posed bone has the same direction and length, only 300 units higher: a shift without a
    // turn.
    const GR_Deform::Bone resting{GR_Point2d(-2000, 0), GR_Vector2d(4000, 0)};
    GR_Deform::Deformation bend =
        drawing_test::OneBone(resting, GR_Deform::Bone{GR_Point2d(-2000, 300), GR_Vector2d(4000, 0)}, 4000.0);

    CM_PaletteList palettes;
    SR_BitMapCanvasQImage canvas;
    canvas.Create(32, 32, 32);
    canvas.GetImage()->fill(0);
    CGraphicOps ops;
    ops.AttachPalettes(&palettes, 0);
    ops.RendPart()->SetVisualCanvas(&canvas);
    ops.SetDeformation(&bend);
    GR_DeformedData::DrawingInterface bent(ops, &drawing);
    GR_VectorDrawingObj* soft = bent.getSoftRenderVectorDrawing();
    ASSERT_NE(soft, nullptr);

    SR_BitMapRenderer renderer(false, true, false, false, true, true, false);
    renderer.Attach(&canvas);
    renderer.StartNewImage();
    // DrawVector finds the interface through the context, so it is set for these calls alone and
    // cleared before the image is finished.
    ops.SetDiscretizeAndShade(&bent);
    for (unsigned i = 0; i < soft->GetLayerCount(); ++i)
        renderer.DrawVector(ops, soft->GetLayerAt(i));
    ops.SetDiscretizeAndShade(nullptr);
    EXPECT_TRUE(renderer.FinishImage(nullptr));
    // Green, not the red of a colour no palette holds.
    int green = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            green += qGreen(canvas.GetImage()->pixel(x, y)) > 200 && qRed(canvas.GetImage()->pixel(x, y)) < 50 ? 1 : 0;
    EXPECT_GT(green, 0) << "the bent rectangle is filled with the bitmap's pixels";
    // No palette was added on the way, so the green came without a palette entry.
    EXPECT_EQ(palettes.GetPaletteCount(), 0u);
    ops.SetDeformation(nullptr);
    ops.RendPart()->SetVisualCanvas(nullptr);
    ops.AttachPalettes(nullptr, 0);
}
