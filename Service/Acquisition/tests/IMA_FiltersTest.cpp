// The keying filter and the checkerboard: what becomes transparent, what
// stays, and that a cancel leaves nothing half made.

#include "Service/Acquisition/IMA_Filters.h"

#include "Service/UtilitiesSrv/UT_Progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Cancels at the Nth poll (0: never).
class KeyingProgress : public UT_Progress
{
public:
    // The polls start at zero for each object, so each filter run that is to be cancelled at a
    // known point needs a fresh KeyingProgress.
    explicit KeyingProgress(int cancelAt = 0)
        : m_cancelAt(cancelAt)
    {}
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override {}
    // The count moves only when a limit is set, because the first condition short-circuits. The
    // comparison is >=, so a cancel sticks: with a limit of 5, polls 1 to 4 answer false and the
    // fifth and later ones answer true.
    bool Cancelled() const override { return m_cancelAt > 0 && ++m_polls >= m_cancelAt; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(const UT_String&) override {}
    void setCaption(const UT_String&) override {}
    void Show() override {}
    void Hide() override {}

private:
    int m_cancelAt;
    // Mutable because Cancelled() is const in the interface yet has to count its calls.
    mutable int m_polls = 0;
};

// Left half green (the key), right half red.
QImage KeyingPicture()
{
    // qRgb gives alpha 255, so the source is opaque throughout and transparency in a result comes
    // from the filter. The colour edge lies between columns 3 and 4, which the erode and dilate
    // test relies on.
    QImage picture(8, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, y, x < 4 ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
    return picture;
}

} // namespace

TEST(ImageFilters, the_checkerboard_starts_white_in_four_pixel_squares)
{
    // Neither side is a multiple of four, so the last squares are cut off. The colour follows the
    // parity of x / 4 + y / 4: pixel (9, 1) gives 2 + 0, even and white, while (9, 5) gives 2 + 1,
    // odd and grey.
    const QImage board = IMA_Filters::CreateDamier(10, 6);
    ASSERT_EQ(board.size(), QSize(10, 6));
    EXPECT_EQ(board.format(), QImage::Format_RGB32);
    EXPECT_EQ(board.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(board.pixel(3, 3), qRgb(255, 255, 255));
    EXPECT_EQ(board.pixel(4, 0), qRgb(192, 192, 192));
    EXPECT_EQ(board.pixel(0, 4), qRgb(192, 192, 192));
    EXPECT_EQ(board.pixel(9, 1), qRgb(255, 255, 255));
    EXPECT_EQ(board.pixel(9, 5), qRgb(192, 192, 192));
}

TEST(ImageFilters, chroma_keying_clears_the_key_colour_and_keeps_the_rest)
{
    for (auto method : {IMA_Filters::eChromaYUV, IMA_Filters::eChromaRGB}) {
        QImage out;
        // Of the two flags after 1.0, the first asks for the matte and the second hides the
        // background. The flag after the background image switches on the luma correction, and the
        // last argument may be a null progress.
        IMA_Filters::filterKeying(method, QColor(0, 255, 0), 5, 20, IMA_Filters::eNoEffect, 1.0, false, true,
                                  KeyingPicture(), out, QImage(), false, nullptr);
        ASSERT_FALSE(out.isNull()) << method;
        EXPECT_EQ(qAlpha(out.pixel(1, 1)), 0) << method;
        // Red lies about 360 from the green key in RGB and about 324 in YUV, both far past the
        // maximum of 20, so the pixel keeps its colour at full opacity.
        EXPECT_EQ(out.pixel(6, 1), qRgba(255, 0, 0, 255)) << method;
        // With the matte the mask itself comes out: opaque black past the maximum.
        IMA_Filters::filterKeying(method, QColor(0, 255, 0), 5, 20, IMA_Filters::eNoEffect, 1.0, true, true,
                                  KeyingPicture(), out, QImage(), false, nullptr);
        EXPECT_EQ(out.pixel(6, 1), qRgba(0, 0, 0, 255)) << method;
    }
}

TEST(ImageFilters, luma_keying_ignores_the_key_and_clears_white)
{
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgb(255, 255, 255));
    picture.setPixel(1, 0, qRgb(0, 0, 0));
    QImage out;
    // The distance is measured from white, whatever key is passed. Black is passed on purpose: a
    // filter that used it would clear the black pixel and keep the white one, the reverse of what
    // is expected. White has distance 0 and alpha 0; black has distance 255, which is clamped to
    // alpha 255.
    IMA_Filters::filterKeying(IMA_Filters::eLumaYUV, QColor(Qt::black), 0, 20, IMA_Filters::eNoEffect, 1.0, false,
                              true, picture, out, QImage(), false, nullptr);
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(out.pixel(1, 0)), 255);
}

