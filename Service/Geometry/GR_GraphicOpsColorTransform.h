#pragma once

#include "Service/Canvas/VS_RGBA.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Color/CM_StylizedColor.h"

#include <vector>

class CM_BaseColorObj;
class VS_ShaderOperations;

// Root of the draw-time colour transforms: every colour that reaches a
// canvas passes through the transform installed in the graphics context.
// The root applies a per-channel linear step (multiplier and offset, in
// single precision, clamped to 0-255 and truncated) with a one-entry cache
// that makes runs of one colour cost one comparison. The cache is updated
// through const calls, so a transform belongs to one thread.
class GR_GraphicOpsColorTransform
{
public:
    GR_GraphicOpsColorTransform();
    virtual ~GR_GraphicOpsColorTransform();

    // Null.
    virtual CM_BaseColorObj const* GetColorObj(CM_ColorId_t const& id);
    // The style's value of a CM_Color, transformed; opaque black for no
    // colour object and for a texture.
    virtual VS_RGBA GetColor(CM_StylizedColor const& color);
    // The value's red, green and blue (0x00BBGGRR) with alpha 255, transformed.
    virtual VS_RGBA GetColor(int value);
    virtual bool NeedColorId() const;
    // True unless the transform is the identity.
    virtual bool ShadeTextures() const;
    virtual VS_RGBA ApplyColorTransform(VS_RGBA color) const;
    virtual VS_RGBA ApplyColorTransformWithoutWash(VS_RGBA color) const;
    // Appends the range to out, unchanged by the identity transform.
    virtual void ApplyColorTransform(std::vector<VS_RGBA>::const_iterator first,
                                     std::vector<VS_RGBA>::const_iterator last, std::vector<VS_RGBA>& out) const;
    // The id is ignored.
    virtual VS_RGBA ApplyColorTransform(CM_ColorId_t& id, VS_RGBA color) const;
    virtual double BlendRatio() const;
    virtual VS_RGBA BlendColor() const;
    virtual double WashValue() const;
    virtual double AlphaWashValue() const;
    virtual bool IsNormalColorTransform() const;
    virtual void applyShaderOperations(VS_ShaderOperations& ops) = 0;
    // True when both ApplyColorTransform give every colour back unchanged
    // (a transform that knows its step is the identity says so).
    virtual bool KeepsColors() const { return false; }

    // Normal, multipliers all 1 and offsets all 0.
    bool IsIdentityColorTransform() const;
    // Red, green, blue and alpha factors, and offsets in 0-255 units.
    float const* Multipliers() const { return m_multipliers; }
    float const* Offsets() const { return m_offsets; }

protected:
    // The linear step alone, through the cache.
    VS_RGBA LinearStep(VS_RGBA color) const;

    float m_multipliers[4] = {1, 1, 1, 1};
    // In 0-255 units.
    float m_offsets[4] = {0, 0, 0, 0};

private:
    mutable bool m_cacheValid = false;
    mutable VS_RGBA m_lastInput{};
    mutable VS_RGBA m_lastOutput{};
};
