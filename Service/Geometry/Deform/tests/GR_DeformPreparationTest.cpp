/*
 * Checks how a source drawing is cut up and sampled before its points are deformed. The splitter
 * tests cover the cutting of segments and the filling of point lists alone. The fixture tests fill
 * a source drawing, give the engine a resting network, and let prepareForDrawing() write the
 * target drawing, the sample points of each target stroke and the largest area. Where the network
 * has regions, the engine's point cache also ties sample points to an influence.
 */
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Deform/GR_DeformEngine.h"
#include "Service/Geometry/Deform/GR_DeformEngine_p.h"
#include "Service/Geometry/GR_Color.h"
#include "TestSupport/Drawing/FakeFontManager.h"

#include <gtest/gtest.h>

#include <set>

namespace {
GR_StrokeData PreparedPolyline(std::vector<GR_Point2d> const& points, GR_LineStyle const& style,
                               UT_SharedPtr<GR_Color> inside = {})
{
    GR_StrokeData data;
    // Joins neighbouring points with straight segments. No segment leads from the last point back
    // to the first, so a closed shape has to repeat its first point.
    for (std::size_t i = 1; i < points.size(); ++i)
        data.Append(GR_Bezier2d(points[i - 1], points[i]));
    data.SetLineStyle(style);
    data.SetFirstColor(inside);
    return data;
}

GR_LineStyle StyleOf(GR_LineStyle::LineType type)
{
    return GR_LineStyle(type, CM_ColorId_t(7), 2.0f, true);
}

// A square walked counter-clockwise, painted inside.
GR_StrokeData PaintedSquare(double x, double y, double size, GR_LineStyle::LineType type)
{
    return PreparedPolyline({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}}, StyleOf(type),
                            GR_Color::CreateWith(CM_ColorId_t(5)));
}
} // namespace

struct PreparationFixture : ::testing::Test
{
    // Comes before the access and engine members, which are handed its address, so it is destroyed
    // after them.
    CGraphicOps ops;
    GR_VectorDrawingObj source;
    GR_VectorDrawingObj target;
    GR_DrawingAccess access{&ops};
    GR_Deform::Engine engine;
    // Keyed by the addresses of strokes in the target, so its entries are of use only while the
    // target keeps those strokes.
    GR_Deform::Engine::StrokeMap strokes;
    double maxArea = 0;

    PreparationFixture() { access.SetCurrentDrawing(&source); }

    void SourceLayer(std::vector<GR_StrokeData> data, GR_Layer::LayerType type = GR_Layer::eOrdinary)
    {
        // Each stroke goes in as its own heap copy, which this helper does not delete; the
        // caller's vector may end with the call.
        std::vector<GR_StrokeData*> owned;
        for (GR_StrokeData& d : data)
            owned.push_back(new GR_StrokeData(d));
        access.CreateLayerAbove(owned, type, nullptr);
    }

    void Prepare(GR_Deform::ReferenceFrameRestingNetwork const& network)
    {
        // The order matters: prepareForDrawing() works from the record that init() builds.
        engine.init(network, GR_Deform::Settings(4), &ops);
        engine.prepareForDrawing(&source, &target, 1.0, strokes, maxArea);
    }

    std::vector<GR_Layer*> TargetLayers()
    {
        std::vector<GR_Layer*> out;
        for (GR_LayerNode* n = target.GetBottomLayerNode(); n; n = n->GetNextLayerNode())
            out.push_back(n->GetLayer());
        return out;
    }
};

TEST(GR_DeformSplitter, segments_are_halved_until_their_box_perimeter_is_at_most_the_side)
{
    GR_Deform::DeformSplitter splitter(512);
    GR_BezierPath2d path;
    // A flat segment's box has a perimeter of twice its length. 600 gives 1200 and 300 gives 600,
    // both above 512, while 150 gives 300 and stays, which makes four segments.
    splitter.append(path, GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(600, 0)));
    ASSERT_EQ(path.GetSegmentCount(), 4u);
    for (unsigned k = 0; k < path.GetKnotCount(); ++k)
        EXPECT_EQ(path.GetPoint(path.GetKnot(k)), GR_Point2d(150.0 * k, 0));
}

