/*
 * Feeds small XML texts to the menu definition loader and compares either the error it raises or
 * the menus it builds. Menu elements refer to actions by id, so the fixture fills the action table
 * before a test body runs. Load then writes a menu file, runs the loader on it and gives back the
 * error text, empty on success. Failures are rows of a table run through one parameterised test,
 * while the other tests look into the bar, widget or pop-up that received the menus and into the
 * map from title to menu.
 */
#include "GUI/Resources/Loaders/tests/DefinitionsTestSupport.h"
#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"

#include <QAction>
#include <QMenuBar>
#include <QWidget>

#include <memory>

namespace {

class MenuFileTest : public DefinitionsTest
{
protected:
    void SetUp() override
    {
        DefinitionsTest::SetUp();
        // The only action in this file, so a menu element naming another id, such as editUndo
        // below, counts as undefined.
        Write("actions.xml", "<action-def><mode id='global'><category text='Edit'>"
                             "<action id='editCopy' text='Copy' slot='OnCopy()' accel='Ctrl+C'/>"
                             "</category></mode></action-def>");
        RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), table, &parent);
    }
    std::string Load(const QByteArray& text, QWidget* into, RM_GuiResource::tMenuBarMap* menus)
    {
        Write("menus.xml", text);
        return ErrorOf([&] { RM_GuiResource::RM_LoadMenus(UT_String("menus.xml"), table, into, menus); });
    }
    // The texts in menu order, with "-" for a separator, so one list comparison checks order,
    // count and kind together.
    static QStringList Texts(const QWidget* widget)
    {
        QStringList texts;
        for (const QAction* action : widget->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }

    QMenuBar bar;
    // Holds plain pointers to menus whose Qt parent is the widget they were loaded into, so an
    // entry is good only while that widget lives.
    RM_GuiResource::tMenuBarMap menus;
};

struct MenuErrorCase
{
    const char* name;
    QByteArray file;
    // An empty message marks a file that must load without error.
    const char* message;
};

// Some rows pin the order of checks. An element with neither slot nor text reports the slot, so
// the slot is looked at first. In rejected_elements a root separator and an unknown tag would both
// be errors, but their platform drops them before the tag is judged.
const MenuErrorCase kMenuErrorCases[] = {
    {"not_xml", "<menu-def", "error while parsing menu definition file, the file ends before its document does at line 1 in \"{file}\""},
    {"wrong_root", "<menus/>", "error while parsing menu definition file, invalid root element"},
    {"separator_under_root", "<menu-def><separator/></menu-def>",
     "error while parsing menu definition file, invalid element"},
    {"top_menu_without_text", "<menu-def><menu/></menu-def>", "menu with no text"},
    {"sub_menu_without_text", "<menu-def><menu text='File'><menu/></menu></menu-def>", "menu with no text"},
    {"undefined_action", "<menu-def><menu text='Edit'><element action='editUndo'/></menu></menu-def>",
     "menu element with undefined action \"editUndo\""},
    {"direct_item_slot_first", "<menu-def><menu text='Edit'><element/></menu></menu-def>", "action with no slot"},
    {"direct_item_without_text", "<menu-def><menu text='Edit'><element slot='X()'/></menu></menu-def>",
     "action with no text"},
    {"foreign_element", "<menu-def><menu text='Edit'><toolbar/></menu></menu-def>",
     "error while parsing menu definition file, invalid element"},
    {"rejected_elements", "<menu-def><separator platform='windows'/><menu text='E'><bad platform='x'/></menu></menu-def>",
     ""},
};

class MenuFileErrors : public MenuFileTest, public ::testing::WithParamInterface<MenuErrorCase>
{};

} // namespace

