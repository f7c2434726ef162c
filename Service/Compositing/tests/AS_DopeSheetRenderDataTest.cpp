/*
 * Checks how a frame's render entries are ordered, merged and cleared, and how queued drawings are
 * released for building. The ordering tests build entries by hand from a fixture that owns one
 * level of each kind, then compare them directly or insert them into a rendering list and read
 * back the walk. The later tests hold the compact storage of particles in blocks against a plain
 * list filled entry by entry: both must give the same walk. Entries refer to levels and helpers by
 * raw pointer, so the fixture is declared first in each test that uses it and is destroyed last.
 */
#include "Service/Compositing/AS_DopeSheetRenderData.h"
#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Compositing/GR_QueuedCanvasOperationManager.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_SoundLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// One level of every kind the order tells apart, element types included.
class RenderOrderLevels
{
public:
    // Sound and effect levels come from their own BuildLevel functions, the other kinds from the
    // shared factory. The two typed elements are kept outside the map because their kinds, vector
    // and bitmap, already have an entry there.
    RenderOrderLevels()
    {
        auto const& factory = AS_DopeSheetLevelObjFactory::_instance;
        for (auto kind : {eVectorDrawingLevel, eBitmapLevel, ePegLevel, eCameraLevel, eParameterGroupLevel,
                          ePageLevel, eSkeletonLevel, eBoneLevel})
            m_levels[kind].reset(factory.CreateLevel(kind, UT_String("L"), 2001 + int(kind), 10));
        m_levels[eSoundLevel].reset(AS_SoundLevel::BuildLevel(UT_String("S"), 2002));
        m_levels[eEffectLevel].reset(AS_EffectLevel::BuildLevel(UT_String("E"), 2007, nullptr));
        m_type1.reset(factory.CreateLevel(eVectorDrawingLevel, UT_String("T1"), 2101));
        // The cast is unchecked: it relies on the factory giving an AS_BaseLevelElement for vector
        // and bitmap kinds. Choosing another kind here would need another look at the cast.
        static_cast<AS_BaseLevelElement*>(m_type1.get())->SetElementType(AS_BaseLevelElement::eElementType1);
        m_background.reset(factory.CreateLevel(eBitmapLevel, UT_String("T2"), 2102));
        static_cast<AS_BaseLevelElement*>(m_background.get())->SetElementType(AS_BaseLevelElement::eElementBackground);
    }

    // at() throws for a kind the constructor did not build, where operator[] would have put a null
    // level into the order being tested.
    AS_DopeSheetLevelObj* Of(AS_DopeSheetLevelType kind) const { return m_levels.at(kind).get(); }
    AS_DopeSheetLevelObj* Type1() const { return m_type1.get(); }
    AS_DopeSheetLevelObj* Background() const { return m_background.get(); }

private:
    // These pointers are the owners. An entry made from Of(), Type1() or Background() dangles once
    // the fixture is gone.
    std::map<AS_DopeSheetLevelType, std::unique_ptr<AS_DopeSheetLevelObj>> m_levels;
    std::unique_ptr<AS_DopeSheetLevelObj> m_type1;
    std::unique_ptr<AS_DopeSheetLevelObj> m_background;
};

// The smallest helper that can be instantiated: it draws nothing and asks for no stencil or
// background. The inherited m_order is the part that matters, as it ranks transition entries among
// themselves.
class NoStencilHelper : public AS_DopeSheetRenderData::TransitionHelper
{
public:
    explicit NoStencilHelper(int order) { m_order = order; }
    void prepareRendering(CGraphicOps&) override {}
    void endRendering(CGraphicOps&) override {}
    bool mustFillBackground(VS_RGBA&) override { return false; }
    bool prepareForStencilList(CGraphicOps&, std::vector<GR_BezierPath2d>&) override { return false; }
    void endStencil(CGraphicOps&) override {}
};

// Fills just the fields the order looks at and leaves the rest at their defaults. Group 0 means
// ungrouped. Frame, effect order and transition helper are set afterwards by the tests that need
// them.
AS_DopeSheetRenderData::LevelInfo Entry(AS_DopeSheetLevelObj* level, int index, float z = 0.0f, int group = 0,
                                        int subOrder = 0)
{
    AS_DopeSheetRenderData::LevelInfo entry;
    entry.m_level = level;
    entry.m_index = index;
    // Element 14 is the z translation, with x at 12, so this places the entry in depth without
    // turning or scaling it.
    entry.m_matrix.m[14] = z;
    entry.m_group = group;
    entry.m_subOrder = subOrder;
    return entry;
}

