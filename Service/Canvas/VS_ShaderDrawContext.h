#pragma once

// VS_ShaderDrawContext: what a shader is told when it starts or ends
// colouring a group of primitives.

class CGraphicOps;
class VS_Canvas;
class VS_ColorTransform;
class VS_Matrix;
class VS_VertexTransform;

class VS_ShaderDrawContext
{
public:
    // Gradient and texture shaders act only with this flag.
    static constexpr unsigned kShadeFlag = 0x10;

    VS_ShaderDrawContext(CGraphicOps* ops, VS_Canvas* canvas, VS_ColorTransform* colorTransform,
                         VS_VertexTransform* vertexTransform, bool enabled, unsigned flags,
                         VS_Matrix const* inverseTextureMatrix)
        : m_canvas(canvas)
        , m_colorTransform(colorTransform)
        , m_vertexTransform(vertexTransform)
        , m_enabled(enabled)
        , m_flags(flags)
        , m_ops(ops)
        , m_inverseTextureMatrix(inverseTextureMatrix)
    {}

    VS_Canvas* m_canvas;
    VS_ColorTransform* m_colorTransform;
    VS_VertexTransform* m_vertexTransform;
    // Every caller passes true.
    bool m_enabled;
    // The colour-reference flags of the drawing.
    unsigned m_flags;
    CGraphicOps* m_ops;
    // May be null.
    VS_Matrix const* m_inverseTextureMatrix;
};
