/*
 * Holds the onion-skin switch and counts in one shared object and exchanges them with the store
 * through PR_Preferences. The members carry the user's counts, while OnionSkinPrev and
 * OnionSkinNext decide at each call whether those or the core configuration's apply. Loading and
 * storing use the members, so the user's counts are kept even while the product fixes them.
 */
#include "GUI/Resources/PR_PrefsRend.h"

#include "GUI/Resources/PR_Preferences.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UserSettings.h"

#include <memory>

namespace {

const UT_String kRendGeneral("General");

int CorePrev()
{
    return UT_CoreConfig::GetInt(UT_ConfigCore::eOnionSkinPrevious, 0);
}

int CoreNext()
{
    return UT_CoreConfig::GetInt(UT_ConfigCore::eOnionSkinNext, 0);
}

bool CountsFixed()
{
    return UT_CoreConfig::GetBool(UT_ConfigCore::eOnionSkinFixedCounts, true);
}

std::unique_ptr<PR_PrefsRend>& RendPrefsInstance()
{
    static std::unique_ptr<PR_PrefsRend> instance;
    return instance;
}

} // namespace

PR_PrefsRend* PR_PrefsRend::GetInstance()
{
    // Creation does not read the store; until LoadAllPreferences runs, the counts are the core
    // ones set by the constructor.
    if (!RendPrefsInstance())
        RendPrefsInstance().reset(new PR_PrefsRend);
    return RendPrefsInstance().get();
}

void PR_PrefsRend::DeleteInstance()
{
    RendPrefsInstance().reset();
}

std::unique_ptr<PR_PrefsRend> PR_PrefsRend::MakeDefaults()
{
    const UserSettings::DefaultsScope defaults;
    std::unique_ptr<PR_PrefsRend> made(new PR_PrefsRend);
    // This also sets the made object's m_loaded, so calling StoreAllPreferences on it would write
    // its values to the store.
    made->LoadAllPreferences();
    return made;
}

PR_PrefsRend::PR_PrefsRend()
    : onionSkinPrev(CorePrev())
    , onionSkinNext(CoreNext())
{}

PR_PrefsRend::~PR_PrefsRend() = default;

int PR_PrefsRend::OnionSkinPrev() const
{
    // With a core count of 2 and a member of 5, the answer is 2 when counts are fixed and 5
    // otherwise.
    return CountsFixed() ? CorePrev() : onionSkinPrev;
}

int PR_PrefsRend::OnionSkinNext() const
{
    return CountsFixed() ? CoreNext() : onionSkinNext;
}

void PR_PrefsRend::LoadAllPreferences()
{
    m_loaded = true;
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    const int enabledDefault = UT_CoreConfig::GetBool(UT_ConfigCore::eOnionSkinEnabledDefault, true) ? 1 : 0;
    onionSkinEnabled = prefs->LoadUserPref(kRendGeneral, UT_String("onionSkinEnabled"), enabledDefault);
    // The core count is only the fallback; a stored count is taken as it is, without a range
    // check.
    onionSkinPrev = prefs->LoadUserPref(kRendGeneral, UT_String("onionSkinPrev"), CorePrev());
    onionSkinNext = prefs->LoadUserPref(kRendGeneral, UT_String("onionSkinNext"), CoreNext());
}

void PR_PrefsRend::StoreAllPreferences()
{
    // One file write per settings group, not one per value.
    const UserSettings::WriteBatch batch;
    if (!m_loaded)
        return;
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    prefs->StoreUserPref(kRendGeneral, UT_String("onionSkinEnabled"), onionSkinEnabled);
    prefs->StoreUserPref(kRendGeneral, UT_String("onionSkinPrev"), onionSkinPrev);
    prefs->StoreUserPref(kRendGeneral, UT_String("onionSkinNext"), onionSkinNext);
}
