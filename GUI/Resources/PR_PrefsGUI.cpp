/*
 * Holds the interface settings in one shared object and moves them to and from the user settings
 * store through PR_Preferences. GetInstance fills the theme and icon-size lists and nothing else.
 * LoadAllPreferences brings in the favourites and the advanced switch, LoadThemeSettings the icon
 * size and background. StoreAllPreferences writes both groups, so both loads have to come before
 * it.
 */
#include "GUI/Resources/PR_PrefsGUI.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UserSettings.h"

#include <QDir>
#include <QStringList>

#include <memory>

namespace {

const UT_String kGeneral("General");
const UT_String kFavorites("Favorite Prj List");

// DeleteInstance leaves this pointer installed, so a later instance asks the same provider.
PR_PrefsGUI::DefaultFlagProvider g_pictureDefault = nullptr;

// Returns the owning pointer by reference so that DeleteInstance can empty it and GetInstance can
// fill it again.
std::unique_ptr<PR_PrefsGUI>& GuiPrefsInstance()
{
    static std::unique_ptr<PR_PrefsGUI> instance;
    return instance;
}

UT_String FavoriteKey(int index)
{
    return UT_FormatMessage("File%d", index);
}

} // namespace

PR_PrefsGUI* PR_PrefsGUI::GetInstance()
{
    if (!GuiPrefsInstance()) {
        GuiPrefsInstance().reset(new PR_PrefsGUI);
        GuiPrefsInstance()->LoadThemes();
        GuiPrefsInstance()->LoadIconSizes();
    }
    return GuiPrefsInstance().get();
}

void PR_PrefsGUI::DeleteInstance()
{
    GuiPrefsInstance().reset();
}

std::unique_ptr<PR_PrefsGUI> PR_PrefsGUI::MakeDefaults()
{
    // Has to be alive before LoadThemeSettings runs, because it makes the reads below answer with
    // their defaults. The made object's m_loaded stays false, so its StoreAllPreferences writes
    // nothing.
    const UserSettings::DefaultsScope defaults;
    std::unique_ptr<PR_PrefsGUI> made(new PR_PrefsGUI);
    made->LoadThemeSettings();
    return made;
}

void PR_PrefsGUI::SetUseBackgroundPictureDefaultProvider(DefaultFlagProvider provider)
{
    g_pictureDefault = provider;
}

PR_PrefsGUI::PR_PrefsGUI() = default;
PR_PrefsGUI::~PR_PrefsGUI() = default;

void PR_PrefsGUI::LoadAllPreferences()
{
    m_loaded = true;
    LoadFavPrjList();
    advancedOptionsEnabled =
        PR_Preferences::GetInstance()->LoadUserPref(kGeneral, UT_String("advancedOptionsEnabled"), 1) != 0;
}

void PR_PrefsGUI::StoreAllPreferences()
{
    // One file write per settings group, not one per value.
    const UserSettings::WriteBatch batch;
    if (!m_loaded)
        return;
    StoreThemeSettings();
    StoreFavPrjList();
    PR_Preferences::GetInstance()->StoreUserPref(kGeneral, UT_String("advancedOptionsEnabled"),
                                                 advancedOptionsEnabled ? 1 : 0);
}

void PR_PrefsGUI::LoadThemeSettings()
{
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    iconSize = prefs->LoadUserPref(kGeneral, UT_String("iconSize"), 48);

    // The first picture of the skin's background folder, else a name that is no file.
    PL_FileSpec defaultPicture;
    // An empty folder path leaves defaultPicture empty, and QDir is never asked about it.
    const QString folder = RM_CoreResource::RM_AppBGPixFolderPath().ToQString();
    if (!folder.isEmpty()) {
        const QDir pictures(folder);
        // Sorting by name makes the choice repeatable: of "b.png" and "a.png", "a.png" is the
        // default.
        const QStringList names = pictures.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        defaultPicture = PL_FileSpec(
            UT_String(pictures.absoluteFilePath(names.isEmpty() ? QStringLiteral("invalid") : names.first())));
    }

    // Red is the high byte here, unlike in PR_Color: pure red is 0xFF0000 in this value and
    // 0x0000FF there.
    backgroundColor = std::uint32_t(prefs->LoadUserPref(kGeneral, UT_String("appBGColor"), 0xFFFFFF));
    backgroundPicture = prefs->LoadUserPathPref(kGeneral, UT_String("appBGImage"), defaultPicture);
    // A picture that cannot be read is never shown, whatever was chosen.
    useBackgroundPicture = false;
    if (backgroundPicture.TestAccess(false) == 0) {
        const bool byDefault = g_pictureDefault ? g_pictureDefault() : true;
        // Exactly 1 turns the picture on; a stored 2 reads as off, while advancedOptionsEnabled
        // takes any non-zero value as on.
        useBackgroundPicture = prefs->LoadUserPref(kGeneral, UT_String("useAppBGImage"), byDefault ? 1 : 0) == 1;
    }
}

void PR_PrefsGUI::StoreThemeSettings()
{
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    prefs->StoreUserPref(kGeneral, UT_String("iconSize"), iconSize);
    prefs->StoreUserPref(kGeneral, UT_String("appBGColor"), int(backgroundColor));
    // Writes nothing when the picture cannot be read now, so a path stored earlier stays.
    prefs->StoreUserPathPref(kGeneral, UT_String("appBGImage"), backgroundPicture);
    prefs->StoreUserPref(kGeneral, UT_String("useAppBGImage"), useBackgroundPicture ? 1 : 0);
}

void PR_PrefsGUI::LoadFavPrjList()
{
    favoriteProjects.clear();
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    // The first absent or empty key ends the list: with File0, File1 and File3 stored, File3 is
    // not read. StoreFavPrjList therefore numbers without gaps.
    for (int index = 0;; ++index) {
        const UT_String path = prefs->LoadUserPref(kFavorites, FavoriteKey(index), UT_String());
        if (path.empty())
            break;
        favoriteProjects.push_back(path);
    }
}

void PR_PrefsGUI::StoreFavPrjList()
{
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    // Clears the old keys first. Otherwise, shortening the list from three paths to two would
    // leave File2 behind, and the next load would bring it back.
    prefs->DeleteUserPref(kFavorites);
    int index = 0;
    for (const UT_String& path : favoriteProjects)
        if (!path.empty())
            prefs->StoreUserPref(kFavorites, FavoriteKey(index++), path);
}

void PR_PrefsGUI::LoadThemes()
{
    themes.clear();
    const PL_FileSpec folder(RM_CoreResource::RM_StyleSheetPath());
    for (auto it = folder.begin(); it != folder.end(); ++it) {
        if (!it->IsFolder())
            continue;
        const UT_String name = it->GetName(true);
        // The empty check must come first, as name[0] needs a character. Folders whose names start
        // with a dot are not offered as themes.
        if (!name.empty() && name[0] != u'.')
            themes.push_back(name);
    }
}

void PR_PrefsGUI::LoadIconSizes()
{
    iconSizes.clear();
    // The sizes are offered as text, while iconSize is a number; its default, 48, is among them.
    for (int size : {24, 32, 48})
        iconSizes.push_back(UT_String(std::to_string(size).c_str()));
}
