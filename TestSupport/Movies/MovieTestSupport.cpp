/*
 * Fills projects with known scenes and runs outside tools to inspect the movies written from them.
 * The two fill functions build levels through the SceneTests helpers and hang one box on a turning
 * peg, so that the picture changes from frame to frame. On the checking side, Run collects a
 * tool's standard output, which ProbeMovie parses as JSON and the decoders cut into pictures or
 * samples. A tool that fails gives empty output, and this travels on as an empty probe or list and
 * not as an error, so a test must check counts before it compares contents.
 */
#include "TestSupport/Movies/MovieTestSupport.h"

#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QDir>
#include <QFont>
#include <QPainterPath>
#include <QPolygonF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace MovieTests {

bool ToolsPresent()
{
    // Only the presence of the programs on the search path is checked; none of them is started.
    for (const char* tool : {"ffmpeg", "ffprobe", "sox"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

// A failure and a successful run that prints nothing look the same to the caller: both give an
// empty array.
QByteArray Run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(timeoutMs) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

QString SoundFile(const QString& folder)
{
    return folder + QStringLiteral("/tone.wav");
}

// The ASSERT macros return from this function only. The caller carries on after a failure unless
// it checks for one itself, for example with HasFatalFailure.
void FillProject(CAnimationSetObj& project, int width, int height, const QString& folder, bool withSound)
{
    project.SettingsChanged(kFrameRate, width, height);
    // A current scene is kept, otherwise the first existing one is made current, and one is added
    // only when the project has none. The levels below are added to whatever that scene already
    // holds.
    if (!project.GetCurrentDopeSheet())
        project.SetCurrentDopeSheet(project.GetDopeSheetCount() > 0 ? project.GetDopeSheetAt(0)
                                                                    : project.AddDopeSheet(UT_String("Scene")));
    CDopeSheetObj* scene = project.GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    // The size reaches only a camera added here; one that is already present is left as it is.
    if (!scene->GetCurrentCamera())
        scene->AddDefaultCamera(width, height);
    CM_Palette& palette = SceneTests::PaletteOf(project);
    const CM_ColorId_t sky = SceneTests::AddColour(palette, 8101, CM_Rgba(40, 90, 200, 255));
    const CM_ColorId_t body = SceneTests::AddColour(palette, 8102, CM_Rgba(230, 160, 20, 255));
    const CM_ColorId_t mark = SceneTests::AddColour(palette, 8103, CM_Rgba(200, 20, 60, 255));

    GR_VectorDrawingObj* backdrop = SceneTests::NewDrawing();
    // The box is 40,000 units wide, eight times the 5000 that the camera spans, so it covers the
    // picture for any height up to eight times the width.
    SceneTests::AddFilledBox(*backdrop, GR_Box2d(GR_Point2d(-20000, -20000), GR_Point2d(20000, 20000)), sky);
    SceneTests::AddDrawnLevel(*scene, UT_String("Backdrop"), backdrop, -50, kFrames);

    // The keys sit on frame 0 and frame 47, the last of the 48, so the turn lasts the whole scene:
    // 120 degrees over 47 steps, about 2.55 a frame on average.
    SceneTests::AddToScene(*scene, "peg Move: rot 0=0 47=120");
    GR_VectorDrawingObj* moving = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*moving, GR_Box2d(GR_Point2d(200, -300), GR_Point2d(1400, 300)), body);
    AS_DopeSheetLevelObj* turned = SceneTests::AddDrawnLevel(*scene, UT_String("Turned"), moving, 0, kFrames);
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    // The peg is fetched by the name given in the text above, so the two strings must be changed
    // together.
    AS_DopeSheetLevelObj* peg = SceneTests::LevelNamed(*scene, "Move");
    ASSERT_NE(peg, nullptr);
    // ChangeParent takes positions in the composition order, not level ids. Both are looked up
    // here, once the box and the peg are in the scene.
    order.ChangeParent(order.GetIdxFromLevelId(turned->GetLevelId()), order.GetIdxFromLevelId(peg->GetLevelId()));

    GR_VectorDrawingObj* top = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*top, GR_Box2d(GR_Point2d(-900, -900), GR_Point2d(-300, -300)), mark);
    SceneTests::AddDrawnLevel(*scene, UT_String("Mark"), top, 50, kFrames);

    if (!withSound)
        return;
    const QString wav = SoundFile(folder);
    QProcess sox;
    // With no input file (-n), synth generates the tone itself. At 24 frames a second 1.98 s is
    // 47.52 frames, so the sound ends inside the 48. A volume of 0.5 leaves about 6 dB below full
    // scale.
    sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                      QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                      QStringLiteral("16"), wav, QStringLiteral("synth"), QStringLiteral("1.98"),
                                      QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"),
                                      QStringLiteral("0.5")});
    // The wait also fails when sox cannot be started, so one check covers a missing tool, a
    // timeout and an error exit.
    ASSERT_TRUE(sox.waitForFinished(30000) && sox.exitCode() == 0) << "sox made no sound";
    AS_SoundLevel* sound = AS_SoundLevel::BuildLevel(UT_String("Tone"), scene->GetNextLevelId());
    scene->AddLevel(sound);
    ASSERT_NE(sound->Import(PL_FileSpec(UT_String(wav)), 0), 0) << "the WAV is on the sound level";
}

