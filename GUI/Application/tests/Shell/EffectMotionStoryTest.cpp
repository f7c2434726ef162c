// Effects over a moving element, as a user makes them: a ball on a peg
// keyed by drags in the Camera View, then an effect added over the ball's
// row from the Element menu. The Camera View, the software frame, the
// movies ffmpeg decodes and the SWF the independent player draws show the
// ball where its peg puts it, frame by frame, under every effect.
#include "GUI/Application/tests/Shell/ShellCameraFrames.h"
#include "GUI/Application/tests/Shell/ShellCameraView.h"
#include "GUI/Application/tests/Shell/ShellExportDialog.h"
#include "GUI/Application/tests/Shell/ShellSwf.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellTimeline.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/EffectPanels/FXUI_DropShadow.h"
#include "GUI/PropertyPanels/PropertyTabs/CPropertyBar.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/Tools/SP_BoneManipulatorTool.h"
#include "GUI/ScenePlanning/Tools/SP_ScenePlanningToolManager.h"
#include "GUI/Widgets/UI_ColorLabel.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_FontManagerIntrf.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/SP_Utils.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/CvnOutsideImages.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Movies/MovieTestSupport.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Swf/CvnSwfPlayer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QRect>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace effect_motion_shell {

constexpr int kMovieWidth = 320, kMovieHeight = 240;
// The frames the ball is keyed at (frames 1, 12 and 24), and those it is
// looked at.
constexpr std::array<int, 3> kFrames{0, 11, 23};
constexpr std::array<int, 4> kLookedAt{0, 5, 11, 23};

using Marker = bool (*)(QRgb);

// The ball is green, its tab (at its top right, so that no flip passes)
// magenta: neither colour is in the weather's sky, rain or bricks.
bool BallGreen(QRgb p)
{
    return qGreen(p) > 130 && qRed(p) < 110 && qBlue(p) < 120;
}
bool TabMagenta(QRgb p)
{
    return qRed(p) > 160 && qBlue(p) > 140 && qGreen(p) < 100;
}
// The bricks' reds and browns; not the plain red the views draw a chosen
// camera's frame and the pivots in.
bool Brick(QRgb p)
{
    return qRed(p) > 100 && qRed(p) < 200 && qGreen(p) < 100 && qBlue(p) < 90 && qRed(p) - qBlue(p) > 60;
}

// The middle of the pixels the marker takes; (-1, -1) without any.
QPointF Middle(QImage const& image, Marker marker)
{
    double x = 0, y = 0;
    int count = 0;
    for (int row = 0; row < image.height(); ++row)
        for (int column = 0; column < image.width(); ++column)
            if (marker(image.pixel(column, row))) {
                x += column;
                y += row;
                ++count;
            }
    return count ? QPointF(x / count, y / count) : QPointF(-1, -1);
}

// The pixels the marker takes, as a mask.
std::vector<QPoint> Pixels(QImage const& image, std::function<bool(QRgb)> const& marker)
{
    std::vector<QPoint> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (marker(image.pixel(x, y)))
                found.emplace_back(x, y);
    return found;
}

double Distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

std::string Text(QPointF p)
{
    return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
}

void DumpPicture(QImage const& image, std::string const& name)
{
    if (const char* folder = std::getenv("CVN_TEST_DUMP"))
        image.save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromStdString(name)
                   + QStringLiteral(".png"));
}

// A thick stroke along the segments in the colour, as a new layer.
bool AddStrokes(CGraphicOps& ops, GR_VectorDrawingObj* drawing, std::vector<GR_Segment2d> const& segments,
                CM_ColorId_t colour, float thickness)
{
    auto* stroke = new GR_StrokeData;
    for (GR_Segment2d const& segment : segments)
        stroke->Append(segment);
    stroke->SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, colour, thickness, true));
    std::vector<GR_StrokeData*> strokes{stroke};
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(drawing);
    return access.CreateLayerAbove(strokes, GR_Layer::eOrdinary, nullptr) != nullptr;
}

using FrameShot = ShellFrame;

