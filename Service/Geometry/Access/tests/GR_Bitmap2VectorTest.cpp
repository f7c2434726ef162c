/*
 * Checks the tracer that turns a bitmap into strokes along the boundaries between differing
 * pixels. Small maps drawn from text are compared point by point; larger generated ones are
 * compared with a scan of every pixel, with single walks from the same starting links, or with a
 * count of the links to be crossed. Pixel centres lie at whole coordinates and a boundary passes
 * midway between two neighbours, hence the halves in the expected points. A stroke's colours are
 * matched by pointer against the colour list the trace was given.
 */
#include "Service/Geometry/Access/GR_Bitmap2Vector.h"

#include "Service/Color/CM_Color.h"
#include "Service/Geometry/CColorList.h"
#include "Service/Geometry/GR_PathAccess_p.h"
#include "Service/Drawing/GR_StrokeData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {
using Points = std::vector<GR_Point2d>;

// Owns the traced strokes.
struct Traced
{
    // These pointers have one owner; a copied Traced would delete the strokes twice, so it is
    // passed by reference.
    std::vector<GR_StrokeData*> strokes;
    ~Traced()
    {
        for (GR_StrokeData* s : strokes)
            delete s;
    }
};

// A colour list with n colours, numbered 1 to n.
struct Colors
{
    // Declared before the list so that the colour objects are destroyed after it.
    std::vector<std::unique_ptr<CM_BaseColorObj>> objs;
    CColorList list;
    explicit Colors(int n)
    {
        for (int i = 1; i <= n; ++i) {
            // The id is ten times the number, so a test can tell an id from an index: colour 256
            // has id 2560. The GetColor call is made for its effect, which is to enter the colour
            // in the list.
            objs.push_back(std::make_unique<CM_Color>(CM_StyleId(), UT_String(), CM_Color::eSolid, i * 10, true));
            list.GetColor(CM_StylizedColor(objs.back().get()));
        }
    }
};

Points PathPoints(GR_StrokeData const& s)
{
    // A closed path repeats its first point at the end, so a diamond gives five points, and the
    // links crossed are one fewer than the points.
    Points out;
    for (int i = 0; i < GR_PathAccess::PointCount(s.GetPath()); ++i)
        out.push_back(GR_PathAccess::Point(s.GetPath(), i));
    return out;
}

void SetInk(BM_PixelMap<BM_Pixel1>& map, int x, int y)
{
    // The leftmost pixel of a byte is its highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
    map.GetRow(unsigned(y))[x >> 3] |= uint8_t(0x80 >> (x & 7));
}

// Rows of '#' (ink) and '.' (background).
BM_PixelMap<BM_Pixel1> OneBit(std::vector<std::string> const& rows)
{
    // Sized by the first row, so there must be at least one row and none may be longer than the
    // first.
    BM_PixelMap<BM_Pixel1> map(unsigned(rows[0].size()), unsigned(rows.size()));
    BM_Bitmap::BufferRef pinned;
    map.GetPixelBuffer().GetRef(pinned, true);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                SetInk(map, int(x), int(y));
    return map;
}

// Rows of digits, each a colour number.
BM_PixelMap<BM_PixelRgb24> Rgb(std::vector<std::string> const& rows)
{
    BM_PixelMap<BM_PixelRgb24> map(unsigned(rows[0].size()), unsigned(rows.size()));
    BM_Bitmap::BufferRef pinned;
    map.GetPixelBuffer().GetRef(pinned, true);
    // Red is the low byte of the colour number, so a digit fits in it and '3' paints colour 3.
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            map.GetPixelAt(unsigned(x), unsigned(y))->r = uint8_t(rows[y][x] - '0');
    return map;
}

GR_Color* Colour(Colors const& c, unsigned index)
{
    // Tests compare this pointer, so a stroke has to carry the list's own colour object and not an
    // equal one.
    return c.list.GetColorObj(index).get();
}
} // namespace

