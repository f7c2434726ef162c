/*
 * Keeps one tool button in step with a group of commands. addTool puts a command in the menu and
 * in m_actions; from then on the idle-time validator drives validateToolAction, which lets the
 * commands update themselves and shows the first checked one on the button. A click runs the
 * current command. The destroyed signal takes a dying command out of the list, so the passes over
 * it meet live commands only.
 */
#include "GUI/Widgets/UI_DrawingToolButton.h"

#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"

#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QStyle>

#include <vector>

UI_DrawingToolButton::UI_DrawingToolButton(QWidget* parent, bool exclusive)
    : QToolButton(parent)
    , m_exclusive(exclusive)
{
    const int size = style()->pixelMetric(QStyle::PM_ToolBarIconSize);
    setIconSize(QSize(size, size));
    setCheckable(exclusive);
    setChecked(false);
    setPopupMode(QToolButton::InstantPopup);
    GUT_IdleTimeValidator::GetInstance()->ConnectItem(this, SLOT(validateToolAction()));
}

void UI_DrawingToolButton::addTool(GUT_Action* action)
{
    if (!action)
        return;
    // No menu yet means this is the first command. The click is connected here, once, so that
    // later commands do not make one click run the current command several times.
    if (!menu()) {
        setMenu(new QMenu(this));
        m_currentAction = action;
        ShowCurrent();
        connect(this, &QToolButton::clicked, this, &UI_DrawingToolButton::buttonActivated);
    }
    action->addTo(menu(), true);
    m_actions.push_back(action);
    // By then the command is half destroyed: it is known by its address
    // alone, never cast back from the QObject it has become.
    connect(action, &QObject::destroyed, this, [this, action] { actionDeleted(action); });
}

void UI_DrawingToolButton::ShowCurrent()
{
    setIcon(m_currentAction->iconSet());
    setToolTip(m_currentAction->toolTip());
    setWhatsThis(m_currentAction->whatsThis());
}

void UI_DrawingToolButton::buttonActivated()
{
    if (m_currentAction)
        m_currentAction->activateAction();
}

void UI_DrawingToolButton::actionDeleted(const GUT_Action* action)
{
    m_actions.remove(const_cast<GUT_Action*>(action));
    if (m_currentAction == action)
        m_currentAction = nullptr;
}

void UI_DrawingToolButton::RefreshEnabledIcon()
{
    const bool enabled = m_currentAction->isEnabled();
    // Idle passes come often; the picture is made again only when the state has changed.
    if (enabled == m_lastEnabled)
        return;
    const QIcon icons = m_currentAction->iconSet();
    if (enabled)
        setIcon(icons);
    else
        setIcon(QIcon(icons.pixmap(iconSize(), QIcon::Disabled, QIcon::Off)));
    m_lastEnabled = enabled;
}

void UI_DrawingToolButton::validateToolAction()
{
    // An update slot may delete a command of the group meanwhile.
    std::vector<QPointer<GUT_Action>> actions(m_actions.begin(), m_actions.end());
    for (const QPointer<GUT_Action>& action : actions)
        if (action)
            action->validateAction();
    // This walks the live list, from which actionDeleted has removed anything destroyed above. The
    // first checked command ends the pass.
    for (GUT_Action* action : m_actions) {
        if (!action->isOn())
            continue;
        if (action != m_currentAction) {
            m_currentAction = action;
            ShowCurrent();
        }
        RefreshEnabledIcon();
        if (m_exclusive)
            setChecked(true);
        return;
    }
    // No command is checked: the button is released but goes on showing the last current one.
    if (m_exclusive)
        setChecked(false);
    if (m_currentAction)
        RefreshEnabledIcon();
}
