/*
 * Passes the renderer's calls on to a strip target, which does the OpenGL work. In a frame, the
 * drawing gets this object as its context and calls back into drawTriangleStrip.
 */
#include "GUI/TabletProjects/Archive/WDK2_Renderer.h"

std::unique_ptr<WDK2_Renderer> WDK2_Renderer::initWithWidth(int32_t width, int32_t height, float scale)
{
    // The constructor is private, which rules out make_unique.
    std::unique_ptr<WDK2_Renderer> r(new WDK2_Renderer);
    if (!r->target.Init(width, height, scale, false, PLSH_StripProgram::eTwoDepths))
        return nullptr;
    return r;
}

WDK2_Renderer::~WDK2_Renderer() = default;

bool WDK2_Renderer::imageFromRenderBuffer(QImage& image)
{
    return target.ReadImage(image);
}

void WDK2_Renderer::setShade(float shade)
{
    target.SetShade(shade);
}

void WDK2_Renderer::setTransform(M_AffineTransform const& transform)
{
    target.SetTransform(transform);
}

void WDK2_Renderer::setBackgroundColor(M_RGBA colour)
{
    target.SetBackground(colour);
}

void WDK2_Renderer::render(WDK_Obj* drawing, M_AffineTransform const* transform)
{
    // The frame is started before the drawing is tested, so a null drawing still starts one.
    if (target.StartFrame(transform) && drawing)
        drawing->oglDrawInContext(this);
}

void WDK2_Renderer::drawTriangleStrip(uint32_t count, float const* triangles, uint8_t const* colors)
{
    target.DrawStrip(count, triangles, colors);
}
