/*
 * Drives the floating tool palette through its public calls and checks its size, buttons, menus,
 * icons and place on screen. Actions go in one at a time or as a group that shares a button;
 * validate() then asks the actions for their state and passes it on to the buttons. The tests set
 * that state on the tools' receivers, so a change there shows on a button only after the next
 * validate(). Icons are compared by cache key, which works because the icon loader returns the
 * same cached icon for the same name and flavour.
 */
#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"

#include "GUI/Widgets/UI_CocoToolBar.h"
#include "GUI/Widgets/tests/ToolBarTestObjects.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWhatsThis>
#include <gtest/gtest.h>

namespace {

// Tools with icon names of their own (no pictures: the icons are clear).
std::vector<std::unique_ptr<Tool>> PaletteTools(int n, const char* prefix)
{
    // Separate names give the tools separate cached icons, so a cache key tells which member a
    // button shows even though the pictures look alike.
    auto tools = MakeTools(n, prefix);
    for (auto& tool : tools)
        tool->action->SetIconName(UT_String(tool->action->objectName()) + UT_String(".png"), UT_String());
    return tools;
}

// The pointers are borrowed. The tests declare the tools before the palette, so that the palette
// is destroyed first.
std::vector<GUT_Action*> Actions(const std::vector<std::unique_ptr<Tool>>& tools)
{
    std::vector<GUT_Action*> actions;
    for (const auto& tool : tools)
        actions.push_back(tool->get());
    return actions;
}

} // namespace

TEST(UI_CarbonFloatingToolBar, a_palette_is_40_wide_and_40_high_per_button)
{
    auto tools = PaletteTools(4, "sizeTool");
    UI_CarbonFloatingToolBar palette("sizes");
    // An empty palette is 20 high, not 0. With buttons the height is 40 times their number, and a
    // group counts once: one single, one group of two and one single give 3 * 40 = 120, with the
    // last button at y = 80.
    EXPECT_EQ(palette.Window()->size(), QSize(40, 20));
    EXPECT_FALSE(palette.IsVisible());
    palette.AddAction(tools[0]->get());
    EXPECT_EQ(palette.Window()->size(), QSize(40, 40));
    palette.AddActions({tools[1]->get(), tools[2]->get()});
    palette.AddAction(tools[3]->get());
    EXPECT_EQ(palette.Window()->size(), QSize(40, 120));
    ASSERT_EQ(palette.Buttons().size(), 3u);
    EXPECT_EQ(palette.Buttons()[2]->Control()->geometry(), QRect(0, 80, 40, 40));
}

TEST(UI_CarbonFloatingToolBar, a_group_of_one_adds_a_plain_button_and_none_adds_nothing)
{
    auto tools = PaletteTools(1, "oneTool");
    UI_CarbonFloatingToolBar palette("one");
    palette.AddActions({});
    EXPECT_TRUE(palette.Buttons().empty());
    palette.AddActions({tools[0]->get()});
    ASSERT_EQ(palette.Buttons().size(), 1u);
    // A lone member is not kept as a group, so the button has no member list and no menu.
    EXPECT_TRUE(palette.Buttons()[0]->Actions().empty());
    EXPECT_EQ(palette.Buttons()[0]->Control()->menu(), nullptr);
}

TEST(UI_CarbonFloatingToolBar, closing_a_palette_hides_it_and_its_command_follows)
{
    auto tools = PaletteTools(1, "closeTool");
    UI_CarbonFloatingToolBar palette("Drawing Tools");
    palette.AddAction(tools[0]->get());
    palette.OnShowToolBar();
    EXPECT_TRUE(palette.IsVisible());
    GUT_CmdUI visible;
    palette.OnUpdateShowToolBar(&visible);
    EXPECT_TRUE(visible.IsEnabled());
    EXPECT_TRUE(visible.IsChecked());
    EXPECT_EQ(visible.GetText(), UT_String("Hide Drawing Tools"));

    // close() returns false because the palette refuses the close event and hides its window
    // instead, which leaves the window usable for the next show. The command text names what the
    // command would do next.
    EXPECT_FALSE(palette.Window()->close());
    EXPECT_FALSE(palette.IsVisible());
    GUT_CmdUI hidden;
    palette.OnUpdateShowToolBar(&hidden);
    EXPECT_FALSE(hidden.IsChecked());
    EXPECT_EQ(hidden.GetText(), UT_String("Show Drawing Tools"));
}

