#pragma once

// WDK2_Renderer draws Wendrel drawings into an off-screen OpenGL buffer:
// one frame per render(), cleared to the background colour, the drawing's
// one strip drawn in order with no depth test and no stencil, so erasers
// paint opaque white over what lies below them.

#include "GUI/TabletProjects/Archive/CP_StripTarget.h"
#include "GUI/TabletProjects/Archive/WDK_ObjContext.h"

#include <QImage>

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
    bool openGl2Supported() const override { return target.IsOpenGl2(); }

    int bufferWidth() const { return target.Width(); }
    int bufferHeight() const { return target.Height(); }
    bool hasProgram() const { return target.HasProgram(); }

private:
    WDK2_Renderer() = default;

    CP_StripTarget target;
};
