/*
 * Keeps the user's preferences in one shared object and moves them between memory and the settings
 * store. GetInstance creates the object with built-in defaults and loads just the animation
 * settings; LoadAllPreferences then fills the other groups, and StoreAllPreferences writes back
 * only after that load. The LoadUserPref and StoreUserPref families bypass the fields and work on
 * the store directly. The web password takes a path of its own through the credential store, and
 * the values named InEffect are set at load but not written back.
 */
#include "GUI/Resources/PR_Preferences.h"

#include "GUI/Resources/PR_PreferenceColorNames.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "Platform/Credentials/PLC_Credentials.h"
#include "Platform/Desktop/PLD_Memory.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_SkinsManager.h"
#include "Service/UtilitiesSrv/UserSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <memory>

namespace {

constexpr UserSettings::hKey kUser = UserSettings::CurrentUser;

// A function-local static is built on first use, so the pointer exists whenever it is asked for,
// even while other statics are still being set up. The reference lets GetInstance and
// DeleteInstance work on the same pointer.
std::unique_ptr<PR_Preferences>& Instance()
{
    static std::unique_ptr<PR_Preferences> instance;
    return instance;
}

UT_String S(const char* text)
{
    return UT_String(text);
}

int CoreInt(UT_ConfigCore::IntConfig_t key, int ifAbsent)
{
    return UT_CoreConfig::GetInt(key, ifAbsent);
}

bool CoreFlag(UT_ConfigCore::BoolConfig_t key, bool ifAbsent)
{
    return UT_CoreConfig::GetBool(key, ifAbsent);
}

PL_FileSpec DocumentsFolder()
{
    PL_FileSpec folder;
    folder.IFileSpec(PL_FileSpec::DocumentsFolder);
    return folder;
}

// Rounds half away from zero: 0.125 * 100 is stored as 13, -0.125 * 100 as -13.
int Hundredths(float value)
{
    float scaled = value * 100.0f;
    // The cast below cuts towards zero, so a half is added away from zero first. Without it, a
    // 0.29 whose product lands just under 29 would be stored as 28. A value of 0 takes the
    // negative branch, and its -0.5 is cut to 0.
    scaled += scaled > 0 ? 0.5f : -0.5f;
    return int(scaled);
}

// The colour keys of the level kinds, in load order.
struct LevelColorKey
{
    const char* key;
    AS_DopeSheetLevelType kind;
    PR_Color defaultColor;
};

// The constructor, the load and the store all walk this table, so a new level kind gets its key
// and default from one entry here. StoreColorSettings splits the table after the first seven
// entries; an entry put in before drawingColor needs that number raised.
constexpr LevelColorKey kLevelColorKeys[] = {
    {"pegColor", ePegLevel, 0xFF8080},
    {"skeletonColor", eSkeletonLevel, 0xFFFF3E},
    {"boneColor", eBoneLevel, 0xFFFF3E},
    {"effectColor", eEffectLevel, 0x3480C4},
    {"paramGroupColor", eParameterGroupLevel, 0x003480},
    {"cameraColor", eCameraLevel, 0x8080FF},
    {"mediaColor", eMediaLinkLevel, 0x348080},
    {"drawingColor", eVectorDrawingLevel, 0xA3FFA3},
    {"imageColor", eBitmapLevel, 0xA3FFA3},
    {"soundColor", eSoundLevel, 0xD6A9B9},
    {"pageColor", ePageLevel, 0xAF4678},
};

const UT_String kWeb("Web");
// The page format shares its section with the custom page size. A single
// value there would be replaced by the size's dictionary at every store, so
// the format is kept in that dictionary under a key of its own.
const UT_String kPageFormatKey("PageFormat");
const UT_String kPasswordKey("YTPasswd");

} // namespace

// Creates the object on the first call, and again on the first call after DeleteInstance. The
// object stays owned here: callers must not delete the pointer, nor keep it across DeleteInstance.
PR_Preferences* PR_Preferences::GetInstance()
{
    std::unique_ptr<PR_Preferences>& instance = Instance();
    if (!instance) {
        instance.reset(new PR_Preferences);
        // Just this group is read here. The rest waits for LoadAllPreferences, which reads this
        // group once more.
        instance->LoadAnimSettings();
    }
    return instance.get();
}

// Writes nothing back, so changes that should last need StoreAllPreferences first. Without an
// object it does nothing.
void PR_Preferences::DeleteInstance()
{
    Instance().reset();
}

// Builds a separate object that the caller owns and leaves the shared one alone. Its load marks it
// as loaded, so StoreAllPreferences called on it would write its values into the user's settings.
std::unique_ptr<PR_Preferences> PR_Preferences::MakeDefaults()
{
    // Has a name so that it lives to the end of the function. An unnamed temporary would be gone
    // before the constructor and LoadAllPreferences do their reading.
    const UserSettings::DefaultsScope defaults;
    std::unique_ptr<PR_Preferences> made(new PR_Preferences);
    made->LoadAllPreferences();
    return made;
}

