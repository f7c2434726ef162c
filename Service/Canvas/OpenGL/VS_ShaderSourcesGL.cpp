// What the shaders of palette colours draw in the OpenGL back-end: the
// gradient lookups, shaded by the software rasteriser's gradients so that
// both back-ends show the same colours, and the pixels of bitmap textures.
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Canvas/Software/SR_Shader.h"
#include "Service/Canvas/VS_GradientShader.h"
#include "Service/Canvas/VS_TextureShader.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Drawing/CGraphicOps.h"

#include <cstring>

namespace {

bool BuildGradientLookup(CGraphicOps& ops, CM_Color const* color, VS_GradientShader::Lookup& lookup)
{
    if (!color)
        return false;
    // The context's palettes choose the version; a colour they do not hold
    // shows its first.
    const CM_StylizedColor entry = ops.GetColor(color->GetColorId());
    CM_StyleId style = entry.GetStyleId();
    if (!entry.GetBaseColorObj() && !color->HasVersion(style) && !color->GetVersions().empty())
        style = color->GetVersions().begin()->first;
    switch (color->GetColorType()) {
    case CM_Color::eLinearGradient:
        lookup.kind = VS_GradientShader::eLinear;
        break;
    case CM_Color::eRadialGradient:
        lookup.kind = VS_GradientShader::eRadial;
        break;
    default:
        lookup.kind = VS_GradientShader::eSolid;
        return true;
    }
    lookup.deformable = color->IsDeformable();
    // Texel x lies at gradient position x / 256.
    GR_Matrix2x3 inverse;
    inverse.MatrixInverse(GR_Matrix2x3(GR_Vector2d(256, 0), GR_Vector2d(0, 1), GR_Point2d(0, 0)));
    std::vector<SR_GradientShader::ColourPos> stops;
    for (auto it = color->Begin(style); !(it == color->End(style)); ++it) {
        const CM_GradientData stop = *it;
        SR_GradientShader::ColourPos pos;
        pos.colour = SR_ColourNonPreMul(stop.m_color.Blue(), stop.m_color.Green(), stop.m_color.Red(),
                                        stop.m_color.Alpha() / 255.0f);
        pos.position = float(stop.m_position);
        stops.push_back(pos);
    }
    if (stops.empty())
        return false;
    const SR_GradientShaderMultiple shader(inverse, SR_Matrix(SR_Matrix::eScale, 1, 1, 1), stops, false, false);
    for (int i = 0; i < 256; ++i) {
        SR_Colour c;
        shader.Shade(GR_Point2d(i, 0), c);
        VS_GradientShader::StoreTexel(c.r, c.g, c.b, c.a, &lookup.texels[std::size_t(i) * 4]);
    }
    return true;
}

// A bitmap's first row is its top; a texture's first row is the one at
// coordinate 0, which the shader's unit square puts at the bottom, as the
// software renderer samples it. So the rows go in from the last.
template <class Pixel>
void CopyRows(BM_PixelMap<Pixel> const& map, unsigned bytesPerPixel, std::vector<std::uint8_t>& out)
{
    const std::size_t row = std::size_t(map.GetWidth()) * bytesPerPixel;
    const unsigned height = map.GetHeight();
    out.resize(row * height);
    for (unsigned y = 0; y < height; ++y)
        std::memcpy(out.data() + row * (height - 1 - y), map.GetRow(y), row);
}

bool PrepareBitmapPixels(BM_QVXBitmap* bitmap, VS_TextureShader::Pixels& pixels)
{
    BM_Bitmap const* source = bitmap ? bitmap->GetBitmap() : nullptr;
    if (!source || source->GetWidth() == 0 || source->GetHeight() == 0)
        return false;
    const auto [width, height] = VS_TextureShader::TextureSize(source->GetWidth(), source->GetHeight());
    pixels.width = width;
    pixels.height = height;
    pixels.gray = source->GetPixelFormat() == BM_PixelGray8::kPixelFormat;
    const bool sameSize = width == source->GetWidth() && height == source->GetHeight();
    if (pixels.gray) {
        if (sameSize) {
            CopyRows(static_cast<BM_PixelMap<BM_PixelGray8> const&>(*source), 1, pixels.bytes);
        } else {
            BM_PixelMap<BM_PixelGray8> resized(width, height);
            BM_Util::Resize(*source, width, height, resized);
            CopyRows(resized, 1, pixels.bytes);
        }
    } else if (sameSize && source->GetPixelFormat() == BM_PixelRgba32::kPixelFormat) {
        CopyRows(static_cast<BM_PixelMap<BM_PixelRgba32> const&>(*source), 4, pixels.bytes);
    } else {
        BM_PixelMap<BM_PixelRgba32> resized(width, height);
        BM_Util::Resize(*source, width, height, resized);
        CopyRows(resized, 4, pixels.bytes);
    }
    return true;
}

} // namespace

void VS_FrameworkGL::InstallShaderSources()
{
    VS_GradientShader::SetLookupBuilder(&BuildGradientLookup);
    VS_TextureShader::SetPreparer(&PrepareBitmapPixels);
}
