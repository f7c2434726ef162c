/*
 * Draws small hand-built rendering lists with the dope sheet renderer and compares the result with
 * expected text lines. The adaptor and the symbol callbacks append to one shared log, while the
 * recording canvas keeps its own list of draws, so both the content and the order of a pass can be
 * checked. A test builds levels, wraps them in list entries, inserts these into render data, sets
 * the renderer's fields and calls Draw. Clip and drop shadow groups are built by pointing an entry
 * at a nested render data. Lines are compared as exact strings, so new wording in a recorder must
 * be matched in the expectations.
 */
#include "Service/Compositing/AS_DopeSheetRenderer.h"

#include "Service/Compositing/CCanvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/GR_DeformedData.h"
#include "Service/Compositing/tests/DrawTestSupport.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Geometry/GR_GraphicOpsColorTransform.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using LevelInfo = AS_DopeSheetRenderData::LevelInfo;
using PassLines = std::vector<std::string>;

// One log for the canvas's depth calls, the adaptor's calls and the
// symbols drawn.
struct PassLog
{
    PassLines lines;
};

// Turns the adaptor calls into log lines. The render pass is read from the ops at the moment of
// the draw, which is how a mask drawn in pass 4 can be told from content drawn in pass 1.
class PassAdaptor : public SilentRendererAdaptor
{
public:
    explicit PassAdaptor(PassLog& log)
        : m_log(log)
    {}
    void DrawVector(CGraphicOps& ops, GR_Layer const*) override
    {
        m_log.lines.push_back("vector pass " + std::to_string(ops.GetRenderPass()));
    }
    void BeginStencil(bool maskOnly) override { m_log.lines.push_back(maskOnly ? "stencil mask" : "stencil"); }
    void EndStencil() override { m_log.lines.push_back("end stencil"); }
    void ClearStencil() override { m_log.lines.push_back("clear stencil"); }
    void BeginFlatten(CGraphicOps&, bool colour) override { m_log.lines.push_back("flatten " + std::to_string(colour)); }
    // The colour arrives only when the flattening ends, so this line, not the one from
    // BeginFlatten, identifies which shadow was drawn.
    void EndFlatten(CGraphicOps&, bool, VS_RGBA const& c) override
    {
        m_log.lines.push_back("end flatten " + RecordingCanvas::Format(c));
    }

private:
    PassLog& m_log;
};

// Stands in for the real symbol drawing of pegs, bones and cameras. A line from here proves that
// the renderer reached the entry and did not skip it.
class PassSymbols : public AS_DopeSheetRenderer::SPRendering
{
public:
    explicit PassSymbols(PassLog& log)
        : m_log(log)
    {}
    void DrawPeg(AS_DopeSheetRenderer& r, LevelInfo const& entry) override
    {
        char text[64];
        // The transform is read while the entry is being drawn, so the line shows the wash in
        // force for this entry. Without a transform both values print as 0.00000, which differs
        // from the -1.00000 and 1.00000 that the tests expect for an unwashed entry.
        GR_GraphicOpsColorTransform* t = r.m_ops->GetColorTransform();
        std::snprintf(text, sizeof text, "peg %d wash %.5f alpha %.5f", entry.m_frame, t ? t->WashValue() : 0.0,
                      t ? t->AlphaWashValue() : 0.0);
        m_log.lines.push_back(text);
    }
    void DrawBone(AS_DopeSheetRenderer&, LevelInfo const&) override { m_log.lines.push_back("bone"); }
    void DrawCamera(AS_DopeSheetRenderer&, LevelInfo const&) override { m_log.lines.push_back("camera"); }

private:
    PassLog& m_log;
};

