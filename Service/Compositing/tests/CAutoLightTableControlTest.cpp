/*
 * Draws a three-level scene with the light table control and compares the adaptor's log, in which
 * a line gives level, drawing, wash and alpha, and w-1.0000 stands for no wash. The middle level
 * is the current one, so it is left out even when selected. The fixture supplies scene,
 * preferences and view options; the selection and the current position live in a global
 * observable, set after the fixture is built.
 */
#include "Service/Compositing/CAutoLightTableControl.h"

#include "Service/Compositing/COnionSkinControl.h"
#include "Service/Compositing/tests/ViewControlScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CAutoLightTableControl, other_levels_are_drawn_last_to_first_behind_the_current_one)
{
    struct Case
    {
        char const* name;
        int frame;
        bool playback, enabled;
        int washPreference; // -1: not stored
        int firstSelected, lastSelected;
        std::vector<std::string> drawn;
    };
    // Fg is empty at frame 1, which leaves Bg#2 alone. In the last row the selection covers Walk
    // and Fg, and Walk is skipped as the current level.
    const Case cases[] = {
        {"washed", 0, false, true, -1, 1, 1, {"Fg#1 w0.6000 a1.0000", "Bg#1 w0.6000 a1.0000"}},
        {"at the frame", 1, false, true, -1, 1, 1, {"Bg#2 w0.6000 a1.0000"}},
        {"wash switched off", 0, false, true, 0, 1, 1, {"Fg#1 w-1.0000 a1.0000", "Bg#1 w-1.0000 a1.0000"}},
        {"disabled", 0, false, false, -1, 0, 2, {}},
        {"playback: the selection, unwashed", 0, true, false, -1, 0, 2,
         {"Fg#1 w-1.0000 a1.0000", "Bg#1 w-1.0000 a1.0000"}},
        {"playback: only the selection", 0, true, true, -1, 1, 2, {"Fg#1 w-1.0000 a1.0000"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ViewControlScene s({{"Bg", {1, 2}}, {"Walk", {1, 2}}, {"Fg", {1, -1}}}, c.frame, 1);
        AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
        global.SetSelection(AS_COVisIdx::eGroup1, c.frame, c.firstSelected, c.frame, c.lastSelected);
        global.SetCurrentPos(c.frame, AS_COVisIdx(AS_COVisIdx::eGroup1, 1));
        s.app.playback = c.playback;
        s.app.lightTable = c.enabled;
        // Left unstored, the preference counts as on: the first row still expects a wash of 0.6.
        if (c.washPreference >= 0)
            s.preferences.values["OnionSkinColor/enableALTShade"] = c.washPreference;
        GR_GraphicOpsColorTransform* const before = s.ops.GetColorTransform();
        CAutoLightTableControl().Draw(s.ops);
        EXPECT_EQ(s.adaptor.log, c.drawn);
        EXPECT_EQ(s.ops.GetColorTransform(), before) << "the previous transform is back";
    }
}

TEST(CAutoLightTableControl, without_a_scene_neither_view_control_draws)
{
    ViewControlScene s({{"Walk", {1, 2, 3}}}, 1, 0);
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    global.ResetCompOrder();
    // Frame 1 has a drawing on either side, so these counts would give skins if a scene were set.
    s.app.before = 2;
    s.app.after = 2;
    for (bool playback : {false, true}) {
        s.app.playback = playback;
        CAutoLightTableControl().Draw(s.ops);
        COnionSkinControl().Draw(s.ops);
    }
    EXPECT_TRUE(s.adaptor.log.empty());
}
