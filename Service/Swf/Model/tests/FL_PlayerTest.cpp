// Movies built with the model, drawn by the independent player.

#include "Service/Swf/Model/FL_Bitmap.h"
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Sprite.h"
#include "Service/Swf/Model/FL_Text.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Swf/CvnSwfPlayer.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kWhite = qRgb(255, 255, 255);

flaRGBA PlayerRgba(unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255)
{
    flaRGBA c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}

// Pixel coordinates of a 640-pixel movie in model units.
float U(float pixels)
{
    // One unit is the full width of 640 pixels, and heights go through the same division, so 200
    // pixels become 0.3125 on either axis and the bottom of the 480-pixel stage lies at 0.75.
    return pixels / 640.0f;
}

// The fifth point repeats the first, which closes the outline. The corners run clockwise on
// screen, with y growing downwards. The stroke is created with new and goes straight into
// AddStroke, so the tests keep no pointer to it.
flaStroke* PlayerSquare(float from, float to)
{
    auto* stroke = new flaStroke;
    stroke->assign({{U(from), U(from)}, {U(to), U(from)}, {U(to), U(to)}, {U(from), U(to)}, {U(from), U(from)}});
    return stroke;
}

flaStyle* Filled(const flaColor* fill)
{
    auto* style = new flaStyle;
    style->m_fill0 = fill;
    return style;
}

// A shape of one square from `from` to `to` pixels in the fill the maker gives.
template <class MakeFill>
flaGeometry* SquareShape(flaMovie& movie, float from, float to, MakeFill makeFill)
{
    // The sub-geometry has to exist before makeFill runs, because the colour is created by the
    // same sub-geometry that then receives the stroke. The shape is added to the movie here, so
    // callers only place the returned pointer in frames and must not add it again.
    auto* shape = new flaGeometry(movie.GetNewCharacterId());
    flaSubGeometry* sub = shape->AddChildGeometry();
    sub->AddStroke(PlayerSquare(from, to), Filled(makeFill(*sub)));
    movie.AddNewCharacter(shape);
    return shape;
}

flaGeometry* RedSquare(flaMovie& movie)
{
    return SquareShape(movie, 100, 300, [](flaSubGeometry& sub) { return sub.CreateSolidColour(PlayerRgba(255, 0, 0), 0); });
}

// A white 640 x 480 stage, 24 frames a second.
std::unique_ptr<flaMovie> Stage(int frames = 1, int rate = 24)
{
    auto movie = std::make_unique<flaMovie>();
    movie->SetFrameSize(640, 480);
    movie->SetFrameRate(rate);
    // GetFrame below counts on these frames, so they are created first. The background is then set
    // on each frame, not just on the first.
    movie->CreateFrames(frames);
    for (int i = 0; i < frames; ++i)
        movie->GetFrame(i)->SetBackGroundColor(255, 255, 255, 255);
    return movie;
}

// Each test builds a movie in memory, and Drawn takes it through a real file to the player and
// back as an image, whose pixels the test then probes. One fixture object serves one test, so the
// temporary files and their numbering start afresh each time.
class SwfPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override { CVN_REQUIRE_SWF_PLAYER(); }

    // The movie as the player draws it; `compressed` tells whether it went out as CWS.
    QImage Drawn(flaMovie& movie, bool compress = false,
                 CvnSwfPlayer::Renderer renderer = CvnSwfPlayer::Renderer::eCanvas, bool* compressed = nullptr,
                 int settleMs = 0)
    {
        // The counter keeps names apart when one test draws more than once: the plain and the
        // compressed movie of the first test become movie-1.swf and movie-2.swf.
        const QString path = temp.file(QStringLiteral("movie-%1.swf").arg(++count));
        flaDump writer(640);
        // This goes in as the wish for compression and is read back afterwards as what the writer
        // did, so it is a variable of its own and not the parameter.
        bool used = compress;
        EXPECT_TRUE(movie.DumpMovieToFile(PL_FileSpec(UT_String(path)), writer, used));
        if (compressed)
            *compressed = used;
        QString error;
        // The image is asked for at the size Stage gives the movie, so a pixel position in a test
        // is the same position in the image.
        const QImage image = CvnSwfPlayer::Get().Draw(path, QSize(640, 480), renderer, 5, &error, settleMs);
        EXPECT_FALSE(image.isNull()) << error.toStdString();
        // EXPECT_FALSE reports a failed drawing but lets the test run on. An image of the full
        // size keeps the later pixel reads in range; the colours found in it mean nothing.
        return image.isNull() ? QImage(640, 480, QImage::Format_ARGB32) : image;
    }

    CvnTestTemp temp;
    int count = 0;
};