TEST(UI_CarbonFloatingToolBar, a_group_button_shows_its_checked_member_toggled_and_marks_its_entry)
{
    auto tools = PaletteTools(3, "groupTool");
    UI_CarbonFloatingToolBar palette("group");
    palette.AddActions(Actions(tools));
    UI_BevelToolButton* button = palette.Buttons().front();
    EXPECT_EQ(button->CurrentAction(), tools[0]->get());
    // Menu entries count from 1, so the member at index 0 has the value 1 and the one at index 2,
    // checked further down, has the value 3.
    EXPECT_EQ(button->MenuValue(), 1);

    palette.validate();
    EXPECT_EQ(button->CurrentAction(), tools[0]->get()) << "all off: the member last shown stays";
    EXPECT_EQ(button->Control()->ContentIcon().cacheKey(),
              UI_CocoToolBar::LoadIconRef(tools[0]->action->GetIconName(), false).cacheKey());

    tools[2]->receiver.check = true;
    palette.validate();
    EXPECT_EQ(button->CurrentAction(), tools[2]->get());
    EXPECT_EQ(button->MenuValue(), 3);
    EXPECT_EQ(button->Control()->toolTip(), QStringLiteral("tip of groupTool2"));
    EXPECT_EQ(button->Control()->ContentIcon().cacheKey(),
              UI_CocoToolBar::LoadIconRef(tools[2]->action->GetIconName(), true).cacheKey());

    // With no member checked the button stays on the third tool and does not fall back to the
    // first; only its icon returns to the plain flavour.
    tools[2]->receiver.check = false;
    palette.validate();
    EXPECT_EQ(button->CurrentAction(), tools[2]->get());
    EXPECT_EQ(button->Control()->ContentIcon().cacheKey(),
              UI_CocoToolBar::LoadIconRef(tools[2]->action->GetIconName(), false).cacheKey());

    // The group button is disabled here because none of its members is enabled.
    for (auto& tool : tools)
        tool->receiver.enable = false;
    palette.validate();
    EXPECT_FALSE(button->Control()->isEnabled());
}

TEST(UI_CarbonFloatingToolBar, a_single_button_shows_the_toggled_icon_while_its_action_is_on)
{
    auto tools = PaletteTools(1, "singleTool");
    UI_CarbonFloatingToolBar palette("single");
    palette.AddAction(tools[0]->get());
    UI_BevelToolButton* button = palette.Buttons().front();
    tools[0]->receiver.check = true;
    palette.validate();
    EXPECT_EQ(button->Control()->Value(), 1);
    EXPECT_EQ(button->Control()->ContentIcon().cacheKey(),
              UI_CocoToolBar::LoadIconRef(tools[0]->action->GetIconName(), true).cacheKey());
    tools[0]->receiver.enable = false;
    palette.validate();
    EXPECT_FALSE(button->Control()->isEnabled());
}

TEST(UI_CarbonFloatingToolBar, a_modal_dialog_disables_every_button_until_the_next_validation_after_it)
{
    auto tools = PaletteTools(3, "modalTool");
    UI_CarbonFloatingToolBar palette("modal");
    palette.AddAction(tools[0]->get());
    palette.AddActions({tools[1]->get(), tools[2]->get()});
    {
        // The block ends the dialog's life before the second validate(), which is what enables the
        // buttons again.
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        palette.validate();
        for (UI_BevelToolButton* button : palette.Buttons())
            EXPECT_FALSE(button->Control()->isEnabled());
    }
    palette.validate();
    for (UI_BevelToolButton* button : palette.Buttons())
        EXPECT_TRUE(button->Control()->isEnabled());
}

