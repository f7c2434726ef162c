#pragma once

// Scale that fits material of one aspect ratio into another.
class FC_FileConverter
{
public:
    // The uniform scale factor (at most 1) that fits a width1 x height1
    // picture into the aspect ratio of width2 x height2; 1 when any size is
    // 0. Callers with geometry at hand build the scale matrix from it.
    static double CalculateAspectRatioCorrectionFactor(unsigned long width1, unsigned long height1,
                                                       unsigned long width2, unsigned long height2);
};
