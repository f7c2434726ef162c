#pragma once

// Scale that fits converted material of one aspect ratio into another. It
// sits above the geometry, whose matrix it returns, in a library of its own
// beside the converter bridge.

class GR_Matrix2x3;

class FC_FileConverter
{
public:
    // The uniform scale that fits a width1 x height1 picture into the aspect
    // ratio of width2 x height2: CreateScale of (factor, factor), the
    // identity when any size is 0.
    static GR_Matrix2x3 CalculateAspectRatioCorrection(unsigned long width1, unsigned long height1,
                                                       unsigned long width2, unsigned long height2);
    // Its factor: at most 1, and 1 when the ratios are the same or any size
    // is 0.
    static double CalculateAspectRatioCorrectionFactor(unsigned long width1, unsigned long height1,
                                                       unsigned long width2, unsigned long height2);
};
