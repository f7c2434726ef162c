// The OpenGL views draw imported pictures as the software renderer does:
// the program's Camera View, on OpenGL under Xvfb, beside a twin of it that
// draws the same frame in software, for a picture, a movie's frames and an
// SVG brought in through File > Import Files.... Offscreen (no OpenGL) these
// stories skip; Application_fidelity_tests_X11 runs them.

#include "GUI/Application/tests/Fidelity/FidelityStory.h"

#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/ColorPanels/CUI_ColorDlg.h"
#include "GUI/Resources/PR_Preferences.h"
#include "Service/Geometry/GR_Color.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "Service/Compositing/VL_View.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace fidelity {
namespace {

class OpenGLViewsFidelity : public FidelityStory
{
protected:
    void SetUp() override
    {
        FidelityStory::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        shell_view::ViewsOnOpenGL();
        camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
        ASSERT_NE(camera, nullptr);
        if (!camera->DrawsWithOpenGL())
            GTEST_SKIP() << "the Camera View draws in software here; Application_fidelity_tests_X11 compares it";
    }
    // An OpenGL view swaps only into a window on the screen.
    static void PutOnScreen(QWidget* canvas)
    {
        for (QWidget* w = canvas; w; w = w->parentWidget())
            if (auto* dock = qobject_cast<QDockWidget*>(w)) {
                dock->show();
                dock->raise();
            }
        if (canvas->width() < 200 || canvas->height() < 150)
            canvas->resize(400, 300);
        QElapsedTimer clock;
        clock.start();
        while ((!canvas->isVisible() || !canvas->testAttribute(Qt::WA_Mapped)) && clock.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // The Camera View on OpenGL at frame `frame`, and a software twin of it
    // of the same size showing the same frame.
    std::pair<QImage, QImage> BothViews(int frame)
    {
        // Opening a project makes the views anew.
        camera = dynamic_cast<CSceneView*>(App()->GetCameraEnvironment()->GetCanvasView());
        PutOnScreen(camera->GetCanvasWidget());
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetCurrentPos(frame, cells.GetCurrentPos().visIdx);
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        camera->OnResetCanvasTransform();
        QCoreApplication::processEvents();
        const QImage gl = shell_view::Shown(camera->GetCanvasWidget());

        const bool useOpenGL = CScrollDrawView::s_useOpenGL;
        CScrollDrawView::s_useOpenGL = false;
        auto* twin = new CMainSceneView(set, App()->GetWorkingDocument()->GetSPOSettingMgr(), true, "TwinCameraView");
        CScrollDrawView::s_useOpenGL = useOpenGL;
        // The twin draws through the program's own tool managers, as the
        // Camera View does.
        CVNEditorEnvironment* real = App()->GetCameraEnvironment();
        auto environment = std::make_unique<CVNEditorEnvironment>(UT_String("Twin Camera View"),
                                                                  real->GetDrawingToolManager(),
                                                                  real->GetScenePlanningToolManager(),
                                                                  new VL_CameraView(), twin);
        twin->SetEnvironment(environment.get());
        twin->OnInitialUpdate();
        EXPECT_FALSE(twin->DrawsWithOpenGL());
        QWidget* widget = twin->GetCanvasWidget();
        widget->resize(camera->GetCanvasWidget()->size());
        const QImage software = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        widget->hide();
        environment.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return {gl, software};
    }

    // The OpenGL view agrees with the software one pixel for pixel where the
    // picture's red square and blue bar lie, and the other way round (within
    // the GL tolerance of colour): a turned, mirrored or stretched picture
    // puts them elsewhere. The selected element's frame and pivot, which only
    // the Camera View draws, lie on top and are left out.
    void ExpectSameView(int frame, const char* what)
    {
        const auto [gl, software] = BothViews(frame);
        // CVN_FIDELITY_KEEP names a folder that keeps both pictures.
        if (const QString keep = qEnvironmentVariable("CVN_FIDELITY_KEEP"); !keep.isEmpty()) {
            gl.save(QStringLiteral("%1/gl-%2.png").arg(keep).arg(frame));
            software.save(QStringLiteral("%1/software-%2.png").arg(keep).arg(frame));
        }
        ASSERT_FALSE(gl.isNull()) << what;
        ASSERT_EQ(gl.size(), software.size()) << what;
        for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
            const int inSoftware = PixelsNear(software, colour, 40);
            ASSERT_GT(inSoftware, 20) << what << ": the software view shows the picture";
            const int shared = SharedPixels(software, gl, colour);
            EXPECT_GE(shared, inSoftware * 9 / 10)
                << what << ": OpenGL shows the colour " << std::hex << colour << " where software does";
            EXPECT_GE(shared, PixelsNear(gl, colour, 40) * 9 / 10)
                << what << ": OpenGL shows the colour " << std::hex << colour << " only where software does";
        }
    }
    // How many pixels are near the colour in both pictures.
    static int SharedPixels(const QImage& a, const QImage& b, QRgb colour)
    {
        const auto near = [colour](QRgb p) {
            return std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40
                   && std::abs(qBlue(p) - qBlue(colour)) < 40;
        };
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                count += near(a.pixel(x, y)) && near(b.pixel(x, y));
        return count;
    }

    // File > Import Files... with the document's layers kept, scaled to the
    // project or not (the options are remembered from the last import).
    void ImportLayers(const QString& psd, bool scaled)
    {
        ImportFiles({psd}, [scaled](QDialog* dialog) {
            if (auto* keep = dialog->findChild<QCheckBox*>(QStringLiteral("preservePSDLayers")))
                keep->setChecked(true);
            if (auto* scale = dialog->findChild<QCheckBox*>(QStringLiteral("scaleImageToPrgRes")))
                scale->setChecked(scaled);
        });
    }

    // Edit > Preferences > Display > "Camera View frames" set to the
    // choice; what the dialog said of it.
    static QString ChooseCameraViewFrames(int index)
    {
        QString said;
        const int opened = AnsweringModals([] { App()->OnShowPreferences(); }, [&](QDialog* dialog) {
            auto* box = dialog->findChild<QComboBox*>(QStringLiteral("cameraViewFrames"));
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("cameraViewFramesMeasured"));
            if (!box || !label)
                return;
            box->setCurrentIndex(index);
            said = label->text();
            if (auto* ok = dialog->findChild<QWidget*>(QStringLiteral("m_OKCancelButtons")))
                QMetaObject::invokeMethod(ok, "clickedOK");
        });
        EXPECT_EQ(opened, 1);
        return said;
    }

