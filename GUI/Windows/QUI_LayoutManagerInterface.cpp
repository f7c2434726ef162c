/*
 * Keeps the main window's panels by id in m_windows and arranges them as the current workspace
 * says. Init loads the system and user workspaces, merges them into the menu list and picks the
 * starting one. A switch goes through SetCurrentLayout, which captures the arrangement when the
 * mode changes, and is carried out by OnUpdateCurrentLayout, where the order matters: old centre
 * out, new centre in, docks hidden, saved state restored, then splitters. m_modeLayouts remembers
 * a workspace for each mode, which is how leaving full screen finds the earlier arrangement.
 */
#include "GUI/Windows/QUI_LayoutManagerInterface.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Widgets/UI_QuorvaneStyle.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/GUT_DockWidget.h"
#include "GUI/Windows/GUT_DockingAdapter.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/Windows/QUI_LayoutManager_p.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

QUI_Layout QUI_LayoutManager_p::getFirst(const std::list<QUI_Layout>& list, bool fullScreen)
{
    for (const QUI_Layout& layout : list) {
        if (layout.IsFullScreenMode() == fullScreen)
            return layout;
    }
    // Id -1 and not valid, so a caller that finds nothing gets a record that SetCurrentLayout and
    // OnUpdateCurrentLayout ignore.
    static const QUI_Layout none(-1);
    return none;
}

QUI_LayoutManagerInterface::QUI_LayoutManagerInterface()
{
    // Named before registering, since command targets are addressed by object name.
    setObjectName(QStringLiteral("CVNLayoutManager"));
    GUT_ActionTargetList::RegisterTarget(this);
}

QUI_LayoutManagerInterface::~QUI_LayoutManagerInterface()
{
    GUT_ActionTargetList::UnregisterTarget(this);
}

QMainWindow* QUI_LayoutManagerInterface::MainWindow() const
{
    return m_mainWindow.data();
}

QMenu* QUI_LayoutManagerInterface::WorkspaceSubMenu() const
{
    return m_workspaceSubMenu.data();
}

bool QUI_LayoutManagerInterface::HasWorkingDoc()
{
    const QUI_AppServices* services = QUI_AppServices::Get();
    return services && services->GetWorkingDoc();
}

bool QUI_LayoutManagerInterface::EditMode()
{
    // In this mode the system workspaces themselves are listed, and the user's replacements are
    // left out.
    return PR_Preferences::GetInstance()->EditSystemLayoutMode();
}

bool QUI_LayoutManagerInterface::IsSystemLayout(int id) const
{
    for (const QUI_Layout& layout : m_systemLayouts) {
        if (layout.GetID() == id)
            return true;
    }
    return false;
}

// Panels.

void QUI_LayoutManagerInterface::AddWindows(QUI_Window* window)
{
    // The first window with an id stays; a second one is ignored, not swapped in.
    if (!window || m_windows.count(window->windowId()))
        return;
    // Stored before the set-up, because SetupWindow finds the window by its id.
    m_windows[window->windowId()] = window;
    SetupWindow(window->windowId());
}

void QUI_LayoutManagerInterface::RemoveWindows(int id, bool deleteWindow)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end())
        return;
    QUI_Window* window = it->second;
    // Out of the map before it is taken down, so a lookup made meanwhile does not return it.
    m_windows.erase(it);
    if (m_currentLayout.GetLayoutMode() & QUI_Layout::eDocking) {
        auto* mainWindow = qobject_cast<QMainWindow*>(window->GetParent());
        auto* dock = qobject_cast<QDockWidget*>(window->window());
        if (mainWindow && dock)
            mainWindow->removeDockWidget(dock);
    }
    // Qt's removeDockWidget hides a dock without deleting it, so with deleteWindow false the
    // window lives on and is the caller's concern.
    if (deleteWindow)
        delete window;
}

QUI_Window* QUI_LayoutManagerInterface::GetWindow(int id)
{
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second;
}

const QUI_Window* QUI_LayoutManagerInterface::GetWindow(int id) const
{
    auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second;
}

bool QUI_LayoutManagerInterface::HasWindow(int id) const
{
    return m_windows.count(id) != 0;
}

