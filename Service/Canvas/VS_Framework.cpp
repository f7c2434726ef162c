/*
 * Holds the current framework and the base behaviour, in which canvas creation yields null and
 * shader creation yields the plain gradient and texture shaders. OpenGL start-up goes through a
 * maker function that SetOpenGLMaker must store before CreateOpenGLFramework is called. Without a
 * maker, or when it returns null, that call fails and leaves the current instance alone.
 */
#include "Service/Canvas/VS_Framework.h"

#include "Service/Canvas/VS_Canvas.h"

#include "Service/Canvas/VS_GradientShader.h"
#include "Service/Canvas/VS_TextureShader.h"

VS_Framework* VS_Framework::m_pInst = nullptr;
VS_Framework::TileSize VS_Framework::_maximumTileSize{0, 0};

namespace {

VS_Framework::Maker& OpenGLMaker()
{
    // Being local to the function, the pointer is ready even if a maker is set during static
    // initialisation.
    static VS_Framework::Maker maker = nullptr;
    return maker;
}

} // namespace

VS_Framework::VS_Framework() = default;

VS_Framework::~VS_Framework()
{
    // Destroying a framework that is no longer current must not clear its successor.
    if (m_pInst == this)
        m_pInst = nullptr;
}

VS_Canvas* VS_Framework::CreateCanvas()
{
    return nullptr;
}

VS_Canvas* VS_Framework::CreateBitmapCanvas()
{
    return nullptr;
}

void VS_Framework::DestroyCanvas(VS_Canvas* canvas)
{
    delete canvas;
}

VS_Framework::TileSize VS_Framework::MaximumTileSize()
{
    return {256, 256};
}

VS_Canvas* VS_Framework::CreatePickingCanvas(long, long)
{
    return nullptr;
}

VS_GradientShader* VS_Framework::CreateGradientShader(CM_Color* color)
{
    return new VS_GradientShader(color);
}

VS_TextureShader* VS_Framework::CreateTextureShader(BM_QVXBitmap* bitmap)
{
    return new VS_TextureShader(bitmap);
}

bool VS_Framework::CreateAGGFramework()
{
    return false;
}

bool VS_Framework::CreateOpenGLFramework()
{
    if (!OpenGLMaker())
        return false;
    VS_Framework* framework = OpenGLMaker()();
    if (!framework)
        return false;
    // Installed first, so m_pInst already points at the new framework while Initialize runs.
    m_pInst = framework;
    return framework->Initialize();
}

void VS_Framework::SetOpenGLMaker(Maker maker)
{
    OpenGLMaker() = maker;
}