    // An opaque green level far wider than the camera's field behind
    // everything, and an orange card in its middle, off centre.
    AS_VectorGraphicLevelObj* AddBackdropAndCard()
    {
        CM_Palette& palette = SceneTests::PaletteOf(*set);
        const CM_ColorId_t green = SceneTests::AddColour(palette, 8301, CM_Rgba(0, 160, 0, 255));
        const CM_ColorId_t orange = SceneTests::AddColour(palette, 8302, CM_Rgba(255, 160, 0, 255));
        GR_VectorDrawingObj* backdrop = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*backdrop, GR_Box2d(GR_Point2d(-40000, -30000), GR_Point2d(40000, 30000)), green);
        SceneTests::AddDrawnLevel(*Scene(), UT_String("Backdrop"), backdrop, -50);
        GR_VectorDrawingObj* card = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*card, GR_Box2d(GR_Point2d(-800, -500), GR_Point2d(1400, 900)), orange);
        return SceneTests::AddDrawnLevel(*Scene(), UT_String("Card"), card, 0);
    }

    // The pixels within 30 of the colour in every channel.
    static std::vector<QPoint> PixelsOf(const QImage& picture, QRgb colour)
    {
        std::vector<QPoint> found;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                if (std::abs(qRed(p) - qRed(colour)) <= 30 && std::abs(qGreen(p) - qGreen(colour)) <= 30
                    && std::abs(qBlue(p) - qBlue(colour)) <= 30)
                    found.emplace_back(x, y);
            }
        return found;
    }
    static QRect BoundsOf(const std::vector<QPoint>& pixels)
    {
        QRect bounds;
        for (const QPoint& p : pixels)
            bounds |= QRect(p, QSize(1, 1));
        return bounds;
    }
    // How many of `pixels` have none of `others` within two pixels.
    static int Unmatched(const std::vector<QPoint>& pixels, const std::vector<QPoint>& others, QSize size)
    {
        std::vector<char> near(std::size_t(size.width()) * std::size_t(size.height()), 0);
        for (const QPoint& p : others)
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int x = p.x() + dx, y = p.y() + dy;
                    if (x >= 0 && y >= 0 && x < size.width() && y < size.height())
                        near[std::size_t(y) * std::size_t(size.width()) + std::size_t(x)] = 1;
                }
        int count = 0;
        for (const QPoint& p : pixels)
            count += !near[std::size_t(p.y()) * std::size_t(size.width()) + std::size_t(p.x())];
        return count;
    }
    // The overlay's pixels in `shown` are where they are on OpenGL, within
    // two pixels, and the other way round.
    static void ExpectSamePlace(const std::vector<QPoint>& onOpenGL, const QImage& shown, QRgb colour,
                                const std::string& what)
    {
        const std::vector<QPoint> here = PixelsOf(shown, colour);
        EXPECT_GT(here.size(), onOpenGL.size() / 2) << what << ": the overlay is shown";
        EXPECT_LE(Unmatched(here, onOpenGL, shown.size()), int(here.size() / 50))
            << what << ": shown where OpenGL shows it, " << BoundsOf(here).x() << "," << BoundsOf(here).y() << " "
            << BoundsOf(here).width() << "x" << BoundsOf(here).height() << " against "
            << BoundsOf(onOpenGL).x() << "," << BoundsOf(onOpenGL).y() << " " << BoundsOf(onOpenGL).width() << "x"
            << BoundsOf(onOpenGL).height();
        EXPECT_LE(Unmatched(onOpenGL, here, shown.size()), int(onOpenGL.size() / 50))
            << what << ": all of what OpenGL shows";
    }
    // Puts the preferences a story changes back as they were.
    struct KeptPreferences
    {
        PR_Preferences* preferences = PR_Preferences::GetInstance();
        int frames = preferences->cameraViewFrames;
        bool outline = preferences->outlineOnSelection;
        ~KeptPreferences()
        {
            preferences->cameraViewFrames = frames;
            preferences->outlineOnSelection = outline;
        }
    };
    // The overlay in that colour, as OpenGL shows it (at least `atLeast`
    // pixels), lies where it does on the software renderer's frames and on a
    // view without OpenGL. `name` names the pictures CVN_FIDELITY_KEEP keeps.
    void ExpectShownInSoftwareAsOnOpenGL(QRgb colour, const QString& name, std::size_t atLeast)
    {
        ChooseCameraViewFrames(PR_Preferences::eOpenGLFrames);
        const QImage openGL = BothViews(0).first;
        Keep(openGL, name + QStringLiteral("-opengl"));
        const std::vector<QPoint> overlay = PixelsOf(openGL, colour);
        ASSERT_GT(overlay.size(), atLeast) << "OpenGL shows the overlay in " << std::hex << colour;
        ChooseCameraViewFrames(PR_Preferences::eSoftwareFrames);
        const auto [software, withoutOpenGL] = BothViews(0);
        Keep(software, name + QStringLiteral("-software"));
        Keep(withoutOpenGL, name + QStringLiteral("-without-opengl"));
        ExpectSamePlace(overlay, software, colour, "the software renderer's frames");
        ExpectSamePlace(overlay, withoutOpenGL, colour, "a view without OpenGL");
    }
    // The level current and selected, as a click on its row in the timeline
    // makes it.
    static void ChooseInTimeline(AS_SPCompositionOrder& order, AS_DopeSheetLevelObj* level)
    {
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetSelection(level);
        cells.SetCurrentPos(0, order.GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }
    // The Camera View's canvas, with the pointer come into it: the scene
    // tools serve the view it is in.
    QWidget* PointIntoCameraView()
    {
        QWidget* widget = camera->GetCanvasWidget();
        QApplication::setActiveWindow(widget->window());
        widget->setFocus(Qt::MouseFocusReason);
        shell_view::Mouse(widget, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
        return widget;
    }
    // Where the Camera View shows the scene's point.
    QPoint Device(float x, float y) const
    {
        VS_Vector d;
        camera->GetGrOps()->WorldToDevice(VS_Vector(x, y, 0.0f), d);
        return QPoint(int(std::lround(d.x)), int(std::lround(d.y)));
    }
    static void Keep(const QImage& picture, const QString& name)
    {
        if (const QString keep = qEnvironmentVariable("CVN_FIDELITY_KEEP"); !keep.isEmpty())
            picture.convertToFormat(QImage::Format_RGB32).save(QStringLiteral("%1/%2.png").arg(keep, name));
    }

    CSceneView* camera = nullptr;
};

TEST_F(OpenGLViewsFidelity, an_imported_picture_is_the_same_way_up_on_opengl_as_in_software)
{
    const QString png = world.file(QStringLiteral("single.png"));
    ASSERT_TRUE(MakeAsymmetricPicture(png, 320, 240));
    ImportFiles({png});
    ASSERT_NE(Level("single.png"), nullptr);
    ExpectSameView(0, "a picture");
    SaveCloseReopen();
    ExpectSameView(0, "a picture after reopening");
}

TEST_F(OpenGLViewsFidelity, an_svg_drawing_is_the_same_way_up_on_opengl_as_in_software)
{
    const QString svg = world.file(QStringLiteral("shape.svg"));
    {
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="320" height="240">
<rect width="320" height="240" fill="white"/>
<rect x="0" y="0" width="80" height="60" fill="#ff0000"/>
<rect x="280" y="60" width="40" height="60" fill="#0000ff"/>
</svg>
)");
    }
    ImportFiles({svg});
    ASSERT_NE(Level("shape.svg"), nullptr) << SceneTests::Digest(*set);
    ExpectSameView(0, "an SVG");
}

