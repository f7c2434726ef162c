// The lip-sync trainer: speaks a fixed corpus with fixed voices, runs each
// utterance through the program's own sound path and feature encoder,
// labels the frames from the synthesiser's phonemes through the mouth
// table, trains the eight mouth models (segmental k-means with Viterbi
// re-alignment, scored by the recogniser) and the bigram, and writes the
// recogniser's built-in data. Deterministic; writes only with
// CVN_UPDATE_RESOURCES=1.

#include "tools/lipsync/LipSyncCorpus.h"
#include "tools/lipsync/LipSyncMouthTable.h"
#include "tools/lipsync/LipSyncSpeech.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/LipSync/Recogniser/LipSincer.h"
#include "Service/LipSync/Recogniser/LipSyncFeatures.h"
#include "Service/LipSync/Recogniser/LipSyncModels.h"
#include "Service/LipSync/Recogniser/LipSyncRuntime.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"
#include "Service/Sound/SE_SoundBuffer.h"
#include "Service/Sound/SE_SoundData.h"
#include "Service/Sound/SE_SoundDataIterator.h"

#include <QCoreApplication>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kModels = 8;
constexpr const char kMouths[] = "ABCDEFGX";
constexpr int kStates = 5; // 3 emitting
constexpr int kMix = 7;
constexpr int kStreams = 4;
constexpr int kWidth[kStreams] = {8, 8, 8, 3};
constexpr int kOffset[kStreams] = {0, 8, 16, 24};
constexpr int kDim = 27;

using Frame = std::array<float, kDim>;

struct Utterance
{
    std::vector<Frame> frames;
    std::vector<int> labels; // model index per frame
};

int ModelIndex(char mouth)
{
    return int(std::strchr(kMouths, mouth) - kMouths);
}

// The utterance as the program hears it: a sound element's clip read by
// the decoding iterator at 8000 Hz, 16-bit mono.
std::vector<short> ThroughTheProgram(const LipSyncSpeech::Utterance& u, int padSamples, std::mt19937& noise, float level)
{
    // Recordings are never digitally silent: a faint hiss under the speech
    // and the padding teaches the rest model what a quiet room sounds like.
    auto hiss = [&] { return level * (float(noise() % 2001) / 1000.0f - 1.0f); };
    std::vector<float> f;
    for (int i = 0; i < padSamples; ++i)
        f.push_back(hiss());
    for (short s : u.samples)
        f.push_back(float(s) / 32768.0f + hiss());
    for (int i = 0; i < padSamples; ++i)
        f.push_back(hiss());
    const auto wav = PLA_EncodeWav(u.rate, 1, f);
    UT_SharedPtr<SE_SoundData> sound(new SE_SoundData);
    sound->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                           UT_String("voice.wav"));
    std::unique_ptr<SE_SoundBufferIntrf> buffer(SE_SoundBufferFactoryAbstract::m_impl->Create(sound, 24));
    std::vector<short> out;
    if (!buffer)
        return out;
    std::unique_ptr<SE_SoundDataIteratorInterface> it(SE_SoundBufferFactoryAbstract::m_impl->GetIterator(buffer.get()));
    if (!it)
        return out;
    it->Begin(8000, 16, 1);
    it->Seek(0);
    std::vector<short> chunk(8000);
    unsigned long n = 8000;
    while (it->FillNextBuffer(chunk.data(), n = 8000))
        out.insert(out.end(), chunk.begin(), chunk.begin() + long(n));
    return out;
}

std::vector<Frame> Features(std::vector<short>& samples)
{
    std::vector<Frame> frames;
    if (samples.size() < 440 || samples.size() > 128000)
        return frames;
    LipsyncMemoryManager memory;
    DataFile f;
    LipSyncEnc(samples.data(), int(samples.size() * 2), &f);
    SpOp(&f);
    Streams obs;
    short layout[] = {4, 8, 8, 8, 3};
    MakeStreams(&obs, layout);
    for (int t = 0; t < f.nSamples; ++t) {
        GetStreams(&f, t, obs);
        Frame fr;
        for (int s = 0; s < kStreams; ++s)
            for (int i = 0; i < kWidth[s]; ++i)
                fr[std::size_t(kOffset[s] + i)] = (*obs.stream[s + 1])[i + 1];
        frames.push_back(fr);
    }
    return frames;
}

