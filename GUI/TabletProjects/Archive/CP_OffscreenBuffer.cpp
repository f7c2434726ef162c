/*
 * Make builds a private OpenGL context, surface and framebuffer, and leaves them current and bound
 * for the caller. MakeCurrent restores that state later, and ToImage goes through it before
 * reading pixels. Version asks whichever context is current, unless a test has forced a string.
 * The destructor frees the OpenGL objects and hands control back to the context recorded at the
 * start of Make.
 */
#include "GUI/TabletProjects/Archive/CP_OffscreenBuffer.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include <GL/gl.h>

#include <cstdio>

namespace {

// One value for the whole process: a forced version applies to all buffers until
// SetVersionForTests is called with std::nullopt.
std::optional<std::string>& ForcedVersion()
{
    static std::optional<std::string> version;
    return version;
}

// Larger buffers are refused before any allocation.
constexpr int kMaxSide = 16384;

} // namespace

void CP_OffscreenBuffer::SetVersionForTests(std::optional<std::string> version)
{
    ForcedVersion() = std::move(version);
}

bool CP_OffscreenBuffer::IsOpenGl2Version(std::string const& version)
{
    int major = 0, minor = 0;
    // Both numbers must parse from the start of the string: "2.1 Mesa" passes, "1.4" fails on the
    // first number, and "2", an empty string or text with a leading word fail on the match count.
    return std::sscanf(version.c_str(), "%d.%d", &major, &minor) == 2 && major > 1;
}

std::unique_ptr<CP_OffscreenBuffer> CP_OffscreenBuffer::Make(int width, int height, bool depthAndStencil)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide || !qGuiApp)
        return nullptr;
    std::unique_ptr<CP_OffscreenBuffer> buffer(new CP_OffscreenBuffer);
    // Recorded before makeCurrent replaces it. The early returns below destroy the half-built
    // buffer, whose destructor then restores this context.
    buffer->m_previous = QOpenGLContext::currentContext();
    buffer->m_previousSurface = buffer->m_previous ? buffer->m_previous->surface() : nullptr;

    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setSamples(0);
    buffer->m_context = std::make_unique<QOpenGLContext>();
    buffer->m_context->setFormat(format);
    if (!buffer->m_context->create())
        return nullptr;
    buffer->m_surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format the context really got, which may differ from the one
    // requested, so that the two are compatible.
    buffer->m_surface->setFormat(buffer->m_context->format());
    buffer->m_surface->create();
    if (!buffer->m_surface->isValid() || !buffer->m_context->makeCurrent(buffer->m_surface.get()))
        return nullptr;

    // No alpha channel: pixels drawn with a translucent colour read back
    // with their own colour, not as premultiplied ones.
    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(depthAndStencil ? QOpenGLFramebufferObject::CombinedDepthStencil
                                            : QOpenGLFramebufferObject::NoAttachment);
    fboFormat.setSamples(0);
    fboFormat.setInternalTextureFormat(GL_RGB8);
    buffer->m_fbo = std::make_unique<QOpenGLFramebufferObject>(width, height, fboFormat);
    if (!buffer->m_fbo->isValid() || !buffer->m_fbo->bind())
        return nullptr;
    buffer->m_width = width;
    buffer->m_height = height;
    return buffer;
}

CP_OffscreenBuffer::~CP_OffscreenBuffer()
{
    // The framebuffer's OpenGL objects belong to this context, so it must be current while they
    // are deleted. The checks allow for a buffer that Make gave up on halfway.
    if (m_context && m_surface && m_surface->isValid() && m_context->makeCurrent(m_surface.get())) {
        m_fbo.reset();
        m_context->doneCurrent();
    }
    m_fbo.reset();
    m_context.reset();
    m_surface.reset();
    // The QPointer turns null if the earlier context has been destroyed meanwhile. The surface is
    // a plain pointer, so it must outlive this buffer.
    if (m_previous && m_previousSurface)
        m_previous->makeCurrent(m_previousSurface);
}

bool CP_OffscreenBuffer::MakeCurrent()
{
    if (!m_context || !m_context->makeCurrent(m_surface.get()))
        return false;
    return m_fbo && m_fbo->bind();
}

QImage CP_OffscreenBuffer::ToImage()
{
    if (!MakeCurrent())
        return QImage();
    return m_fbo->toImage();
}

std::string CP_OffscreenBuffer::Version() const
{
    if (ForcedVersion())
        return *ForcedVersion();
    // glGetString gives null when no context is current; the result is then an empty string, which
    // IsOpenGl2Version rejects.
    const auto* text = reinterpret_cast<char const*>(glGetString(GL_VERSION));
    return text ? std::string(text) : std::string();
}