// Outcome of comparing a pair both ways round. Neither means that neither is less than the other,
// which the rendering list treats as the same entry.
enum class First { A, B, Neither };

} // namespace

// The keys, strongest first: transition entries by helper order, then non-zero groups ascending,
// then prime order, quantised depth for prime order 1 alone, sub-order ascending and finally the
// larger index. Inside a non-zero group the index ascends instead and depth is ignored.
TEST(AS_DopeSheetRenderData, render_order_follows_its_keys_in_turn)
{
    RenderOrderLevels levels;
    NoStencilHelper helper0(0), helper1(1);
    auto* vector = levels.Of(eVectorDrawingLevel);
    // Takes the entry by value so that a temporary from Entry() can be changed and returned. The
    // helper is only pointed to, so it has to outlive the cases.
    auto withHelper = [](AS_DopeSheetRenderData::LevelInfo entry, NoStencilHelper* helper) {
        entry.m_transitionHelper = helper;
        return entry;
    };
    // An effect level has no fixed place: its prime order is whatever m_effectOrder holds, so it
    // can be put among backgrounds (0) or drawings (1).
    auto effect = [&](int order, int index) {
        auto entry = Entry(levels.Of(eEffectLevel), index);
        entry.m_effectOrder = order;
        return entry;
    };
    struct Case
    {
        char const* name;
        AS_DopeSheetRenderData::LevelInfo a, b;
        First first;
    };
    // Two depth rows show the step of 1/1024. Depths 0.002 and 0.001 become 2.048 and 1.024 steps,
    // which round to 2 and 1, so the smaller goes first. Depths 0.0001 and 0.0004 become 0.10 and
    // 0.41 steps, both round to 0, and the larger index decides.
    Case const cases[] = {
        {"a transition entry comes before a grouped element", withHelper(Entry(nullptr, 9), &helper1),
         Entry(vector, 0, 0.0f, 1), First::A},
        {"transition entries go by their helpers' order", withHelper(Entry(nullptr, 0), &helper1),
         withHelper(Entry(nullptr, 5), &helper0), First::B},
        {"a non-zero group comes before group 0", Entry(levels.Of(eSoundLevel), 7, 0.0f, 0),
         Entry(levels.Of(eSoundLevel), 8, 0.0f, 3), First::B},
        {"groups ascend", Entry(vector, 0, 0.0f, 2), Entry(vector, 1, 0.0f, 1), First::B},
        {"one group goes by index ascending, not depth", Entry(vector, 3, 50.0f, 1), Entry(vector, 5, -50.0f, 1),
         First::A},
        {"other element types (prime 0) before pegs", Entry(levels.Background(), 1), Entry(levels.Of(ePegLevel), 2),
         First::A},
        {"pegs (2) before cameras (3)", Entry(levels.Of(eCameraLevel), 1), Entry(levels.Of(ePegLevel), 2), First::B},
        {"elements of type 1 (4) before bones (5)", Entry(levels.Of(eBoneLevel), 1), Entry(levels.Type1(), 2),
         First::B},
        {"skeletons (5) before sound (6)", Entry(levels.Of(eSkeletonLevel), 1), Entry(levels.Of(eSoundLevel), 2),
         First::A},
        {"an effect sorts by its effect order", effect(0, 1), Entry(vector, 2), First::A},
        {"parameter groups have prime order 0", Entry(levels.Of(eParameterGroupLevel), 1), Entry(vector, 2),
         First::A},
        {"the nearer element (larger z) is drawn later", Entry(vector, 1, 0.002f), Entry(vector, 2, 0.001f),
         First::B},
        {"depths 0.0001 and 0.0004 tie: the larger index first", Entry(vector, 1, 0.0001f),
         Entry(vector, 2, 0.0004f), First::B},
        {"depth counts only for prime order 1", Entry(levels.Of(ePegLevel), 1, -5.0f),
         Entry(levels.Of(ePegLevel), 2, 5.0f), First::B},
        {"sub-order before index", Entry(vector, 9, 0.0f, 0, 2), Entry(vector, 1, 0.0f, 0, 1), First::B},
        {"same keys are equivalent", Entry(vector, 4, 1.0f), Entry(vector, 4, 1.0f), First::Neither},
    };
    for (Case const& c : cases) {
        // Both directions are evaluated because a single false cannot tell "comes after" from
        // "equivalent". It also catches an order that claims a < b and b < a at once, which would
        // break a sorted container.
        bool const aFirst = c.a < c.b;
        bool const bFirst = c.b < c.a;
        EXPECT_EQ(aFirst, c.first == First::A) << c.name;
        EXPECT_EQ(bFirst, c.first == First::B) << c.name;
    }
}

