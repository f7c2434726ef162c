/*
 * Times one made-up scene drawn in two ways. Shapes builds the scene, OffscreenGL draws it from
 * vertex buffers, and DrawSoftware shades it on a bitmap canvas and hands the picture to the same
 * OffscreenGL. CVNMeasureFrames runs both in turn and keeps the lower time of each.
 * CVNMeasureFramesOnce decides whether to measure at all and stores the result in the preferences.
 */
#include "GUI/Views/CVNFramesProbe.h"

#include "GUI/Resources/PR_Preferences.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Canvas/Software/SR_Layers.h"
#include "Service/Canvas/Software/SR_Polygon.h"
#include "Service/Canvas/Software/SR_Shader.h"

#include <QGLWidget>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// A frame of a full scene's kind: many overlapping star-shaped shapes of 8
// to 32 corners, scaled with the frame.
struct Shape
{
    float cx, cy;
    std::vector<float> xy; // the outline, x y x y ...
    // Alpha sits in the top byte, then red, green and blue as DrawShapes unpacks them: 0xff102030
    // is opaque with red 16, green 32 and blue 48.
    unsigned rgba;
};

std::vector<Shape> Shapes(int width, int height)
{
    // The fixed seed gives the same scene on every run, so times can be compared. Adding or
    // reordering draws from rng changes all shapes after that point.
    std::mt19937 rng(138);
    // The longer side sets the scale: a 1920 x 1080 frame gives 1.5, so radii run from 15 to 120
    // pixels.
    const float scale = float(std::max(width, height)) / 1280.0f;
    std::uniform_real_distribution<float> x(0, float(width)), y(0, float(height)), radius(10 * scale, 80 * scale),
        jitter(0.4f, 1.0f);
    std::uniform_int_distribution<int> corners(8, 32);
    std::vector<Shape> shapes(800);
    for (Shape& s : shapes) {
        s.cx = x(rng);
        s.cy = y(rng);
        const float r = radius(rng);
        const int n = corners(rng);
        for (int k = 0; k < n; ++k) {
            // Corners are spaced evenly round the circle, 45 degrees apart for n = 8, and each is
            // pulled in to between 0.4 and 1 of the radius, which makes the star.
            const float a = 6.2831853f * float(k) / float(n), d = r * jitter(rng);
            s.xy.push_back(s.cx + d * std::cos(a));
            s.xy.push_back(s.cy + d * std::sin(a));
        }
        // Alpha is forced to 255, so each shape hides what lies under it and its colour needs no
        // premultiplying for the blend set in Make.
        s.rgba = (rng() & 0xffffffu) | 0xff000000u;
    }
    return shapes;
}

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// An OpenGL context of its own on an off-screen buffer of the frame's size,
// with as many samples as the views' shared context; the context current
// before comes back after.
class OffscreenGL
{
public:
    // Leaves the new context current with the framebuffer bound, which the other methods rely on.
    // It may stop halfway and return false; the destructor copes with that and still brings the
    // earlier context back.
    bool Make(int width, int height)
    {
        m_previous = QOpenGLContext::currentContext();
        m_previousSurface = m_previous ? m_previous->surface() : nullptr;
        m_context.setFormat(QSurfaceFormat::defaultFormat());
        if (!m_context.create())
            return false;
        // The surface takes the format the context really got, which can differ from the one asked
        // for.
        m_surface.setFormat(m_context.format());
        m_surface.create();
        if (!m_surface.isValid() || !m_context.makeCurrent(&m_surface))
            return false;
        int samples = 0;
        if (VS_FrameworkGL* framework = VS_FrameworkGL::GetInstance())
            if (QGLWidget* shared = framework->GetContextWidget())
                samples = shared->format().sampleBuffers() ? shared->format().samples() : 0;
        QOpenGLFramebufferObjectFormat format;
        // Flat shapes painted in order need neither depth nor stencil.
        format.setAttachment(QOpenGLFramebufferObject::NoAttachment);
        format.setSamples(std::max(samples, 0));
        m_fbo = std::make_unique<QOpenGLFramebufferObject>(width, height, format);
        if (!m_fbo->isValid() || !m_fbo->bind())
            return false;
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel, with the origin at the top left and y downwards, so the shapes'
        // coordinates serve both renderers unchanged.
        glOrtho(0, width, height, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        return true;
    }
    ~OffscreenGL()
    {
        // Buffers and framebuffer belong to this context, so they are released while it is current
        // and before the earlier one returns.
        if (m_surface.isValid() && m_context.makeCurrent(&m_surface)) {
            m_buffers.clear();
            m_fbo.reset();
            m_context.doneCurrent();
        }
        if (m_previous && m_previousSurface)
            m_previous->makeCurrent(m_previousSurface);
    }
    // Each shape in a vertex buffer of its own, as the views keep a drawing's
    // shapes: a fan about its centre.
    void Upload(std::vector<Shape> const& shapes)
    {
        for (Shape const& s : shapes) {
            std::vector<float> fan{s.cx, s.cy};
            fan.insert(fan.end(), s.xy.begin(), s.xy.end());
            // The first corner is repeated to close the fan: 8 corners give 1 + 8 + 1 = 10
            // vertices, the count DrawShapes works out as 16 / 2 + 2.
            fan.push_back(s.xy[0]);
            fan.push_back(s.xy[1]);
            auto buffer = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
            buffer->create();
            buffer->bind();
            buffer->allocate(fan.data(), int(fan.size() * sizeof(float)));
            buffer->release();
            m_buffers.push_back(std::move(buffer));
        }
    }
    // Upload must have run with the same list, since shape i is drawn from buffer i. The uploading
    // itself is not in the time.
    double DrawShapes(std::vector<Shape> const& shapes)
    {
        const Clock::time_point start = Clock::now();
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const unsigned c = shapes[i].rgba;
            glColor4ub(GLubyte(c >> 16), GLubyte(c >> 8), GLubyte(c), GLubyte(c >> 24));
            m_buffers[i]->bind();
            // With a buffer bound, the null pointer means offset 0 in that buffer.
            glVertexPointer(2, GL_FLOAT, 0, nullptr);
            glDrawArrays(GL_TRIANGLE_FAN, 0, GLsizei(shapes[i].xy.size() / 2 + 2));
        }
        QOpenGLBuffer::release(QOpenGLBuffer::VertexBuffer);
        glDisableClientState(GL_VERTEX_ARRAY);
        // OpenGL only queues commands; without waiting here the clock would stop before the
        // drawing was done.
        glFinish();
        return Ms(start);
    }
    // As the Camera View puts a software frame on OpenGL.
    void PutPicture(QImage const& picture)
    {
        // glDrawPixels fills from the bottom row up while a QImage starts at the top, hence the
        // mirroring. RGBA8888 has the byte order that GL_RGBA with unsigned bytes reads.
        const QImage rows = picture.convertToFormat(QImage::Format_RGBA8888).mirrored();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        // With both matrices at identity, (-1, -1) is the lower left corner. The pop below
        // restores the pixel projection that the next DrawShapes needs.
        glLoadIdentity();
        glRasterPos2f(-1, -1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glDrawPixels(rows.width(), rows.height(), GL_RGBA, GL_UNSIGNED_BYTE, rows.constBits());
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glFinish();
    }

private:
    QOpenGLContext* m_previous = nullptr;
    QSurface* m_previousSurface = nullptr;
    QOpenGLContext m_context;
    QOffscreenSurface m_surface;
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    std::vector<std::unique_ptr<QOpenGLBuffer>> m_buffers;
};

// The time covers building the layer and its polygons, shading the rows and putting the picture on
// OpenGL.
double DrawSoftware(std::vector<Shape> const& shapes, SR_BitMapCanvasQImage& canvas, OffscreenGL& gl)
{
    const Clock::time_point start = Clock::now();
    // Front to back: the last shape drawn on OpenGL is the first here.
    SR_LayerContainer root;
    auto* layer = new SR_DrawingLayer;
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
        const unsigned c = it->rgba;
        auto* polygon = new SR_Polygon(
            false, new SR_ConstantShader(SR_Colour(float(c & 0xff), float((c >> 8) & 0xff), float((c >> 16) & 0xff), 1)),
            nullptr);
        for (std::size_t k = 0; k + 1 < it->xy.size(); k += 2)
            polygon->Add(it->xy[k], it->xy[k + 1]);
        polygon->CloseOutline();
        layer->AddObject(polygon);
    }
    root.Add(layer);
    canvas.BeginDraw(false, true, false);
    SR_ShadeImage(root, canvas, SR_Options(true, false), SR_ImageRows{});
    canvas.EndDraw(true);
    if (QImage const* picture = canvas.GetImage())
        gl.PutPicture(*picture);
    return Ms(start);
}

} // namespace

