/*
 * Declares the tree that loading builds and scoring walks: a list points to models, a model to its
 * states, and those to streams, mixture components and densities. CreateHMMList and LoadHMMDefs
 * must run before OutP is called. The structs without initialisers rely on zeroed allocation, as
 * null pointers there mean "not given".
 */
#pragma once

// Acoustic models: one hidden Markov model per mouth shape, read from the
// built-in binary definitions, checked, and scored against feature frames.

#include "Service/LipSync/Recogniser/LipSyncFeatures.h"
#include "Service/LipSync/Recogniser/LipSyncRuntime.h"

// Stands for log 0: finite, so sums and comparisons still work.
constexpr double LZERO = -1.0e10;
// Halfway to LZERO; LAdd treats a result below it as log zero.
constexpr double LSMALL = -5.0e9;
// Components at or below this weight are left out of mixture sums.
constexpr float MINMIX = 1.0e-5f;
extern const double minLogExp;

enum LS_CovKind : short { DIAGC = 0, FULLC = 1, XFORMC = 2 };

struct MixPDF : LipsyncMemoryManagerObject
{
    void* preComp = nullptr;
    int use = 0;
    SVector* mean = nullptr;
    SVector* var = nullptr;  // diagonal
    SMatrix* inv = nullptr;  // full inverse covariance
    SMatrix* xform = nullptr; // transform
    // The frame-independent part of the score; LZERO means not yet set.
    float gConst = float(LZERO);
};

struct MixtureElem
{
    float weight;
    MixPDF* mpdf;
};

struct StreamElem
{
    int word;
    short nMix;
    MixtureElem* spdf; // 1-based
};

struct StateInfo
{
    void* preComp;
    int word;
    SVector* weights;
    StreamElem* pdf; // 1-based
    SVector* dur;
};

struct StateElem
{
    StateInfo* info;
    _NameCell* label;
};

struct HMMDef
{
    short numStates;
    short vecSize;
    short swidth[kMaxStreams + 1]; // swidth[0]: the stream count
    short parmKind;
    short ckind;
    short dkind;
    StateElem* svec; // indexed 2..N-1
    SMatrix* transP;
    // 0 for a single user, otherwise the number of list entries sharing the model.
    int nUse;
    void* hook; // the decoder's cache
};

struct HMMEntry
{
    _NameCell* logical;
    _NameCell* physical;
    HMMDef* def;
};

struct HMMList
{
    short numLogical;
    short numPhysical;
    HMMEntry* entries; // 1-based
    HMMDef** phys;     // 1-based
};

HMMList* CreateHMMList(const char* name, LipSyncConfigAdaptor& adaptor);
void LoadHMMDefs(HMMList* list, LipSyncConfigAdaptor& adaptor, char* extension);
void HOpen(char* name, LipSyncConfigAdaptor& adaptor, HMMDef* def, bool ignored);
int GetHSKind(HMMList list);
int HMMIndex(HMMList list, _NameCell* name);

float OutP(Streams& observation, HMMDef* model, int state);
float SOutP(Vector& x, HMMDef* model, StreamElem* stream);
float MOutP(Vector& x, HMMDef* model, MixPDF* pdf);
float FOutP(Vector& x, int width, MixPDF* pdf);
float XOutP(Vector& x, int width, MixPDF* pdf);
void FixDiagGConst(MixPDF* pdf);
float CovDet(Matrix& m);
void LUDecompose(Matrix& a, int* perm, int* sign);
double LAdd(double x, double y);
