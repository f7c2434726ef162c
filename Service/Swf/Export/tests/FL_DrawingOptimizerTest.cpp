/*
 * Runs the optimiser's passes on small hand-made paths and layers, then one-frame scenes through
 * the whole Flash exporter, and checks the geometry that comes out. The path tests hand
 * GR_BezierPath2d objects straight to an optimiser; the traversal tests give it a layer and read
 * back the walk it picks. The export tests build a project, make a prepare pass, call BeginExport,
 * make an export pass, and then inspect the runs of the finished shapes. Those tests share the
 * static CAnimationSetObj::s_pAS, which must point at the live project during the export and is
 * cleared afterwards.
 */
#include "Service/Swf/Export/FL_DrawingOptimizer.h"

#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_Segment2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Swf/Export/FL_FlashExport.h"
#include "Service/Swf/Export/FL_PencilToBrushHook.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

GR_BezierPath2d PathOf(const GR_Bezier2d& segment)
{
    GR_BezierPath2d path;
    path.Append(segment);
    return path;
}

// One entry per segment, 1 for a line and 2 for a quadratic, so that a single comparison checks
// both how many pieces came out and of what kind.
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
    // With three points at the origin the third difference is P3 itself, so the length is also the
    // x at which the curve ends. The cutting test relies on this when it checks the last point.
    return GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(0, 0), GR_Point2d(0, 0), GR_Point2d(length, 0));
}

} // namespace

TEST(FL_DrawingOptimizer, cubics_are_cut_into_quadratics_by_their_third_difference)
{
    struct Case
    {
        double difference;
        // At a scale of 1 the tolerance stays at 100: ln(1) is 0 and could not serve as a divisor.
        double levelScale;
        // A cubic gives k + 1 pieces. 1000 / 100 = 10 has the cube root 2.15, so k = 2 and there
        // are 3 pieces; 1000 / 21.7 = 46 has 3.58, so k = 3 and there are 4. A difference below
        // the tolerance, such as 99 / 100, gives k = 0 and a single quadratic.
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
        // Compared exactly, without a tolerance: the last piece has to end on the cubic's own end
        // point, or the next segment of an outline would no longer meet it.
        EXPECT_EQ(out.GetPoint(out.GetPointCount() - 1).x, c.difference) << "ends where the cubic ends";
    }
    FL_DrawingOptimizer scaled;
    scaled.SetLevelScale(100);
    EXPECT_NEAR(scaled.ReductionTolerance(), 21.7147, 1e-3);
    // Huge or non-finite coordinates: bounded pieces, nothing non-finite.
    FL_DrawingOptimizer optimizer;
    GR_BezierPath2d huge;
    // The formula alone would ask for about 2 billion pieces here: 1e30 / 100 = 1e28, whose cube
    // root is 2.15e9. The count therefore has to be capped before anything is appended.
    optimizer.ReduceDegree(PathOf(CubicWithThirdDifference(1e30)), huge);
    EXPECT_LE(huge.GetSegmentCount(), 256u);
    GR_Bezier2d broken = CubicWithThirdDifference(100);
    // One bad coordinate in a control point is enough to drop the whole segment. The output stays
    // empty rather than holding the pieces before the bad value.
    broken.m_points[2].x = std::numeric_limits<double>::quiet_NaN();
    GR_BezierPath2d none;
    optimizer.ReduceDegree(PathOf(broken), none);
    EXPECT_EQ(none.GetSegmentCount(), 0u);
}

