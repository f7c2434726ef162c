/*
 * Turns a chunk of 16-bit sound into timed mouth shapes by passing tokens through a network of
 * hidden Markov models, the Viterbi method. LipSincer::Init loads the models, the network and the
 * bigram into gDec; DecodeSound then computes features, and MatchData moves the tokens on by one
 * feature frame at a time and traces the best path back. TimeList2FrameList turns the resulting
 * durations into one code per picture frame. All decoder state sits in the single gDec, without
 * locking, so decodes must run one after another.
 */
#include "Service/LipSync/Recogniser/LipSincer.h"

#include "Service/LipSync/Recogniser/LipSyncFeatures.h"
#include "Service/LipSync/Recogniser/LipSyncModels.h"
#include "Service/LipSync/Recogniser/LipSyncNetwork.h"
#include "Service/LipSync/SE_SoundConverter.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>

// Doubles as the sign that gDec is loaded: while it is set, Init returns at once.
LipSincer* LipSincer::sLipSincer = nullptr;

namespace {

struct PLR;
struct Inst;

// One partial path. like is a log probability, a null inst marks a dead token, and path is the
// latest boundary record, null while the path is still in its first model.
struct Token
{
    double like;
    Inst* inst;
    PLR* path;
};

// Records that inst ended at frame. A segment's start is not stored: it is the frame of prev, or 0
// when there is none. Tokens share these records, so a record's prev chain must stay unchanged.
struct PLR
{
    double like;
    Inst* inst;
    PLR* prev;
    int frame;
};

enum InstKind { kUnset = 0, kWordInternal = 1, kWord = 2 };

struct Inst
{
    HMMDef* model = nullptr;
    _Node* node = nullptr;
    bool active = false;
    int kind = kUnset;
    int bigram = 0;
    std::vector<Token> tok; // 1-based, one per state
    int lastFrame = 0;
    PLR* lastPlr = nullptr;
};

// State scores of one physical model for one feature frame. Instances with the same model share
// them, so the costly OutP runs once per model and frame.
struct ModelCache
{
    std::vector<float> b; // 2..N-1
    int frame = -1;
};

struct DecoderState
{
    HMMList* models = nullptr;
    int vecSize = 0;
    int parmKind = 0;
    Streams obs;
    Network net;
    bool haveNet = false;
    // Network nodes, tokens and records hold plain Inst pointers, so each Inst is allocated by
    // itself and stays put when the vector grows.
    std::vector<std::unique_ptr<Inst>> insts;
    std::vector<Inst*> active;
    std::vector<ModelCache> caches;
    std::vector<std::vector<double>> bigram; // [from][to], 1-based
    bool hasBigram = false;
    // In units of 100 ns: 100000 is 10 ms.
    int samplePeriod = 100000;
    // A deque, because tokens and records point at its elements: push_back on a deque leaves
    // existing elements where they are, while a vector could move them.
    std::deque<PLR> plrs;
};
DecoderState gDec;

constexpr Token kDead = {LZERO, nullptr, nullptr};

// Kills the tokens left from an earlier decode when the instance joins the active list. On an
// instance already active it does nothing, so its live tokens survive a second offer. Instances
// stay active until InitModels.
void Activate(Inst* inst)
{
    if (inst->active)
        return;
    inst->active = true;
    for (Token& t : inst->tok)
        t = kDead;
    gDec.active.push_back(inst);
}

// hook is not a real pointer: Initialise stores the model's physical number in it, which is the
// index into caches.
ModelCache& CacheOf(HMMDef* model)
{
    return gDec.caches[std::size_t(reinterpret_cast<std::intptr_t>(model->hook))];
}

// Moves the tokens of one model on by a frame. Each inner state takes the best of its predecessors
// and then adds its own score: -10 with a transition of -0.5 beats -11 with -0.2, and a score of
// -3 makes it -13.5. The model's entry in the cache must already hold this frame.
void StepModel(Inst* inst)
{
    HMMDef* m = inst->model;
    const int N = m->numStates;
    const SMatrix& a = *m->transP;
    const ModelCache& cache = CacheOf(m);
    // New tokens wait here because each state must read its predecessors as they were in the last
    // frame; writing in place would let a token cross several states at once. Initialise refuses
    // models of more than 60 states, which keeps j in range.
    Token buffer[64];
    for (int j = 2; j < N; ++j) {
        Token best = kDead;
        for (int k = 1; k < N; ++k) {
            const Token& src = inst->tok[std::size_t(k)];
            if (!src.inst || a[k][j] <= LSMALL)
                continue;
            const double v = src.like + a[k][j];
            if (!best.inst || v > best.like)
                best = {v, src.inst, src.path};
        }
        if (best.inst)
            best.like += cache.b[std::size_t(j)];
        buffer[j] = best;
    }
    for (int j = 2; j < N; ++j)
        inst->tok[std::size_t(j)] = buffer[j];
    // The exit state N has no score of its own. It is filled from the states just updated, so a
    // token can leave in the same frame in which it reached the last inner state.
    Token exit = kDead;
    for (int k = 2; k < N; ++k) {
        const Token& src = inst->tok[std::size_t(k)];
        if (!src.inst || a[k][N] <= LSMALL)
            continue;
        const double v = src.like + a[k][N];
        if (!exit.inst || v > exit.like)
            exit = {v, src.inst, src.path};
    }
    inst->tok[std::size_t(N)] = exit;
}

// Entry state 1 keeps just the best offer. The token still names the instance it came from, which
// MatchData needs to record the boundary.
void Offer(Inst* to, double v, const Token& from)
{
    Activate(to);
    Token& entry = to->tok[1];
    if (v > LSMALL && v > entry.like)
        entry = {v, from.inst, from.path};
}

void PropagateExitTokens()
{
    // A copy, because Offer can append to gDec.active through Activate, and that would invalidate
    // the iteration.
    const std::vector<Inst*> exiting = gDec.active;
    for (Inst* inst : exiting) {
        if (inst->kind != kWord)
            continue;
        const Token& t = inst->tok[std::size_t(inst->model->numStates)];
        if (t.like <= LZERO || !t.inst)
            continue;
        int successors = 0;
        for (_Node* s : inst->node->succ)
            successors += s->inst != nullptr;
        for (_Node* s : inst->node->succ) {
            Inst* to = static_cast<Inst*>(s->inst);
            if (!to)
                continue;
            // Without a bigram, successors that have an instance are equally likely: with four of
            // them each offer loses log 4, about 1.39.
            const double v = gDec.hasBigram ? t.like + gDec.bigram[std::size_t(inst->bigram)][std::size_t(to->bigram)]
                                            : t.like - std::log(double(successors));
            if (v > LSMALL)
                Offer(to, v, t);
        }
    }
}

// Starts a decode with the instances that can follow the entry node. lastPlr has to be reset along
// with plrs, since it points into that deque.
void InitModels()
{
    gDec.active.clear();
    for (auto& i : gDec.insts) {
        i->active = false;
        i->lastFrame = 0;
        i->lastPlr = nullptr;
    }
    for (_Node* s : gDec.net.enter->succ) {
        Inst* inst = static_cast<Inst*>(s->inst);
        if (!inst)
            Error(342, "InitModels: inappropriate unit connected to entry node in syn net");
        Activate(inst);
        // Log probability 0 is certainty. The token names its own instance, as a null one would
        // count as dead.
        inst->tok[1] = {0.0, inst, nullptr};
    }
    gDec.plrs.clear();
}

char MouthLetter(const _Node* node)
{
    const char c = node->extName->name[0];
    return (c == 'X' || (c >= 'A' && c <= 'G')) ? c : 'X';
}

void OutSegment(std::vector<LipSincer::OneMouth_t>& result, PLR* r)
{
    // Oldest first, without recursion: chunks can hold many segments.
    std::vector<PLR*> chain;
    for (; r; r = r->prev)
        chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        PLR* rec = *it;
        if (!rec->inst->node->extName)
            continue;
        // With a period of 100000, boundaries at frames 12 and 30 give durations of 1,200,000 and
        // 1,800,000, or 0.12 s and 0.18 s.
        const int from = rec->prev ? rec->prev->frame : 0;
        result.push_back({MouthLetter(rec->inst->node), std::int32_t(gDec.samplePeriod * (rec->frame - from))});
    }
}

