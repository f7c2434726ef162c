/*
 * Checks what the renderer puts on a canvas for strokes, filled contours and whole layer entries,
 * by drawing into a recording canvas and reading back the primitives, colours and calls. Small
 * fixtures supply the input: renderer subclasses pin the scale or the stroke points, one-layer
 * drawings give real strokes and faces, and a functor hands over ready-made layer entries. Stroke
 * tests mostly call the drawing methods directly, contour tests bracket the call between the
 * canvas's Begin and End, and layer tests build an object and then replay it. Colour transforms
 * are local to a test and declared after the context that points at them, so a test detaches its
 * transform before it ends.
 */
#include "Service/Compositing/GR_Renderer.h"

#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_Deform.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "TestSupport/Drawing/DrawingShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

// A renderer at a fixed discretisation scale of 1: a model unit is a pixel.
class UnitScaleRenderer : public GR_Renderer
{
public:
    // A plain field, so that a test can enlarge the scale and widen a stroke in pixels without
    // touching its model width.
    double scale = 1.0;
    double getDiscretizationScale(CGraphicOps&) const override { return scale; }
};

// Stroke points given by the test in place of a discretisation.
class FixedPointsRenderer : public UnitScaleRenderer
{
public:
    // Must stay unchanged while a stroke is being drawn, because getDiscretizedStrokeData returns
    // a pointer into this vector.
    std::vector<GR_Point2d> pts;
    GR_Point2d const* getDiscretizedStrokeData(GR_VectorStroke const*, int& n) const override
    {
        // The stroke argument is ignored: whichever stroke is asked for, these points are the
        // answer.
        n = int(pts.size());
        return pts.data();
    }
};

using drawing_test::Polyline;
using drawing_test::Square;

// A drawing of one layer, read back as the faces its strokes paint.
struct RendererDrawing : drawing_test::OneLayer
{
    // The painted faces (not outlines), in pre-order.
    std::vector<GR_Contour*> Faces() const
    {
        // Brought up to date before the walk, so that strokes added since the last call are
        // reflected in the contours.
        layer->UpdateTopology();
        std::vector<GR_Contour*> out;
        for (GR_Contour* c = layer->GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c))
            if (!c->IsOutlineContour())
                out.push_back(c);
        // The pointers are borrowed from the layer, so they are of use only while the drawing
        // lives.
        return out;
    }
};

// A palette list of one palette: a solid colour of id 1 and a linear
// gradient of id 2 (its first stop given, its last (9, 9, 9, 255)).
struct RendererPalettes
{
    CM_PaletteList palettes;
    RendererPalettes(CM_Rgba solidColour, CM_Rgba firstStop)
    {
        CM_Palette& palette = *palettes.CreateNewPalette(UT_String("P"), UT_String("S"));
        // The same style id goes to the colours and to their markers, so a lookup in the palette's
        // current style finds both.
        const CM_StyleId style = palette.GetCurrentStyleId();
        auto* solid = new CM_Color(style, UT_String("solid"), CM_Color::eSolid, 1, true);
        solid->AddColorMarker(style, CM_GradientData(0.0, solidColour));
        palette.AddColor(solid);
        auto* gradient = new CM_Color(style, UT_String("gradient"), CM_Color::eLinearGradient, 2, true);
        gradient->AddColorMarker(style, CM_GradientData(0.0, firstStop));
        // Fixed and unlike the first stops the tests pass in, so a colour read back tells which
        // end of the gradient it came from.
        gradient->AddColorMarker(style, CM_GradientData(1.0, CM_Rgba(9, 9, 9, 255)));
        palette.AddColor(gradient);
    }
};

// A graphic context wired to a recording canvas. The context keeps the canvas's address, so canvas
// is declared first and destroyed last, and a copy of this struct would still draw into the canvas
// of its source.
struct RendererContext
{
    RecordingCanvas canvas{200, 200};
    CGraphicOps ops;
    RendererContext() { ops.RendPart()->SetVisualCanvas(&canvas); }
};

// Triangles of the triangle-list primitives drawn, three vertices each.
std::vector<std::array<VS_Vector, 3>> TrianglesDrawn(RecordingCanvas const& canvas)
{
    std::vector<std::array<VS_Vector, 3>> out;
    // Polylines and other kinds are passed over. The inner bound leaves out an incomplete last
    // triangle: 8 vertices give i = 0 and 3, so two triangles and two vertices unused.
    for (auto const& p : canvas.primitives)
        if (p.kind == VS_CanvasObjBuilder::kTriangleList)
            for (std::size_t i = 0; i + 2 < p.vertices.size(); i += 3)
                out.push_back({p.vertices[i], p.vertices[i + 1], p.vertices[i + 2]});
    return out;
}

// Half the cross product of the edges leaving t[0], positive for counter-clockwise order with y
// upwards. For (0, 0), (4, 0), (0, 2) it is 0.5 * (4 * 2 - 0 * 0) = 4. One operand of each
// difference is widened first, so the subtraction is done in double.
double SignedArea(std::array<VS_Vector, 3> const& t)
{
    return 0.5 * ((double(t[1].x) - t[0].x) * (double(t[2].y) - t[0].y) -
                  (double(t[2].x) - t[0].x) * (double(t[1].y) - t[0].y));
}