TEST(GR_DeformSplitter, pushed_points_are_filled_in_at_most_a_quarter_side_apart)
{
    GR_Deform::DeformSplitter splitter(512);
    std::vector<GR_Point2d> points;
    // The first point has no predecessor to fill from, so it is added alone.
    splitter.push(points, GR_Point2d(3, 4));
    EXPECT_EQ(points, (std::vector<GR_Point2d>{{3, 4}}));
    // The 300 units from x = 3 are halved by one extra point at x = 153.
    splitter.push(points, GR_Point2d(303, 4));
    EXPECT_EQ(points, (std::vector<GR_Point2d>{{3, 4}, {153, 4}, {303, 4}}));
    splitter.push(points, GR_Point2d(403, 4));
    EXPECT_EQ(points.size(), 4u) << "100 apart needs nothing between";
}

TEST(GR_DeformSplitter, a_single_path_is_cut_and_discretized_alike)
{
    GR_BezierPath2d path;
    path.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(600, 0)));
    // The list starts with a stray point; the front is expected to be the path's start, so earlier
    // content must not survive the call.
    std::vector<GR_Point2d> points{{9, 9}};
    GR_Deform::Engine::splitAndDiscretizeBezierPath(path, GR_Deform::Settings(4), 1.0, points);
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points.front(), GR_Point2d(0, 0));
    EXPECT_EQ(points.back(), GR_Point2d(600, 0));
    // Steps of at most 128 over 600 units need at least five steps, so six points or more, not
    // just the path's ends.
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_LE((points[i] - points[i - 1]).Length(), 128.0);
}

TEST_F(PreparationFixture, without_regions_the_target_is_the_flattened_merged_copy)
{
    // The two layers differ in layer type and line type, so the checks below show both being
    // evened out: every target layer is ordinary and every line type is eNone.
    SourceLayer({PaintedSquare(0, 0, 10, GR_LineStyle::eType1)}, GR_Layer::eBrush);
    SourceLayer({PaintedSquare(40, 0, 10, GR_LineStyle::eColored)}, GR_Layer::eStrokeTool);
    GR_Deform::ReferenceFrameRestingNetwork none;
    Prepare(none);
    EXPECT_EQ(maxArea, 52428.8);
    // The cache ties points to influences, and a network without any leaves it empty.
    EXPECT_TRUE(engine.record()->m_pointCache.empty());
    std::vector<GR_Layer*> layers = TargetLayers();
    ASSERT_FALSE(layers.empty());
    std::size_t count = 0;
    for (GR_Layer* layer : layers) {
        EXPECT_EQ(layer->GetLayerType(), GR_Layer::eOrdinary);
        for (GR_VectorStroke const* s : layer->GetStrokes()) {
            EXPECT_EQ(s->GetLineStyle().GetLineType(), GR_LineStyle::eNone);
            EXPECT_EQ(strokes.count(s), 1u);
            ++count;
        }
    }
    EXPECT_EQ(count, 2u);
    // Each target stroke was found in the map above, so equal sizes mean that it holds no other
    // entries.
    EXPECT_EQ(strokes.size(), count);
    EXPECT_EQ(source.GetLayerCount(), 2u) << "the source is only read";
}