void ExpectColour(const QImage& image, QPoint at, QRgb colour, int tolerance = 3)
{
    // The tolerance is inclusive, so a distance of 3 passes by default. The position is streamed
    // before std::hex and stays decimal, while both colours print as hexadecimal alpha, red,
    // green, blue.
    EXPECT_LE(CvnChannelDistance(image.pixel(at), colour), tolerance)
        << "at (" << at.x() << ", " << at.y() << "): " << std::hex << image.pixel(at) << " for " << colour;
}

std::vector<unsigned char> Jpeg(QColor colour)
{
    // The 10 x 10 size is relied on elsewhere: BitmapFill scales by it, and the alpha plane of the
    // JPEG3 test needs its 100 entries. JPEG is lossy even at quality 100, so probes of these
    // bitmaps allow more than the default tolerance.
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    const QByteArray& bytes = buffer.data();
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// The 10-pixel bitmap stretched over the square from 100 to 300 pixels.
const flaColor* BitmapFill(flaSubGeometry& sub, int bitmapId)
{
    // The scale turns bitmap pixels into twips: 10 x 400 = 4000 twips, which at 20 twips a pixel
    // is 200 pixels. The offset is in model units instead and puts the bitmap's corner on the
    // square's corner at 100 pixels.
    return sub.CreateBitmapColour(false, bitmapId, flaMatrix(400, 0, 0, 400, U(100), U(100)), 0);
}

} // namespace

TEST_F(SwfPlayerTest, a_red_square_on_white_plain_and_compressed)
{
    for (const bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        // Ten frames, so that the compressed form is the smaller one.
        std::unique_ptr<flaMovie> movie = Stage(10);
        flaGeometry* square = RedSquare(*movie);
        for (int i = 0; i < 10; ++i)
            movie->GetFrame(i)->PlaceNewCharacterInFrame(flaCharacterInfo(square, 2));
        bool compressed = false;
        const QImage image = Drawn(*movie, compress, CvnSwfPlayer::Renderer::eCanvas, &compressed);
        // Both forms draw the same picture, so the probes alone would not notice a movie that was
        // written uncompressed despite the request.
        EXPECT_EQ(compressed, compress);
        ExpectColour(image, {200, 200}, qRgb(255, 0, 0));
        // This probe and the next lie two pixels either side of the corner at 300, which pins the
        // size of the square while staying clear of a smoothed edge.
        ExpectColour(image, {298, 298}, qRgb(255, 0, 0));
        ExpectColour(image, {302, 302}, kWhite);
        ExpectColour(image, {50, 50}, kWhite);
    }
}

TEST_F(SwfPlayerTest, linear_and_radial_gradients_show_their_stops)
{
    std::unique_ptr<flaMovie> movie = Stage();
    // 200 pixels of the gradient square of 32768 twips.
    const float scale = 200.0f * 20.0f / 32768.0f;
    // The doubled stops make flat ends. Position p falls at x = 100 + 200 * p / 255, so red holds
    // up to about 150 and blue starts at about 250. The probes at 130 and 270 sit well inside
    // those ends, whatever the blend between them looks like.
    flaGradientSteps linear;
    linear.Add(0, PlayerRgba(255, 0, 0));
    linear.Add(64, PlayerRgba(255, 0, 0));
    linear.Add(191, PlayerRgba(0, 0, 255));
    linear.Add(255, PlayerRgba(0, 0, 255));
    flaGeometry* bar = SquareShape(*movie, 100, 300, [&](flaSubGeometry& sub) {
        return sub.CreateGradientColour(flaColor::eLinearGradient, flaMatrix(scale, 0, 0, scale, U(200), U(200)),
                                        linear, 0);
    });
    // The radius is 100 pixels for position 255. After the move by 300 pixels the centre is at
    // (500, 200), which is green; (500, 295) is 95 pixels out, about position 242, past the stop
    // at 170 and so yellow.
    flaGradientSteps radial;
    radial.Add(0, PlayerRgba(0, 160, 0));
    radial.Add(90, PlayerRgba(0, 160, 0));
    radial.Add(170, PlayerRgba(230, 230, 0));
    radial.Add(255, PlayerRgba(230, 230, 0));
    flaGeometry* disc = SquareShape(*movie, 100, 300, [&](flaSubGeometry& sub) {
        return sub.CreateGradientColour(flaColor::eRadialGradient, flaMatrix(scale, 0, 0, scale, U(200), U(200)),
                                        radial, 0);
    });
    movie->GetFrame(0)->PlaceNewCharacterInFrame(flaCharacterInfo(bar, 2));
    movie->GetFrame(0)->PlaceNewCharacterInFrame(flaCharacterInfo(disc, 3, flaMatrix(1, 0, 0, 1, U(300), 0), -1));
    const QImage image = Drawn(*movie);
    ExpectColour(image, {130, 200}, qRgb(255, 0, 0));
    ExpectColour(image, {270, 200}, qRgb(0, 0, 255));
    ExpectColour(image, {500, 200}, qRgb(0, 160, 0));
    ExpectColour(image, {500, 295}, qRgb(230, 230, 0));
}

