#include "GUI/Export/EX_ExportSnapshotDlg.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Export/EX_Export.h"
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

const UT_String kSection("ExportSnapshot");

QString SnapTr(const char* text)
{
    return QCoreApplication::translate("EX_ExportSnapshotDlg", text);
}

} // namespace

EX_ExportSnapshotDlg::EX_ExportSnapshotDlg(EX_SnapshotExporter* exporter, CAnimationSetObj* project, QWidget* parent)
    : UI_DialogController(nullptr, "Snapshot Dialog")
    , m_project(project)
    , m_exporter(exporter)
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
        m_filename->setReadOnly(true);
    if (browse)
        connect(browse, &QPushButton::clicked, this, &EX_ExportSnapshotDlg::OnBrowse);
    if (m_customize)
        connect(m_customize, &QPushButton::clicked, this, &EX_ExportSnapshotDlg::OnCustomize);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    if (m_allFrames)
        m_allFrames->setChecked(preferences->LoadUserPref(kSection, UT_String("AllFrames"), 0) != 0);
    const UT_String stored = preferences->LoadUserPref(kSection, UT_String("UserPath"), UT_String("output"));
    if (!stored.empty() && QFileInfo(stored.ToQString()).isAbsolute()) {
        m_outputFile = PL_FileSpec(stored);
    } else {
        m_outputFile.IFileSpec(PL_FileSpec::MoviesFolder);
        m_outputFile.Add(UT_String("output"));
    }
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
        m_filename->setText(m_outputFile.GetDisplayFilePath(true).ToQString());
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
    const QString path = m_outputFile.GetFilePath().ToQString();
    const QFileInfo file(path);
    const QFileInfo folder(QDir::cleanPath(file.absolutePath()));
    if (!m_outputFile.IsValid() || file.isDir() || !folder.exists() || !folder.isDir()) {
        UT_WarningMessage(UT_String(SnapTr("Invalid File Name parameter.\n[E1102]")));
        return;
    }
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    preferences->StoreUserPref(kSection, UT_String("UserPath"), m_outputFile.GetFilePath());
    if (m_allFrames)
        preferences->StoreUserPref(kSection, UT_String("AllFrames"), m_allFrames->isChecked() ? 1 : 0);
    UI_DialogController::Accept();
}
