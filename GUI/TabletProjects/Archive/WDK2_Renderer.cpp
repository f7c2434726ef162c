#include "GUI/TabletProjects/Archive/WDK2_Renderer.h"

#include "GUI/TabletProjects/Archive/HWPI2_Renderer.h"

#include <GL/gl.h>

std::unique_ptr<WDK2_Renderer> WDK2_Renderer::initWithWidth(int32_t width, int32_t height, float scale)
{
    std::unique_ptr<WDK2_Renderer> r(new WDK2_Renderer);
    r->imageWidth = width;
    r->imageHeight = height;
    r->imageScale = scale;
    r->context = CP_OffscreenBuffer::Make(CP_BufferSide(width, scale), CP_BufferSide(height, scale), false);
    if (!r->context)
        return nullptr;
    r->_isOpenGl2 = CP_OffscreenBuffer::IsOpenGl2Version(r->context->Version());
    if (!r->loadShaders())
        return nullptr;
    PLSH_StripProgram::EnableArrays(r->_isOpenGl2);
    glDisable(GL_DEPTH_TEST);
    return r;
}

WDK2_Renderer::~WDK2_Renderer()
{
    if (context && context->MakeCurrent())
        program.Destroy();
}

bool WDK2_Renderer::loadShaders()
{
    if (!_isOpenGl2)
        return true;
    if (!program.Create(PLSH_StripProgram::eTwoDepths))
        return false;
    uniforms = {program.TransformLocation(), program.ShadeLocation()};
    return true;
}

bool WDK2_Renderer::imageFromRenderBuffer(QImage& image)
{
    if (!context)
        return false;
    QImage read = context->ToImage();
    if (read.isNull())
        return false;
    image = read;
    return true;
}

void WDK2_Renderer::setShade(float shade)
{
    if (_isOpenGl2)
        program.SetShade(shade);
}

void WDK2_Renderer::setTransform(M_AffineTransform const& transform)
{
    if (_isOpenGl2)
        program.SetTransform(CP_TransformMatrix(transform).data());
}

void WDK2_Renderer::setBackgroundColor(M_RGBA colour)
{
    _backgroundColor = colour;
}

void WDK2_Renderer::render(WDK_Obj* drawing, M_AffineTransform const* transform)
{
    if (!context || !context->MakeCurrent())
        return;
    glViewport(0, 0, CP_BufferSide(imageWidth, imageScale), CP_BufferSide(imageHeight, imageScale));
    glClearColor(M_channelToFloat(_backgroundColor.r), M_channelToFloat(_backgroundColor.g),
                 M_channelToFloat(_backgroundColor.b), M_channelToFloat(_backgroundColor.a));
    glClear(GL_COLOR_BUFFER_BIT);
    if (program.Id()) {
        program.Use();
        if (transform)
            program.SetTransform(CP_TransformMatrix(*transform).data());
        program.SetShade(0);
    } else {
        const M_AffineTransform t = transform ? *transform : M_AffineTransform::Identity();
        PLSH_StripProgram::LoadFixedFunctionTransform(t.a, t.b, t.c, t.d, t.tx, t.ty);
    }
    if (drawing)
        drawing->oglDrawInContext(this);
}

void WDK2_Renderer::drawTriangleStrip(uint32_t count, float const* triangles, uint8_t const* colors)
{
    PLSH_StripProgram::DrawTriangleStrip(_isOpenGl2, count, triangles, colors);
}
