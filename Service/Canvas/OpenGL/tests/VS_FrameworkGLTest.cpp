// The OpenGL entry points are looked up through GLX, which answers without
// a display or a current context; the tile sizes below come from a fake
// query or the preferences, except the one named *X11*.
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Canvas/OpenGL/tests/GLTestSupport.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/CvnDiagnostics.h"

#include <QPainter>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Kept at namespace scope because the message handler and the size query are plain function
// pointers and cannot carry state of their own.
QStringList g_frameworkDebugLines;
int g_textureSizeQueries = 0;
int g_reportedTextureSize = 0;

// While installed, this takes the place of Qt's output: messages land in the list, without their
// type or source position.
void KeepDebugLine(QtMsgType, QMessageLogContext const&, QString const& text)
{
    g_frameworkDebugLines << text;
}

// Counting the calls lets a test tell a cached tile size from one computed again.
int FakeTextureSize()
{
    ++g_textureSizeQueries;
    return g_reportedTextureSize;
}

// Tests set the public fields to steer the answers. Stored preferences are inert: loads return the
// default passed in.
class RendererPreferences : public UT_PreferenceAccess
{
public:
    int LoadUserPref(const UT_String&, const UT_String&, int value) override { return value; }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}
    bool GetConservativeTextureManagement() override { return conservative; }
    bool GetUseHardwareShaders() override { return useShaders; }
    bool GetOpenGLFSAA() override { return fsaa; }
    void SetAntialiasingInEffect(bool on) override { antialiasing = on ? 1 : 0; }

    bool conservative = false;
    bool useShaders = true;
    bool fsaa = false;
    // Stays -1 until SetAntialiasingInEffect is called, then holds 0 or 1, so "never told" differs
    // from "told off".
    int antialiasing = -1;
};

// Tile sizes computed afresh with a fake query and preferences of our own.
class TileSizes : public ::testing::Test
{
protected:
    // The tile size is cached beyond a single test, so it is forgotten here; otherwise a value
    // computed earlier would hide both the fake query and these preferences.
    void SetUp() override
    {
        m_previous = UT_PreferenceAccess::Install(&preferences);
        VS_FrameworkGL::ForgetTileSize();
        VS_FrameworkGL::SetTextureSizeQuery(&FakeTextureSize);
        g_textureSizeQueries = 0;
        g_frameworkDebugLines.clear();
    }
    // Forgets the tile size again so that one derived from the fake query cannot reach later
    // tests. The preferences are a member of this fixture, so the previous ones must be back
    // before it is destroyed.
    void TearDown() override
    {
        VS_FrameworkGL::SetTextureSizeQuery(nullptr);
        VS_FrameworkGL::ForgetTileSize();
        UT_PreferenceAccess::Install(m_previous);
    }

    RendererPreferences preferences;
    UT_PreferenceAccess* m_previous = nullptr;
};

} // namespace

TEST(VS_FrameworkGL, start_up_installs_it_with_its_functions_mapped)
{
    VS_FrameworkGL::Register();
    EXPECT_TRUE(VS_Framework::CreateOpenGLFramework());
    // The cast gives null both when nothing was installed and when another kind of framework was,
    // and the assertion stops the test before the pointer is used.
    auto* framework = dynamic_cast<VS_FrameworkGL*>(VS_Framework::m_pInst);
    ASSERT_NE(framework, nullptr);
    const VS_FrameworkGL::Functions& f = framework->GetFunctions();
    // The casts bring entry points of different signatures to one type, so a single loop can check
    // them.
    for (const void* function : {reinterpret_cast<const void*>(f.activeTexture), reinterpret_cast<const void*>(f.genBuffers),
                                 reinterpret_cast<const void*>(f.bindBuffer), reinterpret_cast<const void*>(f.bufferData),
                                 reinterpret_cast<const void*>(f.bufferSubData),
                                 reinterpret_cast<const void*>(f.deleteBuffers)})
        EXPECT_NE(function, nullptr);
    EXPECT_EQ(framework, VS_FrameworkGL::GetInstance());
    // The maker and the installed pointer are static and would leak into other tests. The pointer
    // is cleared without deleting the framework, since it is the same object GetInstance returns
    // and other tests go on using it.
    VS_Framework::SetOpenGLMaker(nullptr);
    VS_Framework::m_pInst = nullptr;
}

