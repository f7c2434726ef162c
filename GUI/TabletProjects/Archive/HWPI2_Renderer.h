#pragma once

// HWPI2_Renderer draws tablet-app drawings into an off-screen OpenGL buffer
// and reads them back. Per position: startRenderForDrawing (viewport, clear
// to the background colour, transform), then render() per layer, each
// layer over the ones before it, then imageFromRenderBuffer.
//
// With OpenGL 2 one shader program draws and the drawings cut their
// erasers through stencil masks; depth and stencil are cleared for every
// layer, so an eraser never cuts the layers below it. Without OpenGL 2 the
// fixed-function pipeline draws the drawings' plain strips in order.

#include "GUI/TabletProjects/Archive/CP_StripTarget.h"
#include "GUI/TabletProjects/Archive/HWPI_ObjContext.h"

#include <QImage>

#include <cstdint>
#include <memory>

// What the entry points use of a renderer.
class HWPI_Renderer
{
public:
    virtual ~HWPI_Renderer() = default;
    // False, the image untouched, when there is no buffer.
    virtual bool imageFromRenderBuffer(QImage& image) = 0;
    virtual void setShade(float shade) = 0;
    virtual void setTransform(M_AffineTransform const& transform) = 0;
    virtual void setBackgroundColor(M_RGBA colour) = 0;
    virtual void render(HWPI_Obj* drawing) = 0;
    // Without shaders the transform must be given.
    virtual void startRenderForDrawing(M_AffineTransform const* transform) = 0;
};

class HWPI2_Renderer : public HWPI_Renderer, public HWPI_ObjContext
{
public:
    // A buffer of width / scale by height / scale pixels; null when no
    // buffer or no shader program can be made.
    static std::unique_ptr<HWPI2_Renderer> initWithWidth(int32_t width, int32_t height, float scale);
    ~HWPI2_Renderer() override;

    bool imageFromRenderBuffer(QImage& image) override;
    void setShade(float shade) override;
    void setTransform(M_AffineTransform const& transform) override;
    void setBackgroundColor(M_RGBA colour) override;
    void render(HWPI_Obj* drawing) override;
    void startRenderForDrawing(M_AffineTransform const* transform) override;

    void drawTriangleStrip(uint32_t count, float const* triangles, uint8_t const* colors) override;
    bool openGl2Supported() const override { return target.IsOpenGl2(); }
    void startDrawing() override;
    void stencilEndMask() override;
    void stencilUsePaintMask() override;
    void stencilStartPaintMask() override;
    void stencilUseStrokeMask() override;
    void stencilStartStrokeMask() override;

    int bufferWidth() const { return target.Width(); }
    int bufferHeight() const { return target.Height(); }
    bool hasProgram() const { return target.HasProgram(); }

private:
    HWPI2_Renderer() = default;

    CP_StripTarget target;
};
