/*
 * Keeps one player for each sound clip in a map shared by the whole program and passes start, stop
 * and position requests on to it. A start builds the player and enters it under the lock, then
 * seeks and plays with the lock released. An entry stays until a stop call or a stop notice takes
 * it out, and it leaves the map before its player is destroyed, so a lookup cannot find a dying
 * player.
 */
#include "Service/Sound/Engine/MMX_SoundPlayerManager.h"

#include "Service/Media/MMX_Util.h"
#include "Service/Sound/Engine/MMX_SoundBufferDataIterator.h"
#include "Service/Sound/Engine/MMX_SoundPlayer.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/UtilitiesSrv/PL_Mutex.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <exception>
#include <functional>
#include <map>
#include <memory>

namespace {
std::map<const SE_SoundBufferIntrf*, MMX_SoundPlayer*>& Players()
{
    static std::map<const SE_SoundBufferIntrf*, MMX_SoundPlayer*> players;
    return players;
}

PL_Mutex& PlayersLock()
{
    static PL_Mutex lock;
    return lock;
}

struct PlayersLocked
{
    PlayersLocked() { PlayersLock().Lock(); }
    ~PlayersLocked() { PlayersLock().Unlock(); }
    PlayersLocked(const PlayersLocked&) = delete;
    PlayersLocked& operator=(const PlayersLocked&) = delete;
};

// Builds the clip's player unless it has one, then starts it outside the lock.
void Start(SE_SoundBufferIntrf* clip, float startSeconds,
           const std::function<SE_SoundDataIteratorInterface*()>& makeStream)
{
    if (!clip)
        return;
    MMX_SoundPlayer* player = nullptr;
    {
        PlayersLocked lock;
        // A clip that still has a player is left as it is, even if its sound has ended: it must be
        // stopped before it can start again. The lock is held from this test to the emplace, so
        // two starts cannot both build a player.
        if (Players().count(clip))
            return;
        try {
            std::unique_ptr<SE_SoundDataIteratorInterface> stream(makeStream());
            player = MMX_SoundPlayer::CreateSoundPlayer(stream.release());
            Players().emplace(clip, player);
        } catch (const std::exception& e) {
            // Nothing was entered in the map, so a later start of the clip tries afresh.
            qCDebug(cvnDiagnostics) << "The sound cannot be played:" << e.what();
            return;
        }
    }
    // The seek comes first, so that playback begins at the wanted time.
    player->Seek(startSeconds);
    player->Play();
}
} // namespace

void MMX_SoundPlayerManager::PlayerStart(SE_SoundBufferIntrf* clip, float startSeconds)
{
    Start(clip, startSeconds, [clip] { return new MMX_SoundBufferDataIterator(clip, -1); });
}

void MMX_SoundPlayerManager::PlayerStart(SE_SoundBufferIntrf* clip, int stopOffset, int frameRate, float startSeconds)
{
    Start(clip, startSeconds, [clip, stopOffset, frameRate] {
        // A copy, so the new stop frame holds for this playback alone. The offset counts from the
        // start frame: start 100 and offset 50 stop at 150, while -1 keeps the clip's own stop.
        SE_SoundBufferDesc desc = clip->GetProperties();
        if (stopOffset != -1)
            desc.m_stopFrame = desc.m_startFrame + stopOffset;
        return new MMX_SoundBufferDataIterator(clip->GetSoundData(), desc, frameRate);
    });
}

void MMX_SoundPlayerManager::PlayerStop(SE_SoundBufferIntrf* clip)
{
    MMX_SoundPlayer* player = nullptr;
    {
        PlayersLocked lock;
        auto it = Players().find(clip);
        if (it == Players().end())
            return;
        player = it->second;
        Players().erase(it);
    }
    player->Destroy();
}

float MMX_SoundPlayerManager::PlayerGetCurrentTime(SE_SoundBufferIntrf* clip)
{
    PlayersLocked lock;
    auto it = Players().find(clip);
    // -1 marks a clip without a player, which 0 could not, being a valid time.
    return it == Players().end() ? -1.0f : it->second->GetCurrentPlayTime();
}

bool MMX_SoundPlayerManager::PlayerIsPlaying(SE_SoundBufferIntrf* clip)
{
    PlayersLocked lock;
    auto it = Players().find(clip);
    return it != Players().end() && it->second->IsPlaying();
}

void MMX_SoundPlayerManager::PlayerStopAll()
{
    PlayersLocked lock;
    // The first entry is looked up anew on each turn, as the erase invalidates its iterator.
    while (!Players().empty()) {
        MMX_SoundPlayer* player = Players().begin()->second;
        Players().erase(Players().begin());
        player->Destroy();
    }
}

void MMX_SoundPlayerManager::NotifSoundStopped(SE_SoundPlayerIntrf* player)
{
    PlayersLocked lock;
    for (auto it = Players().begin(); it != Players().end(); ++it) {
        // The map is keyed by clip, so finding a player takes a walk through it. The loop must be
        // left after the erase, which invalidates the iterator.
        if (it->second == player) {
            MMX_SoundPlayer* found = it->second;
            Players().erase(it);
            found->Destroy();
            return;
        }
    }
}

bool MMX_SoundPlayerManager::IsFormatSupported(const UT_String& extension)
{
    return MMX_Util::IsFormatSupported(extension);
}

unsigned long MMX_SoundPlayerManager::PlayerCount()
{
    PlayersLocked lock;
    return static_cast<unsigned long>(Players().size());
}
