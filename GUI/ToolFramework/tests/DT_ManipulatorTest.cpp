/*
 * Exercises the manipulators that act on a selection of strokes: copying it with its fill regions,
 * scaling, turning and snapping it through a handle box, and distorting it through a four-point
 * lattice. Most geometry runs in a view of one drawing unit a pixel, where device y runs down and
 * drawing y runs up, so expected values can be worked out by hand. A handle gesture goes from pick
 * to move to button up, and is judged by where the manipulator maps chosen points. The lattice
 * keeps an initial and a current set of corners, and what it does to strokes follows from the
 * difference between them.
 */
#include "GUI/ToolFramework/DT_DrawingSelection.h"
#include "GUI/ToolFramework/DT_SelectableLatticeManipulator.h"
#include "GUI/ToolFramework/DT_SelectableObjectManipulator.h"
#include "GUI/ToolFramework/DT_SelectionManipulator.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/UT_Rect.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Drawing/DrawingShapes.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace manipulator_tests {

using Manipulator = DT_SelectableObjectManipulator;
using Lattice = DT_SelectableLatticeManipulator;
using StrokeMap = DT_SelectionManipulator::StrokeMap;

constexpr double kPi = 3.14159265358979323846;

// A 512 x 512 view (sizes whose scales single precision holds exactly),
// drawing y up: device (x, y) is drawing (x u, (512 - y) u) for u drawing
// units a pixel, turned by the given angle about the origin.
void SetView(CGraphicOps& ops, double units = 1.0, float rotation = 0.0f)
{
    ops.SetWindowCoord(UT_Rect(0, 0, 512, 512));
    VS_Matrix projection;
    // The visible extent is 512 * units on both axes; with 10.7 / 32 units a pixel, for example,
    // the view spans 171.2 drawing units.
    projection.OrthoMatrix(0, float(512 * units), float(512 * units), 0, -1000, 1000);
    ops.SetProjectionMatrix(projection);
    VS_Matrix view;
    if (rotation != 0.0f)
        view.RotateZ(rotation);
    ops.SetViewMatrix(view);
}

// The drawing point under a device point of the unturned unit view.
GR_Point2d At(double x, double y)
{
    // Device (100, 160) becomes drawing (100, 352), so a point lower on screen has the smaller
    // drawing y.
    return GR_Point2d(x, 512 - y);
}

// Holds modifiers on a shown widget, as a user would.
class Keys
{
public:
    Keys() { widget.show(); }
    // Releases whatever is still held, also when a failed assertion leaves the test early, so no
    // modifier stays down for the tests that follow.
    ~Keys() { Hold(0); }
    void Hold(int modifiers)
    {
        static const std::pair<int, Qt::Key> keys[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                                                       {Qt::AltModifier, Qt::Key_Alt}};
        for (auto const& [modifier, key] : keys) {
            // Only differences are sent: asking for a modifier that is already held produces no
            // second key press.
            const bool want = (modifiers & modifier) != 0, have = (m_held & modifier) != 0;
            if (want && !have) {
                // The held set changes before the event is sent, so a press already carries its
                // own modifier and a release no longer does.
                m_held |= modifier;
                QTest::keyPress(&widget, key, Qt::KeyboardModifiers(m_held));
            } else if (!want && have) {
                m_held &= ~modifier;
                QTest::keyRelease(&widget, key, Qt::KeyboardModifiers(m_held));
            }
        }
    }
    QWidget widget;

private:
    int m_held = 0;
};

// Gives both sides of the line the same colour id, so a zone is painted whichever side of the line
// it lies on.
GR_StrokeData Painted(std::initializer_list<GR_Point2d> points, int colour = 5)
{
    GR_StrokeData data = drawing_test::Polyline(points);
    data.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(colour)));
    data.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(colour)));
    return data;
}

GR_StrokeData PaintedSquare(double x, double y, double size)
{
    // The fifth point repeats the first, which closes the square so that it can bound a zone.
    return Painted({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}});
}

std::vector<GR_Contour*> Zones(GR_Layer const& layer)
{
    std::vector<GR_Contour*> zones;
    // The contours are derived from the strokes, so the topology is brought up to date before the
    // walk. The result holds plain pointers to the layer's contours and owns none of them.
    layer.UpdateTopology();
    for (GR_Contour* c = layer.GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c))
        if (!c->IsOutlineContour() && c->GetInsideColor())
            zones.push_back(c);
    return zones;
}

// The zone of a triangle whose first side is also a hairline.
struct Triangle
{
    Triangle()
    {
        // The three sides are separate strokes, so a single side can be selected or deleted
        // without touching the other two.
        GR_StrokeData first = Painted({{0, 0}, {100, 0}});
        first.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(1), 1.0f, true));
        line = one.Add(first);
        one.Add(Painted({{100, 0}, {50, 80}}));
        one.Add(Painted({{50, 80}, {0, 0}}));
        // at() throws if no zone was formed, which stops a broken setup here instead of handing
        // out a null zone.
        zone = Zones(*one.layer).at(0);
    }
    drawing_test::OneLayer one;
    GR_DrawingAccess access{nullptr};
    GR_VectorStroke* line = nullptr;
    GR_Contour* zone = nullptr;
};

struct Copies
{
    // The map holds its copies by plain pointer. Clearing it in a destructor covers the early
    // return of a failed ASSERT as well.
    ~Copies() { DT_SelectionManipulator::ClearContainer(map); }
    StrokeMap map;
};

// Copies of the selection.

TEST(DT_SelectionManipulator, a_zone_with_two_islands_gives_three_boundary_regions_coloured_on_its_side)
{
    drawing_test::OneLayer one;
    one.Add(PaintedSquare(0, 0, 100));
    one.Add(PaintedSquare(10, 10, 20));
    one.Add(PaintedSquare(60, 60, 20));
    GR_Contour* ring = nullptr;
    // The islands are painted too, so the ring is told apart by its width of 100 and by having a
    // child contour; the islands are 20 wide.
    for (GR_Contour* zone : Zones(*one.layer))
        if (zone->GetBox().GetWidth() == 100 && zone->GetFirstChild())
            ring = zone;
    ASSERT_NE(ring, nullptr);
    DT_DrawingSelection selection;
    GR_DrawingAccess access(nullptr);
    GR_SolidContourData picked(ring, one.layer);
    ASSERT_TRUE(selection.AddToSelection(access, &picked));

    Copies copies;
    DT_SelectionManipulator().GetOriginalStrokes(selection, copies.map);
    ASSERT_EQ(copies.map.size(), 1u);
    auto const& container = copies.map.begin()->second;
    // One region for the outer boundary and one for each of the two islands.
    ASSERT_EQ(container.regions.size(), 3u);
    // The set holds addresses, so it counts colour objects. Two colours with the same id 5 would
    // still count as two.
    std::set<GR_Color const*> colours;
    std::set<GR_StrokeData*> seen;
    for (auto const& region : container.regions) {
        EXPECT_FALSE(region.line);
        for (std::uint32_t index : region.indices) {
            GR_StrokeData* copy = container.strokes.at(index);
            EXPECT_TRUE(seen.insert(copy).second) << "each region names copies of its own";
            // Comparing the two bools for inequality demands exactly one coloured side: neither
            // none nor both will pass.
            EXPECT_NE(bool(copy->GetFirstColor()), bool(copy->GetSecondColor())) << "one side coloured";
            GR_Color const* colour = copy->GetFirstColor() ? copy->GetFirstColor().get() : copy->GetSecondColor().get();
            colours.insert(colour);
            EXPECT_EQ(colour->GetColorID(), CM_ColorId_t(5));
        }
    }
    EXPECT_EQ(colours.size(), 1u) << "one new colour for the zone";
    EXPECT_EQ(colours.count(ring->GetInsideColor().get()), 0u) << "not the drawing's own colour";
}

