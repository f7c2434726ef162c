/*
 * Keeps the process-wide OpenGL state: one framework object with its entry points, the shared
 * context widget and the largest tile size. A warm-up may first load the driver on its own thread;
 * CommonContextGLCreate joins that thread, refreshes the format from the preferences and only then
 * builds the widget. MaximumTileSize can set off that creation itself once PrepareCommonContext
 * has run.
 */
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"

#include "Service/Canvas/OpenGL/VS_CanvasGL.h"
#include "Service/Canvas/OpenGL/VS_GLPreferences_p.h"
#include "Service/Canvas/Picking/VS_PickingCanvas.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>
#include <QGLWidget>
#include <QGuiApplication>

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

template <typename Function>
bool Map(Function& out, const char* name)
{
    // A non-null result says that GLX has an address for the name, not that the current context
    // supports the function.
    out = reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
    return out != nullptr;
}

int AskOpenGL()
{
    // Stays 0 if the query writes nothing, which MaximumTileSize takes as no answer.
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

VS_FrameworkGL::TextureSizeQuery g_textureSizeQuery = nullptr;
unsigned g_contextsMade = 0;

QString& Folder()
{
    // Built at the first call, so it does not depend on the order in which static objects are
    // initialised.
    static QString folder;
    return folder;
}

} // namespace

VS_FrameworkGL::VS_FrameworkGL()
    : m_format(QGL::AlphaChannel | QGL::StencilBuffer, 0)
{}

VS_FrameworkGL* VS_FrameworkGL::GetInstance()
{
    static std::unique_ptr<VS_FrameworkGL> instance(new VS_FrameworkGL);
    return instance.get();
}

void VS_FrameworkGL::Register()
{
    SetOpenGLMaker([]() -> VS_Framework* { return GetInstance(); });
    InstallShaderSources();
}

bool VS_FrameworkGL::Initialize()
{
    Functions& f = m_functions;
    // Every lookup runs, so a missing one leaves the others usable.
    bool found = Map(f.activeTexture, "glActiveTexture");
    // Map stands left of && on purpose: with found first, short-circuiting would skip the lookups
    // after a miss.
    found = Map(f.genBuffers, "glGenBuffers") && found;
    found = Map(f.bindBuffer, "glBindBuffer") && found;
    found = Map(f.bufferData, "glBufferData") && found;
    found = Map(f.bufferSubData, "glBufferSubData") && found;
    found = Map(f.deleteBuffers, "glDeleteBuffers") && found;
    found = Map(f.useProgram, "glUseProgram") && found;
    return found;
}

void VS_FrameworkGL::PrepareCommonContext()
{
    VS_FrameworkGL* self = GetInstance();
    UT_PreferenceAccess& preferences = VS_GL::Preferences();
    self->m_format.setSampleBuffers(preferences.GetOpenGLFSAA());
    // With interval 0 a buffer swap does not wait for the screen's vertical refresh.
    self->m_format.setSwapInterval(0);
    QGLFormat::setDefaultFormat(self->m_format);
    preferences.SetHardwareShadersInEffect(preferences.GetUseHardwareShaders());
    // From here on MaximumTileSize may make the shared context by itself.
    self->m_prepared = true;
}

namespace {

// The warm-up's thread, joined before the shared context is made and at
// the end of the process.
struct WarmUp
{
    std::thread thread;
    std::atomic<bool> done{false};
    // Destroying a std::thread that is still joinable ends the process, so the join must come
    // first.
    ~WarmUp() { Wait(); }
    void Wait()
    {
        if (thread.joinable())
            thread.join();
    }
};

WarmUp& Warming()
{
    // The starting thread and the warm-up thread both come here; the language makes the
    // initialisation of a local static safe between them.
    static WarmUp warmUp;
    return warmUp;
}

// A context of a pixel buffer made current and drawn into once, then let
// go of: the driver and its code generator stay loaded in the process.
void LoadDriver()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    // GLX reads attribute and value pairs up to the closing None.
    const int attributes[] = {GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, None};
    int count = 0;
    if (GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count)) {
        if (count > 0) {
            if (GLXContext context = glXCreateNewContext(display, configs[0], GLX_RGBA_TYPE, nullptr, True)) {
                const int size[] = {GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None};
                const GLXPbuffer buffer = glXCreatePbuffer(display, configs[0], size);
                if (buffer && glXMakeContextCurrent(display, buffer, buffer, context)) {
                    // Clearing and then waiting for the result makes the driver do real work, not
                    // just create a context.
                    glClear(GL_COLOR_BUFFER_BIT);
                    glFinish();
                    // Released before the destroy calls, since GLX puts off destroying a context
                    // while it is current.
                    glXMakeContextCurrent(display, None, None, nullptr);
                }
                // Each resource is freed at the level that acquired it, so a failure at any step
                // frees exactly what was obtained until then.
                if (buffer)
                    glXDestroyPbuffer(display, buffer);
                glXDestroyContext(display, context);
            }
        }
        XFree(configs);
    }
    XCloseDisplay(display);
}

} // namespace

