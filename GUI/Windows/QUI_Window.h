#pragma once

// QUI_Window: one panel of the main window: its widget (never owned), its
// window id, internal name and title, and how it is shown now: embedded
// (the central widget), as a window of its own, or docked in a
// GUT_MainWindowDockWidget that it creates and owns for as long as that mode
// lasts. A command target under its internal name: its slots are the
// panel's show/hide command of the Window menu.
//
// WindowsDef: each window id's default size, dock area and whether applying
// a workspace restores the splitters inside it.

#include "Service/UtilitiesSrv/UT_String.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <map>

class GUT_CmdUI;
class QWidget;

class QUI_Window : public QObject
{
    Q_OBJECT

public:
    // The application's window ids (CVN_Window::WindowID).
    using WindowID = int;

    enum WindowMode_t {
        eEmbedded = 0,
        eTopLevel = 1,
        eDocked = 2,
    };
    enum WindowType_t {
        ePanel = 0,
        eDrawingView = 1,
    };

    struct WindowDef
    {
        int width;
        int height;
        int dockArea; // Qt::DockWidgetArea: 1 left, 2 right, 8 bottom
        bool splitter;
    };

    // The widget property that marks the part of the main window's content
    // tool windows may lie over (a view's canvas, not its buttons).
    static constexpr const char* kToolWindowArea = "cvnToolWindowArea";

    // The id that stands for the main window itself.
    static int GetMainWindowID() { return 0; }
    // Built on first use; a lookup of an id without a row adds the default
    // row (-1 x -1, left, no splitter).
    static std::map<int, WindowDef>& WindowsDef();
    static QSize GetWindowSizeHint(int id);
    static int GetDockWidgetArea(int id);
    static bool WindowHasSplitter(int id);

    QUI_Window(const UT_String& internalName, const UT_String& title, QWidget* internalWidget, WindowType_t type,
               int id);
    ~QUI_Window() override;

    WindowMode_t windowMode() const { return m_windowMode; }
    WindowType_t windowType() const { return m_windowType; }
    QWidget* internalWidget() const;
    // What the main window holds: the internal widget or its dock; null
    // until a mode is set.
    QWidget* window() const;
    int windowId() const { return m_windowId; }
    void SetWindowId(int id) { m_windowId = id; }
    const UT_String& title() const { return m_title; }

    QObject* GetParent() const;
    void SetParent(QWidget* parent);
    void SetInternalName(const UT_String& name);
    void SetWindowTitle(const UT_String& title);
    // Every change away from mode 2, and every new mode 2, replaces the dock.
    // A window made without its widget still gets its dock, empty.
    void SetWindowMode(WindowMode_t mode);
    // For a window made without its widget: where to make the widget so its
    // dock need not move it (its dock's viewport), null when not docked.
    QWidget* ContentParent() const;
    // Gives a window made without its widget that widget, into its dock.
    void SetInternalWidget(QWidget* widget);
    // A hidden panel shown gets a size its content can be used at.
    void Show();
    // Docked: closes the dock, so its close handling runs.
    void Hide();
    // Whether the user sees the panel: shown, not minimised, not a tab
    // behind another.
    bool IsInView() const;
    // Shows the panel (at a size its content can be used at), restores it
    // when minimised, or brings its tab to the front.
    void BringToFront();

public slots:
    void OnShowHide();
    void OnUpdateShowHide(GUT_CmdUI* io_cmdUI);

signals:
    // A hidden dock shown has been given its room and laid out.
    void RoomGiven();

private:
    void DropDock();
    // Once the main window has laid the dock out: the room its content needs.
    void RoomWhenLaidOut();
    void ReleaseUngivenContent();
    void ClearWindowFlags();

    // Guarded: a dock goes with the main window that holds it, and the panel
    // with it.
    QPointer<QWidget> m_parentWidget;
    UT_String m_title;
    QPointer<QWidget> m_topWidget;
    QPointer<QWidget> m_internalWidget;
    WindowMode_t m_windowMode = eEmbedded;
    WindowType_t m_windowType;
    int m_windowId;
    // Made without its widget, which comes later.
    bool m_widgetToCome = false;
};
