/*
 * Passes the drag and tab group signals of the docking monitor on to the docks that are
 * CVN_DockWidgetEx and leaves other docks alone. Each change of the groups is worked through in
 * full: grouped docks get their tab id and title state, then the window's remaining docks are
 * unbound and get their titles back. Bars that are not GUT_MainWindowTabBar are decorated on the
 * same pass, and their context menu comes through this object's event filter. The pass repeats on
 * the same bars, so decorating first checks what is already there.
 */
#include "GUI/Windows/GUT_DockingAdapter.h"

#include "GUI/Windows/GUT_MainWindowDockWidget.h"
#include "GUI/Windows/GUT_MainWindowTabBar.h"
#include "Platform/Desktop/PLD_DockingMonitor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QMainWindow>
#include <QStyle>
#include <QTabBar>

#include <set>

namespace {

// Null for a dock of another class, which callers take as the sign to skip it.
CVN_DockWidgetEx* Ex(QDockWidget* dock)
{
    return qobject_cast<CVN_DockWidgetEx*>(dock);
}

} // namespace

GUT_DockingAdapter* GUT_DockingAdapter::Attach(QMainWindow* window)
{
    if (!window)
        return nullptr;
    // A second adapter would connect to the docking a second time and run each dock call twice.
    if (auto* existing = window->findChild<GUT_DockingAdapter*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new GUT_DockingAdapter(window);
}

GUT_DockingAdapter::GUT_DockingAdapter(QMainWindow* window)
    : QObject(window)
    , m_monitor(new PLD_DockingMonitor(window))
{
    connect(m_monitor, &PLD_DockingMonitor::dragStarted, this, [](QDockWidget* dock) {
        if (CVN_DockWidgetEx* ex = Ex(dock))
            ex->StartDragHoverMonitoring();
    });
    connect(m_monitor, &PLD_DockingMonitor::dragHovered, this, [](QDockWidget* dock) {
        if (CVN_DockWidgetEx* ex = Ex(dock))
            ex->OnDragOver();
    });
    connect(m_monitor, &PLD_DockingMonitor::dragEnded, this, [](QDockWidget* dock) {
        if (CVN_DockWidgetEx* ex = Ex(dock))
            ex->StopDragHoverMonitoring();
    });
    connect(m_monitor, &PLD_DockingMonitor::tabGroupsChanged, this, &GUT_DockingAdapter::OnTabGroupsChanged);
}

void GUT_DockingAdapter::OnTabGroupsChanged()
{
    auto* window = static_cast<QMainWindow*>(parent());
    // Remembers the docks bound in the first loop, so that the second loop does not unbind them
    // again.
    std::set<QDockWidget*> grouped;
    for (const PLD_DockingMonitor::TabGroup& group : m_monitor->TabGroups()) {
        auto* ours = qobject_cast<GUT_MainWindowTabBar*>(group.bar);
        for (QDockWidget* dock : group.docks) {
            CVN_DockWidgetEx* ex = Ex(dock);
            if (!ex)
                continue;
            grouped.insert(dock);
            // The same address serves as the id of the close button in DecorateStockBar, which
            // compares the two to recognise its own button.
            ex->SetTabId(quintptr(dock));
            if (ours) {
                ex->ConnectTo(ours);
                ex->EnsureTitleVisible(false);
            } else {
                ex->Disconnect();
                ex->EnsureTitleVisible(true);
            }
        }
        if (!ours)
            DecorateStockBar(group.bar);
    }
    // Docks that have left their group arrive here, since no group lists them any more.
    for (QDockWidget* dock : window->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        CVN_DockWidgetEx* ex = Ex(dock);
        if (!ex || grouped.count(dock))
            continue;
        ex->Disconnect();
        ex->EnsureTitleVisible(true);
    }
}

void GUT_DockingAdapter::DecorateStockBar(QTabBar* bar)
{
    // The mark lives on the bar itself, so a newly made bar gets the filter while a known one is
    // not given it again.
    if (!bar->property("cvn_decorated").toBool()) {
        bar->setProperty("cvn_decorated", true);
        bar->installEventFilter(this);
    }
    // Whole titles, the bar scrolling where they do not fit: Qt would cut
    // them to two letters before it scrolls.
    bar->setElideMode(Qt::ElideNone);
    bar->setUsesScrollButtons(true);
    const QIcon close = bar->style()->standardIcon(QStyle::SP_TitleBarCloseButton);
    for (int i = 0; i < bar->count(); ++i) {
        // A tab too short for its title shows it elided; the pointer
        // reads it whole.
        if (bar->tabToolTip(i) != bar->tabText(i))
            bar->setTabToolTip(i, bar->tabText(i));
        QDockWidget* dock = m_monitor->DockOfTab(bar, i);
        if (!dock || !(dock->features() & QDockWidget::DockWidgetClosable))
            continue;
        const quintptr id = quintptr(dock);
        auto* current = qobject_cast<GUT_MainWindowTabBarButton*>(bar->tabButton(i, QTabBar::RightSide));
        // The button already belongs to the dock now at this index and stays. One with another
        // dock's id is replaced below.
        if (current && current->TabId() == id)
            continue;
        auto* button = new GUT_MainWindowTabBarButton(bar, id, GUT_MainWindowTabBarButton::eClose);
        button->setIcon(close);
        button->resize(button->sizeHint());
        // With the dock as context, the connection ends when the dock is destroyed, so the
        // captured pointer is not used after that.
        connect(button, &GUT_MainWindowTabBarButton::clicked, dock,
                [dock](quintptr, GUT_MainWindowTabBarButton::eBtnType) {
                    dock->toggleViewAction()->activate(QAction::Trigger);
                });
        bar->setTabButton(i, QTabBar::RightSide, button);
        // The tab bar only hides a replaced button. Deletion waits for the event loop, as a click
        // on that very button may have led here.
        if (current)
            current->deleteLater();
    }
}

bool GUT_DockingAdapter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu) {
        if (auto* bar = qobject_cast<QTabBar*>(watched)) {
            GUT_MainWindowTabBar::ExecWindowMenu(bar, static_cast<QContextMenuEvent*>(event)->globalPos());
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