class EffectMotionShellTest : public ShellCameraViewTest
{
public:
    void SetUp() override
    {
        NewProject();
        // The movies' size, on white paper.
        set->SettingsChanged(24, kMovieWidth, kMovieHeight);
        scene->SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
        order = scene->GetSPCompositionOrder();
        Attach();
    }
    QPointF Device(float x, float y, float z = 0.0f) const
    {
        VS_Vector d;
        camera->GetGrOps()->WorldToDevice(VS_Vector(x, y, z), d);
        return QPointF(d.x, d.y);
    }
    void Drag(QPoint from, QPoint to, int steps = 6) { ShellDrag(widget, from, to, steps); }
    FrameShot Render(int frame) const { return ShellRenderFrame(*set, scene, frame); }
    // A row of the timeline clicked at a frame: the level chosen and current.
    void Choose(AS_DopeSheetLevelObj* level, int frame)
    {
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetSelection(level);
        cells.SetCurrentPos(frame, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, level->GetLevelId()));
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    }
    // The view at the frame with the camera's peg chosen: no tool draws its
    // handles over the ball.
    QImage ShownAt(int frame)
    {
        AS_DopeSheetLevelObj* lens = scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera();
        AS_DopeSheetLevelObj* rig = lens ? order->GetParent(lens) : nullptr;
        Choose(rig ? rig : ball, frame);
        return Shown();
    }
    // A timeline command, with the timeline's tracks focused as a click on
    // them leaves them.
    void InTimeline(const char* id)
    {
        shell_timeline::Show(App(), [](const char* action) { Trigger(action); });
        QWidget* tracks = shell_timeline::Pane(App()->Timeline()->GetTracksView());
        ASSERT_NE(tracks, nullptr);
        QApplication::setActiveWindow(tracks->window());
        tracks->setFocus(Qt::OtherFocusReason);
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(tracks, &in);
        {
            ShellBoxes boxes;
            Trigger(id);
        }
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(tracks, &out);
    }
    // The Camera View clicked into, as the scene tools want their view.
    void FocusCamera()
    {
        QApplication::setActiveWindow(widget->window());
        widget->setFocus(Qt::MouseFocusReason);
        shell_view::Mouse(widget, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    }
    // A green ball with a magenta tab at its top right, drawn over 30
    // frames, put on a peg of its own (Add Parent Peg), the peg dragged with
    // the Transform tool at frames 1, 12 and 24: a bounce to the right; the
    // ball itself dragged at frames 1 and 24 on top.
    void BouncingBall()
    {
        ball = ExposeFirstVectorDrawing(set, 30);
        ASSERT_EQ(MakeFirstVectorLevelCurrent(), ball);
        CM_Palette& palette = SceneTests::PaletteOf(*set);
        const CM_ColorId_t green = SceneTests::AddColour(palette, 97301, CM_Rgba(30, 190, 60, 255));
        const CM_ColorId_t magenta = SceneTests::AddColour(palette, 97302, CM_Rgba(220, 30, 200, 255));
        ASSERT_TRUE(AddStrokes(*camera->GetGrOps(), CurrentVectorDrawing(),
                               {GR_Segment2d(GR_Point2d(-150, 0), GR_Point2d(150, 0))}, green, 300.0f));
        ASSERT_TRUE(AddStrokes(*camera->GetGrOps(), CurrentVectorDrawing(),
                               {GR_Segment2d(GR_Point2d(250, 170), GR_Point2d(330, 250))}, magenta, 140.0f));
        Choose(ball, 0);
        InTimeline("addPegReparent");
        peg = order->GetParent(ball);
        ASSERT_NE(dynamic_cast<AS_PegLevelBase*>(peg), nullptr);
        FocusCamera();
        Trigger("sceneTransformTool");
        UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
        const QPoint moves[] = {QPoint(-30, 20), QPoint(50, -40), QPoint(80, 10)};
        for (std::size_t k = 0; k < kFrames.size(); ++k) {
            Choose(peg, kFrames[k]);
            // On the ball, away from its pivot and its box's handles.
            const QPoint at = (Middle(Shown(), BallGreen) + Device(-150, -60) - Device(0, 0)).toPoint();
            const std::size_t steps = undo.GetUndoCount();
            Drag(at, at + moves[k]);
            ASSERT_EQ(undo.GetUndoCount(), steps + 1);
            ASSERT_EQ(undo.GetUndoLabel(), UT_String("Transform"));
        }
        // Its own keys on top: the ball itself dragged at frames 1 and 24,
        // so that it moves under its peg between them.
        const QPoint ownMoves[] = {QPoint(-20, -15), QPoint(35, 30)};
        const int ownFrames[] = {kFrames.front(), kFrames.back()};
        for (std::size_t k = 0; k < 2; ++k) {
            Choose(ball, ownFrames[k]);
            // Off its pivot's handle.
            const QPoint at = (Middle(Shown(), BallGreen) + Device(-230, -70) - Device(0, 0)).toPoint();
            const std::size_t steps = undo.GetUndoCount();
            Drag(at, at + ownMoves[k]);
            ASSERT_EQ(undo.GetUndoCount(), steps + 1);
        }
        VS_Matrix first, middle, last;
        auto* element = dynamic_cast<AS_BaseLevelElement*>(ball);
        ASSERT_NE(element, nullptr);
        element->GetMatrix(first, kFrames[0]);
        element->GetMatrix(middle, kFrames[1]);
        element->GetMatrix(last, kFrames[2]);
        ASSERT_GT(std::abs(last.m[12] - first.m[12]), 50.0f) << "the ball's own keys move it";
        ASSERT_GT(std::abs(middle.m[12] - first.m[12]), 10.0f) << "and between them";
        ASSERT_GT(std::abs(last.m[12] - middle.m[12]), 10.0f);
        for (int frame : kLookedAt) {
            viewBefore[frame] = Middle(ShownAt(frame), BallGreen);
            const FrameShot rendered = Render(frame);
            frameBefore[frame] = Middle(rendered.image, BallGreen);
            VS_Matrix parents;
            SP_Utils::GetParentMatrix(order, frame, ball->GetLevelId(), SP_Utils::kParentsFull, parents,
                                      AS_NoLevelId);
            const VS_Vector origin = parents.TransformVector(VS_Vector(0, 0, 0));
            pegViewBefore[frame] = Device(origin.x, origin.y, origin.z);
            pegFrameBefore[frame] = rendered.at(origin.x, origin.y, origin.z);
        }
        ASSERT_GT(Distance(frameBefore[11], frameBefore[0]), 30.0) << "the peg moves the ball";
        ASSERT_GT(Distance(frameBefore[23], frameBefore[11]), 30.0);
    }
    // The scene's effects, in the order of its elements.
    std::vector<AS_EffectLevel*> Effects() const
    {
        std::vector<AS_EffectLevel*> found;
        for (int i = 0; i < order->GetSize(); ++i)
            if (auto* effect = dynamic_cast<AS_EffectLevel*>(scene->GetLevelPtr(order->GetLevelId(i))))
                found.push_back(effect);
        return found;
    }
    // The effect the Element menu adds, with the Camera View in front and
    // the element's row chosen, in one step.
    AS_EffectLevel* AddEffect(AS_DopeSheetLevelObj* element, const char* action)
    {
        Choose(element, 0);
        FocusCamera();
        UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
        const std::size_t steps = undo.GetUndoCount();
        const std::vector<AS_EffectLevel*> before = Effects();
        {
            ShellBoxes boxes;
            Trigger(action);
        }
        EXPECT_EQ(undo.GetUndoCount(), steps + 1) << "one step";
        AS_EffectLevel* effect = nullptr;
        for (AS_EffectLevel* made : Effects())
            if (std::find(before.begin(), before.end(), made) == before.end())
                effect = made;
        EXPECT_NE(effect, nullptr) << action << " makes an effect";
        return effect;
    }
    // The same holding the element, where the element was.
    AS_EffectLevel* AddOver(AS_DopeSheetLevelObj* element, const char* action)
    {
        AS_DopeSheetLevelObj* home = order->GetParent(element);
        AS_EffectLevel* effect = AddEffect(element, action);
        EXPECT_EQ(order->GetParent(element), effect) << action << " holds the element";
        if (!effect || order->GetParent(element) != effect)
            return nullptr;
        EXPECT_EQ(order->GetParent(effect), home) << "where the element was";
        return effect;
    }
    AS_EffectLevel* AddOverBall(const char* action) { return AddOver(ball, action); }
    // The bouncing ball with a Drop Shadow added over it from the Element
    // menu; null (the failure said) where either could not be made.
    FX_DropShadow* ShadowOverBall(AS_EffectLevel*& level)
    {
        BouncingBall();
        if (HasFailure())
            return nullptr;
        level = AddOverBall("addDropShadowFxElement");
        EXPECT_NE(level, nullptr);
        return level ? dynamic_cast<FX_DropShadow*>(level->GetEffect()) : nullptr;
    }
    // Where the shadow D of the effect casts a point of the ball's drawing
    // at frame 1: D in the effect's parent's space.
    VS_Vector CastAtFirstFrame(AS_EffectLevel const& level, VS_Matrix const& D, GR_Point2d local) const
    {
        VS_Matrix own, parents;
        dynamic_cast<AS_BaseLevelElement*>(ball)->GetMatrix(own, 0);
        SP_Utils::GetParentMatrix(order, 0, level.GetLevelId(), SP_Utils::kParentsFull, parents, AS_NoLevelId);
        return (own * D * parents).TransformVector(VS_Vector(float(local.x), float(local.y), 0.0f));
    }
    // File > Export..., the whole scene in the format.
    void ExportMovie(QString const& format, QString const& path, const char* from = nullptr)
    {
        ShellExportChoice choice;
        choice.path = path;
        choice.format = format;
        choice.type = "spCurrentScene";
        choice.range = from ? "frameRange" : "all";
        if (from)
            choice.from = choice.to = QString::fromLatin1(from);
        ShellBoxes boxes;
        ShellExportDialogAnswer answer(choice);
        Trigger("appExport");
        EXPECT_EQ(answer.Seen(), 1);
        for (ShellBoxes::Box const& box : boxes.shown)
            EXPECT_EQ(box.type, int(UT_MessageHandler::eInformation)) << box.text.utf8();
    }

    // File > Export... of one frame as SWF, drawn by the independent
    // player; a null picture when none could be drawn.
    QImage PlayedSwf(CvnTestTemp& folder, QString const& name, int frame)
    {
        const QString swf = folder.file(name);
        ExportMovie(QStringLiteral("Flash Movie"), swf, std::to_string(frame + 1).c_str());
        EXPECT_TRUE(QFileInfo::exists(swf)) << name.toStdString();
        EXPECT_EQ(Summarise(swf).shownFrames, 1) << "the one frame chosen";
        if (const char* dump = std::getenv("CVN_TEST_DUMP"))
            QFile::copy(swf, QString::fromLocal8Bit(dump) + QLatin1Char('/') + name);
        QString error;
        const QImage played = CvnSwfPlayer::Get().Draw(swf, QSize(kMovieWidth, kMovieHeight),
                                                       CvnSwfPlayer::Renderer::eCanvas, 5, &error);
        EXPECT_FALSE(played.isNull()) << error.toStdString();
        return played;
    }
    // The first frame of the scene's QuickTime movie, decoded by ffmpeg.
    QImage FirstMovieFrame(CvnTestTemp& folder)
    {
        const QString movie = folder.file("first.mov");
        ExportMovie(QStringLiteral("QuickTime Movie"), movie);
        const std::vector<QImage> decoded = MovieTests::DecodeFrames(movie, kMovieWidth, kMovieHeight);
        EXPECT_FALSE(decoded.empty());
        return decoded.empty() ? QImage() : decoded.front();
    }
    // A movie format of File > Export... and how ffmpeg or ImageMagick
    // gives its frames back.
    struct MovieFormat
    {
        const char* name;
        const char* file;
        // The video codec ffprobe names; none for pictures.
        const char* codec;
        // Chosen behind Customize, as a user does.
        const char* customCodec;
        // A format of fixed size and rate (DV PAL, 25 frames a second),
        // scaled back to the scene's size; 0 for the scene's own.
        int fixedRate = 0;
    };
    static std::vector<MovieFormat> MovieFormats()
    {
        return {{"QuickTime Movie", "bounce.mov", "qtrle", nullptr},
                {"QuickTime Movie", "bounce-h264.mov", "h264", "H.264"},
                {"AVI", "bounce.avi", "mpeg4", nullptr},
                {"DV Stream", "bounce.dv", "dvvideo", nullptr, 25},
                {"Image Sequence", "bounce.png", nullptr, nullptr}};
    }
    // The scene (or the whole movie) exported in the format into the
    // folder, decoded frame by frame on white paper.
    std::vector<QImage> ExportDecoded(MovieFormat const& format, CvnTestTemp& folder,
                                      const char* type = "spCurrentScene")
    {
        ShellExportChoice choice;
        choice.path = folder.file(QLatin1String(format.file));
        choice.format = QLatin1String(format.name);
        choice.type = type;
        choice.range = "all";
        PR_Preferences* preferences = PR_Preferences::GetInstance();
        const int settingsIndex =
            preferences->LoadUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), 0);
        const std::string quickTime =
            preferences->LoadUserBinaryPref(UT_String("ExportQuickTime"), UT_String("VooM"));
        if (format.customCodec) {
            const QString codecName = QLatin1String(format.customCodec);
            choice.settingsDialog = "PLMV_MovieSettings";
            choice.customize = [codecName](QDialog* settings) {
                auto* codec = settings->findChild<QComboBox*>(QStringLiteral("codec"));
                codec->setCurrentIndex(codec->findText(codecName));
                settings->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            };
        }
        {
            ShellBoxes boxes;
            ShellExportDialogAnswer answer(choice);
            Trigger("appExport");
            EXPECT_EQ(answer.Seen(), 1);
            for (ShellBoxes::Box const& box : boxes.shown)
                EXPECT_EQ(box.type, int(UT_MessageHandler::eInformation)) << box.text.utf8();
        }
        preferences->StoreUserBinaryPref(UT_String("ExportQuickTime"), UT_String("VooM"), quickTime);
        preferences->StoreUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), settingsIndex);
        if (format.codec) {
            const MovieTests::Probe probe = MovieTests::ProbeMovie(choice.path);
            const MovieTests::Stream* video = probe.Of("video");
            EXPECT_NE(video, nullptr);
            if (video) {
                EXPECT_EQ(video->codec, QLatin1String(format.codec));
            }
            if (!format.fixedRate)
                return MovieTests::DecodeFrames(choice.path, kMovieWidth, kMovieHeight);
            // The movie's frame that shows each of the scene's frames.
            const std::vector<QImage> decoded =
                MovieTests::DecodeFramesScaled(choice.path, kMovieWidth, kMovieHeight);
            std::vector<QImage> frames;
            const int rate = set->GetFrameRate();
            for (std::size_t n = 0; (n * std::size_t(format.fixedRate) + rate - 1) / rate < decoded.size(); ++n)
                frames.push_back(decoded[(n * std::size_t(format.fixedRate) + rate - 1) / rate]);
            return frames;
        }
        std::vector<QImage> frames;
        const QStringList written =
            QDir(folder.path()).entryList({QStringLiteral("bounce*.png")}, QDir::Files, QDir::Name);
        for (QString const& name : written) {
            const QImage decoded = CvnOutside::ReadWithImageMagick(folder.file(name));
            QImage paper(decoded.size(), QImage::Format_ARGB32);
            paper.fill(Qt::white);
            QPainter(&paper).drawImage(0, 0, decoded);
            frames.push_back(paper);
        }
        return frames;
    }

    AS_SPCompositionOrder* order = nullptr;
    AS_DopeSheetLevelObj* ball = nullptr;
    AS_DopeSheetLevelObj* peg = nullptr;
    // The ball's middle in the view and the frame, at each frame of
    // kLookedAt, before any effect.
    std::map<int, QPointF> viewBefore;
    std::map<int, QPointF> frameBefore;
    // Where the peg puts the ball's origin, in the view and the frame.
    std::map<int, QPointF> pegViewBefore;
    std::map<int, QPointF> pegFrameBefore;
};

// One effect of the Element menu: what a user sets on it, where the ball
// then stands (world units off the peg's place, at a frame) and which
// pixels follow the peg.
struct EffectCase
{
    const char* name;
    const char* action;
    std::function<void(FX_Base&)> tune;
    std::function<QPointF(FX_Base const&, int frame)> offset;
    Marker marker;
    // How far, in pixels of the frame, the marker may stray from where the
    // peg puts it (a blur or a shadow leaves the middle where it is).
    double tolerance;
    // The frames looked at (of kLookedAt): a wall of bricks stays whole
    // until it breaks after frame 12.
    std::array<int, 3> frames = kFrames;
};

void PrintTo(EffectCase const& row, std::ostream* out)
{
    *out << row.name;
}

QPointF NoOffset(FX_Base const&, int)
{
    return QPointF();
}

std::vector<EffectCase> EffectCases()
{
    return {
        {"blur", "addBlurFxElement",
         [](FX_Base& effect) {
             auto& blur = static_cast<FX_BlurEffect&>(effect);
             for (auto const& key : blur.GetRadiusFunction()->GetPointList())
                 blur.GetRadiusFunction()->MakeKeyPoint(int(key->GetFrame()), 4.0, false, 0.0, true);
         },
         NoOffset, BallGreen, 1.0},
        {"drop_shadow", "addDropShadowFxElement",
         [](FX_Base& effect) { static_cast<FX_DropShadow&>(effect).m_origin = GR_Point2d(200, -200); }, NoOffset,
         BallGreen, 1.0},
        {"shake", "addShakeFxElement", [](FX_Base& effect) { static_cast<FX_ShakeEffect&>(effect).AddKeyFrame(8); },
         [](FX_Base const& effect, int frame) {
             VS_Matrix shaken;
             static_cast<FX_ShakeEffect const&>(effect).getMatrixAtLocalFrame(shaken, frame);
             return QPointF(shaken.m[12], shaken.m[13]);
         },
         BallGreen, 1.0},
        {"colour_transform", "addColorFxElement", [](FX_Base&) {}, NoOffset, BallGreen, 1.0},
        {"weather", "addWeatherFxElement", [](FX_Base&) {}, NoOffset, BallGreen, 2.0},
        {"blockbuster", "addHollywoodFxElement", [](FX_Base&) {}, NoOffset, Brick, 1.0, {0, 5, 11}},
    };
}

