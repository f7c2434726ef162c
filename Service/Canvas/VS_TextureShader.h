#pragma once

#include "Service/Canvas/VS_Shader.h"
#include "Service/UtilitiesSrv/SmPtr.h"

#include <cstdint>
#include <utility>
#include <vector>

class BM_QVXBitmap;
class VS_CanvasTextureObj;

// The shader of a bitmap texture: the bitmap uploaded once as a texture
// (reduced to 2047 pixels on its longer side when a side exceeds 2048) and
// drawn through the canvas's shader manager. It does not own its bitmap.
// The canvas layer knows bitmaps only by name: their pixels come from a
// preparer that the OpenGL back-end installs. Without a preparer, a shader
// manager or the shade flag, primitives keep their vertex colours.
class VS_TextureShader : public VS_Shader
{
public:
    // The pixels to upload, tightly packed, the bitmap's bottom row first
    // (texture coordinate 0 is the bottom of the unit square): one alpha
    // byte per pixel for grey bitmaps, else red, green, blue, alpha.
    struct Pixels
    {
        unsigned width = 0;
        unsigned height = 0;
        bool gray = false;
        std::vector<std::uint8_t> bytes;
    };
    // False when the bitmap has no pixels to give.
    using Preparer = bool (*)(BM_QVXBitmap* bitmap, Pixels& pixels);
    static void SetPreparer(Preparer preparer);
    static bool HasPreparer();
    // The texture size of a bitmap: unchanged up to 2048 on both sides,
    // else scaled by 2047 / the longer side and rounded up.
    static std::pair<unsigned, unsigned> TextureSize(unsigned width, unsigned height);

    explicit VS_TextureShader(BM_QVXBitmap* bitmap);
    ~VS_TextureShader() override;

    BM_QVXBitmap* GetBitmap() const { return m_bitmap; }

    // The texture on the unit square, with texture coordinates equal to
    // the positions, on the context's visual canvas.
    void Draw(CGraphicOps& ops, VS_ColorTransform*, bool, VS_Vector const&, VS_Vector const&, unsigned) override;
    void beginColorRef(VS_ShaderDrawContext const& context) override;
    void endColorRef(VS_ShaderDrawContext const& context) override;
    void beginAlphaRef(VS_ShaderDrawContext const& context) override;
    void endAlphaRef(VS_ShaderDrawContext const& context) override;
    unsigned UsedMemory() const override { return 100; }
    void SetDirty(bool dirty) override;
    void SetColorDirty(bool) override {}
    void FlushTexture() override;
    void createSingleTexture(VS_Canvas* canvas);
    VS_CanvasTextureObj const* GetTexture() const { return m_texture.get(); }
    unsigned GetTextureWidth() const { return m_textureWidth; }
    unsigned GetTextureHeight() const { return m_textureHeight; }

    // Whether the texture repeats (true) or is clamped to its edge; a
    // change drops the texture.
    void SetTile(bool tile);
    bool IsTile() const { return m_tile; }
    // Whether the texture follows the deformation of what it fills.
    void setDeformable(bool deformable) { m_notDeformable = !deformable; }
    bool IsDeformable() const { return !m_notDeformable; }

private:
    BM_QVXBitmap* m_bitmap;
    bool m_tile = true;
    bool m_notDeformable = false;
    SmPtr<VS_CanvasTextureObj> m_texture;
    unsigned m_textureWidth = 0;
    unsigned m_textureHeight = 0;
};
