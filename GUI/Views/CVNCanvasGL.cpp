#include "GUI/Views/CVNCanvasGL.h"

#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"

bool CVNCanvasGL::CommonContextGLCreate()
{
    return VS_FrameworkGL::CommonContextGLCreate();
}

void CVNCanvasGL::CommonContextGLDestroy()
{
    VS_FrameworkGL::CommonContextGLDestroy();
}

QGLWidget* CVNCanvasGL::CommonContextWidget()
{
    return VS_FrameworkGL::GetInstance()->GetContextWidget();
}
