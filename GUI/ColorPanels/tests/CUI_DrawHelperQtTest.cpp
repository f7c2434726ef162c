/*
 * Checks how colour swatches are painted by drawing them into small images and comparing single
 * pixels with expected values. Draw paints a swatch into a blue image through
 * CUI_DrawHelperQt::DrawColorRect, At reads a pixel in the swatch's own coordinates, and Over
 * works out what a translucent colour gives on the checkerboard that Checker describes. Most
 * expected gradient colours come from GetColor on the same colour object, so the gradient tests
 * pin down which t a pixel gets and not how the markers blend.
 */
#include "GUI/ColorPanels/CUI_DrawHelperQt.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Color/Values/CM_Rgba.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Markers are added and colours looked up under this one id, so a swatch and its expected colour
// read the same markers.
const CM_StyleId kStyle = CM_StyleId::FromValue(3);

// Cells are 4 by 4 pixels, counted from the swatch's own corner and not the image's: (0, 7) gives
// 0 + 1, which is odd, so it is the darker grey.
QRgb Checker(int col, int row)
{
    return (col / 4 + row / 4) % 2 == 0 ? qRgb(255, 255, 255) : qRgb(210, 210, 210);
}

// The colour over the cell of (col, row), each channel truncated as drawn.
QRgb Over(const CM_Rgba& c, int col, int row)
{
    // The board is grey, so its red channel stands for all three.
    const int background = qRed(Checker(col, row));
    // Each product is divided on its own, which can cost one step: channel 250 at alpha 128 on 210
    // gives 104 + 125 = 229, while dividing the sum would give 230.
    const auto mix = [&](int channel) { return background * (255 - c.Alpha()) / 255 + channel * c.Alpha() / 255; };
    return qRgb(mix(c.Red()), mix(c.Green()), mix(c.Blue()));
}

// A swatch drawn at (2, 1) into a blue image one pixel larger all round.
QImage Draw(const CM_StylizedColor& colour, int width, int height, bool alwaysLinear = false)
{
    // Leaves two blue columns at each side and one blue row above and below, so paint that strays
    // outside the swatch shows.
    QImage image(width + 4, height + 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    CUI_DrawHelperQt::DrawColorRect(QRect(2, 1, width, height), painter, colour, alwaysLinear);
    return image;
}

QRgb At(const QImage& image, int col, int row)
{
    return image.pixel(2 + col, 1 + row);
}

std::unique_ptr<CM_Color> Solid(const CM_Rgba& c)
{
    auto colour = std::make_unique<CM_Color>(kStyle, UT_String("solid"), CM_Color::eSolid, 1, true);
    colour->AddColorMarker(kStyle, CM_GradientData(0.0, c));
    return colour;
}

// Markers away from the ends, so the ends show the first and last marker.
std::unique_ptr<CM_Color> Gradient(CM_Color::enColorType type)
{
    auto colour = std::make_unique<CM_Color>(kStyle, UT_String("ramp"), type, 2, true);
    colour->AddColorMarker(kStyle, CM_GradientData(0.2, CM_Rgba(255, 0, 0, 255)));
    colour->AddColorMarker(kStyle, CM_GradientData(0.7, CM_Rgba(0, 0, 255, 128)));
    return colour;
}

} // namespace

// Row r ignores alpha while r <= height / 2 in whole numbers: height 8 gives pure rows 0 to 4,
// height 3 gives rows 0 and 1, and height 2 gives both rows, so nothing blended is left.
TEST(CUI_DrawHelperQtTest, a_solid_swatch_is_pure_in_rows_0_to_half_its_height)
{
    struct Case {
        const char* name;
        CM_Rgba colour;
        int height;
        int pureRows;
    };
    for (const Case& c : {Case{"clear, 8 high", CM_Rgba(10, 200, 30, 0), 8, 5},
                          Case{"opaque, 8 high", CM_Rgba(10, 200, 30, 255), 8, 5},
                          Case{"half, 2 high", CM_Rgba(10, 200, 30, 128), 2, 2},
                          Case{"half, 3 high", CM_Rgba(10, 200, 30, 128), 3, 2},
                          Case{"half, 4 high", CM_Rgba(10, 200, 30, 128), 4, 3}}) {
        SCOPED_TRACE(c.name);
        const auto colour = Solid(c.colour);
        const QImage image = Draw(CM_StylizedColor(colour.get(), kStyle), 9, c.height);
        for (int row = 0; row < c.height; ++row)
            for (int col = 0; col < 9; ++col) {
                // For the opaque case Over returns the colour itself, so both branches expect the
                // same.
                const QRgb expected = row < c.pureRows ? qRgb(10, 200, 30) : Over(c.colour, col, row);
                ASSERT_EQ(At(image, col, row), expected) << col << "," << row;
            }
        // Nothing outside the rectangle.
        EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 255));
        // The swatch covers columns 2 to 10 of the image, so 11 is the first column to its right.
        EXPECT_EQ(image.pixel(11, c.height), qRgb(0, 0, 255));
    }
    // Alpha 0 leaves the bare checkerboard below; opaque looks the same in both halves.
    const auto clear = Solid(CM_Rgba(10, 200, 30, 0));
    EXPECT_EQ(At(Draw(CM_StylizedColor(clear.get(), kStyle), 8, 8), 0, 7), qRgb(210, 210, 210));
}

