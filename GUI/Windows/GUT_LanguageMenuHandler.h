#pragma once

// GUT_LanguageMenuHandler: the handler of the "Language" submenu (drop-down
// type 5). The submenu shows what the menu definition file gives it; the
// handler neither fills it nor acts on a choice.

#include "GUI/Windows/Commands/GUT_DropDownButtonHandler.h"

#include <QObject>

class PR_Preferences;

class GUT_LanguageMenuHandler : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT

public:
    explicit GUT_LanguageMenuHandler(QObject* parent);

    void PopulateDropDownMenu(eDropDownType, QMenu*) override {}
    void OnDropDownMenuActivated(eDropDownType, int) override {}

private:
    PR_Preferences* m_preferences;
};
