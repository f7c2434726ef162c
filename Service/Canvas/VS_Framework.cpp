#include "Service/Canvas/VS_Framework.h"

#include "Service/Canvas/VS_GradientShader.h"
#include "Service/Canvas/VS_TextureShader.h"

VS_Framework* VS_Framework::m_pInst = nullptr;

VS_Framework::VS_Framework() = default;
VS_Framework::~VS_Framework() = default;

VS_GradientShader* VS_Framework::CreateGradientShader(CM_Color* color)
{
    return new VS_GradientShader(color);
}

VS_TextureShader* VS_Framework::CreateTextureShader(BM_QVXBitmap* bitmap)
{
    return new VS_TextureShader(bitmap);
}
