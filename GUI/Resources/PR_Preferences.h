#pragma once

// PR_Preferences: the user's preferences while the program runs, and the
// typed preference access the whole program uses for its other persistent
// settings. A value is addressed by section and key; an empty key addresses
// the section's own single value. Every access goes to the user settings
// store under the current user, with the product's settings root (core
// string 9). Nothing reports an error: an absent value, or one of another
// type, reads as the default.
//
// The groups of preferences are loaded once at start-up (LoadAllPreferences)
// and written back once at quit (StoreAllPreferences); in between they
// change in memory, through the accessors and the public values below.
// The constructor captures the new-project defaults from the core
// configuration, so the first GetInstance must come after start-up has
// installed the configurations.

#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

// Colours are packed 0x00BBGGRR: red in the low byte.
using PR_Color = std::uint32_t;

class PR_Preferences
{
public:
    // Scanner resolutions above this are not offered for capture.
    static constexpr double MAXIMUM_DEVICE_DPI = 400;

    // Creates the instance on first use, with every default and the
    // animation group read from the store; never fails.
    static PR_Preferences* GetInstance();
    // Deletes the instance without storing anything (program exit, tests);
    // the next GetInstance makes a new one.
    static void DeleteInstance();
    // A separate object holding every group as a fresh account reads it,
    // the store left unread and untouched: what "Restore Defaults" shows.
    static std::unique_ptr<PR_Preferences> MakeDefaults();
    virtual ~PR_Preferences();

