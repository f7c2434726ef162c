#pragma once

// SE_SimpleSoundRecordDlg: the voice-note recorder ("forms/
// SimpleSoundRecordDlg.ui"). It owns the buffer of an existing note it is
// given. Record saves a new sound to a file of the private cache and drops
// the existing note; Delete removes the recorded file and drops the
// existing note; Quit accepts; Cancel and Exit deletes, then accepts. This
// platform has no capture device yet: a recording is one second of silence.

#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QDialog;
class QWidget;
class SE_SoundBufferIntrf;

class SE_SimpleSoundRecordDlg : public QObject
{
    Q_OBJECT

public:
    SE_SimpleSoundRecordDlg(QWidget* parent, SE_SoundBufferIntrf* existing);
    ~SE_SimpleSoundRecordDlg() override;

    // 1 when accepted, 0 otherwise.
    int Exec();
    // Runs in place of the modal loop when set (tests); it gets the dialog
    // and returns the result.
    using Runner = std::function<int(SE_SimpleSoundRecordDlg&)>;
    static void SetRunner(Runner runner);

    // The recorded file; invalid when there is none.
    const PL_FileSpec& GetRecordedFile() const { return m_recorded; }
    bool HoldsExistingSound() const { return m_existing != nullptr; }
    QDialog* GetDialog() const;

public slots:
    void OnRecord();
    void OnPlay();
    void OnDelete();
    void OnQuit();
    void OnCancelAndExit();

private:
    void RemoveRecording();

    QPointer<QDialog> m_dialog;
    std::unique_ptr<SE_SoundBufferIntrf> m_existing;
    PL_FileSpec m_recorded;
    int m_result = 0;
};
