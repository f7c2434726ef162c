#pragma once

// SR_Filters: in-place blurs of 32-bit BGRA maps for blurred groups. The
// radial blur repeats a plus-shaped box filter with fractional arm ends
// (approximating a Gaussian) in float scaled by 256, the four channels of a
// pixel side by side; the directional blur averages taps along an angle,
// optionally smoothed after. Both work only on the box of non-zero pixels
// grown by the filter's reach. Rows are read at the map's own row bytes;
// radii and distances are clamped to the image diagonal.

#include "Service/Bitmap/BM_PixelMap.h"

#include <vector>

class SR_Filters
{
public:
    enum Quality { eStandard = 0, eHigh = 1 };

    struct Tap
    {
        int x = 0;
        int y = 0;
        float weight = 0.0f;
    };

    // Standard: 4 passes at radius x scale (radius when scale is 0); high:
    // 8 passes at 0.4 of it.
    static void radialBlur(BM_PixelMap<BM_PixelBgra32>* map, double radius, Quality quality, double scale,
                           bool alphaOnly);
    static void radialBlur(BM_PixelMap<BM_PixelBgra32>* map, double radius, int passes, bool alphaOnly);
    // The passes over a float region; the result lies in second after an
    // odd number of passes, in source after an even one.
    static void radialBlurFloat(float* source, float* second, float* columns, int width, int height, double radius,
                                int passes);
    // Angle in degrees (y grows downward, so 90 blurs upward).
    static void directionalBlur(BM_PixelMap<BM_PixelBgra32>* map, double angle, double distance, double exponent,
                                double scale, bool plainWeights, bool smoothing, bool alphaOnly);
    static std::vector<Tap> directionalTaps(double angle, double distance, double exponent, double scale);
};

BM_PixelBgra32* boundCheckedPixelAddress(BM_PixelMap<BM_PixelBgra32>* map, int x, int y);
