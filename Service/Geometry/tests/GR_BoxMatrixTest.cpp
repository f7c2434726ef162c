/*
 * Checks the plane geometry types: boxes whose sides are each open or closed, affine matrices,
 * angle ordering of vectors, and rounding to integers. A box grows point by point and remembers
 * for each side whether the point that set it belongs to the box; the overlap and containment
 * tests depend on that record. The matrix tests fix the order in which steps combine and how
 * singular input is reported. Expected values are exact where the arithmetic is, and carry
 * tolerances where rotation or inversion rounds.
 */
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_Rect2d.h"
#include "Service/Geometry/MathMatrix.h"
#include "Service/Geometry/QUMaths.h"

#include <gtest/gtest.h>

#include <cmath>

using K = GR_Constants;

TEST(GR_Box2d, keeps_the_kind_of_the_point_that_set_each_side)
{
    GR_Box2d box;
    box.Add(GR_Point2d(0, 0), K::kClosed);
    box.Add(GR_Point2d(1, 1), K::kOpen);
    EXPECT_EQ(box.m_kind[GR_Box2d::kMinX], K::kClosed);
    EXPECT_EQ(box.m_kind[GR_Box2d::kMinY], K::kClosed);
    EXPECT_EQ(box.m_kind[GR_Box2d::kMaxX], K::kOpen);
    EXPECT_EQ(box.m_kind[GR_Box2d::kMaxY], K::kOpen);
    box.Add(GR_Point2d(1, 0.5), K::kOpen); // equal to the open side: no change
    EXPECT_EQ(box.m_kind[GR_Box2d::kMaxX], K::kOpen);
    // Equal to the open sides at 1, but closed. A closed point on the same value closes the side
    // without moving it, while the open point before it changed nothing.
    box.Add(GR_Point2d(1, 1), K::kClosed);
    EXPECT_EQ(box.m_kind[GR_Box2d::kMaxX], K::kClosed);
    EXPECT_EQ(box.m_kind[GR_Box2d::kMaxY], K::kClosed);
    EXPECT_EQ(box.m_max, GR_Point2d(1, 1));
}

TEST(GR_Box2d, open_point_moves_only_one_side_per_axis)
{
    GR_Box2d box;
    // The first point sets all four sides, so each takes its kind.
    box.Add(GR_Point2d(5, 5), K::kOpen);
    for (auto k : box.m_kind)
        EXPECT_EQ(k, K::kOpen);
    // x = 3 lies below the minimum and y = 7 above the maximum, so each axis moves one side and
    // the opposite one stays at 5.
    box.Add(GR_Point2d(3, 7), K::kOpen);
    EXPECT_EQ(box.m_min, GR_Point2d(3, 5));
    EXPECT_EQ(box.m_max, GR_Point2d(5, 7));
}

TEST(GR_Box2d, touching_boxes_overlap_only_where_both_sides_are_closed)
{
    // Boxes built from two corners have closed sides. These two share the edge x = 1, which counts
    // as overlap until one of the touching sides is open.
    GR_Box2d a(GR_Point2d(0, 0), GR_Point2d(1, 1));
    GR_Box2d b(GR_Point2d(1, 0), GR_Point2d(2, 1));
    EXPECT_TRUE(a.IsIntersecting(b));
    EXPECT_TRUE(b.IsIntersecting(a));
    b.m_kind[GR_Box2d::kMinX] = K::kOpen;
    EXPECT_FALSE(a.IsIntersecting(b));
    EXPECT_FALSE(b.IsIntersecting(a));
    EXPECT_FALSE(a.IsIntersecting(GR_Box2d()));
}

TEST(GR_Box2d, union_takes_closed_sides_on_equal_values)
{
    GR_Box2d a(GR_Point2d(0, 0), GR_Point2d(1, 1));
    a.m_kind[GR_Box2d::kMaxX] = K::kOpen;
    // Its right side is also at x = 1 but closed, so the union closes that side. Its lower side at
    // -1 extends the box.
    GR_Box2d b(GR_Point2d(0.5, -1), GR_Point2d(1, 0.5));
    a.Add(b);
    EXPECT_EQ(a.m_min, GR_Point2d(0, -1));
    EXPECT_EQ(a.m_max, GR_Point2d(1, 1));
    EXPECT_EQ(a.m_kind[GR_Box2d::kMaxX], K::kClosed);
    GR_Box2d empty;
    // Adding to an empty box must take over the other box as it is, without mixing in the bounds
    // of the empty one.
    empty.Add(a);
    EXPECT_FALSE(empty.IsEmpty());
    EXPECT_EQ(empty.m_min, a.m_min);
}

