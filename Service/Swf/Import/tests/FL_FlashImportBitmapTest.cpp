// The bitmaps of a SWF import: JPEG characters of every kind decoded with
// their alpha, bitmap fills made textures that the renderer draws in place,
// and the refusals (a giant picture, a lossless bitmap, a missing one).

#include "Service/Swf/Import/FL_FlashImportBitmap.h"
#include "Service/Swf/Import/FL_FlashImportCommand.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_PixelTypes.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/UtilitiesSrv/UT_Progress.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Swf/CvnSwfBuilder.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

using namespace CvnSwf;

namespace {

// A JPEG that ffmpeg encodes from a lavfi source (4:4:4, best quality); empty
// without ffmpeg.
Bytes FfmpegJpeg(const QString& source)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return {};
    QProcess process;
    process.start(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", source, "-frames:v", "1", "-pix_fmt", "yuvj444p",
                           "-q:v", "1", "-f", "mjpeg", "pipe:1"});
    // A failed start, a run over 60 seconds or a non-zero exit code gives the same empty result as
    // a missing ffmpeg.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    const QByteArray out = process.readAllStandardOutput();
    return Bytes(out.begin(), out.end());
}

// A macro and not a function, because FAIL and GTEST_SKIP return from the function they stand in,
// which has to be the test itself. Under CI a missing picture fails the test, so the coverage
// cannot vanish as a quiet skip.
#define REQUIRE_FFMPEG_JPEG(bytes)                                                                                 \
    do {                                                                                                           \
        if ((bytes).empty()) {                                                                                     \
            if (qEnvironmentVariableIsSet("CI"))                                                                   \
                FAIL() << "ffmpeg is needed under CI";                                                             \
            GTEST_SKIP() << "no ffmpeg";                                                                           \
        }                                                                                                          \
    } while (0)

// Red top left, green bottom left, blue on the right, 64 x 64.
const char* kQuarters = "color=c=0xC81E1E:s=64x64,drawbox=x=32:y=0:w=32:h=64:color=0x1E1EC8:t=fill,"
                        "drawbox=x=0:y=32:w=32:h=32:color=0x1EC81E:t=fill";

// A JPEG split the way DefineBits stores it: the tables (quantisation and
// Huffman segments between start and end markers) and the image without
// them.
void SplitTables(const Bytes& jpeg, Bytes& tables, Bytes& image)
{
    // Both parts begin with their own start marker, so the walk over the source begins behind its
    // first two bytes.
    tables = {0xFF, 0xD8};
    image = {0xFF, 0xD8};
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const unsigned char marker = jpeg[at + 1];
        // The length is big-endian and counts its own two bytes but not the two of the marker.
        // Bytes 0x00 0x43 give 67, so the whole segment takes 69 bytes, which is what the copy and
        // the step below use.
        const std::size_t length = std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (marker == 0xDA) // the scan runs to the end
            break;
        Bytes& to = (marker == 0xDB || marker == 0xC4) ? tables : image;
        to.insert(to.end(), jpeg.begin() + long(at), jpeg.begin() + long(at + 2 + length));
        at += 2 + length;
    }
    // Takes the scan header, the coded data and the source's own end marker in one piece. That is
    // why only the tables need an end marker added.
    image.insert(image.end(), jpeg.begin() + long(at), jpeg.end());
    tables.push_back(0xFF);
    tables.push_back(0xD9);
}

std::unique_ptr<flaMovie> Read(const Bytes& file)
{
    // Null when the reader refuses the bytes, so that a test can assert on the pointer before
    // using the movie.
    auto movie = std::make_unique<flaMovie>();
    if (!movie->ReadMovieFromBuffer(file.data(), int(file.size()), nullptr))
        return nullptr;
    return movie;
}

struct Rgba
{
    int r, g, b, a;
};

Rgba PixelOf(BM_Bitmap& bitmap, unsigned x, unsigned y)
{
    auto* map = dynamic_cast<BM_PixelMap<BM_PixelRgba32>*>(&bitmap);
    // No real pixel has these values, so a bitmap of another pixel type fails the comparisons,
    // even the one that expects all zeros.
    if (!map)
        return {-1, -1, -1, -1};
    const BM_PixelRgba32 p = *map->GetPixelAt(x, y);
    return {p.r, p.g, p.b, p.a};
}

// How far a pixel is from white.
int FromWhite(QRgb p)
{
    // Measured on the darkest channel, so a saturated colour counts as far from white: (200, 30,
    // 30) gives 225, although its red alone is only 55 away.
    return 255 - std::min({qRed(p), qGreen(p), qBlue(p)});
}

