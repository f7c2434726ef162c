/*
 * Composes small hand-built level trees and checks the rendering list that results: which levels
 * get an entry, in what order, and with which matrix, group or deformation. The usual path is to
 * plan levels in a ComposeTree, turn the plan into a scene's composition order with Build, run
 * ComposeOnce, and look entries up by level pointer. Entries point at the levels, so the tree has
 * to outlive the reading of the render data. Levels composed inside an effect or a transition sit
 * in a nested render data reached through the entry. The storyline tests use a two-scene project
 * and a recording helper factory in place of the tree.
 */
#include "Service/Compositing/AS_DopeSheetCompositor.h"
#include "Service/Compositing/AS_DSComposeLevelAbstract.h"
#include "Service/Compositing/UR_Factory.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetLevelObjFactory.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using LevelInfo = AS_DopeSheetRenderData::LevelInfo;

// A scene whose level tree is given as (level, depth) in composition order.
class ComposeTree
{
public:
    // With no scene given, the tree makes and owns one; a scene passed in stays the caller's.
    // m_own must stay declared before m_scene, since members are initialised in declaration order
    // and m_scene reads m_own.
    explicit ComposeTree(CDopeSheetObj* scene = nullptr)
        : m_own(scene ? nullptr : new CDopeSheetObj(1))
        , m_scene(scene ? scene : m_own.get())
    {}
    // Levels never handed to the scene are the tree's.
    ~ComposeTree()
    {
        // Build sets the flag just before handing the levels over, so each level is deleted here
        // only when the scene never received it.
        if (!m_built)
            for (const Planned& planned : m_planned)
                delete planned.level;
    }
    ComposeTree(const ComposeTree&) = delete;
    ComposeTree& operator=(const ComposeTree&) = delete;

    AS_DopeSheetLevelObj* Add(AS_DopeSheetLevelType kind, int depth)
    {
        return Add(AS_DopeSheetLevelObjFactory::_instance.CreateLevel(kind, UT_String("L"), NextId(), 10), depth);
    }
    // Only records the level; the scene learns nothing of it until Build. Depth 1 is the top of
    // the tree, and a level added after Build would never reach the scene.
    AS_DopeSheetLevelObj* Add(AS_DopeSheetLevelObj* level, int depth)
    {
        m_planned.push_back({level, depth});
        return level;
    }
    // Tests that need the effect later keep their own pointer to it and query it after composing,
    // for example for its matrix or its number of particles.
    AS_EffectLevel* AddEffect(FX_Base* effect, int depth)
    {
        auto* level = AS_EffectLevel::BuildLevel(UT_String("E"), NextId(), effect);
        Add(level, depth);
        return level;
    }
    // The static_cast relies on the factory making an AS_BaseLevelElement for eVectorDrawingLevel;
    // change the kind and the cast has to change too.
    AS_BaseLevelElement* AddVector(int depth, float z = 0.0f)
    {
        auto* level = static_cast<AS_BaseLevelElement*>(Add(eVectorDrawingLevel, depth));
        level->SetElementOffsetFB(z);
        return level;
    }
    DopeSheetLevelId NextId() { return m_nextId++; }

    // Turns the plan into the scene's tree, in two passes: first all levels go into the scene,
    // then the deeper ones are moved under their parents. Call it once, after the last Add.
    AS_SPCompositionOrder& Build()
    {
        m_built = true;
        // Levels go in last first, because the order is expected to end up as planned, with the
        // level added last to the scene at the front.
        for (auto it = m_planned.rbegin(); it != m_planned.rend(); ++it)
            m_scene->AddLevel(it->level);
        AS_SPCompositionOrder& order = *m_scene->GetSPCompositionOrder();
        // Going front to back means a parent already hangs from its own parent when its children
        // are attached. Levels of depth 1 have no parent and stay where they are.
        for (std::size_t i = 0; i < m_planned.size(); ++i) {
            if (m_planned[i].depth <= 1)
                continue;
            // The parent is the nearest earlier level that is one step shallower. With depths 1,
            // 2, 3, 2 the last level skips the 3 and the first 2 and lands on the 1. A plan
            // therefore has to begin at depth 1 and go down at most one step at a time, or the
            // search would run past the front.
            std::size_t parent = i;
            while (m_planned[--parent].depth != m_planned[i].depth - 1) {}
            // Both indices are looked up afresh from the level ids, so that no index from before
            // an earlier ChangeParent is used.
            order.ChangeParent(order.GetIdxFromLevelId(m_planned[i].level->GetLevelId()),
                               order.GetIdxFromLevelId(m_planned[parent].level->GetLevelId()));
        }
        return order;
    }
    // Meaningful only after Build, since the index comes from the scene's order and not from the
    // plan.
    int IndexOf(AS_DopeSheetLevelObj const* level) const
    {
        return m_scene->GetSPCompositionOrder()->GetIdxFromLevelId(level->GetLevelId());
    }

private:
    struct Planned
    {
        AS_DopeSheetLevelObj* level;
        int depth;
    };
    std::unique_ptr<CDopeSheetObj> m_own;
    CDopeSheetObj* m_scene;
    std::vector<Planned> m_planned;
    DopeSheetLevelId m_nextId = 2001;
    bool m_built = false;
};

