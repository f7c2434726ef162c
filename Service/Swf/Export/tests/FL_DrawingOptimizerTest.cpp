#include "Service/Swf/Export/FL_DrawingOptimizer.h"

#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Export/FL_FlashExport.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

GR_BezierPath2d PathOf(const GR_Bezier2d& segment)
{
    GR_BezierPath2d path;
    path.Append(segment);
    return path;
}

std::vector<unsigned> Degrees(const GR_BezierPath2d& path)
{
    std::vector<unsigned> degrees;
    for (unsigned i = 0; i < path.GetSegmentCount(); ++i)
        degrees.push_back(path.GetSegmentBezier(i).m_degree);
    return degrees;
}

// A cubic whose third difference P3 - 3 P2 + 3 P1 - P0 has the length.
GR_Bezier2d CubicWithThirdDifference(double length)
{
    return GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(0, 0), GR_Point2d(0, 0), GR_Point2d(length, 0));
}

} // namespace

TEST(FL_DrawingOptimizer, cubics_are_cut_into_quadratics_by_their_third_difference)
{
    struct Case
    {
        double difference;
        double levelScale;
        std::size_t pieces;
    };
    // k = floor((D / t)^(1/3)): t = 100, or 100 / ln(100) = 21.7 at a level
    // scale of 100.
    for (const Case c : {Case{99, 1, 1}, Case{1000, 1, 3}, Case{1000, 100, 4}, Case{99, 100, 2}}) {
        FL_DrawingOptimizer optimizer;
        optimizer.SetLevelScale(c.levelScale);
        GR_BezierPath2d out;
        optimizer.ReduceDegree(PathOf(CubicWithThirdDifference(c.difference)), out);
        EXPECT_EQ(Degrees(out), std::vector<unsigned>(c.pieces, 2)) << c.difference << " at " << c.levelScale;
        EXPECT_EQ(out.GetPoint(out.GetPointCount() - 1).x, c.difference) << "ends where the cubic ends";
    }
    FL_DrawingOptimizer scaled;
    scaled.SetLevelScale(100);
    EXPECT_NEAR(scaled.ReductionTolerance(), 21.7147, 1e-3);
    // Huge or non-finite coordinates: bounded pieces, nothing non-finite.
    FL_DrawingOptimizer optimizer;
    GR_BezierPath2d huge;
    optimizer.ReduceDegree(PathOf(CubicWithThirdDifference(1e30)), huge);
    EXPECT_LE(huge.GetSegmentCount(), 256u);
    GR_Bezier2d broken = CubicWithThirdDifference(100);
    broken.m_points[2].x = std::numeric_limits<double>::quiet_NaN();
    GR_BezierPath2d none;
    optimizer.ReduceDegree(PathOf(broken), none);
    EXPECT_EQ(none.GetSegmentCount(), 0u);
}

TEST(FL_DrawingOptimizer, nearly_straight_quadratics_become_lines_and_unbalanced_ones_are_flattened)
{
    // Frame 500 x 500 at 0.0002: pix = model / 10.
    FL_DrawingOptimizer optimizer;
    struct Case
    {
        const char* what;
        GR_Point2d control;
        bool flatten;
        std::vector<unsigned> degrees; // empty: straight pieces
    };
    const Case cases[] = {
        {"control on the chord, far from the ends", {1000, 1}, true, {1}},
        {"control near an end", {5, 5}, true, {1}},
        {"balanced curve", {1000, 1000}, true, {2}},
        {"unbalanced, not flattened", {0, 300}, false, {2}},
        {"unbalanced, flattened", {0, 300}, true, {}},
    };
    for (const Case& c : cases) {
        GR_BezierPath2d out;
        optimizer.FilterLinearBeziers(PathOf(GR_Bezier2d(GR_Point2d(0, 0), c.control, GR_Point2d(2000, 0))), out,
                                      c.flatten);
        const std::vector<unsigned> degrees = Degrees(out);
        if (c.degrees.empty()) {
            ASSERT_GT(degrees.size(), 3u) << c.what;
            EXPECT_EQ(degrees, std::vector<unsigned>(degrees.size(), 1)) << c.what;
            EXPECT_EQ(out.GetPoint(0), out.GetPoint(1)) << "the first piece repeats the start";
        } else {
            EXPECT_EQ(degrees, c.degrees) << c.what;
        }
        EXPECT_EQ(out.GetPoint(out.GetPointCount() - 1), GR_Point2d(2000, 0)) << c.what;
    }
}