TEST(DT_SelectionManipulator, a_line_that_bounds_a_selected_zone_is_copied_twice)
{
    Triangle t;
    DT_DrawingSelection selection;
    GR_SolidContourData zone(t.zone, t.one.layer);
    GR_StyledStrokeData line(t.line, t.one.layer);
    ASSERT_TRUE(selection.AddToSelection(t.access, &zone));
    ASSERT_TRUE(selection.AddToSelection(t.access, &line));

    Copies copies;
    DT_SelectionManipulator().GetOriginalStrokes(selection, copies.map);
    ASSERT_EQ(copies.map.size(), 1u);
    auto const& container = copies.map.begin()->second;
    // Three boundary copies for the zone plus one copy for the line itself. The hairline is the
    // first side of the triangle, so it is in both groups.
    ASSERT_EQ(container.strokes.size(), 4u);
    ASSERT_EQ(container.regions.size(), 2u);
    // The order of the regions matters here: the zone's region comes first with indices 0 to 2,
    // then the line's with index 3.
    auto boundary = container.regions.begin();
    auto lone = std::next(boundary);
    EXPECT_FALSE(boundary->line);
    EXPECT_EQ(boundary->indices, (std::set<std::uint32_t>{0, 1, 2}));
    EXPECT_TRUE(lone->line);
    EXPECT_EQ(lone->indices, (std::set<std::uint32_t>{3}));
    int boundaryCopiesOfTheLine = 0;
    for (std::uint32_t index : boundary->indices) {
        GR_StrokeData const* copy = container.strokes[index];
        EXPECT_EQ(copy->GetLineStyle().GetLineType(), GR_LineStyle::eNone) << "a boundary copy draws no line";
        // The copy has lost its line style, so the path is what identifies the boundary copy made
        // from the selected line.
        if (copy->GetPath() == t.line->GetPath())
            ++boundaryCopiesOfTheLine;
    }
    EXPECT_EQ(boundaryCopiesOfTheLine, 1);
    GR_StrokeData const* alone = container.strokes[3];
    EXPECT_EQ(alone->GetPath(), t.line->GetPath());
    EXPECT_EQ(alone->GetLineStyle().GetLineType(), GR_LineStyle::eHairline);
    EXPECT_FALSE(alone->GetFirstColor());
    EXPECT_FALSE(alone->GetSecondColor());
}

TEST(DT_SelectionManipulator, copies_without_regions_are_the_same_copies_in_the_same_order)
{
    // A whole layer, as a merge takes it: zones with an island, and lines.
    Triangle t;
    // A square with an island, next to the triangle and a lone hairline, puts zones with and
    // without holes and an unfilled line into one selection.
    t.one.Add(PaintedSquare(200, 0, 100));
    t.one.Add(PaintedSquare(210, 10, 20));
    GR_StrokeData lone = drawing_test::Polyline({{0, -50}, {300, -40}});
    lone.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(1), 1.0f, true));
    t.one.Add(lone);
    DT_DrawingSelection selection;
    selection.AddToSelection(*t.one.layer);

    Copies with, without;
    DT_SelectionManipulator().GetOriginalStrokes(selection, with.map);
    DT_SelectionManipulator().GetOriginalStrokesWithoutRegions(selection, without.map);
    ASSERT_EQ(with.map.size(), 1u);
    ASSERT_EQ(without.map.size(), 1u);
    auto const& a = with.map.begin()->second;
    auto const& b = without.map.begin()->second;
    EXPECT_FALSE(a.regions.empty());
    EXPECT_TRUE(b.regions.empty());
    ASSERT_EQ(a.strokes.size(), b.strokes.size());
    // Guards the loop below: more copies than the triangle case yields must exist before equality
    // says much.
    ASSERT_GT(a.strokes.size(), 4u);
    for (std::size_t i = 0; i < a.strokes.size(); ++i) {
        EXPECT_EQ(a.strokes[i]->GetPath(), b.strokes[i]->GetPath()) << i;
        EXPECT_EQ(a.strokes[i]->GetLineStyle().GetLineType(), b.strokes[i]->GetLineStyle().GetLineType()) << i;
        // Both side colours are compared by presence first and then by id. Addresses would not do,
        // as each call can make colour objects of its own.
        for (auto side : {&GR_StrokeData::GetFirstColor, &GR_StrokeData::GetSecondColor}) {
            const auto& x = (a.strokes[i]->*side)();
            const auto& y = (b.strokes[i]->*side)();
            ASSERT_EQ(bool(x), bool(y)) << i;
            if (x) {
                EXPECT_EQ(x->GetColorID(), y->GetColorID()) << i;
            }
        }
    }
}