TEST_F(OpenGLViewsFidelity, a_movies_frames_are_the_same_way_up_on_opengl_as_in_software)
{
    if (!Have(QStringLiteral("ffmpeg")))
        GTEST_SKIP() << "ffmpeg is needed";
    const QString still = world.file(QStringLiteral("still.png"));
    ASSERT_TRUE(MakeAsymmetricPicture(still, 320, 240));
    const QString movie = world.file(QStringLiteral("clip.mov"));
    ASSERT_TRUE(RunTool(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-loop"), QStringLiteral("1"),
                     QStringLiteral("-i"), still, QStringLiteral("-t"), QStringLiteral("0.5"), QStringLiteral("-r"),
                     QStringLiteral("12"), QStringLiteral("-c:v"), QStringLiteral("qtrle"), movie}));
    ImportFiles({movie});
    ASSERT_NE(Level("clip"), nullptr) << SceneTests::Digest(*set);
    ExpectSameView(2, "a movie frame");
}

// A red square the document's size and a blue one half its size in its
// middle stay squares, the blue in the red's middle, in a 16:9 camera.
TEST_F(OpenGLViewsFidelity, photoshop_layers_keep_their_sizes_on_opengl_as_in_software)
{
    // The blue as a layer of the document's size on transparency, scaled to
    // the project as the options propose.
    const QString psd = world.file(QStringLiteral("twolayers.psd"));
    ASSERT_TRUE(RunTool(QStringLiteral("convert"),
                        {"(", "-size", "64x64", "xc:#ff0000", "-set", "label", "Red", ")", "(", "-size", "64x64",
                         "xc:#ff0000", "-set", "label", "Red", ")", "(", "-size", "64x64", "xc:none", "-fill",
                         "#0000ff", "-draw", "rectangle 16,16 47,47", "-set", "label", "Blue", ")", "-depth", "8",
                         psd}));
    ImportLayers(psd, true);
    ExpectSameView(0, "two layers");
    SaveCloseReopen();
    ExpectSameView(0, "two layers after reopening");
}

