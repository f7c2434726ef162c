/*
 * Shows actions as a small floating palette of square buttons. The toolbar creates the window and
 * a UI_BevelToolButton for each action or group; that object drives a UI_BevelControl, the child
 * widget that is painted and clicked. Clicks go through HandleCommand to the action, while
 * validate(), hooked to the idle-time validator, brings the enabled state, the picture and the
 * shown group member back in line with the actions. Lifetime runs from the window down: deleting
 * it deletes the controls, each control's destroyed signal deletes its button object, and
 * ButtonGone drops the pointer from the toolbar's list.
 */
#include "GUI/Widgets/UI_CarbonFloatingToolBar.h"

#include "GUI/Resources/RM_RenderResource.h"
#include "GUI/Widgets/UI_CocoToolBar.h"
#include "GUI/Widgets/UI_WindowState.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QWhatsThis>

#include <algorithm>
#include <cstdint>

namespace {

// The palette window: its close box only hides it, and starting to drag it
// closes open Qt menus first.
class PaletteWindow : public QWidget
{
public:
    explicit PaletteWindow(QWidget* owner)
        : QWidget(owner, Qt::Tool | Qt::WindowCloseButtonHint)
    {
        // The height of 20 stands for a palette without buttons; UpdateForNextControlBounds
        // recognises it by being less than a cell.
        setFixedSize(UI_CarbonFloatingToolBar::kCellSize, 20);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Ignoring the event keeps Qt from closing the window, so the buttons survive and
        // OnShowToolBar can show it again.
        event->ignore();
        hide();
    }
    bool event(QEvent* event) override
    {
        // A press on the title bar arrives as this event type, not as an ordinary mouse press; the
        // base class still handles it afterwards.
        if (event->type() == QEvent::NonClientAreaMouseButtonPress)
            UI_CocoToolBar::HidePopupWidgets();
        return QWidget::event(event);
    }
};

} // namespace

// ---------------------------------------------------------------------------
// UI_CarbonFloatingToolBar

UI_CarbonFloatingToolBar::UI_CarbonFloatingToolBar(const char* name, QWidget* owner)
    : m_window(new PaletteWindow(owner ? owner->window() : nullptr))
{
    // The object name is also the key under which the title and the menu text are looked up, so
    // changing it changes both.
    setObjectName(QString::fromUtf8(name ? name : ""));
    m_window->setWindowTitle(UT_LoadString(UT_String(objectName())).ToQString());
    // Connected by its text, so renaming the slot would break this only at run time.
    GUT_IdleTimeValidator::GetInstance()->ConnectItem(this, SLOT(validate()));
    GUT_ActionTargetList::RegisterTarget(this);
}

UI_CarbonFloatingToolBar::~UI_CarbonFloatingToolBar()
{
    // Deleting the window deletes the controls, and they their buttons.
    delete m_window.data();
    // The window goes first, in the destructor's body, because its destroyed signals call
    // ButtonGone, which needs m_buttons still alive.
    m_buttons.clear();
}

void UI_CarbonFloatingToolBar::ButtonGone(UI_BevelToolButton* button)
{
    // Only compares addresses: the button's own handler was connected first and has already
    // deleted the object, so the pointer must not be followed here.
    m_buttons.erase(std::remove(m_buttons.begin(), m_buttons.end(), button), m_buttons.end());
}

QRect UI_CarbonFloatingToolBar::UpdateForNextControlBounds()
{
    // The window's height is the record of how many cells are taken, and each call grows it by
    // one, so call this exactly once per button. It counts on a single column, so buttons are
    // added before FitHeight rearranges them.
    const int height = m_window->height();
    QRect cell;
    int newHeight;
    if (height < kCellSize) {
        newHeight = kCellSize;
        cell = QRect(0, 0, kCellSize, kCellSize);
    } else {
        newHeight = height + kCellSize;
        cell = QRect(0, height, kCellSize, kCellSize);
    }
    m_window->setFixedSize(kCellSize, newHeight);
    return cell;
}

void UI_CarbonFloatingToolBar::AddAction(GUT_Action* action)
{
    if (!action)
        return;
    // No delete is needed for this object: it deletes itself when its control, a child of the
    // window, is destroyed.
    auto* button = new UI_BevelToolButton(action, m_window, UpdateForNextControlBounds());
    m_buttons.push_back(button);
    QObject::connect(button->Control(), &QObject::destroyed, this, [this, button] { ButtonGone(button); });
}

