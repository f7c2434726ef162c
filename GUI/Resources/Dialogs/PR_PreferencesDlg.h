#pragma once

// PR_PreferencesDlg: the Preferences dialog. Its pages show the
// user-editable preferences, the onion-skin counts, the main window's
// background and the keyboard shortcuts; OK copies the controls back into
// the objects in memory, Cancel leaves them as they were. The shortcuts and
// the global library folder are edited on working copies. The memory slider
// only previews: OK stores the percentage and applies the cache limit.
// Restore Defaults puts the page shown back to what a fresh account has,
// after asking; OK then keeps it, Cancel forgets it. Each page scrolls, so
// that the dialog fits a small screen with its buttons in sight.

#include "GUI/Widgets/UI_Accelerators.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QListWidgetItem>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

class PR_Preferences;
class PR_PrefsGUI;
class PR_PrefsRend;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;
class QTextEdit;
class UI_ColorLabel;
class UI_HotKeyButton;
class UI_OKCancelButtons;

// A command of the shortcut list: the action's text, carrying its id.
class PR_CommandListItem : public QListWidgetItem
{
public:
    PR_CommandListItem(QListWidget* list, const QString& id, const QString& text);
    const QString& GetId() const { return m_id; }

private:
    QString m_id;
};

class PR_PreferencesDlg : public UI_DialogController
{
    Q_OBJECT

public:
    PR_PreferencesDlg(PR_Preferences* preferences, UI_Accelerators* accelerators, QWidget* parent, const char* name);
    ~PR_PreferencesDlg() override;

    void LoadGeneralPage();
    void LoadShortcutsPage();
    void LoadInterfacePage();
    void LoadLightTablePage();
    void LoadDisplayPage();
    // What the start measured and which frames the choice shows.
    void ShowCameraViewFrames();
    void LoadScenePlanningPage();
    void SaveGeneralPage();
    void SaveInterfacePage();
    void SaveLightTablePage();
    void SaveDisplayPage();
    void SaveScenePlanningPage();
    bool ValidateScenePlanningPage();

    // The working copies, for the shortcut page's callers and tests.
    const UI_Accelerators::KeySequenceMap& WorkingKeySequences() const { return m_keySequences; }
    const PL_FileSpec& WorkingGlobalLibraryPath() const { return m_globalLibraryPath; }
    const QString& PendingOverride() const { return m_pendingOverride; }

    // The folder chooser of the browse button; tests replace it.
    using FolderChooser = QString (*)(QWidget* parent, const QString& start);
    static void SetFolderChooser(FolderChooser chooser);

public slots:
    void Accept() override;
    void OnPageChanged(int index);
    void OnGlobalLibraryBrowseButtonClicked();
    void OnCategoryChanged(const QString& i_newText);
    void OnCommandChanged(QListWidgetItem* i_listItem);
    void OnShortcutChanged();
    void OnShortcutOverride();
    void OnRemoveButtonClicked();
    void OnResetAllButtonClicked();
    // Asks, then shows the defaults of the page in front.
    void OnRestoreDefaultsClicked();
    void OnShowAllTipsAgainButtonClicked();
    void OnCoordinateUnitsComboBoxActivated(int index);
    void OnStyleChanged(const QString&);
    void OnMemSliderChanged(int value);
    void OnTextureResolutionChanged(int value);
    void OnFSAAClicked();

private:
    void FindControls();
    void FillBackgroundChoices();
    void PaintBackgroundFrame();
    void ShowMaximumResolution(int width, int height);
    void ShowMemory(const char* prefix, long bytes);
    PR_CommandListItem* SelectedCommand() const;
    // The form's page at the tab (its scroll area holds it).
    QWidget* Page(int index) const;
    void ShowPage(QWidget* page);
    // Whether the user wants the named page's settings back as they were
    // at first.
    bool AskRestoreDefaults(const QString& page);
    template<class T>
    T* Find(const char* name) const;

    PR_Preferences* m_preferences;
    UI_Accelerators* m_accelerators;
    // Where the pages read the background and the onion-skin counts from:
    // the running settings, or the defaults while they are restored.
    const PR_PrefsGUI* m_gui = nullptr;
    const PR_PrefsRend* m_rend = nullptr;
    PL_FileSpec m_globalLibraryPath;
    QStringList m_pictureNames;
    std::vector<std::uint32_t> m_colors;
    std::map<int, int> m_indexToRenderer;
    std::map<int, int> m_rendererToIndex;
    UI_Accelerators::KeySequenceMap m_keySequences;
    QString m_pendingOverride;
    int m_memoryPercent = 0; // the slider's value until OK

