#pragma once

// Tint functions, applied to a whole palette by CM_Palette::Tint: each
// rewrites the gradient markers of a destination colour from the markers of
// a source colour, either blended towards one tint colour or shifted by
// RGB or HSV offsets. Only marker values change; positions stay. Pairs in
// which either side is not a CM_Color (a texture, or no colour) are left
// alone.

#include "Service/Color/CM_StylizedColor.h"
#include "Service/Color/Values/CM_Rgba.h"

class CM_TintBlendFunc
{
public:
    // percent: the tint's weight, 0 to 100. final is passed on to every
    // ModifyColorMarker.
    CM_TintBlendFunc(CM_Rgba const& tint, int percent, bool final)
        : m_tint(tint)
        , m_percent(percent)
        , m_final(final)
    {}

    void operator()(CM_StylizedColor const& source, CM_StylizedColor const& destination) const;
    // Per channel: trunc(tint x p / 100) + trunc(value x (100 - p) / 100),
    // in single precision, at most 255.
    CM_Rgba Blend(CM_Rgba const& value) const;

private:
    CM_Rgba m_tint;
    int m_percent;
    bool m_final;
};

struct CM_TintRgbParam
{
    int m_red;
    int m_green;
    int m_blue;
};

struct CM_TintHsvParam
{
    // Degrees.
    float m_hue;
    // The dialog's controls divided by 100.
    float m_saturation;
    float m_value;
};

// The tint dialog's parameters: six 32-bit words, the last three read as
// RGB or HSV offsets by the mode.
struct CM_TintOffsetParam
{
    int m_alpha = 0;
    // Scale of every offset: the dialog's blending control divided by 100.
    float m_blending = 1.0f;
    // 0: RGB offsets; anything else: HSV offsets.
    int m_hsvMode = 0;
    union
    {
        CM_TintRgbParam m_rgb{0, 0, 0};
        CM_TintHsvParam m_hsv;
    };
};

class CM_TintOffsetFunc
{
public:
    CM_TintOffsetFunc(CM_TintOffsetParam const& param, bool final)
        : m_param(param)
        , m_final(final)
    {}

    void operator()(CM_StylizedColor const& source, CM_StylizedColor const& destination) const;
    // Applies the offsets to the value in place.
    void GetRgbaColor(CM_Rgba& value) const;

private:
    CM_TintOffsetParam m_param;
    bool m_final;
};
