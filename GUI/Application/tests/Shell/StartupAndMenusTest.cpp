/*
 * Checks what the application has set up once it is running, and how its menu bar is built from a
 * definition file. The start-up tests read the state of the one shared application, while the menu
 * tests write small definitions, point the configuration at them and rebuild the bar. Since that
 * application outlives each test, the menu fixture puts the shipped file name back and rebuilds
 * afterwards. Old menus and handlers are deleted through posted events, so these are flushed after
 * a build before anything is counted or checked for being gone.
 */
#include "GUI/Application/RecentFiles/CVN_RecentFileList.h"
#include "GUI/Application/MainMainWindow.h"
#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Views/CScrollDrawView.h"
#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_PopupMenu.h"
#include "GUI/Windows/GUT_LanguageMenuHandler.h"
#include "GUI/Windows/GUT_SkinMenuHandler.h"
#include "GUI/Windows/GUT_TutorialsMenuHandler.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Canvas/OpenGL/VS_FrameworkGL.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"

#include <QAction>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Titles keep their raw text, mnemonic ampersands included, so expected lists must spell them the
// same way. Menus that were built but not put on the bar do not appear.
QStringList BarTitles()
{
    QStringList titles;
    for (const QAction* action : App()->GetMenuBar()->actions())
        titles << action->text();
    return titles;
}

const QStringList kFixedOrder = {"&File",    "&Edit",    "&View",  "&Play",   "&Playback", "E&lement", "&Tools",
                                 "&Library", "P&ages",   "F&rames", "Goodies", "&Window",   "&Help"};

