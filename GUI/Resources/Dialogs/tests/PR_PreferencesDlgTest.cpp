/*
 * Runs the preferences dialog against a temporary resource folder, temporary preference folders
 * and a test product configuration. A typical test sets fields on the preferences, opens a dialog,
 * which reads them, changes widgets and then presses OK or rejects. It then checks that OK wrote
 * the values back and that cancelling left them alone. Shortcuts follow the same pattern, with the
 * actions registered in the fixture's accelerators in place of the preferences. Messages go to a
 * handler instead of the screen, so tests can count them and choose the answers.
 */
#include "GUI/Resources/Dialogs/PR_PreferencesDlg.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/PR_PrefsGUI.h"
#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_ColorLabel.h"
#include "GUI/Widgets/UI_HotKeyButton.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Widgets/UI_ScreenFit.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Preferences/PLPR_Store.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"
#include "TestSupport/Utilities/TestProductConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The dialog over a resource folder of its own (the shipped form and a
// background folder the test fills) and preferences of its own.
class PreferencesDlgTest : public ::testing::Test
{
protected:
    // Order matters here. The folders and the configuration are switched first, and the singletons
    // are deleted after that, so the instance fetched at the end is created under the test's own
    // settings and not left over from an earlier test.
    void SetUp() override
    {
        QDir().mkpath(temp.file("Resources/forms"));
        QFile::copy(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/PR_PreferencesDlg.ui"),
                    temp.file("Resources/forms/PR_PreferencesDlg.ui"));
        PLT_Bundle::SetResourceFolder(temp.file("Resources").toStdU16String());
        PLPR_Store::SetFoldersForTesting(temp.file("user").toStdString(), temp.file("system").toStdString());
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::Install(std::make_unique<TestProductConfig>());
        // Backgrounds() takes the skin name from the product configuration, so the folder can only
        // be made once TestProductConfig is installed.
        QDir().mkpath(Backgrounds());
        PR_Preferences::DeleteInstance();
        PR_PrefsGUI::DeleteInstance();
        prefs = PR_Preferences::GetInstance();
        prefs->LoadAllPreferences();
    }
    // The singletons, the configuration and the folders are process-wide and would leak into the
    // next test. The instances go first, while the configuration and folders they were made under
    // are still in place.
    void TearDown() override
    {
        PR_Preferences::DeleteInstance();
        PR_PrefsGUI::DeleteInstance();
        UT_Config<UT_ConfigCore>::Reset();
        PLPR_Store::SetFoldersForTesting("", "");
        PLT_Bundle::SetResourceFolder(u"");
    }
    // The skin name is part of the path, so pictures must be written here for the dialog to offer
    // them.
    QString Backgrounds() const
    {
        return temp.file("Resources/Styles/" +
                         UT_CoreConfig::GetString(UT_ConfigCore::eDefaultSkin).ToQString() + "/backgrounds");
    }
    // The extension in the name decides the file format QImage writes. A failed ASSERT leaves only
    // this helper, not the calling test.
    void Picture(const QString& name)
    {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(Backgrounds() + "/" + name));
    }
    // The dialog takes its values from the preferences and accelerators when it is built, so a
    // test sets those up before calling this. EXPECT is used because gtest's ASSERT macros cannot
    // return from a function that has a result.
    std::unique_ptr<PR_PreferencesDlg> Open()
    {
        auto dialog = std::make_unique<PR_PreferencesDlg>(prefs, &accelerators, nullptr, "prefs");
        EXPECT_NE(dialog->GetDialog(), nullptr);
        return dialog;
    }
    // Looks the widget up by type and name together, so a widget of the right name but another
    // class also fails. The failure prints the name and null is returned.
    template<class T>
    static T* Find(PR_PreferencesDlg& dialog, const char* name)
    {
        T* widget = dialog.GetDialog()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Clicks the real button, so validation and saving run as they do for a user. Qt ignores
    // click() on a disabled button, so a dialog whose OK is off stays unaccepted.
    static void PressOK(PR_PreferencesDlg& dialog)
    {
        Find<UI_OKCancelButtons>(dialog, "m_OKCancelButtons")->getOKButton()->click();
    }
    // Registers an action under an id, which is also the key into WorkingKeySequences(). The
    // returned pointer lets a test compare the live shortcut with the dialog's working copy after
    // the dialog is gone.
    GUT_Action* AddAction(const char* id, UI_Accelerators::Mode mode, const char* category, const char* text,
                          const QKeySequence& key, const char* description = "")
    {
        auto* action = new GUT_Action(QString::fromLatin1(text), key, &actionOwner, id);
        accelerators.Add(QString::fromLatin1(id), mode, QString::fromLatin1(category), QString::fromLatin1(description),
                         action);
        return action;
    }

    CvnTestTemp temp;
    PR_Preferences* prefs = nullptr;
    // Passed to each action as its owner. Members are destroyed in reverse order, so accelerators,
    // declared after it, goes away before the actions it refers to.
    QObject actionOwner;
    UI_Accelerators accelerators;
    // Gathers what the dialog reports in its shown list, which tests clear or count to tie a
    // message to one step.
    RecordingMessageHandler messages;
};

} // namespace

