#pragma once

// SR_BitMapShader: shades imported images and texture colours by sampling a
// texture of the cache. The bitmap's first row is at the top of texture
// space (v = 1).

#include "Service/Canvas/Software/SR_Shader.h"
#include "Service/Canvas/Software/SR_Texture.h"

class SR_TextureManager;

class SR_BitMapShader : public SR_TextureSpaceDependentShader
{
public:
    SR_BitMapShader(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& canvasToModel, SR_TextureKey const& key,
                    BM_Bitmap const* bitmap, bool repeat, bool filtered, SR_TextureManager* manager, bool deformable,
                    bool box);
    ~SR_BitMapShader() override;

    void Shade(GR_Point2d const& p, SR_Colour& out) const override;
    void shadeTextureSpace(GR_Domain2d const& d, SR_Colour& out) const override;
    void Lock() override;
    void Unlock() override;
    // Sampling takes and reorders the textures of the cache.
    bool ShadesInBands() const override { return false; }
    SR_Texture* Texture() const { return m_texture; }

private:
    SR_Texture* m_texture;
    bool m_repeat;
};
