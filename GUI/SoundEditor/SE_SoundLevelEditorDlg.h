#pragma once

// The sound element editor: a modal dialog over a copy of one sound
// element's clips. The level view shows the clips along the frames, the
// wave view the selected clip's sound with its envelope; text fields hold
// the clip's frames, times, loops and volume; transport buttons play the
// clip or the whole element; the mouth buttons set the lip-sync mouth of
// the frame under the pointer. Everything edits the model; the caller
// applies the result as one undoable edit (SE_EditSoundLevelCmd).
//
// SE_SimpleSoundLevelEditorDlg: the reduced form for one clip, with the
// advanced fields folded away and a fit button, used with the recorder.

#include "GUI/SoundEditor/SE_SoundLevelDlgData.h"
#include "GUI/Widgets/UI_DialogController.h"
#include "Service/UtilitiesSrv/UT_Dialog.h"

#include <QPixmap>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class MMX_SoundPlayer;
class QAbstractButton;
class QAbstractSlider;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;
class SE_ScrollerQt;
class SE_SingleWaveView;
class SE_SoundLevelView;

// What the edit command knows of the editor.
class SE_SoundLevelEditorDlgIntr : public UT_Dialog
{
public:
    virtual int Exec() = 0;
    virtual int Result() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetPars(std::vector<AS_DopeSheetSoundCell>* clips, bool& streamed, long frameRate,
                         unsigned long soundColour) = 0;
};

