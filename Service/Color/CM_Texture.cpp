#include "Service/Color/CM_Texture.h"

#include "Service/Bitmap/BM_QVXBitmap.h"


CM_Texture::CM_Texture(CM_ColorId_t id, std::shared_ptr<BM_QVXBitmap const> bitmap)
    : CM_BaseColorObj(id, eTexture)
    , m_bitmap(std::move(bitmap))
{}

CM_Texture::~CM_Texture() = default;

BM_QVXBitmap const* CM_Texture::GetBitmap(CM_StyleId const&) const
{
    return m_bitmap.get();
}

// A texture may show what lies under it wherever its pixels are clear.
bool CM_Texture::IsOpaque(CM_StyleId const&) const
{
    return false;
}
