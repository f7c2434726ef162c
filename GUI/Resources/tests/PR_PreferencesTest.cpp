#include "GUI/Resources/PR_PreferenceAccess.h"
#include "GUI/Resources/PR_PreferenceColorNames.h"
#include "GUI/Resources/PR_Preferences.h"

#include "GUI/Resources/tests/ResourcesTestSupport.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"
#include "Service/UtilitiesSrv/UserSettings.h"

#include <QDirIterator>

namespace {

using PreferencesTest = PreferencesEnvironment;

class AlwaysTicks : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, const UT_String&, const UT_String&, const UT_String&, const UT_String&,
                      const UT_String&) override
    {
        return 1;
    }
    int HandleAnnoyingMessage(MessageType, const UT_String&, bool& dontShowAgain, const UT_String&,
                              const UT_String&) override
    {
        ++asked;
        dontShowAgain = true;
        return 1;
    }
    int asked = 0;
};

const UT_String kGeneral("General"), kRenderer("Renderer"), kScene("Scene"), kTemplate("Template"), kWeb("Web");

// Every byte the preference files hold, to prove a secret is not among them.
QByteArray AllStoredBytes(const QString& folder)
{
    QByteArray all;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

} // namespace

TEST_F(PreferencesTest, typed_values_read_back_and_other_types_read_as_the_default)
{
    const UT_String general("General"), key("StartingLayout");
    prefs()->StoreUserPref(general, key, 5);
    EXPECT_EQ(prefs()->LoadUserPref(general, key, 0), 5);
    EXPECT_EQ(prefs()->LoadUserPref(general, key, UT_String("text default")), UT_String("text default"));
    prefs()->StoreUserPref(general, UT_String("Name"), UT_String("Walk"));
    EXPECT_EQ(prefs()->LoadUserPref(general, UT_String("Name"), UT_String()), UT_String("Walk"));
    EXPECT_EQ(prefs()->LoadUserPref(general, UT_String("Name"), 3), 3);
    prefs()->StoreUserBinaryPref(general, UT_String("Blob"), std::string("\x01\xAB", 2));
    EXPECT_EQ(prefs()->LoadUserBinaryPref(general, UT_String("Blob")), std::string("\x01\xAB", 2));
    EXPECT_EQ(prefs()->LoadUserBinaryPref(general, UT_String("Missing")), std::string());
}

TEST_F(PreferencesTest, bytes_are_upper_case_hex_read_in_either_case_without_an_odd_last_digit)
{
    prefs()->StoreUserBinaryPref(kGeneral, UT_String("Blob"), std::string("\x0A\xBC\xFF", 3));
    EXPECT_EQ(prefs()->LoadUserPref(kGeneral, UT_String("Blob"), UT_String()), UT_String("0ABCFF"));
    prefs()->StoreUserPref(kGeneral, UT_String("Blob"), UT_String("0abcf"));
    EXPECT_EQ(prefs()->LoadUserBinaryPref(kGeneral, UT_String("Blob")), std::string("\x0A\xBC", 2));
    prefs()->StoreUserBinaryPref(kGeneral, UT_String("Blob"), std::string());
    EXPECT_EQ(prefs()->LoadUserPref(kGeneral, UT_String("Blob"), UT_String("absent")), UT_String());
}

TEST_F(PreferencesTest, a_key_replaces_a_single_value_and_an_unreadable_path_is_not_written)
{
    prefs()->StoreUserPref(UT_String("skin"), UT_String(), UT_String("Dark"));
    prefs()->StoreUserPref(UT_String("skin"), UT_String("k"), 1);
    EXPECT_EQ(prefs()->LoadUserPref(UT_String("skin"), UT_String(), UT_String("default")), UT_String("default"));
    EXPECT_EQ(prefs()->LoadUserPref(UT_String("skin"), UT_String("k"), 0), 1);

    QDir().mkpath(m_tmp.file("Projects"));
    prefs()->StoreUserPathPref(kTemplate, UT_String("ProjectDir"), PL_FileSpec(path("Projects")));
    prefs()->StoreUserPathPref(kTemplate, UT_String("ProjectDir"), PL_FileSpec(path("Nowhere")));
    EXPECT_EQ(prefs()->LoadUserPathPref(kTemplate, UT_String("ProjectDir"), PL_FileSpec()).GetFilePath(),
              path("Projects"));
}