TEST(VS_FrameworkGL, renderer_type_15_still_ends_on_opengl)
{
    VS_FrameworkGL::Register();
    // The refusal must also leave the installed pointer null, which relies on earlier tests having
    // cleared it. The OpenGL call that follows then fills it in.
    EXPECT_FALSE(VS_Framework::CreateAGGFramework()) << "there is no second back-end";
    EXPECT_EQ(VS_Framework::m_pInst, nullptr);
    VS_Framework::CreateOpenGLFramework();
    EXPECT_EQ(VS_Framework::m_pInst, VS_FrameworkGL::GetInstance());
    VS_Framework::SetOpenGLMaker(nullptr);
    VS_Framework::m_pInst = nullptr;
}

TEST(VS_FrameworkGL, makes_view_canvases_but_no_bitmap_canvas)
{
    VS_FrameworkGL* framework = VS_FrameworkGL::GetInstance();
    EXPECT_EQ(framework->CreateBitmapCanvas(), nullptr);
    // Destroying a null canvas has to be harmless; the test passes this point only if the call
    // returns.
    framework->DestroyCanvas(nullptr);
    VS_Canvas* canvas = framework->CreateCanvas();
    EXPECT_NE(dynamic_cast<VS_CanvasGLQt*>(canvas), nullptr);
    EXPECT_FALSE(canvas->BeginDraw(true, true, false)) << "no widget, no context";
    framework->DestroyCanvas(canvas);
}

TEST(VS_FrameworkGL, preparing_the_shared_context_settles_its_format_and_shaders_but_makes_no_context)
{
    RendererPreferences preferences;
    UT_PreferenceAccess* previous = UT_PreferenceAccess::Install(&preferences);
    const unsigned before = VS_FrameworkGL::ContextsMade();
    // An earlier test in the same process may have made the context already, so the widget and the
    // count are compared with their values at the start rather than with null and zero.
    QGLWidget* existing = VS_FrameworkGL::GetInstance()->GetContextWidget();
    for (const bool fsaa : {true, false}) {
        preferences.fsaa = fsaa;
        preferences.useShaders = !fsaa;
        // Seeds the opposite of what is expected, so the check below fails if preparation leaves
        // it alone. In the first pass shaders are disallowed and the flag starts true, so it must
        // end false; the second pass reverses both.
        preferences.SetHardwareShadersInEffect(fsaa);
        VS_FrameworkGL::PrepareCommonContext();
        QGLFormat const& format = VS_FrameworkGL::GetInstance()->GetFormat();
        EXPECT_EQ(format.sampleBuffers(), fsaa);
        EXPECT_EQ(format.swapInterval(), 0);
        EXPECT_EQ(QGLFormat::defaultFormat().sampleBuffers(), fsaa) << "the default of every context";
        EXPECT_EQ(preferences.GetHardwareShadersInEffect(), !fsaa) << "as the preference allows";
    }
    EXPECT_EQ(VS_FrameworkGL::GetInstance()->GetContextWidget(), existing);
    EXPECT_EQ(VS_FrameworkGL::ContextsMade(), before);
    EXPECT_EQ(preferences.antialiasing, -1) << "known once a context is made";
    UT_PreferenceAccess::Install(previous);
}

// Each case asks twice and expects at most one query. The conservative case reports 8192 yet must
// give 256 without asking, while 16385 halves to 8192 by integer division.
TEST_F(TileSizes, come_from_the_preference_the_driver_or_the_fallback)
{
    struct Case
    {
        char const* name;
        bool conservative;
        int reported;
        VS_Framework::TileSize tile;
        int queries;
        bool debugLine;
    };
    const Case cases[] = {
        {"conservative: no query", true, 8192, {256, 256}, 0, false},
        {"half the driver's size", false, 8192, {4096, 4096}, 1, false},
        {"an odd size is halved down", false, 16385, {8192, 8192}, 1, false},
        {"a size of 0 falls back", false, 0, {256, 256}, 1, true},
    };
    CvnDiagnosticsOn diagnostics;
    qInstallMessageHandler(&KeepDebugLine);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the 256 cached by the first case would answer the remaining ones.
        VS_FrameworkGL::ForgetTileSize();
        g_textureSizeQueries = 0;
        g_frameworkDebugLines.clear();
        preferences.conservative = c.conservative;
        g_reportedTextureSize = c.reported;
        EXPECT_EQ(VS_FrameworkGL::GetInstance()->MaximumTileSize(), c.tile);
        EXPECT_EQ(VS_FrameworkGL::GetInstance()->MaximumTileSize(), c.tile) << "cached";
        EXPECT_EQ(g_textureSizeQueries, c.queries);
        // The list is searched for a whole line, so the message must match exactly; it is expected
        // only when the reported size is 0.
        EXPECT_EQ(g_frameworkDebugLines.contains(QStringLiteral("VS_FrameworkGL::MaximumTileSize - Texture size invalid")),
                  c.debugLine);
    }
    // Passing null brings back Qt's default message handler.
    qInstallMessageHandler(nullptr);
}