// Each case is one quadratic from (0, 0) to (2000, 0), a chord of 200 pixels, and differs in its
// control point and the flatten flag. Whatever becomes of the curve, its end point must come
// through unchanged.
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
    // In pixels: (1000, 1) lies 0.1 off the chord, and (5, 5) about 0.7 from the start. (1000,
    // 1000) is equally far from both ends, about 141, while (0, 300) is 30 from the start and 202
    // from the end. That last control is the unbalanced one, and the flag alone decides whether it
    // stays a curve.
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
        // The number of straight pieces is left open apart from being more than three, so the
        // expected list is built from the size that came out.
        if (c.degrees.empty()) {
            ASSERT_GT(degrees.size(), 3u) << c.what;
            EXPECT_EQ(degrees, std::vector<unsigned>(degrees.size(), 1)) << c.what;
            // The first piece has no length: its start and end are both the curve's start. Code
            // that walks flattened paths has to accept such a segment.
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
    // Turns n points into n - 1 straight segments, filters them and returns the points that are
    // left. Fewer than two points make an empty path.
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
    // The two straight runs both lie on the x axis, yet they must not be joined across the curve.
    // Each is a run of one segment with no middle point to remove, so three segments come out as
    // they went in.
    mixed.Append(GR_Bezier2d(GR_Point2d(0, 0), GR_Point2d(1000, 0)));
    mixed.Append(GR_Bezier2d(GR_Point2d(1000, 0), GR_Point2d(1500, 500), GR_Point2d(2000, 0)));
    mixed.Append(GR_Bezier2d(GR_Point2d(2000, 0), GR_Point2d(3000, 0)));
    GR_BezierPath2d out;
    optimizer.FilterColinearities(mixed, out);
    EXPECT_EQ(Degrees(out), (std::vector<unsigned>{1, 2, 1}));
}

// Each pair of styles is chosen so that a later key pulls the other way: a has the lower colour
// but is thicker than b, and c shares a's colour but is much thicker.
TEST(FL_DrawingOptimizer, line_styles_order_by_colour_type_then_thickness)
{
    const FL_DrawingOptimizer::LineStyleComp less;
    const GR_LineStyle a(GR_LineStyle::eThick, CM_ColorId_t(1), 2.0f, true);
    const GR_LineStyle b(GR_LineStyle::eThick, CM_ColorId_t(2), 1.0f, true);
    const GR_LineStyle c(GR_LineStyle::eHairline, CM_ColorId_t(1), 9.0f, true);
    const GR_LineStyle d(GR_LineStyle::eThick, CM_ColorId_t(1), 3.0f, true);
    EXPECT_TRUE(less(a, b));
    EXPECT_FALSE(less(b, a));
    // Compared with the enumerators' own order instead of a fixed answer, so the test holds
    // whichever of the two types has the smaller value.
    EXPECT_EQ(less(c, a), GR_LineStyle::eHairline < GR_LineStyle::eThick);
    EXPECT_TRUE(less(a, d));
    // A style must not sort before itself. Ordered containers and std::sort need a strict
    // ordering, and two equal styles have to count as one.
    EXPECT_FALSE(less(a, a));
}

// Follows a cubic outline through the complete export. The disc has four cubic quarters, and the
// movie should hold nothing but quadratics, two for each quarter.
TEST(FL_DrawingOptimizer, an_exported_disc_is_made_of_quadratic_curves)
{
    CAnimationSetObj project;
    project.SettingsChanged(24, 320, 240);
    // The static is pointed at a local object, so it has to be reset before this function returns.
    // That happens right after the export and ahead of the first ASSERT, which could leave the
    // function early.
    CAnimationSetObj::s_pAS = &project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Disc"));
    project.SetCurrentDopeSheet(scene);
    scene->AddDefaultCamera(320, 240);
    CM_Palette& palette = SceneTests::PaletteOf(project);
    const CM_ColorId_t plum = SceneTests::AddColour(palette, 95040, CM_Rgba(140, 40, 150, 255));
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    GR_StrokeData disc;
    const double r = 1100.0;
    // 0.5523 of the radius is the usual handle length for drawing a quarter circle as one cubic.
    // Here k = 607.5, and the third difference is (2r - 3k) = 377 on each axis, about 534 long.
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
    // Both passes walk a copy of the same freshly initialised iterator. An iterator that has run
    // to its end cannot serve again, and frames itself stays at the start, where its frame total
    // is read for BeginExport between the two passes.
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
            // A straight run stores its vertices once, so n points make n - 1 edges. A curved run
            // stores three points for each quadratic, hence the division by 3.
            if (run.m_style->m_straight)
                straight += run.m_stroke->size() - 1;
            else
                curves += run.m_stroke->size() / 3;
        }
    // A quarter circle's third difference is about 535 units: two pieces.
    EXPECT_EQ(curves, 8u);
    EXPECT_EQ(straight, 0u);
}

