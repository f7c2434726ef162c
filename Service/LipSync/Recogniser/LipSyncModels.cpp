/*
 * Turns binary model definitions into HMMDef trees and scores feature frames against them in the
 * log domain. CreateHMMList builds the name table first, then LoadHMMDefs calls HOpen for the
 * first entry with each physical name. HOpen and its Get helpers parse by one-symbol look-ahead
 * and share gReader, so one definition is read at a time. CheckModel ends a load by verifying the
 * tree and filling in missing gConst values, which the scoring code needs. At run time OutP sums
 * over streams, SOutP over mixture components, and MOutP picks the density formula by covariance
 * kind.
 */
#include "Service/LipSync/Recogniser/LipSyncModels.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

// About -23.03, the log of 1e-10. Two log values further apart than this differ by a factor of
// more than 1e10, so LAdd drops the smaller.
const double minLogExp = -std::log(-LZERO);

namespace {

constexpr int kEndOfResource = 29;
// Lies outside the 0 to 26 that GetSym accepts directly, so this value comes back just for a
// sample kind and cannot be confused with a symbol from the stream.
constexpr int kKindSymbol = 27;

struct ReaderState
{
    // Borrowed from HOpen's local stream and null outside a load.
    std::istringstream* in = nullptr;
    std::string name;
    int curSym = 0;
    int kind = 0;
    // Shared empty densities by stream width.
    MixPDF* empty[64] = {};
    bool macrosLoaded = false;
};
ReaderState gReader;

// Prints up to 120 bytes before the read position, then raises the error. At position 500 that is
// bytes 380 to 499; at position 50 it is bytes 0 to 49.
[[noreturn]] void HMError(const char* message)
{
    std::string before;
    if (gReader.in) {
        const std::string& all = gReader.in->str();
        std::streamoff pos = gReader.in->tellg();
        // tellg gives -1 once a read has failed, so the end of the resource stands in for the
        // position.
        if (pos < 0)
            pos = std::streamoff(all.size());
        const std::size_t end = std::size_t(pos);
        const std::size_t start = end > 120 ? end - 120 : 0;
        before = all.substr(start, end - start);
    }
    std::fprintf(stderr, "----------------------------------------\n\nHModel Input Error - File %s [CurSym %d]\n\n",
                 gReader.name.c_str(), gReader.curSym);
    std::fwrite(before.data(), 1, before.size(), stderr);
    std::fprintf(stderr, "\n\n%s\n----------------------------------------\n", message);
    Error(10, "HMError: %s", message);
    throw LipSyncRecogniserError(10, message); // Error never returns for a fatal status
}

float GetFloat()
{
    float v = 0;
    if (!LS_ReadFloat(*gReader.in, v))
        HMError("GetFloat: Float Expected");
    return v;
}

// Integers are stored as floats and truncated toward zero, so 12.0 gives 12.
int GetInt()
{
    const float v = GetFloat();
    // Converting a float outside the int range is undefined, so the range is tested first. The
    // negated form also refuses NaN, for which both comparisons are false.
    if (!(v > -2147483648.0f && v < 2147483648.0f))
        HMError("GetFloat: Float Expected");
    return int(v);
}

// A count of floats still to come: never more than the stream holds.
int GetCount(int perItem = 1)
{
    // With 400 bytes in the stream and the position at 100, 300 bytes or 75 floats are left, so a
    // count of 76 is refused before anything is allocated for it.
    const int n = GetInt();
    const std::streamoff pos = gReader.in->tellg();
    const std::size_t left = pos < 0 ? 0 : (gReader.in->str().size() - std::size_t(pos)) / 4;
    if (n < 0 || std::size_t(n) * std::size_t(perItem) > left)
        HMError("GetFloat: Float Expected");
    return n;
}

// Reads the next symbol, which is stored as a float like the other numbers, and keeps it in curSym
// for HMError to print.
int GetSym()
{
    const float f = GetFloat();
    // The range test comes before the cast, and NaN fails it too; both cases become -1, which
    // matches no symbol.
    const int s = (f > -1.0e6f && f < 1.0e6f) ? int(f) : -1;
    if ((s >= 0 && s <= 26) || s == kEndOfResource)
        return gReader.curSym = s;
    // The sample kind travels beside the symbol: it is left in gReader.kind, where HOpen picks it
    // up on seeing kKindSymbol.
    if (s == 500) {
        gReader.kind = Str2SampKind("MFCC_E_D_A");
        return gReader.curSym = kKindSymbol;
    }
    Error(1, "Str2SampKind: Unknown Sample Kind %s", "???");
    return -1;
}

// Options collected before the first state. These defaults hold for any option the definition
// leaves out.
struct Header
{
    int N = 5;
    int vecSize = 12;
    int kind = MFCC;
    int dkind = 0;
    int ckind = DIAGC;
    int streams = 1;
    int width[kMaxStreams + 1] = {1, 12, 0, 0, 0};
    bool widthsGiven = false;
};

MixPDF* EmptyMixPDF(int width, int ckind)
{
    if (ckind == XFORMC)
        Error(1000, "EmptyMixPDF: Empty transform component");
    // The upper limit matches the 64 slots of gReader.empty, which is indexed directly by width.
    if (width <= 0 || width >= 64)
        Error(999, "EmptyMixPDF: Size mismatch %d vs %d in EmptyMixPDF", width, 0);
    if (MixPDF* e = gReader.empty[width])
        return e;
    MixPDF* e = new MixPDF;
    e->mean = new SVector(width);
    if (ckind == FULLC) {
        e->inv = new SMatrix(width, width);
        for (int i = 1; i <= width; ++i)
            (*e->inv)[i][i] = 1.0f;
    } else {
        e->var = new SVector(width);
        for (int i = 1; i <= width; ++i)
            (*e->var)[i] = 1.0f;
    }
    gReader.empty[width] = e;
    return e;
}

void GetMixture(int nMix, MixtureElem* spdf, const Header& h, int& sym)
{
    // Without symbol 16 the component is number 1 with the full weight of 1.
    int index = 1;
    float weight = 1.0f;
    if (sym == 16) {
        index = GetInt();
        if (index < 1 || index > nMix)
            HMError("Mixture index out of range");
        weight = GetFloat();
        sym = GetSym();
    }
    MixPDF* m = new MixPDF;
    if (sym != 19)
        HMError("<Mean> symbol expected in GetMean");
    {
        const int n = GetCount();
        m->mean = new SVector(n);
        m->mean->Read(*gReader.in);
    }
    sym = GetSym();
    if (h.ckind == DIAGC) {
        if (sym != 20)
            HMError("<Variance> symbol expected in GetVariance");
        const int n = GetCount();
        m->var = new SVector(n);
        m->var->Read(*gReader.in);
    } else if (h.ckind == FULLC) {
        if (sym != 21)
            HMError("<InvCovar> symbol expected in GetInvcovar");
        const int n = GetCount();
        // A symmetric matrix is counted as one triangle: n = 39 needs 39 * 40 / 2 = 780 floats.
        // The test precedes the n by n allocation, and size_t keeps the product from overflowing
        // an int.
        if (std::size_t(n) * std::size_t(n + 1) / 2 > (gReader.in->str().size() / 4))
            HMError("GetFloat: Float Expected");
        m->inv = new SMatrix(n, n);
        m->inv->ReadSymMatrix(*gReader.in);
    } else {
        if (sym != 22)
            HMError("<Xform> symbol expected in GetXform");
        const int rows = GetCount();
        const int cols = GetCount();
        // Each count passed GetCount alone, but their product can still be far too large, so it is
        // tested before the matrix is made.
        if (std::size_t(rows) * std::size_t(cols) > gReader.in->str().size() / 4)
            HMError("GetFloat: Float Expected");
        m->xform = new SMatrix(rows, cols);
        m->xform->Read(*gReader.in);
    }
    sym = GetSym();
    // When the constant is absent, gConst keeps its LZERO default. CheckModel takes that as "not
    // set" and computes it, or rejects the model for XFORMC.
    if (sym == 23) {
        m->gConst = GetFloat();
        sym = GetSym();
    }
    spdf[index].weight = weight;
    spdf[index].mpdf = m;
}

// Reads the mixture of one stream, starting from the symbol already in sym, and leaves no slot
// from 1 to nMix without a density.
void GetStream(StreamElem* se, int nMix, int width, const Header& h, int& sym)
{
    se->nMix = short(nMix);
    // One extra element allows indexing from 1. The null test on mpdf below depends on the array
    // starting out zeroed.
    se->spdf = static_cast<MixtureElem*>(
        LS_Calloc(std::size_t(nMix) + 1, sizeof(MixtureElem), "CreateME: Cannot Allocate Mixture Elem array"));
    if (sym == 15)
        HMError("GetString: String in a binary stream");
    // At least one component is read; symbol 16 announces each further one.
    do {
        GetMixture(nMix, se->spdf, h, sym);
    } while (sym == 16);
    // With nMix = 4 and only components 1 and 3 given, slots 2 and 4 get the shared empty density
    // at weight 0, so the weight sum stays as it was read.
    for (int m = 1; m <= nMix; ++m)
        if (!se->spdf[m].mpdf) {
            se->spdf[m].mpdf = EmptyMixPDF(width, h.ckind);
            se->spdf[m].weight = 0.0f;
        }
}

// Reads the N by N transition probabilities and replaces them with their logs in place.
void GetTransMat(HMMDef* def, int N)
{
    const int n = GetInt();
    if (n != N)
        Error(15, "Trans Mat Dimensions not %d x %d", N, N);
    def->transP = new SMatrix(N, N);
    SMatrix& a = *def->transP;
    a.Read(*gReader.in);
    if (a[1][N] > 0.0f) {
        float sum = 0.0f;
        for (int j = 1; j < N; ++j)
            sum += a[1][j];
        if (sum > 0.0f)
            for (int j = 1; j < N; ++j)
                a[1][j] /= sum;
    }
    for (int i = 1; i < N; ++i) {
        double sum = 0.0;
        for (int j = 1; j <= N; ++j) {
            // The sum must take the probability before the next statement overwrites it with its
            // log. A row of 0.6 and 0.4 sums to 1 and becomes about -0.51 and -0.92; zero entries
            // become LZERO instead of minus infinity.
            sum += a[i][j];
            a[i][j] = a[i][j] <= 0.0f ? float(LZERO) : float(std::log(double(a[i][j])));
        }
        // Written as a negation so that a NaN sum is refused as well.
        if (!(sum >= 0.99 && sum <= 1.01))
            Error(10, "GetTransMat: Bad Trans Mat Sum in Row %d\n", i);
    }
    // Nothing leaves the exit state, so its row is set to log zero whatever the definition held,
    // and it is exempt from the sum check above.
    for (int j = 1; j <= N; ++j)
        a[N][j] = float(LZERO);
}

// Verifies a complete definition and computes constants that were not stored. It has to run before
// scoring, since MOutP and its helpers use the pointers, sizes and gConst without testing them.
void CheckModel(const char* name, HMMDef* def)
{
    const int S = def->swidth[0];
    // Only states 2 to N-1 emit. The entry state 1 and exit state N carry no StateInfo.
    for (int j = 2; j < def->numStates; ++j) {
        StateInfo* info = def->svec[j].info;
        if (!info)
            Error(15, "CheckHMM: %s: state %d has NULL info", name, j);
        if (!info->pdf)
            Error(15, "CheckState: %s: state %d has no pdf", name, j);
        for (int s = 1; s <= S; ++s) {
            StreamElem& se = info->pdf[s];
            if (!se.spdf)
                Error(15, "CheckState: %s: Stream %d missing in state %d", name, s, j);
            double sum = 0.0;
            const int w = def->swidth[s];
            for (int m = 1; m <= se.nMix; ++m) {
                MixPDF* p = se.spdf[m].mpdf;
                sum += se.spdf[m].weight;
                // SOutP skips such light components in a mixture, so their density is not checked.
                // A lone component cannot slip through: the sum test below requires its weight to
                // be about 1.
                if (se.spdf[m].weight <= MINMIX)
                    continue;
                if (!p)
                    Error(15, "CheckStream: %s: MixDef %d missing in stream %d of state %d", name, m, s, j);
                if (!p->mean)
                    Error(15, "CheckMix: %s: pdf for stream %d state %d mix %d has NULL mean", name, s, j, m);
                if (p->mean->Size() != w)
                    Error(15, "CheckMix: %s: mean for stream %d state %d mix %d has bad vecSize", name, s, j, m);
                if (def->ckind == DIAGC) {
                    if (!p->var)
                        Error(15, "CheckMix: %s: pdf for stream %d state %d mix %d has NULL covariance", name, s, j, m);
                    if (p->var->Size() != w)
                        Error(15, "CheckMix: %s: var for stream %d state %d mix %d has bad vecSize", name, s, j, m);
                    // LZERO is the MixPDF default and marks a constant that the definition did not
                    // supply.
                    if (p->gConst <= float(LZERO))
                        FixDiagGConst(p);
                } else if (def->ckind == FULLC) {
                    if (!p->inv)
                        Error(15, "CheckMix: %s: pdf for stream %d state %d mix %d has NULL covariance", name, s, j, m);
                    if (p->inv->Rows() != w)
                        Error(15, "CheckMix: %s: inv for stream %d state %d mix %d has bad dimensions", name, s, j, m);
                    // The matrix is the inverse covariance, so its log determinant is subtracted:
                    // log|C| = -log|inverse of C|. The result is n log 2 pi plus log|C|, the same
                    // form as FixDiagGConst gives.
                    if (p->gConst <= float(LZERO))
                        p->gConst = float(w * std::log(6.2831853) - CovDet(*p->inv));
                } else {
                    if (!p->xform)
                        Error(15, "CheckMix: %s: pdf for stream %d state %d mix %d has NULL covariance", name, s, j, m);
                    if (p->xform->Columns() != w)
                        Error(15, "CheckMix: %s: xform for stream %d state %d mix %d has bad dimensions", name, s, j, m);
                    if (p->gConst <= float(LZERO))
                        Error(15, "CheckMix: No GConst set for xformc covariance matrix");
                }
            }
            if (!(sum >= 0.99 && sum <= 1.01))
                Error(15, "CheckStream: %s: Mix weights sum %e in stream %d state %d", name, sum, s, j);
        }
        if (S > 1 && !info->weights)
            Error(15, "CheckState: %s: Stream weights missing in state %d", name, j);
        if (def->dkind != 0 && !info->dur)
            Error(15, "CheckState: %s: duration vector missing in state %d", name, j);
    }
    if (S > 1) {
        int sum = 0;
        for (int s = 1; s <= S; ++s)
            sum += def->swidth[s];
        if (sum != def->vecSize)
            Error(15, "CheckHMM: %s: hmm swidth sum %d != vecSize %d", name, sum, def->vecSize);
    }
}

} // namespace

