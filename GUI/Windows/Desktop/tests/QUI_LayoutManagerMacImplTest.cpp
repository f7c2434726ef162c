/*
 * Checks the layout manager on a real QMainWindow, with preferences, resources and configuration
 * flags moved to temporary, test-owned ones. The fixture registers a handful of commands, writes
 * small tool bar definition files and calls Init, but leaves LoadToolBars to the tests, because
 * flags have to be set before the tool bars are built from them. Tests then drive the manager
 * through its public calls and look at the resulting palettes, menu, docks, window geometry and
 * stored bytes. Services, flags, preferences and the lists of hidden tools are process-wide, so
 * what a test changes there has to be undone before the next one.
 */
#include "GUI/Windows/Desktop/QUI_LayoutManagerMacImpl.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"
#include "GUI/Widgets/UI_CocoToolBar.h"
#include "GUI/Widgets/UI_CocoToolBarItems.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/GUT_DockWidget.h"
#include "GUI/Windows/GUT_ToolBar.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/Windows/QUI_Window.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/Persistence/CvnNullDocument.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include <QDataStream>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Makes itself the process-wide services object for as long as it lives and withdraws on
// destruction. The answers come from plain pointers that it does not own, so a test can open or
// close the document halfway through by changing one field.
struct Application : QUI_AppServices
{
    Application() { QUI_AppServices::Install(this); }
    ~Application() override { QUI_AppServices::Install(nullptr); }
    UI_Accelerators* GetAccelerators() const override { return accelerators; }
    QUI_DocumentInterface* GetWorkingDoc() const override { return document; }
    QUI_LayoutManagerInterface* GetLayoutManager() const override { return manager; }

    UI_Accelerators* accelerators = nullptr;
    // Null stands for no open document. Tests that point it at the fixture's document set it back
    // to null at their end, since the document is destroyed before this object.
    QUI_DocumentInterface* document = nullptr;
    QUI_LayoutManagerInterface* manager = nullptr;
};

// Gives the menu a window order of one id. No test adds a window numbered 3, so the expected
// Window menu entries have no line for it.
class WindowOrder : public GUT_ConfigGUI
{
public:
    void GetWindowsMenuOrder(std::list<int>& order) override { order = {3}; }
    void GetToolBarsMenuOrder(std::list<UT_String>&) override {}
};

// SetUp turns each id into an action and an accelerator entry. The menu rows expect some of them
// by name, and the tool bar definitions refer to others, so an id renamed here has to be renamed
// there too.
const char* const kCommands[] = {"windowMinimize", "LoadDefaultLayout", "toggleSideDockPriority", "viewStatusBar",
                                 "pencil", "brush", "bone", "fx", "zoom", "layersShowHide"};

class MacLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folders are redirected before anything else is set up: tests store a main window
        // position, which must not end up in the real user's preferences.
        PLPR_Store::SetFoldersForTesting(temp.file("user").toStdString(), temp.file("system").toStdString());
        QDir().mkpath(temp.file("Resources"));
        PLT_Bundle::SetResourceFolder(temp.file("Resources").toStdU16String());
        // The flag tables are static, so a flag set by one test would outlast it. Both
        // configurations are therefore reset before they are installed, and again in TearDown.
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<GUT_ConfigGUI>::Install(std::make_unique<WindowOrder>());
        // Dropped once the folders are redirected, so that the next GetInstance makes a
        // preferences object after the change and not before it.
        PR_Preferences::DeleteInstance();

        for (const char* id : kCommands) {
            auto* action = new GUT_Action(QString::fromLatin1(id), QKeySequence(), nullptr, id);
            // The vector owns the action, while the accelerators get the raw pointer. Being
            // declared after the vector, the accelerators are destroyed first and do not outlive
            // the actions.
            actions.emplace_back(action);
            accelerators.Add(QString::fromLatin1(id), UI_Accelerators::eGlobal, QString(), QString(), action);
        }
        // Two top-level entries, a single tool and a group of two tools. A group takes one button,
        // hence the two buttons expected of the drawing palette, not three.
        WriteToolBar("drawing_tool_bar.xml", "drawing_toolbar", "<element action=\"pencil\"/>"
                                                                "<group_tool><element action=\"brush\"/>"
                                                                "<element action=\"pencil\"/></group_tool>");
        WriteToolBar("scene_tool_bar.xml", "scene_toolbar", "<element action=\"zoom\"/>");
        WriteToolBar("bone_tool_bar.xml", "bone_toolbar", "<element action=\"bone\"/>");
        WriteToolBar("fx_tool_bar.xml", "fx_toolbar", "<element action=\"fx\"/>");
        writeFile(temp.file("Resources/default_tool_bar.xml"),
                  "<toolbar-def><toolbar id=\"main\"><element action=\"zoom\"/></toolbar>"
                  "<toolbar id=\"default\"><element name=\"zoom\"/></toolbar></toolbar-def>");

        // The services can hand out the accelerators and the manager before Init runs, so a lookup
        // made during it already finds them.
        app.accelerators = &accelerators;
        app.manager = &manager;
        manager.Init(&window, UT_String(), QUI_Layout::eDocking);
    }
    void TearDown() override
    {
        // Comes first, while the flags, preferences and resource folder of the test are still in
        // place. It also runs after tests that never loaded tool bars or have already deleted
        // them, so deleting nothing has to work.
        manager.DeleteToolBars();
        PR_Preferences::DeleteInstance();
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigCore>::Reset();
        PLT_Bundle::SetResourceFolder(u"");
        PLPR_Store::SetFoldersForTesting("", "");
    }

    // Writes a definition file holding one tool bar. The id given here comes back as the object
    // name of the palette or docked tool bar built from it.
    void WriteToolBar(const char* file, const char* id, const char* items)
    {
        writeFile(temp.file(QStringLiteral("Resources/") + file),
                  QByteArray("<toolbar-def><toolbar id=\"") + id + "\">" + items + "</toolbar></toolbar-def>");
    }
    // Writes straight into the static table, so a change counts for code that reads the flag
    // afterwards. Call it before LoadToolBars or SetupFullScreen, whichever is to see it.
    static void SetCore(UT_ConfigCore::BoolConfig_t flag, bool on) { UT_Config<UT_ConfigCore>::_boolConfigs[flag] = on; }
    static void SetGui(GUT_ConfigGUI::BoolConfig_t flag, bool on) { UT_Config<GUT_ConfigGUI>::_boolConfigs[flag] = on; }

    // The menu as text: "-" for a separator, "[id] text" for a numbered item.
    static QStringList Entries(const QMenu& menu)
    {
        QStringList entries;
        for (QAction* action : menu.actions()) {
            // Separators and submenus are told apart first, then ids below -3, which are the
            // palettes' -4 to -7: id -5 gives "[-5] &Animation Tools". Everything else shows its
            // bare text, which for a command is its id, because SetUp uses the id as the text.
            if (action->isSeparator())
                entries << QStringLiteral("-");
            else if (action->menu())
                entries << QStringLiteral(">") + action->text();
            else if (GUT_MenuItemId::ItemId(action) < -3)
                entries << QStringLiteral("[%1] %2").arg(GUT_MenuItemId::ItemId(action)).arg(action->text());
            else
                entries << action->text();
        }
        return entries;
    }

    // The declaration order matters: members are destroyed in reverse, so the manager goes before
    // the window it works on, and the temporary folder goes last.
    CvnTestTemp temp;
    std::vector<std::unique_ptr<GUT_Action>> actions;
    UI_Accelerators accelerators;
    Application app;
    CvnNullDocument document;
    QMainWindow window;
    QUI_LayoutManagerMacImpl manager;
};

} // namespace

TEST_F(MacLayoutTest, the_workspace_file_is_cvn_mac_layouts_bin)
{
    EXPECT_EQ(manager.LayoutFileName(), UT_String("cvn_mac_layouts.bin"));
    EXPECT_EQ(manager.GetWindowParent(3), nullptr);
}

