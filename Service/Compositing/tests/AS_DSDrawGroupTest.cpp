/*
 * Draws hand-built render data through the real renderer and checks the order and state in which
 * effect groups, clip masks and pegs reach the drawing layer. GroupAdaptor and GroupSymbols turn
 * the draw calls into text lines in one shared list, which each test compares as a whole.
 * GroupFixture sets up the canvas, context and hooks afresh for every case and empties the global
 * selection at the end. Entries are told apart by their x translation, which the adaptor prints.
 */
#include "Service/Compositing/AS_DSDrawStrategies.h"
#include "Service/Compositing/AS_DopeSheetRenderer.h"

#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/tests/DrawTestSupport.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using GroupLines = std::vector<std::string>;
using GroupEntry = AS_DopeSheetRenderData::LevelInfo;

// Logs each vector layer with its pass kind and where it is placed (the
// model's x translation).
class GroupAdaptor : public SilentRendererAdaptor
{
public:
    explicit GroupAdaptor(GroupLines& lines)
        : m_lines(lines)
    {}
    void DrawVector(CGraphicOps& ops, GR_Layer const*) override
    {
        // Pass 4 is the pass in which the clip tests below expect the mask, so a projection is
        // recorded for mask layers alone.
        if (ops.GetRenderPass() == 4) {
            VS_Matrix projection;
            ops.RendPart()->GetVisualBuilder().GetProjectionMatrix(projection);
            maskProjections.push_back(projection);
        }
        // m[12] is the x translation, cut to an integer: an entry placed at x = 3 logs \"at 3\".
        m_lines.push_back("vector pass " + std::to_string(ops.GetRenderPass()) + " at "
                          + std::to_string(int(ops.GetModelMatrix().m[12])));
    }
    void BeginStencil(bool) override { m_lines.push_back("stencil"); }
    void EndStencil() override { m_lines.push_back("end stencil"); }
    void ClearStencil() override { m_lines.push_back("clear stencil"); }

    // The projection each mask layer was drawn under.
    std::vector<VS_Matrix> maskProjections;

private:
    GroupLines& m_lines;
};

// The default peg drawing, with the symbol itself logged: whether it is
// current and the depth state it is drawn in.
class GroupSymbols : public AS_DopeSheetRenderer::SPRendering
{
public:
    GroupSymbols(GroupLines& lines, RecordingCanvas& canvas)
        : m_lines(lines)
        , m_canvas(canvas)
    {}
    void DrawPegSymbol(CGraphicOps&, AS_DopeSheetLevelObj&, PegSymbol const& symbol) override
    {
        VS_Matrix projection;
        m_canvas.GetProjectionMatrix(projection);
        // Whether depth clipping is on and the depth translation m[14] are read from the canvas at
        // the moment the symbol is drawn, since the renderer puts the projection back afterwards.
        m_lines.push_back(std::string(symbol.current ? "current peg" : "peg") + " clipping "
                          + std::to_string(m_canvas.IsDepthClippingEnabled()) + " shift "
                          + std::to_string(projection.m[14]));
    }

private:
    GroupLines& m_lines;
    RecordingCanvas& m_canvas;
};

// Declaration order matters here: the adaptor and the symbols hold references to lines and canvas,
// and install takes the four objects above it. Being declared last, install is also destroyed
// first, while what it was given still exists.
struct GroupFixture
{
    GroupLines lines;
    RecordingCanvas canvas{200, 200};
    CGraphicOps ops;
    GroupAdaptor adaptor{lines};
    GroupSymbols symbols{lines, canvas};
    AS_DopeSheetRenderer renderer;
    DrawInstall install{ops, adaptor, canvas, &symbols};
    // The selection lives in a global object, so without this a case that selects a point would
    // pass its selection on to the next one.
    ~GroupFixture() { AS_GlobalCellIteratorObservable::GetInstance().SetEmptySelection(); }
};

