/*
 * Checks the stencil paths and background fill that a TransitionHelper gives for wipes, clock
 * wipes, checkers and fades. Each test builds a helper with TransitionSide, collects its paths
 * through StencilOf and compares their number or extent with worked values. Positions are in frame
 * coordinates, where the visible frame runs from -1 to 1. The checker test also needs a current
 * project, because the cell grid follows the camera size found there, and it swaps the global
 * project pointer for its duration.
 */
#include "Service/Compositing/TransitionHelperFactory1.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A helper of one side, as the factory makes it, with the transition set.
TransitionHelper TransitionSide(int side, int type, float progress, int renderingCase, bool direction = false)
{
    TransitionHelper helper;
    helper.m_side = side;
    helper.m_transitionData.m_type = type;
    helper.m_transitionData.m_direction = direction ? 1 : 0;
    helper.m_progress = progress;
    helper.m_renderingCase = renderingCase;
    return helper;
}

std::vector<GR_BezierPath2d> StencilOf(TransitionHelper& helper, bool* made = nullptr)
{
    // The list and the context are new on each call, so the result holds just the paths of this
    // one call and two calls can be compared.
    std::vector<GR_BezierPath2d> paths;
    CGraphicOps ops;
    const bool result = helper.prepareForStencilList(ops, paths);
    if (made)
        *made = result;
    return paths;
}

double MinX(GR_BezierPath2d const& path)
{
    // The start value lies far outside the coordinates in use, so a path without points returns
    // 1e9 and fails the extent checks.
    double x = 1e9;
    for (std::size_t i = 0; i < path.GetPointCount(); ++i)
        x = std::min(x, path.GetPoint(i).x);
    return x;
}

double MaxX(GR_BezierPath2d const& path)
{
    double x = -1e9;
    for (std::size_t i = 0; i < path.GetPointCount(); ++i)
        x = std::max(x, path.GetPoint(i).x);
    return x;
}

constexpr int kTwoScenes = AS_SceneTransitionRenderingInfo::eTwoScenes;

} // namespace