TEST(GR_Bitmap2Vector, traces_a_single_ink_pixel_as_a_closed_diamond)
{
    BM_PixelMap<BM_Pixel1> map(8, 8);
    // The pixel differs from its four neighbours, so the boundary crosses four links. It starts in
    // the middle of the link above, (5, 4.5), with the background as first colour and the ink as
    // second; the fifth point closes it.
    SetInk(map, 5, 5);
    Colors colors(1);
    Traced out;
    GR_Bitmap2Vector<BM_Pixel1>(map).Vectorize(out.strokes, colors.list, false);
    ASSERT_EQ(out.strokes.size(), 1u);
    EXPECT_EQ(PathPoints(*out.strokes[0]), (Points{{5, 4.5}, {4.5, 5}, {5, 5.5}, {5.5, 5}, {5, 4.5}}));
    EXPECT_EQ(GR_PathAccess::KnotCount(out.strokes[0]->GetPath()), 5);
    EXPECT_FALSE(out.strokes[0]->GetFirstColor());
    EXPECT_EQ(out.strokes[0]->GetSecondColor().get(), Colour(colors, 1));
}

TEST(GR_Bitmap2Vector, traces_a_square_and_the_hole_inside_it)
{
    Colors colors(1);
    {
        // A block of three by three has three links on each of its four sides: 12 crossings and
        // the closing point make 13. The scan meets the link above its top left pixel (3, 3)
        // first, hence the start at (3, 2.5).
        BM_PixelMap<BM_Pixel1> map = OneBit({"..........", "..........", "..........", "...###....", "...###....",
                                             "...###....", "..........", "..........", ".........."});
        Traced out;
        GR_Bitmap2Vector<BM_Pixel1>(map).Vectorize(out.strokes, colors.list, false);
        ASSERT_EQ(out.strokes.size(), 1u);
        Points pts = PathPoints(*out.strokes[0]);
        EXPECT_EQ(pts.size(), 13u);
        EXPECT_EQ(pts.front(), pts.back());
        EXPECT_EQ(pts.front(), GR_Point2d(3, 2.5));
    }
    {
        // The missing pixel (4, 4) has a boundary of its own. Its first link has ink above and
        // background below, so the colours are the other way round from the outer stroke.
        BM_PixelMap<BM_Pixel1> map = OneBit({"..........", "..........", "..........", "...###....", "...#.#....",
                                             "...###....", "..........", "..........", ".........."});
        Traced out;
        GR_Bitmap2Vector<BM_Pixel1>(map).Vectorize(out.strokes, colors.list, false);
        ASSERT_EQ(out.strokes.size(), 2u);
        GR_StrokeData const& outer = *out.strokes[0];
        GR_StrokeData const& hole = *out.strokes[1];
        EXPECT_FALSE(outer.GetFirstColor());
        EXPECT_EQ(outer.GetSecondColor().get(), Colour(colors, 1));
        EXPECT_EQ(hole.GetFirstColor().get(), Colour(colors, 1));
        EXPECT_FALSE(hole.GetSecondColor());
        EXPECT_EQ(PathPoints(hole), (Points{{4, 3.5}, {3.5, 4}, {4, 4.5}, {4.5, 4}, {4, 3.5}}));
    }
}

TEST(GR_Bitmap2Vector, joins_ink_pixels_touching_at_a_corner)
{
    BM_PixelMap<BM_Pixel1> map(10, 10);
    // The pixels share just a corner. Their eight links are crossed by one boundary with nine
    // points, and not by two diamonds of five.
    SetInk(map, 4, 4);
    SetInk(map, 5, 5);
    Colors colors(1);
    Traced out;
    GR_Bitmap2Vector<BM_Pixel1>(map).Vectorize(out.strokes, colors.list, false);
    ASSERT_EQ(out.strokes.size(), 1u);
    EXPECT_EQ(PathPoints(*out.strokes[0]),
              (Points{{4, 3.5}, {3.5, 4}, {4, 4.5}, {4.5, 5}, {5, 5.5}, {5.5, 5}, {5, 4.5}, {4.5, 4}, {4, 3.5}}));
}

