// The drawing-tool settings commands, the page-element picking, the style
// updates and what the manager draws.
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_DropPreview.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_ToolsSettings.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Compositing/GR_GraphicOpsCanvas.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Scene/AS_CellIterator.h"
#include "GUI/ToolFramework/DT_PageElementCommand.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "TestSupport/Tools/ToolRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toggles_tests {
using M = DT_DrawingToolManager;
using ToolTests::ToolRig;

// Base fixture of the drawing-tool tests. The rig is built afresh for each test, and a test drives
// the manager through its command handlers, then reads the outcome from the settings, from a
// probed GUT_CmdUI or from the rig's log. PenTest replaces SetUp and so has to build the rig
// itself.
struct TogglesTest : ::testing::Test
{
    void SetUp() override { rig.Build(); }
    M& Manager() { return rig.Manager(); }
    DT_ToolsSettings& Settings() { return rig.Manager().GrabToolSettings(); }
    // Runs one update handler on a fresh GUT_CmdUI and returns the result by value, so nothing
    // carries over from one probe to the next. Because the state starts enabled, a disabled result
    // can only come from the handler.
    GUT_CmdUI State(void (M::*update)(GUT_CmdUI*))
    {
        GUT_CmdUI state;
        state.SetEnabled(true); // as the command routing leaves it
        (Manager().*update)(&state);
        return state;
    }
    ToolRig rig;
};

// One row of a table-driven test: a command, the update handler that reports on it, and a member
// pointer to the bool the command flips, so that a single loop can check both the setting and its
// display.
struct Toggle
{
    const char* name;
    void (M::*command)();
    void (M::*update)(GUT_CmdUI*);
    bool DT_ToolsSettings::*setting;
};

} // namespace toggles_tests
using namespace toggles_tests;

TEST_F(TogglesTest, the_gap_commands_set_the_gap_and_check_only_their_own)
{
    void (M::*commands[])() = {&M::OnAutoGapDisabled, &M::OnAutoGapSmall, &M::OnAutoGapMedium, &M::OnAutoGapLarge};
    void (M::*updates[])(GUT_CmdUI*) = {&M::OnUpdateAutoGapDisabled, &M::OnUpdateAutoGapSmall,
                                        &M::OnUpdateAutoGapMedium, &M::OnUpdateAutoGapLarge};
    // The index is at once the command's place in the array and the expected m_gapValue, so the
    // order of both arrays must follow the gap values: disabled 0, small 1, medium 2, large 3.
    for (int gap = 0; gap < 4; ++gap) {
        (Manager().*commands[gap])();
        EXPECT_EQ(Settings().m_gapValue, gap);
        // All four handlers are asked after each command, not just the matching one. After gap 2,
        // for example, only updates[2] may report a check, and the check that gap 1 had must be
        // gone.
        for (int other = 0; other < 4; ++other) {
            GUT_CmdUI state = State(updates[other]);
            EXPECT_EQ(state.IsChecked(), other == gap) << gap << " " << other;
            EXPECT_EQ(state.IsCheckedInMenus(), other == gap) << gap << " " << other;
            EXPECT_TRUE(state.IsEnabled());
            // These handlers leave the caption alone, unlike the level-bound toggles, which write
            // a new one.
            EXPECT_TRUE(state.GetText().empty());
        }
    }
}

TEST_F(TogglesTest, snapping_and_merging_flip_and_show_a_menu_check)
{
    const Toggle toggles[] = {
        {"snap", &M::OnCommandSnapContour, &M::OnUpdateCommandSnapContour, &DT_ToolsSettings::m_snapToContour},
        {"merge", &M::OnMergeToTopLayer, &M::OnUpdateMergeToTopLayer, &DT_ToolsSettings::m_mergeWithTopLayer},
    };
    for (Toggle const& t : toggles) {
        // The starting value is read rather than assumed, so the test holds whatever the default
        // is. The first command must leave the opposite value and the second must bring this one
        // back.
        const bool before = Settings().*t.setting;
        (Manager().*t.command)();
        EXPECT_NE(Settings().*t.setting, before) << t.name;
        GUT_CmdUI state = State(t.update);
        EXPECT_EQ(state.IsChecked(), !before) << t.name;
        EXPECT_EQ(state.IsCheckedInMenus(), !before) << t.name;
        (Manager().*t.command)();
        EXPECT_EQ(Settings().*t.setting, before) << t.name;
    }
}

