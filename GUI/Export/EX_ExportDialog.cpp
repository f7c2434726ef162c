/*
 * Runs the export dialog: it loads a form, fills it from the exporters' formats and the stored
 * preferences, and turns the user's choices into the fields inherited from the dialog interface.
 * The path of control for a format is OnExportFormatChange, which finds the entry, adjusts the
 * file name, has updateLaunchPad record the exporter, and ends in UpdateInterface, which decides
 * which ranges are allowed. File names arrive by browsing or typing and may in turn switch the
 * format. Accept checks the path first, then stores preferences and publishes the result. A
 * second, small dialog edits the follow-ups as bit masks.
 */
#include "GUI/Export/EX_ExportDialog.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ScenePlanning/SPO_SettingsMgr.h"
#include "GUI/Export/EX_Export.h"
#include "GUI/Export/EX_FileField.h"
#include "GUI/Export/EX_FlashSettingsDialog.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Export/EX_FlashExporter.h"
#include "Service/Export/EX_QuickTimeExporter.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Compared with FormatInfo::formatId. A web target borrows the first format with this id, and this
// one and the next are the formats for which the media library is offered.
constexpr std::uint32_t kMooV = 0x4D6F6F56;
constexpr std::uint32_t kM4V = 0x4D345620;

// The launch box's state while a format that cannot play keeps it disabled.
bool s_rememberedLaunch = false;

// Uses the dialog class as translation context although the callers include free code. The web
// targets are recognised by comparing combo text with this function's result, so the same source
// text must be used when adding an entry and when testing for it.
QString DialogTr(const char* text)
{
    return QCoreApplication::translate("EX_ExportDialog", text);
}

// Gives null when the form has no child of that name and type, which is why the callers test each
// widget before using it.
template <class T>
T* Child(QDialog* dialog, const char* name)
{
    return dialog ? dialog->findChild<T*>(QLatin1String(name)) : nullptr;
}

PR_Preferences* Preferences()
{
    return PR_Preferences::GetInstance();
}

int LoadInt(const char* key, int fallback)
{
    return Preferences()->LoadUserPref(UT_String("Export"), UT_String(key), fallback);
}

void StoreInt(const char* key, int value)
{
    Preferences()->StoreUserPref(UT_String("Export"), UT_String(key), value);
}

// Returns the settings manager only when it belongs to the given project. With no services, no
// document, no manager, or a manager of another animation set the result is null, and
// UpdateInterface then treats the playback range as unavailable.
const SPO_SettingsMgr* Settings(const CAnimationSetObj* project)
{
    QUI_AppServices* services = QUI_AppServices::Get();
    QUI_DocumentInterface* document = services ? services->GetWorkingDoc() : nullptr;
    SPO_SettingsMgr* settings = document ? document->GetSPOSettingMgr() : nullptr;
    return settings && settings->GetAnimationSet() == project ? settings : nullptr;
}

void Check(QButtonGroup* group, int id)
{
    if (QAbstractButton* button = group ? group->button(id) : nullptr)
        button->setChecked(true);
}

// A button absent from the form counts as not checked, so range rules can ask about it without a
// separate test.
bool Checked(QButtonGroup* group, int id)
{
    QAbstractButton* button = group ? group->button(id) : nullptr;
    return button && button->isChecked();
}

void Enable(QButtonGroup* group, int id, bool on)
{
    if (QAbstractButton* button = group ? group->button(id) : nullptr)
        button->setEnabled(on);
}

// A number typed in a range edit; 0 when it is none.
int Number(const QLineEdit* edit)
{
    // Decimal only. The value is dropped when the conversion fails, so empty text reads as 0,
    // which validateRange would raise to 1.
    bool ok = false;
    const int value = edit ? edit->text().toInt(&ok, 10) : 0;
    return ok ? value : 0;
}

} // namespace

