/*
 * Funnels the colour overloads into one virtual, ApplyColorTransform(VS_RGBA), so a subclass that
 * overrides it also changes the styled, packed, range and id variants. Here it is the linear step,
 * which remembers its last input and output. IsIdentityColorTransform first asks the virtual
 * IsNormalColorTransform, which is false here, so the root does not count as the identity even
 * with unit multipliers and zero offsets.
 */
#include "Service/Geometry/GR_GraphicOpsColorTransform.h"

#include "Service/Color/CM_Color.h"

GR_GraphicOpsColorTransform::GR_GraphicOpsColorTransform() = default;
GR_GraphicOpsColorTransform::~GR_GraphicOpsColorTransform() = default;

CM_BaseColorObj const* GR_GraphicOpsColorTransform::GetColorObj(CM_ColorId_t const&)
{
    return nullptr;
}

VS_RGBA GR_GraphicOpsColorTransform::GetColor(CM_StylizedColor const& color)
{
    // The cast gives null for a null object as well as for another colour class, and the black
    // returned then bypasses the transform.
    auto const* plain = dynamic_cast<CM_Color const*>(color.GetBaseColorObj());
    if (!plain)
        return VS_RGBA(0, 0, 0, 255);
    return ApplyColorTransform(VS_RGBA::FromPacked(plain->GetColor(color.GetStyleId()).Packed()));
}

VS_RGBA GR_GraphicOpsColorTransform::GetColor(int value)
{
    // The low byte is red: 0x00FF8000 gives red 0, green 128, blue 255.
    return ApplyColorTransform(VS_RGBA(uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), 255));
}

bool GR_GraphicOpsColorTransform::NeedColorId() const
{
    return false;
}

bool GR_GraphicOpsColorTransform::ShadeTextures() const
{
    return !IsIdentityColorTransform();
}

VS_RGBA GR_GraphicOpsColorTransform::LinearStep(VS_RGBA color) const
{
    if (m_cacheValid && color == m_lastInput)
        return m_lastOutput;
    m_cacheValid = true;
    m_lastInput = color;
    const uint8_t in[4] = {color.r, color.g, color.b, color.a};
    uint8_t out[4];
    for (int k = 0; k < 4; ++k) {
        const float v = float(in[k]) * m_multipliers[k] + m_offsets[k];
        // Clamped before the cast, because converting an out-of-range float to uint8_t is
        // undefined. An input of 200 with multiplier 1.5 and offset -20 gives 280, stored as 255;
        // 101 with multiplier 0.5 gives 50.5, stored as 50.
        out[k] = v < 0.0f ? 0 : v > 255.0f ? 255 : uint8_t(v);
    }
    m_lastOutput = VS_RGBA(out[0], out[1], out[2], out[3]);
    return m_lastOutput;
}

VS_RGBA GR_GraphicOpsColorTransform::ApplyColorTransform(VS_RGBA color) const
{
    return LinearStep(color);
}

VS_RGBA GR_GraphicOpsColorTransform::ApplyColorTransformWithoutWash(VS_RGBA color) const
{
    return ApplyColorTransform(color);
}

void GR_GraphicOpsColorTransform::ApplyColorTransform(std::vector<VS_RGBA>::const_iterator first,
                                                      std::vector<VS_RGBA>::const_iterator last,
                                                      std::vector<VS_RGBA>& out) const
{
    const bool identity = IsIdentityColorTransform();
    for (auto it = first; it != last; ++it)
        out.push_back(identity ? *it : ApplyColorTransform(*it));
}

VS_RGBA GR_GraphicOpsColorTransform::ApplyColorTransform(CM_ColorId_t&, VS_RGBA color) const
{
    return ApplyColorTransform(color);
}

double GR_GraphicOpsColorTransform::BlendRatio() const
{
    return 1.0;
}

VS_RGBA GR_GraphicOpsColorTransform::BlendColor() const
{
    return VS_RGBA(0, 0, 0, 0);
}

double GR_GraphicOpsColorTransform::WashValue() const
{
    return -1.0;
}

double GR_GraphicOpsColorTransform::AlphaWashValue() const
{
    return 1.0;
}

bool GR_GraphicOpsColorTransform::IsNormalColorTransform() const
{
    return false;
}

bool GR_GraphicOpsColorTransform::IsIdentityColorTransform() const
{
    if (!IsNormalColorTransform())
        return false;
    for (int k = 0; k < 4; ++k)
        if (m_multipliers[k] != 1.0f || m_offsets[k] != 0.0f)
            return false;
    return true;
}