struct Gaussian
{
    float weight = 0;
    std::vector<double> mean;
    std::vector<double> inv; // full, row-major
    double gConst = 0;
};

struct Model
{
    // [state 0..2][stream]
    std::vector<Gaussian> mix[3][kStreams];
    double selfLoop[3] = {0.6, 0.6, 0.6};
};

// Cholesky of a symmetric positive matrix; false when it is not.
bool Cholesky(const std::vector<double>& a, int n, std::vector<double>& l)
{
    l.assign(std::size_t(n * n), 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = a[std::size_t(i * n + j)];
            for (int k = 0; k < j; ++k)
                s -= l[std::size_t(i * n + k)] * l[std::size_t(j * n + k)];
            if (i == j) {
                if (s <= 1e-12)
                    return false;
                l[std::size_t(i * n + i)] = std::sqrt(s);
            } else {
                l[std::size_t(i * n + j)] = s / l[std::size_t(j * n + j)];
            }
        }
    return true;
}

void Invert(const std::vector<double>& cov, int n, std::vector<double>& inv, double& logDet)
{
    std::vector<double> l;
    std::vector<double> a = cov;
    for (double ridge = 1e-6; !Cholesky(a, n, l); ridge *= 10)
        for (int i = 0; i < n; ++i)
            a[std::size_t(i * n + i)] += ridge;
    logDet = 0;
    for (int i = 0; i < n; ++i)
        logDet += 2.0 * std::log(l[std::size_t(i * n + i)]);
    // inv = L^-T L^-1, column by column.
    inv.assign(std::size_t(n * n), 0.0);
    for (int c = 0; c < n; ++c) {
        std::vector<double> y(std::size_t(n), 0.0), x(std::size_t(n), 0.0);
        for (int i = 0; i < n; ++i) {
            double s = i == c ? 1.0 : 0.0;
            for (int k = 0; k < i; ++k)
                s -= l[std::size_t(i * n + k)] * y[std::size_t(k)];
            y[std::size_t(i)] = s / l[std::size_t(i * n + i)];
        }
        for (int i = n - 1; i >= 0; --i) {
            double s = y[std::size_t(i)];
            for (int k = i + 1; k < n; ++k)
                s -= l[std::size_t(k * n + i)] * x[std::size_t(k)];
            x[std::size_t(i)] = s / l[std::size_t(i * n + i)];
        }
        for (int i = 0; i < n; ++i)
            inv[std::size_t(i * n + c)] = x[std::size_t(i)];
    }
}

