#pragma once

// CVNCanvasGL: the OpenGL canvas of the views. Every canvas shares one
// context, made at start-up: textures and shaders loaded once serve all
// views. Making it fails honestly where no OpenGL is available (the
// offscreen platform, for one); the views then have no shared context.

class QOpenGLContext;

class CVNCanvasGL
{
public:
    // False when no context could be made; a second call keeps the first.
    static bool CommonContextGLCreate();
    static void CommonContextGLDestroy();
    static QOpenGLContext* CommonContext();
};