TEST_F(SwfPlayerTest, a_jpeg2_fill_and_a_half_transparent_jpeg3_fill)
{
    std::unique_ptr<flaMovie> movie = Stage();
    auto* opaque = new flaBitsJpeg2;
    opaque->SetData(Jpeg(QColor(0, 0, 255)));
    movie->AddJPEG(opaque);
    auto* half = new flaBitsJpeg3;
    // The colours of a JPEG with alpha are premultiplied by it.
    half->SetImage(Jpeg(QColor(0, 0, 128)), std::vector<unsigned char>(100, 128));
    movie->AddJPEG(half);
    // The fills read m_id here, after both bitmaps have been added to the movie; keep that order.
    flaGeometry* left = SquareShape(*movie, 100, 300, [&](flaSubGeometry& sub) { return BitmapFill(sub, opaque->m_id); });
    flaGeometry* right = SquareShape(*movie, 100, 300, [&](flaSubGeometry& sub) { return BitmapFill(sub, half->m_id); });
    movie->GetFrame(0)->PlaceNewCharacterInFrame(flaCharacterInfo(left, 2));
    movie->GetFrame(0)->PlaceNewCharacterInFrame(flaCharacterInfo(right, 3, flaMatrix(1, 0, 0, 1, U(300), 0), -1));
    const QImage image = Drawn(*movie);
    ExpectColour(image, {200, 200}, qRgb(0, 0, 255), 6);
    // Half of the white shows through. The player takes the colours as
    // premultiplied and keeps each within the alpha, which dims the blue.
    const QRgb blend = image.pixel(500, 200);
    EXPECT_NEAR(qRed(blend), 127, 8) << std::hex << blend;
    EXPECT_NEAR(qGreen(blend), 127, 8) << std::hex << blend;
    // Undimmed, blue would be 128 + 127 = 255. Multiplied by the alpha once more it is about 64 +
    // 127 = 191, which the lower bound still admits.
    EXPECT_GE(qBlue(blend), 185) << std::hex << blend;
}

TEST_F(SwfPlayerTest, a_moved_and_colour_transformed_sprite_shows_its_first_frame)
{
    // One frame a second: the sprite's second frame comes a second after its first.
    std::unique_ptr<flaMovie> movie = Stage(1, 1);
    flaGeometry* square = SquareShape(*movie, 0, 100, [](flaSubGeometry& sub) {
        return sub.CreateSolidColour(PlayerRgba(255, 0, 0), 0);
    });
    auto* sprite = new flaSprite(movie->GetNewCharacterId(), movie.get());
    movie->AddNewCharacter(sprite);
    sprite->CreateFrames(2);
    sprite->GetFrame(0)->PlaceNewCharacterInFrame(flaCharacterInfo(square, 1));
    // The second frame shifts the square by 200 pixels. With the sprite itself placed at (300,
    // 200), the first frame covers x from 300 to 400 and the second would cover 500 to 600, which
    // is why (550, 250) must be white.
    sprite->GetFrame(1)->PlaceNewCharacterInFrame(flaCharacterInfo(square, 1, flaMatrix(1, 0, 0, 1, U(200), 0), -1));
    flaCharacterInfo placed(sprite, 2, flaMatrix(1, 0, 0, 1, U(300), U(200)), -1);
    // Red becomes green: no red, green added.
    placed.SetColorTransform(flaColorXForm(0, 256, 256, 256, 0, 200, 0, 0));
    movie->GetFrame(0)->PlaceNewCharacterInFrame(placed);
    const QImage image = Drawn(*movie, false, CvnSwfPlayer::Renderer::eCanvas, nullptr, 1400);
    ExpectColour(image, {350, 250}, qRgb(0, 200, 0));
    ExpectColour(image, {550, 250}, kWhite);
    ExpectColour(image, {50, 50}, kWhite);
}