// Installs the adaptor and symbols and a recording canvas.
struct PassFixture
{
    PassLog log;
    RecordingCanvas canvas{200, 200};
    CGraphicOps ops;
    PassAdaptor adaptor{log};
    PassSymbols symbols{log};
    AS_DopeSheetRenderer renderer;
    // Declared last because it is given the members above: they are constructed before it, and it
    // is destroyed before them.
    DrawInstall install{ops, adaptor, canvas, &symbols};
    // The canvas's depth calls merged into the log, in order.
    PassLines Depth() const
    {
        PassLines out;
        for (std::string const& line : canvas.draws)
            if (line.rfind("ClearDepth", 0) == 0 || line.rfind("DepthMode", 0) == 0)
                out.push_back(line);
        return out;
    }
};

// A vector level showing one line at frame 0.
std::unique_ptr<AS_VectorGraphicLevelObj> PassVectorLevel(DopeSheetLevelId id)
{
    return LineLevel(id);
}

// Builds an entry by hand. The index places it within its group; the group, effect order, matrix
// and nested data keep their defaults until a test sets them. The level is held by plain pointer,
// so it must outlive the draw.
LevelInfo PassEntry(AS_DopeSheetLevelObj* level, int index, int frame = 0)
{
    LevelInfo e;
    e.m_level = level;
    e.m_index = index;
    e.m_frame = frame;
    return e;
}

// Counts whole-line matches, so a line with extra text after the wanted words does not count.
std::size_t CountLines(PassLines const& lines, std::string const& what)
{
    return std::size_t(std::count(lines.begin(), lines.end(), what));
}

} // namespace

// Depth left by the background must not hide what comes after it, so one clear separates the two.
// With nothing after the background, or in drawing mode, no clear is expected.
TEST(AS_DopeSheetRenderer, one_depth_clear_per_pass_between_the_background_and_the_rest)
{
    struct Case
    {
        char const* name;
        bool withForeground;
        bool drawingMode;
        std::size_t clears;
    };
    const Case cases[] = {{"background and rest", true, false, 1},
                          {"background only", false, false, 0},
                          {"drawing mode", true, true, 0}};
    for (Case const& c : cases) {
        PassFixture f;
        f.ops.SetRenderMode(c.drawingMode);
        std::unique_ptr<AS_EffectLevel> back(AS_EffectLevel::BuildLevel(UT_String("E"), 2001, new FX_ClipEffect));
        auto vector = PassVectorLevel(2002);
        AS_PegLevelObj peg;
        AS_DopeSheetRenderData data;
        LevelInfo background = PassEntry(back.get(), 1);
        // An effect order of 0 puts the entry in the background part of the pass; the vector and
        // peg entries below leave the field alone and form the rest.
        background.m_effectOrder = 0;
        data.GetRenderingList().insert(background);
        // A second background entry shows that the clear belongs to the pass: a clear after each
        // background entry would give 2 instead of 1.
        LevelInfo second = background;
        second.m_index = 2;
        data.GetRenderingList().insert(second);
        if (c.withForeground) {
            data.GetRenderingList().insert(PassEntry(vector.get(), 3));
            data.GetRenderingList().insert(PassEntry(&peg, 4));
        }
        f.renderer.Draw(f.ops, data);
        EXPECT_EQ(CountLines(f.canvas.draws, "ClearDepthBuffer"), c.clears) << c.name;
        if (c.withForeground && !c.drawingMode) {
            PassLines depth = f.Depth();
            // The position matters as well as the count. The search for the clear starts at the
            // line that turns depth on, and the clear must be the very next depth call; the search
            // for clipping then starts from the clear.
            const auto on = std::find(depth.begin(), depth.end(), "DepthMode 1 0");
            ASSERT_NE(on, depth.end()) << c.name;
            const auto clear = std::find(on, depth.end(), "ClearDepthBuffer");
            EXPECT_EQ(clear, on + 1) << c.name << ": depth on, then one clear after the background";
            EXPECT_NE(std::find(clear, depth.end(), "DepthMode 1 1"), depth.end())
                << c.name << ": the peg is drawn with depth clipping";
        }
    }
}