TEST_P(MenuFileErrors, raise)
{
    EXPECT_EQ(Load(GetParam().file, &bar, &menus), Expected(GetParam().message, "menus.xml"));
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, MenuFileErrors, ::testing::ValuesIn(kMenuErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuFileTest, a_missing_file_cannot_be_opened)
{
    EXPECT_EQ(ErrorOf([&] { RM_GuiResource::RM_LoadMenus(UT_String("none.xml"), table, &bar, &menus); }),
              "cannot open menu definition file");
}

TEST_F(MenuFileTest, without_parent_and_map_only_the_top_level_is_checked)
{
    EXPECT_EQ(Load("<menu-def><separator/></menu-def>", nullptr, nullptr),
              "error while parsing menu definition file, invalid element");
    // The same text raises "menu with no text" when a bar and a map are given; with neither, the
    // top menu's content is not examined.
    EXPECT_EQ(Load("<menu-def><menu/></menu-def>", nullptr, nullptr), "");
}

TEST_F(MenuFileTest, menus_are_built_into_the_bar_and_the_map)
{
    // An entry from before the load must be gone afterwards, which the size of 1 below proves.
    menus[UT_String("stale")] = {1, nullptr};
    ASSERT_EQ(Load("<menu-def><menu text='&amp;Edit'>"
                   "<element action='editCopy'/><separator/>"
                   "<element text='Paste' slot='OnPaste()' target='qApp' accel='Ctrl+V' id='42'/>"
                   "<menu text='More' id='7'><element action='editCopy'/></menu><menu text='Auto'/>"
                   "</menu></menu-def>",
                   &bar, &menus),
              "");
    ASSERT_EQ(menus.size(), 1u);
    // The key keeps the ampersand of the title. The pair holds the item id first and the menu
    // second.
    const RM_GuiResource::tMenuBarElem& edit = menus.at(UT_String("&Edit"));
    ASSERT_NE(edit.second, nullptr);
    EXPECT_EQ(Texts(&bar), QStringList{"&Edit"});
    EXPECT_EQ(GUT_MenuItemId::ItemId(bar.actions().at(0)), edit.first);
    EXPECT_EQ(edit.second->parent(), &bar);
    // The shortcut follows the text after a tab in the directly defined item, while the item made
    // from an action shows its text alone.
    EXPECT_EQ(Texts(edit.second), (QStringList{"Copy", "-", "Paste\tCtrl+V", "More", "Auto"}));
    EXPECT_EQ(GUT_MenuItemId::ItemId(edit.second->actions().at(2)), 42);
    EXPECT_EQ(GUT_MenuItemId::ItemId(edit.second->actions().at(3)), 7);
    // A menu without an id gets a generated one below -1, so it cannot be mistaken for an id from
    // the file such as 42 or 7.
    EXPECT_LT(GUT_MenuItemId::ItemId(edit.second->actions().at(4)), -1);
    // The menu shows the table's own QAction rather than a copy, so a change to the action shows
    // in the menu too.
    EXPECT_EQ(edit.second->actions().at(0), table.GetAction("editCopy")->GetQAction());
}

TEST_F(MenuFileTest, a_plain_widget_parent_only_owns_the_menus)
{
    QWidget owner;
    ASSERT_EQ(Load("<menu-def><menu text='View'/></menu-def>", &owner, &menus), "");
    // The widget becomes the parent of the menu but gets no action for it, unlike a menu bar.
    EXPECT_TRUE(owner.actions().isEmpty());
    EXPECT_EQ(menus.at(UT_String("View")).second->parent(), &owner);
}

TEST_F(MenuFileTest, two_menus_of_one_title_are_built_and_the_map_holds_the_second)
{
    ASSERT_EQ(Load("<menu-def><menu text='Edit'/><menu text='Edit'><separator/></menu></menu-def>", &bar, &menus), "");
    EXPECT_EQ(bar.actions().size(), 2);
    // The first menu is empty and the second has one separator, so a count of 1 tells which of
    // them the map kept.
    EXPECT_EQ(menus.at(UT_String("Edit")).second->actions().size(), 1);
}

TEST_F(MenuFileTest, menus_go_into_a_pop_up_menu_as_sub_menus)
{
    GUT_PopupMenu popup(nullptr, "popup");
    ASSERT_EQ(Load("<menu-def><menu text='Canvas'/></menu-def>", &popup, &menus), "");
    EXPECT_EQ(Texts(&popup), QStringList{"Canvas"});
    // The lookup by title must return the very menu object that the map holds.
    EXPECT_EQ(GUT_PopupMenu::FindItem(&popup, "Canvas"), menus.at(UT_String("Canvas")).second);
}