// Chooses the best token standing in the exit state of a model that leads to the exit node. If
// none is there, result gets no shapes.
void OutputResults(std::vector<LipSincer::OneMouth_t>& result, const char* name, int T)
{
    const Token* best = nullptr;
    Inst* bestInst = nullptr;
    for (_Node* p : gDec.net.exit->pred) {
        Inst* inst = static_cast<Inst*>(p->inst);
        if (!inst || !inst->active)
            continue;
        const Token& t = inst->tok[std::size_t(inst->model->numStates)];
        if (t.inst && t.like > LZERO && (!best || t.like > best->like)) {
            best = &t;
            bestInst = inst;
        }
    }
    if (!best) {
        Error(-340, "No tokens survived to end of input for %s", name);
        return;
    }
    OutSegment(result, best->path);
    // The last model has no boundary record, since MatchData writes one only when a token enters a
    // following model. Its segment runs from the last record to T.
    const int last = best->path ? best->path->frame : 0;
    if (bestInst->node->extName)
        result.push_back({MouthLetter(bestInst->node), std::int32_t(gDec.samplePeriod * (T - last))});
}

void SetBigramIndex(const char* name)
{
    for (_Node* n : gDec.net.chain) {
        Inst* inst = static_cast<Inst*>(n->inst);
        if (!inst || inst->kind == kWordInternal)
            continue;
        _NameCell* cell = n->extName ? n->extName : n->label;
        std::string label = cell->name;
        TriStrip(&label[0]);
        // TriStrip edits the characters in place, so the string is cut to the new terminator
        // before the label is looked up.
        label.resize(std::strlen(label.c_str()));
        _NameCell* stripped = GetLabId(label.c_str(), false);
        // 0 means the label has no row in the bigram; real rows count from 1.
        inst->bigram = stripped ? int(stripped->bigramIndex) : 0;
        if (inst->bigram == 0)
            Error(344, "SetBigramIndex: Label %s not found in bigram file %s", label.c_str(), name);
    }
}

