/*
 * Checks the builder that passes on the engine's discretised strokes and triangle size, and that
 * turns a bitmap into a vector drawing: a rectangle 5000 units wide, filled with a texture of the
 * bitmap. The stroke map and the area bound are fields of the builder that
 * Engine::prepareForDrawing is given to fill and that the builder's own methods then read. The
 * bitmap tests follow ownership: the made drawing carries a palette, its texture holds a reference
 * to the bitmap, and both are released with the drawing.
 */
#include "Service/Compositing/GR_DeformedDrawingShaderBuilder.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Compositing/VS_QVXBitmapHook.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Geometry/GR_Color.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TextureCountingFramework.h"

#include <gtest/gtest.h>

using GR_DeformedData::DeformedDrawingShaderBuilder;

TEST(DeformedDrawingShaderBuilder, answers_the_engine_points_of_a_stroke_and_null_for_others)
{
    DeformedDrawingShaderBuilder builder;
    // These addresses serve only as map keys; no stroke is behind them.
    auto const* known = reinterpret_cast<GR_VectorStroke const*>(0x10);
    auto const* empty = reinterpret_cast<GR_VectorStroke const*>(0x20);
    auto const* absent = reinterpret_cast<GR_VectorStroke const*>(0x30);
    builder.m_strokeMap[known] = {GR_Point2d(1, 2), GR_Point2d(3, 4)};
    builder.m_strokeMap[empty] = {};

    int count = -7;
    GR_Point2d const* points = builder.getDiscretizedStrokeData(known, count);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(points[1], GR_Point2d(3, 4));
    // Set again to a value no real count can have, to show that a null answer leaves the argument
    // alone, both for a stroke without points and for one not in the map.
    count = -7;
    EXPECT_EQ(builder.getDiscretizedStrokeData(empty, count), nullptr);
    EXPECT_EQ(builder.getDiscretizedStrokeData(absent, count), nullptr);
    EXPECT_EQ(count, -7) << "count untouched";
    EXPECT_EQ(builder.delaunayDiscretizedStrokeMap(), &builder.m_strokeMap);
    EXPECT_TRUE(builder.HasDelaunayTransform());
}

TEST(DeformedDrawingShaderBuilder, the_triangle_area_bound_follows_the_deformation_quality)
{
    struct Case
    {
        const char* name;
        int quality;
        double area;
    };
    // A quality of -1 skips the engine and so shows the builder's starting bound of 1000. Higher
    // quality means smaller triangles: from 4 to 7 the bound falls by a factor of 64, from 52428.8
    // to 819.2.
    const Case cases[] = {{"before preparation", -1, 1000.0}, {"quality 7", 7, 819.2}, {"quality 4", 4, 52428.8}};
    CGraphicOps ops;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DeformedDrawingShaderBuilder builder;
        if (c.quality >= 0) {
            GR_Deform::Engine engine;
            engine.init(GR_Deform::ReferenceFrameRestingNetwork(), GR_Deform::Settings(c.quality), &ops);
            // The engine writes its bound through the last argument into the builder, where
            // initDelaunaySettings picks it up.
            GR_VectorDrawingObj source, target;
            engine.prepareForDrawing(&source, &target, 2.0, builder.m_strokeMap, builder.m_delaunayMaxArea);
        }
        GR_Delaunay::Settings settings;
        builder.initDelaunaySettings(settings);
        EXPECT_NEAR(settings.m_maxArea, c.area, 1e-9);
    }
}

