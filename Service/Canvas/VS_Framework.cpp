#include "Service/Canvas/VS_Framework.h"

#include "Service/Canvas/VS_ShaderManager.h"

VS_Framework* VS_Framework::m_pInst = nullptr;

VS_Framework::VS_Framework() = default;
VS_Framework::~VS_Framework() = default;

VS_GradientShader* VS_Framework::CreateGradientShader(CM_Color*)
{
    return nullptr;
}

VS_TextureShader* VS_Framework::CreateTextureShader(BM_QVXBitmap*)
{
    return nullptr;
}

VS_ShaderManager::~VS_ShaderManager() = default;