EX_ExportDialog::EX_ExportDialog(const ExporterList& list, CAnimationSetObj* project, QWidget* parent)
    : UI_DialogController(nullptr, "Export Dialog")
    , EX_ExportDialogInterface(list, project)
{
    LoadDialog("forms/Export.ui", parent);
    QDialog* dialog = GetDialog();
    m_customize = Child<QPushButton>(dialog, "customize");
    m_filename = Child<QLineEdit>(dialog, "filename");
    m_format = Child<QComboBox>(dialog, "exportFormat");
    m_settings = Child<QComboBox>(dialog, "exportSettings");
    m_from = Child<QLineEdit>(dialog, "from");
    m_to = Child<QLineEdit>(dialog, "to");
    m_frameRange = Child<QRadioButton>(dialog, "frameRange");
    m_selection = Child<QRadioButton>(dialog, "selection");
    m_freeRange = Child<QRadioButton>(dialog, "freeRange");
    m_postOps = Child<QPushButton>(dialog, "postExportOps");
    m_launch = Child<QCheckBox>(dialog, "_launchPlayer");
    m_panning = Child<QCheckBox>(dialog, "panningVideo");
    // The field takes a typed path as well as Browse's.
    if (m_filename)
        connect(m_filename, &QLineEdit::editingFinished, this, &EX_ExportDialog::filenameTyped);
    if (m_settings) {
        // The second argument is the item's data, not its index: "Custom" sits at index 1 but
        // carries 2. OnCustomize looks it up with findData(2) and Accept compares the data with 2,
        // so these numbers must stay in step.
        m_settings->addItem(DialogTr("Default"), 0);
        m_settings->addItem(DialogTr("Custom"), 2);
    }
    m_rangeGroup = new QButtonGroup(this);
    m_typeGroup = new QButtonGroup(this);
    const char* const ranges[] = {"all", "frameRange", "selection", "freeRange", "allWithTransitions"};
    // The button's id is its position in the array, and UpdateInterface addresses the buttons by
    // the interface's range constants. Reordering the names without the constants would make the
    // rules act on the wrong buttons.
    for (int id = 0; id < 5; ++id)
        if (auto* button = Child<QRadioButton>(dialog, ranges[id]))
            m_rangeGroup->addButton(button, id);
    const char* const types[] = {"fullMovie", "spCurrentScene", "dmCurrentScene"};
    for (int id = 0; id < 3; ++id)
        if (auto* button = Child<QRadioButton>(dialog, types[id]))
            m_typeGroup->addButton(button, id);
    const bool templateScene = project && project->IsCurrDSaTemplate();
    // A template scene has no full-movie choice. The button is only hidden, so the stored type is
    // also corrected from 0 to 1 further down.
    if (templateScene) {
        if (auto* button = Child<QRadioButton>(dialog, "fullMovie"))
            button->hide();
        if (auto* button = Child<QRadioButton>(dialog, "spCurrentScene"))
            button->setText(DialogTr("Timeline"));
        if (auto* button = Child<QRadioButton>(dialog, "dmCurrentScene"))
            button->setText(DialogTr("Exposure Sheet"));
    }

    if (auto* browse = Child<QPushButton>(dialog, "browse"))
        connect(browse, &QPushButton::clicked, this, &EX_ExportDialog::OnBrowse);
    // The activated signal comes from the user's choice, not from setCurrentIndex. Code that
    // selects a format itself must therefore call OnExportFormatChange afterwards, as this
    // constructor and FollowFileKind do.
    if (m_format)
        connect(m_format, qOverload<int>(&QComboBox::activated), this, &EX_ExportDialog::OnExportFormatChange);
    if (m_settings)
        connect(m_settings, qOverload<int>(&QComboBox::activated), this, &EX_ExportDialog::OnExportSettingsChange);
    // idClicked is not sent for setChecked, so UpdateInterface can move the checks in both groups
    // without calling itself again.
    connect(m_typeGroup, &QButtonGroup::idClicked, this, &EX_ExportDialog::UpdateInterface);
    connect(m_rangeGroup, &QButtonGroup::idClicked, this, &EX_ExportDialog::UpdateInterface);
    if (m_from)
        connect(m_from, &QLineEdit::editingFinished, this, &EX_ExportDialog::rangeFromChanged);
    if (m_to)
        connect(m_to, &QLineEdit::editingFinished, this, &EX_ExportDialog::rangeToChanged);
    if (m_customize)
        connect(m_customize, &QPushButton::clicked, this, &EX_ExportDialog::OnCustomize);
    if (m_postOps)
        connect(m_postOps, &QPushButton::clicked, this, &EX_ExportDialog::OnPostExportOpsClicked);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));

    if (m_format) {
        // The visible name is the key by which FindFormat gets back to the entry. If two formats
        // had the same name, the first in the list would be found for both.
        for (const ExporterFormats& entry : exporters)
            for (const EX_ExporterBase::FormatInfo& info : entry.second)
                if (info.offeredInDialog)
                    m_format->addItem(info.name.ToQString());
        m_format->addItem(DialogTr("YouTube"));
        m_format->addItem(DialogTr("Facebook"));
    }

    PL_FileSpec path(Preferences()->LoadUserPref(UT_String("Export"), UT_String("UserPath"), UT_String()));
    // With no usable stored path the file becomes "output" in the Movies folder. It has no
    // extension yet; OnExportFormatChange adds the one of the chosen format.
    if (!path.IsValid()) {
        path.IFileSpec(PL_FileSpec::MoviesFolder);
        path.Add(UT_String("output"));
    }
    // Must be set before OnExportFormatChange runs below, since that call changes the extension,
    // may replace the file for a web target, and shows the result in the field.
    fileSpec = path;
    if (m_format) {
        const QString stored =
            Preferences()->LoadUserPref(UT_String("Export"), UT_String("Format"), UT_String()).ToQString();
        // A stored name that is not in the combo gives -1 and falls back to the first entry. The
        // combo is never empty here, because the two web targets have been added.
        const int index = m_format->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
        m_format->setCurrentIndex(index >= 0 ? index : 0);
        OnExportFormatChange(m_format->currentIndex());
    }
    const int settingsIndex = Preferences()->LoadUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), 0);
    // Relies on m_webTarget, which OnExportFormatChange has just set. A stored 2 selects index 1,
    // "Custom", but a web target stays on "Default".
    if (m_settings)
        m_settings->setCurrentIndex(settingsIndex != 0 && !m_webTarget ? 1 : 0);
    int type = LoadInt("type", templateScene ? 1 : 0);
    if (type == 0 && templateScene)
        type = 1;
    Check(m_typeGroup, type);
    // Kept in a variable because UpdateInterface may later move the check to another range, while
    // the test below needs what was stored.
    const int storedRange = LoadInt("range", 0);
    Check(m_rangeGroup, storedRange);
    launchPlayer = LoadInt("launchPlayer", 1) != 0;
    if (m_panning)
        m_panning->setChecked(LoadInt("panningVideo", 0) != 0);
    // The page choice belongs to the format it was made for.
    m_exportHTML = LoadInt("exportHTML", 0) != 0;
    // The combo may have fallen back to its first entry, so its text is compared with the stored
    // name before the page choice is taken over.
    if (m_format && m_format->currentText()
                        == Preferences()->LoadUserPref(UT_String("Export"), UT_String("Format"), UT_String()).ToQString())
        m_pageFormat = m_format->currentText();
    else
        m_exportHTML = false;
    m_exportToMediaLibrary = LoadInt("exportITunes", 0) != 0;
    initRange();
    // The frames typed for an earlier export come back only with the
    // frame-range choice; otherwise the fields show this scene's.
    if (storedRange == eFrameRange) {
        rangeFrom = LoadInt("start", rangeFrom);
        rangeTo = LoadInt("end", rangeTo);
    }
    // Clips remembered frames to the present scene. With a last frame of 120, a stored 10 to 500
    // becomes 10 to 120, and a stored 200 to 500 becomes 120 to 120.
    validateRange();

    // Comes after OnExportFormatChange, which sets m_canLaunch and may have altered the tick, so
    // the stored wish has the last word where playing is possible.
    if (m_launch)
        m_launch->setChecked(launchPlayer && !m_webTarget && m_canLaunch);
    UpdateInterface();
}