TEST(ImageFilters, the_background_shows_behind_the_cut_out_unless_hidden)
{
    QImage background(8, 4, QImage::Format_ARGB32);
    background.fill(qRgb(0, 0, 255));
    QImage out;
    IMA_Filters::filterKeying(IMA_Filters::eChromaRGB, QColor(0, 255, 0), 5, 20, IMA_Filters::eNoEffect, 1.0, false,
                              false, KeyingPicture(), out, background, false, nullptr);
    // The cut-out pixel takes the background's blue and ends up opaque, not blue with alpha 0.
    EXPECT_EQ(out.pixel(1, 1), qRgba(0, 0, 255, 255));
    // The same call with the same background, but hidden: the flag wins over a background that is
    // present, and the pixel stays transparent.
    IMA_Filters::filterKeying(IMA_Filters::eChromaRGB, QColor(0, 255, 0), 5, 20, IMA_Filters::eNoEffect, 1.0, false,
                              true, KeyingPicture(), out, background, false, nullptr);
    EXPECT_EQ(qAlpha(out.pixel(1, 1)), 0);
}

TEST(ImageFilters, erode_and_dilate_move_the_mask_edge_by_one_pixel)
{
    struct Case
    {
        // The plain mask is 0 in columns 0 to 3 and 255 in columns 4 to 7. Erode clears column 4
        // because column 3 beside it is clear; dilate fills column 3 because column 4 beside it is
        // set.
        IMA_Filters::t_EffectFilter effect;
        int alphaAt3; // the last key-side column before the edge
        int alphaAt4; // the first opaque column
    } cases[] = {{IMA_Filters::eErode, 0, 0}, {IMA_Filters::eDilate, 255, 255}};
    for (const Case& c : cases) {
        QImage out;
        // The matte is requested so that the alpha read back is the mask after the effect.
        IMA_Filters::filterKeying(IMA_Filters::eChromaRGB, QColor(0, 255, 0), 5, 20, c.effect, 1.0, true, true,
                                  KeyingPicture(), out, QImage(), false, nullptr);
        EXPECT_EQ(qAlpha(out.pixel(3, 1)), c.alphaAt3) << c.effect;
        EXPECT_EQ(qAlpha(out.pixel(4, 1)), c.alphaAt4) << c.effect;
        // Column 7 has only opaque neighbours, so neither effect may change it; this catches an
        // effect that spreads further than one pixel or mishandles the right border.
        EXPECT_EQ(qAlpha(out.pixel(7, 1)), 255) << c.effect;
    }
}

