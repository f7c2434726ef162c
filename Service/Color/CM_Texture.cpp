#include "Service/Color/CM_Texture.h"

#include "Service/Bitmap/BM_QVXBitmap.h"

#include <QImage>

CM_Texture::CM_Texture(CM_ColorId_t id, std::shared_ptr<BM_QVXBitmap const> bitmap)
    : CM_BaseColorObj(id, eTexture)
    , m_bitmap(std::move(bitmap))
{}

CM_Texture::~CM_Texture() = default;

BM_QVXBitmap const* CM_Texture::GetBitmap(CM_StyleId const&) const
{
    return m_bitmap.get();
}

bool CM_Texture::IsOpaque(CM_StyleId const& style) const
{
    BM_QVXBitmap const* bitmap = GetBitmap(style);
    return bitmap && !bitmap->GetImage().isNull() && !bitmap->GetImage().hasAlphaChannel();
}
