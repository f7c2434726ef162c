/*
 * Answers the widget framework's look-ups afresh on each call, from the current skin and a
 * configured string table, and keeps no state of its own.
 */
#include "GUI/Windows/QUI_Localizer.h"

#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_LoadString.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

QUI_Localizer::~QUI_Localizer() = default;

QString QUI_Localizer::GetString(const QString& text) const
{
    QString result = text;
    // Doubled marks go too, so "R&&D" becomes "RD" and not "R&D".
    return result.remove(QLatin1Char('&'));
}

QString QUI_Localizer::GetResourcePath(const QString& name) const
{
    const QString path = UT_SkinsManager::GetInstance()->GetResource(name);
    return PL_FileSpec(UT_String(path)).IsFile() ? path : name;
}

QString QUI_Localizer::GetHelpString(const QString& key) const
{
    const std::string table = UT_W2S(GUT_GUIConfig::GetString(GUT_ConfigGUI::eHelpStringsTable));
    return UT_LoadString(UT_String(key), table.c_str()).ToQString();
}