bool QUI_LayoutManagerInterface::WindowIsActive(int id) const
{
    const QUI_Window* window = GetWindow(id);
    return window && window->window() && window->window()->isActiveWindow();
}

bool QUI_LayoutManagerInterface::IsCentralWidget(int id) const
{
    const QUI_Window* window = GetWindow(id);
    return window && m_mainWindow && window->window() && m_mainWindow->centralWidget() == window->window();
}

bool QUI_LayoutManagerInterface::IsInCurrentLayoutMode(int id) const
{
    return HasWindow(id);
}

namespace {

// Takes the window out of the main window's centre without letting
// QMainWindow delete it, as replacing a central widget would.
void ReleaseCentral(QMainWindow* mainWindow, QUI_Window* window)
{
    // takeCentralWidget hands the widget back undeleted; a window that is not in the centre just
    // loses its parent.
    if (mainWindow && window->window() && mainWindow->centralWidget() == window->window())
        mainWindow->takeCentralWidget();
    window->SetParent(nullptr);
}

} // namespace

void QUI_LayoutManagerInterface::SetupWindow(int id)
{
    QUI_Window* window = GetWindow(id);
    if (!window)
        return;
    // The window first leaves the place it has now, dock area or centre, so that it is not still
    // held there when it gets its new parent and mode.
    if (!IsCentralWidget(id) && window->windowMode() == QUI_Window::eDocked && window->window()) {
        if (m_mainWindow)
            m_mainWindow->removeDockWidget(qobject_cast<QDockWidget*>(window->window()));
    } else if (IsCentralWidget(id)) {
        ReleaseCentral(m_mainWindow, window);
    }
    window->SetParent(GetWindowParent(id));
    // Embedded but not yet placed: SetupCentralWindow puts it into the centre when the workspace
    // is applied.
    if (id == m_currentLayout.centralWindow()) {
        window->SetWindowMode(QUI_Window::eEmbedded);
        return;
    }
    window->SetWindowMode(QUI_Window::eDocked);
    if (auto* dock = qobject_cast<GUT_DockWidget*>(window->window())) {
        // The hint also serves as the last floating size, so a dock that has never floated has a
        // size to start from.
        const QSize hint = QUI_Window::GetWindowSizeHint(id);
        dock->setSizeHint(hint);
        dock->SetLastFloatingSize(hint);
        if (m_mainWindow)
            m_mainWindow->addDockWidget(Qt::DockWidgetArea(QUI_Window::GetDockWidgetArea(id)), dock);
    }
}

void QUI_LayoutManagerInterface::SetupCentralWindow(int id)
{
    QUI_Window* window = GetWindow(id);
    if (!window || IsCentralWidget(id) || !m_mainWindow)
        return;
    // Must leave the dock area while it is still docked, before the mode changes below.
    if (window->windowMode() == QUI_Window::eDocked && window->window())
        m_mainWindow->removeDockWidget(qobject_cast<QDockWidget*>(window->window()));
    window->SetWindowMode(QUI_Window::eEmbedded);
    // window() is asked again after the mode change, so the centre gets the widget that belongs to
    // the embedded mode. Qt deletes a central widget that is replaced, so the old one must have
    // been released by now; OnUpdateCurrentLayout sees to that.
    m_mainWindow->setCentralWidget(window->window());
    window->Show();
}

void QUI_LayoutManagerInterface::OnWindowActivated(QWidget* widget)
{
    // A widget that belongs to no panel emits nothing.
    for (const auto& [id, window] : m_windows) {
        if (window->window() == widget)
            emit windowActivated(id);
    }
}

// Workspaces.