// Replaces the whole state, including the cached empty densities, so later loads build new ones
// instead of reusing the old pointers.
void LipSyncModules::ResetModelReader()
{
    gReader = ReaderState();
}

// Parses one definition into def, which LoadHMMDefs passes in zeroed. The order is fixed: symbol
// 0, options up to the first 14, the states, 26 with the transition matrix, 2, then the end mark.
// A departure from it goes to HMError.
void HOpen(char* name, LipSyncConfigAdaptor& adaptor, HMMDef* def, bool)
{
    std::istringstream in;
    adaptor.get_stream(name, in);
    // An empty stream is taken to mean that the resource does not exist.
    if (in.str().empty())
        Error(3, "HOpen: Cannot open HMM def %s", name);
    gReader.in = &in;
    gReader.name = name;
    // The stream is a local, so the shared pointer has to be cleared on every way out, exceptions
    // included.
    struct Detach
    {
        ~Detach() { gReader.in = nullptr; }
    } detach;

    if (GetSym() != 0)
        HMError("<BeginHMM> symbol expected");
    Header h;
    int sym = GetSym();
    // The loop stops on 14 without consuming what follows, and the state loop below starts from
    // that same symbol.
    while (sym != 14) {
        switch (sym) {
        case 4:
            h.N = GetInt();
            // Three is the least that leaves an emitting state between the entry and the exit.
            if (h.N < 3 || h.N > 100)
                HMError("GetOption: Ilegal Option Symbol");
            break;
        case 5:
            h.streams = GetInt();
            if (h.streams < 1 || h.streams > kMaxStreams)
                HMError("Stream limit exceeded");
            for (int s = 1; s <= h.streams; ++s)
                h.width[s] = GetInt();
            h.widthsGiven = true;
            break;
        case 6:
            h.vecSize = GetInt();
            // A single stream spans the whole vector, so a vector size of 39 also sets width[1] to
            // 39. With several streams the widths given with symbol 5 stand.
            if (h.streams == 1)
                h.width[1] = h.vecSize;
            break;
        case 7: case 8: case 9: case 10:
            h.dkind = sym - 7;
            break;
        case 11: case 12: case 13:
            // Maps 11, 12 and 13 to DIAGC, FULLC and XFORMC, so the order of LS_CovKind must not
            // change.
            h.ckind = sym - 11;
            break;
        case kKindSymbol:
            h.kind = gReader.kind;
            break;
        case 1:
        case 15:
        case 25:
            HMError("GetString: String in a binary stream");
        default:
            HMError("GetOption: Ilegal Option Symbol");
        }
        sym = GetSym();
    }
    int widthSum = 0;
    for (int s = 1; s <= h.streams; ++s)
        widthSum += h.width[s];
    if (widthSum != h.vecSize)
        Error(10, "LoadOptions: Sum of Stream widths %d != vecSize %d", widthSum, h.vecSize);
    for (int s = 1; s <= h.streams; ++s)
        if (h.width[s] <= 0 || h.width[s] >= 64)
            Error(10, "LoadOptions: Sum of Stream widths %d != vecSize %d", widthSum, h.vecSize);
    def->numStates = short(h.N);
    def->vecSize = short(h.vecSize);
    def->swidth[0] = short(h.streams);
    for (int s = 1; s <= kMaxStreams; ++s)
        def->swidth[s] = short(s <= h.streams ? h.width[s] : 0);
    def->parmKind = short(h.kind);
    def->ckind = short(h.ckind);
    def->dkind = short(h.dkind);
    // Sized N + 1 so a state number indexes it directly; elements 0, 1 and N go unused.
    def->svec = static_cast<StateElem*>(LS_Calloc(std::size_t(h.N) + 1, sizeof(StateElem),
                                                  LS_FormatMessage("MakeStateArray: Cannot allocate state array for %s", name).c_str()));

    // Each pass reads one state and ends with sym on the next 14 or on 26. The order of states is
    // free, and one left out is caught by CheckModel through its null info.
    while (sym == 14) {
        const int s = GetInt();
        if (s < 2 || s >= h.N)
            HMError("State number out of range");
        // Without symbol 3, a state has one component in each stream.
        int nMix[kMaxStreams + 1] = {0, 1, 1, 1, 1};
        sym = GetSym();
        if (sym == 3) {
            for (int k = 1; k <= h.streams; ++k) {
                nMix[k] = GetInt();
                if (nMix[k] < 1 || nMix[k] > 1000)
                    HMError("Mixture index out of range");
            }
            sym = GetSym();
        }
        StateInfo* info = static_cast<StateInfo*>(LS_Calloc(1, sizeof(StateInfo), "GetStateInfo: Cannot Allocate StateInfo"));
        info->pdf = static_cast<StreamElem*>(LS_Calloc(std::size_t(h.streams) + 1, sizeof(StreamElem),
                                                       "CreateSE: Cannot Allocate Stream Elem array"));
        def->svec[s].info = info;
        if (sym == 18) {
            const int n = GetInt();
            if (n != h.streams)
                HMError("Incorrect number of stream weights");
            info->weights = new SVector(n);
            info->weights->Read(*gReader.in);
            sym = GetSym();
        }
        // Without a stream header, the data belongs to stream 1.
        if (sym != 17) {
            GetStream(&info->pdf[1], nMix[1], h.width[1], h, sym);
        }
        while (sym == 17) {
            const int k = GetInt();
            if (k < 1 || k > h.streams)
                HMError("Stream index out of range");
            sym = GetSym();
            // A non-null spdf means this stream has already been read for this state, so a second
            // copy is refused.
            if (info->pdf[k].spdf)
                HMError("Stream index out of range");
            GetStream(&info->pdf[k], nMix[k], h.width[k], h, sym);
        }
        // Durations must agree with the header: forbidden when dkind is 0, required otherwise.
        if (h.dkind == 0) {
            if (sym == 24)
                HMError("Duration found when NULLD");
        } else {
            if (sym != 24)
                HMError("<Duration> symbol expected in GetDuration");
            const int n = GetCount();
            info->dur = new SVector(n);
            info->dur->Read(*gReader.in);
            sym = GetSym();
        }
        // Several streams without given weights count equally. CheckModel insists on a weight
        // vector in this case.
        if (h.streams > 1 && !info->weights) {
            info->weights = new SVector(h.streams);
            for (int k = 1; k <= h.streams; ++k)
                (*info->weights)[k] = 1.0f;
        }
        if (sym == 25)
            HMError("GetString: String in a binary stream");
        if (sym != 14 && sym != 26)
            HMError("Transition Matrix Missing");
    }
    if (sym != 26)
        HMError("Transition Matrix Missing");
    GetTransMat(def, h.N);
    if (GetSym() != 2)
        HMError("<EndHMM> symbol expected");
    if (GetSym() != kEndOfResource)
        HMError("Garbage at end of macro file");
    def->nUse = 0;
    def->hook = nullptr;
    // Comes last because it looks at the finished tree.
    CheckModel(name, def);
}

