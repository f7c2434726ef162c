#include "GUI/Windows/GUT_MainWindowDockWidget.h"

#include "Platform/Desktop/PLD_DockingMonitor.h"
#include "Platform/Desktop/PLD_WindowMapping.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QMouseEvent>
#include <QStyleOptionDockWidget>

CVN_DockWidgetEx::~CVN_DockWidgetEx() = default;

namespace {

bool s_bIsDragging = false;

} // namespace

GUT_MainWindowDockWidget::GUT_MainWindowDockWidget(const UT_String& name, const UT_String& title, QWidget* parent,
                                                   Qt::WindowFlags flags)
    : GUT_DockWidget(name, title, parent, flags)
{
    m_lastPositionTimer.setSingleShot(true);
    m_emptyTitle = new GUT_NoTitleBar(this);

    m_titleTabBar = new GUT_MainWindowTabBar(this);
    m_titleTabBar->setShape(QTabBar::RoundedNorth);
    m_titleTabBar->setDrawBase(true);
    m_titleTabBar->setElideMode(Qt::ElideRight);
    m_titleTabBar->addTab(title.ToQString());
    m_titleTabBar->setTabData(0, int(kInitialTabId));
    DefineCloseButton(m_titleTabBar);

    setTitleBarWidget(m_titleTabBar);
    EnsureTitleVisible(true);

    ConnectBar(m_titleTabBar);
    connect(&m_dragDeltaTimer, &QTimer::timeout, this, &GUT_MainWindowDockWidget::OnCheckDragDelta);
    connect(&m_lastPositionTimer, &QTimer::timeout, this, &GUT_MainWindowDockWidget::OnCheckLastDragPosition);
    connect(Mapping(), &PLD_WindowMapping::mapped, this, [this] {
        if (m_floatingTitlePending && isFloating() && !s_bIsDragging
            && !(QApplication::mouseButtons() & Qt::LeftButton))
            ShowFloatingTitle();
    });
}

bool GUT_MainWindowDockWidget::isDragging()
{
    return s_bIsDragging;
}

void GUT_MainWindowDockWidget::DefineCloseButton(GUT_MainWindowTabBar* bar)
{
    QStyleOptionDockWidget option;
    initStyleOption(&option);
    bar->addButton(GUT_MainWindowTabBarButton::eClose, style()->standardIcon(QStyle::SP_TitleBarCloseButton),
                   style()->subElementRect(QStyle::SE_DockWidgetCloseButton, &option, this));
}

void GUT_MainWindowDockWidget::ConnectBar(GUT_MainWindowTabBar* bar)
{
    connect(bar, &GUT_MainWindowTabBar::mousePressed, this, &GUT_MainWindowDockWidget::OnTabBarMousePressed);
    connect(bar, &GUT_MainWindowTabBar::mouseMove, this, &GUT_MainWindowDockWidget::OnTabBarMouseMove);
    connect(bar, &GUT_MainWindowTabBar::mouseDoubleClick, this, &GUT_MainWindowDockWidget::OnTabBarMouseDoubleClick);
    connect(bar, &GUT_MainWindowTabBar::buttonActivated, this, &GUT_MainWindowDockWidget::OnTabBarButtonActivated);
}

void GUT_MainWindowDockWidget::SetTabId(quintptr id)
{
    m_tabId = id;
    m_titleTabBar->setTabData(0, QVariant::fromValue(qulonglong(id)));
    m_titleTabBar->UpdateButton();
}

void GUT_MainWindowDockWidget::ConnectTo(QTabBar* bar)
{
    auto* group = qobject_cast<GUT_MainWindowTabBar*>(bar);
    if (!group)
        return;
    Disconnect();
    m_groupTabBar = group;
    if ((features() & QDockWidget::DockWidgetClosable) && !group->hasButton(GUT_MainWindowTabBarButton::eClose))
        DefineCloseButton(group);
    ConnectBar(group);
}

void GUT_MainWindowDockWidget::Disconnect()
{
    if (!m_groupTabBar)
        return;
    QObject::disconnect(m_groupTabBar, nullptr, this, nullptr);
    m_groupTabBar = nullptr;
}

void GUT_MainWindowDockWidget::EnsureTitleVisible(bool visible)
{
    // Floating with the standard title: a new title would hide and show the
    // window again for nothing.
    if (isFloating() && !titleBarWidget())
        return;
    if (visible) {
        if (titleBarWidget() != m_titleTabBar)
            setTitleBarWidget(m_titleTabBar);
        m_titleTabBar->show();
        return;
    }
    m_titleTabBar->hide();
    if (titleBarWidget() != m_emptyTitle)
        setTitleBarWidget(m_emptyTitle);
    m_emptyTitle->hide();
}

void GUT_MainWindowDockWidget::setMinimumSizeHint(const QSize& size)
{
    GUT_DockWidget::setMinimumSizeHint(size);
    m_emptyTitle->setMinimumWidth(size.width());
}

