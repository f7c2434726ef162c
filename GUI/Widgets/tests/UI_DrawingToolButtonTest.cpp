/*
 * Drives a drop-down tool button over a group of tools through receivers whose check and enable
 * flags play the application's state. Writing a flag changes nothing by itself: the button takes
 * the state over in the next idle pass, so tests set flags, call IdleRefresh and then compare the
 * button's current action, texts, icon and checked state with the tool's. Clicks are emitted as
 * signals and counted by the receivers' runs.
 */
#include "GUI/Widgets/UI_DrawingToolButton.h"

#include "GUI/Widgets/tests/ToolBarTestObjects.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"

#include <QImage>
#include <QMenu>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

// Runs one idle pass by hand, as no event loop turns in these tests. Expectations about a changed
// flag must come after this call.
void IdleRefresh()
{
    GUT_IdleTimeValidator::GetInstance()->OnValidate();
}

// QIcon has no equality operator, so icons are compared as rendered pixels. The conversion to one
// fixed format matters because QImage's comparison also takes the format into account.
QImage Picture(const QIcon& icon, QIcon::Mode mode = QIcon::Normal, QSize size = QSize(32, 32))
{
    return icon.pixmap(size, mode, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Members are destroyed in reverse order, so tools stands before button: the button goes first,
// while the tools it was given are still alive.
struct Group
{
    std::vector<std::unique_ptr<Tool>> tools = MakeTools(3);
    UI_DrawingToolButton button;
    explicit Group(bool exclusive)
        : button(nullptr, exclusive)
    {
        for (auto& tool : tools)
            button.addTool(tool->get());
    }
};

} // namespace

TEST(UI_DrawingToolButton, starts_with_the_first_tool_a_menu_of_all_and_tool_bar_sized_icons)
{
    Group group(true);
    EXPECT_EQ(group.button.CurrentAction(), group.tools[0]->get());
    ASSERT_NE(group.button.menu(), nullptr);
    EXPECT_EQ(group.button.menu()->actions().size(), 3);
    const int metric = group.button.style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    EXPECT_EQ(group.button.iconSize(), QSize(metric, metric));
    EXPECT_EQ(group.button.toolTip(), QStringLiteral("tip of tool0"));
    EXPECT_EQ(group.button.popupMode(), QToolButton::InstantPopup);
    EXPECT_TRUE(group.button.isCheckable());
    EXPECT_FALSE(UI_DrawingToolButton(nullptr, false).isCheckable());
}

TEST(UI_DrawingToolButton, the_checked_tool_becomes_current_and_checks_an_exclusive_button)
{
    // In the third row tools 1 and 2 are both checked and index 1 is expected. In the second row
    // the button stays unchecked despite a checked tool, because a non-exclusive button is not
    // checkable.
    const struct
    {
        const char* name;
        bool exclusive;
        std::vector<bool> checked;
        int current;
        bool buttonChecked;
    } rows[] = {
        {"second checked, exclusive", true, {false, true, false}, 1, true},
        {"second checked, not exclusive", false, {false, true, false}, 1, false},
        {"two checked: the first in list order wins", true, {false, true, true}, 1, true},
        {"none checked keeps the first and unchecks", true, {false, false, false}, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Group group(row.exclusive);
        // An exclusive button starts out checked, so in the last row the expected false can come
        // only from the idle pass clearing it.
        group.button.setChecked(row.exclusive);
        for (size_t i = 0; i < 3; ++i)
            group.tools[i]->receiver.check = row.checked[i];
        IdleRefresh();
        EXPECT_EQ(group.button.CurrentAction(), group.tools[row.current]->get());
        EXPECT_EQ(group.button.toolTip(), group.tools[row.current]->action->toolTip());
        EXPECT_EQ(group.button.whatsThis(), group.tools[row.current]->action->whatsThis());
        EXPECT_EQ(Picture(group.button.icon()), Picture(group.tools[row.current]->action->iconSet()));
        EXPECT_EQ(group.button.isChecked(), row.buttonChecked);
    }
}

TEST(UI_DrawingToolButton, no_tool_checked_keeps_the_last_current_tool)
{
    Group group(true);
    group.tools[2]->receiver.check = true;
    IdleRefresh();
    // With nothing checked any more, the current tool stays at index 2 instead of falling back to
    // 0; just the button's own check goes off.
    group.tools[2]->receiver.check = false;
    IdleRefresh();
    EXPECT_EQ(group.button.CurrentAction(), group.tools[2]->get());
    EXPECT_FALSE(group.button.isChecked());
}

TEST(UI_DrawingToolButton, a_disabled_current_tool_shows_its_disabled_picture_until_enabled_again)
{
    Group group(false);
    IdleRefresh();
    const QIcon full = group.tools[0]->action->iconSet();
    EXPECT_EQ(Picture(group.button.icon()), Picture(full));

    group.tools[0]->receiver.enable = false;
    IdleRefresh();
    const QSize size = group.button.iconSize();
    // The button is asked for its Normal picture and must give the tool's Disabled one: the grey
    // look is in the icon handed to the button. Both are drawn at the button's icon size, so
    // scaling cannot make them differ.
    EXPECT_EQ(Picture(group.button.icon(), QIcon::Normal, size), Picture(full, QIcon::Disabled, size));
    EXPECT_NE(Picture(group.button.icon()), Picture(full));

    group.tools[0]->receiver.enable = true;
    IdleRefresh();
    EXPECT_EQ(Picture(group.button.icon()), Picture(full));
}

TEST(UI_DrawingToolButton, one_click_activates_the_current_tool_once_in_a_group_of_any_size)
{
    for (int size : {1, 3}) {
        SCOPED_TRACE(size);
        auto tools = MakeTools(size);
        UI_DrawingToolButton button(nullptr, true);
        for (auto& tool : tools)
            button.addTool(tool->get());
        // Emitted directly, because with InstantPopup a real mouse press would open the menu. A
        // run count of 1 in the group of three also rules out a click handler hooked once per
        // added tool.
        emit button.clicked(false);
        EXPECT_EQ(tools[0]->receiver.runs, 1);
        for (int i = 1; i < size; ++i)
            EXPECT_EQ(tools[i]->receiver.runs, 0);
    }
}

TEST(UI_DrawingToolButton, destroying_the_current_tool_leaves_the_others_alone)
{
    Group group(true);
    // Resetting the pointer keeps its slot in the vector, so the other tools keep indices 1 and 2.
    group.tools[0].reset();
    EXPECT_EQ(group.button.CurrentAction(), nullptr);
    ASSERT_EQ(group.button.Actions().size(), 2u);
    // Without a current tool a click runs nothing; no neighbour steps in until an idle pass finds
    // a checked tool.
    emit group.button.clicked(false);
    EXPECT_EQ(group.tools[1]->receiver.runs, 0);

    group.tools[2]->receiver.check = true;
    IdleRefresh();
    EXPECT_EQ(group.button.CurrentAction(), group.tools[2]->get());
    emit group.button.clicked(false);
    EXPECT_EQ(group.tools[2]->receiver.runs, 1);
}
