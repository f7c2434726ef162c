#include "Service/Canvas/VS_ShaderOperations.h"

VS_ShaderOperations::~VS_ShaderOperations() = default;

void VS_ShaderOperations::enableColorTransform(bool enable)
{
    if (m_enabled == enable)
        return;
    m_enabled = enable;
    ColorTransformChanged();
}

void VS_ShaderOperations::setColorTransform(float const* multipliers, float const* offsets, VS_RGBA blendColor,
                                            float ratio)
{
    m_enabled = true;
    for (int k = 0; k < 4; ++k) {
        m_transform.multipliers[k] = multipliers[k];
        m_transform.offsets[k] = offsets[k] / 255.0f;
    }
    const float alpha = float(blendColor.a) / 255.0f;
    m_transform.blend[0] = float(blendColor.r) * alpha;
    m_transform.blend[1] = float(blendColor.g) * alpha;
    m_transform.blend[2] = float(blendColor.b) * alpha;
    m_transform.blendKeep = 1.0f - alpha;
    m_transform.ratio = ratio;
    ColorTransformChanged();
}
