/*
 * Runs the workspace manager against a real main window with five panels and checks how it loads,
 * applies, edits and stores workspaces. A workspace holds a central panel and the saved dock state
 * of the main window; system ones come from a file, user ones from the preferences, and a user one
 * may stand in for a system one. The fixture writes the file, calls Init(), registers the panels
 * and applies the current workspace with UpdateLayout(), in that order. Nearly all tests read the
 * result from the place of the pen dock, which differs between the sample workspaces, or from the
 * lists of ids.
 */
#include "GUI/Windows/QUI_LayoutManagerInterface.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_QuorvaneStyle.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_DockWidget.h"
#include "Platform/Files/PLF_Durable.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"
#include "WindowsTestSupport.h"

#include <QDataStream>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSplitter>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One panel as it is registered with the manager: the id is used in workspaces and menus, the name
// is the object name by which dock states and commands find it, and the title is what the user
// reads.
struct Panel
{
    int id;
    const char* name;
    const char* title;
};

// Ids 2 and 3 are the panels that the sample workspaces put in the centre; the others are docked
// throughout.
const Panel kPanels[] = {
    {2, "DrawingViewWindow", "Drawing"},   {3, "CameraViewWindow", "Camera"},
    {10, "TimeLineWindow", "Timeline"},    {14, "PenWindow", "Pen"},
    {15, "ColorWindow", "Colour Palette"},
};

// A main-window state in which the named docks sit in the areas given.
QByteArray StateWith(const std::map<QString, Qt::DockWidgetArea>& areas)
{
    // A throwaway window produces a genuine saveState() result. Qt matches docks by object name on
    // restoring, so the names given have to be those of the registered panels. The docks are
    // children of the scratch window and go with it.
    QMainWindow scratch;
    scratch.setCentralWidget(new QLabel);
    for (const auto& [name, area] : areas) {
        auto* dock = new QDockWidget(name, &scratch);
        dock->setObjectName(name);
        dock->setWidget(new QLabel(name));
        scratch.addDockWidget(area, dock);
    }
    scratch.show();
    // The 0 is the state's version number. restoreState() refuses bytes that were saved under
    // another one.
    return scratch.saveState(0);
}

// Builds a valid sample workspace. `pen` is the mark by which tests tell workspaces apart on
// screen; `overwrites` is the id of the system workspace it stands in for, with -1 for none.
QUI_Layout Layout(int id, const char* name, QUI_Layout::LayoutMode_t mode, int central, Qt::DockWidgetArea pen,
                  int overwrites = -1)
{
    QUI_Layout layout(id);
    layout.SetValid(true);
    layout.SetLayoutMode(mode);
    layout.SetName(UT_String(name));
    layout.setCentralWindow(central);
    layout.SetOverWritedLayout(overwrites);
    std::map<QString, Qt::DockWidgetArea> areas{
        {"PenWindow", pen}, {"TimeLineWindow", Qt::BottomDockWidgetArea}, {"ColorWindow", Qt::RightDockWidgetArea}};
    // The panel that is not in the centre gets a dock on the left: with central 2 the camera is
    // docked, otherwise the drawing.
    areas[central == 2 ? "CameraViewWindow" : "DrawingViewWindow"] = Qt::LeftDockWidgetArea;
    layout.SetMainWindowState(StateWith(areas));
    return layout;
}

// Answers the dialogs that come up, one after another.
void AnswerDialogs(std::vector<std::function<void(QWidget*)>> answers)
{
    // Ends the recursion: once the answers are used up, no further dialog is expected.
    if (answers.empty())
        return;
    auto first = answers.front();
    answers.erase(answers.begin());
    // The next answer is armed before this one is given, because giving it may bring up the next
    // dialog at once. The captures are copies, since this function has long returned by the time a
    // dialog comes up.
    CvnAnswerNextModal([first, answers](QWidget* modal) {
        AnswerDialogs(answers);
        first(modal);
    });
}

std::function<void(QWidget*)> Enter(const QString& text)
{
    // Fills in the field named "value" and confirms with Return. The text is captured by value, as
    // the answer runs after the caller's argument is gone.
    return [text](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>("value");
        ASSERT_NE(field, nullptr);
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    };
}

std::function<void(QWidget*)> Cancel()
{
    // Escape goes to the dialog itself, so it works whatever fields the dialog has.
    return [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); };
}

// Translates the system workspace names of the "Workspaces" context.
class WorkspaceNames : public QTranslator
{
public:
    // A translator with nothing loaded calls itself empty, and Qt then treats installing it as
    // failed.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // The "T:" prefix makes it visible which names went through translation and which were
        // shown as stored.
        if (QByteArray(context) == "Workspaces")
            return QStringLiteral("T:") + QString::fromLatin1(source);
        // A null string tells Qt that there is no translation here, so other contexts keep their
        // source text.
        return QString();
    }
};