TEST(GR_Box2d, measures_distance_clip_and_rectangle)
{
    const GR_Box2d box(GR_Point2d(0, 0), GR_Point2d(10, 10));
    // The nearest point is the corner (0, 0), with offsets 3 and 4, so the distance is 5. Beside
    // an edge a single axis counts, and inside the box the distance is 0.
    EXPECT_DOUBLE_EQ(box.GetDistance(GR_Point2d(-3, -4)), 5.0);
    EXPECT_DOUBLE_EQ(box.GetDistanceSq(GR_Point2d(-3, -4)), 25.0);
    EXPECT_DOUBLE_EQ(box.GetDistance(GR_Point2d(12, 5)), 2.0);
    EXPECT_DOUBLE_EQ(box.GetDistance(GR_Point2d(5, 5)), 0.0);
    // An empty box reports 0, so a distance of 0 alone does not prove that the point lies inside.
    EXPECT_DOUBLE_EQ(GR_Box2d().GetDistance(GR_Point2d(100, 100)), 0.0);
    EXPECT_EQ(box.GetClip(GR_Point2d(3, 4)), GR_Point2d(3, 4));
    // Each axis is limited on its own: -3 rises to 0 and 14 falls to 10.
    EXPECT_EQ(box.GetClip(GR_Point2d(-3, 14)), GR_Point2d(0, 10));
    EXPECT_EQ(box.GetCenter(), GR_Point2d(5, 5));
    // The corners of a rectangle may come in any order; the box sorts them per axis.
    const GR_Box2d fromRect = GR_Rect2d(GR_Point2d(2, 1), GR_Point2d(-1, 3)).GetBox();
    EXPECT_EQ(fromRect.m_min, GR_Point2d(-1, 1));
    EXPECT_EQ(fromRect.m_max, GR_Point2d(2, 3));
    const GR_Rect2d r = GR_Box2d(GR_Point2d(0.1, 0), GR_Point2d(1, 1)).GetRect();
    // The rectangle narrows its coordinates to float, so 0.1 comes back as the nearest float.
    EXPECT_EQ(r.m_p1.x, double(0.1f));
}

TEST(GR_Matrix2x3, appends_steps_after_the_existing_transform)
{
    GR_Matrix2x3 m;
    // Translate runs first and Scale acts on its result, so the offset (1, 2) is scaled as well
    // and becomes (2, 6).
    m.Translate(GR_Vector2d(1, 2)).Scale(GR_Vector2d(2, 3));
    EXPECT_EQ(m, GR_Matrix2x3(2, 0, 0, 3, 2, 6));
    const GR_Point2d p = GR_Matrix2x3::CreateRotate(M_PI / 2).Transform(GR_Point2d(1, 0));
    EXPECT_NEAR(p.x, 0.0, 1e-15);
    EXPECT_NEAR(p.y, 1.0, 1e-15);
    GR_Matrix2x3 t = GR_Matrix2x3::CreateTranslate(GR_Vector2d(1, 0));
    // The rotation follows the translation and turns the offset (1, 0) into (0, 1). A positive
    // angle turns x towards y.
    t.Rotate(M_PI / 2);
    EXPECT_NEAR(t.tx, 0.0, 1e-15);
    EXPECT_NEAR(t.ty, 1.0, 1e-15);
}

TEST(GR_Matrix2x3, identity_test_is_exact_while_equality_is_bitwise)
{
    GR_Matrix2x3 m;
    // Far below any usual tolerance, yet still enough to make the matrix not an identity.
    m.b = 1e-17;
    EXPECT_FALSE(m.IsIdentity());
    GR_Matrix2x3 z;
    // Negative zero equals zero as a number, so the identity test passes, but its bits differ, so
    // equality fails.
    z.tx = -0.0;
    EXPECT_TRUE(z.IsIdentity());
    EXPECT_FALSE(z == GR_Matrix2x3());
}

