/*
 * Checks the recogniser's models, grammar and decoder against the built-in resources and against
 * altered ones. Altered resources go in front of the built-in ones by name through Resources, and
 * LoadStatus and ParseMessage turn the recogniser's exceptions into plain values that a table row
 * can hold. Tests that load models or parse a grammar first create a LipsyncMemoryManager and keep
 * it for as long as they read the lists, nodes and labels built under it.
 */
#include "Service/LipSync/Recogniser/LipSincer.h"
#include "Service/LipSync/Recogniser/LipSyncData.h"
#include "Service/LipSync/Recogniser/LipSyncModels.h"
#include "Service/LipSync/Recogniser/LipSyncNetwork.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<float> Shipped(const float* model)
{
    return std::vector<float>(model, model + LipSyncData::kModelFloats);
}

// The length is passed because a model holds zero bytes, at which a plain C string would end; 2000
// floats become 8000 bytes.
std::string Bytes(const std::vector<float>& f)
{
    return std::string(reinterpret_cast<const char*>(f.data()), f.size() * 4);
}

// Loads the given resources in front of the built-in ones; the status of
// the failure, 0 when the models load.
struct Resources
{
    std::vector<std::string> names;
    std::vector<std::string> bytes;
    // Points into names and bytes, so Install fills it after the last Add: a later push_back can
    // move the strings and leave these pointers dangling.
    std::vector<LipSyncConfigAdaptor::Override> table;
    void Add(const char* name, std::string b)
    {
        names.push_back(name);
        bytes.push_back(std::move(b));
    }
    void Install()
    {
        table.clear();
        for (std::size_t i = 0; i < names.size(); ++i)
            table.push_back({names[i].c_str(), &bytes[i]});
        LipSyncConfigAdaptor::SetOverrides(table.data(), table.size());
    }
    // The overrides are global to the adaptor class, so they are withdrawn here before the strings
    // they point to are destroyed.
    ~Resources() { LipSyncConfigAdaptor::SetOverrides(nullptr, 0); }
};

// Sets up labels, then the list, then the definitions the list names. The list is handed out only
// on success, for use while the caller's memory manager lives.
int LoadStatus(HMMList** loaded = nullptr)
{
    try {
        LipSyncConfigAdaptor adaptor;
        InitLabel();
        HMMList* list = CreateHMMList("reclist", adaptor);
        LoadHMMDefs(list, adaptor, nullptr);
        if (loaded)
            *loaded = list;
    } catch (const LipSyncRecogniserError& e) {
        return e.Status();
    }
    return 0;
}

// Empty when the grammar parses, and status is then left as it was, so a caller sets it
// beforehand.
std::string ParseMessage(const char* grammar, int* status = nullptr)
{
    Resources r;
    r.Add("network", grammar);
    r.Install();
    try {
        LipSyncConfigAdaptor adaptor;
        InitLabel();
        ParseNetwork("network", adaptor);
    } catch (const LipSyncRecogniserError& e) {
        if (status)
            *status = e.Status();
        return e.what();
    }
    return "";
}