TEST_F(PreferencesTest, deleting_a_section_leaves_the_others)
{
    prefs()->StoreUserPref(UT_String("A"), UT_String("k"), 1);
    prefs()->StoreUserPref(UT_String("B"), UT_String("k"), 2);
    prefs()->DeleteUserPref(UT_String("A"));
    EXPECT_EQ(prefs()->LoadUserPref(UT_String("A"), UT_String("k"), 0), 0);
    EXPECT_EQ(prefs()->LoadUserPref(UT_String("B"), UT_String("k"), 0), 2);
    prefs()->DeleteUserPref(UT_String("B"), UT_String("k"));
    EXPECT_EQ(prefs()->LoadUserPref(UT_String("B"), UT_String("k"), 0), 0);
}

TEST_F(PreferencesTest, silenced_messages_are_kept_in_the_annoying_message_section)
{
    PR_PreferenceAccess access;
    UT_PreferenceAccess* previous = UT_PreferenceAccess::Install(&access);
    AlwaysTicks handler;
    {
        UT_MsgHandlerSetter setter(&handler);
        const UT_String text("Replace the drawing?");
        EXPECT_TRUE(UT_AnnoyingQuestionMessage(text, UT_String(), UT_String()));
        EXPECT_EQ(prefs()->LoadUserPref(UT_String("AnnoyingMessage"), text, 0), 1);
        EXPECT_TRUE(UT_AnnoyingQuestionMessage(text, UT_String(), UT_String()));
        EXPECT_EQ(handler.asked, 1);
        prefs()->StoreUserPref(UT_String("Other"), UT_String("k"), 4);
        ShowMeAllAnnoyingMessageAgain();
        EXPECT_EQ(prefs()->LoadUserPref(UT_String("AnnoyingMessage"), text, 0), 0);
        EXPECT_EQ(prefs()->LoadUserPref(UT_String("Other"), UT_String("k"), 0), 4);
        EXPECT_TRUE(UT_AnnoyingQuestionMessage(text, UT_String(), UT_String()));
        EXPECT_EQ(handler.asked, 2);
    }
    UT_PreferenceAccess::Install(previous);
}

TEST_F(PreferencesTest, the_service_layer_reads_the_settings_of_new_projects_through_the_access)
{
    prefs()->StoreUserPref(UT_String("Animation"), UT_String("frameRate"), 0);
    prefs()->StoreUserPref(UT_String("Animation"), UT_String("cameraWidth"), 1920);
    Restart();
    PR_PreferenceAccess access;
    EXPECT_EQ(access.GetAnimFrameRate(), 1);
    EXPECT_EQ(access.GetAnimCameraWidth(), 1920);
    EXPECT_EQ(access.GetAnimCameraHeight(), 720);
    EXPECT_TRUE(access.GetSmoothTextures());
    prefs()->smoothTextures = false;
    EXPECT_FALSE(access.GetSmoothTextures());
    prefs()->pageFormat = 6;
    prefs()->pageOrientation = 1;
    EXPECT_EQ(access.GetPageFormat(), 6);
    EXPECT_EQ(access.GetPageOrientation(), 1);
}

