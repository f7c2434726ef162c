// The keying filter and the checkerboard: what becomes transparent, what
// stays, and that a cancel leaves nothing half made.

#include "Service/Acquisition/IMA_Filters.h"

#include "Service/UtilitiesSrv/UT_Progress.h"

#include <gtest/gtest.h>

namespace {

// Cancels at the Nth poll (0: never).
class KeyingProgress : public UT_Progress
{
public:
    explicit KeyingProgress(int cancelAt = 0)
        : m_cancelAt(cancelAt)
    {}
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override {}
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
    mutable int m_polls = 0;
};

// Left half green (the key), right half red.
QImage KeyingPicture()
{
    QImage picture(8, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, y, x < 4 ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
    return picture;
}

} // namespace

TEST(ImageFilters, the_checkerboard_starts_white_in_four_pixel_squares)
{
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
        IMA_Filters::filterKeying(method, QColor(0, 255, 0), 5, 20, IMA_Filters::eNoEffect, 1.0, false, true,
                                  KeyingPicture(), out, QImage(), false, nullptr);
        ASSERT_FALSE(out.isNull()) << method;
        EXPECT_EQ(qAlpha(out.pixel(1, 1)), 0) << method;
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
    EXPECT_EQ(out.pixel(1, 1), qRgba(0, 0, 255, 255));
    IMA_Filters::filterKeying(IMA_Filters::eChromaRGB, QColor(0, 255, 0), 5, 20, IMA_Filters::eNoEffect, 1.0, false,
                              true, KeyingPicture(), out, background, false, nullptr);
    EXPECT_EQ(qAlpha(out.pixel(1, 1)), 0);
}

TEST(ImageFilters, erode_and_dilate_move_the_mask_edge_by_one_pixel)
{
    struct Case
    {
        IMA_Filters::t_EffectFilter effect;
        int alphaAt3; // the last key-side column before the edge
        int alphaAt4; // the first opaque column
    } cases[] = {{IMA_Filters::eErode, 0, 0}, {IMA_Filters::eDilate, 255, 255}};
    for (const Case& c : cases) {
        QImage out;
        IMA_Filters::filterKeying(IMA_Filters::eChromaRGB, QColor(0, 255, 0), 5, 20, c.effect, 1.0, true, true,
                                  KeyingPicture(), out, QImage(), false, nullptr);
        EXPECT_EQ(qAlpha(out.pixel(3, 1)), c.alphaAt3) << c.effect;
        EXPECT_EQ(qAlpha(out.pixel(4, 1)), c.alphaAt4) << c.effect;
        EXPECT_EQ(qAlpha(out.pixel(7, 1)), 255) << c.effect;
    }
}

TEST(ImageFilters, no_method_a_null_source_or_a_cancel_decide_the_output)
{
    QImage kept(3, 3, QImage::Format_ARGB32);
    kept.fill(qRgb(1, 2, 3));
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
        bool luma;
        int at;
    } cancels[] = {{true, 1}, {true, 10}, {false, 1}, {false, 5}, {false, 10}, {false, 12}};
    for (const Cancel& c : cancels) {
        KeyingProgress progress(c.at);
        out = kept;
        IMA_Filters::filterKeying(IMA_Filters::eLumaYUV, QColor(), 5, 20, IMA_Filters::eMean, 1.0, false, true,
                                  KeyingPicture(), out, QImage(), c.luma, &progress);
        EXPECT_TRUE(out.isNull()) << c.luma << " " << c.at;
    }
    KeyingProgress never;
    IMA_Filters::filterKeying(IMA_Filters::eLumaYUV, QColor(), 5, 20, IMA_Filters::eMean, 1.0, false, true,
                              KeyingPicture(), out, QImage(), true, &never);
    EXPECT_FALSE(out.isNull());
}

TEST(ImageFilters, the_fast_blur_weighs_only_neighbours_inside_the_picture)
{
    QImage source(3, 2, QImage::Format_ARGB32);
    source.fill(qRgba(0, 0, 0, 200));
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
    EXPECT_EQ(qRed(output.pixel(2, 1)), 0);
}
