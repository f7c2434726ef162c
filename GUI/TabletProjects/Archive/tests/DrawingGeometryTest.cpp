/*
 * Checks the triangles and colours that graphics generate and the order in which drawings send
 * them to a renderer. Helpers make small strokes and fills with known vertex counts: 22 for each
 * stroke or eraser, 10 for the square fill. Recorders take the renderer's place and note strips,
 * mask calls and sampled colours, so no OpenGL is needed. A flag in each recorder selects the path
 * with shaders or the plain one.
 */
#include "GUI/TabletProjects/Archive/HWPI_M_BrushStroke.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Drawing.h"
#include "GUI/TabletProjects/Archive/HWPI_M_PaintBucket.h"
#include "GUI/TabletProjects/Archive/HWPI_ObjContext.h"
#include "GUI/TabletProjects/Archive/M_Project.h"
#include "GUI/TabletProjects/Archive/WDK_ObjContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace drawing_geometry_test {
namespace {

// Shared by the strokes of both models; the counts of 22 vertices in this test depend on it.
const M_Point kLine[2] = {{0, 0}, {10, 0}};

HWPI_GraphicPtr Brush(M_RGB c) { return std::make_shared<HWPI_M_BrushStroke>(kLine, 2, c, 2.0f); }
// The colour (9, 9, 9) must not turn up in the output, since an eraser ignores its own colour when
// it draws.
HWPI_GraphicPtr Eraser() { return std::make_shared<HWPI_M_EraserStroke>(kLine, 2, M_RGB{9, 9, 9}, 2.0f); }
std::shared_ptr<HWPI_M_PaintBucket> Bucket(M_RGB c)
{
    // One square outline, with parent contour 0 pointing at it. Its four corners make two
    // triangles.
    return std::make_shared<HWPI_M_PaintBucket>(std::vector<HWPI_Contour>{{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}, 0, c);
}

// The first vertex colour of what a graphic generates.
M_RGBA ColourOf(HWPI_M_StrokeGraphic const& g, bool openGl2, M_RGBA const* id = nullptr)
{
    // The count sizes the buffers, two floats and four bytes per vertex, so it must agree with
    // what the generator then writes.
    const uint32_t n = g.getNumPointsAndColors(openGl2);
    std::vector<float> xy(2 * n);
    std::vector<uint8_t> rgba(4 * n);
    const uint32_t written = id ? g.genTrianglesWithId(xy.data(), rgba.data(), *id)
                                : g.genTrianglesAsOpenGl2(xy.data(), rgba.data(), openGl2);
    EXPECT_EQ(written, n);
    // Without vertices there is no first colour to read.
    if (!n)
        return {};
    for (uint32_t i = 1; i < n; ++i)
        EXPECT_EQ(rgba[4 * i + 3], rgba[3]) << "one colour per graphic";
    return M_RGBA{rgba[0], rgba[1], rgba[2], rgba[3]};
}

TEST(HWPI_Geometry, each_graphic_gets_its_draw_and_id_colours)
{
    // Alpha 99 differs from the graphics' own alphas, so the picking column shows its source: the
    // stroke keeps 255, the bucket 127, and the eraser takes the id's 99.
    const M_RGBA id{1, 2, 3, 99};
    struct Row
    {
        const char* name;
        HWPI_GraphicPtr graphic;
        M_RGBA shader;
        M_RGBA plain;
        M_RGBA picking;
    };
    const Row rows[] = {
        {"a stroke is opaque in its colour", Brush({200, 10, 20}), {200, 10, 20, 255}, {200, 10, 20, 255}, {1, 2, 3, 255}},
        {"an eraser is transparent black for the masks, white without them", Eraser(), {0, 0, 0, 0},
         {255, 255, 255, 255}, {1, 2, 3, 99}},
        {"a bucket is translucent", Bucket({5, 6, 7}), {5, 6, 7, 127}, {5, 6, 7, 127}, {1, 2, 3, 127}},
    };
    for (Row const& row : rows) {
        // A cast to a reference throws on the wrong type, so a bad row fails rather than being
        // skipped.
        auto const& g = dynamic_cast<HWPI_M_StrokeGraphic const&>(*row.graphic);
        EXPECT_EQ(ColourOf(g, true), row.shader) << row.name;
        EXPECT_EQ(ColourOf(g, false), row.plain) << row.name;
        EXPECT_EQ(ColourOf(g, true, &id), row.picking) << row.name;
    }
}

TEST(HWPI_Geometry, a_stored_vertex_count_never_sizes_the_fill)
{
    for (uint32_t stored : {0u, 1u, 7u, 100000u}) {
        auto bucket = Bucket({1, 1, 1});
        bucket->_num = stored;
        const uint32_t n = bucket->getNumPointsAndColors(true);
        EXPECT_EQ(n, 10u) << "two triangles of five vertices, whatever was stored (" << stored << ")";
        // One vertex more than needed in both buffers. The fillers -7 and 3 appear nowhere in the
        // fill's own output, so a write past the end would replace them.
        std::vector<float> xy(2 * n + 2, -7);
        std::vector<uint8_t> rgba(4 * n + 4, 3);
        EXPECT_EQ(bucket->genTrianglesAsOpenGl2(xy.data(), rgba.data(), true), n);
        EXPECT_EQ(xy[2 * n], -7);
        EXPECT_EQ(rgba[4 * n], 3);
    }
    auto orphan = Bucket({1, 1, 1});
    // The bucket has one contour, at index 0; 5 lies above the range and -1 below it.
    orphan->_parentContour = 5;
    EXPECT_EQ(orphan->getNumPointsAndColors(true), 0u) << "no outline, no fill";
    orphan->_parentContour = -1;
    EXPECT_EQ(orphan->getNumPointsAndColors(true), 0u);
}

// Records what a drawing asks of its renderer.
struct Recorder : HWPI_ObjContext
{
    bool gl2 = true;
    std::vector<std::string> calls;
    std::vector<std::vector<uint8_t>> alphas;

    void drawTriangleStrip(uint32_t count, float const*, uint8_t const* colors) override
    {
        calls.push_back("strip " + std::to_string(count));
        std::vector<uint8_t> a;
        // Samples the first vertex of each run of 22. In a strip of strokes that is one sample per
        // stroke. In the 32-vertex paint strip, vertex 0 is the bucket's and vertex 22 lies in the
        // eraser's range, 10 to 31.
        for (uint32_t i = 0; i < count; i += 22)
            a.push_back(colors[4 * i + 3]);
        alphas.push_back(a);
    }
    bool openGl2Supported() const override { return gl2; }
    void startDrawing() override { calls.push_back("start"); }
    void stencilEndMask() override { calls.push_back("end"); }
    void stencilUsePaintMask() override { calls.push_back("use paint"); }
    void stencilStartPaintMask() override { calls.push_back("start paint"); }
    void stencilUseStrokeMask() override { calls.push_back("use stroke"); }
    void stencilStartStrokeMask() override { calls.push_back("start stroke"); }
};

TEST(HWPI_Geometry, a_drawing_draws_strokes_and_paint_through_the_masks_or_as_two_plain_strips)
{
    HWPI_M_Drawing drawing;
    // A bucket of two triangles (10 vertices), then stroke, eraser, stroke (22 each).
    drawing._col = {Bucket({0, 9, 0}), Brush({9, 0, 0}), Eraser(), Brush({0, 0, 9})};
    Recorder shader;
    drawing.oglDrawInContext(&shader);
    // The eraser is part of both strips: 3 * 22 = 66 for the strokes and 10 + 22 = 32 for the
    // paint. Each strip goes out twice, first to make its mask and then to draw through it.
    const std::vector<std::string> masked = {"start stroke", "strip 66", "start paint", "strip 32",
                                             "use stroke",   "strip 66", "use paint",   "strip 32", "end"};
    EXPECT_EQ(shader.calls, masked);
    // Alphas are indexed by strip, not by call: entry 0 is the stroke strip and entry 1 the paint
    // strip.
    EXPECT_EQ(shader.alphas[0], (std::vector<uint8_t>{255, 0, 255})) << "strokes with the eraser in its place";
    EXPECT_EQ(shader.alphas[1], (std::vector<uint8_t>{127, 0})) << "the bucket, then the eraser";
    EXPECT_TRUE(drawing._strokeCache.valid && drawing._paintCache.valid) << "the caches stay for the next draw";

    // The cached strips hold the eraser as transparent black. The plain path needs it white, so
    // they are dropped before the second draw.
    drawing.flushOptimizedRepresentation();
    Recorder plain;
    plain.gl2 = false;
    drawing.oglDrawInContext(&plain);
    EXPECT_EQ(plain.calls, (std::vector<std::string>{"strip 32", "strip 66"})) << "paint first, no masks";
    EXPECT_EQ(plain.alphas[1], (std::vector<uint8_t>{255, 255, 255})) << "the eraser drawn white";

    HWPI_M_Drawing empty;
    Recorder none;
    empty.oglDrawInContext(&none);
    // Call 0 starts the stroke mask. The strip after it is still sent, with a count of 0, so a
    // renderer must accept empty strips.
    EXPECT_EQ(none.calls[1], "strip 0");
}

struct WendrelRecorder : WDK_ObjContext
{
    bool gl2 = true;
    std::vector<uint32_t> counts;
    std::vector<M_RGBA> firstColours;
    void drawTriangleStrip(uint32_t count, float const*, uint8_t const* colors) override
    {
        counts.push_back(count);
        // With 66 vertices this reads vertices 0, 22 and 44, one for each stroke.
        for (uint32_t i = 0; i < count; i += 22)
            firstColours.push_back({colors[4 * i], colors[4 * i + 1], colors[4 * i + 2], colors[4 * i + 3]});
    }
    bool openGl2Supported() const override { return gl2; }
};

// Takes the base type so that eraser and feather strokes can be set up the same way, and returns
// the same object for use inside the list.
std::shared_ptr<M_BrushStroke> WendrelStroke(std::shared_ptr<M_BrushStroke> s, M_RGB c)
{
    s->setPoints(kLine, 2);
    s->set_width(2);
    s->set_color(c);
    return s;
}

TEST(WDK_Geometry, a_drawing_is_one_strip_in_order_with_erasers_white_and_made_anew_each_time)
{
    // The eraser's own colour (4, 5, 6) must not reach the strip, which shows white in its place.
    M_Drawing drawing({WendrelStroke(std::make_shared<M_BrushStroke>(), {1, 2, 3}),
                       WendrelStroke(std::make_shared<M_EraserStroke>(), {4, 5, 6}),
                       WendrelStroke(std::make_shared<M_FeatherBrushStroke>(), {7, 8, 9})},
                      {false, false, false});
    // Both passes use the same drawing and expect the same result, since this model draws without
    // masks with or without shaders.
    for (bool gl2 : {true, false}) {
        WendrelRecorder r;
        r.gl2 = gl2;
        drawing.oglDrawInContext(&r);
        EXPECT_EQ(r.counts, (std::vector<uint32_t>{66}));
        EXPECT_EQ(r.firstColours,
                  (std::vector<M_RGBA>{{1, 2, 3, 255}, {255, 255, 255, 255}, {7, 8, 9, 255}}));
        EXPECT_FALSE(drawing._cache.valid) << "flushed after every draw";
    }
}

} // namespace
} // namespace drawing_geometry_test