double BigramAt(int from, int to)
{
    return gDec.bigram[std::size_t(from)][std::size_t(to)];
}

} // namespace

// The nodes' pointers are cleared first, while both nodes and instances exist, and then everything
// is dropped. With sLipSincer null the next Init loads afresh.
void LipSyncModules::ResetDecoder()
{
    for (auto& i : gDec.insts)
        if (i->node)
            i->node->inst = nullptr;
    gDec = DecoderState();
    LipSincer::sLipSincer = nullptr;
}

// Reads the size N, then N rows, each a label code followed by N probabilities. The labels must
// already be known, and the instances must exist, because SetBigramIndex at the end gives each one
// its row.
void LoadBigram(const char* name, LipSyncConfigAdaptor& adaptor)
{
    std::istringstream in;
    adaptor.get_stream(name, in);
    if (in.str().empty())
        Error(3, "ReadBigram: Cannot open bigram file %s", name);
    float f = 0;
    // Written as a negated range so that a NaN is refused as well.
    if (!LS_ReadFloat(in, f) || !(f >= 1.0f && f < 1000.0f))
        Error(350, "NumPhn: No nb of bigram probs in %s", name);
    const int N = int(f);
    gDec.bigram.assign(std::size_t(N) + 1, std::vector<double>(std::size_t(N) + 1, 0.0));
    int r = 0;
    float code = 0;
    while (LS_ReadFloat(in, code)) {
        ++r;
        if (r > N)
            Error(350, "ReadBigram: More rows than columns in bigram %s", name);
        std::string label;
        // Labels are stored as numbers: -1 and -2 are the two ends of the network, and others are
        // character codes, so 65 is "A". Anything else leaves the label empty and is reported as
        // unknown.
        if (code == -1.0f)
            label = "ENTER";
        else if (code == -2.0f)
            label = "EXIT";
        else if (code >= 1.0f && code < 256.0f)
            label = std::string(1, char(int(code)));
        _NameCell* cell = label.empty() ? nullptr : GetLabId(label.c_str(), false);
        if (!cell)
            Error(343, "ReadBigram: Label name %s in bigram file %s is unknown", label.c_str(), name);
        if (cell->bigramIndex != 0)
            Error(350, "ReadBigram: Duplicated name %s in bigram %s", label.c_str(), name);
        cell->bigramIndex = std::uint32_t(r);
        double sum = 0.0;
        for (int c = 1; c <= N; ++c) {
            float p = 0;
            if (!LS_ReadFloat(in, p))
                Error(350, "ReadBigram: More columns than rows in bigram %s", name);
            if (p < 0.0f)
                Error(350, "ReadBigram: In bigram file (%s), entry %d for %s is -ve (%e)", name, c, label.c_str(), double(p));
            sum += p;
            // Stored as logs, so 0.25 becomes about -1.39. A zero becomes LZERO instead of minus
            // infinity.
            gDec.bigram[std::size_t(r)][std::size_t(c)] = p < 2.45e-308 ? LZERO : std::log(double(p));
        }
        if (!(sum >= 0.99 && sum <= 1.01))
            Error(350, "ReadBigram: Row %s of bigram %s adds up to %f", label.c_str(), name, sum);
    }
    if (r < N)
        Error(350, "ReadBigram: More columns than rows in bigram %s", name);
    SetBigramIndex(name);
}

