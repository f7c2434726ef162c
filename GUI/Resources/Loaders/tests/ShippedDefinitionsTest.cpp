// The definition files the program ships load without error: a broken one
// fails here, not at the next user's start-up.

#include "GUI/Resources/Loaders/tests/DefinitionsTestSupport.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"

#include <QMenuBar>
#include <QSet>

namespace {

class ShippedDefinitions : public DefinitionsTest
{
protected:
    void SetUp() override
    {
        DefinitionsTest::SetUp();
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    }
};

// Every command under the menu, its sub-menus included.
void CollectCommands(const QMenu* menu, QList<const QAction*>& out)
{
    for (const QAction* action : menu->actions()) {
        if (action->menu())
            CollectCommands(action->menu(), out);
        else if (!action->isSeparator())
            out << action;
    }
}

} // namespace

TEST_F(ShippedDefinitions, every_menu_file_loads_over_the_shipped_actions)
{
    ASSERT_EQ(ErrorOf([&] { RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), table, &parent); }), "");
    EXPECT_NE(table.GetAction("showPreferences"), nullptr);
    EXPECT_NE(table.GetAction("appAbout"), nullptr);
    for (const char* file : {"default_menu_bar.xml", "canvas_popup_menus.xml", "dope_sheet_grid_menus.xml",
                             "dope_sheet_slt_menus.xml", "layer_manager_menus.xml", "scene_manager_menus.xml",
                             "template_browser_left_menus.xml", "template_browser_right_menus.xml"}) {
        QMenuBar bar;
        RM_GuiResource::tMenuBarMap menus;
        EXPECT_EQ(ErrorOf([&] { RM_GuiResource::RM_LoadMenus(UT_String(file), table, &bar, &menus); }), "") << file;
        EXPECT_FALSE(menus.empty()) << file;
    }
}

TEST_F(ShippedDefinitions, every_command_has_a_status_tip_of_its_own)
{
    RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), table, &parent);
    for (const GUT_Action* action : parent.findChildren<GUT_Action*>())
        EXPECT_FALSE(action->statusTip().endsWith(".long")) << action->objectName().toStdString();
}

TEST_F(ShippedDefinitions, the_window_menu_finds_every_command_it_names)
{
    RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), table, &parent);
    // The Window menu is made from these names; the dialogs close on the last.
    for (const char* id : {"windowMinimize", "bringAllFront", "LoadDefaultLayout", "viewStatusBar",
                           "toggleSideDockPriority", "CloseActiveWindow"})
        EXPECT_NE(table.GetAction(id), nullptr) << id;
    EXPECT_TRUE(table.GetAction("toggleSideDockPriority")->isToggleAction());
}

TEST_F(ShippedDefinitions, the_menu_bar_lists_each_command_once_and_leaves_the_filled_menus_empty)
{
    RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), table, &parent);
    QMenuBar bar;
    RM_GuiResource::tMenuBarMap menus;
    RM_GuiResource::RM_LoadMenus(UT_String("default_menu_bar.xml"), table, &bar, &menus);
    QList<const QAction*> commands;
    for (const auto& [title, entry] : menus)
        CollectCommands(entry.second, commands);
    ASSERT_FALSE(commands.isEmpty());
    QSet<const QAction*> seen;
    for (const QAction* command : commands) {
        EXPECT_FALSE(seen.contains(command)) << command->text().toStdString();
        seen.insert(command);
    }
    // The application entries are placed by the program, once.
    for (const char* id : {"showPreferences", "appAbout"})
        EXPECT_FALSE(seen.contains(table.GetAction(id)->GetQAction())) << id;
    // The layout manager fills the Window menu each time it opens.
    EXPECT_TRUE(menus.at(UT_String("&Window")).second->actions().isEmpty());
}
