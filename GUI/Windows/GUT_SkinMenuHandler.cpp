/*
 * Fills the skins menu and applies the skin picked from it, ignoring other menu types. A skin's
 * index serves as its menu id, so the number PopulateDropDownMenu puts in comes back in
 * OnDropDownMenuActivated, and both ask InUse which skin is the present one. A pick sets the
 * preference, then switches the manager, and only then asks the preferences for the style sheet
 * file.
 */
#include "GUI/Windows/GUT_SkinMenuHandler.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Windows/Commands/GUT_AppServices.h"
#include "GUI/Windows/Commands/GUT_MenuItemId.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

GUT_SkinMenuHandler::GUT_SkinMenuHandler(QObject* parent)
    : QObject(parent)
    , m_preferences(PR_Preferences::GetInstance())
{}

int GUT_SkinMenuHandler::InUse() const
{
    // A preference that names no skin leaves the one the manager fell back on.
    UT_SkinsManager* skins = UT_SkinsManager::GetInstance();
    UT_SkinsManager::LocaleSkinsInfo named;
    if (skins->GetSkin(m_preferences->skin.ToQString(), named))
        return named.index;
    return skins->CurrentSkin().index;
}

void GUT_SkinMenuHandler::PopulateDropDownMenu(eDropDownType type, QMenu* menu)
{
    if (type != eSkinsMenu || !menu)
        return;
    menu->clear();
    UT_SkinsManager* skins = UT_SkinsManager::GetInstance();
    const QList<UT_SkinsManager::LocaleSkinsInfo> list = skins->Skins();
    const int inUse = InUse();
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (const UT_SkinsManager::LocaleSkinsInfo& skin : list) {
        for (const UT_SkinsManager::SkinsLocalizedName& name : skin.localizedNames) {
            // A skin with no name in the current language gets no item.
            if (name.lang != skins->CurrentLang())
                continue;
            GUT_MenuItemId::InsertItem(menu, name.localizedName, skin.index);
            // Relies on InsertItem having put the new item last in the menu.
            QAction* item = menu->actions().constLast();
            item->setCheckable(true);
            item->setChecked(skin.index == inUse);
            group->addAction(item);
        }
    }
}

void GUT_SkinMenuHandler::OnDropDownMenuActivated(eDropDownType type, int id)
{
    if (type != eSkinsMenu)
        return;
    UT_SkinsManager* skins = UT_SkinsManager::GetInstance();
    if (id == InUse()) {
        if (GUT_AppServices* app = GUT_AppServices::Get())
            app->ShowHint(QCoreApplication::translate("GUT_SkinMenuHandler", "This skin is already in use."));
        return;
    }
    // A negative id cast to unsigned would become a huge index, so it yields an empty name
    // instead.
    const QString name = id < 0 ? QString() : skins->GetSkinName(static_cast<unsigned long>(id));
    // The preference stores the bare name, while the manager is given the name as GetSkinName
    // returned it.
    m_preferences->skin = UT_String(UT_SkinsManager::BareName(name));
    skins->SetCurrentLocale(name, skins->CurrentLang());
    if (QUI_AppServices* app = QUI_AppServices::Get())
        app->ApplyStyleSheet(m_preferences->CurrentStyleSheetFile());
}
