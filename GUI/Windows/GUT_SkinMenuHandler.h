#pragma once

// GUT_SkinMenuHandler: fills the "Skins" submenu (drop-down type 6) with the
// skins that have a name in the current language, checks the one the
// "skin" preference names, and switches skin when another is chosen: the
// preference, the skins manager and the application's style sheet follow.

#include "GUI/Windows/Commands/GUT_DropDownButtonHandler.h"

#include <QObject>

class PR_Preferences;

class GUT_SkinMenuHandler : public QObject, public GUT_DropDownButtonHandler
{
    Q_OBJECT

public:
    explicit GUT_SkinMenuHandler(QObject* parent);

    void PopulateDropDownMenu(eDropDownType type, QMenu* menu) override;
    void OnDropDownMenuActivated(eDropDownType type, int id) override;

private:
    PR_Preferences* m_preferences;
};