    // General page.
    QComboBox* m_backgroundCombo = nullptr;
    QLineEdit* m_userNameEdit = nullptr;
    QLineEdit* m_copyrightEdit = nullptr;
    QLineEdit* m_globalLibraryEdit = nullptr;
    QPushButton* m_globalLibraryBrowseButton = nullptr;
    QComboBox* m_atStartupCombo = nullptr;
    QCheckBox* m_singleCellSelectionCheckBox = nullptr;
    QPushButton* m_showAllTipsAgainButton = nullptr;
    // Shortcuts page.
    QComboBox* m_categoryComboBox = nullptr;
    QListWidget* m_commandListBox = nullptr;
    UI_HotKeyButton* m_newShortcutButton = nullptr;
    QLabel* m_currentKeyLabel = nullptr;
    QLabel* m_descriptionLabel = nullptr;
    QTextEdit* m_currentlyAssignedToTextEdit = nullptr;
    QPushButton* m_shortcutOverrideButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_resetAllButton = nullptr;
    // Interface page.
    QGroupBox* m_elementColorsGroupBox = nullptr;
    std::map<AS_DopeSheetLevelType, UI_ColorLabel*> m_levelColorLabels;
    UI_ColorLabel* m_bonesPixmap = nullptr;
    UI_ColorLabel* m_drawingCameraPixmap = nullptr;
    std::map<QString, UI_ColorLabel*> m_namedColorLabels;
    UI_ColorLabel* m_timelinePixmap = nullptr;
    QComboBox* m_timeMeasurementComboBox = nullptr;
    // Light table page.
    QCheckBox* m_staticEnableShadeCheckBox = nullptr;
    QCheckBox* m_autoEnableShadeCheckBox = nullptr;
    QCheckBox* m_OSTransparent = nullptr;
    QCheckBox* m_enableColorShadingCheckBox = nullptr;
    UI_ColorLabel* m_previousDrawingColorPixmap = nullptr;
    UI_ColorLabel* m_nextDrawingColorPixmap = nullptr;
    QComboBox* m_onionSkinPrev = nullptr;
    QComboBox* m_onionSkinNext = nullptr;
    // Display page.
    QComboBox* m_rendererType = nullptr;
    QComboBox* m_cameraViewFrames = nullptr;
    QLabel* m_cameraViewFramesMeasured = nullptr;
    QCheckBox* m_smoothTexturesCheckBox = nullptr;
    QCheckBox* m_smoothToolsCheckBox = nullptr;
    QCheckBox* m_smoothPegsCheckBox = nullptr;
    QCheckBox* m_useFSAACheckBox = nullptr;
    QCheckBox* m_useHardwareShadersCheckBox = nullptr;
    QSlider* m_texturesImagesSlider = nullptr;
    QLabel* m_maxResolutionLabel = nullptr;
    QSlider* m_bitmapMemoryUsageSlider = nullptr;
    QLabel* m_memUsageLabel = nullptr;
    QCheckBox* m_tabletEventsIgnored = nullptr;
    QCheckBox* m_tabletEventsByQt = nullptr;
    QCheckBox* m_tabletWintabSupport = nullptr;
    QCheckBox* m_tabletPCWacomPatchCheckBox = nullptr;
    QCheckBox* m_useStencilForPencils = nullptr;
    // Scene-planning page.
    QWidget* m_scenePlanningPage = nullptr;
    QLineEdit* m_defaultTensionEdit = nullptr;
    QLineEdit* m_defaultContinuityEdit = nullptr;
    QLineEdit* m_defaultBiasEdit = nullptr;
    QComboBox* m_coordinateUnitsComboBox = nullptr;
    QCheckBox* m_showUnitsCheckBox = nullptr;
    QCheckBox* m_createConstantKeyFrameCheckBox = nullptr;
    QCheckBox* m_useBoxHighlightingCheckBox = nullptr;
    QCheckBox* m_createLinearSplineCheckBox = nullptr;
    QCheckBox* m_selectionVisible = nullptr;
    // Frame.
    QTabWidget* m_tabWidget = nullptr;
    UI_OKCancelButtons* m_OKCancelButtons = nullptr;
    QPushButton* m_restoreDefaultsButton = nullptr;
    QFrame* m_backgroundFrame = nullptr;
    QWidget* m_previousPage = nullptr;
};