// The Compose arguments that vary between tests, with defaults for the plain case: frame 0, no
// current level and no scene planning. Tests name just the fields they change.
struct ComposeOptions
{
    bool scenePlanning = false;
    bool displayAllPegs = false;
    DopeSheetLevelId current = AS_NoLevelId;
    int frame = 0;
};

// Fixes the remaining arguments: effects stay enabled and the view is the camera's. A test that
// disables effects has to call Compose itself.
void ComposeOnce(AS_DopeSheetCompositor& compositor, AS_DopeSheetRenderData& data, AS_CompositionOrder& order,
                 ComposeOptions const& options = {})
{
    compositor.Compose(data, order, options.frame, options.current, nullptr, options.scenePlanning,
                       options.displayAllPegs, false, VL_ViewType::eCamera);
}

// Keeps the list's own order and any repeated level, so comparing the result with a vector checks
// order and count as well as presence.
std::vector<AS_DopeSheetLevelObj const*> LevelsOf(AS_DopeSheetRenderData const& data)
{
    std::vector<AS_DopeSheetLevelObj const*> levels;
    for (LevelInfo const& entry : data.GetRenderingList())
        levels.push_back(entry.m_level);
    return levels;
}

// Gives the first entry for the level, or null if there is none. It looks only at this list and
// not into nested render data, which lets tests tell outer content from grouped content. The
// pointer leads into the list and is good only while the list is unchanged.
LevelInfo const* EntryOf(AS_DopeSheetRenderData const& data, AS_DopeSheetLevelObj const* level)
{
    for (LevelInfo const& entry : data.GetRenderingList())
        if (entry.m_level == level)
            return &entry;
    return nullptr;
}

// The tolerance is 0.001 for wanted values up to 1 in size and grows in proportion above that, so
// a wanted 300 may be off by 0.3. Large offsets would otherwise fail on float rounding alone.
void ExpectNearMatrix(VS_Matrix const& got, VS_Matrix const& want, char const* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got.m[i], want.m[i], 1e-3f * std::max(1.0f, std::fabs(want.m[i]))) << what << " element " << i;
}

// A new rain effect (the default type) holding at most capacity particles.
FX_WeatherEffect* RainOfCapacity(int capacity)
{
    auto* weather = new FX_WeatherEffect;
    FX_WeatherEffectData settings;
    int type = 0;
    // The present settings are read first, so that writing them back changes nothing but the
    // capacity.
    weather->dataForFrame(0, type, settings);
    settings.maxNumberOfParticles = capacity;
    weather->setDataForFrame(0, type, settings);
    return weather;
}

// The level's own matrix, without its parents; tests multiply these to get the expected placement.
// Casting to a reference makes a level that is no peg throw std::bad_cast instead of passing a
// null on.
VS_Matrix MatrixOf(AS_DopeSheetLevelObj* level, int frame = 0)
{
    VS_Matrix m;
    dynamic_cast<AS_PegLevelBase&>(*level).GetMatrix(m, frame);
    return m;
}

} // namespace

TEST(AS_DopeSheetCompositor, an_empty_order_gives_an_empty_list_and_cube)
{
    ComposeTree tree;
    AS_DopeSheetCompositor compositor;
    EXPECT_FALSE(compositor.m_inPlayback) << "composes as outside playback until a caller says";
    AS_DopeSheetRenderData data;
    ComposeOnce(compositor, data, tree.Build());
    EXPECT_TRUE(data.GetRenderingList().empty());
    EXPECT_TRUE(data.GetBoundingCube().IsEmpty());
}

// Both levels are hidden and just one is current. Comparing the whole list shows that the other
// level is dropped as well as that the edited one is kept.
TEST(AS_DopeSheetCompositor, a_hidden_level_composes_only_as_the_current_level)
{
    ComposeTree tree;
    AS_BaseLevelElement* edited = tree.AddVector(1);
    AS_BaseLevelElement* other = tree.AddVector(1);
    AS_SPCompositionOrder& order = tree.Build();
    order.SetSceneVisible(tree.IndexOf(edited), false);
    order.SetSceneVisible(tree.IndexOf(other), false);
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    ComposeOnce(compositor, data, order, {.current = edited->GetLevelId()});
    EXPECT_EQ(LevelsOf(data), (std::vector<AS_DopeSheetLevelObj const*>{edited}));
}