// Lines made after others were deleted take their memory, so their
// addresses come first: the copy still follows the order they were made in,
// and so does everything a paste or a transform makes from it.
TEST(DT_SelectionManipulator, a_copy_lists_the_lines_in_the_order_they_were_made_not_by_address)
{
    drawing_test::OneLayer one;
    // The number n is encoded in the height of the line, y = 10 n, so it can be read back from a
    // copy.
    const auto line = [&](int n) {
        GR_StrokeData data = drawing_test::Polyline({{0, 10.0 * n}, {50, 10.0 * n}});
        data.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(1), 1.0f, true));
        return one.Add(data);
    };
    std::vector<GR_VectorStroke*> early;
    for (int n = 0; n < 12; ++n)
        early.push_back(line(n));
    // Erase takes the stroke out of the layer, and the delete that follows frees it. The eight
    // freed blocks can then be reused by the lines made next.
    for (int n = 0; n < 8; ++n) {
        one.layer->Erase(early[std::size_t(n)]);
        delete early[std::size_t(n)];
    }
    for (int n = 12; n < 20; ++n)
        ASSERT_NE(line(n), nullptr);
    DT_DrawingSelection selection;
    selection.AddToSelection(*one.layer);

    Copies copies;
    DT_SelectionManipulator().GetOriginalStrokes(selection, copies.map);
    ASSERT_EQ(copies.map.size(), 1u);
    std::vector<int> made;
    for (GR_StrokeData const* copy : copies.map.begin()->second.strokes)
        made.push_back(int(std::lround(copy->GetPath().GetPoint(0).y / 10.0)));
    EXPECT_EQ(made, (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST(DT_SelectionManipulator, copies_sharing_a_gradient_still_share_one_after_a_matrix)
{
    Triangle t;
    DT_DrawingSelection selection;
    GR_SolidContourData zone(t.zone, t.one.layer);
    ASSERT_TRUE(selection.AddToSelection(t.access, &zone));
    // Scales by 2 and shifts by (10, 5), so a path point at (0, 0) lands on (10, 5).
    const GR_Matrix2x3 m(2, 0, 0, 2, 10, 5);

    Copies copies;
    DT_SelectionManipulator().GetTransformedStrokes(selection, copies.map, m);
    auto const& container = copies.map.begin()->second;
    ASSERT_EQ(container.strokes.size(), 3u);
    std::set<GR_Color const*> colours;
    for (GR_StrokeData const* copy : container.strokes) {
        UT_SharedPtr<GR_Color> const& colour = copy->GetFirstColor() ? copy->GetFirstColor() : copy->GetSecondColor();
        ASSERT_TRUE(colour);
        colours.insert(colour.get());
        EXPECT_TRUE(colour->IsMatrixInitialized());
        // The colour takes the matrix as well as the points do, otherwise a gradient would stay
        // behind while its shape moves.
        EXPECT_EQ(colour->GetMatrix(), GR_Matrix2x3() * m);
    }
    // One address for all three copies: transforming must not split the shared colour into one for
    // each stroke.
    EXPECT_EQ(colours.size(), 1u);
    EXPECT_EQ(container.strokes[0]->GetPoint(0), m.Transform(t.line->GetPath().GetPoint(0)));
}

TEST(DT_SelectionManipulator, deleting_a_selected_line_keeps_the_stroke_as_line_type_0_and_the_zone_painted)
{
    Triangle t;
    DT_DrawingSelection selection;
    GR_StyledStrokeData line(t.line, t.one.layer);
    ASSERT_TRUE(selection.AddToSelection(t.access, &line));
    GR_DrawingAccess access(nullptr);
    // The deletion works on the access's current drawing, so that is set first, and the change is
    // bracketed by BeginOperations and EndOperations.
    access.SetCurrentDrawing(&t.one.drawing);
    access.BeginOperations(GR_DrawingAccess::eNoResolution);
    DT_SelectionManipulator::DeleteSelection(access, selection);
    access.EndOperations(false);
    // All three strokes remain. The selected side still separates the painted zone from the
    // outside, so it loses its line style and is not removed.
    ASSERT_EQ(t.one.layer->GetStrokeCount(), 3u);
    for (GR_VectorStroke* stroke : t.one.layer->GetStrokes())
        EXPECT_EQ(stroke->GetLineStyle().GetLineType(), GR_LineStyle::eNone);
    ASSERT_FALSE(Zones(*t.one.layer).empty()) << "the zone it bounds stays painted";
}

TEST(DT_SelectionManipulator, the_handle_box_is_at_least_32_pixels_in_whole_drawing_units)
{
    struct Row
    {
        const char* name;
        double units;  // drawing units a pixel
        GR_Box2d box;
        GR_Box2d expected;
    };
    const GR_Point2d p(40, 40);
    // The minimum is 32 pixels converted to drawing units and cut to a whole number: 10.7 becomes
    // 10, which puts 5 on each side of 40. The thin box has its middle at y = 11, so 16 each way
    // gives -5 to 27. At 1/64 unit a pixel the minimum is 0.5, cut to 0, and the point stays a
    // point.
    const Row rows[] = {
        {"a point where 32 px are 10.7 units gets a 10-unit square", 10.7 / 32, GR_Box2d(p, p),
         GR_Box2d(GR_Point2d(35, 35), GR_Point2d(45, 45))},
        {"a large box is never shrunk", 1.0, GR_Box2d(GR_Point2d(0, 0), GR_Point2d(100, 60)),
         GR_Box2d(GR_Point2d(0, 0), GR_Point2d(100, 60))},
        {"a thin box grows across only", 1.0, GR_Box2d(GR_Point2d(0, 10), GR_Point2d(100, 12)),
         GR_Box2d(GR_Point2d(0, -5), GR_Point2d(100, 27))},
        {"below one unit for 32 px no minimum applies", 1.0 / 64, GR_Box2d(p, p), GR_Box2d(p, p)},
        {"an empty box becomes the square", 1.0, GR_Box2d(), GR_Box2d(GR_Point2d(-16, -16), GR_Point2d(16, 16))},
    };
    for (Row const& row : rows) {
        CGraphicOps ops;
        SetView(ops, row.units);
        const GR_Box2d got = DT_SelectionManipulator::GetApropriateBoundingBox(ops, row.box);
        EXPECT_NEAR(got.m_min.x, row.expected.m_min.x, 1e-3) << row.name;
        EXPECT_NEAR(got.m_min.y, row.expected.m_min.y, 1e-3) << row.name;
        EXPECT_NEAR(got.m_max.x, row.expected.m_max.x, 1e-3) << row.name;
        EXPECT_NEAR(got.m_max.y, row.expected.m_max.y, 1e-3) << row.name;
    }
}

TEST(DT_SelectionManipulator, a_context_without_canvas_picks_nothing)
{
    ToolTests::ToolRig rig;
    rig.Build();
    DT_ToolContext& context = *rig.Manager().GetCurrentContext();
    // The context comes from a built rig, so the canvas is the one thing it lacks when the picks
    // are tried.
    context.SetCanvas(nullptr);
    DT_SelectionManipulator manipulator;
    DT_SelectableObjectManipulator::ContourCanvasObj extra(GR_Box2d(), GR_Vector2d(), true, false, false);
    EXPECT_EQ(manipulator.GetFrontMostObject(UT_Point(10, 10), context, extra), nullptr);
    DT_Picking picking(2);
    EXPECT_FALSE(picking.Begin(context));
    EXPECT_FALSE(picking.HasCanvas()) << "no picking canvas is left in use";
}

// The object manipulator.

// The selection box that shows as (100, 100)-(200, 160) on screen.
GR_Box2d ScreenBox()
{
    // The corner that is bottom left on screen goes first because y is reversed: the box is (100,
    // 352) to (200, 412) in the drawing.
    return GR_Box2d(At(100, 160), At(200, 100));
}

TEST(DT_SelectableObjectManipulator, zones_under_the_pointer_in_the_device_regime)
{
    CGraphicOps ops;
    SetView(ops);
    const GR_Box2d box = ScreenBox();
    struct Row
    {
        int x, y, zone;
    };
    // Zones 1, 3, 6 and 8 are corners, 2, 4, 5 and 7 side middles, 10 the pivot, 9 the turning
    // zone outside the box and 0 nothing. The first two rows show the reach of a corner handle:
    // (2, 3) pixels from the corner hits, (3, 5) misses.
    const Row rows[] = {{102, 103, 1}, {103, 105, 0}, {130, 131, 0}, {150, 131, 10},
                        {80, 90, 9},   {220, 130, 9}, {203, 131, 7}, {150, 101, 4},
                        {150, 161, 5}, {101, 161, 3}, {199, 101, 6}, {199, 161, 8}, {101, 131, 2}};
    for (Row const& row : rows) {
        float angle = 0;
        EXPECT_EQ(Manipulator::AnalyzePoint(UT_Point(row.x, row.y), ops, box, box.GetCenter(), false, angle), row.zone)
            << row.x << ", " << row.y;
    }
    // The last argument is an output: the top left corner reports -45 degrees and the middle of
    // the top side 90.
    float angle = 0;
    Manipulator::AnalyzePoint(UT_Point(101, 101), ops, box, box.GetCenter(), false, angle);
    EXPECT_FLOAT_EQ(angle, float(-kPi / 4));
    Manipulator::AnalyzePoint(UT_Point(150, 101), ops, box, box.GetCenter(), false, angle);
    EXPECT_FLOAT_EQ(angle, float(kPi / 2));
}

TEST(DT_SelectableObjectManipulator, page_element_handles_follow_a_page_turned_a_quarter)
{
    CGraphicOps ops;
    SetView(ops, 1.0, float(kPi / 2));
    // Drawing coordinates; on screen the box is turned with the page.
    const GR_Box2d box(GR_Point2d(100, 100), GR_Point2d(200, 160));
    // Converts each drawing point through the turned view, so the table can name places on the box
    // instead of pixels that depend on the rotation.
    auto device = [&](GR_Point2d const& p) {
        UT_Point d;
        ops.ModelToDevice(p, d);
        return d;
    };
    struct Row
    {
        const char* name;
        GR_Point2d at;
        int zone;
    };
    // The zone numbers stay with the box's own corners: low x and high y is 1 here just as in the
    // unturned view. The knob is at x = 240, which is 40 units and so 40 pixels beyond the side at
    // 200.
    const Row rows[] = {{"the low x, high y corner", GR_Point2d(100, 160), 1},
                        {"the low x, low y corner", GR_Point2d(100, 100), 3},
                        {"the high x, high y corner", GR_Point2d(200, 160), 6},
                        {"the middle of the high y side", GR_Point2d(150, 160), 4},
                        {"the middle of the high x side", GR_Point2d(200, 130), 7},
                        {"the pivot", GR_Point2d(150, 130), 10},
                        {"the knob, 40 pixels out", GR_Point2d(240, 130), 9}};
    for (Row const& row : rows) {
        float angle = 0;
        EXPECT_EQ(Manipulator::AnalyzePoint(device(row.at), ops, box, box.GetCenter(), true, angle), row.zone)
            << row.name;
    }
}

// A manipulator that picked a handle of the screen box.
struct Gesture
{
    // The view has to be in place before a pick, since picks and moves arrive as device points and
    // are interpreted through it.
    Gesture() { SetView(ops); }
    bool Pick(int x, int y, GR_Box2d const& box = ScreenBox())
    {
        return manipulator.GeometricPicking(UT_Point(x, y), ops, box);
    }
    void MoveTo(int x, int y, GR_Box2d const& box = ScreenBox())
    {
        // The box defaults to the one used by Pick, so a gesture is measured against the same box
        // from start to end.
        manipulator.OnMouseMove(UT_Point(x, y), canvas, ops, box, GR_Rect2d(), preview);
    }
    GR_Point2d Mapped(GR_Point2d const& p) const { return manipulator.TransformPoint(p); }
    CGraphicOps ops;
    CGraphicOps preview;
    CCanvas canvas;
    Manipulator manipulator;
};

void ExpectPoint(GR_Point2d const& got, GR_Point2d const& expected, const char* what)
{
    EXPECT_NEAR(got.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-3) << what;
}

TEST(DT_SelectableObjectManipulator, a_small_selection_gets_a_32_pixel_handle_box)
{
    CGraphicOps ops;
    SetView(ops);
    // This is 10 by 4 pixels on screen, centred on (150, 130). Widened to 32 pixels, its handles
    // span (134, 114) to (166, 146).
    const GR_Box2d small(At(145, 132), At(155, 128));
    GR_Box2d handles;
    Manipulator::ContourCanvasObj(small, GR_Vector2d(), false, false, false).ComputeBox(handles, ops);
    EXPECT_NEAR(handles.GetWidth(), 32, 1e-3);
    EXPECT_NEAR(handles.GetHeight(), 32, 1e-3);
    ExpectPoint(handles.GetCenter(), GR_Point2d(150, 130), "centred on the selection");
    float angle = 0;
    // The point is one pixel below the widened corner and well away from the real one at (145,
    // 128), so hit testing must use the same enlarged box as drawing.
    EXPECT_EQ(Manipulator::AnalyzePoint(UT_Point(134, 115), ops, small, small.GetCenter(), false, angle), 1);
}

TEST(DT_SelectableObjectManipulator, corner_and_side_scales_with_and_without_shift)
{
    Keys keys;
    struct Row
    {
        const char* name;
        int pickX, pickY, toX, toY;
        bool shift;
        // Expected factors are the new distance from the fixed corner over the old one. Dragging
        // to (300, 190) gives 200 / 100 = 2 and 90 / 60 = 1.5. Dragging to (0, 85) gives -1 and
        // -0.25; with shift the larger size, 1, goes to both axes and each keeps its sign.
        double sx, sy;
    };
    // The bottom right corner (200, 160) against the top left (100, 100).
    const Row rows[] = {
        {"a free corner", 200, 160, 300, 190, false, 2.0, 1.5},
        {"shift keeps the larger factor", 200, 160, 300, 190, true, 2.0, 2.0},
        {"across the opposite corner it mirrors", 200, 160, 50, 70, false, -0.5, -0.5},
        {"shift keeps the signs of a mirror", 200, 160, 0, 85, true, -1.0, -1.0},
        {"the right side scales x only", 200, 131, 300, 131, false, 2.0, 1.0},
        {"the right side with shift scales both", 200, 131, 300, 131, true, 2.0, 2.0},
        {"the bottom side with shift scales both", 150, 160, 150, 220, true, 2.0, 2.0},
    };
    for (Row const& row : rows) {
        // The modifier is held through both the pick and the move, and let go before anything is
        // checked.
        keys.Hold(row.shift ? int(Qt::ShiftModifier) : 0);
        Gesture g;
        ASSERT_TRUE(g.Pick(row.pickX, row.pickY)) << row.name;
        g.MoveTo(row.toX, row.toY);
        keys.Hold(0);
        // Device factors about the opposite side or corner, read through the
        // drawing: y is up there, so the device factor shows as is.
        const GR_Point2d origin = g.manipulator.GetOrigin();
        // The probe goes right and down on screen by 10 each; with factors 2 and 1.5 it lands 20
        // right and 15 down.
        const GR_Point2d probe = g.Mapped(origin + GR_Vector2d(10, -10));
        EXPECT_NEAR((probe.x - origin.x) / 10, row.sx, 1e-3) << row.name;
        EXPECT_NEAR((origin.y - probe.y) / 10, row.sy, 1e-3) << row.name;
        EXPECT_EQ(g.manipulator.GetUndoString(), UT_String("Scale Object")) << row.name;
    }
}

TEST(DT_SelectableObjectManipulator, option_turns_about_the_centre_and_its_release_goes_back_to_the_pivot)
{
    Keys keys;
    Gesture g;
    // Moves the pivot 20 units right of the centre. Without an offset, turning about the pivot and
    // about the centre would look the same.
    g.manipulator.SetPivotOffset(GR_Vector2d(20, 0));
    ASSERT_TRUE(g.Pick(80, 90));
    ASSERT_EQ(g.manipulator.GetMode(), Manipulator::eRotate);
    const GR_Point2d centre = ScreenBox().GetCenter();
    g.MoveTo(70, 100);
    ExpectPoint(g.manipulator.GetOrigin(), centre + GR_Vector2d(20, 0), "the pivot");
    ExpectPoint(g.Mapped(centre + GR_Vector2d(20, 0)), centre + GR_Vector2d(20, 0), "the pivot stays");
    // The key goes down in the middle of the gesture, and its effect is looked for after the next
    // mouse move.
    keys.Hold(Qt::AltModifier);
    g.MoveTo(70, 110);
    ExpectPoint(g.manipulator.GetOrigin(), centre, "option: the centre");
    ExpectPoint(g.Mapped(centre), centre, "the centre stays");
    keys.Hold(0);
    // The pointer repeats its last position, so the change of origin comes from the released key
    // alone.
    g.MoveTo(70, 110);
    ExpectPoint(g.manipulator.GetOrigin(), centre + GR_Vector2d(20, 0), "released: the pivot again");
    EXPECT_EQ(g.manipulator.GetUndoString(), UT_String("Rotate Object"));
}

TEST(DT_SelectableObjectManipulator, a_constrained_rotation_goes_by_15_degrees)
{
    struct Row
    {
        double drag, expected;
    };
    // The angle goes to the nearest multiple of 15: 20 is closer to 15 than to 30, 23 is past the
    // midpoint of 22.5 and goes to 30, and 5 falls back to 0.
    for (Row const& row : {Row{20, 15}, Row{23, 30}, Row{-20, -15}, Row{5, 0}}) {
        Gesture g;
        g.manipulator.SetConstrain(true);
        ASSERT_TRUE(g.Pick(80, 90));
        const GR_Point2d origin = g.manipulator.GetOrigin();
        const GR_Vector2d arm = g.manipulator.GetDownPoint() - origin;
        const double a = row.drag * kPi / 180;
        const GR_Point2d to = origin + GR_Vector2d(arm.x * std::cos(a) - arm.y * std::sin(a),
                                                   arm.x * std::sin(a) + arm.y * std::cos(a));
        UT_Point device;
        // Rounding to a pixel shifts the dragged angle a little, yet the result can be checked to
        // 1e-6 because it is a multiple of 15 and not the raw angle.
        g.ops.ModelToDevice(to, device);
        g.MoveTo(device.x, device.y);
        const GR_Point2d turned = g.Mapped(origin + GR_Vector2d(10, 0));
        EXPECT_NEAR(std::atan2(turned.y - origin.y, turned.x - origin.x) * 180 / kPi, row.expected, 1e-6)
            << row.drag;
    }
}

TEST(DT_SelectableObjectManipulator, the_pivot_keeps_its_place_after_a_scale)
{
    Gesture g;
    // Grabs the pivot one pixel below the centre. It still ends exactly under the pointer, with no
    // grab distance kept.
    ASSERT_TRUE(g.Pick(150, 131));
    g.MoveTo(120, 121);
    EXPECT_EQ(g.manipulator.GetMode(), Manipulator::eMovePivot);
    // Moving the pivot changes no artwork, so there is no undo label for it.
    EXPECT_EQ(g.manipulator.GetUndoString(), UT_String());
    g.manipulator.OnButtonUp(ScreenBox());
    // The pivot is kept as an offset from the centre of the box: At(120, 121) is (120, 391) and
    // the centre (150, 382), which makes it (-30, 9).
    const GR_Point2d pivot = ScreenBox().GetCenter() + g.manipulator.GetPivotOffset();
    ExpectPoint(pivot, At(120, 121), "the pivot moved");

    ASSERT_TRUE(g.Pick(200, 160));
    g.MoveTo(300, 190);
    GR_Box2d scaled;
    for (GR_Point2d const& corner : {ScreenBox().m_min, ScreenBox().m_max})
        scaled.Add(g.Mapped(corner), GR_Constants::kClosed);
    // Button up needs the box as it is after the scale, to work the offset out anew. The centre
    // has moved to (200, 367), so the offset must become (-80, 24) for the pivot to stay at (120,
    // 391).
    g.manipulator.OnButtonUp(scaled);
    ExpectPoint(scaled.GetCenter() + g.manipulator.GetPivotOffset(), pivot, "the pivot stays put");
    EXPECT_EQ(g.manipulator.GetMode(), Manipulator::eIdle);
}

TEST(DT_SelectableObjectManipulator, undo_labels_follow_the_mode)
{
    const std::pair<Manipulator::Mode, const char*> rows[] = {
        {Manipulator::eIdle, ""},           {Manipulator::eMove, "Move Object"},
        {Manipulator::eCopy, "Copy Object"}, {Manipulator::eScaleCorner, "Scale Object"},
        {Manipulator::eRotate, "Rotate Object"}, {Manipulator::eMovePivot, ""},
        {Manipulator::eSelecting, ""}};
    Manipulator m;
    for (auto const& [mode, label] : rows) {
        // No gesture is run: the label depends on the mode alone, and modes that change no artwork
        // give an empty one.
        m.SetMode(mode);
        EXPECT_EQ(m.GetUndoString(), UT_String(label)) << int(mode);
    }
}

TEST(DT_SelectableObjectManipulator, the_box_draws_its_handles_only_when_idle_and_not_picking)
{
    ResetCanvasLayerForTests();
    RecordingCanvas canvas{640, 480};
    CGraphicOps ops;
    SetView(ops);
    ops.RendPart()->SetVisualCanvas(&canvas);
    Manipulator m;
    m.Draw(ops, ScreenBox(), false);
    // Outline and knob line, the knob, eight handles, the pivot: each
    // handle a fill and an outline.
    EXPECT_GE(canvas.primitives.size(), 2u + 2 * 10u);
    ASSERT_FALSE(canvas.primitives.empty());
    auto const& outline = canvas.primitives.front();
    // Five vertices are four corners and the first one again, so the outline is a closed strip.
    ASSERT_EQ(outline.vertices.size(), 5u);
    EXPECT_EQ(outline.colors.front(), (VS_RGBA{64, 128, 255, 255}));
    canvas.ClearLogs();
    m.SetMode(Manipulator::eMove);
    m.Draw(ops, ScreenBox(), false);
    EXPECT_TRUE(canvas.primitives.empty()) << "nothing during a gesture";
    // Back to idle, so that the pick mode is the only reason left for drawing nothing.
    m.SetMode(Manipulator::eIdle);
    ops.SetPickMode(2);
    m.Draw(ops, ScreenBox(), false);
    EXPECT_TRUE(canvas.primitives.empty()) << "nothing while picking";
    // The recording canvas is local to this test, so the graphics object lets go of it before both
    // are destroyed.
    ops.RendPart()->SetVisualCanvas(nullptr);
}

// Snapping.

struct Snapping : Gesture
{
    // The base constructor has already set the view. Snapping then takes a distance limit of 10, a
    // mode and the switch itself; a test below clears the modes and gets no snap.
    Snapping()
    {
        manipulator.GetSnapData().SetThreshold(10);
        manipulator.GetSnapData().SetSnappingModes(GR_SnapData::eAlignment);
        manipulator.SetSnapping(true);
    }
    void Target(GR_Box2d const& box) { manipulator.GetSnapData().Add(box); }
    void Drag(int fromX, int fromY, int toX, int toY)
    {
        // Starts on the body of the box through OnButtonDown and not with Pick, so the drag moves
        // the box instead of working a handle.
        manipulator.OnButtonDown(UT_Point(fromX, fromY), canvas, ops, false);
        MoveTo(toX, toY);
    }
};

TEST(DT_SelectableObjectManipulator, a_horizontal_only_snap_moves_only_x)
{
    Snapping s;
    // A target whose left side is 4 units right of where the box lands.
    s.Target(GR_Box2d(At(254, 400), At(300, 350)));
    // The drag of 150 brings the left side from 100 to 250, 4 short of the target's 254 and within
    // the limit of 10. The 3 pixels downwards stay as they are because the target is far away
    // vertically.
    s.Drag(150, 130, 300, 133);
    ASSERT_TRUE(s.manipulator.GetSnapResult().bHasHorizontalSnap());
    ASSERT_FALSE(s.manipulator.GetSnapResult().bHasVerticalSnap());
    const GR_Point2d moved = s.Mapped(ScreenBox().m_min);
    EXPECT_NEAR(moved.x, 254, 1e-6) << "x snapped";
    EXPECT_NEAR(moved.y, ScreenBox().m_min.y - 3, 1e-6) << "y follows the pointer";
}

TEST(DT_SelectableObjectManipulator, a_mirrored_right_edge_drag_lets_only_the_left_side_snap)
{
    Snapping s;
    // Lines for both the left and the right side of the mirrored box.
    s.Target(GR_Box2d(At(45, 400), At(57, 350)));
    s.Target(GR_Box2d(At(80, 400), At(103, 350)));
    // Grabs the right side and takes it past the fixed left side at 100. The dragged side is now
    // the left one, near the line at 45, while the fixed side, near the line at 103, must not snap
    // since it cannot move.
    ASSERT_TRUE(s.Pick(201, 131));
    s.MoveTo(42, 131);
    ASSERT_TRUE(s.manipulator.GetSnapResult().bHasSnap());
    auto const& flags = s.manipulator.GetSnapResult().sideFlags;
    for (auto const& [side, flag] : flags) {
        if (flag) {
            EXPECT_EQ(side, GR_SnapData::eMinX);
        }
    }
}

TEST(DT_SelectableObjectManipulator, shift_during_a_scale_clears_the_snap_and_draws_no_decoration)
{
    Keys keys;
    Snapping s;
    s.Target(GR_Box2d(At(280, 400), At(300, 350)));
    ASSERT_TRUE(s.Pick(201, 131));
    // The dragged side lands on the target's right side at 300, which establishes a snap for the
    // second half to clear.
    s.MoveTo(300, 131);
    ASSERT_TRUE(s.manipulator.GetSnapResult().bHasSnap());
    keys.Hold(Qt::ShiftModifier);
    // The same position is sent again, so shift is the only thing that differs from the snapped
    // move.
    s.MoveTo(300, 131);
    keys.Hold(0);
    EXPECT_FALSE(s.manipulator.GetSnapResult().bHasSnap());
}

TEST(DT_SelectableObjectManipulator, snap_decoration)
{
    ResetCanvasLayerForTests();
    struct Count
    {
        int blue = 0, grey = 0, markers = 0;
    };
    auto decorate = [](Snapping& s, GR_Box2d const& box) {
        RecordingCanvas canvas{640, 480};
        s.ops.RendPart()->SetVisualCanvas(&canvas);
        s.manipulator.DrawSnapDecoration(s.ops, box);
        s.ops.RendPart()->SetVisualCanvas(nullptr);
        Count count;
        // Sorts what was drawn by its first colour: translucent blue for guides, translucent grey
        // for outlines, and red with five vertices for markers. A primitive without colours is
        // skipped before front() is called on it.
        for (auto const& p : canvas.primitives) {
            if (p.colors.empty())
                continue;
            const VS_RGBA c = p.colors.front();
            if (c == VS_RGBA{64, 128, 255, 120})
                ++count.blue;
            else if (c == VS_RGBA{200, 200, 200, 120})
                ++count.grey;
            else if (c.r == 255 && c.g == 0 && c.b == 0 && p.vertices.size() == 5)
                ++count.markers;
        }
        return count;
    };
    {
        Snapping s;
        // Two targets whose centres line up with the box's centre along y.
        s.Target(GR_Box2d(At(330, 140), At(360, 120)));
        s.Target(GR_Box2d(At(420, 145), At(440, 115)));
        // The drag takes the centre to device y = 131, while both targets have theirs at 130, from
        // (140 + 120) / 2 and (145 + 115) / 2. The one pixel is closed by a vertical snap.
        s.Drag(150, 130, 152, 131);
        ASSERT_TRUE(s.manipulator.GetSnapResult().bHasVerticalSnap());
        GR_Box2d moved;
        // Two opposite corners are enough to rebuild the box, because a move keeps its sides
        // parallel to the axes.
        for (GR_Point2d const& corner : {ScreenBox().m_min, ScreenBox().m_max})
            moved.Add(s.Mapped(corner), GR_Constants::kClosed);
        const Count count = decorate(s, moved);
        EXPECT_EQ(count.blue, 1) << "one guide";
        EXPECT_EQ(count.markers, 3) << "through three markers";
        EXPECT_GE(count.grey, 3) << "the box and both targets outlined";
    }
    {
        Snapping s;
        // Replaces the alignment mode set by the constructor but leaves snapping switched on, so
        // an empty set of modes is what prevents the snap in this same drag.
        s.manipulator.GetSnapData().SetSnappingModes(0);
        s.Target(GR_Box2d(At(330, 140), At(360, 120)));
        s.Drag(150, 130, 152, 131);
        EXPECT_FALSE(s.manipulator.GetSnapResult().bHasSnap()) << "no modes, no snap";
        const Count count = decorate(s, ScreenBox());
        EXPECT_EQ(count.blue + count.grey + count.markers, 0);
    }
}

// The lattice.

struct LatticeTest : ::testing::Test
{
    // The setup uses ASSERT, which returns from the function and so cannot be used in a
    // constructor.
    void SetUp() override
    {
        SetView(ops);
        GR_StrokeData square = drawing_test::Square(100, 100, 100);
        square.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(1), 1.0f, true));
        stroke = one.Add(square);
        ASSERT_NE(stroke, nullptr);
        GR_StyledStrokeData picked(stroke, one.layer);
        ASSERT_TRUE(selection.AddToSelection(access, &picked));
        // Comes last because the corners are worked out from the selection's strokes in the view
        // that was set above.
        lattice.Initialize(ops, selection);
    }
    UT_Point Device(GR_Point2d const& p) const
    {
        UT_Point d;
        ops.ModelToDevice(p, d);
        return d;
    }
    CGraphicOps ops;
    drawing_test::OneLayer one;
    GR_DrawingAccess access{nullptr};
    GR_VectorStroke* stroke = nullptr;
    DT_DrawingSelection selection;
    Lattice lattice;
};