TEST(FL_DrawingOptimizer, colinear_points_go_unless_the_line_turns_back)
{
    FL_DrawingOptimizer optimizer;
    const auto filtered = [&](std::vector<GR_Point2d> points) {
        GR_BezierPath2d in;
        for (std::size_t i = 1; i < points.size(); ++i)
            in.Append(GR_Bezier2d(points[i - 1], points[i]));
        GR_BezierPath2d out;
        optimizer.FilterColinearities(in, out);
        std::vector<GR_Point2d> kept;
        for (std::size_t i = 0; i < out.GetPointCount(); ++i)
            kept.push_back(out.GetPoint(i));
        return kept;
    };
    // 0.05 pixels off the line: the middle point goes.
    EXPECT_EQ(filtered({{0, 0}, {1000, 0}, {2000, 0.5}}), (std::vector<GR_Point2d>{{0, 0}, {2000, 0.5}}));
    // 2 pixels off: it stays.
    EXPECT_EQ(filtered({{0, 0}, {1000, 0}, {2000, 20}}).size(), 3u);
    // Back along the line: it stays.
    EXPECT_EQ(filtered({{0, 0}, {1000, 0}, {500, 0}}).size(), 3u);
    // A curve between straight runs splits them; a lone segment is kept.
    GR_BezierPath2d mixed;
    mixed.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(1000, 0)));
    mixed.Append(GR_Bezier2d(GR_Point2d(1000, 0), GR_Point2d(1500, 500), GR_Point2d(2000, 0)));
    mixed.Append(GR_Bezier2d(GR_Point2d(2000, 0), GR_Point2d(3000, 0)));
    GR_BezierPath2d out;
    optimizer.FilterColinearities(mixed, out);
    EXPECT_EQ(Degrees(out), (std::vector<unsigned>{1, 2, 1}));
}

TEST(FL_DrawingOptimizer, line_styles_order_by_colour_type_then_thickness)
{
    const FL_DrawingOptimizer::LineStyleComp less;
    const GR_LineStyle a(GR_LineStyle::eThick, CM_ColorId_t(1), 2.0f, true);
    const GR_LineStyle b(GR_LineStyle::eThick, CM_ColorId_t(2), 1.0f, true);
    const GR_LineStyle c(GR_LineStyle::eHairline, CM_ColorId_t(1), 9.0f, true);
    const GR_LineStyle d(GR_LineStyle::eThick, CM_ColorId_t(1), 3.0f, true);
    EXPECT_TRUE(less(a, b));
    EXPECT_FALSE(less(b, a));
    EXPECT_EQ(less(c, a), GR_LineStyle::eHairline < GR_LineStyle::eThick);
    EXPECT_TRUE(less(a, d));
    EXPECT_FALSE(less(a, a));
}

TEST(FL_DrawingOptimizer, an_exported_disc_is_made_of_quadratic_curves)
{
    CAnimationSetObj project;
    project.SettingsChanged(24, 320, 240);
    CAnimationSetObj::s_pAS = &project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Disc"));
    project.SetCurrentDopeSheet(scene);
    scene->AddDefaultCamera(320, 240);
    CM_Palette& palette = SceneTests::PaletteOf(project);
    const CM_ColorId_t plum = SceneTests::AddColour(palette, 95040, CM_Rgba(140, 40, 150, 255));
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    GR_StrokeData disc;
    const double r = 1100.0;
    const double k = 0.5523 * r;
    disc.Append(GR_Bezier2d(GR_Point2d(r, 0), GR_Point2d(r, k), GR_Point2d(k, r), GR_Point2d(0, r)));
    disc.Append(GR_Bezier2d(GR_Point2d(0, r), GR_Point2d(-k, r), GR_Point2d(-r, k), GR_Point2d(-r, 0)));
    disc.Append(GR_Bezier2d(GR_Point2d(-r, 0), GR_Point2d(-r, -k), GR_Point2d(-k, -r), GR_Point2d(0, -r)));
    disc.Append(GR_Bezier2d(GR_Point2d(0, -r), GR_Point2d(k, -r), GR_Point2d(r, -k), GR_Point2d(r, 0)));
    disc.SetFirstColor(GR_Color::CreateWith(plum));
    disc.SetSecondColor(GR_Color::CreateWith(plum));
    drawing->GetLayerAt(0u)->Insert(disc);
    SceneTests::AddDrawnLevel(*scene, UT_String("Disc"), drawing, 0.0, 1);
    AS_SceneExportIterator frames;
    frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
    const CM_PaletteList* palettes = project.GetMainPaletteList();
    const CM_PaletteList none;
    FL_FlashExport exporter(frames.InScenePlanning(), 24, 320, 240, false, false, false, 80, false, false,
                            palettes ? *palettes : none, scene->GetId(), nullptr, nullptr);
    AS_SceneExportIterator scenes(frames);
    AS_CellIterator it;
    while (scenes.GetNextIterator(it))
        exporter.PrepareScene(it);
    exporter.BeginExport(frames.GetTotalNbOfFrames());
    AS_SceneExportIterator again(frames);
    while (again.GetNextIterator(it))
        exporter.ExportScene(it);
    CAnimationSetObj::s_pAS = nullptr;
    ASSERT_EQ(exporter.GetMovie()->GetCharacterCount(), 1);
    const auto* shape = dynamic_cast<const flaGeometry*>(exporter.GetMovie()->GetCharacterAt(0));
    ASSERT_NE(shape, nullptr);
    std::size_t curves = 0;
    std::size_t straight = 0;
    for (const auto& sub : shape->GetSubGeometries())
        for (const auto& run : sub->GetStrokes()) {
            if (run.m_style->m_straight)
                straight += run.m_stroke->size() - 1;
            else
                curves += run.m_stroke->size() / 3;
        }
    // A quarter circle's third difference is about 535 units: two pieces.
    EXPECT_EQ(curves, 8u);
    EXPECT_EQ(straight, 0u);
}