TEST(AS_DopeSheetCompositor, a_hidden_peg_moves_its_children_and_shows_with_all_pegs)
{
    struct Case
    {
        char const* name;
        bool pegShown;
        bool scenePlanning;
        bool displayAllPegs;
        bool pegEntry;
    };
    // The cases agree with one rule: a peg gets an entry when scene planning is on and the peg is
    // either shown or forced by displayAllPegs. The last row has displayAllPegs on without scene
    // planning, to show that it is not enough alone.
    Case const cases[] = {
        {"hidden, no scene planning", false, false, false, false},
        {"hidden, scene planning", false, true, false, false},
        {"hidden, all pegs displayed", false, true, true, true},
        {"shown, scene planning", true, true, false, true},
        {"shown, no scene planning", true, false, true, false},
    };
    for (Case const& c : cases) {
        ComposeTree tree;
        auto* peg = tree.Add(ePegLevel, 1);
        dynamic_cast<AS_PegLevelBase&>(*peg).SetOffsetEW(120.0);
        dynamic_cast<AS_PegLevelBase&>(*peg).SetOffsetNS(-30.0);
        AS_BaseLevelElement* child = tree.AddVector(2, 5.0f);
        AS_SPCompositionOrder& order = tree.Build();
        order.SetSceneVisible(tree.IndexOf(peg), c.pegShown);
        AS_DopeSheetCompositor compositor;
        AS_DopeSheetRenderData data;
        ComposeOnce(compositor, data, order, {.scenePlanning = c.scenePlanning, .displayAllPegs = c.displayAllPegs});
        EXPECT_EQ(EntryOf(data, peg) != nullptr, c.pegEntry) << c.name;
        LevelInfo const* entry = EntryOf(data, child);
        ASSERT_NE(entry, nullptr) << c.name;
        // The child's matrix stands on the left because it applies first and the peg's after it.
        // The same product is expected in each case, so hiding the peg must not stop it from
        // moving the child.
        ExpectNearMatrix(entry->m_matrix, MatrixOf(child) * MatrixOf(peg), c.name);
    }
}

// The flag decides only whether the envelope itself gets an entry. The child is expected under the
// envelope's matrix both times, so skipping the entry must not skip the offset of 50.
TEST(AS_DopeSheetCompositor, a_deformation_envelope_composes_only_with_the_envelope_shown)
{
    for (bool const shown : {false, true}) {
        ComposeTree tree;
        AS_BaseLevelElement* envelope = tree.AddVector(1);
        envelope->SetElementType(AS_BaseLevelElement::eElementEnvelope);
        envelope->SetElementOffsetEW(50.0);
        AS_BaseLevelElement* child = tree.AddVector(2);
        AS_DopeSheetCompositor compositor;
        compositor.m_showEnvelope = shown;
        AS_DopeSheetRenderData data;
        ComposeOnce(compositor, data, tree.Build());
        EXPECT_EQ(EntryOf(data, envelope) != nullptr, shown);
        ASSERT_NE(EntryOf(data, child), nullptr) << "the children still compose";
        ExpectNearMatrix(EntryOf(data, child)->m_matrix, MatrixOf(child) * MatrixOf(envelope), "under the envelope");
    }
}

// Under a skeleton the first parameter group holds the bones and the second the skin; content of a
// later group is composed without deformation. The tree puts a level in each of these places and
// one directly under the skeleton on either side of the groups.
TEST(AS_DopeSheetCompositor, skeleton_groups_go_bones_then_skin_then_no_skeleton)
{
    ComposeTree tree;
    auto* skeleton = tree.Add(eSkeletonLevel, 1);
    // Comes before the first group on purpose: a drawing directly under the skeleton must not use
    // up the bone group's place in the count.
    auto* early = tree.AddVector(2);
    tree.Add(eParameterGroupLevel, 2);
    auto* bone = tree.Add(eBoneLevel, 3);
    tree.Add(eParameterGroupLevel, 2);
    auto* skin = tree.AddVector(3);
    auto* strayBone = tree.Add(eBoneLevel, 3);
    tree.Add(eParameterGroupLevel, 2);
    auto* third = tree.AddVector(3);
    auto* later = tree.AddVector(2);
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    ComposeOnce(compositor, data, tree.Build());

    LevelInfo const* skeletonEntry = EntryOf(data, skeleton);
    ASSERT_NE(skeletonEntry, nullptr);
    // Entries are compared with this pointer by address below: a deformed entry shares the
    // skeleton's own pair and does not hold a copy.
    AS_DopeSheetRenderData::DeformationPair const* deformation = skeletonEntry->m_deformation;
    ASSERT_NE(deformation, nullptr);
    EXPECT_EQ(deformation->first.key(), skeleton) << "keyed when the skin group starts";
    EXPECT_EQ(deformation->first.influences().size(), 1u) << "only the bone group's bone";

    struct Case
    {
        char const* name;
        AS_DopeSheetLevelObj const* level;
        bool entry;
        bool deformed;
    };
    Case const cases[] = {
        {"a drawing before the groups", early, true, false},
        {"a bone in the bone group", bone, true, true},
        {"a drawing in the skin group", skin, true, true},
        {"a bone in the skin group", strayBone, false, false},
        {"a drawing in a third group", third, true, false},
        {"a later direct child", later, true, false},
    };
    for (Case const& c : cases) {
        // The stray bone is expected to have no entry at all, so its deformed column is never
        // read.
        LevelInfo const* entry = EntryOf(data, c.level);
        EXPECT_EQ(entry != nullptr, c.entry) << c.name;
        if (entry) {
            EXPECT_EQ(entry->m_deformation == deformation, c.deformed) << c.name;
        }
    }
    EXPECT_EQ(data.GetBones()->m_bones.count(bone), 1u);
}

