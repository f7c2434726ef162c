/*
 * Checks the outlines that the pen tips sweep between two points, the mapping from pen style to
 * tip, and the painted previews. A sweep is built as a canvas object and replayed into a recording
 * canvas, which yields the tip's fan first and the centre line second. Vertices are compared in
 * order, so the tests fix the starting point and direction of an outline as well as its shape. The
 * shapes come from one shared list, and the oval builder keeps its table between calls, so its
 * computations are counted as differences.
 */
#include "Service/Geometry/Access/GR_ShapeBuilderList.h"

#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/UtilitiesSrv/PL_Bitmap.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <memory>
#include <typeinfo>

namespace {
using Outline = std::vector<VS_Vector>;

// A graphics context whose render part builds through a recording canvas.
struct Context
{
    // Declared before the graphics context, which keeps a pointer to it. Members are destroyed in
    // reverse order, so the canvas outlives its user.
    RecordingCanvas canvas;
    CGraphicOps ops;
    Context() { ops.RendPart()->SetVisualCanvas(&canvas); }
};

// A built sweep replayed: the tip's fan and the line between the centres.
struct Built
{
    std::unique_ptr<VS_CanvasObj> obj;
    std::vector<RecordingCanvas::Primitive> drawn;
    // The fan is the first primitive. The checked access throws if a sweep drew nothing.
    Outline const& outline() const { return drawn.at(0).vertices; }
};

Built Sweep(CPenStyle::PenStyleEnum style, GR_Point2d p1, GR_Point2d p2, double a, double b)
{
    // Shared by all sweeps. A sweep's result is read from a separate canvas below, so what earlier
    // ones left in this context does not count.
    static Context ctx;
    GR_BrushShape* shape = GR_ShapeBuilderList::Instance().GetShape(style);
    Built built{std::unique_ptr<VS_CanvasObj>(
                    shape->GetBuilder()->getCanvasObj(ctx.ops, p1, p2, a, b, shape->GetAngle(), shape->GetSquash())),
                {}};
    // A fresh canvas for each replay holds the primitives of this one object and no others.
    RecordingCanvas replay;
    built.obj->Replay(replay, ctx.ops, nullptr, 9);
    built.drawn = replay.primitives;
    return built;
}

// The two lists must have equal length and the same starting vertex. The x and y values may differ
// by rounding, while z must be exactly 0 because the outline is flat.
void ExpectOutline(Outline const& got, std::vector<GR_Point2d> const& want, char const* name)
{
    ASSERT_EQ(got.size(), want.size()) << name;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-5) << name << " vertex " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-5) << name << " vertex " << i;
        EXPECT_EQ(got[i].z, 0.0f);
    }
}

double Dist(VS_Vector const& v, GR_Point2d const& p)
{
    return std::hypot(v.x - p.x, v.y - p.y);
}
} // namespace

TEST(GR_ShapeBuilderList, maps_each_pen_style_to_its_tip)
{
    struct Row
    {
        int style;
        char const* builder;
        double angle;
        double squash;
    };
    Row const rows[] = {
        {0, typeid(GR_DefaultShapeBuilder).name(), 0, 1}, {1, typeid(GR_OvalShapeBuilder).name(), 0, 4},
        {2, typeid(GR_OvalShapeBuilder).name(), 90, 4},   {3, typeid(GR_OvalShapeBuilder).name(), 45, 4},
        {4, typeid(GR_OvalShapeBuilder).name(), 135, 4},  {5, typeid(GR_SquareShapeBuilder).name(), 0, 1},
        {6, typeid(GR_LineShapeBuilder).name(), 0, 1},    {7, typeid(GR_LineShapeBuilder).name(), 90, 1},
        {8, typeid(GR_LineShapeBuilder).name(), 45, 1},   {9, typeid(GR_LineShapeBuilder).name(), 135, 1},
    };
    // The builder is dereferenced inside typeid, which gives the class of the actual object and
    // not that of the pointer. Several styles share a builder class and differ only in angle.
    for (Row const& r : rows) {
        GR_BrushShape* shape = GR_ShapeBuilderList::Instance().GetShape(CPenStyle::PenStyleEnum(r.style));
        ASSERT_TRUE(shape) << r.style;
        EXPECT_STREQ(typeid(*shape->GetBuilder()).name(), r.builder) << r.style;
        EXPECT_EQ(shape->GetAngle(), r.angle) << r.style;
        EXPECT_EQ(shape->GetSquash(), r.squash) << r.style;
    }
    // The styles run from 0 to 9, so 10 is the first value without a tip and gives null.
    EXPECT_EQ(GR_ShapeBuilderList::Instance().GetShape(CPenStyle::PenStyleEnum(10)), nullptr);
}

