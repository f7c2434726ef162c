#pragma once

// LipSyncAlgorithm: the converter the recogniser installs. It reads each
// clip as it plays at 8000 Hz, 16-bit mono, in chunks of 16 s, decodes each
// chunk into mouth shapes and stores one code per frame in the clip.
// LS_SoundConverterFactory makes one per computation.

#include "Service/LipSync/SE_SoundConverter.h"

#include <string>

class LipSyncAlgorithm : public SE_SoundConverter
{
public:
    void CoreLipSyncCompute(std::vector<AS_DopeSheetSoundCell*>& clips, double fps,
                            SE_SoundConverterProgressIntrf* progress) override;
    void CoreLipSyncCompute(AS_DopeSheetSoundCell* clip, double fps, SE_SoundConverterProgressIntrf* progress) override;

    static constexpr unsigned long kChunkSamples = 128000;
    // The progress estimate: one buffer, plus one per 16 s of each clip.
    static int EstimateBuffers(const std::vector<AS_DopeSheetSoundCell*>& clips);
    // The recogniser's text of the last computation it could not finish;
    // empty when none.
    static const std::string& LastFailure();
};

class LS_SoundConverterFactory : public SE_SoundConverterFactory
{
public:
    UT_SharedPtr<SE_SoundConverter> Converter() override;
    // Installs the one factory as SE_SoundConverterFactory::_instance: called
    // by the program's start-up and test mains, since a static library
    // drops installs made from static initialisers.
    static void Install();
};