TEST_F(PreferencesTest, an_empty_store_loads_every_default)
{
    PR_Preferences* p = prefs();
    EXPECT_EQ(p->GetAnimFrameRate(), 12);
    EXPECT_EQ(p->GetAnimCameraWidth(), 1280);
    EXPECT_EQ(p->GetAnimCameraHeight(), 720);
    // Level colours come with the load, not the construction.
    EXPECT_EQ(p->GetLevelTypeColor(ePegLevel), 255u);
    EXPECT_TRUE(p->LoadAllPreferences());
    // Loading reads and never writes.
    EXPECT_TRUE(PLPR_Store::CurrentUser().Keys().empty());

    EXPECT_EQ(p->RendererType(), 14);
    EXPECT_EQ(p->rendererTypeInEffect, 14);
    EXPECT_FALSE(p->openGLFSAA);
    EXPECT_FALSE(p->antialiasingInEffect);
    EXPECT_TRUE(p->useHardwareShaders);
    EXPECT_TRUE(p->smoothPegs);
    EXPECT_FALSE(p->smoothDrawings);
    EXPECT_TRUE(p->smoothTools);
    EXPECT_TRUE(p->smoothTextures);
    EXPECT_EQ(p->bitmapMaximumResolutionSliderValue, 1);
    EXPECT_FALSE(p->conservativeTextureManagement);
    EXPECT_EQ(p->polygonCacheMemory, 64);
    EXPECT_EQ(p->GetMaximumBitmapMemoryPercent(), 20);
    EXPECT_TRUE(p->useStencilForPencils);

    EXPECT_FLOAT_EQ(p->tension, 1.0f);
    EXPECT_FLOAT_EQ(p->continuity, 0.0f);
    EXPECT_FLOAT_EQ(p->bias, 0.0f);
    EXPECT_FALSE(p->createConstantKeyFrame);
    EXPECT_FALSE(p->shouldSnapLastFrame);
    EXPECT_EQ(p->angleUnit, 0);
    EXPECT_EQ(p->coordinateUnit, 3);
    EXPECT_FALSE(p->showUnits);
    EXPECT_TRUE(p->useBoxHiliting);
    EXPECT_TRUE(p->useLinearSpline);
    EXPECT_TRUE(p->selectionAlwaysVisible);
    EXPECT_EQ(p->motionCaptureSpeed, 100);
    EXPECT_TRUE(p->motionCaptureExtendExposure);

    const std::pair<AS_DopeSheetLevelType, PR_Color> colours[] = {
        {ePegLevel, 0xFF8080},       {eSkeletonLevel, 0xFFFF3E},       {eBoneLevel, 0xFFFF3E},
        {eEffectLevel, 0x3480C4},    {eParameterGroupLevel, 0x003480}, {eCameraLevel, 0x8080FF},
        {eMediaLinkLevel, 0x348080}, {eVectorDrawingLevel, 0xA3FFA3},  {eBitmapLevel, 0xA3FFA3},
        {eSoundLevel, 0xD6A9B9},     {ePageLevel, 0xAF4678},
    };
    for (const auto& [kind, colour] : colours)
        EXPECT_EQ(p->GetLevelTypeColor(kind), colour) << "level kind " << int(kind);
    EXPECT_EQ(p->GetLevelTypeColor(AS_DopeSheetLevelType(6)), 255u);
    EXPECT_EQ(p->timelineBGColor, 0xFFFFFFu);
    EXPECT_EQ(p->drawingViewBGColor, 0xFFFFFFu);
    EXPECT_TRUE(p->useSceneBGColor);
    EXPECT_FALSE(p->useSceneBGColorInSV);
    EXPECT_EQ(p->timeMeasurementUnit, 1);

    EXPECT_EQ(p->colorBefore, 0x0000FFu);
    EXPECT_EQ(p->colorAfter, 0x00FF00u);
    EXPECT_TRUE(p->enableOSShade);
    EXPECT_TRUE(p->enableOSTransparency);
    EXPECT_TRUE(p->enableSLTShade);
    EXPECT_TRUE(p->enableALTShade);

    EXPECT_EQ(p->userName, UT_String("No Name"));
    EXPECT_EQ(p->copyright, UT_String("No Copyright"));
    const UT_String documents(m_tmp.file("home/Documents"));
    EXPECT_EQ(p->globalTemplatePath.GetFilePath(), documents);
    EXPECT_EQ(p->exportDir.GetFilePath(), documents);
    EXPECT_EQ(p->projectDir.GetFilePath(), documents);

    EXPECT_EQ(p->GetTextureMemoryBufferSize(), int(2048.0 * 1024 * 1024 * 0.4));
    EXPECT_TRUE(p->lastUsedPresetName.empty());
    EXPECT_EQ(p->lastUsedPresetFrameRate, 0);

    EXPECT_EQ(p->PreferredLanguage(), UT_String("en"));
    EXPECT_EQ(p->skin, UT_String("Default_mac"));
    EXPECT_EQ(p->pageFormat, 1);
    EXPECT_EQ(p->pageOrientation, 0);
    EXPECT_EQ(p->customPageWidth, 0);
    EXPECT_FALSE(p->oldTimelineSelection);
    EXPECT_FALSE(p->outlineOnSelection);
    EXPECT_FALSE(p->outlineOnOnionSkin);
    EXPECT_EQ(p->PreferredStartup(), 0);
    EXPECT_TRUE(p->ShowWebMessage());
    EXPECT_FALSE(p->tabletHandledByQt);
    EXPECT_FALSE(p->tabletIgnored);
    EXPECT_TRUE(p->wintabSupport);
    EXPECT_FALSE(p->advancedMode);
    EXPECT_FALSE(p->rememberYTLogin);
    EXPECT_TRUE(p->ytLogin.empty());
    EXPECT_TRUE(p->GetYTPassword().empty());
    EXPECT_EQ(p->macToolBarMode, 0);
    EXPECT_EQ(p->GetSartingLayoutID(), 0);
    EXPECT_FALSE(p->InverseTabletPCPortraitCoordinates());
    EXPECT_EQ(p->exportID, 0);
    EXPECT_TRUE(p->checkUpdateAutomatically);
    EXPECT_TRUE(p->lastAutoUpdateCheck.empty());
    EXPECT_FALSE(p->EditSystemLayoutMode());
}

