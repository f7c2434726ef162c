// The GLSL programs of the canvas on a real context (Xvfb, Mesa's llvmpipe).
#include "Service/Canvas/OpenGL/VS_GLPreferences_p.h"
#include "Service/Canvas/OpenGL/tests/GLTestSupport.h"
#include "Service/Canvas/VS_ShaderManager.h"
#include "Service/Canvas/VS_ShaderOperations.h"
#include "TestSupport/CvnDiagnostics.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Gives null both for a null manager and for one of another type, so callers assert on the result
// before they use it.
VS_ShaderManagerCgGL* CgManager(VS_ShaderManager* manager)
{
    return dynamic_cast<VS_ShaderManagerCgGL*>(manager);
}

} // namespace

TEST_F(GLCanvasFixture, X11_the_first_drawing_installs_both_programs)
{
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    ASSERT_NE(VS_ShaderManagerFactory::instance(), nullptr);
    VS_ShaderManagerCgGL* manager = CgManager(m_canvas->currentShaderManager());
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsBound());
    EXPECT_TRUE(manager->makeCurrentTextureUnit(VS_ShaderManager::eTexture2));
    EXPECT_EQ(manager->Program().Value(manager->u_mode), (std::vector<float>{1, 0, 0}));
    // OpenGL gives -1 as the location of a uniform it cannot find, so zero or more means the
    // program really has each of these.
    for (int handle : {manager->u_texture1, manager->u_texture2, manager->u_mode, manager->u_colorTransform,
                       manager->inverseTexture, manager->t_mode, manager->c_mode})
        EXPECT_GE(handle, 0);
    m_canvas->EndDraw(false);
    EXPECT_FALSE(manager->IsBound());

    VS_ShaderManagerFactory* factory = VS_ShaderManagerFactory::instance();
    VS_ShaderManager* first = factory->defaultViewShader().get();
    EXPECT_EQ(factory->defaultViewShader().get(), first) << "one manager";

    auto* picking = CgManager(factory->pickingViewShader().get());
    ASSERT_NE(picking, nullptr);
    // The picking program works with the first texture unit alone, while the default one above
    // accepts the second as well.
    EXPECT_FALSE(picking->makeCurrentTextureUnit(VS_ShaderManager::eTexture2));
    EXPECT_TRUE(picking->makeCurrentTextureUnit(VS_ShaderManager::eTexture1));
    // The frame is over, and the calls below go straight to OpenGL without a BeginDraw, so the
    // context has to be made current by hand.
    m_widget->makeCurrent();
    picking->bindProgram();
    picking->bindTexture(5);
    // The picking program's mode is a single number, where the default program's has three. A
    // texture name other than 0 sets it to 4, and name 0 puts it back to 0 and turns texturing
    // off. Nothing is drawn, so the name 5 needs no image behind it.
    EXPECT_EQ(picking->Program().Value(picking->u_mode), std::vector<float>{4});
    picking->bindTexture(0);
    EXPECT_EQ(picking->Program().Value(picking->u_mode), std::vector<float>{0});
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    picking->unbindProgram();
}