// Builds the name table from a text resource with one model name per line. Entries count from 1,
// and def stays null until LoadHMMDefs fills it.
HMMList* CreateHMMList(const char* name, LipSyncConfigAdaptor& adaptor)
{
    std::istringstream in;
    adaptor.get_stream(name, in);
    const std::string text = in.str();
    if (text.empty())
        Error(3, "CreateHMMList: Cannot open HMM List file %s", name);
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    if (lines < 1)
        Error(16, "CreateHMMList: Unable to find the %d'th HMM logical name", 1);
    // The cap keeps the count within the short numLogical.
    if (lines > 30000)
        Error(3, "CreateHMMList: Cannot create HMM Entry list of %d items", lines);
    HMMList* list = static_cast<HMMList*>(LS_Calloc(1, sizeof(HMMList), "CreateHMMList: Cannot create HMM Entry list"));
    list->entries = static_cast<HMMEntry*>(
        LS_Calloc(std::size_t(lines) + 1, sizeof(HMMEntry),
                  LS_FormatMessage("CreateHMMList: Cannot create HMM Entry list of %d items", lines).c_str()));
    list->numLogical = short(lines);
    char buf[100];
    for (int i = 1; i <= lines; ++i) {
        if (!ReadLabel(in, buf))
            Error(16, "CreateHMMList: Unable to find the %d'th HMM logical name", i);
        // Drops whatever follows the name on its line, so the physical name is the same cell as
        // the logical one.
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        _NameCell* cell = GetLabId(buf, true);
        list->entries[i].logical = cell;
        list->entries[i].physical = cell;
    }
    return list;
}