// The order matters: the models give the vector size and must be there when nodes are attached to
// them, the special labels are made before the network is parsed so that nodes can be compared
// with them by pointer, and the bigram comes last because it needs the instances.
void Initialise(const char* hmmList, const char* network, const char* bigram, LipSyncConfigAdaptor& adaptor)
{
    gDec.models = CreateHMMList(hmmList, adaptor);
    LoadHMMDefs(gDec.models, adaptor, nullptr);
    HMMDef* first = gDec.models->entries[1].def;
    gDec.vecSize = first->vecSize;
    gDec.parmKind = first->parmKind;
    gDec.caches.resize(std::size_t(gDec.models->numPhysical) + 1);
    for (int p = 1; p <= gDec.models->numPhysical; ++p) {
        HMMDef* m = gDec.models->phys[p];
        m->hook = reinterpret_cast<void*>(std::intptr_t(p));
        gDec.caches[std::size_t(p)].b.assign(std::size_t(m->numStates) + 1, float(LZERO));
        if (m->numStates > 60)
            Error(1000, "Initialise: Cannot create token buffer");
    }
    short layout[kMaxStreams + 1];
    for (int s = 0; s <= kMaxStreams; ++s)
        layout[s] = first->swidth[s];
    MakeStreams(&gDec.obs, layout);
    _NameCell* exitId = GetLabId("EXIT", true);
    _NameCell* enterId = GetLabId("ENTER", true);
    _NameCell* wdBegin = GetLabId("WD_BEGIN", true);
    _NameCell* wdEnd = GetLabId("WD_END", true);
    gDec.net = ParseNetwork(network, adaptor);
    gDec.haveNet = true;
    for (_Node* n : gDec.net.chain) {
        // These two nodes get no instance, which is why the code that walks the network tests inst
        // for null.
        if (n->label == enterId || n->label == exitId)
            continue;
        if (n->label == wdBegin || n->label == wdEnd)
            Error(341, "LabelPhoneInsts: word boundary nodes are not supported");
        auto inst = std::make_unique<Inst>();
        inst->node = n;
        const int index = HMMIndex(*gDec.models, n->label);
        if (index == 0)
            Error(340, "AttachDefinition: Cannot find def %s to attach", n->label->name);
        inst->model = gDec.models->entries[index].def;
        inst->tok.assign(std::size_t(inst->model->numStates) + 1, kDead);
        inst->kind = kWord;
        n->inst = inst.get();
        gDec.insts.push_back(std::move(inst));
    }
    if (bigram) {
        LoadBigram(bigram, adaptor);
        gDec.hasBigram = true;
    }
}

