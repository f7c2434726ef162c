#pragma once

// Conversions of packed RGB colours (red in bits 0-7, green 8-15, blue
// 16-23; the top byte is ignored on input and 0 on output) to and from
// hue-saturation-value and hue-lightness-saturation, in single precision.

class CM_Rgba;

struct HSV
{
    float hue = 0;        // degrees, 0 up to 360
    float saturation = 0; // 0-1
    float value = 0;      // 0-1
};

// Note the order: saturation before lightness.
struct HLS
{
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
};

void RGBtoHSV(unsigned long colour, HSV& hsv);
// A hue outside 0-360 (negative, or 420 and more) gives black.
void HSVtoRGB(const HSV& hsv, unsigned long& colour);
void RGBtoHLS(unsigned long colour, HLS& hls);
// Each channel: colour x (255 - alpha) / 255 + over x alpha / 255, each
// product truncated on its own.
void BlendColor(const unsigned long& colour, const CM_Rgba& over, unsigned long& result);
// Two greys that contrast with the colour.
void ExtractTwoGrayIntensity(unsigned long colour, unsigned long& first, unsigned long& second);
