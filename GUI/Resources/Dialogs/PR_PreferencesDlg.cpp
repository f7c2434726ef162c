/*
 * Fills the pages of the preferences form from the settings objects and writes them back on OK.
 * Most pages have a Load and a Save method: the constructor finds and connects the controls and
 * runs the loaders, and Accept checks the spline defaults before it runs the savers. Shortcuts,
 * the library folder and the memory percentage wait in members until then, so Cancel drops them.
 * Restore Defaults reuses the loaders by pointing them at default objects for a moment. A control
 * the form lacks is null and its setting is skipped.
 */
#include "GUI/Resources/Dialogs/PR_PreferencesDlg.h"

#include "GUI/Resources/PR_PreferenceColorNames.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/PR_PrefsGUI.h"
#include "GUI/Resources/PR_PrefsRend.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_ColorLabel.h"
#include "GUI/Widgets/UI_HotKeyButton.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Widgets/UI_ScreenFit.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/Persistence/UT_SimpleCacheMgr.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Returns an empty string when the user cancels, which OnGlobalLibraryBrowseButtonClicked takes as
// no change.
QString DefaultFolderChooser(QWidget* parent, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, QString(), start, QFileDialog::ShowDirsOnly);
}

// One chooser serves all instances of the dialog, so a replacement set through SetFolderChooser
// stays in force until another call changes it.
PR_PreferencesDlg::FolderChooser g_folderChooser = &DefaultFolderChooser;

// Preference colours are red | green << 8 | blue << 16.
QColor Unpack(PR_Color c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), 255);
}
// The inverse of Unpack for opaque colours; alpha is dropped. Red 100, green 100, blue 0 gives 100
// + 100 * 256 = 25700.
PR_Color Pack(const QColor& c)
{
    return PR_Color(c.red()) | PR_Color(c.green()) << 8 | PR_Color(c.blue()) << 16;
}

// The stored red, green, blue of the storyline defaults: 100, 100, 0.
constexpr PR_Color kNamedColorDefault = 25700;

// Ties the object name of a colour swatch in the form to the level type whose colour it edits.
struct LevelColorControl
{
    const char* name;
    AS_DopeSheetLevelType kind;
};
// Bones are left out because their one swatch sets two level types; LoadInterfacePage and
// SaveInterfacePage treat it apart.
constexpr LevelColorControl kLevelColorControls[] = {
    {"m_drawingPixmap", eVectorDrawingLevel}, {"m_imagesPixmap", eBitmapLevel},
    {"m_soundsPixmap", eSoundLevel},          {"m_pegsPixmap", ePegLevel},
    {"m_camerasPixmap", eCameraLevel},        {"m_mediaPixmap", eMediaLinkLevel},
    {"m_effectsPixmap", eEffectLevel},        {"m_effectParametersPixmap", eParameterGroupLevel},
};

// asprintf writes a decimal point whatever the user's locale, which matches the C locale of the
// validators and of toFloat on the scene-planning page. 0.333 shows as 0.33.
QString Hundredths(float value)
{
    return QString::asprintf("%.2f", double(value));
}

// Works on a copy of the text because validate may change its argument. Half-typed input such as
// an empty field or a lone minus is Intermediate and so not accepted; a field without a validator
// accepts any text.
bool Accepted(const QLineEdit* edit)
{
    QString text = edit->text();
    int pos = 0;
    return !edit->validator() || edit->validator()->validate(text, pos) == QValidator::Acceptable;
}

} // namespace

// Handing the list to the base constructor inserts the item at once, and the list then owns it.
// The id is kept beside the text because the shown text is not the key used in m_keySequences.
PR_CommandListItem::PR_CommandListItem(QListWidget* list, const QString& id, const QString& text)
    : QListWidgetItem(text, list)
    , m_id(id)
{}

// A null chooser puts the standard folder dialog back.
void PR_PreferencesDlg::SetFolderChooser(FolderChooser chooser)
{
    g_folderChooser = chooser ? chooser : &DefaultFolderChooser;
}