TEST_F(PreferencesTest, the_new_project_defaults_come_from_the_configuration_at_construction)
{
    SetCoreInt(UT_ConfigCore::eDefaultFrameRate, 24);
    SetCoreInt(UT_ConfigCore::eCanvasWidth, 1920);
    UT_Config<UT_ConfigCore>::_intConfigs.erase(UT_ConfigCore::eCanvasHeight);
    PR_Preferences::DeleteInstance();
    EXPECT_EQ(prefs()->GetAnimFrameRate(), 24);
    EXPECT_EQ(prefs()->GetAnimCameraWidth(), 1920);
    EXPECT_EQ(prefs()->GetAnimCameraHeight(), 0);
    // Captured once: later changes of the configuration do not count.
    SetCoreInt(UT_ConfigCore::eDefaultFrameRate, 30);
    prefs()->LoadAnimSettings();
    EXPECT_EQ(prefs()->defaultFrameRate, 24);
}

TEST_F(PreferencesTest, flags_read_as_exactly_one_or_as_non_zero_by_group)
{
    prefs()->StoreUserPref(kRenderer, UT_String("OpenGLFSAA"), 2);
    prefs()->StoreUserPref(kRenderer, UT_String("smoothPegs"), 2);
    prefs()->StoreUserPref(kGeneral, UT_String("OutlineOnSelection"), 2);
    prefs()->StoreUserPref(kScene, UT_String("useBoxHiliting"), 2);
    prefs()->StoreUserPref(UT_String("OnionSkinColor"), UT_String("enableOSShade"), 0);
    PR_Preferences* p = Restart();
    EXPECT_FALSE(p->openGLFSAA);
    EXPECT_FALSE(p->smoothPegs);
    EXPECT_TRUE(p->outlineOnSelection);
    EXPECT_TRUE(p->useBoxHiliting);
    EXPECT_FALSE(p->enableOSShade);
}

TEST_F(PreferencesTest, a_stored_renderer_type_13_reads_as_14_and_is_stored_as_14)
{
    prefs()->StoreUserPref(kRenderer, UT_String("Type"), 13);
    PR_Preferences* p = Restart();
    EXPECT_EQ(p->RendererType(), 14);
    EXPECT_EQ(p->rendererTypeInEffect, 14);
    p->StoreAllPreferences();
    EXPECT_EQ(p->LoadUserPref(kRenderer, UT_String("Type"), 0), 14);
    // Any other type is kept as stored.
    p->StoreUserPref(kRenderer, UT_String("Type"), 99);
    EXPECT_EQ(Restart()->RendererType(), 99);
}

TEST_F(PreferencesTest, the_camera_view_frames_choice_survives_a_restart_and_a_value_out_of_range_reads_as_the_faster)
{
    struct Row
    {
        const char* name;
        int stored;
        int read;
    };
    const Row rows[] = {
        {"the faster", 0, PR_Preferences::eFastestFrames},
        {"OpenGL", 1, PR_Preferences::eOpenGLFrames},
        {"software", 2, PR_Preferences::eSoftwareFrames},
        {"a later version's choice", 3, PR_Preferences::eFastestFrames},
        {"a negative one", -1, PR_Preferences::eFastestFrames},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prefs()->StoreUserPref(kRenderer, UT_String("cameraViewFrames"), row.stored);
        PR_Preferences* p = Restart();
        EXPECT_EQ(p->cameraViewFrames, row.read);
        p->StoreAllPreferences();
        EXPECT_EQ(p->LoadUserPref(kRenderer, UT_String("cameraViewFrames"), 99), row.read);
    }
    // The faster is software only once measured so, whatever the times say
    // before both are known.
    PR_Preferences* p = Restart();
    EXPECT_FALSE(p->CameraViewInSoftware());
    p->measuredOpenGLFrameMs = 80.0;
    EXPECT_FALSE(p->CameraViewInSoftware()) << "the software frame is not measured yet";
    p->measuredSoftwareFrameMs = 30.0;
    EXPECT_TRUE(p->CameraViewInSoftware());
    EXPECT_FALSE(p->CameraViewInSoftware(PR_Preferences::eOpenGLFrames));
    p->measuredSoftwareFrameMs = 90.0;
    EXPECT_FALSE(p->CameraViewInSoftware());
    EXPECT_TRUE(p->CameraViewInSoftware(PR_Preferences::eSoftwareFrames));
}