TEST(GR_ShapeBuilderList, circular_tip_covers_the_larger_disc_when_one_contains_the_other)
{
    // Both discs have the same centre, so the one of size 3 lies inside the one of size 5 and
    // there are no tangents. The outline is just the larger circle's 28 points.
    Built b = Sweep(CPenStyle::ePenCircle, {7, 7}, {7, 7}, 3, 5);
    ASSERT_EQ(b.outline().size(), 28u);
    for (size_t i = 0; i < 28; ++i) {
        // The points start at angle 0 and step by a full turn divided by 28. Point 7, for example,
        // is a quarter turn on, at (7, 12).
        double phi = 2 * M_PI * double(i) / 28;
        EXPECT_NEAR(b.outline()[i].x, 7 + 5 * std::cos(phi), 1e-5);
        EXPECT_NEAR(b.outline()[i].y, 7 + 5 * std::sin(phi), 1e-5);
    }
    auto const& prims = b.drawn;
    ASSERT_EQ(prims.size(), 2u);
    EXPECT_EQ(prims[0].kind, unsigned(VS_CanvasObjBuilder::kTriangleFan));
    EXPECT_EQ(prims[1].kind, unsigned(VS_CanvasObjBuilder::kLineList));
    EXPECT_EQ(prims[1].lineWidth, 1.0f);
    // Both ends of the centre line coincide here, but the line is still emitted, so callers can
    // count on two primitives.
    EXPECT_EQ(prims[1].vertices, (Outline{{7, 7, 0}, {7, 7, 0}}));
}

TEST(GR_ShapeBuilderList, circular_tip_sweeps_the_hull_of_two_discs)
{
    Built b = Sweep(CPenStyle::ePenCircle, {0, 0}, {10, 0}, 2, 2);
    Outline const& o = b.outline();
    // 28 circle points, shared out between the two discs, and the two ends of each of the two
    // tangents: 28 + 4 = 32.
    ASSERT_EQ(o.size(), 32u);
    // Circle points of p2 facing right, the upper tangent pair, p1's points
    // facing left, the lower tangent pair, then the rest of p2's circle.
    auto near = [](VS_Vector const& v, GR_Point2d const& p) { return Dist(v, p) < 1e-5; };
    int upper = -1, lower = -1;
    // Looks for the two places where the outline changes discs: from (10, 2) to (0, 2) along the
    // top and from (0, -2) to (10, -2) along the bottom. The loop does not wrap, so both pairs
    // must lie within the list.
    for (size_t i = 0; i + 1 < o.size(); ++i) {
        if (near(o[i], {10, 2}) && near(o[i + 1], {0, 2}))
            upper = int(i);
        if (near(o[i], {0, -2}) && near(o[i + 1], {10, -2}))
            lower = int(i);
    }
    ASSERT_GE(upper, 0);
    // More than one vertex must lie on the disc at p1, since its left half belongs to the hull.
    ASSERT_GT(lower, upper + 1);
    for (int i = 0; i < int(o.size()); ++i) {
        bool onP1 = std::fabs(Dist(o[i], {0, 0}) - 2.0) < 1e-5;
        bool onP2 = std::fabs(Dist(o[i], {10, 0}) - 2.0) < 1e-5;
        // Up to the upper tangent and after the lower one the vertices belong to the right disc
        // and its right half. Those in between belong to the left disc and its left half. A point
        // on an inner half would dent the hull.
        if (i <= upper || i >= lower + 1)
            EXPECT_TRUE(onP2 && o[i].x >= 10 - 1e-5) << i;
        else
            EXPECT_TRUE(onP1 && o[i].x <= 1e-5) << i;
    }
    EXPECT_EQ(b.drawn[1].vertices, (Outline{{0, 0, 0}, {10, 0, 0}}));
}