// Holds the main window, the fake application and document, the commands, the panels and one
// manager. Tests usually adjust the preferences or systemLayouts first and then call Start(),
// because the manager reads both while it starts.
class LayoutManagerTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        // The order of the Window menu: -1 stands for a separator, and 99 is an id that no panel
        // has, so the menu has to pass over it.
        TestGuiConfig::windowsMenuOrder = {2, 3, -1, 10, 14, 99, -1, 15};
        window.resize(1000, 800);
        window.show();
        app.accelerators = &accelerators;
        for (const char* command :
             {"newLayout:OnNewLayout", "saveLayout:OnSaveCurrentLayout", "renameLayout:OnRenameCurrentLayout",
              "restoreLayout:OnRestoreCurrentLayout", "deleteLayout:OnDeleteCurrentLayout"}) {
            // Each text is split at the colon: "newLayout:OnNewLayout" gives the command id
            // "newLayout" and the slot "1OnNewLayout()", with the 1 that marks a slot for Qt.
            const QStringList parts = QString(command).split(':');
            AddAction(parts[0], "CVNLayoutManager", "1" + parts[1] + "()");
        }
        for (const Panel& panel : kPanels)
            AddAction(QString(panel.name) + "ShowHide", panel.name, "1OnShowHide()");
        // Workspaces 1 and 2 differ in the side of the pen dock, 3 has another central panel and 4
        // is the single full-screen one. Ids 1 to 4 are taken by these, so the first free id is 5.
        // The full-screen one is last, and some tests drop it with pop_back().
        systemLayouts = {Layout(1, "Drawing", QUI_Layout::eDocking, 2, Qt::RightDockWidgetArea),
                         Layout(2, "Animation", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea),
                         Layout(3, "Camera", QUI_Layout::eDocking, 3, Qt::RightDockWidgetArea),
                         Layout(4, "Full Screen", QUI_Layout::eFullScreenDocking, 2, Qt::LeftDockWidgetArea)};
    }
    void TearDown() override
    {
        // The manager and the panels go before the commands and before the preferences that the
        // base fixture provides.
        Stop();
        actions.clear();
        PreferencesFixture::TearDown();
    }
    // As the application ends: the panels leave the manager, which goes, and
    // the panels are deleted.
    void Stop()
    {
        // Stop() may run with no manager, before the first Start() or a second time from
        // TearDown().
        if (manager) {
            for (const Panel& panel : kPanels)
                manager->RemoveWindows(panel.id, true);
        }
        manager.reset();
        app.manager = nullptr;
        // The pointers are QPointers: a panel that was deleted elsewhere reads as null here, and
        // deleting null does nothing.
        for (auto& [id, panel] : panels)
            delete panel.data();
        panels.clear();
    }

    void AddAction(const QString& id, const char* target, const QString& slot)
    {
        auto action = std::make_unique<GUT_Action>(id, QKeySequence(), nullptr, id.toLatin1().constData());
        action->Connect(GUT_ActionTarget(std::string(target)), slot.toLatin1().constData());
        // The accelerators get a plain pointer while the vector owns the action. Moving the
        // unique_ptr into the vector leaves the action at the same address, so the pointer stays
        // good until the vector is cleared.
        accelerators.Add(id, UI_Accelerators::eGlobal, "Window", id, action.get());
        actions.push_back(std::move(action));
    }

    QString FilePath() const { return temp.file("Resources/cvn_mac_layouts.bin"); }
    void WriteFile(const std::list<QUI_Layout>& layouts)
    {
        // A manager of its own does the writing, so the one under test starts without having seen
        // these workspaces.
        RecordingManager writer;
        writer.SavePresetLayoutInFile(UT_String(FilePath()), layouts);
    }
    void StoreUserLayouts(const std::list<QUI_Layout>& layouts)
    {
        // Goes through the real storing code, so the tests need not know the stored format. It has
        // to run before Start(), which reads the preferences.
        RecordingManager writer;
        writer.SavePresetLayoutInPref(layouts);
    }

    // Writes the system workspaces, starts a manager over them, registers the
    // panels and applies the current workspace.
    bool Start(bool withPanels = true)
    {
        WriteFile(systemLayouts);
        manager = std::make_unique<RecordingManager>();
        app.manager = manager.get();
        // Init() comes before the panels are registered: it picks the current workspace but
        // arranges nothing until UpdateLayout().
        const bool ok = manager->Init(&window, UT_String(FilePath()), QUI_Layout::eDocking);
        if (withPanels) {
            for (const Panel& panel : kPanels) {
                auto* content = new QWidget;
                // The timeline panel alone gets a splitter, for the test of stored splitter sizes.
                // It is given a width of 600 so that its sizes mean something.
                if (panel.id == 10) {
                    auto* splitter = new QSplitter(content);
                    splitter->addWidget(new QLabel("layers"));
                    splitter->addWidget(new QLabel("frames"));
                    splitter->resize(600, 100);
                }
                // The fixture keeps hold of the content widget, since the manager does not delete
                // it when the panel is removed; Stop() does.
                panels[panel.id] = content;
                manager->AddWindows(new QUI_Window(UT_String(panel.name), UT_String(panel.title), content,
                                                   QUI_Window::ePanel, panel.id));
            }
            manager->UpdateLayout();
        }
        return ok;
    }
    // Null when the panel's window is not a QDockWidget. A null manager is not expected, so
    // Start() has to come first.
    QDockWidget* Dock(int id) const { return qobject_cast<QDockWidget*>(manager->GetWindow(id)->window()); }
    std::vector<int> MenuIds() const
    {
        std::vector<int> ids;
        for (const QUI_Layout& layout : manager->MenuLayouts())
            ids.push_back(layout.GetID());
        return ids;
    }
    // Turns a menu into comparable text: "--" for a separator and a leading "*" for a checked
    // entry, so a checked Pen reads "*Pen".
    static std::vector<std::string> Entries(const QMenu& menu)
    {
        std::vector<std::string> entries;
        for (const QAction* action : menu.actions()) {
            if (action->isSeparator())
                entries.push_back("--");
            else
                entries.push_back((action->isChecked() ? "*" : "") + action->text().toStdString());
        }
        return entries;
    }
    std::vector<int> UserIds() const
    {
        std::vector<int> ids;
        for (const QUI_Layout& layout : manager->UserLayouts())
            ids.push_back(layout.GetID());
        return ids;
    }
    // Runs one of the manager's update handlers on a fresh state and returns what it set. The
    // handler is passed as a member pointer, so one helper serves all commands.
    GUT_CmdUI Update(void (QUI_LayoutManagerInterface::*slot)(GUT_CmdUI*))
    {
        GUT_CmdUI state;
        (manager.get()->*slot)(&state);
        return state;
    }

    QMainWindow window;
    FakeApplication app;
    FakeDocument document;
    UI_Accelerators accelerators;
    std::vector<std::unique_ptr<GUT_Action>> actions;
    std::list<QUI_Layout> systemLayouts;
    std::unique_ptr<RecordingManager> manager;
    std::map<int, QPointer<QWidget>> panels;
};

} // namespace

TEST_F(LayoutManagerTest, init_without_a_workspace_file_fails_and_arranges_nothing)
{
    manager = std::make_unique<RecordingManager>();
    EXPECT_FALSE(manager->Init(&window, UT_String(temp.file("missing.bin")), QUI_Layout::eDocking));
    // An id of -1 means that no workspace is current.
    EXPECT_EQ(manager->CurrentLayout().GetID(), -1);
    EXPECT_TRUE(manager->MenuLayouts().empty());
    auto* content = new QWidget;
    manager->AddWindows(
        new QUI_Window(UT_String("DrawingViewWindow"), UT_String("Drawing"), content, QUI_Window::ePanel, 2));
    // With no workspace to apply, the update has to leave the main window bare, even though a
    // panel that could be its centre is registered.
    manager->UpdateLayout();
    EXPECT_EQ(window.centralWidget(), nullptr);
    EXPECT_EQ(manager->Count("SetupAppForDockSystem"), 0);
    // The panel is taken out of the manager before its content is deleted, so that the manager
    // keeps no pointer to a deleted widget.
    manager->RemoveWindows(2, true);
    delete content;

    // An empty file fails the same way.
    WriteFile({});
    EXPECT_FALSE(manager->Init(&window, UT_String(FilePath()), QUI_Layout::eDocking));
    // The docking options are set on the main window even though Init() failed both times.
    EXPECT_TRUE(window.isDockNestingEnabled());
    EXPECT_TRUE(window.dockOptions() & QMainWindow::VerticalTabs);
}