TEST(GR_Matrix2x3, inverse_of_a_singular_matrix_fails_and_keeps_the_target)
{
    GR_Matrix2x3 target(7, 7, 7, 7, 7, 7);
    // The determinant is 2 * 0 - 0 * 0 = 0, so there is no inverse, and the target must keep its
    // sevens.
    EXPECT_FALSE(target.MatrixInverse(GR_Matrix2x3(2, 0, 0, 0, 1, 1)));
    EXPECT_EQ(target, GR_Matrix2x3(7, 7, 7, 7, 7, 7));
    // Undoing a scale of (2, 4) followed by a shift of (2, 4) gives scales 0.5 and 0.25 and a
    // shift of -2 * 0.5 = -1 and -4 * 0.25 = -1.
    ASSERT_TRUE(target.MatrixInverse(GR_Matrix2x3(2, 0, 0, 4, 2, 4)));
    EXPECT_DOUBLE_EQ(target.a, 0.5);
    EXPECT_DOUBLE_EQ(target.d, 0.25);
    EXPECT_DOUBLE_EQ(target.tx, -1.0);
    EXPECT_DOUBLE_EQ(target.ty, -1.0);
}

TEST(GR_Vector2d, orders_by_signed_angle)
{
    // The angles run from below zero up to and including 180 degrees: (0, -1) is at -90, (1, 0) at
    // 0, (0, 1) at 90, and (-1, 0) comes last at 180.
    const GR_Vector2d::VectorLessSignedAngle less;
    EXPECT_TRUE(less(GR_Vector2d(0, -1), GR_Vector2d(1, 0)));
    EXPECT_TRUE(less(GR_Vector2d(1, 0), GR_Vector2d(0, 1)));
    EXPECT_TRUE(less(GR_Vector2d(1, 0), GR_Vector2d(-1, 0)));
    EXPECT_FALSE(less(GR_Vector2d(-1, 0), GR_Vector2d(0, 1)));
    // A vector is not less than itself, as standard sorting and ordered containers require of a
    // comparison.
    EXPECT_FALSE(less(GR_Vector2d(1, 1), GR_Vector2d(1, 1)));
}