TEST(GR_ShapeBuilderList, flat_nib_offsets_each_end_by_its_own_size)
{
    Built nib90 = Sweep(CPenStyle::ePenNib90, {0, 0}, {5, 0}, 1, 3);
    // At 90 degrees the nib stands upright, so the sizes move the ends along y: by 1 at the first
    // point and by 3 at the second. The second pair is listed in reverse so that the four vertices
    // go round the shape without crossing.
    ExpectOutline(nib90.outline(), {{0, -1}, {0, 1}, {5, 3}, {5, -3}}, "nib at 90");
    EXPECT_EQ(nib90.drawn[1].lineWidth, 2.0f);

    Built zero = Sweep(CPenStyle::ePenNib0, {0, 0}, {0, 5}, 0, 2);
    // A size of 0 puts the first two vertices on the same spot. The outline is then a triangle in
    // shape but keeps its four vertices.
    ExpectOutline(zero.outline(), {{0, 0}, {0, 0}, {2, 5}, {-2, 5}}, "size 0 at p1");
}

TEST(GR_ShapeBuilderList, square_tip_takes_three_corners_of_each_square)
{
    // The size is the distance from centre to corner. For size 1 a corner lies at (r, r), and r *
    // r + r * r = 1.
    double const r = std::sqrt(0.5);
    // Moving right and up (30 degrees): delta = -45.
    Built up = Sweep(CPenStyle::ePenSquare, {0, 0}, {std::cos(M_PI / 6) * 10, std::sin(M_PI / 6) * 10}, 1, 1);
    GR_Point2d p2(std::cos(M_PI / 6) * 10, std::sin(M_PI / 6) * 10);
    // The corner of the first square that faces the motion, (r, r), is left out, and so is the
    // second square's opposite one, (-r, -r). Both lie inside the swept area.
    ExpectOutline(up.outline(),
                  {{-r, r}, {-r, -r}, {r, -r}, {p2.x + r, p2.y - r}, {p2.x + r, p2.y + r}, {p2.x - r, p2.y + r}},
                  "delta -45");
    // Moving exactly left (180 degrees): delta = 135.
    Built left = Sweep(CPenStyle::ePenSquare, {0, 0}, {-10, 0}, 1, 1);
    // With level motion the omitted corners fall on the long edges of the outline, so six vertices
    // still describe the whole rectangle.
    ExpectOutline(left.outline(), {{r, -r}, {r, r}, {-r, r}, {-10 - r, r}, {-10 - r, -r}, {-10 + r, -r}}, "delta 135");
    EXPECT_EQ(left.drawn[1].lineWidth, 2.0f);
}