TEST_F(GLCanvasFixture, X11_the_colour_transform_runs_on_the_graphics_card)
{
    // Multipliers are plain factors, offsets are in steps of 0 to 255, and the tint's alpha says
    // how far it replaces the colour. Grey 100 gives 100 * 0.5 = 50 when halved and 100 + 55 = 155
    // when offset. A tint alpha of 255 leaves nothing of the grey, and an alpha of 0 leaves it
    // alone.
    struct Case
    {
        char const* name;
        float multiplier, offset;
        VS_RGBA tint;
        VS_RGBA expected;
    };
    // Grey (100, 100, 100) drawn opaque over black.
    const Case cases[] = {
        {"halved", 0.5f, 0, VS_RGBA(0, 0, 0, 0), VS_RGBA(50, 50, 50, 255)},
        {"offset by 55", 1, 55, VS_RGBA(0, 0, 0, 0), VS_RGBA(155, 155, 155, 255)},
        {"tinted red at alpha 255", 1, 0, VS_RGBA(255, 0, 0, 255), VS_RGBA(255, 0, 0, 255)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
        ASSERT_NE(m_canvas->currentShaderManager(), nullptr);
        m_canvas->SetTransparencyImpl(false);
        // The fourth factor stays 1 and the fourth offset 0, so the quad's alpha is not changed by
        // the transform.
        const float multipliers[4] = {c.multiplier, c.multiplier, c.multiplier, 1};
        const float offsets[4] = {c.offset, c.offset, c.offset, 0};
        m_canvas->shaderOperations()->setColorTransform(multipliers, offsets, c.tint, 1.0f);
        Quad(-1, -1, 1, 1, VS_RGBA(100, 100, 100, 255));
        const VS_RGBA got = PixelAt(ReadBack(), 5, 5);
        EXPECT_NEAR(got.r, c.expected.r, 1);
        EXPECT_NEAR(got.g, c.expected.g, 1);
        EXPECT_NEAR(got.b, c.expected.b, 1);
        // The same grey is drawn over the transformed quad within one frame. With the transform
        // off no arithmetic touches the colour, so the match is exact here, while the checks above
        // allow a rounding step of 1.
        m_canvas->shaderOperations()->enableColorTransform(false);
        Quad(-1, -1, 1, 1, VS_RGBA(100, 100, 100, 255));
        EXPECT_EQ(PixelAt(ReadBack(), 5, 5), VS_RGBA(100, 100, 100, 255)) << "switched off";
        m_canvas->EndDraw(false);
    }
}

TEST_F(GLCanvasFixture, X11_vertex_colours_alone_draw_with_the_lighter_program)
{
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    VS_ShaderManagerCgGL* manager = CgManager(m_canvas->currentShaderManager());
    ASSERT_NE(manager, nullptr);
    m_canvas->SetTransparencyImpl(false);
    // Asks OpenGL itself which program is in use, rather than trusting the manager's own record.
    // The answer is 0 when no program is bound.
    auto program = [] {
        GLint name = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &name);
        return name;
    };
    const GLint light = program();
    EXPECT_NE(light, 0);
    const VS_RGBA grey(100, 100, 100, 255);
    Quad(-1, -1, 1, 1, grey);
    EXPECT_EQ(PixelAt(ReadBack(), 5, 5), grey);

    // A transform that leaves colours as they are keeps the light program.
    const float ones[4] = {1, 1, 1, 1}, zeros[4] = {0, 0, 0, 0}, halves[4] = {0.5f, 0.5f, 0.5f, 1};
    m_canvas->shaderOperations()->setColorTransform(ones, zeros, VS_RGBA(0, 0, 0, 0), 1.0f);
    EXPECT_EQ(program(), light);
    Quad(-1, -1, 1, 1, grey);
    EXPECT_EQ(PixelAt(ReadBack(), 5, 5), grey);

    // Any other goes to the general one, and back once switched off.
    m_canvas->shaderOperations()->setColorTransform(halves, zeros, VS_RGBA(0, 0, 0, 0), 1.0f);
    // The switch happens as soon as the transform is set, before anything is drawn. The quad then
    // shows that the general program applies it: 100 * 0.5 = 50.
    const GLint general = program();
    EXPECT_NE(general, light);
    EXPECT_NE(general, 0);
    Quad(-1, -1, 1, 1, grey);
    EXPECT_NEAR(PixelAt(ReadBack(), 5, 5).g, 50, 1);
    m_canvas->shaderOperations()->enableColorTransform(false);
    EXPECT_EQ(program(), light);

    // A texture's mode needs the general program too.
    manager->bindTexture(0);
    EXPECT_EQ(program(), light);
    // Turning texturing on is enough to change programs, even with null arguments, whereas binding
    // texture 0 just before was not. Disabling it returns to the light program because the colour
    // transform is off by now; both conditions must hold.
    manager->enableTexture(nullptr, nullptr);
    EXPECT_EQ(program(), general);
    manager->disable(nullptr);
    EXPECT_EQ(program(), light);
    m_canvas->EndDraw(false);
    EXPECT_EQ(program(), 0);
}

