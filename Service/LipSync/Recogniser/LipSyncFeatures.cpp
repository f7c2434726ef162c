/*
 * Turns speech samples into the vectors the mouth models score. LipSyncEnc creates the output with
 * SpCreate, and MFconvert fills it through PutSample with nine floats per frame. SpOp then fixes
 * the target kind and runs ConvertHMMData, which widens each frame to 27 floats by calling
 * DoRegression twice. GetStreams reads one frame back and V2Streams deals it out to the vectors
 * that MakeStreams allocated. Frame sizes, the cached window, the target kind and the filter
 * tables live in globals shared by all calls, so two computations must not overlap.
 */
#include "Service/LipSync/Recogniser/LipSyncFeatures.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Indexed by the base code, so the order must match LS_ParmKind.
const char* const kKindNames[] = {"WAVEFORM", "LPC", "LPREFC", "LPCEPSTRA", "LPDELCEP",
                                  "IREFC", "MFCC", "FBANK", "MELSPEC", "ANON"};
// Negative because 0 is already a real kind, WAVEFORM.
constexpr int kNoTarget = -1;
// Half of the largest transform MFconvert can pick (4096), and also the longest frame Ham will
// window.
constexpr int kMaxBins = 2048;
constexpr int kChannels = 30;

// LipSyncEnc sets the frame size and shift, which must be in place before MFconvert runs.
// MFconvert itself fills in frameCount, fftN and fres.
struct EncoderState
{
    int frameSize = 0;
    int frameShift = 0;
    int frameCount = 0;
    int numComps = 0;
    int sampSize = 0;
    int fftN = 0;
    // Width of one FFT bin in Hz divided by 700, ready for the mel formula. With 256 points at
    // 8000 Hz it is 31.25 / 700, about 0.0446.
    float fres = 0;
};
EncoderState gEnc;

struct SignalState
{
    // One-based like Vector, so element 0 is not used.
    float window[kMaxBins + 1] = {};
    int length = 0;
};
SignalState gSignal;

struct SampleIOState
{
    int dataFormat = 2;
    int targetKind = kNoTarget;
};
SampleIOState gIO;

// Filter-bank tables of the last MFconvert.
int gLoChan[kMaxBins + 1];
float gLoWt[kMaxBins + 1];
// Centres 1 to 30 belong to the channels; 0 and 31 are the outer edges of the first and last
// triangle.
float gCentre[kChannels + 2];

// IREFC frames hold 16-bit integers, the other kinds 32-bit floats. Only the low 16 bits of
// sampSize count, read as a signed number.
int FloatsPerFrame(const DataFile* f)
{
    const int size = int(std::int16_t(f->sampSize & 0xffff));
    return (f->parmKind & BASEMASK) == IREFC ? size / 2 : size / 4;
}

// Size of the static block, counting the energy even where _N has removed it. Adding that one back
// makes the blocks equal again: 26 floats of an _E_N_D_A frame become 27, and a third of that is
// 9.
int StaticComps(int floats, int kind)
{
    int n = floats + ((kind & HASNULLE) ? 1 : 0);
    if (kind & HASACCS)
        n /= 3;
    else if (kind & HASDELTA)
        n /= 2;
    return n;
}

// The pointer is good only until StoreRows or PutSample replaces the buffer.
float* Frame(DataFile* f, int index)
{
    return reinterpret_cast<float*>(f->data) + std::size_t(index) * std::size_t(FloatsPerFrame(f));
}

// The frames as rows, to rebuild a file with another layout.
std::vector<std::vector<float>> Rows(DataFile* f)
{
    const int w = FloatsPerFrame(f);
    std::vector<std::vector<float>> rows(std::size_t(f->nSamples));
    for (int t = 0; t < f->nSamples; ++t)
        rows[std::size_t(t)].assign(Frame(f, t), Frame(f, t) + w);
    return rows;
}

// Every row must hold at least width floats, and the number of rows must still equal nSamples,
// which is not updated here. With no rows one byte is allocated, so the request is never for zero
// bytes.
void StoreRows(DataFile* f, const std::vector<std::vector<float>>& rows, int width)
{
    const std::size_t bytes = std::size_t(rows.size()) * std::size_t(width) * sizeof(float);
    char* data = static_cast<char*>(LS_Malloc(bytes ? bytes : 1, "LoadData: Cannot allocate memory for file data"));
    for (std::size_t t = 0; t < rows.size(); ++t)
        std::memcpy(data + t * std::size_t(width) * sizeof(float), rows[t].data(), std::size_t(width) * sizeof(float));
    LS_Free(f->data);
    f->data = data;
    f->capacity = std::int32_t(bytes);
    f->sampSize = std::uint32_t(width * 4);
}