void UI_CarbonFloatingToolBar::AddActions(std::vector<GUT_Action*> actions)
{
    // Nulls go before the size is tested, so a list with one real action becomes a plain button
    // without a menu, and the group constructor can rely on a first element.
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    if (actions.empty())
        return;
    if (actions.size() == 1) {
        AddAction(actions.front());
        return;
    }
    auto* button = new UI_BevelToolButton(std::move(actions), m_window, UpdateForNextControlBounds());
    m_buttons.push_back(button);
    QObject::connect(button->Control(), &QObject::destroyed, this, [this, button] { ButtonGone(button); });
}

bool UI_CarbonFloatingToolBar::IsVisible() const
{
    return m_window && m_window->isVisible();
}

void UI_CarbonFloatingToolBar::OnShowToolBar()
{
    if (m_window)
        m_window->setVisible(!m_window->isVisible());
}

void UI_CarbonFloatingToolBar::OnUpdateShowToolBar(GUT_CmdUI* io_cmdUI)
{
    // The window can be deleted by its Qt owner before the toolbar goes, in which case the command
    // is disabled.
    io_cmdUI->SetEnabled(m_window != nullptr);
    const bool visible = IsVisible();
    if (m_window)
        io_cmdUI->SetCheck(visible, false);
    const UT_String name = UT_LoadString(UT_String(objectName()));
    io_cmdUI->SetText(UT_FormatMessage(UT_String(visible ? tr("Hide %S") : tr("Show %S")), name));
}

void UI_CarbonFloatingToolBar::GetState(int& x, int& y, bool& visible) const
{
    // Without a window, visible becomes false and x and y keep the caller's values.
    visible = IsVisible();
    if (!m_window)
        return;
    // geometry() leaves out the window frame, unlike pos(); RestoreState sets the same corner, so
    // saving and restoring does not shift the palette by the title bar's height.
    const QPoint corner = m_window->geometry().topLeft();
    x = corner.x();
    y = corner.y();
}

void UI_CarbonFloatingToolBar::RestoreState(int x, int y, bool visible)
{
    if (!m_window)
        return;
    // The buttons' pictures are read meanwhile, off the main thread, so the
    // first paint finds them ready.
    if (visible)
        for (const UI_BevelToolButton* button : m_buttons)
            if (button->CurrentAction())
                RM_RenderResource::RM_PrefetchImage(button->CurrentAction()->GetIconName());
    m_window->setVisible(visible);
    // Places were kept in 16 bits; one off every screen comes back on one.
    int left = std::int16_t(x);
    int top = std::int16_t(y);
    int width = m_window->width();
    int height = m_window->height();
    UI_WindowState::Get()->EnsureWidgetIsVisible(m_window, left, top, width, height, 5, 50, width, height);
    // The content's corner, as GetState reads it.
    m_window->setGeometry(QRect(QPoint(left, top), m_window->size()));
}

void UI_CarbonFloatingToolBar::FitHeight(int height)
{
    // An empty palette keeps its size, and the clamp below needs a count of at least 1.
    if (!m_window || m_buttons.empty())
        return;
    const int count = int(m_buttons.size());
    // At least one row, even when the height is less than a cell, and never more rows than
    // buttons.
    const int rows = std::clamp(height / kCellSize, 1, count);
    // Rounds up. Nine buttons in a height of four cells give (9 + 3) / 4 = 3 columns; the next
    // step then needs only (9 + 2) / 3 = 3 rows, so the columns hold 3, 3, 3 instead of 4, 4, 1.
    const int columns = (count + rows - 1) / rows;
    // The fewest rows that the columns need, so the last column is not the
    // only one left short.
    const int used = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i)
        if (UI_BevelControl* control = m_buttons[std::size_t(i)]->Control())
            control->setGeometry(QRect((i / used) * kCellSize, (i % used) * kCellSize, kCellSize, kCellSize));
    m_window->setFixedSize(columns * kCellSize, used * kCellSize);
}

void UI_CarbonFloatingToolBar::validate()
{
    // The loop runs over a copy, since ButtonGone changes m_buttons and would upset iterators into
    // it.
    const std::vector<UI_BevelToolButton*> buttons = m_buttons;
    for (UI_BevelToolButton* button : buttons)
        button->validate();
}

// ---------------------------------------------------------------------------
// UI_BevelControl

