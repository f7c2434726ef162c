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