// Projects v onto the line through a and b, clamps the parameter to the segment and measures to
// that point. From (13, 4) to the segment (0, 0)-(10, 0), t is 1.3, clamped to 1, and the distance
// is hypot(3, 4) = 5.
double DistanceToSegment(VS_Vector const& v, GR_Point2d a, GR_Point2d b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // Coinciding end points would divide by zero; t = 0 turns the result into the distance to a.
    // The capsule test relies on this for its zero-length strokes.
    double t = len2 > 0 ? ((v.x - a.x) * dx + (v.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(v.x - (a.x + t * dx), v.y - (a.y + t * dy));
}

// Draws the two points as one stroke at the renderer's scale.
void DrawTwoPointStroke(double scale, RendererContext& c, GR_Point2d a, GR_Point2d b, float w, bool round = true,
                        bool hairline = false)
{
    FixedPointsRenderer r;
    r.scale = scale;
    r.pts = {a, b};
    GR_Renderer::DiscretizedVectorStrokeInfo info;
    info.count = 2;
    // w is half the stroke's width in model units, so the stroke is 2 * w * scale pixels wide: 0.6
    // at scale 1 gives 1.2 pixels.
    r.drawStroke(c.ops, info, VS_RGBA(1, 2, 3, 255), hairline, w, round, 7, 3, nullptr);
}

} // namespace

// The primitive's kind shows which side of the 1.2 pixel limit a width falls on, and its vertex
// count shows which circle entry was chosen for the ends.
TEST(GR_RendererStroke, pixel_width_chooses_polyline_or_the_circle_entry)
{
    struct Case
    {
        const char* name;
        float halfWidth;
        unsigned kind;
        // An outline of n points splits into n - 2 triangles: 3 + 4 - 2 = 5 triangles are 15
        // vertices, and 27 + 4 - 2 = 29 are 87. Not compared for a polyline.
        std::size_t triangles;
    };
    // A capsule outline has the circle's vectors plus four side points.
    const Case cases[] = {
        {"exactly 1.2 pixels is a polyline", 0.6f, VS_CanvasObjBuilder::kPolyline, 0},
        {"1.21 pixels is triangles", 0.605f, VS_CanvasObjBuilder::kTriangleList, 3 + 4 - 2},
        {"3.9 pixels uses entry 0 (3 vectors)", 1.95f, VS_CanvasObjBuilder::kTriangleList, 3 + 4 - 2},
        {"100 pixels uses entry 24 (27 vectors)", 50.0f, VS_CanvasObjBuilder::kTriangleList, 27 + 4 - 2},
    };
    for (Case const& k : cases) {
        // A new context for each case, so that primitives[0] belongs to the case at hand.
        RendererContext c;
        DrawTwoPointStroke(1.0, c, GR_Point2d(0, 0), GR_Point2d(20, 0), k.halfWidth);
        ASSERT_EQ(c.canvas.primitives.size(), 1u) << k.name;
        EXPECT_EQ(c.canvas.primitives[0].kind, k.kind) << k.name;
        if (k.kind == VS_CanvasObjBuilder::kTriangleList) {
            EXPECT_EQ(c.canvas.primitives[0].vertices.size(), 3 * k.triangles) << k.name;
        }
    }
    // The expected counts above are built on these two sizes. Checking them here separates a
    // changed circle table from a changed choice of entry.
    EXPECT_EQ(GR_Renderer::circleEntry(24).size(), 27u);
    EXPECT_EQ(GR_Renderer::circleEntry(0).size(), 3u);
}

TEST(GR_RendererStroke, hairlines_and_non_finite_widths_are_polylines)
{
    RendererContext c;
    // At scale 1000 a half width of 5 is 10000 pixels across, far over the polyline limit, so it
    // must be the hairline flag that decides.
    DrawTwoPointStroke(1000.0, c, GR_Point2d(0, 0), GR_Point2d(20, 0), 5.0f, true, true);
    // An infinite width also exceeds the limit in a plain comparison, yet no circle entry can suit
    // it, so it has to end as a polyline.
    DrawTwoPointStroke(std::numeric_limits<double>::infinity(), c, GR_Point2d(0, 0), GR_Point2d(20, 0), 5.0f);
    ASSERT_EQ(c.canvas.primitives.size(), 2u);
    EXPECT_EQ(c.canvas.primitives[0].kind, unsigned(VS_CanvasObjBuilder::kPolyline));
    EXPECT_EQ(c.canvas.primitives[1].kind, unsigned(VS_CanvasObjBuilder::kPolyline));
}

// The return value says whether the line is to be drawn. The colour and width are filled in either
// way, which lets a caller that shows undrawn lines use them.
TEST(GR_RendererStroke, rendering_parameters_by_line_type)
{
    RendererContext c;
    UnitScaleRenderer r;
    VS_RGBA colour;
    // hairline and width start at values the first call has to change, so an output left untouched
    // would fail the test.
    bool hairline = true;
    float width = 0;
    bool round = true;
    EXPECT_FALSE(r.getStrokeRenderingParams(c.ops, GR_LineStyle(GR_LineStyle::eColored, CM_ColorId_t(3), 4, true),
                                            colour, hairline, width, round));
    // A line that is not drawn still gets a visible colour and a width of 1; the 4 in its style is
    // not used.
    EXPECT_EQ(colour, VS_RGBA(64, 128, 255, 255));
    EXPECT_EQ(width, 1.0f);
    EXPECT_FALSE(hairline);

    EXPECT_TRUE(r.getStrokeRenderingParams(c.ops, GR_LineStyle(GR_LineStyle::eHairline, CM_ColorId_t(3), 4, true),
                                           colour, hairline, width, round));
    EXPECT_TRUE(hairline);
    // One device pixel expressed in model units, again whatever width the style gives.
    EXPECT_FLOAT_EQ(width, float(c.ops.DeviceToModel(1.0)));

    EXPECT_TRUE(r.getStrokeRenderingParams(c.ops, GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(3), 4, false),
                                           colour, hairline, width, round));
    // hairline is still true from the call before, so this also shows that the flag is cleared and
    // not merely left alone.
    EXPECT_FALSE(hairline);
    EXPECT_EQ(width, 4.0f);
    EXPECT_FALSE(round);

    // Per-part picking: the pick colour, even for a line that is not drawn.
    GR_PickingColorTransform picking;
    c.ops.SetColorTransform(&picking);
    c.ops.SetPickMode(2);
    // The pick colour is that of the object now open, so the query and GetCurrentColor both have
    // to come before EndPickableObj.
    auto context = picking.BeginPickableObj(new GR_PickableObj);
    EXPECT_FALSE(r.getStrokeRenderingParams(c.ops, GR_LineStyle(GR_LineStyle::eColored, CM_ColorId_t(3), 4, true),
                                            colour, hairline, width, round));
    EXPECT_EQ(colour, picking.GetCurrentColor());
    picking.EndPickableObj(context);
    c.ops.SetColorTransform(nullptr);
}