// Sorted, so tests don't depend on the order of linking. A node without a label shows as (glue)
// and so fails a comparison with names.
std::vector<std::string> Successors(const _Node* n)
{
    std::vector<std::string> out;
    for (const _Node* s : n->succ)
        out.push_back(s->label ? s->label->name : "(glue)");
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(LipSyncModels, the_shipped_definitions_have_the_fixed_layout_and_load)
{
    for (const float* m : {LipSyncData::fileA, LipSyncData::fileB, LipSyncData::fileC, LipSyncData::fileD,
                           LipSyncData::fileE, LipSyncData::fileF, LipSyncData::fileG, LipSyncData::fileX}) {
        const auto f = Shipped(m);
        EXPECT_EQ(f[0], 0.0f);
        EXPECT_EQ(f[f.size() - 2], 2.0f);
        EXPECT_EQ(f.back(), 29.0f);
    }
    LipsyncMemoryManager memory;
    HMMList* list = nullptr;
    ASSERT_EQ(LoadStatus(&list), 0);
    ASSERT_EQ(list->numLogical, 8);
    ASSERT_EQ(list->numPhysical, 8);
    HMMDef* a = list->entries[1].def;
    EXPECT_EQ(a->numStates, 5);
    EXPECT_EQ(a->vecSize, 27);
    EXPECT_EQ(a->swidth[0], 4);
    EXPECT_EQ(a->parmKind, 838);
    EXPECT_EQ(a->ckind, FULLC);
    EXPECT_EQ(a->svec[2].info->pdf[1].nMix, 7);
    // A zero transition is log zero; the exit row is all log zero.
    const SMatrix& t = *a->transP;
    // Probabilities are kept as logs: 0 in row 1, column 2 is probability 1, so the entry state
    // goes on to state 2 and has no loop to itself.
    EXPECT_EQ(t[1][1], float(LZERO));
    EXPECT_EQ(t[1][2], 0.0f);
    for (int j = 1; j <= 5; ++j)
        EXPECT_EQ(t[5][j], float(LZERO));
}

TEST(LipSyncModels, damaged_definitions_are_refused)
{
    // The first mixture weight of stream 1 of state 2, then every 53 floats.
    constexpr int kFirstWeight = 31;
    constexpr int kMixtureFloats = 53;
    // Shifts the whole difference onto the largest weight, which leaves the other six as shipped.
    // Weights adding up to 1 with a target of 0.98 lower the largest by 0.02.
    auto withWeights = [&](double sum) {
        auto f = Shipped(LipSyncData::fileA);
        int biggest = kFirstWeight;
        double total = 0;
        for (int k = 0; k < 7; ++k) {
            const int at = kFirstWeight + k * kMixtureFloats;
            // Guards the offsets: the weights sit at 31, 84 and so on to 349, and a changed layout
            // fails here instead of damaging some other value.
            EXPECT_EQ(f[std::size_t(at - 2)], 16.0f);
            total += f[std::size_t(at)];
            if (f[std::size_t(at)] > f[std::size_t(biggest)])
                biggest = at;
        }
        f[std::size_t(biggest)] += float(sum - total);
        return f;
    };
    struct
    {
        const char* name;
        std::vector<float> model;
        int status;
    } rows[] = {
        {"weights summing to 0.98", withWeights(0.98), 15},
        {"weights summing to 1.005", withWeights(1.005), 0},
        {"no end symbol", [] {
             auto f = Shipped(LipSyncData::fileA);
             f.back() = 28;
             return f;
         }(), 1},
        {"cut short", [] {
             auto f = Shipped(LipSyncData::fileA);
             f.resize(2000);
             return f;
         }(), 10},
        {"an unknown parameter kind", [] {
             auto f = Shipped(LipSyncData::fileA);
             f[13] = 501;
             return f;
         }(), 1},
    };
    for (auto& r : rows) {
        // A new manager for each row: its destruction resets the modules, so a refused load leaves
        // no partly built state to the next row.
        LipsyncMemoryManager memory;
        Resources res;
        res.Add("A", Bytes(r.model));
        res.Install();
        EXPECT_EQ(LoadStatus(), r.status) << r.name;
    }
    auto ending = Shipped(LipSyncData::fileA);
    ending.back() = 2;
    LipsyncMemoryManager memory;
    Resources res;
    res.Add("A", Bytes(ending));
    res.Install();
    EXPECT_EQ(LoadStatus(), 10);
}

TEST(LipSyncModels, duplicate_list_lines_share_one_definition)
{
    LipsyncMemoryManager memory;
    Resources res;
    // The length 9 takes in the terminating zero after the eight characters, as the built-in list
    // ends with one too.
    res.Add("reclist", std::string("A\nA\nB\nA\n", 9));
    res.Install();
    HMMList* list = nullptr;
    ASSERT_EQ(LoadStatus(&list), 0);
    EXPECT_EQ(list->numLogical, 4);
    EXPECT_EQ(list->numPhysical, 2);
    EXPECT_EQ(list->entries[1].def, list->entries[2].def);
    // A shared definition counts all its lines, here three, while one used once keeps 0. The index
    // of B is 3 because numbering follows the list's lines, not the distinct definitions.
    EXPECT_EQ(list->entries[1].def->nUse, 3);
    EXPECT_EQ(list->entries[3].def->nUse, 0);
    EXPECT_EQ(HMMIndex(*list, GetLabId("B", false)), 3);
}

TEST(LipSyncModels, log_addition_as_a_table)
{
    // LAdd gives ln(e^x + e^y) from the two logs. For 0 and 0 that is ln 2, about 0.693; for 0 and
    // -30 the smaller term adds about 1e-13, far below the 1e-9 allowed.
    struct
    {
        double x, y, sum;
    } rows[] = {
        {LZERO, -30, -30},
        {0, -30, 0},
        {0, 0, std::log(2.0)},
        {LZERO, LZERO, LZERO + std::log(2.0)},
    };
    for (const auto& r : rows)
        EXPECT_NEAR(LAdd(r.x, r.y), r.sum, 1e-9) << r.x << " " << r.y;
}

TEST(LipSyncModels, one_mixture_scores_its_density_without_the_log_weight)
{
    LipsyncMemoryManager memory;
    HMMList* list = nullptr;
    ASSERT_EQ(LoadStatus(&list), 0);
    HMMDef* a = list->entries[1].def;
    StreamElem& s = a->svec[2].info->pdf[4];
    Vector x(3);
    x[1] = 0.5f;
    // With one mixture the score must equal the bare density exactly; a weight of 0.25 would shift
    // it by ln 0.25, about -1.386, if it were added.
    StreamElem single = s;
    single.nMix = 1;
    single.spdf[1].weight = 0.25f;
    EXPECT_EQ(SOutP(x, a, &single), MOutP(x, a, s.spdf[1].mpdf));
    // Full covariance: the stored gConst is n ln 2 pi - ln |P|.
    MixPDF* p = s.spdf[1].mpdf;
    EXPECT_NEAR(p->gConst, 3 * std::log(6.2831853) - CovDet(*p->inv), 1e-3);
}

TEST(LipSyncGrammar, the_built_in_network_is_a_loop_of_the_eight_mouths)
{
    LipsyncMemoryManager memory;
    LipSyncConfigAdaptor adaptor;
    InitLabel();
    Network net = ParseNetwork("network", adaptor);
    // Eight mouths plus the enter and exit nodes: no unlabelled joining node may remain in the
    // chain.
    EXPECT_EQ(net.chain.size(), 10u);
    const std::vector<std::string> mouths{"A", "B", "C", "D", "E", "F", "G", "X"};
    EXPECT_EQ(Successors(net.enter), mouths);
    std::vector<std::string> loop = mouths;
    loop.push_back("EXIT");
    std::sort(loop.begin(), loop.end());
    for (const _Node* n : net.chain) {
        if (n != net.enter && n != net.exit) {
            EXPECT_EQ(Successors(n), loop) << n->label->name;
        }
    }
    EXPECT_TRUE(net.exit->succ.empty());
}

TEST(LipSyncGrammar, grammar_rows)
{
    LipsyncMemoryManager memory;
    {
        Resources r;
        // Each use of a variable must become a node of its own. Were the two uses one node, it
        // would follow itself and X could repeat without end.
        r.Add("network", "$a = X;\n( $a $a )\n");
        r.Install();
        LipSyncConfigAdaptor adaptor;
        InitLabel();
        Network net = ParseNetwork("network", adaptor);
        ASSERT_EQ(net.enter->succ.size(), 1u);
        _Node* x1 = net.enter->succ[0];
        ASSERT_EQ(x1->succ.size(), 1u);
        _Node* x2 = x1->succ[0];
        EXPECT_NE(x1, x2);
        EXPECT_STREQ(x1->label->name, "X");
        EXPECT_STREQ(x2->label->name, "X");
        EXPECT_EQ(x2->succ, std::vector<_Node*>{net.exit});
    }
    {
        Resources r;
        // B is optional, so A leads to both B and C. The comment runs over a line break and must
        // vanish without ending the expression.
        r.Add("network", "( A [B] C /* a comment\n over lines */ )");
        r.Install();
        LipSyncConfigAdaptor adaptor;
        InitLabel();
        Network net = ParseNetwork("network", adaptor);
        EXPECT_EQ(Successors(net.enter->succ[0]), (std::vector<std::string>{"B", "C"}));
    }
    {
        Resources r;
        r.Add("network", "( A%Q B%% a\\ b )");
        r.Install();
        LipSyncConfigAdaptor adaptor;
        InitLabel();
        Network net = ParseNetwork("network", adaptor);
        _Node* a = net.enter->succ[0];
        EXPECT_STREQ(a->extName->name, "Q");
        _Node* b = a->succ[0];
        EXPECT_EQ(b->extName, nullptr);
        EXPECT_STREQ(b->succ[0]->label->name, "a b");
    }
    struct
    {
        const char* grammar;
        int status;
        const char* message;
    } errors[] = {
        {"( A", 22, "ParseError: ) expected"},
        {"$a X;\n( $a )", 22, "ParseError: = expected"},
        {"( A ) )", 22, "ParseError: Garbage at end of file"},
        {"( $b )", 23, "PVariable: Variable b is undefined"},
        {"( A % )", 22, "ParseError: External name expected"},
        {"( A | )", 22, "ParseError: Factor expected"},
    };
    for (const auto& e : errors) {
        int status = 0;
        EXPECT_EQ(ParseMessage(e.grammar, &status), e.message) << e.grammar;
        EXPECT_EQ(status, e.status) << e.grammar;
    }
}

TEST(LipSyncDecoder, time_lists_become_frame_codes)
{
    using M = LipSincer::OneMouth_t;
    // Durations count units of 100 ns: A's 400000 is 0.04 s, one frame at 25 fps, and the whole
    // 0.1 s is 2.5 frames, of which two are given. H and X both give code 8.
    struct
    {
        const char* name;
        std::vector<M> times;
        float fps;
        std::vector<int> codes;
    } rows[] = {
        {"A then X at 25 fps", {{'A', 400000}, {'X', 600000}}, 25.0f, {1, 8}},
        {"0.1 s at 30 fps truncates to two", {{'A', 1000000}}, 30.0f, {1, 1}},
        {"before A, H and past H", {{'@', 400000}, {'H', 400000}, {'I', 400000}, {'Z', 400000}}, 25.0f, {0, 8, 0, 0}},
    };
    for (const auto& r : rows) {
        std::vector<int> codes;
        LipSincer::TimeList2FrameList(r.times, r.fps, codes);
        EXPECT_EQ(codes, r.codes) << r.name;
    }
    std::vector<int> codes;
    LipSincer::TimeList2FrameList({{'X', 1598 * 100000}}, 24.0f, codes);
    EXPECT_EQ(codes.size(), 383u);
    codes.clear();
    LipSincer::TimeList2FrameList({{'X', 1598 * 100000}}, 30.0f, codes);
    EXPECT_EQ(codes.size(), 479u);
}

TEST(LipSyncDecoder, a_decoded_chunk_accounts_for_every_frame)
{
    LipsyncMemoryManager memory;
    std::vector<short> s(16000);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = (i / 4000) % 2 ? short(4000 * std::sin(double(i) * 0.4) * std::sin(double(i) * 0.01)) : short(0);
    std::vector<LipSincer::OneMouth_t> times;
    ASSERT_EQ(LipSincer::DecodeSound(s.data(), 32000, times, nullptr), 0);
    ASSERT_FALSE(times.empty());
    long long total = 0;
    for (const auto& m : times) {
        total += m.duration;
        EXPECT_TRUE(std::strchr("ABCDEFGX", char(m.mouth))) << m.mouth;
    }
    // Each frame lasts 100000 units, 10 ms; a lost or doubled frame at a segment border would
    // change the sum.
    EXPECT_EQ(total, (long long)LS_FrameCount(16000) * 100000);
    LipSincer::Dispose();
}

TEST(LipSyncDecoder, the_shipped_bigram_has_ten_rows_that_each_sum_to_one)
{
    // One count and ten rows of eleven floats make 111, or 444 bytes. Row r has its label at 1 +
    // 11r and ten probabilities after it: for B, row 1, the label is at 12 and the values at 13 to
    // 22.
    ASSERT_EQ(sizeof LipSyncData::fileBigram, 444u);
    EXPECT_EQ(LipSyncData::fileBigram[0], 10.0f);
    const float labels[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'X', -1, -2};
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(LipSyncData::fileBigram[1 + r * 11], labels[r]);
        double sum = 0;
        for (int c = 0; c < 10; ++c)
            sum += LipSyncData::fileBigram[2 + r * 11 + c];
        EXPECT_NEAR(sum, 1.0, 1e-5) << r;
    }
}

TEST(LipSyncDecoder, a_bigram_with_fewer_rows_than_labels_is_refused)
{
    LipsyncMemoryManager memory;
    // The count in front still says 10 but just nine rows follow, 100 floats in all, so the reader
    // has to notice the shortage itself.
    std::vector<float> b(LipSyncData::fileBigram, LipSyncData::fileBigram + 1 + 9 * 11);
    Resources r;
    r.Add("bigram", Bytes(b));
    r.Install();
    try {
        LipSyncConfigAdaptor adaptor;
        LipSincer::Init(adaptor);
        FAIL();
    } catch (const LipSyncRecogniserError& e) {
        EXPECT_EQ(e.Status(), 350);
        EXPECT_STREQ(e.what(), "ReadBigram: More columns than rows in bigram bigram");
    }
}
