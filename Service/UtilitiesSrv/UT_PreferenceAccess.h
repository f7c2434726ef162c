#pragma once

// UT_PreferenceAccess: the user-preference access the service layer needs
// (remembering silenced messages, the settings of new projects, the bitmap
// size limit). The
// resources layer owns the user preferences and installs an implementation
// at start-up; without one, nothing is remembered and every read gives its
// default.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <string>

class UT_PreferenceAccess
{
public:
    virtual ~UT_PreferenceAccess() = default;

    // The integer stored under section/key, or the default when none is.
    virtual int LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue) = 0;
    virtual void StoreUserPref(const UT_String& section, const UT_String& key, const int& value) = 0;
    // The text stored under section/key, or the default; the base stores
    // no texts.
    virtual UT_String LoadUserPrefString(const UT_String& section, const UT_String& key, const UT_String& defaultValue);
    // Raw bytes stored under section/key (empty when none are); the base
    // stores none.
    virtual std::string LoadUserBinaryPref(const UT_String& section, const UT_String& key);
    virtual void StoreUserBinaryPref(const UT_String& section, const UT_String& key, const std::string& bytes);
    virtual void StoreUserPrefString(const UT_String&, const UT_String&, const UT_String&) {}
    // The path stored under section/key, or the default; the base stores
    // no paths.
    virtual PL_FileSpec LoadUserPathPref(const UT_String&, const UT_String&, const PL_FileSpec& defaultValue)
    {
        return defaultValue;
    }
    virtual void StoreUserPathPref(const UT_String&, const UT_String&, const PL_FileSpec&) {}
    // The folder that holds the user's global template libraries
    // ("Template"/"globaltemplatepath", as the preferences hold it now);
    // the base knows none.
    virtual PL_FileSpec GetGlobalTemplatePath() { return PL_FileSpec(); }
    // Removes the whole section with all its keys.
    virtual void DeleteUserPref(const UT_String& section) = 0;
    // The largest number of bytes one decoded bitmap may take.
    virtual long long GetMaximumSingleBitmapSize() { return kDefaultMaximumSingleBitmapSize; }

    static constexpr long long kDefaultMaximumSingleBitmapSize = 81000001;
    // The installed access's limit, or the default without one.
    static long long MaximumSingleBitmapSize();

    // The frame rate (at least 1) and camera size of new projects, as the
    // user last chose them. The base answers the core configuration's
    // defaults (core integers 12, 11 and 13).
    virtual int GetAnimFrameRate();
    virtual int GetAnimCameraWidth();
    virtual int GetAnimCameraHeight();
    // The background of the camera and drawing views ("drawingViewBGColor"
    // of "UIColors"), packed with red lowest; the base answers white.
    virtual unsigned GetDrawingViewBackgroundColor();
    // Whether textures are drawn with linear filtering ("smoothTextures" of
    // "Renderer"); the base answers the preference's default, on.
    virtual bool GetSmoothTextures() { return kDefaultSmoothTextures; }
    static constexpr bool kDefaultSmoothTextures = true;

    // The OpenGL settings of "Renderer": full-scene antialiasing
    // ("OpenGLFSAA"), small texture tiles ("conservativeTextureManagement")
    // and the graphics card's shaders; and what the running renderer uses,
    // which the OpenGL back-end records. The base answers off, off and on,
    // and records nothing.
    virtual bool GetOpenGLFSAA() { return false; }
    virtual bool GetConservativeTextureManagement() { return false; }
    virtual bool GetUseHardwareShaders() { return true; }
    virtual void SetAntialiasingInEffect(bool) {}
    virtual bool GetHardwareShadersInEffect() { return m_hardwareShadersInEffect; }
    virtual void SetHardwareShadersInEffect(bool on) { m_hardwareShadersInEffect = on; }

    // The software renderer's texture memory budget in bytes; the base
    // answers the default, 0.4 x the machine's physical memory.
    virtual long long GetTextureMemoryBufferSize() { return DefaultTextureMemoryBufferSize(); }
    static long long DefaultTextureMemoryBufferSize();
    // The installed access's budget, or the default without one.
    static long long TextureMemoryBufferSize();

    // The paper format and orientation of new pages ("PageFormat",
    // "PageOrientation"); the base answers core integers 23 and 24. The
    // statics ask the installed access, else the base.
    virtual int GetPageFormat();
    virtual int GetPageOrientation();
    static int PreferredPageFormat();
    static int PreferredPageOrientation();

    // The user's name and copyright for templates and palette files:
    // "Template"/"name" and "copyright", else the older sections "UserName"
    // and "CompanyName", else the translated "No Name" and "No Copyright".
    static UT_String TemplateUserName();
    static UT_String TemplateCopyright();

    // The installed access (not owned), or null.
    static UT_PreferenceAccess* Installed();
    // Installs an access for the lifetime of the program or a test; returns
    // the one installed before.
    static UT_PreferenceAccess* Install(UT_PreferenceAccess* access);

private:
    bool m_hardwareShadersInEffect = true;
};