namespace {

// A layer of strokes through the given points; each stroke a polyline.
GR_VectorStroke* AddPolyline(GR_Layer& layer, std::initializer_list<GR_Point2d> points,
                             const GR_LineStyle& style = GR_LineStyle())
{
    // All the segments go in as one stroke. The returned pointer is the last stroke the layer
    // lists after the insertion, which is how the tests get hold of the one just added. The
    // insertion is checked with EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value.
    GR_StrokeData data;
    const std::vector<GR_Point2d> p(points);
    for (std::size_t k = 0; k + 1 < p.size(); ++k)
        data.Append(GR_Bezier2d(p[k], p[k + 1]));
    data.SetLineStyle(style);
    EXPECT_TRUE(layer.Insert(data));
    GR_VectorStroke* inserted = nullptr;
    for (GR_VectorStroke* s : layer.GetStrokes())
        inserted = s;
    return inserted;
}

// The walk of an order as the points it passes: each stroke's start, then
// the last end.
std::vector<GR_Point2d> Walk(const std::vector<GR_StrokeAccess>& order)
{
    // An access names the end at which the walk leaves a stroke, so its opposite is where the walk
    // enters. At a jump the end of the earlier stroke is not listed: the result is the full
    // outline of the walk only when the strokes are joined end to start.
    std::vector<GR_Point2d> points;
    for (const GR_StrokeAccess& a : order)
        points.push_back(a.GetOpposite().GetJointPosition());
    if (!order.empty())
        points.push_back(order.back().GetJointPosition());
    return points;
}

// The one shape a one-frame scene of the drawing exports to.
struct OneShape
{
    // Sets up an empty project with one scene and a camera and makes it the current project, so a
    // test can add colours and levels before it calls Export.
    OneShape()
    {
        project.SettingsChanged(24, 320, 240);
        CAnimationSetObj::s_pAS = &project;
        scene = project.AddDopeSheet(UT_String("Shape"));
        project.SetCurrentDopeSheet(scene);
        scene->AddDefaultCamera(320, 240);
    }
    ~OneShape() { CAnimationSetObj::s_pAS = nullptr; }
    // Adds the drawing as a level and exports the scene; null means that the test has already
    // filled the scene itself. shape is set only when the movie holds exactly one character, while
    // shapes collects every geometry in it. The collected list is not cleared first, so Export is
    // meant to be called once for each object.
    void Export(GR_VectorDrawingObj* drawing)
    {
        if (drawing)
            SceneTests::AddDrawnLevel(*scene, UT_String("Shape"), drawing, 0.0, 1);
        AS_SceneExportIterator frames;
        frames.InitIterator(&project, AS_SceneExportIterator::eWholeProject);
        const CM_PaletteList* palettes = project.GetMainPaletteList();
        exporter =
            std::make_unique<FL_FlashExport>(frames.InScenePlanning(), 24, 320, 240, false, false, false, 80, false,
                                             false, palettes ? *palettes : none, scene->GetId(), nullptr, nullptr);
        AS_SceneExportIterator scenes(frames);
        AS_CellIterator it;
        while (scenes.GetNextIterator(it))
            exporter->PrepareScene(it);
        exporter->BeginExport(frames.GetTotalNbOfFrames());
        AS_SceneExportIterator again(frames);
        while (again.GetNextIterator(it))
            exporter->ExportScene(it);
        if (exporter->GetMovie()->GetCharacterCount() == 1)
            shape = dynamic_cast<const flaGeometry*>(exporter->GetMovie()->GetCharacterAt(0));
        for (int i = 0; i < exporter->GetMovie()->GetCharacterCount(); ++i)
            if (const auto* g = dynamic_cast<const flaGeometry*>(exporter->GetMovie()->GetCharacterAt(i)))
                shapes.push_back(g);
    }
    // Members are destroyed in reverse order, so the exporter goes before the palette list and the
    // project it was built from. Keep it declared after them.
    CAnimationSetObj project;
    CDopeSheetObj* scene = nullptr;
    const CM_PaletteList none;
    std::unique_ptr<FL_FlashExport> exporter;
    const flaGeometry* shape = nullptr;
    std::vector<const flaGeometry*> shapes;
};

// Quadratic edges of a shape.
std::size_t Curves(const flaGeometry& shape)
{
    std::size_t curves = 0;
    for (const auto& sub : shape.GetSubGeometries())
        for (const auto& run : sub->GetStrokes())
            if (!run.m_style->m_straight)
                curves += run.m_stroke->size() / 3;
    return curves;
}

// A painted disc of four cubic quarters.
GR_VectorDrawingObj* Disc(double r, const CM_ColorId_t& colour)
{
    // Same outline as the disc of the export test above, but with a colour on one side only. The
    // drawing is new on each call, so two levels can each have their own.
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    GR_StrokeData disc;
    const double k = 0.5523 * r;
    disc.Append(GR_Bezier2d(GR_Point2d(r, 0), GR_Point2d(r, k), GR_Point2d(k, r), GR_Point2d(0, r)));
    disc.Append(GR_Bezier2d(GR_Point2d(0, r), GR_Point2d(-k, r), GR_Point2d(-r, k), GR_Point2d(-r, 0)));
    disc.Append(GR_Bezier2d(GR_Point2d(-r, 0), GR_Point2d(-r, -k), GR_Point2d(-k, -r), GR_Point2d(0, -r)));
    disc.Append(GR_Bezier2d(GR_Point2d(0, -r), GR_Point2d(k, -r), GR_Point2d(r, -k), GR_Point2d(r, 0)));
    disc.SetFirstColor(GR_Color::CreateWith(colour));
    drawing->GetLayerAt(0u)->Insert(disc);
    return drawing;
}

} // namespace