TEST(GR_Bitmap2Vector, ends_colour_boundaries_at_the_junction_of_three_regions)
{
    BM_PixelMap<BM_PixelRgb24> map =
        Rgb({"00000000", "00000000", "00111200", "00111200", "00333200", "00333200", "00000000", "00000000"});
    Colors colors(3);
    Traced out;
    GR_Bitmap2Vector<BM_PixelRgb24>(map).Vectorize(out.strokes, colors.list, false);

    // Colour 1 covers x = 2 to 4 and colour 2 covers x = 5 in rows 2 and 3, with colour 3 under
    // both from row 4. The three regions meet between the pixels, at (4.5, 3.5).
    GR_Point2d const junction(4.5, 3.5);
    int open = 0;
    int atJunction = 0;
    for (GR_StrokeData const* s : out.strokes) {
        Points pts = PathPoints(*s);
        ASSERT_GE(pts.size(), 2u);
        GR_Color* a = s->GetFirstColor().get();
        GR_Color* b = s->GetSecondColor().get();
        if (pts.front() != pts.back())
            ++open;
        if (pts.front() == junction || pts.back() == junction) {
            ++atJunction;
            EXPECT_TRUE(a && b) << "inner boundaries separate two colours";
        }
        // Every stroke separates two different regions; with value 0 it has
        // one colour reference only.
        EXPECT_NE(a, b);
        EXPECT_TRUE(a || b);
    }
    // Three regions meet at the centre and, two at a time, with the
    // background at three more corners: six open boundaries.
    EXPECT_EQ(out.strokes.size(), 6u);
    EXPECT_EQ(open, 6);
    // The boundaries between 1 and 2, 1 and 3, and 2 and 3 each have one end here.
    EXPECT_EQ(atJunction, 3);

    bool found12 = false;
    for (GR_StrokeData const* s : out.strokes) {
        GR_Color* a = s->GetFirstColor().get();
        GR_Color* b = s->GetSecondColor().get();
        if ((a == Colour(colors, 1) && b == Colour(colors, 2)) || (a == Colour(colors, 2) && b == Colour(colors, 1))) {
            found12 = true;
            Points pts = PathPoints(*s);
            // This boundary runs straight down at x = 4.5: from the corner at y = 1.5 over the
            // links at y = 2 and 3 to the junction at y = 3.5.
            ASSERT_EQ(pts.size(), 4u);
            EXPECT_EQ(pts.front().x, 4.5);
            EXPECT_EQ(pts.back().x, 4.5);
        }
    }
    EXPECT_TRUE(found12);
}

TEST(GR_Bitmap2Vector, erases_ink_near_the_area_edge_and_traces_nothing_without_ink)
{
    Colors colors(1);
    BM_PixelMap<BM_Pixel1> empty(16, 16);
    Traced none;
    GR_Bitmap2Vector<BM_Pixel1>(empty).Vectorize(none.strokes, colors.list, false);
    EXPECT_TRUE(none.strokes.empty());

    BM_PixelMap<BM_Pixel1> edge(16, 16);
    // Both pixels lie one step in from the side of a map 16 wide, close enough for the tracer to
    // blank them.
    SetInk(edge, 1, 7);
    SetInk(edge, 14, 7);
    Traced out;
    GR_Bitmap2Vector<BM_Pixel1>(edge).Vectorize(out.strokes, colors.list, false);
    EXPECT_TRUE(out.strokes.empty());
    // Pixel 1 sits in byte 0 of its row, so the ink was removed from the caller's own map. Anyone
    // who needs the map afterwards has to keep a copy.
    EXPECT_EQ(edge.GetRow(7)[0], 0);
}

TEST(GR_Bitmap2Vector, traces_only_around_the_area_with_a_shared_work_map)
{
    BM_PixelMap<BM_Pixel1> map(64, 64);
    SetInk(map, 10, 10);
    SetInk(map, 40, 40);
    BM_PixelMap<BM_Pixel2> work(64, 64);
    Colors colors(1);
    Traced out;
    // The map holds two ink pixels but only (40, 40) lies in the area, so one diamond is expected.
    GR_Bitmap2Vector<BM_Pixel1>(map, work, UT_Rect(35, 35, 45, 45)).Vectorize(out.strokes, colors.list, false);
    ASSERT_EQ(out.strokes.size(), 1u);
    EXPECT_EQ(PathPoints(*out.strokes[0]).front(), GR_Point2d(40, 39.5));

    // The same work map serves the next trace. Row 9 holds no ink in the
    // byte of pixel 10, so the scan passes it and meets the pixel from below.
    Traced again;
    GR_Bitmap2Vector<BM_Pixel1>(map, work, UT_Rect(5, 5, 15, 15)).Vectorize(again.strokes, colors.list, false);
    ASSERT_EQ(again.strokes.size(), 1u);
    EXPECT_EQ(PathPoints(*again.strokes[0]).front(), GR_Point2d(10, 10.5));
    // Started from below, the walk has the ink above its first link, so the ink is now the first
    // colour.
    EXPECT_TRUE(again.strokes[0]->GetFirstColor());
    EXPECT_FALSE(again.strokes[0]->GetSecondColor());
}