EX_ExportDialog::~EX_ExportDialog() = default;

bool EX_ExportDialog::Execute()
{
    return Exec() == 1;
}

void EX_ExportDialog::Show()
{
    UI_DialogController::Show();
}

void EX_ExportDialog::SetResult(int result)
{
    UI_DialogController::SetResult(result);
}

int EX_ExportDialog::GetResult()
{
    return Result();
}

bool EX_ExportDialog::IsHidden()
{
    return !IsVisible();
}

// Never negative, and 0 without a project or a current scene; the callers add 1, so the smallest
// range is frame 1 to 1.
int EX_ExportDialog::LastVisibleFrame() const
{
    const CDopeSheetObj* scene = animationSet ? animationSet->GetCurrentDopeSheet() : nullptr;
    return scene ? std::max(scene->GetNumberOfVisibleFrames(), 0) : 0;
}

void EX_ExportDialog::WriteRange()
{
    if (m_from) {
        // Signals are held back so that text written by the program is not announced as a change
        // of the field.
        const QSignalBlocker block(m_from);
        m_from->setText(QString::asprintf("%i", rangeFrom));
    }
    if (m_to) {
        const QSignalBlocker block(m_to);
        m_to->setText(QString::asprintf("%i", rangeTo));
    }
}

void EX_ExportDialog::initRange()
{
    const int last = LastVisibleFrame() + 1;
    // The edits own their validators, being their parents. The accepted numbers start at 1, in
    // line with the 1 added to the playback limits below.
    for (QLineEdit* edit : {m_from, m_to})
        if (edit)
            edit->setValidator(new QIntValidator(1, last, edit));
    rangeFrom = PlaybackStart() + 1;
    rangeTo = PlaybackEnd() + 1;
    WriteRange();
}