UI_BevelControl::UI_BevelControl(QWidget* window, const QRect& bounds, bool group)
    : QToolButton(window)
    , m_group(group)
{
    setGeometry(bounds);
    setIconSize(QSize(32, 32));
    setAutoRaise(false);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    show();
}

void UI_BevelControl::SetContentIcon(const QIcon& icon)
{
    // Kept apart from QToolButton's own icon, because paintEvent draws this one itself.
    m_icon = icon;
    update();
}

void UI_BevelControl::mousePressEvent(QMouseEvent* event)
{
    // Before the base class, whose handling of the press can lead to this button's own menu
    // opening.
    UI_CocoToolBar::HidePopupWidgets();
    QToolButton::mousePressEvent(event);
}

void UI_BevelControl::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Lets the style draw only the bare button: no menu arrow, icon or text. The picture and the
    // group mark are drawn below.
    option.features &= ~(QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::PopupDelay);
    option.icon = QIcon();
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const int w = width();
    const int h = height();
    const QRect iconRect((w - 32) / 2, (h - 32) / 2, 32, 32);
    // The icon state is always Off; a checked look comes from the separate icon that validate()
    // loads for the on state.
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : isDown() ? QIcon::Selected : QIcon::Normal;
    m_icon.paint(&painter, iconRect, Qt::AlignCenter, mode, QIcon::Off);

    if (m_group) {
        // The corner at the icon's right and bottom edge.
        const qreal r = iconRect.x() + iconRect.width();
        // Added up because QRect::bottom() is one less. In a control 40 high the icon starts at 4,
        // so the edge is 36 and the triangle spans 28.5 to 34.5.
        const qreal b = iconRect.y() + iconRect.height();
        QPainterPath triangle;
        triangle.moveTo(r - 1.5, b - 1.5);
        triangle.lineTo(r - 7.5, b - 1.5);
        triangle.lineTo(r - 1.5, b - 7.5);
        triangle.closeSubpath();
        // The mark is black when enabled and mid grey when disabled.
        const int grey = isEnabled() ? 0 : 102;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(triangle, QColor(grey, grey, grey));
    }
}

// ---------------------------------------------------------------------------
// UI_BevelToolButton

UI_BevelToolButton::UI_BevelToolButton(GUT_Action* action, QWidget* window, const QRect& bounds)
    : m_currentAction(action)
    , m_control(new UI_BevelControl(window, bounds, false))
{
    m_control->SetContentIcon(UI_CocoToolBar::LoadIconRef(action->GetIconName(), false));
    SetHelpTag(action);
    QObject::connect(m_control, &QToolButton::clicked, m_control, [this] { HandleCommand(kButtonCommand); });
    // Ties this object's life to the control, so it must be created with new and not be deleted by
    // anyone else.
    QObject::connect(m_control, &QObject::destroyed, [this] { delete this; });
}

UI_BevelToolButton::UI_BevelToolButton(std::vector<GUT_Action*> actions, QWidget* window, const QRect& bounds)
    : m_currentAction(actions.front())
    , m_control(new UI_BevelControl(window, bounds, true))
{
    m_control->SetContentIcon(UI_CocoToolBar::LoadIconRef(m_currentAction->GetIconName(), false));
    SetHelpTag(m_currentAction);

    auto* menu = new QMenu(m_control);
    // The group is exclusive by default, so checking one entry unchecks the others; SetMenuValue
    // relies on this. It belongs to the menu, and the menu to the control, so all go together.
    auto* entries = new QActionGroup(menu);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        GUT_Action* action = actions[i];
        const QIcon icon = UI_CocoToolBar::LoadIconRef(action->GetIconName(), false);
        QAction* entry = menu->addAction(icon, action->text());
        entry->setCheckable(true);
        entry->setActionGroup(entries);
        // Commands count from 1 in menu order, the same numbering as SetMenuValue and MenuValue,
        // where 0 means no entry.
        const quint32 command = quint32(i + 1);
        // Uses triggered, which setChecked does not emit, so moving the check mark from validate()
        // runs no command.
        QObject::connect(entry, &QAction::triggered, m_control, [this, command] { HandleCommand(command); });
        m_actions.push_back(action);
        m_menuIcons.push_back(icon);
    }
    m_control->setMenu(menu);
    // A click runs the member shown; holding the button opens the menu.
    m_control->setPopupMode(QToolButton::DelayedPopup);
    SetMenuValue(1);
    QObject::connect(m_control, &QToolButton::clicked, m_control, [this] { HandleCommand(kButtonCommand); });
    QObject::connect(m_control, &QObject::destroyed, [this] { delete this; });
}

