#pragma once

// CVNSoftwareCanvas: the picture of a view drawn without OpenGL. The
// software renderer composes the drawings into it; what the canvas objects
// feed the canvas directly (the grid, the stroke marks, the tools' rubber
// bands, text of the canvas font) is painted straight into the same image
// through the canvas matrices, as the OpenGL canvas draws it. Depth,
// stencils and textures are not simulated: a textured primitive is drawn
// in its vertex colours.

#include "Service/Canvas/Software/SR_BitMapCanvas.h"

#include <QImage>

#include <cstdint>

class CVNSoftwareCanvas : public SR_BitMapCanvasQImage
{
public:
    void SetArrays(VS_Vector const* vertices, VS_RGBA const* colors, unsigned long count) override;
    void SetArray(VS_Vector const* vertices, unsigned long count, VS_RGBA color) override;
    void SetColor(VS_RGBA color) override;
    void ClearArrays() override;
    void RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const* coords,
                        VS_CanvasTextureObj const* texture) override;
    void RenderIndexVertices(unsigned kind, unsigned count, std::uint32_t const* indices) override;
    void Points(unsigned count, unsigned colorCount, VS_Vector const* points, VS_RGBA const* colors) override;
    void SetLineWidthImpl(float width) override { m_lineWidth = width; }
    void SetPointSizeImpl(float size) override;

    // How many primitives went straight into the image since it was made.
    int DirectPrimitiveCount() const { return m_directPrimitives; }

private:
    // The vertex through the model and projection matrices m, in pixels of
    // an image of that size; false when it cannot be projected.
    static bool ToPixel(VS_Matrix const& m, double width, double height, VS_Vector const& v, QPointF& out);
    VS_RGBA ColorAt(unsigned index) const;
    // The vertices of one primitive, by position in the arrays.
    void Draw(unsigned kind, unsigned count, unsigned const* order);

    VS_Vector const* m_vertices = nullptr;
    VS_RGBA const* m_colors = nullptr;
    VS_RGBA m_drawColor{0, 0, 0, 255};
    float m_lineWidth = 1.0f;
    int m_directPrimitives = 0;
};