// Three strokes form one chain from (0, 0) to (300, 0). Starting at a free end lets a single pass
// cover them without lifting the pen; starting at the first stroke inserted would leave the one at
// (0, 0) to be reached by a jump.
TEST(FL_DrawingOptimizer, an_open_chain_is_walked_from_a_free_end_in_one_direction)
{
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    GR_Layer& layer = *drawing->GetLayerAt(0u);
    // Inserted out of order, the middle one backwards.
    AddPolyline(layer, {{100, 0}, {200, 50}});
    // Runs from (300, 0) back to (200, 50). The walk enters it at its end and leaves at its start,
    // which is why order[2] is expected to name eStart.
    AddPolyline(layer, {{300, 0}, {200, 50}});
    AddPolyline(layer, {{0, 0}, {100, 0}});
    FL_DrawingOptimizer optimizer;
    std::vector<GR_StrokeAccess> order;
    optimizer.FindOptimalTraversalOrder(layer, order);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(Walk(order), (std::vector<GR_Point2d>{{0, 0}, {100, 0}, {200, 50}, {300, 0}}));
    EXPECT_EQ(order[2].GetExtremity(), GR_StrokeAccess::eStart) << "the backward stroke is walked backwards";
    // In SWF the line style index 0 stands for no line, so a single style already needs index 1
    // and one bit, and two styles need two bits.
    EXPECT_EQ(optimizer.LineBits(), 1);
    // This drawing was never added to a scene, so the test deletes it itself.
    delete drawing;
}

TEST(FL_DrawingOptimizer, a_closed_stroke_starts_at_its_joint_and_jumps_go_to_the_nearest_end)
{
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    GR_Layer& layer = *drawing->GetLayerAt(0u);
    // The start and end of the triangle fall on one joint, so there is no free end to begin at.
    // The walk is expected to take the first access that this joint lists.
    AddPolyline(layer, {{0, 0}, {100, 0}, {100, 100}, {0, 0}});
    FL_DrawingOptimizer optimizer;
    std::vector<GR_StrokeAccess> order;
    optimizer.FindOptimalTraversalOrder(layer, order);
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], layer.GetJoints().begin()->second.GetFirstAccess());

    // Three separate strokes: the walk leaves the first for the end nearest
    // to where it stopped, whatever the insertion order.
    GR_VectorDrawingObj* apart = SceneTests::NewDrawing();
    GR_Layer& three = *apart->GetLayerAt(0u);
    // The first stroke ends at x = -900. The nearest end is then -880, 20 units away, although
    // that stroke was inserted last; from its far end at -800 the walk goes on to 4000. Taking the
    // strokes as inserted would cross the gap twice.
    AddPolyline(three, {{-1000, -1000}, {-900, -1000}});
    AddPolyline(three, {{4000, -1000}, {4100, -1000}});
    AddPolyline(three, {{-880, -1000}, {-800, -1000}});
    // The vector still holds the previous walk. The size check below shows that the call replaces
    // its contents and does not add to them.
    optimizer.FindOptimalTraversalOrder(three, order);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(Walk(order).front(), GR_Point2d(-1000, -1000));
    EXPECT_EQ(order[1].GetOpposite().GetJointPosition(), GR_Point2d(-880, -1000));
    EXPECT_EQ(order[2].GetOpposite().GetJointPosition(), GR_Point2d(4000, -1000));
    delete drawing;
    delete apart;
}

