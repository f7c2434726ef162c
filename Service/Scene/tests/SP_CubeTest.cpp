#include "Service/Canvas/VS_Matrix.h"
#include "Service/Scene/AS_CameraLevelObj.h"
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
    cube.Union(SP_Cube());
    cube.Union(SP_Cube(VS_Vector(0, 0, 0), VS_Vector(0, 0, 9)));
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
    camera.SetStaticFOV(5);
    EXPECT_EQ(camera.GetFOVValueAt(12), 10.0);
    camera.SetStaticFOV(170);
    EXPECT_EQ(camera.GetFOVValueAt(12), 150.0);

    AS_SPCompositionOrder order;
    VS_Matrix parents = VS_Matrix().ScaleMatrix(3);
    SP_Utils::GetParentMatrix(&order, 0, camera.GetLevelId(), 3, parents, -1);
    EXPECT_EQ(parents, VS_Matrix()) << "a level without parents";
}