// Seven full-covariance densities for the vectors, by k-means; shrunk
// towards the stream's overall diagonal where a cluster is small.
std::vector<Gaussian> TrainMixture(const std::vector<std::vector<double>>& x, int w, const std::vector<double>& globalVar,
                                   std::mt19937& rng)
{
    std::vector<Gaussian> out(kMix);
    const std::size_t n = x.size();
    std::vector<std::vector<double>> centre(kMix, std::vector<double>(std::size_t(w), 0.0));
    if (n == 0) {
        for (Gaussian& g : out) {
            g.weight = 1.0f / kMix;
            g.mean.assign(std::size_t(w), 0.0);
        }
    } else {
        for (int k = 0; k < kMix; ++k)
            centre[std::size_t(k)] = x[rng() % n];
    }
    std::vector<int> assign(n, 0);
    for (int iter = 0; iter < 12 && n; ++iter) {
        for (std::size_t i = 0; i < n; ++i) {
            double best = 1e300;
            for (int k = 0; k < kMix; ++k) {
                double d = 0;
                for (int j = 0; j < w; ++j) {
                    const double e = (x[i][std::size_t(j)] - centre[std::size_t(k)][std::size_t(j)]);
                    d += e * e / globalVar[std::size_t(j)];
                }
                if (d < best) {
                    best = d;
                    assign[i] = k;
                }
            }
        }
        std::vector<std::vector<double>> sum(kMix, std::vector<double>(std::size_t(w), 0.0));
        std::vector<int> count(kMix, 0);
        for (std::size_t i = 0; i < n; ++i) {
            ++count[std::size_t(assign[i])];
            for (int j = 0; j < w; ++j)
                sum[std::size_t(assign[i])][std::size_t(j)] += x[i][std::size_t(j)];
        }
        for (int k = 0; k < kMix; ++k) {
            if (count[std::size_t(k)] == 0) {
                centre[std::size_t(k)] = x[rng() % n];
                continue;
            }
            for (int j = 0; j < w; ++j)
                centre[std::size_t(k)][std::size_t(j)] = sum[std::size_t(k)][std::size_t(j)] / count[std::size_t(k)];
        }
    }
    std::vector<int> count(kMix, 0);
    for (std::size_t i = 0; i < n; ++i)
        ++count[std::size_t(assign[i])];
    double total = 0;
    for (int k = 0; k < kMix; ++k)
        total += count[std::size_t(k)] + 0.5;
    for (int k = 0; k < kMix; ++k) {
        Gaussian& g = out[std::size_t(k)];
        g.weight = float((count[std::size_t(k)] + 0.5) / total);
        g.mean = centre[std::size_t(k)];
        std::vector<double> cov(std::size_t(w * w), 0.0);
        for (std::size_t i = 0; i < n; ++i)
            if (assign[i] == k)
                for (int a = 0; a < w; ++a)
                    for (int b = 0; b < w; ++b)
                        cov[std::size_t(a * w + b)] += (x[i][std::size_t(a)] - g.mean[std::size_t(a)]) *
                                                       (x[i][std::size_t(b)] - g.mean[std::size_t(b)]);
        const double nk = count[std::size_t(k)];
        const double tau = 2.0 * w;
        for (int a = 0; a < w; ++a)
            for (int b = 0; b < w; ++b) {
                const double prior = a == b ? 0.5 * globalVar[std::size_t(a)] : 0.0;
                cov[std::size_t(a * w + b)] = (cov[std::size_t(a * w + b)] + tau * prior) / (nk + tau);
            }
        double logDet = 0;
        Invert(cov, w, g.inv, logDet);
        g.gConst = w * std::log(6.2831853) + logDet;
    }
    // The weights the file holds must sum to 1 after rounding to floats.
    float sum = 0;
    for (const Gaussian& g : out)
        sum += g.weight;
    out[0].weight += 1.0f - sum;
    return out;
}

void Put(std::vector<float>& f, double v)
{
    f.push_back(float(v));
}

std::vector<float> Definition(const Model& m)
{
    std::vector<float> f;
    for (double v : {0.0, 4.0, 5.0, 5.0, 4.0, 8.0, 8.0, 8.0, 3.0, 6.0, 27.0, 7.0, 12.0, 500.0})
        Put(f, v);
    for (int s = 0; s < 3; ++s) {
        for (double v : {14.0, double(s + 2), 3.0, 7.0, 7.0, 7.0, 7.0, 18.0, 4.0, 1.0, 1.0, 1.0, 1.0})
            Put(f, v);
        for (int st = 0; st < kStreams; ++st) {
            const int w = kWidth[st];
            Put(f, 17);
            Put(f, st + 1);
            for (int k = 0; k < kMix; ++k) {
                const Gaussian& g = m.mix[s][st][std::size_t(k)];
                Put(f, 16);
                Put(f, k + 1);
                Put(f, g.weight);
                Put(f, 19);
                Put(f, w);
                for (int i = 0; i < w; ++i)
                    Put(f, g.mean[std::size_t(i)]);
                Put(f, 21);
                Put(f, w);
                for (int r = 0; r < w; ++r)
                    for (int c = r; c < w; ++c)
                        Put(f, g.inv[std::size_t(r * w + c)]);
                Put(f, 23);
                Put(f, g.gConst);
            }
        }
    }
    Put(f, 26);
    Put(f, 5);
    const double t[5][5] = {
        {0, 1, 0, 0, 0},
        {0, m.selfLoop[0], 1 - m.selfLoop[0], 0, 0},
        {0, 0, m.selfLoop[1], 1 - m.selfLoop[1], 0},
        {0, 0, 0, m.selfLoop[2], 1 - m.selfLoop[2]},
        {0, 0, 0, 0, 0},
    };
    for (const auto& row : t)
        for (double v : row)
            Put(f, v);
    Put(f, 2);
    Put(f, 29);
    return f;
}

