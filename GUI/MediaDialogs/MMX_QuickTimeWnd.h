#pragma once

// The movie windows. MMX_QuickTimeWndMac opens its movie from a file and
// shows it through MMX_QuickTimeCocoaWnd, scaled into its area with the
// aspect kept; the playback dialog uses it. MMX_QuickTimeWnd is built empty,
// is given an open movie through SetMovie and letterboxes its inner window
// MMX_QuickTimeInnerWnd in its area; the widget factory makes it for the
// form class "MMX_QuickTimeWnd". Both draw the movie's pictures on the GUI
// thread from a timer while playing.

#include "GUI/MediaDialogs/MMX_QuickTimeWndInterf.h"

#include <QFrame>

#include <memory>

class MMX_Movie;
class PL_FileSpec;
class QTimer;

class MMX_QuickTimeCocoaWnd : public QWidget
{
    Q_OBJECT

public:
    // The movie stays closed when the file cannot be read; every operation
    // then does nothing.
    MMX_QuickTimeCocoaWnd(const PL_FileSpec& file, bool autoPlay, QWidget* parent);
    ~MMX_QuickTimeCocoaWnd() override;

    MMX_Movie* Movie() const { return m_movie.get(); }
    bool MovieIsPlaying() const { return m_playing; }
    float InitVolume();
    bool IsLooping() const { return m_looping; }
    float GetTimePointer() const;
    void SetTimePointer(float seconds);
    float GetPlayTime() const;
    bool MovieContainSound() const;
    void Play();
    void Stop();
    void GoToBeginning();
    void GoToEnd();
    void Step(int stepDirection);
    void ToggleLooping();
    void SetVolume(float vol);
    void Mute(bool muted);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Advance();

    std::unique_ptr<MMX_Movie> m_movie;
    bool m_playing = false;
    bool m_muted = false;
    bool m_looping = false;
    float m_volume = 1.0f;
    QTimer* m_timer;
};

class MMX_QuickTimeWndMac : public MMX_QuickTimeWndInterf
{
    Q_OBJECT

public:
    MMX_QuickTimeWndMac(const PL_FileSpec& file, bool autoPlay, QWidget* parent);
    ~MMX_QuickTimeWndMac() override;

    MMX_Movie* GetMovie() override { return nullptr; }
    void SetMovie(MMX_Movie*) override {}
    bool MovieIsPlaying() const override;
    float InitVolume() override;
    bool IsLooping() override;
    float GetTimePointer() const override;
    void SetTimePointer(float seconds) override;
    float GetPlayTime() const override;
    bool MovieContainSound() const override;
    bool MovieContainFlashTrack() const override { return false; }

    MMX_QuickTimeCocoaWnd* CocoaWnd() const { return m_cocoa; }

public slots:
    void Play() override;
    void Stop() override;
    void GoToBeginning() override;
    void GoToEnd() override;
    void Step(int stepDirection) override;
    void ToggleLooping() override;
    void SetVolume(float vol) override;
    void Mute(bool muted) override;

private:
    MMX_QuickTimeCocoaWnd* m_cocoa;
};

class MMX_QuickTimeInnerWnd : public QFrame
{
    Q_OBJECT

public:
    explicit MMX_QuickTimeInnerWnd(QWidget* parent);
    ~MMX_QuickTimeInnerWnd() override;

    MMX_Movie* Movie() const { return m_movie; }
    void SetMovie(MMX_Movie* movie);
    bool MovieIsPlaying() const { return m_playing; }
    float InitVolume();
    float GetTimePointer() const;
    void SetTimePointer(float seconds);
    float GetPlayTime() const;
    bool MovieContainSound() const;
    bool MovieContainFlashTrack() const { return false; }
    bool IsLooping() const { return m_looping; }

    QSize sizeHint() const override;

public slots:
    void Play();
    void Stop();
    void GoToBeginning();
    void GoToEnd();
    void Step(int stepDirection);
    void ToggleLooping();
    void SetVolume(float vol);
    void Mute(bool muted);

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void KillTimer();

    // Borrowed: the owner of the movie closes it.
    MMX_Movie* m_movie = nullptr;
    bool m_playing = false;
    bool m_looping = false;
    bool m_muted = false;
    int m_timerId = 0;
};

class MMX_QuickTimeWnd : public MMX_QuickTimeWndInterf
{
    Q_OBJECT

public:
    explicit MMX_QuickTimeWnd(QWidget* parent);
    ~MMX_QuickTimeWnd() override;

    // The factory's creator for the form class "MMX_QuickTimeWnd"; called
    // once at start-up.
    static void RegisterWidget();

    MMX_Movie* GetMovie() override;
    void SetMovie(MMX_Movie* movie) override;
    bool MovieIsPlaying() const override;
    float InitVolume() override;
    bool IsLooping() override { return false; }
    float GetTimePointer() const override;
    void SetTimePointer(float seconds) override;
    float GetPlayTime() const override;
    bool MovieContainSound() const override;
    bool MovieContainFlashTrack() const override;
    // Leaves both unchanged.
    virtual void GetNaturalSize(int& width, int& height) const;

    MMX_QuickTimeInnerWnd* InnerWnd() const { return m_inner; }
    QSize sizeHint() const override;

public slots:
    void Play() override;
    void Stop() override;
    void GoToBeginning() override;
    void GoToEnd() override;
    void Step(int stepDirection) override;
    void ToggleLooping() override;
    void SetVolume(float vol) override;
    void Mute(bool muted) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceInner();

    MMX_QuickTimeInnerWnd* m_inner;
};