int Distance(const Rgba& a, const Rgba& b)
{
    // The largest difference of the four channels, alpha included, so a tolerance in a test bounds
    // each channel by itself and not their sum.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

// The picture's start-of-frame claims width x height; there is no scan.
Bytes JpegHeaderOnly(unsigned width, unsigned height)
{
    // The height comes before the width, each with its high byte first: 60000 is written as 0xEA,
    // 0x60.
    return {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, static_cast<unsigned char>(height >> 8),
            static_cast<unsigned char>(height), static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width),
            0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01, 0xFF, 0xD9};
}

// One 64-pixel square at (100, 100) pixels filled with bitmap 7, one twip a
// pixel scaled by 20 (the usual placement), in a 640 x 480 movie.
Bytes BitmapFillMovie(const Bytes& bitmapTag, unsigned type = 0x41)
{
    Matrix m;
    m.scale = true;
    // A 16.16 fixed-point 20: one bitmap pixel covers 20 twips, so the 64 pixels span the 1280
    // twips of the square exactly.
    m.sx = m.sy = 20 << 16;
    // The same 2000 twips as the square's corner, so the picture's top left falls on the square's
    // top left. With 0 it would start at the corner of the stage, and the quarters would not line
    // up with the square.
    m.tx = 2000;
    m.ty = 2000;
    const Matrix at = Translate(0, 0);
    return Movie(Header{}, {bitmapTag, RectShape(1, 2000, 2000, 2000 + 1280, 2000 + 1280, {BitmapFill(7, m, type)}, {}, 1),
                            PlaceObject2(1, 1, &at), ShowFrame(), End()});
}

class SwfImportBitmap : public ::testing::Test
{
protected:
    // Done before each test, so that none depends on another having run first.
    void SetUp() override { MMX_BitmapSystemQT::Install(); }
};

UT_Command* Import(CAnimationSetObj& project, CDopeSheetObj& scene, const Bytes& file)
{
    UT_SilentProgress progress;
    // The palette that ImportedColours looks up is called "walk", after the file name given here.
    FL_FlashImportCommand command(reinterpret_cast<const char*>(file.data()), int(file.size()), UT_String("walk.swf"),
                                  scene, project, progress);
    // The result is the command that undoes the import, or null when nothing was imported. The
    // caller owns it, and also owns the command that its Execute returns in turn.
    return command.Execute();
}

// The colours of the import's palette.
std::vector<const CM_BaseColorObj*> ImportedColours(CDopeSheetObj& scene)
{
    // The pointers belong to the palette, so they must not be used after an undo has removed it. A
    // missing palette gives an empty list, which the size checks in the tests catch.
    std::vector<const CM_BaseColorObj*> colours;
    if (const CM_Palette* palette = scene.GetPalList()->GetPaletteByName(UT_String("walk")))
        for (const auto& colour : *palette)
            colours.push_back(&*colour);
    return colours;
}

bool IsSolidRed(const CM_BaseColorObj* colour)
{
    const auto* plain = dynamic_cast<const CM_Color*>(colour);
    // The cast also fails for a null pointer and for a texture, so a bitmap that was imported
    // after all is not taken for the red fill.
    if (!plain || plain->GetColorType() != CM_Color::eSolid || plain->GetVersions().empty())
        return false;
    const CM_Rgba c = plain->GetColor(plain->GetVersions().begin()->first);
    return c == CM_Rgba(255, 0, 0, 255);
}

} // namespace

TEST_F(SwfImportBitmap, UnpremultiplyGivesStraightColours)
{
    // The expected values are cut, not rounded: 100 * 255 / 127 is 200.8 and gives 200. In the
    // last case 200 would become 401, so the colour is scaled until its largest channel is 255,
    // and 100 * 255 / 200 = 127.5 gives 127.
    struct Case
    {
        const char* name;
        Rgba in, out;
    } cases[] = {
        {"half alpha doubles", {100, 50, 0, 127}, {200, 100, 0, 127}},
        {"opaque stays", {100, 50, 7, 255}, {100, 50, 7, 255}},
        {"clear is black", {90, 80, 70, 0}, {0, 0, 0, 0}},
        {"above 255 is scaled by the largest", {200, 100, 0, 127}, {255, 127, 0, 127}},
    };
    // One pixel a case in a single row, so one call handles the whole table and the column is the
    // case's index.
    BM_PixelMap<BM_PixelRgba32> map(unsigned(std::size(cases)), 1);
    for (unsigned i = 0; i < std::size(cases); ++i) {
        const Rgba& c = cases[i].in;
        map.SetPixelAt(i, 0u, BM_PixelRgba32{std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), std::uint8_t(c.a)});
    }
    FL_FlashImportBitmap::Unpremultiply(map);
    for (unsigned i = 0; i < std::size(cases); ++i) {
        const Rgba got = PixelOf(map, i, 0);
        EXPECT_EQ(Distance(got, cases[i].out), 0)
            << cases[i].name << ": " << got.r << " " << got.g << " " << got.b << " " << got.a;
    }
}