TEST(ImageFilters, no_method_a_null_source_or_a_cancel_decide_the_output)
{
    QImage kept(3, 3, QImage::Format_ARGB32);
    kept.fill(qRgb(1, 2, 3));
    // The output starts with a recognisable picture, so the test can tell an output left alone (no
    // method) from one that was reset to null (null source or cancel).
    QImage out = kept;
    IMA_Filters::filterKeying(IMA_Filters::eNone, QColor(), 5, 20, IMA_Filters::eNoEffect, 1.0, false, true,
                              KeyingPicture(), out, QImage(), false, nullptr);
    EXPECT_EQ(out, kept);
    IMA_Filters::filterKeying(IMA_Filters::eChromaRGB, QColor(), 5, 20, IMA_Filters::eNoEffect, 1.0, false, true,
                              QImage(), out, QImage(), false, nullptr);
    EXPECT_TRUE(out.isNull());
    // A cancel in the luma correction (its blur included), the keying or
    // the effect phase: the keying phase polls 1 + 8 times for 8 columns.
    struct Cancel
    {
        // With the correction off, polls 1 and 5 fall in the keying and 10 and 12 come after its
        // nine polls, in the effect phase. Changing how often a phase polls moves these points
        // into another phase.
        bool luma;
        int at;
    } cancels[] = {{true, 1}, {true, 10}, {false, 1}, {false, 5}, {false, 10}, {false, 12}};
    for (const Cancel& c : cancels) {
        KeyingProgress progress(c.at);
        // Refilled for each case, since the case before leaves a null image that would make the
        // check below pass by itself.
        out = kept;
        // eMean is chosen because a run without an effect would have no effect phase to cancel in.
        IMA_Filters::filterKeying(IMA_Filters::eLumaYUV, QColor(), 5, 20, IMA_Filters::eMean, 1.0, false, true,
                                  KeyingPicture(), out, QImage(), c.luma, &progress);
        EXPECT_TRUE(out.isNull()) << c.luma << " " << c.at;
    }
    // The counterpart to the loop: the same settings with a progress that never cancels must yield
    // a picture, so the null results above come from the cancel and not from the arguments. The
    // output is still null here from the last case.
    KeyingProgress never;
    IMA_Filters::filterKeying(IMA_Filters::eLumaYUV, QColor(), 5, 20, IMA_Filters::eMean, 1.0, false, true,
                              KeyingPicture(), out, QImage(), true, &never);
    EXPECT_FALSE(out.isNull());
}

TEST(ImageFilters, the_fast_blur_weighs_only_neighbours_inside_the_picture)
{
    QImage source(3, 2, QImage::Format_ARGB32);
    source.fill(qRgba(0, 0, 0, 200));
    // One coloured pixel in a black picture: any red found elsewhere after a pass can only have
    // come from this corner. Its alpha differs from the rest so that a blurred alpha would show.
    source.setPixel(0, 0, qRgba(240, 120, 24, 100));
    QImage output;
    IMA_Filters::fastBlur(source, output, 0);
    EXPECT_EQ(output, source) << "no pass leaves the source";

    IMA_Filters::fastBlur(source, output, 1);
    // The corner has two neighbours inside: weights 20 + 1 + 1.
    EXPECT_EQ(qRed(output.pixel(0, 0)), 240 * 20 / 22);
    EXPECT_EQ(qGreen(output.pixel(0, 0)), 120 * 20 / 22);
    EXPECT_EQ(qAlpha(output.pixel(0, 0)), 100) << "the alpha stays the source's";
    // Its neighbour in row 0 has three neighbours inside: 20 + 3.
    EXPECT_EQ(qRed(output.pixel(1, 0)), 240 / 23);
    EXPECT_EQ(qRed(output.pixel(0, 1)), 240 / 22) << "column 0, row 1: two neighbours inside";
    // The opposite corner touches only black pixels, so one pass must not carry colour to it.
    EXPECT_EQ(qRed(output.pixel(2, 1)), 0);
}

namespace {

// Builds a picture one pixel high from a list of colours, in the format under test. The pixels go
// through setPixel, so the format has to be one that takes a colour and not a palette index.
QImage Row(QImage::Format format, std::initializer_list<QRgb> pixels)
{
    QImage image(int(pixels.size()), 1, format);
    int x = 0;
    for (QRgb p : pixels)
        image.setPixel(x++, 0, p);
    return image;
}

QImage GreyRow(std::initializer_list<uchar> bytes)
{
    QImage image(int(bytes.size()), 1, QImage::Format_Grayscale8);
    int x = 0;
    // Bytes are written straight to the scan line because setPixel on a greyscale image takes a
    // colour, not a grey level, and would convert the number.
    for (uchar b : bytes)
        image.scanLine(0)[x++] = b;
    return image;
}

// Keys against pure green and returns the matte, so the alpha of each result pixel is the mask
// value after the effect.
QImage KeyMatte(const QImage& picture, int minimum, int maximum, IMA_Filters::t_EffectFilter effect)
{
    QImage out;
    IMA_Filters::filterKeying(IMA_Filters::eChromaRGB, QColor(0, 255, 0), minimum, maximum, effect, 1.0, true, true,
                              picture, out, QImage(), false, nullptr);
    return out;
}

} // namespace

