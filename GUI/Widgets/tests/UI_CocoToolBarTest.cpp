/*
 * Tests the window tool bar from the list of allowed actions to the items on screen. Actions are
 * registered with the bar, Create() builds the native tool bar and AddToWindow() installs it with
 * a delegate, which turns identifiers into push, toggle or menu items. From then on validate()
 * carries state from the actions to the items, and clicks travel back to the actions through the
 * event loop. The fixture redirects preferences and resources to a temporary folder, because the
 * arrangement is stored and icons are read from files.
 */
#include "GUI/Widgets/UI_CocoToolBar.h"
#include "GUI/Widgets/UI_CocoToolBarItems.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/tests/ToolBarTestObjects.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/CvnTimerTurn.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QWhatsThis>
#include <gtest/gtest.h>

namespace {

// Returns void because ASSERT_TRUE needs a void function. A failure here leaves this helper, but
// the calling test goes on.
void WritePicture(const QString& path, QColor color, int width, int height)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path));
}

// Draws the icon at one size and converts the result to a fixed format, so the tests can compare
// single pixels with qRgba values.
QImage Member(const QIcon& icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The preferences instance is shared by the whole process, so it is dropped on both sides of a
// test. Otherwise an arrangement held by it could reach the next test.
class CocoToolBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLPR_Store::SetFoldersForTesting(temp.file("user").toStdString(), temp.file("system").toStdString());
        PLT_Bundle::SetResourceFolder(temp.file("Resources").toStdU16String());
        // Deleted after the folders are set, so that the next instance is created with the
        // temporary store in place.
        PR_Preferences::DeleteInstance();
    }
    void TearDown() override
    {
        // Goes before the folders are reset, so that no instance made during the test outlives its
        // temporary store.
        PR_Preferences::DeleteInstance();
        PLT_Bundle::SetResourceFolder(u"");
        PLPR_Store::SetFoldersForTesting("", "");
    }
    QString resource(const QString& name) const { return temp.file("Resources/" + name); }

    CvnTestTemp temp;
};

// A bridge over four tools: a push item, a toggle item and a group of two.
struct Bridge
{
    // Order matters here: the bar is destroyed first and can still take its tool bar off the
    // living window, and the tools go last because the bar holds pointers to their actions.
    std::vector<std::unique_ptr<Tool>> tools = MakeTools(4, "bridgeTool");
    QMainWindow window;
    UI_CocoToolBar bar{nullptr, "bar"};

    explicit Bridge(const std::vector<std::string>& defaults = {"bridgeTool0", "bridgeTool1", "group"})
    {
        // Has to come before AddAllowedAction, which records a second icon name for a toggle
        // action.
        tools[1]->action->setToggleAction(true);
        bar.AddAllowedAction(tools[0]->get(), UT_String("Push"));
        bar.AddAllowedAction(tools[1]->get(), UT_String());
        bar.AddAllowedActionPopup("group", UT_String("Group"), {tools[2]->get(), tools[3]->get()});
        bar.setDefaultActions(defaults);
        // Create() follows the registrations and the defaults because it builds the bar from them,
        // and precedes AddToWindow(), which does nothing on a bar not yet created.
        bar.Create(UT_String("Main"));
        bar.AddToWindow(&window);
    }
    // The index follows the arrangement: with the default list 0 is the push item, 1 the toggle
    // item and 2 the group. An index past the end throws.
    UI_CocoToolBarItem* item(int index) const { return bar.NativeToolbar()->items().at(std::size_t(index)); }
};

} // namespace