void RemoveComponent(std::vector<std::vector<float>>& rows, int& width, int index)
{
    // Later components move down by one, so a caller removing several must start with the highest
    // index.
    for (auto& r : rows)
        r.erase(r.begin() + index);
    --width;
}

} // namespace

void LipSyncModules::ResetEncoder()
{
    gEnc = EncoderState();
}

void LipSyncModules::ResetSignal()
{
    // Length 0 matches no real frame, so the next Ham call builds its table again; the old values
    // may stay.
    gSignal.length = 0;
}

void LipSyncModules::ResetSampleIO()
{
    gIO = SampleIOState();
}

// Counts only frames that fit completely: 279 samples give one frame, 280 give two and 440 give
// four.
int LS_FrameCount(int samples)
{
    return samples < 200 ? 0 : (samples - 200) / 80 + 1;
}

// Valid for bins 0 to fftN / 2 - 1 of the last MFconvert; higher entries may be left from an
// earlier, larger transform.
int LS_LowerChannel(int bin)
{
    return gLoChan[bin];
}

float LS_LowerWeight(int bin)
{
    return gLoWt[bin];
}

// ---- kinds ------------------------------------------------------------------

int Str2SampKind(const char* text)
{
    std::string s = text;
    int qualifiers = 0;
    // Qualifiers are peeled off from the end, so their order in the text does not matter.
    // "MFCC_E_D_A" loses _A, _D and _E in turn, leaving "MFCC" and the result 0x346.
    while (s.size() > 2 && s[s.size() - 2] == '_') {
        switch (s.back()) {
        case 'A': qualifiers |= HASACCS; break;
        case 'D': qualifiers |= HASDELTA; break;
        case 'E': qualifiers |= HASENERGY; break;
        case 'N': qualifiers |= HASNULLE; break;
        default: Error(18, "Str2SampKind: unknown sampkind qualifier %s", text);
        }
        s.resize(s.size() - 2);
    }
    for (int i = 0; i <= ANON; ++i)
        if (s == kKindNames[i]) {
            // ANON drops the qualifiers that were parsed.
            if (i == ANON)
                return ANON;
            // LPDELCEP is another name for cepstra with differences, so later code has only one
            // form to handle.
            if (i == LPDELCEP)
                return LPCEPSTRA | HASDELTA | qualifiers;
            return i | qualifiers;
        }
    Error(1, "Str2SampKind: Unknown Sample Kind %s", text);
    return 0;
}

std::string LS_SampKind2Str(int kind)
{
    const int base = kind & BASEMASK;
    std::string s = base <= ANON ? kKindNames[base] : "???";
    if (kind & HASENERGY) s += "_E";
    if (kind & HASNULLE) s += "_N";
    if (kind & HASDELTA) s += "_D";
    if (kind & HASACCS) s += "_A";
    return s;
}

// ---- sample files -------------------------------------------------------------

void SpCreate(int sampPeriod, int sampSize, short kind, DataFile* file)
{
    file->nSamples = 0;
    file->sampPeriod = sampPeriod;
    file->sampSize = std::uint32_t(sampSize);
    file->hdrSize = 12;
    file->format = 2;
    file->parmKind = std::uint16_t(kind);
    file->capacity = 10000;
    file->data = static_cast<char*>(LS_Malloc(10000, "SpCreate: Cannot allocate memory for file data"));
}

// The buffer grows by 10000 bytes, or straight to the size needed if that is more. With 36-byte
// frames the first buffer holds 277, so index 277 needs 10008 bytes and raises the capacity to
// 20000. Rewriting an earlier frame leaves nSamples alone.
void PutSample(DataFile* file, int index, void* frame)
{
    const long need = long(index + 1) * long(file->sampSize);
    if (need > file->capacity) {
        long grown = long(file->capacity) + 10000;
        if (grown < need)
            grown = need;
        void* p = LipsyncMemoryManager::m_instance ? LipsyncMemoryManager::m_instance->realloc(file->data, std::size_t(grown))
                                                   : nullptr;
        if (!p)
            Error(2, "PutSample: Unable to grow data file to %d bytes", int(grown));
        file->data = static_cast<char*>(p);
        file->capacity = std::int32_t(grown);
    }
    std::memcpy(file->data + std::size_t(index) * file->sampSize, frame, file->sampSize);
    if (index + 1 > file->nSamples)
        file->nSamples = index + 1;
}

void GetSample(DataFile* file, int index, void* frame)
{
    std::memcpy(frame, file->data + std::size_t(index) * file->sampSize, file->sampSize);
}