TEST(AS_DopeSheetCompositor, a_bone_with_two_bone_children_starts_two_chains)
{
    struct Case
    {
        char const* name;
        int children;
        std::size_t chains;
    };
    // A lone child bone lengthens its parent's chain, giving 1 in all. With two children the
    // parent's chain ends at the fork and each child begins its own, giving 1 + 2 = 3.
    Case const cases[] = {
        {"one child continues the chain", 1, 1},
        {"two children start a chain each", 2, 3},
    };
    for (Case const& c : cases) {
        ComposeTree tree;
        auto* skeleton = tree.Add(eSkeletonLevel, 1);
        tree.Add(eParameterGroupLevel, 2);
        tree.Add(eBoneLevel, 3);
        for (int i = 0; i < c.children; ++i)
            tree.Add(eBoneLevel, 4);
        AS_DopeSheetCompositor compositor;
        AS_DopeSheetRenderData data;
        ComposeOnce(compositor, data, tree.Build());
        ASSERT_NE(EntryOf(data, skeleton), nullptr);
        EXPECT_EQ(EntryOf(data, skeleton)->m_deformation->first.restingChains().size(), c.chains) << c.name;
    }
}

// A drawing below a bone is not bent like skin: it gets no deformation, and the bone's movement
// reaches it through its matrix alone.
TEST(AS_DopeSheetCompositor, content_under_a_bone_follows_it_rigidly)
{
    ComposeTree tree;
    auto* skeleton = tree.Add(eSkeletonLevel, 1);
    tree.Add(eParameterGroupLevel, 2);
    auto* bone = tree.Add(eBoneLevel, 3);
    dynamic_cast<AS_BoneLevelObj&>(*bone).GetCommon()->GetAttributes().resting.rotation = 30.0;
    AS_BaseLevelElement* rider = tree.AddVector(4);
    rider->SetElementOffsetEW(40.0);
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    ComposeOnce(compositor, data, tree.Build());
    LevelInfo const* entry = EntryOf(data, rider);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_deformation, nullptr);
    auto const& placement = data.GetBones()->m_bones.at(bone);
    // The expected movement is worked out from the bone's resting and deformed placements as
    // composed, then set between the drawing's own matrix and the skeleton's, in the order child,
    // bone, skeleton.
    VS_Matrix follow;
    AS_BoneLevelObj::getLocalMatrix(placement.m_restingBone, placement.m_deformedBone, follow);
    ExpectNearMatrix(entry->m_matrix, MatrixOf(rider) * follow * MatrixOf(skeleton), "bone applied to the child");
}

// The shadow matrix is kept on entries inside the effect's group and also on those composed after
// it, even one outside the peg. The peg's offset and scale make its matrix differ from identity,
// so a plain shadow matrix would not pass for the expected one.
TEST(AS_DopeSheetCompositor, entries_after_a_drop_shadow_carry_its_shadow_matrix)
{
    ComposeTree tree;
    auto* peg = tree.Add(ePegLevel, 1);
    dynamic_cast<AS_PegLevelBase&>(*peg).SetOffsetEW(300.0);
    dynamic_cast<AS_PegLevelBase&>(*peg).SetPegStaticScaleEW(2.0);
    auto* shadow = new FX_DropShadow;
    AS_EffectLevel* shadowLevel = tree.AddEffect(shadow, 2);
    AS_BaseLevelElement* inside = tree.AddVector(3);
    AS_BaseLevelElement* after = tree.AddVector(1);
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    ComposeOnce(compositor, data, tree.Build());

    VS_Matrix const s = MatrixOf(peg);
    VS_Matrix inverse;
    ASSERT_TRUE(inverse.MatrixInverse(s));
    // Read from left to right: undo the peg's placement, apply the shadow, then put the placement
    // back. The shadow thus acts in the peg's own space.
    VS_Matrix const expected = inverse * (shadow->GetMatrix() * s);

    LevelInfo const* group = EntryOf(data, shadowLevel);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->m_renderData, &data) << "the group's content is nested";
    LevelInfo const* content = EntryOf(*group->m_renderData, inside);
    ASSERT_NE(content, nullptr);
    ExpectNearMatrix(content->m_shadowMatrix, expected, "the group's content");
    ASSERT_NE(EntryOf(data, after), nullptr);
    ExpectNearMatrix(EntryOf(data, after)->m_shadowMatrix, expected, "an entry composed after the group");
    EXPECT_EQ(EntryOf(data, inside), nullptr) << "not in the outer data";
}