TEST_F(PreferencesTest, smooth_drawings_is_stored_but_never_read)
{
    prefs()->StoreUserPref(kRenderer, UT_String("smoothDrawings"), 1);
    PR_Preferences* p = Restart();
    EXPECT_FALSE(p->smoothDrawings);
    p->StoreAllPreferences();
    EXPECT_EQ(p->LoadUserPref(kRenderer, UT_String("smoothDrawings"), 1), 0);
}

TEST_F(PreferencesTest, path_values_are_stored_in_hundredths_rounded_half_away_from_zero)
{
    struct Row
    {
        const char* name;
        float value;
        int stored;
    };
    const Row rows[] = {
        {"an eighth rounds up", 0.125f, 13},
        {"a negative eighth rounds down", -0.125f, -13},
        {"one", 1.0f, 100},
        {"zero", 0.0f, 0},
    };
    PR_Preferences* p = Restart();
    for (const Row& row : rows) {
        p->tension = row.value;
        p->bias = -row.value;
        p->StoreSceneSettings();
        EXPECT_EQ(p->LoadUserPref(kScene, UT_String("Tension"), 7), row.stored) << row.name;
        EXPECT_EQ(p->LoadUserPref(kScene, UT_String("Bias"), 7), -row.stored) << row.name;
    }
    p->StoreUserPref(kScene, UT_String("Tension"), 13);
    EXPECT_FLOAT_EQ(Restart()->tension, 0.13f);
}

TEST_F(PreferencesTest, template_names_and_folders_fall_back_to_the_older_sections_and_placeholders)
{
    QDir().mkpath(m_tmp.file("Old projects"));
    prefs()->StoreUserPref(UT_String("UserName"), UT_String(), UT_String("Ann"));
    prefs()->StoreUserPref(kTemplate, UT_String("copyright"), UT_String("No Copyright"));
    prefs()->StoreUserPathPref(UT_String("ProjectDir"), UT_String(), PL_FileSpec(path("Old projects")));
    PR_Preferences* p = Restart();
    EXPECT_EQ(p->userName, UT_String("Ann"));
    EXPECT_EQ(p->copyright, p->defaultCopyright);
    EXPECT_EQ(p->projectDir.GetFilePath(), path("Old projects"));
    EXPECT_EQ(p->exportDir.GetFilePath(), UT_String(m_tmp.file("home/Documents")));

    // Storing writes only the section "Template"; its values win from then on.
    p->userName = UT_String("No Name");
    p->StoreAllPreferences();
    p = Restart();
    EXPECT_EQ(p->userName, p->defaultUserName);
    EXPECT_EQ(p->LoadUserPref(kTemplate, UT_String("name"), UT_String()), UT_String("No Name"));
    EXPECT_EQ(p->LoadUserPref(UT_String("UserName"), UT_String(), UT_String()), UT_String("Ann"));
}

TEST_F(PreferencesTest, colours_are_packed_red_in_the_low_byte_and_a_kind_without_colour_stores_0)
{
    PR_Preferences* p = Restart();
    p->levelTypeColors[eSoundLevel] = 0x00332211; // red 0x11, green 0x22, blue 0x33
    p->levelTypeColors.erase(ePageLevel);
    p->StoreColorSettings();
    EXPECT_EQ(p->LoadUserPref(UT_String("UIColors"), UT_String("soundColor"), 0), 0x332211);
    EXPECT_EQ(p->LoadUserPref(UT_String("UIColors"), UT_String("pageColor"), 7), 0);
    EXPECT_EQ(p->GetLevelTypeColor(ePageLevel), 0u);
    EXPECT_EQ(Restart()->GetLevelTypeColor(eSoundLevel), 0x332211u);
}

TEST_F(PreferencesTest, storing_before_the_first_load_writes_nothing_and_a_second_load_rereads_nothing)
{
    PR_Preferences* p = prefs();
    p->smoothTools = false;
    EXPECT_TRUE(p->StoreAllPreferences());
    EXPECT_TRUE(PLPR_Store::CurrentUser().Keys().empty());

    p->LoadAllPreferences();
    p->polygonCacheMemory = 128;
    p->StoreUserPref(kRenderer, UT_String("polygonCacheMemory"), 32);
    EXPECT_TRUE(p->LoadAllPreferences());
    EXPECT_EQ(p->polygonCacheMemory, 128);
}

