/*
 * Exercises the matrix, hierarchy and search helpers of SP_Utils, then the box operations of
 * SP_Cube. The matrix tests compose a standard matrix and check it by a round trip, either against
 * its inverse or by extracting the components and composing again. The hierarchy tests share a
 * fixture that fills one scene with pegs, bones and a skeleton, links them through the composition
 * order and gives them offsets and turns. Its values are chosen so that expected positions can be
 * worked out by hand.
 */
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Deform.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Cube.h"
#include "Service/Scene/SP_Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Uses the non-fatal EXPECT_NEAR, so one failing comparison lists each of the 16 elements that is
// off, labelled with the text in what.
void ExpectNear(VS_Matrix const& a, VS_Matrix const& b, float tolerance, const char* what)
{
    for (int n = 0; n < 16; ++n)
        EXPECT_NEAR(a.m[n], b.m[n], tolerance) << what << " element " << n;
}

} // namespace

TEST(SP_Utils, the_standard_matrix_times_its_inverse_is_the_identity)
{
    // The fixed seed repeats the same 40 cases on each run, so a failure can be reproduced.
    std::mt19937 random(61);
    std::uniform_real_distribution<float> position(-500.0f, 500.0f), angle(-720.0f, 720.0f), scale(0.2f, 3.0f);
    for (int n = 0; n < 40; ++n) {
        const VS_Vector p(position(random), position(random), position(random));
        // fmod keeps the sign of its first argument, so the skew stays strictly between -60 and
        // 60: 130 becomes 10 and -130 becomes -10. This keeps it well away from 90, where a shear
        // has no finite slope.
        const double r = angle(random), k = std::fmod(angle(random), 60.0f);
        // Each third case, starting with n = 0, mirrors x. The magnitude stays at 0.2 or more, so
        // inverting the scale enlarges rounding errors at most about five times.
        const VS_Vector s(n % 3 ? scale(random) : -scale(random), scale(random), 1.0f);
        const VS_Vector pivot(position(random), position(random), 0.0f);
        // Each pivot in its turn, as the scene model passes them.
        const VS_Vector none;
        VS_Matrix forward, inverse;
        // Odd n fills the first pivot argument and even n the second. The inverse call below must
        // choose in the same way, or the product would not be the identity.
        SP_Utils::ComposeStandardMatrix(forward, p, r, k, s, n % 2 ? pivot : none, n % 2 ? none : pivot);
        SP_Utils::ComposeStandardMatrixInverse(inverse, p, r, k, s, n % 2 ? pivot : none, n % 2 ? none : pivot);
        ExpectNear(forward * inverse, VS_Matrix(), 2e-3f, "product");
    }
}

TEST(SP_Utils, a_zero_scale_is_a_thousandth_and_angles_count_modulo_360)
{
    // A true zero scale could not be inverted; with 0.001 in its place, the inverse holds 1 /
    // 0.001 = 1000.
    const VS_Vector zeroX(0.0f, 1.0f, 1.0f), none;
    VS_Matrix forward, inverse;
    SP_Utils::ComposeStandardMatrix(forward, none, 0.0, 0.0, zeroX, none, none);
    SP_Utils::ComposeStandardMatrixInverse(inverse, none, 0.0, 0.0, zeroX, none, none);
    EXPECT_FLOAT_EQ(forward.m[0], 0.001f);
    EXPECT_NEAR(inverse.m[0], 1000.0f, 1e-2f);
    VS_Matrix at370, at10;
    const VS_Vector one(1.0f, 1.0f, 1.0f), p(5.0f, 7.0f, 0.0f);
    SP_Utils::ComposeStandardMatrix(at370, p, 370.0, 370.0, one, none, none);
    SP_Utils::ComposeStandardMatrix(at10, p, 10.0, 10.0, one, none, none);
    ExpectNear(at370, at10, 1e-5f, "370 against 10");
}

