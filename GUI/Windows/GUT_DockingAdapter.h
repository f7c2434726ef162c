#pragma once

// GUT_DockingAdapter: turns what PLD_DockingMonitor sees of the stock Qt
// docking into the CVN_DockWidgetEx calls of the program's docks: a drag
// brackets StartDragHoverMonitoring / StopDragHoverMonitoring with OnDragOver
// while the dock hovers over the window; a tab group gives each of its docks
// the group's tab id for it (the dock's address, as the stock tab data hold
// it). Stock group bars are plain QTabBars, which a dock does not bind to:
// the adapter gives their tabs close buttons and the Window menu as their
// context menu, and the docks keep their own titles, through which a dock is
// dragged out of its group.

#include <QObject>

class GUT_MainWindowTabBar;
class PLD_DockingMonitor;
class QDockWidget;
class QMainWindow;
class QTabBar;

class GUT_DockingAdapter : public QObject
{
    Q_OBJECT

public:
    // The window's adapter, made on the first call (a child of the window).
    static GUT_DockingAdapter* Attach(QMainWindow* window);

    PLD_DockingMonitor* Monitor() const { return m_monitor; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit GUT_DockingAdapter(QMainWindow* window);
    void OnTabGroupsChanged();
    void DecorateStockBar(QTabBar* bar);

    PLD_DockingMonitor* m_monitor;
};
