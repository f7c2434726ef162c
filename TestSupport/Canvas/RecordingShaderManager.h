#pragma once

// RecordingShaderManager: a shader manager that draws nothing and logs each
// call ("bind", "unbind", "terms t0 ... t15", "reset", "gradient",
// "texture", "disable", "bindTexture N"), for tests of what reaches the
// graphics card's programs.

#include "Service/Canvas/VS_ShaderManager.h"

#include <string>
#include <vector>

class RecordingShaderManager : public VS_ShaderManager
{
public:
    bool isShaderActive() const override { return true; }
    void bindProgram() override { log.push_back("bind"); }
    void unbindProgram() override { log.push_back("unbind"); }
    void setColorTransform(float const* terms) override;
    void resetColorTransform() override { log.push_back("reset"); }
    void enableGradient(VS_CanvasTextureObj const*, bool radial, VS_Matrix const*) override
    {
        log.push_back(radial ? "gradient radial" : "gradient linear");
    }
    void enableTexture(VS_CanvasTextureObj const*, VS_Matrix const*) override { log.push_back("texture"); }
    void disable(VS_CanvasTextureObj const*) override { log.push_back("disable"); }
    void bindTexture(unsigned name) override { log.push_back("bindTexture " + std::to_string(name)); }
    void enableAlphaTexture(bool, VS_CanvasTextureObj const*) override {}
    bool makeCurrentTextureUnit(TextureParameter) override { return true; }
    bool isVertexShaderTextureFetchSupport() const override { return false; }
    void setPencilLineMode(bool) override {}

    std::vector<std::string> log;
};