TEST(SP_Utils, extracting_components_gives_back_what_built_the_matrix)
{
    // flipX and flipY must agree with the signs of sx and sy. The matrix alone cannot settle them,
    // because mirroring x equals mirroring y plus a half turn.
    struct Case
    {
        const char* name;
        double rotation, skew;
        float sx, sy;
        bool flipX, flipY;
    };
    const Case cases[] = {
        {"plain", 30.0, 0.0, 2.0f, 0.5f, false, false},
        {"skewed", -45.0, 20.0, 1.0f, 1.5f, false, false},
        {"flipped x", 10.0, 0.0, -2.0f, 1.0f, true, false},
        {"flipped y", 60.0, 0.0, 1.0f, -3.0f, false, true},
    };
    const VS_Vector none;
    for (const Case& c : cases) {
        VS_Matrix m;
        // Position and pivots are left out, since the extraction returns only rotation, skew and
        // scale.
        SP_Utils::ComposeStandardMatrix(m, none, c.rotation, c.skew, VS_Vector(c.sx, c.sy, 1.0f), none, none);
        double rotation, skew;
        VS_Vector scale;
        SP_Utils::ExtractComponents(m, c.flipX, c.flipY, rotation, skew, scale);
        // The extraction's angles are the matrix's; compare their effect.
        VS_Matrix rebuilt;
        SP_Utils::ComposeStandardMatrix(rebuilt, none, rotation, skew, scale, none, none);
        ExpectNear(rebuilt, m, 1e-4f, c.name);
        // The signs must come back too: the flipped x case expects -2, not 2.
        EXPECT_NEAR(scale.x, c.sx, 1e-4) << c.name;
        EXPECT_NEAR(scale.y, c.sy, 1e-4) << c.name;
    }
    VS_Matrix flat;
    // With both elements zero the x axis has no direction to measure an angle from. The extraction
    // then reports zero for everything, scale included, and the starting values of 9 prove that
    // each output is written.
    flat.m[0] = flat.m[1] = 0.0f;
    double rotation = 9, skew = 9;
    VS_Vector scale(9, 9, 9);
    SP_Utils::ExtractComponents(flat, false, false, rotation, skew, scale);
    EXPECT_EQ(rotation, 0.0);
    EXPECT_EQ(skew, 0.0);
    EXPECT_EQ(scale, VS_Vector(0, 0, 0));
}

namespace {

// A peg chain O > I > C and a skeleton S > B1 > B2 > B3, with a peg P
// between the bones of a second chain S > B4 > P > B5.
class ParentChainTest : public ::testing::Test
{
protected:
    // The order of steps matters: levels are created, then added to the scene, then parented,
    // because Parent finds them by id in the scene's order. GoogleTest builds a new fixture for
    // each test, so a change made in one test does not reach the next.
    void SetUp() override
    {
        auto const& factory = AS_DopeSheetLevelObjFactory::_instance;
        child = factory.CreateLevel(eVectorDrawingLevel, UT_String("C"), 3);
        inner = static_cast<AS_PegLevelObj*>(factory.CreateLevel(ePegLevel, UT_String("I"), 2, 10));
        outer = static_cast<AS_PegLevelObj*>(factory.CreateLevel(ePegLevel, UT_String("O"), 1, 10));
        skeleton = AS_SkeletonLevelObj::BuildSkeleton(UT_String("S"), 10, 10);
        for (int n = 0; n < 5; ++n)
            bones[n] = AS_BoneLevelObj::BuildBone(UT_String("B"), 11 + n, 10);
        between = static_cast<AS_PegLevelObj*>(factory.CreateLevel(ePegLevel, UT_String("P"), 20, 10));
        for (AS_DopeSheetLevelObj* level : std::initializer_list<AS_DopeSheetLevelObj*>{
                 child, inner, outer, skeleton, bones[0], bones[1], bones[2], bones[3], bones[4], between})
            scene.AddLevel(level);
        Parent(2, 1);
        Parent(3, 2);
        Parent(11, 10);
        Parent(12, 11);
        Parent(13, 12);
        Parent(14, 10);
        // The peg with id 20 goes between bones 14 and 15, which gives the tests a bone whose
        // immediate parent is not a bone.
        Parent(20, 14);
        Parent(15, 20);
        outer->SetOffsetEW(100.0);
        outer->SetPegStaticRotation(90.0);
        inner->SetOffsetNS(10.0);
        inner->SetPegStaticRotation(-30.0);
        // Bones of length 100 along x; B2 turned 90, B3 turned -45.
        for (AS_BoneLevelObj* bone : bones) {
            bone->SetRestingLenght(100.0);
            bone->SetRestingRotation(0.0);
            bone->SetRestingPosX(0.0);
            bone->SetRestingPosY(0.0);
        }
        // Resting rotations run against the usual counterclockwise angle: -90 points B2 from +x to
        // +y, and 45 then brings B3 back to a heading of 45 degrees.
        bones[1]->SetRestingRotation(-90.0);
        bones[2]->SetRestingRotation(45.0);
    }
    void Parent(DopeSheetLevelId level, DopeSheetLevelId parent)
    {
        order().ChangeParent(order().GetIdxFromLevelId(level), order().GetIdxFromLevelId(parent));
    }
    AS_SPCompositionOrder& order() { return *scene.GetSPCompositionOrder(); }

