#pragma once

// CVNCanvasGL: the OpenGL canvas of the views. Every canvas shares one
// context, which the OpenGL back-end's framework makes at start-up:
// textures, buffers and shader programs loaded once serve all views. Making
// it fails honestly where no OpenGL is available (no display, for one); the
// views then have no shared context.

class QGLWidget;

class CVNCanvasGL
{
public:
    // False when no context could be made; a second call keeps the first.
    static bool CommonContextGLCreate();
    static void CommonContextGLDestroy();
    // The widget that holds the shared context, or null.
    static QGLWidget* CommonContextWidget();
};
