/*
 * Wraps the drawing of primitives in a gradient lookup texture that is made on first use.
 * beginColorRef asks the installed builder for the texels, keeps the texture in m_texture and
 * enables it; endColorRef disables it, so both need the same canvas and shade flag. A colour found
 * to be solid is remembered in m_solid and not looked up again until it is marked dirty.
 */
#include "Service/Canvas/VS_GradientShader.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_CanvasTextureObj.h"
#include "Service/Canvas/VS_ShaderDrawContext.h"
#include "Service/Canvas/VS_ShaderManager.h"

namespace {

VS_GradientShader::LookupBuilder g_lookupBuilder = nullptr;

std::uint8_t TexelByte(float value)
{
    // Clamping comes first because converting a float outside the byte's range is undefined; 0.5
    // gives 127.5, truncated to 127.
    if (value >= 1.0f)
        return 255;
    if (value <= 0.0f)
        return 0;
    return std::uint8_t(value * 255.0f);
}

} // namespace

void VS_GradientShader::SetLookupBuilder(LookupBuilder builder)
{
    g_lookupBuilder = builder;
}

bool VS_GradientShader::HasLookupBuilder()
{
    return g_lookupBuilder != nullptr;
}

void VS_GradientShader::StoreTexel(float r, float g, float b, float a, std::uint8_t* texel)
{
    // Red 127.5 at alpha 0.5 gives 127.5 / 255 / 0.5 = 1, stored as 255.
    const float divisor = a == 0.0f ? 1.0f : a;
    texel[0] = TexelByte(r / 255.0f / divisor);
    texel[1] = TexelByte(g / 255.0f / divisor);
    texel[2] = TexelByte(b / 255.0f / divisor);
    texel[3] = TexelByte(a);
}

VS_GradientShader::VS_GradientShader(CM_Color* color)
    : m_color(color)
{}

VS_GradientShader::~VS_GradientShader() = default;

void VS_GradientShader::beginColorRef(VS_ShaderDrawContext const& context)
{
    VS_ShaderManager* manager = context.m_canvas ? context.m_canvas->currentShaderManager() : nullptr;
    if (!manager || !(context.m_flags & VS_ShaderDrawContext::kShadeFlag))
        return;
    if (IsColorDirty()) {
        m_texture.Release();
        SetColorDirty(false);
    }
    // Loading waits until eTexture1 is the current unit. If that or the builder fails, m_texture
    // stays null and the next call tries again.
    if (!m_solid && !m_texture && context.m_ops && manager->makeCurrentTextureUnit(VS_ShaderManager::eTexture1))
        LoadGradientTexture(*context.m_ops, context.m_canvas, m_color);
    if (m_texture)
        manager->enableGradient(m_texture.get(), !m_linear, m_useMatrix ? context.m_inverseTextureMatrix : nullptr);
}

void VS_GradientShader::endColorRef(VS_ShaderDrawContext const& context)
{
    VS_ShaderManager* manager = context.m_canvas ? context.m_canvas->currentShaderManager() : nullptr;
    if (manager && m_texture && (context.m_flags & VS_ShaderDrawContext::kShadeFlag))
        manager->disable(m_texture.get());
}

void VS_GradientShader::FlushTexture()
{
    // m_solid is kept, so only a textured colour is rebuilt at the next beginColorRef.
    m_texture.Release();
}

void VS_GradientShader::SetColorDirty(bool dirty)
{
    if (!dirty)
        return;
    m_texture.Release();
    // Left set, m_solid would stop beginColorRef from consulting the builder about the changed
    // colour.
    m_solid = false;
}

void VS_GradientShader::LoadGradientTexture(CGraphicOps& ops, VS_Canvas* canvas, CM_Color const* color)
{
    if (m_texture || !canvas || !g_lookupBuilder)
        return;
    Lookup lookup;
    if (!g_lookupBuilder(ops, color, lookup))
        return;
    m_useMatrix = false;
    m_linear = lookup.kind == eLinear;
    m_solid = lookup.kind == eSolid;
    if (m_solid)
        return;
    m_useMatrix = !lookup.deformable;
    VS_CanvasTextureObj* texture = canvas->CreateTexture(
        VS_Canvas::TargetTexture::eTexture2D, 0, VS_Canvas::FormatTexture::eRGBA, 256, 1, 0,
        VS_Canvas::FormatTexture::eRGBA, VS_Canvas::TypeTexture::eUnsignedByte, lookup.texels.data(),
        VS_Canvas::FilterTexture::eLinear, VS_Canvas::FilterTexture::eLinear, false);
    m_texture = SmPtr<VS_CanvasTextureObj>(texture);
}