TEST_F(TogglesTest, level_bound_toggles_check_only_on_a_vector_level_and_name_their_setting)
{
    struct Row
    {
        const char* name;
        void (M::*command)();
        void (M::*update)(GUT_CmdUI*);
        const char* word;
    };
    const Row rows[] = {
        {"behind", &M::OnDrawBehindLayer, &M::OnUpdateDrawBehindLayer, "Draw Behind"},
        {"panel", &M::OnTransformPanelAndContent, &M::OnUpdateTransformPanelAndContent, "Transform panel content"},
        {"spacing", &M::OnAutoSpacingSnapping, &M::OnUpdateAutoSpacingSnapping, "Automatic Spacing"},
        {"spacing menu", &M::OnAutoSpacingSnappingMenu, &M::OnUpdateAutoSpacingSnappingMenu, "Automatic Spacing"},
        {"alignment", &M::OnAutoAlignmentSnap, &M::OnUpdateAutoAlignmentSnap, "Automatic Alignment"},
    };
    // The loop expects every setting to start off. If one were on, the row's first command would
    // turn it off and the checked state would not appear.
    Settings().m_drawBehindLayer = false;
    Settings().m_transformPanelContent = false;
    Settings().SetAutoSpacingSnapping(false);
    Settings().SetAutoAlignmentSnap(false);
    // Each row goes through off, on, and on over a bitmap level. The command at the end of a pass
    // flips the setting back, which the next row needs wherever two rows act on the same setting,
    // as the two spacing rows with their common word may.
    for (Row const& row : rows) {
        rig.SelectLevel("Ink");
        GUT_CmdUI off = State(row.update);
        EXPECT_FALSE(off.IsChecked()) << row.name;
        EXPECT_EQ(off.GetText().utf8(), std::string("Turn On ") + row.word) << row.name;
        (Manager().*row.command)();
        GUT_CmdUI on = State(row.update);
        EXPECT_TRUE(on.IsChecked()) << row.name;
        // On these items the changed caption tells the state in a menu, so the menu check stays
        // off although the plain check is on.
        EXPECT_FALSE(on.IsCheckedInMenus()) << row.name;
        EXPECT_TRUE(on.IsEnabled()) << row.name;
        EXPECT_EQ(on.GetText().utf8(), std::string("Turn Off ") + row.word) << row.name;

        rig.SelectLevel("Paper"); // a bitmap level: never checked
        // The setting is still on here; only the level has changed. Both the check and the caption
        // must therefore depend on the level as well as on the setting, and the caption goes back
        // to "Turn On".
        GUT_CmdUI bitmap = State(row.update);
        EXPECT_FALSE(bitmap.IsChecked()) << row.name;
        EXPECT_EQ(bitmap.GetText().utf8(), std::string("Turn On ") + row.word) << row.name;
        (Manager().*row.command)();
    }
}

TEST_F(TogglesTest, showing_strokes_redraws_the_view_and_swaps_the_text)
{
    Settings().m_showStrokes = false;
    // The ampersand marks the menu's access key and is part of the text compared, so moving it to
    // another letter fails the test.
    EXPECT_EQ(State(&M::OnUpdateCommandShowHideStroke).GetText().utf8(), "Show Stro&kes");
    // Building the rig may already have invalidated the view, so only an increase over this count
    // shows that the command asked for a redraw.
    const int before = rig.view.invalidations;
    Manager().OnCommandShowHideStroke();
    EXPECT_TRUE(Settings().m_showStrokes);
    EXPECT_GT(rig.view.invalidations, before);
    GUT_CmdUI state = State(&M::OnUpdateCommandShowHideStroke);
    EXPECT_TRUE(state.IsChecked());
    EXPECT_FALSE(state.IsCheckedInMenus());
    EXPECT_EQ(state.GetText().utf8(), "Hide Stro&kes");
}