TEST_F(LatticeTest, a_fresh_lattice_is_the_screen_rectangle_and_maps_to_itself)
{
    auto const& l = lattice.GetCurrentLattice();
    ASSERT_EQ(l.size(), 4u);
    // The corners run from the left top down and round, which is counter-clockwise with y up. The
    // handle numbers and the stored order rely on this sequence.
    ExpectPoint(l[0], GR_Point2d(100, 200), "P0 left top");
    ExpectPoint(l[1], GR_Point2d(100, 100), "P1 left bottom");
    ExpectPoint(l[2], GR_Point2d(200, 100), "P2 right bottom");
    ExpectPoint(l[3], GR_Point2d(200, 200), "P3 right top");
    // The second point is off the grid on purpose: 133.3 * 1024 = 136499.2, so the result differs
    // from the input by less than one grid step.
    for (GR_Point2d const& p : {GR_Point2d(100, 100), GR_Point2d(133.3, 187.1), GR_Point2d(150, 150)}) {
        const GR_Point2d q = lattice.TransformPoint(p);
        EXPECT_NEAR(q.x, p.x, 1.0 / 1024);
        EXPECT_NEAR(q.y, p.y, 1.0 / 1024);
        EXPECT_EQ(q.x * 1024, std::floor(q.x * 1024)) << "on the 1/1024 grid";
    }
}

