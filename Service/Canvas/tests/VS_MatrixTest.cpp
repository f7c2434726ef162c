/*
 * Pins down the matrix conventions, the packing of colours and the numbering of ids. Vectors are
 * rows multiplied from the left, so the left factor of a product acts first and translation sits
 * in elements 12 to 14. Expected values are worked out by hand and compared within a small
 * tolerance, while matrix equality itself is bitwise and serves where a result must be exact. The
 * id test resets the canvas layer first, because its counters are shared.
 */
#include "Service/Canvas/VS_CanvasObjId.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_MatrixBits.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Canvas/VS_UniqueID.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace {

// Elements are given row by row. A shorter list leaves the rest zero; more than sixteen values
// would run past the array.
VS_Matrix Of(std::initializer_list<float> values)
{
    float m[16] = {};
    std::copy(values.begin(), values.end(), m);
    return VS_Matrix(m);
}

void ExpectElements(VS_Matrix const& got, std::initializer_list<float> want, char const* name)
{
    int i = 0;
    for (float w : want) {
        EXPECT_NEAR(got.m[i], w, 1e-6) << name << " element " << i;
        ++i;
    }
}

void ExpectPoint(VS_Vector const& got, VS_Vector const& want, char const* name)
{
    EXPECT_NEAR(got.x, want.x, 1e-5) << name;
    EXPECT_NEAR(got.y, want.y, 1e-5) << name;
    EXPECT_NEAR(got.z, want.z, 1e-5) << name;
}

} // namespace

TEST(VS_Matrix, products_apply_the_left_matrix_first)
{
    VS_Matrix m;
    // (1,1) moves to (2,3) and is then scaled to (4,9). Scaling first would give (3,5).
    m.Translate(VS_Vector{1, 2, 0}).Scale(2, 3, 1);
    ExpectPoint(m.TransformVector(VS_Vector{1, 1, 0}), {4, 9, 0}, "steps");
    VS_Matrix t, s;
    t.TranslateMatrix(1, 2, 0);
    s.ScaleMatrix(2, 3, 1);
    ExpectPoint((t * s).TransformVector(VS_Vector{1, 1, 0}), {4, 9, 0}, "product");
    // A direction takes no translation, so only the scale acts on it.
    ExpectPoint(m.TransformFloatingVector(VS_Vector{1, 1, 0}), {2, 3, 0}, "direction");
    ExpectPoint(VS_Matrix().TranslateMatrix(1, 2, 3).TransformVector(VS_Vector()), {1, 2, 3}, "translation");

    // On a rotation, Translate acts after it.
    VS_Matrix r;
    r.RotateZMatrix(float(std::numbers::pi / 2)).Translate(10, 0, 0);
    // The quarter turn takes (1,0) to (0,-1), then 10 is added to x. Translating first would end
    // at (0,-11).
    ExpectPoint(r.TransformVector(VS_Vector{1, 0, 0}), {10, -1, 0}, "rotation then translation");
}

TEST(VS_Matrix, a_product_into_one_of_its_operands_is_still_the_product)
{
    const VS_Matrix a = Of({1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1});
    const VS_Matrix b = Of({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 0, 7, 8, 9, 1});
    const VS_Matrix product = a * b;
    VS_Matrix left = a, right = b;
    // The first product row starts 1x0 + 2x(-1) = -2, then 1x1 + 2x0 = 1. Writing -2 over the
    // source before the second sum would turn that 1 into -2, so the operands must be read before
    // they are overwritten.
    left.MatrixMult(left, b);
    right.MatrixMult(a, right);
    EXPECT_EQ(left, product);
    EXPECT_EQ(right, product);
    VS_Matrix square = a;
    square.MatrixMult(square, square);
    EXPECT_EQ(square, a * a);
}

