/*
 * Turns integer user preferences into the flags and factors used for making curve keys, falling
 * back to built-in defaults when no preference access is installed.
 */
#include "Service/Functions/FunctionPreferences.h"

#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "Service/UtilitiesSrv/UT_String.h"

namespace {

int Read(const char* key, int defaultValue)
{
    UT_PreferenceAccess* prefs = UT_PreferenceAccess::Installed();
    return prefs ? prefs->LoadUserPref(UT_String("Scene"), UT_String(key), defaultValue) : defaultValue;
}

} // namespace

namespace FunctionPreferences {

bool CreateConstantKeyFrame()
{
    return Read("CreateConstantKeyFrame", 0) != 0;
}

bool UseLinearSpline()
{
    return Read("useLinearSpline", 1) != 0;
}

float Tension()
{
    // The stored integer is a percentage, so 50 becomes 0.5; dividing by a float keeps the
    // fraction.
    return static_cast<float>(Read("Tension", 100)) / 100.0f;
}

float Continuity()
{
    return static_cast<float>(Read("Continuity", 0)) / 100.0f;
}

float Bias()
{
    return static_cast<float>(Read("Bias", 0)) / 100.0f;
}

} // namespace FunctionPreferences