TEST(ImageFilters, equal_limits_key_by_the_raw_distance_past_the_minimum)
{
    // Distances from the key: 0, 5, 10 and 360.
    const QImage out = KeyMatte(Row(QImage::Format_ARGB32, {qRgb(0, 255, 0), qRgb(0, 250, 0), qRgb(0, 245, 0),
                                                            qRgb(255, 0, 0)}),
                                5, 5, IMA_Filters::eNoEffect);
    // With equal limits there is no range to scale by, so the divisor is 1 and the alpha is
    // distance minus minimum, clamped to 0 to 255: 0 - 5 becomes 0, 5 - 5 is 0, 10 - 5 is 5 and
    // 360 - 5 becomes 255.
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(out.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(out.pixel(2, 0)), 5);
    EXPECT_EQ(qAlpha(out.pixel(3, 0)), 255);
}

TEST(ImageFilters, erode_at_the_border_tests_only_the_cells_inside)
{
    // An opaque picture keeps its border opaque: the cells outside are not
    // tested. A key pixel in the corner clears its neighbours only.
    QImage far(5, 4, QImage::Format_ARGB32);
    far.fill(qRgb(255, 0, 0));
    const QImage kept = KeyMatte(far, 5, 20, IMA_Filters::eErode);
    for (QPoint p : {QPoint(0, 0), QPoint(4, 0), QPoint(0, 3), QPoint(4, 3), QPoint(2, 1)})
        EXPECT_EQ(qAlpha(kept.pixel(p)), 255) << p.x() << "," << p.y();
    far.setPixel(0, 0, qRgb(0, 255, 0));
    const QImage eroded = KeyMatte(far, 5, 20, IMA_Filters::eErode);
    for (QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
        EXPECT_EQ(qAlpha(eroded.pixel(p)), 0) << p.x() << "," << p.y();
    // (2, 0), (2, 2) and (0, 2) are two steps from the key pixel, just outside its reach, and must
    // stay opaque.
    for (QPoint p : {QPoint(2, 0), QPoint(2, 2), QPoint(0, 2), QPoint(4, 3)})
        EXPECT_EQ(qAlpha(eroded.pixel(p)), 255) << p.x() << "," << p.y();
    // The mean at the corner divides by the weights inside: 3 of 4 opaque.
    const QImage mean = KeyMatte(far, 5, 20, IMA_Filters::eMean);
    // The 3 x 3 mean has four cells inside at the corner, giving 765 / 4 = 191. Dividing by the
    // full nine would darken it to 85.
    EXPECT_EQ(qAlpha(mean.pixel(0, 0)), 3 * 255 / 4);
    EXPECT_EQ(qAlpha(mean.pixel(4, 3)), 255);
}

TEST(ImageFilters, blend_mixes_the_centred_overlay_over_white)
{
    const QColor blue(0, 0, 255);
    // Amount 0: the base in ARGB32 with its own alpha, whatever its depth.
    struct Base
    {
        const char* name;
        QImage image;
        QRgb first;
    } bases[] = {
        {"32 bits", Row(QImage::Format_ARGB32, {qRgba(10, 20, 30, 128)}), qRgba(10, 20, 30, 128)},
        {"24 bits", Row(QImage::Format_RGB888, {qRgb(1, 2, 3)}), qRgb(1, 2, 3)},
        {"8 bits", GreyRow({77}), qRgb(77, 77, 77)},
    };
    for (const Base& b : bases) {
        // The base also serves as its own overlay, since at amount 0 the overlay adds nothing. The
        // half-transparent case shows that the base is not flattened over white at this amount.
        const QImage out = IMA_Filters::blend(0.0, b.image, b.image, blue);
        EXPECT_EQ(out.format(), QImage::Format_ARGB32) << b.name;
        EXPECT_EQ(out.pixel(0, 0), b.first) << b.name;
    }

    // A half blend of a red overlay centred on four black pixels: the blue
    // colour outside it, and the base's half-transparent pixel over white.
    const QImage base = Row(QImage::Format_ARGB32, {qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(0, 0, 0), qRgba(0, 0, 0, 128)});
    const QImage red = Row(QImage::Format_ARGB32, {qRgb(255, 0, 0), qRgb(255, 0, 0)});
    // The overlay is two pixels narrower than the base, so it starts at column (4 - 2) / 2 = 1 and
    // covers columns 1 and 2. Column 0 mixes black with the blue fill: half of 255, cut to 127.
    const QImage half = IMA_Filters::blend(0.5, base, red, blue);
    EXPECT_EQ(half.pixel(0, 0), qRgb(0, 0, 127));
    EXPECT_EQ(half.pixel(1, 0), qRgb(127, 0, 0));
    EXPECT_EQ(half.pixel(2, 0), qRgb(127, 0, 0));
    // Black at alpha 128 over white gives 127. Half of that is 63 for red and green, and blue adds
    // half of 255 to reach 191.
    EXPECT_EQ(half.pixel(3, 0), qRgb(63, 63, 191)) << "own 127 over white, blue mixed in";

    // A larger overlay: its top-left part covers everything.
    QImage big(4, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            big.setPixel(x, y, qRgba(x * 60, y * 60, 0, 255));
    // Red 100 is stored under alpha 0 so that a blend which ignored the alpha would show it.
    big.setPixel(1, 1, qRgba(100, 0, 0, 0));
    QImage small(2, 2, QImage::Format_ARGB32);
    small.fill(qRgb(0, 0, 0));
    // At amount 1 the base contributes only its size. The expected pixels are the overlay's own
    // (0, 0) to (1, 1), so a larger overlay is not centred; a centred one would start at (1, 1).
    const QImage covered = IMA_Filters::blend(1.0, small, big, blue);
    EXPECT_EQ(covered.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(covered.pixel(1, 0), qRgb(60, 0, 0));
    EXPECT_EQ(covered.pixel(0, 1), qRgb(0, 60, 0));
    EXPECT_EQ(covered.pixel(1, 1), qRgb(255, 255, 255)) << "a transparent overlay pixel over white";

    // 16 bits on either side: nothing.
    QImage deep(2, 2, QImage::Format_RGB16);
    deep.fill(Qt::red);
    EXPECT_TRUE(IMA_Filters::blend(0.5, deep, small, blue).isNull());
    EXPECT_TRUE(IMA_Filters::blend(0.5, small, deep, blue).isNull());
}

TEST(ImageFilters, the_colour_paper_filter_keeps_dark_lines_and_clears_the_paper)
{
    const QImage source = Row(QImage::Format_ARGB32, {qRgb(64, 128, 255), qRgb(40, 60, 80), qRgb(250, 250, 250)});
    QImage out;
    IMA_Filters::filterColor(1.0, 1.0, source, out, nullptr);
    // Equal cache keys mean that both images share the same data, so this shortcut makes no
    // converted copy.
    EXPECT_EQ(out.cacheKey(), source.cacheKey()) << "threshold 1, gamma 1: the source itself";

    // Threshold 1 with another gamma: only the table, every pixel opaque.
    IMA_Filters::filterColor(1.0, 2.0, source, out, nullptr);
    // The table raises each channel to 1 / gamma: 255 * sqrt(64 / 255) is 127.7 and 255 * sqrt(128
    // / 255) is 180.7, both cut down, while 255 maps to itself.
    EXPECT_EQ(out.pixel(0, 0), qRgb(127, 180, 255));
    EXPECT_EQ(qAlpha(out.pixel(2, 0)), 255);

    // Threshold 0.5: the line's darkness is its opacity and its colour
    // loses the darkest part; paper goes transparent, or to the background.
    IMA_Filters::filterColor(0.5, 1.0, source, out, nullptr);
    // The smallest channel of (40, 60, 80) is 40. The opacity is 255 - 40 = 215, and 40 is taken
    // from each channel, leaving (0, 20, 40).
    EXPECT_EQ(out.pixel(1, 0), qRgba(0, 20, 40, 215));
    EXPECT_EQ(qAlpha(out.pixel(2, 0)), 0);
    const QImage green = Row(QImage::Format_ARGB32, {qRgb(0, 255, 0)});
    // The background is a single pixel, yet column 2 must receive its colour, so a background
    // smaller than the source has to repeat.
    IMA_Filters::filterColor(0.5, 1.0, source, out, &green);
    EXPECT_EQ(out.pixel(1, 0), qRgba(40, 60, 80, 215)) << "with a background the colour stays";
    EXPECT_EQ(out.pixel(2, 0), qRgb(0, 255, 0));
}

TEST(ImageFilters, the_grey_paper_filter_steps_hard_where_low_meets_high)
{
    // Pure greens: brightness 0.59 G gives 118, 127 and 128.
    const QImage source = Row(QImage::Format_ARGB32, {qRgb(0, 200, 0), qRgb(0, 216, 0), qRgb(0, 217, 0)});
    QImage out;
    // Low and high are both 0.5, so there is no ramp between them to divide by. The step lies at
    // 127.5: brightness 127 turns black and 128 turns white, while the opacity still comes from
    // the original brightness.
    IMA_Filters::filterGrey(1.0, 0.5, 0.5, source, out, nullptr);
    EXPECT_EQ(out.pixel(0, 0), qRgba(0, 0, 0, 255 - 118));
    EXPECT_EQ(out.pixel(1, 0), qRgba(0, 0, 0, 255 - 127));
    EXPECT_EQ(out.pixel(2, 0), qRgba(255, 255, 255, 255 - 128));
    // With the threshold lowered to 0.5, brightness 128 lies past it and counts as paper; its grey
    // stays in the colour channels under alpha 0.
    IMA_Filters::filterGrey(0.5, 0.5, 0.5, source, out, nullptr);
    EXPECT_EQ(out.pixel(2, 0), qRgba(128, 128, 128, 0)) << "past the threshold: transparent";
}

TEST(ImageFilters, the_black_and_white_paper_filter_splits_at_the_level)
{
    QImage bits(9, 2, QImage::Format_Mono);
    bits.fill(1);
    QImage out;
    IMA_Filters::filterBW(0.8, 0.4, bits, out, nullptr);
    EXPECT_EQ(out.cacheKey(), bits.cacheKey()) << "a 1-bit source is left as it is";

    // The limits are 0.8 * 255 = 204 for paper and 0.4 * 255 = 102 for the split. Red 250 counts
    // as paper although its weighted brightness would be only about 75, which would turn it black.
    // The other two pixels become black and white and keep their own alpha.
    IMA_Filters::filterBW(0.8, 0.4, Row(QImage::Format_ARGB32,
                                        {qRgb(250, 0, 0), qRgba(50, 90, 90, 200), qRgba(150, 0, 0, 100)}),
                          out, nullptr);
    EXPECT_EQ(out.pixel(0, 0), QRgb(0x00FFFFFF));
    EXPECT_EQ(out.pixel(1, 0), qRgba(0, 0, 0, 200));
    EXPECT_EQ(out.pixel(2, 0), qRgba(255, 255, 255, 100));

    // Eight bits with a background of the same depth: its bytes, tiled.
    const QImage background = GreyRow({9});
    // Byte 102 sits exactly on the level and must turn white, so the level belongs to the white
    // side. Byte 250 is past 204 and is replaced by the background's 9.
    IMA_Filters::filterBW(0.8, 0.4, GreyRow({250, 50, 150, 102}), out, &background);
    // An assertion rather than an expectation, because the lines below read the row as one byte
    // per pixel.
    ASSERT_EQ(out.depth(), 8);
    const uchar* bytes = out.constScanLine(0);
    EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{9, 0, 255, 255}));
}

TEST(ImageFilters, convert_to_alpha_keeps_32_bit_pictures_and_gives_the_rest_an_alpha)
{
    const QImage argb = Row(QImage::Format_ARGB32, {qRgba(1, 2, 3, 4)});
    EXPECT_EQ(convertToAlpha(argb), argb);
    // RGB32 also has 32 bits per pixel but no usable alpha, so the depth alone must not decide
    // that a picture is returned unchanged.
    EXPECT_EQ(convertToAlpha(Row(QImage::Format_RGB32, {qRgb(1, 2, 3)})).format(), QImage::Format_ARGB32);
    const QImage grey = convertToAlpha(GreyRow({7}));
    EXPECT_EQ(grey.format(), QImage::Format_ARGB32);
    EXPECT_EQ(grey.pixel(0, 0), qRgb(7, 7, 7));
}

namespace {

// Pictures whose columns reach past whole bands and whole vector steps,
// with random colours, exact greys and the key itself.
QImage MixedPicture(int width, int height, const QColor& key, unsigned seed)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    unsigned state = seed;
    // The multiplication wraps in unsigned arithmetic, which is well defined, so a seed gives the
    // same picture on each run. The low eight bits are dropped because they repeat quickly in such
    // a generator; 24 bits remain, enough for one colour.
    const auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 8; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Both numbers are drawn for each pixel even when the grey goes unused. Changing the
            // number or order of draws changes every later pixel.
            const unsigned kind = next() % 4, grey = next() % 256;
            // Kinds 2 and 3 both give a random colour, so about half of the pixels are random. The
            // alpha bits are set by hand because next() leaves them at zero.
            picture.setPixel(x, y, kind == 0   ? qRgb(int(grey), int(grey), int(grey))
                                   : kind == 1 ? key.rgb()
                                               : QRgb(0xFF000000u | next()));
        }
    return picture;
}

