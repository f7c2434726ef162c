#pragma once

// The off-screen target of the companion-app renderers: an OpenGL context on
// an off-screen surface drawing into a framebuffer object of 8-bit red,
// green and blue, with a combined depth and stencil attachment when asked.
// Make() answers null when no context or no framebuffer can be had (under
// the offscreen platform without a display, for one), never crashes.
//
// The OpenGL version decides the path: a version string whose first number
// is above 1 selects shaders. Tests force another string through
// SetVersionForTests.

#include <QImage>
#include <QOpenGLContext>
#include <QPointer>

#include <memory>
#include <optional>
#include <string>

class QOffscreenSurface;
class QOpenGLFramebufferObject;
class QSurface;

class CP_OffscreenBuffer
{
public:
    static std::unique_ptr<CP_OffscreenBuffer> Make(int width, int height, bool depthAndStencil);
    // Brings back the context that was current before Make.
    ~CP_OffscreenBuffer();
    CP_OffscreenBuffer(CP_OffscreenBuffer const&) = delete;
    CP_OffscreenBuffer& operator=(CP_OffscreenBuffer const&) = delete;

    // Makes the context current and binds the framebuffer.
    bool MakeCurrent();
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Upright, 32 bits per pixel.
    QImage ToImage();

    // The version string the context reports, or the forced one.
    std::string Version() const;
    // "%d.%d" with a first number above 1.
    static bool IsOpenGl2Version(std::string const& version);
    static void SetVersionForTests(std::optional<std::string> version);

private:
    CP_OffscreenBuffer() = default;

    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    int m_width = 0;
    int m_height = 0;
    // The buffer lives within one call: what was current before comes back.
    QPointer<QOpenGLContext> m_previous;
    QSurface* m_previousSurface = nullptr;
};