class EffectMotionStory : public EffectMotionShellTest, public ::testing::WithParamInterface<EffectCase>
{};

} // namespace effect_motion_shell
using namespace effect_motion_shell;

TEST_P(EffectMotionStory, the_ball_keeps_its_peg_motion_in_the_view_the_frame_the_movie_and_the_swf)
{
    EffectCase const& row = GetParam();
    BouncingBall();
    ASSERT_FALSE(HasFailure());
    AS_EffectLevel* level = AddOverBall(row.action);
    ASSERT_NE(level, nullptr);
    FX_Base* effect = level->GetEffect();
    ASSERT_NE(effect, nullptr);
    row.tune(*effect);

    // Where the marker is at each frame, in the view and in the frame: the
    // ball's own place for the ball, the place at frame 1 moved as the ball
    // moves for what the effect draws of its own.
    const bool ownMarker = row.marker != BallGreen;
    std::vector<QPointF> inFrame, inView;
    const std::array<int, 3>& frames = row.frames;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const int frame = frames[k];
        SCOPED_TRACE("frame " + std::to_string(frame + 1));
        const QImage shown = ShownAt(frame);
        const FrameShot rendered = Render(frame);
        DumpPicture(shown, std::string(row.name) + "-view-" + std::to_string(frame + 1));
        DumpPicture(rendered.image, std::string(row.name) + "-frame-" + std::to_string(frame + 1));
        const QPointF offset = row.offset(*effect, frame - level->GetStartFrame());
        const QPointF viewShift = Device(float(offset.x()), float(offset.y())) - Device(0, 0);
        const QPointF frameShift = rendered.at(float(offset.x()), float(offset.y()), 0) - rendered.at(0, 0, 0);
        const QPointF view = Middle(shown, row.marker);
        const QPointF drawn = Middle(rendered.image, row.marker);
        inFrame.push_back(drawn);
        inView.push_back(view);
        // The ball where its keys put it; what the effect draws of its own
        // where it was at frame 1, moved as the peg (the effect's parent)
        // moves.
        const int first = frames[0];
        const QPointF viewExpected =
            ownMarker ? inView[0] + (pegViewBefore[frame] - pegViewBefore[first]) : viewBefore[frame] + viewShift;
        const QPointF frameExpected = ownMarker ? inFrame[0] + (pegFrameBefore[frame] - pegFrameBefore[first])
                                                : frameBefore[frame] + frameShift;
        EXPECT_LT(Distance(view, viewExpected), row.tolerance)
            << "the view shows it at " << Text(view) << ", its peg puts it at " << Text(viewExpected);
        EXPECT_LT(Distance(drawn, frameExpected), row.tolerance)
            << "the frame draws it at " << Text(drawn) << ", its peg puts it at " << Text(frameExpected);
        const QPointF tab = Middle(rendered.image, TabMagenta);
        if (!ownMarker) {
            EXPECT_GT(tab.x(), drawn.x()) << "the tab at the ball's right";
            EXPECT_LT(tab.y(), drawn.y()) << "and above it";
        }
    }

    // Every movie format, decoded by ffmpeg (pictures by ImageMagick),
    // frame by frame as the frame.
    ASSERT_TRUE(MovieTests::ToolsPresent());
    ASSERT_TRUE(CvnOutside::HasImageMagick());
    CvnTestTemp temp;
    for (MovieFormat const& format : MovieFormats()) {
        CvnTestTemp folder;
        const std::vector<QImage> decoded = ExportDecoded(format, folder);
        ASSERT_GE(decoded.size(), std::size_t(frames.back() + 1)) << format.file;
        for (std::size_t k = 0; k < frames.size(); ++k) {
            SCOPED_TRACE(std::string(format.file) + " frame " + std::to_string(frames[k] + 1));
            const QImage& picture = decoded[std::size_t(frames[k])];
            DumpPicture(picture, std::string(row.name) + "-" + format.file + "-" + std::to_string(frames[k] + 1));
            EXPECT_LT(Distance(Middle(picture, row.marker), inFrame[k]), 1.5)
                << "the movie shows it at " << Text(Middle(picture, row.marker)) << ", the frame at "
                << Text(inFrame[k]);
        }
    }

    // The SWF of each frame, drawn by the independent player.
    CVN_REQUIRE_SWF_PLAYER();
    for (std::size_t k = 0; k < frames.size(); ++k) {
        SCOPED_TRACE("SWF frame " + std::to_string(frames[k] + 1));
        const QImage played = PlayedSwf(temp, QStringLiteral("frame%1.swf").arg(frames[k] + 1), frames[k]);
        ASSERT_FALSE(played.isNull());
        DumpPicture(played, std::string(row.name) + "-swf-" + std::to_string(frames[k] + 1));
        EXPECT_LT(Distance(Middle(played, row.marker), inFrame[k]), 2.5)
            << "the player shows it at " << Text(Middle(played, row.marker)) << ", the frame at "
            << Text(inFrame[k]);
    }

    // Undo takes the effect away and leaves the bounce as it was.
    Trigger("editUndo");
    EXPECT_EQ(order->GetParent(ball), peg);
    for (int frame : kFrames)
        EXPECT_LT(Distance(Middle(ShownAt(frame), BallGreen), viewBefore[frame]), 0.5);
}

// The Drawing View, while the effect is the current element, shows the
// drawing it holds, as it does while the drawing is.
TEST_P(EffectMotionStory, the_drawing_view_shows_the_drawing_while_the_effect_is_the_current_element)
{
    EffectCase const& row = GetParam();
    BouncingBall();
    ASSERT_FALSE(HasFailure());
    CCanvasView* drawingView = App()->GetDrawingEnvironment()->GetCanvasView();
    ASSERT_NE(drawingView, nullptr);
    QWidget* canvas = drawingView->GetCanvasWidget();
    if (canvas->width() < 200 || canvas->height() < 150)
        canvas->resize(400, 300);
    if (drawingView->DrawsWithOpenGL()) {
        canvas->window()->show();
        RunUntil([canvas] { return canvas->isVisible() && canvas->testAttribute(Qt::WA_Mapped); });
    }
    Choose(ball, 0);
    const QImage drawn = ShellShownSettled(*drawingView, canvas);
    const std::size_t ballSize = Pixels(drawn, BallGreen).size();
    const QPointF ballMiddle = Middle(drawn, BallGreen), tabMiddle = Middle(drawn, TabMagenta);
    ASSERT_GT(ballSize, 300u) << "the Drawing View shows the ball";
    ASSERT_GT(Pixels(drawn, TabMagenta).size(), 50u);

    AS_EffectLevel* level = AddOverBall(row.action);
    ASSERT_NE(level, nullptr);
    row.tune(*level->GetEffect());
    // The effect's row chosen, as a click on it leaves it.
    Choose(level, 0);
    ASSERT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr(), level);
    const QImage shown = ShellShownSettled(*drawingView, canvas);
    DumpPicture(drawn, std::string("drawing-view-") + row.name + "-ball");
    DumpPicture(shown, std::string("drawing-view-") + row.name + "-effect");
    EXPECT_NEAR(double(Pixels(shown, BallGreen).size()), double(ballSize), ballSize * 0.05)
        << "the ball, as the drawing's own row shows it";
    EXPECT_LT(Distance(Middle(shown, BallGreen), ballMiddle), 1.5);
    EXPECT_LT(Distance(Middle(shown, TabMagenta), tabMiddle), 1.5) << "its tab where it was";
}

INSTANTIATE_TEST_SUITE_P(EachEffect, EffectMotionStory, ::testing::ValuesIn(EffectCases()),
                         [](::testing::TestParamInfo<EffectCase> const& info) { return std::string(info.param.name); });

namespace effect_motion_shell {

// The Drop Shadow panel of the Properties window, shown for the current
// shadow.
FXUI_DropShadow* ShadowPanel()
{
    QUI_Window* window = App()->GetLayoutManager()->GetWindow(11);
    if (window && window->window()->isHidden())
        Trigger("ElementPropertiesWindowShowHide");
    QCoreApplication::processEvents();
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* bar = qobject_cast<CPropertyBar*>(widget))
            if (auto* page = qobject_cast<FXUI_DropShadow*>(bar->GetCurrentPage()))
                return page;
    return nullptr;
}

// A field typed into and left, as Tab does.
void Commit(QWidget* panel, const char* name, const char* text)
{
    auto* field = panel->findChild<QLineEdit*>(QLatin1String(name));
    ASSERT_NE(field, nullptr) << name;
    field->setText(QString::fromLatin1(text));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

int ChannelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Between paper and shadow, off both: the shadow's soft edge.
bool Between(QRgb p, QRgb paper, QRgb shade)
{
    if (ChannelDistance(p, paper) < 24 || ChannelDistance(p, shade) < 24)
        return false;
    // On the line from paper to shade, channel by channel.
    const double t = double(qRed(paper) - qRed(p)) / double(qRed(paper) - qRed(shade));
    if (t <= 0.0 || t >= 1.0)
        return false;
    const auto along = [t](int from, int to) { return from + t * (to - from); };
    return std::abs(qGreen(p) - along(qGreen(paper), qGreen(shade))) < 20
        && std::abs(qBlue(p) - along(qBlue(paper), qBlue(shade))) < 20;
}

// The chosen shadow's Drop Shadow panel typed into as a user does: the y
// axis upright when asked, two fields right and three down, three quarters
// opaque, in a dark red; the shadow's colour over white paper, or black
// when the panel is missing.
QRgb TypeShadow(bool upright)
{
    FXUI_DropShadow* panel = ShadowPanel();
    EXPECT_NE(panel, nullptr);
    auto* swatch = panel ? panel->findChild<UI_ColorLabel*>(QStringLiteral("_colorLabel")) : nullptr;
    EXPECT_NE(swatch, nullptr);
    if (!swatch)
        return qRgb(0, 0, 0);
    if (upright)
        Commit(panel, "_yAxisXLE", "0");
    Commit(panel, "_originXLE", "2");
    Commit(panel, "_originYLE", "-3");
    Commit(panel, "_alphaLineEdit", "191");
    emit swatch->ColorChanged(QColor(120, 20, 30));
    const double a = 191.0 / 255.0;
    const auto over = [a](int c) { return int(std::lround(255 * (1 - a) + c * a)); };
    return qRgb(over(120), over(20), over(30));
}

} // namespace effect_motion_shell