TEST_F(TogglesTest, the_spacing_steps_are_enabled_while_spacing_is_on_and_one_is_checked)
{
    void (M::*commands[])() = {&M::OnScapingAutoSnapZero, &M::OnScapingAutoSnapSmall, &M::OnScapingAutoSnapMedium,
                               &M::OnScapingAutoSnapLarge};
    void (M::*updates[])(GUT_CmdUI*) = {&M::OnUpdateScapingAutoSnapZero, &M::OnUpdateScapingAutoSnapSmall,
                                        &M::OnUpdateScapingAutoSnapMedium, &M::OnUpdateScapingAutoSnapLarge};
    // The spacing each step stores, in the order of the two arrays above; the step index ties the
    // three together.
    const int spacings[] = {0, 75, 150, 250};
    // Spacing must be on before the steps are probed, since their handlers disable the items while
    // it is off.
    Settings().SetAutoSpacingSnapping(true);
    for (int step = 0; step < 4; ++step) {
        (Manager().*commands[step])();
        EXPECT_EQ(Settings().GetSpacingForAutoSnap(), spacings[step]);
        for (int other = 0; other < 4; ++other) {
            GUT_CmdUI state = State(updates[other]);
            EXPECT_TRUE(state.IsEnabled());
            EXPECT_EQ(state.IsChecked(), other == step) << step << " " << other;
            EXPECT_EQ(state.IsCheckedInMenus(), other == step) << step << " " << other;
        }
    }
    // 100 lies between the steps 75 and 150 and equals neither. The handlers compare exactly and
    // do not round to the nearest step, so no item is checked.
    Settings().SetSpacingForAutoSnap(100);
    for (auto update : updates)
        EXPECT_FALSE(State(update).IsChecked());
    // Back to a value that step 1 would check. With spacing then switched off, the missing check
    // is due to the switch and not to an unmatched value.
    Settings().SetSpacingForAutoSnap(75);
    Settings().SetAutoSpacingSnapping(false);
    for (auto update : updates) {
        GUT_CmdUI state = State(update);
        EXPECT_FALSE(state.IsEnabled());
        EXPECT_FALSE(state.IsChecked());
    }
}

// Pages.

namespace toggles_tests {

// A page level "Book" whose page, exposed at frame 0, holds two panels of
// a 100-unit square frame: the back one at the origin, the front one moved
// 50 units right.
struct PageTest : TogglesTest
{
    // Fills the project before the base SetUp builds the rig, and selects the level last, once the
    // manager exists to act on it. The style has to be in the repository before the panels can
    // refer to it by id.
    void SetUp() override
    {
        // These switches are static and outlive a test, so both are written here to give every
        // page test the same start, whatever ran earlier.
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eOnePageElementPerPage] = false;
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eCurrentPageElementFallback] = false;
        GR_PageElementStyleRepository::Instance().ResetForTesting();
        auto* style = new GR_PageElementStyle(GR_PageElementStyle::ePanel);
        // Five points for four corners: the last repeats the first, which closes the square.
        std::vector<GR_BezierPath2d::Point> corners = {
            GR_BezierPath2d::Point(GR_Point2d(0, 0)), GR_BezierPath2d::Point(GR_Point2d(100, 0)),
            GR_BezierPath2d::Point(GR_Point2d(100, 100)), GR_BezierPath2d::Point(GR_Point2d(0, 100)),
            GR_BezierPath2d::Point(GR_Point2d(0, 0))};
        GR_BezierPath2d frame;
        frame.SetChecked(corners, {}, 1);
        style->SetFrameCountour({frame});
        // From here on the style is known by its id; the fixture keeps no pointer to it and does
        // not delete it.
        square = GR_PageElementStyleRepository::Instance().AddStyle(style);

        CDopeSheetObj* scene = rig.Project().GetCurrentDopeSheet();
        page = SceneTests::AddPageLevel(*scene, UT_String("Book")).page;
        ASSERT_NE(page, nullptr);
        back = page->CreatePageElement(nullptr);
        back->SetStyleID(square, false);
        front = page->CreatePageElement(nullptr);
        front->SetStyleID(square, false);
        // The shift puts the front panel at x 50 to 150 while the back one stays at 0 to 100. They
        // overlap from 50 to 100, and each has a strip of its own, on which the picking tests
        // rely.
        front->AddTransformation(GR_Matrix2x3::CreateTranslate(GR_Vector2d(50, 0)), false);
        page->BringToFront(front);
        // The z-order list begins with the topmost element. The picking tests would mean nothing
        // if this order were not in place.
        ASSERT_EQ(page->GetZOrder().front(), front->GetID());
        TogglesTest::SetUp();
        rig.SelectLevel("Book");
    }
    // The repository is a singleton, so the square style would otherwise still be there for the
    // next test.
    void TearDown() override { GR_PageElementStyleRepository::Instance().ResetForTesting(); }
    // The device point of a model point, as the vector context maps them.
    UT_Point At(double x, double y)
    {
        UT_Point device(0, 0);
        rig.view.ops.ModelToDevice(GR_Point2d(x, y), device);
        return device;
    }
    GR_PageObj* page = nullptr;
    GR_PageElementObj* back = nullptr;
    GR_PageElementObj* front = nullptr;
    UT_Id square{0};
};

} // namespace toggles_tests