TEST(TransitionHelper, wipes_sweep_across_the_frame_from_their_side)
{
    struct Case
    {
        char const* name;
        bool out;
        float progress;
        double minX, maxX;
    };
    // One edge stays put outside the frame while the other moves with the progress. Going in, the
    // left edge stays at -2 and the right edge moves from -1 to 1; going out, the right edge stays
    // at 2 and the left edge moves from 1 to -1.
    const Case cases[] = {
        {"In at 0: left of the frame", false, 0.0f, -2, -1},
        {"In at 1: the whole frame", false, 1.0f, -2, 1},
        {"Out at 0: right of the frame", true, 0.0f, 1, 2},
        {"Out at 1: the whole frame", true, 1.0f, -1, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TransitionHelper helper = TransitionSide(TransitionHelper::eSideB, AS_SceneTransition::eWipe, c.progress,
                                                 kTwoScenes, c.out);
        const auto paths = StencilOf(helper);
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_NEAR(MinX(paths[0]), c.minX, 1e-6);
        EXPECT_NEAR(MaxX(paths[0]), c.maxX, 1e-6);
    }
}

TEST(TransitionHelper, the_clock_wipe_sweeps_from_the_centre_in_five_degree_steps)
{
    TransitionHelper start = TransitionSide(TransitionHelper::eSideB, AS_SceneTransition::eClockWipe, 0.0f, kTwoScenes);
    const auto none = StencilOf(start);
    ASSERT_EQ(none.size(), 1u);
    // The centre, hi twice, closed back to the centre.
    ASSERT_EQ(none[0].GetPointCount(), 4u);
    EXPECT_EQ(none[0].GetPoint(0), GR_Point2d(0, 0));
    EXPECT_EQ(none[0].GetPoint(1), none[0].GetPoint(2));
    // The radius of 2 reaches past the frame corners, which lie about 1.41 from the centre.
    EXPECT_NEAR(none[0].GetPoint(1).x, -2.0, 1e-6) << "hi = 90 degrees, drawn at 180";

    TransitionHelper full = TransitionSide(TransitionHelper::eSideB, AS_SceneTransition::eClockWipe, 1.0f, kTwoScenes);
    const auto all = StencilOf(full);
    ASSERT_EQ(all.size(), 1u);
    // 360 / 5 gives 72 steps, and both ends of the sweep are points, hence 73.
    EXPECT_EQ(all[0].GetPointCount(), 1u + 73u + 1u) << "centre, 0 to 360 in 5-degree steps, closure";
}

TEST(TransitionHelper, the_checker_reveals_the_same_growing_set_of_cells)
{
    CAnimationSetObj project;
    project.SettingsChanged(24, 640, 480);
    // The project is a local object, so the former pointer is kept and put back at the end;
    // otherwise the global would point at a destroyed project.
    CAnimationSetObj* previous = CAnimationSetObj::s_pAS;
    CAnimationSetObj::s_pAS = &project;

    TransitionHelper half = TransitionSide(TransitionHelper::eSideB, AS_SceneTransition::eChecker, 0.5f, kTwoScenes);
    const auto cells = StencilOf(half);
    // 640 / 76 rounds up to 9 columns and 480 / 76 to 7 rows. Half of the 63 cells is 31.5, cut
    // down to 31.
    EXPECT_EQ(cells.size(), 31u) << "9 x 7 cells of 76 units, half revealed";
    EXPECT_EQ(StencilOf(half), cells) << "the same cells on every call";
    // A cell is 2/9 wide, 2/7 high, with 1/512 of overlap on each side.
    EXPECT_NEAR(MaxX(cells[0]) - MinX(cells[0]), 2.0 / 9 + 2 * 0.001953125, 1e-6);

    TransitionHelper more = TransitionSide(TransitionHelper::eSideB, AS_SceneTransition::eChecker, 0.75f, kTwoScenes);
    const auto grown = StencilOf(more);
    // This compares the first 31 cells in order, so a higher progress has to append cells and may
    // not reshuffle them. At 0.75 the list is the longer one, as this form of std::equal requires.
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), grown.begin())) << "the revealed set only grows";

    // Cells are never below 8 units: 1 % of 240 would be 2.
    half.m_transitionData.m_size = 1;
    half.m_progress = 1.0f;
    // At 8 units a cell, 640 x 480 gives 80 columns and 60 rows, and progress 1 reveals them all.
    EXPECT_EQ(StencilOf(half).size(), 80u * 60u);

    project.SettingsChanged(24, 0, 0);
    EXPECT_TRUE(StencilOf(half).empty()) << "a camera without area reveals nothing";
    CAnimationSetObj::s_pAS = previous;
}

TEST(TransitionHelper, only_the_incoming_side_of_two_scenes_is_stencilled)
{
    TransitionHelper a = TransitionSide(TransitionHelper::eSideA, AS_SceneTransition::eWipe, 0.5f, kTwoScenes);
    bool made = true;
    // Two empty paths are put in beforehand, so that clearing the list or adding to it would both
    // change its size.
    std::vector<GR_BezierPath2d> paths(2);
    CGraphicOps ops;
    EXPECT_FALSE(a.prepareForStencilList(ops, paths));
    EXPECT_EQ(paths.size(), 2u) << "the list is left alone";
    TransitionHelper b = TransitionSide(TransitionHelper::eSideB, AS_SceneTransition::eWipe, 0.5f, kTwoScenes);
    EXPECT_EQ(StencilOf(b, &made).size(), 1u);
    EXPECT_TRUE(made);
    TransitionHelper fade = TransitionSide(TransitionHelper::eSideB, AS_SceneTransition::eFade, 0.5f, kTwoScenes);
    // The flag still holds true from the wipe, so this call has to turn it to false.
    StencilOf(fade, &made);
    EXPECT_FALSE(made) << "a fade needs no stencil";
}

TEST(TransitionHelper, backgrounds_fill_with_the_scene_or_the_transition_colour)
{
    TransitionHelper blank = TransitionSide(TransitionHelper::eBlankSide, AS_SceneTransition::eFade, 0.5f, 4);
    // Just the first colour component is set here; the expected fill is opaque, with the other two
    // at 0.
    blank.m_transitionData.m_colour[0] = 200;
    VS_RGBA fill;
    EXPECT_TRUE(blank.mustFillBackground(fill));
    EXPECT_EQ(fill, VS_RGBA(200, 0, 0, 255));
}
