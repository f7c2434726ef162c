#pragma once

// CUI_FavoriteColor: a favourite-colour button of the colour panel. Forms
// place it by class name; the widget builder's "favoriteColor" polish binds
// it to its command. So far only the button itself.

#include <QToolButton>

class CUI_FavoriteColor : public QToolButton
{
    Q_OBJECT

public:
    CUI_FavoriteColor(QWidget* parent, const char* name);

    // Lets designer forms place the class by name; once, at start-up.
    static void RegisterWithFormFactory();
};
