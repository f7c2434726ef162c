#include "GUI/Views/CVNCanvasGL.h"

#include "GUI/Views/CCanvasView.h"
#include "Service/Canvas/OpenGL/VS_ContextGL.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"


namespace {
QGLFormat FrameworkFormat()
{
    VS_FrameworkGL* framework = VS_FrameworkGL::GetInstance();
    return framework ? framework->GetFormat() : QGLFormat::defaultFormat();
}
} // namespace

CVNCanvasGL::CVNCanvasGL(QWidget* parent)
    : CVNCanvasGL(new VS_ContextGL(FrameworkFormat()), parent)
{}

CVNCanvasGL::CVNCanvasGL(VS_ContextGL* context, QWidget* parent)
    : QGLWidget(context, parent, CommonContextWidget())
    , m_context(context)
{
    setAutoBufferSwap(false);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    // The native window, made when the host is first shown, must come in
    // the context's format.
    context->PrepareWindowOf(this);
}

CVNCanvasGL::~CVNCanvasGL()
{
    // The shared objects stay with the shared context.
    if (QGLWidget* shared = CommonContextWidget())
        shared->makeCurrent();
}

bool CVNCanvasGL::MakeContext()
{
    // Made already or now, through this call or a makeCurrent.
    const bool valid = m_context->Make();
    // The view cannot draw here: it goes back to software.
    if (!valid)
        if (CCanvasView* view = GetDelegateView())
            view->OnHostContextFailed();
    return valid;
}

bool CVNCanvasGL::HasMadeContext() const
{
    return m_context->IsMade();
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

void CVNCanvasGL::MakeCurrent()
{
    if (MakeContext())
        makeCurrent();
}

void CVNCanvasGL::showEvent(QShowEvent*)
{
    // Before the first paint, which it serves.
    MakeContext();
}

void CVNCanvasGL::glDraw()
{
    // While a quit holds the paints, the context is not even made current
    // (a first one allocates the window's buffers): the view notes the
    // paint it missed.
    if (CCanvasView::PaintsHeld()) {
        if (CCanvasView* view = GetDelegateView())
            view->HandlePaintEvent();
        return;
    }
    if (MakeContext())
        QGLWidget::glDraw();
}

void CVNCanvasGL::paintGL()
{
    if (CCanvasView* view = GetDelegateView())
        view->HandlePaintEvent();
}
