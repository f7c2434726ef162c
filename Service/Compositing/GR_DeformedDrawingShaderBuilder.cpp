/*
 * Turns a bitmap into a vector drawing, so that the bending code can treat it like any other, and
 * hands the engine's discretised strokes to the renderer. The bitmap is wrapped in a texture
 * colour tied to its hook id, a rectangle with the bitmap's proportions is outlined and filled
 * with that colour, and the outline is inserted into a new layer. The drawing carries the palette
 * holding the colour, so the two are passed on together.
 */
#include "Service/Compositing/GR_DeformedDrawingShaderBuilder.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Compositing/VS_QVXBitmapHook.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Geometry/GR_DeformedDataPaletteName.h"
#include "Service/Geometry/GR_Segment2d.h"

namespace GR_DeformedData {

// ------------------------------------------------------------ pseudo colours

Pseudo_CM_ShareTextureData::Pseudo_CM_ShareTextureData(BM_QVXBitmap* bitmap, VS_CanvasObjId const& id)
    : CM_ShareTextureData(id)
    , m_bitmap(bitmap)
{}

Pseudo_CM_ShareTextureData::~Pseudo_CM_ShareTextureData() = default;

Pseudo_CM_TextureData::Pseudo_CM_TextureData(BM_QVXBitmap* bitmap, VS_CanvasObjId const& id)
    : CM_TextureData(UT_SharedPtr<CM_ShareTextureData>(new Pseudo_CM_ShareTextureData(bitmap, id)), false)
{
    // Tiling is a property of the shared data, so it is switched off there and not on this
    // version.
    GetSharedData()->SetTile(false);
}

Pseudo_CM_Texture::Pseudo_CM_Texture(BM_QVXBitmap* bitmap, VS_CanvasObjId const& id)
    : m_canvasObjId(id)
{
    // The rectangle's fill refers to the texture by this id, so it has to be set before the
    // outline is coloured.
    SetColorId(CM_ColorId_t(UT_Id()));
    // One version under a style of its own; the palette it joins gives it
    // the palette's styles.
    GetVersion(CM_StyleId()) = Pseudo_CM_TextureData(bitmap, id);
}

Pseudo_CM_Texture::~Pseudo_CM_Texture() = default;

// ------------------------------------------------------------ bitmap to vector

TexturedRectangle::TexturedRectangle(int width, int height)
{
    // A bitmap of 1000 x 500 gives r = 0.5 and corners from (-2500, -1250) to (2500, 1250). The
    // matrix scales the unit square to 5000 x 2500 and then shifts it by (-2500, -1250), so (0, 0)
    // lands on the first corner and (1, 1) on the third. A height of 0 flattens the rectangle to a
    // line.
    const double w = width > 0 ? double(width) : 1.0;
    const double h = double(height);
    const double r = h / w;
    const float x = 2500.0f, y = float(2500.0 * r);
    m_corners[0] = GR_Point2d(-x, -y);
    m_corners[1] = GR_Point2d(x, -y);
    m_corners[2] = GR_Point2d(x, y);
    m_corners[3] = GR_Point2d(-x, y);
    m_textureMatrix.Scale(GR_Vector2d(w * 5000.0 / w, h * 5000.0 / w));
    m_textureMatrix.Translate(GR_Vector2d(-2500.0, -2500.0 * r));
}

std::unique_ptr<BitmapTextureDrawing> DeformedDrawingShaderBuilder::GenerateVectorDrawingObjFromBitmap(
    CGraphicOps* ops, BM_QVXBitmap* bitmap, int width, int height)
{
    // The result is never null; without a bitmap it is a drawing with no strokes and no palette.
    auto drawing = std::make_unique<BitmapTextureDrawing>();
    if (!bitmap)
        return drawing;
    // The fill draws through the shader cached under the hook's id; a
    // back-end that makes none leaves the fill without a texture.
    VS_QVXBitmapHook::TextureShaderOf(*bitmap);
    const VS_CanvasObjId id = VS_QVXBitmapHook::HookOf(*bitmap).GetCanvasObjId();
    initVectorDrawingObjWithBitmapTexture(ops, drawing.get(), std::make_unique<Pseudo_CM_Texture>(bitmap, id), width,
                                          height);
    return drawing;
}

void DeformedDrawingShaderBuilder::initVectorDrawingObjWithBitmapTexture(CGraphicOps* ops,
                                                                         BitmapTextureDrawing* drawing,
                                                                         std::unique_ptr<CM_Texture> texture,
                                                                         int width, int height)
{
    if (!drawing || !texture)
        return;
    const TexturedRectangle rectangle(width, height);
    GR_StrokeData outline;
    // Each side joins a corner to the next, and the modulo brings the fourth back to the first, so
    // the outline is closed and can hold a fill.
    for (int k = 0; k < 4; ++k)
        outline.Append(GR_Segment2d(rectangle.m_corners[k], rectangle.m_corners[(k + 1) % 4]));
    // Counter-clockwise: the first side is the inside.
    outline.SetFirstColor(GR_Color::CreateWith(texture->GetColorId(), rectangle.m_textureMatrix));

    drawing->m_palette =
        std::make_unique<CM_TemporaryPalette>(GR_DeformedDataPaletteName::STR_IMAGE_TEMP_TEXTURE_PALETTE_NAME);
    // The palette takes ownership here and texture is null afterwards, which is why its colour id
    // is read above.
    drawing->m_palette->GetPalette().AddColor(texture.release());

    GR_DrawingAccess access(ops);
    access.SetCurrentDrawing(drawing);
    access.BeginOperations(1);
    access.CreateLayerAbove(GR_Layer::eOrdinary, static_cast<UT_Node const*>(nullptr));
    GR_Layer* top = access.CreateLayerAbove(GR_Layer::eOrdinary, static_cast<UT_Node const*>(nullptr));
    // The outline goes into the second of the two layers, inside the BeginOperations and
    // EndOperations pair.
    access.Insert(outline, top);
    access.EndOperations(true);
}

// ------------------------------------------------------------ builder

DeformedDrawingShaderBuilder::DeformedDrawingShaderBuilder() = default;
DeformedDrawingShaderBuilder::~DeformedDrawingShaderBuilder() = default;

// The pointer leads into the map's own vector, so it holds only until that entry is changed or
// removed. An entry without points is treated like a missing one.
GR_Point2d const* DeformedDrawingShaderBuilder::getDiscretizedStrokeData(GR_VectorStroke const* stroke,
                                                                         int& count) const
{
    auto it = m_strokeMap.find(stroke);
    if (it == m_strokeMap.end() || it->second.empty())
        return nullptr;
    count = int(it->second.size());
    return it->second.data();
}

// Overrides the maximum area alone; the other settings stay as the renderer chose them.
void DeformedDrawingShaderBuilder::initDelaunaySettings(GR_Delaunay::Settings& settings) const
{
    settings.m_maxArea = m_delaunayMaxArea;
}

} // namespace GR_DeformedData
