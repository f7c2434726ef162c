#pragma once

#include "Service/Color/CM_BaseColorObj.h"

#include <memory>

class BM_QVXBitmap;

// A palette texture: a bitmap painted over the artwork.
class CM_Texture : public CM_BaseColorObj
{
public:
    CM_Texture(CM_ColorId_t id, std::shared_ptr<BM_QVXBitmap const> bitmap);
    ~CM_Texture() override;

    // The bitmap of the style; null when the texture has none.
    BM_QVXBitmap const* GetBitmap(CM_StyleId const& style) const;
    // Opaque when its bitmap has pixels and no alpha channel.
    bool IsOpaque(CM_StyleId const& style) const override;

    // The style of the texture's own data.
    CM_StyleId const& GetStyleId() const { return m_styleId; }
    void SetStyleId(CM_StyleId const& style) { m_styleId = style; }

private:
    std::shared_ptr<BM_QVXBitmap const> m_bitmap;
    CM_StyleId m_styleId;
};