std::string Bytes(const std::vector<float>& f)
{
    return std::string(reinterpret_cast<const char*>(f.data()), f.size() * sizeof(float));
}

struct Segment
{
    std::size_t utterance;
    int begin;
    int end; // exclusive
    int model;
};

// Scores of a frame in the three emitting states of a loaded model.
void Score(HMMDef* def, Streams& obs, const Frame& fr, double out[3])
{
    for (int s = 0; s < kStreams; ++s)
        for (int i = 0; i < kWidth[s]; ++i)
            (*obs.stream[s + 1])[i + 1] = fr[std::size_t(kOffset[s] + i)];
    for (int j = 2; j <= 4; ++j)
        out[j - 2] = OutP(obs, def, j);
}

// Left-to-right Viterbi alignment of a segment to the three states.
std::vector<int> Align(HMMDef* def, Streams& obs, const Model& m, const std::vector<Frame>& frames, int begin, int end)
{
    const int L = end - begin;
    std::vector<std::array<double, 3>> delta(static_cast<std::size_t>(L));
    std::vector<std::array<int, 3>> back(static_cast<std::size_t>(L));
    double b[3];
    for (int t = 0; t < L; ++t) {
        Score(def, obs, frames[std::size_t(begin + t)], b);
        for (int j = 0; j < 3; ++j) {
            double best = -1e300;
            int from = j;
            if (t == 0) {
                best = j == 0 ? 0.0 : -1e300;
            } else {
                const double stay = delta[std::size_t(t - 1)][std::size_t(j)] + std::log(m.selfLoop[j]);
                best = stay;
                if (j > 0) {
                    const double move = delta[std::size_t(t - 1)][std::size_t(j - 1)] + std::log(1 - m.selfLoop[j - 1]);
                    if (move > best) {
                        best = move;
                        from = j - 1;
                    }
                }
            }
            delta[std::size_t(t)][std::size_t(j)] = best + b[j];
            back[std::size_t(t)][std::size_t(j)] = from;
        }
    }
    std::vector<int> states(static_cast<std::size_t>(L));
    int j = 2;
    for (int t = L - 1; t >= 0; --t) {
        states[std::size_t(t)] = j;
        j = back[std::size_t(t)][std::size_t(j)];
    }
    return states;
}