TEST_F(SwfImportBitmap, EveryJpegKindDecodes)
{
    const Bytes jpeg = FfmpegJpeg(QString::fromLatin1(kQuarters));
    REQUIRE_FFMPEG_JPEG(jpeg);
    Bytes tables, image;
    SplitTables(jpeg, tables, image);
    // An end marker and a second start marker ahead of the real picture. A decoder that stopped at
    // the first end marker would find no image.
    Bytes misheaded = {0xFF, 0xD9, 0xFF, 0xD8};
    misheaded.insert(misheaded.end(), jpeg.begin(), jpeg.end());
    struct Case
    {
        const char* name;
        std::vector<Bytes> tags;
    } cases[] = {
        {"DefineBitsJPEG2", {BitsJpeg2(7, jpeg)}},
        {"DefineBitsJPEG2 behind an end marker", {BitsJpeg2(7, misheaded)}},
        {"DefineBits with JPEGTables", {Tag(8, tables, true), [&] {
             // The tag's body is the 16-bit id followed by the image part alone, which can be
             // decoded only together with the tables of the tag before it.
             Bits b;
             b.U16(7);
             b.Append(image);
             return Tag(6, b.Get(), true);
         }()}},
        {"DefineBitsJPEG3, opaque", {BitsJpeg3(7, jpeg, Bytes(64 * 64, 255))}},
    };
    for (const Case& c : cases) {
        std::vector<Bytes> tags = c.tags;
        tags.push_back(ShowFrame());
        tags.push_back(End());
        const auto movie = Read(Movie(Header{}, tags));
        ASSERT_NE(movie, nullptr) << c.name;
        // ImportJpeg hands over a bitmap that the caller has to delete.
        std::unique_ptr<BM_Bitmap> bitmap(ImportJpeg(*movie, 7));
        ASSERT_NE(bitmap, nullptr) << c.name;
        EXPECT_EQ(bitmap->GetWidth(), 64u) << c.name;
        EXPECT_EQ(bitmap->GetHeight(), 64u) << c.name;
        EXPECT_EQ(ImportJpeg(*movie, 8), nullptr) << c.name << ": an id the movie does not define";
    }
}

TEST_F(SwfImportBitmap, Jpeg3AlphaIsAppliedAndUnpremultiplied)
{
    const Bytes jpeg = FfmpegJpeg(QStringLiteral("color=c=0x643200:s=8x8"));
    REQUIRE_FFMPEG_JPEG(jpeg);
    // The top half at alpha 127, the bottom half clear.
    Bytes alpha(64, 127);
    // 32 bytes are four rows of eight, so rows 0 to 3 keep alpha 127 and rows 4 to 7 are clear.
    // The samples below, at y = 1 and y = 6, lie one in each half.
    std::fill(alpha.begin() + 32, alpha.end(), 0);
    const auto movie = Read(Movie(Header{}, {BitsJpeg3(7, jpeg, alpha), ShowFrame(), End()}));
    ASSERT_NE(movie, nullptr);
    std::unique_ptr<BM_Bitmap> bitmap(ImportJpeg(*movie, 7));
    ASSERT_NE(bitmap, nullptr);
    // ffmpeg's encoding of (100, 50, 0) is within a step or two of it.
    const Rgba top = PixelOf(*bitmap, 3, 1);
    // Dividing by an alpha of about one half doubles the encoder's error along with the colour, so
    // the tolerance is twice the 3 allowed for the opaque picture below.
    EXPECT_LE(Distance(top, {200, 100, 0, 127}), 6) << top.r << " " << top.g << " " << top.b << " " << top.a;
    const Rgba bottom = PixelOf(*bitmap, 3, 6);
    // Exact in spite of the lossy encoding, because a clear pixel is set to black whatever colour
    // was decoded.
    EXPECT_EQ(Distance(bottom, {0, 0, 0, 0}), 0);

    // A plane that does not inflate to one byte a pixel leaves the picture
    // opaque, as decoded.
    const auto shortPlane = Read(Movie(Header{}, {BitsJpeg3(7, jpeg, Bytes(10, 127)), ShowFrame(), End()}));
    ASSERT_NE(shortPlane, nullptr);
    std::unique_ptr<BM_Bitmap> opaque(ImportJpeg(*shortPlane, 7));
    ASSERT_NE(opaque, nullptr);
    // The same pixel that was clear above: ten alpha bytes cannot cover 64 pixels, so none of them
    // is applied.
    EXPECT_LE(Distance(PixelOf(*opaque, 3, 6), {100, 50, 0, 255}), 3);
}

