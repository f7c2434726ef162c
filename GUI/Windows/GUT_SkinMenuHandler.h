#pragma once

// GUT_SkinMenuHandler: fills the "Skins" submenu (drop-down type 6) with the
// skins that have a name in the current language, one radio entry each with
// the skin in use checked, and switches skin when another is chosen: the
// preference, the skins manager and the application's style sheet follow.
// Choosing the skin in use says so in the status bar.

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
    // The index of the skin in use.
    int InUse() const;

    PR_Preferences* m_preferences;
};