TEST(AS_DopeSheetCompositor, groups_inside_a_clip_are_numbered_from_one_and_come_first_by_number)
{
    ComposeTree tree;
    AS_EffectLevel* clip = tree.AddEffect(new FX_ClipEffect, 1);
    AS_BaseLevelElement* mask = tree.AddVector(2, 0.0f);
    std::vector<AS_BaseLevelElement*> content;
    // The mask lies directly under the clip and so belongs to group 0, while each parameter group
    // opens the next number. Each content drawing has a depth of its own, yet the list is checked
    // against the group numbers.
    for (float z : {300.0f, 200.0f, 100.0f}) {
        tree.Add(eParameterGroupLevel, 2);
        content.push_back(tree.AddVector(3, z));
    }
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    ComposeOnce(compositor, data, tree.Build());
    LevelInfo const* group = EntryOf(data, clip);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->m_effectOrder, 1) << "from the mask's element type";
    std::vector<AS_DopeSheetLevelObj const*> const expected{content[0], content[1], content[2], mask};
    EXPECT_EQ(LevelsOf(*group->m_renderData), expected) << "groups 1, 2, 3 by number, then group 0";
    std::vector<int> groups;
    for (LevelInfo const& entry : group->m_renderData->GetRenderingList())
        groups.push_back(entry.m_group);
    EXPECT_EQ(groups, (std::vector<int>{1, 2, 3, 0}));
}

// The weather effect takes the level after it as its template, which must then not appear by
// itself. If that level is a group, the drawing below it becomes the sprite; a plain drawing is
// used up without being drawn and the built-in sprites are used.
TEST(AS_DopeSheetCompositor, weather_consumes_its_sprite_drawings_level_and_places_one_entry_a_particle)
{
    struct Case
    {
        char const* name;
        bool groupedTemplate;
    };
    for (Case const c : {Case{"a sibling right after is the template", false},
                         Case{"a drawing under the first child is the sprite", true}}) {
        ComposeTree tree;
        FX_WeatherEffect* weather = RainOfCapacity(6);
        AS_EffectLevel* effect = tree.AddEffect(weather, 1);
        AS_DopeSheetLevelObj* first = c.groupedTemplate ? tree.Add(eParameterGroupLevel, 1) : tree.AddVector(1);
        AS_BaseLevelElement* sprite = c.groupedTemplate ? tree.AddVector(2) : nullptr;
        AS_BaseLevelElement* after = tree.AddVector(1);
        AS_DopeSheetCompositor compositor;
        AS_DopeSheetRenderData data;
        ComposeOnce(compositor, data, tree.Build(), {.frame = 1});

        EXPECT_EQ(EntryOf(data, first), nullptr) << c.name;
        if (sprite) {
            EXPECT_EQ(EntryOf(data, sprite), nullptr) << c.name;
        }
        EXPECT_NE(EntryOf(data, after), nullptr) << c.name << ": the walk goes on after the template";
        int particles = 0, skies = 0;
        for (LevelInfo const& entry : data.GetRenderingList()) {
            if (entry.m_level != effect)
                continue;
            // The sky and the particles all carry the effect's level, so only the effect order
            // tells them apart.
            if (entry.m_effectOrder == int(LevelInfo::kPrimeOrderOther)) {
                ++skies;
                continue;
            }
            ++particles;
            EXPECT_EQ(entry.m_particleLevel, sprite) << c.name;
            EXPECT_EQ(entry.m_deformation, nullptr);
        }
        // The effect counts frames from its own start, so the composed frame 1 is converted before
        // the effect is asked for its number.
        const int local = 1 - effect->GetStartFrame();
        EXPECT_EQ(particles, weather->getNumParticlesForFrame(nullptr, local, nullptr, effect->GetStartFrame()))
            << c.name << ": one entry a particle";
        EXPECT_EQ(particles, 6) << c.name << ": the rain fills its capacity";
        // The block holds the six particles alone; in the first case the sky is a further entry in
        // the list but not part of the block.
        ASSERT_EQ(data.GetRenderingList().GetBlocks().size(), 1u) << c.name << ": held as one block";
        EXPECT_EQ(data.GetRenderingList().GetBlocks().front()->size(), 6u) << c.name;
        EXPECT_EQ(skies, sprite ? 0 : 1) << c.name << ": the sky only behind built-in sprites";
    }
}

TEST(AS_DopeSheetCompositor, weather_under_a_peg_orders_its_particles_by_their_placed_depths)
{
    // A peg moving its weather back: the block orders the particles by the
    // depths they are placed at, not the effect's own.
    ComposeTree tree;
    auto* peg = tree.Add(ePegLevel, 1);
    dynamic_cast<AS_PegLevelBase&>(*peg).SetOffsetFB(-3.0);
    dynamic_cast<AS_PegLevelBase&>(*peg).SetPegStaticRotation(30.0);
    tree.AddEffect(RainOfCapacity(40), 2);
    // This drawing is used up as the template. Without a level after it the weather would give no
    // entries, and the block checked below would not exist.
    tree.AddVector(2);
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    ComposeOnce(compositor, data, tree.Build(), {.frame = 1});
    ASSERT_EQ(data.GetRenderingList().GetBlocks().size(), 1u);
    auto const& block = *data.GetRenderingList().GetBlocks().front();
    ASSERT_GT(block.size(), 1u);
    EXPECT_NE(block[0].m_matrix.m[14], 0.0f) << "the peg moved them";
    for (std::size_t k = 0; k < block.size(); ++k) {
        // Stored depths are the quantised form of the placed z, so they are compared after the
        // same rounding. Particles that differ by less than a step may tie, which is why the order
        // check below allows equal depths.
        EXPECT_EQ(block.Depth(k), LevelInfo::QuantiseDepth(block[k].m_matrix.m[14])) << "particle " << k;
        if (k > 0) {
            EXPECT_LE(block.Depth(k - 1), block.Depth(k)) << "particle " << k;
        }
    }
}

