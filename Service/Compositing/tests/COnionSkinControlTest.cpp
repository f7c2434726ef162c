/*
 * Checks the strengths of an onion skin, the colour transform chosen from them, and the skins
 * drawn around the current frame. A skin's distance counts drawings, not frames; wash lightens and
 * alpha fades as it grows. Skins are logged from far to near, those before the current frame ahead
 * of those after it. Preferences not stored count as on, and the transform found in the context is
 * put back after the draw.
 */
#include "Service/Compositing/COnionSkinControl.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Compositing/tests/ViewControlScene.h"
#include "Service/Geometry/GR_VisualColorTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(COnionSkinControl, skins_fade_and_lighten_with_their_distance)
{
    struct Case
    {
        char const* name;
        int distance;
        bool shade, transparency;
        float wash, alpha;
    };
    // With both options on the rows fit alpha = 1 - d / 6 and wash = 0.35 + 2d / 15, capped at 1:
    // distance 1 gives 0.8333 and 0.4833, distance 5 gives 0.1667 and 1.0167, cut to 1.
    const Case cases[] = {
        {"both on, nearest", 1, true, true, 0.48333f, 0.83333f},
        {"both on, sixth: gone", 6, true, true, 1.0f, 0.0f},
        {"both on, fifth: light grey", 5, true, true, 1.0f, 0.16667f},
        {"shade only", 1, true, false, 0.63333f, 0.53333f},
        {"transparency only", -1, false, true, 0.63333f, 0.53333f},
        {"neither", 2, false, false, 0.61667f, 0.36667f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        const COnionSkinControl::Strengths s = COnionSkinControl::OnionSkinStrengths(c.distance, c.shade, c.transparency);
        EXPECT_NEAR(s.wash, c.wash, 1e-4);
        EXPECT_NEAR(s.alpha, c.alpha, 1e-4);
    }
}

TEST(COnionSkinControl, the_chosen_transform_is_installed_and_the_previous_given_back)
{
    CGraphicOps ops;
    GR_GraphicOpsWashColorTransform before(0.1f);
    ops.SetColorTransform(&before);
    COnionSkinControl control;
    GR_GraphicOpsColorTransform* previous = nullptr;
    // Left empty for the call to fill. ops then holds a bare pointer to the chosen transform, so
    // these must stay alive until the previous one is set back.
    SmPtr<GR_GraphicOpsColorWashColorTransform> tint, tintFade;
    SmPtr<GR_GraphicOpsWashColorTransform> wash;
    SmPtr<GR_GraphicOpsAplhaWashColorTransform> fade;
    control.ApplyOnionSkinColorTransform(ops, previous, 0x0000FFul, 1, tint, wash, fade, tintFade);
    EXPECT_EQ(previous, &before);
    // Without preferences both options are on.
    EXPECT_EQ(ops.GetColorTransform(), tintFade.get());
    EXPECT_NEAR(tintFade->WashValue(), 0.48333, 1e-4);
    EXPECT_NEAR(tintFade->AlphaWashValue(), 0.83333, 1e-4);
    // fade is filled too though it is not the one installed; its wash value carries the alpha
    // strength.
    EXPECT_NEAR(fade->WashValue(), 0.83333, 1e-4);
    ops.SetColorTransform(previous);
}

TEST(COnionSkinControl, skins_are_drawn_from_the_farthest_to_the_nearest_as_far_as_the_level_reaches)
{
    struct Case
    {
        char const* name;
        std::vector<int> cells;
        int frame, before, after;
        bool playback;
        std::vector<std::string> drawn;
    };
    const std::vector<int> walk = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Frame 6 shows Walk#7, so its neighbours are 6 and 8. In the held row frame 4 shows 3, and
    // drawings 2 and 1 are at distances 1 and 2 although each spans two frames.
    const Case cases[] = {
        {"one each side", walk, 6, 1, 1, false, {"Walk#6 w0.4833 a0.8333", "Walk#8 w0.4833 a0.8333"}},
        {"six before: gone at 6, light grey from 5",
         walk,
         6,
         6,
         0,
         false,
         {"Walk#1 w1.0000 a0.0000", "Walk#2 w1.0000 a0.1667", "Walk#3 w0.8833 a0.3333", "Walk#4 w0.7500 a0.5000",
          "Walk#5 w0.6167 a0.6667", "Walk#6 w0.4833 a0.8333"}},
        {"three before at the second drawing show one", walk, 1, 3, 0, false, {"Walk#1 w0.4833 a0.8333"}},
        {"next skins", walk, 6, 0, 2, false, {"Walk#9 w0.6167 a0.6667", "Walk#8 w0.4833 a0.8333"}},
        {"held drawings count once", {1, 1, 2, 2, 3}, 4, 2, 0, false, {"Walk#1 w0.6167 a0.6667", "Walk#2 w0.4833 a0.8333"}},
        {"empty cells are passed over", {1, -1, -1, 2}, 3, 1, 1, false, {"Walk#1 w0.4833 a0.8333"}},
        {"counts of zero", walk, 6, 0, 0, false, {}},
        {"playback", walk, 6, 2, 2, true, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ViewControlScene s({{"Walk", c.cells}, {"Other", {1}}}, c.frame, 0);
        s.app.before = c.before;
        s.app.after = c.after;
        s.app.playback = c.playback;
        // A transform of the test's own, so that giving back null or a leftover skin transform
        // would be noticed.
        GR_GraphicOpsWashColorTransform own(0.1f);
        s.ops.SetColorTransform(&own);
        COnionSkinControl().Draw(s.ops);
        EXPECT_EQ(s.adaptor.log, c.drawn);
        EXPECT_EQ(s.ops.GetColorTransform(), &own);
        EXPECT_EQ(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), c.frame) << "the walk is a copy";
    }
}

TEST(COnionSkinControl, an_empty_cell_still_installs_and_restores_its_transform)
{
    // The third list names the drawings without content. Drawing 2 draws nothing but takes
    // distance 1, so Walk#1 gets the strengths of distance 2.
    ViewControlScene s({{"Walk", {1, 2, 3}, {2}}}, 2, 0);
    s.app.before = 2;
    GR_GraphicOpsWashColorTransform own(0.1f);
    s.ops.SetColorTransform(&own);
    COnionSkinControl().Draw(s.ops);
    EXPECT_EQ(s.adaptor.log, (std::vector<std::string>{"Walk#1 w0.6167 a0.6667"}))
        << "the drawing without content still counts as the nearest skin";
    EXPECT_EQ(s.preferences.reads["OnionSkinColor/enableOSShade"], 3) << "the draw's options and one install per skin";
    EXPECT_EQ(s.ops.GetColorTransform(), &own);
}

TEST(COnionSkinControl, outline_skins_draw_centre_lines_in_black_through_the_tint)
{
    ViewControlScene s({{"Walk", {1, 2}}}, 1, 0);
    s.app.before = 1;
    s.preferences.values["General/OutlineOnOnionSkin"] = 1;
    s.preferences.values["OnionSkinColor/enableOSTransparency"] = 0;
    // The low byte is red, which the last check of the test relies on.
    s.preferences.values["OnionSkinColor/colorBefore"] = 0x0000FF;
    COnionSkinControl().Draw(s.ops);
    EXPECT_TRUE(s.adaptor.log.empty()) << "no fill";
    ASSERT_EQ(s.canvas.primitives.size(), 1u);
    ASSERT_FALSE(s.canvas.primitives[0].colors.empty());
    // Transparency is off and shade left on, so at distance 1 the wash is the shade only value
    // above, 0.63333. Black passed through this transform gives the colour to match.
    GR_GraphicOpsColorWashColorTransform tint(0.63333f, 0x0000FF, 1.0f);
    CGraphicOps probe;
    probe.SetColorTransform(&tint);
    EXPECT_EQ(RecordingCanvas::Format(s.canvas.primitives[0].colors[0]),
              RecordingCanvas::Format(probe.ApplyColor(static_cast<unsigned long>(0))));
    const VS_RGBA c = s.canvas.primitives[0].colors[0];
    EXPECT_GT(c.r, c.g) << "a red silhouette";
}
