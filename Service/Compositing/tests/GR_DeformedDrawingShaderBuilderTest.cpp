#include "Service/Compositing/GR_DeformedDrawingShaderBuilder.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"

#include <gtest/gtest.h>

using GR_DeformedData::DeformedDrawingShaderBuilder;

TEST(DeformedDrawingShaderBuilder, answers_the_engine_points_of_a_stroke_and_null_for_others)
{
    DeformedDrawingShaderBuilder builder;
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
    const Case cases[] = {{"before preparation", -1, 1000.0}, {"quality 7", 7, 819.2}, {"quality 4", 4, 52428.8}};
    CGraphicOps ops;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DeformedDrawingShaderBuilder builder;
        if (c.quality >= 0) {
            GR_Deform::Engine engine;
            engine.init(GR_Deform::ReferenceFrameRestingNetwork(), GR_Deform::Settings(c.quality), &ops);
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
        EXPECT_EQ(r.m_textureMatrix, want);
    }
}
