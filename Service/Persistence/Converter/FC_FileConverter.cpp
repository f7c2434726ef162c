/*
 * Derives a uniform scale from the aspect ratios of two sizes; the absolute sizes do not matter.
 */
#include "Service/Persistence/Converter/FC_FileConverter.h"

#include "Service/Geometry/GR_Matrix2x3.h"

double FC_FileConverter::CalculateAspectRatioCorrectionFactor(unsigned long width1, unsigned long height1,
                                                              unsigned long width2, unsigned long height2)
{
    if (width1 == 0 || height1 == 0 || width2 == 0 || height2 == 0)
        return 1.0;
    const double r1 = static_cast<double>(width1) / static_cast<double>(height1);
    const double r2 = static_cast<double>(width2) / static_cast<double>(height2);
    // Dividing the smaller ratio by the larger keeps the factor at or below 1 and makes it the
    // same both ways round: 16x9 and 4x3 give 1.333 / 1.778 = 0.75.
    return r2 > r1 ? r1 / r2 : r2 / r1;
}

GR_Matrix2x3 FC_FileConverter::CalculateAspectRatioCorrection(unsigned long width1, unsigned long height1,
                                                              unsigned long width2, unsigned long height2)
{
    const double factor = CalculateAspectRatioCorrectionFactor(width1, height1, width2, height2);
    return GR_Matrix2x3::CreateScale(GR_Vector2d(factor, factor));
}
