#include "GUI/Windows/GUT_SkinMenuHandler.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

#include <QAction>
#include <QMenu>

GUT_SkinMenuHandler::GUT_SkinMenuHandler(QObject* parent)
    : QObject(parent)
    , m_preferences(PR_Preferences::GetInstance())
{}

void GUT_SkinMenuHandler::PopulateDropDownMenu(eDropDownType type, QMenu* menu)
{
    if (type != eSkinsMenu || !menu)
        return;
    menu->clear();
    UT_SkinsManager* skins = UT_SkinsManager::GetInstance();
    const QList<UT_SkinsManager::LocaleSkinsInfo> list = skins->Skins();
    const QString inUse = m_preferences->skin.ToQString();
    for (const UT_SkinsManager::LocaleSkinsInfo& skin : list) {
        for (const UT_SkinsManager::SkinsLocalizedName& name : skin.localizedNames) {
            if (name.lang != skins->CurrentLang())
                continue;
            GUT_MenuItemId::InsertItem(menu, name.localizedName, skin.index);
            if (skin.name == inUse) {
                QAction* item = menu->actions().constLast();
                item->setCheckable(true);
                item->setChecked(true);
            }
        }
    }
}

void GUT_SkinMenuHandler::OnDropDownMenuActivated(eDropDownType type, int id)
{
    if (type != eSkinsMenu)
        return;
    UT_SkinsManager* skins = UT_SkinsManager::GetInstance();
    if (id == skins->CurrentSkin().index)
        return;
    const QString name = id < 0 ? QString() : skins->GetSkinName(static_cast<unsigned long>(id));
    m_preferences->skin = UT_String(name);
    skins->SetCurrentLocale(name, skins->CurrentLang());
    if (QUI_AppServices* app = QUI_AppServices::Get())
        app->ApplyStyleSheet(m_preferences->CurrentStyleSheetFile());
}
