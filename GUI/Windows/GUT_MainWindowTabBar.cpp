/*
 * Paints and drives a tab bar whose tabs carry small buttons, matched to their tabs by the id kept
 * in the tab data. addButton only records a definition; UpdateButton makes the real buttons and
 * places them, and runs again whenever tabs or their geometry change. A left press is remembered
 * and announced only once the pointer leaves the pressed tab. GUT_MainWindowDockWidget turns those
 * signals into mouse events on itself, so pulling a tab out moves its dock.
 */
#include "GUI/Windows/GUT_MainWindowTabBar.h"

#include "GUI/Windows/GUT_MainWindowDockWidget.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"

#include <QToolTip>
#include <QHelpEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QStylePainter>
#include <QTimer>

GUT_MainWindowTabBarButton::GUT_MainWindowTabBarButton(QWidget* parent, quintptr tabId, eBtnType type)
    : QAbstractButton(parent)
    , m_tabId(tabId)
    , m_type(type)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    connect(this, &QAbstractButton::clicked, this, &GUT_MainWindowTabBarButton::OnClicked);
    // This orders the button among its siblings only; as a child it still paints over the bar.
    lower();
}

// Adds the tab id and the type to Qt's own click. The bar passes both on as buttonActivated, and
// each dock bound to it compares the id with its own.
void GUT_MainWindowTabBarButton::OnClicked()
{
    emit clicked(m_tabId, m_type);
}

// Square: twice the style's margin plus the longer side of the icon. A margin of 2 and a 16 by 16
// pixmap give 20; without an icon it is 4.
QSize GUT_MainWindowTabBarButton::sizeHint() const
{
    ensurePolished();
    int side = 2 * style()->pixelMetric(QStyle::PM_DockWidgetTitleBarButtonMargin, nullptr, this);
    if (!icon().isNull()) {
        const int iconSide = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        const QPixmap pixmap = icon().pixmap(QSize(iconSide, iconSide), QIcon::Normal, QIcon::Off);
        side += qMax(pixmap.width(), pixmap.height());
    }
    return QSize(side, side);
}

QSize GUT_MainWindowTabBarButton::minimumSizeHint() const
{
    return sizeHint();
}

void GUT_MainWindowTabBarButton::enterEvent(QEvent* event)
{
    // paintEvent picks the icon mode from underMouse(), so a hover change needs a repaint. A
    // disabled button looks the same either way.
    if (isEnabled())
        update();
    QAbstractButton::enterEvent(event);
}

void GUT_MainWindowTabBarButton::leaveEvent(QEvent* event)
{
    if (isEnabled())
        update();
    QAbstractButton::leaveEvent(event);
}

void GUT_MainWindowTabBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : underMouse() ? QIcon::Active : QIcon::Normal;
    const QIcon::State state = isDown() ? QIcon::On : QIcon::Off;
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const QPixmap pixmap = icon().pixmap(QSize(side, side), mode, state);
    style()->drawItemPixmap(&painter, rect().adjusted(2, 2, -2, -2), Qt::AlignCenter, pixmap);
}

CVN_MainWindowTabBarEx::~CVN_MainWindowTabBarEx() = default;

namespace {

// One pending press for all bars: the tab it hit and where.
QRect sEventCurrentTabRect;
QPoint sLastMousePressPos;
// Cleared by a release or by the first move off the tab, so one press announces at most one drag.
bool sMouseButtonPress = false;

bool IsVertical(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest
           || shape == QTabBar::TriangularEast;
}

} // namespace

GUT_MainWindowTabBar::GUT_MainWindowTabBar(QWidget* parent)
    : QTabBar(parent)
{
    // The signals' argument types, known by name for queued connections and spies.
    static const bool registered = [] {
        qRegisterMetaType<quintptr>("quintptr");
        qRegisterMetaType<GUT_MainWindowTabBarButton::eBtnType>("GUT_MainWindowTabBarButton::eBtnType");
        return true;
    }();
    Q_UNUSED(registered);
}

