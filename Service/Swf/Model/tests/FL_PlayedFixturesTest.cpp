// The files the reader's and the import's tests assemble byte by byte,
// drawn by the independent player: what those tests expect of a fixture is
// what another program shows of its bytes.
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Swf/CvnSwfBuilder.h"
#include "TestSupport/Swf/CvnSwfPlayer.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace CvnSwf;

constexpr QRgb kPaper = qRgb(255, 255, 255);

// A 10 x 10 JPEG of one colour.
Bytes OneColourJpeg(QColor colour)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    const QByteArray& bytes = buffer.data();
    return Bytes(bytes.begin(), bytes.end());
}

// Maps the gradient square (±16384) onto the 4000-twip square at 2000.
Matrix GradientOverSquare()
{
    Matrix m;
    m.scale = true;
    m.sx = m.sy = 8000;
    m.tx = m.ty = 4000;
    return m;
}

// Stretches a 10-pixel bitmap over the square from 100 to 300 pixels.
Matrix BitmapOverSquare()
{
    Matrix m;
    m.scale = true;
    m.sx = m.sy = 400 * 65536;
    m.tx = m.ty = 2000;
    return m;
}

// A 640 x 480 white stage holding `definitions`, the character `id` placed
// at depth 1 by `at`, one frame.
Bytes Stage(const std::vector<Bytes>& definitions, int id, const Matrix& at = Translate(0, 0),
            bool compressed = false)
{
    std::vector<Bytes> tags = {SetBackgroundColor(255, 255, 255)};
    tags.insert(tags.end(), definitions.begin(), definitions.end());
    tags.push_back(PlaceObject2(1, id, &at));
    tags.push_back(ShowFrame());
    tags.push_back(End());
    return Movie(Header{}, tags, compressed);
}

class SwfPlayedFixtures : public ::testing::Test
{
protected:
    void SetUp() override { CVN_REQUIRE_SWF_PLAYER(); }

    QImage Drawn(const Bytes& file, CvnSwfPlayer::Renderer renderer = CvnSwfPlayer::Renderer::eCanvas)
    {
        const QString path = temp.file(QStringLiteral("fixture-%1.swf").arg(++count));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(file.data()), qint64(file.size()));
        out.close();
        QString error;
        const QImage image = CvnSwfPlayer::Get().Draw(path, QSize(640, 480), renderer, 5, &error);
        EXPECT_FALSE(image.isNull()) << error.toStdString();
        return image.isNull() ? QImage(640, 480, QImage::Format_ARGB32) : image;
    }

    CvnTestTemp temp;
    int count = 0;
};

struct Probe
{
    QPoint at;
    QRgb colour;
    int tolerance = 3;
};

void Expect(const QImage& image, const std::vector<Probe>& probes)
{
    for (const Probe& p : probes)
        EXPECT_LE(CvnChannelDistance(image.pixel(p.at), p.colour), p.tolerance)
            << "at (" << p.at.x() << ", " << p.at.y() << "): " << std::hex << image.pixel(p.at) << " for "
            << p.colour;
}

} // namespace