TEST_F(GLCanvasFixture, X11_the_shared_context_records_what_the_renderer_uses)
{
    // The fixture made the context already; a second call keeps it.
    VS_FrameworkGL* framework = VS_FrameworkGL::GetInstance();
    QGLWidget* shared = framework->GetContextWidget();
    ASSERT_NE(shared, nullptr);
    // Success alone would not show that the context was kept; the same widget pointer afterwards
    // does.
    EXPECT_TRUE(VS_FrameworkGL::CommonContextGLCreate());
    EXPECT_EQ(framework->GetContextWidget(), shared);
    EXPECT_TRUE(framework->GetFormat().alpha());
    EXPECT_TRUE(framework->GetFormat().stencil());
    EXPECT_EQ(framework->GetFormat().swapInterval(), 0);
    EXPECT_TRUE(m_widget->isSharing()) << "canvas widgets share the context";
}

TEST_F(GLCanvasFixture, X11_the_tile_is_half_of_llvmpipes_largest_texture)
{
    // A tile size cached by an earlier test would be returned without consulting the driver.
    VS_FrameworkGL::ForgetTileSize();
    GLint largest = 0;
    // The query needs a current context; without one, largest could stay 0 and the assertion would
    // end the test. With 16384 the expected tile is 8192 on each side.
    VS_FrameworkGL::CommonContextGLSetCurrent();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    EXPECT_EQ(VS_FrameworkGL::GetInstance()->MaximumTileSize(),
              VS_Framework::TileSize(std::uint32_t(largest / 2), std::uint32_t(largest / 2)));
    EXPECT_EQ(largest, 16384) << "Mesa's llvmpipe";
    VS_FrameworkGL::ForgetTileSize();
}

// Runs first in a process of its own (CTest CanvasOpenGL_tests_first_context),
// so that the shared context is made here; elsewhere it skips.
TEST(VS_FrameworkGL, FirstContext_making_the_shared_context_says_so_once)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs X11";
    VS_FrameworkGL::Register();
    VS_Framework::CreateOpenGLFramework();
    // The message is expected from the call that makes the context, so with one already present
    // there would be nothing to count.
    if (VS_FrameworkGL::GetInstance()->GetContextWidget())
        GTEST_SKIP() << "the context was made before";
    g_frameworkDebugLines.clear();
    CvnDiagnosticsOn diagnostics;
    qInstallMessageHandler(&KeepDebugLine);
    const bool made = VS_FrameworkGL::CommonContextGLCreate();
    const bool again = VS_FrameworkGL::CommonContextGLCreate();
    // The handler is removed before any check or skip can leave the test, so it never stays
    // installed for later ones. Both results are stored first for that reason.
    qInstallMessageHandler(nullptr);
    if (!made)
        GTEST_SKIP() << "no OpenGL context";
    EXPECT_TRUE(again);
    // Two calls were made, so a count of 1 shows that the second found the context and made no
    // other.
    EXPECT_EQ(g_frameworkDebugLines.count(QStringLiteral("Created shared OpenGL context")), 1);
}

TEST_F(GLCanvasFixture, X11_a_device_context_paints_on_the_canvas_widget)
{
    PL_DeviceContext dc;
    ASSERT_TRUE(m_canvas->GetDC(dc));
    ASSERT_NE(dc.GetPainter(), nullptr);
    // Painting must go to the widget itself, not to an intermediate image.
    EXPECT_EQ(dc.GetPainter()->device(), m_widget.get());
    m_canvas->ReleaseDC(dc);
    // This canvas is never given a widget, so GetDC has nothing to paint on and must return false.
    // The unique_ptr owns it, and the static cast relies on CreateCanvas making a VS_CanvasGLQt.
    std::unique_ptr<VS_CanvasGLQt> unbound(static_cast<VS_CanvasGLQt*>(VS_CanvasGL::CreateCanvas()));
    PL_DeviceContext none;
    EXPECT_FALSE(unbound->GetDC(none)) << "no widget";
}
