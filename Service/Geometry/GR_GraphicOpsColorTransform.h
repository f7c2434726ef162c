#pragma once

#include "Service/Canvas/VS_RGBA.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_StylizedColor.h"

#include <vector>

class CM_BaseColorObj;
class VS_ShaderOperations;

// Root of the draw-time colour transforms: turns palette colours into packed
// colours and may blend, wash or shade them. The root applies a per-channel
// linear step (multiplier and offset) with a one-entry cache.
class GR_GraphicOpsColorTransform
{
public:
    GR_GraphicOpsColorTransform();
    virtual ~GR_GraphicOpsColorTransform();

    virtual CM_BaseColorObj const* GetColorObj(CM_ColorId_t const& id);
    // Opaque black when the colour has no colour object.
    virtual VS_RGBA GetColor(CM_StylizedColor const& color);
    // The value's red, green and blue with alpha 255, transformed.
    virtual VS_RGBA GetColor(int value);
    virtual bool NeedColorId() const;
    virtual bool ShadeTextures() const;
    virtual VS_RGBA ApplyColorTransform(VS_RGBA color) const;
    virtual VS_RGBA ApplyColorTransformWithoutWash(VS_RGBA color) const;
    virtual void ApplyColorTransform(std::vector<VS_RGBA>::const_iterator first,
                                     std::vector<VS_RGBA>::const_iterator last, std::vector<VS_RGBA>& out) const;
    virtual VS_RGBA ApplyColorTransform(CM_ColorId_t& id, VS_RGBA color) const;
    virtual double BlendRatio() const;
    virtual VS_RGBA BlendColor() const;
    virtual double WashValue() const;
    virtual double AlphaWashValue() const;
    virtual bool IsNormalColorTransform() const;
    virtual void applyShaderOperations(VS_ShaderOperations& ops) = 0;

    bool IsIdentityColorTransform() const;

protected:
    float m_multipliers[4] = {1, 1, 1, 1};
    float m_offsets[4] = {0, 0, 0, 0};

private:
    mutable bool m_cacheValid = false;
    mutable VS_RGBA m_lastInput{};
    mutable VS_RGBA m_lastOutput{};
};