TEST_F(PageTest, the_front_panel_wins_and_each_is_picked_where_it_alone_lies)
{
    // The first flag asks for the wide reach, the second for making the element current. x 75 lies
    // in both panels, so the z-order decides; x 20 lies in the back one only; 500 is out of reach
    // even for a wide pick.
    EXPECT_EQ(Manager().PickCurrentPageElement(At(75, 50), false, false), front);
    EXPECT_EQ(Manager().PickCurrentPageElement(At(20, 50), false, false), back);
    EXPECT_EQ(Manager().PickCurrentPageElement(At(500, 500), true, false), nullptr);
    EXPECT_EQ(page->GetCurrentPageElementID(), UT_Id(0)) << "without make-current the page keeps its element";
}

TEST_F(PageTest, a_drop_preview_into_a_page_element_shows_only_over_one)
{
    const VS_RGBA green(128, 255, 0, 255);
    // The green primitives' line widths, in drawing order.
    const auto greenWidths = [&] {
        std::vector<float> widths;
        // A primitive counts by its first color alone, compared in the canvas's text form.
        // Primitives without colors are skipped before front() is called on an empty list.
        for (RecordingCanvas::Primitive const& p : rig.view.surface.primitives)
            if (!p.colors.empty() && RecordingCanvas::Format(p.colors.front()) == RecordingCanvas::Format(green))
                widths.push_back(p.lineWidth);
        return widths;
    };
    // Ties the view's graphic ops to the recording surface for the whole test, because the manager
    // draws through the ops while greenWidths reads the surface.
    GR_GraphicOpsCanvas bound(rig.view.ops, &rig.view.surface);
    DT_DropPreview& preview = Manager().GetDropPreview();
    preview.objects.AddToSelection(back);
    preview.offset[0] = 200;
    // The preview is filled in completely except for its shown flag, so the first draw tests that
    // flag alone.
    preview.pageElementTarget = true;
    preview.dropPoint[0] = 500;
    preview.dropPoint[1] = 500;

    Manager().Draw(rig.view.ops);
    EXPECT_TRUE(greenWidths().empty()) << "a preview that is not shown draws nothing";
    preview.shown = true;
    // With a page-element target and no element under the drop point, the dragged objects are left
    // out too, not just the outline of the element.
    Manager().Draw(rig.view.ops);
    EXPECT_TRUE(greenWidths().empty()) << "no element under the drop point";

    // x 125 falls in the part that only the front panel covers, so there is now an element to
    // show.
    preview.dropPoint[0] = 125;
    preview.dropPoint[1] = 50;
    Manager().Draw(rig.view.ops);
    const std::vector<float> over = greenWidths();
    ASSERT_GE(over.size(), 3u) << "the dragged objects, then the element twice";
    // The element is outlined twice at the end, first 3 wide and then 1 wide on top. In the
    // reverse order the wide line would cover the thin one.
    EXPECT_EQ(std::vector<float>(over.end() - 2, over.end()), (std::vector<float>{3.0f, 1.0f}));
    EXPECT_EQ(page->GetCurrentPageElementID(), UT_Id(0)) << "the element under the drop is not made current";

    // Without a page-element target the objects show wherever the drop is.
    rig.view.surface.ClearLogs();
    preview.pageElementTarget = false;
    preview.dropPoint[0] = 500;
    Manager().Draw(rig.view.ops);
    // Only the two element outlines may disappear. If the draw over the panel gave 3 green
    // primitives, this one must give 1, that of the dragged object.
    EXPECT_EQ(greenWidths().size(), over.size() - 2);
    // The preview is a reference into the manager, so this assignment empties the manager's own
    // copy, which still holds the back panel in its objects.
    preview = DT_DropPreview();
}

TEST_F(PageTest, a_wide_pick_reaches_30_units_out_and_a_narrow_one_does_not)
{
    // 20 units left of the back panel's edge at x 0, so inside the wide reach of 30 but outside
    // the panel itself. The last point, at -45, is beyond both.
    const UT_Point outside = At(-20, 50);
    EXPECT_EQ(Manager().PickCurrentPageElement(outside, false, false), nullptr);
    EXPECT_EQ(Manager().PickCurrentPageElement(outside, true, false), back);
    EXPECT_EQ(Manager().PickCurrentPageElement(At(-45, 50), true, false), nullptr);
}