TEST(GR_Bitmap2Vector, gives_the_area_rectangle_for_outline_only)
{
    BM_PixelMap<BM_Pixel1> map(16, 16);
    SetInk(map, 6, 6);
    SetInk(map, 9, 9);
    Colors colors(1);
    Traced out;
    // The last argument asks for the outline only: the two dots are ignored and a map 16 pixels
    // wide gives one closed rectangle between the outer pixel centres, 0 and 15.
    GR_Bitmap2Vector<BM_Pixel1>(map).Vectorize(out.strokes, colors.list, true);
    ASSERT_EQ(out.strokes.size(), 1u);
    EXPECT_EQ(PathPoints(*out.strokes[0]), (Points{{0, 15}, {15, 15}, {15, 0}, {0, 0}, {0, 15}}));
}

TEST(GR_Bitmap2Vector, finds_the_colour_of_the_256th_index)
{
    BM_PixelMap<BM_PixelRgb24> map(8, 8);
    // Index 256 is stored as bytes (0, 1, 0).
    for (unsigned y = 3; y <= 4; ++y)
        for (unsigned x = 3; x <= 4; ++x)
            map.GetPixelAt(x, y)->g = 1;
    // Index 256 is the first that needs a second byte; the red byte alone would read as 0, the
    // background.
    Colors colors(256);
    Traced out;
    GR_Bitmap2Vector<BM_PixelRgb24>(map).Vectorize(out.strokes, colors.list, false);
    ASSERT_EQ(out.strokes.size(), 1u);
    EXPECT_EQ(out.strokes[0]->GetSecondColor().get(), Colour(colors, 256));
    EXPECT_EQ(out.strokes[0]->GetSecondColor()->GetColorID(), CM_ColorId_t(2560));
}

TEST(GR_Bitmap2Vector, leaves_the_map_alone_for_an_area_outside_it)
{
    BM_PixelMap<BM_Pixel1> map(32, 32);
    SetInk(map, 30, 30);
    BM_PixelMap<BM_Pixel2> work(32, 32);
    Colors colors(1);
    Traced out;
    // This area lies wholly beyond the 32 by 32 map, and the next one is inverted, with its left
    // at 20 and its right at 2. Both must come out as empty areas.
    GR_Bitmap2Vector<BM_Pixel1>(map, work, UT_Rect(5000, 5000, 5100, 5100)).Vectorize(out.strokes, colors.list, false);
    EXPECT_TRUE(out.strokes.empty());
    Traced inverted;
    GR_Bitmap2Vector<BM_Pixel1>(map, work, UT_Rect(20, 20, 2, 2)).Vectorize(inverted.strokes, colors.list, false);
    EXPECT_TRUE(inverted.strokes.empty());
    // Pixel 30 is in byte 3 and near the edge, so a trace of the whole map would have blanked it.
    EXPECT_NE(map.GetRow(30)[3], 0) << "nothing blanked outside the traced range";
}

namespace {

// A colour map of that size with a blank two-pixel frame, its inside
// painted pixel by pixel.
template <class Pixel, class Paint>
BM_PixelMap<Pixel> FramedColours(unsigned width, unsigned height, Paint paint)
{
    // The tracer blanks pixels near the edge; with a frame that is blank already, it takes nothing
    // from the picture.
    BM_PixelMap<Pixel> map(width, height);
    // Written as y + 2 < height because height - 2 would wrap round for an unsigned height below
    // 2.
    for (unsigned y = 2; y + 2 < height; ++y)
        for (unsigned x = 2; x + 2 < width; ++x) {
            const unsigned v = paint(x, y);
            // Colour numbers are split low byte first: 70000 becomes (112, 17, 1).
            if constexpr (std::is_same_v<Pixel, BM_Pixel8>)
                map.GetPixelAt(x, y)->v = uint8_t(v);
            else
                *map.GetPixelAt(x, y) = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)};
        }
    return map;
}