TEST_F(EffectMotionShellTest, a_drop_shadow_falls_with_its_offset_and_colour_hard_edged_in_the_view_the_frame_the_movie_and_the_swf)
{
    AS_EffectLevel* level = nullptr;
    FX_DropShadow* shadow = ShadowOverBall(level);
    ASSERT_NE(shadow, nullptr);

    // The panel: two fields right and three down, three quarters opaque, in
    // a dark red.
    Choose(level, 0);
    const QRgb shade = TypeShadow(false);
    ASSERT_FALSE(HasFailure());
    EXPECT_GT(shadow->m_origin.x, 300.0) << "two fields right";
    EXPECT_LT(shadow->m_origin.y, -400.0) << "three fields down";
    EXPECT_NEAR(shadow->m_alpha, 191.0f / 255.0f, 1e-3);
    EXPECT_EQ(shadow->m_colour, 120u | 20u << 8 | 30u << 16);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Change Drop Shadow"));
    const QRgb paper = qRgb(255, 255, 255);
    const VS_Matrix D = shadow->GetMatrix();
    // Points of the ball's drawing (a pill 900 units by 600 about its
    // middle, the tab at its top right), where they land at a frame: the
    // ball's own, or its shadow's (D in the peg's space, the shadow's
    // parent).
    const auto place = [&](int frame, GR_Point2d local, bool shadowed) {
        VS_Matrix own, parents;
        dynamic_cast<AS_BaseLevelElement*>(ball)->GetMatrix(own, frame);
        SP_Utils::GetParentMatrix(order, frame, level->GetLevelId(), SP_Utils::kParentsFull, parents, AS_NoLevelId);
        const VS_Matrix m = shadowed ? own * D * parents : own * parents;
        return m.TransformVector(VS_Vector(float(local.x), float(local.y), 0.0f));
    };
    struct Probe
    {
        const char* what;
        GR_Point2d local;
        bool shadowed;
        QRgb colour;
    };
    const Probe probes[] = {
        {"the ball", GR_Point2d(0, 0), false, qRgb(30, 190, 60)},
        {"the shadow of its middle", GR_Point2d(0, 0), true, shade},
        {"the shadow of its tab", GR_Point2d(290, 210), true, shade},
        {"paper where a shadow cast to the left would fall", GR_Point2d(-417, -469), false, paper},
    };
    // Every picture: the probes at their colours, and a hard edge (the
    // shadow casts no soft border: few pixels lie between it and the paper).
    const auto check = [&](QImage const& picture, std::function<QPointF(VS_Vector)> const& at, int frame,
                           std::string const& name, int tolerance) {
        SCOPED_TRACE(name + ", frame " + std::to_string(frame + 1));
        DumpPicture(picture, "shadow-" + name + "-" + std::to_string(frame + 1));
        for (Probe const& probe : probes) {
            const QPoint p = at(place(frame, probe.local, probe.shadowed)).toPoint();
            ASSERT_TRUE(picture.rect().contains(p)) << probe.what;
            EXPECT_LE(ChannelDistance(picture.pixel(p), probe.colour), tolerance)
                << probe.what << " at " << p.x() << "," << p.y() << " is " << std::hex << picture.pixel(p);
        }
        int shadowed = 0, soft = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                shadowed += ChannelDistance(picture.pixel(x, y), shade) <= tolerance ? 1 : 0;
                soft += Between(picture.pixel(x, y), paper, shade) ? 1 : 0;
            }
        EXPECT_GT(shadowed, 200) << "the shadow shows";
        EXPECT_LT(soft, shadowed / 4) << "with a hard edge";
    };
    std::vector<QImage> frames;
    for (int frame : kFrames) {
        check(ShownAt(frame), [this](VS_Vector w) { return Device(w.x, w.y, w.z); }, frame, "view", 12);
        const FrameShot rendered = Render(frame);
        check(rendered.image, [&](VS_Vector w) { return rendered.at(w.x, w.y, w.z); }, frame, "frame", 6);
        frames.push_back(rendered.image);
    }
    const FrameShot mapping = Render(0);
    const auto inFrame = [&](VS_Vector w) { return mapping.at(w.x, w.y, w.z); };

    // Every movie format, decoded by ffmpeg (pictures by ImageMagick); the
    // lossy codecs' colours a little off.
    ASSERT_TRUE(MovieTests::ToolsPresent());
    ASSERT_TRUE(CvnOutside::HasImageMagick());
    CvnTestTemp temp;
    for (MovieFormat const& format : MovieFormats()) {
        CvnTestTemp folder;
        const std::vector<QImage> decoded = ExportDecoded(format, folder);
        ASSERT_GE(decoded.size(), std::size_t(kFrames.back() + 1)) << format.file;
        const bool lossless = !format.codec || std::string(format.codec) == "qtrle";
        for (int frame : kFrames)
            check(decoded[std::size_t(frame)], inFrame, frame, format.file, lossless ? 6 : format.fixedRate ? 20 : 14);
    }

    // Hide Elements: the shadow alone, in the frame and the view.
    Choose(level, 0);
    FXUI_DropShadow* panel = ShadowPanel();
    ASSERT_NE(panel, nullptr);
    QCheckBox* hide = panel->findChild<QCheckBox*>(QStringLiteral("_hideElements"));
    ASSERT_NE(hide, nullptr);
    hide->click();
    ASSERT_TRUE(shadow->m_hideElements);
    for (int frame : kFrames) {
        const FrameShot rendered = Render(frame);
        const QImage shown = ShownAt(frame);
        const VS_Vector middle = place(frame, {0, 0}, false), cast = place(frame, {0, 0}, true);
        EXPECT_LE(ChannelDistance(rendered.image.pixel(rendered.at(middle.x, middle.y, middle.z).toPoint()), paper), 6)
            << "no ball at frame " << frame + 1;
        EXPECT_LE(ChannelDistance(shown.pixel(Device(middle.x, middle.y, middle.z).toPoint()), paper), 12)
            << "none in the view either";
        EXPECT_LE(ChannelDistance(rendered.image.pixel(rendered.at(cast.x, cast.y, cast.z).toPoint()), shade), 6)
            << "the shadow stays";
    }
    hide->click();
    ASSERT_FALSE(shadow->m_hideElements);

    // The SWF of each frame, drawn by the independent player.
    CVN_REQUIRE_SWF_PLAYER();
    for (int frame : kFrames) {
        const QImage played = PlayedSwf(temp, QStringLiteral("shadow%1.swf").arg(frame + 1), frame);
        ASSERT_FALSE(played.isNull());
        check(played, inFrame, frame, "swf", 10);
    }
}

TEST_F(EffectMotionShellTest, a_drop_shadow_over_a_blurred_ball_is_one_flat_shade_where_the_ball_and_its_tab_overlap)
{
    AS_EffectLevel* level = nullptr;
    FX_DropShadow* shadow = ShadowOverBall(level);
    ASSERT_NE(shadow, nullptr);
    Choose(level, 0);
    const QRgb shade = TypeShadow(false);
    ASSERT_FALSE(HasFailure());
    // The Blur added with the ball chosen goes between the shadow and the
    // ball; a light one, that leaves the inside of the shapes as they are.
    AS_EffectLevel* blurLevel = AddOverBall("addBlurFxElement");
    ASSERT_NE(blurLevel, nullptr);
    ASSERT_EQ(order->GetParent(blurLevel), level);
    auto& blur = dynamic_cast<FX_BlurEffect&>(*blurLevel->GetEffect());
    for (auto const& key : blur.GetRadiusFunction()->GetPointList())
        blur.GetRadiusFunction()->MakeKeyPoint(int(key->GetFrame()), 0.5, false, 0.0, true);
    const VS_Matrix D = shadow->GetMatrix();
    const auto cast = [&](GR_Point2d local) { return CastAtFirstFrame(*level, D, local); };
    // The shadow of the pill alone, of the tab alone, and of both.
    const GR_Point2d probes[] = {GR_Point2d(0, 0), GR_Point2d(300, 220), GR_Point2d(230, 110)};
    const FrameShot rendered = Render(0);
    const QImage shown = ShownAt(0);
    DumpPicture(rendered.image, "shadow-over-blur-frame");
    DumpPicture(shown, "shadow-over-blur-view");
    for (GR_Point2d const& probe : probes) {
        SCOPED_TRACE(Text(QPointF(probe.x, probe.y)));
        const VS_Vector w = cast(probe);
        EXPECT_LE(ChannelDistance(rendered.image.pixel(rendered.at(w.x, w.y, w.z).toPoint()), shade), 8)
            << "the frame";
        EXPECT_LE(ChannelDistance(shown.pixel(Device(w.x, w.y, w.z).toPoint()), shade), 12) << "the view";
    }
}

TEST_F(EffectMotionShellTest, a_drop_shadow_in_the_swf_is_one_flat_shade_where_the_ball_and_its_tab_overlap)
{
    AS_EffectLevel* level = nullptr;
    FX_DropShadow* shadow = ShadowOverBall(level);
    ASSERT_NE(shadow, nullptr);
    Choose(level, 0);
    // Upright, so that the shadow is the ball moved: its shapes overlap as
    // the ball's do.
    const QRgb shade = TypeShadow(true);
    ASSERT_FALSE(HasFailure());
    const VS_Matrix D = shadow->GetMatrix();
    const auto cast = [&](GR_Point2d local) { return CastAtFirstFrame(*level, D, local); };
    const FrameShot rendered = Render(0);
    CVN_REQUIRE_SWF_PLAYER();
    CvnTestTemp temp;
    const QImage played = PlayedSwf(temp, QStringLiteral("upright.swf"), 0);
    ASSERT_FALSE(played.isNull());
    DumpPicture(rendered.image, "upright-shadow-frame");
    DumpPicture(played, "upright-shadow-swf");
    // The shadow of the pill alone, of the tab alone, and of both.
    const GR_Point2d probes[] = {GR_Point2d(0, 0), GR_Point2d(300, 220), GR_Point2d(230, 110)};
    for (GR_Point2d const& probe : probes) {
        SCOPED_TRACE(Text(QPointF(probe.x, probe.y)));
        const VS_Vector w = cast(probe);
        const QPoint p = rendered.at(w.x, w.y, w.z).toPoint();
        EXPECT_LE(ChannelDistance(rendered.image.pixel(p), shade), 6) << "the frame";
        EXPECT_LE(ChannelDistance(played.pixel(p), rendered.image.pixel(p)), 10)
            << "the swf at " << p.x() << "," << p.y() << " is " << std::hex << played.pixel(p);
    }
}

namespace effect_motion_shell {

// Every pixel the frame shades, inside the shadow (off its edges): the
// SWF's in the one flat shade too.
void ExpectFlatAsTheFrame(QImage const& frame, QImage const& played, QRgb shade)
{
    int shaded = 0, darker = 0;
    for (int y = 1; y + 1 < frame.height(); ++y)
        for (int x = 1; x + 1 < frame.width(); ++x) {
            bool inside = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    inside = inside && ChannelDistance(frame.pixel(x + dx, y + dy), shade) <= 6;
            if (!inside)
                continue;
            ++shaded;
            darker += ChannelDistance(played.pixel(x, y), shade) > 12 ? 1 : 0;
        }
    ASSERT_GT(shaded, 400) << "the frame shows the shadow";
    EXPECT_LT(darker, shaded / 50) << darker << " of the " << shaded << " shaded pixels differ in the swf";
}

} // namespace effect_motion_shell