TEST_F(MacLayoutTest, native_tool_bars_are_four_palettes_and_the_main_tool_bar)
{
    manager.LoadToolBars();
    ASSERT_NE(manager.DrawingPalette(), nullptr);
    EXPECT_EQ(manager.DrawingPalette()->objectName(), QStringLiteral("drawing_toolbar"));
    EXPECT_EQ(manager.DrawingPalette()->Buttons().size(), 2u);
    EXPECT_NE(manager.AnimationPalette(), nullptr);
    EXPECT_NE(manager.BonePalette(), nullptr);
    EXPECT_NE(manager.EffectsPalette(), nullptr);
    ASSERT_NE(manager.MainToolBar(), nullptr);
    EXPECT_EQ(manager.MainToolBar()->objectName(), QStringLiteral("MainWindow carbon toolbar"));
    EXPECT_EQ(manager.MainToolBar()->Identifier(), UT_String("org.celvane.main"));
    EXPECT_EQ(window.toolBarArea(manager.MainToolBar()->NativeToolbar()), Qt::TopToolBarArea);
    // The two kinds of drawing tools exclude each other: with native tool bars the docked ones are
    // not built, and the other way round in the next test.
    EXPECT_EQ(manager.DrawingToolBar(), nullptr);

    manager.DeleteToolBars();
    EXPECT_EQ(manager.DrawingPalette(), nullptr);
    EXPECT_EQ(manager.EffectsPalette(), nullptr);
    EXPECT_EQ(manager.MainToolBar(), nullptr);
    // No event loop runs between the deletion and this check, so the main tool bar's widget must
    // be gone at once. With deleteLater it would still be among the window's children.
    EXPECT_TRUE(window.findChildren<QToolBar*>().isEmpty());
}

TEST_F(MacLayoutTest, without_native_tool_bars_two_docked_tool_bars_and_nothing_else)
{
    SetCore(UT_ConfigCore::eNativeToolBars, false);
    manager.LoadToolBars();
    EXPECT_EQ(manager.DrawingPalette(), nullptr);
    EXPECT_EQ(manager.MainToolBar(), nullptr);
    ASSERT_NE(manager.DrawingToolBar(), nullptr);
    ASSERT_NE(manager.SceneToolBar(), nullptr);
    EXPECT_EQ(manager.DrawingToolBar()->objectName(), QStringLiteral("drawing_toolbar"));
    // The manager never hears of this tool bar; only the window owns it. Its disappearance shows
    // that the deletion goes by type through the window's children, not just by the manager's own
    // pointers.
    new GUT_ToolBar(&window, "other");
    manager.DeleteToolBars();
    EXPECT_EQ(manager.DrawingToolBar(), nullptr);
    EXPECT_TRUE(window.findChildren<GUT_ToolBar*>().isEmpty()) << "every GUT_ToolBar of the window goes";

    GUT_CmdUI show;
    // Enabled beforehand, so that the disabled state checked below can only come from the handler,
    // which finds no main tool bar.
    show.SetEnabled(true);
    manager.OnUpdateShowHideToolbar(&show);
    EXPECT_FALSE(show.IsEnabled());
}

TEST_F(MacLayoutTest, the_window_menu_by_flags)
{
    const struct
    {
        const char* name;
        bool native, loadDefault, drawing, scene;
        QStringList entries;
    } rows[] = {
        {"native, single default-layout command", true, true, true, true,
         {"windowMinimize", "-", "LoadDefaultLayout", "-", "-", "[-4] &Drawing Tools", "[-5] &Animation Tools",
          "[-6] &Bone Tools", "[-7] &Effects", "-", "viewStatusBar", "-", "toggleSideDockPriority"}},
        {"native, workspace submenu", true, false, true, true,
         {"windowMinimize", "-", ">Workspaces", "-", "-", "[-4] &Drawing Tools", "[-5] &Animation Tools",
          "[-6] &Bone Tools", "[-7] &Effects", "-", "viewStatusBar", "-", "toggleSideDockPriority"}},
        {"docked tool bars: no palette section", false, true, true, true,
         {"windowMinimize", "-", "LoadDefaultLayout", "-", "-", "viewStatusBar", "-", "toggleSideDockPriority"}},
        {"bone and effects palettes alone: no palette section", true, true, false, false,
         {"windowMinimize", "-", "LoadDefaultLayout", "-", "-", "viewStatusBar", "-", "toggleSideDockPriority"}},
    };
    // Every row sets all four flags, so none carries over from the row before, and deletes its
    // tool bars so that the next LoadToolBars starts with none.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetCore(UT_ConfigCore::eNativeToolBars, row.native);
        // Whatever its name suggests, this flag decides here between the single LoadDefaultLayout
        // entry (on) and the Workspaces submenu (off).
        SetGui(GUT_ConfigGUI::eSaveWorkspaceAutomatically, row.loadDefault);
        // In the last row this flag and the next are both off and the palette section goes,
        // although the bone and effects flags stay on. The rows switch the two together, so they
        // do not show what one alone does.
        SetGui(GUT_ConfigGUI::eBool61, row.drawing);
        SetGui(GUT_ConfigGUI::eBool62, row.scene);
        manager.LoadToolBars();
        QMenu menu;
        manager.PopulateWindowMenu(&menu);
        EXPECT_EQ(Entries(menu), row.entries);
        manager.DeleteToolBars();
    }
}

