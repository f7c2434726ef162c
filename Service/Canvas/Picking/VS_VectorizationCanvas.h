#pragma once

// VS_VectorizationCanvas: a canvas over a one-bit bitmap. Every pixel a
// triangle or line touches is set, whatever its colour; the drawing tools
// replay a shape onto it and trace the bitmap back into outlines. The
// projection must map straight to pixels (no viewport). Pixel x of a row is
// bit 7 - x mod 8 of byte x div 8.

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Canvas/Picking/VS_ScanConversion.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/UtilitiesSrv/UT_Point.h"

#include <memory>

class VS_VectorizationCanvas : public VS_Canvas
{
public:
    using GlobalEdgeTable = VS_ScanEdgeTable;

    VS_VectorizationCanvas(long width, long height);
    ~VS_VectorizationCanvas() override;

    bool Create(unsigned width, unsigned height, unsigned flags = 0) override;
    BM_PixelMap<BM_Pixel1>* GetBitmap() const { return m_bitmap.get(); }
    bool BeginDraw(bool front, bool clear, bool flag) override;
    void EndDraw(bool) override {}
    void SetWindowPos(int, int, unsigned, unsigned) override {}
    void CopyOverlay() override {}
    bool RestoreOverlay() override { return false; }
    VS_RGBA GetBackground() override { return VS_RGBA(0, 0, 0, 255); }
    bool IsDepthModeEnabled() const override { return false; }
    bool IsDepthClippingEnabled() const override { return false; }

    void SetPixel(UT_Point const& p);
    // (1, 1, 1, 255) for a set bit, opaque black otherwise.
    VS_RGBA GetPixel(unsigned x, unsigned y) override;

    void SetArrays(VS_Vector const* vertices, VS_RGBA const* colors, unsigned long count) override;
    void SetArray(VS_Vector const* vertices, unsigned long count, VS_RGBA color) override;
    void SetProjectionMatrixImpl(VS_Matrix const& m) override;
    void SetModelMatrixImpl(VS_Matrix const& m) override;
    void GetProjectionMatrix(VS_Matrix& m) const override { m = m_projection; }
    void GetModelMatrix(VS_Matrix& m) const override { m = m_model; }
    double GetZProjected() override;
    void RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const* coords,
                        VS_CanvasTextureObj const* texture) override;

    void ScanConvertTriangle(VS_ScanPoint p1, VS_ScanPoint p2, VS_ScanPoint p3);
    void DrawLine(VS_ScanPoint p, VS_ScanPoint q);
    void RenderSpan(int x1, int x2, int y);

private:
    std::unique_ptr<BM_PixelMap<BM_Pixel1>> m_bitmap;
    VS_Vector const* m_vertices = nullptr;
    VS_Matrix m_projection;
    VS_Matrix m_model;
    double m_zProjected;
    GlobalEdgeTable m_edges{false};
    unsigned char* m_bits = nullptr;
};
