#pragma once

// VS_Framework: the factory of drawing back-ends, installed once at start-up
// in m_pInst. So far it makes the shaders of palette colours and says
// whether canvas objects must carry a colour per vertex; canvases come with
// the back-ends.

class BM_QVXBitmap;
class CM_Color;
class VS_GradientShader;
class VS_TextureShader;

class VS_Framework
{
public:
    VS_Framework();
    VS_Framework(VS_Framework const&) = delete;
    VS_Framework& operator=(VS_Framework const&) = delete;
    virtual ~VS_Framework();

    // New shaders, owned by the caller; null when the back-end has none.
    virtual VS_GradientShader* CreateGradientShader(CM_Color* color);
    virtual VS_TextureShader* CreateTextureShader(BM_QVXBitmap* bitmap);
    // Whether every canvas object keeps one colour per vertex.
    virtual bool colorPerVertexIsMandatory() const { return false; }

    // The installed framework, not owned; null until start-up installs one.
    static VS_Framework* m_pInst;
};
