/*
 * Binds a QAction to a named slot on a receiver that is looked up when needed. Connect stores the
 * target and the slot and derives the update slot. validateAction then asks the receiver for a
 * GUT_CmdUI and copies it to the QAction and the check box, and activateAction validates once more
 * before it performs the slot. Both go through CurrentTarget, so the state shown and the command
 * run follow the same routing. Menus trigger validation as they open, while other widgets rely on
 * the idle validator and shortcuts on the key-press validator.
 */
#include "GUI/Windows/Commands/GUT_Action.h"

#include "GUI/Resources/RM_GuiResource.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <stdexcept>

namespace {
// The leading 1 is what Qt's SLOT() macro puts before a slot name; string-based connections need
// it.
constexpr const char* kValidateSlot = "1validateAction()";

bool HasKey(const QKeySequence& accel)
{
    return !accel.isEmpty() && accel[0] != 0;
}
} // namespace

GUT_Action::GUT_Action(QObject* parent, const char* name)
    : QObject(parent)
    , m_action(new QAction(this))
{
    setObjectName(QString::fromLatin1(name));
    m_action->setObjectName(objectName());
    // Menus, tool bars and shortcuts all arrive through this one signal.
    connect(m_action, &QAction::triggered, this, &GUT_Action::activateAction);
}

GUT_Action::GUT_Action(const QString& text, QKeySequence accel, QObject* parent, const char* name)
    : GUT_Action(parent, name)
{
    m_definedText = text;
    m_action->setText(text);
    m_action->setShortcut(accel);
    if (HasKey(accel))
        GUT_KeyPressValidator::GetInstance()->ConnectItem(this, kValidateSlot);
}

GUT_Action::~GUT_Action() = default;

void GUT_Action::Connect(const GUT_ActionTarget& target, const char* slot)
{
    // Validation does not run here: the widgets show the new command's state at the next refresh.
    m_target = target;
    m_slot = slot ? slot : "";
    m_updateSlot = GUT_NullTarget::GenerateUpdateSlotName(m_slot);
}

void GUT_Action::AddIdleRefreshWidget(QWidget* widget)
{
    if (!widget)
        return;
    GUT_IdleTimeValidator::GetInstance()->ConnectItem(this, kValidateSlot);
    // The set lets a widget added twice connect its destroyed signal only once.
    if (m_idleWidgets.insert(widget).second)
        connect(widget, &QObject::destroyed, this, &GUT_Action::toolbarDestroyed);
}

void GUT_Action::addTo(QWidget* widget, bool)
{
    if (!widget)
        return;
    // Menus need no idle refresh, since they validate just before they show.
    if (widget->inherits("Q3PopupMenu") || widget->inherits("QMenu")) {
        widget->addAction(m_action);
        connect(widget, SIGNAL(aboutToShow()), this, kValidateSlot);
    } else if (widget->inherits("QToolBar")) {
        widget->addAction(m_action);
        AddIdleRefreshWidget(widget);
    } else if (widget->inherits("QToolButton")) {
        static_cast<QToolButton*>(widget)->setDefaultAction(m_action);
        AddIdleRefreshWidget(widget);
    } else if (widget->inherits("QCheckBox")) {
        // Only the check box added last is remembered and kept in step by validateAction.
        m_checkBox = static_cast<QAbstractButton*>(widget);
        AddIdleRefreshWidget(widget);
        // clicked comes from the user only. toggled would also fire when validateAction sets the
        // check mark, and run the command.
        connect(m_checkBox, &QAbstractButton::clicked, this, &GUT_Action::activateAction);
    } else {
        return;
    }
    // A starting state, which holds until the next validation.
    m_action->setEnabled(true);
    m_action->setChecked(false);
}

GUT_ActionTarget& GUT_Action::CurrentTarget()
{
    // A target with neither name nor object leaves the receiver to the chain of command. Only such
    // a target may use the fallback, and only a fallback that has a name.
    const bool routed = m_target.GetName().empty() && !m_target.GetObject();
    if (routed && !m_fallback.GetName().empty() && !GUT_NullTarget::FindReceiver(nullptr, m_slot.c_str())) {
        // Looked up anew each time: the receiver of a role may have passed
        // to another object since.
        m_fallback = GUT_ActionTarget(m_fallback.GetName());
        if (GUT_ActionTargetList::ResolveTarget(m_fallback))
            return m_fallback;
    }
    return m_target;
}

