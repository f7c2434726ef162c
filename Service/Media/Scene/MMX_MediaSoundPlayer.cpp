/*
 * Plays the mixed sound of the media under the selected cells and stops it by polling the play
 * time. PlayMedia finds the media run, collects its clips, starts the player and then the timer,
 * whose ticks end the sound at the stop time. A non-null m_player means playing, and each way of
 * stopping goes through DropPlayer.
 */
#include "Service/Media/Scene/MMX_MediaSoundPlayer.h"

#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaObj.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Sound/Engine/MMX_SoundPlayer.h"
#include "Service/Sound/Track/MMX_SoundTrackDataIterator.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QTimer>

#include <exception>
#include <memory>

MMX_MediaSoundPlayer::MMX_MediaSoundPlayer(const AS_CellIterator& cells)
    : m_timer(new QTimer(this))
    , m_cells(cells)
{
    connect(m_timer, &QTimer::timeout, this, &MMX_MediaSoundPlayer::OnTimeout);
}

MMX_MediaSoundPlayer::~MMX_MediaSoundPlayer()
{
    DropPlayer();
}

MMX_SoundPlayer* MMX_MediaSoundPlayer::CreatePlayer(SE_SoundDataIteratorInterface* stream)
{
    return MMX_SoundPlayer::CreateSoundPlayer(stream);
}

void MMX_MediaSoundPlayer::PlayMedia(int frameRate)
{
    // The division below needs a positive frame rate.
    if (m_player || frameRate <= 0)
        return;
    AS_MediaLinkLevelObj* level = m_cells.GetCurrentMediaLinkLevelPtr();
    const AS_MediaSequence* run = level ? level->GetMediaSequenceUnderSeq(m_cells.GetCurrentFrame(), 1) : nullptr;
    AS_MediaObj* media = run ? run->GetMediaObj() : nullptr;
    AS_CellIterator inside;
    if (!media || !media->GetCellIterator(inside))
        return;
    inside.BeginVisibleFullIteration(true);
    AS_SPCompositionOrder* order = inside.GetCompositionOrder();
    m_sounds.clear();
    if (order)
        AS_SoundUtil::AS_CollectSound(*order, false, true, m_sounds, 0);
    if (m_sounds.empty())
        return;
    const int top = m_cells.GetTopFrame();
    // The last selected frame is heard to its end.
    const int end = m_cells.IsOneCellSelection() ? run->GetStopFrame() : m_cells.GetBottomFrame() + 1;
    // Dividing by the rate turns frames into seconds: frame 48 at 24 frames per second is 2.0.
    const float rate = float(frameRate);
    // Times in the media's own scene, which the run may show from a later frame.
    m_stopTime = float(run->GetFrameInMediaObj(end)) / rate;
    try {
        // The mix is held by a unique_ptr until the player takes it, so an exception while adding
        // clips frees it.
        auto mix = std::make_unique<MMX_SoundTrackDataIterator>(true, MMX_SoundPlayer::kRate, 16, 2, frameRate, true);
        mix->AddBuffers(m_sounds);
        m_player = CreatePlayer(mix.release());
        if (!m_player)
            return;
        // Seeking comes before playing, so the first sound heard belongs to the top frame.
        m_player->Seek(float(run->GetFrameInMediaObj(top)) / rate);
        m_player->Play();
        m_timer->start(50);
    } catch (const std::exception& e) {
        qCDebug(cvnDiagnostics) << "The media's sound cannot play:" << e.what();
        // The exception may come after m_player was set, so it is dropped here and IsPlaying
        // answers false.
        DropPlayer();
    }
}

void MMX_MediaSoundPlayer::StopMedia()
{
    DropPlayer();
}

void MMX_MediaSoundPlayer::OnTimeout()
{
    if (!m_player)
        return;
    const float now = m_player->GetCurrentPlayTime();
    // A negative time also counts as the end. With a tick every 50 ms, the sound can run slightly
    // past the stop time.
    if (now < 0.0f || now >= m_stopTime)
        DropPlayer();
}

void MMX_MediaSoundPlayer::DropPlayer()
{
    m_timer->stop();
    if (!m_player)
        return;
    MMX_SoundPlayer* player = m_player;
    // The member is cleared before Stop, so a call that comes back here meanwhile finds no player
    // and cannot destroy it twice.
    m_player = nullptr;
    player->Stop();
    player->Destroy();
}