TEST_F(CocoToolBarTest, the_kind_of_item_follows_the_allowed_item)
{
    std::vector<std::unique_ptr<Tool>> tools = MakeTools(5, "kindTool");
    tools[1]->action->setToggleAction(true);
    UI_CocoToolBar bar(nullptr, "kinds");
    bar.AddAllowedAction(tools[0]->get(), UT_String());
    bar.AddAllowedAction(tools[1]->get(), UT_String());
    bar.AddAllowedActionPopup("matching", UT_String(), {tools[2]->get(), tools[3]->get()});
    bar.AddAllowedActionPopup("mismatched", UT_String(), {tools[2]->get(), tools[4]->get()});
    // A group whose icon count differs from its action count.
    const_cast<UI_CocoToolBar::Action&>(*bar.FindItemByIdetifier("mismatched")).iconNames.pop_back();
    bar.Create(UT_String("Kinds"));
    UI_CocoToolBarDelegate delegate(&bar);

    const struct
    {
        const char* name;
        const char* id;
        bool made;
        std::size_t images;
        bool popUp;
    } rows[] = {
        {"one plain action makes a push item", "kindTool0", true, 1, false},
        {"one toggle action makes a toggle item", "kindTool1", true, 2, false},
        {"a group with matching icons makes a menu button", "matching", true, 2, true},
        {"a group whose icon count differs makes nothing", "mismatched", false, 0, false},
        {"an unknown identifier makes nothing", "nobody", false, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The test owns the item it asks the delegate for, hence the unique pointer. Expected
        // image counts are one for a push item, an off and an on image for a toggle, and one per
        // member for a group.
        std::unique_ptr<UI_CocoToolBarItem> item(
            delegate.itemForItemIdentifier(nullptr, bar.Identifier().ToQString() + "." + row.id, true));
        ASSERT_EQ(item != nullptr, row.made);
        if (!item)
            continue;
        EXPECT_EQ(item->images()->size(), row.images);
        EXPECT_EQ(qobject_cast<UI_PopUpButton*>(item->view()) != nullptr, row.popUp);
        EXPECT_EQ(item->minSize(), QSize(32, 32));
    }
}

TEST_F(CocoToolBarTest, identifiers_are_the_prefix_the_name_and_the_item_ids)
{
    // Four of the six names are standard elements, which get system identifiers without the bar's
    // prefix.
    Bridge bridge({"separator", "bridgeTool0", "space", "flexible_space", "customize", "group"});
    EXPECT_EQ(bridge.bar.Identifier(), UT_String("org.celvane.Main"));
    UI_CocoToolBarDelegate delegate(&bridge.bar);
    EXPECT_EQ(delegate.toolbarDefaultItemIdentifiers(),
              (QStringList{"NSToolbarSeparatorItem", "org.celvane.Main.bridgeTool0", "NSToolbarSpaceItem",
                           "NSToolbarFlexibleSpaceItem", "NSToolbarCustomizeToolbarItem", "org.celvane.Main.group"}));
    const QStringList allowed = delegate.toolbarAllowedItemIdentifiers();
    // The four standard elements come first, followed by the three registered items in the order
    // they were added: 4 + 3 = 7.
    ASSERT_EQ(allowed.size(), 7);
    EXPECT_EQ(allowed.mid(4), (QStringList{"org.celvane.Main.bridgeTool0", "org.celvane.Main.bridgeTool1",
                                           "org.celvane.Main.group"}));
    // Six identifiers are in the arrangement, but only the push item and the group are counted as
    // items; the separator, the spaces and the customize entry are not.
    EXPECT_EQ(bridge.bar.NativeToolbar()->items().size(), 2u);
}

TEST_F(CocoToolBarTest, an_item_is_found_by_full_identifier_by_dotted_id_and_by_bare_id)
{
    Bridge bridge;
    const struct
    {
        const char* identifier;
        const char* found;
    } rows[] = {
        {"org.celvane.Main.group", "group"},
        {".group", "group"},
        {"group", "group"},
        {"org.other.Main.group", nullptr},
        {"org.celvane.Main.nothing", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.identifier);
        const UI_CocoToolBar::Action* item = bridge.bar.FindItemByIdetifier(QString::fromLatin1(row.identifier));
        if (!row.found) {
            EXPECT_EQ(item, nullptr);
        } else {
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->itemId, row.found);
        }
    }
}

