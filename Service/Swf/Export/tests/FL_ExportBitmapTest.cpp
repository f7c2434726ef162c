/*
 * Puts small generated pictures through the Flash bitmap exporter and reads back what the movie
 * stores: the JPEG bytes, the zlib alpha plane and the shapes that show them. The fixture owns an
 * export driver and makes an FL_ExportBitmap on that driver's movie when a test first asks for it.
 * Helpers generate the pixels, decode a stored JPEG through QImage and unpack its alpha, so the
 * tests compare real pixels as well as the byte layout.
 */
#include "Service/Swf/Export/FL_ExportBitmap.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Media/MMX_BitmapSystemQT.h"
#include "Service/Swf/Export/FL_FlashExport.h"
#include "Service/Swf/Export/FL_SizeReporter.h"
#include "Service/Swf/Model/FL_Bitmap.h"
#include "Service/Swf/Model/FL_Frame.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Matrix.h"
#include "Service/Swf/Model/FL_Movie.h"

#include <QImage>

#include <gtest/gtest.h>
#include <map>
#include <zlib.h>

namespace {

constexpr unsigned kMovieWidth = 640;

struct BitmapExport : ::testing::Test
{
    void SetUp() override { MMX_BitmapSystemQT::Install(); }

    FL_ExportBitmap& Exporter()
    {
        // Made once and then kept, so all calls in one test reach the same exporter. The test for
        // repeated bitmaps depends on that.
        if (!bitmaps) {
            VS_Matrix normaliser;
            // One movie width covers 1 / 0.0002 = 5000 model units. The y axis is flipped, and the
            // model's origin lands at (0.5, 0.375), the middle of a 640 x 480 movie measured in
            // movie widths.
            normaliser.ScaleMatrix(0.0002f, -0.0002f, 1.0f);
            normaliser.Translate(0.5f, 0.375f, 0.0f);
            bitmaps = std::make_unique<FL_ExportBitmap>(*driver.GetMovie(), 80, normaliser,
                                                        driver.GetSizeReporter());
        }
        return *bitmaps;
    }
    flaMovie& Movie() { return *driver.GetMovie(); }
    // Pictures are looked up in the movie's JPEG table. They are not among the characters that
    // GetCharacterCount counts, so one exported bitmap appears as one JPEG and one shape.
    const flaBitsJpegBase* Character(int id) const { return driver.GetMovie()->GetJPEGs().Find(unsigned(id)); }

    // The order of declaration matters: the driver is built with the palettes, and the bitmap
    // exporter with the driver's movie and size reporter. Destruction then runs the other way
    // round.
    CM_PaletteList palettes;
    FL_FlashExport driver{true, 24, kMovieWidth, 480, false, false, false, 80, false, false, palettes,
                          AS_DopeSheetId(), nullptr, nullptr};
    std::unique_ptr<FL_ExportBitmap> bitmaps;
};

// w x h pixels of the colour; the columns left of `clearColumns` fully
// transparent.
template <class T>
std::unique_ptr<BM_PixelMap<T>> Pixels(unsigned w, unsigned h, T colour, unsigned clearColumns = 0)
{
    auto map = std::make_unique<BM_PixelMap<T>>(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            // Clearing touches the alpha alone and leaves the colour in place, so a test can tell
            // whether the exporter premultiplies. 24-bit pixels have no alpha member, hence the
            // compile-time check; for them clearColumns has no effect.
            T p = colour;
            if constexpr (T::kBitsPerPixel == 32)
                if (x < clearColumns)
                    p.a = 0;
            *map->GetPixelAt(x, y) = p;
        }
    return map;
}

QImage Decoded(const flaBitsJpegBase& character)
{
    // If the character yields no JPEG data the result is a null image, whose size fails the
    // callers' checks.
    flaBitsJpegBase::JPEGData data;
    if (!character.InitJpegData(data))
        return {};
    return QImage::fromData(data.data, data.length, "JPG").convertToFormat(QImage::Format_ARGB32);
}

std::vector<unsigned char> Alpha(const flaBitsJpegBase& character, std::size_t size)
{
    flaBitsJpegBase::JPEGData data;
    EXPECT_TRUE(character.InitJpegData(data));
    // The 16 spare bytes let a slightly oversized plane unpack, so that it shows up as a wrong
    // length instead of a zlib buffer error.
    std::vector<unsigned char> plane(size + 16);
    uLongf length = uLongf(plane.size());
    EXPECT_EQ(uncompress(plane.data(), &length, data.alpha, uLong(data.alphaLength)), Z_OK);
    plane.resize(length);
    return plane;
}

} // namespace