// Members are initialised in the order the class declares them, not in the order written here.
// openGLFSAA must therefore be declared before antialiasingInEffect, and defaultFrameRate before
// m_frameRate, because the later one copies the earlier.
PR_Preferences::PR_Preferences()
    : openGLFSAA(CoreFlag(UT_ConfigCore::eOpenGLFSAADefault, true))
    , antialiasingInEffect(openGLFSAA)
    , timelineBGColor(0xFFFFFF)
    , drawingViewBGColor(0xFFFFFF)
    , colorBefore(0x0000FF)
    , colorAfter(0x00FF00)
    , enableOSShade(CoreFlag(UT_ConfigCore::eOnionSkinShadeDefault, true))
    , defaultFrameRate(CoreInt(UT_ConfigCore::eDefaultFrameRate, 0))
    , defaultCameraWidth(CoreInt(UT_ConfigCore::eCanvasWidth, 0))
    , defaultCameraHeight(CoreInt(UT_ConfigCore::eCanvasHeight, 0))
    , m_frameRate(defaultFrameRate)
    , m_rendererType(CoreInt(UT_ConfigCore::eRenderingTypeDefault, 0))
    , m_textureMemory(GetDefaultTextureMemoryBufferSize())
{
    // The defaults stay in fields of their own because LoadAnimSettings passes them as fallbacks,
    // even after the current values have changed.
    cameraWidth = defaultCameraWidth;
    cameraHeight = defaultCameraHeight;
    rendererTypeInEffect = m_rendererType;

    // Fills the defaults only; levelTypeColors gets its entries from the table in
    // LoadColorSettings.
    for (const LevelColorKey& entry : kLevelColorKeys)
        defaultLevelTypeColors[entry.kind] = entry.defaultColor;
    // These entries exist before GetNamedColor can be called, so while they are in the map the
    // default passed there has no effect for the storyline names.
    namedColors[PR_PreferenceColorNames::storylineScene()] = 0xD7BC7C;
    namedColors[PR_PreferenceColorNames::storylineSceneWithWarning()] = 0x69BCFF;
    namedColors[PR_PreferenceColorNames::storylineTransition()] = 0x88E0AF;

    // The placeholders are translated here, once. A translator has to be installed before the
    // object is made if they are to appear in the user's language.
    defaultUserName = UT_String(QCoreApplication::translate("QObject", "No Name"));
    defaultCopyright = UT_String(QCoreApplication::translate("QObject", "No Copyright"));
    userName = defaultUserName;
    copyright = defaultCopyright;
    const PL_FileSpec documents = DocumentsFolder();
    defaultGlobalTemplatePath = defaultExportDir = defaultProjectDir = documents;
    globalTemplatePath = exportDir = projectDir = documents;
}

PR_Preferences::~PR_Preferences() = default;

// The settings calls below all work beneath this prefix. It is fetched from the core configuration
// at each call and not cached.
UT_String PR_Preferences::Root()
{
    return UT_CoreConfig::GetString(UT_ConfigCore::eRegistryHeader);
}

// An empty key addresses a value kept directly under the section name, as is done for the skin,
// the language and the page orientation.
UT_String PR_Preferences::LoadUserPref(const UT_String& section, const UT_String& key, const UT_String& defaultValue)
{
    return UserSettings::PL_ReadUserSetting(kUser, Root(), section, key, defaultValue);
}

int PR_Preferences::LoadUserPref(const UT_String& section, const UT_String& key, int defaultValue)
{
    return UserSettings::PL_ReadUserSetting(kUser, Root(), section, key, defaultValue);
}

void PR_Preferences::StoreUserPref(const UT_String& section, const UT_String& key, const UT_String& value)
{
    UserSettings::PL_WriteUserSetting(kUser, Root(), section, key, value);
}

void PR_Preferences::StoreUserPref(const UT_String& section, const UT_String& key, const int& value)
{
    UserSettings::PL_WriteUserSetting(kUser, Root(), section, key, value);
}

// An absent value reads as an empty string, so a caller cannot tell it from stored bytes of length
// zero.
std::string PR_Preferences::LoadUserBinaryPref(const UT_String& section, const UT_String& key)
{
    return UserSettings::PL_ReadUserBinarySetting(kUser, Root(), section, key, std::string());
}

void PR_Preferences::StoreUserBinaryPref(const UT_String& section, const UT_String& key, const std::string& bytes)
{
    UserSettings::PL_WriteUserBinarySetting(kUser, Root(), section, key, bytes);
}

PL_FileSpec PR_Preferences::LoadUserPathPref(const UT_String& section, const UT_String& key,
                                             const PL_FileSpec& defaultValue)
{
    return UserSettings::PL_ReadUserPathSetting(kUser, Root(), section, key, defaultValue);
}

void PR_Preferences::StoreUserPathPref(const UT_String& section, const UT_String& key, const PL_FileSpec& file)
{
    UserSettings::PL_WriteUserPathSetting(kUser, Root(), section, key, file);
}

void PR_Preferences::DeleteUserPref(const UT_String& section, const UT_String& key)
{
    UserSettings::PL_DeleteUserSetting(kUser, Root(), section, key);
}