bool QUI_LayoutManagerInterface::Init(QMainWindow* mainWindow, const UT_String& path, QUI_Layout::LayoutMode_t)
{
    m_mainWindow = mainWindow;
    if (mainWindow) {
        mainWindow->setDockNestingEnabled(true);
        mainWindow->setDockOptions(mainWindow->dockOptions() | QMainWindow::VerticalTabs);
        GUT_DockingAdapter::Attach(mainWindow);
    }
    m_fullScreen = false;
    m_floatingToolsHidden = false;

    m_systemLayouts.clear();
    LoadPresetLayoutFromFile(path, m_systemLayouts);
    // Without system workspaces there is nothing to fall back on, so Init gives up before touching
    // the mode slots, the user list or the current layout.
    if (m_systemLayouts.empty())
        return false;

    // Both slots are filled at the start, so that the first switch to or from full screen has a
    // workspace to look up.
    QUI_LayoutManager_p::ModeLayout(m_modeLayouts, QUI_Layout::eDocking) =
        QUI_LayoutManager_p::getFirst(m_systemLayouts, false);
    QUI_LayoutManager_p::ModeLayout(m_modeLayouts, QUI_Layout::eFullScreenDocking) = GetLastFullScreenDockingLayout();

    m_userLayouts.clear();
    LoadPresetLayoutFromPref(m_userLayouts);
    // Needs both lists loaded, and must come before the search for the starting workspace, which
    // looks in the menu list.
    BuildLayoutListForLayoutMode();

    int startId = PR_Preferences::GetInstance()->GetSartingLayoutID();
    // A preference of 0 stands for the first system workspace that is not full screen.
    if (startId == 0)
        startId = QUI_LayoutManager_p::getFirst(m_systemLayouts, false).GetID();
    const QUI_Layout* start = nullptr;
    // In edit mode the preference is passed over and the first system workspace opens.
    if (!EditMode()) {
        for (const QUI_Layout& layout : m_menuLayouts) {
            if (layout.GetID() == startId) {
                start = &layout;
                break;
            }
        }
    }
    // Copied, so later rebuilds of the menu list do not affect the current layout.
    m_currentLayout = start ? *start : QUI_LayoutManager_p::getFirst(m_systemLayouts, false);

    RestoreMainWindowState();
    SetupAppForIdleState();
    return m_currentLayout.IsValid();
}

void QUI_LayoutManagerInterface::BuildLayoutListForLayoutMode()
{
    m_menuLayouts.clear();
    if (EditMode()) {
        m_menuLayouts = m_systemLayouts;
        return;
    }
    // System order is kept, with a user workspace standing in the place of the one it overwrites.
    // With system 1 and 2, user 10 over 2 and user 11 over none, the menu is 1, 10, 11.
    for (const QUI_Layout& system : m_systemLayouts) {
        const QUI_Layout* replacement = nullptr;
        for (const QUI_Layout& user : m_userLayouts) {
            if (user.GetOverWritedLayout() == system.GetID()) {
                replacement = &user;
                break;
            }
        }
        m_menuLayouts.push_back(replacement ? *replacement : system);
    }
    for (const QUI_Layout& user : m_userLayouts) {
        if (!DoesLayoutOverwriteSystemLayout(user.GetID()))
            m_menuLayouts.push_back(user);
    }
}

bool QUI_LayoutManagerInterface::DoesLayoutOverwriteSystemLayout(int id) const
{
    if (IsSystemLayout(id))
        return false;
    for (const QUI_Layout& user : m_userLayouts) {
        // The default of -1, and 0 as well, mean that nothing is overwritten.
        if (user.GetID() == id)
            return user.GetOverWritedLayout() > 0;
    }
    return false;
}

void QUI_LayoutManagerInterface::SetCurrentLayout(const QUI_Layout& layout, bool apply)
{
    // An invalid record is dropped before anything changes, so the present workspace stays.
    if (!layout.IsValid())
        return;
    // A copy: the argument may live in a list the capture below touches.
    const QUI_Layout wanted = layout;
    // Comes before the capture, so that the arrangement is not recorded while the tools count as
    // hidden.
    if (m_floatingToolsHidden)
        OnShowFloatingTools();
    // Going from mode 4 to 5 stores the present arrangement in the slot for 4, where
    // OnShowFullScreen finds it on the way back. A switch within one mode captures nothing.
    if (wanted.GetLayoutMode() != m_currentLayout.GetLayoutMode()) {
        SaveActualWindowsState(m_currentLayout);
        QUI_LayoutManager_p::ModeLayout(m_modeLayouts, m_currentLayout.GetLayoutMode()) = m_currentLayout;
    }
    m_currentLayout = wanted;
    // Without apply the workspace is only noted; UpdateLayout shows it later.
    if (apply) {
        m_updatesSuspended = false;
        OnUpdateCurrentLayout();
    }
}

void QUI_LayoutManagerInterface::UpdateLayout()
{
    m_updatesSuspended = false;
    OnUpdateCurrentLayout();
}