// The boundaries as a scan that visits every pixel finds them: the same
// links in the same order, walked by the tracer's own walk.
template <class Pixel>
void TraceEveryPixel(BM_PixelMap<Pixel>& map, Colors const& colors, Traced& out)
{
    GR_Bitmap2Vector<Pixel> tracer(map);
    const int w = int(map.GetWidth()), h = int(map.GetHeight());
    // The last row and column are read as neighbours only, since each pixel is compared with the
    // one below and the one to its right.
    for (int y = 0; y < h - 1; ++y)
        for (int x = 0; x < w - 1; ++x) {
            const long c = tracer.GetData(x, y);
            // A differing link starts a walk unless an earlier walk has crossed it, which flag 2
            // records for the link down and flag 1 for the link to the right. The link down comes
            // first, and the flags are read afresh for the second test because the walk just made
            // may have set them. Swapping the two tests would change the order of the strokes.
            if (c != tracer.GetData(x, y + 1) && !(tracer.GetDataFlag(x, y) & 2))
                tracer.Walk(out.strokes, x, y, 1, colors.list);
            if (c != tracer.GetData(x + 1, y) && !(tracer.GetDataFlag(x, y) & 1))
                tracer.Walk(out.strokes, x, y, 2, colors.list);
        }
}

// One picture for the comparison of the two scans; paint is asked only for pixels inside the
// frame, so x and y start at 2.
struct ScanCase
{
    char const* name;
    unsigned width, height;
    std::function<unsigned(unsigned, unsigned)> paint;
    unsigned largest; // the largest colour number painted
};

// Paints the picture twice, because a trace may write to its map, and requires the same strokes in
// the same order with equal points and colours.
template <class Pixel>
void ExpectTracedAsEveryPixelScanned(ScanCase const& c, Colors const& colors)
{
    BM_PixelMap<Pixel> traced = FramedColours<Pixel>(c.width, c.height, c.paint);
    BM_PixelMap<Pixel> scanned = FramedColours<Pixel>(c.width, c.height, c.paint);
    Traced fast, plain;
    GR_Bitmap2Vector<Pixel>(traced).Vectorize(fast.strokes, colors.list, false);
    TraceEveryPixel(scanned, colors, plain);
    // Two empty results would agree with each other, so the plain scan must find something.
    ASSERT_FALSE(plain.strokes.empty());
    ASSERT_EQ(fast.strokes.size(), plain.strokes.size());
    for (std::size_t i = 0; i < fast.strokes.size(); ++i) {
        ASSERT_EQ(PathPoints(*fast.strokes[i]), PathPoints(*plain.strokes[i])) << "stroke " << i;
        EXPECT_EQ(fast.strokes[i]->GetFirstColor(), plain.strokes[i]->GetFirstColor()) << "stroke " << i;
        EXPECT_EQ(fast.strokes[i]->GetSecondColor(), plain.strokes[i]->GetSecondColor()) << "stroke " << i;
    }
}

} // namespace

TEST(GR_Bitmap2Vector, colour_boundaries_are_those_a_scan_of_every_pixel_finds)
{
    unsigned seed = 12345;
    // The comma expression first advances the seed and then returns its bits 16 to 30. The
    // unsigned arithmetic wraps and the seed is fixed, so every run paints the same pictures.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    std::vector<unsigned> runs(64 * 40);
    // About one cell in five holds a number from 1 to 300; a zero means that the run to its left
    // goes on.
    for (unsigned& v : runs)
        v = next() % 5 == 0 ? 1 + next() % 300 : 0;
    auto randomRuns = [&runs](unsigned cap) {
        // The colour is that of the last non-zero cell at or left of x, or 5 before the first.
        // Three rows share a row of cells, which gives the repeated rows. The remainder keeps
        // numbers below cap, so cap 256 fits a byte a pixel; it can also be 0, the background.
        return [&runs, cap](unsigned x, unsigned y) {
            unsigned v = 5;
            for (unsigned i = 0; i <= x; ++i)
                if (runs[(y / 3) * 64 + i])
                    v = runs[(y / 3) * 64 + i] % cap;
            return v;
        };
    };
    // The stripes are chosen for where their edges fall: nine pixels wide, they change at x = 9,
    // 18 and so on to 63, which covers every remainder from 1 to 7 on division by eight. Other
    // pictures differ from their neighbouring rows in a single column or row, which a scan that
    // passes over equal stretches has to notice.
    const ScanCase cases[] = {
        {"a lone pixel at each column, one a row", 45, 45, [](unsigned x, unsigned y) { return x == y ? 7u : 1u; }, 7},
        {"rows alike but for the last column", 37, 12, [](unsigned x, unsigned y) { return x == 34 ? y % 3 + 1 : 2u; },
         3},
        {"a change in the last row only", 53, 9, [](unsigned x, unsigned y) { return y == 6 && x > 20 ? 3u : 4u; }, 4},
        {"stripes nine pixels wide", 70, 20, [](unsigned x, unsigned) { return x / 9 % 2 + 1; }, 2},
        {"stripes twenty-five pixels wide", 120, 8, [](unsigned x, unsigned) { return x / 25 % 2 + 1; }, 2},
        {"bands one row high", 30, 30, [](unsigned, unsigned y) { return y % 2 ? 200u : 1u; }, 200},
        {"runs of random length, rows repeated", 64, 40, randomRuns(256), 255},
        {"colour numbers past one byte", 64, 40, randomRuns(300), 299},
        {"colour numbers past two bytes", 40, 10, [](unsigned x, unsigned) { return x < 20 ? 70000u : 65536u; },
         70000},
    };
    Colors colors(300);
    for (ScanCase const& c : cases) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("three bytes a pixel");
            ExpectTracedAsEveryPixelScanned<BM_PixelRgb24>(c, colors);
        }
        // A byte would keep just the low eight bits of a larger number and so paint another
        // picture.
        if (c.largest <= 0xFF) {
            SCOPED_TRACE("a byte a pixel");
            ExpectTracedAsEveryPixelScanned<BM_Pixel8>(c, colors);
        }
    }
}