// Gives 0 for a tab without a numeric id, and also for index -1, which tabAt returns when no tab
// is hit. UpdateButton treats 0 as "no id yet".
quintptr GUT_MainWindowTabBar::TabIdOf(const QTabBar* bar, int index)
{
    bool ok = false;
    const qulonglong id = bar->tabData(index).toULongLong(&ok);
    return ok ? quintptr(id) : 0;
}

bool GUT_MainWindowTabBar::hasButton(GUT_MainWindowTabBarButton::eBtnType type) const
{
    for (const s_ButtonDef& def : m_buttonDefs) {
        if (def.type == type)
            return true;
    }
    return false;
}

// The width is added once per type, as a repeated type returns early. Both the size hint and the
// elided title reserve this sum, while the buttons themselves appear at the next UpdateButton.
void GUT_MainWindowTabBar::addButton(GUT_MainWindowTabBarButton::eBtnType type, const QIcon& icon, const QRect& rect)
{
    if (hasButton(type))
        return;
    m_buttonDefs.push_back({type, icon, rect});
    m_buttonsWidth += rect.width();
}

// Returns a copy of the map, empty for an unknown id. The buttons stay children of the bar and go
// away with their tab, so the pointers should not be kept.
std::map<GUT_MainWindowTabBarButton::eBtnType, GUT_MainWindowTabBarButton*>
GUT_MainWindowTabBar::Buttons(quintptr tabId) const
{
    auto it = m_tabButtons.find(tabId);
    return it == m_tabButtons.end() ? std::map<GUT_MainWindowTabBarButton::eBtnType, GUT_MainWindowTabBarButton*>()
                                    : it->second;
}

void GUT_MainWindowTabBar::UpdateTabTitle(quintptr tabId, QString newTitle)
{
    for (int i = 0; i < count(); ++i) {
        if (TabIdOf(this, i) == tabId) {
            setTabText(i, newTitle);
            return;
        }
    }
}

void GUT_MainWindowTabBar::UpdateButton()
{
    // With three ids kept and two tabs left, at least one id has lost its tab; only then is the
    // map searched.
    if (std::size_t(count()) < m_tabButtons.size()) {
        for (auto it = m_tabButtons.begin(); it != m_tabButtons.end();) {
            bool present = false;
            for (int i = 0; i < count() && !present; ++i)
                present = TabIdOf(this, i) == it->first;
            if (present) {
                ++it;
                continue;
            }
            // Later: a button may be deleted from within its own click.
            for (auto& [type, button] : it->second) {
                button->hide();
                button->deleteLater();
            }
            it = m_tabButtons.erase(it);
        }
    }
    for (int i = 0; i < count(); ++i) {
        const QRect tab = tabRect(i);
        const quintptr id = TabIdOf(this, i);
        const bool enabled = isTabEnabled(i);
        if (id == 0)
            continue;
        auto& buttons = m_tabButtons[id];
        for (const s_ButtonDef& def : m_buttonDefs) {
            if (buttons.count(def.type))
                continue;
            auto* button = new GUT_MainWindowTabBarButton(this, id, def.type);
            connect(button, &GUT_MainWindowTabBarButton::clicked, this, &GUT_MainWindowTabBar::buttonActivated);
            button->setIcon(def.icon);
            // Only the size of this rectangle lasts; the move below sets the position.
            button->setGeometry(def.rect);
            buttons[def.type] = button;
        }
        int placed = 0;
        for (auto& [type, button] : buttons) {
            placed += button->width();
            // Buttons line up from the right edge in the order of their type. With tab.right() at
            // 199 and two buttons 16 wide, the first lands at 199 - 16 - 8 = 175 and the second at
            // 159. In a tab 24 high, a button 16 high gets y = 5.
            button->move(tab.right() - placed - 8, (tab.height() - button->height()) / 2 + 1);
            button->show();
            button->setEnabled(enabled);
        }
    }
}