TEST_F(PreferencesTest, every_group_survives_a_restart)
{
    QDir().mkpath(m_tmp.file("Exports"));
    PR_Preferences* p = Restart();
    p->SetAnimFrameRate(25);
    p->cameraWidth = 1920;
    p->smoothTextures = false;
    p->bitmapRAMPercent = 35;
    p->continuity = -0.5f;
    p->selectionAlwaysVisible = false;
    p->timelineBGColor = 0x102030;
    p->colorAfter = 0x0000AA;
    p->copyright = UT_String("Studio");
    p->exportDir = PL_FileSpec(path("Exports"));
    p->lastUsedPresetName = UT_String("HD");
    p->lastUsedPresetCamHeight = 1080;
    p->SetPreferredLanguage(UT_String("fr"));
    p->skin = UT_String("Dark");
    p->pageFormat = 6;
    p->customPageWidth = 210;
    p->customPageHeight = 297;
    p->SetPreferredStartup(3);
    p->SetSartingLayoutID(2);
    p->wintabSupport = false;
    p->lastAutoUpdateCheck = UT_String("2024-05-01");
    p->StoreAllPreferences();

    p = Restart();
    EXPECT_EQ(p->GetAnimFrameRate(), 25);
    EXPECT_EQ(p->GetAnimCameraWidth(), 1920);
    EXPECT_FALSE(p->smoothTextures);
    EXPECT_EQ(p->bitmapRAMPercent, 35);
    EXPECT_FLOAT_EQ(p->continuity, -0.5f);
    EXPECT_FALSE(p->selectionAlwaysVisible);
    EXPECT_EQ(p->timelineBGColor, 0x102030u);
    EXPECT_EQ(p->colorAfter, 0x0000AAu);
    EXPECT_EQ(p->copyright, UT_String("Studio"));
    EXPECT_EQ(p->exportDir.GetFilePath(), path("Exports"));
    EXPECT_EQ(p->lastUsedPresetName, UT_String("HD"));
    EXPECT_EQ(p->lastUsedPresetCamHeight, 1080);
    EXPECT_EQ(p->PreferredLanguage(), UT_String("fr"));
    EXPECT_EQ(PR_Preferences::GetPreferredLanguage(), UT_String("fr"));
    EXPECT_EQ(p->skin, UT_String("Dark"));
    EXPECT_EQ(p->pageFormat, 6);
    EXPECT_EQ(p->customPageWidth, 210);
    EXPECT_EQ(p->customPageHeight, 297);
    EXPECT_EQ(p->PreferredStartup(), 3);
    EXPECT_EQ(p->GetSartingLayoutID(), 2);
    EXPECT_FALSE(p->wintabSupport);
    EXPECT_EQ(p->lastAutoUpdateCheck, UT_String("2024-05-01"));
}

TEST_F(PreferencesTest, a_page_format_stored_alone_by_an_older_version_is_read)
{
    prefs()->StoreUserPref(UT_String("PageFormat"), UT_String(), 10);
    EXPECT_EQ(Restart()->pageFormat, 10);
}

TEST_F(PreferencesTest, frame_rate_zero_answers_one_and_the_web_message_is_always_shown)
{
    PR_Preferences* p = Restart();
    p->SetAnimFrameRate(0);
    EXPECT_EQ(p->GetAnimFrameRate(), 1);
    p->StoreUserPref(UT_String("Animation"), UT_String("frameRate"), 0);
    EXPECT_EQ(Restart()->GetAnimFrameRate(), 1);
    Restart()->SetShowWebMessage(false);
    EXPECT_TRUE(prefs()->ShowWebMessage());
    prefs()->StoreAllPreferences();
    EXPECT_EQ(prefs()->LoadUserPref(kGeneral, UT_String("ShowWebMessage"), 1), 0);
}

TEST_F(PreferencesTest, the_password_goes_to_the_credential_store_and_never_to_the_preferences)
{
    PR_Preferences* p = Restart();
    p->SetYTPassword(UT_String("s3cr\xC3\xA9t-pass"));
    p->StoreAllPreferences();
    std::string secret;
    ASSERT_EQ(credentials.Lookup(u"Web", u"YTPasswd", secret), PLC_Credentials::Status::Ok);
    EXPECT_EQ(secret, "s3cr\xC3\xA9t-pass");
    const QByteArray stored = AllStoredBytes(m_storeFolder);
    EXPECT_FALSE(stored.contains("s3cr"));
    EXPECT_FALSE(stored.contains(QByteArray("s3cr").toHex().toUpper()));
    EXPECT_EQ(Restart()->GetYTPassword(), UT_String("s3cr\xC3\xA9t-pass"));

    // An emptied password leaves nothing behind.
    prefs()->SetYTPassword(UT_String());
    prefs()->StoreAllPreferences();
    EXPECT_EQ(credentials.Lookup(u"Web", u"YTPasswd", secret), PLC_Credentials::Status::NotFound);
}

