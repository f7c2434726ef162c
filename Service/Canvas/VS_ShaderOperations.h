#pragma once

// The colour-transform side of a canvas shader: a draw-time colour transform
// hands its parameters here, and the shader reads them when it draws.

#include "Service/Canvas/VS_RGBA.h"

class VS_ShaderOperations
{
public:
    // What the shader combines: out = in * multipliers + offsets, then blended
    // with the blend colour by the ratio.
    struct ColorTransform
    {
        float multipliers[4] = {1, 1, 1, 1};
        // In 0-1 units (the transform's offsets divided by 255).
        float offsets[4] = {0, 0, 0, 0};
        // The blend colour's red, green and blue times its alpha / 255.
        float blend[3] = {0, 0, 0};
        // One minus the blend colour's alpha / 255.
        float blendKeep = 1;
        float ratio = 1;
    };

    VS_ShaderOperations() = default;
    virtual ~VS_ShaderOperations();

    // Nothing happens when the transform is already in that state.
    void enableColorTransform(bool enable);
    // Enables the transform and hands the parameters to the shader.
    void setColorTransform(float const* multipliers, float const* offsets, VS_RGBA blendColor, float ratio);

    bool IsColorTransformEnabled() const { return m_enabled; }
    ColorTransform const& GetColorTransform() const { return m_transform; }

protected:
    // Called whenever the state or the parameters change; a shader back-end
    // uploads them here.
    virtual void ColorTransformChanged() {}

private:
    bool m_enabled = false;
    ColorTransform m_transform;
};
