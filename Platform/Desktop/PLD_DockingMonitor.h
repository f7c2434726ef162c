#pragma once

// PLD_DockingMonitor: watches the stock docking of one QMainWindow and
// reports what a docking layer with hooks would tell its docks: a dock drag
// starting (a dock turning floating while the left button is down, then the
// pointer moving on),
// hovering over the main window, and ending (the button released, or the
// dock plugged in); and changes of the tab groups, which are the main
// window's own tab bars with two tabs or more (each tab's data holds its
// dock's address as a quintptr). Uses no private Qt headers.

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <vector>

class QDockWidget;
class QMainWindow;
class QTabBar;

class PLD_DockingMonitor : public QObject
{
    Q_OBJECT

public:
    struct TabGroup
    {
        QTabBar* bar = nullptr;
        // The docks in tab order; tabs whose data names no dock of the
        // window are left out.
        std::vector<QDockWidget*> docks;
    };

    // A child of the window.
    explicit PLD_DockingMonitor(QMainWindow* window);

    QMainWindow* Window() const;
    std::vector<TabGroup> TabGroups() const;
    // The dock a tab stands for, looked up among the window's docks (a
    // stale address names nothing); null when none.
    QDockWidget* DockOfTab(const QTabBar* bar, int index) const;
    // The dock being dragged; null between drags.
    QDockWidget* DraggedDock() const;

    // Asks the window's layout to evaluate the drop place under the pointer
    // again: a move of no distance sent to the dragged dock.
    static void ReevaluateHover(QDockWidget* dock);

signals:
    void dragStarted(QDockWidget* dock);
    void dragHovered(QDockWidget* dock);
    void dragEnded(QDockWidget* dock);
    void tabGroupsChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Watch(QDockWidget* dock);
    void OnTopLevelChanged(QDockWidget* dock, bool floating);
    void EndDrag();
    void ScheduleScan();
    void Scan();

    QPointer<QDockWidget> m_dragged;
    bool m_dragConfirmed = false;
    bool m_haveFirstMove = false;
    QPoint m_dragStart;
    bool m_scanPending = false;
    std::vector<std::vector<const void*>> m_lastGroups;
};
