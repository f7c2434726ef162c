/*
 * Checks the box arithmetic of SP_Cube, the default frame and angle limits of a camera level, and
 * the way SP_Utils::GetParentMatrix multiplies matrices up a parent chain. The chain test builds
 * three levels, adds them to a scene, links them through the scene's composition order and only
 * then asks for products. It compares those with the pegs' own matrices multiplied by hand.
 */
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/SP_Cube.h"
#include "Service/Scene/SP_Utils.h"

#include <gtest/gtest.h>

#include <memory>

TEST(SP_Cube, the_first_point_sets_both_corners_and_unions_skip_empty_cubes)
{
    SP_Cube cube;
    EXPECT_TRUE(cube.IsEmpty());
    cube.ExtendToInclude(VS_Vector(1, 2, 3));
    VS_Vector min, max;
    cube.GetMinCorner(min);
    cube.GetMaxCorner(max);
    EXPECT_EQ(min, VS_Vector(1, 2, 3));
    EXPECT_EQ(max, VS_Vector(1, 2, 3));
    cube.ExtendToInclude(VS_Vector(-1, 5, 0));
    // The empty cube adds nothing, so the corners stay (-1, 2, 0) and (1, 5, 3); the next union
    // then lowers the smallest y to 0 and raises the largest z to 9.
    cube = cube.Union(SP_Cube());
    cube = cube.Union(SP_Cube(VS_Vector(0, 0, 0), VS_Vector(0, 0, 9)));
    cube.GetMinCorner(min);
    cube.GetMaxCorner(max);
    EXPECT_EQ(min, VS_Vector(-1, 0, 0));
    EXPECT_EQ(max, VS_Vector(1, 5, 9));
    cube.Reset();
    EXPECT_TRUE(cube.IsEmpty());
}

TEST(AS_CameraLevelObj, frames_640_by_480_by_default_and_clips_its_field_of_view)
{
    std::unique_ptr<AS_CameraLevelObj> owned(AS_CameraLevelObj::BuildCamera(UT_String("Camera"), 4, 10, 0, 0));
    AS_CameraLevelObj& camera = *owned;
    EXPECT_EQ(camera.GetLevelType(), eCameraLevel);
    EXPECT_EQ(camera.GetWidth(), 640.0);
    EXPECT_EQ(camera.GetHeight(), 480.0);
    EXPECT_NEAR(camera.GetPositionFB(), 9326.2617, 1e-4);
    EXPECT_EQ(camera.GetFOVValueAt(0), 30.0);
    // Angles outside the range are clipped, not refused: 5 reads back as 10 and 170 as 150.
    camera.SetStaticFOV(5);
    EXPECT_EQ(camera.GetFOVValueAt(12), 10.0);
    camera.SetStaticFOV(170);
    EXPECT_EQ(camera.GetFOVValueAt(12), 150.0);

    AS_SPCompositionOrder order;
    // Starting from a scale of 3 instead of the identity shows that the call overwrites its output
    // even when there is no parent to multiply in.
    VS_Matrix parents = VS_Matrix().ScaleMatrix(3);
    SP_Utils::GetParentMatrix(&order, 0, camera.GetLevelId(), 3, parents, -1);
    EXPECT_EQ(parents, VS_Matrix()) << "a level without parents";
}

TEST(SP_Utils, parent_matrices_chain_from_the_nearest_parent_up)
{
    CDopeSheetObj scene(1);
    auto const& factory = AS_DopeSheetLevelObjFactory::_instance;
    auto* child = factory.CreateLevel(eVectorDrawingLevel, UT_String("C"), 2003);
    auto* inner = static_cast<AS_PegLevelObj*>(factory.CreateLevel(ePegLevel, UT_String("I"), 2002, 10));
    auto* outer = static_cast<AS_PegLevelObj*>(factory.CreateLevel(ePegLevel, UT_String("O"), 2001, 10));
    for (AS_DopeSheetLevelObj* level : {static_cast<AS_DopeSheetLevelObj*>(child),
                                        static_cast<AS_DopeSheetLevelObj*>(inner),
                                        static_cast<AS_DopeSheetLevelObj*>(outer)})
        scene.AddLevel(level);
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    // ChangeParent takes positions in the order, not level ids, so the levels must already be in
    // the scene when the ids are looked up.
    order.ChangeParent(order.GetIdxFromLevelId(2002), order.GetIdxFromLevelId(2001));
    order.ChangeParent(order.GetIdxFromLevelId(2003), order.GetIdxFromLevelId(2002));
    // A turn in the outer peg and a shift in the inner one do not commute, so a product taken in
    // the wrong order would fail the comparisons below.
    outer->SetOffsetEW(100.0);
    outer->SetPegStaticRotation(90.0);
    inner->SetOffsetNS(10.0);

    VS_Matrix innerM, outerM, innerInv, outerInv;
    inner->GetMatrix(innerM, 0);
    outer->GetMatrix(outerM, 0);
    inner->GetInvTranslationRotationMatrix(innerInv, 0);
    outer->GetInvTranslationRotationMatrix(outerInv, 0);

    VS_Matrix full;
    SP_Utils::GetParentMatrix(&order, 0, 2003, SP_Utils::kParentsFull, full, -1);
    EXPECT_EQ(full, innerM * outerM);
    VS_Matrix inverse;
    SP_Utils::GetParentMatrix(&order, 0, 2003, SP_Utils::kParentsInverseTranslationRotation, inverse, -1);
    // Inverting a product reverses its factors, so the outermost parent's inverse comes first
    // here.
    EXPECT_EQ(inverse, outerInv * innerInv);
    VS_Matrix stopped;
    SP_Utils::GetParentMatrix(&order, 0, 2003, SP_Utils::kParentsFull, stopped, 2001);
    EXPECT_EQ(stopped, innerM * outerM) << "the chain ends with the stop level's own matrix";
    VS_Matrix atInner;
    SP_Utils::GetParentMatrix(&order, 0, 2003, SP_Utils::kParentsFull, atInner, 2002);
    EXPECT_EQ(atInner, innerM) << "stopping at the parent gives its matrix alone";
}