TEST(GR_Vector2d, in_between_follows_the_counter_clockwise_sweep)
{
    const GR_Vector2d::VectorInBetweenAngle between;
    struct Row
    {
        GR_Vector2d first, middle, last;
        bool expected;
        const char* name;
    };
    // The first direction is included and the last is not. From (1, 0) counter-clockwise to (0,
    // -1) is 270 degrees, so (-1, 0) at 180 lies inside and (1, -1) at 315 outside. A zero middle
    // is refused, while a zero first or last still allows a match.
    const Row rows[] = {
        {{1, 0}, {1, 1}, {0, 1}, true, "inside the quarter"},
        {{1, 0}, {1, 0}, {0, 1}, true, "on the first"},
        {{1, 0}, {0, 1}, {0, 1}, false, "on the last"},
        {{1, 0}, {1, -1}, {0, 1}, false, "before the first"},
        {{1, 0}, {-1, 0}, {0, -1}, true, "three quarters sweep"},
        {{1, 0}, {1, -1}, {0, -1}, false, "outside three quarters"},
        {{1, 0}, {0, 0}, {0, 1}, false, "zero middle"},
        {{0, 0}, {1, 1}, {0, 1}, true, "zero first"},
        {{1, 0}, {1, 1}, {0, 0}, true, "zero last"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(between(r.first, r.middle, r.last), r.expected) << r.name;
}

TEST(Math_Matrix4x4, identity_shortcuts_and_singularity)
{
    const Math::Matrix4x4 id{Math::Matrix2x3()};
    EXPECT_TRUE(id.identity);
    EXPECT_TRUE(id.getInverse().identity);
    Math::Matrix4x4 zeroRow;
    // The flag is separate from the elements and getInverse has a shortcut for the identity, so it
    // is cleared before a row is zeroed.
    zeroRow.identity = false;
    zeroRow.m[4] = zeroRow.m[5] = zeroRow.m[6] = zeroRow.m[7] = 0.0;
    EXPECT_THROW(zeroRow.getInverse(), Math::Matrix4x4::Singularity);
}

TEST(Math_Matrix4x4, inverse_undoes_an_affine_transform)
{
    // The two vectors give the determinant 2 * 3 - (-1) * 1 = 7, so an inverse exists.
    Math::Matrix2x3 t(Math::Vector2d{2, 1}, Math::Vector2d{-1, 3}, Math::Point2d{5, -7});
    const Math::Matrix4x4 m(t);
    const Math::Matrix4x4 inv = m.getInverse();
    // The right-hand product is applied first, so the point goes through m and then back through
    // the inverse.
    const Math::Point3d p = inv * (m * Math::Point3d{1.5, -2.25, 0});
    EXPECT_NEAR(p.x, 1.5, 1e-12);
    EXPECT_NEAR(p.y, -2.25, 1e-12);
    const Math::Matrix2x3 back = m.getTransform2d();
    EXPECT_DOUBLE_EQ(back.tx, 5);
    EXPECT_DOUBLE_EQ(back.c, -1);
}

TEST(QUMaths, ceiling_and_degrees)
{
    EXPECT_EQ(QUMaths::iceiling(2.0), 2);
    EXPECT_EQ(QUMaths::iceiling(2.1), 3);
    // Rounding goes towards positive infinity, so -2.5 becomes -2 and not -3.
    EXPECT_EQ(QUMaths::iceiling(-2.5), -2);
    EXPECT_DOUBLE_EQ(QUMaths::convertDegreesToRadians(180.0), M_PI);
}

TEST(GR_Box2d, integer_rectangle_rounds_outward)
{
    // The lower corner rounds down and the upper one up, so the integer rectangle covers the whole
    // box: (0.2, -0.2) becomes (0, -1) and (1.1, 2.0) becomes (2, 2).
    const auto r = GR_Box2d(GR_Point2d(0.2, -0.2), GR_Point2d(1.1, 2.0)).GetIntegerRect();
    EXPECT_EQ(r.first, UT_Point(0, -1));
    EXPECT_EQ(r.second, UT_Point(2, 2));
}

TEST(GR_Vector2d, rounds_halves_up_to_device_points)
{
    struct Row
    {
        double v;
        int expected;
    };
    // A half goes up for negative values as well, so -0.5 becomes 0 and -1.5 becomes -1, where
    // rounding away from zero would give -1 and -2.
    for (const Row r : {Row{0.5, 1}, Row{-0.5, 0}, Row{-1.5, -1}, Row{2.49, 2}}) {
        UT_Point p;
        GR_Vector2d(r.v, r.v).RoundToUTPoint(p);
        EXPECT_EQ(p, UT_Point(r.expected, r.expected)) << r.v;
    }
}

TEST(GR_Box2d, contains_points_and_boxes_up_to_its_closed_sides)
{
    GR_Box2d box;
    EXPECT_FALSE(box.IsContaining(GR_Point2d(0, 0))) << "empty";
    box.Add(GR_Point2d(0, 0), GR_Constants::kClosed);
    // The upper sides are open, so points with x = 10 or y = 10 are outside while those on the
    // lower sides are inside.
    box.Add(GR_Point2d(10, 10), GR_Constants::kOpen);
    EXPECT_TRUE(box.IsContaining(GR_Point2d(0, 5)));
    EXPECT_FALSE(box.IsContaining(GR_Point2d(10, 5))) << "open side";
    const GR_Box2d touchingLow(GR_Point2d(0, 0), GR_Point2d(5, 5));
    const GR_Box2d touchingHigh(GR_Point2d(5, 5), GR_Point2d(10, 10));
    EXPECT_TRUE(box.IsContaining(touchingLow));
    // Equal bounds are not enough: the inner box includes its edge at 10, which the outer one
    // leaves out. The fully closed box at the end accepts the same inner box.
    EXPECT_FALSE(box.IsContaining(touchingHigh)) << "a closed side on an open one";
    EXPECT_FALSE(box.IsContaining(GR_Box2d()));
    EXPECT_TRUE(GR_Box2d(GR_Point2d(0, 0), GR_Point2d(10, 10)).IsContaining(touchingHigh));
}