void EX_ExportDialog::validateRange()
{
    // A negative end means the last frame, whereas an end of 0 is raised to 1. The end is settled
    // before the start is compared with it, so the start gives way: with an end of 50, typing 80
    // as the start yields 50 to 50. The fields are rewritten in each case and show the corrected
    // numbers.
    const int last = LastVisibleFrame() + 1;
    if (rangeTo > last || rangeTo < 0)
        rangeTo = last;
    rangeFrom = std::max(rangeFrom, 1);
    rangeTo = std::max(rangeTo, 1);
    if (rangeFrom > rangeTo)
        rangeFrom = rangeTo;
    WriteRange();
}

void EX_ExportDialog::rangeFromChanged()
{
    rangeFrom = Number(m_from);
    validateRange();
}

void EX_ExportDialog::rangeToChanged()
{
    rangeTo = Number(m_to);
    validateRange();
}

// For a web target the combo text names no exporter format, so the id decides instead. The result
// points into the exporter list and is good only while that list is unchanged. Without a match it
// is null and `owner` is left as it was.
const EX_ExporterBase::FormatInfo* EX_ExportDialog::FindFormat(UT_SharedPtr<EX_ExporterBase>* owner) const
{
    const QString text = m_format ? m_format->currentText() : QString();
    for (const ExporterFormats& entry : exporters)
        for (const EX_ExporterBase::FormatInfo& info : entry.second) {
            const bool match = m_webTarget ? info.formatId == kMooV : info.name.ToQString() == text;
            if (match) {
                if (owner)
                    *owner = entry.first;
                return &info;
            }
        }
    return nullptr;
}

void EX_ExportDialog::setExporter(bool& canLaunch)
{
    UT_SharedPtr<EX_ExporterBase> owner;
    const EX_ExporterBase::FormatInfo* info = FindFormat(&owner);
    // Without a match the exporter and format recorded earlier stay in place; only the launch
    // answer is reset.
    if (!info) {
        canLaunch = false;
        return;
    }
    exporter = owner;
    format = info->formatId;
    canLaunch = info->canLaunchPlayer;
}

void EX_ExportDialog::OnExportFormatChange(int)
{
    const QString text = m_format ? m_format->currentText() : QString();
    // Set before FindFormat is called, because that method chooses its way of matching by this
    // flag.
    m_webTarget = text == DialogTr("YouTube") || text == DialogTr("Facebook");
    if (m_webTarget) {
        if (m_launch)
            m_launch->setChecked(false);
        if (m_settings)
            m_settings->setCurrentIndex(0);
    }
    // Switched off first and on again only at the end, when a page or the media library is
    // possible. The early return for a format that is not found thus leaves it off.
    if (m_postOps)
        m_postOps->setEnabled(false);
    // A page ticked for one format is not written by another.
    if (text != m_pageFormat)
        m_exportHTML = false;
    // A format not found offers no follow-up.
    m_htmlEnabled = false;
    m_movieFormat = false;
    UT_SharedPtr<EX_ExporterBase> owner;
    const EX_ExporterBase::FormatInfo* info = FindFormat(&owner);
    // Only formats whose own settings dialog exists can be customised.
    const bool customisable = !m_webTarget && info && info->hasSettingsDialog;
    if (m_settings)
        m_settings->setEnabled(!m_webTarget);
    if (m_customize)
        m_customize->setEnabled(customisable);
    if (!info)
        return;
    // A movie made for a service gets a name of its own, never one an
    // earlier export wrote; another format brings back the file it had.
    if (m_webTarget && m_proposedFor != text) {
        // Only the first step to a web target saves the file. From clip.mov to YouTube, then
        // Facebook, then QuickTime, clip.mov is saved once, two upload names are proposed in turn,
        // and clip.mov returns. Saving at each step would bring back the YouTube name.
        if (m_proposedFor.isEmpty())
            m_beforeWebTarget = fileSpec;
        m_proposedFor = text;
        fileSpec = FreshUploadFile(text, info->extension);
    } else if (!m_webTarget && !m_proposedFor.isEmpty()) {
        m_proposedFor.clear();
        if (m_beforeWebTarget.IsValid())
            fileSpec = m_beforeWebTarget;
    }
    // Follows the exchange of the file above, so a restored name also gets the ending of the
    // format now chosen.
    fileSpec.SetExtension(info->extension);
    // Records the exporter through setExporter. It has to precede UpdateInterface, which asks that
    // exporter whether it supports transitions.
    updateLaunchPad();
    SetUserPath();
    m_movieFormat = !m_webTarget && (info->formatId == kMooV || info->formatId == kM4V);
    // Only a movie pans: the movie exporter's formats but its image sequence.
    if (m_panning)
        m_panning->setEnabled(dynamic_cast<EX_QuickTimeExporter*>(owner.get())
                              && info->formatId != EX_QuickTimeExporter::kGraphicsFormat);
    // A page exists only for the two kinds of movie a browser embeds.
    m_htmlEnabled = !m_webTarget && (info->extension == UT_String("mov") || info->extension == UT_String("swf"));
    if ((m_movieFormat || m_htmlEnabled) && m_postOps)
        m_postOps->setEnabled(true);
    UpdateInterface();
}