TEST_F(PreparationFixture, regions_cut_the_drawing_and_lend_their_influence_to_its_points)
{
    // The line crosses the capsule's ends at x = -20 and x = 120 and has to be cut there; the
    // square from x = 20 to x = 30 lies wholly inside.
    SourceLayer({PreparedPolyline({{-50, 0}, {150, 0}}, StyleOf(GR_LineStyle::eThick)),
                 PaintedSquare(20, -5, 10, GR_LineStyle::eThick)});
    GR_Deform::Deformation d;
    GR_Deform::InfluenceInfo info;
    for (double& r : info.m_radii)
        r = 20;
    info.m_restingBone = info.m_deformedBone = GR_Deform::Bone{GR_Point2d(0, 0), GR_Vector2d(100, 0)};
    d.addBone(info.m_restingBone, info.m_restingBone, info, false);
    d.finalize();
    Prepare(d.m_restingNetwork);

    std::set<int> types;
    for (GR_Layer* layer : TargetLayers())
        types.insert(layer->GetLayerType());
    EXPECT_TRUE(types.count(GR_Layer::eOrdinary));
    EXPECT_TRUE(types.count(GR_Layer::eDeformRegionContent));
    for (int t : types)
        EXPECT_TRUE(t == GR_Layer::eOrdinary || t == GR_Layer::eDeformRegionContent) << t;

    // Drawn content inside the capsule (x from -20 to 120, |y| below 20)
    // went to the region's layer, the rest stayed.
    for (GR_Layer* layer : TargetLayers())
        for (GR_VectorStroke const* s : layer->GetStrokes()) {
            // Strokes of another line type are not part of the drawn content, so their layer is
            // not judged here.
            if (s->GetLineStyle().GetLineType() != GR_LineStyle::eThick)
                continue;
            GR_BezierPath2d const& p = s->GetPath();
            // The curve parameter runs from 0 to the knot count less one, so half of that is the
            // middle. One point is enough to place a stroke, because after the cut no stroke
            // should lie on both sides.
            const GR_Point2d middle = p.Evaluate((p.GetKnotCount() - 1) * 0.5);
            const bool inside = middle.x > -20 && middle.x < 120;
            EXPECT_EQ(inside, layer->GetLayerType() == GR_Layer::eDeformRegionContent) << middle.x;
        }

    auto const& cache = engine.record()->m_pointCache;
    EXPECT_FALSE(cache.empty());
    std::size_t listedAndCached = 0;
    for (GR_Layer* layer : TargetLayers())
        for (GR_VectorStroke const* s : layer->GetStrokes()) {
            ASSERT_EQ(strokes.count(s), 1u);
            std::vector<GR_Point2d> const& points = strokes.at(s);
            for (std::size_t i = 1; i < points.size(); ++i)
                EXPECT_LE((points[i] - points[i - 1]).Length(), 128.0);
            if (layer->GetLayerType() != GR_Layer::eDeformRegionContent)
                continue;
            // Every sample but the last of each list has to be cached with influence 0; the last
            // one is left unchecked.
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                auto found = cache.find(points[i]);
                ASSERT_NE(found, cache.end());
                EXPECT_EQ(found->second, 0);
                ++listedAndCached;
            }
        }
    // Without this count the test would also pass if no region stroke had any points to check.
    EXPECT_GT(listedAndCached, 0u);
    EXPECT_EQ(engine.computePointInfo(GR_Point2d(50, 0)).m_path, 0);
}

TEST_F(PreparationFixture, an_empty_source_gives_an_empty_target_with_the_area_set)
{
    GR_Deform::ReferenceFrameRestingNetwork none;
    engine.init(none, GR_Deform::Settings(6), &ops);
    engine.prepareForDrawing(&source, &target, 1.0, strokes, maxArea);
    EXPECT_EQ(target.GetLayerCount(), 0u);
    EXPECT_TRUE(strokes.empty());
    // Raising the setting from 4 to 6 divides the area by 16: 52428.8 / 16 = 3276.8.
    EXPECT_EQ(maxArea, 3276.8);
    GR_Deform::Engine fresh;
    fresh.prepareForDrawing(&source, &target, 1.0, strokes, maxArea);
    // The variable still held 3276.8 from the call before, so this value shows that the area is
    // written even without a record.
    EXPECT_EQ(maxArea, 52428.8) << "an engine without record prepares nothing";
}

