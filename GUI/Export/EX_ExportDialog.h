#pragma once

// EX_ExportDialog: where the user chooses how to export: the file, the
// format (every format the exporters offer in the dialog, then the two web
// targets), default or custom settings, what and which frames to export,
// whether to play the result and the follow-ups (web page, media library).
// Every choice is remembered in the preferences ("Export",
// "ExportSettingsIndex"/"index") for the next dialog.

#include "GUI/Export/EX_ExportDialogInterface.h"
#include "GUI/Widgets/UI_DialogController.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class EX_ExportDialog : public UI_DialogController, public EX_ExportDialogInterface
{
    Q_OBJECT

public:
    EX_ExportDialog(const ExporterList& exporters, CAnimationSetObj* project, QWidget* parent);
    ~EX_ExportDialog() override;

    bool Execute() override;
    void Show() override;
    void SetResult(int result) override;
    int GetResult() override;
    bool IsHidden() override;
    void initRange() override;
    void validateRange() override;

    // Finds the chosen format, records its exporter and format; `canLaunch`
    // gets whether its result can be played (false without a match).
    void setExporter(bool& canLaunch);
    void updateLaunchPad();
    void SetUserPath();
    // Chooses the format the file name's ending names, if another.
    void FollowFileKind();

    bool IsWebTarget() const { return m_webTarget; }
    bool IsMovieFormat() const { return m_movieFormat; }
    bool ExportsHTML() const { return m_exportHTML; }
    bool ExportsToMediaLibrary() const { return m_exportToMediaLibrary; }

public slots:
    void OnBrowse();
    void OnExportFormatChange(int index);
    void OnExportSettingsChange(int index);
    void UpdateInterface();
    void rangeFromChanged();
    void rangeToChanged();
    void filenameChanged();
    // The path the user typed in the field becomes the output file.
    void filenameTyped();
    void Accept() override;
    void OnCustomize();
    void OnPostExportOpsClicked();

private:
    // The format the combo names: for a web target the first 'MooV'.
    const EX_ExporterBase::FormatInfo* FindFormat(UT_SharedPtr<EX_ExporterBase>* owner) const;
    int LastVisibleFrame() const;
    void WriteRange();
    // A name in the output's folder (else the Movies folder) that no file
    // has: "<project> for YouTube.mov", then " 2", " 3"...
    PL_FileSpec FreshUploadFile(const QString& service, const UT_String& extension) const;

    bool m_restricted = false;
    bool m_exportHTML = false;
    // The format whose follow-ups chose the page.
    QString m_pageFormat;
    bool m_exportToMediaLibrary = false;
    bool m_canLaunch = true;
    bool m_htmlEnabled = false;
    bool m_movieFormat = false;
    bool m_webTarget = false;
    // The web target the name was proposed for, and the file chosen before
    // a web target (it comes back with another format).
    QString m_proposedFor;
    PL_FileSpec m_beforeWebTarget;
    QPushButton* m_customize = nullptr;
    // A panning video in place of the frames in time (movie formats only).
    QCheckBox* m_panning = nullptr;
    QLineEdit* m_filename = nullptr;
    QComboBox* m_format = nullptr;
    QComboBox* m_settings = nullptr;
    QButtonGroup* m_typeGroup = nullptr;
    QButtonGroup* m_rangeGroup = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QRadioButton* m_frameRange = nullptr;
    QRadioButton* m_selection = nullptr;
    QRadioButton* m_freeRange = nullptr;
    QPushButton* m_postOps = nullptr;
    QCheckBox* m_launch = nullptr;
};

// The follow-ups of an export: the web page (1), the media library (2) and
// playing the result (8, kept hidden).
class EX_ExportPostOperations : public UI_DialogController
{
    Q_OBJECT

public:
    using EnabledControlls = int;
    using CheckedControlls = int;
    enum
    {
        eHTML = 1,
        eMediaLibrary = 2,
        ePlay = 8,
    };

    EX_ExportPostOperations(EnabledControlls enabled, CheckedControlls checked, QWidget* parent);
    ~EX_ExportPostOperations() override;

    EnabledControlls GetEnabled() const { return m_enabled; }
    CheckedControlls GetChecked() const { return m_checked; }

public slots:
    void Accept() override;

private:
    EnabledControlls m_enabled;
    CheckedControlls m_checked;
    QCheckBox* m_play = nullptr;
    QCheckBox* m_html = nullptr;
    QCheckBox* m_mediaLibrary = nullptr;
};
