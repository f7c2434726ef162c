#pragma once

// QUI_LayoutManagerInterface: the platform-neutral manager of the main
// window's panels and workspaces. It registers the panels (QUI_Window) by
// window id and places each as the central widget or as a dock, keeps the
// system workspaces (the workspace file) and the user's (the preferences),
// applies one to the main window and captures the live arrangement back,
// switches between a normal and a full-screen arrangement, and offers the
// Workspaces and Window menus and the workspace commands. The platform
// subclass supplies the file name, tool bars, floating palettes, full
// screen and modal handling.
//
// The application makes exactly one, calls Init with the main window,
// registers its panels, calls UpdateLayout for every document it opens and
// ClosingApplication for every document it closes.

#include "GUI/Windows/Commands/GUT_DropDownButtonHandler.h"
#include "GUI/Windows/QUI_Layout.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QObject>
#include <QPointer>

#include <list>
#include <map>

class GUT_CmdUI;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

class QUI_LayoutManagerInterface : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT

public:
    using WindowMap = std::map<int, QUI_Window*>;
    using LayoutList = std::list<QUI_Layout>;

    QUI_LayoutManagerInterface();
    // Neither deletes panels nor saves anything.
    ~QUI_LayoutManagerInterface() override = 0;

    // The platform's part.
    virtual UT_String LayoutFileName() const = 0;
    virtual void LoadToolBars() = 0;
    virtual void DeleteToolBars() = 0;
    // Type 0: the Window menu; type 1: the Workspaces menu.
    void PopulateDropDownMenu(eDropDownType type, QMenu* menu) override;
    void OnDropDownMenuActivated(eDropDownType type, int id) override;
    // "mainWindowPos": QWidget::saveGeometry; without it the main window
    // opens at 10 %/10 % with 80 % of the primary screen's available area.
    virtual void SaveMainWindowState() const;
    virtual void RestoreMainWindowState();
    virtual void EnterModalMode(bool modal) = 0;
    virtual void SaveOSSpeceficControlsState(QUI_Layout& layout) = 0;
    virtual void RestoreOSSpeceficControlsState(const QUI_Layout& layout) = 0;
    virtual QWidget* GetWindowParent(int windowId) const = 0;
    virtual void SetupAppForIdleState() = 0;
    virtual void SetupAppForDockSystem() = 0;
    // Enters or leaves full screen and sets the full-screen flag.
    virtual void SetupFullScreen(bool on) = 0;
    // Clears the menu; a separator, the Workspaces sub-menu, a separator and
    // the panels' show/hide commands.
    virtual void PopulateWindowMenu(QMenu* menu);
    virtual void OnMenuWindowActivated(int id);

    // Panels.
    void AddWindows(QUI_Window* window);
    void RemoveWindows(int id, bool deleteWindow);
    QUI_Window* GetWindow(int id);
    const QUI_Window* GetWindow(int id) const;
    bool HasWindow(int id) const;
    // After windows of the ids first to last were renumbered: each goes
    // under its own id again, trading places with the window found there.
    void RefileWindows(int first, int last);
    WindowMap::const_iterator BeginWindow() const { return m_windows.begin(); }
    WindowMap::const_iterator EndWindow() const { return m_windows.end(); }
    bool WindowIsActive(int id) const;
    bool IsCentralWidget(int id) const;
    bool IsInCurrentLayoutMode(int id) const;
    void SetupWindow(int id);
    void SetupCentralWindow(int id);

    // Workspaces. Init returns false, leaving everything else unset, when
    // the workspace file yields no workspace; the mode is not consulted.
    bool Init(QMainWindow* mainWindow, const UT_String& path, QUI_Layout::LayoutMode_t mode);
    void SetCurrentLayout(const QUI_Layout& layout, bool apply);
    const QUI_Layout& CurrentLayout() const { return m_currentLayout; }
    // Lifts the suspension and applies the current workspace.
    void UpdateLayout();
    void SaveActualWindowsState(QUI_Layout& layout);
    void SaveWindowState(int id, QUI_Layout& layout);
    void LoadWindowState(int id, const QUI_Layout& layout);
    void BuildLayoutListForLayoutMode();
    bool DoesLayoutOverwriteSystemLayout(int id) const;
    const LayoutList& MenuLayouts() const { return m_menuLayouts; }
    const LayoutList& SystemLayouts() const { return m_systemLayouts; }
    const LayoutList& UserLayouts() const { return m_userLayouts; }
    bool IsFullScreen() const { return m_fullScreen; }
    bool AreFloatingToolsHidden() const { return m_floatingToolsHidden; }
    bool AreUpdatesSuspended() const { return m_updatesSuspended; }
    QMainWindow* MainWindow() const;

    void SetFullScreen(bool on);

    // Menus.
    void PopulateWorkspace(QMenu* menu);
    void AddWorksapceSubMenu(QMenu* parent);
    void AddShowHideWindowsActions(QMenu* menu);
    QMenu* WorkspaceSubMenu() const;

    // A new workspace from the live arrangement, inserted before `position`
    // (1 is first), in the system list in edit mode and the user list
    // otherwise; the current workspace is not changed.
    QUI_Layout CreateNewLayout(const UT_String& name, int position);
    // The saving sequence of a document's closing.
    void ClosingApplication();

    // Storage. Loading stops at the first damaged or truncated record.
    void LoadPresetLayoutFromFile(const UT_String& path, LayoutList& list) const;
    // Replaces the file durably, whole or not at all; a failure is a debug
    // line.
    void SavePresetLayoutInFile(const UT_String& path, const LayoutList& list) const;
    void LoadPresetLayoutFromPref(LayoutList& list) const;
    void SavePresetLayoutInPref(const LayoutList& list) const;
    QUI_Layout GetLastFullScreenDockingLayout() const;
    // The program's workspace that the stored workspace of that id was made
    // from by fitting it to a small screen; 0 when it was not.
    int SmallScreenFitOf(int layoutId) const;
    void SetSmallScreenFitOf(int layoutId, int systemLayoutId) const;

