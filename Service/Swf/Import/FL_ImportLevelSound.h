#pragma once

// The sounds of a SWF movie made sound levels of the scene: each run of
// frames carrying stream blocks one cell of its own sound file, each
// StartSound one cell at its frame with its in and out points, loops and
// envelope. MP3 data are kept as they are; uncompressed and ADPCM sounds
// are decoded and stored as AIFF. A level is added only when every level
// made so far is still playing at the cell's frame.

#include "Service/Scene/AS_DopeSheetLevelType.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>
#include <vector>

class AS_SoundLevel;
class CDopeSheetObj;
class SE_SoundData;
class flaFrame;
class flaMovie;
class flaSound;
class flaSoundInfo;

class FL_ImportLevelSound
{
public:
    FL_ImportLevelSound(CDopeSheetObj& scene, const UT_String& name, const flaMovie& movie);

    void ImportFrame(const flaFrame& frame, const flaFrame* previous, unsigned index);
    void GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const;
    AS_SoundLevel* CreateMainLevel(const UT_String& name, unsigned frameCount);
    AS_SoundLevel* FindLevelForSound(unsigned index);
    // Null when the sound cannot be made a sound file.
    UT_SharedPtr<SE_SoundData> ImportSound(const flaSound* sound, unsigned index);
    void PlaceSound(AS_SoundLevel* level, const flaSound* sound, unsigned index);
    void PlaceEventSound(AS_SoundLevel* level, const flaSoundInfo& event, unsigned index);

    // Sample frames a streamed ADPCM block holds (0 for blocks too short
    // for one packet header).
    static unsigned long StreamBlockFrames(const unsigned char* block, unsigned size, unsigned channels);

private:
    CDopeSheetObj& m_scene;
    const flaMovie& m_movie;
    UT_String m_name;
    int m_counter = 1;
    std::vector<DopeSheetLevelId> m_levels;
    std::map<const flaSound*, UT_SharedPtr<SE_SoundData>> m_cache;
};