// The empty key stands for the whole section. The section itself must not be empty;
// PR_PreferenceAccess checks that before it calls this.
void PR_Preferences::DeleteUserPref(const UT_String& section)
{
    UserSettings::PL_DeleteUserSetting(kUser, Root(), section, UT_String());
}

// Flags are stored as 0 and 1. Some groups take only a stored 1 as on,
// others any number but 0.
namespace {

// The default takes the same 0 or 1 form as a stored flag, so one comparison serves both. A stored
// 2 reads as off here but as on in ReadNonZero.
bool ReadExactlyOne(PR_Preferences& p, const UT_String& section, const char* key, bool defaultValue)
{
    return p.LoadUserPref(section, S(key), defaultValue ? 1 : 0) == 1;
}

bool ReadNonZero(PR_Preferences& p, const UT_String& section, const char* key, bool defaultValue)
{
    return p.LoadUserPref(section, S(key), defaultValue ? 1 : 0) != 0;
}

// Writes only 0 or 1, the two numbers on which both readers agree.
void WriteFlag(PR_Preferences& p, const UT_String& section, const char* key, bool value)
{
    p.StoreUserPref(section, S(key), value ? 1 : 0);
}

void WriteInt(PR_Preferences& p, const UT_String& section, const char* key, int value)
{
    p.StoreUserPref(section, S(key), value);
}

int ReadInt(PR_Preferences& p, const UT_String& section, const char* key, int defaultValue)
{
    return p.LoadUserPref(section, S(key), defaultValue);
}

} // namespace

// Runs from GetInstance and again from LoadAllPreferences. The second run reads the store anew, so
// changes made to these fields in between are lost unless they were stored.
void PR_Preferences::LoadAnimSettings()
{
    const UT_String section("Animation");
    m_frameRate = ReadInt(*this, section, "frameRate", defaultFrameRate);
    cameraWidth = ReadInt(*this, section, "cameraWidth", defaultCameraWidth);
    cameraHeight = ReadInt(*this, section, "cameraHeight", defaultCameraHeight);
}

void PR_Preferences::StoreAnimSettings()
{
    const UT_String section("Animation");
    WriteInt(*this, section, "frameRate", m_frameRate);
    WriteInt(*this, section, "cameraWidth", cameraWidth);
    WriteInt(*this, section, "cameraHeight", cameraHeight);
}

void PR_Preferences::LoadRenderingSettings()
{
    const UT_String section("Renderer");
    // A stored 13 is replaced in memory only; the 14 reaches the settings with the next
    // StoreRenderingSettings.
    m_rendererType = ReadInt(*this, section, "Type", CoreInt(UT_ConfigCore::eRenderingTypeDefault, 0));
    // The renderer type 13 is gone; its projects open with the OpenGL renderer 14.
    if (m_rendererType == 13)
        m_rendererType = 14;
    openGLFSAA = ReadExactlyOne(*this, section, "OpenGLFSAA", CoreFlag(UT_ConfigCore::eOpenGLFSAADefault, true));
    // Fixed at load: it is not read from the settings, and StoreRenderingSettings does not write
    // it.
    useHardwareShaders = true;
    // Smoothing drawings is off at every start, whatever was stored.
    smoothDrawings = false;
    smoothPegs = ReadExactlyOne(*this, section, "smoothPegs", true);
    smoothTools = ReadExactlyOne(*this, section, "smoothTools", true);
    smoothTextures = ReadExactlyOne(*this, section, "smoothTextures", true);
    bitmapMaximumResolutionSliderValue = ReadInt(*this, section, "bitmapMaximumResolutionSliderValue", 1);
    // The value the field already holds serves as the fallback here, so with nothing stored the
    // field keeps it.
    conservativeTextureManagement =
        ReadExactlyOne(*this, section, "conservativeTextureManagement", conservativeTextureManagement);
    polygonCacheMemory = ReadInt(*this, section, "polygonCacheMemory", 64);
    bitmapRAMPercent = ReadInt(*this, section, "bitmapRAMPercent", 20);
    useStencilForPencils = ReadExactlyOne(*this, section, "useStencilForPencils", true);
    cameraViewFrames = ReadInt(*this, section, "cameraViewFrames", eFastestFrames);
    // A stored number can be anything, so one outside the known choices becomes the fastest
    // choice. Left as it was, CameraViewInSoftware would answer false for it and ignore the
    // measured times.
    if (cameraViewFrames < eFastestFrames || cameraViewFrames > eSoftwareFrames)
        cameraViewFrames = eFastestFrames;
}

void PR_Preferences::StoreRenderingSettings()
{
    const UT_String section("Renderer");
    // This is the preferred type. rendererTypeInEffect is not stored, so a type used for this
    // session alone does not become the preference.
    WriteInt(*this, section, "Type", m_rendererType);
    WriteFlag(*this, section, "OpenGLFSAA", openGLFSAA);
    WriteFlag(*this, section, "smoothPegs", smoothPegs);
    WriteFlag(*this, section, "smoothDrawings", smoothDrawings);
    WriteFlag(*this, section, "smoothTools", smoothTools);
    WriteFlag(*this, section, "smoothTextures", smoothTextures);
    WriteInt(*this, section, "bitmapMaximumResolutionSliderValue", bitmapMaximumResolutionSliderValue);
    WriteFlag(*this, section, "conservativeTextureManagement", conservativeTextureManagement);
    WriteInt(*this, section, "polygonCacheMemory", polygonCacheMemory);
    WriteInt(*this, section, "bitmapRAMPercent", bitmapRAMPercent);
    WriteFlag(*this, section, "useStencilForPencils", useStencilForPencils);
    WriteInt(*this, section, "cameraViewFrames", cameraViewFrames);
}

