#include "Service/Color/CM_Tint.h"

#include "Service/Color/CM_Color.h"
#include "Service/UtilitiesSrv/UT_ColorSpace.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// trunc(value), limited to 0..255.
unsigned char ClampedByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<unsigned char>(value);
}

// Writes, marker by marker, what make gives for each source marker value
// into the destination's marker at the same place, as far as the shorter
// list goes.
template <class Make>
void RewriteMarkers(CM_StylizedColor const& source, CM_StylizedColor const& destination, bool final, Make make)
{
    auto const* from = dynamic_cast<CM_Color const*>(source.GetBaseColorObj());
    // The destination belongs to the palette being tinted, which the
    // caller may change.
    auto* to = const_cast<CM_Color*>(dynamic_cast<CM_Color const*>(destination.GetBaseColorObj()));
    if (!from || !to)
        return;
    // The destination's markers as they are before any write.
    std::vector<CM_GradientData> targets;
    for (auto it = to->Begin(destination.GetStyleId()), end = to->End(destination.GetStyleId()); it != end; ++it)
        targets.push_back(*it);
    std::size_t i = 0;
    for (auto it = from->Begin(source.GetStyleId()), end = from->End(source.GetStyleId());
         it != end && i < targets.size(); ++it, ++i) {
        CM_GradientData marker = targets[i];
        marker.m_color = make((*it).m_color);
        to->ModifyColorMarker(destination.GetStyleId(), marker, final);
    }
}

} // namespace

CM_Rgba CM_TintBlendFunc::Blend(CM_Rgba const& value) const
{
    const float p = float(std::clamp(m_percent, 0, 100));
    auto channel = [p](unsigned char tint, unsigned char source) {
        const unsigned a = unsigned(float(tint) * p / 100.0f);
        const unsigned b = unsigned(float(source) * (100.0f - p) / 100.0f);
        return static_cast<unsigned char>(std::min(a + b, 255u));
    };
    return CM_Rgba(channel(m_tint.m_red, value.m_red), channel(m_tint.m_green, value.m_green),
                   channel(m_tint.m_blue, value.m_blue), channel(m_tint.m_alpha, value.m_alpha));
}

void CM_TintBlendFunc::operator()(CM_StylizedColor const& source, CM_StylizedColor const& destination) const
{
    RewriteMarkers(source, destination, m_final, [this](CM_Rgba const& value) { return Blend(value); });
}

void CM_TintOffsetFunc::GetRgbaColor(CM_Rgba& value) const
{
    const float blending = m_param.m_blending;
    const unsigned char alpha = ClampedByte(std::trunc(float(value.m_alpha) + float(m_param.m_alpha) * blending));
    if (!m_param.m_hsvMode) {
        CM_TintRgbParam const& rgb = m_param.m_rgb;
        value = CM_Rgba(ClampedByte(std::trunc(float(value.m_red) + float(rgb.m_red) * blending)),
                        ClampedByte(std::trunc(float(value.m_green) + float(rgb.m_green) * blending)),
                        ClampedByte(std::trunc(float(value.m_blue) + float(rgb.m_blue) * blending)), alpha);
        return;
    }
    CM_TintHsvParam const& offsets = m_param.m_hsv;
    HSV hsv;
    RGBtoHSV(static_cast<unsigned long>(value.m_red) | static_cast<unsigned long>(value.m_green) << 8
                 | static_cast<unsigned long>(value.m_blue) << 16,
             hsv);
    // The remainder by 361 keeps a hue of exactly 360, which the conversion
    // back reads as 0.
    float hue = std::trunc(offsets.m_hue * blending + hsv.hue);
    hue = std::isnan(hue) ? 0.0f : std::clamp(hue, -1.0e6f, 1.0e6f);
    int h = static_cast<int>(hue) % 361;
    if (h < 0)
        h += 360;
    hsv.hue = float(h);
    hsv.saturation = std::clamp(offsets.m_saturation * blending + hsv.saturation, 0.0f, 1.0f);
    hsv.value = std::clamp(offsets.m_value * blending + hsv.value, 0.0f, 1.0f);
    unsigned long packed = 0;
    HSVtoRGB(hsv, packed);
    value = CM_Rgba(static_cast<unsigned char>(packed), static_cast<unsigned char>(packed >> 8),
                    static_cast<unsigned char>(packed >> 16), alpha);
}

void CM_TintOffsetFunc::operator()(CM_StylizedColor const& source, CM_StylizedColor const& destination) const
{
    RewriteMarkers(source, destination, m_final, [this](CM_Rgba value) {
        GetRgbaColor(value);
        return value;
    });
}