TEST_F(PreferencesDlgTest, the_form_holds_every_control_the_dialog_finds)
{
    auto dialog = Open();
    // The lookup asks for a plain QWidget, so only the name is checked here. EXPECT keeps the loop
    // going, and one run lists every name that is missing.
    for (const char* name :
         {"_backgroundCombo", "m_userNameEdit", "m_copyrightEdit", "m_globalLibraryEdit", "m_globalLibraryBrowseButton",
          "m_atStartupCombo", "m_singleCellSelectionCheckBox", "m_showAllTipsAgainButton", "m_language",
          "m_languageLabel", "m_langChangeLabel", "m_drawingPixmap", "m_imagesPixmap", "m_soundsPixmap", "m_pegsPixmap",
          "m_camerasPixmap", "m_mediaPixmap", "m_effectsPixmap", "m_effectParametersPixmap", "m_bonesPixmap",
          "m_drawingCameraPixmap", "kScene", "kSceneWithWarning", "kTransition", "m_timelinePixmap", "m_timelineLabel",
          "m_timeMeasurementComboBox", "_styleComboBox", "_styleGroupBox", "_themePreviewLbl",
          "m_staticEnableShadeCheckBox", "m_autoEnableShadeCheckBox", "_OSTransparent", "m_enableColorShadingCheckBox",
          "m_previousDrawingColorPixmap", "m_nextDrawingColorPixmap", "m_onionSkinPrev", "m_onionSkinNext",
          "rendererType", "m_smoothTexturesCheckBox", "m_smoothToolsCheckBox", "m_smoothPegsCheckBox",
          "m_useFSAACheckBox", "m_useHardwareShadersCheckBox", "m_texturesImagesSlider", "_maxResolutionLabel",
          "m_bitmapMemoryUsageSlider", "_memUsageLabel", "_tabletEventsIgnored", "_tabletEventsByQt",
          "_tabletWintabSupport", "_tabletPCWacomPatchCheckBox", "_useStencilForPencils",
          "m_d3dDisableHardwareAcceleration", "m_d3dDisableOverlay", "m_scenePlanningPage", "m_defaultTensionEdit",
          "m_defaultContinuityEdit", "m_defaultBiasEdit", "m_coordinateUnitsComboBox", "m_showUnitsCheckBox",
          "m_createConstantKeyFrameCheckBox", "m_useBoxHighlightingCheckBox", "m_createLinearSplineCheckBox",
          "m_selectionVisible", "m_tabWidget", "m_OKCancelButtons", "backgroundFrame", "m_elementColorsGroupBox",
          "m_categoryComboBox", "m_commandListBox", "m_newShortcutButton", "m_currentKeyLabel", "m_descriptionLabel",
          "m_currentlyAssignedToTextEdit", "m_shortcutOverrideButton", "m_removeButton", "m_resetAllButton"})
        EXPECT_NE(dialog->GetDialog()->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(PreferencesDlgTest, an_out_of_range_scene_value_keeps_the_dialog_open_on_its_page)
{
    // Two kinds of bad input: 1.5 is a number outside -1.0 to 1.0, and "-" is no number at all.
    // Both must end in the same message and put the stored 0.25 back in the edit.
    for (const char* typed : {"1.5", "-"}) {
        messages.shown.clear();
        prefs->tension = 0.25f;
        auto dialog = Open();
        // Another page is brought to the front first, so that the later check shows OK switching
        // to the page with the bad value.
        Find<QTabWidget>(*dialog, "m_tabWidget")->setCurrentIndex(0);
        // Cleared again after opening and changing page, so that the single message expected below
        // can only come from the edit or from OK.
        messages.shown.clear();
        Find<QLineEdit>(*dialog, "m_defaultTensionEdit")->setText(QString::fromLatin1(typed));
        PressOK(*dialog);
        EXPECT_NE(dialog->Result(), 1) << typed;
        EXPECT_EQ(Find<QLineEdit>(*dialog, "m_defaultTensionEdit")->text(), "0.25") << typed;
        auto* tabs = Find<QTabWidget>(*dialog, "m_tabWidget");
        // The tab widget holds each page inside a scroll area, so UI_TabPage is needed to get from
        // the tab index to the form's own page.
        EXPECT_EQ(UI_TabPage(tabs, tabs->currentIndex()), Find<QWidget>(*dialog, "m_scenePlanningPage"));
        ASSERT_EQ(messages.shown.size(), 1u) << typed;
        EXPECT_EQ(messages.shown[0].title, UT_String("Invalid input"));
        EXPECT_EQ(messages.shown[0].text, UT_String("The value must remain between -1.0 and 1.0.\n[E1109]"));
        EXPECT_FLOAT_EQ(prefs->tension, 0.25f);
    }
}

TEST_F(PreferencesDlgTest, leaving_the_scene_page_with_a_bad_value_returns_to_it)
{
    auto dialog = Open();
    auto* tabs = Find<QTabWidget>(*dialog, "m_tabWidget");
    QWidget* scene = Find<QWidget>(*dialog, "m_scenePlanningPage");
    tabs->setCurrentIndex(UI_TabOf(tabs, scene));
    Find<QLineEdit>(*dialog, "m_defaultBiasEdit")->setText("-3");
    // Changing page is what triggers the check. -3 is below -1.0, so the dialog goes back to the
    // scene page before this call returns.
    tabs->setCurrentIndex(0);
    EXPECT_EQ(UI_TabPage(tabs, tabs->currentIndex()), scene);
    // The return to the scene page is itself a page change, yet it must not raise a second
    // message.
    ASSERT_EQ(messages.shown.size(), 1u);
    Find<QLineEdit>(*dialog, "m_defaultBiasEdit")->setText("0.5");
    tabs->setCurrentIndex(0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    // With 0.5 in the edit the same page change goes through, and the count stays at the one
    // earlier message.
    EXPECT_EQ(messages.shown.size(), 1u);
    PressOK(*dialog);
    EXPECT_EQ(dialog->Result(), 1);
    EXPECT_FLOAT_EQ(prefs->bias, 0.5f);
}

TEST_F(PreferencesDlgTest, choices_map_to_stored_values)
{
    // One row of a mapping table: the value in the preferences, the combo index the dialog shows
    // for it, and the value left in the preferences after OK with nothing touched.
    struct Case
    {
        const char* name;
        int stored;
        int shown;
        int saved;
    };
    // Index and stored value differ for fields: 3 is shown at index 2 and saved as 3 again. A
    // stored 2 matches no entry, so index 0 is shown and OK replaces the 2 with 0.
    const Case units[] = {{"cm", 0, 0, 0}, {"inch", 1, 1, 1}, {"fields", 3, 2, 3}, {"unknown", 2, 0, 0}};
    for (const Case& c : units) {
        prefs->coordinateUnit = c.stored;
        auto dialog = Open();
        EXPECT_EQ(Find<QComboBox>(*dialog, "m_coordinateUnitsComboBox")->currentIndex(), c.shown) << c.name;
        // The show-units box is usable only while fields, index 2, is the chosen unit.
        EXPECT_EQ(Find<QCheckBox>(*dialog, "m_showUnitsCheckBox")->isEnabled(), c.shown == 2) << c.name;
        PressOK(*dialog);
        EXPECT_EQ(prefs->coordinateUnit, c.saved) << c.name;
    }
    // The combo has five entries, 0 to 4. A stored 7 lies beyond them, shows the first entry and
    // is saved as 0.
    const Case startups[] = {{"start page", 0, 0, 0}, {"new default", 4, 4, 4}, {"beyond", 7, 0, 0}};
    for (const Case& c : startups) {
        prefs->SetPreferredStartup(c.stored);
        auto dialog = Open();
        EXPECT_EQ(Find<QComboBox>(*dialog, "m_atStartupCombo")->currentIndex(), c.shown) << c.name;
        EXPECT_EQ(Find<QComboBox>(*dialog, "m_atStartupCombo")->count(), 5);
        PressOK(*dialog);
        EXPECT_EQ(prefs->PreferredStartup(), c.saved) << c.name;
    }
    // All three stored values show index 0, and that entry saves 14. Pressing OK therefore turns a
    // stored 15 or 3 into 14 even if the user never touched the combo.
    const Case renderers[] = {{"OpenGL", 14, 0, 14}, {"software", 15, 0, 14}, {"other", 3, 0, 14}};
    for (const Case& c : renderers) {
        prefs->SetRendererType(c.stored);
        auto dialog = Open();
        EXPECT_EQ(Find<QComboBox>(*dialog, "rendererType")->currentIndex(), c.shown) << c.name;
        PressOK(*dialog);
        EXPECT_EQ(prefs->RendererType(), c.saved) << c.name;
    }
    // Here the index is one less than the stored value: 2 shows the second entry, and choosing
    // index 0 saves 1.
    prefs->timeMeasurementUnit = 2;
    auto dialog = Open();
    EXPECT_EQ(Find<QComboBox>(*dialog, "m_timeMeasurementComboBox")->currentText(), "Feet and Frames");
    Find<QComboBox>(*dialog, "m_timeMeasurementComboBox")->setCurrentIndex(0);
    PressOK(*dialog);
    EXPECT_EQ(prefs->timeMeasurementUnit, 1);
}

TEST_F(PreferencesDlgTest, background_choices_are_the_pictures_then_white)
{
    // Saved in reverse order on purpose: a.png must still come first in the combo.
    Picture("b.png");
    Picture("a.png");
    // A file that is no picture must not become an entry. The count of 3 below is a.png, b.png and
    // white.
    QFile text(Backgrounds() + "/notes.txt");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    PR_PrefsGUI* gui = PR_PrefsGUI::GetInstance();
    gui->useBackgroundPicture = true;
    gui->backgroundPicture = PL_FileSpec(UT_String(Backgrounds() + "/b.png"));
    {
        auto dialog = Open();
        auto* combo = Find<QComboBox>(*dialog, "_backgroundCombo");
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemData(0).toString(), Backgrounds() + "/a.png");
        // Picture entries carry their path as item data, while the white entry carries a colour
        // number. That difference is what lets OK choose between a picture and a plain colour.
        EXPECT_EQ(combo->itemData(2).toInt(), 0xFFFFFF);
        // The stored picture is b.png, the second in name order, so index 1 is preselected.
        EXPECT_EQ(combo->currentIndex(), 1);
        combo->setCurrentIndex(2);
        PressOK(*dialog);
        EXPECT_FALSE(gui->useBackgroundPicture);
        EXPECT_EQ(gui->backgroundColor, 0xFFFFFFu);
    }
    // The block above switched pictures off, so the flag is set again before testing a stored
    // picture that no longer exists.
    gui->useBackgroundPicture = true;
    gui->backgroundPicture = PL_FileSpec(UT_String(Backgrounds() + "/gone.png"));
    {
        auto dialog = Open();
        // gone.png matches no entry, so the first picture is shown, and OK then stores a.png
        // although the user chose nothing.
        EXPECT_EQ(Find<QComboBox>(*dialog, "_backgroundCombo")->currentIndex(), 0);
        PressOK(*dialog);
        EXPECT_TRUE(gui->useBackgroundPicture);
        EXPECT_EQ(gui->backgroundPicture.GetFilePath().ToQString(), Backgrounds() + "/a.png");
    }
}

TEST_F(PreferencesDlgTest, colours_load_and_save_and_the_bone_colour_goes_to_skeletons)
{
    // Stored colours keep red in the lowest byte, so 0x0000FF is pure red. QColor(1, 2, 3) is
    // therefore saved as 0x030201, not 0x010203.
    prefs->levelTypeColors[eBoneLevel] = 0x0000FF; // red
    prefs->colorBefore = 0x00FF00;
    prefs->namedColors.clear(); // a missing storyline colour takes the dialog's default
    auto dialog = Open();
    EXPECT_EQ(Find<UI_ColorLabel>(*dialog, "m_bonesPixmap")->GetColor(), QColor(255, 0, 0));
    EXPECT_EQ(Find<UI_ColorLabel>(*dialog, "m_previousDrawingColorPixmap")->GetColor(), QColor(0, 255, 0));
    EXPECT_EQ(Find<UI_ColorLabel>(*dialog, "kScene")->GetColor(), QColor(100, 100, 0));
    Find<UI_ColorLabel>(*dialog, "m_bonesPixmap")->SetColor(QColor(1, 2, 3));
    Find<UI_ColorLabel>(*dialog, "m_soundsPixmap")->SetColor(QColor(4, 5, 6));
    PressOK(*dialog);
    EXPECT_EQ(prefs->levelTypeColors[eBoneLevel], 0x030201u);
    // The form has no colour label of its own for skeletons in this test; the bone colour is
    // written to both level types and they must stay equal.
    EXPECT_EQ(prefs->levelTypeColors[eSkeletonLevel], 0x030201u);
    EXPECT_EQ(prefs->levelTypeColors[eSoundLevel], 0x060504u);
}

TEST_F(PreferencesDlgTest, the_memory_slider_takes_effect_only_on_ok)
{
    prefs->SetMaximumBitmapMemoryPercent(20);
    {
        auto dialog = Open();
        Find<QSlider>(*dialog, "m_bitmapMemoryUsageSlider")->setValue(50);
        // The label follows the slider at once, while the preference keeps its 20 until OK is
        // pressed.
        EXPECT_TRUE(Find<QLabel>(*dialog, "_memUsageLabel")->text().startsWith("(~"));
        EXPECT_EQ(prefs->GetMaximumBitmapMemoryPercent(), 20);
        dialog->Reject();
        EXPECT_EQ(prefs->GetMaximumBitmapMemoryPercent(), 20);
    }
    // The same move to 50 in a new dialog, this time confirmed, shows that it was Reject that held
    // the first one back.
    auto dialog = Open();
    Find<QSlider>(*dialog, "m_bitmapMemoryUsageSlider")->setValue(50);
    PressOK(*dialog);
    EXPECT_EQ(prefs->GetMaximumBitmapMemoryPercent(), 50);
}

TEST_F(PreferencesDlgTest, the_texture_slider_previews_the_resolution)
{
    prefs->bitmapMaximumResolutionSliderValue = 1;
    auto dialog = Open();
    auto* slider = Find<QSlider>(*dialog, "m_texturesImagesSlider");
    EXPECT_EQ(slider->maximum(), 5);
    // The expected size comes from the same conversion the preferences offer, so the test holds
    // whatever size position 3 stands for.
    const auto expected = PR_Preferences::GetMaxBmpResFromSliderValue(3);
    slider->setValue(3);
    EXPECT_EQ(Find<QLabel>(*dialog, "_maxResolutionLabel")->text(),
              QString("(%1x%2)").arg(expected.first).arg(expected.second));
    // Moving the slider changes only the label; the stored position is still 1 here and becomes 3
    // with OK.
    EXPECT_EQ(prefs->bitmapMaximumResolutionSliderValue, 1);
    PressOK(*dialog);
    EXPECT_EQ(prefs->bitmapMaximumResolutionSliderValue, 3);
}

TEST_F(PreferencesDlgTest, the_restart_notice_shows_once_per_run)
{
    auto dialog = Open();
    auto* fsaa = Find<QCheckBox>(*dialog, "m_useFSAACheckBox");
    fsaa->click();
    fsaa->click();
    // A second dialog is opened to show that the notice is remembered outside the dialog object.
    // Three clicks over two dialogs give one message in all.
    auto again = Open();
    Find<QCheckBox>(*again, "m_useFSAACheckBox")->click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, UT_String("This change only takes effect after restarting the application."));
}

TEST_F(PreferencesDlgTest, the_global_library_folder_is_a_working_copy)
{
    prefs->globalTemplatePath = PL_FileSpec(UT_String(temp.file("old")));
    // Replaces the folder picker with one that answers at once, so no window waits for a user. The
    // chooser is static and serves both dialogs below, so it has to be taken out again before the
    // test ends.
    PR_PreferencesDlg::SetFolderChooser([](QWidget*, const QString&) { return QStringLiteral("/chosen/library"); });
    {
        auto dialog = Open();
        Find<QPushButton>(*dialog, "m_globalLibraryBrowseButton")->click();
        // Browsing changes only the dialog's own copy of the path. Reject below drops that copy
        // and the preference still names the old folder.
        EXPECT_EQ(dialog->WorkingGlobalLibraryPath().GetFilePath(), UT_String("/chosen/library"));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, UT_String("This change will be applied to all new animation sets."));
        dialog->Reject();
        EXPECT_EQ(prefs->globalTemplatePath.GetFilePath().ToQString(), temp.file("old"));
    }
    auto dialog = Open();
    Find<QPushButton>(*dialog, "m_globalLibraryBrowseButton")->click();
    PressOK(*dialog);
    // Removes the replacement, since a static chooser would otherwise still be answering in later
    // tests.
    PR_PreferencesDlg::SetFolderChooser(nullptr);
    EXPECT_EQ(prefs->globalTemplatePath.GetFilePath(), UT_String("/chosen/library"));
}