// The fastest choice needs measured times and a strictly smaller software time: 9 ms against 12 ms
// gives true, while equal times, or none measured, give false. With the other choices the
// measurements play no part.
bool PR_Preferences::CameraViewInSoftware(int choice) const
{
    if (choice == eFastestFrames)
        return FramesMeasured() && measuredSoftwareFrameMs < measuredOpenGLFrameMs;
    return choice == eSoftwareFrames;
}

void PR_Preferences::LoadSceneSettings()
{
    const UT_String scene("Scene"), units("UIUnits");
    // Tension, continuity and bias are stored in hundredths.
    tension = float(ReadInt(*this, scene, "Tension", int(tension)));
    continuity = float(ReadInt(*this, scene, "Continuity", int(continuity)));
    bias = float(ReadInt(*this, scene, "Bias", int(bias)));
    createConstantKeyFrame = ReadNonZero(*this, scene, "CreateConstantKeyFrame", createConstantKeyFrame);
    shouldSnapLastFrame = ReadNonZero(*this, scene, "ShouldSnapLastFrame", shouldSnapLastFrame);
    // Turns the stored hundredths back into fractions, so a stored 25 becomes 0.25. This has to
    // follow the reads above and happen once per load.
    tension /= 100.0f;
    continuity /= 100.0f;
    bias /= 100.0f;
    angleUnit = ReadInt(*this, units, "angleUnit", angleUnit);
    coordinateUnit = ReadInt(*this, units, "coordinateUnit", coordinateUnit);
    showUnits = ReadNonZero(*this, units, "showUnits", false);
    useBoxHiliting = ReadNonZero(*this, scene, "useBoxHiliting", true);
    useLinearSpline = ReadNonZero(*this, scene, "useLinearSpline", true);
    selectionAlwaysVisible = ReadNonZero(*this, scene, "selectionAlwaysVisible", true);
    motionCaptureSpeed = ReadInt(*this, scene, "motionCaptureSpeed", motionCaptureSpeed);
    motionCaptureExtendExposure = ReadNonZero(*this, scene, "motionCaptureExtendExposure", true);
}

void PR_Preferences::StoreSceneSettings()
{
    const UT_String scene("Scene"), units("UIUnits");
    // Reverses the division in LoadSceneSettings: a tension of 0.25 goes out as 25. Writing the
    // float through a plain int conversion would turn it into 0.
    WriteInt(*this, scene, "Tension", Hundredths(tension));
    WriteInt(*this, scene, "Continuity", Hundredths(continuity));
    WriteInt(*this, scene, "Bias", Hundredths(bias));
    WriteFlag(*this, scene, "CreateConstantKeyFrame", createConstantKeyFrame);
    WriteFlag(*this, scene, "ShouldSnapLastFrame", shouldSnapLastFrame);
    WriteInt(*this, units, "angleUnit", angleUnit);
    WriteInt(*this, units, "coordinateUnit", coordinateUnit);
    WriteFlag(*this, units, "showUnits", showUnits);
    WriteFlag(*this, scene, "useBoxHiliting", useBoxHiliting);
    WriteFlag(*this, scene, "useLinearSpline", useLinearSpline);
    WriteFlag(*this, scene, "selectionAlwaysVisible", selectionAlwaysVisible);
    WriteInt(*this, scene, "motionCaptureSpeed", motionCaptureSpeed);
    WriteFlag(*this, scene, "motionCaptureExtendExposure", motionCaptureExtendExposure);
}

void PR_Preferences::LoadColorSettings()
{
    const UT_String section("UIColors");
    // Colours pass through the int settings, hence the casts in both directions. The constructor
    // filled defaultLevelTypeColors from the same table, so each lookup of a default finds an
    // entry.
    for (const LevelColorKey& entry : kLevelColorKeys)
        levelTypeColors[entry.kind] =
            PR_Color(ReadInt(*this, section, entry.key, int(defaultLevelTypeColors[entry.kind])));
    timelineBGColor = PR_Color(ReadInt(*this, section, "timelineBGColor", int(defaultTimelineBGColor)));
    drawingViewBGColor = PR_Color(ReadInt(*this, section, "drawingViewBGColor", int(defaultDrawingViewBGColor)));
    useSceneBGColor = ReadNonZero(*this, section, "useSceneBGColor", true);
    useSceneBGColorInSV = ReadNonZero(*this, section, "useSceneBGColorInSV", false);
    timeMeasurementUnit = ReadInt(*this, section, "timeMeasurementUnit", 1);
}

