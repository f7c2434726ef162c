/*
 * Checks how GUT_DropDownButtonHandler ties several menus to one handler. Opening a connected menu
 * asks the handler to populate it, and choosing an item reports the drop-down type and the item
 * id; the test handler records both. The items exist only after aboutToShow has been emitted, so
 * the tests open a menu before they trigger an entry.
 */
#include "GUI/Windows/Commands/GUT_DropDownButtonHandler.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"

#include <QMenu>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class RecordingHandler : public QObject, public GUT_DropDownButtonHandler
{
public:
    void PopulateDropDownMenu(eDropDownType type, QMenu* menu) override
    {
        populated.emplace_back(type, menu);
        // Clearing first keeps a refill from adding the two cameras again, so an id stands for one
        // action even when the menu is filled twice.
        menu->clear();
        GUT_MenuItemId::InsertItem(menu, "Camera 1", 1);
        GUT_MenuItemId::InsertItem(menu, "Camera 2", 2);
    }
    void OnDropDownMenuActivated(eDropDownType type, int id) override { chosen.emplace_back(type, id); }

    std::vector<std::pair<eDropDownType, QMenu*>> populated;
    std::vector<std::pair<eDropDownType, int>> chosen;
};

using Populated = std::vector<std::pair<GUT_DropDownButtonHandler::eDropDownType, QMenu*>>;
using Chosen = std::vector<std::pair<GUT_DropDownButtonHandler::eDropDownType, int>>;

} // namespace

TEST(GUT_DropDownButtonHandler, each_type_has_one_catcher_and_every_call_names_its_type_and_menu)
{
    RecordingHandler handler;
    QMenu workspaces, windows, tabs;
    EXPECT_EQ(handler.GetCatcher(GUT_DropDownButtonHandler::eWindowMenu), nullptr);
    handler.ConnectToDropDownMenu(GUT_DropDownButtonHandler::eWindowMenu, &windows);
    SignalCatcher* catcher = handler.GetCatcher(GUT_DropDownButtonHandler::eWindowMenu);
    handler.ConnectToDropDownMenu(GUT_DropDownButtonHandler::eWindowMenu, &tabs);
    handler.ConnectToDropDownMenu(GUT_DropDownButtonHandler::eWorkspaceDropDown, &workspaces);
    // Two menus of one type share the catcher made by the first connect; another type gets its
    // own.
    EXPECT_EQ(handler.GetCatcher(GUT_DropDownButtonHandler::eWindowMenu), catcher);
    EXPECT_NE(handler.GetCatcher(GUT_DropDownButtonHandler::eWorkspaceDropDown), catcher);

    // The menus open in another order than they were connected. As windows and tabs share a
    // catcher, the recorded pointers show that menus are told apart per connection and not per
    // type.
    emit tabs.aboutToShow();
    emit workspaces.aboutToShow();
    emit windows.aboutToShow();
    EXPECT_EQ(handler.populated, (Populated{{GUT_DropDownButtonHandler::eWindowMenu, &tabs},
                                            {GUT_DropDownButtonHandler::eWorkspaceDropDown, &workspaces},
                                            {GUT_DropDownButtonHandler::eWindowMenu, &windows}}));

    GUT_MenuItemId::FindActionForId(&workspaces, 2)->trigger();
    GUT_MenuItemId::FindActionForId(&tabs, 1)->trigger();
    EXPECT_EQ(handler.chosen, (Chosen{{GUT_DropDownButtonHandler::eWorkspaceDropDown, 2},
                                      {GUT_DropDownButtonHandler::eWindowMenu, 1}}));
}

TEST(GUT_DropDownButtonHandler, a_menu_connected_twice_is_filled_and_reports_twice)
{
    RecordingHandler handler;
    QMenu cameras;
    handler.ConnectToDropDownMenu(GUT_DropDownButtonHandler::eCameraDropDown, &cameras);
    handler.ConnectToDropDownMenu(GUT_DropDownButtonHandler::eCameraDropDown, &cameras);
    emit cameras.aboutToShow();
    // Connections are not merged: the menu is populated once per connect call, and the single
    // trigger below is likewise reported twice.
    EXPECT_EQ(handler.populated.size(), 2u);
    GUT_MenuItemId::FindActionForId(&cameras, 1)->trigger();
    EXPECT_EQ(handler.chosen.size(), 2u);
}

TEST(GUT_DropDownButtonHandler, a_destroyed_menu_simply_stops_reporting)
{
    RecordingHandler handler;
    auto* scenes = new QMenu;
    handler.ConnectToDropDownMenu(GUT_DropDownButtonHandler::eSceneDropDown, scenes);
    // The type must stay usable after its menu is gone, as the next connect names the same type.
    delete scenes;
    QMenu other;
    handler.ConnectToDropDownMenu(GUT_DropDownButtonHandler::eSceneDropDown, &other);
    emit other.aboutToShow();
    EXPECT_EQ(handler.populated, (Populated{{GUT_DropDownButtonHandler::eSceneDropDown, &other}}));
}