// The x offset doubles as the entry's label in the log. Group 1 marks the clip's mask and group 0
// the content.
GroupEntry GroupEntryAt(AS_DopeSheetLevelObj* level, int index, float x, int group = 0)
{
    GroupEntry e;
    e.m_level = level;
    e.m_index = index;
    e.m_group = group;
    e.m_matrix.TranslateMatrix(x, 0, 0);
    return e;
}

} // namespace

// Reversing the draw order must turn round the content of a group but leave a clip's mask in front
// of it, because the stencil has to be complete before any content is tested against it.
TEST(AS_DSDrawEffectLevel, group_content_runs_last_to_first_under_reverse_order)
{
    struct Case
    {
        char const* name;
        // A function instead of an object, so that every case gets a new effect to hand to its
        // level.
        FX_Base* (*effect)();
        bool reverse;
        GroupLines want;
    };
    // Render order puts the larger index first at equal depth: 3, 2, 1.
    const Case cases[] = {
        {"blur", [] { return static_cast<FX_Base*>(new FX_BlurEffect); }, false,
         {"vector pass 1 at 3", "vector pass 1 at 2", "vector pass 1 at 1"}},
        {"blur reversed", [] { return static_cast<FX_Base*>(new FX_BlurEffect); }, true,
         {"vector pass 1 at 1", "vector pass 1 at 2", "vector pass 1 at 3"}},
        {"clip", [] { return static_cast<FX_Base*>(new FX_ClipEffect); }, false,
         {"stencil", "vector pass 4 at 9", "end stencil", "vector pass 1 at 3", "vector pass 1 at 2",
          "vector pass 1 at 1", "clear stencil"}},
        {"clip reversed: the mask still first", [] { return static_cast<FX_Base*>(new FX_ClipEffect); }, true,
         {"stencil", "vector pass 4 at 9", "end stencil", "vector pass 1 at 1", "vector pass 1 at 2",
          "vector pass 1 at 3", "clear stencil"}},
    };
    for (Case const& c : cases) {
        GroupFixture f;
        std::unique_ptr<AS_EffectLevel> effect(AS_EffectLevel::BuildLevel(UT_String("E"), 2001, c.effect()));
        auto mask = LineLevel(2002);
        auto a = LineLevel(2003);
        auto b = LineLevel(2004);
        auto d = LineLevel(2005);
        AS_DopeSheetRenderData nested;
        // The blur cases get no mask entry. The mask sits at x = 9, so its line cannot be confused
        // with content at 1, 2 or 3.
        if (FX_Base::eClip == effect->GetEffect()->GetEffectType())
            nested.GetRenderingList().insert(GroupEntryAt(mask.get(), 1, 9, 1));
        // Indices 2, 3 and 4 go with x = 1, 2 and 3. The largest index draws first, which is why
        // the forward log reads 3, 2, 1.
        nested.GetRenderingList().insert(GroupEntryAt(a.get(), 2, 1));
        nested.GetRenderingList().insert(GroupEntryAt(b.get(), 3, 2));
        nested.GetRenderingList().insert(GroupEntryAt(d.get(), 4, 3));
        AS_DopeSheetRenderData data;
        GroupEntry group = GroupEntryAt(effect.get(), 1, 0);
        // The group entry points at nested without owning it, so nested has to stay alive until
        // Draw returns.
        group.m_renderData = &nested;
        data.GetRenderingList().insert(group);

        f.ops.SetReverseOrder(c.reverse);
        f.renderer.Draw(f.ops, data);
        EXPECT_EQ(f.lines, c.want) << c.name;
    }
}