// Rounding to a fixed grid, rather than comparing with a tolerance, keeps ties transitive: two
// depths tie exactly when they land on the same step.
TEST(AS_DopeSheetRenderData, depth_quantises_to_the_nearest_1024th_rounding_halves_up)
{
    // Halves go up, also below zero: 1/2048 is 0.5 steps and gives 1, -1/2048 is -0.5 steps and
    // gives 0, -3/2048 is -1.5 steps and gives -1. The largest values would overflow a float when
    // multiplied by 1024, yet must come back finite, and infinity must stay infinite.
    const float depths[] = {0.0f,        -0.0f,      0.3f,      -0.3f,         1.0f / 2048.0f, -1.0f / 2048.0f,
                            -3.0f / 2048.0f, 12.345f, -12.345f, 9326.0f,       -9326.0f,       1.0e12f,
                            -1.0e12f,    3.0e38f,    -3.0e38f,  std::numeric_limits<float>::infinity()};
    for (float z : depths) {
        AS_DopeSheetRenderData::LevelInfo entry;
        entry.m_matrix.m[14] = z;
        // The expected value is worked out in double, where 3.0e38 * 1024 still fits, and is
        // narrowed to float only after the division.
        const float expected = static_cast<float>(std::floor(double(z) * 1024.0 + 0.5) / 1024.0);
        EXPECT_EQ(entry.QuantisedDepth(), expected) << z;
    }
    // NaN is checked apart from the table because it compares unequal even to itself, so EXPECT_EQ
    // could not pass.
    AS_DopeSheetRenderData::LevelInfo unknown;
    unknown.m_matrix.m[14] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(unknown.QuantisedDepth()));
}

TEST(AS_DopeSheetRenderData, prime_order_and_depth_clipping_per_kind)
{
    RenderOrderLevels levels;
    struct Case
    {
        char const* name;
        AS_DopeSheetLevelObj* level;
        unsigned prime;
        bool depthClipping;
    };
    // Depth clipping is a property of the kind and cannot be derived from the prime order: a
    // parameter group and a background element both have prime order 0, but only the first needs
    // clipping. A null level is valid input and gives 0 and no clipping.
    Case const cases[] = {
        {"vector", levels.Of(eVectorDrawingLevel), 1, false},
        {"bitmap", levels.Of(eBitmapLevel), 1, false},
        {"element type 1", levels.Type1(), 4, false},
        {"background element", levels.Background(), 0, false},
        {"sound", levels.Of(eSoundLevel), 6, true},
        {"peg", levels.Of(ePegLevel), 2, true},
        {"camera", levels.Of(eCameraLevel), 3, true},
        {"effect (its effect order)", levels.Of(eEffectLevel), 4, false},
        {"parameter group", levels.Of(eParameterGroupLevel), 0, true},
        {"page", levels.Of(ePageLevel), 1, false},
        {"skeleton", levels.Of(eSkeletonLevel), 5, false},
        {"bone", levels.Of(eBoneLevel), 5, false},
        {"no level", nullptr, 0, false},
    };
    for (Case const& c : cases) {
        auto entry = Entry(c.level, 0);
        // Set on every row, not just the effect's, to show that other kinds ignore it: a peg still
        // gives 2 and a sound level 6.
        entry.m_effectOrder = 4;
        EXPECT_EQ(entry.CalculatePrimeOrder(), c.prime) << c.name;
        EXPECT_EQ(entry.NeedDepthClipping(), c.depthClipping) << c.name;
    }
    NoStencilHelper helper(3);
    // A peg alone would give 2. With a helper attached the entry counts as a transition, and the
    // level's kind no longer matters.
    auto transition = Entry(levels.Of(ePegLevel), 0);
    transition.m_transitionHelper = &helper;
    EXPECT_EQ(transition.CalculatePrimeOrder(), 0u) << "a transition entry";
}

TEST(AS_DopeSheetRenderData, an_equivalent_entry_is_kept_once_the_first_inserted)
{
    RenderOrderLevels levels;
    AS_DopeSheetRenderData data;
    // Depths 0.0001 and 0.0004 both quantise to 0 and the index is the same, so the two entries
    // are equivalent although their raw depth and frame differ. The frame is not a key and serves
    // here to tell which one survived: inserting an equivalent entry does not replace the first.
    auto first = Entry(levels.Of(eVectorDrawingLevel), 3, 0.0001f);
    first.m_frame = 10;
    auto second = Entry(levels.Of(eVectorDrawingLevel), 3, 0.0004f);
    second.m_frame = 11;
    data.GetRenderingList().insert(first);
    data.GetRenderingList().insert(second);
    ASSERT_EQ(data.GetRenderingList().size(), 1u);
    EXPECT_EQ(data.GetRenderingList().begin()->m_frame, 10);
}