UI_BevelToolButton::~UI_BevelToolButton() = default;

void UI_BevelToolButton::SetHelpTag(const GUT_Action* action)
{
    m_control->setToolTip(action->toolTip());
}

void UI_BevelToolButton::SetMenuValue(int entry)
{
    QMenu* menu = m_control ? m_control->menu() : nullptr;
    // A plain button has no menu, and numbers outside 1 to the entry count are ignored.
    if (!menu || entry < 1 || entry > menu->actions().size())
        return;
    menu->actions().at(entry - 1)->setChecked(true);
}

int UI_BevelToolButton::MenuValue() const
{
    QMenu* menu = m_control ? m_control->menu() : nullptr;
    if (!menu)
        return 0;
    const QList<QAction*> entries = menu->actions();
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i)->isChecked())
            return i + 1;
    return 0;
}

bool UI_BevelToolButton::HandleCommand(quint32 commandId)
{
    GUT_Action* picked = nullptr;
    // The button itself runs the member shown. A menu pick does not change m_currentAction here;
    // validate() switches to it once that action reports being on.
    if (commandId == kButtonCommand)
        picked = m_currentAction;
    else if (commandId >= 1 && commandId <= m_actions.size())
        picked = m_actions[commandId - 1];
    if (!picked)
        return true;
    // In What's This mode a click shows the action's help text instead of running it.
    if (QWhatsThis::inWhatsThisMode()) {
        QWhatsThis::showText(QCursor::pos(), picked->whatsThis());
        return true;
    }
    UI_CocoToolBar::HidePopupWidgets();
    // A local guard is needed because the command may delete the control and this object with it;
    // after that no member may be read, not even m_control.
    QPointer<UI_BevelControl> control = m_control;
    picked->activateAction();
    // The command may have closed the palette.
    if (control)
        validate();
    return true;
}

void UI_BevelToolButton::validate()
{
    if (!m_control)
        return;
    // While a dialog or popup is open the button is only disabled; a later call, once it has
    // closed, restores the state from the actions.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        m_control->setEnabled(false);
        return;
    }
    bool changed = false;
    // Only the group constructor fills m_actions, so an empty list means a plain button.
    if (m_actions.empty()) {
        m_currentAction->validateAction();
        if (!m_currentAction->isEnabled()) {
            if (m_control->isEnabled()) {
                m_control->setEnabled(false);
                changed = true;
            }
        } else {
            if (!m_control->isEnabled()) {
                m_control->setEnabled(true);
                changed = true;
            }
            const bool on = m_currentAction->isOn();
            // The control remembers the state last shown, so the icon is loaded again only when it
            // changes. While the action is disabled this is not reached and the old picture stays.
            if (on != (m_control->Value() != 0)) {
                m_control->SetValue(on ? 1 : 0);
                m_control->SetContentIcon(UI_CocoToolBar::LoadIconRef(m_currentAction->GetIconName(), on));
                changed = true;
            }
        }
        if (changed)
            m_control->update();
        return;
    }

    bool on = false;
    bool anyEnabled = false;
    bool currentChanged = false;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        GUT_Action* member = m_actions[i];
        // Every member is validated, also after an enabled one is found, since its on state is
        // read next.
        member->validateAction();
        anyEnabled = anyEnabled || member->isEnabled();
        if (!member->isOn())
            continue;
        on = true;
        // The shown member follows the one that is on. If several are on, the last in the list
        // ends as current; if none is, the previous member stays and is drawn as off.
        if (member != m_currentAction) {
            m_currentAction = member;
            SetMenuValue(int(i) + 1);
            SetHelpTag(member);
            currentChanged = true;
        }
    }
    // A change of member needs a new picture even if the on state is the same, as when one tool of
    // the group replaces another.
    if (on != m_control->IsOnProperty() || currentChanged) {
        m_control->SetIsOnProperty(on);
        m_control->SetContentIcon(UI_CocoToolBar::LoadIconRef(m_currentAction->GetIconName(), on));
        changed = true;
    }
    // The button stays usable as long as one member is enabled, so the menu can still be opened to
    // reach it.
    if (m_control->isEnabled() != anyEnabled) {
        m_control->setEnabled(anyEnabled);
        changed = true;
    }
    if (changed)
        m_control->update();
}