void QUI_LayoutManagerInterface::UpdateLayoutIndirect()
{
    // Lets pending events finish, for at most five seconds, and applies the workspace from the
    // event loop shortly after. Unlike UpdateLayout this does not lift a suspension, so a
    // suspended manager stays as it is.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5000);
    QTimer::singleShot(5, this, &QUI_LayoutManagerInterface::OnUpdateCurrentLayout);
}

void QUI_LayoutManagerInterface::OnUpdateCurrentLayout()
{
    if (m_updatesSuspended || !m_currentLayout.IsValid() || !m_mainWindow)
        return;
    // The docks are put in their places at once, not each through an
    // animation.
    const UI_QuorvaneStyle::StillLayout placedAtOnce;
    const int central = m_currentLayout.centralWindow();
    // A former central window is taken out and docked before the new one goes in, since replacing
    // it would let Qt delete it. ReleaseCentral comes first, so SetupWindow no longer sees the
    // window as central.
    if (m_mainWindow->centralWidget()) {
        for (const auto& [id, window] : m_windows) {
            if (!IsCentralWidget(id) || id == central)
                continue;
            ReleaseCentral(m_mainWindow, window);
            SetupWindow(id);
            window->Hide();
        }
    }
    SetupAppForDockSystem();
    // Floating docks are put back so that the saved state is restored from a common starting
    // point.
    for (const auto& [id, window] : m_windows) {
        if (auto* dock = qobject_cast<QDockWidget*>(window->window()))
            dock->setFloating(false);
    }
    SetupCentralWindow(central);
    SetupFullScreen(m_currentLayout.IsFullScreenMode());
    // The workspace shows the docks it knows; one it has never recorded
    // waits for the Window menu.
    for (const auto& [id, window] : m_windows)
        if (auto* dock = qobject_cast<QDockWidget*>(window->window()); dock && id != central)
            dock->hide();
    // The version 0 must equal the one given to saveState, or Qt refuses the state. It also brings
    // back the docks hidden just above, where the state records them as shown.
    m_mainWindow->restoreState(m_currentLayout.GetMainWindowState(), 0);
    // Splitters come after restoreState, which still changes the size of the panels around them.
    for (const auto& [id, window] : m_windows)
        LoadWindowState(id, m_currentLayout);
    RestoreOSSpeceficControlsState(m_currentLayout);
}

void QUI_LayoutManagerInterface::SaveActualWindowsState(QUI_Layout& layout)
{
    // Starts from the current layout, so the id, name and mode carry over and the captured parts
    // replace the old ones.
    layout = m_currentLayout;
    if (m_mainWindow)
        layout.SetMainWindowState(m_mainWindow->saveState(0));
    for (const auto& [id, window] : m_windows) {
        if (IsCentralWidget(id))
            layout.setCentralWindow(id);
        SaveWindowState(id, layout);
    }
    SaveOSSpeceficControlsState(layout);
}

void QUI_LayoutManagerInterface::SaveWindowState(int id, QUI_Layout& layout)
{
    QUI_Window* window = GetWindow(id);
    if (!window)
        return;
    QWidget* top = window->window();
    UI_WindowState::WindowInfo_t info;
    // A known window keeps its stored geometry and visibility, and just its splitter sizes are
    // renewed. A new one of 400 by 300 is recorded as (0, 0, 400, 300); without a widget it is
    // empty and hidden.
    if (!layout.GetWindowInfo(id, info)) {
        info.windowId = id;
        info.geometry = QRect(0, 0, top ? top->width() : 0, top ? top->height() : 0);
        info.relative = true;
        info.visibility = top && top->isVisible() ? UI_WindowState::eNormal : UI_WindowState::eHidden;
    }
    UI_WindowState::Get()->SaveSplitterSizes(info, top);
    layout.SetWindowInfo(info);
}

void QUI_LayoutManagerInterface::LoadWindowState(int id, const QUI_Layout& layout)
{
    QUI_Window* window = GetWindow(id);
    UI_WindowState::WindowInfo_t info;
    // A window without a record keeps the splitter sizes it has.
    if (!layout.IsValid() || !window || !layout.GetWindowInfo(id, info) || !QUI_Window::WindowHasSplitter(id))
        return;
    UI_WindowState::Get()->LoadSplitterSizes(info, window->window());
}