    CDopeSheetObj scene{1};
    AS_DopeSheetLevelObj* child = nullptr;
    AS_PegLevelObj* inner = nullptr;
    AS_PegLevelObj* outer = nullptr;
    AS_SkeletonLevelObj* skeleton = nullptr;
    // bones[n] has id 11 + n, so bones[2] is B3 with id 13 and bones[4] is B5 with id 15.
    AS_BoneLevelObj* bones[5] = {};
    AS_PegLevelObj* between = nullptr;
};

} // namespace

TEST_F(ParentChainTest, parent_matrices_by_kind)
{
    for (int kind = 0; kind <= 6; ++kind) {
        // The scale of 3 must vanish for each kind, since level 1 has no parent and the result has
        // to be the identity.
        VS_Matrix root = VS_Matrix().ScaleMatrix(3);
        SP_Utils::GetParentMatrix(&order(), 0, 1, kind, root, -1);
        EXPECT_EQ(root, VS_Matrix()) << "the root's parents, kind " << kind;
    }
    VS_Matrix translationRotation, inverse;
    SP_Utils::GetParentMatrix(&order(), 0, 3, 1, translationRotation, -1);
    SP_Utils::GetParentMatrix(&order(), 0, 3, 3, inverse, -1);
    ExpectNear(translationRotation * inverse, VS_Matrix(), 1e-4f, "kind 1 then kind 3");
    VS_Matrix innerT, outerTR, kind2;
    inner->GetTranslationMatrix(innerT, 0);
    outer->GetTranslationRotationMatrix(outerTR, 0);
    // Only the nearest parent is reduced to its translation; the levels above it contribute
    // translation and rotation. The inner peg's turn of -30 is therefore missing from the expected
    // product.
    SP_Utils::GetParentMatrix(&order(), 0, 3, 2, kind2, -1);
    EXPECT_EQ(kind2, innerT * outerTR) << "kind 2 hands kind 1 on";
    VS_Matrix innerM, stopped;
    inner->GetMatrix(innerM, 0);
    SP_Utils::GetParentMatrix(&order(), 0, 3, 0, stopped, 2);
    EXPECT_EQ(stopped, innerM);
}

