#include "GUI/Export/EX_ExportSnapshotDlg.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Export/EX_Export.h"
#include "GUI/Export/EX_FileField.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Export/EX_SnapshotExporter.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

QString SnapTr(const char* text)
{
    return QCoreApplication::translate("EX_ExportSnapshotDlg", text);
}

} // namespace

EX_ExportSnapshotDlg::EX_ExportSnapshotDlg(EX_SnapshotExporter* exporter, CAnimationSetObj* project, QWidget* parent,
                                           bool jpeg)
    : UI_DialogController(nullptr, "Snapshot Dialog")
    , m_project(project)
    , m_exporter(exporter)
    , m_jpeg(jpeg)
    , m_section(jpeg ? "ExportJpeg" : "ExportSnapshot")
{
    LoadDialog("forms/ExportSnapshotDlg.ui", parent);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint);
    auto* browse = dialog->findChild<QPushButton*>(QStringLiteral("browse"));
    m_customize = dialog->findChild<QPushButton*>(QStringLiteral("customize"));
    m_filename = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    m_allFrames = dialog->findChild<QCheckBox*>(QStringLiteral("allFrames_Checkbox"));
    if (m_filename)
        connect(m_filename, &QLineEdit::editingFinished, this, &EX_ExportSnapshotDlg::filenameTyped);
    if (browse)
        connect(browse, &QPushButton::clicked, this, &EX_ExportSnapshotDlg::OnBrowse);
    if (m_customize)
        connect(m_customize, &QPushButton::clicked, this, &EX_ExportSnapshotDlg::OnCustomize);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    if (m_jpeg) {
        dialog->setWindowTitle(SnapTr("Export as JPEG"));
        if (m_customize)
            m_customize->hide();
    }
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    if (m_allFrames)
        m_allFrames->setChecked(preferences->LoadUserPref(m_section, UT_String("AllFrames"), 0) != 0);
    const UT_String stored = preferences->LoadUserPref(m_section, UT_String("UserPath"), UT_String("output"));
    if (!stored.empty() && QFileInfo(stored.ToQString()).isAbsolute()) {
        m_outputFile = PL_FileSpec(stored);
    } else {
        m_outputFile.IFileSpec(PL_FileSpec::MoviesFolder);
        m_outputFile.Add(UT_String("output"));
    }
    if (m_jpeg)
        m_outputFile.SetExtension(UT_String("jpg"));
    SetUserPath();
}

EX_ExportSnapshotDlg::~EX_ExportSnapshotDlg() = default;

bool EX_ExportSnapshotDlg::GetExportAllFrames() const
{
    return m_allFrames && m_allFrames->isChecked();
}

void EX_ExportSnapshotDlg::GetIterator(AS_SceneExportIterator& frames) const
{
    const int frame = std::max(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(), 0) + 1;
    frames.InitIterator(m_project, true, frame, frame);
}

void EX_ExportSnapshotDlg::SetUserPath()
{
    if (m_filename)
        m_filename->setText(EX_FileField::Text(m_outputFile));
}

void EX_ExportSnapshotDlg::filenameTyped()
{
    if (!m_filename || m_filename->text() == EX_FileField::Text(m_outputFile))
        return;
    m_outputFile = EX_FileField::Parse(m_filename->text(), m_outputFile);
    if (m_jpeg && m_outputFile.IsValid())
        m_outputFile.SetExtension(UT_String("jpg"));
    SetUserPath();
}

void EX_ExportSnapshotDlg::filenameChanged()
{
    SetUserPath();
}

void EX_ExportSnapshotDlg::OnBrowse()
{
    const UT_String chosen = EX_Export::AskSaveFileName(m_outputFile, UT_String(SnapTr("Save As")));
    if (chosen.empty())
        return;
    m_outputFile = PL_FileSpec(chosen);
    if (m_jpeg)
        m_outputFile.SetExtension(UT_String("jpg"));
    SetUserPath();
}

void EX_ExportSnapshotDlg::OnCustomize()
{
    if (!m_exporter)
        return;
    AS_SceneExportIterator frames;
    GetIterator(frames);
    Hide();
    m_exporter->configureExport(EX_SnapshotExporter::kGraphicsFormat, m_outputFile, frames, nullptr);
    Show();
}

void EX_ExportSnapshotDlg::Accept()
{
    InsureFocusLoss();
    filenameTyped();
    const QString path = m_outputFile.GetFilePath().ToQString();
    const QFileInfo file(path);
    if (m_outputFile.IsValid() && !file.isDir() && !EX_FileField::EnsureFolder(m_outputFile))
        return;
    const QFileInfo folder(QDir::cleanPath(file.absolutePath()));
    if (!m_outputFile.IsValid() || file.isDir() || !folder.exists() || !folder.isDir()) {
        UT_WarningMessage(UT_String(SnapTr("Invalid File Name parameter.\n[E1102]")));
        return;
    }
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    preferences->StoreUserPref(m_section, UT_String("UserPath"), m_outputFile.GetFilePath());
    if (m_allFrames)
        preferences->StoreUserPref(m_section, UT_String("AllFrames"), m_allFrames->isChecked() ? 1 : 0);
    UI_DialogController::Accept();
}
