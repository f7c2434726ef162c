/*
 * Checks that the setter, when its scope closes, gives the drawing surface back the transform it
 * had before the first Set, even after a second Set, and that a setter never used leaves the
 * default transform alone.
 */
#include "Service/Geometry/Access/GR_ColorTransformAutoSetter.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_VisualColorTransform.h"

#include <gtest/gtest.h>

TEST(GR_ColorTransformAutoSetter, puts_back_the_transform_from_before_its_first_set)
{
    CGraphicOps ops;
    GR_GraphicOpsWashColorTransform wash(0.5f);
    GR_GraphicOpsAplhaWashColorTransform alpha(0.5f);
    {
        GR_ColorTransformAutoSetter unused(ops);
    }
    EXPECT_TRUE(ops.IsDefaultColorTransform());
    {
        GR_ColorTransformAutoSetter setter(ops);
        setter.Set(&wash);
        EXPECT_EQ(ops.GetColorTransform(), &wash);
        setter.Set(&alpha);
        EXPECT_EQ(ops.GetColorTransform(), &alpha);
    }
    EXPECT_TRUE(ops.IsDefaultColorTransform()) << "not the first Set's transform";
}
