/*
 * Recolours single colours on the CPU and hands shaders the linear and blend settings. Apart from
 * the constant colour, the ApplyColorTransform overrides start from LinearStep; wash, highlight
 * and colour wash then go through packed RGB into HSV and back. Packing drops alpha, so these
 * carry it separately and restore it with WithAlpha.
 */
#include "Service/Geometry/GR_VisualColorTransform.h"

#include "Service/Canvas/VS_ShaderOperations.h"
#include "Service/UtilitiesSrv/UT_ColorSpace.h"

#include <algorithm>

namespace {

unsigned long PackRGB(VS_RGBA c)
{
    // Red takes the lowest byte: r 0x12, g 0x34, b 0x56 give 0x563412.
    return (unsigned long)c.r | ((unsigned long)c.g << 8) | ((unsigned long)c.b << 16);
}

VS_RGBA WithAlpha(unsigned long rgb, uint8_t alpha)
{
    return VS_RGBA(uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), alpha);
}

// Saturation scaled by (1 - wash), value raised by wash up to the ceiling.
unsigned long WashHSV(unsigned long rgb, float wash, float ceiling)
{
    HSV hsv;
    RGBtoHSV(rgb, hsv);
    hsv.saturation = (1.0f - wash) * hsv.saturation;
    // With wash 0.25, saturation 0.8 becomes 0.6 and value 0.5 becomes 0.75. The ceiling can also
    // lower a value that starts above it.
    hsv.value = std::min(ceiling, hsv.value + wash);
    unsigned long out = 0;
    HSVtoRGB(hsv, out);
    return out;
}

// The blend colour of the colour wash: alpha 204 (0.8).
constexpr uint8_t kColorWashBlendAlpha = 204;

} // namespace

GR_VisualColorTransform::GR_VisualColorTransform() = default;
GR_VisualColorTransform::~GR_VisualColorTransform() = default;

void GR_VisualColorTransform::applyShaderOperations(VS_ShaderOperations& ops)
{
    if (isIdentityColorTransform())
        ops.enableColorTransform(false);
    else
        ops.setColorTransform(m_multipliers, m_offsets, m_blendColor, m_blendRatio);
}

bool GR_VisualColorTransform::isIdentityColorTransform() const
{
    // The two names differ only in the first letter; the capitalised one is the root's test and
    // knows nothing of the blend ratio.
    return m_blendRatio == 1.0f && IsIdentityColorTransform();
}

GR_GraphicNormalColorTransform& GR_GraphicNormalColorTransform::GetDefault()
{
    // Built on the first call and shared, so a change through the returned reference reaches every
    // user.
    static GR_GraphicNormalColorTransform s_default;
    return s_default;
}

GR_GraphicOpsWashColorTransform::GR_GraphicOpsWashColorTransform(float wash)
    : m_wash(wash)
{
    for (int k = 0; k < 4; ++k) {
        // The pair holds 255 in place: with wash 0.25, 255 * 0.75 + 63.75 is 255, while 0 rises to
        // 63.75. Alpha is included.
        m_multipliers[k] = 1.0f - wash;
        m_offsets[k] = 255.0f * wash;
    }
}

VS_RGBA GR_GraphicOpsWashColorTransform::ApplyColorTransform(VS_RGBA color) const
{
    const VS_RGBA linear = LinearStep(color);
    return WithAlpha(WashHSV(PackRGB(linear), m_wash, 1.0f), linear.a);
}

VS_RGBA GR_GraphicOpsWashColorTransform::ApplyColorTransformWithoutWash(VS_RGBA color) const
{
    return LinearStep(color);
}

GR_GraphicOpsHiliteColorTransform::GR_GraphicOpsHiliteColorTransform(float highlight)
    : m_highlight(std::clamp(highlight, 0.0f, 1.0f))
{}

VS_RGBA GR_GraphicOpsHiliteColorTransform::ApplyColorTransform(VS_RGBA color) const
{
    const VS_RGBA linear = LinearStep(color);
    HSV hsv;
    RGBtoHSV(PackRGB(linear), hsv);
    // Near-greys keep their saturation, so they do not take on a visible tint.
    if (hsv.saturation >= 0.1f)
        hsv.saturation = hsv.saturation + m_highlight * (1.0f - hsv.saturation);
    // Moves value a fraction of the way to 1: 0.6 at highlight 0.5 gives 0.8. Bright colours have
    // little room left and are darkened instead, 0.95 to 0.80, so the change still shows.
    if (hsv.value < 0.85f)
        hsv.value = hsv.value + m_highlight * (1.0f - hsv.value);
    else
        hsv.value = hsv.value - 0.15f;
    unsigned long rgb = 0;
    HSVtoRGB(hsv, rgb);
    // Halfway to opaque, truncated: 100 becomes 177.
    const int alpha = linear.a + int((255 - linear.a) * 0.5);
    return WithAlpha(rgb, uint8_t(alpha));
}

GR_GraphicOpsAplhaWashColorTransform::GR_GraphicOpsAplhaWashColorTransform(float factor)
    : m_factor(factor)
{}

VS_RGBA GR_GraphicOpsAplhaWashColorTransform::ApplyColorTransform(VS_RGBA color) const
{
    VS_RGBA out = LinearStep(color);
    // Truncates: 255 at factor 0.5 gives 127. A factor from 0 to 1 keeps the product within a
    // byte.
    out.a = uint8_t(float(out.a) * m_factor);
    return out;
}

GR_GraphicOpsConstantColorTransform::GR_GraphicOpsConstantColorTransform(VS_RGBA color)
    : m_color(color)
{
    const uint8_t channels[4] = {color.r, color.g, color.b, color.a};
    for (int k = 0; k < 4; ++k) {
        // Zero multipliers cancel the input and the offsets supply the colour, so the linear
        // settings agree with ApplyColorTransform.
        m_multipliers[k] = 0.0f;
        m_offsets[k] = float(channels[k]);
    }
}

VS_RGBA GR_GraphicOpsConstantColorTransform::ApplyColorTransform(VS_RGBA) const
{
    return m_color;
}

GR_GraphicOpsColorWashColorTransform::GR_GraphicOpsColorWashColorTransform(float wash, unsigned long color,
                                                                           float alphaWash)
    : m_wash(wash)
    , m_color(color)
    , m_alphaWash(alphaWash)
{
    m_multipliers[3] = alphaWash;
    m_blendColor = WithAlpha(WashHSV(color, wash, 1.0f), kColorWashBlendAlpha);
}

VS_RGBA GR_GraphicOpsColorWashColorTransform::ApplyColorTransform(VS_RGBA color) const
{
    const uint8_t alpha = uint8_t(float(LinearStep(color).a) * m_alphaWash);
    // The input contributes only its alpha; the RGB comes from m_color. The 255 here is dropped
    // again by PackRGB.
    const VS_RGBA tint = LinearStep(WithAlpha(m_color, 255));
    // The ceiling is 0.9 here but 1.0 for the blend colour: value 0.8 with wash 0.3 ends at 0.9
    // and 1.0 respectively.
    return WithAlpha(WashHSV(PackRGB(tint), m_wash, 0.9f), alpha);
}