TEST_F(CocoToolBarTest, allowed_items_keep_their_address_as_more_are_added)
{
    auto tools = MakeTools(40, "stableTool");
    UI_CocoToolBar bar(nullptr, "stable");
    bar.AddAllowedAction(tools[0]->get(), UT_String());
    // The pointer is taken after the first addition and compared after 39 more. Storage that moves
    // its elements when it grows would leave such pointers dangling.
    const UI_CocoToolBar::Action* first = bar.FindItemByIdetifier("stableTool0");
    for (int i = 1; i < 40; ++i)
        bar.AddAllowedAction(tools[std::size_t(i)]->get(), UT_String());
    EXPECT_EQ(bar.FindItemByIdetifier("stableTool0"), first);
}

TEST_F(CocoToolBarTest, a_toggle_action_without_toggle_icon_gets_an_empty_second_name_and_the_toggled_flavour)
{
    Tool tool("toggleNoIcon");
    tool->setToggleAction(true);
    tool->SetIconName(UT_String("icons/toggle_only.png"), UT_String());
    WritePicture(resource("icons/toggle_only.png"), Qt::white, 32, 32);
    UI_CocoToolBar bar(nullptr, "toggle");
    bar.AddAllowedAction(tool.get(), UT_String());
    const UI_CocoToolBar::Action* item = bar.FindItemByIdetifier("toggleNoIcon");
    ASSERT_EQ(item->iconNames.size(), 2u);
    // An empty second name means that the action has no toggle icon of its own. The item then uses
    // the toggled flavour of the first icon as its on image, as the cache keys below confirm.
    EXPECT_TRUE(item->iconNames[1].empty());
    UI_CocoToolBarDelegate delegate(&bar);
    std::unique_ptr<UI_CocoToolBarItem> made(delegate.CreateToggleToolbarItem(*item, "toggleNoIcon"));
    EXPECT_EQ(made->images()->at(1).cacheKey(),
              UI_CocoToolBar::LoadIconRef(UT_String("icons/toggle_only.png"), true).cacheKey());
}

