/*
 * Turns Qt events and dock signals into drag and tab group signals. A dock that floats with the
 * left button down becomes a candidate, and an application-wide event filter then follows the
 * pointer: enough movement confirms the drag, and a release or docking ends it. Separately, layout
 * changes request a scan, which compares the tab groups with those of the last scan and reports a
 * difference. Both paths defer work to the event loop, so that Qt has finished its own handling
 * first.
 */
#include "Platform/Desktop/PLD_DockingMonitor.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QDockWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>

PLD_DockingMonitor::PLD_DockingMonitor(QMainWindow* window)
    : QObject(window)
{
    // Lets the dock pointer travel as a signal argument through queued connections.
    qRegisterMetaType<QDockWidget*>();
    window->installEventFilter(this);
    for (QDockWidget* dock : window->findChildren<QDockWidget*>())
        Watch(dock);
    ScheduleScan();
}

QMainWindow* PLD_DockingMonitor::Window() const
{
    // The cast holds because the constructor makes the window the parent.
    return static_cast<QMainWindow*>(parent());
}

QDockWidget* PLD_DockingMonitor::DraggedDock() const
{
    return m_dragConfirmed ? m_dragged.data() : nullptr;
}

void PLD_DockingMonitor::Watch(QDockWidget* dock)
{
    // The mark sits on the dock itself, so meeting it twice does not connect its signals twice.
    if (dock->property("pld_watched").toBool())
        return;
    dock->setProperty("pld_watched", true);
    connect(dock, &QDockWidget::topLevelChanged, this, [this, dock](bool floating) {
        OnTopLevelChanged(dock, floating);
        ScheduleScan();
    });
    connect(dock, &QDockWidget::dockLocationChanged, this, &PLD_DockingMonitor::ScheduleScan);
    connect(dock, &QDockWidget::visibilityChanged, this, &PLD_DockingMonitor::ScheduleScan);
}

void PLD_DockingMonitor::OnTopLevelChanged(QDockWidget* dock, bool floating)
{
    // The button test leaves out docks floated by code, and a second dock cannot replace the one
    // already followed.
    if (floating && !m_dragged && (QApplication::mouseButtons() & Qt::LeftButton)) {
        // A candidate: a double-click floats a dock with the button down too,
        // but only a drag then moves the pointer before the release.
        m_dragged = dock;
        m_dragConfirmed = false;
        m_haveFirstMove = false;
        // The moves and the release reach whoever holds the grab.
        qApp->installEventFilter(this);
        return;
    }
    // Docking ends the drag here, before the release's deferred check runs.
    if (!floating && m_dragged == dock)
        EndDrag();
}

void PLD_DockingMonitor::EndDrag()
{
    qApp->removeEventFilter(this);
    // State is copied and cleared before the signal, so a slot already sees DraggedDock() as null.
    // An unconfirmed candidate or a dock deleted meanwhile ends silently.
    QDockWidget* dock = m_dragged.data();
    const bool confirmed = m_dragConfirmed;
    m_dragged = nullptr;
    m_dragConfirmed = false;
    if (dock && confirmed)
        emit dragEnded(dock);
}

bool PLD_DockingMonitor::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == parent()) {
            if (auto* dock = qobject_cast<QDockWidget*>(static_cast<QChildEvent*>(event)->child()))
                Watch(dock);
            // Runs for any new child, since the layout's tab bars are children of the window too.
            ScheduleScan();
        }
        break;
    case QEvent::ChildRemoved:
    case QEvent::LayoutRequest:
        if (watched == parent())
            ScheduleScan();
        break;
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!m_dragged || !(mouse->buttons() & Qt::LeftButton))
            break;
        // Each move reaches the filter once for every widget it passes; the
        // position is what counts.
        const QPoint global = mouse->globalPos();
        if (!m_dragConfirmed) {
            if (!m_haveFirstMove) {
                m_haveFirstMove = true;
                m_dragStart = global;
                break;
            }
            // With a drag distance of 10, a start at (100,100) and a move to (104,105) give 9 and
            // wait; (106,104) gives 10 and confirms.
            if ((global - m_dragStart).manhattanLength() < QApplication::startDragDistance())
                break;
            m_dragConfirmed = true;
            emit dragStarted(m_dragged);
        }
        const QMainWindow* window = Window();
        // Tested again because a slot of dragStarted may have deleted the dock, which nulls the
        // QPointer.
        if (m_dragged && window->rect().contains(window->mapFromGlobal(global)))
            emit dragHovered(m_dragged);
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonRelease:
        if (m_dragged && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            // After the dock has handled the release (and possibly docked).
            QTimer::singleShot(0, this, [this] {
                // Already null if docking ended the drag in the meantime.
                if (m_dragged)
                    EndDrag();
            });
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

QDockWidget* PLD_DockingMonitor::DockOfTab(const QTabBar* bar, int index) const
{
    bool ok = false;
    // The address is only compared with live docks, not dereferenced, so a stale one is harmless.
    const quintptr address = quintptr(bar->tabData(index).toULongLong(&ok));
    if (!ok)
        return nullptr;
    // The window's docks are its own children, floating or not: a search
    // of the whole widget tree below it would visit every panel's widgets.
    for (QDockWidget* dock : Window()->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (quintptr(dock) == address)
            return dock;
    }
    return nullptr;
}

std::vector<PLD_DockingMonitor::TabGroup> PLD_DockingMonitor::TabGroups() const
{
    std::vector<TabGroup> groups;
    // Direct children only, which leaves out tab bars inside the panels.
    for (QTabBar* bar : Window()->findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The layout keeps unused bars hidden for later groups.
        if (bar->isHidden() || bar->count() < 2)
            continue;
        TabGroup group{bar, {}};
        for (int i = 0; i < bar->count(); ++i) {
            if (QDockWidget* dock = DockOfTab(bar, i))
                group.docks.push_back(dock);
        }
        if (!group.docks.empty())
            groups.push_back(group);
    }
    return groups;
}

void PLD_DockingMonitor::ScheduleScan()
{
    // One user action can fire several signals; they share a single scan.
    if (m_scanPending)
        return;
    m_scanPending = true;
    QTimer::singleShot(0, this, &PLD_DockingMonitor::Scan);
}

void PLD_DockingMonitor::Scan()
{
    // Cleared first, so a change made by a slot of tabGroupsChanged can schedule another scan.
    m_scanPending = false;
    std::vector<std::vector<const void*>> now;
    for (const TabGroup& group : TabGroups()) {
        // Bar first, then docks in tab order: {bar, A, B} becoming {bar, B, A} counts as a change,
        // while switching the current tab does not.
        std::vector<const void*> members{group.bar};
        members.insert(members.end(), group.docks.begin(), group.docks.end());
        now.push_back(members);
    }
    if (now == m_lastGroups)
        return;
    m_lastGroups = now;
    emit tabGroupsChanged();
}

void PLD_DockingMonitor::ReevaluateHover(QDockWidget* dock)
{
    if (!dock)
        return;
    const QPoint global = QCursor::pos();
    // Carries the real button state, so it still passes as a drag move. Delivery is immediate, and
    // during a drag the monitor's filter sees it too and may emit dragHovered before this returns.
    QMouseEvent move(QEvent::MouseMove, QPointF(dock->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     QApplication::mouseButtons(), Qt::NoModifier);
    QCoreApplication::sendEvent(dock, &move);
}
