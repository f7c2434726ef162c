#include "GUI/TabletProjects/Archive/HWPI2_Renderer.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>

std::array<float, 9> CP_TransformMatrix(M_AffineTransform const& t)
{
    return {t.a, t.b, 0, t.c, t.d, 0, t.tx, t.ty, 1};
}

int CP_BufferSide(int32_t side, float scale)
{
    const float q = float(side) / scale;
    if (!std::isfinite(q) || q < 0 || q > float(std::numeric_limits<int>::max()))
        return 0;
    return int(q);
}

std::unique_ptr<HWPI2_Renderer> HWPI2_Renderer::initWithWidth(int32_t width, int32_t height, float scale)
{
    std::unique_ptr<HWPI2_Renderer> r(new HWPI2_Renderer);
    r->imageWidth = width;
    r->imageHeight = height;
    r->imageScale = scale;
    r->context = CP_OffscreenBuffer::Make(CP_BufferSide(width, scale), CP_BufferSide(height, scale), true);
    if (!r->context)
        return nullptr;
    r->_isOpenGl2 = CP_OffscreenBuffer::IsOpenGl2Version(r->context->Version());
    if (!r->loadShaders())
        return nullptr;
    PLSH_StripProgram::EnableArrays(r->_isOpenGl2);
    glEnable(GL_DEPTH_TEST);
    return r;
}

HWPI2_Renderer::~HWPI2_Renderer()
{
    if (context && context->MakeCurrent())
        program.Destroy();
}

bool HWPI2_Renderer::loadShaders()
{
    if (!_isOpenGl2)
        return true;
    if (!program.Create(PLSH_StripProgram::eThreeDepths))
        return false;
    uniforms = {program.TransformLocation(), program.ShadeLocation()};
    return true;
}

bool HWPI2_Renderer::imageFromRenderBuffer(QImage& image)
{
    if (!context)
        return false;
    QImage read = context->ToImage();
    if (read.isNull())
        return false;
    image = read;
    return true;
}

void HWPI2_Renderer::setShade(float shade)
{
    if (_isOpenGl2)
        program.SetShade(shade);
}

void HWPI2_Renderer::setTransform(M_AffineTransform const& transform)
{
    if (_isOpenGl2)
        program.SetTransform(CP_TransformMatrix(transform).data());
}

void HWPI2_Renderer::setBackgroundColor(M_RGBA colour)
{
    _backgroundColor = colour;
}

void HWPI2_Renderer::render(HWPI_Obj* drawing)
{
    startDrawing();
    if (drawing)
        drawing->oglDrawInContext(this);
}

void HWPI2_Renderer::startRenderForDrawing(M_AffineTransform const* transform)
{
    if (!context || !context->MakeCurrent())
        return;
    glViewport(0, 0, CP_BufferSide(imageWidth, imageScale), CP_BufferSide(imageHeight, imageScale));
    glClearColor(M_channelToFloat(_backgroundColor.r), M_channelToFloat(_backgroundColor.g),
                 M_channelToFloat(_backgroundColor.b), M_channelToFloat(_backgroundColor.a));
    glClearStencil(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (program.Id()) {
        program.Use();
        if (transform)
            program.SetTransform(CP_TransformMatrix(*transform).data());
        program.SetShade(0);
    } else {
        const M_AffineTransform t = transform ? *transform : M_AffineTransform::Identity();
        PLSH_StripProgram::LoadFixedFunctionTransform(t.a, t.b, t.c, t.d, t.tx, t.ty);
    }
}

void HWPI2_Renderer::startDrawing()
{
    glClearDepth(0.9);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDepthFunc(GL_LEQUAL);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
}

void HWPI2_Renderer::drawTriangleStrip(uint32_t count, float const* triangles, uint8_t const* colors)
{
    PLSH_StripProgram::DrawTriangleStrip(_isOpenGl2, count, triangles, colors);
}

void HWPI2_Renderer::stencilStartStrokeMask()
{
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 2, 0xFF);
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
    glStencilOp(GL_KEEP, GL_ZERO, GL_REPLACE);
    glStencilMask(0xFF);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
}

void HWPI2_Renderer::stencilUseStrokeMask()
{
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