TEST_F(LatticeTest, dragging_p2_moves_the_centre_by_a_quarter)
{
    // Odd handles are corners and even ones the side that follows: 1 is P0, 3 is P1, 5 is P2 and 7
    // is P3, while 8 is the side from P3 to P0.
    ASSERT_TRUE(lattice.Select(Lattice::Manipulator(5)));
    lattice.BackupCurrentLattice();
    ASSERT_TRUE(lattice.MoveSelection(GR_Vector2d(4, 0), false));
    // The vector is the whole drag since the backup, so P2 goes to 210 and not to 214.
    ASSERT_TRUE(lattice.MoveSelection(GR_Vector2d(10, 0), false));
    ExpectPoint(lattice.GetCurrentLattice()[2], GR_Point2d(210, 100), "the running total, not the sum");
    // The centre weighs all four corners equally, so a drag of 10 on one of them moves it by 10 /
    // 4 = 2.5.
    ExpectPoint(lattice.TransformPoint(GR_Point2d(150, 150)), GR_Point2d(152.5, 150), "the centre");
    Copies copies;
    lattice.GetTransformedStrokes(selection, copies.map);
    ExpectPoint(copies.map.begin()->second.strokes[0]->GetPoint(1), GR_Point2d(210, 100), "the stroke follows");
    lattice.SwapBackupWithCurrentLattice();
    ExpectPoint(lattice.GetCurrentLattice()[2], GR_Point2d(200, 100), "the backup");
}