TEST(GR_RendererStroke, a_stroke_is_discretised_once)
{
    RendererDrawing d;
    GR_VectorStroke* s = d.Add(Polyline({{0, 0}, {10, 0}, {10, 10}}));
    ASSERT_NE(s, nullptr);
    UnitScaleRenderer r;
    const auto first = r.getDiscretizedStrokeInfo(s);
    // Equal counts alone would not prove reuse: points appended a second time would again number
    // three, but would start elsewhere and lengthen the buffer.
    const std::size_t size = r.pointsBuffer().size();
    const auto again = r.getDiscretizedStrokeInfo(s);
    EXPECT_EQ(again.first, first.first);
    EXPECT_EQ(again.count, first.count);
    EXPECT_EQ(r.pointsBuffer().size(), size);
    // Straight segments get no points in between, so the three given points are what remains.
    EXPECT_EQ(first.count, 3);
}

TEST(GR_RendererStroke, a_closed_mitred_stroke_joins_its_last_segment_to_its_first)
{
    auto firstQuad = [](bool closed) {
        RendererContext c;
        FixedPointsRenderer r;
        // Both paths have five points. The closed one repeats (0, 0) at its end, the open one
        // stops at (0, 1), and that last point is the sole difference between them.
        r.pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, closed ? 0.0 : 1.0}};
        GR_Renderer::DiscretizedVectorStrokeInfo info;
        info.count = 5;
        r.drawStroke(c.ops, info, VS_RGBA(), false, 1.0f, false, 1, 3, nullptr);
        // One primitive per segment. EXPECT is used because a failing ASSERT returns without a
        // value, which a lambda with a result cannot do; at(0) then throws if nothing was drawn.
        EXPECT_EQ(c.canvas.primitives.size(), 4u);
        return c.canvas.primitives.at(0).vertices;
    };
    auto has = [](std::vector<VS_Vector> const& v, float x, float y) {
        // Compared exactly, since the expected corners are small whole numbers that a float holds
        // without rounding.
        return std::any_of(v.begin(), v.end(), [&](VS_Vector const& p) { return p.x == x && p.y == y; });
    };
    // The closing segment comes down along x = 0 and the first leaves along y = 0. With half width
    // 1 their outer edges x = -1 and y = -1 meet at (-1, -1), their inner edges at (1, 1).
    const auto closed = firstQuad(true);
    EXPECT_TRUE(has(closed, -1, -1)) << "mitre with the closing segment";
    EXPECT_TRUE(has(closed, 1, 1));
    // With nothing to join at (0, 0), the end is cut at right angles to the first segment, half a
    // width to either side.
    const auto open = firstQuad(false);
    EXPECT_TRUE(has(open, 0, -1)) << "square cut at a free end";
    EXPECT_TRUE(has(open, 0, 1));
}

