#pragma once

// GUT_Action: the program's command object. It owns a QAction, which Qt
// puts into menus and tool bars, and binds it to a command target, a
// command slot and the derived update slot. Choosing it (menu, tool bar,
// check box, shortcut) runs the slot on the receiver the chain of command
// finds; before a menu opens, at idle time and after key presses it asks
// that receiver's update slot for its state and shows it. An action with
// no slot is inert.

#include "GUI/Windows/Commands/GUT_ActionTarget.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QKeySequence>
#include <QObject>

#include <set>
#include <string>

class QAbstractButton;
class QAction;
class QIcon;
class QWidget;

class GUT_Action : public QObject
{
    Q_OBJECT

public:
    GUT_Action(QObject* parent, const char* name);
    // With a shortcut whose first key is not 0 the action also refreshes
    // after key presses.
    GUT_Action(const QString& text, QKeySequence accel, QObject* parent, const char* name);
    ~GUT_Action() override;

    void Connect(const GUT_ActionTarget& target, const char* slot);
    // Shows the action in a menu, tool bar, tool button or check box and
    // hooks its refresh; other widgets are left alone. The flag is unused.
    void addTo(QWidget* widget, bool = false);

    QAction* GetQAction() const { return m_action; }
    const GUT_ActionTarget& GetTarget() const { return m_target; }
    // The receiver of a routed command that nobody on the chain of command
    // takes (a command two panels share goes to the one with the focus,
    // else to this one).
    void SetFallbackTarget(const GUT_ActionTarget& target) { m_fallback = target; }
    const GUT_ActionTarget& GetFallbackTarget() const { return m_fallback; }
    const std::string& GetSlot() const { return m_slot; }
    const std::string& GetUpdateSlot() const { return m_updateSlot; }

    bool isEnabled() const;
    bool isOn() const;
    virtual void setToggleAction(bool toggle);
    bool isToggleAction() const;
    QKeySequence accel() const;
    // Also joins or leaves the key-press refresh.
    void setAccel(const QKeySequence& accel);
    QString whatsThis() const;
    void setWhatsThis(const QString& text);
    QString toolTip() const;
    void setToolTip(const QString& text);
    QString statusTip() const;
    void setStatusTip(const QString& text);
    QString text() const;
    // The text the action was made with: what it shows whenever its
    // receiver gives it none. Empty for an action made without a text.
    const QString& DefinedText() const { return m_definedText; }
    QIcon iconSet() const;

    // Loads the icon through the resources (a toggle icon for a toggle
    // action, read now); an empty icon name keeps the current icon.
    void SetIconName(const UT_String& icon, const UT_String& iconToggle);
    const UT_String& GetIconName() const { return m_iconName; }
    const UT_String& GetIconNameToggle() const { return m_iconNameToggle; }

signals:
    // After the command slot has run.
    void activated();

public slots:
    void activateAction();
    void validateAction();
    // A widget that showed the action went; the idle refresh stops with the
    // last of them.
    void toolbarDestroyed(QObject* i_toolbar);

    // Refreshes the action at idle time for as long as the widget, which
    // shows the action in some way of its own, exists.
    void AddIdleRefreshWidget(QWidget* widget);

private:
    // Where the command goes now: its target, or the fallback when the
    // chain of command has no receiver for it.
    GUT_ActionTarget& CurrentTarget();
    QAction* m_action = nullptr;
    QAbstractButton* m_checkBox = nullptr;
    GUT_ActionTarget m_target;
    GUT_ActionTarget m_fallback;
    std::string m_slot;
    std::string m_updateSlot;
    QString m_definedText;
    UT_String m_iconName;
    UT_String m_iconNameToggle;
    std::set<QObject*> m_idleWidgets;
};