void VS_FrameworkGL::WarmUpDriver()
{
    static bool started = false;
    // Qt's X11 platform has made Xlib safe for threads by now.
    if (started || GetInstance()->m_contextWidget || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    started = true;
    Warming().thread = std::thread([] {
        LoadDriver();
        // Also set when LoadDriver gave up early, so done means finished, not that the driver was
        // loaded.
        Warming().done = true;
    });
}

bool VS_FrameworkGL::DriverWarmingUp()
{
    // The thread stays joinable after its work ends, until Wait joins it, hence the second test.
    return Warming().thread.joinable() && !Warming().done;
}

bool VS_FrameworkGL::CommonContextGLCreate()
{
    VS_FrameworkGL* self = GetInstance();
    // A widget whose context proved invalid is kept, so later calls return false without a new
    // attempt until CommonContextGLDestroy removes it.
    if (self->m_contextWidget)
        return self->m_contextWidget->isValid();
    Warming().Wait();
    // Repeated here to pick up preferences changed since start-up; it must precede the widget,
    // which takes its format from m_format.
    PrepareCommonContext();
    self->m_contextWidget = new QGLWidget(self->m_format);
    self->m_contextWidget->makeCurrent();
    qCDebug(cvnDiagnostics) << "Created shared OpenGL context";
    // Records what the driver granted, which can differ from the sample buffers asked for.
    VS_GL::Preferences().SetAntialiasingInEffect(self->m_contextWidget->format().sampleBuffers());
    if (!self->m_contextWidget->isValid())
        return false;
    CountContextMade();
    return true;
}

void VS_FrameworkGL::CommonContextGLSetCurrent()
{
    if (QGLWidget* widget = GetInstance()->m_contextWidget)
        widget->makeCurrent();
}

void VS_FrameworkGL::CommonContextGLDestroy()
{
    VS_FrameworkGL* self = GetInstance();
    delete self->m_contextWidget;
    // Cleared so that a later CommonContextGLCreate builds a new widget instead of using the
    // deleted one. The framework has no destructor that would delete the widget.
    self->m_contextWidget = nullptr;
}

unsigned VS_FrameworkGL::ContextsMade()
{
    return g_contextsMade;
}

void VS_FrameworkGL::CountContextMade()
{
    ++g_contextsMade;
}

VS_Canvas* VS_FrameworkGL::CreateCanvas()
{
    return VS_CanvasGL::CreateCanvas();
}

VS_Canvas* VS_FrameworkGL::CreateBitmapCanvas()
{
    return VS_CanvasGL::CreateBitmapCanvas();
}

VS_Canvas* VS_FrameworkGL::CreatePickingCanvas(long width, long height)
{
    return new VS_PickingCanvas(width, height, false);
}

void VS_FrameworkGL::DestroyCanvas(VS_Canvas* canvas)
{
    delete canvas;
}

VS_Framework::TileSize VS_FrameworkGL::MaximumTileSize()
{
    if (!QGLContext::currentContext())
        CommonContextGLSetCurrent();
    // A zero in either dimension means not yet computed.
    if (_maximumTileSize.first != 0 && _maximumTileSize.second != 0)
        return _maximumTileSize;
    if (VS_GL::Preferences().GetConservativeTextureManagement()) {
        // Cached like a measured size, so changing the preference later has no effect until
        // ForgetTileSize.
        _maximumTileSize = {256, 256};
        return _maximumTileSize;
    }
    // Asked before any view made the shared context: it is made for the
    // question, as start-up asked for OpenGL.
    if (!g_textureSizeQuery && !QGLContext::currentContext() && m_prepared && !m_contextWidget
        && CommonContextGLCreate())
        CommonContextGLSetCurrent();
    const int size = g_textureSizeQuery ? g_textureSizeQuery() : AskOpenGL();
    if (size > 0) {
        // Tiles get half the texture limit in each dimension: a limit of 16384 gives 8192 x 8192.
        const std::uint32_t half = std::uint32_t(size >> 1);
        _maximumTileSize = {half, half};
        return _maximumTileSize;
    }
    qCDebug(cvnDiagnostics) << "VS_FrameworkGL::MaximumTileSize - Texture size invalid";
    // The fallback is cached as well, so a failed query is not repeated at each call.
    _maximumTileSize = {256, 256};
    return _maximumTileSize;
}

void VS_FrameworkGL::SetResourceFolder(QString const& folder)
{
    Folder() = folder;
}

QString VS_FrameworkGL::ResourceFolder()
{
    return Folder();
}

void VS_FrameworkGL::SetTextureSizeQuery(TextureSizeQuery query)
{
    // A size already cached stays in use; ForgetTileSize must follow for the new query to be
    // asked.
    g_textureSizeQuery = query;
}

void VS_FrameworkGL::ForgetTileSize()
{
    _maximumTileSize = {0, 0};
}