void GUT_Action::validateAction()
{
    if (m_slot.empty())
        return;
    // The default state stands if no target resolves, so an unresolved target looks the same as a
    // command without a receiver.
    GUT_CmdUI state;
    GUT_ActionTarget& target = CurrentTarget();
    if (GUT_ActionTargetList::ResolveTarget(target)) {
        try {
            GUT_NullTarget::ValidateAction(target.GetObject(), m_slot, m_updateSlot, state);
        } catch (const std::invalid_argument& e) {
            // Nothing may cross the event loop: the command counts as having
            // no receiver.
            qCDebug(cvnDiagnostics) << e.what();
            state = GUT_CmdUI();
        }
    }
    // activateAction calls this method directly, so sender() is still the object that triggered
    // it. A QAction triggered while a modal window is up gets disabled here, and activateAction
    // then stops. This keeps shortcuts from running commands behind a dialog.
    const QObject* trigger = sender();
    if (QApplication::activeModalWidget() && trigger && trigger->inherits("QAction"))
        state.SetEnabled(false);
    if (m_action->isEnabled() != state.IsEnabled())
        m_action->setEnabled(state.IsEnabled());
    const bool fromMenu = trigger && (trigger->inherits("Q3PopupMenu") || trigger->inherits("QMenu"));
    // The receiver can report a different check mark for menus than for tool bars.
    const bool checked = fromMenu ? state.IsCheckedInMenus() : state.IsChecked();
    if (m_action->isChecked() != checked) {
        // Qt shows no check mark on an action that is not checkable. From the first checked state
        // on, isToggleAction is therefore true.
        m_action->setCheckable(true);
        m_action->setChecked(checked);
    }
    // A receiver that names the command in its own terms ("Delete Point")
    // speaks for its context only: the next one that gives no text, or no
    // receiver at all, shows the command's own text again.
    const QString text =
        state.GetText().empty() ? m_definedText : state.GetText().ToQString().remove(QLatin1Char('&'));
    // An action with neither a receiver's text nor one of its own keeps what it shows. A
    // receiver's "&Delete Point" appears as "Delete Point".
    if (!text.isEmpty() && text != m_action->text())
        m_action->setText(text);
    if (m_checkBox) {
        // The check box takes the plain check state even when a menu asked, but the enabled state
        // from the action, so a modal block reaches it too.
        m_checkBox->setChecked(state.IsChecked());
        m_checkBox->setEnabled(m_action->isEnabled());
    }
}

void GUT_Action::activateAction()
{
    // A routed target passes this test, as it has no name to look up; a named one passes only
    // while something is registered under its name.
    if (m_slot.empty() || !GUT_ActionTargetList::ResolveTarget(m_target))
        return;
    // The state shown may be older than the last change, so the receiver is asked again before the
    // command runs.
    validateAction();
    if (!m_action->isEnabled())
        return;
    try {
        GUT_NullTarget::PerformAction(CurrentTarget().GetObject(), m_slot);
    } catch (const std::invalid_argument& e) {
        // Caught before std::exception, its base class, so that it is logged without a message to
        // the user. Both handlers return, and activated is not emitted.
        qCDebug(cvnDiagnostics) << e.what();
        return;
    } catch (const std::exception& e) {
        // A failing command is reported; it must not cross the event loop.
        UT_ErrorMessage(UT_String(e.what()));
        return;
    }
    // What the command changed (the title's unsaved mark, the states of
    // other commands) shows without waiting for the next input.
    QTimer::singleShot(0, GUT_IdleTimeValidator::GetInstance(), SLOT(OnValidate()));
    emit activated();
}

void GUT_Action::toolbarDestroyed(QObject* i_toolbar)
{
    // The widget is already being destroyed; its pointer may be compared but not used.
    m_idleWidgets.erase(i_toolbar);
    if (m_idleWidgets.empty())
        GUT_IdleTimeValidator::GetInstance()->DisconnectItem(this, kValidateSlot);
    if (i_toolbar == m_checkBox)
        m_checkBox = nullptr;
}

bool GUT_Action::isEnabled() const
{
    return m_action->isEnabled();
}

bool GUT_Action::isOn() const
{
    return m_action->isChecked();
}

void GUT_Action::setToggleAction(bool toggle)
{
    m_action->setCheckable(toggle);
}

bool GUT_Action::isToggleAction() const
{
    return m_action->isCheckable();
}

QKeySequence GUT_Action::accel() const
{
    return m_action->shortcut();
}

void GUT_Action::setAccel(const QKeySequence& accel)
{
    m_action->setShortcut(accel);
    // The validator must be given the same slot string for joining and leaving.
    if (HasKey(accel))
        GUT_KeyPressValidator::GetInstance()->ConnectItem(this, kValidateSlot);
    else
        GUT_KeyPressValidator::GetInstance()->DisconnectItem(this, kValidateSlot);
}

QString GUT_Action::whatsThis() const
{
    return m_action->whatsThis();
}

void GUT_Action::setWhatsThis(const QString& text)
{
    m_action->setWhatsThis(text);
}

QString GUT_Action::toolTip() const
{
    return m_action->toolTip();
}

void GUT_Action::setToolTip(const QString& text)
{
    m_action->setToolTip(text);
}

QString GUT_Action::statusTip() const
{
    return m_action->statusTip();
}

void GUT_Action::setStatusTip(const QString& text)
{
    m_action->setStatusTip(text);
}

QString GUT_Action::text() const
{
    return m_action->text();
}

QIcon GUT_Action::iconSet() const
{
    return m_action->icon();
}

void GUT_Action::SetIconName(const UT_String& icon, const UT_String& iconToggle)
{
    // The names are kept even when the icon name is empty and nothing is loaded.
    m_iconName = icon;
    m_iconNameToggle = iconToggle;
    if (icon.empty())
        return;
    // Call setToggleAction first: a later change of mode does not reload the icon.
    if (!isToggleAction())
        m_action->setIcon(RM_GuiResource::RM_LoadIconSet(icon));
    else if (!iconToggle.empty())
        m_action->setIcon(RM_GuiResource::RM_LoadToggleIconSet(icon, iconToggle));
    else
        m_action->setIcon(RM_GuiResource::RM_LoadToggleIconSet(icon));
}
