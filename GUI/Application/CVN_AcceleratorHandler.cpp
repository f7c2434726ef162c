/*
 * Filters key presses for the whole application and activates the action bound to each
 * combination. Every early exit in eventFilter returns false, which lets the key travel on to its
 * widget; only an activated action consumes it. KeyCombination must build its value the same way
 * the accelerator table's sequences are built, or bindings stop matching.
 */
#include "GUI/Application/CVN_AcceleratorHandler.h"

#include "GUI/Application/MainApplication.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_HotKeyButton.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_IdleTimeValidator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>

CVN_AcceleratorHandler::CVN_AcceleratorHandler(QWidget* menuBar, QApplication* application)
    : QObject(application)
    , m_menuBar(menuBar)
{
    // The application is also the QObject parent and so deletes the handler. With a null
    // application there is neither a parent nor an installed filter.
    setObjectName(QStringLiteral("Accelerator Handler"));
    if (application)
        application->installEventFilter(this);
}

int CVN_AcceleratorHandler::KeyCombination(int key, Qt::KeyboardModifiers modifiers)
{
    int combination = key;
    // Shift is left out for keys that IsShiftKey accepts, while the other modifiers are always
    // added. If it rejects S, Ctrl+Shift+S becomes 0x53 | 0x02000000 | 0x04000000 = 0x06000053.
    if ((modifiers & Qt::ShiftModifier) && !UI_HotKeyButton::IsShiftKey(key))
        combination |= Qt::SHIFT;
    if (modifiers & Qt::ControlModifier)
        combination |= Qt::CTRL;
    if (modifiers & Qt::AltModifier)
        combination |= Qt::ALT;
    if (modifiers & Qt::MetaModifier)
        combination |= Qt::META;
    return combination;
}

bool CVN_AcceleratorHandler::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* press = static_cast<QKeyEvent*>(event);
    const int key = press->key();
    // A modifier pressed alone is only the start of a combination, so it leaves before the
    // validator runs or the table is searched.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Alt)
        return false;
    MainApplication* app = MainApplication::Instance();
    if (!app || app->GetPreventShortcuts(press))
        return false;
    // Runs before the lookup, so it also happens for keys that turn out to have no binding.
    GUT_KeyPressValidator::GetInstance()->OnValidate();
    const UI_Accelerators::ActionInfo* info =
        app->GetAccelerators().GetActionInfo(QKeySequence(KeyCombination(key, press->modifiers())));
    if (!info || !info->action)
        return false;
    info->action->activateAction();
    // Returning true stops delivery, so the focused widget does not receive this key press as
    // well.
    return true;
}