TEST_F(SwfPlayedFixtures, shapes_in_solid_gradient_line_and_bitmap_styles)
{
    Fill linear;
    linear.type = 0x10;
    linear.matrix = GradientOverSquare();
    linear.stops = {{0, 0xFF0000FF}, {255, 0x0000FFFF}};
    Fill radial = linear;
    radial.type = 0x12;
    radial.stops = {{0, 0x00FF00FF}, {255, 0x000000FF}};
    struct Case
    {
        const char* name;
        Bytes file;
        std::vector<Probe> probes;
    } cases[] = {
        {"a solid square",
         Stage({SolidRectShape(1, 2000, 2000, 6000, 6000, 0xFF0000FF)}, 1),
         {{{200, 200}, qRgb(255, 0, 0)}, {{298, 298}, qRgb(255, 0, 0)}, {{302, 302}, kPaper}, {{50, 50}, kPaper}}},
        {"the same square compressed",
         Stage({SolidRectShape(1, 2000, 2000, 6000, 6000, 0xFF0000FF)}, 1, Translate(0, 0), true),
         {{{200, 200}, qRgb(255, 0, 0)}, {{302, 302}, kPaper}}},
        {"a shape of the first version, colours without alpha",
         Stage({SolidRectShape(1, 2000, 2000, 6000, 6000, 0x00FF00FF, 1)}, 1),
         {{{200, 200}, qRgb(0, 255, 0)}}},
        {"a linear gradient from red to blue",
         Stage({RectShape(1, 2000, 2000, 6000, 6000, {linear}, {}, 1)}, 1),
         {{{103, 200}, qRgb(255, 0, 0), 12}, {{297, 200}, qRgb(0, 0, 255), 12}, {{200, 200}, qRgb(128, 0, 127), 12}}},
        {"a radial gradient from green to black",
         Stage({RectShape(1, 2000, 2000, 6000, 6000, {radial}, {}, 1)}, 1),
         {{{200, 200}, qRgb(0, 255, 0), 12}, {{103, 103}, qRgb(0, 0, 0), 12}}},
        {"a 10-pixel black outline without a fill",
         Stage({RectShape(1, 2000, 2000, 6000, 6000, {}, {Line{200, 0x000000FF}}, 0, 0, 1)}, 1),
         {{{100, 200}, qRgb(0, 0, 0), 8}, {{200, 200}, kPaper}, {{200, 300}, qRgb(0, 0, 0), 8}}},
        {"a clipped JPEG2 fill",
         Stage({BitsJpeg2(5, OneColourJpeg(QColor(0, 0, 255))),
                RectShape(1, 2000, 2000, 6000, 6000, {BitmapFill(5, BitmapOverSquare())}, {}, 1)},
               1),
         {{{200, 200}, qRgb(0, 0, 255), 8}, {{50, 50}, kPaper}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Expect(Drawn(c.file), c.probes);
    }
}

TEST_F(SwfPlayedFixtures, a_jpeg3_fill_at_half_alpha)
{
    // The colours of a JPEG with alpha are premultiplied by it.
    const Bytes file = Stage({BitsJpeg3(5, OneColourJpeg(QColor(128, 0, 0)), Bytes(100, 128)),
                              RectShape(1, 2000, 2000, 6000, 6000, {BitmapFill(5, BitmapOverSquare())}, {}, 1)},
                             1);
    // Half of the white shows through and adds to the red: (128 + 127, 127,
    // 127). Drawn by the GPU renderer: the canvas one multiplies the colours
    // by the alpha once more.
    const QRgb blend = Drawn(file, CvnSwfPlayer::Renderer::eWgpuWebGL).pixel(200, 200);
    EXPECT_GE(qRed(blend), 250) << std::hex << blend;
    EXPECT_NEAR(qGreen(blend), 127, 3) << std::hex << blend;
    EXPECT_NEAR(qBlue(blend), 127, 3) << std::hex << blend;
}

TEST_F(SwfPlayedFixtures, a_text_of_one_square_glyph_three_times)
{
    // 800-twip text: each 768-unit glyph is a 30-pixel square standing on
    // the baseline at 200 pixels, one every 50 pixels from 100.
    TextRun run;
    run.x = 2000;
    run.y = 4000;
    run.glyphs = {{0, 1000}, {0, 1000}, {0, 1000}};
    const Bytes file =
        Stage({DefineFont2(1, "Block", {Glyph{}}), DefineText(2, 0, -800, 3000, 0, run)}, 2);
    Expect(Drawn(file), {{{115, 185}, qRgb(255, 0, 0), 8},
                         {{165, 185}, qRgb(255, 0, 0), 8},
                         {{215, 185}, qRgb(255, 0, 0), 8},
                         {{140, 185}, kPaper},
                         {{115, 160}, kPaper}});
}

TEST_F(SwfPlayedFixtures, a_sprite_placed_where_its_matrix_says)
{
    const Matrix origin = Translate(0, 0);
    const Bytes file = Stage({SolidRectShape(1, 0, 0, 1000, 1000, 0x0000FFFF),
                              Sprite(2, 1, {PlaceObject2(1, 1, &origin), ShowFrame(), End()})},
                             2, Translate(6000, 4000));
    Expect(Drawn(file), {{{325, 225}, qRgb(0, 0, 255)}, {{25, 25}, kPaper}, {{360, 225}, kPaper}});
}
