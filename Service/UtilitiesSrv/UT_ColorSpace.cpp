/*
 * Converts packed colours by way of channels scaled to 0-1. Channel unpacks a byte and Pack puts
 * three channels back, so the conversions between them work on floats alone. The contrast greys
 * are built from the HSV conversions, while blending stays in integers.
 */
#include "Service/UtilitiesSrv/UT_ColorSpace.h"

#include "Service/Color/Values/CM_Rgba.h"

#include <algorithm>

namespace {

float Channel(unsigned long colour, int shift)
{
    return float((colour >> shift) & 0xFF) / 255.0f;
}

unsigned long ToByte(float x)
{
    // The factor is 256 - 1/256, so truncation brings each byte back unchanged after Channel: 1.0
    // gives 255 and 0.5 gives 127. Inputs must lie in 0-1, since larger results wrap in the mask.
    return static_cast<unsigned long>(static_cast<long>(x * 255.99609375f)) & 0xFF;
}

unsigned long Pack(float r, float g, float b)
{
    return ToByte(r) | (ToByte(g) << 8) | (ToByte(b) << 16);
}

} // namespace

void RGBtoHSV(unsigned long colour, HSV& hsv)
{
    const float r = Channel(colour, 0), g = Channel(colour, 8), b = Channel(colour, 16);
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    hsv.value = max;
    // Black has no hue, and dividing by max would fail.
    if (!(max > 0)) {
        hsv.saturation = 0;
        hsv.hue = 0;
        return;
    }
    const float delta = max - min;
    hsv.saturation = delta / max;
    if (hsv.saturation == 0) {
        hsv.hue = 0;
        return;
    }
    float hue = 0;
    if (r >= max)
        hue = (g - b) / delta;
    else if (g >= max)
        hue = (b - r) / delta + 2;
    else if (b >= max)
        hue = (r - g) / delta + 4;
    hue *= 60;
    // Reds that lean to blue come out negative: red 255, green 0, blue 128 gives about -30, stored
    // as about 330.
    if (hue < 0)
        hue += 360;
    hsv.hue = hue;
}

void RGBtoHLS(unsigned long colour, HLS& hls)
{
    const float r = Channel(colour, 0), g = Channel(colour, 8), b = Channel(colour, 16);
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    hls.lightness = 0.5f * (max + min);
    if (max == min) {
        hls.saturation = 0;
        hls.hue = 0;
        return;
    }
    const float delta = max - min;
    // Greys have left already, so neither divisor is zero, even near black or white. Channels 1,
    // 0.6 and 0.6 give 0.4 / (2 - 1.6) = 1.
    hls.saturation = hls.lightness <= 0.5f ? delta / (max + min) : delta / (2 - (max + min));
    float hue = 0;
    if (r == max)
        hue = (g - b) / delta;
    else if (g == max)
        hue = (b - r) / delta + 2;
    else if (b == max)
        hue = (r - g) / delta + 4;
    hue *= 60;
    if (hue < 0)
        hue += 360;
    hls.hue = hue;
}

void HSVtoRGB(const HSV& hsv, unsigned long& colour)
{
    const float h = hsv.hue / 60;
    if (!(h >= 0)) { // negative hues (and NaN) are out of range
        colour = 0;
        return;
    }
    // Each sector spans 60 degrees. Hue 90 at full saturation and value is halfway through sector
    // 1, giving 0.5, 1, 0; hue 360 lands in sector 6, which repeats sector 0.
    const int i = static_cast<int>(h);
    if (static_cast<unsigned>(i) > 6) {
        colour = 0;
        return;
    }
    const float v = hsv.value, s = hsv.saturation;
    const float f = h - float(i);
    const float p = v * (1 - s);
    const float q = v * (1 - s * f);
    const float t = v * (1 - s * (1 - f));
    switch (i) {
    case 0:
    case 6: colour = Pack(v, t, p); break;
    case 1: colour = Pack(q, v, p); break;
    case 2: colour = Pack(p, v, t); break;
    case 3: colour = Pack(p, q, v); break;
    case 4: colour = Pack(t, p, v); break;
    default: colour = Pack(v, p, q); break;
    }
}

void ExtractTwoGrayIntensity(unsigned long colour, unsigned long& first, unsigned long& second)
{
    HSV hsv;
    RGBtoHSV(colour, hsv);
    const float v = hsv.value;
    float a = 0, b = 1;
    // Mid values keep black and white. Otherwise a value of 0.8 gives greys 0.2 and 0.6, and 0.1
    // gives 0.9 and 0.5.
    if (double(v) < 0.4 || double(v) > 0.6) {
        a = 1 - v;
        b = a >= 0.4f ? a - 0.4f : a + 0.4f;
    }
    HSVtoRGB(HSV{0, 0, a}, first);
    HSVtoRGB(HSV{0, 0, b}, second);
}

void BlendColor(const unsigned long& colour, const CM_Rgba& over, unsigned long& result)
{
    const unsigned alpha = over.Alpha();
    auto mix = [alpha](unsigned long base, unsigned char top) {
        // The sum cannot pass 255, so no carry reaches the next channel. Blending 100 over 100 at
        // alpha 128 gives 49 + 50 = 99.
        return ((base & 0xFF) * (255 - alpha)) / 255 + (unsigned long)(top)*alpha / 255;
    };
    result = mix(colour, over.Red()) | (mix(colour >> 8, over.Green()) << 8) | (mix(colour >> 16, over.Blue()) << 16);
}