void FillAsymmetricScene(CAnimationSetObj& project, int width, int height, int frames)
{
    project.SettingsChanged(kFrameRate, width, height);
    if (!project.GetCurrentDopeSheet())
        project.SetCurrentDopeSheet(project.GetDopeSheetCount() > 0 ? project.GetDopeSheetAt(0)
                                                                    : project.AddDopeSheet(UT_String("Scene")));
    CDopeSheetObj* scene = project.GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    if (!scene->GetCurrentCamera())
        scene->AddDefaultCamera(width, height);
    // The camera spans 5000 units across, y up, its centre at the origin.
    const double halfWidth = 2500.0, halfHeight = 2500.0 * height / width;
    CM_Palette& palette = SceneTests::PaletteOf(project);
    const CM_ColorId_t pale = SceneTests::AddColour(palette, 8201, CM_Rgba(250, 240, 205, 255));
    const CM_ColorId_t red = SceneTests::AddColour(palette, 8202, CM_Rgba(215, 30, 40, 255));
    const CM_ColorId_t blue = SceneTests::AddColour(palette, 8203, CM_Rgba(25, 35, 150, 255));
    const CM_ColorId_t green = SceneTests::AddColour(palette, 8204, CM_Rgba(40, 170, 60, 255));
    // The count must not be negative, since the conversion to unsigned would turn it into a huge
    // length.
    const auto held = unsigned(frames);

    GR_VectorDrawingObj* backdrop = SceneTests::NewDrawing();
    SceneTests::AddFilledBox(*backdrop, GR_Box2d(GR_Point2d(-20000, -20000), GR_Point2d(20000, 20000)), pale);
    SceneTests::AddDrawnLevel(*scene, UT_String("Backdrop"), backdrop, -50, held);

    GR_VectorDrawingObj* corner = SceneTests::NewDrawing();
    // At 1920 x 1080 the box runs from -2250 to -1250 across and from about 633 to 1266 up, wholly
    // in the upper left quarter.
    SceneTests::AddFilledBox(*corner,
                             GR_Box2d(GR_Point2d(-halfWidth * 0.9, halfHeight * 0.45),
                                      GR_Point2d(-halfWidth * 0.5, halfHeight * 0.9)),
                             red);
    SceneTests::AddDrawnLevel(*scene, UT_String("Corner"), corner, 10, held);

    // The letters' outlines from a font, laid along the bottom from the
    // left; each closed part is filled (their holes too).
    QPainterPath letters;
    // Qt substitutes another font when this one is not installed. The scaling below still gives
    // the same text height, but shapes and widths can then differ between machines. Fonts also
    // need a running QGuiApplication.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(100);
    letters.addText(0, 0, font, QStringLiteral("CELV"));
    const QRectF bounds = letters.boundingRect();
    const double letterHeight = halfHeight * 0.35;
    const double scale = letterHeight / bounds.height();
    GR_VectorDrawingObj* text = SceneTests::NewDrawing();
    for (const QPolygonF& part : letters.toSubpathPolygons()) {
        std::vector<GR_Point2d> points;
        for (const QPointF& p : part)
            points.emplace_back(-halfWidth * 0.6 + (p.x() - bounds.left()) * scale,
                                -halfHeight * 0.9 + (bounds.bottom() - p.y()) * scale);
        // A closed outline repeats its first point at the end. It is dropped so that the outline
        // has no edge of zero length, and what has fewer than three points left encloses no area
        // and is skipped.
        if (points.size() > 2 && points.front() == points.back())
            points.pop_back();
        if (points.size() > 2)
            SceneTests::AddFilledOutline(*text, points.data(), int(points.size()), blue);
    }
    SceneTests::AddDrawnLevel(*scene, UT_String("Letters"), text, 20, held);

    // For 24 frames the second key falls on frame 23, the last one. For a single frame the maximum
    // moves it to frame 1, so that the two keys never share frame 0.
    SceneTests::AddToScene(*scene, "peg Swing: rot 0=0 " + std::to_string(std::max(frames - 1, 1)) + "=90");
    GR_VectorDrawingObj* swinging = SceneTests::NewDrawing();
    // The box lies wholly to the right of the origin, from 625 to 1375 across, so a turn about the
    // centre moves it as well as tilting it.
    SceneTests::AddFilledBox(*swinging,
                             GR_Box2d(GR_Point2d(halfWidth * 0.25, -halfHeight * 0.12),
                                      GR_Point2d(halfWidth * 0.55, halfHeight * 0.12)),
                             green);
    AS_DopeSheetLevelObj* moved = SceneTests::AddDrawnLevel(*scene, UT_String("Swinging"), swinging, 30, held);
    AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
    AS_DopeSheetLevelObj* peg = SceneTests::LevelNamed(*scene, "Swing");
    ASSERT_NE(peg, nullptr);
    order.ChangeParent(order.GetIdxFromLevelId(moved->GetLevelId()), order.GetIdxFromLevelId(peg->GetLevelId()));
}

