/*
 * Drives a layers view and its rows control with mouse events and checks the outcome in the list's
 * call log, the selection and the platform's records. Events reach the code by two routes with
 * different origins: those sent to the control count y from the top of row 0, those sent to the
 * view include the 23 pixel header. Drag tests follow the order press, move, release, as the press
 * fixes the starting point and the release performs the drop. The recording list logs a move
 * without carrying it out, so rows keep their places within a test.
 */
#include "GUI/TimelineControls/TL_LayersView.h"
#include "GUI/TimelineControls/tests/TL_PaneTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Flags = PL_Keyboard::Flags;
const Flags kLayersPlain(false);
const Flags kLayersCommand(int(Qt::ControlModifier));
const Flags kLayersShift(int(Qt::ShiftModifier));

// A layers view over the recording list and platform, 600 x 300, with
// rows 19 pixels high from y = 23.
class LayersFixture : public ::testing::Test
{
protected:
    // Rows beyond the end of depths get depth 0. The platform is set before OnSizeChanged, since
    // the view's size can only come from it.
    void Build(int rows, std::vector<int> depths = {})
    {
        for (int i = 0; i < rows; ++i)
            list.Add(i < int(depths.size()) ? depths[std::size_t(i)] : 0);
        platform = new RecordingPlatform;
        view.SetImplementation(platform);
        view.SetLayerList(&list);
        view.OnSizeChanged();
    }
    TL_LayersControl& Control() { return view.GetLayersControl(); }
    // A y within the rows control, without the header: row 1 at the default offset is 19 + 5 = 24.
    int Y(int row, int offset = 5) const { return row * 19 + offset; }

    // Declared before the view so that it is destroyed after it; the view is given a plain pointer
    // to this list.
    RecordingLayerList list;
    TL_LayersView view;
    RecordingPlatform* platform = nullptr;
};

} // namespace

// Pressing a row that is already selected cannot reduce the selection at once, or a drag of
// several rows could never start. The reduction to the pressed row waits for a release without a
// drag.
TEST_F(LayersFixture, a_plain_press_keeps_a_multiple_selection_until_the_release)
{
    Build(4);
    TL_Selection three(0);
    three.AddLayer(1);
    three.AddLayer(2);
    list.selection = three;
    // The returned control is the one that takes the following moves and the release, which is why
    // it is passed back to them as the last argument.
    EXPECT_EQ(Control().OnLeftButtonDown(150, Y(1), kLayersPlain), &Control());
    EXPECT_EQ(list.Selected(), (std::vector<int>{0, 1, 2})) << "kept for a drag of all three";
    Control().OnLeftButtonUp(150, Y(1), kLayersPlain, &Control());
    EXPECT_EQ(list.Selected(), (std::vector<int>{1}));

    // Five pixels start a drag of the selection, four do not.
    list.selection = three;
    Control().OnLeftButtonDown(150, Y(1), kLayersPlain);
    // Moves 4 pixels along both axes, more than 5 in a straight line, and still starts nothing:
    // each axis is measured by itself.
    Control().OnMouseMove(154, Y(1) + 4, kLayersPlain, &Control());
    EXPECT_EQ(platform->drags, 0);
    Control().OnMouseMove(155, Y(1), kLayersPlain, &Control());
    EXPECT_EQ(platform->drags, 1);
    EXPECT_TRUE(list.Called("CreateSelectionDragObject 111"));
    EXPECT_EQ(platform->dragSupport.back(), 0u);
}

// Command toggles a row, except that the last selected row stays. Shift selects a range from the
// anchor, and with nothing selected the pressed row becomes both the selection and the anchor.
TEST_F(LayersFixture, command_and_shift_presses)
{
    Build(4);
    list.selection = TL_Selection(2);
    Control().OnLeftButtonDown(150, Y(2), kLayersCommand);
    Control().OnLeftButtonUp(150, Y(2), kLayersCommand, &Control());
    EXPECT_EQ(list.Selected(), (std::vector<int>{2})) << "one row is never emptied by Command";
    Control().OnLeftButtonDown(150, Y(0), kLayersCommand);
    // The row is added at the press already, not at the release, and goes to the end of the order.
    EXPECT_EQ(list.Selected(), (std::vector<int>{2, 0})) << "the pressed row joins the selection";
    Control().OnLeftButtonUp(150, Y(0), kLayersCommand, &Control());

    list.selection = TL_Selection();
    Control().OnLeftButtonDown(150, Y(3), kLayersShift);
    EXPECT_EQ(list.Selected(), (std::vector<int>{3}));
    Control().OnLeftButtonUp(150, Y(3), kLayersShift, &Control());
    // The anchor 3 stays first, then the rest of the range follows from the top, which gives 3, 1,
    // 2 and not 3, 2, 1.
    Control().OnLeftButtonDown(150, Y(1), kLayersShift);
    EXPECT_EQ(list.Selected(), (std::vector<int>{3, 1, 2})) << "from the anchor to the pressed row";
}

