#pragma once

// The phoneme decoder: finds the likeliest sequence of mouth shapes in one
// chunk of speech (a token-passing Viterbi search over the grammar network,
// scored by the mouth models and weighted by the bigram), and turns the
// timed shapes into one mouth code per animation frame.

#include "Service/LipSync/Recogniser/LipSyncRuntime.h"

#include <cstdint>
#include <vector>

class SE_SoundConverterProgressIntrf;

class LipSincer : public LipsyncMemoryManagerObject
{
public:
    struct OneMouth_t
    {
        std::int32_t mouth;    // 'A'..'G' or 'X'
        std::int32_t duration; // in 100 ns
    };

    // Loads models, network and bigram once per computation.
    static void Init(LipSyncConfigAdaptor& adaptor);
    static void Dispose();
    // 0 decoded, -1 cancelled. Chunks under 440 samples give no shapes.
    static int DecodeSound(short* samples, unsigned long byteCount, std::vector<OneMouth_t>& result,
                           SE_SoundConverterProgressIntrf* progress);
    // Appends one code per frame: 1-7 for A-G, 8 for X, 0 for anything else.
    static void TimeList2FrameList(const std::vector<OneMouth_t>& times, float fps, std::vector<int>& codes);

    static LipSincer* sLipSincer;
};

struct HMMDef;
struct _Node;

// Set-up and search steps, open to the tests and the trainer.
void Initialise(const char* hmmList, const char* network, const char* bigram, LipSyncConfigAdaptor& adaptor);
struct DataFile;
int MatchData(DataFile* file, std::vector<LipSincer::OneMouth_t>& result, SE_SoundConverterProgressIntrf* progress);
void LoadBigram(const char* name, LipSyncConfigAdaptor& adaptor);

// What the decoder holds after Initialise, for tests.
struct LS_DecoderView
{
    int instances = 0;
    int networkNodes = 0;
    bool hasBigram = false;
    // log bigram[from][to] with 1-based label indices.
    double (*bigram)(int from, int to) = nullptr;
    struct HMMList* models = nullptr;
    struct Network* network = nullptr;
};
LS_DecoderView LS_Decoder();