// Returns the alphas row by row, so the value for (x, y) is at y * width + x; the tests below
// index it that way.
std::vector<int> Alphas(const QImage& matte)
{
    std::vector<int> alphas;
    for (int y = 0; y < matte.height(); ++y)
        for (int x = 0; x < matte.width(); ++x)
            alphas.push_back(qAlpha(matte.pixel(x, y)));
    return alphas;
}

} // namespace

TEST(ImageFilters, every_keyed_alpha_is_the_distance_formula_at_every_column)
{
    const QColor key(30, 220, 40);
    // A width of 147 is odd, so a loop that handles several columns at a time has a remainder to
    // finish at the end of each row.
    const QImage picture = MixedPicture(147, 5, key, 3);
    struct Limits
    {
        // The pairs include equal limits and a reversed one. With 60 and 20 the divisor is
        // negative and the mask inverts: distance 0 gives 255 and distance 60 gives 0.
        int minimum, maximum;
    } limits[] = {{20, 60}, {0, 255}, {40, 40}, {60, 20}, {100, 101}, {0, 1}, {5, 250}};
    const double keyU = -0.147 * key.red() - 0.289 * key.green() + 0.436 * key.blue();
    const double keyV = 0.615 * key.red() - 0.515 * key.green() - 0.100 * key.blue();
    for (const IMA_Filters::t_ColorSpace method : {IMA_Filters::eChromaYUV, IMA_Filters::eChromaRGB, IMA_Filters::eLumaYUV})
        for (const Limits& l : limits) {
            QImage matte;
            IMA_Filters::filterKeying(method, key, l.minimum, l.maximum, IMA_Filters::eNoEffect, 1.0, true, true,
                                      picture, matte, QImage(), false, nullptr);
            const std::vector<int> alphas = Alphas(matte);
            const double divisor = l.maximum != l.minimum ? (l.maximum - l.minimum) / 255.0 : 1.0;
            int wrong = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width() && wrong < 3; ++x) {
                    const QRgb p = picture.pixel(x, y);
                    const double r = qRed(p), g = qGreen(p), b = qBlue(p);
                    double distance = 0;
                    if (method == IMA_Filters::eChromaYUV) {
                        const double u = -0.147 * r - 0.289 * g + 0.436 * b, v = 0.615 * r - 0.515 * g - 0.100 * b;
                        distance = std::abs(u - keyU) + std::abs(v - keyV);
                    } else if (method == IMA_Filters::eChromaRGB) {
                        distance = std::sqrt((r - key.red()) * (r - key.red()) + (g - key.green()) * (g - key.green()) +
                                             (b - key.blue()) * (b - key.blue()));
                    } else {
                        // The key does not appear here: luma distance is measured from white, 255.
                        distance = std::abs(0.299 * r + 0.587 * g + 0.114 * b - 255.0);
                    }
                    // Clamping must come before the cast, since converting an out-of-range double
                    // to an unsigned char is undefined. The cast truncates: with limits 20 and 60,
                    // distance 30 gives 10 / (40 / 255) = 63.75, so 63. The comparison has no
                    // tolerance, so a filter that rounds would fail.
                    const int expected = int((unsigned char)std::clamp((distance - l.minimum) / divisor, 0.0, 255.0));
                    const int got = alphas[std::size_t(y) * picture.width() + x];
                    if (got != expected) {
                        ++wrong;
                        ADD_FAILURE() << "method " << method << " limits " << l.minimum << "-" << l.maximum << " at " << x
                                      << "," << y << ": " << got << " for " << expected;
                    }
                }
        }
}