// Frees the tracked buffer but keeps nSamples and the kind, so no frame may be read afterwards. It
// is not meant for a file whose data points to the caller's samples, as the wave in LipSyncEnc
// does.
void SpClose(DataFile* file)
{
    LS_Free(file->data);
    file->data = nullptr;
    file->capacity = 0;
}

// ---- frame operations -----------------------------------------------------------

void PreEmphasise(Vector& s, float k)
{
    // Runs backwards so that s[i - 1] still holds its original value when it is used.
    for (int i = s.Size(); i >= 2; --i)
        s[i] -= s[i - 1] * k;
    // Treats the missing sample before the frame as equal to the first one. A constant 1000 with k
    // = 0.9375 then gives 62.5 everywhere, with no jump at the start.
    s[1] *= 1.0f - k;
}

void Ham(Vector& s)
{
    const int n = s.Size();
    if (n > kMaxBins)
        return;
    // The cosine table is kept between calls and rebuilt only when the frame length changes. Its
    // weights run from 0.08 at both ends to about 1 in the middle.
    if (gSignal.length != n) {
        const float a = 6.2831853f / float(n - 1);
        for (int i = 1; i <= n; ++i)
            gSignal.window[i] = float(0.54 - 0.46 * std::cos(double(a * float(i - 1))));
        gSignal.length = n;
    }
    for (int i = 1; i <= n; ++i)
        s[i] *= gSignal.window[i];
}

// In-place radix-2 transform of n / 2 complex numbers stored as real and imaginary pairs from
// index 1. The size must be a power of two. The inverse divides by n / 2, so a forward and an
// inverse run give back the input.
void FFT(Vector& s, int invert)
{
    const int n = s.Size();
    const int nn = n / 2;
    int j = 1;
    for (int ii = 1; ii <= nn; ++ii) {
        const int i = 2 * ii - 1;
        // j is the bit-reversed partner of i. Swapping only when j is larger exchanges each pair
        // once; without the test the second visit would undo the first.
        if (j > i) {
            std::swap(s[j], s[i]);
            std::swap(s[j + 1], s[i + 1]);
        }
        int m = n / 2;
        while (m >= 2 && j > m) {
            j -= m;
            m /= 2;
        }
        j += m;
    }
    int mmax = 2;
    while (n > mmax) {
        const int istep = 2 * mmax;
        double theta = 6.28318530717959 / mmax;
        if (invert)
            theta = -theta;
        const double wtemp = std::sin(0.5 * theta);
        // This is cos(theta) - 1, written with the half-angle sine to keep precision for small
        // angles. It lets the loop turn wr and wi by theta without calling sin and cos for each
        // step.
        const double wpr = -2.0 * wtemp * wtemp;
        const double wpi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (int m = 1; m < mmax; m += 2) {
            for (int i = m; i <= n; i += istep) {
                const int k = i + mmax;
                const float tempr = float(wr * s[k] - wi * s[k + 1]);
                const float tempi = float(wr * s[k + 1] + wi * s[k]);
                s[k] = s[i] - tempr;
                s[k + 1] = s[i + 1] - tempi;
                s[i] += tempr;
                s[i + 1] += tempi;
            }
            const double w = wr;
            wr = wr * wpr - wi * wpi + wr;
            wi = wi * wpr + w * wpi + wi;
        }
        mmax = istep;
    }
    if (invert)
        for (int i = 1; i <= n; ++i)
            s[i] /= float(nn);
}

// Transforms n real values through a complex FFT of half the length: even and odd samples act as
// real and imaginary parts, and the loop separates the two spectra from mirrored bins. Afterwards
// bin k sits at s[2k + 1] and s[2k + 2].
void Realft(Vector& s)
{
    const int n = s.Size() / 2;
    const int n2 = n / 2;
    const double theta = 3.14159265358979 / n;
    FFT(s, 0);
    const double x = std::sin(0.5 * theta);
    const double yr = -2.0 * x * x;
    const double yi = std::sin(theta);
    double xr = 1.0 + yr;
    double xi = yi;
    for (int i = 2; i <= n2; ++i) {
        const int i1 = i + i - 1;
        const int i2 = i1 + 1;
        const int i3 = n + n + 3 - i2;
        const int i4 = i3 + 1;
        const double h1r = 0.5 * (s[i1] + s[i3]);
        const double h1i = 0.5 * (s[i2] - s[i4]);
        const double h2r = 0.5 * (s[i2] + s[i4]);
        const double h2i = -0.5 * (s[i1] - s[i3]);
        s[i1] = float(h1r + xr * h2r - xi * h2i);
        s[i2] = float(h1i + xr * h2i + xi * h2r);
        s[i3] = float(h1r - xr * h2r + xi * h2i);
        s[i4] = float(-h1i + xr * h2i + xi * h2r);
        const double w = xr;
        xr = xr * yr - xi * yi + xr;
        xi = xi * yr + w * yi + xi;
    }
    const float h = s[1];
    s[1] = h + s[2];
    // The zero-frequency bin has no imaginary part, so its slot is cleared. The value for half the
    // sample rate is not kept.
    s[2] = 0.0f;
}

