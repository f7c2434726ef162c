/*
 * Puts off making a widget's context until Make or the first makeCurrent. Make obtains the shared
 * context, then raises a flag around its own call of create; without that flag create refuses,
 * which defeats the early request from the widget's constructor.
 */
#include "Service/Canvas/OpenGL/VS_ContextGL.h"

#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"

#include <QGLWidget>
#include <QWindow>

namespace {
bool g_refused = false;
} // namespace

VS_ContextGL::VS_ContextGL(QGLFormat const& format)
    : QGLContext(format)
{}

bool VS_ContextGL::Make()
{
    if (m_made)
        return isValid();
    // Set before the attempt, so a refusal or failure is final and makeCurrent does not try again
    // at every call.
    m_made = true;
    if (g_refused || !VS_FrameworkGL::CommonContextGLCreate())
        return false;
    QGLWidget* shared = VS_FrameworkGL::GetInstance()->GetContextWidget();
    // A native window may have been made since the widget was built.
    if (auto* widget = dynamic_cast<QWidget*>(device()))
        PrepareWindowOf(widget);
    m_making = true;
    const bool valid = create(shared ? shared->context() : nullptr);
    m_making = false;
    if (valid)
        VS_FrameworkGL::CountContextMade();
    return valid;
}

void VS_ContextGL::RefuseContexts(bool refuse)
{
    g_refused = refuse;
}

void VS_ContextGL::PrepareWindowOf(QWidget* widget) const
{
    // Surface type and format count only when the platform window is created, so a window that
    // already has its handle is left alone.
    if (QWindow* window = widget->windowHandle(); window && !window->handle()) {
        window->setSurfaceType(QSurface::OpenGLSurface);
        window->setFormat(QGLFormat::toSurfaceFormat(format()));
    }
}

bool VS_ContextGL::create(const QGLContext* shareContext)
{
    // The widget's constructor asks at once; only Make makes it.
    if (!m_making)
        return false;
    return QGLContext::create(shareContext);
}

void VS_ContextGL::makeCurrent()
{
    if (!m_made)
        Make();
    // With an invalid context, whichever context was current stays so.
    if (isValid())
        QGLContext::makeCurrent();
}
