#pragma once

// VS_ShaderManager: the hardware shader programs a canvas draws with: a
// colour transform, gradient lookups and texturing on the graphics card.
// Drawing code talks only to this interface; the OpenGL back-end supplies
// the programs. VS_ShaderManagerFactory is the process-wide maker of the
// default and the picking managers, which every canvas shares.

#include "Service/UtilitiesSrv/SmPtr.h"

class VS_CanvasTextureObj;
class VS_Matrix;

class VS_ShaderManager
{
public:
    enum TextureParameter { eTexture1 = 0, eTexture2 = 1 };

    virtual ~VS_ShaderManager();

    virtual bool isShaderActive() const = 0;
    virtual void bindProgram() = 0;
    virtual void unbindProgram() = 0;
    // Sixteen terms, a column-major 4 x 4 matrix.
    virtual void setColorTransform(float const* terms) = 0;
    virtual void resetColorTransform() = 0;
    virtual void enableGradient(VS_CanvasTextureObj const* texture, bool radial, VS_Matrix const* inverseTexture) = 0;
    virtual void enableTexture(VS_CanvasTextureObj const* texture, VS_Matrix const* inverseTexture) = 0;
    virtual void disable(VS_CanvasTextureObj const* texture) = 0;
    virtual void bindTexture(unsigned textureName) = 0;
    virtual void enableAlphaTexture(bool on, VS_CanvasTextureObj const* texture) = 0;
    // False when the program has no such sampler.
    virtual bool makeCurrentTextureUnit(TextureParameter parameter) = 0;
    virtual bool isVertexShaderTextureFetchSupport() const = 0;
    virtual void setPencilLineMode(bool on) = 0;
    virtual void updateModelViewProjectionMatrix(VS_Matrix const&) {}
};

class VS_ShaderManagerFactory
{
public:
    // A second factory while one exists stops the program.
    VS_ShaderManagerFactory();
    VS_ShaderManagerFactory(VS_ShaderManagerFactory const&) = delete;
    VS_ShaderManagerFactory& operator=(VS_ShaderManagerFactory const&) = delete;
    virtual ~VS_ShaderManagerFactory();

    virtual SmPtr<VS_ShaderManager> createDefault() = 0;
    virtual SmPtr<VS_ShaderManager> createPicking() = 0;

    // The held managers, made again when empty or gone.
    SmPtr<VS_ShaderManager>& defaultViewShader();
    SmPtr<VS_ShaderManager>& pickingViewShader();

    static VS_ShaderManagerFactory* instance() { return s_instance; }

    static SmPtr<VS_ShaderManager> null_shader;

private:
    SmPtr<VS_ShaderManager> m_default;
    SmPtr<VS_ShaderManager> m_picking;
    static VS_ShaderManagerFactory* s_instance;
};