// With no level left to serve as template the effect adds nothing, not even a sky, and the drawing
// before it is untouched.
TEST(AS_DopeSheetCompositor, weather_as_the_last_level_gives_nothing)
{
    ComposeTree tree;
    AS_BaseLevelElement* before = tree.AddVector(1);
    tree.AddEffect(new FX_WeatherEffect, 1);
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    ComposeOnce(compositor, data, tree.Build());
    EXPECT_EQ(LevelsOf(data), (std::vector<AS_DopeSheetLevelObj const*>{before}));
}

TEST(AS_DopeSheetCompositor, flattening_drops_what_lies_at_or_behind_the_camera)
{
    // The tree is never built, so it keeps the levels and frees them itself. The entries are put
    // in by hand to choose their depths exactly.
    ComposeTree tree;
    std::vector<AS_BaseLevelElement*> levels;
    for (int i = 0; i < 4; ++i)
        levels.push_back(tree.AddVector(1));
    AS_DopeSheetRenderData data;
    // In turn: on the picture plane, as far beyond it as the camera is in front, exactly at the
    // camera, and past the camera. Size follows the ratio of distances, c / (c - z), so z = -c
    // gives c / 2c = 0.5 and moves x from 10 to 5. At z = c the divisor would be zero, hence the
    // drop.
    float const zs[] = {0.0f, -AS_DopeSheetCompositor::fCameraZ, AS_DopeSheetCompositor::fCameraZ, 20000.0f};
    for (int i = 0; i < 4; ++i) {
        LevelInfo entry;
        entry.m_level = levels[std::size_t(i)];
        entry.m_index = i;
        entry.m_matrix.Translate(10.0f, 20.0f, zs[i]);
        data.GetRenderingList().insert(entry);
    }
    AS_DopeSheetCompositor().FlattenAndClipMediaList(data);
    ASSERT_EQ(data.GetRenderingList().size(), 2u);
    LevelInfo const* atPlane = EntryOf(data, levels[0]);
    LevelInfo const* behind = EntryOf(data, levels[1]);
    ASSERT_NE(atPlane, nullptr);
    ASSERT_NE(behind, nullptr);
    EXPECT_EQ(atPlane->m_matrix.m[0], 1.0f) << "z = 0 keeps its size";
    EXPECT_EQ(atPlane->m_matrix.m[12], 10.0f);
    EXPECT_FLOAT_EQ(behind->m_matrix.m[0], 0.5f) << "twice the camera distance away";
    EXPECT_FLOAT_EQ(behind->m_matrix.m[12], 5.0f);
    EXPECT_EQ(behind->m_matrix.m[14], 0.0f);
}

TEST(AS_DopeSheetCompositor, only_element_and_sound_strategies_accept_a_cell_iterator_compose)
{
    ComposeTree tree;
    AS_DopeSheetCompositor compositor;
    struct Case
    {
        AS_DopeSheetLevelType kind;
        bool accepts;
    };
    Case const cases[] = {
        {eVectorDrawingLevel, true}, {eBitmapLevel, true},          {eSoundLevel, true},   {ePegLevel, false},
        {eCameraLevel, false},       {eEffectLevel, false},         {ePageLevel, false},   {eSkeletonLevel, false},
        {eBoneLevel, false},         {eParameterGroupLevel, false},
    };
    AS_DopeSheetRenderData data;
    for (Case const& c : cases) {
        AS_DSComposeLevelAbstract* strategy = UR_Factory::ComposeStrategy(c.kind, &compositor);
        ASSERT_NE(strategy, nullptr) << c.kind;
        EXPECT_EQ(strategy->GetCompositor(), &compositor);
        LevelInfo entry;
        // No iterator is passed, so the answer has to come from the kind of strategy and not from
        // any cell.
        EXPECT_EQ(strategy->ComposeDM(nullptr, &data, entry), c.accepts) << c.kind;
        if (c.accepts) {
            EXPECT_EQ(entry.m_effectOrder, 0) << c.kind;
        }
    }
    EXPECT_EQ(UR_Factory::ComposeStrategy(AS_DopeSheetLevelType(6), &compositor), nullptr);
    // A second compositor gets the very same object, so nothing kept inside a strategy belongs to
    // one compositor alone.
    AS_DopeSheetCompositor other;
    EXPECT_EQ(UR_Factory::ComposeStrategy(eVectorDrawingLevel, &other),
              UR_Factory::ComposeStrategy(eVectorDrawingLevel, &compositor))
        << "one shared strategy per kind";
}