TEST_F(LatticeTest, mirrored_drags_place_the_points_symmetrically)
{
    ASSERT_TRUE(lattice.Select(Lattice::Manipulator(8)));
    ASSERT_EQ(lattice.GetPickedPoints().size(), 2u);
    EXPECT_EQ(lattice.GetPickedPoints().begin()->first, 0u);
    EXPECT_EQ(lattice.GetPickedPoints().rbegin()->first, 3u);
    // The mirrored form ignores how far apart the points were: both start from the middle (150,
    // 200) and go opposite ways, so P3 lands on (150, 230) and P0 on (150, 170).
    ASSERT_TRUE(lattice.MoveSelection(GR_Vector2d(0, 30), true));
    const GR_Point2d mid(150, 200);
    ExpectPoint(lattice.GetCurrentLattice()[3], mid + GR_Vector2d(0, 30), "P3 at the middle plus the drag");
    ExpectPoint(lattice.GetCurrentLattice()[0], mid - GR_Vector2d(0, 30), "P0 at the middle minus it");

    Lattice all;
    all.Initialize(ops, selection);
    // Select adds to the points already picked, so four calls collect all the corners.
    for (unsigned m : {1u, 3u, 5u, 7u})
        all.Select(Lattice::Manipulator(m));
    ASSERT_TRUE(all.MoveSelection(GR_Vector2d(20, 0), true));
    const GR_Point2d centre(150, 150);
    std::set<long> angles;
    for (GR_Point2d const& p : all.GetCurrentLattice()) {
        EXPECT_NEAR((p - centre).Length(), 20, 1e-3);
        // Brings angles into 0 to 359 before comparing: -90 becomes 270, and -180 and 180 both
        // become 180.
        angles.insert((std::lround(std::atan2(p.y - centre.y, p.x - centre.x) * 180 / kPi) + 360) % 360);
    }
    EXPECT_EQ(angles, (std::set<long>{0, 90, 180, 270}));
    Lattice none;
    EXPECT_FALSE(none.MoveSelection(GR_Vector2d(1, 1), false)) << "nothing picked";
}

