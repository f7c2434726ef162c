/*
 * Wraps one off-screen buffer and chooses in Init, from the version string, between the shader
 * program and the fixed-function pipeline. Init must succeed first; a frame is then StartFrame,
 * which makes the buffer current and clears it, followed by DrawStrip calls and finally ReadImage.
 * SetShade, SetTransform and DrawStrip do not make the context current themselves, so they rely on
 * StartFrame having done it.
 */
#include "GUI/TabletProjects/Archive/CP_StripTarget.h"

#include <GL/gl.h>

#include <cmath>
#include <limits>

std::array<float, 9> CP_TransformMatrix(M_AffineTransform const& t)
{
    return {t.a, t.b, 0, t.c, t.d, 0, t.tx, t.ty, 1};
}

int CP_BufferSide(int32_t side, float scale)
{
    // 100 at scale 1.5 gives 66.67 and so 66. A zero scale yields infinity or NaN, which becomes 0
    // like a negative quotient, and CP_OffscreenBuffer::Make refuses a side of 0.
    const float q = float(side) / scale;
    if (!std::isfinite(q) || q < 0 || q > float(std::numeric_limits<int>::max()))
        return 0;
    return int(q);
}

CP_StripTarget::~CP_StripTarget()
{
    // The program lives in the buffer's context, which must be current to delete it. The members
    // are still alive while this body runs.
    if (context && context->MakeCurrent())
        program.Destroy();
}

bool CP_StripTarget::Init(int32_t width, int32_t height, float scale, bool stencil,
                          PLSH_StripProgram::DepthRule depths)
{
    imageWidth = width;
    imageHeight = height;
    imageScale = scale;
    withStencil = stencil;
    context = CP_OffscreenBuffer::Make(CP_BufferSide(width, scale), CP_BufferSide(height, scale), stencil);
    if (!context)
        return false;
    // Version can be asked here because Make leaves the new context current.
    openGl2 = CP_OffscreenBuffer::IsOpenGl2Version(context->Version());
    if (openGl2 && !program.Create(depths))
        return false;
    PLSH_StripProgram::EnableArrays(openGl2);
    // The depth test is state of this context, set once here and not touched again by StartFrame.
    if (stencil)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    return true;
}

bool CP_StripTarget::ReadImage(QImage& image) const
{
    if (!context)
        return false;
    // Read into a local first, so that a failed read leaves the caller's image as it was.
    QImage read = context->ToImage();
    if (read.isNull())
        return false;
    image = read;
    return true;
}

void CP_StripTarget::SetShade(float shade)
{
    if (openGl2)
        program.SetShade(shade);
}

void CP_StripTarget::SetTransform(M_AffineTransform const& transform)
{
    if (openGl2)
        program.SetTransform(CP_TransformMatrix(transform).data());
}

bool CP_StripTarget::StartFrame(M_AffineTransform const* transform)
{
    if (!context || !context->MakeCurrent())
        return false;
    // The same calculation that sized the buffer in Init, so the viewport covers it exactly.
    glViewport(0, 0, CP_BufferSide(imageWidth, imageScale), CP_BufferSide(imageHeight, imageScale));
    glClearColor(M_channelToFloat(background.r), M_channelToFloat(background.g), M_channelToFloat(background.b),
                 M_channelToFloat(background.a));
    if (withStencil) {
        glClearStencil(0);
        // glClear obeys the write masks, so masks narrowed while drawing the last frame would
        // leave old pixels or stencil bits behind.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0xFF);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else {
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (program.Id()) {
        program.Use();
        if (transform)
            program.SetTransform(CP_TransformMatrix(*transform).data());
        // Drops the shade left by the previous frame's drawing.
        program.SetShade(0);
    } else {
        const M_AffineTransform t = transform ? *transform : M_AffineTransform::Identity();
        PLSH_StripProgram::LoadFixedFunctionTransform(t.a, t.b, t.c, t.d, t.tx, t.ty);
    }
    return true;
}

void CP_StripTarget::DrawStrip(uint32_t count, float const* triangles, uint8_t const* colors) const
{
    PLSH_StripProgram::DrawTriangleStrip(openGl2, count, triangles, colors);
}