// A text over a stroke of its drawing: in the SWF the shadow of both is
// one flat shade where the glyphs cross the stroke, as in the frame.
TEST_F(EffectMotionShellTest, a_drop_shadow_over_a_text_and_its_stroke_in_the_swf_is_one_flat_shade_as_in_the_frame)
{
    unsigned dejaVu = 0;
    if (GR_FontManagerIntrf::Get().getDicoIndex(UT_String("DejaVu Sans"), dejaVu, true) != 0)
        GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    AS_DopeSheetLevelObj* sign = ExposeFirstVectorDrawing(set, 30);
    ASSERT_EQ(MakeFirstVectorLevelCurrent(), sign);
    CM_Palette& palette = SceneTests::PaletteOf(*set);
    const CM_ColorId_t green = SceneTests::AddColour(palette, 97321, CM_Rgba(30, 190, 60, 255));
    ASSERT_TRUE(AddStrokes(*camera->GetGrOps(), CurrentVectorDrawing(),
                           {GR_Segment2d(GR_Point2d(-1400, 150), GR_Point2d(900, 150))}, green, 120.0f));
    auto* text = new GR_TextLayer;
    text->setFont(dejaVu);
    text->setSize(450);
    text->setFillColor(green.GetValue());
    for (const char c : std::string("FLY"))
        text->insertCharacter(static_cast<unsigned short>(c));
    text->setTransform(GR_Matrix2x3::CreateTranslate(GR_Vector2d(-1200, -300)));
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    CurrentVectorDrawing()->InsertTextNodeAt(at, *new GR_TextNode(text));

    AS_EffectLevel* level = AddOver(sign, "addDropShadowFxElement");
    ASSERT_NE(level, nullptr);
    Choose(level, 0);
    const QRgb shade = TypeShadow(true);
    ASSERT_FALSE(HasFailure());
    const FrameShot rendered = Render(0);
    CVN_REQUIRE_SWF_PLAYER();
    CvnTestTemp temp;
    const QImage played = PlayedSwf(temp, QStringLiteral("sign.swf"), 0);
    ASSERT_FALSE(played.isNull());
    DumpPicture(rendered.image, "text-shadow-frame");
    DumpPicture(played, "text-shadow-swf");
    ExpectFlatAsTheFrame(rendered.image, played, shade);
}

namespace effect_motion_shell {

// A shadow's axes as typed into the Drop Shadow panel; none typed for the
// shadow as it is made (its y axis leaning to (1, 1)).
struct ShadowSlant
{
    const char* name;
    std::array<const char*, 4> axes;
};

void PrintTo(ShadowSlant const& row, std::ostream* out)
{
    *out << row.name;
}

std::vector<ShadowSlant> ShadowSlants()
{
    return {{"as_made_leaning", {}},
            {"squashed_and_turned", {"1.2", "0.3", "-0.4", "0.6"}}};
}

// The drawing's shapes in its own units: the pill and the tab, each the
// set of points within its half-width of its segment.
bool OnBall(GR_Point2d p)
{
    const auto near = [p](GR_Point2d a, GR_Point2d b, double reach) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) <= reach;
    };
    return near(GR_Point2d(-150, 0), GR_Point2d(150, 0), 300.0) || near(GR_Point2d(250, 170), GR_Point2d(330, 250), 140.0);
}

// The shadow's pixels beside those its axes give the drawing: how many of
// each, how many both, and their boxes.
struct ShapeMatch
{
    int shown = 0;
    int expected = 0;
    int both = 0;
    QRect shownBox;
    QRect expectedBox;
};

// At least half way from the paper to the shade, and near the line between
// (the view's red and blue pivot marks are not shade).
bool HalfShaded(QRgb p, QRgb paper, QRgb shade)
{
    const double d[3] = {double(qRed(shade) - qRed(paper)), double(qGreen(shade) - qGreen(paper)),
                         double(qBlue(shade) - qBlue(paper))};
    const double v[3] = {double(qRed(p) - qRed(paper)), double(qGreen(p) - qGreen(paper)),
                         double(qBlue(p) - qBlue(paper))};
    const double t = (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    double off = 0;
    for (int c = 0; c < 3; ++c)
        off = std::max(off, std::abs(v[c] - t * d[c]));
    return t >= 0.5 && off < 40;
}

// The pixels half shaded, against the drawing mapped by
// the affine map that takes the drawing's origin, its x and its y unit (in
// its own units, times 1000) to the picture's pixels.
ShapeMatch MatchShape(QImage const& picture, QRgb shade, QPointF o, QPointF x1000, QPointF y1000)
{
    const QRgb paper = qRgb(255, 255, 255);
    const double ax = (x1000.x() - o.x()) / 1000, ay = (x1000.y() - o.y()) / 1000;
    const double bx = (y1000.x() - o.x()) / 1000, by = (y1000.y() - o.y()) / 1000;
    const double det = ax * by - bx * ay;
    // Around the drawing's box mapped: a camera's frame beyond is not shade.
    QRectF around;
    for (QPointF corner : {QPointF(-460, -310), QPointF(480, -310), QPointF(-460, 400), QPointF(480, 400)})
        around |= QRectF(o + QPointF(ax * corner.x() + bx * corner.y(), ay * corner.x() + by * corner.y()),
                         QSizeF(1, 1));
    const QRect region = around.adjusted(-12, -12, 12, 12).toAlignedRect().intersected(picture.rect());
    ShapeMatch m;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const bool shown = HalfShaded(picture.pixel(x, y), paper, shade);
            // The pixel's middle back in the drawing's units.
            const double qx = x + 0.5 - o.x(), qy = y + 0.5 - o.y();
            const bool expected = OnBall(GR_Point2d((qx * by - qy * bx) / det, (ax * qy - ay * qx) / det));
            m.shown += shown;
            m.expected += expected;
            m.both += shown && expected;
            if (shown)
                m.shownBox |= QRect(x, y, 1, 1);
            if (expected)
                m.expectedBox |= QRect(x, y, 1, 1);
        }
    return m;
}

class ShadowShapeStory : public EffectMotionShellTest, public ::testing::WithParamInterface<ShadowSlant>
{};

} // namespace effect_motion_shell

// The shadow is the drawing as the shadow's axes map it: the pill and its
// tab keep their widths along the axes, and touch where the drawing's do,
// in the view, the frame, every movie and the SWF.
TEST_P(ShadowShapeStory, the_shadow_is_the_drawing_mapped_by_its_axes_in_the_view_the_frame_the_movies_and_the_swf)
{
    ShadowSlant const& row = GetParam();
    AS_EffectLevel* level = nullptr;
    FX_DropShadow* shadow = ShadowOverBall(level);
    ASSERT_NE(shadow, nullptr);
    Choose(level, 0);
    FXUI_DropShadow* panel = ShadowPanel();
    ASSERT_NE(panel, nullptr);
    const char* const fields[] = {"_xAxisXLE", "_xAxisYLE", "_yAxisXLE", "_yAxisYLE"};
    for (std::size_t k = 0; k < 4; ++k)
        if (row.axes[k])
            Commit(panel, fields[k], row.axes[k]);
    const QRgb shade = TypeShadow(false);
    ASSERT_FALSE(HasFailure());
    if (!row.axes[0]) {
        ASSERT_EQ(shadow->m_yAxis.x, 1.0) << "the shadow leans as made";
        ASSERT_EQ(shadow->m_yAxis.y, 1.0);
    }
    // The shadow alone.
    QCheckBox* hide = panel->findChild<QCheckBox*>(QStringLiteral("_hideElements"));
    ASSERT_NE(hide, nullptr);
    hide->click();
    ASSERT_TRUE(shadow->m_hideElements);

    const VS_Matrix D = shadow->GetMatrix();
    const auto cast = [&](float x, float y) { return CastAtFirstFrame(*level, D, GR_Point2d(x, y)); };
    const auto check = [&](QImage const& picture, std::function<QPointF(VS_Vector)> const& at,
                           std::string const& name) {
        SCOPED_TRACE(name);
        DumpPicture(picture, std::string("shape-") + row.name + "-" + name);
        const ShapeMatch m = MatchShape(picture, shade, at(cast(0, 0)), at(cast(1000, 0)), at(cast(0, 1000)));
        ASSERT_GT(m.expected, 300) << "a shadow large enough to measure";
        EXPECT_NEAR(double(m.shown), double(m.expected), m.expected * 0.07)
            << "the shadow's area: " << m.shown << " pixels, the drawing mapped by the axes " << m.expected;
        EXPECT_GT(m.both, int(m.expected * 0.9)) << "the shadow covers the mapped drawing";
        const auto side = [](int a, int b) { return std::abs(a - b) <= 2; };
        EXPECT_TRUE(side(m.shownBox.left(), m.expectedBox.left()) && side(m.shownBox.right(), m.expectedBox.right())
                    && side(m.shownBox.top(), m.expectedBox.top()) && side(m.shownBox.bottom(), m.expectedBox.bottom()))
            << "the shadow's box " << m.shownBox.x() << "," << m.shownBox.y() << " " << m.shownBox.width() << "x"
            << m.shownBox.height() << ", the mapped drawing's " << m.expectedBox.x() << "," << m.expectedBox.y()
            << " " << m.expectedBox.width() << "x" << m.expectedBox.height();
    };
    check(ShownAt(0), [this](VS_Vector w) { return Device(w.x, w.y, w.z); }, "view");
    const FrameShot rendered = Render(0);
    const auto inFrame = [&](VS_Vector w) { return rendered.at(w.x, w.y, w.z); };
    check(rendered.image, inFrame, "frame");

    ASSERT_TRUE(MovieTests::ToolsPresent());
    ASSERT_TRUE(CvnOutside::HasImageMagick());
    for (MovieFormat const& format : MovieFormats()) {
        CvnTestTemp folder;
        const std::vector<QImage> decoded = ExportDecoded(format, folder);
        ASSERT_FALSE(decoded.empty()) << format.file;
        check(decoded.front(), inFrame, format.file);
    }

    CVN_REQUIRE_SWF_PLAYER();
    CvnTestTemp temp;
    const QImage played = PlayedSwf(temp, QStringLiteral("shape.swf"), 0);
    ASSERT_FALSE(played.isNull());
    check(played, inFrame, "swf");
}

INSTANTIATE_TEST_SUITE_P(EachSlant, ShadowShapeStory, ::testing::ValuesIn(ShadowSlants()),
                         [](::testing::TestParamInfo<ShadowSlant> const& info) { return std::string(info.param.name); });

