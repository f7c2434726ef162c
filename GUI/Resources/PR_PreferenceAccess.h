/*
 * Declares the adapter through which code that knows just the UT_PreferenceAccess interface works
 * with the preferences kept by PR_Preferences. Methods with a section parameter address stored
 * settings by name, and the rest give or change single values of the running program.
 */
#pragma once

// Lets the service layer reach the user preferences (silenced messages, the
// settings of new projects, the bitmap size limit) without depending on this
// layer: installed once at start-up.

#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

// Has no data members, so creating or destroying an object of this class changes no preference.
class PR_PreferenceAccess : public UT_PreferenceAccess
{
public:
    int LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue) override;
    void StoreUserPref(const UT_String& section, const UT_String& key, const int& value) override;
    UT_String LoadUserPrefString(const UT_String& section, const UT_String& key,
                                 const UT_String& defaultValue) override;
    // Takes no default: an absent value reads as an empty byte string, which is the default
    // PR_Preferences passes.
    std::string LoadUserBinaryPref(const UT_String& section, const UT_String& key) override;
    void StoreUserBinaryPref(const UT_String& section, const UT_String& key, const std::string& bytes) override;
    void StoreUserPrefString(const UT_String& section, const UT_String& key, const UT_String& value) override;
    PL_FileSpec LoadUserPathPref(const UT_String& section, const UT_String& key,
                                 const PL_FileSpec& defaultValue) override;
    void StoreUserPathPref(const UT_String& section, const UT_String& key, const PL_FileSpec& file) override;
    PL_FileSpec GetGlobalTemplatePath() override;
    void DeleteUserPref(const UT_String& section) override;
    long long GetMaximumSingleBitmapSize() override;
    int GetAnimFrameRate() override;
    int GetAnimCameraWidth() override;
    int GetAnimCameraHeight() override;
    unsigned GetDrawingViewBackgroundColor() override;
    bool GetSmoothTextures() override;
    bool GetOpenGLFSAA() override;
    bool GetConservativeTextureManagement() override;
    bool GetUseHardwareShaders() override;
    void SetAntialiasingInEffect(bool on) override;
    // Reports the value in effect, which can differ from the preference that GetUseHardwareShaders
    // returns.
    bool GetHardwareShadersInEffect() override;
    void SetHardwareShadersInEffect(bool on) override;
    int GetPageFormat() override;
    int GetPageOrientation() override;
};