// Gives null when the dialog did not load, or when no child has both this object name and this
// type. Callers must check the result.
template<class T>
T* PR_PreferencesDlg::Find(const char* name) const
{
    QDialog* dialog = GetDialog();
    return dialog ? dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

PR_PreferencesDlg::PR_PreferencesDlg(PR_Preferences* preferences, UI_Accelerators* accelerators, QWidget* parent,
                                     const char* name)
    : UI_DialogController(nullptr, name ? name : "")
    , m_preferences(preferences)
    , m_accelerators(accelerators)
    , m_gui(PR_PrefsGUI::GetInstance())
    , m_rend(PR_PrefsRend::GetInstance())
{
    LoadDialog("forms/PR_PreferencesDlg.ui", parent, true);
    // With no form or no preferences nothing is looked up or connected. Accept has its own test
    // for null preferences and then closes without saving.
    if (!GetDialog() || !m_preferences)
        return;
    // These two are working copies. The Browse button and the memory slider change only them, and
    // SaveGeneralPage and SaveDisplayPage store them on OK.
    m_globalLibraryPath = m_preferences->globalTemplatePath;
    m_memoryPercent = m_preferences->GetMaximumBitmapMemoryPercent();
    FindControls();
    // The first page is chosen before OnPageChanged is connected further down, so this does not
    // start a validation.
    if (m_tabWidget && m_tabWidget->count() > 0) {
        m_tabWidget->setCurrentIndex(0);
        // Every page's tab in sight, none behind scroll arrows.
        m_tabWidget->tabBar()->setUsesScrollButtons(false);
        m_tabWidget->tabBar()->setExpanding(false);
        UI_ScrollPages(m_tabWidget);
    }

    // Hidden controls are not removed: the two tablet boxes are still loaded and saved with the
    // Display page, so their stored values pass through OK unchanged. The casts give the list a
    // single pointer type, and a control that was not found stays null.
    for (QWidget* hidden :
         {static_cast<QWidget*>(Find<QComboBox>("m_language")), static_cast<QWidget*>(Find<QLabel>("m_languageLabel")),
          static_cast<QWidget*>(Find<QLabel>("m_langChangeLabel")), static_cast<QWidget*>(m_tabletPCWacomPatchCheckBox),
          static_cast<QWidget*>(m_tabletWintabSupport),
          static_cast<QWidget*>(Find<QCheckBox>("m_d3dDisableHardwareAcceleration")),
          static_cast<QWidget*>(Find<QCheckBox>("m_d3dDisableOverlay"))})
        if (hidden)
            hidden->hide();

    if (m_rendererType) {
        m_rendererType->addItem(QStringLiteral("OpenGL"));
        // A list with one renderer offers no choice, so it is hidden with its label. It still
        // takes part in loading and saving.
        if (m_rendererType->count() <= 1) {
            m_rendererType->hide();
            if (QLabel* label = Find<QLabel>("rendererLabel"))
                label->hide();
        }
    }
    if (m_cameraViewFrames)
        connect(m_cameraViewFrames, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &PR_PreferencesDlg::ShowCameraViewFrames);
    // The two maps are each other's inverse: row 0 stands for renderer value 14 and back.
    // LoadDisplayPage reads m_rendererToIndex and SaveDisplayPage reads m_indexToRenderer, so a
    // new renderer needs an entry in both.
    m_indexToRenderer[0] = 14;
    m_rendererToIndex[14] = 0;

    if (m_texturesImagesSlider)
        connect(m_texturesImagesSlider, &QSlider::valueChanged, this, &PR_PreferencesDlg::OnTextureResolutionChanged);
    if (m_useFSAACheckBox)
        connect(m_useFSAACheckBox, &QCheckBox::clicked, this, &PR_PreferencesDlg::OnFSAAClicked);

    // Maps each command id to its key and mode. The shortcuts page edits this map alone, and
    // Accept hands it back to the accelerators.
    if (m_accelerators)
        m_accelerators->GetKeySequenceMap(m_keySequences);

    if (m_tabWidget)
        connect(m_tabWidget, &QTabWidget::currentChanged, this, &PR_PreferencesDlg::OnPageChanged);
    if (m_globalLibraryBrowseButton)
        connect(m_globalLibraryBrowseButton, &QPushButton::clicked, this,
                &PR_PreferencesDlg::OnGlobalLibraryBrowseButtonClicked);
    // textActivated comes only from a choice by the user, so LoadShortcutsPage has to call
    // OnCategoryChanged itself.
    if (m_categoryComboBox)
        connect(m_categoryComboBox, &QComboBox::textActivated, this,
                &PR_PreferencesDlg::OnCategoryChanged);
    // The signal also carries the previous item; the lambda takes the new one and lets the other
    // go.
    if (m_commandListBox)
        connect(m_commandListBox, &QListWidget::currentItemChanged, this,
                [this](QListWidgetItem* item) { OnCommandChanged(item); });
    if (m_newShortcutButton)
        connect(m_newShortcutButton, &UI_HotKeyButton::valueChanged, this, &PR_PreferencesDlg::OnShortcutChanged);
    if (m_removeButton)
        connect(m_removeButton, &QPushButton::clicked, this, &PR_PreferencesDlg::OnRemoveButtonClicked);
    if (m_resetAllButton)
        connect(m_resetAllButton, &QPushButton::clicked, this, &PR_PreferencesDlg::OnResetAllButtonClicked);
    // Override stays disabled until OnShortcutChanged finds another command that holds the typed
    // key.
    if (m_shortcutOverrideButton) {
        connect(m_shortcutOverrideButton, &QPushButton::clicked, this, &PR_PreferencesDlg::OnShortcutOverride);
        m_shortcutOverrideButton->setEnabled(false);
    }
    if (m_showAllTipsAgainButton)
        connect(m_showAllTipsAgainButton, &QPushButton::clicked, this,
                &PR_PreferencesDlg::OnShowAllTipsAgainButtonClicked);
    if (QGroupBox* styleGroup = Find<QGroupBox>("_styleGroupBox")) {
        styleGroup->hide();
        for (QWidget* w : {static_cast<QWidget*>(Find<QComboBox>("_styleComboBox")),
                           static_cast<QWidget*>(Find<QLabel>("_themePreviewLbl"))})
            if (w)
                w->hide();
    }
    // activated, unlike currentIndexChanged, is not sent by setCurrentIndex, so
    // LoadScenePlanningPage calls the handler by hand.
    if (m_coordinateUnitsComboBox && m_showUnitsCheckBox)
        connect(m_coordinateUnitsComboBox, QOverload<int>::of(&QComboBox::activated), this,
                &PR_PreferencesDlg::OnCoordinateUnitsComboBoxActivated);

    m_OKCancelButtons = InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    if ((m_restoreDefaultsButton = Find<QPushButton>("m_restoreDefaultsButton")))
        connect(m_restoreDefaultsButton, &QPushButton::clicked, this, &PR_PreferencesDlg::OnRestoreDefaultsClicked);

    // The loaders need the controls, the working copies and the key map, all of which are in place
    // by now.
    LoadGeneralPage();
    LoadShortcutsPage();
    LoadInterfacePage();
    LoadLightTablePage();
    LoadDisplayPage();
    LoadScenePlanningPage();
    PaintBackgroundFrame();
    // Recorded last, as the page that OnPageChanged will see as the one being left.
    m_previousPage = m_tabWidget ? Page(m_tabWidget->currentIndex()) : nullptr;
    // Opens wide enough for its tabs and its longest line.
    GetDialog()->resize(GetDialog()->sizeHint().expandedTo(GetDialog()->size()));
}

PR_PreferencesDlg::~PR_PreferencesDlg() = default;

// The strings must match the object names in the form exactly, leading underscores included. A
// name that does not match gives null, and that setting is then neither shown nor saved.
void PR_PreferencesDlg::FindControls()
{
    m_backgroundCombo = Find<QComboBox>("_backgroundCombo");
    m_userNameEdit = Find<QLineEdit>("m_userNameEdit");
    m_copyrightEdit = Find<QLineEdit>("m_copyrightEdit");
    m_globalLibraryEdit = Find<QLineEdit>("m_globalLibraryEdit");
    m_globalLibraryBrowseButton = Find<QPushButton>("m_globalLibraryBrowseButton");
    m_atStartupCombo = Find<QComboBox>("m_atStartupCombo");
    m_singleCellSelectionCheckBox = Find<QCheckBox>("m_singleCellSelectionCheckBox");
    m_showAllTipsAgainButton = Find<QPushButton>("m_showAllTipsAgainButton");

    m_categoryComboBox = Find<QComboBox>("m_categoryComboBox");
    m_commandListBox = Find<QListWidget>("m_commandListBox");
    m_newShortcutButton = Find<UI_HotKeyButton>("m_newShortcutButton");
    m_currentKeyLabel = Find<QLabel>("m_currentKeyLabel");
    m_descriptionLabel = Find<QLabel>("m_descriptionLabel");
    m_currentlyAssignedToTextEdit = Find<QTextEdit>("m_currentlyAssignedToTextEdit");
    m_shortcutOverrideButton = Find<QPushButton>("m_shortcutOverrideButton");
    m_removeButton = Find<QPushButton>("m_removeButton");
    m_resetAllButton = Find<QPushButton>("m_resetAllButton");

    m_elementColorsGroupBox = Find<QGroupBox>("m_elementColorsGroupBox");
    // Only swatches that exist enter the map, so the loops over it on the interface page need no
    // null checks.
    for (const LevelColorControl& c : kLevelColorControls)
        if (UI_ColorLabel* label = Find<UI_ColorLabel>(c.name))
            m_levelColorLabels[c.kind] = label;
    m_bonesPixmap = Find<UI_ColorLabel>("m_bonesPixmap");
    m_drawingCameraPixmap = Find<UI_ColorLabel>("m_drawingCameraPixmap");
    // Pairs a swatch's name in the form with the name its colour has in the preferences. The map
    // is keyed by the second, which LoadInterfacePage and SaveInterfacePage use for the lookup.
    const std::pair<const char*, const UT_String*> named[] = {
        {"kScene", &PR_PreferenceColorNames::storylineScene()},
        {"kSceneWithWarning", &PR_PreferenceColorNames::storylineSceneWithWarning()},
        {"kTransition", &PR_PreferenceColorNames::storylineTransition()},
    };
    for (const auto& n : named)
        if (UI_ColorLabel* label = Find<UI_ColorLabel>(n.first))
            m_namedColorLabels[n.second->ToQString()] = label;
    m_timelinePixmap = Find<UI_ColorLabel>("m_timelinePixmap");
    m_timeMeasurementComboBox = Find<QComboBox>("m_timeMeasurementComboBox");

    m_staticEnableShadeCheckBox = Find<QCheckBox>("m_staticEnableShadeCheckBox");
    m_autoEnableShadeCheckBox = Find<QCheckBox>("m_autoEnableShadeCheckBox");
    m_OSTransparent = Find<QCheckBox>("_OSTransparent");
    m_enableColorShadingCheckBox = Find<QCheckBox>("m_enableColorShadingCheckBox");
    m_previousDrawingColorPixmap = Find<UI_ColorLabel>("m_previousDrawingColorPixmap");
    m_nextDrawingColorPixmap = Find<UI_ColorLabel>("m_nextDrawingColorPixmap");
    m_onionSkinPrev = Find<QComboBox>("m_onionSkinPrev");
    m_onionSkinNext = Find<QComboBox>("m_onionSkinNext");

    m_rendererType = Find<QComboBox>("rendererType");
    m_cameraViewFrames = Find<QComboBox>("cameraViewFrames");
    m_cameraViewFramesMeasured = Find<QLabel>("cameraViewFramesMeasured");
    m_smoothTexturesCheckBox = Find<QCheckBox>("m_smoothTexturesCheckBox");
    m_smoothToolsCheckBox = Find<QCheckBox>("m_smoothToolsCheckBox");
    m_smoothPegsCheckBox = Find<QCheckBox>("m_smoothPegsCheckBox");
    m_useFSAACheckBox = Find<QCheckBox>("m_useFSAACheckBox");
    m_useHardwareShadersCheckBox = Find<QCheckBox>("m_useHardwareShadersCheckBox");
    m_texturesImagesSlider = Find<QSlider>("m_texturesImagesSlider");
    m_maxResolutionLabel = Find<QLabel>("_maxResolutionLabel");
    m_bitmapMemoryUsageSlider = Find<QSlider>("m_bitmapMemoryUsageSlider");
    m_memUsageLabel = Find<QLabel>("_memUsageLabel");
    m_tabletEventsIgnored = Find<QCheckBox>("_tabletEventsIgnored");
    m_tabletEventsByQt = Find<QCheckBox>("_tabletEventsByQt");
    m_tabletWintabSupport = Find<QCheckBox>("_tabletWintabSupport");
    m_tabletPCWacomPatchCheckBox = Find<QCheckBox>("_tabletPCWacomPatchCheckBox");
    m_useStencilForPencils = Find<QCheckBox>("_useStencilForPencils");

    // This pointer also tells the page apart in OnPageChanged and OnRestoreDefaultsClicked, and
    // without it Accept does no validation.
    m_scenePlanningPage = Find<QWidget>("m_scenePlanningPage");
    m_defaultTensionEdit = Find<QLineEdit>("m_defaultTensionEdit");
    m_defaultContinuityEdit = Find<QLineEdit>("m_defaultContinuityEdit");
    m_defaultBiasEdit = Find<QLineEdit>("m_defaultBiasEdit");
    m_coordinateUnitsComboBox = Find<QComboBox>("m_coordinateUnitsComboBox");
    m_showUnitsCheckBox = Find<QCheckBox>("m_showUnitsCheckBox");
    m_createConstantKeyFrameCheckBox = Find<QCheckBox>("m_createConstantKeyFrameCheckBox");
    m_useBoxHighlightingCheckBox = Find<QCheckBox>("m_useBoxHighlightingCheckBox");
    m_createLinearSplineCheckBox = Find<QCheckBox>("m_createLinearSplineCheckBox");
    m_selectionVisible = Find<QCheckBox>("m_selectionVisible");

    m_tabWidget = Find<QTabWidget>("m_tabWidget");
    m_backgroundFrame = Find<QFrame>("backgroundFrame");
}

// General page ---------------------------------------------------------

void PR_PreferencesDlg::FillBackgroundChoices()
{
    // Rows hold the pictures first and the plain colours after them, in the order of
    // m_pictureNames and m_colors. With three pictures, rows 0 to 2 are pictures and White is row
    // 3. SaveGeneralPage relies on this split. Both lists are emptied with the combo so that a
    // second load does not shift the rows.
    m_pictureNames.clear();
    m_colors.clear();
    m_backgroundCombo->clear();
    const QDir folder(RM_CoreResource::RM_AppBGPixFolderPath().ToQString(), QStringLiteral("*.*"));
    for (const QFileInfo& info : folder.entryInfoList()) {
        // Folders and files that are not images also match the filter; they give a null pixmap and
        // are skipped before either list grows, which keeps rows and names in step.
        const QPixmap picture(info.absoluteFilePath());
        if (picture.isNull())
            continue;
        // Named after its file: "dark_paper.png" reads "Dark paper".
        QString shown = info.completeBaseName().replace(QLatin1Char('_'), QLatin1Char(' '));
        if (!shown.isEmpty())
            shown[0] = shown[0].toUpper();
        // The row carries the full path for saving, while the name list holds the bare file name
        // for finding the current picture.
        m_backgroundCombo->addItem(QIcon(picture), shown, info.absoluteFilePath());
        m_pictureNames.push_back(info.fileName());
    }
    const QSize size = m_backgroundCombo->iconSize();
    QPixmap white(size);
    white.fill(Qt::white);
    {
        // The inner block ends the painter before the pixmap is copied into an icon. The black
        // outline keeps the white swatch visible on a light list.
        QPainter painter(&white);
        painter.setPen(Qt::black);
        painter.drawRect(0, 0, size.width() - 2, size.height() - 2);
    }
    m_colors.push_back(0xFFFFFF);
    m_backgroundCombo->addItem(QIcon(white), tr("White"), int(0xFFFFFF));

    const PR_PrefsGUI* gui = m_gui;
    // Row 0 is the answer when the stored picture or colour is not among the choices.
    int selected = 0;
    if (gui->useBackgroundPicture) {
        // Only the file name is compared, so a picture stored with another folder in its path is
        // still found.
        const QString name = QFileInfo(gui->backgroundPicture.GetFilePath().ToQString()).fileName();
        const int at = m_pictureNames.indexOf(name);
        if (at >= 0 && !name.isEmpty())
            selected = at;
    } else {
        for (std::size_t i = 0; i < m_colors.size(); ++i)
            if (m_colors[i] == gui->backgroundColor) {
                // Colours come after the pictures, so the position is shifted by the number of
                // pictures.
                selected = m_pictureNames.size() + int(i);
                break;
            }
    }
    m_backgroundCombo->setCurrentIndex(selected);
}

void PR_PreferencesDlg::LoadGeneralPage()
{
    if (m_backgroundCombo)
        FillBackgroundChoices();
    // The stand-ins a template gets while these are not set are no one's
    // name: the fields show them empty.
    if (m_userNameEdit) {
        m_userNameEdit->setPlaceholderText(tr("Not set: templates you make carry your name"));
        m_userNameEdit->setText(
            m_preferences->userName == m_preferences->defaultUserName ? QString() : m_preferences->userName.ToQString());
    }
    if (m_copyrightEdit) {
        m_copyrightEdit->setPlaceholderText(tr("Not set: templates you make carry this notice"));
        m_copyrightEdit->setText(m_preferences->copyright == m_preferences->defaultCopyright
                                     ? QString()
                                     : m_preferences->copyright.ToQString());
    }
    if (m_globalLibraryEdit)
        m_globalLibraryEdit->setText(m_globalLibraryPath.GetFilePath().ToQString());
    if (m_atStartupCombo) {
        m_atStartupCombo->clear();
        m_atStartupCombo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
        for (const char* item : {"Show Start Page", "Load last loaded project", "Show Open Project dialog",
                                 "Show New Project dialog", "Open new default project"})
            m_atStartupCombo->addItem(tr(item));
        m_atStartupCombo->adjustSize();
        // The rows are the stored values 0 to 4; anything outside that range shows as the first
        // row, and SaveGeneralPage applies the same limit.
        const int startup = m_preferences->PreferredStartup();
        m_atStartupCombo->setCurrentIndex(startup >= 0 && startup <= 4 ? startup : 0);
    }
    // The box says the opposite of the preference, so it is negated here and again on saving.
    if (m_singleCellSelectionCheckBox)
        m_singleCellSelectionCheckBox->setChecked(!m_preferences->oldTimelineSelection);
}

void PR_PreferencesDlg::SaveGeneralPage()
{
    if (m_backgroundCombo) {
        // Saving goes to the singleton, because m_gui is a read-only source that
        // OnRestoreDefaultsClicked redirects for a while.
        PR_PrefsGUI* gui = PR_PrefsGUI::GetInstance();
        const int index = m_backgroundCombo->currentIndex();
        // Rows below the picture count carry a path and later rows carry a colour number. With no
        // row selected the index is -1 and the stored background is left alone.
        if (index >= 0 && index < m_pictureNames.size()) {
            gui->useBackgroundPicture = true;
            gui->backgroundPicture = PL_FileSpec(UT_String(m_backgroundCombo->itemData(index).toString()));
        } else if (index >= 0) {
            gui->useBackgroundPicture = false;
            gui->backgroundColor = std::uint32_t(m_backgroundCombo->itemData(index).toInt());
        }
    }
    if (m_userNameEdit) {
        const QString name = m_userNameEdit->text().trimmed();
        m_preferences->userName = name.isEmpty() ? m_preferences->defaultUserName : UT_String(name);
    }
    if (m_copyrightEdit) {
        const QString notice = m_copyrightEdit->text().trimmed();
        m_preferences->copyright = notice.isEmpty() ? m_preferences->defaultCopyright : UT_String(notice);
    }
    m_preferences->globalTemplatePath = m_globalLibraryPath;
    if (m_atStartupCombo) {
        const int index = m_atStartupCombo->currentIndex();
        m_preferences->SetPreferredStartup(index >= 0 && index <= 4 ? index : 0);
    }
    if (m_singleCellSelectionCheckBox)
        m_preferences->oldTimelineSelection = !m_singleCellSelectionCheckBox->isChecked();
}

void PR_PreferencesDlg::OnGlobalLibraryBrowseButtonClicked()
{
    // The stored folder is not touched here: the choice goes into m_globalLibraryPath and reaches
    // the preferences in SaveGeneralPage.
    const QString chosen = g_folderChooser(GetDialog(), m_globalLibraryPath.GetFilePath().ToQString());
    if (chosen.isEmpty())
        return;
    m_globalLibraryPath = PL_FileSpec(UT_String(chosen));
    if (m_globalLibraryEdit)
        m_globalLibraryEdit->setText(m_globalLibraryPath.GetFilePath().ToQString());
    UT_MessageBox(UT_MessageHandler::MessageType(2), UT_String(tr("Celvane")),
                  UT_String(tr("This change will be applied to all new animation sets.")));
}

void PR_PreferencesDlg::OnShowAllTipsAgainButtonClicked()
{
    ShowMeAllAnnoyingMessageAgain();
}

void PR_PreferencesDlg::OnStyleChanged(const QString&) {}

void PR_PreferencesDlg::PaintBackgroundFrame()
{
    if (!m_backgroundFrame)
        return;
    const PR_PrefsGUI* gui = PR_PrefsGUI::GetInstance();
    QPalette palette = m_backgroundFrame->palette();
    if (gui->useBackgroundPicture)
        palette.setBrush(QPalette::Window, QBrush(QPixmap(gui->backgroundPicture.GetFilePath().ToQString())));
    else
        palette.setColor(QPalette::Window, QColor(QRgb(gui->backgroundColor)));
    m_backgroundFrame->setPalette(palette);
    // Without automatic fill a child widget does not paint the Window brush set above, and the
    // picture or colour would not show.
    m_backgroundFrame->setAutoFillBackground(true);
}

// Interface page -------------------------------------------------------

void PR_PreferencesDlg::LoadInterfacePage()
{
    // The group box decides for all the colours inside it. SaveInterfacePage makes the same test,
    // so swatches that were not loaded are not written back.
    if (m_elementColorsGroupBox) {
        for (const auto& [kind, label] : m_levelColorLabels)
            label->SetColor(Unpack(m_preferences->GetLevelTypeColor(kind)));
        if (m_bonesPixmap)
            m_bonesPixmap->SetColor(Unpack(m_preferences->GetLevelTypeColor(eBoneLevel)));
        if (m_drawingCameraPixmap)
            m_drawingCameraPixmap->SetColor(Unpack(m_preferences->drawingViewBGColor));
        for (const auto& [name, label] : m_namedColorLabels)
            label->SetColor(Unpack(m_preferences->GetNamedColor(UT_String(name), kNamedColorDefault)));
    }
    // The swatch is hidden but still filled, because SaveInterfacePage stores whatever colour it
    // holds.
    if (m_timelinePixmap) {
        m_timelinePixmap->SetColor(Unpack(m_preferences->timelineBGColor));
        m_timelinePixmap->hide();
    }
    if (QLabel* caption = Find<QLabel>("m_timelineLabel"))
        caption->hide();
    if (m_timeMeasurementComboBox) {
        m_timeMeasurementComboBox->clear();
        m_timeMeasurementComboBox->addItem(tr("Frames"));
        m_timeMeasurementComboBox->addItem(tr("Feet and Frames"));
        // The stored unit counts from 1 and the rows from 0: unit 1 is Frames in row 0, unit 2 is
        // Feet and Frames in row 1. Saving adds the 1 back.
        m_timeMeasurementComboBox->setCurrentIndex(m_preferences->timeMeasurementUnit - 1);
    }
}

void PR_PreferencesDlg::SaveInterfacePage()
{
    if (m_elementColorsGroupBox) {
        for (const auto& [kind, label] : m_levelColorLabels)
            m_preferences->levelTypeColors[kind] = Pack(label->GetColor());
        // One swatch serves two level types. Loading reads the bone colour alone, so after OK
        // skeletons have the same colour as bones.
        if (m_bonesPixmap) {
            m_preferences->levelTypeColors[eBoneLevel] = Pack(m_bonesPixmap->GetColor());
            m_preferences->levelTypeColors[eSkeletonLevel] = Pack(m_bonesPixmap->GetColor());
        }
        if (m_drawingCameraPixmap)
            m_preferences->drawingViewBGColor = Pack(m_drawingCameraPixmap->GetColor());
        for (const auto& [name, label] : m_namedColorLabels)
            m_preferences->namedColors[UT_String(name)] = Pack(label->GetColor());
    }
    if (m_timelinePixmap)
        m_preferences->timelineBGColor = Pack(m_timelinePixmap->GetColor());
    if (m_timeMeasurementComboBox)
        m_preferences->timeMeasurementUnit = m_timeMeasurementComboBox->currentIndex() + 1;
}

// Light table page -----------------------------------------------------

void PR_PreferencesDlg::LoadLightTablePage()
{
    // Pairs each box with the value to show. SaveLightTablePage holds the matching table with
    // pointers, so a new box has to be added to both.
    const std::pair<QCheckBox*, bool> boxes[] = {
        {m_staticEnableShadeCheckBox, m_preferences->enableSLTShade},
        {m_autoEnableShadeCheckBox, m_preferences->enableALTShade},
        {m_OSTransparent, m_preferences->enableOSTransparency},
        {m_enableColorShadingCheckBox, m_preferences->enableOSShade},
    };
    for (const auto& [box, on] : boxes)
        if (box)
            box->setChecked(on);
    if (m_previousDrawingColorPixmap)
        m_previousDrawingColorPixmap->SetColor(Unpack(m_preferences->colorBefore));
    if (m_nextDrawingColorPixmap)
        m_nextDrawingColorPixmap->SetColor(Unpack(m_preferences->colorAfter));
    // Read through m_rend and not the singleton, so that Restore Defaults can show default values
    // here.
    const PR_PrefsRend* rend = m_rend;
    if (m_onionSkinPrev)
        m_onionSkinPrev->setCurrentIndex(rend->OnionSkinPrev());
    if (m_onionSkinNext)
        m_onionSkinNext->setCurrentIndex(rend->OnionSkinNext());
}

void PR_PreferencesDlg::SaveLightTablePage()
{
    const std::pair<QCheckBox*, bool*> boxes[] = {
        {m_staticEnableShadeCheckBox, &m_preferences->enableSLTShade},
        {m_autoEnableShadeCheckBox, &m_preferences->enableALTShade},
        {m_OSTransparent, &m_preferences->enableOSTransparency},
        {m_enableColorShadingCheckBox, &m_preferences->enableOSShade},
    };
    // The table holds addresses of the preference fields, so this loop writes straight into them.
    // A missing box leaves its field as it was.
    for (const auto& [box, value] : boxes)
        if (box)
            *value = box->isChecked();
    if (m_previousDrawingColorPixmap)
        m_preferences->colorBefore = Pack(m_previousDrawingColorPixmap->GetColor());
    if (m_nextDrawingColorPixmap)
        m_preferences->colorAfter = Pack(m_nextDrawingColorPixmap->GetColor());
    PR_PrefsRend* rend = PR_PrefsRend::GetInstance();
    // The row number itself is the stored value, so reordering the rows in the form would change
    // what a saved setting means.
    if (m_onionSkinPrev)
        rend->onionSkinPrev = m_onionSkinPrev->currentIndex();
    if (m_onionSkinNext)
        rend->onionSkinNext = m_onionSkinNext->currentIndex();
}

// Display page ---------------------------------------------------------

void PR_PreferencesDlg::ShowMaximumResolution(int width, int height)
{
    if (!m_maxResolutionLabel)
        return;
    // The pair -1, -1 stands for no limit. Any other pair is printed, so 1024 and 512 give
    // (1024x512).
    if (width == -1 && height == -1)
        m_maxResolutionLabel->setText(tr("(Full)"));
    else
        m_maxResolutionLabel->setText(tr("(%1x%2)").arg(width).arg(height));
}

// The prefix brings the opening bracket and the text added here closes it. A megabyte is a million
// bytes and the division drops the rest: 256900000 with the prefix used by LoadDisplayPage reads
// (~ 256 MB).
void PR_PreferencesDlg::ShowMemory(const char* prefix, long bytes)
{
    if (m_memUsageLabel)
        m_memUsageLabel->setText(QString::fromLatin1(prefix) + QString::number(bytes / 1000000) +
                                 QStringLiteral(" MB)"));
}

void PR_PreferencesDlg::ShowCameraViewFrames()
{
    if (!m_cameraViewFramesMeasured || !m_cameraViewFrames)
        return;
    const PR_Preferences& p = *m_preferences;
    // Works from the row on screen, not the stored choice, so the text follows the combo before OK
    // is pressed.
    const int choice = m_cameraViewFrames->currentIndex();
    QString text;
    if (p.FramesMeasured())
        text = tr("At this start the same frame took %1 ms with OpenGL and %2 ms with the software renderer.")
                   .arg(p.measuredOpenGLFrameMs, 0, 'f', 1)
                   .arg(p.measuredSoftwareFrameMs, 0, 'f', 1);
    else if (choice == PR_Preferences::eFastestFrames)
        text = tr("Not measured yet: the Camera View measures both when it first draws with OpenGL.");
    const bool software = p.CameraViewInSoftware(choice);
    // For the fastest choice before any measurement there is no answer yet, so the sentence naming
    // the renderer is left out and the note above stands alone. A space is put in between only
    // when the measured times come first.
    if (choice != PR_Preferences::eFastestFrames || p.FramesMeasured())
        text += (text.isEmpty() ? QString() : QStringLiteral(" "))
                + (software ? tr("The Camera View shows the software renderer's frames.")
                            : tr("The Camera View draws its frames with OpenGL."));
    m_cameraViewFramesMeasured->setText(text);
}

void PR_PreferencesDlg::LoadDisplayPage()
{
    if (m_rendererType) {
        const int type = m_preferences->RendererType();
        // A stored type without a row of its own is shown as row 0. If the user leaves it there,
        // SaveDisplayPage stores the value that row 0 stands for, 14, and not the old type.
        if (!m_rendererToIndex.count(type))
            m_rendererToIndex[type] = 0;
        m_rendererType->setCurrentIndex(m_rendererToIndex[type]);
    }
    if (m_cameraViewFrames)
        m_cameraViewFrames->setCurrentIndex(m_preferences->cameraViewFrames);
    ShowCameraViewFrames();
    // The stencil box is the opposite of its preference. It is negated here and saved on its own
    // at the end of SaveDisplayPage, since the table there copies values as they are.
    const std::pair<QCheckBox*, bool> boxes[] = {
        {m_smoothTexturesCheckBox, m_preferences->smoothTextures},
        {m_smoothToolsCheckBox, m_preferences->smoothTools},
        {m_smoothPegsCheckBox, m_preferences->smoothPegs},
        {m_useFSAACheckBox, m_preferences->openGLFSAA},
        {m_useHardwareShadersCheckBox, m_preferences->useHardwareShaders},
        {m_tabletEventsIgnored, m_preferences->tabletIgnored},
        {m_tabletEventsByQt, m_preferences->tabletHandledByQt},
        {m_tabletWintabSupport, m_preferences->wintabSupport},
        {m_tabletPCWacomPatchCheckBox, m_preferences->InverseTabletPCPortraitCoordinates()},
        {m_useStencilForPencils, !m_preferences->useStencilForPencils},
    };
    for (const auto& [box, on] : boxes)
        if (box)
            box->setChecked(on);
    if (m_texturesImagesSlider) {
        // Signals are held back so that setting the range and value does not run
        // OnTextureResolutionChanged; the label is written just below from the preferences. The
        // range comes before the value, which would otherwise be clamped to the slider's old
        // limits.
        const QSignalBlocker quiet(m_texturesImagesSlider);
        m_texturesImagesSlider->setRange(0, 5);
        m_texturesImagesSlider->setSingleStep(1);
        m_texturesImagesSlider->setValue(m_preferences->bitmapMaximumResolutionSliderValue);
    }
    const std::pair<int, int> resolution = m_preferences->GetMaximumBitmapResolution();
    ShowMaximumResolution(resolution.first, resolution.second);
    // Connecting after setValue keeps the first load from running OnMemSliderChanged. Restore
    // Defaults loads this page again, and UniqueConnection then prevents a second connection and a
    // handler that runs twice.
    if (m_bitmapMemoryUsageSlider) {
        m_bitmapMemoryUsageSlider->setRange(1, 100);
        m_bitmapMemoryUsageSlider->setValue(m_preferences->GetMaximumBitmapMemoryPercent());
        connect(m_bitmapMemoryUsageSlider, &QSlider::valueChanged, this, &PR_PreferencesDlg::OnMemSliderChanged,
                Qt::UniqueConnection);
    }
    ShowMemory("(~ ", m_preferences->GetMaximumBitmapMemory());
}

void PR_PreferencesDlg::SaveDisplayPage()
{
    if (m_rendererType) {
        const auto found = m_indexToRenderer.find(m_rendererType->currentIndex());
        // A row missing from the map is stored as 0.
        m_preferences->SetRendererType(found == m_indexToRenderer.end() ? 0 : found->second);
    }
    // The row is stored as it is; -1, for no selection, must not replace a valid choice.
    if (m_cameraViewFrames && m_cameraViewFrames->currentIndex() >= 0)
        m_preferences->cameraViewFrames = m_cameraViewFrames->currentIndex();
    const std::pair<QCheckBox*, bool*> boxes[] = {
        {m_smoothTexturesCheckBox, &m_preferences->smoothTextures},
        {m_smoothToolsCheckBox, &m_preferences->smoothTools},
        {m_smoothPegsCheckBox, &m_preferences->smoothPegs},
        {m_useFSAACheckBox, &m_preferences->openGLFSAA},
        {m_useHardwareShadersCheckBox, &m_preferences->useHardwareShaders},
    };
    for (const auto& [box, value] : boxes)
        if (box)
            *value = box->isChecked();
    if (m_texturesImagesSlider) {
        const int value = m_texturesImagesSlider->value();
        // Compared before the next line overwrites the old value. The resolution is asked for only
        // after that line, because the preferences work it out from their current settings.
        const bool changed = value != m_preferences->bitmapMaximumResolutionSliderValue;
        m_preferences->bitmapMaximumResolutionSliderValue = value;
        const std::pair<int, int> resolution = m_preferences->GetMaximumBitmapResolution();
        ShowMaximumResolution(resolution.first, resolution.second);
        // Textures are flushed only when the limit has really changed, so pressing OK for some
        // other setting does not cost the canvas its textures.
        if (changed) {
            VS_CanvasObjManager::Instance()->FlushAllTextures();
            UT_Cache::Instance()->RemoveSingleFile(1);
        }
    }
    if (m_tabletPCWacomPatchCheckBox)
        m_preferences->SetInverseTabletPCPortraitCoordinates(m_tabletPCWacomPatchCheckBox->isChecked());
    const std::pair<QCheckBox*, bool*> tablet[] = {
        {m_tabletEventsIgnored, &m_preferences->tabletIgnored},
        {m_tabletEventsByQt, &m_preferences->tabletHandledByQt},
        {m_tabletWintabSupport, &m_preferences->wintabSupport},
    };
    for (const auto& [box, value] : tablet)
        if (box)
            *value = box->isChecked();
    // The percentage goes in first, because the byte count given to the cache on the next line is
    // computed from it.
    m_preferences->SetMaximumBitmapMemoryPercent(m_memoryPercent);
    UT_SimpleCacheMgr::Instance()->SetMaximumTotalMemoryUsage(m_preferences->GetMaximumBitmapMemory());
    if (m_useStencilForPencils)
        m_preferences->useStencilForPencils = !m_useStencilForPencils->isChecked();
}

void PR_PreferencesDlg::OnMemSliderChanged(int value)
{
    // Only the label follows the slider; OK stores the percentage, so that
    // Cancel keeps the setting the user had.
    m_memoryPercent = value;
    // The preferences object serves as a calculator: it is given the new percentage, asked for the
    // bytes and put back. With 50 stored and the slider at 80, the label shows the bytes for 80
    // and the preferences again hold 50.
    const int stored = m_preferences->GetMaximumBitmapMemoryPercent();
    m_preferences->SetMaximumBitmapMemoryPercent(value);
    const long bytes = m_preferences->GetMaximumBitmapMemory();
    m_preferences->SetMaximumBitmapMemoryPercent(stored);
    ShowMemory("(~", bytes);
}

// The static lookup needs no preferences object, so dragging the slider changes the label and
// leaves the stored resolution alone.
void PR_PreferencesDlg::OnTextureResolutionChanged(int value)
{
    const std::pair<int, int> resolution = PR_Preferences::GetMaxBmpResFromSliderValue(value);
    ShowMaximumResolution(resolution.first, resolution.second);
}

void PR_PreferencesDlg::OnFSAAClicked()
{
    // Static, so the notice appears once per run of the program, even if the dialog is opened
    // again.
    static bool shown = false;
    if (shown)
        return;
    shown = true;
    UT_InfoMessage(UT_String(tr("This change only takes effect after restarting the application.")));
}

// Scene-planning page --------------------------------------------------

void PR_PreferencesDlg::LoadScenePlanningPage()
{
    // Tension, continuity and bias share the range -1 to 1, so one loop gives them the same format
    // and validator.
    const std::pair<QLineEdit*, float> edits[] = {
        {m_defaultTensionEdit, m_preferences->tension},
        {m_defaultContinuityEdit, m_preferences->continuity},
        {m_defaultBiasEdit, m_preferences->bias},
    };
    for (const auto& [edit, value] : edits)
        if (edit) {
            edit->setText(Hundredths(value));
            // A validator set in the form is kept. The test also stops a reload by Restore
            // Defaults from adding another one to the field.
            if (edit->validator())
                continue;
            // The limit of 1000 decimals in effect leaves precision free. Standard notation
            // refuses input such as 1e-1, and the C locale asks for a decimal point, as Hundredths
            // writes it.
            auto* validator = new QDoubleValidator(-1.0, 1.0, 1000, edit);
            validator->setNotation(QDoubleValidator::StandardNotation);
            validator->setLocale(QLocale::c());
            edit->setValidator(validator);
        }
    if (m_coordinateUnitsComboBox) {
        m_coordinateUnitsComboBox->clear();
        for (const char* item : {"centimeters", "inches", "fields"})
            m_coordinateUnitsComboBox->addItem(tr(item));
        const int unit = m_preferences->coordinateUnit;
        // Stored units 0, 1 and 3 are rows 0, 1 and 2. Any other number shows as centimeters. The
        // table kUnits in SaveScenePlanningPage is the way back.
        m_coordinateUnitsComboBox->setCurrentIndex(unit == 1 ? 1 : unit == 3 ? 2 : 0);
    }
    if (m_showUnitsCheckBox) {
        m_showUnitsCheckBox->setChecked(m_preferences->showUnits);
        // Runs after the stored state is set, because for centimeters and inches it ticks the box
        // whatever was stored.
        if (m_coordinateUnitsComboBox)
            OnCoordinateUnitsComboBoxActivated(m_coordinateUnitsComboBox->currentIndex());
    }
    const std::pair<QCheckBox*, bool> boxes[] = {
        {m_createConstantKeyFrameCheckBox, m_preferences->createConstantKeyFrame},
        {m_useBoxHighlightingCheckBox, m_preferences->useBoxHiliting},
        {m_createLinearSplineCheckBox, m_preferences->useLinearSpline},
        {m_selectionVisible, m_preferences->selectionAlwaysVisible},
    };
    for (const auto& [box, on] : boxes)
        if (box)
            box->setChecked(on);
}

void PR_PreferencesDlg::OnCoordinateUnitsComboBoxActivated(int index)
{
    if (!m_showUnitsCheckBox)
        return;
    // Only fields may be shown without their unit.
    const bool fields = index == 2;
    // Choosing centimeters ticks the box and locks it. Going back to fields unlocks it but leaves
    // it ticked, since the earlier state is not remembered.
    m_showUnitsCheckBox->setEnabled(fields);
    if (!fields)
        m_showUnitsCheckBox->setChecked(true);
}

void PR_PreferencesDlg::SaveScenePlanningPage()
{
    const std::pair<QLineEdit*, float*> edits[] = {
        {m_defaultTensionEdit, &m_preferences->tension},
        {m_defaultContinuityEdit, &m_preferences->continuity},
        {m_defaultBiasEdit, &m_preferences->bias},
    };
    // toFloat gives 0 for text it cannot read, so the fields must have been validated first, as
    // Accept does.
    for (const auto& [edit, value] : edits)
        if (edit)
            *value = edit->text().toFloat();
    if (m_coordinateUnitsComboBox) {
        // Indexed by row: row 2, fields, is stored as 3. With no row selected the unit becomes 0,
        // centimeters.
        static constexpr int kUnits[] = {0, 1, 3};
        const int index = m_coordinateUnitsComboBox->currentIndex();
        m_preferences->coordinateUnit = index >= 0 && index < 3 ? kUnits[index] : 0;
    }
    const std::pair<QCheckBox*, bool*> boxes[] = {
        {m_showUnitsCheckBox, &m_preferences->showUnits},
        {m_createConstantKeyFrameCheckBox, &m_preferences->createConstantKeyFrame},
        {m_useBoxHighlightingCheckBox, &m_preferences->useBoxHiliting},
        {m_createLinearSplineCheckBox, &m_preferences->useLinearSpline},
        {m_selectionVisible, &m_preferences->selectionAlwaysVisible},
    };
    for (const auto& [box, value] : boxes)
        if (box)
            *value = box->isChecked();
}

// Returns true when nothing had to be corrected. Otherwise the bad fields get their stored values
// back, the page is brought forward and a single message covers them all. Since the fields are
// valid again afterwards, pressing OK a second time goes through.
bool PR_PreferencesDlg::ValidateScenePlanningPage()
{
    bool reset = false;
    const std::pair<QLineEdit*, float> edits[] = {
        {m_defaultTensionEdit, m_preferences->tension},
        {m_defaultContinuityEdit, m_preferences->continuity},
        {m_defaultBiasEdit, m_preferences->bias},
    };
    for (const auto& [edit, stored] : edits)
        if (edit && !Accepted(edit)) {
            // The text is put right before the page is shown and the message opens, so a
            // validation that starts during either finds nothing left to correct.
            edit->setText(Hundredths(stored));
            reset = true;
        }
    if (!reset)
        return true;
    // When the user was leaving this page, this sends them back. The nested call to OnPageChanged
    // returns early because the new page is the scene-planning page.
    ShowPage(m_scenePlanningPage);
    UT_MessageBox(UT_MessageHandler::MessageType(2), UT_String(tr("Invalid input")),
                  UT_String(tr("The value must remain between -1.0 and 1.0.\n[E1109]")));
    return false;
}

void PR_PreferencesDlg::OnPageChanged(int index)
{
    QWidget* newPage = Page(index);
    const QWidget* previous = m_previousPage;
    // Updated before the check, because ValidateScenePlanningPage can switch pages and re-enter
    // this method.
    m_previousPage = newPage;
    // The page being left is only tested for null, so a move between two other pages validates as
    // well; the fields were corrected when their own page was left, and the call then changes
    // nothing.
    if (!m_scenePlanningPage || newPage == m_scenePlanningPage || previous == nullptr)
        return;
    ValidateScenePlanningPage();
}

void PR_PreferencesDlg::Accept()
{
    // Validation comes before the first save, so a refused OK leaves the preferences as they were
    // and the dialog open.
    if (m_scenePlanningPage && !ValidateScenePlanningPage())
        return;
    if (!m_preferences)
        return UI_DialogController::Accept();
    SaveGeneralPage();
    // The shortcuts page has no Save method of its own; handing over the edited map here is what
    // puts the new keys into force.
    if (m_accelerators)
        m_accelerators->LoadFromKeySequenceMap(m_keySequences);
    SaveInterfacePage();
    SaveLightTablePage();
    SaveDisplayPage();
    SaveScenePlanningPage();
    UI_DialogController::Accept();
}

// Shortcuts page -------------------------------------------------------

PR_CommandListItem* PR_PreferencesDlg::SelectedCommand() const
{
    // Null when there is no list or no current row, which the callers treat as no command
    // selected.
    return m_commandListBox ? dynamic_cast<PR_CommandListItem*>(m_commandListBox->currentItem()) : nullptr;
}

void PR_PreferencesDlg::LoadShortcutsPage()
{
    if (!m_accelerators || !m_categoryComboBox)
        return;
    // The set brings the categories out sorted and without duplicates.
    std::set<QString> categories;
    m_accelerators->GetCategories(UI_Accelerators::eGlobal, categories);
    m_categoryComboBox->clear();
    for (const QString& category : categories)
        m_categoryComboBox->addItem(category);
    if (m_categoryComboBox->count() > 0)
        m_categoryComboBox->setCurrentIndex(0);
    OnCategoryChanged(m_categoryComboBox->currentText());
}

void PR_PreferencesDlg::OnCategoryChanged(const QString& i_newText)
{
    if (!m_accelerators || !m_commandListBox)
        return;
    std::set<QString> ids;
    m_accelerators->GetActionIds(UI_Accelerators::eGlobal, i_newText, ids);
    // Clearing the list and picking a row would each send currentItemChanged. With signals held
    // back the labels are refreshed once, by the call at the end.
    const QSignalBlocker quiet(m_commandListBox);
    m_commandListBox->clear();
    // Ids without an action are left out. The item adds itself to the list, so the pointer is not
    // kept, and the mnemonic mark is removed: &Open is listed as Open.
    for (const QString& id : ids)
        if (const GUT_Action* action = m_accelerators->GetAction(id))
            new PR_CommandListItem(m_commandListBox, id, action->text().remove(QLatin1Char('&')));
    // The ids came sorted by id, while the user sees texts. Sorting comes before row 0 is picked,
    // so the selected command is the one at the top.
    m_commandListBox->sortItems(Qt::AscendingOrder);
    if (m_commandListBox->count() > 0)
        m_commandListBox->setCurrentRow(0);
    OnCommandChanged(m_commandListBox->currentItem());
}

// Refreshes everything shown about a command. The other shortcut handlers call it after they
// change the map, and a null item empties the display.
void PR_PreferencesDlg::OnCommandChanged(QListWidgetItem* i_listItem)
{
    const auto* item = dynamic_cast<PR_CommandListItem*>(i_listItem);
    if (m_newShortcutButton) {
        // find is used because the index operator would add an empty entry for an unknown id, and
        // that entry would go back to the accelerators on OK.
        const auto found = item ? m_keySequences.find(item->GetId()) : m_keySequences.end();
        m_newShortcutButton->SetKeySequence(found != m_keySequences.end() ? found->second.first : QKeySequence());
    }
    if (m_descriptionLabel) {
        QString description;
        if (item && m_accelerators)
            m_accelerators->GetActionDescription(item->GetId(), description);
        m_descriptionLabel->setText(description);
    }
    // The label copies the button's text, so the button must have its new key by now.
    if (m_currentKeyLabel && m_newShortcutButton)
        m_currentKeyLabel->setText(m_newShortcutButton->text());
    if (m_currentlyAssignedToTextEdit)
        m_currentlyAssignedToTextEdit->clear();
    // A clash found for the previous command or key no longer applies, so the pending id is
    // dropped and the Override button disabled.
    m_pendingOverride.clear();
    if (m_shortcutOverrideButton)
        m_shortcutOverrideButton->setEnabled(false);
}

// Ends in one of three ways: a forbidden key is reported, a clash is reported and waits for
// Override, or the key goes into the working map. In the first two the map stays unchanged.
void PR_PreferencesDlg::OnShortcutChanged()
{
    if (m_shortcutOverrideButton)
        m_shortcutOverrideButton->setEnabled(false);
    PR_CommandListItem* item = SelectedCommand();
    if (!item || !m_newShortcutButton || !m_accelerators)
        return;
    const QKeySequence typed = m_newShortcutButton->KeySequence();
    if (UI_Accelerators::IsProhibited(typed)) {
        if (m_currentlyAssignedToTextEdit)
            m_currentlyAssignedToTextEdit->setPlainText(tr("Cant map to this key"));
        return;
    }
    // Starts as global, the mode that clashes with all the others.
    UI_Accelerators::Mode selectedMode = UI_Accelerators::eGlobal;
    m_accelerators->GetActionMode(item->GetId(), selectedMode);
    for (const auto& [id, entry] : m_keySequences) {
        // An empty key does not clash, since many commands may be without a shortcut.
        if (id == item->GetId() || entry.first != typed || typed.isEmpty())
            continue;
        // Two commands may share a key only when both have a mode other than global and those
        // modes differ. The same mode, or global on either side, is a clash.
        if (entry.second != UI_Accelerators::eGlobal && selectedMode != UI_Accelerators::eGlobal &&
            entry.second != selectedMode)
            continue;
        QString shown;
        m_accelerators->GetActionDescription(id, shown);
        // A command without a description is named by the text of its action.
        if (shown.isEmpty())
            if (const GUT_Action* action = m_accelerators->GetAction(id))
                shown = action->text();
        if (m_currentlyAssignedToTextEdit)
            m_currentlyAssignedToTextEdit->setPlainText(shown);
        // The search stops at the first holder, whose id serves as the sign that an override is
        // waiting. The typed key stays in the button, where OnShortcutOverride reads it.
        m_pendingOverride = id;
        if (m_shortcutOverrideButton)
            m_shortcutOverrideButton->setEnabled(true);
        return;
    }
    m_keySequences[item->GetId()].first = typed;
    OnCommandChanged(item);
}

void PR_PreferencesDlg::OnShortcutOverride()
{
    PR_CommandListItem* item = SelectedCommand();
    // Does nothing unless OnShortcutChanged has reported a clash for the selected command.
    if (m_pendingOverride.isEmpty() || !item || !m_newShortcutButton)
        return;
    const QKeySequence typed = m_newShortcutButton->KeySequence();
    UI_Accelerators::Mode selectedMode = UI_Accelerators::eGlobal;
    if (m_accelerators)
        m_accelerators->GetActionMode(item->GetId(), selectedMode);
    // Every other holder loses the key, not only the one reported, so no two
    // actions that can meet keep one shortcut.
    for (auto& [id, entry] : m_keySequences) {
        if (id == item->GetId() || entry.first != typed)
            continue;
        // This must stay the same test as in OnShortcutChanged. If it were looser, commands that
        // may share the key would lose it; if stricter, the reported clash could remain.
        if (entry.second != UI_Accelerators::eGlobal && selectedMode != UI_Accelerators::eGlobal &&
            entry.second != selectedMode)
            continue;
        entry.first = QKeySequence();
    }
    m_keySequences[item->GetId()].first = typed;
    OnCommandChanged(item);
}

// Clears the key in the working map only. With no command selected it just empties the display.
void PR_PreferencesDlg::OnRemoveButtonClicked()
{
    PR_CommandListItem* item = SelectedCommand();
    if (item)
        m_keySequences[item->GetId()].first = QKeySequence();
    OnCommandChanged(item);
}

void PR_PreferencesDlg::OnResetAllButtonClicked()
{
    // The user is asked first, because the defaults replace the keys of all categories and not
    // just the one on screen.
    if (!m_accelerators || !AskRestoreDefaults(tr("Shortcuts")))
        return;
    m_accelerators->LoadFromDefaults(m_keySequences);
    OnCommandChanged(SelectedCommand());
}

// Restoring defaults ---------------------------------------------------

QWidget* PR_PreferencesDlg::Page(int index) const
{
    return UI_TabPage(m_tabWidget, index);
}

// A page that is not in the tab widget gives a negative index and leaves the current page as it
// is.
void PR_PreferencesDlg::ShowPage(QWidget* page)
{
    const int index = UI_TabOf(m_tabWidget, page);
    if (index >= 0)
        m_tabWidget->setCurrentIndex(index);
}

bool PR_PreferencesDlg::AskRestoreDefaults(const QString& page)
{
    // Only the result 1 counts as consent; any other answer leaves the page alone.
    return UT_MessageBox(UT_MessageHandler::eWarning, UT_String(tr("Restore Defaults")),
                         UT_String(tr("Put every setting of the %1 page back to its default? The page then shows "
                                      "the defaults; OK keeps them, Cancel keeps the settings you had.")
                                       .arg(page)),
                         UT_String(tr("Restore Defaults")), UT_String(tr("Cancel")))
           == 1;
}

void PR_PreferencesDlg::OnRestoreDefaultsClicked()
{
    if (!m_tabWidget || !m_preferences)
        return;
    const int index = m_tabWidget->currentIndex();
    QWidget* page = Page(index);
    if (!page)
        return;
    // Shortcuts live in the key map and not in the preferences, so this page takes another path,
    // which asks its own question.
    if (page == Find<QWidget>("m_shortcutsPage"))
        return OnResetAllButtonClicked();
    if (!AskRestoreDefaults(m_tabWidget->tabText(index).remove(QLatin1Char('&'))))
        return;
    const std::unique_ptr<PR_Preferences> preferences = PR_Preferences::MakeDefaults();
    const std::unique_ptr<PR_PrefsGUI> gui = PR_PrefsGUI::MakeDefaults();
    const std::unique_ptr<PR_PrefsRend> rend = PR_PrefsRend::MakeDefaults();
    // The loaders read through these three members, so pointing them at default objects fills the
    // page with defaults while the running settings stay untouched until OK.
    PR_Preferences* const running = m_preferences;
    const PR_PrefsGUI* const runningGui = m_gui;
    const PR_PrefsRend* const runningRend = m_rend;
    m_preferences = preferences.get();
    m_gui = gui.get();
    m_rend = rend.get();
    if (page == Find<QWidget>("m_generalPage")) {
        // The folder field is filled from this member and not from the preferences, so it must be
        // set before the page loads.
        m_globalLibraryPath = preferences->globalTemplatePath;
        LoadGeneralPage();
    } else if (page == Find<QWidget>("m_interfacePage")) {
        LoadInterfacePage();
    } else if (page == Find<QWidget>("m_lightTablePage")) {
        LoadLightTablePage();
    } else if (page == Find<QWidget>("m_displayPage")) {
        LoadDisplayPage();
        // The slider sends no valueChanged when it is missing or already at the default, so the
        // percentage that OK will store is set here directly.
        m_memoryPercent = preferences->GetMaximumBitmapMemoryPercent();
    } else if (page == m_scenePlanningPage) {
        LoadScenePlanningPage();
    }
    // The default objects are destroyed when this method returns. Putting the pointers back first
    // keeps them from dangling and makes Accept save into the running preferences.
    m_preferences = running;
    m_gui = runningGui;
    m_rend = runningRend;
    // What this start measured is no setting: it stays.
    ShowCameraViewFrames();
}