// The active camera gives no "camera" line; its entry is stored in m_savedInfo instead. The scene
// planning lock has no effect on a normal draw, but in pick mode it removes the peg from the pass.
TEST(AS_DopeSheetRenderer, the_active_camera_is_kept_locked_levels_wait_only_while_picking)
{
    PassFixture f;
    AS_CameraLevelObj camera;
    AS_PegLevelObj peg;
    peg.SetScenePlanningLock(true);
    AS_DopeSheetRenderData data;
    data.GetRenderingList().insert(PassEntry(&camera, 1));
    data.GetRenderingList().insert(PassEntry(&peg, 2));
    f.renderer.m_activeCamera = &camera;
    f.renderer.Draw(f.ops, data);
    EXPECT_EQ(f.log.lines, (PassLines{"peg 0 wash -1.00000 alpha 1.00000"}));
    EXPECT_EQ(f.renderer.m_savedInfo.m_level, &camera);

    // The first draw already logged the peg, so without this the emptiness check below would fail.
    f.log.lines.clear();
    f.ops.SetPickMode(1);
    f.renderer.Draw(f.ops, data);
    EXPECT_TRUE(f.log.lines.empty()) << "a locked level is not picked";
    f.ops.SetPickMode(0);
}

// Covers the three ways the current level can be handled: mode 1 draws the level itself, mode 2
// draws the objects of m_currentLevelCanvas in its place, and mode 0 draws neither.
TEST(AS_DopeSheetRenderer, the_current_level_in_mode_2_draws_its_cached_objects_and_reports_its_matrix)
{
    struct Marker : CCanvasObj
    {
        PassLog& log;
        explicit Marker(PassLog& l)
            : log(l)
        {}
        void Draw(CGraphicOps&) override { log.lines.push_back("cached"); }
    };
    PassFixture f;
    auto vector = PassVectorLevel(2002);
    CCanvas cached;
    cached.AddCanvasObj(new Marker(f.log));
    AS_DopeSheetRenderData data;
    LevelInfo entry = PassEntry(vector.get(), 1);
    // Distinct offsets per axis let the check below recognise the x translation: element 12 of the
    // matrix must read 5, not 6 or 0.
    entry.m_matrix.TranslateMatrix(5, 6, 0);
    data.GetRenderingList().insert(entry);
    f.renderer.m_currentLevel = vector.get();
    f.renderer.m_currentLevelCanvas = &cached;
    VS_Matrix out;
    for (int mode : {1, 2, 0}) {
        f.log.lines.clear();
        f.renderer.m_currentLevelMode = mode;
        f.renderer.Draw(f.ops, data, &out);
        const PassLines want = mode == 1 ? PassLines{"vector pass 1"} : mode == 2 ? PassLines{"cached"} : PassLines{};
        EXPECT_EQ(f.log.lines, want) << "mode " << mode;
        EXPECT_EQ(out.m[12], 5.0f) << "mode " << mode;
    }
}