// Gives the first stream of the type, or null when there is none. The pointer leads into this
// probe's own vector, so it must not be used after the probe is gone or its streams have changed;
// calling this on a temporary leaves it dangling.
const Stream* Probe::Of(const char* type) const
{
    for (const Stream& stream : streams)
        if (stream.type == QLatin1String(type))
            return &stream;
    return nullptr;
}

// When ffprobe fails, the empty output parses to an empty object, and the result is a probe with
// no streams, no container name and a duration of 0.
Probe ProbeMovie(const QString& path)
{
    Probe probe;
    // The -count_frames option makes ffprobe decode the streams and count; nb_read_frames, read
    // below, is absent without it.
    const QByteArray json =
        Run(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                        QStringLiteral("-show_format"), QStringLiteral("-show_streams"),
                                        QStringLiteral("-of"), QStringLiteral("json"), path});
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    probe.container = root[QStringLiteral("format")].toObject()[QStringLiteral("format_name")].toString();
    // ffprobe writes the duration, the frame count and the sample rate as JSON strings, so these
    // go through toString first; asking the value directly for a number would give 0. Width,
    // height and channels are real numbers. A field that a stream lacks, such as the width of a
    // sound, ends up as 0 or empty.
    probe.duration = root[QStringLiteral("format")].toObject()[QStringLiteral("duration")].toString().toDouble();
    for (const QJsonValue& value : root[QStringLiteral("streams")].toArray()) {
        const QJsonObject o = value.toObject();
        Stream s;
        s.type = o[QStringLiteral("codec_type")].toString();
        s.codec = o[QStringLiteral("codec_name")].toString();
        s.width = o[QStringLiteral("width")].toInt();
        s.height = o[QStringLiteral("height")].toInt();
        s.frames = o[QStringLiteral("nb_read_frames")].toString().toInt();
        s.sampleRate = o[QStringLiteral("sample_rate")].toString().toInt();
        s.channels = o[QStringLiteral("channels")].toInt();
        s.frameRate = o[QStringLiteral("r_frame_rate")].toString();
        s.displayAspect = o[QStringLiteral("display_aspect_ratio")].toString();
        probe.streams.push_back(s);
    }
    return probe;
}

