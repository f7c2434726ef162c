#pragma once

// Speech features: 16-bit mono samples at 8000 Hz become one vector every
// 10 ms: 8 mel-frequency cepstra and a normalised log energy, then their
// first and second differences, cut into the streams the models score.

#include "Service/LipSync/Recogniser/LipSyncRuntime.h"

#include <cstdint>

// Parameter kinds: base code in bits 0-5, qualifiers above.
enum LS_ParmKind : int {
    WAVEFORM = 0, LPC, LPREFC, LPCEPSTRA, LPDELCEP, IREFC, MFCC, FBANK, MELSPEC, ANON,
    HASENERGY = 0x40, HASNULLE = 0x80, HASDELTA = 0x100, HASACCS = 0x200,
    BASEMASK = 0x3f,
};

struct DataFile
{
    std::int32_t nSamples = 0;
    std::int32_t sampPeriod = 0;
    std::uint32_t sampSize = 0;
    std::int32_t hdrSize = 12;
    std::int16_t format = 2;
    std::uint16_t parmKind = 0;
    std::int32_t capacity = 0;
    char* data = nullptr; // tracked memory
};

constexpr int kMaxStreams = 4;

struct Streams
{
    short count = 0;
    Vector* stream[kMaxStreams + 1] = {}; // 1-based
};

// The frame count of S samples (frames of 200 with a shift of 80).
int LS_FrameCount(int samples);

void LipSyncEnc(short* samples, int byteCount, DataFile* out);
void MFconvert(DataFile* wave, DataFile* out);
void SpCreate(int sampPeriod, int sampSize, short kind, DataFile* file);
void PutSample(DataFile* file, int index, void* frame);
void GetSample(DataFile* file, int index, void* frame);
void SpClose(DataFile* file);
void SpOp(DataFile* file);
void ConvertHMMData(DataFile* file);
void DoRegression(DataFile* file, int start, int width, int step);
int Str2SampKind(const char* text);
// "MFCC_E_D_A" and the like.
std::string LS_SampKind2Str(int kind);

void PreEmphasise(Vector& frame, float k);
void Ham(Vector& frame);
void FFT(Vector& s, int invert);
void Realft(Vector& s);

void MakeStreams(Streams* observation, short* layout);
void GetStreams(DataFile* file, int index, Streams& observation);
void V2Streams(Vector& frame, Streams& observation, short kind);

// Kind transforms over every frame's static components, and the vector
// conversions behind them (order from the vectors' sizes).
void Xform2LPC(DataFile* file);
void Xform2LPCEPSTRA(DataFile* file);
void Xform2LPREFC(DataFile* file);
void Xform1LPCEPSTRA(DataFile* file);
void Xform2FBANK(DataFile* file);
void Xform2MFCC(DataFile* file);
void LPC2RefC(Vector& a, Vector& k);
void RefC2LPC(Vector& k, Vector& a);
void LPC2Cepstrum(Vector& a, Vector& c);
void Cepstrum2LPC(Vector& c, Vector& a);

// Filter-bank tables of the last MFconvert, for tests: the lower channel
// and its weight of bin k (0-based), and the centre frequencies.
int LS_LowerChannel(int bin);
float LS_LowerWeight(int bin);
