/*
 * Checks the correction factor on known ratios, then that the matrix is the uniform scale by that
 * factor.
 */
#include "Service/Persistence/Converter/FC_FileConverter.h"

#include "Service/Geometry/GR_Matrix2x3.h"

#include <gtest/gtest.h>

TEST(FC_FileConverter, the_aspect_ratio_correction_fits_one_ratio_into_the_other)
{
    EXPECT_DOUBLE_EQ(FC_FileConverter::CalculateAspectRatioCorrectionFactor(16, 9, 4, 3), 0.75);
    // Swapping the two sizes must not change the factor.
    EXPECT_DOUBLE_EQ(FC_FileConverter::CalculateAspectRatioCorrectionFactor(4, 3, 16, 9), 0.75);
    // Different sizes, but both are 16:9, so nothing is scaled.
    EXPECT_DOUBLE_EQ(FC_FileConverter::CalculateAspectRatioCorrectionFactor(1280, 720, 1920, 1080), 1.0);
    // A zero in either size gives the neutral factor instead of a division by zero.
    EXPECT_DOUBLE_EQ(FC_FileConverter::CalculateAspectRatioCorrectionFactor(0, 9, 4, 3), 1.0);
    EXPECT_DOUBLE_EQ(FC_FileConverter::CalculateAspectRatioCorrectionFactor(16, 9, 4, 0), 1.0);
}

TEST(FC_FileConverter, the_correction_is_the_uniform_scale_by_that_factor)
{
    EXPECT_EQ(FC_FileConverter::CalculateAspectRatioCorrection(16, 9, 4, 3),
              GR_Matrix2x3::CreateScale(GR_Vector2d(0.75, 0.75)));
    EXPECT_EQ(FC_FileConverter::CalculateAspectRatioCorrection(4, 3, 16, 9),
              GR_Matrix2x3::CreateScale(GR_Vector2d(0.75, 0.75)));
    // A default-constructed matrix stands for the identity here, which a scale by 1 has to equal.
    EXPECT_EQ(FC_FileConverter::CalculateAspectRatioCorrection(0, 9, 4, 3), GR_Matrix2x3());
    EXPECT_EQ(FC_FileConverter::CalculateAspectRatioCorrection(16, 9, 0, 3), GR_Matrix2x3());
    const GR_Matrix2x3 same = FC_FileConverter::CalculateAspectRatioCorrection(1280, 720, 1920, 1080);
    EXPECT_EQ(same, GR_Matrix2x3::CreateScale(GR_Vector2d(1, 1)));
}