PL_FileSpec EX_ExportDialog::FreshUploadFile(const QString& service, const UT_String& extension) const
{
    QString folder = QFileInfo(fileSpec.GetFilePath().ToQString()).absolutePath();
    // The folder of the present file is used only if it exists; a name typed for a folder still to
    // be created leads to the Movies folder.
    if (!fileSpec.IsValid() || !QFileInfo(folder).isDir()) {
        PL_FileSpec movies;
        movies.IFileSpec(PL_FileSpec::MoviesFolder);
        folder = movies.GetFilePath().ToQString();
    }
    QString base;
    QUI_AppServices* services = QUI_AppServices::Get();
    if (QUI_DocumentInterface* document = services ? services->GetWorkingDoc() : nullptr)
        base = document->GetWorkingFolder().GetName(false).ToQString();
    if (base.isEmpty())
        base = DialogTr("movie");
    // Both placeholders are filled in one call, so a project name that itself contains "%2" is not
    // replaced by the service's name.
    base = DialogTr("%1 for %2").arg(base, service);
    const QString suffix = QLatin1Char('.') + extension.ToQString();
    QString name = base + suffix;
    // The first candidate has no number, and counting starts at 2: if "Film for YouTube.mov"
    // exists, "Film for YouTube 2.mov" is tried next. The upper bound ends the search at 9999. The
    // number is put into its own small string, which leaves percent signs in the base alone.
    for (int n = 2; QFileInfo::exists(QDir(folder).filePath(name)) && n < 10000; ++n)
        name = base + QStringLiteral(" %1").arg(n) + suffix;
    return PL_FileSpec(UT_String(QDir(folder).filePath(name)));
}

void EX_ExportDialog::OnExportSettingsChange(int)
{
    updateLaunchPad();
}

void EX_ExportDialog::updateLaunchPad()
{
    if (m_webTarget) {
        m_canLaunch = false;
        if (m_launch) {
            m_launch->setEnabled(false);
            m_launch->setChecked(false);
        }
        // Still needed for its other effect, recording the exporter and format. It writes
        // m_canLaunch too, which is why the flag is cleared again afterwards: a web target does
        // not offer playing.
        setExporter(m_canLaunch);
        m_canLaunch = false;
        return;
    }
    setExporter(m_canLaunch);
    if (!m_launch)
        return;
    // The box's enabled state tells whether playability has changed, so the tick is saved or
    // restored only at a change. Ticked under a playable format, the box is remembered as true,
    // then disabled and cleared; the next playable format ticks it again. Between two playable
    // formats the user's tick is untouched.
    if (m_canLaunch && !m_launch->isEnabled()) {
        m_launch->setEnabled(true);
        m_launch->setChecked(s_rememberedLaunch);
    } else if (!m_canLaunch && m_launch->isEnabled()) {
        // Must be read before the tick is cleared below. The variable is shared by all dialogs of
        // the running program.
        s_rememberedLaunch = m_launch->isChecked();
        m_launch->setEnabled(false);
    }
    if (!m_canLaunch)
        m_launch->setChecked(false);
}