TEST_F(SwfImportBitmap, AGiantPictureIsRefusedBeforeDecodingAndTheFillTurnsRed)
{
    unsigned w = 0, h = 0;
    const Bytes header = JpegHeaderOnly(60000, 60000);
    ASSERT_TRUE(FL_FlashImportBitmap::JpegFrameSize(header.data(), header.size(), w, h));
    EXPECT_EQ(w, 60000u);
    EXPECT_EQ(h, 60000u);
    // The segment announces 0x40, that is 64 bytes, and the data end right after the length. The
    // search has to give up there and not read on.
    const Bytes noFrame = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x40};
    EXPECT_FALSE(FL_FlashImportBitmap::JpegFrameSize(noFrame.data(), noFrame.size(), w, h)) << "cut inside a segment";

    auto project = SceneTests::BuildProject("scene Main\n");
    CDopeSheetObj& scene = *SceneTests::SceneNamed(*project, "Main");
    RecordingMessageHandler shown;
    // Decoding would ask for 14 GB; the size message shows it was never tried.
    std::unique_ptr<UT_Command> reverse(Import(*project, scene, BitmapFillMovie(BitsJpeg2(7, header))));
    ASSERT_NE(reverse, nullptr) << "the shape is imported all the same";
    // Exactly one message: the refusal is reported once for the picture.
    ASSERT_EQ(shown.shown.size(), 1u);
    EXPECT_NE(shown.shown[0].text.ToQString().toStdString().find("[E1186]"), std::string::npos) << shown.shown[0].text.ToQString().toStdString();
    const auto colours = ImportedColours(scene);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_TRUE(IsSolidRed(colours[0]));
}

TEST_F(SwfImportBitmap, LosslessAndMissingBitmapsFillRed)
{
    // BitmapFillMovie refers to bitmap 7 whatever tag it is given, so defining number 9 leaves the
    // fill without its bitmap. The last case has the right number but bytes that hold no picture.
    struct Case
    {
        const char* name;
        Bytes bitmap;
    } cases[] = {
        {"lossless", BitsLossless(7, 4, 4, 0xFF3366CC)},
        {"missing", BitsLossless(9, 4, 4, 0xFF3366CC)},
        {"undecodable", BitsJpeg2(7, {0xFF, 0xD8, 0x01, 0x02, 0x03})},
    };
    for (const Case& c : cases) {
        // A new project for each case, so the palette of the case before cannot add to the count
        // of colours.
        auto project = SceneTests::BuildProject("scene Main\n");
        CDopeSheetObj& scene = *SceneTests::SceneNamed(*project, "Main");
        RecordingMessageHandler shown;
        std::unique_ptr<UT_Command> reverse(Import(*project, scene, BitmapFillMovie(c.bitmap)));
        ASSERT_NE(reverse, nullptr) << c.name;
        const auto colours = ImportedColours(scene);
        ASSERT_EQ(colours.size(), 1u) << c.name;
        EXPECT_TRUE(IsSolidRed(colours[0])) << c.name;
    }
}