// Depth is stored only as far as the last level that may compare it (a
// peg's symbol clips by depth), unless the caller compares it after the
// pass; the state after the pass stores it again. In the log: V a drawing,
// P a peg, - writes turned off, + back on.
TEST(AS_DopeSheetRenderer, depth_is_stored_only_up_to_the_last_level_that_may_compare_it)
{
    // Keeps the write state itself as well as logging the changes, because AreDepthWritesEnabled
    // must answer with the state last set. It starts as on, so a pass that logs no change leaves
    // writes enabled.
    class WritesCanvas : public RecordingCanvas
    {
    public:
        explicit WritesCanvas(PassLog& log)
            : m_log(log)
        {}
        void SetDepthWritesImpl(bool on) override
        {
            m_writes = on;
            m_log.lines.push_back(on ? "+" : "-");
        }
        bool AreDepthWritesEnabled() const override { return m_writes; }

    private:
        PassLog& m_log;
        bool m_writes = true;
    };
    struct Case
    {
        char const* name;
        bool pegBetween;
        bool readAfter;
        char const* want;
    };
    // With no peg nothing compares depth, so writes go off before the first drawing: "-VV+". With
    // the peg second, the first drawing must still store depth for it, and writes go off only
    // after it: "VP-V+". With a reader after the pass they stay on throughout: "VPV".
    const Case cases[] = {{"drawings only", false, false, "-VV+"},
                          {"a peg between the drawings", true, false, "VP-V+"},
                          {"compared after the pass", true, true, "VPV"}};
    for (Case const& c : cases) {
        PassLog log;
        WritesCanvas canvas(log);
        CGraphicOps ops;
        PassAdaptor adaptor(log);
        PassSymbols symbols(log);
        DrawInstall install(ops, adaptor, canvas, &symbols);
        auto first = PassVectorLevel(2002);
        auto last = PassVectorLevel(2003);
        AS_PegLevelObj peg;
        // One group: the entries keep the order of their indices.
        auto grouped = [](LevelInfo e) {
            e.m_group = 1;
            return e;
        };
        AS_DopeSheetRenderData data;
        data.GetRenderingList().insert(grouped(PassEntry(first.get(), 1)));
        if (c.pegBetween)
            data.GetRenderingList().insert(grouped(PassEntry(&peg, 2)));
        data.GetRenderingList().insert(grouped(PassEntry(last.get(), 3)));
        AS_DopeSheetRenderer renderer;
        // Set by the caller before Draw; it tells the renderer that depth is still needed once the
        // pass has ended.
        renderer.m_depthReadAfter = c.readAfter;
        renderer.Draw(ops, data);
        std::string got;
        for (std::string const& line : log.lines)
            got += line.rfind("vector", 0) == 0 ? "V" : line.rfind("peg", 0) == 0 ? "P" : line;
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_TRUE(canvas.AreDepthWritesEnabled()) << c.name;
    }
}

// First checks the wash calculation alone, then that a whole draw applies it to entries away from
// the current frame. Negative distances lie before the current frame, positive ones after it.
TEST(AS_DopeSheetRenderer, onion_washes_by_distance_and_switches)
{
    struct Case
    {
        char const* name;
        int distance;
        bool transparency, shade;
        float strength, alpha;
    };
    const Case cases[] = {
        {"three before, shade only", -3, false, true, 0.9f, 0.0f},
        {"three before, neither", -3, false, false, 0.75f, 0.0f},
        {"one after, both", 1, true, true, 0.48333f, 0.83333f},
    };
    for (Case const& c : cases) {
        const auto wash = AS_DopeSheetRenderer::OnionWashFor(c.distance, c.transparency, c.shade);
        EXPECT_NEAR(wash.strength, c.strength, 1e-5) << c.name;
        // Alpha is compared only when transparency is on, so the 0.0f in the two rows without it
        // is never read.
        if (c.transparency) {
            EXPECT_NEAR(wash.alpha, c.alpha, 1e-5) << c.name;
        }
    }

    PassFixture f;
    AS_PegLevelObj peg;
    AS_DopeSheetRenderData data;
    // With the current frame at 10, the entries at 7, 10 and 11 have distances of -3, 0 and 1. The
    // line for frame 11 must therefore carry the same 0.48333 and 0.83333 as the last row of the
    // table.
    data.SetFrame(10);
    data.GetRenderingList().insert(PassEntry(&peg, 1, 7));
    data.GetRenderingList().insert(PassEntry(&peg, 2, 10));
    data.GetRenderingList().insert(PassEntry(&peg, 3, 11));
    AS_DopeSheetRenderer::FrameInfos frames;
    f.renderer.Draw(f.ops, data, frames);
    ASSERT_EQ(f.log.lines.size(), 3u);
    EXPECT_EQ(CountLines(f.log.lines, "peg 11 wash 0.48333 alpha 0.83333"), 1u) << "both switches are on by default";
    EXPECT_EQ(CountLines(f.log.lines, "peg 10 wash -1.00000 alpha 1.00000"), 1u) << "the current frame is not washed";
}