// Loads one HMMDef per distinct physical name, shares it between entries that repeat the name, and
// collects the distinct models in phys. The models must agree in vector size, covariance kind and
// sample kind.
void LoadHMMDefs(HMMList* list, LipSyncConfigAdaptor& adaptor, char* extension)
{
    int physical = 0;
    for (int i = 1; i <= list->numLogical; ++i) {
        HMMEntry& e = list->entries[i];
        for (int k = 1; k < i; ++k)
            if (list->entries[k].physical == e.physical) {
                e.def = list->entries[k].def;
                // nUse stays 0 while one entry uses the model, becomes 2 with the second entry and
                // 3 with the third.
                e.def->nUse = e.def->nUse == 0 ? 2 : e.def->nUse + 1;
                break;
            }
        if (e.def)
            continue;
        e.def = static_cast<HMMDef*>(LS_Calloc(1, sizeof(HMMDef), "LoadHMMDefs: Unable to create HMM definition in HMM List"));
        // A private copy, because HOpen takes a non-const char pointer.
        std::string resource = e.physical->name;
        if (extension && *extension)
            resource += std::string(".") + extension;
        HOpen(&resource[0], adaptor, e.def, false);
        ++physical;
        // Entry 1 is the reference for the whole set; on the first pass it is compared with
        // itself.
        const HMMDef* first = list->entries[1].def;
        if (e.def->vecSize != first->vecSize)
            Error(17, "LoadHMM: HMMs have incompatible vecSizes");
        if (e.def->ckind != first->ckind)
            Error(17, "LoadHMM: HMMs have different covariance kinds");
        if (e.def->parmKind != first->parmKind)
            Error(17, "LoadHMM: HMMs have different sample kinds");
    }
    list->phys = static_cast<HMMDef**>(LS_Calloc(std::size_t(physical) + 1, sizeof(HMMDef*), "LoadHMMDefs: Cannot create pList"));
    int n = 0;
    for (int i = 1; i <= list->numLogical; ++i) {
        bool seen = false;
        for (int k = 1; k <= n; ++k)
            seen |= list->phys[k] == list->entries[i].def;
        if (!seen)
            list->phys[++n] = list->entries[i].def;
    }
    // The distinct pointers found here must equal the number of HOpen calls above, which also
    // guarantees that phys was large enough.
    if (n != physical)
        Error(999, "LoadHMMDefs: physical model count wrong");
    list->numPhysical = short(n);
}