// A row of 19 pixels has three zones: offsets 0 to 3 drop above it, 4 to 14 onto it and 15 to 18
// below it. The logged move reads as target row, onto, below, and the target is -1 for the top
// level.
TEST_F(LayersFixture, drag_zones_lines_targets_and_drops)
{
    // Row 2 is a group whose next row is its child.
    Build(5, {0, 0, 0, 1, 0});
    // The list's CreateSelectionDragObject answers null, so the platform's pointer is the only way
    // to this object, and the test has to delete it.
    auto* dragged = new PaneDragObject;
    platform->dragObject = dragged;
    list.selection = TL_Selection(0);
    Control().OnLeftButtonDown(150, Y(0), kLayersPlain);
    struct Case
    {
        int offset;
        TL_Layer::LineMode mode;
    };
    // Offset 15 has to come last, since the check after the loop looks at the line that this move
    // leaves on row 2.
    for (const Case& c : {Case{3, TL_Layer::LineAbove}, Case{4, TL_Layer::NoLine}, Case{14, TL_Layer::NoLine},
                          Case{15, TL_Layer::LineBelow}}) {
        Control().OnMouseMove(150, Y(1, c.offset), kLayersPlain, &Control());
        EXPECT_EQ(list.rows[1]->GetLineMode(), c.mode) << c.offset;
        EXPECT_EQ(Control().GetDropRow(), 1);
    }
    EXPECT_EQ(list.rows[2]->GetLineMode(), TL_Layer::LineAbove) << "the next row's top edge";

    // The last row's lower edge: onto the top level at depth 0.
    Control().OnMouseMove(150, Y(4, 17), kLayersPlain, &Control());
    EXPECT_EQ(Control().GetDropDepth(), 0);
    EXPECT_TRUE(Control().IsDropAccepted());
    Control().OnLeftButtonUp(150, Y(4, 17), kLayersPlain, &Control());
    EXPECT_TRUE(list.Called("MoveSelectionOnLayer -1 1 1"));

    // A group's lower edge when its child follows targets the child.
    list.calls.clear();
    // Row 2 has depth 0 and row 3 depth 1. A drop below row 2 would land between a group and its
    // first child, so it is turned into a drop above row 3.
    Control().OnLeftButtonDown(150, Y(0), kLayersPlain);
    Control().OnMouseMove(150, Y(2, 16), kLayersPlain, &Control());
    EXPECT_EQ(Control().GetDropDepth(), 1) << "the child's depth";
    Control().OnLeftButtonUp(150, Y(2, 16), kLayersPlain, &Control());
    EXPECT_TRUE(list.Called("MoveSelectionOnLayer 3 0 0")) << "above the child, not below the group";

    // A refused move beside a row tries a drop onto it.
    list.calls.clear();
    // The key is target, onto, below: a drop above row 1 is refused while one onto it is not. The
    // drop then goes one level inside row 1, 0 + 1 = 1.
    list.refusedMoves = {"1 0 0"};
    Control().OnLeftButtonDown(150, Y(0), kLayersPlain);
    Control().OnMouseMove(150, Y(1, 1), kLayersPlain, &Control());
    EXPECT_TRUE(Control().IsDropAccepted());
    EXPECT_EQ(Control().GetDropDepth(), 1);
    EXPECT_EQ(list.rows[1]->GetLineMode(), TL_Layer::NoLine) << "the lines go: the drop is onto the row";
    Control().OnLeftButtonUp(150, Y(1, 1), kLayersPlain, &Control());
    EXPECT_TRUE(list.Called("MoveSelectionOnLayer 1 1 0"));
    // The release resets the drop state; -1 means no target row.
    EXPECT_EQ(Control().GetDropRow(), -1);
    // Cleared before the delete so that the platform, which lives on until the fixture goes, never
    // holds a dangling pointer.
    platform->dragObject = nullptr;
    delete dragged;
}

