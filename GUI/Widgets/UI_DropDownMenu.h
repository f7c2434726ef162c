#pragma once

// UI_DropDownMenu: a menu filled by a drop-down handler just before it
// opens, which is also a named command target: an action can name it and
// call OnDropDown() to pop it up under the mouse pointer. A new menu of a
// name takes the name over from an older one.

#include "GUI/Windows/Commands/GUT_DropDownButtonHandler.h"

#include <QMenu>

class UI_DropDownMenu : public QMenu
{
    Q_OBJECT

public:
    UI_DropDownMenu(QWidget* parent, const QString& name);
    ~UI_DropDownMenu() override;

    void SetHandler(GUT_DropDownButtonHandler::eDropDownType type, GUT_DropDownButtonHandler* handler);

protected slots:
    virtual void OnDropDown();
};
