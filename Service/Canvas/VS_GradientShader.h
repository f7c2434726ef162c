#pragma once

#include "Service/Canvas/VS_Shader.h"
#include "Service/UtilitiesSrv/SmPtr.h"

#include <array>
#include <cstdint>

class CM_Color;
class VS_CanvasTextureObj;

// The shader of a palette gradient: its colours evaluated once into a
// 256 x 1 lookup texture, which the canvas's shader manager interpolates. It
// does not own its colour. The canvas layer knows colours only by name: the
// lookup comes from a builder that the OpenGL back-end installs (the colour
// model's stops shaded by the software gradients, so both back-ends agree).
// Without a builder, a shader manager or the shade flag, primitives keep
// their vertex colours.
class VS_GradientShader : public VS_Shader
{
public:
    enum Kind { eSolid = 0, eLinear = 1, eRadial = 2 };
    struct Lookup
    {
        Kind kind = eSolid;
        bool deformable = true;
        // Red, green, blue, alpha per texel.
        std::array<std::uint8_t, 256 * 4> texels{};
    };
    // Fills the lookup of the colour as the graphics context's palettes
    // give it; false when it cannot.
    using LookupBuilder = bool (*)(CGraphicOps& ops, CM_Color const* color, Lookup& lookup);
    static void SetLookupBuilder(LookupBuilder builder);
    static bool HasLookupBuilder();

    // A shaded colour (premultiplied red, green and blue in 0-255, alpha in
    // 0-1) as the four bytes of a texel: the colour is divided by its alpha
    // (by 1 when the alpha is 0), and each value is 255 from 1 up, 0 from 0
    // down, else times 255 truncated.
    static void StoreTexel(float r, float g, float b, float a, std::uint8_t* texel);

    explicit VS_GradientShader(CM_Color* color);
    ~VS_GradientShader() override;

    CM_Color* GetColor() const { return m_color; }

    void Draw(CGraphicOps&, VS_ColorTransform*, bool, VS_Vector const&, VS_Vector const&, unsigned) override {}
    void beginColorRef(VS_ShaderDrawContext const& context) override;
    void endColorRef(VS_ShaderDrawContext const& context) override;
    void beginAlphaRef(VS_ShaderDrawContext const&) override {}
    void endAlphaRef(VS_ShaderDrawContext const&) override {}
    unsigned UsedMemory() const override { return 100; }
    void FlushTexture() override;
    // A dirty colour drops its texture and is looked at again.
    void SetColorDirty(bool dirty) override;
    // A solid colour, once looked at, binds no texture.
    bool ColorRefLeavesCanvasAlone() const override { return m_solid && !m_texture && !IsColorDirty(); }
    void LoadGradientTexture(CGraphicOps& ops, VS_Canvas* canvas, CM_Color const* color);
    VS_CanvasTextureObj const* GetTexture() const { return m_texture.get(); }

    // True draws a linear gradient, false a radial one.
    bool m_linear = false;
    bool m_solid = false;
    bool m_useMatrix = false;

private:
    CM_Color* m_color;
    SmPtr<VS_CanvasTextureObj> m_texture;
};