// Asks SelectedLayerCompletelyVisible directly instead of sending double clicks. Row 3 lies at 57
// to 75, well inside the 300 - 23 = 277 pixels for rows, so the failing cases fail because of the
// number of selected rows and not their place.
TEST_F(LayersFixture, double_clicks_need_one_visible_selected_row)
{
    Build(40);
    struct Case
    {
        const char* name;
        std::vector<int> rows;
        int scroll;
        bool renames;
    };
    for (const Case& c : {Case{"one visible", {3}, 0, true}, Case{"none", {}, 0, false},
                          Case{"two", {3, 4}, 0, false}}) {
        TL_Selection s;
        for (int r : c.rows)
            s.AddLayer(r);
        list.selection = s;
        view.SetYScrollPosition(c.scroll, false);
        EXPECT_EQ(view.SelectedLayerCompletelyVisible(), c.renames) << c.name;
    }
    // Scrolled three pixels past the row's top: out of view.
    list.selection = TL_Selection(0);
    view.GetScrollControl().GetViewport().SetYPortionPosition(3);
    EXPECT_EQ(view.GetScrollControl().GetYScrollPosition(), 0) << "no bar without a platform";
}

// Code 1 from an external drop deletes the selection, provided the list permits it, and code 2
// does not. The log is never cleared here, so the checks for no deletion have to come before the
// drop that deletes.
TEST_F(LayersFixture, external_drops_delete_when_allowed_and_empty_lists_clear_the_selection)
{
    Build(2);
    platform->capture = &Control();
    list.deletable = false;
    Control().OnExternalDrop(1);
    EXPECT_FALSE(list.Called("DeleteSelection"));
    list.deletable = true;
    Control().OnExternalDrop(2);
    EXPECT_FALSE(list.Called("DeleteSelection"));
    Control().OnExternalDrop(1);
    EXPECT_TRUE(list.Called("DeleteSelection"));

    RecordingLayerList empty;
    // A control without a parent or platform, over a list with no rows: a press finds no row, so
    // it takes no capture, returns null and clears even a selection that names a missing row.
    TL_LayersControl control(nullptr);
    control.SetLayerList(&empty);
    empty.selection = TL_Selection(0);
    EXPECT_EQ(control.OnLeftButtonDown(5, 5, kLayersPlain), nullptr);
    EXPECT_TRUE(empty.Selected().empty());
    EXPECT_EQ(control.GetMinimalHeight(), 0);
}

// The point x = 300 lies between the left and right groups of header icons, so these events meet
// no button.
TEST_F(LayersFixture, the_eye_turns_over_the_header_and_a_bare_press_there_clears_the_selection)
{
    Build(3);
    EXPECT_TRUE(view.IsPointerOverRows());
    view.OnMouseMove(300, 10, kLayersPlain, nullptr);
    EXPECT_FALSE(view.IsPointerOverRows()) << "the eye turns right over the header";
    // The boundary itself: y = 23 is the first pixel of row 0, no longer the header.
    view.OnMouseMove(300, 23, kLayersPlain, nullptr);
    EXPECT_TRUE(view.IsPointerOverRows());

    // Anywhere else in the header the selection goes.
    list.selection = TL_Selection(1);
    view.OnLeftButtonDown(300, 10, kLayersPlain);
    EXPECT_TRUE(list.Selected().empty());
}