// Compares the projection in force while the mask is drawn with the one before the draw, once with
// and once without a post-projection already set.
TEST(AS_DSDrawEffectLevel, a_clip_mask_is_pinned_to_its_projected_depth_unless_a_post_projection_is_in_force)
{
    struct Case
    {
        char const* name;
        bool postProjectionBefore;
        bool pinned;
    };
    const Case cases[] = {{"plain projection", false, true}, {"post-projection in force", true, false}};
    for (Case const& c : cases) {
        GroupFixture f;
        std::unique_ptr<AS_EffectLevel> clip(AS_EffectLevel::BuildLevel(UT_String("C"), 2001, new FX_ClipEffect));
        auto mask = LineLevel(2002);
        auto content = LineLevel(2003);
        AS_DopeSheetRenderData nested;
        nested.GetRenderingList().insert(GroupEntryAt(mask.get(), 1, 0, 1));
        nested.GetRenderingList().insert(GroupEntryAt(content.get(), 2, 0));
        AS_DopeSheetRenderData data;
        GroupEntry group = GroupEntryAt(clip.get(), 1, 0);
        group.m_renderData = &nested;
        data.GetRenderingList().insert(group);
        // Sets the depth the recording canvas reports for a projected point; 0.25 is the value
        // that must turn up in the pinned matrix.
        f.canvas.zProjected = 0.25;
        if (c.postProjectionBefore)
            f.canvas.AddPostProjectionMatrix(VS_Matrix().TranslateMatrix(0.5f, 0, 0));
        // Read after the post-projection is added, so in the unpinned case the mask must be drawn
        // under exactly this matrix, extra translation included.
        VS_Matrix before;
        f.canvas.GetProjectionMatrix(before);

        f.renderer.Draw(f.ops, data);
        ASSERT_EQ(f.adaptor.maskProjections.size(), 1u) << c.name;
        VS_Matrix want = before;
        // The depth column is m[2], m[6], m[10] and m[14]. The first two are left as they are in
        // before, so two writes are enough. A point with w = 1 then gets depth 0.25 whatever its
        // z.
        if (c.pinned) {
            // Every depth becomes 0.25 w: the depth column is (0, 0, 0, 0.25).
            want.m[10] = 0.0f;
            want.m[14] = 0.25f;
        }
        EXPECT_EQ(f.adaptor.maskProjections[0], want) << c.name;
        VS_Matrix after;
        f.canvas.GetProjectionMatrix(after);
        EXPECT_EQ(after, before) << c.name << ": the projection comes back";
        // A pinned mask may add a post-projection while it draws, but must not leave one behind,
        // nor remove one that was there.
        EXPECT_EQ(f.canvas.HasPostProjectionMatrix(), c.postProjectionBefore) << c.name;
    }
}

// A selected motion point takes the highlight away from its peg even though the peg is still the
// current level; the two selection kinds are tried separately.
TEST(AS_DopeSheetRenderer, a_peg_whose_motion_point_is_selected_is_not_drawn_as_current)
{
    struct Case
    {
        char const* name;
        int selection; // 0 none, 1 spline point, 2 frame point
        bool current;
        bool want;
    };
    const Case cases[] = {{"current peg", 0, true, true},
                          {"spline point selected", 1, true, false},
                          {"frame point selected", 2, true, false},
                          {"not the current level", 0, false, false}};
    for (Case const& c : cases) {
        GroupFixture f;
        AS_PegLevelObj peg;
        AS_GlobalCellIteratorObservable& iterator = AS_GlobalCellIteratorObservable::GetInstance();
        if (c.selection == 1)
            iterator.SelectSplinePoint(&peg, 0);
        else if (c.selection == 2)
            iterator.SelectFramePoint(&peg, 0);
        AS_DopeSheetRenderData data;
        data.GetRenderingList().insert(GroupEntryAt(&peg, 1, 0));
        // Left unset in the last case, which must log a plain \"peg\" with nothing selected
        // either.
        if (c.current)
            f.renderer.m_currentLevel = &peg;
        VS_Matrix before;
        f.canvas.GetProjectionMatrix(before);

        f.renderer.Draw(f.ops, data);
        // Drawn a hair in front (the shift lands in the depth translation),
        // with depth clipping.
        const std::string shift = std::to_string(-0.0001220703125f);
        // The shift is -1/8192. std::to_string keeps six decimals, so both sides read -0.000122
        // and smaller differences go unnoticed. Comparing the whole list also requires that the
        // symbol is drawn exactly once.
        EXPECT_EQ(f.lines, GroupLines{std::string(c.want ? "current peg" : "peg") + " clipping 1 shift " + shift})
            << c.name;
        VS_Matrix after;
        f.canvas.GetProjectionMatrix(after);
        EXPECT_EQ(after, before) << c.name;
    }
}