void Emit(std::FILE* out, const char* name, const std::vector<float>& f)
{
    std::fprintf(out, "const float %s[%zu] = {", name, f.size());
    for (std::size_t i = 0; i < f.size(); ++i)
        std::fprintf(out, "%s%s%.9g", i ? "," : "", i % 12 == 0 ? "\n    " : "", double(f[i]));
    std::fprintf(out, "\n};\n\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!std::getenv("CVN_UPDATE_RESOURCES")) {
        std::fprintf(stderr, "lipsync trainer: set CVN_UPDATE_RESOURCES=1 to rewrite the built-in models\n");
        return 2;
    }
    const std::string target = argc > 1 ? argv[1] : std::string(CVN_SOURCE_ROOT) + "/Service/LipSync/Recogniser/LipSyncTrained.cpp";
    if (!LipSyncSpeech::Start()) {
        std::fprintf(stderr, "lipsync trainer: the speech synthesiser does not start\n");
        return 1;
    }
    MMX_SoundEngine::Install();

    std::mt19937 noise(7u);
    const float levels[] = {0.0f, 0.0003f, 0.002f};
    int utteranceNumber = 0;
    std::vector<Utterance> corpus;
    std::vector<std::vector<int>> runs; // label runs per utterance, for the bigram
    for (const char* voice : LipSyncCorpus::kVoices)
        for (int rate : LipSyncCorpus::kRates)
            for (const char* sentence : LipSyncCorpus::kSentences) {
                const LipSyncSpeech::Utterance u = LipSyncSpeech::Speak(sentence, voice, rate);
                if (u.samples.empty())
                    continue;
                const int pad = u.rate / 4;
                std::vector<short> heard = ThroughTheProgram(u, pad, noise, levels[utteranceNumber++ % 3]);
                Utterance utt;
                utt.frames = Features(heard);
                for (std::size_t t = 0; t < utt.frames.size(); ++t) {
                    const double centre = (double(t) * 80 + 100) / 8000.0 - double(pad) / u.rate;
                    const char mouth =
                        centre < 0 ? 'X' : LipSyncMouthTable::MouthOf(LipSyncSpeech::PhonemeAt(u, centre).c_str());
                    utt.labels.push_back(ModelIndex(mouth));
                }
                corpus.push_back(std::move(utt));
            }
    std::fprintf(stderr, "lipsync trainer: %zu utterances\n", corpus.size());

    std::vector<Segment> segments;
    std::vector<std::vector<int>> labelRuns;
    for (std::size_t u = 0; u < corpus.size(); ++u) {
        std::vector<int> seq;
        const auto& labels = corpus[u].labels;
        for (int t = 0; t < int(labels.size());) {
            int e = t;
            while (e < int(labels.size()) && labels[std::size_t(e)] == labels[std::size_t(t)])
                ++e;
            if (e - t >= 3)
                segments.push_back({u, t, e, labels[std::size_t(t)]});
            seq.push_back(labels[std::size_t(t)]);
            for (int k = 15; k < e - t; k += 15)
                seq.push_back(labels[std::size_t(t)]);
            t = e;
        }
        labelRuns.push_back(seq);
    }

    // Per stream: the overall variance, the floor of every density.
    std::vector<double> globalVar[kStreams];
    {
        std::vector<double> sum(kDim, 0.0), sq(kDim, 0.0);
        double n = 0;
        for (const Utterance& u : corpus)
            for (const Frame& f : u.frames) {
                for (int i = 0; i < kDim; ++i) {
                    sum[std::size_t(i)] += f[std::size_t(i)];
                    sq[std::size_t(i)] += double(f[std::size_t(i)]) * f[std::size_t(i)];
                }
                ++n;
            }
        for (int s = 0; s < kStreams; ++s)
            for (int i = 0; i < kWidth[s]; ++i) {
                const int d = kOffset[s] + i;
                const double mean = sum[std::size_t(d)] / n;
                globalVar[s].push_back(std::max(1e-4, sq[std::size_t(d)] / n - mean * mean));
            }
    }

    // State per frame of every segment: thirds at first.
    std::vector<std::vector<int>> stateOf(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const int L = segments[i].end - segments[i].begin;
        for (int t = 0; t < L; ++t)
            stateOf[i].push_back(2 + (3 * t) / L);
    }

    std::mt19937 rng(20261219u);
    Model models[kModels];
    std::vector<float> defs[kModels];
    for (int pass = 0; pass < 4; ++pass) {
        for (int m = 0; m < kModels; ++m) {
            double occupancy[3] = {0, 0, 0};
            double visits[3] = {0, 0, 0};
            for (int s = 0; s < 3; ++s) {
                for (int st = 0; st < kStreams; ++st) {
                    std::vector<std::vector<double>> x;
                    for (std::size_t i = 0; i < segments.size(); ++i) {
                        if (segments[i].model != m)
                            continue;
                        const auto& frames = corpus[segments[i].utterance].frames;
                        for (int t = segments[i].begin; t < segments[i].end; ++t)
                            if (stateOf[i][std::size_t(t - segments[i].begin)] == s + 2) {
                                std::vector<double> v;
                                for (int k = 0; k < kWidth[st]; ++k)
                                    v.push_back(frames[std::size_t(t)][std::size_t(kOffset[st] + k)]);
                                x.push_back(std::move(v));
                            }
                    }
                    models[m].mix[s][st] = TrainMixture(x, kWidth[st], globalVar[st], rng);
                }
                for (std::size_t i = 0; i < segments.size(); ++i)
                    if (segments[i].model == m) {
                        int n = 0;
                        for (int st : stateOf[i])
                            n += st == s + 2;
                        occupancy[s] += n;
                        visits[s] += 1;
                    }
                const double mean = visits[s] > 0 ? occupancy[s] / visits[s] : 2.0;
                models[m].selfLoop[s] = std::min(0.95, std::max(0.3, 1.0 - 1.0 / std::max(1.0, mean)));
            }
            defs[m] = Definition(models[m]);
        }
        if (pass == 3)
            break;
        // Re-align with the recogniser's own loading and scoring.
        std::string bytes[kModels];
        std::vector<LipSyncConfigAdaptor::Override> table;
        for (int m = 0; m < kModels; ++m)
            bytes[m] = Bytes(defs[m]);
        static const char* const names[] = {"A", "B", "C", "D", "E", "F", "G", "X"};
        for (int m = 0; m < kModels; ++m)
            table.push_back({names[m], &bytes[m]});
        LipSyncConfigAdaptor::SetOverrides(table.data(), table.size());
        {
            LipsyncMemoryManager memory;
            LipSyncConfigAdaptor adaptor;
            InitLabel();
            HMMList* list = CreateHMMList("reclist", adaptor);
            LoadHMMDefs(list, adaptor, nullptr);
            Streams obs;
            short layout[] = {4, 8, 8, 8, 3};
            MakeStreams(&obs, layout);
            for (std::size_t i = 0; i < segments.size(); ++i) {
                const Segment& sg = segments[i];
                stateOf[i] = Align(list->entries[sg.model + 1].def, obs, models[sg.model], corpus[sg.utterance].frames,
                                   sg.begin, sg.end);
            }
        }
        LipSyncConfigAdaptor::SetOverrides(nullptr, 0);
        std::fprintf(stderr, "lipsync trainer: pass %d re-aligned\n", pass + 1);
    }

    // Bigram over A..G, X, ENTER, EXIT with a floor.
    const int N = 10;
    std::vector<std::vector<double>> count(std::size_t(N), std::vector<double>(std::size_t(N), 0.5));
    for (const auto& seq : labelRuns) {
        if (seq.empty())
            continue;
        count[8][std::size_t(seq.front())] += 1;
        for (std::size_t i = 1; i < seq.size(); ++i)
            count[std::size_t(seq[i - 1])][std::size_t(seq[i])] += 1;
        count[std::size_t(seq.back())][9] += 1;
    }
    std::vector<float> bigram{float(N)};
    const float codes[N] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'X', -1, -2};
    for (int r = 0; r < N; ++r) {
        bigram.push_back(codes[r]);
        double sum = 0;
        for (int c = 0; c < N; ++c)
            sum += r == 9 ? 1.0 : count[std::size_t(r)][std::size_t(c)];
        float fsum = 0;
        std::vector<float> row;
        for (int c = 0; c < N; ++c) {
            row.push_back(float((r == 9 ? 1.0 : count[std::size_t(r)][std::size_t(c)]) / sum));
            fsum += row.back();
        }
        row[0] += 1.0f - fsum;
        bigram.insert(bigram.end(), row.begin(), row.end());
    }

    std::FILE* out = std::fopen(target.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "lipsync trainer: cannot write %s\n", target.c_str());
        return 1;
    }
    std::fprintf(out, "// The trained mouth models and bigram of the recogniser, written by the\n"
                      "// lip-sync trainer (tools/lipsync/LipSyncTrainer.cpp). Do not edit: run the\n"
                      "// trainer with CVN_UPDATE_RESOURCES=1.\n\n"
                      "#include \"Service/LipSync/Recogniser/LipSyncData.h\"\n\n"
                      "namespace LipSyncData {\n\n");
    std::fprintf(out, "const char* const kTrainedWith = \"%s, %zu utterances\";\n\n", LipSyncSpeech::Version().c_str(),
                 corpus.size());
    Emit(out, "fileBigram", bigram);
    static const char* const arrays[] = {"fileA", "fileB", "fileC", "fileD", "fileE", "fileF", "fileG", "fileX"};
    for (int m = 0; m < kModels; ++m)
        Emit(out, arrays[m], defs[m]);
    std::fprintf(out, "} // namespace LipSyncData\n");
    std::fclose(out);
    std::fprintf(stderr, "lipsync trainer: wrote %s\n", target.c_str());
    return 0;
}