// Covers the place, tooltip and action of the header buttons, then the scene menu from opening to
// closing.
TEST_F(LayersFixture, header_zones_follow_the_icons_and_run_their_buttons)
{
    platform = nullptr;
    list.Add(0);
    list.Add(0);
    // Build creates its platform with icons off, so the setup is done by hand and the icons are
    // switched on before the view receives the platform.
    auto* withIcons = new RecordingPlatform;
    withIcons->icons = true;
    view.SetImplementation(withIcons);
    view.SetLayerList(&list);
    view.OnSizeChanged();
    // Icons 16 pixels wide.
    struct Zone
    {
        TL_LayersView::HeaderZone zone;
        int x;
        const char* tip;
    };
    // The left group runs from x = 10 and the right group back from the edge. The context icon
    // ends at 583 + 16 = 599 in a width of 600, and the scene icon at 564 + 16 = 580, 3 pixels
    // before it. Both are laid out from the view's width, so a different platform width would move
    // them.
    for (const Zone& z : {Zone{TL_LayersView::eShowAll, 10, "Show/Hide All"},
                          Zone{TL_LayersView::eSolo, 36, "Solo Mode"},
                          Zone{TL_LayersView::eAdd, 62, "Add new Elements"},
                          Zone{TL_LayersView::eDelete, 81, "Delete Element"},
                          Zone{TL_LayersView::eAddDrawing, 107, "Add Drawing Element"},
                          Zone{TL_LayersView::eAddParentPeg, 133, "Add Parent Peg Element"},
                          Zone{TL_LayersView::eScenes, 564, "Scene List"},
                          Zone{TL_LayersView::eContext, 583, "Show Contextual Menu"}}) {
        EXPECT_EQ(view.IconX(z.zone), z.x) << z.tip;
        // The last pixel of a 16 pixel icon still belongs to its zone; x + 16 does not, as the
        // check of 26 below shows for the first icon.
        EXPECT_EQ(view.ZoneAt(z.x + 15), z.zone) << z.tip;
        view.OnMouseMove(z.x + 1, 10, kLayersPlain, nullptr);
        EXPECT_EQ(withIcons->tips.back(), z.tip);
    }
    EXPECT_EQ(view.ZoneAt(9), TL_LayersView::eNoZone) << "the eye's zone starts past x = 9";
    EXPECT_EQ(view.ZoneAt(26), TL_LayersView::eNoZone);

    // Solo needs a selection; delete its permission.
    list.selection = TL_Selection();
    // Refused presses come before allowed ones throughout, because the log keeps all calls and a
    // later check for absence would fail.
    view.OnLeftButtonDown(37, 10, kLayersPlain);
    EXPECT_FALSE(list.Called("SetSoloMode 1"));
    list.selection = TL_Selection(0);
    view.OnLeftButtonDown(37, 10, kLayersPlain);
    EXPECT_TRUE(list.Called("SetSoloMode 1"));
    list.deletable = false;
    view.OnLeftButtonDown(82, 10, kLayersPlain);
    EXPECT_FALSE(list.Called("DeleteSelection"));
    list.deletable = true;
    view.OnLeftButtonDown(82, 10, kLayersPlain);
    EXPECT_TRUE(list.Called("DeleteSelection"));
    view.OnLeftButtonDown(11, 10, kLayersPlain);
    EXPECT_TRUE(list.Called("ShowAll 1")) << "a hidden row: all show";
    view.OnLeftButtonDown(63, 10, kLayersPlain);
    view.OnLeftButtonDown(108, 10, kLayersPlain);
    view.OnLeftButtonDown(134, 10, kLayersPlain);
    EXPECT_TRUE(list.Called("AddElement"));
    EXPECT_TRUE(list.Called("AddVectorElement 0"));
    EXPECT_TRUE(list.Called("AddPegReparent"));

    // The scene list: one item per scene, the current one checked; the
    // current scene chosen again is still set; the items go at close.
    view.OnLeftButtonDown(565, 10, kLayersPlain);
    ASSERT_EQ(view.GetNumberOfSceneItems(), 2);
    // The menu opens at the icon and not at the pressed point (565, 10): 572 is the icon's left
    // edge 564 plus half its width.
    EXPECT_EQ(withIcons->menus.back(), std::make_pair(572, 11));
    TL_Menu menu;
    // Gets the point at which the menu was opened, as the view has to tell the scene menu from
    // others by it.
    view.FillMenu(menu, 572, 11);
    ASSERT_EQ(menu.GetNumberOfItems(), 2);
    // The menu refers to items that the view keeps, so this reference is good only until CloseMenu
    // discards them.
    const auto& second = static_cast<const TL_SimpleMenuItem&>(menu.GetItem(1));
    EXPECT_TRUE(second.m_checked);
    EXPECT_EQ(second.m_text, UT_String("Second"));
    EXPECT_FALSE(static_cast<const TL_SimpleMenuItem&>(menu.GetItem(0)).m_checked);
    // The command is the scene's index, and 1 is also the current scene of the recording list.
    view.ExecuteMenuCommand(1);
    EXPECT_TRUE(list.Called("SetCurrentScene 1"));
    view.CloseMenu();
    EXPECT_EQ(view.GetNumberOfSceneItems(), 0);
}