TEST_F(CocoToolBarTest, validation_follows_the_actions)
{
    Bridge bridge;
    UI_CocoToolBarItem* push = bridge.item(0);
    UI_CocoToolBarItem* toggle = bridge.item(1);
    UI_CocoToolBarItem* group = bridge.item(2);
    auto& tools = bridge.tools;
    auto* button = qobject_cast<UI_PopUpButton*>(group->view());
    ASSERT_NE(button, nullptr);

    // A modal dialog disables every item; the next validation after it
    // closes restores them.
    {
        // The dialog is closed by the end of this block; the items stay disabled until validate()
        // runs again.
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        bridge.bar.validate();
        EXPECT_FALSE(push->isEnabled());
        EXPECT_FALSE(toggle->isEnabled());
        EXPECT_FALSE(group->isEnabled());
    }
    bridge.bar.validate();
    EXPECT_TRUE(push->isEnabled());
    EXPECT_TRUE(group->isEnabled());

    // No member checked keeps the first icon; two checked show the last.
    EXPECT_EQ(group->image().cacheKey(), group->images()->at(0).cacheKey());
    EXPECT_EQ(button->currentIndex(), 0);
    // Members count from 0 here, so with both checked the last one, index 1, wins. The icon, the
    // current member and the button's index have to agree.
    tools[2]->receiver.check = true;
    tools[3]->receiver.check = true;
    bridge.bar.validate();
    EXPECT_EQ(group->current(), 1u);
    EXPECT_EQ(group->image().cacheKey(), group->images()->at(1).cacheKey());
    EXPECT_EQ(button->currentIndex(), 1);
    tools[2]->receiver.check = false;
    tools[3]->receiver.check = false;
    bridge.bar.validate();
    EXPECT_EQ(group->current(), 1u) << "keeps the member last shown";

    // The toggle item shows its on image while checked.
    tools[1]->receiver.check = true;
    bridge.bar.validate();
    EXPECT_TRUE(toggle->toggleOn());
    EXPECT_EQ(toggle->image().cacheKey(), toggle->images()->at(1).cacheKey());

    // Push and toggle items take a changed text; groups keep theirs.
    for (int i : {0, 1, 2, 3})
        tools[std::size_t(i)]->receiver.text = UT_String("Renamed");
    bridge.bar.validate();
    EXPECT_EQ(push->label(), QStringLiteral("Renamed"));
    EXPECT_EQ(push->paletteLabel(), QStringLiteral("Renamed"));
    EXPECT_EQ(toggle->label(), QStringLiteral("Renamed"));
    EXPECT_EQ(group->label(), QStringLiteral("Group"));

    // All members of a group disabled disable it.
    tools[2]->receiver.enable = false;
    // Both members have to be off for this check. The state must reach the item and also the
    // button inside it, which is a widget of its own.
    tools[3]->receiver.enable = false;
    bridge.bar.validate();
    EXPECT_FALSE(group->isEnabled());
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(CocoToolBarTest, a_click_runs_the_action_from_the_event_loop_and_not_in_whats_this_mode)
{
    Bridge bridge;
    UI_CocoToolBarItem* group = bridge.item(2);
    bridge.item(0)->trigger();
    EXPECT_EQ(bridge.tools[0]->receiver.runs, 0) << "not before the event loop";
    // Triggering only queues the action; this call runs the waiting timer and with it the action.
    CvnRunTimersStartedBefore(0);
    EXPECT_EQ(bridge.tools[0]->receiver.runs, 1);

    group->buttonTrigger(2); // entry 0 is the pull-down's title
    // The two triggers count differently. The button's entries include the title, so 2 means
    // member 1, tools[3], while the menu counts members from 0, so 0 means tools[2]. The title and
    // the absent entry 7 run nothing, which leaves one run each.
    group->menuTrigger(0);
    group->buttonTrigger(0);
    group->menuTrigger(7);
    CvnRunTimersStartedBefore(0);
    EXPECT_EQ(bridge.tools[3]->receiver.runs, 1);
    EXPECT_EQ(bridge.tools[2]->receiver.runs, 1);

    // Showing the help ends What's This mode.
    QWhatsThis::enterWhatsThisMode();
    bridge.item(0)->trigger();
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    // The first trigger ended the mode, so it has to be entered again for the group. Pending
    // timers are run before the counts are read, since a wrongly queued action would otherwise go
    // unnoticed.
    QWhatsThis::enterWhatsThisMode();
    group->menuTrigger(0);
    CvnRunTimersStartedBefore(0);
    QWhatsThis::leaveWhatsThisMode();
    QWhatsThis::hideText();
    EXPECT_EQ(bridge.tools[0]->receiver.runs, 1);
    EXPECT_EQ(bridge.tools[2]->receiver.runs, 1);
}

TEST_F(CocoToolBarTest, icon_references_are_cached_per_name_and_flavour)
{
    WritePicture(resource("icons/cached.png"), Qt::red, 32, 32);
    const QIcon first = UI_CocoToolBar::LoadIconRef(UT_String("icons/cached.png"), false);
    EXPECT_EQ(UI_CocoToolBar::LoadIconRef(UT_String("icons/cached.png"), false).cacheKey(), first.cacheKey());
    const QIcon toggled = UI_CocoToolBar::LoadIconRef(UT_String("icons/cached.png"), true);
    // The flavours need separate cache entries, or the toggled picture would replace the plain one
    // for the same name.
    EXPECT_NE(toggled.cacheKey(), first.cacheKey());
    EXPECT_EQ(UI_CocoToolBar::LoadIconRef(UT_String("icons/cached.png"), true).cacheKey(), toggled.cacheKey());
    // Without the background picture the toggled flavour is darkened.
    EXPECT_EQ(Member(toggled, 32).pixel(5, 5), qRgba(127, 0, 0, 255));
    EXPECT_EQ(Member(first, 32).pixel(5, 5), qRgba(255, 0, 0, 255));
}

TEST_F(CocoToolBarTest, icon_members_are_32_and_16_pixels)
{
    WritePicture(resource("icons/small24.png"), Qt::blue, 24, 24);
    WritePicture(resource("icons/large48.png"), Qt::green, 48, 48);
    const QIcon small = UI_CocoToolBar::LoadIconRef(UT_String("icons/small24.png"), false);
    // A picture smaller than the member is not enlarged. The 24 pixel picture fills 0 to 23 from
    // the top left corner, so (23, 23) is its last pixel and (24, 24) is already clear.
    const QImage small32 = Member(small, 32);
    ASSERT_EQ(small32.size(), QSize(32, 32));
    EXPECT_EQ(small32.pixel(0, 0), qRgba(0, 0, 255, 255));
    EXPECT_EQ(small32.pixel(23, 23), qRgba(0, 0, 255, 255));
    EXPECT_EQ(qAlpha(small32.pixel(24, 24)), 0) << "the rest is transparent";
    EXPECT_EQ(qAlpha(small32.pixel(31, 0)), 0);

    // A picture larger than the member is scaled: the 48 pixel one still has its colour at (31,
    // 31) and also yields a full 16 pixel member.
    const QIcon large = UI_CocoToolBar::LoadIconRef(UT_String("icons/large48.png"), false);
    EXPECT_EQ(Member(large, 32).size(), QSize(32, 32));
    EXPECT_EQ(Member(large, 32).pixel(31, 31), qRgba(0, 255, 0, 255)) << "scaled down, not cut";
    EXPECT_EQ(Member(large, 16).size(), QSize(16, 16));

    const QIcon missing = UI_CocoToolBar::LoadIconRef(UT_String("icons/missing.png"), false);
    EXPECT_EQ(qAlpha(Member(missing, 32).pixel(10, 10)), 0) << "a missing picture is fully transparent";
}

TEST_F(CocoToolBarTest, small_size_mode_resizes_the_items_to_24)
{
    Bridge bridge;
    QV_NSToolbar* toolbar = bridge.bar.NativeToolbar();
    toolbar->setSizeMode(QV_NSToolbar::NSToolbarSizeModeSmall);
    for (UI_CocoToolBarItem* item : toolbar->items()) {
        // Both sizes have to change, since the item's minimum and its view are set separately.
        EXPECT_EQ(item->minSize(), QSize(24, 24));
        EXPECT_EQ(item->view()->size(), QSize(24, 24));
    }
    // Setting the same list again makes the items anew, which shows that the small size belongs to
    // the tool bar and not just to the items present at the switch.
    toolbar->setItemIdentifiers(toolbar->itemIdentifiers());
    EXPECT_EQ(toolbar->items().front()->view()->size(), QSize(24, 24)) << "later items are made small too";
}

TEST_F(CocoToolBarTest, the_tool_bar_sits_at_the_top_and_its_commands_show_and_hide_it)
{
    Bridge bridge;
    QV_NSToolbar* toolbar = bridge.bar.NativeToolbar();
    EXPECT_EQ(bridge.window.toolBarArea(toolbar), Qt::TopToolBarArea);
    EXPECT_FALSE(toolbar->isMovable());
    // Qt sends this event to ask whether a widget has help to offer. The window must accept it, so
    // that the help cursor is not refused over parts without help text.
    QEvent query(QEvent::QueryWhatsThis);
    EXPECT_TRUE(QCoreApplication::sendEvent(&bridge.window, &query)) << "What's This over the whole window";
    EXPECT_TRUE(bridge.window.testAttribute(Qt::WA_CustomWhatsThis));

    GUT_CmdUI shown;
    bridge.bar.OnUpdateShowHideToolbar(&shown);
    EXPECT_TRUE(shown.IsEnabled());
    EXPECT_TRUE(shown.IsChecked());
    // The command reports a check for the tool bar's state but not for menus, where the changing
    // text already tells it.
    EXPECT_FALSE(shown.IsCheckedInMenus());
    EXPECT_EQ(shown.GetText(), UT_String("Hide Toolbar"));
    bridge.bar.OnShowHideToolbar();
    GUT_CmdUI hidden;
    bridge.bar.OnUpdateShowHideToolbar(&hidden);
    EXPECT_EQ(hidden.GetText(), UT_String("Show Toolbar"));
    EXPECT_FALSE(hidden.IsChecked());

    GUT_CmdUI customize;
    bridge.bar.OnUpdateCustomizeToolbar(&customize);
    EXPECT_TRUE(customize.IsEnabled());
    // The window is shown before customizing starts. While the palette is open the command is
    // disabled, so it cannot be started twice.
    bridge.window.show();
    bridge.bar.OnCustomizeToolbar();
    GUT_CmdUI running;
    bridge.bar.OnUpdateCustomizeToolbar(&running);
    EXPECT_FALSE(running.IsEnabled());
    // The palette lists its items by the names a user knows.
    auto* list = toolbar->customizationPalette()->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    QStringList labels;
    for (int i = 0; i < list->count(); ++i)
        labels << list->item(i)->text();
    for (const char* name : {"Separator", "Space", "Flexible Space"})
        EXPECT_TRUE(labels.contains(name)) << name << " in " << labels.join(", ").toStdString();
    // A system identifier among the labels would mean that an element lacks a readable name.
    EXPECT_TRUE(labels.filter("NSToolbar").isEmpty()) << labels.join(", ").toStdString();
    toolbar->customizationPalette()->close();
}

TEST_F(CocoToolBarTest, before_create_nothing_happens_and_both_commands_are_disabled)
{
    UI_CocoToolBar bar(nullptr, "uncreated");
    QMainWindow window;
    bar.AddToWindow(&window);
    bar.validate();
    bar.OnShowHideToolbar();
    bar.OnCustomizeToolbar();
    GUT_CmdUI show;
    // Enabled beforehand, so that the checks below prove that the update call itself disables the
    // command.
    show.SetEnabled(true);
    bar.OnUpdateShowHideToolbar(&show);
    GUT_CmdUI customize;
    customize.SetEnabled(true);
    bar.OnUpdateCustomizeToolbar(&customize);
    EXPECT_FALSE(show.IsEnabled());
    EXPECT_FALSE(customize.IsEnabled());
    EXPECT_TRUE(window.findChildren<QToolBar*>().isEmpty());

    // A plain widget has no tool bar areas, so the bar is created but not installed.
    QWidget plain;
    Bridge bridge;
    UI_CocoToolBar other(nullptr, "plain");
    other.Create(UT_String("Plain"));
    other.AddToWindow(&plain);
    EXPECT_EQ(other.NativeToolbar()->delegate(), nullptr) << "no main window, no delegate";
}

TEST_F(CocoToolBarTest, the_arrangement_is_kept_under_the_identifier)
{
    {
        Bridge bridge;
        // This list differs from the defaults that the second bridge passes in, so finding it
        // again proves that the stored arrangement takes precedence over them.
        bridge.bar.NativeToolbar()->setItemIdentifiers({"org.celvane.Main.group", "NSToolbarSeparatorItem"});
    }
    Bridge again;
    EXPECT_EQ(again.bar.NativeToolbar()->itemIdentifiers(),
              (QStringList{"org.celvane.Main.group", "NSToolbarSeparatorItem"}));
}

TEST_F(CocoToolBarTest, destroying_the_bridge_takes_its_tool_bar_off_the_window)
{
    QMainWindow window;
    {
        UI_CocoToolBar bar(nullptr, "gone");
        bar.Create(UT_String("Gone"));
        bar.AddToWindow(&window);
        // Confirms that the tool bar was installed, without which the empty result after the block
        // would prove nothing.
        EXPECT_EQ(window.findChildren<QV_NSToolbar*>().size(), 1);
    }
    // The window outlives the bar here, so a tool bar left on it would go on referring to a bridge
    // that no longer exists.
    EXPECT_TRUE(window.findChildren<QV_NSToolbar*>().isEmpty());
}