TEST_F(PageTest, making_current_sets_or_clears_the_element_and_tells_the_cell_observers)
{
    // The recorder must exist before the first pick, or the message about the front panel would be
    // missed and the count below would be 1.
    SceneTests::CellIteratorRecorder heard;
    EXPECT_EQ(Manager().PickCurrentPageElement(At(75, 50), true, true), front);
    EXPECT_EQ(page->GetCurrentPageElementID(), front->GetID());
    // A pick that finds nothing still acts when asked to make current: it sets the page's element
    // to id 0 and sends a second message.
    EXPECT_EQ(Manager().PickCurrentPageElement(At(500, 500), false, true), nullptr);
    EXPECT_EQ(page->GetCurrentPageElementID(), UT_Id(0));
    ASSERT_EQ(heard.Seen().size(), 2u);
    // These fields are the same for setting and for clearing, so an observer has to ask the page
    // which element is current now.
    for (AS_CellIteratorObserverData const& data : heard.Seen()) {
        EXPECT_EQ(data.state, AS_CellIteratorObserverData::eTransitionPlaybackStep);
        EXPECT_EQ(data.value, -1);
        EXPECT_EQ(data.flag, 0);
        EXPECT_EQ(data.extra, 0);
    }
}

TEST_F(PageTest, nothing_is_picked_off_a_page)
{
    rig.SelectLevel("Ink");
    SceneTests::CellIteratorRecorder heard;
    // The same point hits the front panel when the page level is selected. On another level
    // neither the wide reach nor make-current has an effect, and no observer is told.
    EXPECT_EQ(Manager().PickCurrentPageElement(At(75, 50), true, true), nullptr);
    EXPECT_TRUE(heard.Seen().empty());
}

TEST_F(PageTest, the_auto_close_strokes_are_the_frame_through_the_element_matrix)
{
    // x 130 lies in the front panel only. Its frame is stored as 0 to 100 in the style, and the
    // element's translation by 50 must turn that into 50 to 150, with y unchanged.
    std::list<GR_StrokeData> strokes = Manager().GetAutoCloseRegionStrokes(At(130, 50));
    ASSERT_EQ(strokes.size(), 1u);
    const GR_Box2d box = strokes.front().GetPath().GetControlBox();
    EXPECT_DOUBLE_EQ(box.m_min.x, 50);
    EXPECT_DOUBLE_EQ(box.m_max.x, 150);
    EXPECT_DOUBLE_EQ(box.m_min.y, 0);
    EXPECT_DOUBLE_EQ(box.m_max.y, 100);
    // Asking for the strokes has a side effect: the element found under the point becomes the
    // page's current one.
    EXPECT_EQ(page->GetCurrentPageElementID(), front->GetID());
    EXPECT_TRUE(Manager().GetAutoCloseRegionStrokes(At(500, 500)).empty());
}

TEST_F(PageTest, a_button_down_of_a_page_tool_picks_the_element_first_then_draws_in_its_layer)
{
    // Counts the button events that got as far as a tool, by their names in the log. Each
    // comparison adds 0 or 1, so a down and an up give 2.
    auto reached = [this] {
        int calls = 0;
        for (std::string const& call : rig.log)
            calls += call.find(":down") != std::string::npos || call.find(":up") != std::string::npos;
        return calls;
    };
    // Off every panel the page tool itself gets nothing.
    const UT_Point off = At(500, 500);
    rig.log.clear();
    rig.Down(off.x, off.y);
    rig.Up(off.x, off.y);
    // With a current page element the tool would have a layer to draw in even off the panels, so
    // the count is checked only when there is none.
    if (!AS_GlobalCellIteratorObservable::GetInstance().GetCurrentPageElement()) {
        EXPECT_EQ(reached(), 0);
    }

    const UT_Point at = At(75, 50);
    rig.log.clear();
    // A single press must both make the panel current and start the tool in that panel's layer; no
    // separate click for choosing the panel comes first.
    EXPECT_TRUE(rig.Down(at.x, at.y));
    EXPECT_EQ(page->GetCurrentPageElementID(), front->GetID());
    EXPECT_TRUE(rig.Up(at.x, at.y));
    EXPECT_EQ(Manager().GetDrawingObj(), static_cast<GR_DrawingObj*>(front->GetLayerDrawing(front->GetCurrentLayerIndex())));
    EXPECT_EQ(reached(), 2) << "the picked panel's layer is the drawing the tool works on";
}

