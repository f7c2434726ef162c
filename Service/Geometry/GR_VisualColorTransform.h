#pragma once

// The draw-time colour transforms that canvases can apply in their shaders,
// and the family the renderers draw with:
// - normal: the identity, default of every graphics context;
// - wash (light tables, onion skin, washed current cell): towards white;
// - highlight (elements under the mouse): more saturated and brighter;
// - alpha wash (onion skin): alpha scaled;
// - constant (page elements): one colour whatever the input;
// - colour wash (onion skin, scene renderer): the colour of a wash tint.
// Each applies the root's linear step, then its own step on the result.

#include "Service/Geometry/GR_GraphicOpsColorTransform.h"

class GR_VisualColorTransform : public GR_GraphicOpsColorTransform
{
public:
    GR_VisualColorTransform();
    ~GR_VisualColorTransform() override;

    double BlendRatio() const override { return m_blendRatio; }
    VS_RGBA BlendColor() const override { return m_blendColor; }
    // The identity switches the shader's colour transform off; anything
    // else hands it the multipliers, offsets, blend colour and ratio.
    void applyShaderOperations(VS_ShaderOperations& ops) override;
    // Blend ratio 1, normal, multipliers 1 and offsets 0.
    virtual bool isIdentityColorTransform() const;
    virtual GR_VisualColorTransform* toVisualColorTransform() { return this; }

protected:
    float m_blendRatio = 1.0f;
    VS_RGBA m_blendColor{};
};

class GR_GraphicNormalColorTransform : public GR_VisualColorTransform
{
public:
    bool IsNormalColorTransform() const override { return true; }

    // The one instance every graphics context starts with.
    static GR_GraphicNormalColorTransform& GetDefault();
};

class GR_GraphicOpsWashColorTransform : public GR_VisualColorTransform
{
public:
    explicit GR_GraphicOpsWashColorTransform(float wash);

    VS_RGBA ApplyColorTransform(VS_RGBA color) const override;
    // The linear step alone.
    VS_RGBA ApplyColorTransformWithoutWash(VS_RGBA color) const override;
    double WashValue() const override { return m_wash; }

private:
    float m_wash;
};

class GR_GraphicOpsHiliteColorTransform : public GR_VisualColorTransform
{
public:
    // Clamped to 0-1.
    explicit GR_GraphicOpsHiliteColorTransform(float highlight);

    VS_RGBA ApplyColorTransform(VS_RGBA color) const override;

private:
    float m_highlight;
};

class GR_GraphicOpsAplhaWashColorTransform : public GR_VisualColorTransform
{
public:
    explicit GR_GraphicOpsAplhaWashColorTransform(float factor);

    VS_RGBA ApplyColorTransform(VS_RGBA color) const override;
    double WashValue() const override { return m_factor; }

private:
    float m_factor;
};

class GR_GraphicOpsConstantColorTransform : public GR_VisualColorTransform
{
public:
    explicit GR_GraphicOpsConstantColorTransform(VS_RGBA color);

    VS_RGBA ApplyColorTransform(VS_RGBA color) const override;

private:
    VS_RGBA m_color;
};

class GR_GraphicOpsColorWashColorTransform : public GR_VisualColorTransform
{
public:
    // color packed as 0x00BBGGRR.
    GR_GraphicOpsColorWashColorTransform(float wash, unsigned long color, float alphaWash);

    VS_RGBA ApplyColorTransform(VS_RGBA color) const override;
    double WashValue() const override { return m_wash; }
    double AlphaWashValue() const override { return m_alphaWash; }

private:
    float m_wash;
    unsigned long m_color;
    float m_alphaWash;
};
