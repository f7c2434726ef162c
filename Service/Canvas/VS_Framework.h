#pragma once

// VS_Framework: the factory of drawing back-ends, installed once at start-up
// in m_pInst. So far it makes the shaders of palette colours and says
// whether canvas objects must carry a colour per vertex; canvases come with
// the back-ends.
//
// Start-up asks for a back-end by name. The OpenGL one lives in a library
// above this one, which registers its maker here (VS_FrameworkGL::Register).

#include <memory>

class BM_QVXBitmap;
class CM_Color;
class VS_GradientShader;
class VS_TextureShader;

class VS_Framework
{
public:
    using Maker = std::unique_ptr<VS_Framework> (*)();

    VS_Framework();
    VS_Framework(VS_Framework const&) = delete;
    VS_Framework& operator=(VS_Framework const&) = delete;
    virtual ~VS_Framework();

    // New shaders, owned by the caller; null when the back-end has none.
    virtual VS_GradientShader* CreateGradientShader(CM_Color* color);
    virtual VS_TextureShader* CreateTextureShader(BM_QVXBitmap* bitmap);
    // Whether every canvas object keeps one colour per vertex.
    virtual bool colorPerVertexIsMandatory() const { return false; }
    // Looks up what the back-end needs of the platform; false when
    // something is missing. The base needs nothing.
    virtual bool Initialize() { return true; }

    // The software back-end: this program has none, so nothing is made and
    // the answer is false.
    static bool CreateAGGFramework();
    // Makes the OpenGL back-end (once; later calls reuse it), installs it in
    // m_pInst and answers whether its functions were all found. False and
    // nothing installed while no maker is registered.
    static bool CreateOpenGLFramework();
    static void SetOpenGLMaker(Maker maker);

    // The installed framework, not owned; null until start-up installs one.
    static VS_Framework* m_pInst;
};
