#pragma once

// VS_FrameworkGL: the OpenGL back-end's framework, one per process
// (GetInstance). Register lets VS_Framework::CreateOpenGLFramework install
// it; Initialize maps the entry points beyond OpenGL 1.1 that the back-end
// calls (multitexturing and buffer objects) through GLX, which needs no
// current context.
//
// It owns the shared context: a hidden Qt OpenGL widget, whose context every
// canvas widget shares, so textures, buffers and shader programs are valid in
// every view. Start-up only prepares it (PrepareCommonContext): the context
// is made when the first view asks for it, so a start that shows no view
// makes no OpenGL context at all. Canvas widgets take their format from
// GetFormat.

#include "Service/Canvas/VS_Framework.h"

#include <QGLFormat>
#include <QString>

#include <GL/gl.h>
#include <GL/glext.h>

class QGLWidget;

class VS_FrameworkGL : public VS_Framework
{
public:
    struct Functions
    {
        PFNGLACTIVETEXTUREPROC activeTexture = nullptr;
        PFNGLGENBUFFERSPROC genBuffers = nullptr;
        PFNGLBINDBUFFERPROC bindBuffer = nullptr;
        PFNGLBUFFERDATAPROC bufferData = nullptr;
        PFNGLBUFFERSUBDATAPROC bufferSubData = nullptr;
        PFNGLDELETEBUFFERSPROC deleteBuffers = nullptr;
        PFNGLUSEPROGRAMPROC useProgram = nullptr;
    };
    // The answer of GL_MAX_TEXTURE_SIZE; replaceable for tests.
    using TextureSizeQuery = int (*)();

    static VS_FrameworkGL* GetInstance();
    // Registers the maker and installs what the shaders of palette colours
    // draw (InstallShaderSources).
    static void Register();
    // The gradient lookups (the colour's stops shaded by the software
    // gradients) and the pixels of bitmap textures.
    static void InstallShaderSources();
    static bool MapGLFunctions() { return true; }

    // What start-up asks for: the format of every context (the antialiasing
    // preference) and the use of hardware shaders, recorded now; the shared
    // context itself waits for CommonContextGLCreate.
    static void PrepareCommonContext();
    // Under X11, loads the OpenGL driver on a thread of its own, through a
    // throwaway context on a connection of its own, while the program goes
    // on: the shared context, made later on this thread, finds the driver
    // loaded and takes half the time. Once; nothing without X11.
    static void WarmUpDriver();
    // While the warm-up's thread is still loading the driver.
    static bool DriverWarmingUp();
    // Makes the shared context (once; later calls keep it), preparing it
    // again first; waits for a warm-up under way. False when no valid
    // OpenGL context could be made.
    static bool CommonContextGLCreate();
    // Makes the shared context current, when it exists.
    static void CommonContextGLSetCurrent();
    // Deletes the shared context widget.
    static void CommonContextGLDestroy();
    // How many contexts were made in this process: the shared one and each
    // canvas widget's (VS_ContextGL).
    static unsigned ContextsMade();
    static void CountContextMade();

    VS_Canvas* CreateCanvas() override;
    VS_Canvas* CreateBitmapCanvas() override;
    // A picking canvas of that size, colours in red-first order.
    VS_Canvas* CreatePickingCanvas(long width, long height) override;
    void DestroyCanvas(VS_Canvas* canvas) override;
    TileSize MaximumTileSize() override;

    // Looks every entry point up again; true when all were found.
    bool Initialize() override;
    const Functions& GetFunctions() const { return m_functions; }
    QGLFormat const& GetFormat() const { return m_format; }
    QGLWidget* GetContextWidget() const { return m_contextWidget; }

    // The folder whose "shaders" subfolder holds the shader programs; set
    // at start-up from the resource folder.
    static void SetResourceFolder(QString const& folder);
    static QString ResourceFolder();

    // For tests: the query MaximumTileSize asks (null: OpenGL) and a tile
    // computed again.
    static void SetTextureSizeQuery(TextureSizeQuery query);
    static void ForgetTileSize();

private:
    VS_FrameworkGL();

    Functions m_functions;
    QGLWidget* m_contextWidget = nullptr;
    QGLFormat m_format;
    bool m_prepared = false;
};