// The first two calls share circle entry and half width, so their vertex lists can be compared
// whole.
TEST(GR_RendererStroke, collinear_inner_points_continue_and_a_reversal_is_a_quad)
{
    RendererContext c;
    UnitScaleRenderer r;
    auto const& circle = GR_Renderer::circleEntry(5);
    r.drawInnerStrokeSegment(&c.canvas, circle, GR_Point2d(0, 0), GR_Point2d(10, 0), GR_Point2d(20, 0), 2.0f, 0.0f);
    r.drawStrokeSegment(&c.canvas, circle, GR_Point2d(0, 0), GR_Point2d(10, 0), 2.0f, 0.0f, true);
    // The path turns back at (10, 0) towards (5, 0). Its edges before and after the turn are
    // parallel, so they have no mitre corner to meet in.
    r.drawInnerStrokeSegment(&c.canvas, circle, GR_Point2d(0, 0), GR_Point2d(10, 0), GR_Point2d(5, 0), 2.0f, 0.0f);
    ASSERT_EQ(c.canvas.primitives.size(), 3u);
    EXPECT_EQ(c.canvas.primitives[0].vertices, c.canvas.primitives[1].vertices) << "a capsule piece";
    EXPECT_EQ(c.canvas.primitives[2].vertices.size(), 6u) << "a plain quad, two triangles";
}

// No triangle may reach outside the capsule or run clockwise, and the areas must add up to the
// capsule's. Together these catch gaps, which lower the sum, and overlaps, which raise it.
TEST(GR_RendererStroke, every_triangle_lies_within_the_half_width_and_covers_the_capsule)
{
    // A fixed seed, so that a failing round comes back on the next run.
    std::mt19937 random(29);
    std::uniform_real_distribution<double> coordinate(-300.0, 300.0);
    // Wide strokes, 96 to 140 pixels, get a fine circle. A regular polygon of 27 sides inscribed
    // in a circle covers about 99.1 percent of it, which leaves room within the 2 percent allowed
    // below.
    std::uniform_real_distribution<double> halfWidth(48.0, 70.0);
    for (int round = 0; round < 40; ++round) {
        const GR_Point2d a(coordinate(random), coordinate(random));
        // Rounds 0, 5, 10 and so on to 35 use a single point, where the capsule shrinks to a
        // circle.
        const GR_Point2d b = round % 5 == 0 ? a : GR_Point2d(coordinate(random), coordinate(random));
        const float w = float(halfWidth(random));
        for (bool joints : {true, false}) {
            RendererContext c;
            DrawTwoPointStroke(1.0, c, a, b, w, joints);
            const auto triangles = TrianglesDrawn(c.canvas);
            double area = 0.0;
            for (auto const& t : triangles) {
                // Slightly negative areas are let through, because rounding to float can tip a
                // sliver of almost no area the other way.
                EXPECT_GE(SignedArea(t), -1e-3) << "counter-clockwise";
                area += std::fabs(SignedArea(t));
                // The allowance is partly relative and partly absolute, to absorb the rounding of
                // coordinates in the hundreds.
                for (VS_Vector const& v : t)
                    EXPECT_LE(DistanceToSegment(v, a, b), w * (1 + 1e-5) + 1e-3);
            }
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            if (joints) {
                // A rectangle plus two half circles: length 100 and half width 50 give 10000 +
                // 7854 = 17854.
                const double expected = 2 * w * length + M_PI * w * w;
                EXPECT_NEAR(area, expected, expected * 0.02) << "round " << round;
            } else if (length > 0) {
                // Without round ends only the rectangle remains, and as it has no curve to
                // approximate, the tolerance is much tighter. A single point has no rectangle, so
                // its area is not checked.
                EXPECT_NEAR(area, 2 * w * length, 2 * w * length * 1e-4) << "round " << round;
            }
        }
    }
}

TEST(GR_RendererContour, interest_test_by_device_area_and_top_level_parent)
{
    RendererDrawing d;
    GR_StrokeData big = Square(0, 0, 100);
    // Both colours are the same, so the result does not depend on which of the two the face takes.
    big.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    big.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    d.Add(big);
    GR_StrokeData small = Square(10, 10, 1);
    small.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    small.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    d.Add(small);
    const auto faces = d.Faces();
    ASSERT_EQ(faces.size(), 2u);
    RendererContext c;
    UnitScaleRenderer r;
    // The threshold is an area in device units, so the factor comes from the context and not from
    // the renderer's scale of 1.
    const double s = c.ops.ModelToDevice(1.0);
    // The two are told apart by size and not by position in the list: the boxes are about 100 and
    // 1 wide, so 50 separates them.
    GR_Contour const* top = faces[0]->GetBox().GetWidth() > 50 ? faces[0] : faces[1];
    GR_Contour const* nested = top == faces[0] ? faces[1] : faces[0];
    // Lengths scale by s, so the area scales by s * s. Using the exact product as threshold tests
    // the boundary itself.
    const double area = nested->GetBox().GetWidth() * nested->GetBox().GetHeight() * s * s;
    EXPECT_FALSE(r.contourIsInteresting(c.ops, nested, area)) << "strictly above the threshold";
    EXPECT_TRUE(r.contourIsInteresting(c.ops, nested, area * 0.99));
    EXPECT_TRUE(r.contourIsInteresting(c.ops, top, 1e12)) << "its parent is top-level";
    // A null contour is accepted and is not interesting, even at a threshold of zero.
    EXPECT_FALSE(r.contourIsInteresting(c.ops, nullptr, 0.0));
}