namespace {

// Stands in for real transition drawing: its helpers do nothing, and the factory writes down which
// kind was asked for and in what order.
class RecordingHelperFactory : public AS_DopeSheetRenderData::TransitionHelperFactory
{
public:
    class Helper : public AS_DopeSheetRenderData::TransitionHelper
    {
    public:
        void prepareRendering(CGraphicOps&) override {}
        void endRendering(CGraphicOps&) override {}
        bool mustFillBackground(VS_RGBA&) override { return false; }
        bool prepareForStencilList(CGraphicOps&, std::vector<GR_BezierPath2d>&) override { return false; }
        void endStencil(CGraphicOps&) override {}
    };

    LevelInfo* createHelperA(AS_SceneTransitionRenderingInfo&, LevelInfo* entry) override { return Make("A", 1, entry); }
    LevelInfo* createHelperB(AS_SceneTransitionRenderingInfo&, LevelInfo* entry) override { return Make("B", 2, entry); }
    LevelInfo* createBlankHelper(AS_SceneTransitionRenderingInfo&, LevelInfo* entry) override
    {
        return Make("blank", 0, entry);
    }

    std::string m_calls;

private:
    // Names are joined by single spaces, so a dissolve that asks for A and then B leaves "A B",
    // which the test compares as text. The new helper is left with the entry; the factory keeps no
    // pointer to it and does not free it.
    LevelInfo* Make(char const* name, int order, LevelInfo* entry)
    {
        m_calls += m_calls.empty() ? name : std::string(" ") + name;
        auto* helper = new Helper;
        helper->m_order = order;
        entry->m_transitionHelper = helper;
        return entry;
    }
};

// Spans frames 0 to 23, so that a scene takes 24 storyline frames.
class ComposeSpanLevel : public AS_DopeSheetLevelObj
{
public:
    explicit ComposeSpanLevel(DopeSheetLevelId id)
        : AS_DopeSheetLevelObj(id, eSoundLevel)
    {}
    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}
    int Range() const override { return 24; }
    int FirstFrame() const override { return 0; }
    int LastFrame() const override { return 23; }
    int LastDrawableFrame() const override { return 23; }
};

// A storyline of two 24-frame scenes, each with one drawing.
struct TwoSceneStoryline
{
    explicit TwoSceneStoryline(AS_SceneTransition::eTransitionType type)
    {
        project.GetStartTransition().GetData().m_type = AS_SceneTransition::eNoTransition;
        for (int i = 0; i < 2; ++i) {
            // A new project may already hold a scene. It is reused for the first one, as adding
            // two more would make three and shift the storyline.
            CDopeSheetObj* scene = i == 0 && project.GetDopeSheetCount() == 1 ? project.GetDopeSheetAt(0)
                                                                               : project.AddDopeSheet(UT_String("S"));
            scene->AddLevel(new ComposeSpanLevel(scene->GetNextLevelId()));
            AS_DopeSheetLevelObj* level = AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
                eVectorDrawingLevel, UT_String("D"), scene->GetNextLevelId(), 0);
            scene->AddLevel(level);
            drawings.push_back(level);
            AS_SceneTransition::Data& data = scene->GetTransition().GetData();
            // Starts from default data, so that only the fields set below shape the transition.
            data = AS_SceneTransition::Data();
            data.m_type = i == 0 ? type : AS_SceneTransition::eNoTransition;
            // A fade is 6 frames out, 12 blank and 6 in; a dissolve has just the 6 shared frames.
            // The second scene has no transition after it.
            data.m_thisDuration = i == 0 ? 6 : 0;
            data.m_blankDuration = i == 0 && type == AS_SceneTransition::eFade ? 12 : 0;
            data.m_thatDuration = i == 0 && type == AS_SceneTransition::eFade ? 6 : 0;
        }
    }
    CAnimationSetObj project;
    std::vector<AS_DopeSheetLevelObj*> drawings;
};

} // namespace