TEST_F(OpenGLViewsFidelity, a_photoshop_layer_smaller_than_its_document_keeps_its_place_on_opengl_as_in_software)
{
    // The blue as a layer of its own size set off into the middle, the
    // document at its own size: half the camera's width.
    const QString psd = world.file(QStringLiteral("cropped.psd"));
    ASSERT_TRUE(RunTool(QStringLiteral("convert"),
                        {"(", "-size", "640x640", "xc:#ff0000", ")", "(", "-size", "640x640", "xc:#ff0000", "-set",
                         "label", "Red", ")", "(", "-size", "320x320", "xc:#0000ff", "-set", "label", "Blue",
                         "-repage", "+160+160", ")", "-depth", "8", psd}));
    ImportLayers(psd, false);
    ExpectSameView(0, "a cropped layer");
    SaveCloseReopen();
    ExpectSameView(0, "a cropped layer after reopening");
}

TEST_F(OpenGLViewsFidelity, a_texture_filling_a_drawing_is_the_same_way_up_on_opengl_as_in_software)
{
    const QString png = world.file(QStringLiteral("wood.png"));
    ASSERT_TRUE(MakeAsymmetricPicture(png, 320, 240));
    // Colour > New Texture... with the picture.
    CUI_ColorDlg* panel = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* found = qobject_cast<CUI_ColorDlg*>(widget))
            panel = found;
    ASSERT_NE(panel, nullptr);
    if (!panel->isVisible())
        Trigger("ColorWindowShowHide");
    QCoreApplication::processEvents();
    Choose({png});
    Trigger("addTexture");
    const CM_ColorId_t texture = panel->GetCurrentColorId();
    ASSERT_EQ(Shown(), "");

    // A rectangle of the picture's shape filled with it, the texture laid on
    // it as the paint tool lays it on a zone: its square over the box.
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    GR_VectorDrawingObj* drawing = CurrentVectorDrawing();
    ASSERT_NE(drawing, nullptr);
    const double x = 2000.0, y = 1500.0;
    const GR_Point2d corners[] = {GR_Point2d(-x, -y), GR_Point2d(x, -y), GR_Point2d(x, y), GR_Point2d(-x, y)};
    GR_StrokeData outline;
    for (int k = 0; k < 4; ++k)
        outline.Append(GR_Segment2d(corners[k], corners[(k + 1) % 4]));
    GR_Matrix2x3 laid;
    laid.Scale(GR_Vector2d(2.0 * x, 2.0 * y));
    laid.Translate(GR_Vector2d(-x, -y));
    outline.SetFirstColor(GR_Color::CreateWith(texture, laid));
    CGraphicOps ops;
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(drawing);
    access.BeginOperations(1);
    GR_Layer* layer = access.CreateLayerAbove(GR_Layer::eOrdinary, static_cast<UT_Node const*>(nullptr));
    ASSERT_NE(layer, nullptr);
    access.Insert(outline, layer);
    access.EndOperations(true);
    ExpectSameView(0, "a texture in a drawing");
}