std::optional<CVNFramesProbeTimes> CVNMeasureFrames(int width, int height)
{
    if (width < 16 || height < 16 || !qGuiApp)
        return std::nullopt;
    // Lives for the whole measurement; on each return after this its destructor brings the
    // caller's context back.
    OffscreenGL gl;
    if (!gl.Make(width, height))
        return std::nullopt;
    const std::vector<Shape> shapes = Shapes(width, height);
    gl.Upload(shapes);
    SR_BitMapCanvasQImage canvas;
    canvas.Create(unsigned(width), unsigned(height), 32);
    canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
    // The first of each warms caches and threads; then in turn, the best of
    // two, or of one where one side takes twice the other: the measure runs
    // as the program starts and should not hold it up.
    gl.DrawShapes(shapes);
    DrawSoftware(shapes, canvas, gl);
    CVNFramesProbeTimes best;
    for (int round = 0; round < 2; ++round) {
        const double openGL = gl.DrawShapes(shapes);
        const double software = DrawSoftware(shapes, canvas, gl);
        // The first round assigns outright, because the default of -1 would win every std::min.
        best.openGLMs = round == 0 ? openGL : std::min(best.openGLMs, openGL);
        best.softwareMs = round == 0 ? software : std::min(best.softwareMs, software);
        // With 3 ms against 10 ms, 10 > 6 ends it after one round; with 6 ms against 10 ms, 10 is
        // not above 12 and a second round follows.
        if (std::max(best.openGLMs, best.softwareMs) > 2 * std::min(best.openGLMs, best.softwareMs))
            break;
    }
    return best;
}

bool CVNMeasureFramesOnce(int width, int height)
{
    static bool measured = false;
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    if (measured || !preferences || preferences->cameraViewFrames != PR_Preferences::eFastestFrames)
        return false;
    // Set before measuring, so a failed attempt is not repeated. A call turned away above leaves
    // it unset, and a later call can still measure once the preference asks for it.
    measured = true;
    const std::optional<CVNFramesProbeTimes> times = CVNMeasureFrames(width, height);
    if (!times)
        return false;
    preferences->measuredOpenGLFrameMs = times->openGLMs;
    preferences->measuredSoftwareFrameMs = times->softwareMs;
    return true;
}