// ---- the front end -----------------------------------------------------------

void MFconvert(DataFile* wave, DataFile* out)
{
    const int frameSize = gEnc.frameSize;
    int N = 2;
    // Picks the first power of two that holds the frame: 200 samples give N = 256, and the last 56
    // places are padded with zeros.
    while (N < frameSize && N < 2049)
        N *= 2;
    gEnc.fftN = N;
    gEnc.fres = float(1.0e7 / (double(N) * double(wave->sampPeriod) * 700.0));
    const int half = N / 2;
    auto mel = [](int k, float fres) { return float(1127.0 * std::log(1.0 + double(k) * double(fres))); };
    const float mhi = mel(half, gEnc.fres);
    gCentre[0] = 0.0f;
    // Centres are evenly spaced in mel from 0 to half the sample rate. At 8000 Hz the top is about
    // 2146 mel, so they lie about 69.2 apart.
    for (int i = 1; i <= kChannels + 1; ++i)
        gCentre[i] = float(i) / float(kChannels + 1) * mhi;
    for (int k = 0; k < half; ++k) {
        const float m = mel(k, gEnc.fres);
        int c = 0;
        for (int i = 1; i <= kChannels; ++i)
            if (gCentre[i] < m)
                c = i;
        gLoChan[k] = c;
        // Share of the bin that goes to channel c; the rest goes to c + 1. Bin 1 lies at about
        // 49.2 mel, below the first centre, so c is 0 and the share is about 0.29. The other 0.71
        // goes to channel 1.
        gLoWt[k] = (gCentre[c + 1] - m) / (gCentre[c + 1] - gCentre[c]);
    }

    const short* samples = reinterpret_cast<const short*>(wave->data);
    const int T = LS_FrameCount(wave->nSamples);
    gEnc.frameCount = T;
    Vector frame(frameSize);
    Vector fft(N);
    float fbank[kChannels + 1];
    float vec[9];
    for (int t = 0; t < T; ++t) {
        float sum = 0.0f;
        for (int i = 0; i < frameSize; ++i) {
            const float x = float(samples[t * gEnc.frameShift + i]);
            frame[i + 1] = x;
            sum += x * x;
        }
        // The energy comes from the raw samples, so it must be taken before PreEmphasise and Ham
        // change the frame. An all-zero frame gets 3 instead of the logarithm of zero.
        const float E = sum < 2.45e-308 ? 3.0f : float(std::log(double(sum)));
        PreEmphasise(frame, 0.9375f);
        Ham(frame);
        // Realft left the previous frame's spectrum here, and the copy below covers only frameSize
        // places, so the padding must be cleared each time.
        fft.Zero();
        for (int i = 1; i <= frameSize; ++i)
            fft[i] = frame[i];
        Realft(fft);
        for (float& f : fbank)
            f = 0.0f;
        // Starts at 1, which leaves the constant offset of the signal out of the channels.
        for (int k = 1; k < half; ++k) {
            const float re = fft[2 * k + 1];
            const float im = fft[2 * k + 2];
            const float e = float(std::sqrt(double(re) * re + double(im) * im));
            const int c = gLoChan[k];
            const float t1 = gLoWt[k] * e;
            // Channel 0 and channel 31 do not exist, so the outer share of bins below the first or
            // above the last centre is dropped.
            if (c > 0)
                fbank[c] += t1;
            if (c < kChannels)
                fbank[c + 1] += e - t1;
        }
        // The floor of 1 keeps the logarithm at zero or above, and finite for an empty channel.
        for (int l = 1; l <= kChannels; ++l)
            fbank[l] = float(std::log(double(fbank[l] < 1.0f ? 1.0f : fbank[l])));
        // The two constants are sqrt(2 / 30) and pi / 30, so they must change together with
        // kChannels.
        const float norm = 0.2581989f;
        const float piN = 0.10471976f;
        // Cosine transform of the log channels. It starts at j = 1, so the plain sum of the
        // channels is not among the results.
        for (int j = 1; j <= 8; ++j) {
            const float jp = float(j) * piN;
            float acc = 0.0f;
            for (int l = 1; l <= kChannels; ++l)
                acc = float(double(acc) + double(fbank[l]) * std::cos((double(l) - 0.5) * double(jp)));
            vec[j - 1] = acc * norm;
        }
        vec[8] = E;
        PutSample(out, t, vec);
    }
}