namespace {

std::vector<QImage> Frames(QByteArray const& raw, int width, int height)
{
    std::vector<QImage> frames;
    const int size = width * height * 4;
    // The size test keeps a zero width or height from looping forever, and an incomplete picture
    // at the end is dropped. At 160 x 120 a picture is 76,800 bytes, so 200,000 bytes give two
    // pictures and leave 46,400 unused.
    for (int at = 0; size > 0 && at + size <= raw.size(); at += size) {
        QImage frame(width, height, QImage::Format_RGBA8888);
        for (int y = 0; y < height; ++y)
            std::memcpy(frame.scanLine(y), raw.constData() + at + y * width * 4, std::size_t(width) * 4);
        frames.push_back(frame);
    }
    return frames;
}

} // namespace

// The size is not passed to ffmpeg; it only tells Frames where to cut. It must be the movie's real
// size, or the bytes are regrouped into wrong pictures without an error. All frames are held in
// memory at once: 48 at 1920 x 1080 take about 398 MB.
std::vector<QImage> DecodeFrames(const QString& path, int width, int height)
{
    return Frames(Run(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-f"),
                       QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgba"),
                       QStringLiteral("-")}),
                  width, height);
}

// Here ffmpeg itself brings each frame to the given size, so the cut in Frames fits whatever size
// the movie has. The proportions are not kept.
std::vector<QImage> DecodeFramesScaled(const QString& path, int width, int height)
{
    return Frames(Run(QStringLiteral("ffmpeg"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-vf"),
                       QStringLiteral("scale=%1:%2:flags=bicubic").arg(width).arg(height), QStringLiteral("-f"),
                       QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgba"),
                       QStringLiteral("-")}),
                  width, height);
}

// Mono sound or another rate is converted on the way, so one second is 88,200 values, left and
// right in turn. A movie without sound gives an empty list.
std::vector<std::int16_t> DecodeSound(const QString& path)
{
    const QByteArray raw = Run(QStringLiteral("ffmpeg"),
                               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                QStringLiteral("-vn"), QStringLiteral("-f"), QStringLiteral("s16le"),
                                QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-ar"),
                                QStringLiteral("44100"), QStringLiteral("-")});
    std::vector<std::int16_t> samples(std::size_t(raw.size()) / 2);
    // The bytes are copied as they are, which matches s16le on a little-endian machine. The
    // division above leaves out an odd last byte.
    std::memcpy(samples.data(), raw.constData(), samples.size() * 2);
    return samples;
}

double Psnr(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888), y = b.convertToFormat(QImage::Format_RGBA8888);
    // Pictures that cannot be compared score 0, the worst result, so a test for a minimum fails on
    // them.
    if (x.size() != y.size() || x.isNull())
        return 0;
    double sum = 0;
    long count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 4; ++i) {
            // Byte 3 of each pixel is alpha, which is left out of both the sum and the count.
            if (i % 4 == 3)
                continue;
            const double d = double(p[i]) - double(q[i]);
            sum += d * d;
            ++count;
        }
    }
    const double mse = sum / double(std::max(count, 1L));
    // Identical pictures would divide by zero, so they score a fixed 99. If every channel is off
    // by 5, the mean square is 25 and the result about 34.2 dB.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

} // namespace MovieTests
