#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "GUI/Windows/Commands/tests/CommandsTestObjects.h"

#include <QAction>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <vector>

TEST(GUT_PopupMenu, inserted_items_show_their_shortcut_after_a_tab)
{
    Receiver receiver;
    GUT_PopupMenu menu(nullptr, "File");
    EXPECT_EQ(menu.title(), QString("File"));
    const int withKey =
        menu.InsertItem(UT_String("&Open"), GUT_ActionTarget(&receiver), "1OnRun()", QKeySequence("Ctrl+O"), -1, 7101);
    const int without =
        menu.InsertItem(UT_String("Close"), GUT_ActionTarget(&receiver), "1OnRun()", QKeySequence(), -1, -1);
    EXPECT_EQ(withKey, 7101);
    EXPECT_LE(without, -2);
    EXPECT_EQ(GUT_MenuItemId::FindActionForId(&menu, withKey)->text(),
              QString("&Open\t") + QKeySequence("Ctrl+O").toString());
    EXPECT_EQ(GUT_MenuItemId::FindActionForId(&menu, without)->text(), QString("Close"));
    EXPECT_TRUE(GUT_MenuItemId::FindActionForId(&menu, withKey)->shortcut().isEmpty());
}

TEST(GUT_PopupMenu, items_refresh_when_the_menu_opens_and_run_when_chosen)
{
    Receiver receiver;
    GUT_PopupMenu menu(nullptr, "View");
    const int id =
        menu.InsertItem(UT_String("Grid"), GUT_ActionTarget(&receiver), "1OnRun()", QKeySequence(), -1, 7102);
    QAction* item = GUT_MenuItemId::FindActionForId(&menu, id);
    receiver.state.check = true;
    receiver.state.showInMenu = false;
    emit menu.aboutToShow();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());
    receiver.state.showInMenu = true;
    emit menu.aboutToShow();
    EXPECT_TRUE(item->isChecked());
    receiver.state.enable = false;
    emit menu.aboutToShow();
    EXPECT_FALSE(item->isEnabled());

    receiver.state.enable = true;
    item->trigger();
    EXPECT_EQ(receiver.state.runs, 1);

    // An unresolvable target leaves the item disabled.
    const int lost = menu.InsertItem(UT_String("Lost"), GUT_ActionTarget(std::string("nobodyHasThisName")), "1OnRun()",
                                     QKeySequence(), -1, 7103);
    emit menu.aboutToShow();
    EXPECT_FALSE(GUT_MenuItemId::FindActionForId(&menu, lost)->isEnabled());
}

TEST(GUT_PopupMenu, a_second_item_with_a_bound_id_keeps_the_first_command)
{
    Receiver first, second;
    GUT_PopupMenu menu(nullptr, "Edit");
    menu.InsertItem(UT_String("One"), GUT_ActionTarget(&first), "1OnRun()", QKeySequence(), -1, 7104);
    menu.InsertItem(UT_String("Two"), GUT_ActionTarget(&second), "1OnRun()", QKeySequence(), -1, 7104);
    ASSERT_EQ(menu.actions().size(), 2);
    menu.actions().at(1)->trigger();
    EXPECT_EQ(first.state.runs, 1);
    EXPECT_EQ(second.state.runs, 0);
}

TEST(GUT_PopupMenu, choosing_a_named_action_entry_runs_that_action_once)
{
    Receiver receiver;
    GUT_PopupMenu menu(nullptr, "Tools");
    GUT_Action action(nullptr, "tool");
    action.Connect(GUT_ActionTarget(&receiver), "1OnRun()");
    action.addTo(&menu);
    action.GetQAction()->trigger();
    EXPECT_EQ(receiver.state.runs, 1);
}

TEST(GUT_PopupMenu, find_item_searches_depth_first_in_child_order)
{
    QMenuBar bar;
    auto* file = new QMenu("File", &bar);
    auto* recent = new QMenu("Recent", file);
    auto* deep = new QMenu("Deep", recent);
    auto* window = new QMenu("Window", &bar);
    auto* sameTitle = new QMenu("Deep", window);
    new QAction("Deep", &bar);
    EXPECT_EQ(GUT_PopupMenu::FindItem(&bar, "Deep"), deep);
    EXPECT_EQ(GUT_PopupMenu::FindItem(window, "Deep"), sameTitle);
    EXPECT_EQ(GUT_PopupMenu::FindItem(&bar, "Recent"), recent);
    EXPECT_EQ(GUT_PopupMenu::FindItem(&bar, "recent"), nullptr);
    EXPECT_EQ(GUT_PopupMenu::FindItem(nullptr, "Deep"), nullptr);
}

TEST(GUT_MenuItemId, a_submenu_choice_is_reported_once_by_the_submenu_that_holds_it)
{
    QMenu parent;
    auto* sub = parent.addMenu("Sub");
    GUT_MenuItemId::InsertItem(&parent, "Own", 5);
    GUT_MenuItemId::InsertItem(sub, "Nested", 5);
    std::vector<int> fromParent, fromSub;
    QObject context;
    GUT_MenuItemId::ConnectActivated(&parent, &context, [&](int id) { fromParent.push_back(id); });
    GUT_MenuItemId::ConnectActivated(sub, &context, [&](int id) { fromSub.push_back(id); });
    int parentTriggers = 0;
    QObject::connect(&parent, &QMenu::triggered, [&] { ++parentTriggers; });

    GUT_MenuItemId::FindActionForId(sub, 5)->trigger();
    // Qt reports the submenu's action to the parent too ...
    EXPECT_EQ(parentTriggers, 1);
    // ... but only the submenu reports the id.
    EXPECT_TRUE(fromParent.empty());
    EXPECT_EQ(fromSub, std::vector<int>{5});

    GUT_MenuItemId::FindActionForId(&parent, 5)->trigger();
    EXPECT_EQ(fromParent, std::vector<int>{5});

    // Index 0 inserts in front; an action without an id carries -1.
    GUT_MenuItemId::InsertItem(&parent, "First", 9, 0);
    EXPECT_EQ(GUT_MenuItemId::ItemId(parent.actions().at(0)), 9);
    EXPECT_EQ(GUT_MenuItemId::ItemId(sub->menuAction()), -1);
    EXPECT_EQ(GUT_MenuItemId::FindActionForId(&parent, 4), nullptr);
}
