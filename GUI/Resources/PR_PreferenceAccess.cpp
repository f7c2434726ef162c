/*
 * Forwards the service layer's preference calls to PR_Preferences and holds no state of its own.
 * The methods that take a section go through the shared instance to the stored settings, while the
 * getters for page, view and rendering values read fields of that instance, so they give what is
 * in memory and not necessarily what is stored. GetInstance creates the instance when none exists
 * yet, so a call made here can be the one that brings it to life.
 */
#include "GUI/Resources/PR_PreferenceAccess.h"

#include "GUI/Resources/PR_Preferences.h"

int PR_PreferenceAccess::LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue)
{
    return PR_Preferences::GetInstance()->LoadUserPref(section, key, defaultValue);
}

void PR_PreferenceAccess::StoreUserPref(const UT_String& section, const UT_String& key, const int& value)
{
    PR_Preferences::GetInstance()->StoreUserPref(section, key, value);
}

// Text ends in the StoreUserPref overload that the UT_String argument selects; the int method
// above selects the other one.
void PR_PreferenceAccess::StoreUserPrefString(const UT_String& section, const UT_String& key, const UT_String& value)
{
    PR_Preferences::GetInstance()->StoreUserPref(section, key, value);
}

PL_FileSpec PR_PreferenceAccess::LoadUserPathPref(const UT_String& section, const UT_String& key,
                                                  const PL_FileSpec& defaultValue)
{
    return PR_Preferences::GetInstance()->LoadUserPathPref(section, key, defaultValue);
}

void PR_PreferenceAccess::StoreUserPathPref(const UT_String& section, const UT_String& key, const PL_FileSpec& file)
{
    PR_Preferences::GetInstance()->StoreUserPathPref(section, key, file);
}

// Returns a copy of the field, which holds the documents folder until the stored path has been
// loaded.
PL_FileSpec PR_PreferenceAccess::GetGlobalTemplatePath()
{
    return PR_Preferences::GetInstance()->globalTemplatePath;
}

void PR_PreferenceAccess::DeleteUserPref(const UT_String& section)
{
    // Never the empty section: that would remove every preference.
    if (!section.empty())
        PR_Preferences::GetInstance()->DeleteUserPref(section);
}

long long PR_PreferenceAccess::GetMaximumSingleBitmapSize()
{
    return PR_Preferences::GetMaximumSingleBitmapSize();
}

// GetInstance loads the animation settings as it creates the object, so they are in place here
// even before LoadAllPreferences has run.
int PR_PreferenceAccess::GetAnimFrameRate()
{
    return PR_Preferences::GetInstance()->GetAnimFrameRate();
}

int PR_PreferenceAccess::GetAnimCameraWidth()
{
    return PR_Preferences::GetInstance()->GetAnimCameraWidth();
}

int PR_PreferenceAccess::GetAnimCameraHeight()
{
    return PR_Preferences::GetInstance()->GetAnimCameraHeight();
}

unsigned PR_PreferenceAccess::GetDrawingViewBackgroundColor()
{
    return PR_Preferences::GetInstance()->drawingViewBGColor;
}

UT_String PR_PreferenceAccess::LoadUserPrefString(const UT_String& section, const UT_String& key,
                                                  const UT_String& defaultValue)
{
    return PR_Preferences::GetInstance()->LoadUserPref(section, key, defaultValue);
}

std::string PR_PreferenceAccess::LoadUserBinaryPref(const UT_String& section, const UT_String& key)
{
    return PR_Preferences::GetInstance()->LoadUserBinaryPref(section, key);
}

void PR_PreferenceAccess::StoreUserBinaryPref(const UT_String& section, const UT_String& key, const std::string& bytes)
{
    PR_Preferences::GetInstance()->StoreUserBinaryPref(section, key, bytes);
}

int PR_PreferenceAccess::GetPageFormat()
{
    return PR_Preferences::GetInstance()->pageFormat;
}

int PR_PreferenceAccess::GetPageOrientation()
{
    return PR_Preferences::GetInstance()->pageOrientation;
}

bool PR_PreferenceAccess::GetSmoothTextures()
{
    return PR_Preferences::GetInstance()->smoothTextures;
}

bool PR_PreferenceAccess::GetOpenGLFSAA()
{
    return PR_Preferences::GetInstance()->openGLFSAA;
}

bool PR_PreferenceAccess::GetConservativeTextureManagement()
{
    return PR_Preferences::GetInstance()->conservativeTextureManagement;
}

bool PR_PreferenceAccess::GetUseHardwareShaders()
{
    return PR_Preferences::GetInstance()->useHardwareShaders;
}

// Changes only the value in effect. The preference openGLFSAA, which is what gets stored, stays as
// it was.
void PR_PreferenceAccess::SetAntialiasingInEffect(bool on)
{
    PR_Preferences::GetInstance()->antialiasingInEffect = on;
}

bool PR_PreferenceAccess::GetHardwareShadersInEffect()
{
    return PR_Preferences::GetInstance()->hardwareShadersInEffect;
}

// LoadAllPreferences sets this to true on its first run, so a value set before that load is lost.
void PR_PreferenceAccess::SetHardwareShadersInEffect(bool on)
{
    PR_Preferences::GetInstance()->hardwareShadersInEffect = on;
}