TEST(CUI_DrawHelperQtTest, a_linear_gradient_runs_from_t_0_to_t_1_over_the_checkerboard)
{
    const auto ramp = Gradient(CM_Color::eLinearGradient);
    const QImage image = Draw(CM_StylizedColor(ramp.get(), kStyle), 11, 6);
    for (int row = 0; row < 6; ++row) {
        // Eleven columns make ten steps, so t is col / 10 and columns 0, 5 and 10 land on 0, 0.5
        // and 1 exactly.
        EXPECT_EQ(At(image, 0, row), Over(ramp->GetColor(kStyle, 0.0), 0, row));
        EXPECT_EQ(At(image, 5, row), Over(ramp->GetColor(kStyle, 0.5), 5, row));
        EXPECT_EQ(At(image, 10, row), Over(ramp->GetColor(kStyle, 1.0), 10, row));
    }
    // A literal, so the check does not rest on GetColor alone: t 0 lies before the marker at 0.2
    // and takes its opaque red.
    EXPECT_EQ(At(image, 0, 0), qRgb(255, 0, 0));
    // One pixel wide: t = 0.
    EXPECT_EQ(At(Draw(CM_StylizedColor(ramp.get(), kStyle), 1, 3), 0, 2), Over(ramp->GetColor(kStyle, 0.0), 0, 2));
}

TEST(CUI_DrawHelperQtTest, a_radial_gradient_is_t_1_at_the_top_left_unless_drawn_as_a_ramp)
{
    const auto radial = Gradient(CM_Color::eRadialGradient);
    const CM_StylizedColor colour(radial.get(), kStyle);
    // Ten by six puts the centre on the whole pixel (5, 3), and the distance to the top left
    // corner, sqrt(25 + 9), counts as t 1.
    const QImage image = Draw(colour, 10, 6);
    EXPECT_EQ(At(image, 0, 0), Over(radial->GetColor(kStyle, 1.0), 0, 0));
    EXPECT_EQ(At(image, 5, 3), Over(radial->GetColor(kStyle, 0.0), 5, 3));
    // (8, 3) is 3 of the corner's sqrt(34) from the centre (5, 3).
    EXPECT_EQ(At(image, 8, 3), Over(radial->GetColor(kStyle, 3.0 / std::sqrt(34.0)), 8, 3));

    // The flag makes the same radial colour run from left to right, with t 0 in column 0 and t 1
    // in column 9.
    const QImage ramp = Draw(colour, 10, 6, true);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(At(ramp, 0, row), Over(radial->GetColor(kStyle, 0.0), 0, row));
        EXPECT_EQ(At(ramp, 9, row), Over(radial->GetColor(kStyle, 1.0), 9, row));
    }
}

TEST(CUI_DrawHelperQtTest, a_texture_is_its_thumbnail_stretched_and_an_unknown_colour_the_bare_checkerboard)
{
    auto* bitmap = new BM_PixelMap<BM_PixelRgba32>(8, 8);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x)
            bitmap->SetPixelAt(x, y, x < 4 ? BM_PixelRgba32{255, 0, 0, 255} : BM_PixelRgba32{0, 255, 0, 255});
    CM_Texture texture(kStyle, UT_String("weave"), bitmap, true);
    const QImage image = Draw(CM_StylizedColor(&texture, kStyle), 60, 7);
    // Both columns are far from the seam, which stretching from 8 to 60 moves to column 30, so
    // smoothing there cannot disturb them.
    EXPECT_EQ(At(image, 2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(At(image, 57, 3), qRgb(0, 255, 0));

    const QImage none = Draw(CM_StylizedColor(nullptr, kStyle), 9, 6);
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 9; ++col)
            ASSERT_EQ(At(none, col, row), Checker(col, row));
}

// This goes through the free DrawColorRect, which takes a QRectF and a CM_SingleVersionColor. The
// size 9.8 by 5.5 drops to 9 by 5, while the centre keeps its halves.
TEST(CUI_DrawHelperQtTest, the_pickers_swatch_truncates_its_size_and_centres_exactly)
{
    const auto radial = Gradient(CM_Color::eRadialGradient);
    const CM_SingleVersionColor single(*radial, kStyle);
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        DrawColorRect(QRectF(0, 0, 9.8, 5.5), painter, single, false);
    }
    // 9 by 5 pixels around the centre (4.5, 2.5).
    EXPECT_EQ(image.pixel(9, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(0, 5), qRgb(0, 0, 255));
    const double reach = std::sqrt(4.5 * 4.5 + 2.5 * 2.5);
    EXPECT_EQ(image.pixel(0, 0), Over(radial->GetColor(kStyle, 1.0), 0, 0));
    // Pixel (4, 2) is half a pixel from the centre both ways, so t is 0.707 / 5.148, about 0.137.
    // A centre cut to (4, 2) would give 0.
    EXPECT_EQ(image.pixel(4, 2), Over(radial->GetColor(kStyle, std::hypot(0.5, 0.5) / reach), 4, 2));
}