namespace {

// Ink painted inside a blank two-pixel frame.
BM_PixelMap<BM_Pixel1> FramedInk(unsigned width, unsigned height, std::function<bool(unsigned, unsigned)> const& ink)
{
    // Ink stays clear of the strip the tracer blanks, so links counted before a trace still hold
    // after it.
    BM_PixelMap<BM_Pixel1> map(width, height);
    BM_Bitmap::BufferRef pinned;
    map.GetPixelBuffer().GetRef(pinned, true);
    for (unsigned y = 2; y + 2 < height; ++y)
        for (unsigned x = 2; x + 2 < width; ++x)
            if (ink(x, y))
                SetInk(map, int(x), int(y));
    return map;
}

bool InkAt(BM_PixelMap<BM_Pixel1> const& map, unsigned x, unsigned y)
{
    // Brings the pixel's bit down to the lowest place: x = 10 shifts byte 1 by 5.
    return (map.GetRow(y)[x >> 3] >> (7 - (x & 7))) & 1;
}

// Pixel pairs side by side or one above the other that differ.
std::size_t DifferingLinks(BM_PixelMap<BM_Pixel1> const& map)
{
    // Each pair is counted once, from its left or upper pixel; a lone ink pixel inside the frame
    // counts 4.
    std::size_t n = 0;
    for (unsigned y = 0; y < map.GetHeight(); ++y)
        for (unsigned x = 0; x < map.GetWidth(); ++x) {
            if (x + 1 < map.GetWidth() && InkAt(map, x, y) != InkAt(map, x + 1, y))
                ++n;
            if (y + 1 < map.GetHeight() && InkAt(map, x, y) != InkAt(map, x, y + 1))
                ++n;
        }
    return n;
}

struct InkCase
{
    char const* name;
    unsigned width, height;
    std::function<bool(unsigned, unsigned)> ink;
};

} // namespace

