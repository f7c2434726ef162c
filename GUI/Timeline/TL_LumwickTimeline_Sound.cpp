/*
 * Gives the timeline its sound in two separate ways. For playback, OnPlayForward prepares a mix,
 * the next FrameChange turns it into a running player, and OnStopPlayback ends either stage. For
 * dragging the current frame, a scrub player is kept between drags and sounds the frame it is
 * given. OnUpdateCellIterator passes frame changes from the iterator to both, and playback takes
 * precedence over scrubbing. An exception while sound is being prepared is logged and leaves the
 * timeline silent.
 */
#include "GUI/Timeline/TL_LumwickTimeline.h"

#include "GUI/Timeline/TL_LumwickLayerList.h"
#include "Service/Media/MMX_Util.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundCol.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Sound/Engine/MMX_SoundPlayer.h"
#include "Service/Sound/Track/MMX_SoundTrackDataIterator.h"
#include "Service/Sound/Track/MMX_SoundTrackExporter.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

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
        // Nothing is pending after this return, so the coming frame changes start no player.
        if (sounds.empty())
            return;
        auto mix = std::make_unique<MMX_SoundTrackDataIterator>(true, MMX_SoundPlayer::kRate, 16, 2,
                                                                m_set->GetPlaybackFrameRate(), true);
        mix->SetSkipUnreadableClips(true);
        mix->AddBuffers(sounds);
        // Released only after the steps that can throw; until then the unique_ptr frees the mix.
        // From here m_playbackData owns it, until FrameChange hands it on or OnStopPlayback
        // deletes it.
        m_playbackData = mix.release();
        m_playbackPending = true;
    } catch (const std::exception& e) {
        qCDebug(cvnDiagnostics) << "No sound for this playback:" << e.what();
        OnStopPlayback();
    }
}