TEST(GR_ShapeBuilderList, oval_table_is_recomputed_only_when_angle_or_squash_change)
{
    // Leaves the table set for another angle, whatever ran before, so the next sweep must
    // recompute it. The counter runs across tests, so the checks use its difference.
    Sweep(CPenStyle::ePenOval90, {0, 0}, {10, 0}, 2, 2);
    int before = GR_OvalShapeBuilder::GetTableComputations();
    Built b = Sweep(CPenStyle::ePenOval45, {0, 0}, {10, 0}, 2, 2);
    EXPECT_EQ(GR_OvalShapeBuilder::GetTableComputations(), before + 1);
    // Other points and sizes with the same style need no new table: it depends on angle and squash
    // alone and is scaled for each sweep.
    Sweep(CPenStyle::ePenOval45, {5, 5}, {0, 1}, 1, 3);
    EXPECT_EQ(GR_OvalShapeBuilder::GetTableComputations(), before + 1);

    // The outline is the 28 scaled table points plus four tangent points,
    // all on one of the two ellipses.
    EXPECT_EQ(b.outline().size(), 32u);
    // The smaller ellipse lies inside the larger, so the 28 points of the size 4 remain. The first
    // is 4 to the right of the centre; the eighth, a quarter turn on, is 4 / 4 = 1 away.
    Built nested = Sweep(CPenStyle::ePenOval0, {3, 3}, {3, 3}, 1, 4);
    ASSERT_EQ(nested.outline().size(), 28u);
    EXPECT_NEAR(nested.outline()[0].x, 3 + 4, 1e-5);
    EXPECT_NEAR(nested.outline()[7].y, 3 + 1, 1e-5) << "the short axis is the size over the squash";
}

TEST(GR_ShapeBuilderList, brush_shape_draws_each_sweep_at_once)
{
    RecordingCanvas canvas;
    CGraphicOps ops;
    ops.RendPart()->SetVisualCanvas(&canvas);
    // Clears the log so that the count below covers what this draw call puts on the canvas.
    canvas.ClearLogs();
    GR_ShapeBuilderList::Instance().GetShape(CPenStyle::ePenCircle)->draw(ops, {0, 0}, {4, 0}, 1, 2);
    ASSERT_EQ(canvas.primitives.size(), 2u) << "the tip and its centre line, drawn on the context's canvas";
    EXPECT_EQ(canvas.primitives[0].kind, unsigned(VS_CanvasObjBuilder::kTriangleFan));
    EXPECT_EQ(canvas.primitives[1].vertices, (Outline{{0, 0, 0}, {4, 0, 0}}));
}

namespace {
// Paints a pen style's preview onto a display bitmap through a device context.
QImage Preview(CPenStyle::PenStyleEnum style, unsigned long outer, unsigned long inner)
{
    PL_Bitmap bitmap = PL_Bitmap::CreateDisplayBitmap(40, 40);
    EXPECT_TRUE(bitmap.IsValid());
    bitmap.GetQPixmap()->fill(Qt::white);
    {
        // The inner block ends the device context and its painter before the pixmap is read below.
        PL_DeviceContext dc;
        dc.Create(bitmap);
        QPainter* p = dc.GetPainter();
        // A pen and brush that the preview itself has no reason to use, so the checks after
        // drawing notice if either is not put back.
        p->setPen(QPen(Qt::green, 3));
        p->setBrush(QBrush(Qt::yellow));
        UT_Rect rect(0, 0, 39, 39);
        GR_ShapeBuilderList::Instance().GetShape(style)->drawPreview(dc, rect, outer, inner, 0.6f, 0.1f);
        EXPECT_EQ(p->pen().color(), QColor(Qt::green)) << "pen restored";
        EXPECT_EQ(p->pen().width(), 3);
        EXPECT_EQ(p->brush().color(), QColor(Qt::yellow)) << "brush restored";
        EXPECT_TRUE(p->transform().isIdentity());
    }
    return bitmap.GetQPixmap()->toImage();
}

QRgb At(QImage const& img, int x, int y)
{
    // Drops the alpha byte, so pixels can be compared with plain 0xRRGGBB values.
    return img.pixel(x, y) & 0xFFFFFF;
}
} // namespace