// Of two entries for the same bone, the one at frame 3 lies one frame before the current frame 4
// and is left out, so a single line remains.
TEST(AS_DopeSheetRenderer, skeletons_and_bones_draw_nothing_for_onion_entries)
{
    PassFixture f;
    AS_DopeSheetRenderer::FrameInfos frames;
    AS_DopeSheetRenderData data;
    data.SetFrame(4);
    AS_BoneLevelObj bone;
    data.GetRenderingList().insert(PassEntry(&bone, 1, 3));
    data.GetRenderingList().insert(PassEntry(&bone, 2, 4));
    f.renderer.Draw(f.ops, data, frames);
    EXPECT_EQ(f.log.lines, (PassLines{"bone"}));
}

// The vector level in group 1 shapes the stencil and the drawing after it is clipped by it. The
// peg comes after the stencil is cleared, so its symbol is not cut off by the mask.
TEST(AS_DSDrawEffectLevel, a_clip_mask_draws_in_pass_4_and_the_content_inside_the_stencil)
{
    PassFixture f;
    std::unique_ptr<AS_EffectLevel> clip(AS_EffectLevel::BuildLevel(UT_String("Clip"), 2001, new FX_ClipEffect));
    auto mask = PassVectorLevel(2002);
    auto content = PassVectorLevel(2003);
    AS_PegLevelObj peg;
    AS_DopeSheetRenderData nested;
    LevelInfo maskEntry = PassEntry(mask.get(), 1);
    maskEntry.m_group = 1;
    nested.GetRenderingList().insert(maskEntry);
    nested.GetRenderingList().insert(PassEntry(content.get(), 2));
    nested.GetRenderingList().insert(PassEntry(&peg, 3));
    AS_DopeSheetRenderData data;
    LevelInfo group = PassEntry(clip.get(), 1);
    group.m_renderData = &nested;
    data.GetRenderingList().insert(group);

    // Neither the mask (pass 4) nor the content (pass 1) uses 0, so finding 0 afterwards proves
    // that the earlier value was put back.
    f.ops.SetRenderPass(0);
    f.renderer.Draw(f.ops, data);
    EXPECT_EQ(f.log.lines, (PassLines{"stencil mask", "vector pass 4", "end stencil", "vector pass 1", "clear stencil",
                                  "peg 0 wash -1.00000 alpha 1.00000"}));
    EXPECT_EQ(f.ops.GetRenderPass(), 0) << "the pass kind comes back";

    f.log.lines.clear();
    // Makes the canvas report a projected depth beyond the far plane. Not only the clipped content
    // but also the peg disappears, so the whole group is dropped.
    f.canvas.zProjected = 1.5;
    f.renderer.Draw(f.ops, data);
    EXPECT_TRUE(f.log.lines.empty()) << "a mask behind the far plane hides its group";
    f.canvas.zProjected = 0.0;

    f.log.lines.clear();
    AS_DopeSheetRenderData unmasked;
    // A peg in the mask group gives no vector shape for a stencil. The content is then drawn
    // without clipping, and the peg still gets its own symbol after it.
    LevelInfo pegMask = PassEntry(&peg, 1);
    pegMask.m_group = 1;
    unmasked.GetRenderingList().insert(pegMask);
    unmasked.GetRenderingList().insert(PassEntry(content.get(), 2));
    group.m_renderData = &unmasked;
    AS_DopeSheetRenderData second;
    second.GetRenderingList().insert(group);
    f.renderer.Draw(f.ops, second);
    EXPECT_EQ(f.log.lines, (PassLines{"vector pass 1", "peg 0 wash -1.00000 alpha 1.00000"}))
        << "no vector mask: unclipped, no stencil";
}

