// A scene frame drawn into the OpenGL canvas by the views' adaptor, from the
// drawings' canvas objects, beside the same frame from the software
// renderer: the two agree within a small mean difference, and the OpenGL
// edges are smoothed as the software ones are. Runs in a process of its own
// under Xvfb (CTest entry CanvasOpenGL_tests_scene_frame), so that it makes
// the shared context, with multisampling asked for as the preference does.
#include "Service/Canvas/OpenGL/VS_CanvasGL.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Color/CM_ColorCanvasObjRegisterImplementation.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Scene/AS_SceneTransition.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QCoreApplication>
#include <QGLWidget>
#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr unsigned kW = 320, kH = 180;

struct MultisamplingPreferences : UT_PreferenceAccess
{
    int LoadUserPref(const UT_String&, const UT_String&, int value) override { return value; }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}
    bool GetOpenGLFSAA() override { return true; }
};

// Two levels over a pale ground: boxes, a slanted triangle, a gradient and
// strokes of several widths, the front level overlapping the back one.
struct Scene
{
    CAnimationSetObj project;
    CDopeSheetObj* scene = nullptr;

    Scene()
    {
        AS_SceneTransition::Data none;
        none.m_type = AS_SceneTransition::eNoTransition;
        none.m_thisDuration = 0;
        project.GetStartTransition().SetData(none);
        CM_Palette& palette = SceneTests::PaletteOf(project);
        const CM_ColorId_t ground = SceneTests::AddColour(palette, 7101, CM_Rgba(235, 230, 220, 255));
        const CM_ColorId_t red = SceneTests::AddColour(palette, 7102, CM_Rgba(200, 30, 20, 255));
        const CM_ColorId_t green = SceneTests::AddColour(palette, 7103, CM_Rgba(20, 150, 40, 255));
        const CM_ColorId_t ink = SceneTests::AddColour(palette, 7104, CM_Rgba(20, 20, 40, 255));
        const CM_ColorId_t sky = SceneTests::AddColour(palette, 7105, CM_Rgba(40, 90, 220, 255),
                                                       CM_Color::eLinearGradient, CM_Rgba(250, 220, 60, 255));
        scene = project.GetDopeSheetCount() == 1 ? project.GetDopeSheetAt(0) : project.AddDopeSheet(UT_String("S"));
        scene->AddDefaultCamera(int(kW), int(kH));

        GR_VectorDrawingObj* back = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*back, GR_Box2d(GR_Point2d(-20000, -20000), GR_Point2d(20000, 20000)), ground);
        SceneTests::AddFilledBox(*back, GR_Box2d(GR_Point2d(-1900, -900), GR_Point2d(-300, 700)), sky, true);
        const GR_Point2d triangle[] = {{-200, -1000}, {1900, -300}, {300, 1100}};
        SceneTests::AddFilledOutline(*back, triangle, 3, green);
        SceneTests::AddDrawnLevel(*scene, UT_String("Back"), back, 0.0);

        GR_VectorDrawingObj* front = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*front, GR_Box2d(GR_Point2d(-600, -300), GR_Point2d(500, 400)), red);
        for (int k = 0; k < 4; ++k) {
            const double y = -800.0 + 450.0 * k;
            const GR_Point2d line[] = {{-2200, y}, {-500, y + 300}, {900, y - 200}, {2200, y + 150}};
            SceneTests::AddStroke(*front, line, 4, ink, 8.0 + 10.0 * k);
        }
        SceneTests::AddDrawnLevel(*scene, UT_String("Front"), front, 1.0);
    }
};

// Mean difference of the red, green and blue bytes in 1/255, and the share
// of pixels where a channel differs by more than a quarter of the range.
struct Difference
{
    double mean = 0;
    double far = 0;
};

Difference Compare(QImage const& a, QImage const& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int dr = std::abs(qRed(p) - qRed(q)), dg = std::abs(qGreen(p) - qGreen(q)),
                      db = std::abs(qBlue(p) - qBlue(q));
            d.mean += dr + dg + db;
            d.far += (dr > 64 || dg > 64 || db > 64) ? 1 : 0;
        }
    const double pixels = double(a.width()) * a.height();
    d.mean /= 3 * pixels;
    d.far /= pixels;
    return d;
}