TEST(ImageFilters, every_effect_cell_is_its_neighbourhood_inside_the_picture)
{
    // The mask of a keyed picture, then each effect once over it, against
    // the cells' definitions: weighted means over the cells inside, a cell
    // cleared by any clear neighbour (erode) or filled by any set one
    // (dilate).
    struct Effect
    {
        IMA_Filters::t_EffectFilter effect;
        // A 5 x 5 neighbourhood row by row, centre at index 12. Erode and dilate leave it zero and
        // must take the neighbour branch below, because a weighted mean with these weights would
        // divide by zero.
        int weights[25];
    } effects[] = {
        {IMA_Filters::eGaussian, {1, 4, 7, 4, 1, 4, 16, 26, 16, 4, 7, 26, 41, 26, 7, 4, 16, 26, 16, 4, 1, 4, 7, 4, 1}},
        {IMA_Filters::eMean, {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        {IMA_Filters::eDistance, {1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 2, 3, 2, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1}},
        {IMA_Filters::eErode, {}},
        {IMA_Filters::eDilate, {}},
    };
    const QColor key(30, 220, 40);
    // The second size is narrower than the five-cell neighbourhood, and the third has no rows
    // above or below, so there every cell loses part of its neighbourhood.
    for (const QSize size : {QSize(147, 6), QSize(3, 4), QSize(70, 1)}) {
        const QImage picture = MixedPicture(size.width(), size.height(), key, 9);
        QImage plain;
        IMA_Filters::filterKeying(IMA_Filters::eChromaRGB, key, 5, 200, IMA_Filters::eNoEffect, 1.0, true, true, picture,
                                  plain, QImage(), false, nullptr);
        // The reference mask comes from the filter itself, run without an effect. This test
        // therefore checks only the effect step and leans on the one above for the mask values.
        const std::vector<int> mask = Alphas(plain);
        const int w = size.width(), h = size.height();
        // Does no bounds check: callers must test the coordinates first, or the index lands in
        // another row or outside the vector.
        const auto at = [&](int x, int y) { return mask[std::size_t(y) * w + x]; };
        for (const Effect& e : effects) {
            QImage matte;
            IMA_Filters::filterKeying(IMA_Filters::eChromaRGB, key, 5, 200, e.effect, 1.0, true, true, picture, matte,
                                      QImage(), false, nullptr);
            const std::vector<int> alphas = Alphas(matte);
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w && wrong < 3; ++x) {
                    int expected = 0;
                    if (e.effect == IMA_Filters::eErode || e.effect == IMA_Filters::eDilate) {
                        bool anyClear = false, anySet = false;
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx)
                                if (x + dx >= 0 && y + dy >= 0 && x + dx < w && y + dy < h)
                                    (at(x + dx, y + dy) == 0 ? anyClear : anySet) = true;
                        // A cell that is not forced keeps its own value. A cell of 90 with no
                        // clear neighbour stays 90 under erode, but becomes 255 under dilate,
                        // because it is itself set.
                        expected = e.effect == IMA_Filters::eErode ? (anyClear ? 0 : at(x, y)) : (anySet ? 255 : at(x, y));
                    } else {
                        int sum = 0, weight = 0;
                        for (int cell = 0; cell < 25; ++cell) {
                            // Turns the list index into an offset from -2 to 2 on each axis: index
                            // 7 gives column 0 and row -1, the cell directly above.
                            const int px = x + cell % 5 - 2, py = y + cell / 5 - 2;
                            if (px >= 0 && py >= 0 && px < w && py < h)
                                sum += e.weights[cell] * at(px, py), weight += e.weights[cell];
                        }
                        // The weight cannot be zero, since the centre is always inside and weighs
                        // at least 1. For the Gaussian it is 273 away from the borders and 132 in
                        // a corner of a large enough picture.
                        expected = std::min(sum / weight, 255);
                    }
                    if (alphas[std::size_t(y) * w + x] != expected) {
                        ++wrong;
                        ADD_FAILURE() << "effect " << e.effect << " " << w << "x" << h << " at " << x << "," << y << ": "
                                      << alphas[std::size_t(y) * w + x] << " for " << expected;
                    }
                }
        }
    }
}