void LipSyncEnc(short* samples, int byteCount, DataFile* out)
{
    DataFile wave;
    wave.nSamples = byteCount / 2;
    // Periods are in units of 100 ns: 1250 is one sample at 8000 Hz, and the 100000 below is 10
    // ms, the same as the shift of 80 samples.
    wave.sampPeriod = 1250;
    wave.sampSize = 2;
    wave.parmKind = WAVEFORM;
    wave.data = reinterpret_cast<char*>(samples);
    gEnc.frameSize = 200;
    gEnc.frameShift = 80;
    gEnc.numComps = 9;
    gEnc.sampSize = 36;
    SpCreate(100000, 36, short(MFCC | HASENERGY), out);
    MFconvert(&wave, out);
    // Energies are made relative to the loudest frame, which becomes exactly 1 while the others
    // fall below or equal it. That needs a full pass first, so it cannot be done inside MFconvert.
    if (out->nSamples > 0) {
        float emax = Frame(out, 0)[8];
        for (int t = 1; t < out->nSamples; ++t)
            emax = std::max(emax, Frame(out, t)[8]);
        for (int t = 0; t < out->nSamples; ++t)
            Frame(out, t)[8] = Frame(out, t)[8] - emax + 1.0f;
    }
}

// ---- conversion ------------------------------------------------------------------

void DoRegression(DataFile* file, int start, int width, int frames)
{
    const int w = FloatsPerFrame(file);
    std::vector<std::vector<float>> rows = Rows(file);
    const int T = frames;
    auto x = [&](int t, int i) {
        // Frames outside the file repeat the first or last one, so a single-frame file gets
        // differences of zero. Rows already extended are still fine to read, because the new
        // values go behind the old ones.
        t = t < 0 ? 0 : (t >= T ? T - 1 : t);
        return rows[std::size_t(t)][std::size_t(start + i)];
    };
    for (int t = 0; t < T; ++t) {
        std::vector<float> d(static_cast<std::size_t>(width));
        for (int i = 0; i < width; ++i) {
            // The first two and last two frames lack neighbours for the five-point slope and use a
            // plain difference. Inside, the divisor 10 is 2 * (1 + 4), so values rising by 1 per
            // frame give (2 * 4 + 2) / 10 = 1.
            if (t < 2)
                d[std::size_t(i)] = x(t + 1, i) - x(t, i);
            else if (t >= T - 2)
                d[std::size_t(i)] = x(t, i) - x(t - 1, i);
            else
                d[std::size_t(i)] = (2.0f * (x(t + 2, i) - x(t - 2, i)) + (x(t + 1, i) - x(t - 1, i))) / 10.0f;
        }
        rows[std::size_t(t)].insert(rows[std::size_t(t)].end(), d.begin(), d.end());
    }
    StoreRows(file, rows, w + width);
}

namespace {

// The mel kinds convert in one direction only, from MELSPEC to FBANK to MFCC, while the three
// linear prediction kinds convert both ways.
bool TransformAllowed(int from, int to)
{
    if (from == to)
        return true;
    switch (from) {
    case LPC:
    case LPREFC:
    case LPCEPSTRA:
        return to == LPC || to == LPREFC || to == LPCEPSTRA;
    case FBANK:
        return to == MFCC;
    case MELSPEC:
        return to == MFCC || to == FBANK;
    default:
        return false;
    }
}

} // namespace

