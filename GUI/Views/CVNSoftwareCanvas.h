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
#include <QLineF>
#include <QPointF>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPainter;

class CVNSoftwareCanvas : public SR_BitMapCanvasQImage
{
public:
    CVNSoftwareCanvas();
    ~CVNSoftwareCanvas() override;

    using SR_BitMapCanvasQImage::Create;
    bool Create(unsigned width, unsigned height, unsigned depth) override;
    bool BeginDraw(bool front, bool clear, bool flag) override;
    void EndDraw(bool swap) override;
    void Compose(SR_Options const& options, int line, SR_Sampling const& sampling) override;
    bool BeginBands() override;
    bool lockSurfaceLine(int line, unsigned& red, unsigned& green, unsigned& blue, unsigned& alpha,
                         unsigned& bytes) override;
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

    // The picture with every primitive fed so far (lines may wait to be
    // drawn together).
    QImage* GetImage() const;

    // How many primitives went straight into the image since it was made.
    int DirectPrimitiveCount() const { return m_directPrimitives; }

    // Runs before each primitive paints into the picture: what the renderer
    // collected before it is composed there first, so that the primitive
    // lies over what was drawn before it, as on OpenGL.
    void SetBeforeDirectPaint(std::function<void()> hook) { m_beforeDirectPaint = std::move(hook); }

private:
    // The vertex through the model and projection matrices m, in pixels of
    // an image of that size; false when it cannot be projected.
    static bool ToPixel(VS_Matrix const& m, double width, double height, VS_Vector const& v, QPointF& out);
    VS_RGBA ColorAt(unsigned index) const;
    // The vertices of one primitive, by position in the arrays.
    void Draw(unsigned kind, unsigned count, unsigned const* order);
    // One painter serves every primitive of a draw: making one for each
    // cost more than most primitives. It ends before anything else writes
    // the image (the clear, the renderer's compose) and with the draw.
    QPainter& Painter(QImage& image);
    void EndPainting();
    void UsePen(QPainter& painter, VS_RGBA const& colour, float width);
    // The segments waiting for the painter, all of one pen.
    void FlushLines();

    VS_Vector const* m_vertices = nullptr;
    VS_RGBA const* m_colors = nullptr;
    VS_RGBA m_drawColor{0, 0, 0, 255};
    float m_lineWidth = 1.0f;
    int m_directPrimitives = 0;
    std::function<void()> m_beforeDirectPaint;
    bool m_inBeforeDirectPaint = false;
    std::unique_ptr<QPainter> m_painter;
    std::vector<QPointF> m_points;
    std::vector<unsigned> m_order;
    std::vector<QLineF> m_pendingLines;
    VS_RGBA m_pendingColour;
    float m_pendingWidth = 1.0f;
    // What the painter holds: a new painter's pen is its own default.
    enum PenState { ePenUnknown, ePenNone, ePenColour } m_pen = ePenUnknown;
    VS_RGBA m_penColour;
    float m_penWidth = 1.0f;
    bool m_brushValid = false;
    VS_RGBA m_brushColour;
};