// Builds the menus from a file of the test's own, then from the shipped one
// again.
class MenuBarTest : public ::testing::Test
{
protected:
    // The shipped name is saved before a test can overwrite the shared configuration entry, as
    // TearDown() needs it to rebuild the real bar.
    void SetUp() override { m_shippedFile = UT_CoreConfig::GetString(UT_ConfigCore::eMenuBarFile2); }
    void TearDown() override
    {
        // The name must be back before the rebuild, or the test's own file name would be looked up
        // again. Without this step the tests that expect the shipped menus would depend on the
        // order in which tests run.
        UT_Config<UT_ConfigCore>::_stringConfigs[UT_ConfigCore::eMenuBarFile2] = m_shippedFile;
        App()->BuildMenus();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The fixture file is the only resource while the bar is built.
    void Build(const QByteArray& menus)
    {
        QFile own(temp.file("menus.xml"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write(menus);
        // Closing the file writes out buffered data, so the build that follows reads the complete
        // definitions.
        own.close();
        const std::u16string shipped = PLT_Bundle::ResourceFolder();
        PLT_Bundle::SetResourceFolder(temp.path().toStdU16String());
        UT_Config<UT_ConfigCore>::_stringConfigs[UT_ConfigCore::eMenuBarFile2] = UT_String("menus.xml");
        App()->BuildMenus();
        // The shipped folder returns as soon as the bar is built, so later resource lookups in the
        // test find the real files.
        PLT_Bundle::SetResourceFolder(shipped);
        // The menus of the build before go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Sub-menus are searched too, and an action is counted once for each menu that holds it. Quit
    // sitting in two menus therefore gives 2, even if both share one action.
    int QuitEntries() const
    {
        int count = 0;
        for (QMenu* menu : App()->GetMenuBar()->findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                count += action->objectName() == "appQuit";
        return count;
    }
    CvnTestTemp temp;
    UT_String m_shippedFile;
};

} // namespace

TEST(Startup, the_start_up_behaviour_chooses_one_slot_and_a_registered_document_wins)
{
    // The position in this table is the behaviour number, so behaviour 2 must give OnFileOpen().
    const char* expected[] = {"OnOpenProjectWizard()", "OpenLastDocuement()", "OnFileOpen()",
                              "OnStartingFileNewWizard()", "OnFileNew()"};
    for (int behaviour = 0; behaviour < 5; ++behaviour) {
        // Each behaviour is asked twice: without a registered document its own slot is returned,
        // with one the answer is the same for all five.
        EXPECT_STREQ(MainApplication::StartupSlot(behaviour, false), expected[behaviour]);
        EXPECT_STREQ(MainApplication::StartupSlot(behaviour, true), "OnFileOpenRegistered()");
    }
    // Numbers on either side of the range 0 to 4 choose no slot, and the result is null, not a
    // default.
    EXPECT_EQ(MainApplication::StartupSlot(5, false), nullptr);
    EXPECT_EQ(MainApplication::StartupSlot(-1, false), nullptr);
    // Behaviour 5 here: only the skins manager was posted.
    EXPECT_EQ(App()->postedAtStartup, QList<QByteArray>{"OnLoadSkinsManager()"});
    EXPECT_TRUE(App()->IsStartupComplete());
    // Every renderer type draws with OpenGL here.
    EXPECT_TRUE(CScrollDrawView::s_useOpenGL);
    EXPECT_NE(dynamic_cast<VS_FrameworkGL*>(VS_Framework::m_pInst), nullptr);
    // The colour swatches are among the widget builders.
    QDomDocument form;
    // A single element is enough for the factory, which picks the builder by tag name. The class
    // is checked by its name, so the widget's header is not needed here.
    ASSERT_TRUE(form.setContent(QStringLiteral("<colorSampling image='none.png'/>")));
    std::unique_ptr<QWidget> strip(KLV_BuilderFactory::getWidget(form.documentElement(), nullptr, nullptr));
    EXPECT_TRUE(strip && strip->inherits("CUI_ColorSampling"));
}

TEST(Startup, the_main_window_shows_its_status_bar_title_and_the_shipped_menu_bar)
{
    auto* window = dynamic_cast<MainMainWindow*>(App()->GetMainWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->menuBar(), App()->GetMenuBar());
    EXPECT_EQ(window->windowTitle(), "Celvane 8.0");
    // A null popup means that the main window offers no context menu for switching its toolbars
    // and docks, which Qt would otherwise provide.
    EXPECT_EQ(window->createPopupMenu(), nullptr);
    EXPECT_EQ(BarTitles(), kFixedOrder);
    EXPECT_NE(App()->GetAccelerators().GetAction("appAbout"), nullptr);
    EXPECT_NE(App()->findChild<QObject*>("Accelerator Handler"), nullptr);
    EXPECT_NE(App()->GetLayoutManager(), nullptr);

    QStatusBar* bar = App()->GetStatusBar();
    ASSERT_EQ(bar, window->statusBar());
    struct Field
    {
        const char* name;
        int minimum;
        bool shown;
    };
    for (const Field& field : {Field{"long message", 300, true}, Field{"short message 1", 80, true},
                               Field{"short message 2", 80, true}, Field{"Frame Rate", 120, false}}) {
        auto* label = bar->findChild<QLabel*>(field.name);
        ASSERT_NE(label, nullptr) << field.name;
        EXPECT_EQ(label->minimumWidth(), field.minimum) << field.name;
        // Visibility is asked relative to the window, so the answer depends on the label's own
        // state and not on whether the window is on the screen. The frame rate field exists from
        // the start but stays hidden.
        EXPECT_EQ(label->isVisibleTo(window), field.shown) << field.name;
        EXPECT_EQ(label->text(), "") << field.name;
    }
    auto* progress = bar->findChild<QProgressBar*>();
    ASSERT_NE(progress, nullptr);
    // Equal minimum and maximum widths fix the bar at 300 pixels, so it cannot stretch or shrink
    // with the status bar.
    EXPECT_EQ(progress->minimumWidth(), 300);
    EXPECT_EQ(progress->maximumWidth(), 300);
    EXPECT_FALSE(progress->isVisibleTo(window));
}

TEST_F(MenuBarTest, the_bar_keeps_the_fixed_order_whatever_the_file_order)
{
    // The file lists Help, Extra, Edit and File, yet the bar shows File, Edit and Help.
    Build("<menu-def><menu text='&amp;Help'/><menu text='Extra'/><menu text='&amp;Edit'/><menu text='&amp;File'/>"
          "</menu-def>");
    EXPECT_EQ(BarTitles(), (QStringList{"&File", "&Edit", "&Help"}));
    // A title outside the list is built but not shown.
    EXPECT_NE(App()->GetMenuBarElements().at(UT_String("Extra")).second, nullptr);
    // A fixed title that the file leaves out still has an entry, with a null menu. Callers can
    // look it up with at() without an exception but must check the pointer.
    EXPECT_EQ(App()->GetMenuBarElements().at(UT_String("&Tools")).second, nullptr);
}

TEST_F(MenuBarTest, application_entries_are_made_once_and_go_where_the_linux_desktop_has_them)
{
    // The shared application made its entries at an earlier build, so they are forgotten first. An
    // empty definition then offers no menu to hold them, and they stay unmade until a later build
    // has one.
    App()->ForgetApplicationEntries();
    Build("<menu-def></menu-def>");
    EXPECT_TRUE(BarTitles().isEmpty());
    EXPECT_FALSE(App()->ApplicationEntriesMade());

    // Separators are written as "-", so one list comparison checks both order and grouping. The
    // menu is used unchecked and must exist in the current build.
    const auto entries = [](const char* title) {
        QStringList texts;
        const QMenu* menu = App()->GetMenuBarElements().at(UT_String(title)).second;
        for (const QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    };
    // Quit ends File (Ctrl+Q), Preferences ends Edit, About ends Help.
    Build("<menu-def><menu text='&amp;File'><element action='fileNew'/></menu><menu text='&amp;Edit'/>"
          "<menu text='&amp;Help'/></menu-def>");
    EXPECT_TRUE(App()->ApplicationEntriesMade());
    EXPECT_EQ(entries("&File"), (QStringList{"New", "-", "&Quit"}));
    EXPECT_EQ(App()->GetMenuBarElements().at(UT_String("&File")).second->actions().last()->shortcut(),
              QKeySequence("Ctrl+Q"));
    EXPECT_EQ(entries("&Edit"), (QStringList{"-", "Preferences..."}));
    EXPECT_EQ(entries("&Help"), (QStringList{"-", "About Celvane"}));

    // Without those menus the last one takes them; a rebuild adds no
    // second Quit.
    Build("<menu-def><menu text='&amp;File'/><menu text='&amp;Window'/></menu-def>");
    // With neither Edit nor Help present, both entries end up in Window, each behind its own
    // separator, while Quit stays in File.
    EXPECT_EQ(entries("&Window"), (QStringList{"-", "Preferences...", "-", "About Celvane"}));
    EXPECT_EQ(entries("&File"), (QStringList{"-", "&Quit"}));
    Build("<menu-def><menu text='&amp;Help'/></menu-def>");
    // File is gone in this build, so Quit has to move to the one menu left. A count of 0 would
    // mean it was lost with its old menu, 2 that the rebuild made another.
    EXPECT_EQ(QuitEntries(), 1);
}

TEST_F(MenuBarTest, special_menus_are_found_as_sub_menus_too)
{
    // The three menus lie at different depths: Skins two levels below View, Open Recent one level
    // below File, and Goodies on the bar itself.
    Build("<menu-def><menu text='&amp;View'><menu text='Display'><menu text='Skins'/></menu></menu>"
          "<menu text='&amp;File'><menu text='Open &amp;Recent'/></menu><menu text='Goodies'/></menu-def>");
    const std::vector<QMenu*>& found = App()->GetSpecialMenus();
    // The list has a fixed six slots, one for each kind of special menu, whatever the file
    // contains. A kind that is absent leaves null in its slot and does not shift the others, so
    // the index identifies the kind.
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(found[0], App()->GetMenuBarElements().at(UT_String("Goodies")).second);
    EXPECT_EQ(found[1], nullptr);
    ASSERT_NE(found[2], nullptr);
    EXPECT_EQ(found[2]->title(), "Skins");
    ASSERT_NE(found[4], nullptr);
    EXPECT_EQ(found[4]->title(), "Open &Recent");
    EXPECT_NE(App()->GetRecentFileList(), nullptr);
    // Found menus get one handler each; the Language menu is missing here.
    EXPECT_EQ(App()->findChildren<GUT_SkinMenuHandler*>().size(), 1);
    EXPECT_EQ(App()->findChildren<GUT_TutorialsMenuHandler*>().size(), 1);
    EXPECT_TRUE(App()->findChildren<GUT_LanguageMenuHandler*>().isEmpty());
}

TEST_F(MenuBarTest, a_broken_file_keeps_the_previous_bar)
{
    const QStringList before = BarTitles();
    // The name leads to no file, so the build throws. The bar must then still show the earlier
    // titles, which means it may not be cleared before the definitions have been read.
    UT_Config<UT_ConfigCore>::_stringConfigs[UT_ConfigCore::eMenuBarFile2] = UT_String("missing_menus.xml");
    EXPECT_THROW(App()->BuildMenus(), std::runtime_error);
    EXPECT_EQ(BarTitles(), before);
}

TEST(Startup, the_shipped_window_menu_opens_with_the_layout_managers_commands)
{
    QMenu* window = App()->GetMenuBarElements().at(UT_String("&Window")).second;
    ASSERT_NE(window, nullptr);
    // The signal is emitted by hand because the menu's commands are expected once it is about to
    // open; this checks them without a popup on the screen.
    emit window->aboutToShow();
    QStringList names;
    for (const QAction* action : window->actions())
        if (!action->isSeparator() && !action->menu())
            names << action->objectName();
    for (const char* id : {"windowMinimize", "bringAllFront", "viewStatusBar", "toggleSideDockPriority"})
        EXPECT_TRUE(names.contains(id)) << id << " in " << names.join(' ').toStdString();
    // A second entry here would mean that opening the menu added the command on top of one already
    // there.
    EXPECT_EQ(names.count("windowMinimize"), 1);
}

TEST_F(MenuBarTest, a_build_from_unchanged_definitions_keeps_the_menus_and_renews_the_generated_ones)
{
    const QByteArray definitions = "<menu-def><menu text='&amp;File'><menu text='Open &amp;Recent'/></menu>"
                                   "<menu text='Goodies'/></menu-def>";
    Build(definitions);
    const QMenu* file = App()->GetMenuBarElements().at(UT_String("&File")).second;
    // These guarded pointers turn null when their objects are destroyed, which shows below that
    // the old handlers are really gone. Build() flushes deferred deletions, so the answer is
    // settled when it returns.
    QPointer<QObject> recent = App()->GetRecentFileList();
    QPointer<GUT_TutorialsMenuHandler> tutorials = App()->findChild<GUT_TutorialsMenuHandler*>();
    ASSERT_TRUE(file && recent && tutorials);

    Build(definitions);
    // The same address shows that the File menu was kept and not rebuilt, although the handlers
    // attached to its contents were replaced.
    EXPECT_EQ(App()->GetMenuBarElements().at(UT_String("&File")).second, file);
    EXPECT_EQ(BarTitles(), (QStringList{"&File", "Goodies"}));
    // The generated menus' handlers and the recent-files list are new.
    EXPECT_TRUE(recent.isNull());
    EXPECT_TRUE(tutorials.isNull());
    EXPECT_NE(App()->GetRecentFileList(), nullptr);
    EXPECT_EQ(App()->findChildren<GUT_TutorialsMenuHandler*>().size(), 1);
    // Slot 4 must still lead to the sub-menu inside the kept File menu, since the renewed
    // recent-files list has to work on the menu the user sees.
    EXPECT_EQ(App()->GetSpecialMenus()[4], file->findChild<QMenu*>());

    // Changed definitions are read again.
    Build("<menu-def><menu text='&amp;Help'/></menu-def>");
    // File and Goodies leave the bar, so the earlier definitions are not reused once the file's
    // content differs.
    EXPECT_EQ(BarTitles(), QStringList{"&Help"});
}