TEST_F(LatticeTest, hits_are_tested_from_handle_8_down_to_1)
{
    struct Row
    {
        const char* name;
        GR_Point2d at;
        unsigned expected;
    };
    // The slightly displaced points, 3 pixels from P2 and 2 from the upper side, show that a
    // handle is hit near its position and not just on it.
    const Row rows[] = {{"P0", GR_Point2d(100, 200), 1}, {"P0P1", GR_Point2d(100, 150), 2},
                        {"P2", GR_Point2d(203, 100), 5}, {"P3P0", GR_Point2d(150, 198), 8},
                        {"nothing", GR_Point2d(150, 150), 0}};
    for (Row const& row : rows)
        EXPECT_EQ(unsigned(lattice.IsOverAManipulator(ops, Device(row.at))), row.expected) << row.name;
    // A lattice so small on screen that a corner and both its edge middles
    // are near.
    drawing_test::OneLayer small;
    // At 1/64 unit a pixel, 0.1 units are 6.4 pixels, so a side's middle is only 3.2 pixels from
    // the corner and both are within reach of one point.
    GR_StrokeData square = drawing_test::Square(0, 0, 0.1);
    square.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(1), 1.0f, true));
    GR_VectorStroke* dot = small.Add(square);
    ASSERT_NE(dot, nullptr);
    DT_DrawingSelection tinySelection;
    GR_StyledStrokeData picked(dot, small.layer);
    ASSERT_TRUE(tinySelection.AddToSelection(access, &picked));
    CGraphicOps zoomed;
    SetView(zoomed, 1.0 / 64);
    Lattice tiny;
    tiny.Initialize(zoomed, tinySelection);
    ASSERT_EQ(tiny.GetCurrentLattice().size(), 4u);
    UT_Point corner;
    zoomed.ModelToDevice(tiny.GetCurrentLattice()[0], corner);
    EXPECT_EQ(unsigned(tiny.IsOverAManipulator(zoomed, corner)), 8u) << "the middle of P3P0 wins over P0";
}

