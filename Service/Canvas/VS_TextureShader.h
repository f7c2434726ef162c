#pragma once

#include "Service/Canvas/VS_Shader.h"

class BM_QVXBitmap;

// The shader of a bitmap texture. It does not own its bitmap. Without a
// back-end it colours nothing.
class VS_TextureShader : public VS_Shader
{
public:
    explicit VS_TextureShader(BM_QVXBitmap* bitmap)
        : m_bitmap(bitmap)
    {}

    BM_QVXBitmap* GetBitmap() const { return m_bitmap; }

    void Draw(CGraphicOps&, VS_ColorTransform*, bool, VS_Vector const&, VS_Vector const&, unsigned) override {}
    void beginColorRef(VS_ShaderDrawContext const&) override {}
    void endColorRef(VS_ShaderDrawContext const&) override {}
    void beginAlphaRef(VS_ShaderDrawContext const&) override {}
    void endAlphaRef(VS_ShaderDrawContext const&) override {}
    unsigned UsedMemory() const override { return 100; }

    // Whether the texture repeats (true) or is clamped to its edge.
    void SetTile(bool tile) { m_tile = tile; }
    bool IsTile() const { return m_tile; }
    // Whether the texture follows the deformation of what it fills.
    void setDeformable(bool deformable) { m_notDeformable = !deformable; }
    bool IsDeformable() const { return !m_notDeformable; }

private:
    BM_QVXBitmap* m_bitmap;
    bool m_tile = true;
    bool m_notDeformable = false;
};