TEST(AS_DopeSheetRenderData, merging_offsets_indices_and_moves_what_the_other_owns)
{
    RenderOrderLevels levels;
    auto* peg = levels.Of(ePegLevel);
    auto* bone = levels.Of(eBoneLevel);
    auto* other = levels.Of(eSkeletonLevel);

    AS_DopeSheetRenderData base;
    base.GetRenderingList().insert(Entry(peg, 0));
    base.GetRenderingList().insert(Entry(peg, 1));
    // operator[] creates the placement on first use. Each placement gets a different origin so
    // that the checks after the merge can tell whose was kept.
    base.GetBones()->m_bones[bone].m_restingBone.origin = GR_Point2d(1, 1);

    AS_DopeSheetRenderData onion;
    onion.GetRenderingList().insert(Entry(peg, 0));
    onion.GetRenderingList().insert(Entry(peg, 1));
    onion.CreateNestedRenderData();
    onion.createDeformation();
    onion.GetBones()->m_bones[bone].m_restingBone.origin = GR_Point2d(2, 2);
    onion.GetBones()->m_bones[other].m_restingBone.origin = GR_Point2d(3, 3);

    // The offset is added to the incoming indices, so 0 and 1 become 2 and 3 and do not collide
    // with the base's own. With an offset of 0 both would be equivalent to entries already there
    // and be lost.
    base.Merge(onion, 2);
    std::vector<int> indices;
    for (auto const& entry : base.GetRenderingList())
        indices.push_back(entry.m_index);
    EXPECT_EQ(indices, (std::vector<int>{3, 2, 1, 0})) << "larger index first among equal keys";
    EXPECT_EQ(base.GetNested().size(), 1u);
    EXPECT_EQ(base.GetDeformationCount(), 1u);
    EXPECT_EQ(base.GetBones()->m_bones.at(bone).m_restingBone.origin.x, 1.0) << "the existing placement wins";
    EXPECT_EQ(base.GetBones()->m_bones.at(other).m_restingBone.origin.x, 3.0);
    // Merging drains its source: entries, nested data and deformations end up in the receiver, so
    // the source cannot be drawn or merged again with the same content.
    EXPECT_TRUE(onion.GetRenderingList().empty());
    EXPECT_TRUE(onion.GetNested().empty());
    EXPECT_EQ(onion.GetDeformationCount(), 0u);

    // With offset 0, index 1 meets an equivalent peg and is dropped while index 7 is new, so the
    // four entries grow to five.
    AS_DopeSheetRenderData repeat;
    repeat.GetRenderingList().insert(Entry(peg, 1));
    repeat.GetRenderingList().insert(Entry(peg, 7));
    base.Merge(repeat, 0);
    EXPECT_EQ(base.GetRenderingList().size(), 5u) << "index 1 repeats and is dropped";
}