// Pixels whose colour lies strictly between the triangle's green and the
// ground's, as along the triangle's edges when they are smoothed.
int BlendedEdgePixels(QImage const& image)
{
    int blended = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Between green (20, 150, 40) and the ground (235, 230, 220).
            if (qRed(p) > 40 && qRed(p) < 215 && qGreen(p) > 160 && qGreen(p) < 220 && qBlue(p) > 60
                && qBlue(p) < 200)
                ++blended;
        }
    return blended;
}

} // namespace

TEST(GLSceneFrame, the_opengl_frame_matches_the_software_frame)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs X11";
    static MultisamplingPreferences preferences;
    if (!UT_PreferenceAccess::Installed())
        UT_PreferenceAccess::Install(&preferences);
    VS_FrameworkGL::Register();
    VS_Framework::CreateOpenGLFramework();
    if (!VS_FrameworkGL::CommonContextGLCreate()) {
        char const* ci = std::getenv("CI");
        if (ci && std::strcmp(ci, "true") == 0)
            FAIL() << "no OpenGL context under X11";
        GTEST_SKIP() << "no OpenGL context";
    }
    // As the program's exit does, after every widget sharing it is gone.
    struct DropSharedContext
    {
        ~DropSharedContext() { VS_FrameworkGL::CommonContextGLDestroy(); }
    } dropShared;
    VS_FrameworkGL::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources"));
    // As the start-up does: gradient colours get their lookup shaders.
    CM_ColorCanvasObjRegisterImplementation::Install();

    Scene scene;
    CAnimationSetObj::s_pAS = &scene.project;

    SR_BitMapCanvasQImage software;
    SR_BitMapRenderer adaptor(true, true, true, true, true, true, false);
    QImage expected;
    {
        VS_FrameRenderer renderer;
        renderer.Setup(true, kW, kH, &software, nullptr, &adaptor, 32);
        renderer.SetRenderScene(scene.scene);
        ASSERT_TRUE(renderer.Render(0, nullptr, nullptr));
        expected = software.GetImage()->convertToFormat(QImage::Format_RGB32);
    }

    VS_FrameworkGL* framework = VS_FrameworkGL::GetInstance();
    QGLWidget widget(framework->GetFormat(), nullptr, framework->GetContextWidget());
    // Shown, the window has every pixel of the frame.
    widget.resize(int(kW), int(kH));
    widget.show();
    QCoreApplication::processEvents();
    std::unique_ptr<VS_CanvasGLQt> canvas(static_cast<VS_CanvasGLQt*>(VS_CanvasGL::CreateCanvas()));
    canvas->Create(PL_Window(&widget));
    QImage drawn(int(kW), int(kH), QImage::Format_RGB32);
    {
        VS_FrameRenderer renderer;
        renderer.Setup(true, kW, kH, canvas.get(), nullptr, GR_InstallDefaultRenderer(), 32);
        // As a view draws: from the drawings' cached canvas objects.
        renderer.GetGraphicOps()->RendPart()->SetOfflineRendering(false);
        renderer.SetRenderScene(scene.scene);
        // The second frame replays what the first built.
        for (int pass = 0; pass < 2; ++pass)
            renderer.Render(0, nullptr, nullptr);
        ASSERT_TRUE(canvas->Current());
        glFinish();
        glReadBuffer(GL_FRONT);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, GLsizei(kW), GLsizei(kH), GL_BGRA, GL_UNSIGNED_BYTE, drawn.bits());
        drawn = drawn.mirrored();
    }
    canvas.reset();
    CAnimationSetObj::s_pAS = nullptr;

    const Difference d = Compare(drawn, expected);
    EXPECT_LT(d.mean, 2.5) << "mean difference in 1/255";
    // Only edges differ: a shape missing or out of place would be more.
    EXPECT_LT(d.far, 0.02) << "share of pixels far apart";
    // Smoothed edges in both: multisampling where the context has it (not
    // under Xvfb), the canvas's own smoothing otherwise.
    const int softwareEdge = BlendedEdgePixels(expected);
    EXPECT_GT(softwareEdge, 20);
    EXPECT_GT(BlendedEdgePixels(drawn), softwareEdge / 2) << "edges smoothed";
}
