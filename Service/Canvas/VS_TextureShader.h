#pragma once

#include "Service/Canvas/VS_Shader.h"

class BM_QVXBitmap;

// The shader of a bitmap texture. It does not own its bitmap.
class VS_TextureShader : public VS_Shader
{
public:
    explicit VS_TextureShader(BM_QVXBitmap* bitmap)
        : m_bitmap(bitmap)
    {}

    BM_QVXBitmap* GetBitmap() const { return m_bitmap; }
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