int GetHSKind(HMMList)
{
    return 0; // no macros are ever loaded: a plain set
}

// Compares cell pointers, not text, so the name must come from the same label table. Returns 0
// when nothing matches, which is free because entries count from 1.
int HMMIndex(HMMList list, _NameCell* name)
{
    for (int i = 1; i <= list.numLogical; ++i)
        if (list.entries[i].logical == name)
            return i;
    return 0;
}

// ---- scoring -----------------------------------------------------------------

double LAdd(double x, double y)
{
    // With the larger value in x the difference is at most 0, so exp stays within 0 to 1 and
    // cannot overflow.
    if (x < y)
        std::swap(x, y);
    const double diff = y - x;
    // The smaller term is negligible here. A larger term below LSMALL counts as log zero and is
    // reset to exactly LZERO.
    if (diff < minLogExp)
        return x < LSMALL ? LZERO : x;
    errno = 0;
    const double z = std::exp(diff);
    if (errno == EDOM || errno == ERANGE) {
        std::perror("LAdd");
        Error(9, "LAdd: exp op failed");
    }
    return x + std::log(1.0 + z);
}

// Log density for a full inverse covariance. By symmetry only the upper triangle is read and the
// off-diagonal part doubled. With d = (1, 2) and P = (2, 0.5; 0.5, 1), row 1 gives 1 * (2 + 2 * 1)
// = 4, row 2 gives 2 * 2 = 4, and the sum is 8.
float FOutP(Vector& x, int width, MixPDF* pdf)
{
    const SMatrix& P = *pdf->inv;
    const SVector& mu = *pdf->mean;
    // Filled from 0 while the vectors count from 1, hence the index shifts. HOpen limits widths to
    // 63.
    float d[64];
    for (int i = 1; i <= width; ++i)
        d[i - 1] = x[i] - mu[i];
    double sum = 0.0;
    for (int i = 1; i <= width; ++i) {
        const Vector& row = P[i];
        double off = 0.0;
        for (int j = i + 1; j <= width; ++j)
            off += double(d[j - 1]) * row[j];
        sum += double(d[i - 1]) * (double(d[i - 1]) * row[i] + 2.0 * off);
    }
    return float(-0.5 * (pdf->gConst + sum));
}