TEST_F(GLCanvasFixture, X11_a_missing_program_leaves_vertex_colours)
{
    // Programs made by earlier tests are dropped; the shaders folder is empty.
    VS_ShaderManagerCgGL::destroyOpenGLShaderManager();
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("shaders"));
    VS_FrameworkGL::SetResourceFolder(folder.path());
    std::string out;
    // A second canvas is needed because programs are looked for at a canvas's first drawing, and
    // that must happen while the resource folder is the empty one.
    std::unique_ptr<VS_CanvasGLQt> canvas(static_cast<VS_CanvasGLQt*>(VS_CanvasGL::CreateCanvas()));
    {
        // The capture covers creation and the first BeginDraw, where the messages appear. Its text
        // is copied out before the block ends, since the capture object does not outlive it.
        CvnDiagnosticsCapture diagnostics;
        canvas->Create(PL_Window(m_widget.get()));
        canvas->SetWindowPos(0, 0, W, H);
        ASSERT_TRUE(canvas->BeginDraw(true, true, false));
        out = diagnostics.text();
    }
    EXPECT_EQ(VS_ShaderManagerFactory::instance(), nullptr);
    EXPECT_EQ(canvas->currentShaderManager(), nullptr);
    EXPECT_NE(out.find("CG: \"cannot read "), std::string::npos) << out;
    EXPECT_NE(out.find("\" in creating fragment program from file"), std::string::npos) << out;
    EXPECT_NE(out.find("Hardware shaders not supported, using software fallback."), std::string::npos) << out;
    // Plain drawing goes on with vertex colours.
    m_canvas.swap(canvas);
    // Quad and ReadBack take no canvas argument, so the new canvas is swapped into the fixture's
    // member for them. The frame begun on it above is ended through the same member, and the
    // second swap gives the fixture its own canvas back.
    Quad(-1, -1, 1, 1, VS_RGBA(0, 200, 0, 255));
    EXPECT_EQ(PixelAt(ReadBack(), 5, 5), VS_RGBA(0, 200, 0, 255));
    m_canvas->EndDraw(false);
    m_canvas.swap(canvas);

    // A program that does not compile: its listing follows the check line.
    VS_ShaderManagerCgGL::destroyOpenGLShaderManager();
    for (char const* name : {"default_vert.glsl", "default_frag.glsl", "picking_frag.glsl"})
        QFile::copy(QStringLiteral(CVN_SOURCE_ROOT "/Resources/shaders/") + QLatin1String(name),
                    folder.path() + QStringLiteral("/shaders/") + QLatin1String(name));
    // Only the default fragment shader is spoiled, by a line added at its end. The other copies
    // stay good, so the failure can be traced to this one program.
    QFile broken(folder.path() + QStringLiteral("/shaders/default_frag.glsl"));
    ASSERT_TRUE(broken.open(QIODevice::Append));
    broken.write("this is not GLSL\n");
    broken.close();
    // Compiling needs a current context, and no BeginDraw provides one here.
    m_widget->makeCurrent();
    std::string listing;
    {
        CvnDiagnosticsCapture diagnostics;
        EXPECT_FALSE(VS_ShaderManagerCgGL::createOpenGLShaderManager());
        listing = diagnostics.text();
    }
    EXPECT_NE(listing.find("\" in compiling default fragment program\nCG : "), std::string::npos) << listing;
    // A failure is remembered, so the second call returns false without compiling again.
    // Destroying the manager clears that memory, which is why it is done before each new attempt
    // in this test.
    EXPECT_FALSE(VS_ShaderManagerCgGL::createOpenGLShaderManager()) << "not tried again";

    VS_ShaderManagerCgGL::destroyOpenGLShaderManager();
    // The temporary folder is deleted when the test ends, so the path must point at the real
    // resources again before another test loads a program.
    VS_FrameworkGL::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources"));
    EXPECT_FALSE(VS_GL::Preferences().GetHardwareShadersInEffect()) << "the fallback is recorded";
    // The preference outlives this test's canvas. Left at false, it would keep later tests from
    // using the programs.
    VS_GL::Preferences().SetHardwareShadersInEffect(true);
}