namespace effect_motion_shell {

// A green arm along x over 30 frames, skinned by two bones drawn with the
// Bone tool, the second turned up with the Bone Manipulator: the arm's
// right half bends up.
AS_DopeSheetLevelObj* BentArm(EffectMotionShellTest& story, bool crossed = false)
{
    AS_DopeSheetLevelObj* arm = nullptr;
    [&] {
        arm = ExposeFirstVectorDrawing(story.set, 30);
        ASSERT_EQ(MakeFirstVectorLevelCurrent(), arm);
        CM_Palette& palette = SceneTests::PaletteOf(*story.set);
        const CM_ColorId_t green = SceneTests::AddColour(palette, 97311, CM_Rgba(30, 190, 60, 255));
        ASSERT_TRUE(AddStrokes(*story.camera->GetGrOps(), CurrentVectorDrawing(),
                               {GR_Segment2d(GR_Point2d(-1000, 0), GR_Point2d(1000, 0))}, green, 150.0f));
        // A magenta bar across its right half, when asked.
        const CM_ColorId_t magenta = SceneTests::AddColour(palette, 97312, CM_Rgba(220, 30, 200, 255));
        if (crossed) {
            ASSERT_TRUE(AddStrokes(*story.camera->GetGrOps(), CurrentVectorDrawing(),
                                   {GR_Segment2d(GR_Point2d(500, -350), GR_Point2d(500, 350))}, magenta, 100.0f));
        }
        story.FocusCamera();
        Trigger("sceneBoneDrawingTool");
        story.Drag(story.Device(-900, 0).toPoint(), story.Device(0, 0).toPoint(), 4);
        story.Drag(story.Device(0, 0).toPoint(), story.Device(900, 0).toPoint(), 4);
        ASSERT_NE(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentBoneLevelPtr(), nullptr);
        Trigger("sceneBoneManipulatorTool");
        story.Shown();
        auto* tool = dynamic_cast<SP_BoneManipulatorTool*>(story.manager->GetCurrentTool());
        ASSERT_NE(tool, nullptr);
        tool->CalcHandlePositions();
        story.Drag(story.Device(850, 0).toPoint(), story.Device(600, 600).toPoint(), 8);
        ASSERT_EQ(story.set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Rotate Bone"));
    }();
    return arm;
}

} // namespace effect_motion_shell

TEST_F(EffectMotionShellTest, a_drop_shadow_over_a_bent_arm_shades_the_bent_arm_in_the_view_the_frame_the_movie_and_the_swf)
{
    AS_DopeSheetLevelObj* arm = BentArm(*this);
    ASSERT_FALSE(HasFailure());
    // The bent arm in the frame and in the view (with a tool that draws no
    // handles over it; the view draws the bones).
    const FrameShot bent = Render(0);
    ASSERT_GT(Pixels(bent.image, BallGreen).size(), 300u);
    ASSERT_FALSE(BallGreen(bent.image.pixel(bent.at(1050, 0, 0).toPoint()))) << "the right end left the x axis";
    ASSERT_TRUE(BallGreen(bent.image.pixel(bent.at(-1050, 0, 0).toPoint())));
    FocusCamera();
    Trigger("sceneTransformTool");
    const QImage bentView = ShownAt(0);

    AS_EffectLevel* level = AddOver(arm, "addDropShadowFxElement");
    ASSERT_NE(level, nullptr);
    auto* shadow = dynamic_cast<FX_DropShadow*>(level->GetEffect());
    ASSERT_NE(shadow, nullptr);
    // Straight down and right, two fields by three, three quarters opaque.
    Choose(level, 0);
    const QRgb shade = TypeShadow(true);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(shadow->m_yAxis.x, 0.0);
    const auto shaded = [shade](QRgb p) { return ChannelDistance(p, shade) <= 12; };
    const float ox = float(shadow->m_origin.x), oy = float(shadow->m_origin.y);

    // Each picture beside its picture of the bent arm alone: the arm as
    // bent as before, and its shadow the bent arm moved by the offset, not
    // the straight one.
    const auto check = [&](QImage const& picture, QImage const& alone, std::string const& name,
                           std::function<QPointF(float, float)> const& at) {
        SCOPED_TRACE(name);
        DumpPicture(picture, "bent-" + name);
        const std::vector<QPoint> arm = Pixels(alone, BallGreen);
        const std::vector<QPoint> green = Pixels(picture, BallGreen);
        EXPECT_NEAR(double(green.size()), double(arm.size()), arm.size() * 0.08) << "the arm shows, bent";
        const QPoint offset = (at(ox, oy) - at(0, 0)).toPoint();
        int underShadow = 0;
        for (QPoint const& g : arm) {
            const QPoint p = g + offset;
            if (picture.valid(p) && (shaded(picture.pixel(p)) || BallGreen(picture.pixel(p))))
                ++underShadow;
        }
        EXPECT_GT(underShadow, int(arm.size() * 9 / 10)) << "the shadow is the bent arm, moved";
        EXPECT_GT(Pixels(picture, shaded).size(), arm.size() / 2);
        const QPoint straightEnd = (at(1050.0f + ox, oy)).toPoint();
        EXPECT_FALSE(shaded(picture.pixel(straightEnd))) << "no shadow where a straight arm's would fall";
    };
    const auto inFrame = [&](float x, float y) { return bent.at(x, y, 0); };
    check(Render(0).image, bent.image, "frame", inFrame);
    check(ShownAt(0), bentView, "view", [this](float x, float y) { return Device(x, y); });

    ASSERT_TRUE(MovieTests::ToolsPresent());
    CvnTestTemp temp;
    const QImage movie = FirstMovieFrame(temp);
    ASSERT_FALSE(movie.isNull());
    check(movie, bent.image, "movie", inFrame);

    CVN_REQUIRE_SWF_PLAYER();
    const QImage played = PlayedSwf(temp, QStringLiteral("arm.swf"), 0);
    ASSERT_FALSE(played.isNull());
    check(played, bent.image, "swf", inFrame);
}

// A bar across the bent half of the arm, bent with it: in the SWF the
// shadow is one flat shade where the bar crosses the arm, as in the frame.
TEST_F(EffectMotionShellTest, a_drop_shadow_over_a_bent_drawing_in_the_swf_is_one_flat_shade_where_its_strokes_cross)
{
    AS_DopeSheetLevelObj* arm = BentArm(*this, true);
    ASSERT_FALSE(HasFailure());
    FocusCamera();
    Trigger("sceneTransformTool");
    AS_EffectLevel* level = AddOver(arm, "addDropShadowFxElement");
    ASSERT_NE(level, nullptr);
    Choose(level, 0);
    const QRgb shade = TypeShadow(true);
    ASSERT_FALSE(HasFailure());
    const FrameShot rendered = Render(0);
    ASSERT_FALSE(BallGreen(rendered.image.pixel(rendered.at(1050, 0, 0).toPoint()))) << "the arm is bent";
    CVN_REQUIRE_SWF_PLAYER();
    CvnTestTemp temp;
    const QImage played = PlayedSwf(temp, QStringLiteral("crossed.swf"), 0);
    ASSERT_FALSE(played.isNull());
    DumpPicture(rendered.image, "crossed-shadow-frame");
    DumpPicture(played, "crossed-shadow-swf");
    ExpectFlatAsTheFrame(rendered.image, played, shade);
}

namespace effect_motion_shell {

// The pixels two or more pixels inside a shape of one colour (the whole
// 5 x 5 square around them that colour or nearly), and those of them not
// exactly it.
struct Body
{
    int inside = 0;
    int off = 0;
};

Body BodyOf(QImage const& image, QRgb colour)
{
    const auto near = [&](int x, int y) { return ChannelDistance(image.pixel(x, y), colour) < 20; };
    Body body;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x) {
            bool inside = true;
            for (int dy = -2; dy <= 2 && inside; ++dy)
                for (int dx = -2; dx <= 2 && inside; ++dx)
                    inside = near(x + dx, y + dy);
            if (!inside)
                continue;
            ++body.inside;
            body.off += (image.pixel(x, y) & 0xffffffu) != (colour & 0xffffffu) ? 1 : 0;
        }
    return body;
}

} // namespace effect_motion_shell

// The arm bent by its bones is one flat green, as it is unbent: in the
// view, the frame, the lossless movies decoded by ffmpeg and ImageMagick
// and the SWF the independent player draws.
TEST_F(EffectMotionShellTest, a_solid_arm_bent_by_bones_is_one_flat_green_in_the_view_the_frame_the_movies_and_the_swf)
{
    AS_DopeSheetLevelObj* arm = BentArm(*this);
    ASSERT_NE(arm, nullptr);
    ASSERT_FALSE(HasFailure());
    FocusCamera();
    Trigger("sceneTransformTool");
    const QRgb green = qRgb(30, 190, 60);
    const FrameShot bent = Render(0);
    ASSERT_FALSE(BallGreen(bent.image.pixel(bent.at(1050, 0, 0).toPoint()))) << "the right end left the x axis";
    ASSERT_TRUE(BallGreen(bent.image.pixel(bent.at(-900, 0, 0).toPoint()))) << "the left half stays";
    const auto check = [&](QImage const& picture, std::string const& name) {
        SCOPED_TRACE(name);
        DumpPicture(picture, "flat-" + name);
        const Body body = BodyOf(picture, green);
        EXPECT_GT(body.inside, 1000) << "the arm's body shows";
        EXPECT_EQ(body.off, 0) << body.off << " of the " << body.inside
                               << " pixels inside the bent arm are not its green";
    };
    check(bent.image, "frame");
    check(ShownAt(0), "view");

    ASSERT_TRUE(MovieTests::ToolsPresent());
    ASSERT_TRUE(CvnOutside::HasImageMagick());
    for (MovieFormat const& format : MovieFormats()) {
        if (format.codec && std::string(format.codec) != "qtrle")
            continue;
        CvnTestTemp folder;
        const std::vector<QImage> decoded = ExportDecoded(format, folder);
        ASSERT_FALSE(decoded.empty()) << format.file;
        check(decoded.front(), format.file);
    }

    CVN_REQUIRE_SWF_PLAYER();
    CvnTestTemp temp;
    const QImage played = PlayedSwf(temp, QStringLiteral("flat.swf"), 0);
    ASSERT_FALSE(played.isNull());
    check(played, "swf");
}

namespace effect_motion_shell {

AS_BitmapLevelObj* ExposedPicture(EffectMotionShellTest& story, QString const& path, QString const& name,
                                  unsigned depth);

// A picture ImageMagick draws at test time (a polygon in the colour on a
// clear 720 x 480 canvas, which the element's box spreads wider than the
// camera's field), read by the program's own reader into a new
// picture element shown for 30 frames; null (the failure said) when either
// fails.
AS_BitmapLevelObj* OutsidePicture(EffectMotionShellTest& story, CvnTestTemp& folder, QString const& name,
                                  QString const& colour, QString const& polygon)
{
    const QString path = folder.file(name);
    EXPECT_EQ(QProcess::execute(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("720x480"),
                                                            QStringLiteral("xc:none"), QStringLiteral("-fill"), colour,
                                                            QStringLiteral("-draw"), QStringLiteral("polygon ") + polygon,
                                                            path}),
              0);
    return ExposedPicture(story, path, name, 32);
}

// The picture file read at the depth into a new picture element shown for
// 30 frames; null (the failure said) when the reader fails.
AS_BitmapLevelObj* ExposedPicture(EffectMotionShellTest& story, QString const& path, QString const& name,
                                  unsigned depth)
{
    BM_Bitmap* bitmap = BM_System::GetInstance()->Load(PL_FileSpec(UT_String(path)), depth, false);
    EXPECT_NE(bitmap, nullptr) << name.toStdString();
    if (!bitmap)
        return nullptr;
    CDopeSheetObj* scene = story.set->GetCurrentDopeSheet();
    AS_BitmapLevelObj* level = AS_BitmapLevelObj::BuildLevel(UT_String(name), scene->GetNextLevelId());
    level->GetCommon()->InsertDrawing(1)->SetDrawingObj(new GR_BitmapDrawingObj(new BM_QVXBitmap(bitmap)));
    level->SetCellDrawingId(1, 0, 30);
    scene->AddLevel(level);
    return level;
}

} // namespace effect_motion_shell

