/*
 * Checks the pixel canvas that export frames are drawn on: which depths it accepts, how it is
 * cleared and how it lays pictures side by side for a panning movie. A canvas needs a successful
 * Create before anything can be drawn, and the background must be set before the BeginDraw that
 * clears with it. The layout test turns pixel rows into strings of letters, so that expected
 * frames can be written, and failures read, as small drawings.
 */
#include "Service/Media/Export/MMX_QuickTimeCanvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A 32-bit canvas filled with one opaque colour.
std::unique_ptr<MMX_QuickTimeCanvas> Filled(unsigned width, unsigned height, std::uint8_t r, std::uint8_t g,
                                            std::uint8_t b)
{
    auto canvas = std::make_unique<MMX_QuickTimeCanvas>();
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(canvas->Create(width, height, 32));
    VS_RGBA colour;
    colour.r = r;
    colour.g = g;
    colour.b = b;
    colour.a = 255;
    canvas->SetBackground(colour);
    EXPECT_TRUE(canvas->BeginDraw(false, true, false));
    return canvas;
}

// One letter a pixel of a row: W white, K black (the border), the first
// letter of a picture's colour otherwise, '?' for anything else.
std::string Row(const MMX_QuickTimeCanvas& canvas, int y)
{
    std::string out;
    const unsigned char* p = canvas.Surface()->GetPixelLine(y);
    const int width = int(canvas.Width());
    // Steps four bytes a pixel and skips byte 0, the alpha, so it reads 32-bit canvases only. A
    // blended or misplaced colour comes out as '?' and fails the comparison.
    for (int x = 0; x < width; ++x, p += 4) {
        const int r = p[1], g = p[2], b = p[3];
        char c = '?';
        if (r == 255 && g == 255 && b == 255)
            c = 'W';
        else if (r == 0 && g == 0 && b == 0)
            c = 'K';
        else if (r == 200 && g == 0 && b == 0)
            c = 'R';
        else if (r == 0 && g == 200 && b == 0)
            c = 'G';
        out += c;
    }
    return out;
}

} // namespace

TEST(MMX_QuickTimeCanvas, only_depths_24_32_and_64_make_a_surface)
{
    MMX_QuickTimeCanvas canvas;
    EXPECT_FALSE(canvas.Create(8, 8, 16));
    EXPECT_EQ(canvas.GetPixMap(), nullptr);
    EXPECT_EQ(canvas.GetPixDepth(), 0);
    EXPECT_FALSE(canvas.BeginDraw(false, true, false)) << "no surface, nothing to draw on";
    unsigned r, g, b, a, bytes;
    // The five outputs have no values yet; they are read only after the lock that succeeds further
    // down.
    EXPECT_FALSE(canvas.lockSurfaceLine(0, r, g, b, a, bytes));
    ASSERT_TRUE(canvas.Create(8, 4, 24));
    EXPECT_EQ(canvas.GetPixDepth(), 24);
    ASSERT_TRUE(canvas.Create(6, 3, 32)) << "a second Create resizes the surface";
    PLMV_Rect bounds;
    canvas.GetBounds(bounds);
    EXPECT_EQ(bounds.right, 6);
    EXPECT_EQ(bounds.bottom, 3);
    EXPECT_EQ(canvas.GetPixDepth(), 32);
    ASSERT_TRUE(canvas.lockSurfaceLine(1, r, g, b, a, bytes));
    // The outputs are byte offsets within a pixel, then its size: alpha comes first, then red,
    // green and blue, in 4 bytes.
    EXPECT_EQ(std::vector<unsigned>({r, g, b, a, bytes}), std::vector<unsigned>({1, 2, 3, 0, 4}));
    canvas.unlockSurfaceLine();
}

TEST(MMX_QuickTimeCanvas, clearing_fills_every_pixel_with_the_background)
{
    VS_RGBA background;
    background.r = 10;
    background.g = 20;
    background.b = 30;
    background.a = 40;
    for (unsigned depth : {24u, 32u}) {
        MMX_QuickTimeCanvas canvas;
        ASSERT_TRUE(canvas.Create(5, 3, depth));
        canvas.SetBackground(background);
        ASSERT_TRUE(canvas.BeginDraw(false, true, false));
        std::uint8_t bytes = 0, r = 0, g = 0, b = 0, a = 0;
        // The byte order is asked of the surface, so the same check serves both depths.
        canvas.Surface()->GetPixelFormat(bytes, r, g, b, a);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const unsigned char* p = canvas.Surface()->GetPixelLine(y) + x * bytes;
                EXPECT_EQ(std::vector<int>({p[r], p[g], p[b]}), std::vector<int>({10, 20, 30})) << depth;
                if (depth == 32) {
                    EXPECT_EQ(p[a], 40);
                }
            }
    }
}

TEST(MMX_QuickTimeCanvas, panning_frames_lay_the_pictures_out_with_their_gaps_borders_and_margins)
{
    auto red = Filled(4, 2, 200, 0, 0);
    auto green = Filled(4, 2, 0, 200, 0);
    // The keys 3 and 7 leave a hole on purpose: pictures are laid side by side in key order, not
    // at places worked out from their numbers. The map holds plain pointers, so red and green must
    // stay alive through all the cases.
    QMap<int, SR_BitMapCanvas*> pictures{{3, red.get()}, {7, green.get()}};
    VS_RGBA black;
    // Only the alpha is set; the K rows depend on the colour parts starting at zero.
    black.a = 255;
    const struct
    {
        // In the last case a picture of 4 x 2 with a border of 2 becomes a cell of 8 x 6. Two
        // cells and the gap of 1 take 17 of the 18 columns, and a margin of 1 above and below
        // makes 8 rows.
        const char* name;
        int width, height, position, gap, margin, border;
        std::vector<std::string> rows;
    } cases[] = {
        {"edge to edge", 10, 2, 0, 0, 0, 0, {"RRRRGGGGWW", "RRRRGGGGWW"}},
        {"gap 5", 14, 2, 0, 5, 0, 0, {"RRRRWWWWWGGGGW", "RRRRWWWWWGGGGW"}},
        {"seen from 2", 8, 2, 2, 0, 0, 0, {"RRGGGGWW", "RRGGGGWW"}},
        {"border 2, margin 1",
         18,
         8,
         0,
         1,
         1,
         2,
         {"WWWWWWWWWWWWWWWWWW", "KKKKKKKKWKKKKKKKKW", "KKKKKKKKWKKKKKKKKW", "KKRRRRKKWKKGGGGKKW",
          "KKRRRRKKWKKGGGGKKW", "KKKKKKKKWKKKKKKKKW", "KKKKKKKKWKKKKKKKKW", "WWWWWWWWWWWWWWWWWW"}},
    };
    for (const auto& c : cases) {
        MMX_QuickTimeCanvas window;
        ASSERT_TRUE(window.Create(unsigned(c.width), unsigned(c.height), 32));
        // No BeginDraw comes first, so the composition itself has to paint the uncovered pixels
        // white.
        window.ComposePanningImage(pictures, c.position, c.gap, c.margin, c.border, black);
        for (int y = 0; y < c.height; ++y)
            EXPECT_EQ(Row(window, y), c.rows[std::size_t(y)]) << c.name << ", row " << y;
    }
    MMX_QuickTimeCanvas empty;
    ASSERT_TRUE(empty.Create(3, 1, 32));
    empty.ComposePanningImage({}, 0, 0, 0, 0, black);
    EXPECT_EQ(Row(empty, 0), "WWW") << "no picture: all white";
}