QString GUT_MainWindowTabBar::ElidedTitle(int index) const
{
    const QRect tab = tabRect(index);
    const int length = IsVertical(shape()) ? tab.height() : tab.width();
    // Leaves room for the buttons: a tab of 200 with 16 of buttons allows 161 for the text. The
    // flag keeps mnemonic ampersands out of the measured width.
    return fontMetrics().elidedText(tabText(index), Qt::ElideRight, length - m_buttonsWidth - 23, Qt::TextShowMnemonic);
}

bool GUT_MainWindowTabBar::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        // Tool tips only while the tabs are squeezed.
        QSize now = size();
        QSize hint = sizeHint();
        // On a vertical bar the length is the height, so both sizes are turned before their widths
        // are compared.
        if (IsVertical(shape())) {
            now.transpose();
            hint.transpose();
        }
        if (now.width() < hint.width()) {
            // The tab's whole title, which its elided text does not show.
            auto* help = static_cast<QHelpEvent*>(event);
            const int index = tabAt(help->pos());
            const QString tip = index < 0 ? QString() : !tabToolTip(index).isEmpty() ? tabToolTip(index) : tabText(index);
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), QString(tip).remove(QLatin1Char('&')), this);
        }
        // Accepted even when no tip is shown, so QTabBar's own tool tip handling never runs.
        event->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            // Stopped before QTabBar sees it, so a right click does not select a tab. The ignored
            // event goes on to the parent widget.
            event->ignore();
            return false;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        if (GUT_MainWindowDockWidget::isDragging()) {
            event->accept();
            return true;
        }
        break;
    default: break;
    }

    // QTabBar handles the event first, so the selection and the layout are up to date when the
    // code below reads tab rectangles or emits signals.
    const bool result = QTabBar::event(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // A press beside the tabs stores an empty rectangle, so the very next move counts as
            // leaving it and goes out with id 0.
            sEventCurrentTabRect = tabRect(tabAt(mouse->pos()));
            sLastMousePressPos = mouse->pos();
            sMouseButtonPress = true;
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!sMouseButtonPress || sEventCurrentTabRect.contains(mouse->pos()))
            break;
        // Cleared before the signals, since directly connected listeners run inside the emit and
        // may start a drag there.
        sMouseButtonPress = false;
        // The id comes from the press position, because the pointer has already left that tab.
        const quintptr id = TabIdOf(this, tabAt(sLastMousePressPos));
        const QPoint pos = sLastMousePressPos;
        // The press must go out before the move: the dock replays them in this order, and a move
        // alone would not begin its drag.
        emit mousePressed(id, pos);
        emit mouseMove(id, pos);
        break;
    }
    case QEvent::MouseButtonRelease: sMouseButtonPress = false; break;
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        emit mouseDoubleClick(TabIdOf(this, tabAt(mouse->pos())), mouse->pos());
        break;
    }
    case QEvent::Resize:
    // Button positions derive from tabRect, so they are placed anew after the base class has
    // handled the change.
    case QEvent::Show: UpdateButton(); break;
    default: break;
    }
    return result;
}

