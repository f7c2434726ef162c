/*
 * Checks that recording canvas calls into an object and replaying it draws the same as feeding the
 * calls to a canvas directly. RecordAndFeed runs a feed once in immediate mode and once between
 * Begin and End, draws the recorded object into a third canvas, and the test compares the two logs
 * as text. Further tests look at the recorded colours, the visibility test of flat objects, a
 * Begin inside a recording and the state change counter. The last ones make unbalanced calls in
 * death tests, which need assertions compiled in.
 */
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Canvas/VS_CanvasObjBuilder.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"
#include "Service/Canvas/tests/CanvasTestTypes.h"
#include "TestSupport/CvnDiagnostics.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Feed = std::function<void(VS_CanvasObjBuilder&, unsigned replayMask)>;

constexpr unsigned kAllMasks = 0xFFFF;

// A flat object as a renderer emits one: in immediate mode the caller skips
// what the mask or the visibility test leaves out, while recording keeps
// everything and lets the replay decide.
void Flat(VS_CanvasObjBuilder& b, unsigned replayMask, VS_Vector min, VS_Vector max, unsigned reference, unsigned mask,
          std::function<void()> const& body)
{
    const bool recording = b.IsRecording();
    // Returning before BeginFlatObject also drops whatever the body would open, so an immediate
    // run leaves out nested flat objects whatever their own mask says. With replayMask 1 and mask
    // 2 the test gives 0 and nothing is called.
    if (!recording && !(replayMask & mask))
        return;
    // BeginFlatObject has to be called in both modes, so it stands first in the condition. With
    // the operands swapped, a recording would short-circuit past it and EndFlatObject would find
    // nothing open.
    if (b.BeginFlatObject(min, max, reference, mask) || recording)
        body();
    b.EndFlatObject();
}

void Triangle(VS_CanvasObjBuilder& b, float x, float y)
{
    b.BeginTriangleList();
    b.AddVertice(VS_Vector(x, y, 0));
    b.AddVertice(VS_Vector(x + 0.1f, y, 0));
    b.AddVertice(VS_Vector(x, y + 0.1f, 0));
    b.EndObject();
}

struct Recorded
{
    std::vector<std::string> immediate;
    std::vector<std::string> replayed;
    std::unique_ptr<VS_CanvasObj> object;
};

Recorded RecordAndFeed(Feed const& feed, bool colorPerVertex, unsigned mask = kAllMasks, bool bgra = false)
{
    Recorded run;
    // Each of the three roles has its own canvas, so no state or log line of one run reaches
    // another. The BGRA flag must match on all three, or the colours in the logs would differ for
    // that reason alone.
    RecordingCanvas direct;
    direct.SetBGRA(bgra);
    feed(direct, mask);
    run.immediate = direct.draws;

    RecordingCanvas recorder;
    recorder.SetBGRA(bgra);
    recorder.Begin(colorPerVertex);
    feed(recorder, mask);
    run.object.reset(recorder.End());
    EXPECT_TRUE(recorder.draws.empty()) << "recording draws nothing";

    RecordingCanvas target;
    target.SetBGRA(bgra);
    CanvasTestContext context(&target);
    // The replay gets the same mask as the immediate feed, because the mask decides what both
    // leave out. The null argument means no colour transform.
    run.object->Draw(context.ops(), nullptr, false, VS_Vector(), VS_Vector(), mask);
    run.replayed = target.draws;
    return run;
}

std::string Join(std::vector<std::string> const& lines)
{
    std::string text;
    for (std::string const& line : lines)
        text += line + "\n";
    return text;
}

struct Case
{
    char const* name;
    bool colorPerVertex;
    Feed feed;
    unsigned mask = kAllMasks;
    bool bgra = false;
    // Primitives that reach the canvas, when the case is about culling.
    int renders = -1;
};

int Renders(std::vector<std::string> const& draws)
{
    return int(
        std::count_if(draws.begin(), draws.end(), [](std::string const& l) { return l.rfind("Render", 0) == 0; }));
}

} // namespace