TEST_F(ParentChainTest, bone_positions_down_the_chain)
{
    GR_Deform::Bone resting, deformed;
    SP_Utils::getBonePosition(&order(), bones[2], resting, deformed, 0);
    // B1 ends at (100, 0); B2 turns up to (100, 100); B3 turns 45 back.
    EXPECT_NEAR(resting.origin.x, 100.0, 1e-6);
    EXPECT_NEAR(resting.origin.y, 100.0, 1e-6);
    EXPECT_NEAR(resting.vector.x, 100.0 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(resting.vector.y, 100.0 / std::sqrt(2.0), 1e-6);
    // B1 hangs from the skeleton, not from a bone, so the call returns false. It still clears the
    // output, which held about 70.7 in vector.x from the call before.
    EXPECT_FALSE(SP_Utils::getParentBonePosition(&order(), bones[0], resting, deformed, 0));
    EXPECT_EQ(resting.vector.x, 0.0);
    ASSERT_TRUE(SP_Utils::getParentBonePosition(&order(), bones[2], resting, deformed, 0));
    EXPECT_NEAR(resting.vector.y, 100.0, 1e-6);
    VS_Matrix local;
    EXPECT_TRUE(SP_Utils::getBoneLocalMatrix(&order(), bones[2], local, 0.0));
    EXPECT_FALSE(SP_Utils::getBoneLocalMatrix(&order(), bones[4], local, 0.0)) << "a peg between the bones";
    EXPECT_FALSE(SP_Utils::getBoneLocalMatrix(&order(), nullptr, local, 0.0));
}

TEST_F(ParentChainTest, searches_up_and_down_the_order)
{
    // The fourth argument is a level type that ends the search, and -1 matches none of the levels
    // here. The last argument says whether the starting level itself may be the answer.
    EXPECT_EQ(SP_Utils::getFirstParentOfType(&order(), bones[2], eSkeletonLevel, AS_DopeSheetLevelType(-1), false),
              skeleton);
    EXPECT_EQ(SP_Utils::getFirstParentOfType(&order(), skeleton, eSkeletonLevel, AS_DopeSheetLevelType(-1), true),
              skeleton);
    EXPECT_EQ(SP_Utils::getFirstParentOfType(&order(), skeleton, eSkeletonLevel, AS_DopeSheetLevelType(-1), false),
              nullptr);
    EXPECT_EQ(SP_Utils::getFirstParentOfType(&order(), bones[4], eSkeletonLevel, ePegLevel, false), nullptr)
        << "the peg on the way stops the search";
    EXPECT_EQ(SP_Utils::GetFirstChildOfType(&order(), 1, ePegLevel), inner);
    EXPECT_EQ(SP_Utils::GetFirstChildOfType(&order(), 1, eCameraLevel), nullptr);
    EXPECT_EQ(SP_Utils::GetFirstVectorDrawingChild(&order(), 1), nullptr) << "only immediate children";
    EXPECT_EQ(SP_Utils::GetFirstVectorDrawingChild(&order(), 2), child);
    // The flag starts opposite to the expected result before each call, so both checks prove that
    // the call sets it.
    bool first = true;
    EXPECT_FALSE(SP_Utils::HasPivotLinkedParent(&order(), child, first));
    EXPECT_FALSE(first);
    inner->SetUseDrawingPivot(true);
    EXPECT_TRUE(SP_Utils::HasPivotLinkedParent(&order(), child, first));
    EXPECT_TRUE(first);
    C3DPoint offset;
    ASSERT_TRUE(SP_Utils::GetObjectOffset(outer, offset));
    EXPECT_EQ(offset.x, 100.0f);
    EXPECT_FALSE(SP_Utils::GetObjectOffset(bones[0], offset));
}

TEST(SP_Cube, unions_extensions_and_transforms)
{
    SP_Cube empty;
    EXPECT_TRUE(empty.Union(SP_Cube()).IsEmpty());
    SP_Cube point;
    point.ExtendToInclude(VS_Vector(2, 3, 4));
    EXPECT_EQ(point.GetMinCorner(), point.GetMaxCorner());
    const SP_Cube united = empty.Union(point);
    EXPECT_FALSE(united.IsEmpty());
    EXPECT_EQ(united.GetMinCorner(), VS_Vector(2, 3, 4));
    SP_Cube box;
    // The corners may come in mixed order; they are sorted per axis, giving (-1, -2, 0) and (1, 1,
    // 5).
    box.SetFromCorners(VS_Vector(1, 1, 0), VS_Vector(-1, -2, 5));
    EXPECT_EQ(box.GetMinCorner(), VS_Vector(-1, -2, 0));
    EXPECT_EQ(box.GetMaxCorner(), VS_Vector(1, 1, 5));
    const SP_Cube both = box.Union(point);
    EXPECT_EQ(both.GetMaxCorner(), VS_Vector(2, 3, 5));
    EXPECT_EQ(box.GetMaxCorner(), VS_Vector(1, 1, 5)) << "the union leaves the cube as it was";
    // This turn maps (x, y) to (y, -x), so the old y range of -2 to 1 becomes the x range. A turn
    // the other way would give -1 to 2, so the check also fixes the direction.
    VS_Matrix quarter = VS_Matrix().RotateZMatrix(float(M_PI / 2));
    box.TransformCube(quarter);
    EXPECT_NEAR(box.GetMinCorner().x, -2.0f, 1e-5f);
    EXPECT_NEAR(box.GetMaxCorner().x, 1.0f, 1e-5f);
    EXPECT_NEAR(box.GetMinCorner().y, -1.0f, 1e-5f);
    EXPECT_NEAR(box.GetMaxCorner().y, 1.0f, 1e-5f);
}
