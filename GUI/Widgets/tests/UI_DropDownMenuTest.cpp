/*
 * Checks that a drop-down menu can be reached as an action target by its name, and that its
 * handler fills it and receives the choice. A name resolves to the newest living menu, and a
 * target whose menu has died must be resolved again to find the next.
 */
#include "GUI/Widgets/UI_DropDownMenu.h"

#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Records what the menu asks of it; chosen stays -1 until an entry is picked.
class WorkspaceHandler : public QObject, public GUT_DropDownButtonHandler
{
public:
    void PopulateDropDownMenu(eDropDownType, QMenu* menu) override
    {
        ++fills;
        // Clearing first keeps entries from piling up when the same menu is filled again.
        menu->clear();
        GUT_MenuItemId::InsertItem(menu, "Drawing", 1);
        GUT_MenuItemId::InsertItem(menu, "Animation", 2);
    }
    void OnDropDownMenuActivated(eDropDownType, int id) override { chosen = id; }
    int fills = 0;
    int chosen = -1;
};

} // namespace

TEST(UI_DropDownMenu, a_second_menu_of_a_name_takes_it_over_and_keeps_it_when_the_first_goes)
{
    auto first = std::make_unique<UI_DropDownMenu>(nullptr, "workspaceDropDown");
    GUT_ActionTarget target(std::string("workspaceDropDown"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(target));
    EXPECT_EQ(target.GetObject(), first.get());

    auto second = std::make_unique<UI_DropDownMenu>(nullptr, "workspaceDropDown");
    GUT_ActionTarget fresh(std::string("workspaceDropDown"));
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(fresh));
    EXPECT_EQ(fresh.GetObject(), second.get());

    // The old project's menu going must not disable the new one.
    first.reset();
    // The resolved target does not move to the second menu by itself: it reads null until
    // ResolveTarget runs again.
    EXPECT_EQ(target.GetObject(), nullptr);
    ASSERT_TRUE(GUT_ActionTargetList::ResolveTarget(target));
    EXPECT_EQ(target.GetObject(), second.get());

    second.reset();
    EXPECT_FALSE(GUT_ActionTargetList::ResolveTarget(target));
}

TEST(UI_DropDownMenu, an_action_naming_the_menu_pops_it_up_filled_by_its_handler)
{
    WorkspaceHandler handler;
    UI_DropDownMenu menu(nullptr, "workspaceDropDown");
    menu.SetHandler(GUT_DropDownButtonHandler::eWorkspaceDropDown, &handler);
    GUT_Action action(nullptr, "showWorkspaces");
    // The leading 1 is the code Qt's SLOT() macro puts before a slot's signature.
    action.Connect(GUT_ActionTarget(std::string("workspaceDropDown")), "1OnDropDown()");
    action.activateAction();
    EXPECT_EQ(handler.fills, 1);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), &menu);
    EXPECT_EQ(menu.actions().size(), 2);
    // Found by id rather than position: id 2 is "Animation", and the same 2 must arrive in chosen.
    GUT_MenuItemId::FindActionForId(&menu, 2)->trigger();
    EXPECT_EQ(handler.chosen, 2);
    menu.close();
}