// Full screen, side docks and floating tools.

void QUI_LayoutManagerInterface::SetFullScreen(bool on)
{
    // OnShowFullScreen toggles, so a call for the state already reached must stop here.
    if (on == m_fullScreen)
        return;
    OnShowFullScreen();
}

void QUI_LayoutManagerInterface::OnShowFullScreen()
{
    // Full screen cannot be entered without a document but can still be left, for instance after
    // the document was closed.
    if (!HasWorkingDoc() && !m_fullScreen)
        return;
    if (m_floatingToolsHidden)
        OnShowFloatingTools();
    // Just the full-screen bit changes: 4 | 1 = 5 on the way in, 5 & ~1 = 4 on the way out. The
    // result picks the slot in m_modeLayouts.
    const int mode = m_currentLayout.GetLayoutMode();
    const auto target = QUI_Layout::LayoutMode_t(m_fullScreen ? mode & ~int(QUI_Layout::eFullScreen)
                                                              : mode | int(QUI_Layout::eFullScreen));
    SetCurrentLayout(QUI_LayoutManager_p::ModeLayout(m_modeLayouts, target), true);
}

void QUI_LayoutManagerInterface::OnUpdateShowFullScreen(GUT_CmdUI* io_cmdUI)
{
    if (!io_cmdUI)
        return;
    io_cmdUI->SetEnabled(HasWorkingDoc() || m_fullScreen);
    io_cmdUI->SetCheck(m_fullScreen, false);
    // The text names what the command will do, not the present state.
    const QString format = m_fullScreen ? tr("Turn Off %S") : tr("Turn On %S");
    io_cmdUI->SetText(UT_FormatMessage(UT_String(format), UT_String(tr("&Full Screen"))));
}

void QUI_LayoutManagerInterface::OnUpdateShowFloatingTools(GUT_CmdUI* io_cmdUI)
{
    if (!io_cmdUI)
        return;
    io_cmdUI->SetEnabled(HasWorkingDoc());
    io_cmdUI->SetCheck(m_floatingToolsHidden, false);
}

void QUI_LayoutManagerInterface::OnToggleSideDockPriority()
{
    if (!m_mainWindow)
        return;
    // The top-left corner speaks for all four, as both branches switch them together. With the
    // corners given to the sides, the left and right docks take the full height; otherwise the top
    // and bottom docks take the full width.
    if (m_mainWindow->corner(Qt::TopLeftCorner) == Qt::LeftDockWidgetArea) {
        m_mainWindow->setCorner(Qt::TopLeftCorner, Qt::TopDockWidgetArea);
        m_mainWindow->setCorner(Qt::TopRightCorner, Qt::TopDockWidgetArea);
        m_mainWindow->setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
        m_mainWindow->setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    } else {
        m_mainWindow->setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
        m_mainWindow->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
        m_mainWindow->setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
        m_mainWindow->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    }
}

void QUI_LayoutManagerInterface::OnUpdateToggleSideDockPriority(GUT_CmdUI* io_cmdUI)
{
    if (!io_cmdUI)
        return;
    io_cmdUI->SetCheck(m_mainWindow && m_mainWindow->corner(Qt::TopLeftCorner) == Qt::LeftDockWidgetArea, true);
    io_cmdUI->SetEnabled(HasWorkingDoc());
}

void QUI_LayoutManagerInterface::RefileWindows(int first, int last)
{
    // Walks the numbers, not the iterators, because the body may erase and insert entries.
    for (int key = first; key <= last; ++key) {
        auto it = m_windows.find(key);
        if (it == m_windows.end() || !it->second || it->second->windowId() == key)
            continue;
        QUI_Window* moved = it->second;
        const int own = moved->windowId();
        auto there = m_windows.find(own);
        if (there != m_windows.end()) {
            // The two windows trade places: with window 5 under key 3 and window 3 under key 5,
            // one exchange sets both right.
            it->second = there->second;
            there->second = moved;
        } else {
            // Nothing is filed under the window's own id, so the entry moves there and the old key
            // disappears.
            m_windows.erase(it);
            m_windows[own] = moved;
        }
    }
}