// Applies the transform to x - mean and sums the squares of the results. The row count may differ
// from width; CheckModel ties only the columns to it.
float XOutP(Vector& x, int width, MixPDF* pdf)
{
    const SMatrix& A = *pdf->xform;
    const SVector& mu = *pdf->mean;
    double sum = 0.0;
    for (int r = 1; r <= A.Rows(); ++r) {
        double y = 0.0;
        for (int c = 1; c <= width; ++c)
            y += double(A[r][c]) * (x[c] - mu[c]);
        sum += y * y;
    }
    return float(-0.5 * (pdf->gConst + sum));
}

// Log density of one component. The width comes from the mean, so x must hold at least that many
// values.
float MOutP(Vector& x, HMMDef* model, MixPDF* pdf)
{
    const int width = pdf->mean->Size();
    switch (model->ckind) {
    case DIAGC: {
        double sum = pdf->gConst;
        for (int i = 1; i <= width; ++i) {
            const double d = double(x[i]) - (*pdf->mean)[i];
            // var holds variances, not their inverses: a deviation of 2 with variance 4 adds 1.
            sum += d * d / (*pdf->var)[i];
        }
        return float(-0.5 * sum);
    }
    case FULLC:
        return FOutP(x, width, pdf);
    case XFORMC:
        return XOutP(x, width, pdf);
    default:
        return float(LZERO);
    }
}