TEST(DeformedDrawingShaderBuilder, a_bitmap_becomes_a_rectangle_5000_units_wide)
{
    struct Case
    {
        const char* name;
        int w, h;
        double halfHeight, scaleY;
    };
    // Half the height is 2500 * h / w, so 2500 * 300 / 400 = 1875. A width of 0 is replaced by 1,
    // which avoids a division by zero and gives 2500 * 2 / 1 = 5000.
    const Case cases[] = {
        {"400 x 300", 400, 300, 1875.0, 3750.0},
        {"square", 64, 64, 2500.0, 5000.0},
        {"width 0 counts as 1", 0, 2, 5000.0, 10000.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        const GR_DeformedData::TexturedRectangle r(c.w, c.h);
        EXPECT_EQ(r.m_corners[0], GR_Point2d(-2500, -c.halfHeight));
        EXPECT_EQ(r.m_corners[1], GR_Point2d(2500, -c.halfHeight));
        EXPECT_EQ(r.m_corners[2], GR_Point2d(2500, c.halfHeight));
        EXPECT_EQ(r.m_corners[3], GR_Point2d(-2500, c.halfHeight));
        // Scale, then translate, both after the identity.
        const GR_Matrix2x3 want =
            GR_Matrix2x3::CreateScale(GR_Vector2d(5000, c.scaleY)) *
            GR_Matrix2x3::CreateTranslate(GR_Vector2d(-2500, -c.halfHeight));
        // The matrix takes the unit square to the rectangle: for 400 x 300, (0, 0) goes to (-2500,
        // -1875) and (1, 1) to (5000 - 2500, 3750 - 1875) = (2500, 1875).
        EXPECT_EQ(r.m_textureMatrix, want);
    }
}

TEST(DeformedDrawingShaderBuilder, a_bitmap_becomes_a_rectangle_painted_with_itself_from_a_palette_of_its_own)
{
    ResetCanvasLayerForTests();
    TextureCountingFramework framework;
    CM_PaletteList palettes;
    CGraphicOps ops;
    ops.AttachPalettes(&palettes, 0);
    GR_BitmapDrawingObj source(new BM_QVXBitmap(new BM_PixelMap<BM_PixelGray8>(400, 300)));
    BM_QVXBitmap* bitmap = source.GetBitmap();
    const std::size_t live = CM_TemporaryPalette::LiveCount();
    // Declared outside the block so that the id can be looked up again once the drawing that
    // carried its palette is gone.
    CM_ColorId_t textureId;
    {
        // The builder is a temporary that dies with this statement, so the drawing must hold all
        // it needs by itself.
        auto made = DeformedDrawingShaderBuilder().GenerateVectorDrawingObjFromBitmap(&ops, bitmap, 400, 300);
        ASSERT_NE(made, nullptr);
        const GR_Box2d box = made->GetBox();
        EXPECT_EQ(box.m_min, GR_Point2d(-2500, -1875));
        EXPECT_EQ(box.m_max, GR_Point2d(2500, 1875));
        GR_Contour const* inside = made->GetTopLayer()->FindContainingContour(GR_Point2d(0, 0));
        ASSERT_NE(inside, nullptr);
        const UT_SharedPtr<GR_Color> fill = inside->GetInsideColor();
        ASSERT_TRUE(fill);
        textureId = fill->GetColorID();
        EXPECT_EQ(fill->GetMatrix(), GR_DeformedData::TexturedRectangle(400, 300).m_textureMatrix);

        const CM_StylizedColor found = ops.GetColor(textureId);
        auto const* texture = dynamic_cast<CM_Texture const*>(found.GetBaseColorObj());
        ASSERT_NE(texture, nullptr) << "the context finds the texture";
        EXPECT_EQ(texture->GetBitmap(found.GetStyleId()), bitmap->GetBitmap()) << "the bitmap itself, not a copy";
        EXPECT_EQ(texture->GetCanvasObjId(found.GetStyleId()), VS_QVXBitmapHook::HookOf(*bitmap).GetCanvasObjId());
        EXPECT_FALSE(texture->IsTile(found.GetStyleId()));
        ASSERT_NE(made->m_palette, nullptr);
        EXPECT_TRUE(made->m_palette->GetPalette().IsHidden());
        EXPECT_EQ(made->m_palette->GetPalette().GetName(), UT_String("ImageTextureTemporaryPalette"));
        EXPECT_EQ(palettes.GetPaletteCount(), 0u) << "the context's palette list does not grow";
        EXPECT_EQ(bitmap->GetRefCount(), 2) << "the texture holds the bitmap";

        auto again = DeformedDrawingShaderBuilder().GenerateVectorDrawingObjFromBitmap(&ops, bitmap, 400, 300);
        EXPECT_EQ(framework.made, 1) << "the texture shader is reused";
        bitmap->NotifyChange();
        // The assignment frees the drawing that again held, together with its palette, so the
        // count below is live + 2, for made and again, and not live + 3.
        again = DeformedDrawingShaderBuilder().GenerateVectorDrawingObjFromBitmap(&ops, bitmap, 400, 300);
        EXPECT_EQ(framework.made, 2) << "a changed bitmap gets a new one";
        EXPECT_EQ(CM_TemporaryPalette::LiveCount(), live + 2);
    }
    EXPECT_EQ(CM_TemporaryPalette::LiveCount(), live) << "the palettes went with their drawings";
    EXPECT_EQ(bitmap->GetRefCount(), 1);
    // The id is still a plain value here, but it must no longer lead to a texture.
    EXPECT_EQ(dynamic_cast<CM_Texture const*>(ops.GetColor(textureId).GetBaseColorObj()), nullptr);
    EXPECT_EQ(palettes.GetPaletteCount(), 0u);
    ops.AttachPalettes(nullptr, 0);
}

TEST(DeformedDrawingShaderBuilder, a_bitmap_outlives_its_drawing_while_a_texture_of_it_lives)
{
    ResetCanvasLayerForTests();
    CGraphicOps ops;
    auto source = std::make_unique<GR_BitmapDrawingObj>(new BM_QVXBitmap(new BM_PixelMap<BM_PixelGray8>(4, 2)));
    BM_QVXBitmap* bitmap = source->GetBitmap();
    auto made = DeformedDrawingShaderBuilder().GenerateVectorDrawingObjFromBitmap(&ops, bitmap, 4, 2);
    // Drops the source's reference. From here the raw bitmap pointer stays valid only because made
    // is still in scope and its texture holds the last reference.
    source.reset();
    EXPECT_EQ(bitmap->GetRefCount(), 1) << "the texture's reference keeps it";
    EXPECT_EQ(bitmap->GetWidth(), 4u);
}