TEST(GR_RendererContour, fills_a_square_with_texture_coordinates_from_its_box_and_the_colour_of_a_solid)
{
    RendererPalettes colours(CM_Rgba(10, 20, 30, 255), CM_Rgba(1, 1, 1, 255));
    CM_PaletteList& palettes = colours.palettes;

    // 3 goes without palettes: no colour, so no shader either.
    for (long long id : {1, 2, 3}) {
        RendererDrawing d;
        GR_StrokeData square = Square(10, 20, 30);
        square.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(id)));
        square.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(id)));
        d.Add(square);
        const auto faces = d.Faces();
        ASSERT_EQ(faces.size(), 1u);
        RendererContext c;
        if (id != 3)
            c.ops.AttachPalettes(&palettes, 0);
        UnitScaleRenderer r;
        // drawContour adds to the object the canvas is building, so the call has to stand between
        // Begin and End. End hands the finished object to the caller, who owns it.
        c.canvas.Begin(false);
        r.drawContour(c.ops, faces[0], 5, false, 2.0);
        std::unique_ptr<VS_CanvasObj> object(c.canvas.End());
        ASSERT_TRUE(object);
        auto const& vertices = object->GetVertices();
        auto const& coords = object->GetTextureCoords();
        ASSERT_EQ(vertices.size(), 6u) << "two triangles";
        ASSERT_EQ(coords.size(), vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const bool shaded = id != 3;
            // Shaded coordinates are the offset from the box's lower corner (10, 20), divided by
            // 5000 and 3500. The far corner (40, 50) gives u = 30 / 5000 = 0.006 and v = 30 /
            // 3500, about 0.0086.
            EXPECT_NEAR(coords[i].u, shaded ? (vertices[i].x - 10) / 5000 : 0.0f, 1e-7) << id;
            EXPECT_NEAR(coords[i].v, shaded ? (vertices[i].y - 20) / 3500 : 0.0f, 1e-7) << id;
        }
        ASSERT_FALSE(object->GetColors().empty());
        // The gradient's stops are (1, 1, 1) and (9, 9, 9), so white cannot have come from them.
        // Id 3, drawn without palettes, records white too.
        EXPECT_EQ(object->GetColors().back(), id == 1 ? VS_RGBA(10, 20, 30, 255) : VS_RGBA(255, 255, 255, 255)) << id
            << "a solid records its colour, a gradient opaque white";
    }
}

namespace {

// Hands out the entries it was given.
class FixedLayers : public GR_Renderer::LayerInfoFunctor
{
public:
    // populate appends these behind whatever the output list already holds, and it can be called
    // repeatedly with the same result.
    GR_Renderer::LayerInfos layers;
    void populate(GR_Renderer::LayerInfos& out) const override { out.insert(out.end(), layers.begin(), layers.end()); }
};

// One layer entry with a thick line and an invisible one, each its own
// group, and the filled square of the first.
struct StrokeLayer
{
    // Declared first and so destroyed last: the entries in functor point at this drawing's layer
    // and strokes.
    RendererDrawing d;
    FixedLayers functor;
    GR_VectorStroke* thick = nullptr;
    GR_VectorStroke* invisible = nullptr;
    explicit StrokeLayer(int entries = 1)
    {
        GR_StrokeData a = Polyline({{0, 0}, {50, 0}});
        a.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 3, true));
        thick = d.Add(a);
        GR_StrokeData b = Polyline({{-50, 0.5}, {50, 0.5}}); // in view: the canvas culls by box
        b.SetLineStyle(GR_LineStyle(GR_LineStyle::eColored, CM_ColorId_t(0), 1, true));
        invisible = d.Add(b);
        // Several entries show the same layer and strokes but are separate objects, so work done
        // once per entry can be counted.
        for (int i = 0; i < entries; ++i) {
            auto* entry = new GR_Renderer::LayerInfo;
            entry->layer = d.layer;
            GR_Renderer::StrokeGroup g1;
            // The thick line is listed twice under one reference. A normal draw therefore gives
            // two primitives, and a pick draw, which adds the invisible line, gives three.
            g1.strokes = {thick, thick};
            g1.reference = 11;
            GR_Renderer::StrokeGroup g2;
            g2.strokes = {invisible};
            g2.reference = 12;
            entry->strokeGroups = {g1, g2};
            functor.layers.push_back(SmPtr<GR_Renderer::LayerInfo>(entry));
        }
    }
};

std::size_t CountCalls(RecordingCanvas const& canvas, std::string const& prefix)
{
    // rfind from position 0 can match only at the very start, so a logged call counts whatever
    // text follows its name.
    return std::size_t(std::count_if(canvas.calls.begin(), canvas.calls.end(),
                                     [&](std::string const& s) { return s.rfind(prefix, 0) == 0; }));
}

// Remembers how it was asked to draw.
class DrawSpy : public VS_Shader
{
public:
    // Set by the first draw and not reset, while withTransform and mask describe the latest draw.
    bool drawn = false;
    bool withTransform = false;
    unsigned mask = 0;
    void Draw(CGraphicOps&, VS_ColorTransform* t, bool, VS_Vector const&, VS_Vector const&, unsigned m) override
    {
        drawn = true;
        withTransform = t != nullptr;
        mask = m;
    }
    void beginColorRef(VS_ShaderDrawContext const&) override {}
    void endColorRef(VS_ShaderDrawContext const&) override {}
    void beginAlphaRef(VS_ShaderDrawContext const&) override {}
    void endAlphaRef(VS_ShaderDrawContext const&) override {}
    unsigned UsedMemory() const override { return 0; }
};

} // namespace

