#pragma once

// CInteractivePlaybackControl: interactive playback of the project in the
// editors. So far its state as the application asks it: whether it plays
// (plainly or with transitions) or scrubs, its measured frame rate, and the
// Play/Stop command.

#include <QObject>

class GUT_CmdUI;
class SPO_SettingsMgr;

class CInteractivePlaybackControl : public QObject
{
    Q_OBJECT

public:
    CInteractivePlaybackControl(QObject* application, SPO_SettingsMgr* settings);

    bool IsPlaying() const { return m_playing; }
    bool IsPlayingWithTransitions() const { return m_playingTransitions; }
    bool IsScrubbing() const { return m_scrubbing; }
    double GetFrameRate() const { return m_frameRate; }
    void SetScrubbing(bool scrubbing) { m_scrubbing = scrubbing; }

public slots:
    void OnStop();
    // Stops while playing, else starts.
    void OnPlayStop();
    // Checked and "S&top" while playing, else "Pla&y".
    void OnUpdatePlayStop(GUT_CmdUI* cmdUI);

private:
    SPO_SettingsMgr* m_settings;
    bool m_playing = false;
    bool m_playingTransitions = false;
    bool m_scrubbing = false;
    double m_frameRate = 0;
};