// Edit > Preferences > Display chooses how the Camera View shows its
// frames: with the software renderer it shows, pixel for pixel, what a
// software view of the same frame shows; with OpenGL it shows OpenGL's
// edges; the faster, measured when the Camera View draws again, names both
// times and shows the frames of the one that took less.
TEST_F(OpenGLViewsFidelity, the_preferences_choose_opengl_or_software_frames_for_the_camera_view)
{
    const QString png = world.file(QStringLiteral("frames.png"));
    ASSERT_TRUE(MakeAsymmetricPicture(png, 320, 240));
    ImportFiles({png});
    ASSERT_NE(Level("frames.png"), nullptr);
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    const int kept = preferences->cameraViewFrames;
    const auto choose = [](int index) { return ChooseCameraViewFrames(index); };
    // Pixels of the two views that differ at all.
    const auto differing = [](const QImage& a, const QImage& b) {
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                count += (a.pixel(x, y) & 0xffffffu) != (b.pixel(x, y) & 0xffffffu);
        return count;
    };

    EXPECT_EQ(choose(PR_Preferences::eSoftwareFrames).toStdString(),
              "The Camera View shows the software renderer's frames.");
    EXPECT_EQ(preferences->cameraViewFrames, PR_Preferences::eSoftwareFrames);
    const auto [softwareShown, softwareTwin] = BothViews(0);
    ASSERT_EQ(softwareShown.size(), softwareTwin.size());
    const int softwareDiffers = differing(softwareShown, softwareTwin);

    EXPECT_EQ(choose(PR_Preferences::eOpenGLFrames).toStdString(), "The Camera View draws its frames with OpenGL.");
    const auto [openGLShown, openGLTwin] = BothViews(0);
    const int openGLDiffers = differing(openGLShown, openGLTwin);
    EXPECT_EQ(softwareDiffers, 0) << "the software frame on the Camera View is the software view's";
    EXPECT_GT(openGLDiffers, 0) << "OpenGL draws the picture's edges otherwise";

    // The faster: measured at the Camera View's next paint, then shown.
    const QString before = choose(PR_Preferences::eFastestFrames);
    EXPECT_TRUE(before.startsWith(QStringLiteral("Not measured yet")) || preferences->FramesMeasured())
        << before.toStdString();
    BothViews(0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(preferences->FramesMeasured());
    EXPECT_GT(preferences->measuredOpenGLFrameMs, 0.0);
    EXPECT_GT(preferences->measuredSoftwareFrameMs, 0.0);
    const bool software = preferences->measuredSoftwareFrameMs < preferences->measuredOpenGLFrameMs;
    const QString said = choose(PR_Preferences::eFastestFrames);
    EXPECT_TRUE(said.startsWith(QStringLiteral("At this start the same frame took "))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(software ? QStringLiteral("shows the software renderer's frames.")
                                       : QStringLiteral("draws its frames with OpenGL.")))
        << said.toStdString();
    const auto [fastestShown, fastestTwin] = BothViews(0);
    EXPECT_EQ(differing(fastestShown, fastestTwin) == 0, software) << said.toStdString();

    preferences->cameraViewFrames = kept;
}

// The dark red frame of the camera the Camera View looks through lies over
// the scene, where OpenGL draws it, whichever renderer makes the frames and
// on a view without OpenGL: the software picture used to compose the
// drawings over it.
TEST_F(OpenGLViewsFidelity, the_camera_frame_lies_over_the_scene_in_the_same_place_with_each_camera_view_frames_choice)
{
    AddBackdropAndCard();
    const KeptPreferences kept;
    const QRgb darkRed = qRgb(64, 0, 0);
    ChooseCameraViewFrames(PR_Preferences::eOpenGLFrames);
    BothViews(0);
    const auto [openGL, withoutOpenGL] = BothViews(0);
    Keep(openGL, QStringLiteral("frame-opengl"));
    Keep(withoutOpenGL, QStringLiteral("frame-without-opengl"));
    const std::vector<QPoint> frame = PixelsOf(openGL, darkRed);
    const QRect bounds = BoundsOf(frame);
    // A box across the view, its top and bottom drawn all along.
    ASSERT_GT(bounds.width(), openGL.width() / 2);
    ASSERT_GT(bounds.height(), openGL.height() / 4);
    ASSERT_GE(int(frame.size()), 2 * bounds.width());
    ExpectSamePlace(frame, withoutOpenGL, darkRed, "a view without OpenGL");

    ChooseCameraViewFrames(PR_Preferences::eSoftwareFrames);
    const QImage software = BothViews(0).first;
    Keep(software, QStringLiteral("frame-software"));
    ExpectSamePlace(frame, software, darkRed, "the software renderer's frames");

    ChooseCameraViewFrames(PR_Preferences::eFastestFrames);
    BothViews(0);
    QCoreApplication::processEvents();
    const QImage fastest = BothViews(0).first;
    ExpectSamePlace(frame, fastest, darkRed, "the faster frames");
}

// An element chosen with the select tool in the Camera View shows its box
// over the scene in the same place on the software renderer's frames as on
// OpenGL.
TEST_F(OpenGLViewsFidelity, a_selected_elements_box_lies_over_the_scene_in_the_same_place_in_software_as_on_opengl)
{
    AS_VectorGraphicLevelObj* card = AddBackdropAndCard();
    const KeptPreferences kept;
    kept.preferences->outlineOnSelection = false;
    ChooseCameraViewFrames(PR_Preferences::eOpenGLFrames);
    BothViews(0);
    QWidget* widget = PointIntoCameraView();
    Trigger("sceneSelectTool");
    // On the card, away from the camera's peg in the middle.
    const QPoint onCard = Device(1000.0f, 600.0f);
    shell_view::Mouse(widget, QEvent::MouseMove, onCard, Qt::NoButton);
    shell_view::Mouse(widget, QEvent::MouseButtonPress, onCard, Qt::LeftButton);
    shell_view::Mouse(widget, QEvent::MouseButtonRelease, onCard, Qt::NoButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(AS_GlobalCellIteratorObservable::GetInstance().IsLevelSelected(card->GetLevelId()))
        << "a click on the card selects it";

    ExpectShownInSoftwareAsOnOpenGL(qRgb(64, 64, 220), QStringLiteral("box"), 200);
}

// A peg chosen in the timeline with the motion tool shows its path over the
// scene, where OpenGL draws it, on the software renderer's frames.
TEST_F(OpenGLViewsFidelity, a_selected_pegs_motion_path_lies_over_the_scene_in_the_same_place_in_software_as_on_opengl)
{
    AS_VectorGraphicLevelObj* card = AddBackdropAndCard();
    const KeptPreferences kept;
    SceneTests::AddToProject(*set, "peg Rig: rot 0=0 8=0\n");
    AS_DopeSheetLevelObj* rig = SceneTests::LevelNamed(*Scene(), "Rig");
    auto* peg = dynamic_cast<AS_PegLevelBase*>(rig);
    ASSERT_NE(peg, nullptr);
    peg->SetKeyframeDuration(9);
    AS_SPCompositionOrder& order = *Order();
    ASSERT_TRUE(order.ChangeParent(order.GetIdxFromLevelId(card->GetLevelId()), order.GetIdxFromLevelId(rig->GetLevelId())));
    // Across the field, over the card and the backdrop, bending down.
    auto path = std::make_unique<CCatmullCurve>(C3DPoint(), peg->GetPegVelocityBox());
    for (auto const& [frame, x, y] : {std::tuple{0.0, -1500.0f, 300.0f}, {4.0, 0.0f, -200.0f}, {8.0, 1500.0f, 300.0f}}) {
        short number = 0;
        path->AddPoint(false, C3DPoint(x, y, 0), frame, number, true, false, 0.0);
    }
    peg->SetPegMotionPath(std::move(path));
    peg->GetPegMotionPath()->MakeDirty();
    ChooseInTimeline(order, rig);
    Trigger("sceneMotionTool");
    ExpectShownInSoftwareAsOnOpenGL(qRgb(190, 150, 80), QStringLiteral("path"), 100);
}

// Bones drawn with the bone tool over a drawing in the Camera View show
// over the scene, where OpenGL draws them, on the software renderer's frames.
TEST_F(OpenGLViewsFidelity, bones_lie_over_the_scene_in_the_same_place_in_software_as_on_opengl)
{
    AS_VectorGraphicLevelObj* card = AddBackdropAndCard();
    const KeptPreferences kept;
    ChooseInTimeline(*Order(), card);
    ChooseCameraViewFrames(PR_Preferences::eOpenGLFrames);
    BothViews(0);
    QWidget* widget = PointIntoCameraView();
    Trigger("sceneBoneDrawingTool");
    const auto drag = [widget](QPoint from, QPoint to) {
        shell_view::Mouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            shell_view::Mouse(widget, QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
        shell_view::Mouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
    };
    drag(Device(-600, 100), Device(300, 400));
    drag(Device(300, 400), Device(1200, 100));
    AS_SkeletonLevelObj* skeleton = nullptr;
    for (int i = 0; i < Scene()->GetNumberOfLevel() && !skeleton; ++i)
        skeleton = dynamic_cast<AS_SkeletonLevelObj*>(Scene()->GetLevelListElem(i).GetLevel());
    ASSERT_NE(skeleton, nullptr) << "the bone tool made a skeleton";
    const AS_SkeletonLevelObj::Attributes& a = skeleton->GetAttributes();
    ExpectShownInSoftwareAsOnOpenGL(qRgb(a.red, a.green, a.blue), QStringLiteral("bones"), 50);
}

} // namespace
} // namespace fidelity
