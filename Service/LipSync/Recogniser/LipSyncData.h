#pragma once

// The recogniser's built-in resources: the model list, the grammar, the
// bigram and one model definition per mouth. The bigram and the models are
// trained data written by the lip-sync trainer (tools/lipsync); their
// layouts are fixed by the readers.

#include <cstddef>

namespace LipSyncData {

constexpr int kModelFloats = 3823;
constexpr int kBigramFloats = 111;

extern const char fileRecList[17];
extern const char fileNetwork[48];
extern const float fileBigram[kBigramFloats];
extern const float fileA[kModelFloats];
extern const float fileB[kModelFloats];
extern const float fileC[kModelFloats];
extern const float fileD[kModelFloats];
extern const float fileE[kModelFloats];
extern const float fileF[kModelFloats];
extern const float fileG[kModelFloats];
extern const float fileX[kModelFloats];

// What the models were trained with.
extern const char* const kTrainedWith;

struct Resource
{
    const char* name;
    const void* bytes;
    std::size_t size;
};
// The resources in lookup order.
const Resource* Resources(std::size_t& count);

} // namespace LipSyncData