namespace effect_motion_shell {

// The elements on one new peg, a Drop Shadow over the peg from the Element
// menu with Hide Elements: the shade its panel was given.
QRgb ShadowOverOnePeg(EffectMotionShellTest& story, std::vector<AS_DopeSheetLevelObj*> const& elements)
{
    QRgb shade = 0;
    [&] {
        AS_SPCompositionOrder* order = story.order;
        story.Choose(elements.front(), 0);
        story.InTimeline("addPegReparent");
        AS_DopeSheetLevelObj* rig = order->GetParent(elements.front());
        ASSERT_NE(dynamic_cast<AS_PegLevelBase*>(rig), nullptr);
        for (AS_DopeSheetLevelObj* element : elements) {
            if (order->GetParent(element) != rig) {
                ASSERT_TRUE(order->ChangeParent(order->GetIdxFromLevelId(element->GetLevelId()),
                                                order->GetIdxFromLevelId(rig->GetLevelId())));
            }
            ASSERT_EQ(order->GetParent(element), rig);
        }
        story.FocusCamera();
        Trigger("sceneTransformTool");
        AS_EffectLevel* level = story.AddOver(rig, "addDropShadowFxElement");
        ASSERT_NE(level, nullptr);
        auto* shadow = dynamic_cast<FX_DropShadow*>(level->GetEffect());
        ASSERT_NE(shadow, nullptr);
        story.Choose(level, 0);
        shade = TypeShadow(true);
        ASSERT_FALSE(story.HasFailure());
        QCheckBox* hide = ShadowPanel()->findChild<QCheckBox*>(QStringLiteral("_hideElements"));
        ASSERT_NE(hide, nullptr);
        hide->click();
        ASSERT_TRUE(shadow->m_hideElements);
    }();
    return shade;
}

// The scene's first frame and its SWF the independent player draws: the
// frame's shadow is one shade, overlaps and all; the SWF's the same shade
// where the frame's is, and none where it is not.
void ExpectTheShadowOnceAsTheFrame(EffectMotionShellTest& story, std::string const& name, QRgb shade)
{
    const QImage frame = story.Render(0).image;
    CVN_REQUIRE_SWF_PLAYER();
    CvnTestTemp temp;
    const QImage played = story.PlayedSwf(temp, QString::fromStdString(name + ".swf"), 0);
    ASSERT_FALSE(played.isNull());
    DumpPicture(frame, name + "-shadow-frame");
    DumpPicture(played, name + "-shadow-swf");
    const QRgb paper = qRgb(255, 255, 255);
    int shaded = 0, darker = 0, stray = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb f = frame.pixel(x, y), p = played.pixel(x, y);
            shaded += ChannelDistance(f, shade) <= 6 ? 1 : 0;
            darker += qGray(f) < qGray(shade) - 6 ? 1 : 0;
            stray += ChannelDistance(f, paper) <= 6 && ChannelDistance(p, shade) <= 12 ? 1 : 0;
        }
    ASSERT_GT(shaded, 2000) << "the shadow shows in the frame";
    EXPECT_EQ(darker, 0) << "the frame shades the overlap once";
    EXPECT_LT(stray, shaded / 50) << stray << " pixels shaded in the swf are paper in the frame";
    ExpectFlatAsTheFrame(frame, played, shade);
}

} // namespace effect_motion_shell

// Two pictures over each other on one peg under a Drop Shadow: the SWF the
// independent player draws shades their shadow once, where they overlap
// too, as the frame does (the shadow keeps a picture's box).
TEST_F(EffectMotionShellTest, a_drop_shadow_over_overlapping_pictures_in_the_swf_is_one_flat_shade_as_in_the_frame)
{
    ASSERT_TRUE(CvnOutside::HasImageMagick());
    CvnTestTemp pictures;
    AS_BitmapLevelObj* first = OutsidePicture(*this, pictures, QStringLiteral("first.png"),
                                              QStringLiteral("rgb(230,120,20)"), QStringLiteral("250,190 390,170 410,330 250,330"));
    AS_BitmapLevelObj* second = OutsidePicture(*this, pictures, QStringLiteral("second.png"),
                                               QStringLiteral("rgb(20,60,200)"), QStringLiteral("330,210 490,170 490,290 350,310"));
    ASSERT_TRUE(first && second);
    // Smaller than their 5000-unit boxes, apart, the second turned: the
    // boxes overlap at a corner.
    first->SetElementScaleNS(0.3);
    first->SetElementScaleEW(0.3);
    first->SetElementOffsetEW(-400.0);
    second->SetElementScaleNS(0.25);
    second->SetElementScaleEW(0.25);
    second->SetElementOffsetEW(450.0);
    second->SetElementOffsetNS(300.0);
    second->SetElementRotationAngle(20.0);
    const QRgb shade = ShadowOverOnePeg(*this, {first, second});
    ASSERT_FALSE(HasFailure());

    ExpectTheShadowOnceAsTheFrame(*this, "pictures", shade);
}

// A picture over a thick stroke of a drawing, both on one peg under a Drop
// Shadow: in the SWF the shadow is one flat shade where they overlap, as in
// the frame.
TEST_F(EffectMotionShellTest, a_drop_shadow_over_a_picture_and_a_drawing_it_overlaps_in_the_swf_is_one_flat_shade_as_in_the_frame)
{
    ASSERT_TRUE(CvnOutside::HasImageMagick());
    AS_DopeSheetLevelObj* drawing = ExposeFirstVectorDrawing(set, 30);
    ASSERT_EQ(MakeFirstVectorLevelCurrent(), drawing);
    CM_Palette& palette = SceneTests::PaletteOf(*set);
    const CM_ColorId_t green = SceneTests::AddColour(palette, 97321, CM_Rgba(30, 190, 60, 255));
    // Down and across to the right, under the picture's lower left.
    ASSERT_TRUE(AddStrokes(*camera->GetGrOps(), CurrentVectorDrawing(),
                           {GR_Segment2d(GR_Point2d(-900, 500), GR_Point2d(-900, -400)),
                            GR_Segment2d(GR_Point2d(-900, -400), GR_Point2d(300, -400))},
                           green, 200.0f));
    CvnTestTemp pictures;
    AS_BitmapLevelObj* picture = OutsidePicture(*this, pictures, QStringLiteral("picture.png"),
                                                QStringLiteral("rgb(230,120,20)"), QStringLiteral("250,190 390,170 410,330 250,330"));
    ASSERT_NE(picture, nullptr);
    picture->SetElementScaleNS(0.3);
    picture->SetElementScaleEW(0.3);
    picture->SetElementOffsetEW(200.0);
    picture->SetElementRotationAngle(-15.0);
    const QRgb shade = ShadowOverOnePeg(*this, {drawing, picture});
    ASSERT_FALSE(HasFailure());

    ExpectTheShadowOnceAsTheFrame(*this, "mixed", shade);
}

// A palette PNG ImageMagick makes (a red L, a half-clear red block at its
// top right, the rest clear), imported as File > Import Files... reads it,
// over a thick green band across the drawing: the Camera View shows the
// band and the paper through the clear parts, and the block blended over
// them, as the exported frame does.
TEST_F(EffectMotionShellTest, an_imported_pictures_clear_parts_show_what_is_behind_them_in_the_view_as_in_the_frame)
{
    ASSERT_TRUE(CvnOutside::HasImageMagick());
    AS_DopeSheetLevelObj* drawing = ExposeFirstVectorDrawing(set, 30);
    ASSERT_EQ(MakeFirstVectorLevelCurrent(), drawing);
    CM_Palette& palette = SceneTests::PaletteOf(*set);
    const CM_ColorId_t green = SceneTests::AddColour(palette, 97322, CM_Rgba(30, 190, 60, 255));
    ASSERT_TRUE(AddStrokes(*camera->GetGrOps(), CurrentVectorDrawing(),
                           {GR_Segment2d(GR_Point2d(-1400, 0), GR_Point2d(1400, 0))}, green, 260.0f));
    CvnTestTemp folder;
    const QString path = folder.file(QStringLiteral("corner.png"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("convert"),
                                {QStringLiteral("-size"), QStringLiteral("240x160"), QStringLiteral("xc:none"),
                                 QStringLiteral("-fill"), QStringLiteral("rgb(220,20,30)"), QStringLiteral("-draw"),
                                 QStringLiteral("rectangle 20,20 60,140"), QStringLiteral("-draw"),
                                 QStringLiteral("rectangle 20,110 200,140"), QStringLiteral("-fill"),
                                 QStringLiteral("rgba(220,20,30,0.5)"), QStringLiteral("-draw"),
                                 QStringLiteral("rectangle 130,20 200,90"), path}),
              0);
    // Depth 0, as File > Import Files... reads pictures.
    AS_BitmapLevelObj* level = ExposedPicture(*this, path, QStringLiteral("corner.png"), 0);
    ASSERT_NE(level, nullptr);
    level->SetElementScaleNS(0.4);
    level->SetElementScaleEW(0.4);

    const FrameShot frame = Render(0);
    const QImage shown = ShownAt(0);
    DumpPicture(frame.image, "clear-picture-frame");
    DumpPicture(shown, "clear-picture-view");
    const QRgb red = qRgb(220, 20, 30), paper = qRgb(255, 255, 255), band = qRgb(30, 190, 60);
    // Away from edges in the frame, the view shows the frame's colour.
    const auto even = [&frame](QPoint p) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                if (!frame.image.rect().contains(q) || ChannelDistance(frame.image.pixel(q), frame.image.pixel(p)) > 6)
                    return false;
            }
        return true;
    };
    int reds = 0, bands = 0, papers = 0, blends = 0, differ = 0, compared = 0;
    for (int y = -1400; y <= 1400; y += 40)
        for (int x = -2000; x <= 2000; x += 40) {
            const QPoint f = frame.at(float(x), float(y), 0).toPoint();
            const QPoint v = Device(float(x), float(y)).toPoint();
            // The view draws the chosen peg's pivot at the centre.
            const bool pivot = std::abs(x) < 240 && std::abs(y) < 240;
            if (pivot || !even(f) || !shown.rect().adjusted(4, 4, -4, -4).contains(v))
                continue;
            const QRgb want = frame.image.pixel(f), got = shown.pixel(v);
            ++compared;
            reds += ChannelDistance(want, red) <= 8 ? 1 : 0;
            bands += ChannelDistance(want, band) <= 8 ? 1 : 0;
            papers += ChannelDistance(want, paper) <= 8 ? 1 : 0;
            const bool blend = ChannelDistance(want, red) > 30 && ChannelDistance(want, paper) > 30
                               && ChannelDistance(want, band) > 30;
            blends += blend ? 1 : 0;
            if (ChannelDistance(want, got) > 16) {
                if (differ < 5)
                    ADD_FAILURE() << "at (" << x << ", " << y << ") the frame has " << std::hex << want
                                  << ", the view " << got;
                ++differ;
            }
        }
    ASSERT_GT(compared, 500);
    // Points of the picture found in each image from the L's red box
    // (picture pixels 20 to 200 across, 20 to 140 down).
    const auto inPicture = [&](QImage const& image, double u, double w) {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (ChannelDistance(image.pixel(x, y), red) <= 8)
                    box |= QRect(x, y, 1, 1);
        return image.pixel(int(box.left() + (u - 20) / 180 * box.width()),
                           int(box.top() + (w - 20) / 120 * box.height()));
    };
    const auto over = [&](QRgb under) {
        return qRgb((qRed(red) + qRed(under)) / 2, (qGreen(red) + qGreen(under)) / 2, (qBlue(red) + qBlue(under)) / 2);
    };
    struct Spot
    {
        const char* name;
        double u, w;
        QRgb colour;
    };
    for (const Spot& spot : {Spot{"clear over the band", 95, 80, band}, Spot{"clear over the paper", 95, 30, paper},
                             Spot{"half-clear over the paper", 165, 30, over(paper)},
                             Spot{"half-clear over the band", 165, 80, over(band)}}) {
        EXPECT_LE(ChannelDistance(inPicture(frame.image, spot.u, spot.w), spot.colour), 10) << spot.name << " in the frame";
        EXPECT_LE(ChannelDistance(inPicture(shown, spot.u, spot.w), spot.colour), 10) << spot.name << " in the view";
    }
    EXPECT_GT(reds, 20) << "the L shows";
    EXPECT_GT(bands, 20) << "the band shows";
    EXPECT_GT(papers, 20) << "the paper shows";
    EXPECT_GT(blends, 10) << "the half-clear block blends over the paper and the band";
    EXPECT_EQ(differ, 0) << differ << " of " << compared << " points differ from the frame";
}

