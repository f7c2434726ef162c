#pragma once

// SE_SimpleSoundRecordDlg: the voice-note recorder ("forms/
// SimpleSoundRecordDlg.ui"). It owns the clip of an existing note it is
// given. Record starts recording from the default input and, pressed
// again, stops and saves the recording to a file of the recording folder,
// dropping the existing note; Play plays the recording (or the existing
// note) through the player manager; Delete removes the recorded file and
// drops the existing note; Quit accepts; Cancel and Exit deletes, then
// accepts. The owner imports the recorded file before the dialog goes: its
// destructor removes the file.

#include "GUI/Widgets/UI_DialogController.h"
#include "Service/Sound/Engine/ST_SoundRecordManager.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <functional>
#include <memory>

class QTimer;
class QWidget;
class SE_SoundBufferIntrf;

class SE_SimpleSoundRecordDlg : public UI_DialogController
{
    Q_OBJECT

public:
    SE_SimpleSoundRecordDlg(QWidget* parent, SE_SoundBufferIntrf* existing);
    ~SE_SimpleSoundRecordDlg() override;

    // 1 when accepted, 0 otherwise.
    int Exec() override;
    // Runs in place of the modal loop when set (tests); it gets the dialog
    // and returns the result when the dialog gave none.
    using Runner = std::function<int(SE_SimpleSoundRecordDlg&)>;
    static void SetRunner(Runner runner);

    // The recorded file; invalid when there is none.
    const PL_FileSpec& GetRecordedFile() const { return m_recorded; }
    bool HoldsExistingSound() const { return m_existing != nullptr; }
    bool IsRecording() const { return m_recording; }
    const ST_SoundRecordManager& GetRecordManager() const { return m_manager; }
    // The clip being played; none when there is nothing to play.
    SE_SoundBufferIntrf* GetPlayedClip() const { return m_existing.get(); }
    // Saves the recording to a new file of the recording folder in place of
    // the one before; false without a manager.
    bool SaveRecordedTemplate();

public slots:
    // Starts a recording, or stops and saves the running one.
    void OnRecord();
    void OnPlay(bool on);
    // The poll of a running playback, once a second.
    void IsPlaying();
    void OnDelete();
    void OnQuit();
    void OnCancelAndExit();
    void OnDeleteDisable();
    void OnRecordDisable();

private:
    void RemoveRecording();
    void Enable(const char* button, bool on) const;

    QTimer* m_poll = nullptr;
    bool m_recording = false;
    bool m_recordedOnce = false;
    std::unique_ptr<SE_SoundBufferIntrf> m_existing;
    ST_SoundRecordManager m_manager;
    PL_FileSpec m_recorded;
};