TEST_F(PreparationFixture, a_lone_text_layer_is_prepared_from_its_glyph_drawing)
{
    FakeFonts fonts;
    auto* text = new GR_TextLayer;
    for (char c : {'a', 'b'})
        text->insertCharacter(static_cast<unsigned short>(c));
    text->setTransform(GR_Matrix2x3::CreateTranslate(GR_Vector2d(1000, -500)));
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    ASSERT_TRUE(source.InsertTextNodeAt(at, *new GR_TextNode(text)));
    // A text node does not count as a layer, so the source reports none although it has content to
    // prepare.
    ASSERT_EQ(source.GetLayerCount(), 0u);
    GR_VectorDrawingObj const* glyphs = text->getDrawing(&ops);
    ASSERT_NE(glyphs, nullptr);
    const GR_Box2d glyphBox = glyphs->GetWorldBBox();
    ASSERT_FALSE(glyphBox.IsEmpty());

    GR_Deform::ReferenceFrameRestingNetwork none;
    Prepare(none);
    std::size_t count = 0;
    for (GR_Layer* layer : TargetLayers()) {
        EXPECT_EQ(layer->GetLayerType(), GR_Layer::eOrdinary);
        count += layer->GetStrokeCount();
    }
    EXPECT_EQ(count, 2u) << "one outline per glyph";
    EXPECT_EQ(strokes.size(), count);
    // The glyph drawing is in the text layer's own coordinates. The target's box has to be the
    // same box moved by the layer's transform, 1000 in x and -500 in y.
    const GR_Box2d box = target.GetWorldBBox();
    EXPECT_NEAR(box.m_min.x, glyphBox.m_min.x + 1000, 1e-6);
    EXPECT_NEAR(box.m_min.y, glyphBox.m_min.y - 500, 1e-6);
    EXPECT_NEAR(box.m_max.x, glyphBox.m_max.x + 1000, 1e-6);
    EXPECT_NEAR(box.m_max.y, glyphBox.m_max.y - 500, 1e-6);
}

TEST_F(PreparationFixture, the_region_outline_stays_in_the_bent_copy_only_as_colour_lines_the_drawing_does_not_show)
{
    // A small painted square across the end of a bone's wide capsule (the
    // region reaches x = 160). The capsule's outline is copied into the
    // content as colour lines of colour 0 (they cut the mesh, they are not
    // drawn); the painted strokes keep the drawing's own box.
    SourceLayer({PaintedSquare(150, -5, 20, GR_LineStyle::eThick)});
    GR_Deform::Deformation d;
    GR_Deform::InfluenceInfo info;
    for (double& r : info.m_radii)
        r = 60;
    info.m_restingBone = info.m_deformedBone = GR_Deform::Bone{GR_Point2d(0, 0), GR_Vector2d(100, 0)};
    d.addBone(info.m_restingBone, info.m_restingBone, info, false);
    d.finalize();
    Prepare(d.m_restingNetwork);
    const GR_Box2d own = source.GetWorldBBox();
    GR_Box2d painted;
    std::size_t outline = 0;
    for (GR_Layer* layer : TargetLayers())
        for (GR_VectorStroke const* s : layer->GetStrokes()) {
            GR_LineStyle const& style = s->GetLineStyle();
            // Thick strokes are the drawn ones and only they add to the painted box.
            if (style.GetLineType() == GR_LineStyle::eThick) {
                painted.Add(s->GetPath().GetControlBox());
                continue;
            }
            // Only outline strokes in the ordinary layers are counted and checked for style.
            if (layer->GetLayerType() != GR_Layer::eOrdinary)
                continue;
            ++outline;
            EXPECT_EQ(style, GR_LineStyle(GR_LineStyle::eColored, CM_ColorId_t(0), 1.0f, true))
                << "a colour line, never a drawn one";
        }
    EXPECT_GT(outline, 0u) << "the outline stays in the content";
    ASSERT_FALSE(painted.IsEmpty());
    // The region spans y from -60 to 60 and the square only from -5 to 5, so outline strokes taken
    // for painted ones could push the box far past this tolerance of 1.
    EXPECT_NEAR(painted.m_min.x, own.m_min.x, 1.0);
    EXPECT_NEAR(painted.m_min.y, own.m_min.y, 1.0);
    EXPECT_NEAR(painted.m_max.x, own.m_max.x, 1.0);
    EXPECT_NEAR(painted.m_max.y, own.m_max.y, 1.0);
}