void PR_Preferences::StoreColorSettings()
{
    const UT_String section("UIColors");
    // A kind without a colour yet gets (and stores) 0.
    auto store = [&](const LevelColorKey& entry) {
        WriteInt(*this, section, entry.key, int(levelTypeColors[entry.kind]));
    };
    // The timeline background goes between the media and drawing colours.
    const std::size_t beforeTimeline = 7;
    // Covers entries 0 to 6, from pegColor to mediaColor. The second loop goes on at 7 with
    // drawingColor, so no entry is skipped or written twice.
    for (std::size_t i = 0; i < beforeTimeline; ++i)
        store(kLevelColorKeys[i]);
    WriteInt(*this, section, "timelineBGColor", int(timelineBGColor));
    for (std::size_t i = beforeTimeline; i < std::size(kLevelColorKeys); ++i)
        store(kLevelColorKeys[i]);
    WriteInt(*this, section, "drawingViewBGColor", int(drawingViewBGColor));
    WriteFlag(*this, section, "useSceneBGColor", useSceneBGColor);
    WriteFlag(*this, section, "useSceneBGColorInSV", useSceneBGColorInSV);
    WriteInt(*this, section, "timeMeasurementUnit", timeMeasurementUnit);
}

void PR_Preferences::LoadOnionSkinSettings()
{
    const UT_String section("OnionSkinColor");
    colorBefore = PR_Color(ReadInt(*this, section, "colorBefore", int(defaultColorBefore)));
    colorAfter = PR_Color(ReadInt(*this, section, "colorAfter", int(defaultColorAfter)));
    // The fallback comes from the core configuration, as it does in the constructor, while the
    // other three switches fall back to on.
    enableOSShade = ReadNonZero(*this, section, "enableOSShade", CoreFlag(UT_ConfigCore::eOnionSkinShadeDefault, true));
    enableOSTransparency = ReadNonZero(*this, section, "enableOSTransparency", true);
    enableSLTShade = ReadNonZero(*this, section, "enableSLTShade", true);
    enableALTShade = ReadNonZero(*this, section, "enableALTShade", true);
}

void PR_Preferences::StoreOnionSkinSettings()
{
    const UT_String section("OnionSkinColor");
    WriteInt(*this, section, "colorBefore", int(colorBefore));
    WriteInt(*this, section, "colorAfter", int(colorAfter));
    WriteFlag(*this, section, "enableOSShade", enableOSShade);
    WriteFlag(*this, section, "enableOSTransparency", enableOSTransparency);
    WriteFlag(*this, section, "enableSLTShade", enableSLTShade);
    WriteFlag(*this, section, "enableALTShade", enableALTShade);
}

void PR_Preferences::LoadTemplateSettings()
{
    const UT_String section("Template");
    // Earlier versions kept each value in a section of its own.
    userName = LoadUserPref(section, S("name"), UT_String());
    if (userName.empty())
        userName = LoadUserPref(S("UserName"), UT_String(), defaultUserName);
    copyright = LoadUserPref(section, S("copyright"), UT_String());
    if (copyright.empty())
        copyright = LoadUserPref(S("CompanyName"), UT_String(), defaultCopyright);
    // The stored English placeholders read as the translated ones.
    if (userName == S("No Name"))
        userName = defaultUserName;
    if (copyright == S("No Copyright"))
        copyright = defaultCopyright;

    // The first read passes an invalid path as its default to mark a missing value. Passing the
    // real fallback there would hide a path kept in the older place. A stored path that is not
    // valid is passed over in the same way.
    auto path = [&](const char* key, const PL_FileSpec& fallback) {
        PL_FileSpec found = LoadUserPathPref(section, S(key), PL_FileSpec());
        if (!found.IsValid())
            found = LoadUserPathPref(S(key), UT_String(), fallback);
        return found;
    };
    globalTemplatePath = path("globaltemplatepath", defaultGlobalTemplatePath);
    exportDir = path("ExportDir", defaultExportDir);
    projectDir = path("ProjectDir", defaultProjectDir);
}

// Writes to the Template section only. Values in the older places remain, but the load looks at
// them only when the new entry is empty or not valid.
void PR_Preferences::StoreTemplateSettings()
{
    const UT_String section("Template");
    StoreUserPref(section, S("name"), userName);
    StoreUserPref(section, S("copyright"), copyright);
    StoreUserPathPref(section, S("globaltemplatepath"), globalTemplatePath);
    StoreUserPathPref(section, S("ExportDir"), exportDir);
    StoreUserPathPref(section, S("ProjectDir"), projectDir);
}

// The fallback is worked out from the machine's memory at each load. A stored size takes
// precedence, even if the memory has changed since it was stored.
void PR_Preferences::LoadSoftwareRendererSettings()
{
    m_textureMemory = LoadUserPref(S("SoftRender"), S("TextureMemory"), GetDefaultTextureMemoryBufferSize());
}

void PR_Preferences::StoreSoftwareRendererSettings()
{
    StoreUserPref(S("SoftRender"), S("TextureMemory"), m_textureMemory);
}