TEST(AS_DopeSheetRenderData, clear_returns_to_the_empty_state)
{
    RenderOrderLevels levels;
    AS_DopeSheetRenderData data;
    EXPECT_TRUE(data.GetRenderingList().empty());
    EXPECT_TRUE(data.GetBoundingCube().IsEmpty());

    // A made-up address, used only for comparing pointers. It works as long as nothing on the path
    // dereferences the palette list.
    data.SetPalettes(reinterpret_cast<CM_PaletteList*>(0x10));
    data.SetSceneId(4);
    data.SetFrame(12);
    // Palettes, scene and frame are set before the nested data is created, which must then report
    // the same three values as its parent.
    AS_DopeSheetRenderData* nested = data.CreateNestedRenderData();
    EXPECT_EQ(nested->GetPalettes(), data.GetPalettes());
    EXPECT_EQ(nested->GetSceneId(), 4);
    EXPECT_EQ(nested->GetFrame(), 12);
    AS_DopeSheetRenderData::DeformationPair* deformation = data.createDeformation();
    EXPECT_TRUE(deformation->first.empty());
    EXPECT_EQ(deformation->second, VS_Matrix());
    data.AddTransitionHelper(new NoStencilHelper(1));
    // The two points are not ordered corners: x goes from 1 to -1 while z goes from 3 to 5. The
    // cube has to take the minimum and maximum on each axis, giving -1 and 5.
    data.UpdateBoundingCube(VS_Vector(1, 2, 3), VS_Vector(-1, 0, 5));
    EXPECT_EQ(data.GetBoundingCube().GetMinCorner().x, -1.0f);
    EXPECT_EQ(data.GetBoundingCube().GetMaxCorner().z, 5.0f);
    data.UpdateBoundingCube(SP_Cube());
    EXPECT_EQ(data.GetBoundingCube().GetMaxCorner().z, 5.0f) << "an empty cube adds nothing";

    // The same bone collection is held here, by the entry and by the data. Clear() must therefore
    // give the data a new collection instead of emptying this one, or the entry kept outside the
    // list would lose its placement.
    auto bones = data.GetBones();
    bones->m_bones[levels.Of(eBoneLevel)];
    auto boneEntry = Entry(levels.Of(eBoneLevel), 1);
    boneEntry.m_boneCollection = bones;
    data.GetRenderingList().insert(boneEntry);

    data.Clear();
    EXPECT_TRUE(data.GetRenderingList().empty());
    EXPECT_TRUE(data.GetBoundingCube().IsEmpty());
    EXPECT_TRUE(data.GetNested().empty());
    EXPECT_TRUE(data.GetTransitionHelpers().empty());
    EXPECT_EQ(data.GetDeformationCount(), 0u);
    EXPECT_TRUE(data.GetBones()->m_bones.empty());
    EXPECT_EQ(boneEntry.m_boneCollection->m_bones.size(), 1u) << "an entry held elsewhere keeps its placements";
}

namespace {

// Stands in for the application: each query gives a fixed neutral answer, and the one thing
// recorded is how often a refresh of all views was requested.
class CountingRenderInterface : public CVNAppRenderInterface
{
public:
    void setWinFocus(QWidget*) override {}
    bool isWinInFocus(QWidget*) override { return false; }
    bool InPlayback() override { return false; }
    int GetOnionSkinPreviousDrawing() override { return 0; }
    int GetOnionSkinNextDrawing() override { return 0; }
    bool AutoLightTableEnabled() override { return false; }
    void RefreshAllViewsFromRenderer() override { ++m_refreshes; }
    int m_refreshes = 0;
};

} // namespace

TEST(GR_QueuedCanvasOperationManager, releases_queued_drawings_one_per_turn_in_order)
{
    CountingRenderInterface app;
    // The queue reaches the application through this global, so the counter is put in its place
    // and the former value kept. The address is that of a local and must be taken out again before
    // the test returns. An ASSERT in between would return early and skip that, hence the EXPECT
    // checks only.
    CVNAppRenderInterface* const previous = std::exchange(CVNAppRenderInterface::_instance, &app);
    // The queue is a process-wide singleton. The test counts on finding it empty and leaves it
    // empty, since the queued drawings are locals that must not stay referenced after it ends.
    auto* queue = GR_QueuedCanvasOperationManager::GetInstance();
    GR_VectorDrawingObj first, second;

    queue->OnProcessQueuedCanvasOperations();
    EXPECT_EQ(app.m_refreshes, 0) << "an empty queue asks for no refresh";

    queue->AddDrawingObjToBeBuild(&first);
    queue->AddDrawingObjToBeBuild(&second);
    EXPECT_TRUE(first.m_queuedForBuild);
    EXPECT_EQ(queue->GetQueueSize(), 2u);

    // One turn takes just the oldest drawing: its queued flag is cleared, its build becomes due
    // and one refresh is requested. The second drawing stays untouched until the next turn.
    queue->OnProcessQueuedCanvasOperations();
    EXPECT_FALSE(first.m_queuedForBuild);
    EXPECT_TRUE(first.m_buildDue);
    EXPECT_TRUE(second.m_queuedForBuild);
    EXPECT_FALSE(second.m_buildDue);
    EXPECT_EQ(app.m_refreshes, 1);

    queue->OnProcessQueuedCanvasOperations();
    EXPECT_TRUE(second.m_buildDue);
    EXPECT_EQ(app.m_refreshes, 2);
    EXPECT_TRUE(queue->IsEmpty());
    CVNAppRenderInterface::_instance = previous;
}

