#pragma once

#include "Service/Canvas/VS_Shader.h"

class CM_Color;

// The shader of a palette gradient. It does not own its colour. The canvas
// knows colours only by name: the flags start cleared, the colour model
// sets the linear flag when the colour's type changes, and a back-end that
// draws the gradient reads the colour's type when it builds its texture.
// Without a back-end it colours nothing.
class VS_GradientShader : public VS_Shader
{
public:
    explicit VS_GradientShader(CM_Color* color)
        : m_color(color)
    {}

    CM_Color* GetColor() const { return m_color; }

    void Draw(CGraphicOps&, VS_ColorTransform*, bool, VS_Vector const&, VS_Vector const&, unsigned) override {}
    void beginColorRef(VS_ShaderDrawContext const&) override {}
    void endColorRef(VS_ShaderDrawContext const&) override {}
    void beginAlphaRef(VS_ShaderDrawContext const&) override {}
    void endAlphaRef(VS_ShaderDrawContext const&) override {}
    unsigned UsedMemory() const override { return 100; }

    // True draws a linear gradient, false a radial one.
    bool m_linear = false;
    bool m_solid = false;
    bool m_useMatrix = false;

private:
    CM_Color* m_color;
};