// Shares the Animation section with LoadAnimSettings, and the LastUsedPreset prefix keeps the keys
// apart. With no preset stored, the texts are empty and the numbers 0.
void PR_Preferences::LoadProjectPresetSetting()
{
    const UT_String section("Animation");
    lastUsedPresetName = LoadUserPref(section, S("LastUsedPresetName"), UT_String());
    lastUsedPresetDesc = LoadUserPref(section, S("LastUsedPresetDesc"), UT_String());
    lastUsedPresetFrameRate = ReadInt(*this, section, "LastUsedPresetFrameRate", 0);
    lastUsedPresetCamWidth = ReadInt(*this, section, "LastUsedPresetCamWidth", 0);
    lastUsedPresetCamHeight = ReadInt(*this, section, "LastUsedPresetCamHeight", 0);
}

void PR_Preferences::StoreProjectPresetSetting()
{
    const UT_String section("Animation");
    StoreUserPref(section, S("LastUsedPresetName"), lastUsedPresetName);
    StoreUserPref(section, S("LastUsedPresetDesc"), lastUsedPresetDesc);
    WriteInt(*this, section, "LastUsedPresetFrameRate", lastUsedPresetFrameRate);
    WriteInt(*this, section, "LastUsedPresetCamWidth", lastUsedPresetCamWidth);
    WriteInt(*this, section, "LastUsedPresetCamHeight", lastUsedPresetCamHeight);
}

// The password lives in the credential store. Earlier versions kept its
// UTF-8 bytes as hexadecimal text in the preferences; that copy is read
// when the credential store has none, and removed once the credential
// store has taken the password.
void PR_Preferences::LoadPassword()
{
    std::string secret;
    // Any status but Ok leads on to the older copy below. An empty secret that comes with Ok
    // counts as found and ends the search.
    if (PLC_Credentials::Current().Lookup(kWeb, kPasswordKey, secret) == PLC_Credentials::Status::Ok) {
        m_ytPassword = UT_String::FromUTF8(secret);
        return;
    }
    // When the preferences hold no copy either, the bytes are empty and so is the password.
    m_ytPassword = UT_String::FromUTF8(LoadUserBinaryPref(kWeb, kPasswordKey));
}

// Stores just the account fields and does not ask whether LoadAllPreferences has run. m_ytPassword
// must already hold the wanted password, since an empty one deletes what is kept.
void PR_Preferences::StoreWebAccount()
{
    WriteFlag(*this, kWeb, "RememberYTLogin", rememberYTLogin);
    StoreUserPref(kWeb, S("YTLogin"), ytLogin);
    StorePassword();
}

// Once Save reports Ok, the copy in the preferences is deleted, and not before: deleting first
// would lose that copy whenever the credential store refuses the password.
void PR_Preferences::StorePassword()
{
    PLC_Credentials::Store& store = PLC_Credentials::Current();
    if (m_ytPassword.empty()) {
        // Nothing to keep: any old copy goes, wherever it is.
        store.Remove(kWeb, kPasswordKey);
        DeleteUserPref(kWeb, kPasswordKey);
        return;
    }
    // Without a credential store that takes it, the password stays in memory only.
    if (store.Save(kWeb, kPasswordKey, m_ytPassword.utf8()) == PLC_Credentials::Status::Ok)
        DeleteUserPref(kWeb, kPasswordKey);
}

// Looks first for a number kept directly under PageFormat, then for the entry StoreAllPreferences
// writes under the key, and last takes the configured default.
int PR_Preferences::LoadPageFormat()
{
    const UT_String page("PageFormat");
    // The smallest int marks a missing value. With 0 as the mark, a stored format 0 would be taken
    // for nothing stored.
    constexpr int absent = std::numeric_limits<int>::min();
    const int single = LoadUserPref(page, UT_String(), absent);
    if (single != absent)
        return single;
    return LoadUserPref(page, kPageFormatKey, CoreInt(UT_ConfigCore::ePageFormatDefault, 0));
}

