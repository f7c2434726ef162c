#pragma once

// VS_PickingCanvas: a canvas over an RGBA bitmap in memory for the picking
// pass. Every primitive is drawn in one colour (its first vertex's) by
// integer scan conversion, without anti-aliasing, blending or depth, so a
// pixel belongs to exactly one object. Points are squares, wide lines two
// triangles. Nested clipping masks are emulated in an 8-bit stencil plane,
// bit i for level i, so clipped content is picked only where it shows.

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Canvas/Picking/VS_ScanConversion.h"
#include "Service/Canvas/VS_Canvas.h"

#include <memory>

class VS_PickingCanvas : public VS_Canvas
{
public:
    using GlobalEdgeTable = VS_ScanEdgeTable;

    VS_PickingCanvas(long width, long height, bool bgra);
    ~VS_PickingCanvas() override;

    bool Create(unsigned width, unsigned height, unsigned flags = 0) override;
    void GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const override;
    bool BeginDraw(bool front, bool clear, bool flag) override;
    void EndDraw(bool) override {}
    void ClearDepthBuffer() override {}
    void CopyOverlay() override {}
    bool RestoreOverlay() override { return false; }
    bool IsDepthModeEnabled() const override { return false; }
    bool IsDepthClippingEnabled() const override { return false; }
    VS_RGBA GetBackground() override { return VS_RGBA(0, 0, 0, 255); }
    // Opaque black outside the bitmap.
    VS_RGBA GetPixel(unsigned x, unsigned y) override;

    void SetArrays(VS_Vector const* vertices, VS_RGBA const* colors, unsigned long count) override;
    void SetArray(VS_Vector const* vertices, unsigned long count, VS_RGBA color) override;
    void SetColor(VS_RGBA color) override;
    void SetLineWidthImpl(float width) override;
    void SetPointSizeImpl(float size) override { m_pointSize = size; }
    void SetProjectionMatrixImpl(VS_Matrix const& m) override;
    void SetModelMatrixImpl(VS_Matrix const& m) override;
    void GetProjectionMatrix(VS_Matrix& m) const override { m = m_projection; }
    void GetModelMatrix(VS_Matrix& m) const override { m = m_model; }
    double GetZProjected() override;

    void RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const* coords,
                        VS_CanvasTextureObj const* texture) override;
    void RenderIndexVertices(unsigned kind, unsigned count, std::uint32_t const* indices) override;
    void Points(unsigned count, unsigned colorCount, VS_Vector const* points, VS_RGBA const* colors) override;

    // The flag is the stencil-only flag; the shader and box are not used.
    void BeginStencil(bool stencilOnly, VS_Shader* shader, VS_Vector const& min, VS_Vector const& max) override;
    void EndStencil(bool inverted) override;
    void ClearStencil() override;

    // Device pixels; used by the primitives above and by tests.
    void ScanConvertTriangle(VS_ScanPoint p1, VS_ScanPoint p2, VS_ScanPoint p3);
    void DrawLine(VS_ScanPoint p, VS_ScanPoint q);
    void SetDrawingColor(VS_RGBA color) { m_color = color; }
    int GetLineWidth() const { return m_lineWidth; }
    unsigned char GetStencil(unsigned x, unsigned y) const;
    unsigned char LowerMask() const { return m_lowerMask; }
    unsigned char FullMask() const { return m_fullMask; }

private:
    void UpdateWorldToDevice();
    void WritePixel(int x, int y);
    void Span(int lo, int hi, int row);
    void DrawTriangles(unsigned kind, unsigned count, VS_Vector const* const* vertices);
    void DrawLines(unsigned kind, unsigned count, VS_Vector const* const* vertices);
    void Dispatch(unsigned kind, unsigned count, VS_Vector const* const* vertices);

    VS_Vector const* m_vertices = nullptr;
    VS_RGBA const* m_colors = nullptr;
    VS_RGBA m_single{0, 0, 0, 255};
    std::unique_ptr<BM_PixelMap<BM_PixelRgba32>> m_bitmap;
    unsigned m_width = 0;
    unsigned m_height = 0;
    VS_Matrix m_projection;
    VS_Matrix m_model;
    VS_Matrix m_worldToDevice;
    VS_Matrix m_viewport;
    double m_zProjected;
    unsigned char m_lowerMask = 0;
    unsigned char m_fullMask = 0;
    bool m_stencilOnly = false;
    std::unique_ptr<BM_PixelMap<BM_PixelGray8>> m_stencil;
    GlobalEdgeTable m_edges{true};
    int m_lineWidth = 1;
    // Reached once per primitive, not per pixel.
    unsigned char* m_pixels = nullptr;
    unsigned char* m_stencilBytes = nullptr;
};
