// GLSL programs need a real OpenGL context: these run on X11 only (the CTest
// entry Shaders_tests_X11 starts them under Xvfb with Mesa's software
// renderer) and skip themselves elsewhere.
#include "Platform/Shaders/PLSH_Program.h"

#include <QGLWidget>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

// Googletest builds a new fixture object for each test, so no context or file is shared between
// them. Programs are locals of the test bodies and so are destroyed while m_widget and its context
// still exist.
class ProgramsX11 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked before the widget is made, so no OpenGL call happens on other platforms. A skip
        // or a fatal failure in SetUp also keeps the test body from running.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs X11";
        m_widget = std::make_unique<QGLWidget>();
        m_widget->makeCurrent();
        if (!m_widget->isValid()) {
            // With CI set to exactly "true" a missing context is a failure, so a broken display
            // setup cannot pass as a row of skipped tests. Unset, or any other value, only skips.
            char const* ci = std::getenv("CI");
            if (ci && std::strcmp(ci, "true") == 0)
                FAIL() << "no OpenGL context under X11";
            GTEST_SKIP() << "no OpenGL context";
        }
    }

    // The colour the bound program paints over a small viewport.
    static std::array<GLubyte, 4> Painted()
    {
        glViewport(0, 0, 4, 4);
        glClear(GL_COLOR_BUFFER_BIT);
        // No matrix is set here, so the rectangle from -1 to 1 fills the whole 4 by 4 viewport and
        // pixel (1, 1) lies inside it.
        glRectf(-1, -1, 1, 1);
        std::array<GLubyte, 4> pixel = {};
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }

    QString Write(char const* name, char const* text)
    {
        const QString path = m_folder.path() + QLatin1Char('/') + QLatin1String(name);
        // The stream is a temporary, closed and flushed at the end of this statement, so the text
        // is on disk before the path is returned. Writing the same name again replaces the file.
        std::ofstream(path.toStdString()) << text;
        return path;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<QGLWidget> m_widget;
};

// Mode 1 paints u_colour, any other mode samples the texture. All three uniforms are used in the
// result, because a GLSL compiler may drop an unused one and its lookup would then fail.
constexpr char kFragment[] = "#version 120\n"
                             "uniform int u_mode;\n"
                             "uniform vec3 u_colour;\n"
                             "uniform sampler2D u_texture1;\n"
                             "void main() { gl_FragColor = u_mode == 1 ? vec4(u_colour, 1.0)\n"
                             "                                         : texture2D(u_texture1, vec2(0.5)); }\n";

} // namespace

TEST_F(ProgramsX11, uniforms_are_found_once_and_sent_while_bound)
{
    PLSH_Program program;
    ASSERT_TRUE(program.CreateFromFiles(QString(), Write("f.glsl", kFragment))) << program.Listing().toStdString();
    const int mode = program.Uniform("u_mode");
    EXPECT_GE(mode, 0);
    EXPECT_EQ(program.Uniform("u_mode"), mode);
    EXPECT_EQ(program.Uniform("u_absent"), -1);
    // Callers may pass on a failed lookup unchecked: setting index -1 must have no effect.
    program.SetInt(program.Uniform("u_absent"), 3);
    EXPECT_TRUE(program.Value(-1).empty()) << "an absent uniform keeps nothing";

    // Set before binding, sent by the bind.
    program.SetInt(mode, 1);
    program.SetVec3(program.Uniform("u_colour"), 0, 1, 0);
    program.SetSampler(program.Uniform("u_texture1"), 0);
    EXPECT_EQ(program.SamplerUnit(program.Uniform("u_texture1")), 0);
    // Only a sampler has a texture unit; the int uniform answers -1.
    EXPECT_EQ(program.SamplerUnit(mode), -1);
    ASSERT_TRUE(program.Bind());
    // Mode 1 with colour (0, 1, 0) must read back as green 255 and red 0. Had the values set
    // before Bind been lost, this pixel would show it.
    const std::array<GLubyte, 4> pixel = Painted();
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(pixel[0], 0);
    program.Release();
    EXPECT_FALSE(program.IsBound());
    // The value outlives the release, and the int 1 comes back as a vector of one float.
    EXPECT_EQ(program.Value(mode), std::vector<float>{1});
}

TEST_F(ProgramsX11, failures_keep_their_kind_and_listing)
{
    struct Case
    {
        char const* name;
        char const* source;
        PLSH_Program::ErrorKind kind;
    };
    const Case cases[] = {
        {"missing file", nullptr, PLSH_Program::eFileError},
        {"does not compile", "#version 120\nvoid main() { nonsense; }\n", PLSH_Program::eCompileError},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        PLSH_Program program;
        // A null source means that no file is written, so the path names nothing.
        const QString path = c.source ? Write("bad.glsl", c.source) : m_folder.path() + QStringLiteral("/none.glsl");
        EXPECT_FALSE(program.CreateFromFiles(QString(), path));
        EXPECT_FALSE(program.IsLinked());
        EXPECT_FALSE(program.Bind());
        EXPECT_EQ(program.LastErrorKind(), c.kind);
        EXPECT_FALSE(program.LastError().isEmpty());
        // The listing holds compiler output, so it is empty for the missing file, where nothing
        // was compiled.
        EXPECT_EQ(program.Listing().isEmpty(), c.kind != PLSH_Program::eCompileError);
        EXPECT_EQ(program.Uniform("u_mode"), -1);
        program.ClearError();
        EXPECT_EQ(program.LastErrorKind(), PLSH_Program::eNoError);
    }
}

TEST_F(ProgramsX11, defines_make_a_variant_of_the_same_files)
{
    // The #version line stays first, as GLSL requires.
    const QString path = Write("v.glsl", "#version 120\n"
                                         "void main() {\n"
                                         "#ifdef GREEN\n"
                                         "    gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0);\n"
                                         "#else\n"
                                         "    gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n"
                                         "#endif\n"
                                         "}\n");
    // Both passes read the same file and differ only in the define text: without it the pixel is
    // red (255, 0), with it green (0, 255).
    for (bool green : {false, true}) {
        SCOPED_TRACE(green ? "with the define" : "without");
        PLSH_Program program;
        ASSERT_TRUE(program.CreateFromFiles(QString(), path, green ? QStringLiteral("#define GREEN") : QString()))
            << program.Listing().toStdString();
        ASSERT_TRUE(program.Bind());
        const std::array<GLubyte, 4> pixel = Painted();
        EXPECT_EQ(pixel[0], green ? 0 : 255);
        EXPECT_EQ(pixel[1], green ? 255 : 0);
        program.Release();
    }
}
