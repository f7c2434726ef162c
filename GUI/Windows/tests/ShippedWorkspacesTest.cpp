// The workspace file that ships in Resources is written by our own writer
// from the definitions below. Run with CVN_UPDATE_RESOURCES=1 to write it
// again after changing them: each workspace's dock arrangement is then made
// in a main window holding the program's docks and saved with its
// saveState. A normal run checks the records against the definitions and
// restores each stored arrangement to see the declared one.

#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"

#include "WindowsTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

namespace {

// The program's panels by window id, under their docks' names.
const std::map<int, const char*>& Panels()
{
    static const std::map<int, const char*> panels = {
        {2, "DrawingViewWindow"},        {3, "CameraViewWindow"},   {4, "TopViewWindow"},
        {5, "SideViewWindow"},           {6, "DopeSheetWindow"},    {7, "TemplateBrowserWindow"},
        {9, "FonctionEditorWindow"},     {10, "TimeLineWindow"},    {11, "ElementPropertiesWindow"},
        {12, "FontWindow"},              {13, "CellsWindow"},       {14, "PenWindow"},
        {15, "ColorWindow"},             {18, "TransitionManagerWindow"},
        {19, "SoftPreviewWindow"},       {20, "MotionCaptureDlg"},  {21, "LipSyncView"},
    };
    return panels;
}

// Docks tabbed together in one place of an area; the first is in front.
struct Group
{
    Qt::DockWidgetArea area;
    std::vector<int> tabs;
};

struct Workspace
{
    int id;
    const char* name;
    QUI_Layout::LayoutMode_t mode;
    int central;
    // Every other panel is hidden, in its own dock area, until the Window
    // menu shows it.
    std::vector<Group> groups;
    // The height of the panels below in the arrangement (made in a 1280 x
    // 800 window): room for the Timeline's rows beside tall side panels; 0
    // leaves it to Qt.
    int below = 0;
};

// The system workspaces: ids 1 to 4, the last one for full screen. A first
// start opens the first: the drawing view with the palette, the properties
// and the timeline beside it, and the panels an animator reaches for next
// tabbed behind them.
const std::vector<Workspace>& Workspaces()
{
    static const std::vector<Workspace> workspaces = {
        {1,
         "Drawing",
         QUI_Layout::eDocking,
         2,
         {{Qt::RightDockWidgetArea, {15, 14, 12}},
          {Qt::RightDockWidgetArea, {11, 13}},
          {Qt::BottomDockWidgetArea, {10, 6, 7}}}},
        {2,
         "Animation",
         QUI_Layout::eDocking,
         2,
         {{Qt::LeftDockWidgetArea, {6}},
          {Qt::RightDockWidgetArea, {15, 11, 14}},
          {Qt::BottomDockWidgetArea, {10, 9, 7}}},
         260},
        {3,
         "Scene Planning",
         QUI_Layout::eDocking,
         4,
         {{Qt::LeftDockWidgetArea, {3}},
          {Qt::LeftDockWidgetArea, {5}},
          {Qt::RightDockWidgetArea, {11, 18}},
          {Qt::BottomDockWidgetArea, {10, 9}}},
         260},
        {4,
         "Full Screen",
         QUI_Layout::eFullScreenDocking,
         2,
         {{Qt::RightDockWidgetArea, {15, 14}}, {Qt::BottomDockWidgetArea, {10}}}},
    };
    return workspaces;
}

// A main window holding a dock for every panel but the central one, each
// in the area a panel is first docked into, as the layout manager adds
// them.
struct DockedWindow
{
    explicit DockedWindow(int central)
    {
        window.setDockNestingEnabled(true);
        window.setDockOptions(window.dockOptions() | QMainWindow::VerticalTabs);
        window.setCentralWidget(new QLabel(QStringLiteral("centre")));
        for (const auto& [id, name] : Panels()) {
            if (id == central)
                continue;
            auto* dock = new GUT_MainWindowDockWidget(UT_String(name), UT_String(name), &window, Qt::WindowFlags());
            dock->setInterneWidget(new QLabel(QString::fromUtf8(name)));
            dock->setSizeHint(QUI_Window::GetWindowSizeHint(id));
            docks[id] = dock;
        }
    }
    void AddAll()
    {
        for (const auto& [id, dock] : docks)
            window.addDockWidget(Qt::DockWidgetArea(QUI_Window::GetDockWidgetArea(id)), dock);
    }

