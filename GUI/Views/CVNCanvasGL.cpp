#include "GUI/Views/CVNCanvasGL.h"

#include <QOpenGLContext>

#include <memory>

namespace {
std::unique_ptr<QOpenGLContext>& Shared()
{
    static std::unique_ptr<QOpenGLContext> context;
    return context;
}
} // namespace

bool CVNCanvasGL::CommonContextGLCreate()
{
    if (Shared())
        return true;
    auto context = std::make_unique<QOpenGLContext>();
    if (!context->create())
        return false;
    Shared() = std::move(context);
    return true;
}

void CVNCanvasGL::CommonContextGLDestroy()
{
    Shared().reset();
}

QOpenGLContext* CVNCanvasGL::CommonContext()
{
    return Shared().get();
}