    // Typed access, written through at once.
    UT_String LoadUserPref(const UT_String& section, const UT_String& key, const UT_String& defaultValue);
    int LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue);
    void StoreUserPref(const UT_String& section, const UT_String& key, const UT_String& value);
    void StoreUserPref(const UT_String& section, const UT_String& key, const int& value);
    // Bytes are kept as upper-case hexadecimal text; empty when absent.
    std::string LoadUserBinaryPref(const UT_String& section, const UT_String& key);
    void StoreUserBinaryPref(const UT_String& section, const UT_String& key, const std::string& bytes);
    PL_FileSpec LoadUserPathPref(const UT_String& section, const UT_String& key, const PL_FileSpec& defaultValue);
    // Stores nothing when the file or folder cannot be read now.
    void StoreUserPathPref(const UT_String& section, const UT_String& key, const PL_FileSpec& file);
    void DeleteUserPref(const UT_String& section, const UT_String& key);
    // Removes the whole section; an empty section removes every preference.
    void DeleteUserPref(const UT_String& section);

    // Every group: the first load reads the store, later loads do nothing;
    // storing before the first load writes nothing. Both answer true.
    bool LoadAllPreferences();
    bool StoreAllPreferences();

    void LoadAnimSettings();
    void StoreAnimSettings();
    void LoadRenderingSettings();
    void StoreRenderingSettings();
    void LoadSceneSettings();
    void StoreSceneSettings();
    void LoadColorSettings();
    void StoreColorSettings();
    void LoadOnionSkinSettings();
    void StoreOnionSkinSettings();
    void LoadTemplateSettings();
    void StoreTemplateSettings();
    void LoadSoftwareRendererSettings();
    void StoreSoftwareRendererSettings();
    void LoadProjectPresetSetting();
    void StoreProjectPresetSetting();

    // Animation group: the settings of new projects.
    int GetAnimFrameRate() const { return m_frameRate == 0 ? 1 : m_frameRate; }
    void SetAnimFrameRate(unsigned rate) { m_frameRate = rate == 0 ? 1 : int(rate); }
    int GetAnimCameraWidth() const { return cameraWidth; }
    int GetAnimCameraHeight() const { return cameraHeight; }

    int RendererType() const { return m_rendererType; }
    void SetRendererType(int type) { m_rendererType = type; }
    int PreferredStartup() const { return m_startupBehavior; }
    void SetPreferredStartup(int behavior) { m_startupBehavior = behavior; }
    // Always true: the stored choice is kept but not consulted.
    bool ShowWebMessage() const { return true; }
    void SetShowWebMessage(bool show) { m_showWebMessage = show; }
    int GetSartingLayoutID() const { return m_startingLayout; }
    void SetSartingLayoutID(int id) { m_startingLayout = id; }
    bool EditSystemLayoutMode() const { return m_editLayoutMode; }
    void SetEditLayoutMode(bool on) { m_editLayoutMode = on; }
    bool InverseTabletPCPortraitCoordinates() const { return m_inverseTabletPCPortraitCoordinates; }
    void SetInverseTabletPCPortraitCoordinates(bool on) { m_inverseTabletPCPortraitCoordinates = on; }

    // The video-sharing account password; kept in the platform's credential
    // store, never in the preference files.
    const UT_String& GetYTPassword() const { return m_ytPassword; }
    void SetYTPassword(const UT_String& password) { m_ytPassword = password; }
    // Writes "RememberYTLogin", "YTLogin" and the password (credential
    // store) at once, as an upload ends.
    void StoreWebAccount();

    // Language, style sheet and the default-templates flag.
    static UT_String GetPreferredLanguage();
    const UT_String& PreferredLanguage();
    void SetPreferredLanguage(const UT_String& language) { m_language = language; }
    UT_String CurrentStyleSheetFile() const;
    // Read from and written to the store at each call.
    bool DefaultTemplatesLoaded();
    void StoreDefaultTemplatesLoaded(bool loaded);
    void SetDefaultTemplatesLoaded() { StoreDefaultTemplatesLoaded(true); }
    // The timeline's older way of selecting: a press picks the row's bar,
    // Option picks cells ("OldTimelineSelection" in "General", off).
    bool GetOldTimelineSelection();
    void SetOldTimelineSelection(bool on);

    // Memory limits.
    long GetMaximumBitmapMemory() const;
    int GetMaximumBitmapMemoryPercent() const { return bitmapRAMPercent; }
    void SetMaximumBitmapMemoryPercent(int percent) { bitmapRAMPercent = percent; }
    static int GetMaximumSingleBitmapSize() { return 81000001; }
    // Width and height for a position of the resolution slider; -1, -1 means no limit.
    static std::pair<int, int> GetMaxBmpResFromSliderValue(int position);
    std::pair<int, int> GetMaximumBitmapResolution() const;
    static int GetDefaultTextureMemoryBufferSize();
    int GetTextureMemoryBufferSize() const { return m_textureMemory; }

    // Colour lookups: pure red (255) for a kind without a colour.
    PR_Color GetLevelTypeColor(const AS_DopeSheetLevelType& kind) const;
    // A name without a colour takes the default, which it keeps from then on.
    PR_Color GetNamedColor(const UT_String& name, PR_Color defaultColor);

    // Animation group ("Animation"): the camera size of new projects.
    int cameraWidth;
    int cameraHeight;

    // Rendering group ("Renderer").
    bool openGLFSAA;
    bool smoothPegs = true;
    bool smoothDrawings = false;
    bool smoothTools = true;
    bool smoothTextures = true;
    int bitmapMaximumResolutionSliderValue = 9;
    bool conservativeTextureManagement = false;
    int polygonCacheMemory = 64;
    int bitmapRAMPercent = 20;
    bool useStencilForPencils = true;
    // How the Camera View shows its frames ("cameraViewFrames"): with the
    // faster of OpenGL and the software renderer, as measured at this start,
    // or always with one of them.
    enum CameraViewFrames { eFastestFrames = 0, eOpenGLFrames = 1, eSoftwareFrames = 2 };
    int cameraViewFrames = eFastestFrames;
    // Milliseconds the same probe frame took on each at this start; not
    // stored, negative until measured.
    double measuredOpenGLFrameMs = -1.0;
    double measuredSoftwareFrameMs = -1.0;
    bool FramesMeasured() const { return measuredOpenGLFrameMs >= 0.0 && measuredSoftwareFrameMs >= 0.0; }
    // Whether the Camera View draws its frames with the software renderer.
    bool CameraViewInSoftware() const { return CameraViewInSoftware(cameraViewFrames); }
    // The same for another choice.
    bool CameraViewInSoftware(int choice) const;
    // The graphics card's shaders; the preferences dialog changes it until quit.
    bool useHardwareShaders = true;
    // What the running renderer uses.
    bool antialiasingInEffect;
    bool hardwareShadersInEffect = true;
    int rendererTypeInEffect;

    // Scene group ("Scene", "UIUnits").
    float tension = 100.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    bool createConstantKeyFrame = false;
    bool shouldSnapLastFrame = false;
    int angleUnit = 0;
    int coordinateUnit = 3;
    bool showUnits = false;
    bool useBoxHiliting = true;
    bool useLinearSpline = true;
    bool selectionAlwaysVisible = false;
    int motionCaptureSpeed = 100;
    bool motionCaptureExtendExposure = true;

    // Colour group ("UIColors"): the colour of each level kind, filled by loading.
    std::map<AS_DopeSheetLevelType, PR_Color> levelTypeColors;
    PR_Color timelineBGColor;
    PR_Color drawingViewBGColor;
    bool useSceneBGColor = true;
    bool useSceneBGColorInSV = false;
    int timeMeasurementUnit = 1;

    // Onion-skin group ("OnionSkinColor").
    PR_Color colorBefore;
    PR_Color colorAfter;
    bool enableOSShade;
    bool enableOSTransparency = true;
    bool enableSLTShade = true;
    bool enableALTShade = true;

    // Template group ("Template").
    UT_String userName;
    UT_String copyright;
    PL_FileSpec globalTemplatePath;
    PL_FileSpec exportDir;
    PL_FileSpec projectDir;

    // Project-preset group ("Animation"): the last preset chosen for a new project.
    UT_String lastUsedPresetName;
    UT_String lastUsedPresetDesc;
    int lastUsedPresetFrameRate = 0;
    int lastUsedPresetCamWidth = 0;
    int lastUsedPresetCamHeight = 0;

    // Single values.
    UT_String skin;
    int pageFormat = 0;
    int pageOrientation = 0;
    int customPageHeight = 0;
    int customPageWidth = 0;
    bool oldTimelineSelection = false;
    bool outlineOnSelection = true;
    bool outlineOnOnionSkin = true;
    bool tabletHandledByQt = false;
    bool tabletIgnored = false;
    bool wintabSupport = true;
    bool advancedMode = false;
    bool rememberYTLogin = false;
    UT_String ytLogin;
    int macToolBarMode = 0;
    int exportID = 0;
    bool checkUpdateAutomatically = true;
    UT_String lastAutoUpdateCheck;

    // The storyline's colours by name, never stored (PR_PreferenceColorNames).
    std::map<UT_String, PR_Color> namedColors;

    // Defaults that are never stored.
    const int defaultFrameRate;
    const int defaultCameraWidth;
    const int defaultCameraHeight;
    std::map<AS_DopeSheetLevelType, PR_Color> defaultLevelTypeColors;
    PR_Color defaultTimelineBGColor = 0xFFFFFF;
    PR_Color defaultDrawingViewBGColor = 0xFFFFFF;
    PR_Color defaultColorBefore = 0x0000FF;
    PR_Color defaultColorAfter = 0x00FF00;
    UT_String defaultUserName;
    UT_String defaultCopyright;
    PL_FileSpec defaultGlobalTemplatePath;
    PL_FileSpec defaultExportDir;
    PL_FileSpec defaultProjectDir;

private:
    PR_Preferences();
    PR_Preferences(const PR_Preferences&) = delete;
    PR_Preferences& operator=(const PR_Preferences&) = delete;
    static UT_String Root();

    void LoadPassword();
    void StorePassword();
    int LoadPageFormat();

    bool m_loaded = false;
    int m_frameRate;
    int m_rendererType;
    int m_textureMemory;
    int m_startupBehavior = 0;
    bool m_showWebMessage = true;
    int m_startingLayout = 0;
    bool m_editLayoutMode = false;
    bool m_inverseTabletPCPortraitCoordinates = false;
    UT_String m_language;
    UT_String m_ytPassword;
};