TEST(FL_DrawingOptimizer, cost_is_the_style_change_and_the_pen_move_in_bits)
{
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    GR_Layer& layer = *drawing->GetLayerAt(0u);
    const GR_LineStyle thick(GR_LineStyle::eThick, CM_ColorId_t(7), 20.0f, true);
    GR_VectorStroke* a = AddPolyline(layer, {{0, 0}, {1000, 0}});
    GR_VectorStroke* b = AddPolyline(layer, {{1000, 0}, {1000, 500}}, thick);
    // Has the same default style as the first stroke, so moving there costs the pen move alone,
    // while the thick stroke in between costs the style change alone.
    GR_VectorStroke* c = AddPolyline(layer, {{2000, 0}, {2000, 500}});
    FL_DrawingOptimizer optimizer;
    std::vector<GR_StrokeAccess> order;
    // The order is not looked at in this test. The call comes first so that the optimiser has gone
    // through the layer's line styles, whose bit count is part of the cost.
    optimizer.FindOptimalTraversalOrder(layer, order);
    EXPECT_EQ(optimizer.LineBits(), 2) << "two styles";
    const GR_StrokeAccess atEnd(a, GR_StrokeAccess::eEnd);
    // The second access names the end at which the next stroke is entered. Both accesses lie at
    // (1000, 0), so there is no pen move and the 2 bits are the style index.
    EXPECT_EQ(optimizer.Cost(atEnd, GR_StrokeAccess(b, GR_StrokeAccess::eStart)), 2) << "same joint, new style";
    // 1000 units on a 500-pixel frame are 2000 twips: 11 bits and 5 of the
    // move's size.
    EXPECT_EQ(optimizer.Cost(atEnd, GR_StrokeAccess(c, GR_StrokeAccess::eStart)), 16);
    // Neither the position nor the style changes, so the cost must be zero, without even the 5
    // bits of an empty move.
    EXPECT_EQ(optimizer.Cost(atEnd, GR_StrokeAccess(a, GR_StrokeAccess::eEnd)), 0);
    delete drawing;
}

