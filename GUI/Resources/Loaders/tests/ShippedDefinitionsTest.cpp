// The definition files the program ships load without error: a broken one
// fails here, not at the next user's start-up.

#include "GUI/Resources/Loaders/tests/DefinitionsTestSupport.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"

#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QDomDocument>
#include <QFile>
#include <QKeySequence>
#include <QMenuBar>
#include <QSet>

#include <map>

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

// What every start reads stays in the subset read in one pass over its
// bytes: a file that falls out of it is still read, by the slower stream
// reader, and the start pays for it unseen.
TEST_F(ShippedDefinitions, the_definitions_read_at_start_are_in_the_plain_subset)
{
    for (const char* file : {"actions.xml", "default_menu_bar.xml", "default_tool_bar.xml", "drawing_tool_bar.xml",
                             "scene_tool_bar.xml", "bone_tool_bar.xml", "fx_tool_bar.xml"}) {
        QFile definitions(QStringLiteral(CVN_SOURCE_ROOT "/Resources/") + QLatin1String(file));
        ASSERT_TRUE(definitions.open(QIODevice::ReadOnly)) << file;
        EXPECT_TRUE(UT_XmlReader::IsPlainlyWellFormed(definitions.readAll())) << file;
    }
}

namespace {

bool ForThisPlatform(const QDomElement& element)
{
    const QString platform = element.attribute(QStringLiteral("platform"));
    return platform.isEmpty() || platform == QLatin1String("macos");
}

// The menu against its element as Qt's document model reads the file: each
// command (by id, with the shortcut and toggling actions.xml gives it, read
// the same way), separator and sub-menu (by title) in order.
void ExpectMenuAsDefined(const QMenu* menu, const QDomElement& definition,
                         const std::map<QString, QDomElement>& actionsById, const std::string& where)
{
    const QList<QAction*> items = menu->actions();
    int at = 0;
    for (QDomElement child = definition.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (!ForThisPlatform(child))
            continue;
        const std::string here = where + " > " + child.tagName().toStdString() + " " + std::to_string(at);
        ASSERT_LT(at, items.size()) << here;
        const QAction* item = items.at(at++);
        if (child.tagName() == QLatin1String("separator")) {
            EXPECT_TRUE(item->isSeparator()) << here;
        } else if (child.tagName() == QLatin1String("menu")) {
            ASSERT_NE(item->menu(), nullptr) << here;
            EXPECT_EQ(item->text(), child.attribute(QStringLiteral("text"))) << here;
            ExpectMenuAsDefined(item->menu(), child, actionsById, here + " " + item->text().toStdString());
        } else {
            const QString id = child.attribute(QStringLiteral("action"));
            ASSERT_TRUE(actionsById.count(id)) << here << " " << id.toStdString();
            const QDomElement action = actionsById.at(id);
            EXPECT_EQ(item->objectName(), id) << here;
            EXPECT_EQ(item->shortcut(), QKeySequence(action.attribute(QStringLiteral("accel")), QKeySequence::PortableText))
                << here << " " << id.toStdString();
            EXPECT_EQ(item->isCheckable(), action.attribute(QStringLiteral("toggle")) == QLatin1String("true"))
                << here << " " << id.toStdString();
        }
    }
    EXPECT_EQ(at, items.size()) << where << ": items the file does not define";
}

QDomDocument ShippedDocument(const char* file)
{
    QFile bytes(QStringLiteral(CVN_SOURCE_ROOT "/Resources/") + QLatin1String(file));
    QDomDocument document;
    if (bytes.open(QIODevice::ReadOnly))
        document.setContent(&bytes);
    return document;
}

} // namespace

// Read in one pass without a document tree, the commands and the menu bar
// come out as the document model reads the same files.
TEST_F(ShippedDefinitions, the_commands_and_the_menu_bar_are_read_as_the_document_model_reads_them)
{
    RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), table, &parent);
    std::map<QString, QDomElement> actionsById;
    int defined = 0;
    const QDomDocument actions = ShippedDocument("actions.xml");
    ASSERT_FALSE(actions.isNull());
    const QDomNodeList actionElements = actions.elementsByTagName(QStringLiteral("action"));
    for (int i = 0; i < actionElements.size(); ++i) {
        const QDomElement action = actionElements.at(i).toElement();
        if (!ForThisPlatform(action) || !ForThisPlatform(action.parentNode().toElement()))
            continue;
        ++defined;
        const QString id = action.attribute(QStringLiteral("id"));
        actionsById[id] = action;
        const GUT_Action* made = table.GetAction(id);
        ASSERT_NE(made, nullptr) << id.toStdString();
        EXPECT_EQ(made->GetQAction()->shortcut(),
                  QKeySequence(action.attribute(QStringLiteral("accel")), QKeySequence::PortableText))
            << id.toStdString();
        // The shipped names are their own texts (no table renames them).
        EXPECT_EQ(made->GetQAction()->text(), action.attribute(QStringLiteral("text")).remove(QLatin1Char('&')))
            << id.toStdString();
    }
    EXPECT_GT(defined, 500);
    EXPECT_EQ(parent.findChildren<GUT_Action*>().size(), defined);

    QMenuBar bar;
    RM_GuiResource::tMenuBarMap menus;
    RM_GuiResource::RM_LoadMenus(UT_String("default_menu_bar.xml"), table, &bar, &menus);
    const QDomDocument menuBar = ShippedDocument("default_menu_bar.xml");
    int tops = 0;
    for (QDomElement top = menuBar.documentElement().firstChildElement(); !top.isNull();
         top = top.nextSiblingElement()) {
        if (!ForThisPlatform(top))
            continue;
        ++tops;
        const QString title = top.attribute(QStringLiteral("text"));
        ASSERT_TRUE(menus.count(UT_String(title))) << title.toStdString();
        ExpectMenuAsDefined(menus.at(UT_String(title)).second, top, actionsById, title.toStdString());
    }
    EXPECT_EQ(int(menus.size()), tops);
}
