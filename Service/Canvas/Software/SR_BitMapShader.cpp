/*
 * Colours canvas points and areas by mapping them into texture space and sampling a texture
 * obtained from SR_Texture. The constructor picks the kind of texture and holds one use of it,
 * which the destructor gives back. Both shading methods pass the sampled straight colour through
 * Transform to get the result.
 */
#include "Service/Canvas/Software/SR_BitMapShader.h"

#include <cmath>

namespace {
float fraction(double x)
{
    return float(x - std::floor(x));
}
} // namespace

SR_BitMapShader::SR_BitMapShader(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& canvasToModel,
                                 SR_TextureKey const& key, BM_Bitmap const* bitmap, bool repeat, bool filtered,
                                 SR_TextureManager* manager, bool deformable, bool box)
    : SR_TextureSpaceDependentShader(modelToTexture, canvasToModel)
    , m_repeat(repeat)
{
    m_deformable = deformable;
    // Box takes precedence over filtered.
    if (box) {
        m_texture = SR_Texture::CreateBox(key, bitmap, repeat, manager);
    } else if (filtered) {
        const GR_Point2d t0 = ScreenSpaceToTextureSpace(GR_Point2d(0, 0));
        const GR_Point2d t1 = ScreenSpaceToTextureSpace(GR_Point2d(1, 0));
        const GR_Point2d t2 = ScreenSpaceToTextureSpace(GR_Point2d(0, 1));
        // The larger texture step for one canvas unit along x or y; an image spread over 200 units
        // gives 1 / 200 = 0.005.
        const double scaleU = std::fmax(std::fabs(t2.x - t0.x), std::fabs(t1.x - t0.x));
        const double scaleV = std::fmax(std::fabs(t2.y - t0.y), std::fabs(t1.y - t0.y));
        m_texture = SR_Texture::CreateFiltered(key, bitmap, float(scaleU), float(scaleV), repeat, manager);
    } else {
        m_texture = SR_Texture::CreateUnfiltered(key, bitmap, repeat, manager);
    }
    if (m_texture->MayContainsAlpha())
        m_transparent = true;
}

SR_BitMapShader::~SR_BitMapShader()
{
    m_texture->ReleaseUse();
}

void SR_BitMapShader::Shade(GR_Point2d const& p, SR_Colour& out) const
{
    const GR_Point2d t = ScreenSpaceToTextureSpace(p);
    float u = float(t.x), v = float(t.y);
    if (m_repeat) {
        u = fraction(t.x);
        v = fraction(t.y);
    } else if (!(t.x >= 0.0 && t.x <= 1.0 && t.y >= 0.0 && t.y <= 1.0)) {
        // Outside the unit square the colour is fully transparent. The negated test sends NaN
        // coordinates here too.
        Transform(SR_ColourNonPreMul(), out);
        return;
    }
    SR_ColourNonPreMul c;
    m_texture->Sample(u, 1.0f - v, c);
    Transform(c, out);
}

void SR_BitMapShader::shadeTextureSpace(GR_Domain2d const& d, SR_Colour& out) const
{
    // An empty domain leaves out untouched.
    if (d.components().empty() || d.components().front().m_box.IsEmpty())
        return;
    const GR_Box2d& box = d.components().front().m_box;
    // v runs down from the top, so a box with y from 0.2 to 0.5 starts at 0.5 and extends 0.3.
    double u = box.m_min.x, v = 1.0 - box.m_max.y;
    const double du = box.m_max.x - box.m_min.x, dv = box.m_max.y - box.m_min.y;
    if (m_repeat) {
        u = fraction(u);
        v = fraction(v);
    }
    SR_ColourNonPreMul c;
    m_texture->Sample(float(u), float(v), float(du), float(dv), c);
    Transform(c, out);
}

void SR_BitMapShader::Lock()
{
    m_texture->Lock();
}

void SR_BitMapShader::Unlock()
{
    m_texture->Unlock();
}