// Brings the file to the target kind in a fixed order: integers to floats, drop unwanted blocks,
// change the base, add differences, and last remove the absolute energy. For MFCC_E to MFCC_E_D_A
// only the differences are added, 9 to 18 to 27 floats.
void ConvertHMMData(DataFile* file)
{
    int src = file->parmKind;
    if ((src & BASEMASK) == IREFC) {
        const int n = int(file->sampSize / 2) * file->nSamples;
        std::vector<float> values(std::size_t(n > 0 ? n : 0));
        const short* v = reinterpret_cast<const short*>(file->data);
        for (int i = 0; i < n; ++i)
            values[std::size_t(i)] = float(v[i]) / 32767.0f;
        char* data = static_cast<char*>(LS_Malloc(values.size() * 4 + 1, "LoadData: Cannot allocate memory for file data"));
        std::memcpy(data, values.data(), values.size() * 4);
        LS_Free(file->data);
        file->data = data;
        // Each 16-bit value became a 32-bit float, so the frame doubles in bytes but keeps its
        // number of values.
        file->sampSize *= 2;
        src = (src & ~BASEMASK) | LPREFC;
        file->parmKind = std::uint16_t(src);
    }
    int tgt = gIO.targetKind;
    if (tgt == kNoTarget || (tgt & BASEMASK) == ANON || src == 0)
        return;
    if ((tgt & BASEMASK) == LPDELCEP)
        tgt = (tgt & ~BASEMASK) | LPCEPSTRA | HASDELTA;
    if ((tgt & HASNULLE) && !((tgt & HASENERGY) && (tgt & HASDELTA)))
        Error(18, "ConvertHMMData: Null E only possible when _E_D set");
    if ((tgt & HASACCS) && !(tgt & HASDELTA))
        Error(18, "ConvertHMMData: Accs _A only possible when _D set");
    // Energy needs the original signal, so it cannot be added at this stage.
    if ((tgt & HASENERGY) && !(src & HASENERGY))
        Error(18, "ConvertHMMData: Cannot create energy data");
    if (src == tgt)
        return;
    const int sbase = src & BASEMASK;
    const int tbase = tgt & BASEMASK;
    if (sbase != tbase && (src & HASNULLE))
        Error(20, "XformParms: Auto Transform with _N not implemented");

    std::vector<std::vector<float>> rows = Rows(file);
    int width = FloatsPerFrame(file);
    const int statics = StaticComps(width, src);
    // Blocks the target does not keep.
    if ((src & HASACCS) && (!(tgt & HASACCS) || sbase != tbase)) {
        for (auto& r : rows)
            r.resize(r.size() - std::size_t(statics));
        width -= statics;
        src &= ~HASACCS;
    }
    if ((src & HASDELTA) && (!(tgt & HASDELTA) || sbase != tbase)) {
        for (auto& r : rows)
            r.resize(r.size() - std::size_t(statics));
        width -= statics;
        src &= ~HASDELTA;
    }
    if ((src & HASENERGY) && !(tgt & HASENERGY)) {
        // Goes from the last block to the first so that the lower indices stay right. With 9
        // statics the energies are at 26, 17 and 8; with _N the static one is already gone and the
        // others sit one place lower.
        if (src & HASACCS)
            RemoveComponent(rows, width, 3 * statics - 1 - ((src & HASNULLE) ? 1 : 0));
        if (src & HASDELTA)
            RemoveComponent(rows, width, 2 * statics - 1 - ((src & HASNULLE) ? 1 : 0));
        if (!(src & HASNULLE))
            RemoveComponent(rows, width, statics - 1);
        src &= ~(HASENERGY | HASNULLE);
    }
    StoreRows(file, rows, width);
    file->parmKind = std::uint16_t(src);

    if (sbase != tbase) {
        if (!TransformAllowed(sbase, tbase))
            Error(20, "XformParms: Auto Transform from %s to %s not possible", LS_SampKind2Str(sbase).c_str(),
                  LS_SampKind2Str(tbase).c_str());
        // Pairs without a direct formula take two steps, such as LPREFC through LPC. The Xform
        // functions leave parmKind as it is, so the new base is set after them.
        if (sbase == LPC && tbase == LPCEPSTRA) Xform2LPCEPSTRA(file);
        else if (sbase == LPC && tbase == LPREFC) Xform2LPREFC(file);
        else if (sbase == LPREFC && tbase == LPCEPSTRA) { Xform2LPC(file); Xform2LPCEPSTRA(file); }
        else if (sbase == LPREFC && tbase == LPC) Xform2LPC(file);
        else if (sbase == LPCEPSTRA && tbase == LPC) Xform1LPCEPSTRA(file);
        else if (sbase == LPCEPSTRA && tbase == LPREFC) { Xform1LPCEPSTRA(file); Xform2LPREFC(file); }
        else if (sbase == MELSPEC && tbase == MFCC) { Xform2FBANK(file); Xform2MFCC(file); }
        else if (sbase == MELSPEC && tbase == FBANK) Xform2FBANK(file);
        else if (sbase == FBANK && tbase == MFCC) Xform2MFCC(file);
        file->parmKind = std::uint16_t((file->parmKind & ~BASEMASK) | tbase);
        src = file->parmKind;
    }
    width = FloatsPerFrame(file);
    if ((tgt & HASDELTA) && !(src & HASDELTA)) {
        DoRegression(file, 0, width, file->nSamples);
        src |= HASDELTA;
        file->parmKind = std::uint16_t(src);
    }
    if ((tgt & HASACCS) && !(src & HASACCS)) {
        // The frame now holds statics and first differences, so its second half is the source; the
        // differences of those are the accelerations.
        const int half = FloatsPerFrame(file) / 2;
        DoRegression(file, half, half, file->nSamples);
        src |= HASACCS;
        file->parmKind = std::uint16_t(src);
    }
    // Must come last, since the energy differences are computed from the static energy that is
    // removed here.
    if ((tgt & HASNULLE) && (src & HASENERGY) && !(src & HASNULLE)) {
        rows = Rows(file);
        width = FloatsPerFrame(file);
        RemoveComponent(rows, width, StaticComps(width, src) - 1);
        StoreRows(file, rows, width);
        file->parmKind = std::uint16_t(src | HASNULLE);
    }
}

