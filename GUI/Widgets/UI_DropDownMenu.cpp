/*
 * Registers a menu as a command target for as long as it lives and pops it up on request.
 */
#include "GUI/Widgets/UI_DropDownMenu.h"

#include "GUI/Windows/Commands/GUT_ActionTarget.h"

#include <QCursor>

UI_DropDownMenu::UI_DropDownMenu(QWidget* parent, const QString& name)
    : QMenu(parent)
{
    // The name is set before registration, since commands find the target by it.
    setObjectName(name);
    if (GUT_ActionTargetList::IsRegistred(this))
        GUT_ActionTargetList::UnregisterTarget(this);
    GUT_ActionTargetList::RegisterTarget(this);
}

UI_DropDownMenu::~UI_DropDownMenu()
{
    GUT_ActionTargetList::UnregisterTarget(this);
}

void UI_DropDownMenu::SetHandler(GUT_DropDownButtonHandler::eDropDownType type, GUT_DropDownButtonHandler* handler)
{
    if (handler)
        handler->ConnectToDropDownMenu(type, this);
}

void UI_DropDownMenu::OnDropDown()
{
    const QList<QAction*> items = actions();
    // The first entry, if there is one, opens under the pointer; popup returns without waiting for
    // a choice.
    popup(QCursor::pos(), items.isEmpty() ? nullptr : items.first());
}
