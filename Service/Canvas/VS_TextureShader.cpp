/*
 * Colours primitives with a bitmap through the canvas's shader manager. The texture is made late:
 * the first beginColorRef or beginAlphaRef that finds none asks the installed preparer for pixels
 * and uploads them. Later calls reuse it until SetDirty, FlushTexture or a changed tile mode
 * releases it. Draw runs the same begin and end pair around a unit square of its own.
 */
#include "Service/Canvas/VS_TextureShader.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_CanvasTextureObj.h"
#include "Service/Canvas/VS_GraphicOpsAccess.h"
#include "Service/Canvas/VS_ShaderDrawContext.h"
#include "Service/Canvas/VS_ShaderManager.h"

#include <algorithm>
#include <cmath>

namespace {

// Shared by all texture shaders of the process; until it is set, createSingleTexture returns
// without a texture.
VS_TextureShader::Preparer g_preparer = nullptr;

VS_ShaderManager* ManagerOf(VS_ShaderDrawContext const& context)
{
    // A null result makes the begin and end methods return without effect, which leaves the vertex
    // colours in place.
    if (!context.m_canvas || !(context.m_flags & VS_ShaderDrawContext::kShadeFlag))
        return nullptr;
    return context.m_canvas->currentShaderManager();
}

} // namespace

void VS_TextureShader::SetPreparer(Preparer preparer)
{
    g_preparer = preparer;
}

bool VS_TextureShader::HasPreparer()
{
    return g_preparer != nullptr;
}

std::pair<unsigned, unsigned> VS_TextureShader::TextureSize(unsigned width, unsigned height)
{
    if (width <= 2048 && height <= 2048)
        return {width, height};
    // One factor for both sides keeps the proportions: 4096 x 1024 becomes 2047 x 512, the height
    // rounded up from 511.75. Rounding up also keeps a very thin side from shrinking to 0.
    const float f = 2047.0f / float(std::max(width, height));
    return {unsigned(std::ceil(float(width) * f)), unsigned(std::ceil(float(height) * f))};
}

VS_TextureShader::VS_TextureShader(BM_QVXBitmap* bitmap)
    : m_bitmap(bitmap)
{}

VS_TextureShader::~VS_TextureShader() = default;

void VS_TextureShader::SetTile(bool tile)
{
    // Tiling is fixed when the texture is created, so a change needs a new one; setting the same
    // value keeps the upload.
    if (tile != m_tile && m_texture)
        m_texture.Release();
    m_tile = tile;
}

void VS_TextureShader::SetDirty(bool dirty)
{
    VS_Shader::SetDirty(dirty);
    // Released whichever value is passed, so SetDirty(false) also leads to a new upload at the
    // next use.
    m_texture.Release();
}

void VS_TextureShader::FlushTexture()
{
    VS_Shader::SetDirty(true);
    m_texture.Release();
}

void VS_TextureShader::createSingleTexture(VS_Canvas* canvas)
{
    Pixels pixels;
    // On failure the texture and its recorded size stay as they were, and the next begin call
    // tries again.
    if (!canvas || !g_preparer || !g_preparer(m_bitmap, pixels))
        return;
    // The size of the prepared pixels, which may be smaller than the bitmap.
    m_textureWidth = pixels.width;
    m_textureHeight = pixels.height;
    const auto format = pixels.gray ? VS_Canvas::FormatTexture::eAlpha : VS_Canvas::FormatTexture::eRGBA;
    VS_CanvasTextureObj* texture = canvas->CreateTexture(
        VS_Canvas::TargetTexture::eTexture2D, 0, format, int(pixels.width), int(pixels.height), 0, format,
        VS_Canvas::TypeTexture::eUnsignedByte, pixels.bytes.data(), VS_Canvas::FilterTexture::eLinear,
        VS_Canvas::FilterTexture::eLinear, m_tile);
    m_texture = SmPtr<VS_CanvasTextureObj>(texture);
}

void VS_TextureShader::beginColorRef(VS_ShaderDrawContext const& context)
{
    VS_ShaderManager* manager = ManagerOf(context);
    if (!manager)
        return;
    // The unit is selected before the upload. If the program lacks this sampler, nothing is
    // created and the primitives keep their colours.
    if (!m_texture && manager->makeCurrentTextureUnit(VS_ShaderManager::eTexture1))
        createSingleTexture(context.m_canvas);
    // The inverse matrix is passed only for a texture that must not follow the deformation of what
    // it fills.
    if (m_texture)
        manager->enableTexture(m_texture.get(), m_notDeformable ? context.m_inverseTextureMatrix : nullptr);
}

void VS_TextureShader::endColorRef(VS_ShaderDrawContext const& context)
{
    // The manager is looked up again from the context, so the end call needs the same canvas and
    // flags as its begin call.
    VS_ShaderManager* manager = ManagerOf(context);
    if (manager && m_texture)
        manager->disable(m_texture.get());
}

void VS_TextureShader::beginAlphaRef(VS_ShaderDrawContext const& context)
{
    VS_ShaderManager* manager = ManagerOf(context);
    if (!manager)
        return;
    if (!m_texture && manager->makeCurrentTextureUnit(VS_ShaderManager::eTexture2))
        createSingleTexture(context.m_canvas);
    manager->enableAlphaTexture(true, m_texture.get());
}

void VS_TextureShader::endAlphaRef(VS_ShaderDrawContext const& context)
{
    VS_ShaderManager* manager = ManagerOf(context);
    if (manager && m_texture)
        manager->enableAlphaTexture(false, m_texture.get());
}

void VS_TextureShader::Draw(CGraphicOps& ops, VS_ColorTransform*, bool, VS_Vector const&, VS_Vector const&, unsigned)
{
    VS_GraphicOpsAccess const* access = VS_GraphicOpsAccess::Installed();
    VS_Canvas* canvas = access ? access->GetVisualCanvas(ops) : nullptr;
    if (!canvas)
        return;
    // The shade flag must be given here, or ManagerOf returns null and the square is drawn without
    // its texture.
    const VS_ShaderDrawContext context(&ops, canvas, nullptr, nullptr, true, VS_ShaderDrawContext::kShadeFlag,
                                       nullptr);
    // Two counter-clockwise triangles that share the diagonal from (0, 0) to (1, 1).
    const VS_Vector vertices[6] = {VS_Vector(0, 0, 0), VS_Vector(1, 1, 0), VS_Vector(0, 1, 0),
                                   VS_Vector(1, 1, 0), VS_Vector(0, 0, 0), VS_Vector(1, 0, 0)};
    const VS_RGBA colors[6] = {VS_RGBA(255, 255, 255, 255), VS_RGBA(255, 255, 255, 255), VS_RGBA(255, 255, 255, 255),
                               VS_RGBA(255, 255, 255, 255), VS_RGBA(255, 255, 255, 255), VS_RGBA(255, 255, 255, 255)};
    VS_TextureCoord coords[6];
    for (int k = 0; k < 6; ++k)
        coords[k] = VS_TextureCoord(vertices[k].x, vertices[k].y);
    canvas->SetArrays(vertices, colors, 6);
    canvas->SetTexCoordArray(coords);
    beginColorRef(context);
    canvas->RenderVertices(VS_CanvasObjBuilder::kTriangleList, 6, 0, nullptr, nullptr);
    endColorRef(context);
    // The arrays are locals of this method, so they are cleared from the canvas before it returns.
    canvas->ClearArrays();
}