// Add Bubble takes the style chosen for bubbles, Add Panel the one for
// panels, whichever kind the style panel changed last.
TEST_F(PageTest, add_bubble_takes_the_bubble_style_and_add_panel_the_panel_style)
{
    auto* bubbles = new GR_PageElementStyle(GR_PageElementStyle::eSpeechBubble);
    const UT_Id bubble = GR_PageElementStyleRepository::Instance().AddStyle(bubbles);
    GR_GlobalElementStyleObservable.m_styleByType[GR_PageElementStyle::ePanel] = square;
    GR_GlobalElementStyleObservable.m_styleByType[GR_PageElementStyle::eSpeechBubble] = bubble;
    // The kind last changed in the style panel is set to each value in turn, and neither command
    // may let it influence the style it takes.
    for (auto last : {GR_PageElementStyle::ePanel, GR_PageElementStyle::eSpeechBubble}) {
        GR_GlobalElementStyleObservable.m_currentType = last;
        Manager().OnCreateBubble();
        // A newly added element becomes the page's current one, which is how the test finds it
        // without knowing its id.
        GR_PageElementObj* made = page->GetPageElementByID(page->GetCurrentPageElementID());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetStyleID(), bubble);
        Manager().OnCreatePanel();
        made = page->GetPageElementByID(page->GetCurrentPageElementID());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetStyleID(), square);
    }
    // The observable is global, and this id comes from the repository that TearDown resets, so a
    // later test must not find it here.
    GR_GlobalElementStyleObservable.m_styleByType.erase(GR_PageElementStyle::eSpeechBubble);
}

// No style chosen, or a chosen id that names no style of the kind: Add
// Bubble still adds a bubble and Add Panel a panel.
TEST_F(PageTest, without_a_chosen_style_add_bubble_adds_a_bubble_and_add_panel_the_projects_panel)
{
    GR_PageElementStyleRepository& repository = GR_PageElementStyleRepository::Instance();
    const struct
    {
        const char* name;
        bool choose;
        // Zero is not itself a choice. With choose set it stands for the fixture's panel style,
        // and with choose clear it is not read.
        UT_Id chosen;
    } rows[] = {
        {"nothing chosen", false, UT_Id(0)},
        {"an id no style has", true, UT_Id(987654)},
        {"a panel's style chosen for bubbles", true, UT_Id(0)},
    };
    UT_Id bubble(0);
    for (const auto& row : rows) {
        // Clearing the whole map also removes the panel's entry, so every row tests Add Panel with
        // no style chosen, besides its own case for bubbles.
        GR_GlobalElementStyleObservable.m_styleByType.clear();
        if (row.choose)
            GR_GlobalElementStyleObservable.m_styleByType[GR_PageElementStyle::eSpeechBubble] =
                row.chosen == UT_Id(0) ? square : row.chosen;
        Manager().OnCreateBubble();
        GR_PageElementObj* made = page->GetPageElementByID(page->GetCurrentPageElementID());
        ASSERT_NE(made, nullptr) << row.name;
        // The lookup matches id and kind together. A bubble that had wrongly taken the square
        // panel style would give null here, although that id exists.
        ASSERT_NE(repository.FindStyleOfType(made->GetStyleID(), GR_PageElementStyle::eSpeechBubble), nullptr)
            << row.name;
        EXPECT_FALSE(made->GetWorldBBox().IsEmpty()) << row.name << ": a bubble has a frame to draw";
        // The first row records the style that was made; the later rows must come back to the same
        // id instead of adding another style each time.
        if (bubble == UT_Id(0))
            bubble = made->GetStyleID();
        EXPECT_EQ(made->GetStyleID(), bubble) << row.name << ": one plain bubble style, made once";
        Manager().OnCreatePanel();
        made = page->GetPageElementByID(page->GetCurrentPageElementID());
        ASSERT_NE(made, nullptr) << row.name;
        EXPECT_EQ(made->GetStyleID(), square) << row.name << ": the project's panel style";
    }
    GR_GlobalElementStyleObservable.m_styleByType.clear();
}