// Log of the weighted sum of the component densities. Two components of weight 0.5 that each score
// -2 enter as about -2.693, and LAdd brings them back to -2.
float SOutP(Vector& x, HMMDef* model, StreamElem* stream)
{
    if (stream->nMix <= 0)
        return float(LZERO);
    // A lone component has a weight of about 1, checked at load, so the weight and the log
    // addition are left out.
    if (stream->nMix == 1)
        return MOutP(x, model, stream->spdf[1].mpdf);
    double b = LZERO;
    for (int m = 1; m <= stream->nMix; ++m) {
        const MixtureElem& me = stream->spdf[m];
        if (me.weight > MINMIX)
            b = LAdd(b, std::log(double(me.weight)) + MOutP(x, model, me.mpdf));
    }
    return float(b);
}

// Log output score of an emitting state, 2 to N-1; other states have no info to read.
// observation.stream is indexed from 1, like the model's streams.
float OutP(Streams& observation, HMMDef* model, int state)
{
    StateInfo* info = model->svec[state].info;
    if (model->swidth[0] == 1 && !info->weights)
        return SOutP(*observation.stream[1], model, &info->pdf[1]);
    double sum = 0.0;
    for (int s = 1; s <= model->swidth[0]; ++s) {
        const double w = info->weights ? (*info->weights)[s] : 1.0;
        // A weight multiplies the log score, which amounts to raising that stream's density to a
        // power.
        sum += w * SOutP(*observation.stream[s], model, &info->pdf[s]);
    }
    return float(sum);
}