bool PR_Preferences::LoadAllPreferences()
{
    // A repeated call reads nothing, so edits made in memory are not overwritten from the store.
    // The same flag tells StoreAllPreferences that the fields may be written.
    if (m_loaded)
        return true;
    m_loaded = true;
    LoadAnimSettings();
    LoadRenderingSettings();
    LoadSceneSettings();
    LoadColorSettings();
    LoadOnionSkinSettings();
    LoadTemplateSettings();
    LoadSoftwareRendererSettings();
    LoadProjectPresetSetting();
    // Read from the store directly, replacing whatever PreferredLanguage may have cached before
    // this load.
    m_language = GetPreferredLanguage();

    const UT_String general("General"), page("PageFormat"), tablet("Tablet");
    skin = LoadUserPref(S("skin"), UT_String(), UT_CoreConfig::GetString(UT_ConfigCore::eDefaultSkin));
    pageFormat = LoadPageFormat();
    pageOrientation =
        LoadUserPref(S("PageOrientation"), UT_String(), CoreInt(UT_ConfigCore::ePageOrientationDefault, 0));
    customPageHeight = ReadInt(*this, page, "CustomHeight", 0);
    customPageWidth = ReadInt(*this, page, "CustomWidth", 0);
    oldTimelineSelection = ReadNonZero(*this, general, "OldTimelineSelection", false);
    outlineOnSelection = ReadNonZero(*this, general, "OutlineOnSelection", false);
    outlineOnOnionSkin = ReadNonZero(*this, general, "OutlineOnOnionSkin", false);
    m_startupBehavior = ReadInt(*this, general, "StartupBehavior", CoreInt(UT_ConfigCore::eInt8, 0));
    m_showWebMessage = ReadNonZero(*this, general, "ShowWebMessage", true);
    tabletHandledByQt = ReadNonZero(*this, tablet, "HandledByQt", false);
    tabletIgnored = ReadNonZero(*this, tablet, "Ignored", false);
    wintabSupport = ReadNonZero(*this, tablet, "WintabSupport", true);
    advancedMode = ReadNonZero(*this, general, "AdvancedMode", false);
    rememberYTLogin = ReadNonZero(*this, kWeb, "RememberYTLogin", false);
    ytLogin = LoadUserPref(kWeb, S("YTLogin"), UT_String());
    // A defaults object holds no secret.
    if (!UserSettings::ReadingDefaults())
        LoadPassword();
    macToolBarMode = ReadInt(*this, general, "MacToolBarMode", 0);
    m_startingLayout = ReadInt(*this, general, "StartingLayout", 0);
    m_inverseTabletPCPortraitCoordinates = ReadNonZero(*this, general, "InverseTabletPCPortraitCoordinates", false);
    exportID = ReadInt(*this, general, "exportID", CoreInt(UT_ConfigCore::eInt19, 0));
    checkUpdateAutomatically = ReadNonZero(*this, general, "checkUpdateAutomatically", true);
    lastAutoUpdateCheck = LoadUserPref(general, S("lastAutoUpdateCheck"), UT_String());

    // Has to follow LoadRenderingSettings: antialiasing and renderer in effect start from the
    // loaded preferences, including a renderer type already changed from 13 to 14. The session can
    // then change them without altering what gets stored.
    antialiasingInEffect = openGLFSAA;
    hardwareShadersInEffect = true;
    rendererTypeInEffect = m_rendererType;
    return true;
}

bool PR_Preferences::StoreAllPreferences()
{
    // One file write per settings group, not one per value.
    const UserSettings::WriteBatch batch;
    // Until the full load has run, most fields hold built-in defaults, and writing them would
    // replace the user's stored values. Having nothing to write still counts as success.
    if (!m_loaded)
        return true;
    StoreAnimSettings();
    StoreRenderingSettings();
    StoreSceneSettings();
    StoreColorSettings();
    StoreOnionSkinSettings();
    StoreTemplateSettings();
    StoreSoftwareRendererSettings();
    StoreProjectPresetSetting();

    const UT_String general("General"), page("PageFormat"), tablet("Tablet");
    // The empty key keeps the value directly under the section name, which is where
    // GetPreferredLanguage looks for it.
    StoreUserPref(S("lang"), UT_String(), m_language);
    StoreUserPref(S("skin"), UT_String(), skin);
    StoreUserPref(page, kPageFormatKey, pageFormat);
    StoreUserPref(S("PageOrientation"), UT_String(), pageOrientation);
    WriteInt(*this, page, "CustomHeight", customPageHeight);
    WriteInt(*this, page, "CustomWidth", customPageWidth);
    WriteFlag(*this, general, "OldTimelineSelection", oldTimelineSelection);
    WriteFlag(*this, general, "OutlineOnSelection", outlineOnSelection);
    WriteFlag(*this, general, "OutlineOnOnionSkin", outlineOnOnionSkin);
    WriteInt(*this, general, "StartupBehavior", m_startupBehavior);
    WriteFlag(*this, general, "AdvancedMode", advancedMode);
    WriteFlag(*this, kWeb, "RememberYTLogin", rememberYTLogin);
    StoreUserPref(kWeb, S("YTLogin"), ytLogin);
    // Here too an empty password removes the kept one and does not leave it alone.
    StorePassword();
    WriteFlag(*this, general, "ShowWebMessage", m_showWebMessage);
    WriteInt(*this, general, "MacToolBarMode", macToolBarMode);
    WriteInt(*this, general, "StartingLayout", m_startingLayout);
    WriteFlag(*this, general, "InverseTabletPCPortraitCoordinates", m_inverseTabletPCPortraitCoordinates);
    WriteInt(*this, general, "exportID", exportID);
    WriteFlag(*this, general, "checkUpdateAutomatically", checkUpdateAutomatically);
    StoreUserPref(general, S("lastAutoUpdateCheck"), lastAutoUpdateCheck);
    WriteFlag(*this, tablet, "HandledByQt", tabletHandledByQt);
    WriteFlag(*this, tablet, "Ignored", tabletIgnored);
    WriteFlag(*this, tablet, "WintabSupport", wintabSupport);
    return true;
}

// Asks the store at each call and falls back to "en". It neither uses nor changes the cached
// m_language.
UT_String PR_Preferences::GetPreferredLanguage()
{
    return UserSettings::PL_ReadUserSetting(kUser, Root(), S("lang"), UT_String(), S("en"));
}

