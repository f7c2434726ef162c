#pragma once

// A real OpenGL canvas for the tests named *X11*: the framework's shared
// context and one canvas widget sharing it, W x H pixels. They run under
// Xvfb with Mesa's software renderer (CTest entry CanvasOpenGL_tests_X11);
// elsewhere they skip, except on CI, where a missing context fails. Results
// are read from the back buffer before any swap.

#include "Service/Canvas/OpenGL/VS_CanvasGL.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Canvas/OpenGL/VS_ShaderManagerCgGL.h"

#include <QGLWidget>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

class GLCanvasFixture : public ::testing::Test
{
protected:
    static constexpr unsigned W = 16;
    static constexpr unsigned H = 16;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs X11";
        VS_FrameworkGL::Register();
        VS_Framework::CreateOpenGLFramework();
        VS_FrameworkGL::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources"));
        if (!VS_FrameworkGL::CommonContextGLCreate()) {
            char const* ci = std::getenv("CI");
            if (ci && std::strcmp(ci, "true") == 0)
                FAIL() << "no OpenGL context under X11";
            GTEST_SKIP() << "no OpenGL context";
        }
        VS_FrameworkGL* framework = VS_FrameworkGL::GetInstance();
        m_widget = std::make_unique<QGLWidget>(framework->GetFormat(), nullptr, framework->GetContextWidget());
        m_widget->resize(int(W), int(H));
        m_canvas.reset(static_cast<VS_CanvasGLQt*>(VS_CanvasGL::CreateCanvas()));
        m_canvas->Create(PL_Window(m_widget.get()));
        m_canvas->SetWindowPos(0, 0, W, H);
    }
    void TearDown() override
    {
        m_canvas.reset();
        m_widget.reset();
    }

    // The back buffer's pixels, RGBA rows from the bottom.
    static std::vector<unsigned char> ReadBack(unsigned width = W, unsigned height = H)
    {
        std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static VS_RGBA PixelAt(std::vector<unsigned char> const& pixels, unsigned x, unsigned y, unsigned width = W)
    {
        unsigned char const* p = &pixels[(std::size_t(y) * width + x) * 4];
        return VS_RGBA(p[0], p[1], p[2], p[3]);
    }
    // A frame cleared to black, drawn opaque, with depth on and clipping
    // by less or equal.
    bool BeginDepthClippedFrame()
    {
        m_canvas->SetBackground(VS_RGBA(0, 0, 0, 0));
        if (!m_canvas->BeginDraw(true, true, false))
            return false;
        m_canvas->SetTransparencyImpl(false);
        m_canvas->SetDepthMode(true, true);
        m_canvas->SetDepthTestImpl(VS_CanvasObjBuilder::eDepthLessEqual);
        return true;
    }
    // A quad in normalised device coordinates, at depth z.
    void Quad(float x0, float y0, float x1, float y1, VS_RGBA color, float z = 0)
    {
        m_quad = {VS_Vector(x0, y0, z), VS_Vector(x1, y0, z), VS_Vector(x1, y1, z), VS_Vector(x0, y1, z)};
        m_canvas->SetArray(m_quad.data(), 4, color);
        m_canvas->RenderVertices(VS_CanvasObjBuilder::kTriangleFan, 4, 0, nullptr, nullptr);
        m_canvas->ClearArrays();
    }

    std::unique_ptr<QGLWidget> m_widget;
    std::unique_ptr<VS_CanvasGLQt> m_canvas;
    std::vector<VS_Vector> m_quad;
};
