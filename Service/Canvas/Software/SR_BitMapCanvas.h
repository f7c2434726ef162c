#pragma once

// SR_BitMapCanvas: the canvas the software rasteriser writes into, one
// finished row of samples at a time. It keeps the matrices and window size
// the graphics context pushes into it. SR_BitMapCanvasBitmap targets an
// uncompressed bitmap of one of seven pixel layouts (8-bit channels, or
// 16-bit ones up to 32767); SR_BitMapCanvasQImage owns a 32-bit ARGB QImage
// and targets its pixels.

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Canvas/Software/SR_Colour.h"
#include "Service/Canvas/VS_Canvas.h"

#include <QMap>

#include <memory>
#include <vector>

class QImage;
class SR_Sampling;

class SR_BitMapCanvas : public VS_Canvas
{
public:
    SR_BitMapCanvas() = default;
    ~SR_BitMapCanvas() override = default;

    void SetProjectionMatrixImpl(VS_Matrix const& m) override { m_projection = m; }
    void SetModelMatrixImpl(VS_Matrix const& m) override { m_model = m; }
    void GetProjectionMatrix(VS_Matrix& m) const override { m = m_projection; }
    void GetModelMatrix(VS_Matrix& m) const override { m = m_model; }
    void SetWindowPos(int x, int y, unsigned width, unsigned height) override;
    void GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const override;
    using VS_Canvas::Create;
    // Depth 24 gives 3 bytes per pixel, 32 or 64 give 4; any other depth
    // gives 3 and false.
    bool Create(unsigned width, unsigned height, unsigned depth) override;
    void SetBackground(VS_RGBA const& color) override { m_background = color; }
    VS_RGBA GetBackground() override { return m_background; }
    double GetZProjected() override { return 0.0; }

    // Writes finished row line of the sampling into the target.
    virtual void Compose(SR_Options const& options, int line, SR_Sampling const& sampling) = 0;
    // Rows composed in bands: on several threads at once, each row once and
    // in any order, through ComposeInBand, between BeginBands and EndBands
    // (both called on the thread that finishes the image, which locks and
    // unlocks there what Compose locks row by row). False from BeginBands:
    // the rows go through Compose in turn, on that thread.
    virtual bool BeginBands() { return false; }
    virtual void ComposeInBand(SR_Options const&, int, SR_Sampling const&) {}
    // Compose (or ComposeInBand) of row line, and of the rows after it up to
    // last that repeat it (last: the sampling's MovedThrough or less) where
    // each is a whole copy of the row above; the last row composed is
    // returned.
    virtual int ComposeRepeats(SR_Options const& options, int line, int last, SR_Sampling& sampling, bool inBand);
    virtual void EndBands() {}
    // EndDraw or reading the picture writes rows (a clear left waiting for
    // them): the rows may not be composed while the owner goes on.
    virtual bool WritesRowsAtEnd() const { return false; }
    virtual void ComposePanningImage(QMap<int, SR_BitMapCanvas*> const& canvases, int a, int b, int c,
                                     VS_RGBA const& color);

    // The address of a row locked with lockSurfaceLine, for canvases whose
    // pixels are neither a bitmap nor a picture; null by default.
    virtual unsigned char* LockedSurfaceLine(int) { return nullptr; }

    unsigned Width() const { return m_width; }
    unsigned Height() const { return m_height; }
    int BytesPerPixel() const { return m_bytesPerPixel; }

protected:
    int m_x = 0;
    int m_y = 0;
    unsigned m_width = 0;
    unsigned m_height = 0;
    int m_bytesPerPixel = 3;
    VS_Matrix m_projection;
    VS_Matrix m_model;
    VS_RGBA m_background;
};

class SR_BitMapCanvasBitmap : public SR_BitMapCanvas
{
public:
    static constexpr int kNoAlpha = 255;