TEST(GR_Bitmap2Vector, one_bit_boundaries_close_on_themselves_and_cross_every_differing_link_once)
{
    unsigned seed = 777;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    // The first case reads this as y * 97 + x, so the size has to match its width and height.
    // About a third of the pixels are ink.
    std::vector<char> noise(97 * 61);
    for (char& v : noise)
        v = next() % 3 == 0;
    const InkCase cases[] = {
        {"random ink, corners touching everywhere", 97, 61, [&noise](unsigned x, unsigned y) { return noise[y * 97 + x] != 0; }},
        {"a ring with an off-centre hole and a dot in it", 45, 38,
         [](unsigned x, unsigned y) {
             // A disc of radius 14 about (20, 17), less a disc of radius 5 about (23, 15) whose
             // centre pixel is inked again. That nests three boundaries: the outer edge, the hole
             // and the dot.
             const int dx = int(x) - 20, dy = int(y) - 17, hx = int(x) - 23, hy = int(y) - 15;
             return (dx * dx + dy * dy <= 196 && hx * hx + hy * hy > 25) || (x == 23 && y == 15);
         }},
        {"a checkerboard of single pixels", 19, 13, [](unsigned x, unsigned y) { return (x + y) % 2 == 0; }},
        {"bars crossing byte edges", 70, 20, [](unsigned x, unsigned y) { return (x / 5 + y / 7) % 3 == 0; }},
        {"ink up to the frame", 33, 9, [](unsigned, unsigned) { return true; }},
    };
    Colors colors(1);
    for (InkCase const& c : cases) {
        SCOPED_TRACE(c.name);
        BM_PixelMap<BM_Pixel1> map = FramedInk(c.width, c.height, c.ink);
        // Counted before the trace, which may write to the map.
        const std::size_t links = DifferingLinks(map);
        Traced out;
        GR_Bitmap2Vector<BM_Pixel1>(map).Vectorize(out.strokes, colors.list, false);
        ASSERT_FALSE(out.strokes.empty());
        std::size_t crossed = 0;
        for (GR_StrokeData const* s : out.strokes) {
            const Points p = PathPoints(*s);
            ASSERT_GE(p.size(), 5u) << "a pixel's diamond at least";
            EXPECT_EQ(p.front(), p.back());
            // Each point but the closing one is the middle of one link. Summed over all strokes
            // this has to equal the count above; a link left out or walked twice would upset it.
            crossed += p.size() - 1;
            // Every boundary starts on a link with ink on exactly one side.
            const unsigned x = unsigned(p.front().x), y = unsigned(p.front().y - 0.5);
            // A start at (5, 4.5) stands between pixels (5, 4) and (5, 5); the upper one gives the
            // first colour and the lower one the second.
            EXPECT_NE(InkAt(map, x, y), InkAt(map, x, y + 1));
            EXPECT_EQ(s->GetFirstColor() != nullptr, InkAt(map, x, y));
            EXPECT_EQ(s->GetSecondColor() != nullptr, InkAt(map, x, y + 1));
        }
        EXPECT_EQ(crossed, links);
    }
}

TEST(GR_Bitmap2Vector, one_bit_walks_are_those_the_plain_walk_makes_from_the_same_links)
{
    unsigned seed = 4242;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    std::vector<char> blobs(120 * 50);
    // Forty ellipses, wider than high and with r from 0 to 6, each flip the pixels they cover.
    // Where two overlap the ink goes out again, which makes the holes; r = 0 flips a single pixel.
    for (int i = 0; i < 40; ++i) {
        const int cx = int(next() % 120), cy = int(next() % 50), r = int(next() % 7);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 120; ++x)
                if ((x - cx) * (x - cx) + 2 * (y - cy) * (y - cy) <= r * r)
                    blobs[std::size_t(y) * 120 + std::size_t(x)] ^= 1;
    }
    const InkCase cases[] = {
        {"overlapping blobs with holes", 120, 50, [&blobs](unsigned x, unsigned y) { return blobs[y * 120 + x] != 0; }},
        {"diagonal saddles", 31, 29, [](unsigned x, unsigned y) { return (x / 2 + y / 2) % 2 == 0; }},
    };
    Colors colors(1);
    for (InkCase const& c : cases) {
        for (bool area : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (area ? ", inside an area" : ""));
            BM_PixelMap<BM_Pixel1> map = FramedInk(c.width, c.height, c.ink);
            BM_PixelMap<BM_Pixel2> work(c.width, c.height);
            Traced fast;
            // The area's sides lie at x = 13 and at 111 or 22, none a multiple of eight, so both
            // fall inside a byte of the one-bit rows.
            if (area)
                GR_Bitmap2Vector<BM_Pixel1>(map, work, UT_Rect(13, 5, int(c.width) - 9, int(c.height) - 6))
                    .Vectorize(fast.strokes, colors.list, false);
            else
                GR_Bitmap2Vector<BM_Pixel1>(map).Vectorize(fast.strokes, colors.list, false);
            ASSERT_FALSE(fast.strokes.empty());
            // The map as traced (its frame blanked), walked link by link
            // without the trace's held bytes.
            BM_PixelMap<BM_Pixel1> copy(map);
            GR_Bitmap2Vector<BM_Pixel1> plain(copy);
            Traced walked;
            for (GR_StrokeData const* s : fast.strokes) {
                const GR_Point2d start = PathPoints(*s).front();
                // The first point gives the link back: (x, y + 0.5) is the link from pixel (x, y)
                // to the one below, which is direction 1. This holds because a one-bit boundary
                // starts on such a link.
                plain.Walk(walked.strokes, int(start.x), int(start.y - 0.5), 1, colors.list);
            }
            // Every walk must give exactly one stroke, or the pairing by index below would compare
            // different boundaries.
            ASSERT_EQ(walked.strokes.size(), fast.strokes.size());
            for (std::size_t i = 0; i < fast.strokes.size(); ++i) {
                ASSERT_EQ(PathPoints(*fast.strokes[i]), PathPoints(*walked.strokes[i])) << "stroke " << i;
                EXPECT_EQ(fast.strokes[i]->GetFirstColor(), walked.strokes[i]->GetFirstColor()) << "stroke " << i;
                EXPECT_EQ(fast.strokes[i]->GetSecondColor(), walked.strokes[i]->GetSecondColor()) << "stroke " << i;
            }
        }
    }
}