// Fills m_language on first use, so the language can be asked for before LoadAllPreferences. The
// reference is to the member itself: it shows later changes and lasts no longer than this object.
const UT_String& PR_Preferences::PreferredLanguage()
{
    if (m_language.empty())
        m_language = GetPreferredLanguage();
    return m_language;
}

UT_String PR_Preferences::CurrentStyleSheetFile() const
{
    // The style sheets are named after the skin without its ".skin", as the
    // skin list spells it; a preference may differ in case or keep the
    // ".skin" of earlier versions.
    UT_SkinsManager::LocaleSkinsInfo known;
    // known.name is used only when GetSkin succeeds. A skin missing from the list keeps the
    // spelling of the preference.
    const QString name = UT_SkinsManager::GetInstance()->GetSkin(skin.ToQString(), known) ? known.name
                                                                                           : skin.ToQString();
    const UT_String bare(UT_SkinsManager::BareName(name));
    // With the bare name "dark", the sheets considered are dark/dark_mac.qss and then
    // dark/dark.qss under the style sheet path.
    const UT_String folder = RM_CoreResource::RM_StyleSheetPath() + "/" + bare + "/" + bare;
    const UT_String platformSheet = folder + "_mac.qss";
    // Only a regular file that opens counts; anything else selects the general sheet.
    QFile file(platformSheet.ToQString());
    if (QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly))
        return platformSheet;
    // This path is returned without a look at whether the file exists, so the caller has to handle
    // one that does not open.
    return folder + ".qss";
}

// Goes to the store at each call and keeps no field, so the answer does not depend on
// LoadAllPreferences. The value is kept as text, unlike the 0 and 1 flags, and only the exact text
// "true" counts.
bool PR_Preferences::DefaultTemplatesLoaded()
{
    return LoadUserPref(S("Template"), S("DefaultTemplatesLoaded"), S("false")) == S("true");
}

bool PR_Preferences::GetOldTimelineSelection()
{
    return LoadUserPref(S("General"), S("OldTimelineSelection"), S("false")) == S("true");
}

void PR_Preferences::SetOldTimelineSelection(bool on)
{
    StoreUserPref(S("General"), S("OldTimelineSelection"), S(on ? "true" : "false"));
}

// Must write the very spelling that DefaultTemplatesLoaded compares with. The value takes effect
// without StoreAllPreferences.
void PR_Preferences::StoreDefaultTemplatesLoaded(bool loaded)
{
    StoreUserPref(S("Template"), S("DefaultTemplatesLoaded"), S(loaded ? "true" : "false"));
}

// Gives bitmapRAMPercent of the physical memory, counting at most 1024000000 of it. At 20 percent,
// a count of 512000000 gives about 102400000, and anything from the cap upwards gives about
// 204800000.
long PR_Preferences::GetMaximumBitmapMemory() const
{
    const float share = float(double(bitmapRAMPercent) / 100.0);
    const std::uint32_t physical = PLD_Memory::PhysicalMemory();
    // The cap comes before the multiplication, so a lower percentage still lowers the result on
    // machines with memory beyond the cap.
    const float memory = float(physical < 1024000000u ? physical : 1024000000u);
    return long(share * memory);
}

// Position 1 gives 400 by 400, and position 8, the last, gives 2000 by 2000. A position below 0 or
// above 8 gives -1 twice, which a caller must check for before using the pair as a size.
std::pair<int, int> PR_Preferences::GetMaxBmpResFromSliderValue(int position)
{
    static const int sizes[] = {256, 400, 512, 600, 800, 1024, 1200, 1500, 2000};
    if (position < 0 || position >= int(std::size(sizes)))
        return {-1, -1};
    return {sizes[position], sizes[position]};
}

// Can give -1 twice as well, because LoadRenderingSettings takes the slider value as stored. With
// nothing stored the value is 1, which gives 400 by 400.
std::pair<int, int> PR_Preferences::GetMaximumBitmapResolution() const
{
    return GetMaxBmpResFromSliderValue(bitmapMaximumResolutionSliderValue);
}

// A double holds each 32-bit count exactly. The largest one, 4294967295, gives 1717986918, which
// is below the int limit of 2147483647.
int PR_Preferences::GetDefaultTextureMemoryBufferSize()
{
    // The memory arrives as a 32-bit count, so 40 percent always fits an int.
    return int(double(PLD_Memory::PhysicalMemory()) * 0.4);
}

// Looks up with find because operator[] would add an entry and cannot be used in a const method. A
// kind without an entry gives 255, while StoreColorSettings would add it with 0.
PR_Color PR_Preferences::GetLevelTypeColor(const AS_DopeSheetLevelType& kind) const
{
    const auto it = levelTypeColors.find(kind);
    return it == levelTypeColors.end() ? PR_Color(255) : it->second;
}

// emplace leaves an existing entry alone, so the first default given for a name stays. A new name
// asked for with 10 and later with 20 gives 10 both times. Asking for an unknown name therefore
// changes namedColors.
PR_Color PR_Preferences::GetNamedColor(const UT_String& name, PR_Color defaultColor)
{
    return namedColors.emplace(name, defaultColor).first->second;
}
