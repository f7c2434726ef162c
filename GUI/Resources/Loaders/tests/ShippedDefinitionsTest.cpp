// The definition files the program ships load without error: a broken one
// fails here, not at the next user's start-up.

#include "GUI/Resources/Loaders/tests/DefinitionsTestSupport.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Windows/Commands/GUT_Action.h"

#include <QMenuBar>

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
