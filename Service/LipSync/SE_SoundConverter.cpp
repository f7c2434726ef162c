/*
 * Gives the base converter empty computations, which leave clips untouched unless a derived class
 * overrides them, and starts the factory pointer at null.
 */
#include "Service/LipSync/SE_SoundConverter.h"

SE_SoundConverterFactory* SE_SoundConverterFactory::_instance = nullptr;

void SE_SoundConverter::CoreLipSyncCompute(std::vector<AS_DopeSheetSoundCell*>&, double,
                                           SE_SoundConverterProgressIntrf*)
{}

void SE_SoundConverter::CoreLipSyncCompute(AS_DopeSheetSoundCell*, double, SE_SoundConverterProgressIntrf*) {}