TEST_F(MacLayoutTest, palette_items_are_enabled_with_a_document_and_checked_while_visible)
{
    manager.LoadToolBars();
    // Shown before a document exists, to prove that the check mark follows visibility and the
    // enabled state follows the document, independently of each other.
    manager.DrawingPalette()->OnShowToolBar();
    QMenu menu;
    manager.PopulateWindowMenu(&menu);
    QAction* drawing = GUT_MenuItemId::FindActionForId(&menu, -4);
    ASSERT_NE(drawing, nullptr);
    EXPECT_FALSE(drawing->isEnabled());
    EXPECT_TRUE(drawing->isChecked());
    EXPECT_FALSE(GUT_MenuItemId::FindActionForId(&menu, -5)->isChecked());

    app.document = &document;
    // Fills the same menu a second time. The item is then looked up again by id and not through
    // `drawing`, which belongs to the first filling.
    manager.PopulateWindowMenu(&menu);
    EXPECT_TRUE(GUT_MenuItemId::FindActionForId(&menu, -4)->isEnabled());

    // Activating an item toggles its palette: -5 was hidden and appears, -4 was shown and
    // disappears.
    manager.OnMenuWindowActivated(-5);
    EXPECT_TRUE(manager.AnimationPalette()->IsVisible());
    manager.OnMenuWindowActivated(-4);
    EXPECT_FALSE(manager.DrawingPalette()->IsVisible());
    // Just outside the palettes' range of -7 to -4. Nothing is checked afterwards; the call merely
    // has to return.
    manager.OnMenuWindowActivated(-3);
    app.document = nullptr;
}

TEST_F(MacLayoutTest, an_item_of_a_palette_that_was_not_built_does_nothing)
{
    SetGui(GUT_ConfigGUI::eBool62, false);
    manager.LoadToolBars();
    EXPECT_EQ(manager.AnimationPalette(), nullptr);
    manager.OnMenuWindowActivated(-5);
    QUI_Layout layout(7);
    manager.SaveOSSpeceficControlsState(layout);
    // The palette that was not built leaves no entry: drawing, bone and effects remain, three out
    // of four.
    EXPECT_EQ(layout.FloatingBarStates().size(), 3u);
}

TEST_F(MacLayoutTest, without_native_tool_bars_a_workspace_keeps_the_two_fixed_places)
{
    SetCore(UT_ConfigCore::eNativeToolBars, false);
    QUI_Layout layout(7);
    // LoadToolBars was not called, so these two entries cannot come from live tool bars; they are
    // fixed values.
    manager.SaveOSSpeceficControlsState(layout);
    ASSERT_EQ(layout.FloatingBarStates().size(), 2u);
    int x = 0, y = 0;
    bool visible = false;
    layout.GetFloatingBarState(UT_String("drawing_toolbar"), x, y, visible);
    EXPECT_EQ(QPoint(x, y), QPoint(5, 124));
    EXPECT_TRUE(visible);
    // The workspace's key for this bar differs from the id "scene_toolbar" in the definition file,
    // so one cannot be used to look up the other.
    layout.GetFloatingBarState(UT_String("scene-operation_toolbar"), x, y, visible);
    EXPECT_EQ(QPoint(x, y), QPoint(5, 384));
    manager.RestoreOSSpeceficControlsState(layout);
}