// The outer shadow wraps the inner one, which wraps a single drawing. The drawing is therefore
// reached twice, once for the outer silhouette and once for the inner one.
TEST(AS_DSDrawEffectLevel, nested_drop_shadows_flatten_once_and_shadow_only_draws_the_silhouette)
{
    PassFixture f;
    auto* outerShadow = new FX_DropShadow;
    auto* innerShadow = new FX_DropShadow;
    // Hides the drawing itself and leaves only its shadow; otherwise another "vector pass 1" would
    // follow the last flattening.
    innerShadow->m_hideElements = true;
    // Full alpha separates the two shadows in the log: the inner one ends with ff, the outer one,
    // left at its default, with 7f, which is 127 of 255.
    innerShadow->m_alpha = 1.0f;
    std::unique_ptr<AS_EffectLevel> outer(AS_EffectLevel::BuildLevel(UT_String("Outer"), 2001, outerShadow));
    std::unique_ptr<AS_EffectLevel> inner(AS_EffectLevel::BuildLevel(UT_String("Inner"), 2002, innerShadow));
    auto drawing = PassVectorLevel(2003);
    AS_DopeSheetRenderData innerData;
    innerData.GetRenderingList().insert(PassEntry(drawing.get(), 1));
    AS_DopeSheetRenderData outerData;
    LevelInfo innerEntry = PassEntry(inner.get(), 1);
    innerEntry.m_renderData = &innerData;
    outerData.GetRenderingList().insert(innerEntry);
    AS_DopeSheetRenderData data;
    LevelInfo outerEntry = PassEntry(outer.get(), 1);
    outerEntry.m_renderData = &outerData;
    data.GetRenderingList().insert(outerEntry);

    f.renderer.Draw(f.ops, data);
    // The outer silhouettes flatten once, the inner shadow's colour not
    // applied inside; then the outer content: the inner shadow, silhouette only.
    EXPECT_EQ(f.log.lines, (PassLines{"flatten 1", "vector pass 1", "end flatten #0000007f", "flatten 1",
                                  "vector pass 1", "end flatten #000000ff"}));
    // Each flattening that was begun has also been ended; a leftover count would carry over into
    // the next draw.
    EXPECT_EQ(f.renderer.m_flattenDepth, 0);
}

namespace {
// Notes, per layer drawn, the skeleton matrix in force for the deformation.
class SkeletonSeenAdaptor : public PassAdaptor
{
public:
    using PassAdaptor::PassAdaptor;
    std::vector<VS_Matrix const*> seen;
    void DrawVector(CGraphicOps& ops, GR_Layer const*) override
    {
        seen.push_back(GR_DeformedData::SkeletonMatrixOf(ops.GetDeformation()));
    }
};
} // namespace

// The matrix travels beside the deformation and can be looked up from it during the draw.
// Addresses are compared, so an equal copy of the matrix would not pass.
TEST(AS_DSDrawElementLevel, a_drawing_under_a_skeleton_draws_with_the_matrix_its_skeleton_was_composed_under)
{
    PassFixture f;
    SkeletonSeenAdaptor seeing(f.log);
    f.ops.RendPart()->SetAdaptor(&seeing);
    auto vector = PassVectorLevel(2003);
    AS_DopeSheetRenderData data;
    LevelInfo entry = PassEntry(vector.get(), 1);
    // The pair comes from the render data: first is the deformation, second the matrix that goes
    // with it. The entry only points at them.
    entry.m_deformation = data.createDeformation();
    entry.m_deformation->second.TranslateMatrix(0, 0, -40);
    data.GetRenderingList().insert(entry);
    f.renderer.Draw(f.ops, data, nullptr);

    EXPECT_EQ(seeing.seen, (std::vector<VS_Matrix const*>{&entry.m_deformation->second}));
    EXPECT_EQ(f.ops.GetDeformation(), nullptr);
    // The link from deformation to matrix is removed after the draw, so a later lookup cannot
    // return a matrix from an earlier pass.
    EXPECT_EQ(GR_DeformedData::SkeletonMatrixOf(&entry.m_deformation->first), nullptr) << "only for the draw";
    // The local adaptor is destroyed before the fixture, so the ops must point back at the
    // fixture's own adaptor by then.
    f.ops.RendPart()->SetAdaptor(&f.adaptor);
}