class SE_SoundLevelEditorDlg : public UI_DialogController,
                               public SE_SoundLevelEditorDlgIntr,
                               public SE_DataObserverInterface
{
    Q_OBJECT

public:
    explicit SE_SoundLevelEditorDlg(QWidget* parent);
    ~SE_SoundLevelEditorDlg() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    int Exec() override;
    int Result() const override { return UI_DialogController::Result(); }
    void Show() override { UI_DialogController::Show(); }
    void Hide() override { UI_DialogController::Hide(); }
    bool IsVisible() const override { return UI_DialogController::IsVisible(); }
    void SetPars(std::vector<AS_DopeSheetSoundCell>* clips, bool& streamed, long frameRate,
                 unsigned long soundColour) override;
    void OnUpdateSoundData(SE_UpdateData const& data) override;

    // Runs in place of the modal loop when set (tests); it gets the editor
    // and returns the result.
    using Runner = std::function<int(SE_SoundLevelEditorDlg&)>;
    static void SetRunner(Runner runner);

    // The posted event (type 1000) when clip playback next stops.
    void SetObjectToNotify(QObject* object) { m_notify = object; }
    void SetFramePointer();
    SE_SoundLevelDlgData& GetModel() { return *m_model; }
    SE_SoundLevelView* GetLevelView() const { return m_levelView; }
    SE_SingleWaveView* GetWaveView() const { return m_waveView; }
    SE_ScrollerQt* GetLevelScroller() const { return m_levelScroller; }
    SE_ScrollerQt* GetWaveScroller() const { return m_waveScroller; }
    bool IsPlaying() const { return m_player != nullptr; }
    bool IsLevelPlaying() const { return m_player && m_levelPlaying; }
    MMX_SoundPlayer* GetPlayer() const { return m_player.get(); }
    // The form's widget of that object name, or null.
    QWidget* FindWidget(const char* name) const;
    template <class W>
    W* Widget(const char* name) const;

public slots:
    void OnPlayStopwave(bool on);
    void OnRewindwave();
    void OnDelete();
    void zoomChanged(int value);
    void OnStartFrameChange();
    virtual void OnStopFrameChange();
    void OnRewindlevel();
    void OnPrevFramelevel();
    void OnPlayStoplevel(bool on);
    void OnStoplevel();
    void OnPlaylevel();
    void OnNextFramelevel();
    void OnGotoEndlevel();
    void OnStopwave();
    void OnPlaywave();
    void OnLipsyncMouthA() { SetMouth(1); }
    void OnLipsyncMouthB() { SetMouth(2); }
    void OnLipsyncMouthC() { SetMouth(3); }
    void OnLipsyncMouthD() { SetMouth(4); }
    void OnLipsyncMouthE() { SetMouth(5); }
    void OnLipsyncMouthF() { SetMouth(6); }
    void OnLipsyncMouthG() { SetMouth(7); }
    void OnLipsyncMouthX() { SetMouth(8); }
    void OnStreamLevel(bool on);
    void OnLoopingChange();
    void OnStartTimeChange();
    virtual void OnStopTimeChange();
    void OnEnableScrubbingClicked(bool on);
    void SetBufferVolume(int value);
    void OnPlaybackTimer();
    void OnLipSync();
    virtual void OnImport();

protected:
    virtual void InitInterface();
    virtual void Init();
    virtual void SetStartAndStopTime(float start, float stop);
    virtual void EnableDisableButtons();
    void UpdateInfo();
    // "Plays 0.917 of 1.318 Sec: cut at frame 12" when the frames end before
    // the clip's sound (every pass) is heard; empty otherwise.
    QString ClipNote(int clip) const;
    void SetWaveForWaveView();
    void SetSoundPlaying(bool playing, bool level);
    void SetMouth(int code);
    void StopPlayer();
    // Runs a slot's body; a clip index that went stale ends it quietly.
    void Guard(std::function<void()> const& body);
    int Pointer() const;
    virtual int TimeDecimals() const { return 3; }

    std::unique_ptr<SE_SoundLevelDlgData> m_model;
    QPointer<QObject> m_notify;
    SE_ScrollerQt* m_levelScroller = nullptr;
    SE_ScrollerQt* m_waveScroller = nullptr;
    SE_SoundLevelView* m_levelView = nullptr;
    SE_SingleWaveView* m_waveView = nullptr;
    QLineEdit* m_startFrame = nullptr;
    QLineEdit* m_stopFrame = nullptr;
    QLineEdit* m_startTime = nullptr;
    QLineEdit* m_stopTime = nullptr;
    QLineEdit* m_loopCount = nullptr;
    QAbstractSlider* m_volume = nullptr;
    QAbstractSlider* m_zoom = nullptr;
    QCheckBox* m_scrubbing = nullptr;
    QCheckBox* m_streamed = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_userName = nullptr;
    QLabel* m_currentFrame = nullptr;
    QLabel* m_soundName = nullptr;
    QLabel* m_soundProperties = nullptr;
    // Says when the clip's frames end before its sound does.
    QLabel* m_clipNote = nullptr;
    std::array<QAbstractButton*, 8> m_mouths{};
    std::array<QPixmap, 8> m_bigMouths;
    std::unique_ptr<MMX_SoundPlayer> m_player;
    bool m_levelPlaying = false;
    bool m_stoppedByUser = false;
    QTimer* m_timer = nullptr;
    bool m_bound = false;
};

template <class W>
W* SE_SoundLevelEditorDlg::Widget(const char* name) const
{
    return qobject_cast<W*>(FindWidget(name));
}

class SE_SimpleSoundLevelEditorDlg : public SE_SoundLevelEditorDlg
{
    Q_OBJECT

public:
    explicit SE_SimpleSoundLevelEditorDlg(QWidget* parent);

    bool HasSelection() const;
    // Replaces the selected clip by the recorded file and accepts.
    void ImportRecordedFile(QString path);

public slots:
    void OnImport() override;
    void OnStopTimeChange() override;
    void OnAdvancedClicked();
    void OnFitClicked();

protected:
    void InitInterface() override;
    void Init() override;
    void SetStartAndStopTime(float start, float stop) override;
    void EnableDisableButtons() override;
    int TimeDecimals() const override { return 0; }

private:
    void SelectFirstAndFitSpan();

    QFrame* m_advancedFrame = nullptr;
    QPushButton* m_advancedButton = nullptr;
    QPushButton* m_fitButton = nullptr;
};