TEST_F(SwfPlayerTest, a_blurred_square_has_a_soft_edge)
{
    std::unique_ptr<flaMovie> movie = Stage();
    flaCharacterInfo placed(RedSquare(*movie), 2);
    flaFilter blur;
    blur.CreateFilter_Blur(16, 16, 3);
    placed.SetFilterList({blur});
    movie->GetFrame(0)->PlaceNewCharacterInFrame(placed);
    const QImage image = Drawn(*movie, false, CvnSwfPlayer::Renderer::eWgpuWebGL);
    ExpectColour(image, {200, 200}, qRgb(255, 0, 0), 6);
    // This pixel is on the right edge of the square. Red is 255 in both the square and the paper,
    // so only green tells them apart: 0 inside, 255 outside. A sharp edge would give one of these
    // extremes, and the two bounds on green reject both.
    const QRgb edge = image.pixel(300, 200);
    EXPECT_GT(qRed(edge), 200) << std::hex << edge;
    EXPECT_GT(qGreen(edge), 30) << "partly red, not sharp: " << std::hex << edge;
    EXPECT_LT(qGreen(edge), 225) << std::hex << edge;
    ExpectColour(image, {50, 50}, kWhite);
}

TEST_F(SwfPlayerTest, a_text_of_one_square_glyph_three_times_draws_three_squares_at_their_advances)
{
    std::unique_ptr<flaMovie> movie = Stage();
    auto glyph = std::make_shared<flaGlyphGeometry>();
    flaSubGeometry* sub = glyph->AddChildGeometry();
    const float em = 1024.0f / 12800.0f;
    auto* stroke = new flaStroke;
    // The glyph stands on the baseline, so its y values run from 0 up to -em. The side is 1024
    // twips in model units, as 12800 twips are the 640 pixels of the stage.
    stroke->assign({{0, 0}, {em, 0}, {em, -em}, {0, -em}, {0, 0}});
    sub->AddStroke(stroke, Filled(sub->CreateSolidColour(PlayerRgba(0, 0, 0), 0)));
    fontInfo info;
    info.m_name = UT_String("Box");
    flaFont& font = movie->getFont(info);
    font.addCode(u'A', glyph, 12.0f);
    auto* text = new flaTextGeometry(movie->GetNewCharacterId());
    text->setText(UT_String("AAA"));
    text->setFontId(font.getId());
    text->setFontSize(200);
    text->setColor(0, 0, 0, 255);
    // Two opposite corners span the box, from 120 pixels above the baseline to 480 pixels along
    // it. That holds the three squares, which are about 116 pixels high and end about 423 pixels
    // from the start.
    text->UpdateBBox(0, -U(120));
    text->UpdateBBox(U(480), 0);
    movie->AddNewCharacter(text);
    // The baseline at 200 pixels: 2314-twip squares every 3072 twips from 50 pixels.
    movie->GetFrame(0)->PlaceNewCharacterInFrame(flaCharacterInfo(text, 2, flaMatrix(1, 0, 0, 1, U(50), U(200)), -1));
    const QImage image = Drawn(*movie);
    // A square is 115.7 pixels wide and the step is 153.6, so the squares start at 50, 203.6 and
    // 357.2 and these are their centres. Row 142 is halfway up, between 84.3 and 200.
    for (const int x : {108, 261, 415})
        ExpectColour(image, {x, 142}, qRgb(0, 0, 0));
    // The first two are the middles of the gaps, 165.7 to 203.6 and 319.3 to 357.2; the last lies
    // beyond the third square, which ends at about 473.
    for (const int x : {185, 339, 500})
        ExpectColour(image, {x, 142}, kWhite);
}