// Checks the header fields, then converts to MFCC_E_D_A. Because that target has energy, a source
// of another kind must already carry _E. Waveforms return unconverted.
void SpOp(DataFile* file)
{
    gIO.dataFormat = 2;
    file->format = std::int16_t(gIO.dataFormat);
    gIO.targetKind = Str2SampKind("MFCC_E_D_A");
    const int size = int(std::int16_t(file->sampSize & 0xffff));
    if (size <= 0 || file->nSamples < 0 || (file->parmKind & 0x8000) || (file->parmKind & BASEMASK) > MELSPEC ||
        file->sampPeriod < 1 || file->sampPeriod > 1000000)
        Error(19, "GetHMMHeaderInfo: Bad Numbers in HMM format header");
    file->hdrSize = 12;
    file->sampSize = std::uint32_t(size);
    if ((file->parmKind & BASEMASK) == WAVEFORM)
        return;
    if ((file->parmKind & BASEMASK) == LPDELCEP)
        file->parmKind = std::uint16_t((file->parmKind & ~BASEMASK) | LPCEPSTRA | HASDELTA);
    ConvertHMMData(file);
}

// ---- streams -----------------------------------------------------------------------

void MakeStreams(Streams* observation, short* layout)
{
    if (layout[0] > kMaxStreams)
        Error(1000, "MakeStreams: %d streams requested (Max is %d)", int(layout[0]), kMaxStreams);
    observation->count = layout[0];
    for (int s = 1; s <= layout[0]; ++s)
        observation->stream[s] = new Vector(layout[s]);
}

void V2Streams(Vector& frame, Streams& observation, short kind)
{
    const int n = frame.Size();
    std::vector<float> v(frame.Data(), frame.Data() + n);
    const int count = observation.count;
    // With separate energy handling, the energies move behind all other components and so fill the
    // last stream. A 27-float MFCC_E_D_A frame has them at 8, 17 and 26, which suits four streams
    // of 8, 8, 8 and 3.
    if ((count == 4 || (count == 3 && !(kind & HASACCS))) && (kind & HASENERGY)) {
        const int statics = StaticComps(n, kind);
        std::vector<int> energy;
        if (!(kind & HASNULLE))
            energy.push_back(statics - 1);
        // Without the static energy, everything after the first block sits one place earlier: 16
        // and 25 instead of 17 and 26.
        const int nullShift = (kind & HASNULLE) ? 1 : 0;
        if (kind & HASDELTA)
            energy.push_back(2 * statics - 1 - nullShift);
        if (kind & HASACCS)
            energy.push_back(3 * statics - 1 - nullShift);
        std::vector<float> rest;
        std::vector<float> tail;
        for (int i = 0; i < n; ++i) {
            bool isEnergy = false;
            for (int e : energy)
                isEnergy |= e == i;
            (isEnergy ? tail : rest).push_back(v[std::size_t(i)]);
        }
        rest.insert(rest.end(), tail.begin(), tail.end());
        v = rest;
    }
    int total = 0;
    for (int s = 1; s <= count; ++s)
        total += observation.stream[s]->Size();
    // The stream sizes must use up the frame exactly, or the copy below would read past it or lose
    // values.
    if (total != n)
        Error(999, "Vec2Streams: vec size=%d, total stream size=%d", n, total);
    int k = 0;
    for (int s = 1; s <= count; ++s)
        for (int i = 1; i <= observation.stream[s]->Size(); ++i)
            (*observation.stream[s])[i] = v[std::size_t(k++)];
}

void GetStreams(DataFile* file, int index, Streams& observation)
{
    const int n = FloatsPerFrame(file);
    Vector frame(n);
    std::memcpy(frame.Data(), Frame(file, index), std::size_t(n) * sizeof(float));
    V2Streams(frame, observation, short(file->parmKind));
}

// ---- kind transforms ---------------------------------------------------------------

