#include "GUI/Views/CVNCanvasGL.h"

#include "GUI/Views/CCanvasView.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"

namespace {
QGLFormat FrameworkFormat()
{
    VS_FrameworkGL* framework = VS_FrameworkGL::GetInstance();
    return framework ? framework->GetFormat() : QGLFormat::defaultFormat();
}
} // namespace

CVNCanvasGL::CVNCanvasGL(QWidget* parent)
    : QGLWidget(FrameworkFormat(), parent, CommonContextWidget())
{
    setAutoBufferSwap(false);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
}

CVNCanvasGL::~CVNCanvasGL()
{
    // The shared objects stay with the shared context.
    if (QGLWidget* shared = CommonContextWidget())
        shared->makeCurrent();
}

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
    VS_FrameworkGL* framework = VS_FrameworkGL::GetInstance();
    return framework ? framework->GetContextWidget() : nullptr;
}

void CVNCanvasGL::GetDelegate(QObject** out)
{
    if (out)
        *out = m_delegate.data();
}

void CVNCanvasGL::paintGL()
{
    if (CCanvasView* view = GetDelegateView())
        view->HandlePaintEvent();
}