// The exported shape has to describe each edge once. Joined strokes of one style become a single
// run, and an edge between two painted areas names both fills instead of being written once for
// each.
TEST(FL_DrawingOptimizer, a_joined_line_is_one_run_and_a_shared_edge_carries_both_fills)
{
    OneShape one;
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    GR_Layer& layer = *drawing->GetLayerAt(0u);
    CM_Palette& palette = SceneTests::PaletteOf(one.project);
    const CM_ColorId_t ink = SceneTests::AddColour(palette, 95101, CM_Rgba(10, 10, 10, 255));
    const GR_LineStyle line(GR_LineStyle::eThick, ink, 20.0f, true);
    // A zigzag line of three strokes, the middle one backwards.
    AddPolyline(layer, {{-1000, 1000}, {-500, 1500}}, line);
    AddPolyline(layer, {{0, 1000}, {-500, 1500}}, line);
    AddPolyline(layer, {{0, 1000}, {500, 1500}}, line);
    // Two painted halves of a box meeting on a middle stroke.
    UT_NodePosition second;
    second.Append(0);
    second.Append(1);
    ASSERT_TRUE(drawing->InsertNodeAt(second, *new GR_LayerNode(new GR_Layer(drawing))));
    GR_Layer& halves = *drawing->GetLayerAt(1u);
    AddPolyline(halves, {{0, -1000}, {-1000, -1000}, {-1000, 0}, {0, 0}});
    AddPolyline(halves, {{0, 0}, {0, -1000}});
    AddPolyline(halves, {{0, -1000}, {1000, -1000}, {1000, 0}, {0, 0}});
    // The fills are set on contours, which are looked up by a point inside them. The contours come
    // from the strokes just inserted, so the topology is updated before the lookup.
    halves.UpdateTopology();
    const CM_ColorId_t west = SceneTests::AddColour(palette, 95102, CM_Rgba(200, 0, 0, 255));
    const CM_ColorId_t east = SceneTests::AddColour(palette, 95103, CM_Rgba(0, 0, 200, 255));
    halves.FindContainingContour(GR_Point2d(-500, -500))->SetContourColor(GR_Color::CreateWith(west));
    halves.FindContainingContour(GR_Point2d(500, -500))->SetContourColor(GR_Color::CreateWith(east));
    one.Export(drawing);
    ASSERT_NE(one.shape, nullptr);
    // The layers do not overlap: merged into one.
    ASSERT_EQ(one.shape->GetSubGeometries().size(), 1u);
    const auto& runs = one.shape->GetSubGeometries().front()->GetStrokes();
    std::size_t lines = 0;
    std::size_t edges = 0;
    int both = 0;
    for (const auto& run : runs) {
        // Runs with a line style belong to the zigzag, and the rest are the edges of the box. The
        // two are counted apart because each answers a different question.
        if (run.m_style->m_line) {
            ++lines;
            EXPECT_EQ(run.m_stroke->size(), 4u) << "no style change between the line's strokes";
            continue;
        }
        edges += run.m_stroke->size() - 1;
        if (run.m_style->m_fill0 && run.m_style->m_fill1) {
            ++both;
            EXPECT_NE(run.m_style->m_fill0, run.m_style->m_fill1);
        }
    }
    EXPECT_EQ(lines, 1u);
    // Each stroke once: the halves' outer strokes with one fill each, the
    // middle one with both.
    EXPECT_EQ(edges, 7u);
    EXPECT_EQ(both, 1);
    EXPECT_EQ(one.shape->GetSubGeometries().front()->GetFillList().size(), 2u);
}

// Within one layer of a SWF shape, lines are drawn over the fills. Merging these two layers would
// bring the line out on top of the card, so the shape needs two sub-geometries, the lower one
// first.
TEST(FL_DrawingOptimizer, layers_stay_apart_where_a_fill_covers_a_line_below)
{
    OneShape one;
    CM_Palette& palette = SceneTests::PaletteOf(one.project);
    const CM_ColorId_t ink = SceneTests::AddColour(palette, 95111, CM_Rgba(10, 10, 10, 255));
    const CM_ColorId_t paper = SceneTests::AddColour(palette, 95112, CM_Rgba(250, 250, 200, 255));
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    AddPolyline(*drawing->GetLayerAt(0u), {{-2000, 0}, {2000, 0}},
                GR_LineStyle(GR_LineStyle::eThick, ink, 30.0f, true));
    UT_NodePosition second;
    second.Append(0);
    second.Append(1);
    ASSERT_TRUE(drawing->InsertNodeAt(second, *new GR_LayerNode(new GR_Layer(drawing))));
    GR_Layer& card = *drawing->GetLayerAt(1u);
    AddPolyline(card, {{-500, -500}, {500, -500}, {500, 500}, {-500, 500}, {-500, -500}});
    card.UpdateTopology();
    card.FindContainingContour(GR_Point2d(0, 0))->SetContourColor(GR_Color::CreateWith(paper));
    one.Export(drawing);
    ASSERT_NE(one.shape, nullptr);
    ASSERT_EQ(one.shape->GetSubGeometries().size(), 2u) << "the card hides part of the line";
    EXPECT_EQ(one.shape->GetSubGeometries().front()->GetLineList().size(), 1u);
    EXPECT_EQ(one.shape->GetSubGeometries().back()->GetFillList().size(), 1u);
}