namespace {

// What a walk of the list gives, entry by entry.
struct Walked
{
    AS_DopeSheetLevelObj const* level;
    int index;
    int subOrder;
    // In the particle tests x carries the position in which a particle was composed, so it reveals
    // which of several equivalent particles was kept.
    float x, z, alpha;
    int frame;
    // Floats are compared exactly, which suits lists that must hold the very same values and not
    // merely close ones.
    bool operator==(Walked const&) const = default;
};

// Written for any iterator pair, so forward and reverse walks are flattened by the same code.
template <class It>
std::vector<Walked> Walk(It first, It last)
{
    std::vector<Walked> out;
    for (; first != last; ++first)
        out.push_back(Walked{first->m_level, first->m_index, first->m_subOrder, first->m_matrix.m[12],
                             first->m_matrix.m[14], first->m_colorMul[3], first->m_frame});
    return out;
}

// Lets a failed comparison print readable rows. Level and frame are compared but not printed, so
// two rows that look alike may still differ.
std::ostream& operator<<(std::ostream& os, Walked const& w)
{
    return os << "{index " << w.index << ", sub " << w.subOrder << ", x " << w.x << ", z " << w.z << ", alpha "
              << w.alpha << "}";
}

} // namespace

TEST(AS_DopeSheetRenderData, a_particle_block_walks_as_its_particles_inserted_one_by_one)
{
    RenderOrderLevels levels;
    NoStencilHelper helper(0);
    auto* effect = levels.Of(eEffectLevel);
    // Two weather levels' particles: an element-like one sorted by depth,
    // one behind everything (prime 0) sorted by sub-order alone. Particles
    // of equal depth and sprite are kept once, the first composed.
    auto shared = [&](int index, int effectOrder) {
        // Holds what all particles of a block have in common. Matrix, sub-order and alpha are the
        // three values each particle brings itself.
        auto entry = Entry(effect, index);
        entry.m_effectOrder = effectOrder;
        entry.m_frame = 7;
        entry.m_colorMul[0] = 0.5f;
        return entry;
    };
    struct Placed
    {
        float z;
        int subOrder;
        float alpha;
    };
    // Six of these eight survive. The sixth repeats the first (depth 0.3, sub-order 4), and 0.0004
    // ties with 0.0001 at depth 0 and sub-order 0. The two at depth -0.2 both stay because their
    // sub-orders differ.
    const std::vector<Placed> rain = {{0.3f, 4, 1.0f},    {-0.2f, 1, 0.5f},  {0.3f, 2, 0.25f}, {0.0001f, 0, 1.0f},
                                      {0.0004f, 0, 0.75f}, {0.3f, 4, 0.125f}, {1.0f, 9, 1.0f},  {-0.2f, 8, 0.5f}};
    // With effect order 0 depth is ignored, so the first and third tie on sub-order 3 despite
    // depths 5 and 0. Two remain, sub-order 1 and then 3, and the background element with
    // sub-order 2 falls between them and splits the block's run.
    const std::vector<Placed> sky = {{5.0f, 3, 1.0f}, {-5.0f, 1, 1.0f}, {0.0f, 3, 0.5f}};
    // Around them: drawings at depths between the particles, a peg, a
    // grouped entry and a transition.
    std::vector<AS_DopeSheetRenderData::LevelInfo> others = {
        Entry(levels.Of(eVectorDrawingLevel), 1, 0.1f),  Entry(levels.Of(eVectorDrawingLevel), 2, -1.0f),
        Entry(levels.Of(eVectorDrawingLevel), 3, 0.3f),  Entry(levels.Of(eVectorDrawingLevel), 4, 2.0f),
        Entry(levels.Background(), 5, 0.0f, 0, 2),       Entry(levels.Of(ePegLevel), 6),
        Entry(levels.Of(eVectorDrawingLevel), 11, 0.0f, 2), Entry(nullptr, 12)};
    // An entry without a level becomes a transition entry only through its helper.
    others.back().m_transitionHelper = &helper;

    auto particlesOf = [](std::vector<Placed> const& placed) {
        std::vector<AS_DopeSheetRenderData::ParticleBlock::Particle> out;
        for (std::size_t k = 0; k < placed.size(); ++k) {
            auto& p = out.emplace_back();
            p.m_matrix.TranslateMatrix(float(k), 0.0f, placed[k].z);
            p.m_subOrder = placed[k].subOrder;
            p.m_alpha = placed[k].alpha;
        }
        return out;
    };
    // Expands a block by hand: a copy of the shared entry for each particle, with its own matrix,
    // sub-order and alpha. This is the reference the block has to match.
    auto entriesOf = [](AS_DopeSheetRenderData::LevelInfo const& base, std::vector<Placed> const& placed) {
        std::vector<AS_DopeSheetRenderData::LevelInfo> out;
        for (std::size_t k = 0; k < placed.size(); ++k) {
            auto& e = out.emplace_back(base);
            e.m_matrix = VS_Matrix().TranslateMatrix(float(k), 0.0f, placed[k].z);
            e.m_subOrder = placed[k].subOrder;
            e.m_colorMul[3] = placed[k].alpha;
        }
        return out;
    };

    AS_DopeSheetRenderData blocks, single;
    auto& list = blocks.GetRenderingList();
    // Some entries go in before the blocks and some after, so the list has to interleave them in
    // both cases. The reference takes all entries first, which is equivalent because only
    // equivalent entries depend on insertion order, and those keep their composed order.
    for (std::size_t k = 0; k < 3; ++k)
        list.insert(others[k]);
    list.insert(AS_DopeSheetRenderData::ParticleBlock(shared(9, 1), particlesOf(rain)));
    list.insert(AS_DopeSheetRenderData::ParticleBlock(shared(10, 0), particlesOf(sky)));
    for (std::size_t k = 3; k < others.size(); ++k)
        list.insert(others[k]);
    list.insert(AS_DopeSheetRenderData::ParticleBlock(shared(13, 1), {}));
    for (auto const& e : others)
        single.GetRenderingList().insert(e);
    for (auto const& e : entriesOf(shared(9, 1), rain))
        single.GetRenderingList().insert(e);
    for (auto const& e : entriesOf(shared(10, 0), sky))
        single.GetRenderingList().insert(e);

    auto const& one = single.GetRenderingList();
    EXPECT_EQ(list.GetBlocks().size(), 2u) << "an empty block is not kept";
    EXPECT_EQ(list.GetEntries().size(), others.size()) << "no particle among the entries";
    // 16 in both lists: eight ordinary entries, six rain and two sky particles.
    EXPECT_EQ(list.size(), one.size()) << "each particle counted; the repeated one dropped";
    EXPECT_EQ(Walk(list.begin(), list.end()), Walk(one.begin(), one.end()));
    EXPECT_EQ(Walk(list.rbegin(), list.rend()), Walk(one.rbegin(), one.rend()));

    // The runs of a block's particles: the walk's particles, without gaps.
    std::size_t particles = 0;
    // A run is a stretch of one block's particles with no other entry between them. Here rain
    // gives two runs of three, broken by the drawings at depths 0.1 and 0.3, and sky two runs of
    // one.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!it.Block()) {
            EXPECT_EQ(it.RunLength(), 0u);
            continue;
        }
        const std::size_t run = it.RunLength();
        const std::size_t first = it.Particle();
        // Jumping over a run in one addition must land where single steps do, so that a caller can
        // handle a run as a whole.
        auto skipped = it;
        skipped += std::ptrdiff_t(run);
        for (std::size_t k = 0; k < run; ++k, ++it) {
            ASSERT_NE(it, list.end());
            EXPECT_EQ(it.Particle(), first + k);
            EXPECT_EQ(it.RunLength(), run - k) << "from within the run, the rest of it";
            // Addresses are compared: dereferencing has to give the very object that EntryAt
            // returns, not an equal copy.
            EXPECT_EQ(&*it, &it.Block()->EntryAt(it.Particle()));
        }
        EXPECT_EQ(skipped, it) << "a run skipped at once ends where its steps do";
        particles += run;
        // The inner loop already stands on the first entry after the run, and the outer loop is
        // about to advance once more. Stepping back keeps that entry from being skipped.
        --it;
    }
    EXPECT_EQ(particles, list.size() - others.size());

    // Merged elsewhere the particles become entries, offset like any other.
    AS_DopeSheetRenderData into, reference;
    // The offset applies to the index the particles share, so rain moves from 9 to 109 and sky
    // from 10 to 110.
    into.Merge(blocks, 100);
    reference.Merge(single, 100);
    EXPECT_TRUE(blocks.GetRenderingList().empty());
    EXPECT_EQ(Walk(into.GetRenderingList().begin(), into.GetRenderingList().end()),
              Walk(reference.GetRenderingList().begin(), reference.GetRenderingList().end()));
}

