#pragma once

// MMX_MediaSoundPlayer: the sound inside a media element, heard from the
// exposure sheet without playing the scene: the clips of the media's own
// scene, mixed, from the selection's top frame to its bottom one, or to the
// end of the media run when one cell is selected. A player plays once; the
// sheet makes a new one for the next request.

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SoundCol.h"

#include <QObject>

class MMX_SoundPlayer;
class QTimer;
class SE_SoundDataIteratorInterface;

class MMX_MediaSoundPlayer : public QObject
{
    Q_OBJECT

public:
    // The copy of the iterator fixes the element and the frames played.
    explicit MMX_MediaSoundPlayer(const AS_CellIterator& cells);
    ~MMX_MediaSoundPlayer() override;

    // Nothing when this player already plays, or when the cell shows no
    // media run with sound.
    void PlayMedia(int frameRate);
    void StopMedia();
    bool IsPlaying() const { return m_player != nullptr; }
    // Seconds into the media's own scene where the sound stops.
    float GetStopTime() const { return m_stopTime; }

public slots:
    void OnTimeout();

protected:
    // The output the mix plays through; takes the stream.
    virtual MMX_SoundPlayer* CreatePlayer(SE_SoundDataIteratorInterface* stream);

private:
    void DropPlayer();

    AS_SoundCol m_sounds;
    MMX_SoundPlayer* m_player = nullptr;
    float m_stopTime = 0.0f;
    QTimer* m_timer;
    AS_CellIterator m_cells;
};