TEST_F(PageTest, add_panel_places_cascades_and_undoes_and_redoes_its_element)
{
    GUT_CmdUI ui;
    Manager().OnUpdateCreatePanel(&ui);
    EXPECT_TRUE(ui.IsEnabled());
    GR_GlobalElementStyleObservable.m_currentType = GR_PageElementStyle::ePanel;
    GR_GlobalElementStyleObservable.m_styleByType[GR_PageElementStyle::ePanel] = square;
    // The cascade offset is static and keeps growing from command to command, so it is put back to
    // its start; the exact boxes below depend on it.
    DT_CreatePageElementCommand::_offset = {};

    Manager().OnCreatePanel();
    ASSERT_EQ(page->GetPageElements().size(), 3u);
    // The id is kept for the checks after undo and redo, where the element is looked up anew
    // instead of through the old pointer.
    const UT_Id first = page->GetCurrentPageElementID();
    GR_PageElementObj* made = page->GetPageElementByID(first);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetStyleID(), square);
    // A square style gives a 2000-unit square topped at 1000.
    GR_Box2d box = made->GetWorldBBox();
    EXPECT_DOUBLE_EQ(box.m_min.x, -1000);
    EXPECT_DOUBLE_EQ(box.m_max.y, 1000);
    EXPECT_DOUBLE_EQ(box.m_min.y, -1000);

    Manager().OnCreateBubble();
    ASSERT_EQ(page->GetPageElements().size(), 4u);
    GR_PageElementObj* second = page->GetPageElementByID(page->GetCurrentPageElementID());
    ASSERT_NE(second, nullptr);
    // Panels and bubbles share one cascade: the bubble starts at -1000 + 30 = -970, and its top
    // drops from 1000 to 970, as y grows upwards.
    box = second->GetWorldBBox();
    EXPECT_DOUBLE_EQ(box.m_min.x, -970) << "the second steps 30 right";
    EXPECT_DOUBLE_EQ(box.m_max.y, 970) << "and 30 down";

    UT_UndoRedoManager* undo = rig.Project().GetUndoRedoManager();
    // Undo goes in reverse, the bubble first and then the panel, so the count falls from 4 to 3 to
    // 2 and only the fixture's panels remain.
    undo->Undo();
    EXPECT_EQ(page->GetPageElements().size(), 3u);
    undo->Undo();
    EXPECT_EQ(page->GetPageElements().size(), 2u);
    EXPECT_EQ(page->GetPageElementByID(first), nullptr);
    // Redo must restore the same id, the topmost place and the original position. The box starts
    // at -1000 again, not at a further cascade step.
    undo->Redo();
    ASSERT_EQ(page->GetPageElements().size(), 3u);
    GR_PageElementObj* back_again = page->GetPageElementByID(first);
    ASSERT_NE(back_again, nullptr);
    EXPECT_EQ(page->GetZOrder().front(), first);
    EXPECT_EQ(back_again->GetWorldBBox().m_min.x, -1000);

    rig.SelectLevel("Ink");
    // The ui object is still enabled from the first check, so the handler has to disable it
    // actively when the level is not a page.
    Manager().OnUpdateCreateBubble(&ui);
    EXPECT_FALSE(ui.IsEnabled());
}

TEST_F(PageTest, an_element_style_reaches_a_tool_whose_selection_holds_page_elements)
{
    rig.specs[M::eSelectTool].selection = true;
    // SetUp has already built the rig, so the changed spec needs a second Build, and the page
    // level has to be selected again after it.
    rig.Build();
    rig.SelectLevel("Book");
    Manager().SelectTool(M::eSelectTool);
    auto* vector = dynamic_cast<DT_VectorToolContext*>(Manager().GetCurrentContext());
    ASSERT_NE(vector, nullptr);
    // Without an entry for bubbles, the count checked after the update shows that the manager
    // itself added one.
    GR_GlobalElementStyleObservable.m_styleByType.erase(GR_PageElementStyle::eSpeechBubble);
    GR_GlobalElementStyleObservable.m_currentType = GR_PageElementStyle::eSpeechBubble;
    rig.log.clear();
    Manager().OnUpdateElementStyleEditor(OB_ElementStyleUpdateData());
    EXPECT_TRUE(rig.log.empty()) << "no page element is selected";

    vector->GetSelection().GetPaintedZoneSelection().AddToSelection(front);
    Manager().OnUpdateElementStyleEditor(OB_ElementStyleUpdateData());
    EXPECT_EQ(rig.log, (std::vector<std::string>{"19:element 0"}));
    // The new kind was entered with a null style.
    ASSERT_EQ(GR_GlobalElementStyleObservable.m_styleByType.count(GR_PageElementStyle::eSpeechBubble), 1u);
    // Reading with operator[] would insert a zero id by itself, so this line proves nothing alone;
    // the count has to be checked before it.
    EXPECT_EQ(GR_GlobalElementStyleObservable.m_styleByType[GR_PageElementStyle::eSpeechBubble], UT_Id(0));
    GR_GlobalElementStyleObservable.m_styleByType.erase(GR_PageElementStyle::eSpeechBubble);
    GR_GlobalElementStyleObservable.m_currentType = GR_PageElementStyle::ePanel;

    // Resetting the tool clears the selection; drawing the manager brings
    // it back from its backup.
    vector->GetSelection().Backup(*vector);
    // The reset empties the live selection but not the backup taken just before, and the next Draw
    // restores from that backup.
    Manager().ResetCurrentTool();
    EXPECT_TRUE(vector->GetSelection().Empty());
    CGraphicOps ops;
    Manager().Draw(ops);
    EXPECT_FALSE(vector->GetSelection().Empty());
    // Flushing drops the selection and its backup together, so no later Draw can bring it back.
    Manager().FlushSelection();
    EXPECT_TRUE(vector->GetSelection().Empty());
    EXPECT_FALSE(vector->GetSelection().HasBackup());
}

