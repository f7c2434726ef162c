#pragma once

// GUT_MainWindowDockWidget: the dock of a main-window panel. Its title bar
// is a one-tab GUT_MainWindowTabBar with the title and a close button; in a
// tab group it binds to the group's bar; and while the user drags it, it
// keeps the main window from taking the drop until the pointer slows down
// (5 pixels or less per 100 ms) or rests (200 ms) over a drop place.
//
// CVN_DockWidgetEx: what the docking layer calls on a dock (through
// GUT_DockingAdapter over the stock Qt docking).

#include "GUI/Windows/GUT_DockWidget.h"
#include "GUI/Windows/GUT_MainWindowTabBar.h"

#include <QPoint>
#include <QPointer>
#include <QTimer>

class QTabBar;

class CVN_DockWidgetEx
{
public:
    virtual void SetTabId(quintptr id) = 0;
    virtual void Disconnect() = 0;
    // Only a GUT_MainWindowTabBar can be a group's bar; anything else is
    // refused and the previous group kept.
    virtual void ConnectTo(QTabBar* bar) = 0;
    virtual void EnsureTitleVisible(bool visible) = 0;
    virtual void StartDragHoverMonitoring() = 0;
    virtual void StopDragHoverMonitoring() = 0;
    virtual void PreventDockWidgetDrop(bool prevent) = 0;
    virtual void OnDragOver() = 0;
    virtual ~CVN_DockWidgetEx();
};
Q_DECLARE_INTERFACE(CVN_DockWidgetEx, "CVN_DockWidgetEx")

class GUT_MainWindowDockWidget : public GUT_DockWidget, public CVN_DockWidgetEx
{
    Q_OBJECT
    Q_INTERFACES(CVN_DockWidgetEx)

public:
    static constexpr quintptr kInitialTabId = 12345;

    GUT_MainWindowDockWidget(const UT_String& name, const UT_String& title, QWidget* parent, Qt::WindowFlags flags);

    // While a dock drag is monitored: tab bars swallow keys and the
    // application's shortcuts stay quiet.
    static bool isDragging();

    quintptr TabId() const { return m_tabId; }
    QTabBar* GroupTabBar() const { return m_groupTabBar.data(); }
    GUT_MainWindowTabBar* TitleTabBar() const { return m_titleTabBar; }

    void SetTabId(quintptr id) override;
    void Disconnect() override;
    void ConnectTo(QTabBar* bar) override;
    void EnsureTitleVisible(bool visible) override;
    void StartDragHoverMonitoring() override;
    void StopDragHoverMonitoring() override;
    void PreventDockWidgetDrop(bool prevent) override;
    void OnDragOver() override;

    void setMinimumSizeHint(const QSize& size) override;
    // Floating: the standard title shows, at the last floating size. While
    // the pointer still drags the dock, the title is swapped only once the
    // button is released, so the drag keeps its grab.
    void TopLevelChanged(bool floating) override;

public slots:
    void OnTabBarMousePressed(quintptr tabId, const QPoint& pos);
    void OnTabBarMouseMove(quintptr tabId, const QPoint& pos);
    void OnTabBarMouseDoubleClick(quintptr tabId, const QPoint& pos);
    void OnTabBarButtonActivated(quintptr tabId, GUT_MainWindowTabBarButton::eBtnType type);
    void OnCheckDragDelta();
    void OnCheckLastDragPosition();
    void onCloseEventDelayed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void DefineCloseButton(GUT_MainWindowTabBar* bar);
    void ConnectBar(GUT_MainWindowTabBar* bar);
    void ShowFloatingTitle();

    quintptr m_tabId = kInitialTabId;
    // Not owned; the docking layer may drop a group's bar at any time.
    QPointer<QTabBar> m_groupTabBar;
    GUT_MainWindowTabBar* m_titleTabBar = nullptr;
    QWidget* m_emptyTitle = nullptr;
    QTimer m_dragDeltaTimer;
    QTimer m_lastPositionTimer;
    QPoint m_lastDragPosition{0, 0};
    bool m_dragOver = false;
    bool m_floatingTitlePending = false;
};