TEST(UI_CarbonFloatingToolBar, commands_run_the_current_or_the_chosen_member_and_nothing_in_whats_this_mode)
{
    auto tools = PaletteTools(2, "runTool");
    UI_CarbonFloatingToolBar palette("run");
    palette.AddActions(Actions(tools));
    UI_BevelToolButton* button = palette.Buttons().front();
    // The button command runs the current member, tools[0]. Command 2 is the second menu entry,
    // tools[1], and 0 and 3 match no entry, so both tools end at one run.
    EXPECT_TRUE(button->HandleCommand(UI_BevelToolButton::kButtonCommand));
    EXPECT_TRUE(button->HandleCommand(2));
    EXPECT_TRUE(button->HandleCommand(3)) << "no such entry: handled, nothing runs";
    EXPECT_TRUE(button->HandleCommand(0));
    EXPECT_EQ(tools[0]->receiver.runs, 1);
    EXPECT_EQ(tools[1]->receiver.runs, 1);

    QWhatsThis::enterWhatsThisMode();
    button->HandleCommand(UI_BevelToolButton::kButtonCommand);
    // The mode is entered again in case the first command ended it by showing its help. Leaving it
    // and hiding the text afterwards restores state shared by the application, so the click below
    // runs its action.
    QWhatsThis::enterWhatsThisMode();
    button->HandleCommand(2);
    QWhatsThis::leaveWhatsThisMode();
    QWhatsThis::hideText();
    EXPECT_EQ(tools[0]->receiver.runs, 1);
    EXPECT_EQ(tools[1]->receiver.runs, 1);

    // The earlier command 2 ran tools[1] without making it current, so a click still runs
    // tools[0].
    emit button->Control()->clicked(false);
    EXPECT_EQ(tools[0]->receiver.runs, 2);
}

TEST(UI_CarbonFloatingToolBar, the_group_triangle_sits_in_the_bottom_right_corner_of_the_icon)
{
    auto tools = PaletteTools(2, "triangleTool");
    UI_CarbonFloatingToolBar palette("triangle");
    palette.AddActions(Actions(tools));
    const QImage image = palette.Buttons().front()->Control()->grab().toImage();
    ASSERT_EQ(image.size(), QSize(40, 40));
    // Icon 32 x 32 at (4, 4): the corner (36, 36); the triangle's points are
    // (34.5, 34.5), (28.5, 34.5) and (34.5, 28.5).
    EXPECT_EQ(qGray(image.pixel(33, 33)), 0);
    EXPECT_EQ(qGray(image.pixel(30, 33)), 0);
    EXPECT_NE(qGray(image.pixel(33, 6)), 0) << "not at the top: y runs downward here";
    EXPECT_NE(qGray(image.pixel(30, 30)), 0) << "outside the hypotenuse";
}

TEST(UI_CarbonFloatingToolBar, a_restored_place_off_every_screen_comes_back_on_a_screen)
{
    auto tools = PaletteTools(1, "placeTool");
    UI_CarbonFloatingToolBar palette("place");
    palette.AddAction(tools[0]->get());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

    palette.RestoreState(screen.left() + 30, screen.top() + 60, true);
    int x = 0, y = 0;
    bool visible = false;
    palette.GetState(x, y, visible);
    EXPECT_TRUE(visible);
    EXPECT_EQ(QPoint(x, y), QPoint(screen.left() + 30, screen.top() + 60));

    // The x value is 65536 + 20000 = 85536, too large for 16 bits. The place is corrected even
    // though the palette is restored hidden, so showing it later does not put it out of reach.
    palette.RestoreState(0x10000 + 20000, 30000, false);
    palette.GetState(x, y, visible);
    EXPECT_FALSE(visible);
    EXPECT_TRUE(screen.contains(QPoint(x, y))) << x << "," << y;
}