TEST(GR_ShapeBuilderList, previews_show_the_tip_in_both_colours)
{
    unsigned long const red = 0x0000FF; // 0x00BBGGRR
    unsigned long const blue = 0xFF0000;
    // Qt keeps red in the high byte and the arguments above keep it in the low one. The same
    // colour is therefore 0xFF0000 here and 0x0000FF there.
    QRgb const qred = 0xFF0000, qblue = 0x0000FF, white = 0xFFFFFF;

    QImage circle = Preview(CPenStyle::ePenCircle, red, blue);
    EXPECT_EQ(At(circle, 20, 20), qblue) << "inner disc";
    // 13 pixels above the centre: outside the inner disc but still inside the outer one.
    EXPECT_EQ(At(circle, 20, 7), qred) << "outer ring";
    EXPECT_EQ(At(circle, 1, 1), white) << "outside the disc";

    QImage square = Preview(CPenStyle::ePenSquare, red, blue);
    EXPECT_EQ(At(square, 20, 20), qblue);
    EXPECT_EQ(At(square, 5, 5), qred) << "square corners are filled";
    EXPECT_EQ(At(square, 0, 0), white);

    QImage nib = Preview(CPenStyle::ePenNib0, red, blue);
    EXPECT_EQ(At(nib, 20, 20), qblue) << "inner stroke across the centre";
    // 15 pixels left of the centre, beyond the inner stroke's end. The same distance above the
    // centre is blank, because at angle 0 the nib is level.
    EXPECT_EQ(At(nib, 5, 20), qred) << "outer stroke reaches further out";
    EXPECT_EQ(At(nib, 20, 5), white);

    QImage oval = Preview(CPenStyle::ePenOval0, red, blue);
    EXPECT_EQ(At(oval, 20, 20), qblue);
    EXPECT_EQ(At(oval, 20, 5), white) << "the ellipse is a quarter as high as wide";
    EXPECT_EQ(At(oval, 4, 20), qred);
}

namespace {
// True when the closed outline turns one way only (collinear steps allowed).
bool IsConvex(Outline const& o)
{
    // Stays 0 until the first real turn, which sets the direction that the remaining turns must
    // share.
    int sign = 0;
    size_t n = o.size();
    for (size_t i = 0; i < n; ++i) {
        // Takes three vertices in a row. The remainder wraps the indices, so the corners at the
        // closing edge are checked too.
        VS_Vector const& a = o[i];
        VS_Vector const& b = o[(i + 1) % n];
        VS_Vector const& c = o[(i + 2) % n];
        double cross = double(b.x - a.x) * (c.y - b.y) - double(b.y - a.y) * (c.x - b.x);
        // A value this small comes from a straight step or a repeated vertex. Its sign would be
        // rounding noise and could report a false dent.
        if (std::fabs(cross) < 1e-6)
            continue;
        int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return false;
        sign = s;
    }
    return true;
}
} // namespace

TEST(GR_ShapeBuilderList, round_tips_sweep_convex_outlines_in_every_direction)
{
    for (auto style : {CPenStyle::ePenCircle, CPenStyle::ePenOval0, CPenStyle::ePenOval90, CPenStyle::ePenOval45,
                       CPenStyle::ePenOval135}) {
        for (int deg = 0; deg < 360; deg += 15) {
            // The centres lie 30 apart, more than the largest size of 6, so neither tip can
            // contain the other and the outline has 32 vertices in every direction.
            GR_Point2d p2(30 * std::cos(deg * M_PI / 180), 30 * std::sin(deg * M_PI / 180));
            // Equal, growing and shrinking sizes. The circle runs through all three, so its
            // tangents are also tested when they are not parallel to the motion.
            for (auto [a, b] : {std::pair{3.0, 3.0}, std::pair{2.0, 5.0}, std::pair{6.0, 1.5}}) {
                // The oval's tangent points are those of tangents parallel to
                // the motion: its hull is exact for equal sizes only.
                if (style != CPenStyle::ePenCircle && a != b)
                    continue;
                Built built = Sweep(style, {0, 0}, p2, a, b);
                EXPECT_EQ(built.outline().size(), 32u);
                EXPECT_TRUE(IsConvex(built.outline()))
                    << "style " << style << " at " << deg << " sizes " << a << ", " << b;
            }
        }
    }
}