TEST_F(MacLayoutTest, palette_places_go_into_the_workspace_and_come_back)
{
    manager.LoadToolBars();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    manager.DrawingPalette()->RestoreState(screen.left() + 40, screen.top() + 70, true);
    QUI_Layout layout(7);
    manager.SaveOSSpeceficControlsState(layout);
    // Moved and hidden after saving, so that both the position and the visibility checked below
    // must come from the workspace.
    manager.DrawingPalette()->RestoreState(screen.left() + 90, screen.top() + 90, false);
    manager.RestoreOSSpeceficControlsState(layout);
    int x = 0, y = 0;
    bool visible = false;
    manager.DrawingPalette()->GetState(x, y, visible);
    EXPECT_EQ(QPoint(x, y), QPoint(screen.left() + 40, screen.top() + 70));
    EXPECT_TRUE(visible);
}

TEST_F(MacLayoutTest, a_palette_that_meets_another_beside_the_main_window_goes_under_it_where_there_is_room)
{
    manager.LoadToolBars();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint corner = screen.topLeft();
    // Measured from the screen's corner, the content covers x 110 to 509 and y 40 to 339. Palettes
    // placed at x 60 thus have 50 pixels before its left edge, enough for a narrow one to stay
    // beside it.
    window.setGeometry(QRect(corner + QPoint(110, 40), QSize(400, 300)));
    window.show();
    struct Case
    {
        const char* name;
        int top;
        bool under;
    };
    // Both palettes start at the same point. At 100 below the screen's top the second fits under
    // the first; at 60 above the bottom it does not, and has to move right, even onto the main
    // window.
    const Case cases[] = {
        {"under the animation tools, clear of the window", 100, true},
        {"no room under them: to their right, over the window", screen.height() - 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other two palettes are hidden so that they take no room. All four are placed anew
        // for each case, because the previous one has moved them.
        manager.DrawingPalette()->RestoreState(corner.x() + 10, corner.y() + 100, false);
        manager.EffectsPalette()->RestoreState(corner.x() + 10, corner.y() + 100, false);
        manager.AnimationPalette()->RestoreState(corner.x() + 60, corner.y() + c.top, true);
        manager.BonePalette()->RestoreState(corner.x() + 60, corner.y() + c.top, true);
        // Called directly rather than through KeepPalettesClearSoon, which waits for the window
        // manager, so the geometry can be read on the next line.
        manager.KeepPalettesClear();
        const QRect animation = manager.AnimationPalette()->Window()->geometry();
        const QRect bones = manager.BonePalette()->Window()->geometry();
        EXPECT_EQ(animation.topLeft(), corner + QPoint(60, c.top)) << "the first stays";
        EXPECT_FALSE(bones.intersects(animation));
        EXPECT_TRUE(screen.contains(bones));
        if (c.under) {
            EXPECT_EQ(bones.left(), animation.left());
            EXPECT_GT(bones.top(), animation.bottom());
            EXPECT_FALSE(bones.intersects(window.frameGeometry()));
        } else {
            EXPECT_EQ(bones.top(), animation.top());
            EXPECT_GT(bones.left(), animation.right());
        }
    }
}

TEST_F(MacLayoutTest, hiding_floating_tools_outside_full_screen_hides_the_palettes_and_the_floating_docks)
{
    app.document = &document;
    manager.LoadToolBars();
    window.show();
    manager.DrawingPalette()->OnShowToolBar();
    auto* bar = new GUT_ToolBar(&window, "docked");
    bar->show();
    manager.AddWindows(new QUI_Window(UT_String("floating"), UT_String("Floating"), new QLabel("floating"),
                                      QUI_Window::ePanel, 4));
    manager.AddWindows(new QUI_Window(UT_String("docked"), UT_String("Docked"), new QLabel("docked"),
                                      QUI_Window::ePanel, 5));
    // Has to come before the casts below, which expect each panel to sit in a dock widget by then.
    manager.SetupWindow(4);
    manager.SetupWindow(5);
    auto* floatingDock = qobject_cast<GUT_DockWidget*>(manager.GetWindow(4)->window());
    auto* dockedDock = qobject_cast<GUT_DockWidget*>(manager.GetWindow(5)->window());
    ASSERT_NE(floatingDock, nullptr);
    ASSERT_NE(dockedDock, nullptr);
    floatingDock->setFloating(true);
    floatingDock->show();
    dockedDock->show();

    // Outside full screen the toggle takes the palettes and floating docks; the docked panel and
    // the tool bar stay in sight.
    manager.OnShowFloatingTools();
    EXPECT_TRUE(manager.AreFloatingToolsHidden());
    EXPECT_FALSE(floatingDock->isVisible());
    EXPECT_TRUE(dockedDock->isVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(manager.DrawingPalette()->IsVisible());

    manager.OnShowFloatingTools();
    EXPECT_FALSE(manager.AreFloatingToolsHidden());
    EXPECT_TRUE(floatingDock->isVisible());
    EXPECT_TRUE(manager.DrawingPalette()->IsVisible());

    // In full screen the same toggle reaches further and also hides the docked panel and the
    // window's tool bar.
    manager.SetupFullScreen(true);
    manager.OnShowFloatingTools();
    EXPECT_FALSE(manager.DrawingPalette()->IsVisible());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(dockedDock->isVisible());
    // The lists of hidden tools hold QPointers, which Qt sets to null when the object is deleted,
    // so the entry can be recognised as empty.
    delete bar; // gone before the tools come back: skipped
    // Those lists are static and outlive the manager, so each hiding in this test is followed by a
    // showing before it ends.
    manager.OnShowFloatingTools();
    EXPECT_TRUE(manager.DrawingPalette()->IsVisible());
    EXPECT_TRUE(dockedDock->isVisible());
    manager.SetupFullScreen(false);

    manager.RemoveWindows(4, true);
    manager.RemoveWindows(5, true);
    app.document = nullptr;
}

TEST_F(MacLayoutTest, the_floating_tools_toggle_does_nothing_without_a_document)
{
    manager.OnShowFloatingTools();
    EXPECT_FALSE(manager.AreFloatingToolsHidden());
}

TEST_F(MacLayoutTest, full_screen_twice_then_back_restores_the_state_and_rebuilds_the_main_tool_bar)
{
    manager.LoadToolBars();
    window.show();
    window.setWindowState(Qt::WindowMaximized);
    manager.SetupFullScreen(true);
    EXPECT_TRUE(manager.IsFullScreen());
    // Entering full screen deletes the main tool bar rather than hiding it, so a pointer taken
    // earlier must not be used afterwards.
    EXPECT_EQ(manager.MainToolBar(), nullptr);
    EXPECT_TRUE(window.windowState() & Qt::WindowFullScreen);
    // A repeated request must not overwrite the remembered window state with the full-screen one.
    // If it did, leaving would bring full screen back and the last check would fail.
    manager.SetupFullScreen(true);
    EXPECT_TRUE(manager.IsFullScreen());

    manager.SetupFullScreen(false);
    EXPECT_FALSE(manager.IsFullScreen());
    EXPECT_NE(manager.MainToolBar(), nullptr);
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
}

TEST_F(MacLayoutTest, full_screen_without_native_tool_bars_neither_deletes_nor_builds_a_main_tool_bar)
{
    SetCore(UT_ConfigCore::eNativeToolBars, false);
    // Leaving full screen builds the main tool bar only with native tool bars; otherwise this pair
    // of calls would leave one behind.
    manager.SetupFullScreen(true);
    manager.SetupFullScreen(false);
    EXPECT_EQ(manager.MainToolBar(), nullptr);
}

TEST_F(MacLayoutTest, the_main_window_place_is_20_big_endian_bytes)
{
    window.setGeometry(QRect(QPoint(50, 60), QSize(400, 300)));
    manager.SaveMainWindowState();
    const std::string bytes = PR_Preferences::GetInstance()->LoadUserBinaryPref(UT_String("UserPosition/"),
                                                                                UT_String("mainWindowPos"));
    // Read back from the window instead of repeating the requested numbers, since the platform may
    // adjust them. QRect's right and bottom are inclusive: 50 and 60 with 400 x 300 give 449 and
    // 359.
    const QRect g = window.geometry();
    QByteArray expected;
    // QDataStream writes big-endian by default, which is the stored order. The leading 0 is the
    // state of a window neither maximized, minimized nor full screen.
    QDataStream(&expected, QIODevice::WriteOnly) << qint32(0) << qint32(g.left()) << qint32(g.top())
                                                 << qint32(g.right()) << qint32(g.bottom());
    ASSERT_EQ(bytes.size(), 20u);
    EXPECT_EQ(QByteArray(bytes.data(), 20), expected);

    // Moved and resized first, so that the final comparison fails unless the restoring really sets
    // the geometry.
    window.setGeometry(QRect(QPoint(10, 10), QSize(100, 100)));
    manager.RestoreMainWindowState();
    EXPECT_EQ(window.geometry(), g);
}

TEST_F(MacLayoutTest, a_missing_short_or_damaged_place_gives_the_first_run_placement)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QByteArray offScreen = [] {
        QByteArray bytes;
        // A complete record of 20 bytes, as QDataStream writes a QRect as left, top, right and
        // bottom. Its 100 x 100 size is acceptable, so the position alone gets it refused.
        QDataStream(&bytes, QIODevice::WriteOnly) << qint32(0) << QRect(QPoint(-90000, -90000), QSize(100, 100));
        return bytes;
    }();
    // Each row fails another condition: no bytes, 12 bytes out of 20, a rectangle from 0,0 to 0,0
    // that is 1 x 1 and so below 50 x 50, and a place on no screen.
    const struct
    {
        const char* name;
        QByteArray stored;
    } rows[] = {
        {"missing", QByteArray()},
        {"short", QByteArray::fromHex("00000000000000320000003C")},
        {"zeros", QByteArray(20, '\0')},
        {"off every screen", offScreen},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PR_Preferences::GetInstance()->StoreUserBinaryPref(UT_String("UserPosition/"), UT_String("mainWindowPos"),
                                                           row.stored.toStdString());
        // Far from the expected size, so a restore that did nothing would be noticed.
        window.setGeometry(QRect(0, 0, 10, 10));
        manager.RestoreMainWindowState();
        const QRect g = window.geometry();
        // The first-run size is four fifths of the available area: on a screen 1920 wide that is
        // 1536, give or take 2.
        EXPECT_NEAR(g.width(), area.width() * 0.8, 2);
        EXPECT_NEAR(g.height(), area.height() * 0.8, 40);
    }
}

TEST_F(MacLayoutTest, the_main_tool_bar_commands_forward_while_it_exists)
{
    GUT_CmdUI before;
    before.SetEnabled(true);
    manager.OnUpdateCustomizeMainToolbar(&before);
    EXPECT_FALSE(before.IsEnabled());
    manager.LoadToolBars();
    GUT_CmdUI shown;
    manager.OnUpdateShowHideToolbar(&shown);
    EXPECT_TRUE(shown.IsEnabled());
    // The text names what the command will do next, so a bar in sight reads "Hide".
    EXPECT_EQ(shown.GetText(), UT_String("Hide Toolbar"));
    manager.OnShowHideToolbar();
    // Asks isHidden and not isVisible, because the window is never shown in this test and its
    // children would count as not visible in any case.
    EXPECT_TRUE(manager.MainToolBar()->NativeToolbar()->isHidden());
}

TEST_F(MacLayoutTest, with_no_document_the_central_window_leaves_for_an_empty_frame)
{
    auto* panel = new QUI_Window(UT_String("drawing"), UT_String("Drawing"), new QLabel("view"),
                                 QUI_Window::eDrawingView, 2);
    manager.AddWindows(panel);
    manager.SetupCentralWindow(2);
    manager.SetupAppForIdleState();
    // The test never shows the window, so it is SetupAppForIdleState that brought it up.
    EXPECT_TRUE(window.isVisible());
    ASSERT_NE(qobject_cast<QFrame*>(window.centralWidget()), nullptr);
    EXPECT_NE(window.centralWidget(), panel->window());
    // QMainWindow deletes the central widget it replaces. The panel's widget has to be detached
    // first, and having no parent shows that it was, which lets the manager still remove it below.
    EXPECT_EQ(panel->window()->parent(), nullptr);
    manager.RemoveWindows(2, true);
}
