/*
 * Answers yes-or-no preference questions for the scene, passing the two key-creation ones to the
 * curves' reader so that both sides get the same answer.
 */
#include "Service/Scene/ScenePreferences.h"

#include "Service/Functions/FunctionPreferences.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_String.h"

namespace {

// The default travels as 1 or 0, and a loaded value other than zero counts as true.
bool ReadFlag(const char* key, bool defaultValue)
{
    UT_PreferenceAccess* prefs = UT_PreferenceAccess::Installed();
    if (!prefs)
        return defaultValue;
    return prefs->LoadUserPref(UT_String("Scene"), UT_String(key), defaultValue ? 1 : 0) != 0;
}

} // namespace

namespace ScenePreferences {

// The curves read the key-creation preferences themselves; one reader.
bool CreateConstantKeyFrame()
{
    return FunctionPreferences::CreateConstantKeyFrame();
}

bool UseLinearSpline()
{
    return FunctionPreferences::UseLinearSpline();
}

bool ShouldSnapLastFrame()
{
    return ReadFlag("ShouldSnapLastFrame", false);
}

} // namespace ScenePreferences