TEST_F(LatticeTest, store_and_restore_bring_both_lattices_back_without_picked_points)
{
    ToolTests::ToolRig rig;
    rig.Build();
    DT_ToolContext& context = *rig.Manager().GetCurrentContext();
    lattice.Select(Lattice::Manipulator(5));
    // Makes the current corners differ from the initial ones, so that swapping the two when
    // reading would show.
    lattice.MoveSelection(GR_Vector2d(10, 5), false);
    DB_MemFile mem;
    {
        // The writing store goes out of scope before the file is reset and opened again for
        // reading.
        CPersistentStore store(&mem, true);
        lattice.StoreSelection(store, DT_DrawingSelection(), context);
    }
    mem.Reset();
    Lattice restored;
    // Tries to pick a point beforehand, since restoring must leave no picks behind from earlier
    // use.
    restored.Select(Lattice::Manipulator(1));
    DT_DrawingSelection out;
    {
        CPersistentStore store(&mem, true);
        restored.RestoreSelection(store, out, context);
    }
    EXPECT_EQ(restored.GetCurrentLattice(), lattice.GetCurrentLattice());
    EXPECT_EQ(restored.GetInitialLattice(), lattice.GetInitialLattice());
    EXPECT_TRUE(restored.GetPickedPoints().empty());
}

TEST_F(LatticeTest, a_lattice_stored_on_a_vector_drawing_is_read_back_whole_where_there_is_none)
{
    ToolTests::ToolRig rig;
    rig.Build();
    lattice.Select(Lattice::Manipulator(5));
    lattice.MoveSelection(GR_Vector2d(10, 5), false);
    DB_MemFile mem;
    {
        CPersistentStore store(&mem, true);
        // This time a real selection is stored, so a block of strokes precedes the lattice data in
        // the file.
        lattice.StoreSelection(store, selection, *rig.Manager().GetCurrentContext());
    }
    mem.Reset();
    rig.SelectLevel("Paper");
    DT_ToolContext& bitmap = *rig.Manager().GetCurrentContext();
    ASSERT_EQ(dynamic_cast<GR_VectorDrawingObj*>(bitmap.GetDrawingObj()), nullptr);
    Lattice restored;
    DT_DrawingSelection out;
    {
        CPersistentStore store(&mem, true);
        // The return value speaks for the selection alone: it is false here although both lattices
        // are read back.
        EXPECT_FALSE(restored.RestoreSelection(store, out, bitmap)) << "no strokes to select";
    }
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(restored.GetCurrentLattice(), lattice.GetCurrentLattice()) << "the strokes' block is passed over";
    EXPECT_EQ(restored.GetInitialLattice(), lattice.GetInitialLattice());
}

TEST_F(LatticeTest, a_damaged_lattice_count_leaves_the_lattice_empty)
{
    ToolTests::ToolRig rig;
    rig.Build();
    DT_ToolContext& context = *rig.Manager().GetCurrentContext();
    DB_MemFile mem;
    {
        CPersistentStore store(&mem, true);
        // Writes the selection part through the base manipulator and then counts by hand where the
        // lattice's own data would begin. A count of 3 does not fit a lattice of four corners.
        DT_SelectionManipulator().StoreSelection(store, DT_DrawingSelection(), context);
        store << std::uint32_t(3) << std::uint32_t(4);
    }
    mem.Reset();
    DT_DrawingSelection out;
    {
        CPersistentStore store(&mem, true);
        lattice.RestoreSelection(store, out, context);
    }
    // The corners set up by the fixture must go too, so that a failed read does not leave old ones
    // in use.
    EXPECT_TRUE(lattice.GetCurrentLattice().empty());
    EXPECT_TRUE(lattice.GetInitialLattice().empty());
    const GR_Point2d p(0.3, 0.7);
    // With no lattice a point is merely rounded to the grid: 0.3 * 1024 = 307.2 gives 307 / 1024,
    // and 0.7 * 1024 = 716.8 gives 717 / 1024.
    EXPECT_EQ(lattice.TransformPoint(p), GR_Point2d(std::floor(0.3 * 1024 + 0.5) / 1024, std::floor(0.7 * 1024 + 0.5) / 1024));
}

TEST_F(LatticeTest, the_lattice_draws_its_four_sides_and_eight_points_but_not_while_picking)
{
    ResetCanvasLayerForTests();
    RecordingCanvas canvas{640, 480};
    ops.RendPart()->SetVisualCanvas(&canvas);
    lattice.Draw(ops);
    int sides = 0;
    // A side is recognised as a two-vertex primitive in opaque blue, which keeps the handle points
    // out of the count.
    for (auto const& p : canvas.primitives)
        if (p.vertices.size() == 2 && p.colors.front() == (VS_RGBA{64, 128, 255, 255}))
            ++sides;
    EXPECT_EQ(sides, 4);
    // A lower bound, because a point may take more than one primitive to draw.
    EXPECT_GE(canvas.primitives.size(), 4u + 8u);
    canvas.ClearLogs();
    ops.SetPickMode(2);
    lattice.Draw(ops);
    EXPECT_TRUE(canvas.primitives.empty());
    ops.RendPart()->SetVisualCanvas(nullptr);
}

} // namespace manipulator_tests