TEST_F(PreferencesTest, an_old_hex_password_moves_to_the_credential_store_and_only_then_leaves_the_preferences)
{
    prefs()->StoreUserBinaryPref(kWeb, UT_String("YTPasswd"), "old-pass");

    credentials.SetFailure(PLC_Credentials::Status::NotAvailable);
    PR_Preferences* p = Restart();
    EXPECT_EQ(p->GetYTPassword(), UT_String("old-pass"));
    p->StoreAllPreferences();
    EXPECT_EQ(p->LoadUserBinaryPref(kWeb, UT_String("YTPasswd")), "old-pass");
    // A new password without a credential store stays in memory only.
    p->SetYTPassword(UT_String("new-pass"));
    p->StoreAllPreferences();
    EXPECT_EQ(p->LoadUserBinaryPref(kWeb, UT_String("YTPasswd")), "old-pass");
    EXPECT_FALSE(AllStoredBytes(m_storeFolder).contains(QByteArray("new-pass").toHex().toUpper()));

    credentials.SetFailure(PLC_Credentials::Status::Failed);
    p = Restart();
    p->StoreAllPreferences();
    EXPECT_EQ(p->LoadUserBinaryPref(kWeb, UT_String("YTPasswd")), "old-pass");

    credentials.SetFailure(PLC_Credentials::Status::Ok);
    p = Restart();
    EXPECT_EQ(p->GetYTPassword(), UT_String("old-pass"));
    p->StoreAllPreferences();
    EXPECT_EQ(p->LoadUserBinaryPref(kWeb, UT_String("YTPasswd")), "");
    std::string secret;
    EXPECT_EQ(credentials.Lookup(u"Web", u"YTPasswd", secret), PLC_Credentials::Status::Ok);
    EXPECT_EQ(secret, "old-pass");
}

TEST_F(PreferencesTest, the_language_is_read_from_the_store_with_english_by_default)
{
    EXPECT_EQ(PR_Preferences::GetPreferredLanguage(), UT_String("en"));
    EXPECT_EQ(prefs()->PreferredLanguage(), UT_String("en"));
    prefs()->StoreUserPref(UT_String("lang"), UT_String(), UT_String("fr"));
    EXPECT_EQ(PR_Preferences::GetPreferredLanguage(), UT_String("fr"));
    // The member keeps what it read first.
    EXPECT_EQ(prefs()->PreferredLanguage(), UT_String("en"));
    PR_Preferences::DeleteInstance();
    EXPECT_EQ(prefs()->PreferredLanguage(), UT_String("fr"));
}

TEST_F(PreferencesTest, the_style_sheet_is_the_platform_one_only_when_it_can_be_read)
{
    PLT_Bundle::SetResourceFolder(m_tmp.file("App/Resources").toStdU16String());
    const UT_String styles(m_tmp.file("App/Resources/Styles/"));
    PR_Preferences* p = prefs();
    p->skin = UT_String("Default_mac");
    EXPECT_EQ(p->CurrentStyleSheetFile(), styles + "/Default_mac/Default_mac.qss");
    touch("App/Resources/Styles/Default_mac/Default_mac_mac.qss");
    EXPECT_EQ(p->CurrentStyleSheetFile(), styles + "/Default_mac/Default_mac_mac.qss");

    p->skin = UT_String("Folder");
    QDir().mkpath(m_tmp.file("App/Resources/Styles/Folder/Folder_mac.qss"));
    EXPECT_EQ(p->CurrentStyleSheetFile(), styles + "/Folder/Folder.qss");
    p->skin = UT_String();
    EXPECT_EQ(p->CurrentStyleSheetFile(), styles + "//.qss");

    p->skin = UT_String("Locked");
    if (!makeUnreadable("App/Resources/Styles/Locked/Locked_mac.qss"))
        GTEST_SKIP() << "no way to make an unreadable file here";
    EXPECT_EQ(p->CurrentStyleSheetFile(), styles + "/Locked/Locked.qss");
}