TEST(VS_Matrix, the_inverse_refuses_singular_matrices_and_leaves_the_target_unchanged)
{
    struct Case
    {
        char const* name;
        VS_Matrix source;
    };
    // The first matrix has an inverse on paper, but its second row holds nothing larger than 1e-19
    // and is refused as too small. In the second, subtracting one equal row from the other leaves
    // no pivot.
    const Case cases[] = {
        {"a row below 1e-18", Of({1, 0, 0, 0, 1e-19f, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"a zero pivot (two equal rows)", Of({1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1})},
    };
    for (Case const& c : cases) {
        // Filled with sevens so that even a partial write before the refusal would show.
        VS_Matrix target = Of({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
        const VS_Matrix before = target;
        EXPECT_FALSE(target.MatrixInverse(c.source)) << c.name;
        EXPECT_EQ(target, before) << c.name;
    }
}

TEST(VS_Matrix, the_inverse_may_overwrite_its_source)
{
    VS_Matrix m;
    m.RotateZMatrix(0.3f).Scale(2, 4, 1).Translate(VS_Vector{3, -5, 0});
    // The call below destroys its source, so a copy is needed to check the result against.
    const VS_Matrix original = m;
    ASSERT_TRUE(m.MatrixInverse(m));
    ExpectPoint(m.TransformVector(original.TransformVector(VS_Vector{1.5f, -2.0f, 0.25f})), {1.5f, -2.0f, 0.25f},
                "round trip");
    const VS_Matrix identity = original * m;
    ExpectElements(identity, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "product with the inverse");
}

TEST(VS_Matrix, a_quarter_turn_maps_x_to_minus_y_and_y_to_x)
{
    VS_Matrix r;
    r.RotateZMatrix(float(std::numbers::pi / 2));
    ExpectPoint(r.TransformVector(VS_Vector{1, 0, 0}), {0, -1, 0}, "x axis");
    ExpectPoint(r.TransformVector(VS_Vector{0, 1, 0}), {1, 0, 0}, "y axis");
}

TEST(VS_Matrix, decomposes_a_mirrored_scale_without_rotation)
{
    VS_Vector scale;
    // Starts away from 0, so the zero expected below has to be written by the call.
    float angle = 1.0f;
    VS_Matrix().ScaleMatrix(-2, 3, 1).GetScalingAndRotation(scale, angle);
    EXPECT_EQ(scale, VS_Vector(-2, 3, 1));
    EXPECT_EQ(angle, 0.0f);

    VS_Matrix turned;
    // Rotation after the scale keeps the lengths of the matrix rows at 2 and 3, which is why scale
    // and angle can be told apart again.
    turned.ScaleMatrix(2, 3, 1).RotateZ(0.5f);
    turned.GetScalingAndRotation(scale, angle);
    EXPECT_NEAR(scale.x, 2.0f, 1e-5);
    EXPECT_NEAR(scale.y, 3.0f, 1e-5);
    EXPECT_NEAR(angle, 0.5f, 1e-6);
}

TEST(VS_Matrix, a_view_straight_down_minus_z_is_a_translation_by_minus_the_eye)
{
    const VS_Vector eye(3, -4, 50);
    VS_Matrix v;
    v.ViewMatrix(eye, eye + VS_Vector(0, 0, -1), VS_Vector(0, 1, 0), 0.0f);
    // Looking down minus z with y up needs no rotation, so the upper part is the identity and the
    // last row is the negated eye.
    ExpectElements(v, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, 4, -50, 1}, "look-at");

    VS_Matrix rolled;
    rolled.ViewMatrix(eye, eye + VS_Vector(0, 0, -1), VS_Vector(0, 1, 0), float(std::numbers::pi / 2));
    // The roll takes x to plus y, the opposite sense to RotateZMatrix, which takes x to minus y.
    ExpectPoint(rolled.TransformVector(eye + VS_Vector(1, 0, 0)), {0, 1, 0}, "rolled a quarter turn");
}

TEST(VS_Matrix, ortho_and_frustum_come_out_element_by_element)
{
    VS_Matrix ortho;
    // The arguments run left, right, top, bottom, near, far. Both spans are 8, giving 2/8 = 0.25;
    // depth gives -2/10 = -0.2 and -(11 + 1)/10 = -1.2.
    ortho.OrthoMatrix(-2, 6, 5, -3, 1, 11);
    ExpectElements(ortho, {0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, -0.2f, 0, -0.5f, -0.25f, -1.2f, 1}, "ortho");

    VS_Matrix frustum;
    frustum.FrustumMatrix(-1, 3, 2, -2, 1, 3);
    // The near plane at 1 and spans of 4 give 2/4 = 0.5, and the off-centre x range adds (3 - 1)/4
    // = 0.5 in element 8. Element 11 makes w equal to -z, so z = -1 gives w = 1.
    ExpectElements(frustum, {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0.5f, 0, -2, -1, 0, 0, -3, 0}, "frustum");
    EXPECT_TRUE(frustum.TransformVectorWouldFail(VS_Vector(0, 0, 0))) << "w of the eye point is 0";
    EXPECT_FALSE(frustum.TransformVectorWouldFail(VS_Vector(0, 0, -1)));
}

TEST(VS_Matrix, skews_and_plane_transforms)
{
    const float a = 0.25f;
    // The skewed axis is turned and keeps its length, so y shrinks to 2 cos a, about 1.94. A plain
    // shear would leave it at 2.
    ExpectPoint(VS_Matrix().SkewX(a).TransformVector(VS_Vector(1, 2, 0)), {1 + 2 * std::sin(a), 2 * std::cos(a), 0},
                "skew x");
    ExpectPoint(VS_Matrix().SkewY(a).TransformVector(VS_Vector(1, 2, 0)), {std::cos(a), 2 + std::sin(a), 0}, "skew y");

    VS_Matrix m;
    m.ScaleMatrix(2, 2, 1).Translate(5, 6, 0);
    double x = 0, y = 0;
    m.TransformVector2D(1, 1, &x, &y);
    EXPECT_DOUBLE_EQ(x, 7.0);
    EXPECT_DOUBLE_EQ(y, 8.0);
    m.TransformFloatingVector2d(1, 1, &x, &y);
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_DOUBLE_EQ(y, 2.0);
    EXPECT_EQ(m.GetTranslation(), VS_Vector(5, 6, 0));
    EXPECT_EQ(m.GetScaling(), VS_Vector(2, 2, 1));
}

TEST(VS_Matrix, equality_is_bitwise)
{
    // Ordinary float comparison gives the opposite answer in both cases: it takes 0 and -0 as
    // equal and a NaN as unequal to itself.
    VS_Matrix a, b;
    b.m[5] = -0.0f;
    a.m[5] = 0.0f;
    EXPECT_NE(a, b);
    a.m[5] = b.m[5] = std::nanf("");
    EXPECT_EQ(a, b);
}

TEST(VS_Matrix, a_matrix_said_to_survive_the_identity_comes_back_bitwise_from_either_product)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Case
    {
        char const* name;
        VS_Matrix m;
        bool survives;
    };
    // In the row of negatives, the product with the identity on the right keeps -0, as all its
    // terms are -0. With the identity on the left, the term 0 x 1 from the next row turns it to
    // +0. An infinity times a zero of the identity gives NaN.
    const Case cases[] = {
        {"a placement", VS_Matrix().ScaleMatrix(0.5f, -2.0f, 1.0f).Translate(3.0f, -7.5f, -6000.0f), true},
        {"denormals and +0", Of({tiny, 0, 0, 0, 0, -tiny, 0, 0, 0, 0, 1, 0, 1e30f, -1e-30f, 0, 1}), true},
        // -0 beside a positive entry: the product's +0 term turns it to +0.
        {"-0 in a row with positives", Of({1, -0.0f, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), false},
        {"-0 in a row of negatives", Of({-1, -0.0f, -2, -3, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), false},
        {"infinite", Of({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, inf, 0, 1}), false},
        {"NaN", Of({1, 0, 0, 0, 0, nan, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), false},
    };
    const VS_Matrix identity;
    for (Case const& c : cases) {
        EXPECT_EQ(VS_SurvivesIdentityProduct(c.m), c.survives) << c.name;
        if (c.survives) {
            EXPECT_EQ(VS_Matrix().MatrixMult(c.m, identity), c.m) << c.name;
            EXPECT_EQ(VS_Matrix().MatrixMult(identity, c.m), c.m) << c.name;
        }
    }
    // Picks the row with positives by its index, so cases added before it shift this check.
    EXPECT_NE(VS_Matrix().MatrixMult(cases[2].m, identity), cases[2].m) << "the product changes -0 there";

    // Random entries, a few of them awkward.
    std::mt19937 random(80);
    std::uniform_real_distribution<float> value(-1e4f, 1e4f);
    const float awkward[] = {0.0f, -0.0f, inf, -inf, nan, tiny, -tiny, 3e38f};
    int survived = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        VS_Matrix m;
        // One entry in 24 is awkward on average, so about half of the matrices, (23/24)^16 = 0.51,
        // have none.
        for (float& f : m.m)
            f = random() % 24 == 0 ? awkward[random() % 8] : value(random);
        if (!VS_SurvivesIdentityProduct(m))
            continue;
        ++survived;
        ASSERT_EQ(VS_Matrix().MatrixMult(m, identity), m) << trial;
        ASSERT_EQ(VS_Matrix().MatrixMult(identity, m), m) << trial;
    }
    // The bounds make sure that both answers of the predicate came up often; without them the loop
    // could pass by skipping everything.
    EXPECT_GT(survived, 200);
    EXPECT_LT(survived, 1900);
}

TEST(VS_RGBA, packs_red_lowest_and_swaps_red_with_blue)
{
    const VS_RGBA c(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c.Packed(), 0x44332211u);
    EXPECT_EQ(VS_RGBA::FromPacked(0x44332211u), c);
    EXPECT_EQ(sizeof(VS_RGBA), 4u);
    EXPECT_EQ(SwapColor(c), VS_RGBA(0x33, 0x22, 0x11, 0x44));
    EXPECT_EQ(SwapColor(SwapColor(c)), c);
}

TEST(VS_Ids, both_counters_start_at_1_and_count_apart)
{
    ResetCanvasLayerForTests();
    EXPECT_EQ(CanvasTestIds::Get(VS_CanvasObjIdFriend::GetUniqueId()), 1);
    EXPECT_EQ(CanvasTestIds::Get(VS_CanvasObjIdFriend::GetUniqueId()), 2);
    const VS_UniqueID a, b;
    EXPECT_EQ(a.Value(), 1u);
    EXPECT_EQ(b.Value(), 2u);
    // Still 3 after two VS_UniqueID objects were made, so those draw on a counter of their own.
    EXPECT_EQ(CanvasTestIds::Get(VS_CanvasObjIdFriend::GetUniqueId()), 3);
    EXPECT_FALSE(VS_CanvasObjId().IsValid());
    EXPECT_TRUE(CanvasTestIds::Make(3) == CanvasTestIds::Make(3));
    EXPECT_TRUE(CanvasTestIds::Make(3) < CanvasTestIds::Make(4));
}
