#pragma once

// VS_Framework: the factory of drawing back-ends, installed once at start-up
// in m_pInst: canvases for views, gradient and texture shaders of palette
// colours, and the largest texture tile the graphics hardware takes.
//
// Start-up asks for a back-end by name. The OpenGL one lives in a library
// above this one, which registers its maker here (VS_FrameworkGL::Register).

#include <cstdint>
#include <utility>

class BM_QVXBitmap;
class CM_Color;
class VS_Canvas;
class VS_GradientShader;
class VS_TextureShader;

class VS_Framework
{
public:
    // The maker hands out the back-end it keeps; it is not owned.
    using Maker = VS_Framework* (*)();
    using TileSize = std::pair<std::uint32_t, std::uint32_t>;

    VS_Framework();
    VS_Framework(VS_Framework const&) = delete;
    VS_Framework& operator=(VS_Framework const&) = delete;
    virtual ~VS_Framework();

    // A canvas for a view, owned by the caller; the base has none.
    virtual VS_Canvas* CreateCanvas();
    // An off-screen canvas of the back-end, or null when it has none.
    virtual VS_Canvas* CreateBitmapCanvas();
    // The picking canvas lives with the off-screen renderers; until they
    // make it there is none.
    virtual VS_Canvas* CreatePickingCanvas(long width, long height);
    // Deletes the canvas; null is ignored.
    virtual void DestroyCanvas(VS_Canvas* canvas);
    // New shaders, owned by the caller.
    virtual VS_GradientShader* CreateGradientShader(CM_Color* color);
    virtual VS_TextureShader* CreateTextureShader(BM_QVXBitmap* bitmap);
    // The largest square texture tile to use, as (width, height); the base
    // answers the conservative (256, 256).
    virtual TileSize MaximumTileSize();
    // Whether every canvas object keeps one colour per vertex.
    virtual bool colorPerVertexIsMandatory() const { return false; }
    // Looks up what the back-end needs of the platform; false when
    // something is missing. The base needs nothing.
    virtual bool Initialize() { return true; }

    // The software back-end: this program has none, so nothing is made and
    // the answer is false.
    static bool CreateAGGFramework();
    // Installs the OpenGL back-end in m_pInst and answers whether its
    // functions were all found. False and nothing installed while no maker
    // is registered.
    static bool CreateOpenGLFramework();
    static void SetOpenGLMaker(Maker maker);

    // The installed framework, not owned; null until start-up installs one.
    static VS_Framework* m_pInst;
    // The tile once computed, shared by every framework; (0, 0) before.
    static TileSize _maximumTileSize;
};
