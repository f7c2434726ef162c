#pragma once

// CInteractivePlaybackControl: plays the current scene, or the storyline
// with its transitions, in the program's own views. It draws nothing: it
// moves the application's current frame on a clock and tells the other
// observers of the global cell iterator, which redraw. A tick only shows a
// frame once the idle step after the previous one has chosen it, so
// playback paces itself to the drawing; a chosen frame whose time has
// already come is shown by the idle step itself, without waiting for the
// next tick.
//
// One exists while a document is open; it is the named command target
// "InteractivePlaybackControl".

#include "Service/Scene/AS_CellIteratorObserverInterface.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class CAnimationSetObj;
class GUT_CmdUI;
class QTimer;
class SPO_SettingsMgr;

class CInteractivePlaybackControl : public QObject, public AS_CellIteratorObserverInterface
{
    Q_OBJECT

public:
    // The application hears of plain playback through its
    // OnInteractivePlaybackStart and OnInteractivePlaybackStop.
    CInteractivePlaybackControl(QObject* application, SPO_SettingsMgr* settings);
    ~CInteractivePlaybackControl() override;
    // The chosen rate and whether the project's is used, as it also stores
    // them when it goes.
    void StoreSettings() const;

    bool IsPlaying() const { return m_playing; }
    bool IsPlayingWithTransitions() const { return m_playing && m_transitions; }
    // Set between two passes of a looping playback.
    bool IsReplayPending() const { return m_replayPending; }
    bool IsScrubbing() const { return m_scrubbing; }
    void SetScrubbing(bool scrubbing) { m_scrubbing = scrubbing; }
    // Frames per second actually shown, measured every few frames.
    double GetFrameRate() const { return m_measuredRate; }
    bool IsLooping() const { return m_loop; }
    bool IsAutoLooping() const { return m_autoLoop; }
    bool IsSkippingFrames() const { return m_skipFrame; }
    bool UsesProjectRate() const { return m_useProjectRate; }
    int GetChosenRate() const { return m_chosenRate; }
    // The clock's rate while playing.
    int GetSpeed() const { return m_speed; }
    // The scene frame the next tick shows; the storyline frame with
    // transitions.
    int GetPlaybackFrame() const { return m_playbackFrame; }
    int GetGlobalFrame() const { return m_globalFrame; }
    int GetClockInterval() const;
    bool IsClockRunning() const;

    // A notification that is not the control's own stops a running playback.
    virtual void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    // The clock runs at the rate from now on; the time base restarts.
    virtual void ChangeSpeed(int rate);
    // Milliseconds of a monotonic clock the time base reads in place of
    // its own; none gives it back its own.
    void SetTimeSource(std::function<qint64()> source);

public slots:
    virtual void OnPlayWithTransitions();
    virtual void OnUpdatePlayWithTransitions(GUT_CmdUI* cmdUI);
    virtual void OnPlay();
    virtual void OnStop();
    virtual void OnTimeOut();
    virtual void OnIdle();

    void OnUpdatePlay(GUT_CmdUI* cmdUI);
    void OnUpdateStop(GUT_CmdUI* cmdUI);
    // Stops while playing, else plays.
    void OnPlayStop();
    void OnUpdatePlayStop(GUT_CmdUI* cmdUI);
    void OnAutoLoopingPlay();
    void OnUpdateAutoLoopingPlay(GUT_CmdUI* cmdUI);
    void OnLoop();
    void OnUpdateLoop(GUT_CmdUI* cmdUI);
    void OnSkipFrame();
    void OnUpdateSkipFrame(GUT_CmdUI* cmdUI);
    void On1FPS();
    void OnUpdate1FPS(GUT_CmdUI* cmdUI);
    void On2FPS();
    void OnUpdate2FPS(GUT_CmdUI* cmdUI);
    void On6FPS();
    void OnUpdate6FPS(GUT_CmdUI* cmdUI);
    void On12FPS();
    void OnUpdate12FPS(GUT_CmdUI* cmdUI);
    void On24FPS();
    void OnUpdate24FPS(GUT_CmdUI* cmdUI);
    void On30FPS();
    void OnUpdate30FPS(GUT_CmdUI* cmdUI);
    void OnCurrentFPS();
    void OnUpdateCurrentFPS(GUT_CmdUI* cmdUI);
    void OnGoToStart();
    void OnUpdateGoToStart(GUT_CmdUI* cmdUI);
    void OnGoToEnd();
    void OnUpdateGoToEnd(GUT_CmdUI* cmdUI);
    void OnPrevFrame();
    void OnUpdatePrevFrame(GUT_CmdUI* cmdUI);
    void OnNextFrame();
    void OnUpdateNextFrame(GUT_CmdUI* cmdUI);
    // The next pass of a looping playback, from the start of the range.
    void OnPlayAgain();

private:
    enum FrameState { eShowing = 0, eShown = 1, eReady = 2 };

    CAnimationSetObj* Project() const;
    int StartFrame() const;
    int EndFrame() const;
    // The project's rate when the control follows it, else the chosen one.
    int EffectiveRate() const;
    void WriteProjectPlaybackRate(int rate);
    void Tell(AS_CellIteratorObserverData::State kind, bool storyline = false, int value = 0);
    void TellApplication(const char* method);
    void SetDrawingViewCursor(int cursor);
    void RestartTimeBase();
    // Milliseconds since the time base restarted.
    qint64 Elapsed() const;
    // The frame's time since the time base restarted has come.
    bool IsDue(int frame) const;
    // The chosen frame becomes the current one and the views hear of it.
    void ShowChosenFrame();
    // The idle step once, in ms milliseconds, while playing.
    void ScheduleIdle(int ms);
    void MeasureRate(int frame);
    void PlayWithTransitions();
    void TransitionsTick();
    void TransitionsIdle();
    void JumpTo(int frame);
    void ChooseRate(int rate);
    void UpdateRate(GUT_CmdUI* cmdUI, int rate) const;
    bool CanJump() const;
    // Stop's own steps; the auto-loop flag survives when asked.
    void StopSteps(bool keepAutoLoop);

    QObject* m_application;
    bool m_loop = false;
    bool m_playing = false;
    QTimer* m_clock;
    QTimer* m_idle;
    int m_frameState = eReady;
    int m_playbackFrame = 0;
    SPO_SettingsMgr* m_settings;
    bool m_skipFrame = false;
    float m_measuredRate = 0;
    qint64 m_lastMeasure = 0;
    QElapsedTimer m_timeBase;
    std::function<qint64()> m_timeSource;
    qint64 m_sourceStart = 0;
    int m_speed = 24;
    int m_baseFrame = 0;
    bool m_transitions = false;
    int m_globalFrame = 1;
    bool m_useProjectRate = true;
    int m_chosenRate = 24;
    bool m_autoLoop = false;
    bool m_replayPending = false;
    // The next Play starts at the start frame (the pass after a loop).
    bool m_fromStart = false;
    bool m_scrubbing = false;
};