// Styles and drawing.

namespace toggles_tests {

// Puts its own pen in place of the global current one. The maximum of 42 is easy to recognise in
// the log, where a pen update appears as "pen 42".
struct PenTest : TogglesTest
{
    // The base SetUp is not called, so each test builds the rig itself, which lets a test change a
    // tool's spec first.
    void SetUp() override
    {
        previous = GR_GlobalPenStyleObservable.m_currentPenStyle;
        pen.m_maximum = 42;
        GR_GlobalPenStyleObservable.m_currentPenStyle = &pen;
    }
    // The pen is a member and dies with the fixture, so the global pointer must be put back or it
    // would dangle.
    void TearDown() override { GR_GlobalPenStyleObservable.m_currentPenStyle = previous; }
    std::vector<std::string> PenCalls() const
    {
        std::vector<std::string> calls;
        for (std::string const& call : rig.log)
            if (call.find(":pen ") != std::string::npos)
                calls.push_back(call);
        return calls;
    }
    // Sets the flags for the selection and for text. The other two are cleared explicitly, so each
    // test states all it asks for.
    OB_PenStyleUpdateData Update(bool selection, bool text)
    {
        OB_PenStyleUpdateData data;
        data.m_apply[0] = selection;
        data.m_apply[1] = text;
        data.m_apply[2] = false;
        data.m_apply[3] = false;
        return data;
    }
    CPenStyle pen;
    CPenStyle* previous = nullptr;
};

} // namespace toggles_tests

TEST_F(PenTest, without_the_selection_flag_the_selection_is_kept_but_the_context_takes_the_pen)
{
    rig.specs[M::eSelectTool].selection = true;
    rig.Build();
    Manager().SelectTool(M::eSelectTool);
    // With no flag set, no pen call is logged for the selection, yet the context's own pen style
    // must still change to 42.
    Manager().OnUpdatePenstyleEditor(Update(false, false));
    EXPECT_TRUE(PenCalls().empty());
    EXPECT_EQ(Manager().GetCurrentContext()->GetPenStyle().m_maximum, 42u);

    Manager().OnUpdatePenstyleEditor(Update(true, false));
    EXPECT_EQ(PenCalls(), (std::vector<std::string>{"19:pen 42"}));
}

TEST_F(PenTest, the_text_tool_takes_a_text_update_with_or_without_a_selection)
{
    rig.Build();
    Manager().SelectTool(M::eTextTool);
    Manager().OnUpdatePenstyleEditor(Update(false, true));
    EXPECT_EQ(PenCalls(), (std::vector<std::string>{"26:pen 42"}));
    // PenCalls reads the whole log, so the text tool's entry has to go before the brush tool is
    // checked for silence.
    rig.log.clear();
    Manager().SelectTool(M::eBrushTool);
    Manager().OnUpdatePenstyleEditor(Update(false, true));
    EXPECT_TRUE(PenCalls().empty());
}

TEST_F(TogglesTest, a_font_property_change_reaches_the_current_tool_and_no_other)
{
    Manager().SelectTool(M::eTextTool);
    rig.log.clear();
    FUI_GlobalFontPropObservable.m_bold = true;
    FUI_GlobalFontPropObservable.UpdateAllObserver(nullptr, OB_FontPropUpdateData(OB_FontPropUpdateData::eBold, true));
    // The whole log is compared, not just searched, so a call to any other tool would fail here as
    // well.
    EXPECT_EQ(rig.log, (std::vector<std::string>{"26:font 3"}));
    FUI_GlobalFontPropObservable.m_bold = false;

    rig.SelectNoLevel();
    rig.log.clear();
    FUI_GlobalFontPropObservable.UpdateAllObserver(nullptr, OB_FontPropUpdateData(OB_FontPropUpdateData::eAll, true));
    EXPECT_TRUE(rig.log.empty()) << "without a current tool nobody hears";
}

TEST_F(TogglesTest, the_manager_draws_the_tool_but_nothing_during_playback)
{
    CGraphicOps ops;
    rig.log.clear();
    Manager().Draw(ops);
    // The number before the colon identifies the tool. It is 7 here without a SelectTool call, the
    // same as the default initial tool in the settings.
    EXPECT_EQ(rig.log, (std::vector<std::string>{"7:draw"}));
    rig.log.clear();
    rig.app.playback = true;
    Manager().Draw(ops);
    EXPECT_TRUE(rig.log.empty());
    rig.app.playback = false;
}
