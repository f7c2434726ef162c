/*
 * Builds the dialog from its form file, connects the buttons to the slots and manages at most one
 * recorded file. The slots change the recording, the existing note and the result, which the
 * caller reads after Exec. If the form cannot be used, the object still exists but has no dialog.
 */
#include "Service/Sound/Dialogs/SE_SimpleSoundRecordDlg.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/UtilitiesSrv/UT_XmlReader.h"

#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUiLoader>
#include <QtDebug>

#include <vector>

namespace {

// One runner serves all dialogs. As a function-local static it is created on first use, so
// SetRunner can be called at any time.
SE_SimpleSoundRecordDlg::Runner& RecordRunner()
{
    static SE_SimpleSoundRecordDlg::Runner runner;
    return runner;
}

constexpr int kRecordingRate = 22050;

} // namespace

void SE_SimpleSoundRecordDlg::SetRunner(Runner runner)
{
    RecordRunner() = std::move(runner);
}

SE_SimpleSoundRecordDlg::SE_SimpleSoundRecordDlg(QWidget* parent, SE_SoundBufferIntrf* existing)
    : m_existing(existing)
{
    QFile form(QString::fromStdU16String(PLT_Bundle::ResourceFolder()) +
               QStringLiteral("/forms/SimpleSoundRecordDlg.ui"));
    // The form builder recurses once per nested element: the form is checked
    // by the bounded reader first.
    QUiLoader loader;
    QWidget* loaded = nullptr;
    const UT_XmlLimits limits;
    // Reads one byte past the limit, so an oversized form reaches the check as too long instead of
    // being cut to an acceptable size. A form that cannot be opened gives empty bytes and no
    // warning.
    const QByteArray bytes = form.open(QIODevice::ReadOnly) ? form.read(limits.maxBytes + 1) : QByteArray();
    QString why;
    if (UT_XmlReader::Check(bytes, &why, limits)) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        loaded = loader.load(&buffer, parent);
    } else if (form.isOpen()) {
        qWarning().noquote() << QStringLiteral("The form cannot be read: %1 in \"%2\"").arg(why, form.fileName());
    }
    // The cast gives null both for a failed load and for a form whose root is not a dialog; in the
    // second case the loaded widget has to be deleted here.
    m_dialog = qobject_cast<QDialog*>(loaded);
    if (!m_dialog) {
        delete loaded;
        return;
    }
    const std::pair<const char*, void (SE_SimpleSoundRecordDlg::*)()> buttons[] = {
        {"btnRecord", &SE_SimpleSoundRecordDlg::OnRecord},
        {"btnPlay", &SE_SimpleSoundRecordDlg::OnPlay},
        {"btnDelete", &SE_SimpleSoundRecordDlg::OnDelete},
        {"btnQuit", &SE_SimpleSoundRecordDlg::OnQuit},
        {"btnCancelAndExit", &SE_SimpleSoundRecordDlg::OnCancelAndExit},
    };
    // A button that the form lacks is skipped without an error.
    for (const auto& [name, slot] : buttons)
        if (auto* button = m_dialog->findChild<QPushButton*>(QString::fromLatin1(name)))
            connect(button, &QPushButton::clicked, this, slot);
}

SE_SimpleSoundRecordDlg::~SE_SimpleSoundRecordDlg()
{
    // The dialog may already have been deleted with its parent widget; the QPointer is then null
    // and the delete does nothing.
    delete m_dialog.data();
}

int SE_SimpleSoundRecordDlg::Exec()
{
    if (RecordRunner())
        return m_result = RecordRunner()(*this);
    if (!m_dialog)
        return 0;
    // The return value of exec is not used: closing the window by other means leaves m_result at 0
    // unless OnQuit has set it.
    m_dialog->exec();
    return m_result;
}

void SE_SimpleSoundRecordDlg::RemoveRecording()
{
    if (m_recorded.IsValid())
        QFile::remove(m_recorded.GetFilePath().ToQString());
    m_recorded = PL_FileSpec();
}

void SE_SimpleSoundRecordDlg::OnRecord()
{
    // The previous take goes first, so no orphan file stays in the cache. If a later step fails,
    // there is no recording, but the existing note is kept.
    RemoveRecording();
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Celvane");
    QDir().mkpath(folder);
    QTemporaryFile file(folder + QStringLiteral("/voice-XXXXXX.wav"));
    // Without this the file would vanish when the local QTemporaryFile goes out of scope.
    file.setAutoRemove(false);
    if (!file.open())
        return;
    const QString path = file.fileName();
    file.close();
    // As many samples as the rate has per second, in one channel, make exactly one second.
    const std::vector<float> silence(kRecordingRate, 0.0f);
    if (!PLA_WriteWav(path.toStdString(), kRecordingRate, 1, silence)) {
        QFile::remove(path);
        return;
    }
    m_recorded = PL_FileSpec(UT_String(path));
    m_existing.reset();
}

void SE_SimpleSoundRecordDlg::OnPlay() {}

void SE_SimpleSoundRecordDlg::OnDelete()
{
    RemoveRecording();
    m_existing.reset();
}

void SE_SimpleSoundRecordDlg::OnQuit()
{
    m_result = 1;
    if (m_dialog)
        m_dialog->accept();
}

void SE_SimpleSoundRecordDlg::OnCancelAndExit()
{
    // Exec still gives 1 here, but neither a recording nor an existing sound is left.
    OnDelete();
    OnQuit();
}

QDialog* SE_SimpleSoundRecordDlg::GetDialog() const
{
    return m_dialog;
}
