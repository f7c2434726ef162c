/*
 * Drives one recording through record, save, play and delete, with the buttons enabled to match
 * each stage. m_recorded names the saved file and m_existing owns the clip being played, which is
 * either the note passed in or one built from that file. Playback runs in the player manager, and
 * a timer polls it so that the end of the sound resets the Play button. m_recordedOnce keeps
 * Record locked until OnDelete clears it.
 */
#include "GUI/SoundEditor/SE_SimpleSoundRecordDlg.h"

#include "GUI/SoundEditor/SE_SoundRecordDlg.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundPlayerManagerAbstract.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>

#include <vector>

namespace {

SE_SimpleSoundRecordDlg::Runner& RecordRunner()
{
    // A local static is built on first use, so a runner can be set at any point during start-up.
    static SE_SimpleSoundRecordDlg::Runner runner;
    return runner;
}

// Clips of recordings count their frames at this rate.
constexpr int kClipFrameRate = 12;

} // namespace

void SE_SimpleSoundRecordDlg::SetRunner(Runner runner)
{
    RecordRunner() = std::move(runner);
}

SE_SimpleSoundRecordDlg::SE_SimpleSoundRecordDlg(QWidget* parent, SE_SoundBufferIntrf* existing)
    : UI_DialogController(nullptr, "SE_SimpleSoundRecordDlg")
    , m_existing(existing)
{
    LoadDialog("forms/SimpleSoundRecordDlg.ui", parent);
    // Without a loaded form nothing is connected and m_poll stays null, which is why later code
    // tests both.
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    const std::pair<const char*, void (SE_SimpleSoundRecordDlg::*)()> buttons[] = {
        {"btnRecord", &SE_SimpleSoundRecordDlg::OnRecord},
        {"btnDelete", &SE_SimpleSoundRecordDlg::OnDelete},
        {"btnQuit", &SE_SimpleSoundRecordDlg::OnQuit},
        {"btnCancelAndExit", &SE_SimpleSoundRecordDlg::OnCancelAndExit},
    };
    for (const auto& [name, slot] : buttons)
        if (auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            connect(button, &QAbstractButton::clicked, this, slot);
    if (auto* play = dialog->findChild<QAbstractButton*>(QStringLiteral("btnPlay"))) {
        play->setCheckable(true);
        connect(play, &QAbstractButton::toggled, this, &SE_SimpleSoundRecordDlg::OnPlay);
    }
    // The timer is a child of the dialog and is destroyed with it.
    m_poll = new QTimer(dialog);
    connect(m_poll, &QTimer::timeout, this, &SE_SimpleSoundRecordDlg::IsPlaying);
    Enable("btnPlay", false);
    Enable("btnQuit", false);
    Enable("btnDelete", false);
}

SE_SimpleSoundRecordDlg::~SE_SimpleSoundRecordDlg()
{
    // The stream is closed before the recorded file is removed, and the dialog goes last.
    m_manager.closeStream();
    m_existing.reset();
    RemoveRecording();
    delete GetDialog();
}

void SE_SimpleSoundRecordDlg::Enable(const char* name, bool on) const
{
    QDialog* dialog = GetDialog();
    if (auto* button = dialog ? dialog->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr)
        button->setEnabled(on);
}

int SE_SimpleSoundRecordDlg::Exec()
{
    if (!RecordRunner())
        return UI_DialogController::Exec();
    // -1 marks "no result yet". If the runner's own calls set a result, that one stands and the
    // runner's return value is dropped.
    SetResult(-1);
    const int result = RecordRunner()(*this);
    if (Result() == -1)
        SetResult(result);
    return Result();
}

void SE_SimpleSoundRecordDlg::OnDeleteDisable()
{
    Enable("btnDelete", false);
}

void SE_SimpleSoundRecordDlg::OnRecordDisable()
{
    Enable("btnRecord", false);
}

void SE_SimpleSoundRecordDlg::RemoveRecording()
{
    // The spec is made invalid after the removal, so a second call does nothing.
    if (m_recorded.IsValid())
        QFile::remove(m_recorded.GetFilePath().ToQString());
    m_recorded = PL_FileSpec();
}

void SE_SimpleSoundRecordDlg::OnRecord()
{
    if (m_recording) {
        // The stream is closed before the samples are looked at. With no samples nothing is saved,
        // and what was held before stays.
        m_manager.closeStream();
        if (!m_manager.getRecording().samples.empty())
            SaveRecordedTemplate();
        Enable("btnPlay", true);
        Enable("btnQuit", true);
        Enable("btnDelete", true);
        m_recording = false;
        m_recordedOnce = true;
        // A new recording needs a delete first.
        QTimer::singleShot(10, this, &SE_SimpleSoundRecordDlg::OnRecordDisable);
        return;
    }
    // Said at once: without an input there is nothing to record.
    if (!ST_SoundRecordManager::hasInputDevice()) {
        UT_ErrorMessage(SE_SoundRecordDlg::NoInputText());
        return;
    }
    if (!m_manager.startRecording()) {
        UT_ErrorMessage(UT_String(QCoreApplication::translate(
            "SE_SoundRecordDlg", "The sound input could not be started, so nothing was recorded.")));
        return;
    }
    // Reached only once recording has started, so a failed start leaves the buttons as they were.
    Enable("btnPlay", false);
    Enable("btnQuit", false);
    Enable("btnDelete", false);
    m_recording = true;
}

bool SE_SimpleSoundRecordDlg::SaveRecordedTemplate()
{
    // The earlier file and clip go before the new save. If the save yields an empty path,
    // m_recorded stays invalid.
    RemoveRecording();
    m_existing.reset();
    // Names must stay positive to be listed again.
    const int id = int(UT_Id().GetLowWord() & 0x7fffffffu);
    const QString path = m_manager.saveRecordingToFile(id);
    if (!path.isEmpty())
        m_recorded = PL_FileSpec(UT_String(path));
    return true;
}

void SE_SimpleSoundRecordDlg::OnPlay(bool on)
{
    SE_SoundPlayerManagerAbstract* players = SE_SoundPlayerManagerAbstract::m_impl;
    // Readable means there is a recorded file that can be opened now; it then takes precedence
    // over the existing note.
    const bool readable = m_recorded.IsValid() && m_recorded.TestAccess(false) == 0;
    if (!on) {
        if (m_poll)
            m_poll->stop();
        if (players && m_existing)
            players->PlayerStop(m_existing.get());
        // A clip made from the file can be dropped, since the next play builds it again. An
        // existing note without such a file is kept, because nothing here could restore it.
        if (m_existing && readable)
            m_existing.reset();
        // Record comes back only if nothing has been recorded since the last delete.
        Enable("btnRecord", !m_recordedOnce);
        Enable("btnQuit", true);
        Enable("btnDelete", true);
        return;
    }
    if (!players || (!m_existing && !readable))
        return;
    if (readable) {
        QFile file(m_recorded.GetFilePath().ToQString());
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        UT_SharedPtr<SE_SoundData> sound(new SE_SoundData);
        if (!sound->ImportFile_priv(bytes.constData(), static_cast<unsigned long>(bytes.size()),
                                    m_recorded.GetName(true)))
            return;
        // The old clip is given up only after the file has been read and imported, so a failed
        // import leaves it in place.
        m_existing.reset();
        SE_SoundBufferFactoryAbstract* factory = SE_SoundBufferFactoryAbstract::m_impl;
        m_existing.reset(factory ? factory->Create(sound, kClipFrameRate) : nullptr);
        if (!m_existing)
            return;
    }
    // Recording, quitting and deleting are disabled during playback because each could take away
    // the clip in use.
    Enable("btnRecord", false);
    Enable("btnQuit", false);
    Enable("btnDelete", false);
    // The player is handed a plain pointer while m_existing keeps ownership, so the stop branch
    // above calls PlayerStop before it resets the clip.
    players->PlayerStart(m_existing.get(), 0.0f);
    if (m_poll)
        m_poll->start(1000);
}

void SE_SimpleSoundRecordDlg::IsPlaying()
{
    SE_SoundPlayerManagerAbstract* players = SE_SoundPlayerManagerAbstract::m_impl;
    if (players && m_existing && players->PlayerIsPlaying(m_existing.get())) {
        m_poll->start(1000);
        return;
    }
    m_poll->stop();
    QDialog* dialog = GetDialog();
    auto* play = dialog ? dialog->findChild<QAbstractButton*>(QStringLiteral("btnPlay")) : nullptr;
    // Unchecking the button emits toggled, which leads to OnPlay(false). If it is already
    // unchecked no signal would come, so the stop is called directly.
    if (play && play->isChecked())
        play->setChecked(false);
    else
        OnPlay(false);
}

void SE_SimpleSoundRecordDlg::OnDelete()
{
    if (m_recorded.IsValid())
        m_manager.Init();
    RemoveRecording();
    m_existing.reset();
    // Unlocks Record, both here and after any later playback stop.
    m_recordedOnce = false;
    Enable("btnPlay", false);
    Enable("btnRecord", true);
    Enable("btnQuit", false);
    QTimer::singleShot(10, this, &SE_SimpleSoundRecordDlg::OnDeleteDisable);
}

void SE_SimpleSoundRecordDlg::OnQuit()
{
    Accept();
}

void SE_SimpleSoundRecordDlg::OnCancelAndExit()
{
    // Deleting first means the dialog is accepted with an invalid recorded file and no clip, which
    // is how the caller can tell that nothing was kept.
    OnDelete();
    OnQuit();
}