// Three joined strokes of one edge each, with three line types. Only the edges of runs that have a
// line style are counted, so the hairline alone should add to the total.
TEST(FL_DrawingOptimizer, lines_of_types_1_and_2_go_out_without_a_line)
{
    OneShape one;
    CM_Palette& palette = SceneTests::PaletteOf(one.project);
    const CM_ColorId_t ink = SceneTests::AddColour(palette, 95121, CM_Rgba(10, 10, 10, 255));
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    GR_Layer& layer = *drawing->GetLayerAt(0u);
    GR_VectorStroke* type1 =
        AddPolyline(layer, {{-1000, 0}, {0, 0}}, GR_LineStyle(GR_LineStyle::eType1, ink, 1.0f, true));
    AddPolyline(layer, {{0, 0}, {1000, 0}}, GR_LineStyle(GR_LineStyle::eColored, ink, 0.4f, true));
    AddPolyline(layer, {{1000, 0}, {1000, 1000}}, GR_LineStyle(GR_LineStyle::eHairline, ink, 1.0f, true));
    one.Export(drawing);
    ASSERT_NE(one.shape, nullptr);
    std::size_t lined = 0;
    for (const auto& run : one.shape->GetSubGeometries().front()->GetStrokes())
        if (run.m_style->m_line)
            lined += run.m_stroke->size() - 1;
    EXPECT_EQ(lined, 1u) << "only the hairline";
    // The drawing itself keeps its lines: the optimiser edits a copy.
    EXPECT_EQ(type1->GetLineStyle().GetLineType(), GR_LineStyle::eType1);
}

// The tolerance shrinks as a level is shown larger, so the same disc is cut more finely under an
// enlarging peg. Both levels are exported in one scene, and their curve counts differ only by that
// scale.
TEST(FL_DrawingOptimizer, a_level_shown_larger_keeps_finer_curves)
{
    OneShape one;
    const CM_ColorId_t plum =
        SceneTests::AddColour(SceneTests::PaletteOf(one.project), 95131, CM_Rgba(140, 40, 150, 255));
    SceneTests::AddDrawnLevel(*one.scene, UT_String("Plain"), Disc(100.0, plum), 0.0, 1);
    // The same disc twelve times larger under a peg: each quarter's third
    // difference of about 49 units stays one quadratic at t = 100, and is
    // cut in two at t = 100 / ln 12.
    SceneTests::AddToScene(*one.scene, "peg Zoom: sns 0=12 sew 0=12\nvector Big < Zoom: A\n");
    AS_DrawingLevelObj* big = SceneTests::DrawingLevelNamed(*one.scene, "Big");
    ASSERT_NE(big, nullptr);
    GR_VectorDrawingObj* disc = Disc(100.0, plum);
    // The level made by the script gets its own copy of the disc in place of its drawing. Two
    // drawings make two characters, which is why the test reads shapes and not shape.
    big->GetDrawing(0u)->SetDrawingObj(disc);
    // Both levels are already in the scene, so no further drawing is passed.
    one.Export(nullptr);
    ASSERT_EQ(one.shapes.size(), 2u);
    std::vector<std::size_t> curves{Curves(*one.shapes[0]), Curves(*one.shapes[1])};
    // Sorted because the order of the two shapes in the movie is not what is tested: 4 belongs to
    // the plain disc, one quadratic for each quarter, and 8 to the enlarged one.
    std::sort(curves.begin(), curves.end());
    EXPECT_EQ(curves, (std::vector<std::size_t>{4, 8}));
}

TEST(FL_DrawingOptimizer, merged_layers_keep_shapes_whose_outside_carries_their_colour)
{
    OneShape one;
    CM_Palette& palette = SceneTests::PaletteOf(one.project);
    const CM_ColorId_t red = SceneTests::AddColour(palette, 95141, CM_Rgba(200, 0, 0, 255));
    const CM_ColorId_t blue = SceneTests::AddColour(palette, 95142, CM_Rgba(0, 0, 200, 255));
    // Both sides of each outline painted, as some drawings come: the
    // renderer shows the inside only, and so must the merged shape.
    GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*drawing, GR_Box2d(GR_Point2d(-2000, -1000), GR_Point2d(-500, 1000)), red);
    UT_NodePosition second;
    second.Append(0);
    second.Append(1);
    ASSERT_TRUE(drawing->InsertNodeAt(second, *new GR_LayerNode(new GR_Layer(drawing))));
    GR_StrokeData box;
    // The first corner is repeated at the end, so the four segments close the outline.
    const GR_Point2d corners[] = {{500, -1000}, {2000, -1000}, {2000, 1000}, {500, 1000}, {500, -1000}};
    for (int k = 0; k < 4; ++k)
        box.Append(GR_Bezier2d(corners[k], corners[k + 1]));
    const UT_SharedPtr<GR_Color> colour = GR_Color::CreateWith(blue);
    box.SetFirstColor(colour);
    // The same colour is set on the outer side as well. If it survived the merge, these edges
    // would carry two fills, or the area around the box would be painted.
    box.SetSecondColor(colour);
    ASSERT_TRUE(drawing->GetLayerAt(1u)->Insert(box));
    one.Export(drawing);
    ASSERT_NE(one.shape, nullptr);
    ASSERT_EQ(one.shape->GetSubGeometries().size(), 1u) << "merged";
    const auto& sub = *one.shape->GetSubGeometries().front();
    EXPECT_EQ(sub.GetFillList().size(), 2u);
    std::size_t edges = 0;
    for (const auto& run : sub.GetStrokes()) {
        // Comparing the two null checks for inequality demands exactly one fill: it fails when
        // both sides are painted and also when neither is.
        EXPECT_NE(run.m_style->m_fill0 == nullptr, run.m_style->m_fill1 == nullptr) << "one side painted";
        edges += run.m_stroke->size() - 1;
    }
    EXPECT_EQ(edges, 8u);
}

