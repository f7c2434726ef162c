#pragma once

// MMX_QuickTimeCanvas: the software bitmap canvas whose pixels are an
// off-screen pixel world of the movie layer (24-bit RGB or 32-bit ARGB), so
// that the movie export hands its rows to the encoder as they are. It keeps
// no depth buffer: the depth settings are only stored and reported back.

#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Media/QT_GWorld.h"

#include <memory>

class MMX_QuickTimeCanvas : public SR_BitMapCanvas
{
public:
    MMX_QuickTimeCanvas();
    ~MMX_QuickTimeCanvas() override;

    void SetDepthModeImpl(bool enabled, bool clipping) override;
    void SetDepthTestImpl(DepthMode mode) override { m_depthTest = mode; }
    bool IsDepthModeEnabled() const override { return m_depthEnabled; }
    bool IsDepthClippingEnabled() const override { return m_depthClipping; }
    DepthMode GetDepthTest() override { return m_depthTest; }
    void SetBlendModeImpl(BlendMode) override {}

    using SR_BitMapCanvas::Create;
    // Depths 24, 32 and 64; any other makes no surface and gives false.
    bool Create(unsigned width, unsigned height, unsigned depth) override;
    bool BeginDraw(bool front, bool clear, bool flag) override;
    void EndDraw(bool) override {}
    void ClearDepthBuffer() override {}
    bool lockSurfaceLine(int line, unsigned& red, unsigned& green, unsigned& blue, unsigned& alpha,
                         unsigned& bytes) override;
    void unlockSurfaceLine() override;
    unsigned char* LockedSurfaceLine(int line) override;
    void Compose(SR_Options const& options, int line, SR_Sampling const& sampling) override;
    // The surface is locked once for all the bands.
    bool BeginBands() override;
    void ComposeInBand(SR_Options const& options, int line, SR_Sampling const& sampling) override;
    void EndBands() override;

    using SR_BitMapCanvas::ComposePanningImage;
    // The strip of images (each an MMX_QuickTimeCanvas with a surface) seen
    // from position: white margins and gaps, a border in the colour around
    // each image.
    virtual void ComposePanningImage(QMap<int, SR_BitMapCanvas*> const& images, int position, int gap, int margin,
                                     int border, VS_RGBA const& borderColour);

    void GetBounds(PLMV_Rect& bounds) const;
    PLMV_PixMap* GetPixMap() const;
    int GetPixDepth() const;
    QT_GWorld* Surface() const { return m_surface.get(); }

private:
    std::unique_ptr<QT_GWorld> m_surface;
    bool m_inBands = false;
    bool m_depthEnabled = false;
    bool m_depthClipping = false;
    DepthMode m_depthTest = eDepthLessEqual;
};
