#pragma once

// QUI_Localizer: the application's localiser of the widget framework. Texts
// lose their "&" marks (menu mnemonics are not shown here), resources come
// from the current skin, help texts from the help-string table.

#include "GUI/Widgets/KLV_Localizer.h"

class QUI_Localizer : public KLV_Localizer
{
public:
    ~QUI_Localizer() override;

    QString GetString(const QString& text) const override;
    // The current skin's file of that name when it exists; otherwise the name
    // itself, so that the caller's own look-up can still find it.
    QString GetResourcePath(const QString& name) const override;
    QString GetHelpString(const QString& key) const override;
};