TEST(AS_DopeSheetCompositor, storyline_frames_compose_one_or_two_nested_scenes)
{
    struct Case
    {
        char const* name;
        AS_SceneTransition::eTransitionType type;
        int frame;
        char const* calls;
        std::size_t entries;
        bool transitions;
    };
    // With the fade, scene A takes frames 0 to 23 and fades from 18, the blank takes 24 to 35, and
    // scene B takes 36 to 59. Frame 10 is therefore plain, 20 fades, 30 is blank and 60 is the
    // first past the end. In the dissolve, frame 20 falls in A's last 6 frames, where both scenes
    // show.
    Case const cases[] = {
        {"state 1: one scene, composed directly", AS_SceneTransition::eFade, 10, "", 1, false},
        {"state 2: a fade out of scene A", AS_SceneTransition::eFade, 20, "A", 1, true},
        {"state 4: the blank hold", AS_SceneTransition::eFade, 30, "blank", 1, true},
        {"state 3: a dissolve of two scenes", AS_SceneTransition::eCrossDissolve, 20, "A B", 2, true},
        {"state 5: past the end", AS_SceneTransition::eFade, 60, "", 0, true},
    };
    for (Case const& c : cases) {
        TwoSceneStoryline storyline(c.type);
        RecordingHelperFactory factory;
        AS_DopeSheetCompositor compositor;
        AS_DopeSheetRenderData data;
        compositor.composeTransitions(data, &storyline.project, c.frame, factory);
        EXPECT_EQ(factory.m_calls, c.calls) << c.name;
        EXPECT_EQ(data.HasTransitions(), c.transitions) << c.name;
        // Without a transition the scene's levels lie directly in the outer data, so none of the
        // nested checks below apply.
        if (!c.transitions) {
            EXPECT_NE(EntryOf(data, storyline.drawings[0]), nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(data.GetRenderingList().size(), c.entries) << c.name;
        EXPECT_EQ(data.GetTransitionHelpers().size(), c.entries) << c.name;
        std::size_t side = 0;
        for (LevelInfo const& entry : data.GetRenderingList()) {
            ASSERT_NE(entry.m_transitionHelper, nullptr) << c.name;
            // The blank hold has a helper but no scene behind it, so there is no drawing to look
            // for.
            if (std::string(c.calls) == "blank")
                continue;
            ASSERT_NE(entry.m_renderData, &data) << c.name;
            // Entries are expected in storyline order: the first nested data holds scene A's
            // drawing and the second, in a dissolve, scene B's.
            EXPECT_NE(EntryOf(*entry.m_renderData, storyline.drawings[side]), nullptr) << c.name << ": side " << side;
            ++side;
        }
    }
}

TEST(AS_DopeSheetCompositor, composing_through_a_cell_iterator_numbers_the_accepted_levels_from_one)
{
    ComposeTree tree;
    AS_BaseLevelElement* drawing = tree.AddVector(1);
    auto* peg = tree.Add(ePegLevel, 1);
    AS_DopeSheetLevelObj* sound = tree.Add(AS_SoundLevel::BuildLevel(UT_String("S"), tree.NextId()), 1);
    AS_SPCompositionOrder& order = tree.Build();
    AS_CellIterator iterator(order.GetDopeSheet(), &order, CSelection(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 0)),
                             CSelection(0, AS_COVisIdx(AS_COVisIdx::eGroup1, 2)));
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    // The frame given here ends up both on the render data and on each entry checked below.
    compositor.ComposeDM(&data, &iterator, 7);
    EXPECT_EQ(data.GetFrame(), 7);
    ASSERT_NE(EntryOf(data, drawing), nullptr);
    EXPECT_EQ(EntryOf(data, drawing)->m_index, 1);
    EXPECT_EQ(EntryOf(data, drawing)->m_frame, 7);
    EXPECT_EQ(EntryOf(data, peg), nullptr) << "pegs decline";
    ASSERT_NE(EntryOf(data, sound), nullptr);
    // The peg declines and adds no entry, but its place still counts: the drawing is 1, the peg
    // would be 2 and the sound is 3.
    EXPECT_EQ(EntryOf(data, sound)->m_index, 3);
}

TEST(AS_DopeSheetCompositor, disabling_the_effects_drops_every_effect_the_chosen_one_too_and_leaves_the_bones_bent)
{
    // A blur over a skinned drawing, the blur chosen; a shake over another
    // drawing outside the skeleton.
    ComposeTree tree;
    tree.Add(eSkeletonLevel, 1);
    tree.Add(eParameterGroupLevel, 2);
    tree.Add(eBoneLevel, 3);
    tree.Add(eParameterGroupLevel, 2);
    AS_EffectLevel* blur = tree.AddEffect(new FX_BlurEffect, 3);
    AS_BaseLevelElement* skin = tree.AddVector(4);
    auto* shaking = new FX_ShakeEffect;
    // The impulse is at frame 2 and the test composes frame 3, where the shake is expected to have
    // moved the drawing.
    shaking->AddKeyFrame(2);
    tree.AddEffect(shaking, 1);
    AS_BaseLevelElement* shaken = tree.AddVector(2);
    AS_SPCompositionOrder& order = tree.Build();
    for (bool const disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "effects disabled" : "effects on");
        AS_DopeSheetCompositor compositor;
        AS_DopeSheetRenderData data;
        // Called directly, as ComposeOnce cannot disable effects. The blur is the current level in
        // both rounds, to show that being chosen does not keep it.
        compositor.Compose(data, order, 3, blur->GetLevelId(), nullptr, true, false, disabled, VL_ViewType::eCamera);
        LevelInfo const* group = EntryOf(data, blur);
        EXPECT_EQ(group != nullptr, !disabled) << "the chosen blur's group";
        // With effects on, the skin drawing is nested in the blur's group; with them off there is
        // no group and it lies in the outer data. It must be bent in either place.
        LevelInfo const* drawing = EntryOf(group ? *group->m_renderData : data, skin);
        ASSERT_NE(drawing, nullptr);
        EXPECT_NE(drawing->m_deformation, nullptr) << "the skin stays bent";
        ASSERT_NE(EntryOf(data, shaken), nullptr);
        // The drawing has no offset of its own, so any sideways movement comes from the shake and
        // has to be exactly zero once effects are off.
        EXPECT_EQ(EntryOf(data, shaken)->m_matrix.m[12] != 0.0f, !disabled) << "shaken one frame after its impulse";
    }
}