TEST_F(PreferencesTest, default_templates_count_as_loaded_only_for_the_exact_text_true)
{
    EXPECT_FALSE(prefs()->DefaultTemplatesLoaded());
    prefs()->SetDefaultTemplatesLoaded();
    PR_Preferences::DeleteInstance();
    EXPECT_TRUE(prefs()->DefaultTemplatesLoaded());
    EXPECT_EQ(prefs()->LoadUserPref(kTemplate, UT_String("DefaultTemplatesLoaded"), UT_String()), UT_String("true"));
    for (const char* text : {"TRUE", "1", "yes"}) {
        prefs()->StoreUserPref(kTemplate, UT_String("DefaultTemplatesLoaded"), UT_String(text));
        EXPECT_FALSE(prefs()->DefaultTemplatesLoaded()) << text;
    }
    prefs()->StoreDefaultTemplatesLoaded(false);
    EXPECT_EQ(prefs()->LoadUserPref(kTemplate, UT_String("DefaultTemplatesLoaded"), UT_String()), UT_String("false"));
}

TEST_F(PreferencesTest, the_resolution_slider_table)
{
    const std::pair<int, int> rows[] = {{0, 256},  {1, 400},  {2, 512},  {3, 600}, {4, 800}, {5, 1024},
                                        {6, 1200}, {7, 1500}, {8, 2000}, {9, -1},  {-1, -1}, {100, -1}};
    for (const auto& [position, size] : rows)
        EXPECT_EQ(PR_Preferences::GetMaxBmpResFromSliderValue(position), std::make_pair(size, size))
            << "position " << position;
    // The constructor's position 9 means no limit until the preferences are loaded.
    EXPECT_EQ(prefs()->GetMaximumBitmapResolution(), std::make_pair(-1, -1));
    prefs()->LoadAllPreferences();
    EXPECT_EQ(prefs()->GetMaximumBitmapResolution(), std::make_pair(400, 400));
    EXPECT_EQ(PR_Preferences::GetMaximumSingleBitmapSize(), 81000001);
}

TEST_F(PreferencesTest, the_bitmap_budget_is_a_share_of_memory_capped_at_1_024_000_000_bytes)
{
    struct Row
    {
        std::uint64_t memory;
        int percent;
        long budget;
    };
    const Row rows[] = {
        {512000000, 20, 102400000}, {4294967295u, 20, 204800000},  {std::uint64_t(64) << 30, 20, 204800000},
        {4294967295u, 0, 0},        {1024000000, 100, 1024000000},
    };
    for (const Row& row : rows) {
        PLD_Memory::SetPhysicalMemoryForTesting(row.memory);
        prefs()->SetMaximumBitmapMemoryPercent(row.percent);
        EXPECT_EQ(prefs()->GetMaximumBitmapMemory(), row.budget) << row.memory << " bytes at " << row.percent << "%";
    }
}

TEST_F(PreferencesTest, the_texture_buffer_default_fits_however_much_memory_there_is)
{
    PLD_Memory::SetPhysicalMemoryForTesting(std::uint64_t(64) << 30);
    EXPECT_EQ(PR_Preferences::GetDefaultTextureMemoryBufferSize(), 1717986918);
    PLD_Memory::SetPhysicalMemoryForTesting(1000);
    EXPECT_EQ(PR_Preferences::GetDefaultTextureMemoryBufferSize(), 400);
    PR_Preferences::DeleteInstance();
    EXPECT_EQ(prefs()->GetTextureMemoryBufferSize(), 400);
}

TEST_F(PreferencesTest, a_named_colour_keeps_its_first_default)
{
    PR_Preferences* p = prefs();
    EXPECT_EQ(p->GetNamedColor(UT_String("kUnknown"), 0x00FF00), 0x00FF00u);
    EXPECT_EQ(p->GetNamedColor(UT_String("kUnknown"), 0x0000FF), 0x00FF00u);
    EXPECT_EQ(p->GetNamedColor(PR_PreferenceColorNames::storylineScene(), 0), 0xD7BC7Cu);
    EXPECT_EQ(p->GetNamedColor(PR_PreferenceColorNames::storylineSceneWithWarning(), 0), 0x69BCFFu);
    EXPECT_EQ(p->GetNamedColor(PR_PreferenceColorNames::storylineTransition(), 0), 0x88E0AFu);
    EXPECT_EQ(&PR_PreferenceColorNames::storylineScene(), &PR_PreferenceColorNames::storylineScene());
}