void GUT_MainWindowDockWidget::ShowFloatingTitle()
{
    const bool shown = !isHidden();
    // The swap hides and shows the floating window. Sent before the window
    // manager has taken the window from the map that floated it, that unmap
    // reads to the manager as the withdrawal of the window it has just
    // taken, and the map after it is lost: the swap waits for the map.
    if (shown && isFloating() && !Mapping()->MappedSinceShown()) {
        m_floatingTitlePending = true;
        return;
    }
    m_floatingTitlePending = false;
    if (titleBarWidget()) {
        m_titleTabBar->hide();
        setTitleBarWidget(nullptr);
    }
    resize(LastFloatingSize());
    // A new title makes a new floating window: it must be on the screen,
    // mapped, whenever the dock counts as shown.
    if (!shown || !isFloating())
        return;
    if (isHidden() || !windowHandle() || !windowHandle()->isVisible())
        show();
    const QScreen* screen = QGuiApplication::screenAt(frameGeometry().center());
    if (!screen) {
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect area = owner ? owner->frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    raise();
}

void GUT_MainWindowDockWidget::TopLevelChanged(bool floating)
{
    if (!floating) {
        m_floatingTitlePending = false;
        // A dock dropped on a dock area is plugged in once the main window's
        // animation ends, after the drag's end has given it the standard
        // title of a floating dock: docked, it wears its own again (a tab
        // group it joined puts its own bar over it).
        if (!titleBarWidget())
            EnsureTitleVisible(true);
        // Back in a tab group, the panel the user just docked is the one in
        // front.
        QTimer::singleShot(0, this, [this] {
            if (!isFloating() && isVisible())
                raise();
        });
        return;
    }
    // Replacing the title bar re-creates the floating window; hiding it
    // releases the mouse grab that a drag still under way depends on.
    if (QApplication::mouseButtons() & Qt::LeftButton) {
        m_floatingTitlePending = true;
        return;
    }
    ShowFloatingTitle();
}

namespace {

int FirstTabWithId(const QTabBar* bar, quintptr id)
{
    for (int i = 0; i < bar->count(); ++i) {
        if (GUT_MainWindowTabBar::TabIdOf(bar, i) == id)
            return i;
    }
    return -1;
}

} // namespace

void GUT_MainWindowDockWidget::OnTabBarMousePressed(quintptr tabId, const QPoint& pos)
{
    if (tabId != m_tabId)
        return;
    const auto* bar = qobject_cast<const GUT_MainWindowTabBar*>(sender());
    if (!bar)
        return;
    const int index = FirstTabWithId(bar, m_tabId);
    if (index < 0)
        return;
    const QRect tab = bar->tabRect(index);
    if (!tab.isValid())
        return;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos.x() - tab.left(), 0), QPointF(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    event(&press);
}

void GUT_MainWindowDockWidget::OnTabBarMouseMove(quintptr tabId, const QPoint&)
{
    if (tabId != m_tabId)
        return;
    QMouseEvent move(QEvent::MouseMove, QPointF(0, 0), QPointF(QCursor::pos()), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    event(&move);
}

void GUT_MainWindowDockWidget::OnTabBarMouseDoubleClick(quintptr tabId, const QPoint&)
{
    if (tabId != m_tabId)
        return;
    setFloating(!isFloating());
}

void GUT_MainWindowDockWidget::OnTabBarButtonActivated(quintptr tabId, GUT_MainWindowTabBarButton::eBtnType type)
{
    if (tabId != m_tabId)
        return;
    switch (type) {
    case GUT_MainWindowTabBarButton::eClose: toggleViewAction()->activate(QAction::Trigger); break;
    case GUT_MainWindowTabBarButton::eFloat: setFloating(!isFloating()); break;
    }
}

void GUT_MainWindowDockWidget::StartDragHoverMonitoring()
{
    PreventDockWidgetDrop(true);
    m_lastDragPosition = QCursor::pos();
    m_dragOver = false;
    m_dragDeltaTimer.start(100);
    s_bIsDragging = true;
}

void GUT_MainWindowDockWidget::StopDragHoverMonitoring()
{
    m_dragOver = false;
    m_dragDeltaTimer.stop();
    m_lastPositionTimer.stop();
    s_bIsDragging = false;
    if (m_floatingTitlePending && isFloating())
        ShowFloatingTitle();
}

void GUT_MainWindowDockWidget::OnDragOver()
{
    m_dragOver = true;
}

void GUT_MainWindowDockWidget::OnCheckDragDelta()
{
    if (allowedAreas() != Qt::NoDockWidgetArea || !m_dragOver)
        return;
    const QPoint now = QCursor::pos();
    PreventDockWidgetDrop((now - m_lastDragPosition).manhattanLength() > 5);
    m_lastDragPosition = now;
    m_lastPositionTimer.start(200);
}

void GUT_MainWindowDockWidget::OnCheckLastDragPosition()
{
    if (QCursor::pos() != m_lastDragPosition)
        return;
    PreventDockWidgetDrop(false);
    PLD_DockingMonitor::ReevaluateHover(this);
}

void GUT_MainWindowDockWidget::PreventDockWidgetDrop(bool prevent)
{
    // One saved set for all docks: only one dock is dragged at a time.
    static Qt::DockWidgetAreas s_allowArea = allowedAreas();
    if (prevent) {
        if (allowedAreas() == Qt::NoDockWidgetArea)
            return;
        s_allowArea = allowedAreas();
        setAllowedAreas(Qt::NoDockWidgetArea);
        return;
    }
    setAllowedAreas(s_allowArea);
}

void GUT_MainWindowDockWidget::onCloseEventDelayed()
{
    if (s_bIsDragging)
        StopDragHoverMonitoring();
}

bool GUT_MainWindowDockWidget::event(QEvent* event)
{
    const bool result = GUT_DockWidget::event(event);
    switch (event->type()) {
    case QEvent::WindowTitleChange: m_titleTabBar->UpdateTabTitle(m_tabId, windowTitle()); break;
    case QEvent::MouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonRelease:
        if (m_floatingTitlePending && isFloating() && !s_bIsDragging)
            QTimer::singleShot(0, this, [this] {
                if (m_floatingTitlePending && isFloating())
                    ShowFloatingTitle();
            });
        break;
    default: break;
    }
    return result;
}

void GUT_MainWindowDockWidget::closeEvent(QCloseEvent* event)
{
    QTimer::singleShot(0, this, &GUT_MainWindowDockWidget::onCloseEventDelayed);
    GUT_DockWidget::closeEvent(event);
}