TEST(GR_RendererLayer, a_clipping_mask_per_entry_with_thick_lines_only_when_the_preference_is_on)
{
    for (bool preference : {false, true}) {
        // Set before the object is built and left alone until it has been replayed, so both steps
        // see the same preference.
        GR_Renderer::s_useStencilForPencils = preference;
        StrokeLayer layer(2);
        RendererContext c;
        UnitScaleRenderer r;
        std::unique_ptr<VS_CanvasObj> object(r.buildCanvasObj(c.ops, layer.functor.layers, 2.0));
        ASSERT_TRUE(object);
        // Cleared after building, so that the masks counted are those of the replay.
        c.canvas.ClearLogs();
        object->Draw(c.ops, nullptr, false, VS_Vector(), VS_Vector(), 3);
        EXPECT_EQ(CountCalls(c.canvas, "BeginClippingMask"), preference ? 2u : 0u) << preference;
    }
    // The preference is static and outlives the test, so it is switched on again for the tests
    // that follow.
    GR_Renderer::s_useStencilForPencils = true;
}

// One object is replayed three times: normally, for picking, and normally again. Picking
// overwrites the colours stored in it, so the last replay has to notice this and put the palette
// colours back.
TEST(GR_RendererLayer, picking_draws_invisible_lines_and_the_next_normal_replay_restores_palette_colours)
{
    StrokeLayer layer;
    RendererContext c;
    UnitScaleRenderer r;
    SmPtr<VS_Shader> object(r.buildCanvasObj(c.ops, layer.functor.layers, 2.0));
    ASSERT_TRUE(object.get());

    r.drawCanvasObj(c.ops, object, layer.functor);
    ASSERT_EQ(c.canvas.primitives.size(), 2u) << "the thick line twice; the invisible line skipped";
    const VS_RGBA normal = c.canvas.primitives[0].colors.at(0);

    GR_PickingColorTransform picking;
    c.ops.SetColorTransform(&picking);
    c.ops.SetPickMode(2);
    c.canvas.ClearLogs();
    r.drawCanvasObj(c.ops, object, layer.functor);
    ASSERT_EQ(c.canvas.primitives.size(), 3u) << "picking draws the invisible line too";
    EXPECT_NE(c.canvas.primitives[0].colors.at(0), normal);
    // Primitive 2 is the invisible line. Its colour leads back to a registered object, so the line
    // can be picked although it is normally not seen.
    EXPECT_NE(picking.At(c.canvas.primitives[2].colors.at(0)), nullptr) << "each stroke a pickable object";
    // The object now holds pick colours. The dirty mark is what tells the next normal replay to
    // recolour it.
    EXPECT_TRUE(object->IsColorDirty());

    // Both the transform and the pick mode are undone, since either one left behind would keep the
    // replay from being a normal one.
    c.ops.SetColorTransform(nullptr);
    c.ops.SetPickMode(0);
    c.canvas.ClearLogs();
    r.drawCanvasObj(c.ops, object, layer.functor);
    ASSERT_EQ(c.canvas.primitives.size(), 2u);
    EXPECT_EQ(c.canvas.primitives[0].colors.at(0), normal);
    EXPECT_FALSE(object->IsColorDirty());
}

TEST(GR_RendererLayer, identity_transform_passes_none_and_a_wash_adds_flags_5)
{
    StrokeLayer layer;
    RendererContext c;
    UnitScaleRenderer r;
    auto* spy = new DrawSpy;
    // The smart pointer holds the spy; the raw pointer stays valid beside it for reading the
    // recorded fields.
    SmPtr<VS_Shader> object(spy);
    r.drawCanvasObj(c.ops, object, layer.functor);
    EXPECT_TRUE(spy->drawn);
    EXPECT_FALSE(spy->withTransform);
    // Masking with 5 looks at two bits: 1 is set in both draws, 4 only under the wash.
    EXPECT_EQ(spy->mask & 5u, 1u);

    GR_GraphicOpsWashColorTransform wash(0.5f);
    c.ops.SetColorTransform(&wash);
    r.drawCanvasObj(c.ops, object, layer.functor);
    EXPECT_TRUE(spy->withTransform);
    EXPECT_EQ(spy->mask & 5u, 5u);
    EXPECT_EQ(spy->mask & 0x110u, 0x110u) << "shaders act; no Delaunay transform";
    c.ops.SetColorTransform(nullptr);
}

