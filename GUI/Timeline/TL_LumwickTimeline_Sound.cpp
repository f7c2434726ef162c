#include "GUI/Timeline/TL_LumwickTimeline.h"

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SoundCol.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Sound/Engine/MMX_SoundPlayer.h"
#include "Service/Sound/Track/MMX_SoundTrackDataIterator.h"
#include "Service/Sound/Track/MMX_SoundTrackExporter.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <algorithm>
#include <exception>
#include <memory>

void TL_LumwickTimeline::OnPlayForward()
{
    // A looping playback starts again without a stop between its passes.
    OnStopPlayback();
    if (!m_soundPlayback || !m_iterator || !m_set)
        return;
    try {
        AS_CellIterator it(*m_iterator);
        it.BeginVisibleFullIteration(true);
        AS_SoundCol sounds;
        MMX_SoundTrackExporter::BuildSoundTrackForOneScene(it, 0, sounds);
        if (sounds.empty())
            return;
        auto mix = std::make_unique<MMX_SoundTrackDataIterator>(true, MMX_SoundPlayer::kRate, 16, 2,
                                                                m_set->GetPlaybackFrameRate(), true);
        mix->AddBuffers(sounds);
        m_playbackData = mix.release();
        m_playbackPending = true;
    } catch (const std::exception& e) {
        qCDebug(cvnDiagnostics) << "No sound for this playback:" << e.what();
        OnStopPlayback();
    }
}

void TL_LumwickTimeline::FrameChange()
{
    if (!m_playbackPending || !m_iterator)
        return;
    m_playbackPending = false;
    SE_SoundDataIteratorInterface* data = m_playbackData;
    m_playbackData = nullptr;
    try {
        m_playbackPlayer = MMX_SoundPlayer::CreateSoundPlayer(data);
        data->SeekToFrame(static_cast<unsigned long>(std::max(0, m_iterator->GetCurrentFrame())));
        m_playbackPlayer->Play();
    } catch (const std::exception& e) {
        qCDebug(cvnDiagnostics) << "No sound for this playback:" << e.what();
        OnStopPlayback();
    }
}

void TL_LumwickTimeline::OnStopPlayback()
{
    m_playbackPending = false;
    if (m_playbackPlayer) {
        m_playbackPlayer->Stop();
        m_playbackPlayer->Destroy();
        m_playbackPlayer = nullptr;
    } else {
        delete m_playbackData;
    }
    m_playbackData = nullptr;
}

void TL_LumwickTimeline::OnUpdateCellIterator(AS_CellIteratorObserverData const& data)
{
    FollowCellIterator(data);
    FrameChange();
}