TEST_F(BitmapExport, a_32_bit_bitmap_is_padded_to_four_pixels_premultiplied_with_its_alpha_plane)
{
    // Ten columns are padded to twelve. Columns 0 to 3 are clear, 4 to 8 opaque and 9 half
    // transparent; the added 10 and 11 must have alpha 0. That makes 12 x 6 = 72 alpha bytes.
    auto pixels = Pixels<BM_PixelRgba32>(10, 6, {200, 60, 30, 255}, 4);
    // Half transparent at the right.
    for (unsigned y = 0; y < 6; ++y)
        pixels->GetPixelAt(9, y)->a = 128;
    const int id = Exporter().AddBitmapToMovie(*pixels, 0);
    ASSERT_GE(id, 0);
    const auto* character = dynamic_cast<const flaBitsJpeg3*>(Character(id));
    ASSERT_NE(character, nullptr) << "DefineBitsJPEG3";
    // The encoder's stream as it is, its length as the alpha's offset.
    const std::vector<unsigned char>& bytes = character->GetData();
    ASSERT_GT(bytes.size(), 8u);
    // The first four bytes hold the JPEG's length, low byte first. The JPEG itself starts at byte
    // 4 with FF D8 and ends with FF D9 just before the alpha data, which the checks below confirm.
    const std::uint32_t offset = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
    EXPECT_EQ(bytes[4], 0xFF);
    EXPECT_EQ(bytes[5], 0xD8);
    EXPECT_EQ(bytes[4 + offset - 2], 0xFF);
    EXPECT_EQ(bytes[4 + offset - 1], 0xD9);
    const QImage image = Decoded(*character);
    ASSERT_EQ(image.size(), QSize(12, 6));
    const std::vector<unsigned char> alpha = Alpha(*character, 72);
    ASSERT_EQ(alpha.size(), 72u);
    for (unsigned y = 0; y < 6; ++y)
        for (unsigned x = 0; x < 12; ++x)
            EXPECT_EQ(alpha[y * 12 + x], (x < 4 || x >= 10) ? 0 : x == 9 ? 128 : 255) << x << ", " << y;
    // Alpha 0 comes out black, alpha 255 keeps its colour (within the JPEG's loss).
    EXPECT_LE(qRed(image.pixel(1, 3)) + qGreen(image.pixel(1, 3)) + qBlue(image.pixel(1, 3)), 30);
    EXPECT_NEAR(qRed(image.pixel(7, 3)), 200, 12);
    EXPECT_NEAR(qGreen(image.pixel(7, 3)), 60, 12);
    EXPECT_NEAR(qBlue(image.pixel(7, 3)), 30, 12);
}

TEST_F(BitmapExport, an_opaque_32_bit_bitmap_still_has_an_alpha_plane_and_24_bits_have_none)
{
    // Eight columns are already a multiple of four, so nothing is padded and the plane is 8 x 4 =
    // 32 bytes of 255.
    const auto opaque = Pixels<BM_PixelBgra32>(8, 4, {30, 60, 200, 255});
    const int withAlpha = Exporter().AddBitmapToMovie(*opaque, 0);
    ASSERT_NE(dynamic_cast<const flaBitsJpeg3*>(Character(withAlpha)), nullptr);
    EXPECT_EQ(Alpha(*Character(withAlpha), 32), std::vector<unsigned char>(32, 255));

    const auto plain = Pixels<BM_PixelRgb24>(10, 4, {20, 180, 40});
    const int id = Exporter().AddBitmapToMovie(*plain, 0);
    const auto* two = dynamic_cast<const flaBitsJpeg2*>(Character(id));
    ASSERT_NE(two, nullptr) << "DefineBitsJPEG2";
    const std::vector<unsigned char>& bytes = two->GetData();
    ASSERT_GT(bytes.size(), 8u);
    // The data opens with an end and a start marker placed ahead of the encoder's stream, whose
    // own FF D8 follows. At the other end, one more FF D9 comes after the stream's own.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 6),
              (std::vector<unsigned char>{0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD8}));
    EXPECT_EQ(std::vector<unsigned char>(bytes.end() - 4, bytes.end()),
              (std::vector<unsigned char>{0xFF, 0xD9, 0xFF, 0xD9}));
    EXPECT_EQ(Decoded(*two).size(), QSize(10, 4)) << "24 bits keep their width";
}