TEST_F(LayoutManagerTest, init_starts_with_the_first_normal_system_workspace_and_applies_it_on_update)
{
    ASSERT_TRUE(Start(false));
    EXPECT_EQ(manager->CurrentLayout().GetID(), 1);
    // Updates stay suspended from Init() to the first UpdateLayout(), so the window does not show
    // half an arrangement.
    EXPECT_TRUE(manager->AreUpdatesSuspended());
    EXPECT_EQ(manager->Count("SetupAppForIdleState"), 1);
    // The main window's first placement, without a stored position.
    EXPECT_TRUE(window.isVisible());

    for (const Panel& panel : kPanels) {
        panels[panel.id] = new QWidget;
        manager->AddWindows(new QUI_Window(UT_String(panel.name), UT_String(panel.title), panels[panel.id],
                                           QUI_Window::ePanel, panel.id));
    }
    // Registered, placed, but not arranged before a document asks for it.
    EXPECT_NE(Dock(14), nullptr);
    EXPECT_EQ(window.centralWidget(), nullptr);
    manager->UpdateLayout();
    EXPECT_FALSE(manager->AreUpdatesSuspended());
    // Workspace 1 names panel 2 as its centre, and its saved state has the pen dock on the right.
    EXPECT_EQ(window.centralWidget(), panels[2]);
    EXPECT_TRUE(manager->IsCentralWidget(2));
    EXPECT_EQ(window.dockWidgetArea(Dock(14)), Qt::RightDockWidgetArea);
    EXPECT_EQ(manager->Count("RestoreOSSpeceficControlsState"), 1);
    EXPECT_EQ(manager->Count("SetupFullScreen(false)"), 1);

    // A second window with a registered id is ignored.
    auto* other = new QUI_Window(UT_String("Other"), UT_String("Other"), new QWidget, QUI_Window::ePanel, 14);
    manager->AddWindows(other);
    EXPECT_EQ(manager->GetWindow(14)->objectName(), QString("PenWindow"));
    // The manager refused this window and did not take it over, so the test deletes both the
    // content and the window.
    delete other->internalWidget();
    delete other;
}