// Each effect over the bent arm: the arm stays bent, where the bones put
// it, in the view, the frame, the movie and the SWF.
class EffectOverBonesStory : public EffectMotionStory
{};

TEST_P(EffectOverBonesStory, the_arm_stays_bent_in_the_view_the_frame_the_movie_and_the_swf)
{
    EffectCase const& row = GetParam();
    AS_DopeSheetLevelObj* arm = BentArm(*this);
    ASSERT_FALSE(HasFailure());
    FocusCamera();
    Trigger("sceneTransformTool");
    const FrameShot alone = Render(0);
    const QPointF bentInFrame = Middle(alone.image, BallGreen);
    const QPointF bentInView = Middle(ShownAt(0), BallGreen);
    // The bend lifts the arm's middle off the x axis.
    ASSERT_LT(bentInFrame.y(), alone.at(0, 0, 0).y() - 5.0);

    // A particle effect over a skinned drawing stays in the skeleton's
    // group with the drawing as its template; any other holds the drawing.
    AS_EffectLevel* level = AddEffect(arm, row.action);
    ASSERT_NE(level, nullptr);
    FX_Base* effect = level->GetEffect();
    ASSERT_NE(effect, nullptr);
    if (!dynamic_cast<FX_WeatherEffect*>(effect)) {
        EXPECT_EQ(order->GetParent(arm), level);
    }
    row.tune(*effect);
    const QPointF offset = row.offset(*effect, -level->GetStartFrame());
    const QPointF frameShift = alone.at(float(offset.x()), float(offset.y()), 0) - alone.at(0, 0, 0);
    const QPointF viewShift = Device(float(offset.x()), float(offset.y())) - Device(0, 0);
    const auto check = [&](QImage const& picture, QPointF expected, QPointF straightEnd, std::string const& name,
                           double tolerance) {
        SCOPED_TRACE(name);
        DumpPicture(picture, std::string("bones-") + row.name + "-" + name);
        const QPointF middle = Middle(picture, BallGreen);
        EXPECT_LT(Distance(middle, expected), tolerance)
            << "the arm's middle at " << Text(middle) << ", bent it is at " << Text(expected);
        EXPECT_FALSE(BallGreen(picture.pixel(straightEnd.toPoint()))) << "no arm where a straight one would end";
    };
    check(Render(0).image, bentInFrame + frameShift, alone.at(1050.0f + float(offset.x()), float(offset.y()), 0),
          "frame", 1.5);
    check(ShownAt(0), bentInView + viewShift, Device(1050.0f + float(offset.x()), float(offset.y())), "view", 1.5);

    ASSERT_TRUE(MovieTests::ToolsPresent());
    CvnTestTemp temp;
    const QImage movie = FirstMovieFrame(temp);
    ASSERT_FALSE(movie.isNull());
    const QPointF straightEnd = alone.at(1050.0f + float(offset.x()), float(offset.y()), 0);
    check(movie, bentInFrame + frameShift, straightEnd, "movie", 2.0);

    CVN_REQUIRE_SWF_PLAYER();
    const QImage played = PlayedSwf(temp, QStringLiteral("arm.swf"), 0);
    ASSERT_FALSE(played.isNull());
    check(played, bentInFrame + frameShift, straightEnd, "swf", 3.0);
}

INSTANTIATE_TEST_SUITE_P(EachEffect, EffectOverBonesStory, ::testing::ValuesIn(EffectCases()),
                         [](::testing::TestParamInfo<EffectCase> const& info) { return std::string(info.param.name); });

TEST_F(EffectMotionShellTest, disable_all_effects_draws_the_bent_arm_bent_and_sharp_and_turning_it_off_brings_the_blur_back)
{
    AS_DopeSheetLevelObj* arm = BentArm(*this);
    ASSERT_FALSE(HasFailure());
    FocusCamera();
    Trigger("sceneTransformTool");
    const QImage plain = ShownAt(0);
    const QRgb paper = qRgb(255, 255, 255), green = qRgb(30, 190, 60);
    const auto soft = [&](QImage const& picture) {
        return Pixels(picture, [&](QRgb p) { return Between(p, paper, green); }).size();
    };
    const std::size_t sharp = soft(plain);
    const std::size_t armSize = Pixels(plain, BallGreen).size();

    AS_EffectLevel* level = AddOver(arm, "addBlurFxElement");
    ASSERT_NE(level, nullptr);
    auto& blur = dynamic_cast<FX_BlurEffect&>(*level->GetEffect());
    for (auto const& key : blur.GetRadiusFunction()->GetPointList())
        blur.GetRadiusFunction()->MakeKeyPoint(int(key->GetFrame()), 6.0, false, 0.0, true);
    // The blur chosen, as it is once added.
    Choose(level, 0);
    const QImage blurred = Shown();
    ASSERT_GT(soft(blurred), sharp + 100) << "the view blurs the arm";

    // View > Disable All Effects: the arm bent as it was and sharp, though
    // the blur is the element chosen; the camera frames it as before.
    Trigger("sceneDisableAllEffects");
    const QImage off = Shown();
    DumpPicture(off, "disabled-chosen");
    EXPECT_LE(soft(off), sharp + 10) << "no blur";
    EXPECT_NEAR(double(Pixels(off, BallGreen).size()), double(armSize), armSize * 0.03) << "the arm as before";
    EXPECT_TRUE(BallGreen(off.pixel(Device(-1050, 0).toPoint())));
    EXPECT_FALSE(BallGreen(off.pixel(Device(1050, 0).toPoint()))) << "still bent";
    const QImage offPlain = ShownAt(0);
    EXPECT_LT(shell_view::Differing(offPlain, plain), 20) << "the picture before the blur, bones, pose and camera";
    DumpPicture(offPlain, "disabled");

    // Turned off again: the blur is back, on the bent arm.
    Trigger("sceneDisableAllEffects");
    Choose(level, 0);
    const QImage back = Shown();
    DumpPicture(back, "enabled-again");
    EXPECT_GT(soft(back), sharp + 100);
    EXPECT_FALSE(BallGreen(back.pixel(Device(1050, 0).toPoint())));
}

// View > Disable All Effects over each effect on the bouncing ball: the
// view draws the ball as it was before the effect, where its keys put it
// at each frame, and turning it off brings the effect back.
class DisableAllEffectsStory : public EffectMotionStory
{};

TEST_P(DisableAllEffectsStory, the_view_draws_the_ball_as_without_the_effect_and_brings_the_effect_back)
{
    EffectCase const& row = GetParam();
    BouncingBall();
    ASSERT_FALSE(HasFailure());
    std::vector<QImage> plain;
    for (int frame : row.frames)
        plain.push_back(ShownAt(frame));
    AS_EffectLevel* level = AddOverBall(row.action);
    ASSERT_NE(level, nullptr);
    FX_Base* effect = level->GetEffect();
    ASSERT_NE(effect, nullptr);
    row.tune(*effect);
    if (auto* colours = dynamic_cast<FX_ColorTransform*>(effect)) {
        // A colour transform that shows: the green dimmed, blue added.
        for (auto const& key : colours->GetChannel(FX_ColorTransform::eGreenMultiplier)->GetPointList())
            colours->GetChannel(FX_ColorTransform::eGreenMultiplier)
                ->MakeKeyPoint(int(key->GetFrame()), 0.2, false, 0.0, true);
        for (auto const& key : colours->GetChannel(FX_ColorTransform::eBlueAddend)->GetPointList())
            colours->GetChannel(FX_ColorTransform::eBlueAddend)
                ->MakeKeyPoint(int(key->GetFrame()), 150.0, false, 0.0, true);
    }
    std::vector<QImage> withEffect;
    int shown = 0;
    for (std::size_t k = 0; k < row.frames.size(); ++k) {
        withEffect.push_back(ShownAt(row.frames[k]));
        shown = std::max(shown, shell_view::Differing(withEffect.back(), plain[k]));
    }
    ASSERT_GT(shown, 200) << "the view shows the effect";

    Trigger("sceneDisableAllEffects");
    for (std::size_t k = 0; k < row.frames.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(row.frames[k] + 1));
        const QImage off = ShownAt(row.frames[k]);
        DumpPicture(off, std::string("disabled-") + row.name + "-" + std::to_string(row.frames[k] + 1));
        EXPECT_LT(shell_view::Differing(off, plain[k]), 20) << "the ball as it was before the effect";
    }

    Trigger("sceneDisableAllEffects");
    for (std::size_t k = 0; k < row.frames.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(row.frames[k] + 1));
        EXPECT_LT(shell_view::Differing(ShownAt(row.frames[k]), withEffect[k]), 20) << "the effect back";
    }
}

INSTANTIATE_TEST_SUITE_P(EachEffect, DisableAllEffectsStory, ::testing::ValuesIn(EffectCases()),
                         [](::testing::TestParamInfo<EffectCase> const& info) { return std::string(info.param.name); });

TEST_F(EffectMotionShellTest, every_movie_format_shows_the_blurred_ball_where_the_frame_does_at_each_frame)
{
    BouncingBall();
    ASSERT_FALSE(HasFailure());
    AS_EffectLevel* level = AddOverBall("addBlurFxElement");
    ASSERT_NE(level, nullptr);
    auto& blur = dynamic_cast<FX_BlurEffect&>(*level->GetEffect());
    for (auto const& key : blur.GetRadiusFunction()->GetPointList())
        blur.GetRadiusFunction()->MakeKeyPoint(int(key->GetFrame()), 4.0, false, 0.0, true);
    std::vector<QPointF> inFrame;
    for (int frame : kFrames)
        inFrame.push_back(Middle(Render(frame).image, BallGreen));
    ASSERT_TRUE(MovieTests::ToolsPresent());
    // The QuickTime movie in its own codec and in H.264 (chosen behind
    // Customize, as a user does), the AVI movie and the pictures, of the
    // whole movie.
    for (MovieFormat const& format : MovieFormats()) {
        SCOPED_TRACE(format.file);
        CvnTestTemp folder;
        const std::vector<QImage> decoded = ExportDecoded(format, folder, "fullMovie");
        ASSERT_GE(decoded.size(), std::size_t(kFrames.back() + 1));
        for (std::size_t k = 0; k < kFrames.size(); ++k) {
            const QPointF shown = Middle(decoded[std::size_t(kFrames[k])], BallGreen);
            EXPECT_LT(Distance(shown, inFrame[k]), 1.5)
                << "frame " << kFrames[k] + 1 << ": the movie shows the ball at " << Text(shown) << ", the frame at "
                << Text(inFrame[k]);
        }
    }
}