void TL_LumwickTimeline::FrameChange()
{
    // Scrubbing gets the frame only while no playback is waiting or running, so the two are not
    // heard together.
    if (!m_playbackPending && !m_playbackPlayer && m_scrubPlayer && m_scrubbing && m_set) {
        m_scrubPlayer->DoFrameMode(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(),
                                   float(m_set->GetPlaybackFrameRate()));
        return;
    }
    if (!m_playbackPending || !m_iterator)
        return;
    // Cleared before the start, so that only the first frame change after OnPlayForward creates a
    // player. On later ones the player runs on by itself and the check above returns.
    m_playbackPending = false;
    SE_SoundDataIteratorInterface* data = m_playbackData;
    // The player takes the data over, so the member must let go of it or OnStopPlayback would keep
    // a second owner.
    m_playbackData = nullptr;
    try {
        const auto* mix = dynamic_cast<const MMX_SoundTrackDataIterator*>(data);
        m_playbackPlayer = MMX_SoundPlayer::CreateSoundPlayer(data);
        if (mix)
            ReportUnreadable(*mix);
        // A negative frame becomes 0; cast to unsigned, -1 would turn into a huge frame number.
        // The seek comes before Play so that the sound begins at the current frame.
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
    // The mix belongs to the player once there is one, and to this timeline before that, so just
    // one branch frees it. With neither present, the delete of a null pointer does nothing.
    if (m_playbackPlayer)
        DestroyPlayer(m_playbackPlayer);
    else
        delete m_playbackData;
    m_playbackData = nullptr;
}

void TL_LumwickTimeline::ReportUnreadable(const MMX_SoundTrackDataIterator& mix)
{
    QStringList names;
    // A clip the decoder already named when it failed is not named again.
    for (const UT_String& name : mix.GetUnreadableClips())
        if (m_reportedUnreadable.insert(name).second && !MMX_Util::WasInvalidFormatReported(name))
            names << name.ToQString();
    if (names.isEmpty())
        return;
    const UT_String text(
        names.size() == 1 ? QCoreApplication::translate("TL_LumwickTimeline",
                                                        "The sound \"%1\" cannot be read; the scene plays without it.")
                                .arg(names.front())
                          : QCoreApplication::translate("TL_LumwickTimeline",
                                                        "These sounds cannot be read; the scene plays without them: %1")
                                .arg(names.join(QStringLiteral(", "))));
    // After the event that started the sound, so that playback goes on
    // under the message.
    QTimer::singleShot(0, [text] { UT_WarningMessage(text); });
}

// Takes the pointer by reference so that the member itself becomes null, which the other methods
// read as "no player". A second call then does nothing.
void TL_LumwickTimeline::DestroyPlayer(MMX_SoundPlayer*& player)
{
    if (!player)
        return;
    player->Stop();
    player->Destroy();
    player = nullptr;
}

// Does nothing when a player exists, so it can be called at every drag start. To pick up changed
// sound, the old player has to be destroyed first, as ResetScrubPlayer does.
void TL_LumwickTimeline::UpdateScrubPlayer()
{
    if (m_scrubPlayer || !m_soundPlayback || !m_soundScrubbing || !m_iterator || !m_set)
        return;
    try {
        AS_CellIterator it(*m_iterator);
        it.BeginVisibleFullIteration(true);
        AS_SPCompositionOrder* order = it.GetCompositionOrder();
        if (!order)
            return;
        AS_SoundCol sounds;
        AS_SoundUtil::AS_CollectSound(*order, false, true, sounds, 0);
        if (sounds.empty())
            return;
        auto mix = std::make_unique<MMX_SoundTrackDataIterator>(true, MMX_SoundPlayer::kRate, 16, 2,
                                                                m_set->GetPlaybackFrameRate(), true);
        mix->SetSkipUnreadableClips(true);
        mix->AddBuffers(sounds);
        // Taken before release() empties the unique_ptr; the mix itself lives on with the player
        // and can still be asked for its unreadable clips.
        const MMX_SoundTrackDataIterator& mixed = *mix;
        m_scrubPlayer = MMX_SoundPlayer::CreateSoundPlayer(mix.release());
        ReportUnreadable(mixed);
    } catch (const std::exception& e) {
        qCDebug(cvnDiagnostics) << "No sound for scrubbing:" << e.what();
        // The player may already be stored when the exception comes, so it is removed rather than
        // left half set up.
        DestroyPlayer(m_scrubPlayer);
    }
}

// Also ends a drag in progress: later frame changes stay silent until StartDragCurrentFrame is
// called again, although a new player is built at once.
void TL_LumwickTimeline::ResetScrubPlayer()
{
    if (m_scrubbing && m_scrubPlayer)
        m_scrubPlayer->StopFrameMode();
    m_scrubbing = false;
    DestroyPlayer(m_scrubPlayer);
    UpdateScrubPlayer();
}

void TL_LumwickTimeline::StartDragCurrentFrame()
{
    if (!m_soundPlayback || !m_soundScrubbing)
        return;
    UpdateScrubPlayer();
    if (!m_scrubPlayer || !m_set)
        return;
    m_scrubbing = true;
    m_scrubPlayer->StartFrameMode();
    // Sounds the frame under the marker right away; the following frames arrive through
    // FrameChange while m_scrubbing is set.
    m_scrubPlayer->DoFrameMode(AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame(),
                               float(m_set->GetPlaybackFrameRate()));
}

// The player is kept, so the next drag need not mix the scene again.
void TL_LumwickTimeline::StopDragCurrentFrame()
{
    m_scrubbing = false;
    if (m_scrubPlayer)
        m_scrubPlayer->StopFrameMode();
}

void TL_LumwickTimeline::OnUpdateCellIterator(AS_CellIteratorObserverData const& data)
{
    using D = AS_CellIteratorObserverData;
    const int current = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentFrame();
    // While the layer list is itself notifying, the views follow but FrameChange is left out, so
    // no sound starts from it.
    if (m_layers->IsNotifyingCellIterator()) {
        SetCurrentFrame(current, false);
        return;
    }
    switch (data.state) {
    case D::ePositionMoved:
    case D::eSelectionChanged:
    case D::eGeneralUpdate:
    case D::ePlaybackControlsStep:
    case D::ePlaybackStopped:
        // The frame is the iterator's own, so SetCurrentFrame returns at its equality check
        // without reaching its FrameChange; the call below is the only one.
        SetCurrentFrame(current, false);
        FrameChange();
        break;
    case D::ePlaybackFrameAdvanced:
        // The marker follows the frame being shown; a storyline step counts
        // frames across scenes and leaves it alone.
        if (data.flag == 0)
            TL_Timeline::SetCurrentFrame(current, true);
        FrameChange();
        break;
    default:
        break;
    }
}