TEST(GR_Bitmap2Vector, a_boundary_longer_than_a_path_holds_comes_out_whole_as_strokes_meeting_end_to_end)
{
    // A comb: 249 teeth of uneven length hang from one bar, so the ink's one
    // outer boundary crosses about 135,000 links, more than two paths hold.
    const unsigned width = 1000, height = 300;
    // The teeth are two pixels wide with gaps of two. Column 4 stops above row 290 - 28 = 262 and
    // column 5 above row 290 - 35 = 255, so even one tooth has an uneven end.
    auto comb = [](unsigned x, unsigned y) {
        return y < 8 || (x >= 4 && x < 996 && x % 4 < 2 && y < 290 - (x * 7) % 40);
    };
    const BM_PixelMap<BM_Pixel1> reference = FramedInk(width, height, comb);
    // The comb is one connected piece without holes, so every differing link belongs to its single
    // outer boundary and this count is that boundary's length.
    const std::size_t links = DifferingLinks(reference);
    // A path of n points crosses n - 1 links, so a boundary of more than twice the limit needs at
    // least three strokes, the number required below.
    ASSERT_GT(links, 2 * GR_BezierPath2d::kMaxPointCount);
    // Wraps each trace in a function, so that both pixel types go through the same checks.
    struct Case
    {
        char const* name;
        std::function<void(Colors const&, Traced&)> trace;
    };
    const Case cases[] = {
        {"one bit a pixel",
         [&](Colors const& colors, Traced& out) {
             BM_PixelMap<BM_Pixel1> map = FramedInk(width, height, comb);
             GR_Bitmap2Vector<BM_Pixel1>(map).Vectorize(out.strokes, colors.list, false);
         }},
        {"colour numbers",
         [&](Colors const& colors, Traced& out) {
             BM_PixelMap<BM_PixelRgb24> map = FramedColours<BM_PixelRgb24>(
                 width, height, [&](unsigned x, unsigned y) { return comb(x, y) ? 1u : 0u; });
             GR_Bitmap2Vector<BM_PixelRgb24>(map).Vectorize(out.strokes, colors.list, false);
         }},
    };
    Colors colors(1);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Traced out;
        c.trace(colors, out);
        ASSERT_GE(out.strokes.size(), 3u);
        std::size_t crossed = 0;
        for (std::size_t i = 0; i < out.strokes.size(); ++i) {
            const Points p = PathPoints(*out.strokes[i]);
            // The remainder pairs the last stroke with the first, so the check also covers the
            // closing of the whole boundary.
            const Points after = PathPoints(*out.strokes[(i + 1) % out.strokes.size()]);
            ASSERT_LE(p.size(), GR_BezierPath2d::kMaxPointCount);
            ASSERT_GE(p.size(), 2u);
            EXPECT_EQ(p.back(), after.front()) << "stroke " << i << " meets the next";
            EXPECT_EQ(out.strokes[i]->GetFirstColor(), out.strokes[0]->GetFirstColor()) << "stroke " << i;
            EXPECT_EQ(out.strokes[i]->GetSecondColor(), out.strokes[0]->GetSecondColor()) << "stroke " << i;
            // Neighbouring strokes share their meeting point, but counting links and not points
            // keeps it from being counted twice.
            crossed += p.size() - 1;
        }
        EXPECT_TRUE(out.strokes[0]->GetFirstColor() || out.strokes[0]->GetSecondColor());
        EXPECT_EQ(crossed, links) << "every link once, none cut off";
    }
}
