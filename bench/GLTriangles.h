#pragma once

// What the OpenGL benchmarks share: a window of the shared context, and a
// canvas that hands over the triangles it is asked to draw, for the bare
// floor of the same triangles drawn by glDrawArrays alone.

#include "Service/Canvas/OpenGL/VS_CanvasGL.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Canvas/VS_CanvasObjBuilder.h"
#include "Service/Color/CM_ColorCanvasObjRegisterImplementation.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QGLWidget>
#include <QGuiApplication>

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bench_gl {

// The application's defaults where the OpenGL back-end asks: multisample
// buffers requested for the shared context.
struct ApplicationPreferences : UT_PreferenceAccess
{
    int LoadUserPref(const UT_String&, const UT_String&, int value) override { return value; }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}
    bool GetOpenGLFSAA() override { return true; }
};

// A window of the shared OpenGL context at the frame's size, or none (and
// the benchmark skipped) without X11 or OpenGL.
inline std::unique_ptr<QGLWidget> MakeGLWindow(benchmark::State& state, int width = 1280, int height = 720)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs X11 (run frames.sh)");
        return nullptr;
    }
    static ApplicationPreferences preferences;
    if (!UT_PreferenceAccess::Installed())
        UT_PreferenceAccess::Install(&preferences);
    VS_FrameworkGL::Register();
    VS_Framework::CreateOpenGLFramework();
    if (!VS_FrameworkGL::CommonContextGLCreate()) {
        state.SkipWithError("no OpenGL context");
        return nullptr;
    }
    VS_FrameworkGL::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources"));
    // As the application's start-up does: palette colours made from now on
    // get their gradient and texture shaders; without them gradient fills
    // keep their white vertex colour.
    CM_ColorCanvasObjRegisterImplementation::Install();
    VS_FrameworkGL* framework = VS_FrameworkGL::GetInstance();
    auto widget = std::make_unique<QGLWidget>(framework->GetFormat(), nullptr, framework->GetContextWidget());
    // A hidden window keeps the drawable of its first size: shown, it has
    // every pixel of the frame.
    widget->resize(width, height);
    widget->show();
    QCoreApplication::processEvents();
    // What the drawable has, not what was asked for: Xvfb grants no
    // multisample buffers whatever the format requests.
    widget->makeCurrent();
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    state.counters["samples"] = double(samples);
    return widget;
}

// A scene frame through the views' default adaptor into the OpenGL
// canvas. The canvas below takes, on request, every triangle it is asked
// to draw, in device coordinates with its colour, for the floor: the same
// triangles drawn from one buffer with one glDrawArrays.
class TriangleTakingCanvas : public VS_CanvasGLQt
{
public:
    bool taking = false;
    std::vector<VS_Vector> vertices;
    std::vector<VS_RGBA> colors;
    // Where the triangles of each canvas object (each array or buffer set)
    // begin in the lists above.
    std::vector<std::size_t> groups;
    unsigned lookups = 0; // gradient lookup textures made
    unsigned long drawCalls = 0;

    VS_CanvasTextureObj* CreateTexture(TargetTexture::Target const& target, int level,
                                       FormatTexture::Format const& internal, int width, int height, int border,
                                       FormatTexture::Format const& format, TypeTexture::Type const& type,
                                       void const* pixels, FilterTexture::Filter const& minFilter,
                                       FilterTexture::Filter const& magFilter, bool repeat) override
    {
        lookups += width == 256 && height == 1;
        return VS_CanvasGLQt::CreateTexture(target, level, internal, width, height, border, format, type, pixels,
                                            minFilter, magFilter, repeat);
    }

    bool setVBOArrays(unsigned id, unsigned count, VS_Vector* v, VS_RGBA* c, VS_TextureCoord* coords) override
    {
        Arrays(v, c);
        if (taking)
            groups.push_back(vertices.size());
        return VS_CanvasGLQt::setVBOArrays(id, count, v, c, coords);
    }
    void SetArrays(VS_Vector const* v, VS_RGBA const* c, unsigned long count) override
    {
        Arrays(v, c);
        if (taking)
            groups.push_back(vertices.size());
        VS_CanvasGLQt::SetArrays(v, c, count);
    }
    void SetArray(VS_Vector const* v, unsigned long count, VS_RGBA colour) override
    {
        Arrays(v, nullptr);
        if (taking)
            groups.push_back(vertices.size());
        m_colour = colour;
        VS_CanvasGLQt::SetArray(v, count, colour);
    }
    void SetColor(VS_RGBA colour) override
    {
        m_colour = colour;
        VS_CanvasGLQt::SetColor(colour);
    }
    void ClearArrays() override
    {
        Arrays(nullptr, nullptr);
        VS_CanvasGLQt::ClearArrays();
    }
    void RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const* coords,
                        VS_CanvasTextureObj const* texture) override
    {
        ++drawCalls;
        if (taking && kind >= kTriangleList && kind <= kTriangleStrip)
            Take(kind - kTriangleList, count, [first](unsigned k) { return first + k; });
        VS_CanvasGLQt::RenderVertices(kind, count, first, coords, texture);
    }
    void RenderIndexVertices(unsigned kind, unsigned count, std::uint32_t const* indices) override
    {
        ++drawCalls;
        if (taking && kind >= kIndexedTriangles && kind <= kIndexedTriangles + 2)
            Take(kind - kIndexedTriangles, count, [indices](unsigned k) { return indices[k]; });
        VS_CanvasGLQt::RenderIndexVertices(kind, count, indices);
    }