TEST(GR_RendererLayer, an_unknown_reference_names_no_colour)
{
    GR_RendererColorRefData data;
    // The three lists run in parallel: reference 9 is at index 1 and so goes with colour 90 and
    // the unique canvas id.
    data.references = {4, 9};
    data.colorIds = {CM_ColorId_t(40), CM_ColorId_t(90)};
    data.canvasObjIds = {VS_CanvasObjId(), VS_CanvasObjIdFriend::GetUniqueId()};
    GR_VisualColorTransform identity;
    GR_Renderer::ColorTransformWithColorId t(data, &identity);
    t.SetReference(9);
    EXPECT_EQ(t.CurrentColorId(), CM_ColorId_t(90));
    EXPECT_NE(t.GetColorId(), 0u);
    // 5 lies between the known references 4 and 9, so a search that settles for the nearest entry
    // would wrongly return colour 40 or 90.
    t.SetReference(5);
    EXPECT_FALSE(t.CurrentColorId() == CM_ColorId_t(40) || t.CurrentColorId() == CM_ColorId_t(90));
    EXPECT_EQ(t.GetColorId(), 0u);
}

TEST(GR_RendererContour, a_boundary_walk_that_never_closes_skips_the_contour)
{
    RendererDrawing d;
    // The squares span 0 to 30 and 50 to 80 in x. They do not touch, so each has a boundary ring
    // of its own.
    for (double x : {0.0, 50.0}) {
        GR_StrokeData square = Square(x, 0, 30);
        square.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
        square.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1)));
        d.Add(square);
    }
    const auto faces = d.Faces();
    ASSERT_EQ(faces.size(), 2u);
    GR_StrokeAccess const a = faces[0]->GetFirstAccess();
    GR_StrokeAccess const b = faces[1]->GetFirstAccess();
    // A square is one closed stroke, so its ring has a single access that is its own successor.
    ASSERT_TRUE(b.GetNextInContour() == b);
    // Damage: a leads into b's ring, which never comes back to a.
    const GR_StrokeAccess saved = a.GetRightTurn();
    // The walk now goes from a to b and then from b to b without end. Waiting for a to come round
    // again would hang, so the renderer has to notice and give up.
    a.SetRightTurn(b.GetOpposite());
    RendererContext c;
    UnitScaleRenderer r;
    c.canvas.Begin(false);
    r.drawContour(c.ops, faces[0], 1, false, 2.0);
    std::unique_ptr<VS_CanvasObj> object(c.canvas.End());
    // The link is repaired before the checks, because a failing ASSERT leaves the test at once and
    // the drawing would be destroyed with its ring still damaged.
    a.SetRightTurn(saved);
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->GetVertices().empty());
}

TEST(GR_RendererContour, under_a_deformation_a_solid_colour_drops_the_area_bound)
{
    class AreaBoundRenderer : public UnitScaleRenderer
    {
    public:
        void initDelaunaySettings(GR_Delaunay::Settings& s) const override { s.m_maxArea = 20.0; }
    };
    RendererPalettes colours(CM_Rgba(10, 20, 30, 255), CM_Rgba(1, 1, 1, 255));
    CM_PaletteList& palettes = colours.palettes;
    GR_Deform::Deformation bend;
    GR_Deform::Bone bone{GR_Point2d(0, 0), GR_Vector2d(10, 0)};
    // The same bone is passed twice. What the test needs is a deformation that is not empty, not a
    // visible bend.
    bend.addBone(bone, bone, GR_Deform::InfluenceInfo(), true);
    bend.finalize();
    ASSERT_FALSE(bend.empty());

    auto trianglesOf = [&](bool withPalette) {
        RendererDrawing d;
        GR_StrokeData square = Square(0, 0, 30);
        square.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
        square.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1)));
        d.Add(square);
        RendererContext c;
        if (withPalette)
            c.ops.AttachPalettes(&palettes, 0);
        c.ops.SetDeformation(&bend);
        AreaBoundRenderer r;
        c.canvas.Begin(false);
        r.drawContour(c.ops, d.Faces().at(0), 1, false, 2.0);
        std::unique_ptr<VS_CanvasObj> object(c.canvas.End());
        // A missing object counts as zero triangles, which fails both expectations instead of
        // crashing.
        return object ? object->GetVertices().size() / 3 : 0;
    };
    // Two triangles of area 450 each, although the hook asks for at most 20.
    EXPECT_EQ(trianglesOf(true), 2u) << "a solid is not shaded along the bend: no area bound";
    // An area of 900 in triangles of at most 20 needs at least 45 of them, so more than 20 is a
    // loose lower limit.
    EXPECT_GT(trianglesOf(false), 20u) << "no palette colour: shaded, the hook's bound holds";
}

TEST(GR_RendererLayer, an_object_with_an_optimised_form_is_never_recoloured)
{
    StrokeLayer layer;
    RendererContext c;
    UnitScaleRenderer r;
    std::unique_ptr<VS_CanvasObj> object(r.buildCanvasObj(c.ops, layer.functor.layers, 2.0));
    ASSERT_TRUE(object);
    // A copy and not a reference, so the later comparison is with the colours as they were before
    // the update.
    const auto colours = object->GetColors();
    ASSERT_TRUE(object->optimize());
    // Marked dirty by hand, and with a pick object open below, so updateColors has every reason to
    // recolour and it must be the optimised form that stops it.
    object->SetColorDirty(true);
    GR_PickingColorTransform picking;
    c.ops.SetColorTransform(&picking);
    auto context = picking.BeginPickableObj(new GR_PickableObj);
    r.updateColors(c.ops, layer.functor.layers, object.get());
    picking.EndPickableObj(context);
    c.ops.SetColorTransform(nullptr);
    EXPECT_EQ(object->GetColors(), colours);
    // Nothing was recoloured, so the mark has to stay.
    EXPECT_TRUE(object->IsColorDirty());
}

