/*
 * Draws a drawing's strips into an off-screen target and drives the OpenGL depth and stencil state
 * around them. render clears depth and stencil and then lets the drawing call back into this
 * object for its strips and masks. A mask is used in a fixed order: a start call writes the
 * stencil with colour and depth writes off, the matching use call turns them on again and draws
 * through it, and stencilEndMask ends the test.
 */
#include "GUI/TabletProjects/Archive/HWPI2_Renderer.h"

#include <GL/gl.h>

std::unique_ptr<HWPI2_Renderer> HWPI2_Renderer::initWithWidth(int32_t width, int32_t height, float scale)
{
    std::unique_ptr<HWPI2_Renderer> r(new HWPI2_Renderer);
    if (!r->target.Init(width, height, scale, true, PLSH_StripProgram::eThreeDepths))
        return nullptr;
    return r;
}

HWPI2_Renderer::~HWPI2_Renderer() = default;

bool HWPI2_Renderer::imageFromRenderBuffer(QImage& image)
{
    return target.ReadImage(image);
}

void HWPI2_Renderer::setShade(float shade)
{
    target.SetShade(shade);
}

void HWPI2_Renderer::setTransform(M_AffineTransform const& transform)
{
    target.SetTransform(transform);
}

void HWPI2_Renderer::setBackgroundColor(M_RGBA colour)
{
    target.SetBackground(colour);
}

void HWPI2_Renderer::render(HWPI_Obj* drawing)
{
    startDrawing();
    if (drawing)
        drawing->oglDrawInContext(this);
}

void HWPI2_Renderer::startRenderForDrawing(M_AffineTransform const* transform)
{
    target.StartFrame(transform);
}

void HWPI2_Renderer::startDrawing()
{
    glClearDepth(0.9);
    glDepthMask(GL_TRUE);
    // glClear obeys the depth mask, so depth writes are enabled first; a mask pass may have left
    // them off.
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LEQUAL);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
}

void HWPI2_Renderer::drawTriangleStrip(uint32_t count, float const* triangles, uint8_t const* colors)
{
    target.DrawStrip(count, triangles, colors);
}

void HWPI2_Renderer::stencilStartStrokeMask()
{
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 2, 0xFF);
    // Writes 2 where a fragment passes the depth test and 0 where it fails.
    glStencilOp(GL_ZERO, GL_ZERO, GL_REPLACE);
    glStencilMask(0xFF);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
}

void HWPI2_Renderer::stencilStartPaintMask()
{
    glEnable(GL_STENCIL_TEST);
    // Passes where 1 >= the stored value.
    glStencilFunc(GL_GEQUAL, 1, 0xFF);
    // A stored 2 fails the stencil test and is kept; over 0 or 1 a fragment writes 1, or 0 when it
    // fails the depth test.
    glStencilOp(GL_KEEP, GL_ZERO, GL_REPLACE);
    glStencilMask(0xFF);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
}

void HWPI2_Renderer::stencilUseStrokeMask()
{
    // Relies on the stencil test that the start call enabled, and leaves the stored values
    // unchanged while drawing.
    glStencilFunc(GL_EQUAL, 2, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
}

void HWPI2_Renderer::stencilUsePaintMask()
{
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
}

void HWPI2_Renderer::stencilEndMask()
{
    glDisable(GL_STENCIL_TEST);
}