// Paints the whole bar itself so that each tab gets the text from ElidedTitle, which keeps clear
// of the buttons. The order matters: base line, other tabs, current tab over its neighbours, tear
// mark last.
void GUT_MainWindowTabBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);

    QStyleOptionTabBarBase base;
    base.initFrom(this);
    base.shape = shape();
    base.documentMode = documentMode();
    QStyleOptionTab overlapOption;
    overlapOption.shape = shape();
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, &overlapOption, this);
    if (parentWidget() && overlap > 0) {
        switch (shape()) {
        case QTabBar::RoundedNorth:
        // The base is a strip along the side where the tabs meet the page: a bar 30 high with an
        // overlap of 2 gets y = 28 and height 2.
        case QTabBar::TriangularNorth: base.rect = QRect(0, height() - overlap, width(), overlap); break;
        case QTabBar::RoundedSouth:
        case QTabBar::TriangularSouth: base.rect = QRect(0, 0, width(), overlap); break;
        case QTabBar::RoundedEast:
        case QTabBar::TriangularEast: base.rect = QRect(0, 0, overlap, height()); break;
        case QTabBar::RoundedWest:
        case QTabBar::TriangularWest: base.rect = QRect(width() - overlap, 0, overlap, height()); break;
        }
    }
    for (int i = 0; i < count(); ++i)
        base.tabBarRect |= tabRect(i);
    base.selectedTabRect = tabRect(currentIndex());
    if (drawBase())
        painter.drawPrimitive(QStyle::PE_FrameTabBarBase, base);

    const bool vertical = IsVertical(shape());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    auto option = [this](int i) {
        QStyleOptionTab tab;
        initStyleOption(&tab, i);
        tab.text = ElidedTitle(i);
        if (!(tab.state & QStyle::State_Enabled))
            tab.palette.setCurrentColorGroup(QPalette::Disabled);
        return tab;
    };
    int cut = -1;
    for (int i = 0; i < count(); ++i) {
        const QStyleOptionTab tab = option(i);
        const QRect r = tab.rect;
        const bool cutLeading = vertical ? r.top() < 0 : rightToLeft ? r.right() > width() : r.left() < 0;
        // Set before the visibility test, so tabs scrolled fully out count too and the last one
        // wins. Left edges at -150, -50 and 50 give cut = 1.
        if (cutLeading)
            cut = i;
        if ((!vertical && (r.right() < 0 || r.left() > width()))
            || (vertical && (r.bottom() < 0 || r.top() > height())))
            continue;
        if (i == currentIndex())
            continue;
        painter.drawControl(QStyle::CE_TabBarTab, tab);
    }
    if (currentIndex() >= 0)
        painter.drawControl(QStyle::CE_TabBarTab, option(currentIndex()));
    if (cut >= 0) {
        QStyleOptionTab tear = option(cut);
        // The style places the tear mark relative to the rectangle it is given, so it gets the
        // whole bar instead of the cut tab.
        tear.rect = rect();
        tear.rect = style()->subElementRect(QStyle::SE_TabBarTearIndicator, &tear, this);
        painter.drawPrimitive(QStyle::PE_IndicatorTabTear, tear);
    }
}

void GUT_MainWindowTabBar::ExecWindowMenu(QWidget* parent, const QPoint& globalPos)
{
    const QUI_AppServices* services = QUI_AppServices::Get();
    QUI_LayoutManagerInterface* manager = services ? services->GetLayoutManager() : nullptr;
    if (!manager)
        return;
    auto* menu = new QMenu(parent);
    manager->ConnectToDropDownMenu(GUT_DropDownButtonHandler::eWindowMenu, menu);
    // exec blocks until the menu closes, so the layout manager must have filled it before and it
    // can be deleted right after.
    menu->exec(globalPos);
    delete menu;
}

void GUT_MainWindowTabBar::contextMenuEvent(QContextMenuEvent* event)
{
    ExecWindowMenu(this, event->globalPos());
    event->accept();
}

QSize GUT_MainWindowTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    QStyleOptionTab tab;
    initStyleOption(&tab, index);
    // Swaps the style's horizontal padding for a fixed 32 and adds the buttons. A base hint of 100
    // with a padding of 24 and 16 of buttons becomes 124. ElidedTitle subtracts only 23 besides
    // the buttons, so a tab at its full hint need not shorten its title; change the two numbers
    // together.
    size.rwidth() += m_buttonsWidth + 32 - style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &tab, this);
    return size;
}

void GUT_MainWindowTabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    UpdateButton();
    // A new tab has no data yet while it is being inserted, so its id reads as 0 and it gets no
    // button. The deferred run comes after the caller has set the id.
    QTimer::singleShot(0, this, &GUT_MainWindowTabBar::UpdateButton);
}

void GUT_MainWindowTabBar::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    UpdateButton();
    QTimer::singleShot(0, this, &GUT_MainWindowTabBar::UpdateButton);
}

void GUT_MainWindowTabBar::tabLayoutChange()
{
    // Tabs can move or change width without the bar being resized, for example after a new title;
    // the buttons have to follow.
    UpdateButton();
}