TEST(GR_RendererLayer, per_part_picking_makes_one_pickable_object_of_a_text_layer_entry)
{
    RendererDrawing d;
    GR_StrokeData square = Square(0, 0, 0.5);
    square.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    square.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    d.Add(square);
    GR_StrokeData other = Square(-0.8, -0.8, 0.5);
    other.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    other.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(1)));
    d.Add(other);
    GR_TextLayer text;
    FixedLayers functor;
    auto* entry = new GR_Renderer::LayerInfo;
    entry->layer = d.layer;
    entry->textLayer = &text;
    // Each contour gets its own reference, so the shared pick colour seen below comes from the
    // entry and not from equal references.
    std::uint32_t ref = 1;
    for (GR_Contour* face : d.Faces())
        entry->contours.push_back({face, ref++});
    ASSERT_EQ(entry->contours.size(), 2u);
    functor.layers.push_back(SmPtr<GR_Renderer::LayerInfo>(entry));

    RendererContext c;
    UnitScaleRenderer r;
    SmPtr<VS_Shader> object(r.buildCanvasObj(c.ops, functor.layers, 0.0));
    GR_PickingColorTransform picking;
    c.ops.SetColorTransform(&picking);
    c.ops.SetPickMode(2);
    r.drawCanvasObj(c.ops, object, functor);
    ASSERT_EQ(c.canvas.primitives.size(), 2u);
    const VS_RGBA first = c.canvas.primitives[0].colors.at(0);
    EXPECT_EQ(c.canvas.primitives[1].colors.at(0), first) << "both contours: one object";
    // The pick colour leads back to an object that names the text layer, which is how a pick on a
    // glyph finds its text.
    auto const* picked = dynamic_cast<GR_TextLayerData const*>(picking.At(first));
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->m_textLayer, &text);
    c.ops.SetColorTransform(nullptr);
}

TEST(GR_RendererContour, contours_sort_by_box_centre_x_then_y_and_by_colour_id)
{
    RendererDrawing d;
    // Corner and colour id of each square.
    const double squares[][3] = {{60, 0, 1}, {0, 60, 3}, {0, 0, 2}};
    for (auto const& q : squares) {
        GR_StrokeData square = Square(q[0], q[1], 10);
        square.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(static_cast<long long>(q[2]))));
        square.SetSecondColor(GR_Color::CreateWith(CM_ColorId_t(static_cast<long long>(q[2]))));
        d.Add(square);
    }
    // The squares' centres are (65, 5), (5, 65) and (5, 5), with ids 1, 3 and 2, so sorting by
    // position and by id give different orders.
    std::vector<GR_Renderer::ContourElem> elems;
    for (GR_Contour* f : d.Faces())
        elems.push_back({f, 0});
    ASSERT_EQ(elems.size(), 3u);
    // Reads elems by reference, so each call reports the order at that moment.
    auto centres = [&] {
        std::vector<std::pair<double, double>> out;
        for (auto const& e : elems)
            out.emplace_back(e.contour->GetBox().GetCenter().x, e.contour->GetBox().GetCenter().y);
        return out;
    };
    auto const before = centres();
    GR_Renderer::sortContours(nullptr, elems);
    EXPECT_EQ(centres(), before) << "no context: left alone";
    RendererContext c;
    GR_Renderer::sortContours(&c.ops, elems);
    // Two centres share x = 5, and y decides between them: 5 comes before 65.
    EXPECT_EQ(centres(), (std::vector<std::pair<double, double>>{{5, 5}, {5, 65}, {65, 5}}));
    std::sort(elems.begin(), elems.end(), GR_Renderer::ContourPred());
    EXPECT_EQ(centres(), (std::vector<std::pair<double, double>>{{65, 5}, {5, 5}, {5, 65}})) << "ids 1, 2, 3";
}

TEST(GR_RendererStroke, palette_colours_of_strokes_by_kind)
{
    // The alphas 40 and 80 are not opaque, so a colour forced to 255 on the way would show.
    RendererPalettes colours(CM_Rgba(10, 20, 30, 40), CM_Rgba(50, 60, 70, 80));
    RendererContext c;
    // Attached before the table of cases, because the first expected colour is worked out through
    // this context.
    c.ops.AttachPalettes(&colours.palettes, 0);
    UnitScaleRenderer r;
    struct Case
    {
        const char* name;
        long long id;
        VS_RGBA colour;
    };
    const Case cases[] = {
        {"a solid colour through the context", 1, c.ops.ApplyColor(CM_ColorId_t(1))},
        {"a gradient's first stop, its alpha kept", 2, VS_RGBA(50, 60, 70, 80)},
    };
    for (Case const& k : cases) {
        VS_RGBA colour;
        bool hairline = false, round = true;
        float width = 0;
        EXPECT_TRUE(r.getStrokeRenderingParams(c.ops, GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(k.id), 2, true),
                                               colour, hairline, width, round))
            << k.name;
        EXPECT_EQ(colour, k.colour) << k.name;
    }
}
