#pragma once

// MMX_Movie: an open movie as the movie windows hold it: its pictures read
// through the movie layer, the position in seconds, a clock while it runs,
// the movie's volume on QuickTime's scale (256 is full, a negative volume
// is the muted state) and its sound, played through the sound engine's
// player while the movie runs.

#include "Platform/Movies/PLMV_VideoReader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class MMX_SoundPlayer;
class SE_SoundDataIteratorInterface;

class MMX_Movie
{
public:
    // The output of a movie's sound; takes the stream. Tests install a
    // recording one; the program's is MMX_SoundPlayer::CreateSoundPlayer.
    using SoundPlayerMaker = std::function<MMX_SoundPlayer*(SE_SoundDataIteratorInterface*)>;
    static void SetSoundPlayerMaker(SoundPlayerMaker maker);

    // Null when the file holds no picture the movie layer reads.
    static std::unique_ptr<MMX_Movie> Open(const QString& path);
    // The same over a movie held in memory (a shared copy is kept).
    static std::unique_ptr<MMX_Movie> OpenMemory(const QByteArray& bytes);
    ~MMX_Movie();
    MMX_Movie(const MMX_Movie&) = delete;
    MMX_Movie& operator=(const MMX_Movie&) = delete;

    double Duration() const { return m_reader.Duration(); }
    QSize NaturalSize() const { return QSize(m_reader.Width(), m_reader.Height()); }
    bool HasSound() const { return m_reader.HasSound(); }
    const QImage& Picture() const { return m_picture; }
    const QString& Path() const { return m_path; }

    double Time() const { return m_time; }
    // Shows the picture of that time (within the movie).
    void SetTime(double seconds);
    void GoToBeginning() { SetTime(0); }
    void GoToEnd() { SetTime(Duration()); }
    // To the start of the next picture after the shown one (forward) or of
    // the one before it; false when there is none.
    bool StepPicture(int direction);

    // The clock runs from the position; the sound plays with it.
    void Start();
    void Stop();
    bool IsRunning() const { return m_running; }
    // Brings the picture to the clock; at the end the clock stops there.
    void Task();
    bool IsDone() const { return m_time >= Duration(); }

    short Volume() const { return m_volume; }
    void SetVolume(short volume);

    // The sound player while one exists (tests).
    MMX_SoundPlayer* SoundPlayer() const { return m_player; }

private:
    MMX_Movie() = default;
    void Show(const QImage& picture, double time);
    void ForgetNext();
    void StartSound();

    QString m_path;
    // The movie's bytes when it came from memory.
    QByteArray m_bytes;
    PLMV_VideoReader m_reader;
    QImage m_picture;
    double m_pictureTime = 0;
    double m_time = 0;
    // The picture read after the shown one, while playing.
    QImage m_next;
    double m_nextTime = 0;
    bool m_running = false;
    double m_clockStart = 0;
    QElapsedTimer m_clock;
    short m_volume = 256;
    MMX_SoundPlayer* m_player = nullptr;
    class Sound;
    Sound* m_sound = nullptr;
    bool m_soundTried = false;
};