TEST(VS_CanvasObjBuilder, recording_and_replaying_draws_what_feeding_the_canvas_draws)
{
    auto texture = SmPtr<VS_CanvasTextureObj const>(new FakeTexture(64));
    const Case cases[] = {
        {"a primitive without colours takes the current colour once", false,
         [](VS_CanvasObjBuilder& b, unsigned) {
             // Set before any primitive is open, so it changes just the current colour. The fan
             // brings none of its own and must be recorded with this one; the line list then sets
             // its own before its first vertex.
             b.AddColor(VS_RGBA(10, 20, 30, 40));
             b.BeginTriangleFan();
             b.AddVertice(VS_Vector(0, 0, 0));
             b.AddVertice(VS_Vector(1, 0, 0));
             b.AddVertice(VS_Vector(0, 1, 0));
             b.EndObject();
             b.BeginLineList();
             b.AddColor(VS_RGBA(1, 2, 3, 4));
             b.AddVertice(VS_Vector(0, 0, 0));
             b.AddVertice(VS_Vector(2, 2, 0));
             b.EndObject();
         }},
        {"per-vertex colours, padded with the current colour", true,
         [](VS_CanvasObjBuilder& b, unsigned) {
             // Two colours for four vertices: the first is red, the second green, and the
             // remaining two are filled with green as the current colour. The polyline sends no
             // colour and gets green for both vertices.
             b.BeginTriangleStrip();
             b.AddColor(VS_RGBA(255, 0, 0, 255));
             b.AddVertice(VS_Vector(0, 0, 0));
             b.AddColor(VS_RGBA(0, 255, 0, 255));
             b.AddVertice(VS_Vector(1, 0, 0));
             b.AddVertice(VS_Vector(0, 1, 0));
             b.AddVertice(VS_Vector(1, 1, 0));
             b.EndObject();
             b.BeginPolyline();
             b.AddVertice(VS_Vector(0, 0, 0));
             b.AddVertice(VS_Vector(0.5f, 0.5f, 0));
             b.EndObject();
         }},
        {"colours kept blue first on a BGRA canvas", true,
         [](VS_CanvasObjBuilder& b, unsigned) {
             b.BeginTriangleList();
             b.AddColor(VS_RGBA(1, 2, 3, 4));
             b.AddVertice(VS_Vector(0, 0, 0));
             b.AddColor(VS_RGBA(5, 6, 7, 8));
             b.AddVertice(VS_Vector(1, 0, 0));
             b.AddVertice(VS_Vector(0, 1, 0));
             b.EndObject();
         },
         kAllMasks, true},
        {"texture index 0 leaves a primitive untextured", false,
         [texture](VS_CanvasObjBuilder& b, unsigned) {
             // One coordinate for three vertices leaves two for FillTextureCoords to supply, which
             // is why it comes after the last vertex. The second triangle names no texture and
             // must not inherit the first one's when replayed.
             b.BeginTriangleList();
             b.AddTexture(texture);
             b.AddVertice(VS_Vector(0, 0, 0));
             b.AddTextureCoord(VS_TextureCoord(0.5f, 0.25f));
             b.AddVertice(VS_Vector(1, 0, 0));
             b.AddVertice(VS_Vector(0, 1, 0));
             b.FillTextureCoords();
             b.EndObject();
             b.BeginTriangleList();
             b.AddVertice(VS_Vector(0, 0, 0));
             b.AddVertice(VS_Vector(1, 0, 0));
             b.AddVertice(VS_Vector(0, 1, 0));
             b.EndObject();
         }},
        {"flat objects culled by their outcodes, and always drawn with bit 0x20", false,
         [](VS_CanvasObjBuilder& b, unsigned mask) {
             // The view spans -1 to 1 on each axis. The first box lies right of it (x from 2) and
             // the second left of it (x up to -2), so both are culled; the third reaches in from
             // 0.5. The fourth is above the view but has bit 0x20 set. Together with the last one
             // that makes the 3 renders expected below.
             Flat(b, mask, {2, -0.5f, 0}, {3, 0.5f, 0}, 1, 1, [&] { Triangle(b, 2.5f, 0); });
             Flat(b, mask, {-3, -3, 0}, {-2, 3, 0}, 1, 1, [&] { Triangle(b, -2.5f, 0); });
             Flat(b, mask, {0.5f, 0.5f, 0}, {2, 2, 0}, 2, 1, [&] { Triangle(b, 0.6f, 0.6f); });
             Flat(b, mask, {-0.5f, 2, 0}, {0.5f, 3, 0}, 3, 1 | 0x20, [&] { Triangle(b, 0, 2.5f); });
             // Corners outside on different sides: not culled.
             Flat(b, mask, {-2, -2, 0}, {2, 2, 0}, 4, 1, [&] { Triangle(b, 0, 0); });
         },
         kAllMasks, false, 3},
        {"a replay mask that misses a flat object skips it with its nested ones", false,
         [](VS_CanvasObjBuilder& b, unsigned mask) {
             // Replay mask 1 misses the outer mask 2, so the nested object goes as well, although
             // its own mask 1 would match. The line width set inside must not come through either:
             // the immediate run never reaches it, and the logs would differ.
             Flat(b, mask, {-1, -1, 0}, {1, 1, 0}, 1, 2, [&] {
                 Triangle(b, 0, 0);
                 Flat(b, mask, {-1, -1, 0}, {1, 1, 0}, 2, 1, [&] { Triangle(b, 0.2f, 0); });
                 b.SetLineWidth(3);
             });
             Flat(b, mask, {-1, -1, 0}, {1, 1, 0}, 3, 1, [&] { Triangle(b, 0.4f, 0); });
         },
         1, false, 1},
        {"EndFlatObject patches its begin after the buffer grew", false,
         [](VS_CanvasObjBuilder& b, unsigned mask) {
             // The 100 triangles come between the begin and the end, so the buffer may have moved
             // before EndFlatObject goes back to the begin; a pointer kept from then would be
             // stale. The box from 5 to 6 is out of view, so the replay must skip them all and
             // draw just the triangle that follows.
             Flat(b, mask, {5, 5, 0}, {6, 6, 0}, 1, 1, [&] {
                 for (int i = 0; i < 100; ++i)
                     Triangle(b, 5.5f, 5.5f);
             });
             Triangle(b, 0, 0);
         },
         kAllMasks, false, 1},
        {"AddModelMatrix acts before the model matrix", false,
         [](VS_CanvasObjBuilder& b, unsigned) {
             // Order matters for these two: scaling first takes x = 0.1 to 0.2 and then to 10.2,
             // while translating first would give 20.2.
             b.SetModelMatrix(VS_Matrix().TranslateMatrix(10, 0, 0));
             b.AddModelMatrix(VS_Matrix().ScaleMatrix(2, 2, 1));
             b.PushMatrix();
             b.AddModelMatrix(VS_Matrix().RotateZMatrix(0.5f));
             Triangle(b, 0, 0);
             b.PopMatrix();
             b.SetProjectionMatrix(VS_Matrix().ScaleMatrix(0.5f));
             Triangle(b, 0, 0);
         }},
        {"an inverted clipping end", false,
         [](VS_CanvasObjBuilder& b, unsigned) {
             // The inverted flag is the first argument of the begin but the second of the end. The
             // first mask is inverted and the second is not, and each is cleared after its end.
             b.BeginClippingMask(true, 1);
             Triangle(b, 0, 0);
             b.EndClippingMask(1, true);
             Triangle(b, 0.2f, 0);
             b.ClearClippingMask(VS_Vector(), VS_Vector(), 1);
             b.BeginClippingMask(false, 1);
             b.EndClippingMask(1, false);
             b.ClearClippingMask(VS_Vector(), VS_Vector(), 1);
         }},
        {"state changes, saved and restored", false,
         [](VS_CanvasObjBuilder& b, unsigned) {
             b.SaveGraphicState();
             b.SetDepthTest(VS_CanvasObjBuilder::eDepthAlways);
             b.SetTransparency(false);
             b.SetDepth(true);
             b.SetLineWidth(2.5f);
             b.SetPointSize(4);
             b.SetSmoothing(true);
             b.SetBlendMode(VS_CanvasObjBuilder::eBlendDestinationAlpha);
             Triangle(b, 0, 0);
             b.RestoreGraphicState();
         }},
        {"point lists", false,
         [](VS_CanvasObjBuilder& b, unsigned) {
             b.BeginPointList();
             b.AddColor(VS_RGBA(9, 9, 9, 9));
             b.AddVertice(VS_Vector(0, 0, 0));
             b.AddVertice(VS_Vector(0.5f, 0, 0));
             b.EndObject();
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        const Recorded run = RecordAndFeed(c.feed, c.colorPerVertex, c.mask, c.bgra);
        // Two empty logs would compare equal, so the immediate run must have drawn something.
        EXPECT_FALSE(run.immediate.empty());
        EXPECT_EQ(Join(run.replayed), Join(run.immediate));
        // Equal logs do not prove that culling happened, since both runs might draw too much; the
        // count settles it for the rows that give one.
        if (c.renders >= 0) {
            EXPECT_EQ(Renders(run.replayed), c.renders);
        }
        if (c.bgra) {
            EXPECT_NE(run.replayed.at(0).find("#030201"), std::string::npos) << run.replayed.at(0);
        }
    }
    // Index 6 is the row with 100 triangles in a flat object, and inserting a row above it shifts
    // the index. The capacity shows that the buffer really grew, without which that row would not
    // test patching after a move.
    const Recorded grown = RecordAndFeed(cases[6].feed, false);
    EXPECT_GT(grown.object->GetBufferCapacity(), 512u) << cases[6].name;
}

TEST(VS_CanvasObjBuilder, records_one_colour_or_one_per_vertex)
{
    RecordingCanvas builder;
    // The colour set here outlives both Begin calls below, since neither recording sets another
    // one.
    builder.AddColor(VS_RGBA(1, 2, 3, 4));
    EXPECT_EQ(builder.GetCurrentColor(), VS_RGBA(1, 2, 3, 4)) << "outside a primitive only the current colour changes";
    for (bool perVertex : {false, true}) {
        builder.Begin(perVertex);
        builder.BeginTriangleList();
        for (int i = 0; i < 3; ++i)
            builder.AddVertice(VS_Vector(float(i), 0, 0));
        builder.EndObject();
        std::unique_ptr<VS_CanvasObj> object(builder.End());
        EXPECT_EQ(object->GetColors(), VS_ArrayType<VS_RGBA>(perVertex ? 3 : 1, VS_RGBA(1, 2, 3, 4))) << perVertex;
    }
}

TEST(VS_CanvasObjBuilder, a_bgra_builder_stores_blue_first)
{
    RecordingCanvas builder;
    builder.SetBGRA(true);
    builder.Begin(false);
    // The primitive has no vertices, yet its colour is stored, so at(0) finds an entry. Red 1 and
    // blue 3 change places; green and alpha stay.
    builder.BeginTriangleList();
    builder.AddColor(VS_RGBA(1, 2, 3, 4));
    builder.EndObject();
    std::unique_ptr<VS_CanvasObj> object(builder.End());
    EXPECT_EQ(object->GetColors().at(0), VS_RGBA(3, 2, 1, 4));
}

TEST(VS_CanvasObjBuilder, immediate_flat_objects_test_their_box_against_the_view)
{
    RecordingCanvas canvas;
    struct Row
    {
        char const* name;
        VS_Vector min, max;
        unsigned mask;
        bool visible;
    };
    // Corners outside the view cull a box only if they all lie beyond the same side. The box from
    // (-3, -3) to (3, 3) has no such side, so it counts as visible. 0x21 is the 1 of the other
    // rows plus bit 0x20.
    const Row rows[] = {
        {"entirely left of the view", {-5, -0.5f, 0}, {-2, 0.5f, 0}, 1, false},
        {"entirely above", {-0.5f, 1.5f, 0}, {0.5f, 3, 0}, 1, false},
        {"straddling a corner", {0.5f, 0.5f, 0}, {3, 3, 0}, 1, true},
        {"around the whole view", {-3, -3, 0}, {3, 3, 0}, 1, true},
        {"outside but always visible", {-5, -0.5f, 0}, {-2, 0.5f, 0}, 0x21, true},
    };
    for (Row const& r : rows)
        EXPECT_EQ(canvas.BeginFlatObject(r.min, r.max, 0, r.mask), r.visible) << r.name;
    EXPECT_EQ(canvas.EndFlatObject(), nullptr) << "nothing is recorded in immediate mode";

    // The first row's box is tried again: scaled by 0.1, its x range of -5 to -2 becomes -0.5 to
    // -0.2, which is inside the view.
    canvas.SetProjectionMatrix(VS_Matrix().ScaleMatrix(0.1f));
    canvas.GetWorld2NormalizedDeviceMatrix();
    EXPECT_TRUE(canvas.BeginFlatObject({-5, -0.5f, 0}, {-2, 0.5f, 0}, 0, 1)) << "the zoomed-out view sees it";
}

TEST(VS_CanvasObjBuilder, a_nested_begin_starts_afresh)
{
    RecordingCanvas builder;
    builder.Begin(false);
    builder.BeginTriangleList();
    // This triangle belongs to the recording that the second Begin throws away, so the final
    // object must hold none of it.
    builder.AddVertice(VS_Vector(1, 1, 1));
    builder.EndObject();
    {
        CvnDiagnosticsCapture diagnostics;
        builder.Begin(false);
        EXPECT_EQ(diagnostics.text(), "Error... nested canvas obj...\n");
    }
    // One End is enough for two Begins, as the second replaces the first instead of stacking on
    // it.
    std::unique_ptr<VS_CanvasObj> object(builder.End());
    EXPECT_TRUE(object->GetVertices().empty());
    EXPECT_EQ(object->GetBufferSize(), 0u);
}

// The counter is checked for having moved, not for how far. A save with its restore, or a push
// with its pop, counts even though the state ends up as it began.
TEST(VS_CanvasObjBuilder, counts_the_calls_that_change_what_a_save_keeps_and_no_others)
{
    struct Case
    {
        char const* name;
        std::function<void(VS_Canvas&)> call;
        bool counted;
    };
    const VS_Matrix shift = VS_Matrix().TranslateMatrix(1, 2, 0);
    const Case cases[] = {
        {"model matrix", [&](VS_Canvas& c) { c.SetModelMatrix(shift); }, true},
        {"model matrix added", [&](VS_Canvas& c) { c.AddModelMatrix(shift); }, true},
        {"projection", [&](VS_Canvas& c) { c.SetProjectionMatrix(shift); }, true},
        {"post-projection", [&](VS_Canvas& c) { c.AddPostProjectionMatrix(shift); }, true},
        {"depth mode", [](VS_Canvas& c) { c.SetDepthMode(true, true); }, true},
        {"depth test", [](VS_Canvas& c) { c.SetDepthTest(VS_CanvasObjBuilder::eDepthAlways); }, true},
        {"transparency", [](VS_Canvas& c) { c.SetTransparency(false); }, true},
        {"smoothing", [](VS_Canvas& c) { c.SetSmoothing(true); }, true},
        {"save and restore", [](VS_Canvas& c) { c.SaveGraphicState(); c.RestoreGraphicState(); }, true},
        {"push and pop", [](VS_Canvas& c) { c.PushMatrix(); c.PopMatrix(); }, true},
        {"clipping mask",
         [](VS_Canvas& c) {
             c.BeginClippingMask(false, 1);
             c.EndClippingMask(1, false);
             c.ClearClippingMask(VS_Vector(), VS_Vector(), 1);
         },
         true},
        {"blend mode", [](VS_Canvas& c) { c.SetBlendMode(VS_CanvasObjBuilder::eBlendCopy); }, false},
        {"line width and point size", [](VS_Canvas& c) { c.SetLineWidth(3); c.SetPointSize(2); }, false},
        {"depth writes", [](VS_Canvas& c) { c.SetDepth(true); }, false},
        {"a coloured triangle", [](VS_Canvas& c) { Triangle(c, 0, 0); }, false},
        {"a visibility test", [](VS_Canvas& c) { c.BeginFlatObject(VS_Vector(), VS_Vector(1, 1, 0), 0, 1); }, false},
    };
    for (Case const& c : cases) {
        RecordingCanvas canvas;
        const std::uint64_t before = canvas.StateChanges();
        c.call(canvas);
        EXPECT_EQ(canvas.StateChanges() != before, c.counted) << c.name;
    }
}

// The death tests below need assertions, which every build type keeps.
TEST(VS_CanvasObjBuilderDeathTest, this_build_keeps_assertions)
{
#ifdef NDEBUG
    // With NDEBUG the standard assert expands to nothing, and the death tests below would fail
    // without telling why; this names the cause.
    FAIL() << "NDEBUG is defined: the build flags drop assertions";
#endif
}

TEST(VS_CanvasObjBuilderDeathTest, unbalanced_closes_stop_at_their_assertion)
{
    // The threadsafe style runs the test binary anew for each death test instead of continuing in
    // a forked child, so threads already running in the parent cannot upset it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so the canvas it breaks never reaches the parent. The
    // string is matched against what the child writes to stderr, which ties each death to its own
    // assertion.
    EXPECT_DEATH(
        {
            RecordingCanvas canvas;
            canvas.PopMatrix();
        },
        "PopMatrix without PushMatrix");
    EXPECT_DEATH(
        {
            RecordingCanvas canvas;
            canvas.RestoreGraphicState();
        },
        "RestoreGraphicState without SaveGraphicState");
    EXPECT_DEATH(
        {
            RecordingCanvas canvas;
            canvas.Begin(false);
            canvas.EndFlatObject();
        },
        "EndFlatObject without BeginFlatObject");
    EXPECT_DEATH(
        {
            RecordingCanvas canvas;
            canvas.Begin(false);
            canvas.BeginFlatObject(VS_Vector(), VS_Vector(), 0, 1);
            delete canvas.End();
        },
        "End with a flat object still open");
    EXPECT_DEATH(
        {
            RecordingCanvas canvas;
            canvas.ClearStencil();
        },
        "ClearStencil without BeginStencil");
}