TEST_F(LayoutManagerTest, a_stored_starting_workspace_is_used_unless_gone_or_in_edit_mode)
{
    // In the table, 0 stands for no stored id. An id that cannot be found falls back to the first
    // normal system workspace, and edit mode does so even for a good id.
    struct Row
    {
        const char* name;
        int stored;
        bool editMode;
        int expected;
    } rows[] = {
        {"none stored", 0, false, 1},
        {"a system workspace", 3, false, 3},
        {"one that no longer exists", 77, false, 1},
        {"edit mode ignores it", 3, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prefs()->SetSartingLayoutID(row.stored);
        prefs()->SetEditLayoutMode(row.editMode);
        // Each row needs a new manager, because the stored id is looked at while it starts.
        Stop();
        ASSERT_TRUE(Start(false));
        EXPECT_EQ(manager->CurrentLayout().GetID(), row.expected);
    }
}

TEST_F(LayoutManagerTest, the_menu_list_puts_overwriting_workspaces_in_place_and_drops_orphans)
{
    // Workspace 5 stands in for system workspace 2 and takes its place in the list. 6 refers to 9,
    // which does not exist, so it is left out of the menu but not out of the user's list. 7 and 8
    // follow at the end; 0 counts as overwriting nothing.
    StoreUserLayouts({Layout(5, "Mine", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea, 2),
                      Layout(6, "Orphan", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea, 9),
                      Layout(7, "Plain", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea),
                      Layout(8, "Zero", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea, 0)});
    ASSERT_TRUE(Start(false));
    EXPECT_EQ(MenuIds(), (std::vector<int>{1, 5, 3, 4, 7, 8}));
    EXPECT_EQ(UserIds(), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_TRUE(manager->DoesLayoutOverwriteSystemLayout(5));
    // The answer rests on the reference stored in the workspace, so it is true for the orphan as
    // well. System workspaces and unknown ids give false.
    EXPECT_TRUE(manager->DoesLayoutOverwriteSystemLayout(6));
    EXPECT_FALSE(manager->DoesLayoutOverwriteSystemLayout(8));
    EXPECT_FALSE(manager->DoesLayoutOverwriteSystemLayout(2));
    EXPECT_FALSE(manager->DoesLayoutOverwriteSystemLayout(42));

    // In edit mode the menu lists the system workspaces alone.
    prefs()->SetEditLayoutMode(true);
    // The menu list is built ahead and kept, so a change of mode shows up only after it is built
    // again.
    manager->BuildLayoutListForLayoutMode();
    EXPECT_EQ(MenuIds(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(LayoutManagerTest, damaged_stored_workspaces_are_skipped_and_a_missing_one_ends_the_list)
{
    StoreUserLayouts({Layout(5, "A", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea),
                      Layout(6, "B", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea),
                      Layout(7, "C", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea),
                      Layout(8, "D", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea)});
    // The stored values are numbered from 0: this one is workspace 6, "B", and userposition3 is 8,
    // "D". The damaged one is passed over and reading goes on to 7.
    prefs()->StoreUserBinaryPref(UT_String("UserPosition/"), UT_String("userposition1"), "\x01\x02\x03\x04\x05");
    prefs()->DeleteUserPref(UT_String("UserPosition/"), UT_String("userposition3"));
    // The count claims far more entries than there are. Reading has to stop at the first missing
    // value, or it would go on for some two thousand million rounds.
    prefs()->StoreUserPref(UT_String("UserPosition/"), UT_String("layoutCount"), 2147483647);
    ASSERT_TRUE(Start(false));
    EXPECT_EQ(UserIds(), (std::vector<int>{5, 7}));
}

TEST_F(LayoutManagerTest, a_damaged_workspace_file_keeps_the_records_before_the_damage)
{
    WriteFile(systemLayouts);
    QFile file(FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    RecordingManager reader;
    // The file starts with a four-byte record count, high byte first, and here holds four records
    // of similar size. Five eighths of it therefore ends half way through the third, leaving 2.
    // The last row raises the count from 4 to 5 and puts a bad magic before the good records, so
    // the reader has to find its way to the next record and still get 4.
    struct Row
    {
        const char* name;
        QByteArray bytes;
        std::size_t expected;
    } rows[] = {
        {"cut inside the third record", whole.left(whole.size() * 5 / 8), 2},
        {"a count the file cannot hold", QByteArray::fromHex("7fffffff") + whole.mid(4), 0},
        {"a record with a wrong magic is skipped and the rest read",
         whole.left(4).replace(3, 1, "\x05") + QByteArray::fromHex("12345678") + whole.mid(4), 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile damaged(temp.file("damaged.bin"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(row.bytes);
        damaged.close();
        std::list<QUI_Layout> list;
        // Reads into an empty list each time, so its size is the number of records recovered.
        reader.LoadPresetLayoutFromFile(UT_String(temp.file("damaged.bin")), list);
        EXPECT_EQ(list.size(), row.expected);
    }
}

TEST_F(LayoutManagerTest, switching_within_one_mode_drops_unsaved_changes)
{
    ASSERT_TRUE(Start());
    // Moved by hand and not saved. Setting the same workspace again must apply its stored state
    // and bring the dock back to the right.
    window.addDockWidget(Qt::BottomDockWidgetArea, Dock(14));
    manager->SetCurrentLayout(systemLayouts.front(), true);
    EXPECT_EQ(window.dockWidgetArea(Dock(14)), Qt::RightDockWidgetArea);
    manager->SetCurrentLayout(*std::next(systemLayouts.begin()), true);
    EXPECT_EQ(manager->CurrentLayout().GetID(), 2);
    EXPECT_EQ(window.dockWidgetArea(Dock(14)), Qt::LeftDockWidgetArea);

    // A workspace that is not valid changes nothing.
    manager->SetCurrentLayout(QUI_Layout(9), true);
    // The workspace passed in was made with an id alone and never marked valid, so the current one
    // stays.
    EXPECT_EQ(manager->CurrentLayout().GetID(), 2);
}

TEST_F(LayoutManagerTest, a_workspace_with_another_central_panel_turns_the_old_one_into_a_hidden_dock)
{
    ASSERT_TRUE(Start());
    // Workspace 3 has panel 3 in the centre, so the manager has to swap the central widget and
    // give panel 2 a dock.
    manager->SetCurrentLayout(*std::next(systemLayouts.begin(), 2), true);
    EXPECT_EQ(window.centralWidget(), panels[3]);
    ASSERT_NE(Dock(2), nullptr);
    // The content is the same widget as before, only moved into the dock; it has not been made
    // anew.
    EXPECT_TRUE(Dock(2)->isAncestorOf(panels[2]));
    EXPECT_EQ(window.dockWidgetArea(Dock(2)), Qt::LeftDockWidgetArea);

    manager->SetCurrentLayout(systemLayouts.front(), true);
    EXPECT_EQ(window.centralWidget(), panels[2]);
    EXPECT_TRUE(Dock(3) != nullptr);
    // The panels are never deleted by the exchange.
    EXPECT_NE(panels[3]->parent(), nullptr);
}

TEST_F(LayoutManagerTest, full_screen_keeps_the_live_normal_arrangement_for_the_way_back)
{
    ASSERT_TRUE(Start());
    // Without a document full screen cannot be entered.
    manager->OnShowFullScreen();
    EXPECT_FALSE(manager->IsFullScreen());
    EXPECT_FALSE(Update(&QUI_LayoutManagerInterface::OnUpdateShowFullScreen).IsEnabled());

    app.document = &document;
    // An unsaved change, made so that the way back can be told apart: the stored workspace 1 has
    // the pen on the right, the live arrangement has it at the bottom.
    window.addDockWidget(Qt::BottomDockWidgetArea, Dock(14));
    manager->OnShowFullScreen();
    EXPECT_TRUE(manager->IsFullScreen());
    EXPECT_EQ(manager->CurrentLayout().GetID(), 4);
    EXPECT_EQ(window.dockWidgetArea(Dock(14)), Qt::LeftDockWidgetArea);
    GUT_CmdUI on = Update(&QUI_LayoutManagerInterface::OnUpdateShowFullScreen);
    EXPECT_TRUE(on.IsChecked());
    // The menu text already changes between "Turn On" and "Turn Off", so menus show no check mark,
    // while other places such as buttons see the checked state.
    EXPECT_FALSE(on.IsCheckedInMenus());
    EXPECT_EQ(on.GetText(), UT_String("Turn Off &Full Screen"));

    manager->SetFullScreen(true); // already there: nothing
    // The count is still 1, so the second request did not apply the workspace again.
    EXPECT_EQ(manager->Count("SetupFullScreen(true)"), 1);
    manager->SetFullScreen(false);
    EXPECT_FALSE(manager->IsFullScreen());
    EXPECT_EQ(manager->CurrentLayout().GetID(), 1);
    // Unlike a switch between two normal workspaces, leaving full screen brings back the
    // arrangement as it was on screen, unsaved changes included.
    EXPECT_EQ(window.dockWidgetArea(Dock(14)), Qt::BottomDockWidgetArea);
    EXPECT_EQ(Update(&QUI_LayoutManagerInterface::OnUpdateShowFullScreen).GetText(), UT_String("Turn On &Full Screen"));
}

TEST_F(LayoutManagerTest, without_a_full_screen_workspace_full_screen_changes_nothing)
{
    // Removes the full-screen workspace, the last in the list. It has to happen before Start(),
    // which writes the list to the file.
    systemLayouts.pop_back();
    ASSERT_TRUE(Start());
    app.document = &document;
    manager->OnShowFullScreen();
    EXPECT_FALSE(manager->IsFullScreen());
    EXPECT_EQ(manager->CurrentLayout().GetID(), 1);
    EXPECT_EQ(manager->Count("SetupFullScreen(true)"), 0);
}

TEST_F(LayoutManagerTest, the_side_dock_priority_toggled_twice_is_back_where_it_was)
{
    ASSERT_TRUE(Start());
    app.document = &document;
    const auto corners = [this] {
        return std::vector<Qt::DockWidgetArea>{window.corner(Qt::TopLeftCorner), window.corner(Qt::TopRightCorner),
                                               window.corner(Qt::BottomLeftCorner),
                                               window.corner(Qt::BottomRightCorner)};
    };
    // Qt's own default gives the upper corners to the top area and the lower ones to the bottom
    // area; the check after the second toggle spells this out.
    const auto before = corners();
    manager->OnToggleSideDockPriority();
    EXPECT_EQ(corners(), (std::vector<Qt::DockWidgetArea>{Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea,
                                                          Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea}));
    // Unlike the full-screen command, this one shows its state as a check mark in menus too.
    EXPECT_TRUE(Update(&QUI_LayoutManagerInterface::OnUpdateToggleSideDockPriority).IsCheckedInMenus());
    manager->OnToggleSideDockPriority();
    EXPECT_EQ(corners(), before);
    EXPECT_EQ(corners(), (std::vector<Qt::DockWidgetArea>{Qt::TopDockWidgetArea, Qt::TopDockWidgetArea,
                                                          Qt::BottomDockWidgetArea, Qt::BottomDockWidgetArea}));
    EXPECT_FALSE(Update(&QUI_LayoutManagerInterface::OnUpdateToggleSideDockPriority).IsChecked());
}

TEST_F(LayoutManagerTest, splitter_sizes_are_kept_for_the_panels_that_ask_for_it)
{
    ASSERT_TRUE(Start());
    auto* splitter = panels[10]->findChild<QSplitter*>();
    splitter->setSizes({100, 400});
    // Read back because QSplitter fits the sizes asked for to the width it really has: 100 and 400
    // in a splitter 600 wide do not stay as given.
    const QList<int> saved = splitter->sizes();
    QUI_Layout layout = manager->CurrentLayout();
    manager->SaveActualWindowsState(layout);
    UI_WindowState::WindowInfo_t info;
    ASSERT_TRUE(layout.GetWindowInfo(10, info));
    EXPECT_EQ(info.splitterSizes[0], saved[0]);
    // The sizes of this panel are marked as relative, and the panel without a splitter still gets
    // a record, with its visibility.
    EXPECT_TRUE(info.relative);
    ASSERT_TRUE(layout.GetWindowInfo(14, info));
    EXPECT_EQ(info.visibility, UI_WindowState::eNormal);

    splitter->setSizes({400, 100});
    // Loads the state of this one panel; the rest of the arrangement is not touched by the check.
    manager->LoadWindowState(10, layout);
    EXPECT_EQ(splitter->sizes(), saved);
}

TEST_F(LayoutManagerTest, the_central_panel_cannot_be_hidden_from_the_window_menu)
{
    ASSERT_TRUE(Start());
    GUT_CmdUI central;
    // The handler is called directly, as an opening menu would do. Hiding the central panel would
    // leave the main window without its middle, so its command is disabled while a docked panel's
    // is not.
    manager->GetWindow(2)->OnUpdateShowHide(&central);
    EXPECT_FALSE(central.IsEnabled());
    GUT_CmdUI docked;
    manager->GetWindow(14)->OnUpdateShowHide(&docked);
    EXPECT_TRUE(docked.IsEnabled());
}

TEST_F(LayoutManagerTest, the_workspaces_menu_lists_system_entries_then_the_users_then_the_commands)
{
    StoreUserLayouts({Layout(5, "Mine", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea, 2),
                      Layout(7, "Plain", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea),
                      Layout(8, "Zero", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea, 0)});
    // Starts with a user workspace that overwrites nothing, so that save, rename and delete have
    // their named texts and restore is disabled.
    prefs()->SetSartingLayoutID(7);
    ASSERT_TRUE(Start());
    app.document = &document;
    WorkspaceNames names;
    QCoreApplication::installTranslator(&names);
    QMenu menu;
    // Must be gone afterwards: filling the menu replaces whatever it held.
    menu.addAction("stale");
    manager->PopulateWorkspace(&menu);
    QCoreApplication::removeTranslator(&names);
    const std::vector<std::string> entries = Entries(menu);
    // 4 places for system workspaces, a separator, 2 user workspaces, another separator and 5
    // commands make 13. Workspace 5 sits at the place of system workspace 2, and its name "Mine"
    // is still translated because of that place, while "Plain" and "Zero" are shown as stored.
    ASSERT_EQ(entries.size(), 13u);
    EXPECT_EQ(
        std::vector<std::string>(entries.begin(), entries.begin() + 8),
        (std::vector<std::string>{"T:Drawing", "T:Mine", "T:Camera", "T:Full Screen", "--", "*Plain", "Zero", "--"}));
    // The five commands, validated before the menu opens.
    EXPECT_EQ(entries[8], "newLayout");
    EXPECT_EQ(entries[9], "Save \"Plain\"");
    EXPECT_EQ(entries[10], "Rename \"Plain\"...");
    EXPECT_EQ(entries[11], "Restore workspace");
    EXPECT_EQ(entries[12], "Delete \"Plain\"");
    EXPECT_TRUE(menu.actions().at(0)->isEnabled());
    // Entry 11 is the restore command. "Plain" stands in for no system workspace, so there is
    // nothing to go back to.
    EXPECT_FALSE(menu.actions().at(11)->isEnabled());

    // Choosing an entry of the workspace drop-down switches to it.
    manager->ConnectToDropDownMenu(GUT_DropDownButtonHandler::eWorkspaceDropDown, &menu);
    // Emitted by hand in place of a click. Entry 2 is "Camera", whose id is 3.
    emit menu.triggered(menu.actions().at(2));
    EXPECT_EQ(manager->CurrentLayout().GetID(), 3);

    // Without a document the entries are disabled.
    app.document = nullptr;
    // The menu is filled anew, since the entries take their enabled state when they are made.
    manager->PopulateWorkspace(&menu);
    EXPECT_FALSE(menu.actions().at(0)->isEnabled());
}

TEST_F(LayoutManagerTest, without_user_workspaces_only_the_separator_before_the_commands_remains)
{
    ASSERT_TRUE(Start());
    QMenu menu;
    manager->PopulateWorkspace(&menu);
    // 4 system workspaces, 1 separator and 5 commands. An empty user section must not bring its
    // own separator along, or two would stand next to each other.
    EXPECT_EQ(Entries(menu).size(), 4u + 1u + 5u);
    EXPECT_EQ(Entries(menu)[0], "*Drawing");
    EXPECT_EQ(Entries(menu)[4], "--");
}

TEST_F(LayoutManagerTest, the_window_menu_offers_the_workspaces_and_the_registered_panels)
{
    ASSERT_TRUE(Start());
    QMenu menu;
    manager->PopulateDropDownMenu(GUT_DropDownButtonHandler::eWindowMenu, &menu);
    // After the workspaces entry the panels follow windowsMenuOrder: 2, 3, separator, 10, 14,
    // separator, 15. Id 99 belongs to no panel and leaves neither an entry nor a gap.
    std::vector<std::string> entries = Entries(menu);
    // Qt folds neighbouring separators only when it shows the menu.
    EXPECT_EQ(entries, (std::vector<std::string>{"--", "Workspaces", "--", "*Drawing", "*Camera", "--", "*Timeline",
                                                 "*Pen", "--", "*Colour Palette"}));
    ASSERT_NE(manager->WorkspaceSubMenu(), nullptr);
    EXPECT_FALSE(menu.actions().at(3)->isEnabled()); // the central panel

    // The sub-menu is kept for the same parent, filled when it opens and forgotten when it goes.
    QMenu* sub = manager->WorkspaceSubMenu();
    manager->PopulateWindowMenu(&menu);
    // Filling the same menu again reuses the sub-menu, so a pointer to it stays good and no second
    // one piles up.
    EXPECT_EQ(manager->WorkspaceSubMenu(), sub);
    emit sub->aboutToShow();
    EXPECT_EQ(Entries(*sub)[0], "*Drawing");
    delete sub;
    // Deleted from outside, the sub-menu must not leave a dangling pointer in the manager.
    EXPECT_EQ(manager->WorkspaceSubMenu(), nullptr);

    // The show/hide command reaches the panel.
    GUT_Action* pen = accelerators.GetAction("PenWindowShowHide");
    // The command finds the panel by its target name, so this also covers the link between the
    // fixture's actions and the registered windows.
    pen->activateAction();
    EXPECT_TRUE(Dock(14)->isHidden());

    // The workspace drop-down.
    QMenu dropDown;
    manager->PopulateDropDownMenu(GUT_DropDownButtonHandler::eWorkspaceDropDown, &dropDown);
    EXPECT_EQ(Entries(dropDown).size(), 10u);
    // The second argument is the id of the workspace and not its place in the menu. An id that is
    // not known, such as 55, changes nothing.
    manager->OnDropDownMenuActivated(GUT_DropDownButtonHandler::eWorkspaceDropDown, 2);
    EXPECT_EQ(manager->CurrentLayout().GetID(), 2);
    manager->OnDropDownMenuActivated(GUT_DropDownButtonHandler::eWorkspaceDropDown, 55);
    EXPECT_EQ(manager->CurrentLayout().GetID(), 2);
}

TEST_F(LayoutManagerTest, a_new_workspace_takes_the_first_free_id_and_becomes_current)
{
    ASSERT_TRUE(Start());
    app.document = &document;
    EXPECT_TRUE(Update(&QUI_LayoutManagerInterface::OnUpdateNewLayout).IsEnabled());
    window.addDockWidget(Qt::BottomDockWidgetArea, Dock(14));

    // An empty answer asks again; then the name is taken.
    AnswerDialogs({Enter(""), Enter("My Space")});
    manager->OnNewLayout();
    // System workspaces hold 1 to 4, so 5 is the first free id. The next one made, further down,
    // gets 6; the cancelled attempt in between uses up none.
    EXPECT_EQ(UserIds(), std::vector<int>{5});
    EXPECT_EQ(manager->CurrentLayout().GetID(), 5);
    EXPECT_EQ(manager->CurrentLayout().GetName(), UT_String("My Space"));
    EXPECT_EQ(MenuIds(), (std::vector<int>{1, 2, 3, 4, 5}));
    // It holds the arrangement on screen.
    manager->SetCurrentLayout(systemLayouts.front(), true);
    manager->SetCurrentLayout(manager->UserLayouts().front(), true);
    EXPECT_EQ(window.dockWidgetArea(Dock(14)), Qt::BottomDockWidgetArea);

    // Cancelling the name gives up the whole command: no workspace is added.
    AnswerDialogs({Cancel()});
    manager->OnNewLayout();
    EXPECT_EQ(UserIds(), std::vector<int>{5});
    AnswerDialogs({Enter("Second")});
    manager->OnNewLayout();
    EXPECT_EQ(UserIds(), (std::vector<int>{5, 6}));
}

TEST_F(LayoutManagerTest, in_edit_mode_a_new_workspace_goes_into_the_system_list_at_the_position_asked)
{
    prefs()->SetEditLayoutMode(true);
    ASSERT_TRUE(Start());
    app.document = &document;
    // Positions are counted from 1 as the user types them. 0 is taken as the first place too, and
    // a number past the end appends. An expected index of -1 means the last entry.
    struct Row
    {
        const char* name;
        const char* position;
        int expectedIndex;
    } rows[] = {{"position 1 is first", "1", 0}, {"position 0 is first too", "0", 0}, {"1000 appends", "1000", -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Edit mode asks twice, first for the name and then for the position.
        AnswerDialogs({Enter(row.name), Enter(row.position)});
        manager->OnNewLayout();
        const auto& system = manager->SystemLayouts();
        // Looked up afresh in each round, as the list grows by one workspace per row.
        const auto at = row.expectedIndex < 0 ? std::prev(system.end()) : std::next(system.begin(), row.expectedIndex);
        EXPECT_EQ(at->GetName(), UT_String(row.name));
        EXPECT_EQ(manager->CurrentLayout().GetID(), at->GetID());
    }
    // Cancelling the position still makes the workspace, at the end.
    AnswerDialogs({Enter("Late"), Cancel()});
    manager->OnNewLayout();
    EXPECT_EQ(manager->SystemLayouts().back().GetName(), UT_String("Late"));
    EXPECT_TRUE(manager->UserLayouts().empty());
}

TEST_F(LayoutManagerTest, saving_a_system_workspace_makes_a_user_workspace_that_restore_removes)
{
    ASSERT_TRUE(Start());
    app.document = &document;
    window.addDockWidget(Qt::BottomDockWidgetArea, Dock(14));
    EXPECT_EQ(Update(&QUI_LayoutManagerInterface::OnUpdateSaveCurrentLayout).GetText(), UT_String("Save \"Drawing\""));
    // A system workspace can be neither restored, deleted nor renamed; saving is the one command
    // that applies to it.
    EXPECT_FALSE(Update(&QUI_LayoutManagerInterface::OnUpdateRestoreCurrentLayout).IsEnabled());
    EXPECT_FALSE(Update(&QUI_LayoutManagerInterface::OnUpdateDeleteCurrentLayout).IsEnabled());
    EXPECT_FALSE(Update(&QUI_LayoutManagerInterface::OnUpdateRenameCurrentLayout).IsEnabled());

    manager->OnSaveCurrentLayout();
    // The system workspace keeps its bytes. The changed arrangement goes into a new user workspace
    // with the same name that refers to id 1.
    EXPECT_EQ(manager->SystemLayouts().front().GetMainWindowState(), systemLayouts.front().GetMainWindowState());
    ASSERT_EQ(UserIds(), std::vector<int>{5});
    EXPECT_EQ(manager->CurrentLayout().GetID(), 5);
    EXPECT_EQ(manager->CurrentLayout().GetName(), UT_String("Drawing"));
    EXPECT_EQ(manager->CurrentLayout().GetOverWritedLayout(), 1);
    // The new workspace 5 takes the place of 1 in the menu, so the user still sees four entries.
    EXPECT_EQ(MenuIds(), (std::vector<int>{5, 2, 3, 4}));
    GUT_CmdUI restore = Update(&QUI_LayoutManagerInterface::OnUpdateRestoreCurrentLayout);
    EXPECT_TRUE(restore.IsEnabled());
    EXPECT_EQ(restore.GetText(), UT_String("Restore \"Drawing\""));
    // A user workspace that stands in for a system one cannot be renamed, though it can be
    // restored.
    EXPECT_FALSE(Update(&QUI_LayoutManagerInterface::OnUpdateRenameCurrentLayout).IsEnabled());

    // Restoring deletes workspace 5 and applies the system one it stood in for, so the pen goes
    // from the bottom back to the right.
    manager->OnRestoreCurrentLayout();
    EXPECT_TRUE(UserIds().empty());
    EXPECT_EQ(manager->CurrentLayout().GetID(), 1);
    EXPECT_EQ(window.dockWidgetArea(Dock(14)), Qt::RightDockWidgetArea);
    EXPECT_EQ(MenuIds(), (std::vector<int>{1, 2, 3, 4}));
    // Nothing left to restore.
    manager->OnRestoreCurrentLayout();
    EXPECT_EQ(manager->CurrentLayout().GetID(), 1);
}

TEST_F(LayoutManagerTest, new_and_save_bring_the_hidden_tools_back_first)
{
    ASSERT_TRUE(Start());
    app.document = &document;
    // The command hides the floating tools. Both commands below store what is on screen, so the
    // tools have to come back before the arrangement is taken.
    manager->OnShowFloatingTools();
    ASSERT_TRUE(manager->AreFloatingToolsHidden());
    EXPECT_TRUE(Update(&QUI_LayoutManagerInterface::OnUpdateShowFloatingTools).IsChecked());
    manager->OnSaveCurrentLayout();
    EXPECT_FALSE(manager->AreFloatingToolsHidden());
    manager->OnShowFloatingTools();
    AnswerDialogs({Enter("Tools")});
    manager->OnNewLayout();
    EXPECT_FALSE(manager->AreFloatingToolsHidden());
}

TEST_F(LayoutManagerTest, renaming_refuses_an_empty_name_and_typing_outside_the_allowed_characters)
{
    StoreUserLayouts({Layout(7, "Plain", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea)});
    prefs()->SetSartingLayoutID(7);
    ASSERT_TRUE(Start());
    app.document = &document;
    EXPECT_EQ(Update(&QUI_LayoutManagerInterface::OnUpdateRenameCurrentLayout).GetText(),
              UT_String("Rename \"Plain\"..."));
    // Catches the message boxes while it lives, so the warning is recorded and does not wait for a
    // click.
    RecordingMessageHandler boxes;
    QString typed;
    // The empty name causes a warning and then the dialog again, which is why a second answer is
    // queued.
    AnswerDialogs({Enter(""), [&typed](QWidget* modal) {
                       auto* field = modal->findChild<QLineEdit*>("value");
                       field->clear();
                       // Typed key by key, so the field can refuse single characters: of
                       // "Se/co:nd" the slash and the colon are dropped and "Second" remains.
                       QTest::keyClicks(field, "Se/co:nd");
                       typed = field->text();
                       QTest::keyClick(field, Qt::Key_Return);
                   }});
    manager->OnRenameCurrentLayout();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, UT_MessageHandler::eWarning);
    EXPECT_EQ(boxes.shown[0].text, UT_String("The name cannot be empty.\n[E1123]"));
    EXPECT_EQ(typed, QString("Second"));
    EXPECT_EQ(manager->CurrentLayout().GetName(), UT_String("Second"));
    // The current workspace and its entry in the user's list are separate objects, so the new name
    // has to reach both.
    EXPECT_EQ(manager->UserLayouts().front().GetName(), UT_String("Second"));

    AnswerDialogs({Cancel()});
    manager->OnRenameCurrentLayout();
    EXPECT_EQ(manager->CurrentLayout().GetName(), UT_String("Second"));
}

TEST_F(LayoutManagerTest, deleting_a_user_workspace_switches_to_the_first_normal_system_one)
{
    // The pen at the bottom occurs in none of the system workspaces, so the later move to the
    // right proves that workspace 1 was applied.
    StoreUserLayouts({Layout(7, "Plain", QUI_Layout::eDocking, 2, Qt::BottomDockWidgetArea)});
    prefs()->SetSartingLayoutID(7);
    ASSERT_TRUE(Start());
    app.document = &document;
    EXPECT_EQ(window.dockWidgetArea(Dock(14)), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(Update(&QUI_LayoutManagerInterface::OnUpdateDeleteCurrentLayout).IsEnabled());
    manager->OnDeleteCurrentLayout();
    EXPECT_TRUE(UserIds().empty());
    EXPECT_EQ(manager->CurrentLayout().GetID(), 1);
    EXPECT_EQ(window.dockWidgetArea(Dock(14)), Qt::RightDockWidgetArea);
    GUT_CmdUI system = Update(&QUI_LayoutManagerInterface::OnUpdateDeleteCurrentLayout);
    EXPECT_FALSE(system.IsEnabled());
    // With a system workspace current the text names no workspace, and the command is disabled.
    EXPECT_EQ(system.GetText(), UT_String("Delete workspace"));
    // Called all the same: the four system workspaces have to survive it.
    manager->OnDeleteCurrentLayout();
    EXPECT_EQ(manager->SystemLayouts().size(), 4u);

    // Loading the default ignores a workspace that overwrites it.
    manager->SetCurrentLayout(*std::next(systemLayouts.begin()), true);
    manager->OnLoadDefaultLayout();
    EXPECT_EQ(manager->CurrentLayout().GetID(), 1);
}

namespace {

// An unreadable file gives empty bytes, so comparisons simply fail where a file was expected.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(LayoutManagerTest, closing_without_the_automatic_workspace_stores_what_the_user_saved)
{
    StoreUserLayouts({Layout(5, "A", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea),
                      Layout(6, "B", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea),
                      Layout(7, "C", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea),
                      Layout(8, "D", QUI_Layout::eDocking, 2, Qt::LeftDockWidgetArea)});
    ASSERT_TRUE(Start());
    app.document = &document;
    // Taken before anything is changed, to show at the end that closing left the system file
    // alone.
    const QByteArray file = FileBytes(FilePath());
    manager->SetCurrentLayout(manager->UserLayouts().front(), true);
    // Deleting switches to system workspace 1, so the next user workspace has to be chosen again
    // before it can be deleted.
    manager->OnDeleteCurrentLayout();
    manager->SetCurrentLayout(manager->UserLayouts().front(), true);
    manager->OnDeleteCurrentLayout();
    manager->OnSaveCurrentLayout(); // the system workspace 1: a new user workspace
    // 5 and 6 are deleted, then saving system workspace 1 makes a new one. It gets the first free
    // id, 5, but is appended, hence 7, 8, 5.
    ASSERT_EQ(UserIds(), (std::vector<int>{7, 8, 5}));
    // A change that is not saved. With the automatic workspace off, closing must not store it.
    window.addDockWidget(Qt::BottomDockWidgetArea, Dock(14));
    manager->ClosingApplication();
    EXPECT_TRUE(manager->AreUpdatesSuspended());
    EXPECT_EQ(manager->WorkspaceSubMenu(), nullptr);
    // Once from Init() and once from closing.
    EXPECT_EQ(manager->Count("SetupAppForIdleState"), 2);
    EXPECT_EQ(prefs()->GetSartingLayoutID(), 5);
    // The count is what limits reading next time: three workspaces now occupy the values 0 to 2,
    // and the one numbered 3 is left from before.
    EXPECT_EQ(prefs()->LoadUserPref(UT_String("UserPosition/"), UT_String("layoutCount"), 0), 3);
    // The stale fourth value stays, and is never read.
    EXPECT_FALSE(prefs()->LoadUserBinaryPref(UT_String("UserPosition/"), UT_String("userposition3")).empty());
    EXPECT_FALSE(prefs()->LoadUserBinaryPref(UT_String("UserPosition/"), UT_String("fullScreenDock")).empty());
    // Outside edit mode the workspace file is never written.
    EXPECT_EQ(FileBytes(FilePath()), file);

    // A restart with the same preferences shows what was really stored, independently of the first
    // manager's memory.
    Stop();
    ASSERT_TRUE(Start());
    EXPECT_EQ(UserIds(), (std::vector<int>{7, 8, 5}));
    EXPECT_EQ(manager->CurrentLayout().GetID(), 5);
    // The unsaved move before closing was not stored.
    EXPECT_EQ(window.dockWidgetArea(Dock(14)), Qt::RightDockWidgetArea);
}

TEST_F(LayoutManagerTest, closing_with_the_automatic_workspace_keeps_one_updated_each_time)
{
    // Switches on the workspace that closing saves by itself.
    UT_Config<GUT_ConfigGUI>::_boolConfigs[GUT_ConfigGUI::eSaveWorkspaceAutomatically] = true;
    ASSERT_TRUE(Start());
    app.document = &document;
    window.addDockWidget(Qt::BottomDockWidgetArea, Dock(14));
    manager->ClosingApplication();
    ASSERT_EQ(manager->UserLayouts().size(), 1u);
    EXPECT_EQ(manager->UserLayouts().front().GetName(), UT_String("Workspace saved automatically"));
    // The automatic workspace also becomes the current one, so the next start would begin with the
    // arrangement just closed.
    EXPECT_EQ(manager->CurrentLayout().GetID(), manager->UserLayouts().front().GetID());

    manager->SetCurrentLayout(systemLayouts.front(), true);
    window.addDockWidget(Qt::LeftDockWidgetArea, Dock(14));
    // The second closing starts from a system workspace again. It must find the automatic
    // workspace and update it, not add another.
    manager->ClosingApplication();
    ASSERT_EQ(manager->UserLayouts().size(), 1u);
    // Away and back again, so that the left side comes from the stored workspace and not from the
    // move above.
    manager->SetCurrentLayout(systemLayouts.front(), true);
    manager->SetCurrentLayout(manager->UserLayouts().front(), true);
    EXPECT_EQ(window.dockWidgetArea(Dock(14)), Qt::LeftDockWidgetArea);

    // An absent flag counts as on.
    UT_Config<GUT_ConfigGUI>::_boolConfigs.erase(GUT_ConfigGUI::eSaveWorkspaceAutomatically);
    manager->ClosingApplication();
    EXPECT_EQ(manager->UserLayouts().size(), 1u);
}

TEST_F(LayoutManagerTest, closing_in_full_screen_leaves_it_and_starts_next_time_with_the_normal_workspace)
{
    ASSERT_TRUE(Start());
    app.document = &document;
    // Workspace 2 is chosen because it is not the default: only then does the stored id show that
    // the normal workspace before full screen was remembered.
    manager->SetCurrentLayout(*std::next(systemLayouts.begin()), true);
    manager->OnShowFullScreen();
    ASSERT_TRUE(manager->IsFullScreen());
    manager->ClosingApplication();
    EXPECT_FALSE(manager->IsFullScreen());
    // One for the first workspace, one for the switch to workspace 2 and one for leaving full
    // screen.
    EXPECT_EQ(manager->Count("SetupFullScreen(false)"), 1 + 1 + 1);
    EXPECT_EQ(prefs()->GetSartingLayoutID(), 2);
    // The full-screen arrangement is kept for the next start.
    const std::string stored = prefs()->LoadUserBinaryPref(UT_String("UserPosition/"), UT_String("fullScreenDock"));
    // The stored value is binary and may contain zero bytes, so it is copied with its length.
    QByteArray bytes(stored.data(), int(stored.size()));
    QDataStream stream(bytes);
    // The id given here is a placeholder that reading from the stream replaces.
    QUI_Layout fullScreen(-1);
    stream >> fullScreen;
    EXPECT_TRUE(fullScreen.IsValid());
    EXPECT_EQ(fullScreen.GetID(), 4);
}

TEST_F(LayoutManagerTest, in_edit_mode_closing_rewrites_the_workspace_file)
{
    prefs()->SetEditLayoutMode(true);
    ASSERT_TRUE(Start());
    app.document = &document;
    window.addDockWidget(Qt::BottomDockWidgetArea, Dock(14));
    manager->OnSaveCurrentLayout(); // edit mode: the system workspace itself
    EXPECT_TRUE(manager->UserLayouts().empty());
    manager->ClosingApplication();

    // A separate manager reads the file back, so the result does not come from the lists held in
    // memory.
    RecordingManager reader;
    std::list<QUI_Layout> file;
    reader.LoadPresetLayoutFromFile(UT_String(FilePath()), file);
    ASSERT_EQ(file.size(), 4u);
    // The file holds the changed system workspace: equal to the manager's, different from the one
    // the test began with.
    EXPECT_EQ(file.front().GetMainWindowState(), manager->SystemLayouts().front().GetMainWindowState());
    EXPECT_NE(file.front().GetMainWindowState(), systemLayouts.front().GetMainWindowState());
}

TEST_F(LayoutManagerTest, a_failed_file_write_leaves_the_old_file_whole)
{
    WriteFile(systemLayouts);
    const QByteArray before = FileBytes(FilePath());
    RecordingManager writer;
    // The folder does not exist. The write has to fail without creating anything.
    writer.SavePresetLayoutInFile(UT_String(temp.file("no/such/folder/x.bin")), systemLayouts);
    EXPECT_FALSE(QFile::exists(temp.file("no/such/folder/x.bin")));
    writer.SavePresetLayoutInFile(UT_String(), systemLayouts);
    // A failure on the way (here the rename) leaves the old file as it was.
    PLF_Durable::SetFaultForTesting(
        [](PLF_Durable::Step step, const std::string&) { return step == PLF_Durable::Step::Rename ? EIO : 0; });
    writer.SavePresetLayoutInFile(UT_String(FilePath()), {systemLayouts.front()});
    // The fault hook is static and would make later writes fail as well.
    PLF_Durable::SetFaultForTesting(nullptr);
    EXPECT_EQ(FileBytes(FilePath()), before);
    // The same call without the fault does change the file, so the equality above was due to the
    // failure and not to equal content.
    writer.SavePresetLayoutInFile(UT_String(FilePath()), {systemLayouts.front()});
    EXPECT_NE(FileBytes(FilePath()), before);
}

TEST_F(LayoutManagerTest, the_main_window_position_is_stored_and_restored)
{
    ASSERT_TRUE(Start(false));
    window.setGeometry(123, 77, 640, 480);
    manager->SaveMainWindowState();
    // Another place and size, so that restoring has something to undo. The size is what is
    // compared afterwards.
    window.setGeometry(0, 0, 300, 200);
    manager->RestoreMainWindowState();
    EXPECT_EQ(window.geometry().size(), QSize(640, 480));

    // Damaged bytes place the window as on the first run.
    prefs()->StoreUserBinaryPref(UT_String("UserPosition/"), UT_String("mainWindowPos"), "junk");
    manager->RestoreMainWindowState();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The first-run size is 80 percent of the usable screen in whole pixels: 1920 by 1080 would
    // give 1536 by 864.
    EXPECT_EQ(window.size(), QSize(80 * area.width() / 100, 80 * area.height() / 100));
}

TEST_F(LayoutManagerTest, no_full_screen_arrangement_removes_the_stored_one)
{
    prefs()->StoreUserBinaryPref(UT_String("UserPosition/"), UT_String("fullScreenDock"), "old");
    systemLayouts.pop_back();
    RecordingManager fresh;
    // This manager has no full-screen arrangement at all. Storing has to remove the old value, or
    // the next start would read bytes that no longer belong to anything.
    fresh.SavePresetLayoutInPref({});
    EXPECT_TRUE(prefs()->LoadUserBinaryPref(UT_String("UserPosition/"), UT_String("fullScreenDock")).empty());
    EXPECT_FALSE(fresh.GetLastFullScreenDockingLayout().IsValid());
}

// Under the program's style, whose animations have a duration, a workspace
// places its docks at once: no animation of zero length is made for each.
TEST_F(LayoutManagerTest, a_workspace_is_placed_without_an_animation_per_dock)
{
    // The style is set for the whole application, so its name is kept to bring it back at the end.
    const QString before = QApplication::style()->objectName();
    QApplication::setStyle(new UI_QuorvaneStyle);
    // With a duration of 0 there would be no animations in the first place, and the checks below
    // would prove nothing.
    ASSERT_GT(QApplication::style()->styleHint(QStyle::SH_Widget_Animation_Duration), 0);
    ASSERT_TRUE(Start());
    manager->SetCurrentLayout(*std::next(systemLayouts.begin()), true);
    EXPECT_EQ(window.dockWidgetArea(Dock(14)), Qt::LeftDockWidgetArea);
    // findChildren() searches the whole tree below the window, so an animation made for a nested
    // dock area would be found as well.
    EXPECT_EQ(window.findChildren<QPropertyAnimation*>().size(), 0);
    manager->SetCurrentLayout(systemLayouts.front(), true);
    EXPECT_EQ(window.dockWidgetArea(Dock(14)), Qt::RightDockWidgetArea);
    EXPECT_EQ(window.findChildren<QPropertyAnimation*>().size(), 0);
    // The panels and the manager go while their style is still in place; the fixture's TearDown()
    // then finds nothing left to stop.
    Stop();
    QApplication::setStyle(before);
}
