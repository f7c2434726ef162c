#pragma once

// Small doubles shared by the canvas layer's tests.

#include "Service/Canvas/VS_CanvasTextureObj.h"
#include "Service/Canvas/VS_ColorTransform.h"
#include "Service/Canvas/VS_Shader.h"
#include "Service/Canvas/VS_ShaderDrawContext.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"

#include <string>
#include <vector>

// A texture of a fixed size.
class FakeTexture : public VS_CanvasTextureObj
{
public:
    explicit FakeTexture(unsigned bytes)
        : m_bytes(bytes)
    {}
    void MakeCurrent(bool, bool, bool, VS_Canvas*) const override {}
    unsigned size() const override { return m_bytes; }

private:
    unsigned m_bytes;
};

// A colour shader that logs when it is asked to colour.
class LoggingShader : public TestShader
{
public:
    // The log is borrowed: it must not be null and must outlive the shader.
    explicit LoggingShader(std::vector<std::string>* log)
        : m_log(log)
    {}
    void beginColorRef(VS_ShaderDrawContext const& c) override
    {
        // Flags are logged in decimal: 0x10 with a matrix gives "begin flags=16 matrix".
        m_log->push_back("begin flags=" + std::to_string(c.m_flags) + (c.m_inverseTextureMatrix ? " matrix" : ""));
    }
    void endColorRef(VS_ShaderDrawContext const& c) override
    {
        m_log->push_back("end flags=" + std::to_string(c.m_flags));
    }
    unsigned UsedMemory() const override { return 100; }

private:
    std::vector<std::string>* m_log;
};

// Full transform: red becomes 255 - red. Without wash: green becomes 7.
// With references, blue becomes the reference.
class FakeColorTransform : public VS_ColorTransform
{
public:
    explicit FakeColorTransform(bool needReference = false)
        : m_needReference(needReference)
    {}
    void ApplyColorTransform(std::vector<VS_RGBA>::const_iterator first, std::vector<VS_RGBA>::const_iterator last,
                             std::vector<VS_RGBA>::iterator out) override
    {
        // Uses the single-colour overload, so the range gets the same reference; the output needs
        // room for as many colours as the input.
        for (; first != last; ++first, ++out)
            *out = ApplyColorTransform(*first);
    }
    VS_RGBA ApplyColorTransform(VS_RGBA const& c) override
    {
        VS_RGBA r(uint8_t(255 - c.r), c.g, c.b, c.a);
        // Only the low byte is kept: reference 300 shows up as blue 44.
        if (m_needReference)
            r.b = uint8_t(m_reference);
        return r;
    }
    VS_RGBA ApplyColorTransformWithoutWash(VS_RGBA const& c) override { return VS_RGBA(c.r, 7, c.b, c.a); }
    bool NeedReference() override { return m_needReference; }
    void SetReference(unsigned reference) override
    {
        m_reference = reference;
        // Every reference is recorded in call order, repeats included, while only the latest
        // affects colours.
        references.push_back(reference);
    }
    unsigned GetColorId() override { return 0; }

    std::vector<unsigned> references;

private:
    bool m_needReference;
    unsigned m_reference = 0;
};