void LPC2RefC(Vector& a, Vector& k)
{
    const int p = a.Size();
    std::vector<double> cur(std::size_t(p) + 1), prev(std::size_t(p) + 1);
    for (int i = 1; i <= p; ++i)
        cur[std::size_t(i)] = a[i];
    for (int i = p; i >= 1; --i) {
        const double ki = -cur[std::size_t(i)];
        k[i] = float(ki);
        const double d = 1.0 - ki * ki;
        for (int j = 1; j < i; ++j)
            prev[std::size_t(j)] = d != 0.0 ? (cur[std::size_t(j)] + ki * cur[std::size_t(i - j)]) / d : 0.0;
        cur = prev;
    }
}

// The reverse of LPC2RefC, raising the order by one each round. next is separate from cur because
// each new value needs two old ones: k = (0.5, 0.2) gives -0.5, then (-0.4, -0.2).
void RefC2LPC(Vector& k, Vector& a)
{
    const int p = k.Size();
    std::vector<double> cur(std::size_t(p) + 1, 0.0), next(std::size_t(p) + 1, 0.0);
    for (int i = 1; i <= p; ++i) {
        next[std::size_t(i)] = -k[i];
        for (int j = 1; j < i; ++j)
            next[std::size_t(j)] = cur[std::size_t(j)] - k[i] * cur[std::size_t(i - j)];
        cur = next;
    }
    for (int i = 1; i <= p; ++i)
        a[i] = float(cur[std::size_t(i)]);
}

void LPC2Cepstrum(Vector& a, Vector& c)
{
    const int p = a.Size();
    for (int n = 1; n <= c.Size(); ++n) {
        double sum = 0.0;
        for (int k = 1; k < n; ++k)
            if (k <= p)
                sum += double(n - k) * a[k] * c[n - k];
        c[n] = float(-((n <= p ? a[n] : 0.0) + sum / n));
    }
}

// Solves the same recursion for a, so (0.4, 0.28) gives back (-0.4, -0.2).
void Cepstrum2LPC(Vector& c, Vector& a)
{
    const int p = a.Size();
    for (int n = 1; n <= p; ++n) {
        double sum = 0.0;
        for (int k = 1; k < n; ++k)
            sum += double(n - k) * a[k] * (n - k <= c.Size() ? c[n - k] : 0.0f);
        a[n] = float(-((n <= c.Size() ? c[n] : 0.0) + sum / n));
    }
}

namespace {

// Applies a vector conversion to the statics (without energy) of every frame.
template <typename F>
void XformStatics(DataFile* file, F convert)
{
    const int w = FloatsPerFrame(file);
    const int kind = file->parmKind;
    const int statics = StaticComps(w, kind) - ((kind & HASENERGY) && !(kind & HASNULLE) ? 1 : 0);
    if (statics <= 0)
        return;
    // Input and output are separate vectors because the conversions still read earlier inputs
    // after writing outputs. The energy behind the statics is left as it was.
    Vector in(statics);
    Vector out(statics);
    for (int t = 0; t < file->nSamples; ++t) {
        float* f = Frame(file, t);
        for (int i = 0; i < statics; ++i)
            in[i + 1] = f[i];
        convert(in, out);
        for (int i = 0; i < statics; ++i)
            f[i] = out[i + 1];
    }
}

} // namespace

void Xform2LPC(DataFile* file) { XformStatics(file, [](Vector& i, Vector& o) { RefC2LPC(i, o); }); }
void Xform2LPCEPSTRA(DataFile* file) { XformStatics(file, [](Vector& i, Vector& o) { LPC2Cepstrum(i, o); }); }
void Xform2LPREFC(DataFile* file) { XformStatics(file, [](Vector& i, Vector& o) { LPC2RefC(i, o); }); }
void Xform1LPCEPSTRA(DataFile* file) { XformStatics(file, [](Vector& i, Vector& o) { Cepstrum2LPC(i, o); }); }

void Xform2FBANK(DataFile* file)
{
    XformStatics(file, [](Vector& i, Vector& o) {
        for (int k = 1; k <= i.Size(); ++k)
            o[k] = float(std::log(double(i[k] < 1.0f ? 1.0f : i[k])));
    });
}

// Uses the same cosine formula as MFconvert, but returns as many cepstra as there are channels
// instead of the first 8, so the frame width stays the same.
void Xform2MFCC(DataFile* file)
{
    XformStatics(file, [](Vector& f, Vector& c) {
        const int n = f.Size();
        const double norm = std::sqrt(2.0 / n);
        for (int j = 1; j <= n; ++j) {
            double sum = 0.0;
            for (int l = 1; l <= n; ++l)
                sum += f[l] * std::cos((l - 0.5) * j * 3.14159265358979 / n);
            c[j] = float(norm * sum);
        }
    });
}