TEST(AS_DopeSheetRenderData, a_block_of_rising_sprites_sorts_by_depth_as_entries_inserted_one_by_one)
{
    RenderOrderLevels levels;
    auto* effect = levels.Of(eEffectLevel);
    // Sprites rising as composed, depths in 1024ths spanning one to three
    // bytes, some bytes alike in every particle, ties kept as composed.
    struct Case
    {
        char const* name;
        std::vector<float> depths;
    };
    // Larger blocks: spread out (about a particle a bucket), crowded into
    // one bucket beside two far ones, many ties among few depths, and
    // depths at the edge of those kept exact in 1024ths.
    std::mt19937 random(80);
    // The generator is captured by reference and has a fixed seed, so each call continues one
    // repeatable sequence. Adding or reordering calls changes the depths of those that follow.
    auto spread = [&](std::size_t n, float low, float high) {
        std::uniform_real_distribution<float> z(low, high);
        std::vector<float> out(n);
        for (float& d : out)
            d = z(random);
        return out;
    };
    std::vector<float> crowded = spread(600, -0.2f, 0.2f);
    // The two far depths widen the range from about 0.4 to 12000, which leaves the other 600
    // within roughly 1/30000 of it. They are inserted in the middle so that they have to move to
    // the ends.
    crowded.insert(crowded.begin() + 300, {-6000.0f, 6000.0f});
    std::vector<float> ties;
    // The depths cycle through -1, 0 and 1: k = 1 gives 7 % 3 - 1 = 0 and k = 2 gives 14 % 3 - 1 =
    // 1. Some 167 particles share each depth and must keep their composed order.
    for (int k = 0; k < 500; ++k)
        ties.push_back(float(k * 7 % 3) - 1.0f);
    std::vector<float> edge = spread(300, -16383.0f, 16383.0f);
    // Floats just under 16384 are spaced 1/1024 apart, so 16383.999f is 16384 - 1/1024, or
    // 16777215 steps: the largest count that fits in 24 bits. It appears twice to put a tie at the
    // edge.
    edge.insert(edge.end(), {16383.999f, -16383.999f, 16383.999f});
    std::vector<float> beyond = edge;
    beyond[150] = 16384.5f;
    // The first depths whose 1024ths leave 24 bits, either way.
    std::vector<float> below = edge;
    // -16384 * 1024 is -16777216, one step past the 24-bit limit, and the positive case below
    // mirrors it. A single such depth amid ordinary ones must not disturb the order of the whole
    // block.
    below[150] = -16384.0f;
    std::vector<float> above = edge;
    above[150] = 16384.0f;
    // In the row of fractions, -0.0006 and -0.0009 round to step -1 and the other four to 0. The
    // walk is therefore the first and fourth particles, then the second, third, fifth and sixth as
    // composed, not by raw depth.
    const Case cases[] = {
        {"one byte", {0.1f, 0.0f, 0.1f, -0.05f, 0.2f}},
        {"fractions of a 1024th about zero", {-0.0006f, -0.0004f, 0.0004f, -0.0009f, 0.0f, -0.0001f}},
        {"two bytes", {40.0f, -3.0f, 0.5f, 40.0f, 7.25f, -60.0f}},
        {"three bytes, the middle one alike", {0.0f, 8192.0f, 0.0f, 4096.0f, 8192.0f}},
        {"three bytes, the lowest alike", {0.25f, 1000.25f, 3000.25f, 0.25f, -500.25f}},
        {"all at one depth", {2.0f, 2.0f, 2.0f}},
        {"a thousand spread out", spread(1000, -6000.0f, 6000.0f)},
        {"crowded into one bucket", crowded},
        {"many ties", ties},
        {"at the edge of exact depths", edge},
        {"one beyond it", beyond},
        {"one just below it", below},
        {"one just above it", above},
    };
    for (Case const& c : cases) {
        auto shared = Entry(effect, 9);
        shared.m_effectOrder = 1;
        shared.m_frame = 7;
        std::vector<AS_DopeSheetRenderData::ParticleBlock::Particle> particles;
        AS_DopeSheetRenderData single;
        for (std::size_t k = 0; k < c.depths.size(); ++k) {
            auto& p = particles.emplace_back();
            p.m_matrix.TranslateMatrix(float(k), 0.0f, c.depths[k]);
            // The sub-order rises with k and is unique, so no particle is dropped and ties in
            // depth resolve to composed order.
            p.m_subOrder = int(k);
            auto e = shared;
            e.m_matrix = p.m_matrix;
            e.m_subOrder = int(k);
            single.GetRenderingList().insert(e);
        }
        AS_DopeSheetRenderData blocks;
        // The particles are moved into the block, so the reference list has to be filled
        // beforehand, in the same loop that composes them.
        blocks.GetRenderingList().insert(AS_DopeSheetRenderData::ParticleBlock(shared, std::move(particles)));
        auto const& list = blocks.GetRenderingList();
        auto const& one = single.GetRenderingList();
        EXPECT_EQ(Walk(list.begin(), list.end()), Walk(one.begin(), one.end())) << c.name;
    }
}