namespace {

// The hook is a plain function and cannot carry state of its own, so its counter and findings live
// here. The test sets the counter and the source before it installs the hook.
int g_brushCalls = 0;
const GR_VectorDrawingObj* g_brushSource = nullptr;
bool g_brushOnCopy = false;

void CountingPencilToBrush(GR_VectorDrawingObj* drawing, CGraphicOps* ops, GR_DrawingAccess* access)
{
    ++g_brushCalls;
    // True when the hook was given a drawing other than the source, along with graphics operations
    // and an access already set to that same drawing. Each call overwrites the result, so it tells
    // about the last one.
    g_brushOnCopy = drawing != g_brushSource && ops && access && access->GetCurrentDrawing() == drawing;
}

} // namespace

// Each MergeDrawings call adds the source's content to the target as a further layer, changed by
// the matrix, and runs the hook once on a copy. The source must come out untouched.
TEST(FL_DrawingOptimizer, merged_drawings_go_through_the_matrix_and_the_pencil_to_brush_hook_on_a_copy)
{
    CAnimationSetObj project;
    CM_Palette& palette = SceneTests::PaletteOf(project);
    const CM_ColorId_t red = SceneTests::AddColour(palette, 95151, CM_Rgba(200, 0, 0, 255));
    GR_VectorDrawingObj* source = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*source, GR_Box2d(GR_Point2d(0, 0), GR_Point2d(100, 50)), red);
    GR_VectorDrawingObj target;
    VS_Matrix moved;
    // The translation is not scaled: x = 100 becomes 2 * 100 + 1000 = 1200, and y = 50 becomes 2 *
    // 50 - 500 = -400, the upper corner expected below.
    moved.ScaleMatrix(2.0f, 2.0f, 1.0f);
    moved.Translate(1000.0f, -500.0f, 0.0f);
    g_brushCalls = 0;
    g_brushSource = source;
    FL_InstallPencilToBrushHook(&CountingPencilToBrush);
    FL_DrawingOptimizer optimizer;
    optimizer.MergeDrawings(source, &target, moved);
    optimizer.MergeDrawings(source, &target, VS_Matrix());
    // The hook stays installed beyond this test unless it is taken out. It is removed before the
    // first ASSERT, so an early return cannot leave it behind for other tests.
    FL_InstallPencilToBrushHook(nullptr);
    EXPECT_EQ(g_brushCalls, 2);
    EXPECT_TRUE(g_brushOnCopy);
    ASSERT_EQ(target.GetLayerCount(), 2u);
    const GR_Box2d first = target.GetLayerAt(0u)->GetBox();
    EXPECT_NEAR(first.m_min.x, 1000.0, 1e-3);
    EXPECT_NEAR(first.m_min.y, -500.0, 1e-3);
    EXPECT_NEAR(first.m_max.x, 1200.0, 1e-3);
    EXPECT_NEAR(first.m_max.y, -400.0, 1e-3);
    EXPECT_NEAR(target.GetLayerAt(1u)->GetBox().m_max.x, 100.0, 1e-3);
    EXPECT_NEAR(source->GetBox().m_max.x, 100.0, 1e-3) << "the source stays as it is";
    delete source;
}
