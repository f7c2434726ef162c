// Texture objects need a real OpenGL context: these run on X11 only (the
// CTest entry CanvasOpenGL_tests_X11 starts them under Xvfb with Mesa's
// software renderer) and skip themselves elsewhere.
#include "Service/Canvas/OpenGL/VS_CanvasTextureObjGL.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Each test gets a fresh surface and context, because gtest builds a new fixture per test, so
// texture bindings and the texture environment start from OpenGL's defaults. The surface is
// declared before the context and therefore outlives it.
class TexturesX11 : public ::testing::Test
{
protected:
    // A skip or a fatal failure here keeps gtest from running the test body, so the bodies can
    // call OpenGL without checking for a context themselves.
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs X11";
        m_surface.create();
        if (!m_context.create() || !m_context.makeCurrent(&m_surface)) {
            // On CI the Xvfb run must have OpenGL; a missing context is a failure there.
            char const* ci = std::getenv("CI");
            // Only the exact text "true" turns a missing context into a failure; with CI unset or
            // set to "1" the test skips.
            if (ci && std::strcmp(ci, "true") == 0)
                FAIL() << "no OpenGL context under X11";
            GTEST_SKIP() << "no OpenGL context";
        }
    }
    void TearDown() override
    {
        // TearDown also runs after a skip, when the context may never have been created, hence the
        // check. Objects local to a test body are gone by now, so their textures were released
        // while the context was still current.
        if (m_context.isValid())
            m_context.doneCurrent();
    }

    // Gives the caller a texture name to own, with level 0 filled at four bytes a pixel: 4 by 2
    // needs 32 bytes. For GL_TEXTURE_1D the height affects only the buffer, so callers pass 1.
    static GLuint Make(GLenum target, int width, int height)
    {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(target, name);
        const std::vector<unsigned char> pixels(std::size_t(width) * std::size_t(height) * 4, 0x80);
        if (target == GL_TEXTURE_1D)
            glTexImage1D(target, 0, GL_RGBA8, width, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        else
            glTexImage2D(target, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // Leaves nothing bound, so a binding seen later must come from the code under test.
        glBindTexture(target, 0);
        return name;
    }

    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
};

// Reads hand back the caller's default and writes are dropped, so smoothing is the one answer a
// test controls.
class SmoothTextures : public UT_PreferenceAccess
{
public:
    explicit SmoothTextures(bool smooth)
        : m_smooth(smooth)
    {}
    int LoadUserPref(const UT_String&, const UT_String&, int value) override { return value; }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}
    bool GetSmoothTextures() override { return m_smooth; }

private:
    bool m_smooth;
};

// Reads from whichever texture is bound to GL_TEXTURE_2D, so the texture under test must be bound
// first.
GLint Parameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

} // namespace

TEST_F(TexturesX11, each_texture_reports_its_own_size_once)
{
    VS_CanvasTextureObjGL small(Make(GL_TEXTURE_2D, 4, 2), GL_TEXTURE_2D, false);
    VS_CanvasTextureObjGL large(Make(GL_TEXTURE_2D, 16, 8), GL_TEXTURE_2D, false);
    VS_CanvasTextureObjGL line(Make(GL_TEXTURE_1D, 16, 1), GL_TEXTURE_1D, false);
    EXPECT_EQ(small.size(), 4u * 2u * 4u);
    EXPECT_EQ(large.size(), 16u * 8u * 4u);
    EXPECT_EQ(line.size(), 16u * 4u) << "a 1-D texture is measured as one";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Redefining the storage as 32 by 32 would measure 4096 bytes; the answer must stay at the 32
    // bytes of the first reading, 4 * 2 * 4.
    glBindTexture(GL_TEXTURE_2D, small.GetName());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(small.size(), 32u) << "the size is read once and kept";
}

TEST_F(TexturesX11, binding_sets_wrap_filters_and_environment_only_when_asked)
{
    struct Case
    {
        char const* name;
        bool setOnBind;
        bool repeat;
        bool modulate;
        bool smooth;
        GLint wrap, filter, environment;
    };
    // A fresh texture starts at GL_REPEAT, GL_NEAREST_MIPMAP_LINEAR / GL_LINEAR
    // and the environment at GL_MODULATE.
    const Case cases[] = {
        {"made by a canvas: only bound", false, false, false, true, GL_REPEAT, GL_NEAREST_MIPMAP_LINEAR, GL_MODULATE},
        {"clamped, smooth, replacing", true, false, false, true, GL_CLAMP_TO_EDGE, GL_LINEAR, GL_REPLACE},
        {"repeating, without smoothing, modulating", true, true, true, false, GL_REPEAT, GL_NEAREST, GL_MODULATE},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SmoothTextures preference(c.smooth);
        UT_PreferenceAccess* previous = UT_PreferenceAccess::Install(&preference);
        // The environment mode belongs to the context, not to a texture, so GL_REPLACE from the
        // second case would otherwise carry over into the third.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        VS_CanvasTextureObjGL texture(Make(GL_TEXTURE_2D, 2, 2), GL_TEXTURE_2D, c.setOnBind);
        texture.MakeCurrent(c.repeat, false, c.modulate, nullptr);
        GLint bound = 0, environment = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
        EXPECT_EQ(GLuint(bound), texture.GetName());
        EXPECT_EQ(Parameter(GL_TEXTURE_WRAP_S), c.wrap);
        EXPECT_EQ(Parameter(GL_TEXTURE_WRAP_T), c.wrap);
        EXPECT_EQ(Parameter(GL_TEXTURE_MIN_FILTER), c.filter);
        EXPECT_EQ(environment, c.environment);
        // The stub lives for one pass of the loop, so the earlier preferences go back before it is
        // destroyed.
        UT_PreferenceAccess::Install(previous);
    }
}

TEST_F(TexturesX11, the_texture_name_goes_with_its_object)
{
    // A generated name counts as a texture only once it has been bound, which Make does; without
    // that the first check would fail.
    GLuint name = Make(GL_TEXTURE_2D, 2, 2);
    ASSERT_TRUE(glIsTexture(name));
    std::make_unique<VS_CanvasTextureObjGL>(name, GL_TEXTURE_2D, false).reset();
    EXPECT_FALSE(glIsTexture(name));
}