void EX_ExportDialog::UpdateInterface()
{
    // Brings the ranges in line with the chosen type. Disabling a radio button does not uncheck
    // it, so each rule that disables one also moves the check elsewhere.
    const int type = m_typeGroup->checkedId();
    m_restricted = false;
    if (type == eScenePlanning) {
        const SPO_SettingsMgr* settings = Settings(animationSet);
        // The playback range needs both a settings manager for this project and its free playback
        // range; a cell selection has no meaning for this type.
        m_restricted = !(settings && settings->IsPlaybackFreeRange());
        Enable(m_rangeGroup, eSelection, false);
        Enable(m_rangeGroup, ePlaybackRange, !m_restricted);
        if (Checked(m_rangeGroup, eSelection))
            Check(m_rangeGroup, ePlaybackRange);
    } else if (type == eExposureSheet) {
        const AS_CellIterator& cells = AS_GlobalCellIteratorObservable::GetInstance();
        // A selection counts only from two cells on. With one cell or none, the sheet's selection
        // range is not offered.
        m_restricted = cells.IsEmptySelection() || cells.IsOneCellSelection();
        Enable(m_rangeGroup, eSelection, !m_restricted);
        Enable(m_rangeGroup, ePlaybackRange, false);
        // Carries the user's partial range over from scene planning. If the selection is
        // restricted, the check goes on to all frames in the later test, so this step may name a
        // disabled button for a moment.
        if (Checked(m_rangeGroup, ePlaybackRange))
            Check(m_rangeGroup, eSelection);
    }
    if (type == eScenePlanning || type == eExposureSheet) {
        if (Checked(m_rangeGroup, eAllWithTransitions))
            Check(m_rangeGroup, eAllFrames);
        Enable(m_rangeGroup, eAllWithTransitions, false);
    } else {
        // With no exporter recorded yet, transitions are assumed to be available.
        const bool transitions = !exporter.get() || exporter->supportsTransitions();
        Enable(m_rangeGroup, eAllWithTransitions, transitions);
        if (!transitions && Checked(m_rangeGroup, eAllWithTransitions))
            Check(m_rangeGroup, eAllFrames);
        const int range = m_rangeGroup->checkedId();
        // A full movie knows only whole ranges. A check left on a selection, playback or frame
        // range moves to all frames, with transitions where the exporter supports them.
        if (range != eAllFrames && range != eAllWithTransitions)
            Check(m_rangeGroup, transitions ? eAllWithTransitions : eAllFrames);
        Enable(m_rangeGroup, ePlaybackRange, false);
        Enable(m_rangeGroup, eSelection, false);
    }
    // Runs after the type rules, since these may just have checked one of the two ranges that
    // m_restricted rules out.
    if (m_restricted && (Checked(m_rangeGroup, eSelection) || Checked(m_rangeGroup, ePlaybackRange)))
        Check(m_rangeGroup, eAllFrames);
    Enable(m_rangeGroup, eFrameRange, type == eScenePlanning || type == eExposureSheet);
    const bool editable = Checked(m_rangeGroup, eFrameRange);
    if (m_from)
        m_from->setEnabled(editable);
    if (m_to)
        m_to->setEnabled(editable);
}

void EX_ExportDialog::OnBrowse()
{
    const UT_String chosen = EX_Export::AskSaveFileName(fileSpec, UT_String(DialogTr("Save As")));
    // An empty answer leaves the file and format as they were.
    if (chosen.empty())
        return;
    fileSpec = PL_FileSpec(chosen);
    FollowFileKind();
    // FollowFileKind refreshes the field only when it switches the format, so the field is written
    // here for the other case.
    SetUserPath();
}