    // Recognises the target's layout; an unsupported one leaves no target.
    void SetRenderTarget(BM_UncompressedBitmap& target);
    BM_UncompressedBitmap* RenderTarget() const
    {
        FinishClear();
        return m_target;
    }
    bool Create(unsigned width, unsigned height, unsigned depth) override;
    bool BeginDraw(bool front, bool clear, bool flag) override;
    void EndDraw(bool) override { FinishClear(); }
    void ClearDepthBuffer() override {}
    void SetBlendModeImpl(BlendMode) override {}
    void SetDepthModeImpl(bool enabled, bool clipping) override;
    bool IsDepthModeEnabled() const override { return m_depthEnabled; }
    bool IsDepthClippingEnabled() const override { return m_depthClipping; }
    void SetDepthTestImpl(DepthMode mode) override { m_depthTestMode = mode; }
    DepthMode GetDepthTest() override { return m_depthTestMode; }
    void Compose(SR_Options const& options, int line, SR_Sampling const& sampling) override;
    bool BeginBands() override;
    void ComposeInBand(SR_Options const& options, int line, SR_Sampling const& sampling) override;
    int ComposeRepeats(SR_Options const& options, int line, int last, SR_Sampling& sampling, bool inBand) override;
    // Rows no band composed take the clear they wait for.
    void EndBands() override;
    bool WritesRowsAtEnd() const override { return true; }

    int RedIndex() const { return m_red; }
    int GreenIndex() const { return m_green; }
    int BlueIndex() const { return m_blue; }
    int AlphaIndex() const { return m_alpha; }
    int BitsPerChannel() const { return m_bits; }

protected:
    // Forgets the target and any clear it waits for.
    void ClearRenderTarget()
    {
        m_target = nullptr;
        m_clearFrom = m_clearEnd = 0;
    }
    // A clear of BeginDraw waits for the rows (the target's pixels are
    // reached through this canvas only).
    void DeferClears() { m_deferClears = true; }
    // Writes the background into the rows a waiting clear has not reached.
    void FinishClear() const
    {
        if (m_clearFrom < m_clearEnd)
            ClearRows(m_clearEnd - 1);
    }

private:
    // The waiting clear's rows up to last, from the first not yet cleared.
    void ClearRows(int last) const;
    // Compose of a row of the target's pixels at base; in a band, a row
    // waiting for the clear takes it alone.
    void ComposeAt(SR_Options const& options, int line, SR_Sampling const& sampling, unsigned char* base,
                   bool inBand);
    // Whether Compose of row line, the sampling's, would copy the row above
    // whole.
    bool CopiesWholeRow(SR_Options const& options, int line, SR_Sampling const& sampling,
                        unsigned char* base) const;

    BM_UncompressedBitmap* m_target = nullptr;
    // While bands are composed: the target's pixels held, and the rows done.
    std::unique_ptr<BM_Bitmap::BufferRef> m_bandReference;
    unsigned char* m_bandBase = nullptr;
    std::vector<std::uint8_t> m_bandComposed;
    bool m_deferClears = false;
    // Rows m_clearFrom up to m_clearEnd still wait for the background, whose
    // row of pixels is m_backgroundRow (taken at BeginDraw).
    mutable int m_clearFrom = 0;
    mutable int m_clearEnd = 0;
    std::vector<unsigned char> m_backgroundRow;
    int m_red = 0;
    int m_green = 1;
    int m_blue = 2;
    int m_alpha = kNoAlpha;
    int m_bits = 8;
    bool m_depthEnabled = false;
    bool m_depthClipping = false;
    DepthMode m_depthTestMode = eDepthLessEqual;
};

class SR_BitMapCanvasQImage : public SR_BitMapCanvasBitmap
{
public:
    SR_BitMapCanvasQImage();
    ~SR_BitMapCanvasQImage() override;

    using SR_BitMapCanvas::Create;
    // A new 32-bit ARGB image of that size (depth 24 warns and goes on).
    bool Create(unsigned width, unsigned height, unsigned depth) override;
    QImage* GetImage() const
    {
        FinishClear();
        return m_image.get();
    }
    bool lockSurfaceLine(int line, unsigned& red, unsigned& green, unsigned& blue, unsigned& alpha,
                         unsigned& bytes) override;
    void unlockSurfaceLine() override {}

private:
    std::unique_ptr<QImage> m_image;
    std::unique_ptr<BM_PixelMap<BM_PixelBgra32>> m_map;
};

// Writes the colour into every pixel of every row; rows are rowBytes apart,
// pixels valuesPerPixel values apart. With 3 values the alpha index is not
// written. 16-bit values run up to 32767.
template <class T>
void FillBitmap(T* first, int width, int height, int rowBytes, int valuesPerPixel, int red, int green, int blue,
                int alpha, VS_RGBA const& color);
extern template void FillBitmap<unsigned char>(unsigned char*, int, int, int, int, int, int, int, int,
                                               VS_RGBA const&);
extern template void FillBitmap<short>(short*, int, int, int, int, int, int, int, int, VS_RGBA const&);