// Shortcuts --------------------------------------------------------------

TEST_F(PreferencesDlgTest, the_command_list_shows_global_actions_without_ampersands)
{
    // Open is registered before Close but is listed after it, so the list is ordered by text and
    // not by registration. The ampersand marks the mnemonic and is left out of the shown text.
    AddAction("fileOpen", UI_Accelerators::eGlobal, "File", "&Open...", QKeySequence("Ctrl+O"), "Open a project");
    AddAction("fileClose", UI_Accelerators::eGlobal, "File", "&Close", QKeySequence("Ctrl+W"));
    // A drawing mode action. Its Tools category must not appear, which is why a single category is
    // expected below.
    AddAction("pencil", UI_Accelerators::eDrawingMode, "Tools", "Pencil", QKeySequence("Alt+P"));
    auto dialog = Open();
    auto* categories = Find<QComboBox>(*dialog, "m_categoryComboBox");
    ASSERT_EQ(categories->count(), 1);
    auto* list = Find<QListWidget>(*dialog, "m_commandListBox");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Close");
    EXPECT_EQ(list->item(1)->text(), "Open...");
    list->setCurrentRow(1);
    EXPECT_EQ(Find<QLabel>(*dialog, "m_descriptionLabel")->text(), "Open a project");
    // Native text differs between platforms, so the expected string is produced by Qt instead of
    // being written out.
    EXPECT_EQ(Find<QLabel>(*dialog, "m_currentKeyLabel")->text(), QKeySequence("Ctrl+O").toString(QKeySequence::NativeText));
}

