#include "Service/Canvas/VS_Framework.h"

#include "Service/Canvas/VS_ShaderManager.h"

VS_Framework* VS_Framework::m_pInst = nullptr;

namespace {

VS_Framework::Maker& OpenGLMaker()
{
    static VS_Framework::Maker maker = nullptr;
    return maker;
}

// The process's OpenGL back-end, made on first request.
std::unique_ptr<VS_Framework>& OpenGLFramework()
{
    static std::unique_ptr<VS_Framework> framework;
    return framework;
}

} // namespace

VS_Framework::VS_Framework() = default;

VS_Framework::~VS_Framework()
{
    if (m_pInst == this)
        m_pInst = nullptr;
}

VS_GradientShader* VS_Framework::CreateGradientShader(CM_Color*)
{
    return nullptr;
}

VS_TextureShader* VS_Framework::CreateTextureShader(BM_QVXBitmap*)
{
    return nullptr;
}

bool VS_Framework::CreateAGGFramework()
{
    return false;
}

bool VS_Framework::CreateOpenGLFramework()
{
    std::unique_ptr<VS_Framework>& framework = OpenGLFramework();
    if (!framework) {
        if (!OpenGLMaker())
            return false;
        framework = OpenGLMaker()();
        if (!framework)
            return false;
    }
    m_pInst = framework.get();
    return framework->Initialize();
}

void VS_Framework::SetOpenGLMaker(Maker maker)
{
    OpenGLMaker() = maker;
}

VS_ShaderManager::~VS_ShaderManager() = default;
