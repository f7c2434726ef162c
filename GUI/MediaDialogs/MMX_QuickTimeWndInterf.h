#pragma once

// MMX_QuickTimeWndInterf: the widget that shows and plays one movie inside
// a dialog, as its callers see it. Times are seconds; volumes run from 0
// to 1.

#include <QWidget>

class MMX_Movie;

class MMX_QuickTimeWndInterf : public QWidget
{
    Q_OBJECT

public:
    explicit MMX_QuickTimeWndInterf(QWidget* parent)
        : QWidget(parent)
    {}

    // The movie shown, or none.
    virtual MMX_Movie* GetMovie() = 0;
    // Shows a movie already open; the caller keeps it.
    virtual void SetMovie(MMX_Movie* movie) = 0;
    virtual bool MovieIsPlaying() const = 0;
    // The initial volume, unmuted; returns it.
    virtual float InitVolume() = 0;
    virtual bool IsLooping() = 0;
    virtual float GetTimePointer() const = 0;
    virtual void SetTimePointer(float seconds) = 0;
    virtual float GetPlayTime() const = 0;
    virtual bool MovieContainSound() const = 0;
    // Always false: the movie layer has no Flash tracks.
    virtual bool MovieContainFlashTrack() const = 0;

public slots:
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void GoToBeginning() = 0;
    virtual void GoToEnd() = 0;
    // One step forward for a positive argument, back for a negative one.
    virtual void Step(int stepDirection) = 0;
    virtual void ToggleLooping() = 0;
    virtual void SetVolume(float vol) = 0;
    virtual void Mute(bool muted) = 0;
};
