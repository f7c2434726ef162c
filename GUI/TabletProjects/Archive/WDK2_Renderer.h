#pragma once

// WDK2_Renderer draws Wendrel drawings into an off-screen OpenGL buffer:
// one frame per render(), cleared to the background colour, the drawing's
// one strip drawn in order with no depth test and no stencil, so erasers
// paint opaque white over what lies below them.

#include "GUI/TabletProjects/Archive/CP_OffscreenBuffer.h"
#include "GUI/TabletProjects/Archive/M_Color.h"
#include "GUI/TabletProjects/Archive/WDK_ObjContext.h"
#include "Platform/Shaders/PLSH_StripProgram.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>

class WDK_Renderer
{
public:
    virtual ~WDK_Renderer() = default;
    virtual bool imageFromRenderBuffer(QImage& image) = 0;
    virtual void setShade(float shade) = 0;
    virtual void setTransform(M_AffineTransform const& transform) = 0;
    virtual void setBackgroundColor(M_RGBA colour) = 0;
    // Without shaders the transform must be given.
    virtual void render(WDK_Obj* drawing, M_AffineTransform const* transform) = 0;
};

class WDK2_Renderer : public WDK_Renderer, public WDK_ObjContext
{
public:
    static std::unique_ptr<WDK2_Renderer> initWithWidth(int32_t width, int32_t height, float scale);
    ~WDK2_Renderer() override;

    bool imageFromRenderBuffer(QImage& image) override;
    void setShade(float shade) override;
    void setTransform(M_AffineTransform const& transform) override;
    void setBackgroundColor(M_RGBA colour) override;
    void render(WDK_Obj* drawing, M_AffineTransform const* transform) override;

    void drawTriangleStrip(uint32_t count, float const* triangles, uint8_t const* colors) override;
    bool openGl2Supported() const override { return _isOpenGl2; }

    int bufferWidth() const { return context ? context->Width() : 0; }
    int bufferHeight() const { return context ? context->Height() : 0; }
    bool hasProgram() const { return program.Id() != 0; }

private:
    WDK2_Renderer() = default;
    bool loadShaders();

    std::unique_ptr<CP_OffscreenBuffer> context;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    float imageScale = 1;
    PLSH_StripProgram program;
    std::array<int32_t, 2> uniforms{-1, -1};
    M_RGBA _backgroundColor{255, 255, 255, 255};
    bool _isOpenGl2 = false;
};