TEST_F(SwfImportBitmap, ABitmapFillBecomesATextureDrawnInPlaceAndUndoRemovesIt)
{
    const Bytes jpeg = FfmpegJpeg(QString::fromLatin1(kQuarters));
    REQUIRE_FFMPEG_JPEG(jpeg);
    CAnimationSetObj project;
    project.SettingsChanged(24, 320, 240);
    // The global pointer refers to a local object, so it is cleared at the end, before the project
    // is destroyed.
    CAnimationSetObj::s_pAS = &project;
    CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Tex"));
    project.SetCurrentDopeSheet(scene);
    if (!scene->GetCurrentCamera())
        scene->SetCurrentCamera(scene->GetDefaultCamera());
    // The search for the drawn square below measures the distance from white, so the background
    // has to be white.
    scene->SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
    const std::string before = SceneTests::Digest(project);
    RecordingMessageHandler shown;
    std::unique_ptr<UT_Command> reverse(Import(project, *scene, BitmapFillMovie(BitsJpeg2(7, jpeg))));
    ASSERT_NE(reverse, nullptr);
    EXPECT_TRUE(shown.shown.empty());
    const auto colours = ImportedColours(*scene);
    ASSERT_EQ(colours.size(), 1u);
    // Checked first, because the static_cast below does not test the type itself.
    ASSERT_EQ(colours[0]->GetKindOfColor(), CM_BaseColorObj::eTexture);
    const auto* texture = static_cast<const CM_Texture*>(colours[0]);
    ASSERT_FALSE(texture->GetVersions().empty());
    const BM_Bitmap* bitmap = texture->GetBitmap(texture->GetVersions().begin()->first);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 64u);
    EXPECT_TRUE(texture->IsTile(texture->GetVersions().begin()->first)) << "a texture without the palette tag tiles";

    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
    VS_FrameRenderer renderer;
    renderer.Setup(true, 320u, 240u, &canvas, nullptr, &adaptor, 32);
    renderer.SetRenderScene(scene);
    ASSERT_TRUE(renderer.Render(0, nullptr, nullptr));
    ASSERT_NE(canvas.GetImage(), nullptr);
    const QImage image = canvas.GetImage()->convertToFormat(QImage::Format_ARGB32);
    // The square drawn (whatever the camera makes of the stage), and the
    // picture's quarters where the file put them.
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    // The box starts inside out. If nothing is drawn, x1 - x0 stays at -1 - 320 = -321 for a
    // 320-pixel image and the assertion below fails. The threshold of 40 leaves out faint edge
    // pixels.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (FromWhite(image.pixel(x, y)) > 40) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    ASSERT_GT(x1 - x0, 8) << "the square is drawn";
    EXPECT_NEAR(double(x1 - x0), double(y1 - y0), 2.0) << "a square";
    // Takes fractions of the box found, so the test does not depend on the camera's scale. In a
    // box from x = 50 to 82, 0.25 gives 58, the middle of the left half and well away from the
    // seams.
    auto at = [&](double fx, double fy) {
        const QRgb p = image.pixel(x0 + int(fx * (x1 - x0)), y0 + int(fy * (y1 - y0)));
        return Rgba{qRed(p), qGreen(p), qBlue(p), 255};
    };
    // The tolerance of 12 leaves room for the JPEG's loss and the renderer's sampling, yet is far
    // below the 170 that separate the colours of the quarters.
    EXPECT_LE(Distance(at(0.25, 0.25), {200, 30, 30, 255}), 12) << "red at the top left";
    EXPECT_LE(Distance(at(0.25, 0.75), {30, 200, 30, 255}), 12) << "green at the bottom left";
    EXPECT_LE(Distance(at(0.75, 0.25), {30, 30, 200, 255}), 12) << "blue at the right";
    EXPECT_LE(Distance(at(0.75, 0.75), {30, 30, 200, 255}), 12) << "blue at the right";

    // Executing the reverse command undoes the import and returns a further command, which is not
    // needed here and is deleted at once.
    delete reverse->Execute();
    EXPECT_EQ(SceneTests::Digest(project), before);
    EXPECT_EQ(scene->GetPalList()->GetPaletteByName(UT_String("walk")), nullptr);
    CAnimationSetObj::s_pAS = nullptr;
}