// Stores n log 2 pi plus the sum of the log variances, the part of the score that does not depend
// on the frame. Two unit variances give 2 * 1.838, about 3.676.
void FixDiagGConst(MixPDF* pdf)
{
    // Library calls do not reset errno, so an old value would be mistaken for a failure of the
    // logs below.
    errno = 0;
    float sum = float(pdf->mean->Size() * std::log(6.2831853));
    for (int i = 1; i <= pdf->var->Size(); ++i)
        sum += float(std::log(double((*pdf->var)[i])));
    if (errno == EDOM || errno == ERANGE) {
        std::perror("FixDiagGConst");
        Error(9, "FixDiagGConst: Numeric Error in log op");
    }
    pdf->gConst = sum;
}

// Factors a in place with row pivoting: the upper factor lies on and above the diagonal, the lower
// one below it with an implied diagonal of 1. perm is indexed from 1 and needs n + 1 elements;
// sign flips with each row swap.
void LUDecompose(Matrix& a, int* perm, int* sign)
{
    const int n = a.Rows();
    std::vector<double> scale(std::size_t(n) + 1);
    *sign = 1;
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        for (int j = 1; j <= n; ++j)
            big = std::max(big, std::fabs(double(a[i][j])));
        if (big == 0.0)
            Error(9, "LUDecompose: Matrix is Singular");
        // Pivots are compared relative to the largest entry of their row. Between rows (1, 1000)
        // and (1, 1) the first column scores 0.001 against 1, so the second row is chosen.
        scale[std::size_t(i)] = 1.0 / big;
    }
    for (int j = 1; j <= n; ++j) {
        // Entries above the diagonal come first, because the sums for the rest of the column use
        // them.
        for (int i = 1; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 1; k < i; ++k)
                sum -= double(a[i][k]) * a[k][j];
            a[i][j] = float(sum);
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i <= n; ++i) {
            double sum = a[i][j];
            for (int k = 1; k < j; ++k)
                sum -= double(a[i][k]) * a[k][j];
            a[i][j] = float(sum);
            const double dum = scale[std::size_t(i)] * std::fabs(sum);
            if (dum >= big) {
                big = dum;
                imax = i;
            }
        }
        if (j != imax) {
            for (int k = 1; k <= n; ++k)
                std::swap(a[imax][k], a[j][k]);
            *sign = -*sign;
            // Row j's old scale moves along with its contents. The chosen row's own scale is no
            // longer needed, as row j takes no part in later pivot searches.
            scale[std::size_t(imax)] = scale[std::size_t(j)];
        }
        perm[j] = imax;
        // Tested after the swap and before the division below, which would otherwise divide by
        // zero.
        if (a[j][j] == 0.0f)
            Error(9, "LUDecompose: Matrix is Singular");
        if (j != n) {
            const double dum = 1.0 / a[j][j];
            for (int i = j + 1; i <= n; ++i)
                a[i][j] = float(a[i][j] * dum);
        }
    }
}

// Returns the log of the absolute determinant, not the determinant: a diagonal of 2 and 3 gives
// log 6, about 1.792. Row swaps change only the sign, so perm and sign are not used.
float CovDet(Matrix& m)
{
    const int n = m.Rows();
    // LUDecompose overwrites its argument, and the caller's matrix is still needed for scoring.
    Matrix copy(n, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            copy[i][j] = m[i][j];
    std::vector<int> perm(std::size_t(n) + 1);
    int sign = 1;
    LUDecompose(copy, perm.data(), &sign);
    double sum = 0.0;
    for (int i = 1; i <= n; ++i)
        sum += std::log(std::fabs(double(copy[i][i])));
    return float(sum);
}