    QMainWindow window;
    std::map<int, GUT_MainWindowDockWidget*> docks;
};

// The workspace's arrangement, made and saved as the main window state.
QByteArray ArrangedState(const Workspace& workspace)
{
    DockedWindow docked(workspace.central);
    std::set<int> placed;
    for (const Group& group : workspace.groups) {
        QDockWidget* front = docked.docks.at(group.tabs.front());
        docked.window.addDockWidget(group.area, front);
        for (size_t i = 1; i < group.tabs.size(); ++i)
            docked.window.tabifyDockWidget(front, docked.docks.at(group.tabs[i]));
        front->raise();
        placed.insert(group.tabs.begin(), group.tabs.end());
    }
    for (const auto& [id, dock] : docked.docks)
        if (!placed.count(id)) {
            docked.window.addDockWidget(Qt::DockWidgetArea(QUI_Window::GetDockWidgetArea(id)), dock);
            dock->hide();
        }
    docked.window.resize(1280, 800);
    if (workspace.below > 0) {
        for (const Group& group : workspace.groups)
            if (group.area == Qt::BottomDockWidgetArea) {
                docked.window.show();
                QCoreApplication::processEvents();
                docked.window.resizeDocks({docked.docks.at(group.tabs.front())}, {workspace.below}, Qt::Vertical);
                QCoreApplication::processEvents();
            }
    }
    return docked.window.saveState(0);
}

std::list<QUI_Layout> ShippedDefinitions(bool arrange)
{
    std::list<QUI_Layout> layouts;
    for (const Workspace& row : Workspaces()) {
        QUI_Layout layout(row.id);
        layout.SetValid(true);
        layout.SetLayoutMode(row.mode);
        layout.SetName(UT_String(row.name));
        layout.setCentralWindow(row.central);
        for (int id = 1; id <= 21; ++id) {
            UI_WindowState::WindowInfo_t info;
            info.windowId = id;
            info.geometry = QRect(0, 0, 100, 100);
            info.relative = true;
            info.visibility = UI_WindowState::eNormal;
            info.splitterSizes.clear();
            layout.SetWindowInfo(info);
        }
        // The drawing tools' palette shows beside the window from the
        // first start (the only one that holds tools yet); the others wait
        // for the Window menu. All four fit, apart, in two columns left of
        // a main window centred on a 1600-pixel screen: bone tools under
        // the animation tools, effects under the drawing tools.
        layout.SetFloatingBarState(UT_String("drawing_toolbar"), 5, 50, true);
        layout.SetFloatingBarState(UT_String("scene-operation_toolbar"), 50, 50, false);
        layout.SetFloatingBarState(UT_String("bone_toolbar"), 92, 456, false);
        layout.SetFloatingBarState(UT_String("fx_toolbar"), 6, 576, false);
        if (arrange)
            layout.SetMainWindowState(ArrangedState(row));
        layouts.push_back(layout);
    }
    return layouts;
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Shown(const QMainWindow& window, const QDockWidget* dock)
{
    return !dock->isHidden() && QRect(QPoint(), window.size()).contains(dock->geometry());
}

} // namespace

class ShippedWorkspaces : public PreferencesFixture
{};

TEST_F(ShippedWorkspaces, the_shipped_file_is_what_our_writer_writes_and_loads_whole)
{
    const QString shipped = QStringLiteral(CVN_SOURCE_ROOT "/Resources/cvn_mac_layouts.bin");
    RecordingManager writer;
    if (std::getenv("CVN_UPDATE_RESOURCES"))
        writer.SavePresetLayoutInFile(UT_String(shipped), ShippedDefinitions(true));

    std::list<QUI_Layout> loaded;
    writer.LoadPresetLayoutFromFile(UT_String(shipped), loaded);
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(loaded.back().IsFullScreenMode(), true);
    EXPECT_EQ(loaded.front().WindowInfos().size(), 21u);

    // The arrangements are saved by Qt, whose bytes depend on the fonts:
    // everything else is byte for byte the definitions.
    std::list<QUI_Layout> definitions = ShippedDefinitions(false);
    auto stored = loaded.begin();
    for (QUI_Layout& definition : definitions) {
        EXPECT_FALSE(stored->GetMainWindowState().isEmpty());
        definition.SetMainWindowState(stored->GetMainWindowState());
        ++stored;
    }
    writer.SavePresetLayoutInFile(UT_String(temp.file("fresh.bin")), definitions);
    EXPECT_EQ(Bytes(shipped), Bytes(temp.file("fresh.bin")));

    for (const QUI_Layout& layout : loaded) {
        int x = 0, y = 0;
        bool visible = false;
        layout.GetFloatingBarState(UT_String("drawing_toolbar"), x, y, visible);
        EXPECT_TRUE(visible);
        layout.GetFloatingBarState(UT_String("bone_toolbar"), x, y, visible);
        EXPECT_FALSE(visible);
    }

    // The program starts on it.
    QMainWindow window;
    EXPECT_TRUE(writer.Init(&window, UT_String(shipped), QUI_Layout::eDocking));
    EXPECT_EQ(writer.CurrentLayout().GetID(), 1);
}

TEST_F(ShippedWorkspaces, each_stored_arrangement_shows_its_groups_and_hides_every_other_panel)
{
    RecordingManager reader;
    std::list<QUI_Layout> loaded;
    reader.LoadPresetLayoutFromFile(UT_String(CVN_SOURCE_ROOT "/Resources/cvn_mac_layouts.bin"), loaded);
    ASSERT_EQ(loaded.size(), Workspaces().size());
    auto stored = loaded.begin();
    for (const Workspace& workspace : Workspaces()) {
        SCOPED_TRACE(workspace.name);
        DockedWindow docked(workspace.central);
        docked.AddAll();
        ASSERT_TRUE(docked.window.restoreState((stored++)->GetMainWindowState(), 0));
        docked.window.resize(1024, 700);
        docked.window.show();
        QCoreApplication::processEvents();

        std::set<int> placed;
        for (const Group& group : workspace.groups) {
            QDockWidget* front = docked.docks.at(group.tabs.front());
            SCOPED_TRACE(front->objectName().toStdString());
            EXPECT_EQ(docked.window.dockWidgetArea(front), group.area);
            EXPECT_TRUE(Shown(docked.window, front));
            std::set<QDockWidget*> partners;
            for (size_t i = 1; i < group.tabs.size(); ++i) {
                QDockWidget* behind = docked.docks.at(group.tabs[i]);
                partners.insert(behind);
                EXPECT_FALSE(Shown(docked.window, behind)) << behind->objectName().toStdString();
            }
            const QList<QDockWidget*> tabbed = docked.window.tabifiedDockWidgets(front);
            EXPECT_EQ(std::set<QDockWidget*>(tabbed.begin(), tabbed.end()), partners);
            placed.insert(group.tabs.begin(), group.tabs.end());
        }
        for (const auto& [id, dock] : docked.docks)
            if (!placed.count(id)) {
                EXPECT_TRUE(dock->isHidden()) << dock->objectName().toStdString();
                EXPECT_EQ(int(docked.window.dockWidgetArea(dock)), QUI_Window::GetDockWidgetArea(id));
            }
    }
}
