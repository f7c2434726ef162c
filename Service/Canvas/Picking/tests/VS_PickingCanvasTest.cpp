/*
 * Checks the picking canvas by drawing on small canvases and reading pixels or stencil values
 * back. Expected results are either written out by hand or produced by ReferenceLine, a plain
 * stepping walk that serves as an independent check on the line code. The last test leaves the
 * canvas aside and compares AdvanceEdge with row-by-row stepping. Random cases use fixed seeds, so
 * a failure can be repeated.
 */
#include "Service/Canvas/Picking/VS_PickingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const VS_RGBA kInk(200, 10, 20, 255);

// Rows of the canvas as text: '#' where the pixel is kInk, '.' elsewhere.
std::vector<std::string> PickingRows(VS_PickingCanvas& canvas, unsigned n = 16)
{
    std::vector<std::string> rows;
    for (unsigned y = 0; y < n; ++y) {
        std::string row;
        for (unsigned x = 0; x < n; ++x)
            row += canvas.GetPixel(x, y) == kInk ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Returns a set, so two drawings compare equal whatever order their pixels were written in.
std::set<std::pair<int, int>> InkedPixels(VS_PickingCanvas& canvas, unsigned n = 16)
{
    std::set<std::pair<int, int>> out;
    for (unsigned y = 0; y < n; ++y)
        for (unsigned x = 0; x < n; ++x)
            if (canvas.GetPixel(x, y) == kInk)
                out.emplace(int(x), int(y));
    return out;
}

// The one-pixel line as the text of the algorithm states it, unclipped.
std::set<std::pair<int, int>> ReferenceLine(VS_ScanPoint p, VS_ScanPoint q, int w, int h)
{
    // Starts at the smaller y and keeps p first on a tie, the same rule as VS_ScanLine; a
    // different start could round the halfway steps to other pixels.
    if (q.y < p.y)
        std::swap(p, q);
    const int dx = q.x - p.x, dy = q.y - p.y, sx = dx < 0 ? -1 : 1, adx = std::abs(dx);
    const bool xMajor = adx > dy;
    const int major = xMajor ? adx : dy, minor = xMajor ? dy : adx;
    // From (0,0) to (4,2) d starts at 0 and the walk gives (0,0), (1,0), (2,1), (3,1), (4,2).
    // VS_ScanLine gets the same minor steps 0, 0, 1, 1, 2 from its closed form (4j + 3) / 8.
    int d = 2 * minor - major, x = p.x, y = p.y;
    std::set<std::pair<int, int>> out;
    for (int i = 0; i <= major; ++i) {
        // Pixels outside are left out but the walk still passes through them, so the cost grows
        // with the full length and this suits short lines only.
        if (x >= 0 && x < w && y >= 0 && y < h)
            out.emplace(x, y);
        if (d > 0) {
            if (xMajor)
                ++y;
            else
                x += sx;
            d += 2 * (minor - major);
        } else {
            d += 2 * minor;
        }
        if (xMajor)
            x += sx;
        else
            ++y;
    }
    return out;
}

// A cleared 16 x 16 canvas with kInk as drawing colour. Tests build a new one for each case so
// that no pixels carry over.
struct Canvas16
{
    VS_PickingCanvas canvas{16, 16, false};
    Canvas16()
    {
        canvas.BeginDraw(false, true, false);
        canvas.SetDrawingColor(kInk);
    }
};

} // namespace

TEST(VS_PickingCanvas, triangles_pixel_exact)
{
    struct Case
    {
        const char* name;
        VS_ScanPoint a, b, c;
        std::vector<std::string> top; // the first rows; the rest stay empty
    };
    // In the first case the slanted edge is cut to start at (4,0) with dx = dy = 4. Its x then
    // runs 4, 6, 6, 8 because e goes 4, 0, 4, 0, and with both span ends included the rows are 5,
    // 7, 7 and 9 pixels wide. Row 4, the triangle's last, stays empty.
    const Case cases[] = {
        {"crossing row 0: clipped, the edge's x adjusted",
         {0, -4},
         {8, 4},
         {0, 4},
         {"#####...........", "#######.........", "#######.........", "#########......."}},
        {"one pixel high: only the upper row", {0, 3}, {6, 3}, {3, 4}, {"", "", "", "#######........."}},
        {"above row 0: nothing", {0, -9}, {8, -1}, {0, -1}, {}},
        {"below the last row: nothing", {0, 16}, {8, 20}, {0, 20}, {}},
    };
    for (Case const& k : cases) {
        Canvas16 c;
        c.canvas.ScanConvertTriangle(k.a, k.b, k.c);
        const auto rows = PickingRows(c.canvas);
        for (std::size_t y = 0; y < rows.size(); ++y) {
            // An empty string in top also stands for a blank row, which lets a picture begin
            // further down, as the one-pixel-high case does at row 3.
            const std::string want = y < k.top.size() && !k.top[y].empty() ? k.top[y] : std::string(16, '.');
            EXPECT_EQ(rows[y], want) << k.name << " row " << y;
        }
    }
}

TEST(VS_PickingCanvas, a_middle_vertex_on_row_0_fills_the_same_in_every_order)
{
    // The edge from (2,-6) to (12,0) ends on row 0 and must be dropped. Cut to row 0 it would have
    // no height, yet could still take one of the two active slots in ScanTriangle, and the fill
    // would then depend on the vertex order.
    std::array<VS_ScanPoint, 3> v{{{2, -6}, {12, 0}, {0, 10}}};
    // next_permutation reaches all six orders only from the sorted one, and needs the same
    // comparison; the x values 0, 2 and 12 are distinct.
    std::sort(v.begin(), v.end(), [](auto a, auto b) { return a.x < b.x; });
    std::set<std::pair<int, int>> first;
    bool have = false;
    do {
        Canvas16 c;
        c.canvas.ScanConvertTriangle(v[0], v[1], v[2]);
        const auto pixels = InkedPixels(c.canvas);
        // Without this check, six empty drawings would count as equal.
        EXPECT_FALSE(pixels.empty());
        if (!have)
            first = pixels;
        have = true;
        EXPECT_EQ(pixels, first);
    } while (std::next_permutation(v.begin(), v.end(), [](auto a, auto b) { return a.x < b.x; }));
}

TEST(VS_PickingCanvas, points_are_squares_of_half_the_point_size)
{
    const VS_Vector centre(0.0f, 0.0f, 0.0f); // device (8, 8)
    Canvas16 small;
    small.canvas.SetPointSizeImpl(1.5f);
    small.canvas.Points(1, 1, &centre, &kInk);
    EXPECT_TRUE(InkedPixels(small.canvas).empty());

    Canvas16 c;
    c.canvas.SetPointSizeImpl(4.0f);
    c.canvas.Points(1, 1, &centre, &kInk);
    std::set<std::pair<int, int>> square;
    // Half of 4 is 2, so the square runs from 6 to 10 around 8. It has five columns but four rows,
    // since spans include both ends and the last row is left out.
    for (int y = 6; y < 10; ++y)
        for (int x = 6; x <= 10; ++x)
            square.emplace(x, y);
    EXPECT_EQ(InkedPixels(c.canvas), square);
}

TEST(VS_PickingCanvas, nested_masks_need_both_bits_and_a_stencil_only_mask_writes_no_colour)
{
    Canvas16 c;
    const VS_RGBA other(1, 2, 3, 255);
    c.canvas.SetDrawingColor(other);
    c.canvas.BeginStencil(false, nullptr, VS_Vector(), VS_Vector());
    // Covers (1,1) and (1,14) but not (14,1), and sets bit 0.
    c.canvas.ScanConvertTriangle({0, 0}, {8, 0}, {0, 32}); // the left part
    c.canvas.EndStencil(false);
    c.canvas.BeginStencil(true, nullptr, VS_Vector(), VS_Vector());
    // Covers (1,1) and (14,1) but not (1,14). Bit 1 is set only where bit 0 already is, so the
    // three stencil values below are 3, 1 and 0.
    c.canvas.ScanConvertTriangle({0, 0}, {32, 0}, {0, 8}); // the top part, stencil only
    c.canvas.EndStencil(false);
    EXPECT_EQ(c.canvas.FullMask(), 3);
    // (15,1) lies inside the second triangle, so a colour written by the stencil-only mask would
    // show here. An untouched pixel reads with alpha 0, unlike one outside the canvas, which reads
    // opaque black.
    EXPECT_EQ(c.canvas.GetPixel(15, 1), VS_RGBA(0, 0, 0, 0)) << "stencil only: no colour";
    EXPECT_EQ(c.canvas.GetStencil(1, 1), 3);
    EXPECT_EQ(c.canvas.GetStencil(1, 14), 1);
    EXPECT_EQ(c.canvas.GetStencil(14, 1), 0) << "level 1 only inside level 0";

    c.canvas.SetDrawingColor(kInk);
    // This triangle covers the whole canvas, so any pixel that stays unpainted was held back by
    // the masks.
    c.canvas.ScanConvertTriangle({0, 0}, {40, 0}, {0, 40});
    EXPECT_EQ(c.canvas.GetPixel(1, 1), kInk);
    EXPECT_NE(c.canvas.GetPixel(1, 14), kInk) << "bit 1 missing";
    EXPECT_NE(c.canvas.GetPixel(14, 1), kInk) << "bit 0 missing";

    // Each call removes one level: the full mask goes from 3 to 1, and then stencilling is off.
    c.canvas.ClearStencil();
    EXPECT_EQ(c.canvas.FullMask(), 1);
    c.canvas.ClearStencil();
    EXPECT_EQ(c.canvas.GetStencilMode(), VS_Canvas::eStencilNone);
    c.canvas.ClearStencil(); // unbalanced: nothing
    EXPECT_EQ(c.canvas.GetStencilMode(), VS_Canvas::eStencilNone);
    c.canvas.ScanConvertTriangle({0, 0}, {40, 0}, {0, 40});
    EXPECT_EQ(c.canvas.GetPixel(1, 14), kInk) << "no mask left";
}

TEST(VS_PickingCanvas, wide_lines_have_half_width_one_at_width_two_in_either_direction)
{
    for (bool leftToRight : {true, false}) {
        Canvas16 c;
        c.canvas.SetLineWidthImpl(2.0f);
        EXPECT_EQ(c.canvas.GetLineWidth(), 2);
        const VS_ScanPoint a{2, 8}, b{12, 8};
        c.canvas.DrawLine(leftToRight ? a : b, leftToRight ? b : a);
        std::set<std::pair<int, int>> band;
        // Half width 1 around y = 8 spans 7 to 9, and with the last row left out rows 7 and 8
        // remain. Columns 2 and 12 are both included.
        for (int y = 7; y <= 8; ++y)
            for (int x = 2; x <= 12; ++x)
                band.emplace(x, y);
        EXPECT_EQ(InkedPixels(c.canvas), band) << leftToRight;
    }
}

TEST(VS_PickingCanvas, one_pixel_lines_match_the_unclipped_walk_inside_the_bitmap)
{
    std::mt19937 random(170);
    // The range reaches well past the 16-pixel canvas on every side, so lines start, end or pass
    // wholly outside it.
    std::uniform_int_distribution<int> coordinate(-40, 55);
    for (int round = 0; round < 300; ++round) {
        const VS_ScanPoint p{coordinate(random), coordinate(random)}, q{coordinate(random), coordinate(random)};
        Canvas16 c;
        c.canvas.DrawLine(p, q);
        EXPECT_EQ(InkedPixels(c.canvas), ReferenceLine(p, q, 16, 16))
            << p.x << "," << p.y << " to " << q.x << "," << q.y;
    }
}

TEST(VS_PickingCanvas, far_off_and_non_finite_vertices_neither_hang_nor_draw_garbage)
{
    Canvas16 c;
    // Two billion steps long, so it must not be walked from its end: VS_ScanLine starts at j =
    // 1000000000, where y is 0. The reference uses only the visible diagonal because it would step
    // through everything.
    c.canvas.DrawLine({-1000000000, -1000000000}, {1000000000, 1000000000});
    EXPECT_EQ(InkedPixels(c.canvas), ReferenceLine({0, 0}, {15, 15}, 16, 16));

    const float inf = std::numeric_limits<float>::infinity();
    const VS_Vector triangle[3] = {VS_Vector(inf, 0, 0), VS_Vector(0.5f, 0.5f, 0), VS_Vector(-0.5f, 0.5f, 0)};
    Canvas16 d;
    d.canvas.SetArray(triangle, 3, kInk);
    // One infinite vertex makes the whole triangle disappear, although the other two are finite.
    d.canvas.RenderVertices(VS_CanvasObjBuilder::kTriangleList, 3, 0, nullptr, nullptr);
    EXPECT_TRUE(InkedPixels(d.canvas).empty());
    // Finite but far beyond int range: these coordinates are clamped to kLimit rather than
    // refused, and the triangle still fills all 16 x 16 pixels.
    const VS_Vector huge[3] = {VS_Vector(1e30f, -1e30f, 0), VS_Vector(-1e30f, -1e30f, 0), VS_Vector(0, 1e30f, 0)};
    d.canvas.SetArray(huge, 3, kInk);
    d.canvas.RenderVertices(VS_CanvasObjBuilder::kTriangleList, 3, 0, nullptr, nullptr);
    EXPECT_EQ(InkedPixels(d.canvas).size(), 256u) << "covers the bitmap";
}

TEST(VS_PickingCanvas, pixels_outside_are_opaque_black_and_bgra_is_read_back_as_rgba)
{
    VS_PickingCanvas canvas(4, 4, true);
    canvas.BeginDraw(false, true, false);
    EXPECT_EQ(canvas.GetPixel(4, 0), VS_RGBA(0, 0, 0, 255));
    EXPECT_EQ(canvas.GetPixel(0, 4), VS_RGBA(0, 0, 0, 255));
    const VS_Vector v[3] = {VS_Vector(-1, 1, 0), VS_Vector(1, 1, 0), VS_Vector(-1, -1, 0)};
    const VS_RGBA stored(30, 40, 50, 255); // blue first, as a BGRA builder passes it
    canvas.SetArray(v, 3, stored);
    canvas.RenderVertices(VS_CanvasObjBuilder::kTriangleList, 3, 0, nullptr, nullptr);
    // The canvas was built with true as its third argument, so the first and third channels are
    // swapped on reading: (30, 40, 50) comes back as (50, 40, 30).
    EXPECT_EQ(canvas.GetPixel(0, 0), VS_RGBA(50, 40, 30, 255));
}

TEST(VS_ScanEdge, advancing_an_edge_matches_stepping_it_row_by_row)
{
    std::mt19937 random(171);
    std::uniform_int_distribution<int> dxs(-60, 60), dys(1, 60);
    for (int round = 0; round < 2000; ++round) {
        const int dx = dxs(random), dy = dys(random);
        int x = 3, e = dy;
        // k stays below dy because ScanTriangle advances only edges whose ymax is still below the
        // row it joins at.
        for (int k = 1; k < dy; ++k) {
            e += std::abs(dx);
            // The comparison is strict, so an e that lands exactly on dy stays dy instead of
            // becoming 0. With dx = 1 and dy = 3, e runs 3, 1, 2, 3 and x moves only on the first
            // row.
            if (e > dy) {
                x += dx < 0 ? -(e / dy) : e / dy;
                e %= dy;
            }
            // The closed form restarts from the top of the edge for every k, while x and e carry
            // on from the previous row.
            int ax = 3, ae = dy;
            VS_Scan::AdvanceEdge(dx, dy, k, ax, ae);
            ASSERT_EQ(ax, x) << dx << "/" << dy << " after " << k;
            ASSERT_EQ(ae, e) << dx << "/" << dy << " after " << k;
        }
    }
}