TEST_F(BitmapExport, one_character_per_bitmap_and_one_shape_per_drawing_placed_in_every_frame)
{
    GR_BitmapDrawingObj drawing(new BM_QVXBitmap(Pixels<BM_PixelRgba32>(2500, 4, {9, 9, 9, 255}).release()));
    const BM_Bitmap& pixels = *drawing.GetBitmap()->GetBitmap();
    const int id = Exporter().AddBitmapToMovie(pixels, 0);
    // Adding the same bitmap object again returns the first id instead of encoding it a second
    // time. The ten exports below have to find that picture too.
    EXPECT_EQ(Exporter().AddBitmapToMovie(pixels, 0), id);
    const flaMatrix placement;
    Movie().CreateFrames(10);
    // Every call places the drawing in a different frame, but the shape is made once and shared.
    for (int f = 0; f < 10; ++f)
        ASSERT_TRUE(Exporter().ExportBitmap(*Movie().GetFrame(f), 1, UT_String("Scan-1"), &drawing, placement, 0,
                                            flaColorXForm(), 0, {}));
    EXPECT_EQ(Movie().GetJPEGs().size(), 1u);
    ASSERT_EQ(Movie().GetCharacterCount(), 1) << "one shape";
    for (int f = 0; f < 10; ++f)
        EXPECT_EQ(Movie().GetFrame(f)->GetCharacterCount(), 1);
    // Two model units per bitmap pixel: 2 x 640 / 5000 x 20 twips on both
    // axes, whatever the box's height.
    const auto* shape = dynamic_cast<const flaGeometry*>(Movie().GetCharacterAt(0));
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->GetSubGeometries().size(), 1u);
    const flaColorList& fills = shape->GetSubGeometries()[0]->GetFillList();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->m_kind, flaColor::eBitmap);
    EXPECT_EQ(fills[0]->m_bitmapId, id);
    EXPECT_FALSE(fills[0]->m_tiled);
    // The 2500 pixels span 5000 model units, the whole movie width of 640 pixels or 12800 twips,
    // so each bitmap pixel is 12800 / 2500 = 5.12 twips.
    EXPECT_FLOAT_EQ(fills[0]->m_matrix.a, float(2.0 * kMovieWidth / 5000.0 * 20.0));
    EXPECT_FLOAT_EQ(fills[0]->m_matrix.d, float(2.0 * kMovieWidth / 5000.0 * 20.0));
    EXPECT_FLOAT_EQ(fills[0]->m_matrix.b, 0.0f);
    // The box's upper left corner, (-2500, 4) in the model, in shape space.
    EXPECT_FLOAT_EQ(fills[0]->m_matrix.tx, 0.0f);
    EXPECT_NEAR(fills[0]->m_matrix.ty, 0.375 - 0.0002 * 4.0, 1e-6);
}

TEST_F(BitmapExport, a_drawing_without_pixels_is_not_exported)
{
    GR_BitmapDrawingObj empty;
    Movie().CreateFrames(1);
    EXPECT_FALSE(Exporter().ExportBitmap(*Movie().GetFrame(0), 1, UT_String("Empty"), &empty, flaMatrix(), 0,
                                         flaColorXForm(), 0, {}));
    EXPECT_EQ(Movie().GetCharacterCount(), 0);
    BM_PixelMap<BM_PixelRgba32> none(0, 0);
    // Valid ids start at 0, so -1 marks the failure. The movie must be left without an entry for
    // it.
    EXPECT_EQ(Exporter().AddBitmapToMovie(none, 0), -1) << "nothing to encode";
    EXPECT_TRUE(Movie().GetJPEGs().empty());
}

// Stores the same picture at qualities 20 and 95 and compares size and error, which would come out
// alike if the chosen quality did not reach the encoder.
TEST(BitmapExportQuality, the_jpeg_quality_chosen_is_the_one_the_pictures_are_stored_at)
{
    MMX_BitmapSystemQT::Install();
    // A busy picture, where quality tells in the size and the error.
    auto pixels = std::make_unique<BM_PixelMap<BM_PixelRgb24>>(64, 64);
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x)
            *pixels->GetPixelAt(x, y) = {std::uint8_t((x * 37 + y * 11) % 256), std::uint8_t((x * y) % 256),
                                         std::uint8_t((x ^ y) * 4 % 256)};
    std::map<unsigned, std::pair<std::size_t, double>> stored;
    for (const unsigned quality : {20u, 95u}) {
        CM_PaletteList palettes;
        // Each quality gets its own movie and exporter. With a shared one, the second call would
        // find the bitmap already stored and return the first picture.
        FL_FlashExport driver{true, 24, kMovieWidth, 480, false, false, false, quality, false, false, palettes,
                              AS_DopeSheetId(), nullptr, nullptr};
        VS_Matrix normaliser;
        FL_ExportBitmap bitmaps(*driver.GetMovie(), quality, normaliser, driver.GetSizeReporter());
        const int id = bitmaps.AddBitmapToMovie(*pixels, 0);
        const auto* character = driver.GetMovie()->GetJPEGs().Find(unsigned(id));
        ASSERT_NE(character, nullptr);
        const QImage image = Decoded(*character);
        ASSERT_EQ(image.size(), QSize(64, 64));
        double error = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const BM_PixelRgb24 p = *pixels->GetPixelAt(unsigned(x), unsigned(y));
                const QRgb q = image.pixel(x, y);
                error += std::abs(qRed(q) - p.r) + std::abs(qGreen(q) - p.g) + std::abs(qBlue(q) - p.b);
            }
        // The error is the mean absolute difference per colour channel, over 64 x 64 x 3 = 12288
        // samples on a scale of 0 to 255.
        stored[quality] = {character->GetData().size(), error / (64.0 * 64.0 * 3.0)};
    }
    EXPECT_LT(stored[20].first * 2, stored[95].first) << "a low quality makes a much smaller picture";
    EXPECT_GT(stored[20].second, stored[95].second + 5.0) << "and a less exact one";
}