TEST_F(PreferencesDlgTest, prohibited_keys_are_refused)
{
    AddAction("fileOpen", UI_Accelerators::eGlobal, "File", "Open", QKeySequence("Ctrl+O"));
    auto dialog = Open();
    auto* button = Find<UI_HotKeyButton>(*dialog, "m_newShortcutButton");
    // fileOpen is the only command, and the dialog works on it without a row being selected here.
    // Each refused key must leave its working shortcut at Ctrl+O.
    for (const QKeySequence& key : {QKeySequence("Ctrl+Q"), QKeySequence(Qt::Key_Left), QKeySequence(Qt::Key_Down)}) {
        button->SetKeySequence(key);
        // The test calls the slot itself after setting the key, standing in for the user entering
        // a shortcut on the button.
        dialog->OnShortcutChanged();
        EXPECT_EQ(Find<QTextEdit>(*dialog, "m_currentlyAssignedToTextEdit")->toPlainText(), "Cant map to this key");
        EXPECT_EQ(dialog->WorkingKeySequences().at("fileOpen").first, QKeySequence("Ctrl+O"));
    }
}

TEST_F(PreferencesDlgTest, a_conflict_is_reported_overridden_and_undone_by_cancel)
{
    GUT_Action* open = AddAction("fileOpen", UI_Accelerators::eGlobal, "File", "Open", QKeySequence("Ctrl+O"));
    // Brush and Bone share Ctrl+B in two different modes. Neither is a global action, so the
    // conflict search has to look beyond the commands shown in the list.
    GUT_Action* brush =
        AddAction("brush", UI_Accelerators::eDrawingMode, "Tools", "Brush", QKeySequence("Ctrl+B"), "Brush tool");
    GUT_Action* bone =
        AddAction("bone", UI_Accelerators::eScenePlanningMode, "Tools", "Bone", QKeySequence("Ctrl+B"));
    {
        auto dialog = Open();
        auto* button = Find<UI_HotKeyButton>(*dialog, "m_newShortcutButton");
        button->SetKeySequence(QKeySequence("Ctrl+O")); // its own key: no conflict
        dialog->OnShortcutChanged();
        EXPECT_TRUE(dialog->PendingOverride().isEmpty());

        button->SetKeySequence(QKeySequence("Ctrl+B"));
        dialog->OnShortcutChanged();
        EXPECT_EQ(dialog->PendingOverride(), "bone"); // the smaller id holding it
        EXPECT_EQ(Find<QTextEdit>(*dialog, "m_currentlyAssignedToTextEdit")->toPlainText(), "Bone");
        EXPECT_TRUE(Find<QPushButton>(*dialog, "m_shortcutOverrideButton")->isEnabled());
        // Finding a conflict changes nothing yet: the new key is only pending, and Ctrl+O stays
        // until the override button is pressed.
        EXPECT_EQ(dialog->WorkingKeySequences().at("fileOpen").first, QKeySequence("Ctrl+O"));

        // The override gives Ctrl+B to Open and clears it from Bone and Brush together, although
        // only Bone was named as the holder. Leaving Brush alone would keep two commands on one
        // key.
        Find<QPushButton>(*dialog, "m_shortcutOverrideButton")->click();
        EXPECT_EQ(dialog->WorkingKeySequences().at("fileOpen").first, QKeySequence("Ctrl+B"));
        EXPECT_TRUE(dialog->WorkingKeySequences().at("bone").first.isEmpty());
        EXPECT_TRUE(dialog->WorkingKeySequences().at("brush").first.isEmpty()); // every holder, not only the first
        EXPECT_FALSE(Find<QPushButton>(*dialog, "m_shortcutOverrideButton")->isEnabled());
        dialog->Reject();
    }
    // The override lived in the dialog's working copy, so after Reject the three live actions
    // still have the keys they were registered with.
    EXPECT_EQ(open->accel(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(brush->accel(), QKeySequence("Ctrl+B"));
    EXPECT_EQ(bone->accel(), QKeySequence("Ctrl+B"));

    // A new dialog starts again from the live actions, so the conflict is back and the override is
    // repeated, this time to be confirmed by OK.
    auto dialog = Open();
    auto* button = Find<UI_HotKeyButton>(*dialog, "m_newShortcutButton");
    button->SetKeySequence(QKeySequence("Ctrl+B"));
    dialog->OnShortcutChanged();
    Find<QPushButton>(*dialog, "m_shortcutOverrideButton")->click();
    PressOK(*dialog);
    EXPECT_EQ(open->accel(), QKeySequence("Ctrl+B"));
    // OK also applies the cleared shortcuts, not only the newly assigned one.
    EXPECT_TRUE(brush->accel().isEmpty());
}

TEST_F(PreferencesDlgTest, remove_and_reset_all_change_only_the_working_copy)
{
    GUT_Action* open = AddAction("fileOpen", UI_Accelerators::eGlobal, "File", "Open", QKeySequence("Ctrl+O"));
    auto dialog = Open();
    // Removing empties the entry in the working copy but keeps the entry itself, so at("fileOpen")
    // still finds it.
    Find<QPushButton>(*dialog, "m_removeButton")->click();
    EXPECT_TRUE(dialog->WorkingKeySequences().at("fileOpen").first.isEmpty());
    EXPECT_EQ(open->accel(), QKeySequence("Ctrl+O"));
    auto* button = Find<UI_HotKeyButton>(*dialog, "m_newShortcutButton");
    button->SetKeySequence(QKeySequence("Ctrl+K"));
    dialog->OnShortcutChanged();
    EXPECT_EQ(dialog->WorkingKeySequences().at("fileOpen").first, QKeySequence("Ctrl+K"));
    Find<QPushButton>(*dialog, "m_resetAllButton")->click();
    // Reset goes back to the key the action was registered with, past both the removal and the
    // change to Ctrl+K.
    EXPECT_EQ(dialog->WorkingKeySequences().at("fileOpen").first, QKeySequence("Ctrl+O"));
    EXPECT_EQ(open->accel(), QKeySequence("Ctrl+O"));
}

namespace {

// The messages a test answers, each with the button it names (1 the first).
struct AnsweringMessageHandler : UT_MessageHandler
{
    // Writes the question down as "title: text [first|second]", so a test can compare the wording
    // and buttons in one string, and returns the preset answer without waiting.
    int HandleMessage(MessageType, const UT_String& title, const UT_String& text, const UT_String& button1,
                      const UT_String& button2, const UT_String&) override
    {
        asked.push_back(title.ToQString() + ": " + text.ToQString() + " [" + button1.ToQString() + "|" +
                        button2.ToQString() + "]");
        return answer;
    }
    // May be changed between clicks: 1 presses the first button, 2 the second, which is Cancel in
    // the questions tested here.
    int answer = 1;
    std::vector<QString> asked;
    // Hooks this handler in for as long as the object lives, in place of the fixture's recorder.
    // As the last member it is built after answer and asked and destroyed before them, so no
    // message can meet them half built.
    UT_MsgHandlerSetter setter{this};
};

} // namespace

TEST_F(PreferencesDlgTest, restore_defaults_asks_then_puts_back_only_the_page_in_front)
{
    // One page to restore: change moves a setting away from its default, shown reads it from the
    // dialog as text, and before and defaults are the texts expected around the restore.
    struct Case
    {
        const char* name;
        const char* page;
        const char* title;
        std::function<void(PR_Preferences&)> change;
        std::function<QString(PR_PreferencesDlg&)> shown;
        QString before, defaults;
    };
    // Builds a reader for one check box. QString::number turns the state into "1" or "0". The
    // returned lambda keeps only the pointer to the name, so the name must be a string literal or
    // otherwise outlive it.
    const auto checked = [](const char* box) {
        return [box](PR_PreferencesDlg& d) {
            return QString::number(d.GetDialog()->findChild<QCheckBox*>(box)->isChecked());
        };
    };
    const Case cases[] = {
        {"general: user name and start-up", "m_generalPage", "General",
         [](PR_Preferences& p) {
             p.userName = UT_String("Ann");
             p.SetPreferredStartup(2);
         },
         [](PR_PreferencesDlg& d) {
             // Two settings are joined with a slash so that one comparison covers both: "Ann/2"
             // before, and "/0" after, meaning an empty name and the first start-up entry.
             return d.GetDialog()->findChild<QLineEdit*>("m_userNameEdit")->text() + "/" +
                    QString::number(d.GetDialog()->findChild<QComboBox*>("m_atStartupCombo")->currentIndex());
         },
         "Ann/2", "/0"},
        {"interface: time unit", "m_interfacePage", "Interface", [](PR_Preferences& p) { p.timeMeasurementUnit = 2; },
         [](PR_PreferencesDlg& d) {
             // Reads the index, not the stored value: a unit of 2 is shown as index 1, and the
             // default as index 0.
             return QString::number(d.GetDialog()->findChild<QComboBox*>("m_timeMeasurementComboBox")->currentIndex());
         },
         "1", "0"},
        {"light table: shading", "m_lightTablePage", "Light Table", [](PR_Preferences& p) { p.enableSLTShade = false; },
         checked("m_staticEnableShadeCheckBox"), "0", "1"},
        {"display: smooth pegs", "m_displayPage", "Display", [](PR_Preferences& p) { p.smoothPegs = false; },
         checked("m_smoothPegsCheckBox"), "0", "1"},
        {"scene planning: tension", "m_scenePlanningPage", "Scene Planning", [](PR_Preferences& p) { p.tension = 0.5f; },
         [](PR_PreferencesDlg& d) { return d.GetDialog()->findChild<QLineEdit*>("m_defaultTensionEdit")->text(); },
         "0.50", "1.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new instance for each case keeps the values one case set in memory out of the next.
        // The prefs pointer has to be fetched again because the old object is gone.
        PR_Preferences::DeleteInstance();
        prefs = PR_Preferences::GetInstance();
        prefs->LoadAllPreferences();
        c.change(*prefs);
        // This runs after change, so the scene planning case has to get its 0.5 again here or its
        // "0.50" would not be shown. std::string makes the comparison one of text and not of
        // pointers.
        prefs->tension = c.page == std::string("m_scenePlanningPage") ? 0.5f : 0.25f;
        // Settings of two other pages, left alone.
        prefs->coordinateUnit = 1;
        prefs->enableALTShade = false;
        const bool scenePage = c.page == std::string("m_scenePlanningPage");
        // Created before the dialog and so destroyed after it, which keeps the handler in place
        // while the dialog exists.
        AnsweringMessageHandler answers;
        auto dialog = Open();
        auto* tabs = Find<QTabWidget>(*dialog, "m_tabWidget");
        // The button acts on the page in front, so the case's page must be brought forward before
        // the click.
        tabs->setCurrentIndex(UI_TabOf(tabs, Find<QWidget>(*dialog, c.page)));
        ASSERT_EQ(c.shown(*dialog), c.before);

        // Cancel is tried first, while the changed value is still shown; after a real restore
        // there would be no difference left to see.
        answers.answer = 2;
        Find<QPushButton>(*dialog, "m_restoreDefaultsButton")->click();
        EXPECT_EQ(c.shown(*dialog), c.before) << "answered Cancel";
        answers.answer = 1;
        Find<QPushButton>(*dialog, "m_restoreDefaultsButton")->click();
        EXPECT_EQ(c.shown(*dialog), c.defaults);
        // Both clicks must have asked, the cancelled one included. The second question is then
        // compared in full, with the page title filled in.
        ASSERT_EQ(answers.asked.size(), 2u);
        EXPECT_EQ(answers.asked[1], QString("Restore Defaults: Put every setting of the %1 page back to its default? "
                                            "The page then shows the defaults; OK keeps them, Cancel keeps the "
                                            "settings you had. [Restore Defaults|Cancel]")
                                        .arg(c.title));
        PressOK(*dialog);
        EXPECT_EQ(dialog->Result(), 1);
        // The setting checked has to belong to a page that was not restored. The scene planning
        // case looks at enableALTShade, and the others, the light table among them, look at
        // coordinateUnit.
        if (scenePage)
            EXPECT_FALSE(prefs->enableALTShade) << "the other pages keep their settings";
        else
            EXPECT_EQ(prefs->coordinateUnit, 1) << "the other pages keep their settings";
        // A new dialog reads the preferences afresh, so defaults shown here prove that OK stored
        // them and that they were not only on display.
        auto again = Open();
        auto* shownTabs = Find<QTabWidget>(*again, "m_tabWidget");
        shownTabs->setCurrentIndex(UI_TabOf(shownTabs, Find<QWidget>(*again, c.page)));
        EXPECT_EQ(c.shown(*again), c.defaults) << "kept by OK";
    }
}

TEST_F(PreferencesDlgTest, restored_defaults_are_forgotten_by_cancel)
{
    prefs->smoothPegs = false;
    AnsweringMessageHandler answers;
    auto dialog = Open();
    auto* tabs = Find<QTabWidget>(*dialog, "m_tabWidget");
    tabs->setCurrentIndex(UI_TabOf(tabs, Find<QWidget>(*dialog, "m_displayPage")));
    Find<QPushButton>(*dialog, "m_restoreDefaultsButton")->click();
    // The restore is visible in the check box straight away, but the stored value is still false.
    EXPECT_TRUE(Find<QCheckBox>(*dialog, "m_smoothPegsCheckBox")->isChecked());
    // Cancel is raised on the button row itself, so its connection to the dialog is covered as
    // well, unlike in the tests that call Reject().
    Find<UI_OKCancelButtons>(*dialog, "m_OKCancelButtons")->clickedCancel();
    EXPECT_FALSE(prefs->smoothPegs);
}

TEST_F(PreferencesDlgTest, reset_all_shortcuts_asks_first)
{
    GUT_Action* open = AddAction("fileOpen", UI_Accelerators::eGlobal, "File", "Open", QKeySequence("Ctrl+O"));
    AnsweringMessageHandler answers;
    auto dialog = Open();
    // The shortcut is removed first so that a reset would show: without this the entry would be
    // Ctrl+O whether or not the reset ran.
    Find<QPushButton>(*dialog, "m_removeButton")->click();
    answers.answer = 2;
    Find<QPushButton>(*dialog, "m_resetAllButton")->click();
    // After the answer Cancel the entry is still empty, so the earlier removal is kept as it was.
    EXPECT_TRUE(dialog->WorkingKeySequences().at("fileOpen").first.isEmpty()) << "answered Cancel";
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_TRUE(answers.asked[0].contains("Shortcuts page")) << answers.asked[0].toStdString();
    answers.answer = 1;
    Find<QPushButton>(*dialog, "m_resetAllButton")->click();
    EXPECT_EQ(dialog->WorkingKeySequences().at("fileOpen").first, QKeySequence("Ctrl+O"));
    // Neither the removal nor the reset was confirmed with OK, so the live action never lost its
    // key.
    EXPECT_EQ(open->accel(), QKeySequence("Ctrl+O"));
}

TEST_F(PreferencesDlgTest, every_page_scrolls_so_that_the_dialog_asks_for_little_room)
{
    auto dialog = Open();
    auto* tabs = Find<QTabWidget>(*dialog, "m_tabWidget");
    for (int index = 0; index < tabs->count(); ++index) {
        SCOPED_TRACE(tabs->tabText(index).toStdString());
        // If the tab's widget were the page itself, nothing would scroll; the two differ only when
        // something wraps the page.
        EXPECT_NE(UI_TabPage(tabs, index), tabs->widget(index)) << "held in a scroll area";
        // The wrapper must ask for less height than the page inside it, which is what lets the
        // window become smaller than its contents.
        EXPECT_LT(tabs->widget(index)->minimumSizeHint().height(), UI_TabPage(tabs, index)->minimumSizeHint().height());
    }
    // A tab widget's minimum size follows its most demanding page, so a single tall page without
    // scrolling could push the whole dialog past this limit.
    EXPECT_LT(dialog->GetDialog()->minimumSizeHint().height(), 400);
}
