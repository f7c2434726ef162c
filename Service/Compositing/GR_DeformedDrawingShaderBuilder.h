#pragma once

// The drawing renderer that builds the mesh of a bent drawing: strokes come
// already cut and discretised by the deformation engine, and fills are
// triangulated finely enough to bend smoothly. It also turns a bitmap into a
// vector drawing, a rectangle filled with a texture colour whose texture is
// the bitmap itself, so that bitmaps bend like vector drawings.

#include "Service/Canvas/VS_CanvasObjId.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Color/CM_TemporaryPalette.h"
#include "Service/Compositing/GR_DrawingRenderer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Deform/GR_DeformEngine.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <memory>

class BM_QVXBitmap;

namespace GR_DeformedData {

// Texture data that hands a project bitmap to the texture colour without
// copying it. It draws through the texture shader registered under the
// bitmap's hook id, and holds a counted reference to the bitmap, so the
// bitmap outlives every drawing filled with it.
class Pseudo_CM_ShareTextureData : public CM_ShareTextureData
{
public:
    Pseudo_CM_ShareTextureData(BM_QVXBitmap* bitmap, VS_CanvasObjId const& id);
    ~Pseudo_CM_ShareTextureData() override;

    BM_QVXBitmap* GetBitmap() override { return m_bitmap.get(); }

private:
    UT_SharedPtr<BM_QVXBitmap> m_bitmap;
};

// A texture version over Pseudo_CM_ShareTextureData, not tiled.
class Pseudo_CM_TextureData : public CM_TextureData
{
public:
    Pseudo_CM_TextureData(BM_QVXBitmap* bitmap, VS_CanvasObjId const& id);
};

// A texture colour of a new id with one version, over the bitmap.
class Pseudo_CM_Texture : public CM_Texture
{
public:
    Pseudo_CM_Texture(BM_QVXBitmap* bitmap, VS_CanvasObjId const& id);
    ~Pseudo_CM_Texture() override;

    VS_CanvasObjId m_canvasObjId;
};

// A vector drawing made from a bitmap. It owns the hidden palette that holds
// its texture colour; the palette goes with the drawing (or with whoever
// takes it over, such as the cache of the drawing's bent copy).
class BitmapTextureDrawing : public GR_VectorDrawingObj
{
public:
    std::unique_ptr<CM_TemporaryPalette> m_palette;
};

// The rectangle a bitmap of w x h pixels becomes when it is bent: its width
// spans 5000 model units centred on the origin and its height follows the
// aspect ratio; the texture matrix maps the unit square onto it. A width of
// 0 counts as 1.
struct TexturedRectangle
{
    TexturedRectangle(int width, int height);

    GR_Point2d m_corners[4];
    GR_Matrix2x3 m_textureMatrix;
};

class DeformedDrawingShaderBuilder : public GR_DrawingRenderer
{
public:
    DeformedDrawingShaderBuilder();
    ~DeformedDrawingShaderBuilder() override;

    DelaunayStrokeMap* delaunayDiscretizedStrokeMap() override { return &m_strokeMap; }
    // Null (count untouched) for a stroke the engine did not discretise.
    GR_Point2d const* getDiscretizedStrokeData(GR_VectorStroke const* stroke, int& count) const override;
    void initDelaunaySettings(GR_Delaunay::Settings& settings) const override;
    bool HasDelaunayTransform() const override { return true; }

    // The textured rectangle of the bitmap (w x h pixels), its texture
    // shader found or made under the bitmap's hook. The bitmap's owner
    // must count it (bitmap drawings do): the texture holds a reference.
    std::unique_ptr<BitmapTextureDrawing> GenerateVectorDrawingObjFromBitmap(CGraphicOps* ops, BM_QVXBitmap* bitmap,
                                                                         int width, int height);
    // Fills an empty drawing with the rectangle painted with the texture,
    // which goes into a new hidden palette of the drawing's own.
    void initVectorDrawingObjWithBitmapTexture(CGraphicOps* ops, BitmapTextureDrawing* drawing,
                                               std::unique_ptr<CM_Texture> texture, int width, int height);

    // Both filled by GR_Deform::Engine::prepareForDrawing.
    GR_Deform::Engine::StrokeMap m_strokeMap;
    double m_delaunayMaxArea = 1000.0;
};

} // namespace GR_DeformedData