signals:
    void windowActivated(QUI_Window::WindowID id);

public slots:
    void OnRestoreCurrentLayout();
    void OnUpdateRestoreCurrentLayout(GUT_CmdUI* io_cmdUI);
    void OnDeleteCurrentLayout();
    void OnUpdateDeleteCurrentLayout(GUT_CmdUI* io_cmdUI);
    void OnNewLayout();
    void OnUpdateNewLayout(GUT_CmdUI* io_cmdUI);
    void OnSaveCurrentLayout();
    void OnUpdateSaveCurrentLayout(GUT_CmdUI* io_cmdUI);
    void OnRenameCurrentLayout();
    void OnUpdateRenameCurrentLayout(GUT_CmdUI* io_cmdUI);
    void OnWindowActivated(QWidget* widget);
    virtual void OnShowFullScreen();
    virtual void OnUpdateShowFullScreen(GUT_CmdUI* io_cmdUI);
    // Hides or shows again the floating palettes, tool bars and docks,
    // inverting the floating-tools-hidden flag.
    virtual void OnShowFloatingTools() = 0;
    virtual void OnUpdateShowFloatingTools(GUT_CmdUI* io_cmdUI);
    void OnToggleSideDockPriority();
    void OnUpdateToggleSideDockPriority(GUT_CmdUI* io_cmdUI);
    void OnLoadDefaultLayout();

protected slots:
    void WorkspaceSubMenuDestroyed();
    void PopulateWorkspaceSubMenu();
    void OnWorkspaceSubMenuActivated(int id);
    void UpdateLayoutIndirect();
    void OnUpdateCurrentLayout();

protected:
    // The arrangement in force was just kept as the workspace saved
    // automatically.
    virtual void KeptAutomatically(const QUI_Layout&) {}
    void SetFullScreenFlag(bool on) { m_fullScreen = on; }
    void SetFloatingToolsHiddenFlag(bool hidden) { m_floatingToolsHidden = hidden; }
    bool IsSystemLayout(int id) const;
    static bool HasWorkingDoc();
    static bool EditMode();

    QPointer<QMainWindow> m_mainWindow;
    QToolBar* m_toolBar1 = nullptr;
    QToolBar* m_toolBar2 = nullptr;

private:
    int NewLayoutId() const;
    void SwitchToMenuLayout(int id);

    bool m_fullScreen = false;
    bool m_floatingToolsHidden = false;
    QPointer<QMenu> m_workspaceSubMenu;
    WindowMap m_windows;
    QUI_Layout m_currentLayout{-1};
    LayoutList m_menuLayouts;
    LayoutList m_systemLayouts;
    LayoutList m_userLayouts;
    std::map<QUI_Layout::LayoutMode_t, QUI_Layout> m_modeLayouts;
    bool m_updatesSuspended = true;
};