// Returns 0 when all frames are done and -1 when the progress object cancels. Shapes are added to
// result only at the last frame.
int MatchData(DataFile* file, std::vector<LipSincer::OneMouth_t>& result, SE_SoundConverterProgressIntrf* progress)
{
    SpOp(file);
    // sampSize is in bytes and a feature is a 4-byte float.
    const int width = int(file->sampSize / 4);
    if (width != gDec.vecSize)
        Error(24, "CheckData: Incompatible Vec Size in file %s", "dummy");
    if (int(file->parmKind) != (gDec.parmKind & 0xffff))
        Error(24, "CheckData: Incompatible Sample Kind in file %s", "dummy");
    gDec.samplePeriod = file->sampPeriod;
    InitModels();
    const int T = file->nSamples;
    if (progress)
        progress->SetMax(T);
    // Frames count from 1 here and from 0 in GetStreams, so a boundary at frame t means that t
    // frames have been used up.
    for (int t = 1; t <= T; ++t) {
        GetStreams(file, t - 1, gDec.obs);
        for (Inst* inst : gDec.active) {
            ModelCache& c = CacheOf(inst->model);
            if (c.frame == t)
                continue;
            for (int j = 2; j < inst->model->numStates; ++j)
                c.b[std::size_t(j)] = OutP(gDec.obs, inst->model, j);
            c.frame = t;
        }
        const std::vector<Inst*> stepping = gDec.active;
        for (Inst* inst : stepping)
            StepModel(inst);
        // Entry tokens last for one step. They are killed before PropagateExitTokens offers new
        // ones, or an old entry with a better score would block them and enter the model again.
        for (Inst* inst : stepping)
            inst->tok[1] = kDead;
        PropagateExitTokens();
        if (t == T) {
            OutputResults(result, "nil", T);
        } else {
            for (Inst* inst : gDec.active) {
                Token& entry = inst->tok[1];
                if (entry.like <= LSMALL || !entry.inst)
                    continue;
                Inst* p = entry.inst;
                if (p->kind != kWordInternal) {
                    PLR* rec = nullptr;
                    // One exit token may have entered several successors in this frame. They share
                    // a single record, as it is the same ending of the same model.
                    if (p->lastFrame == t && p->lastPlr) {
                        rec = p->lastPlr;
                    } else {
                        gDec.plrs.push_back({entry.like, p, entry.path, t});
                        rec = &gDec.plrs.back();
                        p->lastFrame = t;
                        p->lastPlr = rec;
                    }
                    entry.path = rec;
                }
                // From here on the token belongs to this model, so when it leaves, the next
                // boundary names this one as the predecessor.
                entry.inst = inst;
            }
        }
        if (progress && !progress->StepTo(t))
            return -1;
    }
    // The next chunk counts from 1 again, and a leftover mark equal to its frame number would
    // bring back scores of this chunk.
    for (auto& c : gDec.caches)
        c.frame = -1;
    return 0;
}

void LipSincer::Init(LipSyncConfigAdaptor& adaptor)
{
    if (sLipSincer)
        return;
    static char program[] = "nul";
    static char* argv[] = {program, nullptr};
    LipSyncModules::ResetDecoder();
    LipSyncModules::ResetParser();
    InitShell(1, argv);
    InitLabel();
    Initialise("reclist", "network", "bigram", adaptor);
    sLipSincer = new LipSincer;
}

// gDec keeps its contents; they are dropped by ResetDecoder when the next Init loads everything
// again.
void LipSincer::Dispose()
{
    delete sLipSincer;
    sLipSincer = nullptr;
}

int LipSincer::DecodeSound(short* samples, unsigned long byteCount, std::vector<OneMouth_t>& result,
                           SE_SoundConverterProgressIntrf* progress)
{
    errno = 0;
    LipSyncConfigAdaptor adaptor;
    Init(adaptor);
    // Cleared before the length check, so a chunk that is too short leaves no shapes from an
    // earlier call.
    result.clear();
    // Too short for four feature frames: no shapes rather than reading
    // past the delivered samples.
    if (byteCount / 2 < 440)
        return 0;
    DataFile features;
    LipSyncEnc(samples, int(byteCount), &features);
    // Runs on every way out, including an exception: closes the features and drops the boundary
    // records, which are of no use once the shapes are written.
    struct Release
    {
        DataFile& f;
        ~Release()
        {
            SpClose(&f);
            gDec.plrs.clear();
        }
    } release{features};
    return MatchData(&features, result, progress);
}

// Appends to codes without clearing it. Both ends of a segment are computed from the running
// total, so rounding does not add up: at 24 fps, 0.12 s and 0.18 s end at 2.88 and 7.2, giving 2
// and 5 codes. A segment that crosses no frame boundary gives none.
void LipSincer::TimeList2FrameList(const std::vector<OneMouth_t>& times, float fps, std::vector<int>& codes)
{
    long long running = 0;
    const double rate = double(fps);
    for (const OneMouth_t& m : times) {
        int code = m.mouth == 'X' ? 8 : m.mouth - 64;
        if (code > 8 || code < 0)
            code = 0;
        const long start = long(double(running) * 1e-7 * rate);
        const long end = long(double(running + m.duration) * 1e-7 * rate);
        running += m.duration;
        for (long i = start; i < end; ++i)
            codes.push_back(code);
    }
}

// The counts are copies taken at the call, while network points into gDec, so a new view is needed
// after the decoder is reset or loaded again.
LS_DecoderView LS_Decoder()
{
    LS_DecoderView v;
    v.instances = int(gDec.insts.size());
    v.networkNodes = gDec.haveNet ? int(gDec.net.chain.size()) : 0;
    v.hasBigram = gDec.hasBigram;
    v.bigram = &BigramAt;
    v.models = gDec.models;
    v.network = gDec.haveNet ? &gDec.net : nullptr;
    return v;
}