namespace {

// The first picture ffmpeg's SWF demuxer finds in the movie, as RGBA bytes;
// empty when it reads none.
QByteArray FfmpegFirstPicture(const QString& path)
{
    QProcess process;
    // Callers have passed REQUIRE_FFMPEG_JPEG by now, so the executable is known to exist.
    process.start(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")),
                  {"-v", "error", "-i", path, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgba", "pipe:1"});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace

TEST_F(SwfImportBitmap, FfmpegReadsTheBitmapFixturesAsWeDo)
{
    const Bytes jpeg = FfmpegJpeg(QString::fromLatin1(kQuarters));
    REQUIRE_FFMPEG_JPEG(jpeg);
    CvnTestTemp temp;
    // The file closes when the lambda returns, so its bytes are written out before ffmpeg opens
    // the path.
    auto write = [&](const char* name, const Bytes& movie) {
        const QString path = temp.file(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(movie.data()), qint64(movie.size()));
        return path;
    };
    // A DefineBitsJPEG2: ffmpeg's picture and ours agree pixel by pixel.
    const Bytes withJpeg = Movie(Header{}, {BitsJpeg2(7, jpeg), ShowFrame(), End()});
    const QByteArray theirs = FfmpegFirstPicture(write("jpeg2.swf", withJpeg));
    ASSERT_EQ(theirs.size(), 64 * 64 * 4) << "ffmpeg reads the DefineBitsJPEG2";
    const auto movie = Read(withJpeg);
    ASSERT_NE(movie, nullptr);
    std::unique_ptr<BM_Bitmap> ours(ImportJpeg(*movie, 7));
    ASSERT_NE(ours, nullptr);
    std::unique_ptr<BM_PixelMap<BM_PixelRgba32>> rgba(new BM_PixelMap<BM_PixelRgba32>(64, 64));
    // PixelOf reads only 32-bit RGBA maps, so the decoded picture is converted whatever its own
    // pixel type is.
    BM_Util::Convert(*rgba, *ours);
    int worst = 0;
    // Every third pixel both ways, 22 x 22 = 484 samples, which reach all the quarters.
    for (unsigned y = 0; y < 64; y += 3)
        for (unsigned x = 0; x < 64; x += 3) {
            const auto* p = reinterpret_cast<const unsigned char*>(theirs.constData()) + (y * 64 + x) * 4;
            worst = std::max(worst, Distance(PixelOf(*rgba, x, y), {p[0], p[1], p[2], p[3]}));
        }
    EXPECT_LE(worst, 8);

    // A DefineBitsLossless of 32-bit pixels: the builder's bytes are what
    // the format says (the import itself leaves lossless bitmaps red).
    const QByteArray lossless =
        FfmpegFirstPicture(write("lossless.swf", Movie(Header{}, {BitsLossless(7, 8, 4, 0xFF3366CC), ShowFrame(), End()})));
    ASSERT_EQ(lossless.size(), 8 * 4 * 4);
    // The colour is given to the builder as ARGB, 0xFF3366CC, and ffmpeg was asked for RGBA, so
    // the alpha byte moves to the end. The explicit length compares exactly one pixel.
    EXPECT_EQ(lossless.left(4), QByteArray("\x33\x66\xCC\xFF", 4));
}

TEST_F(SwfImportBitmap, CutsOfABitmapMovieImportOrAreRefusedAndUndoRestores)
{
    const Bytes jpeg = FfmpegJpeg(QStringLiteral("color=c=0x643200:s=8x8"));
    REQUIRE_FFMPEG_JPEG(jpeg);
    Matrix pixels;
    pixels.scale = true;
    pixels.sx = pixels.sy = 20 << 16;
    const Matrix at = Translate(0, 0);
    // Two bitmaps of different kinds and a shape that uses both, so the cuts fall inside an alpha
    // plane, a plain JPEG, the fill styles and the placement.
    const Bytes good = Movie(Header{}, {BitsJpeg3(7, jpeg, Bytes(64, 127)), BitsJpeg2(8, jpeg),
                                        RectShape(1, 0, 0, 160, 160, {BitmapFill(7, pixels), BitmapFill(8, pixels)}, {},
                                                  1, 2),
                                        PlaceObject2(1, 1, &at), ShowFrame(), End()});
    // The scene already has a level with a drawing, so the digest would also show damage to
    // content that was there before the import.
    auto project = SceneTests::BuildProject("scene Main\nvector Back: A\n");
    CDopeSheetObj& scene = *SceneTests::SceneNamed(*project, "Main");
    const std::string before = SceneTests::Digest(*project);
    RecordingMessageHandler shown;
    int imported = 0;
    // Cuts after every fifth byte, beginning with an empty file.
    for (std::size_t n = 0; n <= good.size(); n += 5) {
        const Bytes cut(good.begin(), good.begin() + long(std::min(n, good.size())));
        std::unique_ptr<UT_Command> reverse(Import(*project, scene, cut));
        // Either outcome is accepted. A cut that imports is undone, and one that is refused must
        // have left no trace, so the same digest check covers both.
        if (reverse) {
            ++imported;
            delete reverse->Execute();
        }
        // Stops at the first mismatch, as the later cuts would start from a project that is
        // already changed.
        ASSERT_EQ(SceneTests::Digest(*project), before) << "cut at " << n;
    }
    // Without this the loop would also pass if every cut were refused, and no undo would have been
    // tried.
    EXPECT_GT(imported, 0);
}