void EX_ExportDialog::FollowFileKind()
{
    // A name with another format's ending ("clip.avi" while QuickTime is
    // chosen) says which file the user wants: that format is chosen, where
    // one kind of movie used to be written under another's name. A web
    // target keeps its own format.
    if (!m_format || m_webTarget || !fileSpec.IsValid())
        return;
    // Only the part after the last dot counts: "clip.v2.avi" gives "avi".
    const QString suffix = QFileInfo(fileSpec.GetFilePath().ToQString()).suffix();
    // The current format is asked first. Where several formats share an extension, the chosen one
    // is kept instead of jumping to the first in the list.
    const EX_ExporterBase::FormatInfo* current = FindFormat(nullptr);
    if (suffix.isEmpty() || (current && suffix.compare(current->extension.ToQString(), Qt::CaseInsensitive) == 0))
        return;
    for (const ExporterFormats& entry : exporters)
        for (const EX_ExporterBase::FormatInfo& info : entry.second) {
            // Formats that the combo does not offer are passed over. If no entry fits, the loops
            // end and the name keeps its ending along with the chosen format.
            if (!info.offeredInDialog || suffix.compare(info.extension.ToQString(), Qt::CaseInsensitive) != 0)
                continue;
            const int index = m_format->findText(info.name.ToQString(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index < 0)
                continue;
            m_format->setCurrentIndex(index);
            OnExportFormatChange(index);
            return;
        }
}

void EX_ExportDialog::SetUserPath()
{
    if (m_filename)
        m_filename->setText(EX_FileField::Text(fileSpec));
}

void EX_ExportDialog::filenameTyped()
{
    // Finishing an edit does not mean that the text changed, and Accept calls this as well.
    // Unchanged text must not be parsed again or cause a format switch.
    if (!m_filename || m_filename->text() == EX_FileField::Text(fileSpec))
        return;
    fileSpec = EX_FileField::Parse(m_filename->text(), fileSpec);
    FollowFileKind();
    SetUserPath();
}

// Works in the opposite direction to filenameTyped: the field is rewritten from the stored file,
// and its text is not read.
void EX_ExportDialog::filenameChanged()
{
    SetUserPath();
}

void EX_ExportDialog::OnCustomize()
{
    // The choices are copied to the inherited fields before GetIterator, which receives nothing
    // but the iterator to fill. The launch answer is not needed here.
    bool canLaunch = false;
    setExporter(canLaunch);
    exporterSettings = m_settings ? m_settings->currentData().toInt() : 0;
    exportType = m_typeGroup->checkedId();
    rangeKind = m_rangeGroup->checkedId();
    rangeFrom = Number(m_from);
    rangeTo = Number(m_to);
    AS_SceneExportIterator frames;
    GetIterator(frames);
    if (auto* movie = dynamic_cast<EX_QuickTimeExporter*>(exporter.get())) {
        QDialog* window = GetDialog();
        // Hidden while the movie exporter shows its settings, and shown again after the try block.
        // Catching everything makes sure that an exception cannot leave the dialog hidden;
        // `accepted` then stays false and nothing is changed.
        if (window)
            window->hide();
        bool accepted = false;
        try {
            accepted = movie->configureExport(format, fileSpec, frames, nullptr, 2, 0);
        } catch (...) {
            UT_WarningMessage(UT_String(DialogTr("Unknown error.\n[E1236]")));
        }
        if (accepted && m_settings)
            m_settings->setCurrentIndex(m_settings->findData(2));
        // The pictures of a sequence are named after the kind now chosen.
        if (accepted && format == EX_QuickTimeExporter::kGraphicsFormat && fileSpec.IsValid()) {
            fileSpec.SetExtension(EX_QuickTimeExporter::ImageSequenceExtension());
            SetUserPath();
        }
        if (window)
            window->show();
        return;
    }
    auto* swf = dynamic_cast<EX_FlashExporter*>(exporter.get());
    if (!swf)
        return;
    EX_FlashSettingsDialog settingsDialog(GetDialog());
    // Accepted options are saved; "Custom" then exports with them.
    if (!swf->PrepareExport(format, fileSpec, frames, nullptr, 2, &settingsDialog, 0, EX_ExporterBase::eDefaultVideo))
        return;
    if (m_settings)
        m_settings->setCurrentIndex(m_settings->findData(2));
    updateLaunchPad();
}

void EX_ExportDialog::OnPostExportOpsClicked()
{
    // Builds the two masks from separate sources: what the format permits and what the user wants.
    // A playable movie format with a page gives 1 + 2 + 8 = 11 as the enabled mask.
    const int enabled = (m_htmlEnabled ? EX_ExportPostOperations::eHTML : 0)
                        | (m_movieFormat ? EX_ExportPostOperations::eMediaLibrary : 0)
                        | (m_canLaunch ? EX_ExportPostOperations::ePlay : 0);
    const int checked = (m_exportHTML ? EX_ExportPostOperations::eHTML : 0)
                        | (m_exportToMediaLibrary ? EX_ExportPostOperations::eMediaLibrary : 0)
                        | (launchPlayer ? EX_ExportPostOperations::ePlay : 0);
    EX_ExportPostOperations operations(enabled, checked, GetDialog());
    if (operations.Exec() != 1)
        return;
    m_exportHTML = (operations.GetChecked() & EX_ExportPostOperations::eHTML) != 0;
    // Ties the page choice to this format; OnExportFormatChange drops it once another format is
    // selected.
    m_pageFormat = m_format ? m_format->currentText() : QString();
    m_exportToMediaLibrary = (operations.GetChecked() & EX_ExportPostOperations::eMediaLibrary) != 0;
}

void EX_ExportDialog::Accept()
{
    InsureFocusLoss();
    // Takes over a path that is still only in the field when OK is pressed. This may also switch
    // the format, so it comes before anything reads the format.
    filenameTyped();
    const QString path = fileSpec.GetFilePath().ToQString();
    const QFileInfo file(path);
    // Tried only for a valid name that is not itself a folder; other names go on to the warning
    // below. Each of these returns keeps the dialog open and comes before the first preference is
    // stored.
    if (fileSpec.IsValid() && !file.isDir() && !EX_FileField::EnsureFolder(fileSpec))
        return;
    // Created after EnsureFolder, so that it describes the folder as that call left it.
    const QFileInfo folder(QDir::cleanPath(file.absolutePath()));
    if (!fileSpec.IsValid() || file.isDir() || !folder.exists() || !folder.isDir()) {
        UT_WarningMessage(UT_String(DialogTr("Invalid File Name parameter.\n[E1099]")));
        return;
    }
    // Rebuilt from zero with one bit for each follow-up. A web target clears m_movieFormat, so the
    // media library bit and an upload bit are not set together.
    postExportationOp = 0;
    if (m_movieFormat && m_exportToMediaLibrary)
        postExportationOp |= EX_ExporterBase::eMediaLibrary;
    const QString text = m_format ? m_format->currentText() : QString();
    if (text == DialogTr("Facebook"))
        postExportationOp |= EX_ExporterBase::eSocialVideoUpload;
    else if (text == DialogTr("YouTube"))
        postExportationOp |= EX_ExporterBase::eVideoSharingUpload;

    Preferences()->StoreUserPref(UT_String("Export"), UT_String("UserPath"), fileSpec.GetFilePath());
    bool canLaunch = false;
    setExporter(canLaunch);
    if (m_webTarget)
        canLaunch = false;
    Preferences()->StoreUserPref(UT_String("Export"), UT_String("Format"), UT_String(text));
    const bool custom = m_settings && m_settings->currentData().toInt() == 2;
    // The preference holds 0 or 2, of which the constructor only tests whether it is zero, while
    // exporterSettings gets 0 or 1.
    Preferences()->StoreUserPref(UT_String("ExportSettingsIndex"), UT_String("index"), custom ? 2 : 0);
    exporterSettings = custom ? 1 : 0;

    exportType = m_typeGroup->checkedId();
    rangeKind = m_rangeGroup->checkedId();
    StoreInt("type", exportType);
    StoreInt("range", rangeKind);
    rangeFrom = Number(m_from);
    rangeTo = Number(m_to);
    StoreInt("start", rangeFrom);
    StoreInt("end", rangeTo);
    const bool launch = m_launch && m_launch->isChecked();
    StoreInt("launchPlayer", launch ? 1 : 0);
    // The stored preference is the tick itself; the field passed on also requires that the format
    // can be played.
    launchPlayer = launch && canLaunch;
    StoreInt("exportHTML", m_exportHTML ? 1 : 0);
    StoreInt("exportITunes", m_exportToMediaLibrary ? 1 : 0);
    // The choice is remembered for the next dialog, but only a format whose
    // page box is offered writes a page.
    writeWebPage = m_exportHTML && m_htmlEnabled;
    if (m_panning)
        StoreInt("panningVideo", m_panning->isChecked() ? 1 : 0);
    // A disabled box can still be ticked. The preference above keeps that tick for later, but this
    // export pans only if the box is enabled too.
    videoType = m_panning && m_panning->isEnabled() && m_panning->isChecked() ? EX_ExporterBase::ePanningVideo
                                                                              : EX_ExporterBase::eDefaultVideo;
    // Comes last, when the inherited fields are complete for whoever reads them after the dialog
    // is accepted.
    UI_DialogController::Accept();
}

EX_ExportPostOperations::EX_ExportPostOperations(EnabledControlls enabled, CheckedControlls checked, QWidget* parent)
    : UI_DialogController(nullptr, "Export Post Operations")
    , m_enabled(enabled)
    , m_checked(checked)
{
    LoadDialog("forms/ExportPostOperations.ui", parent);
    QDialog* dialog = GetDialog();
    m_play = Child<QCheckBox>(dialog, "launchPlayer");
    m_html = Child<QCheckBox>(dialog, "exportHTML");
    m_mediaLibrary = Child<QCheckBox>(dialog, "iTunes");
    // Hidden but still part of the loops, so its bit is carried in both masks.
    if (m_play)
        m_play->hide();
    const std::pair<QCheckBox*, int> boxes[] = {{m_play, ePlay}, {m_html, eHTML}, {m_mediaLibrary, eMediaLibrary}};
    for (const auto& [box, bit] : boxes) {
        if (!box)
            continue;
        // A disabled box is not given the wanted state and keeps the one from the form.
        box->setEnabled((enabled & bit) != 0);
        if (box->isEnabled())
            box->setChecked((checked & bit) != 0);
    }
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    if (dialog)
        dialog->resize(dialog->minimumSizeHint());
}

EX_ExportPostOperations::~EX_ExportPostOperations() = default;

void EX_ExportPostOperations::Accept()
{
    // The masks are rebuilt from the boxes only on acceptance. Until then the getters return the
    // values passed to the constructor.
    m_enabled = 0;
    m_checked = 0;
    const std::pair<QCheckBox*, int> boxes[] = {{m_play, ePlay}, {m_html, eHTML}, {m_mediaLibrary, eMediaLibrary}};
    for (const auto& [box, bit] : boxes) {
        if (!box)
            continue;
        if (box->isEnabled())
            m_enabled |= bit;
        if (box->isChecked())
            m_checked |= bit;
    }
    UI_DialogController::Accept();
}