private:
    void Arrays(VS_Vector const* v, VS_RGBA const* c)
    {
        m_vertices = v;
        m_colors = c;
    }
    // shape 0: a list, 1: a fan, 2: a strip; taken as a list.
    template <class At>
    void Take(unsigned shape, unsigned count, At at)
    {
        if (!m_vertices || count < 3)
            return;
        float p[16], m[16];
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        auto put = [&](unsigned k) {
            VS_Vector const& v = m_vertices[at(k)];
            float eye[4], clip[4];
            for (int r = 0; r < 4; ++r)
                eye[r] = m[r] * v.x + m[4 + r] * v.y + m[8 + r] * v.z + m[12 + r];
            for (int r = 0; r < 4; ++r)
                clip[r] = p[r] * eye[0] + p[4 + r] * eye[1] + p[8 + r] * eye[2] + p[12 + r] * eye[3];
            const float w = clip[3] != 0.0f ? clip[3] : 1.0f;
            vertices.emplace_back(clip[0] / w, clip[1] / w, 0.0f);
            colors.push_back(m_colors ? m_colors[at(k)] : m_colour);
        };
        const unsigned triangles = shape == 0 ? count / 3 : count - 2;
        for (unsigned t = 0; t < triangles; ++t) {
            const unsigned corners[3][3] = {{3 * t, 3 * t + 1, 3 * t + 2}, {0, t + 1, t + 2}, {t, t + 1, t + 2}};
            for (unsigned corner : corners[shape])
                put(corner);
        }
    }

    VS_Vector const* m_vertices = nullptr;
    VS_RGBA const* m_colors = nullptr;
    VS_RGBA m_colour{255, 255, 255, 255};
};

// The bare floor of one frame: its triangles (device coordinates, each
// canvas object's in buffers of its own) drawn with one glDrawArrays a
// buffer, without blending, into the window current when it is made.
class BareFloor
{
public:
    BareFloor(std::vector<VS_Vector> const& vertices, std::vector<VS_RGBA> const& colors,
              std::vector<std::size_t> groups)
        : m_gl(VS_FrameworkGL::GetInstance()->GetFunctions())
    {
        groups.push_back(vertices.size());
        for (std::size_t g = 0; g + 1 < groups.size(); ++g) {
            const std::size_t first = groups[g], count = groups[g + 1] - first;
            if (count < 3)
                continue;
            Group group{{0, 0}, GLsizei(count)};
            m_gl.genBuffers(2, group.buffers);
            m_gl.bindBuffer(GL_ARRAY_BUFFER, group.buffers[0]);
            m_gl.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * 12), vertices.data() + first, GL_STATIC_DRAW);
            m_gl.bindBuffer(GL_ARRAY_BUFFER, group.buffers[1]);
            m_gl.bufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * 4), colors.data() + first, GL_STATIC_DRAW);
            m_groups.push_back(group);
        }
        m_gl.bindBuffer(GL_ARRAY_BUFFER, 0);
    }
    ~BareFloor()
    {
        for (Group& group : m_groups)
            m_gl.deleteBuffers(2, group.buffers);
    }
    BareFloor(BareFloor const&) = delete;
    BareFloor& operator=(BareFloor const&) = delete;

    // Cleared, drawn, swapped and finished in the window.
    void Draw(QGLWidget& window, int width, int height) const
    {
        window.makeCurrent();
        glViewport(0, 0, width, height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glClear(GL_COLOR_BUFFER_BIT);
        for (Group const& group : m_groups) {
            m_gl.bindBuffer(GL_ARRAY_BUFFER, group.buffers[0]);
            glVertexPointer(3, GL_FLOAT, 0, nullptr);
            m_gl.bindBuffer(GL_ARRAY_BUFFER, group.buffers[1]);
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
            glDrawArrays(GL_TRIANGLES, 0, group.count);
        }
        m_gl.bindBuffer(GL_ARRAY_BUFFER, 0);
        window.swapBuffers();
        glFinish();
    }
    std::size_t Buffers() const { return m_groups.size(); }

private:
    struct Group
    {
        GLuint buffers[2];
        GLsizei count;
    };
    VS_FrameworkGL::Functions const& m_gl;
    std::vector<Group> m_groups;
};

} // namespace bench_gl
