// The Blockbuster scripts: stars, flames and sparks, the supernova and the
// fireworks, each through the effect's queries or one record's steps.

#include "Service/Effects/Particles/FX_ParticleScripts_p.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"

#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_VectorDrawingOperator.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Effects/PAPI_Particles.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

namespace {

// Checks the scripts along two paths. Through an effect, BlockbusterOf builds one block and
// FrameOf asks for a frame's count, which simulates what is needed, then copies the particles from
// the record's cache. Through StepRecord, a script runs on a bare record with no frame cache, and
// the test calls the steps itself in frame order. Sprite choice is checked with SpriteSet or with
// drawings exposed on a level. Lists are compared byte by byte, which works because ParticleInfo
// has no padding. ParticleScript::stepsRun is shared by the tests, so they compare differences of
// it, not its value.
bool SameList(const std::vector<ParticleInfo>& a, const std::vector<ParticleInfo>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& p, const auto& q) {
               return std::memcmp(&p, &q, sizeof(ParticleInfo)) == 0;
           });
}

// A Blockbuster effect of one block showing the type's preset.
std::unique_ptr<FX_WeatherEffect> BlockbusterOf(int type, int preset,
                                              const std::function<void(FX_WeatherEffectData&)>& change = {})
{
    std::unique_ptr<FX_WeatherEffect> effect(FX_WeatherEffect::createEffectForCategory(1));
    // The order matters: the type comes first, the preset then fills in its values, and the
    // caller's change goes last so that the preset cannot overwrite it.
    effect->setWeatherType(0, type);
    effect->setPrecookedValueforFrame(0, preset);
    if (change) {
        // The settings are read, changed and written back whole, so fields the change leaves alone
        // keep the preset's values. The struct carries no key frames, so a change made this way
        // cannot remove the preset's keys.
        FX_WeatherEffectData d;
        int t = 0;
        effect->dataForFrame(0, t, d);
        change(d);
        effect->setDataForFrame(0, type, d);
    }
    return effect;
}

// Returns the live record of the first block, open to changes although the effect is const. A test
// that edits it directly has to clear the caches itself, as onlyKeys does below.
WeatherData& RecordOf(const FX_WeatherEffect& effect)
{
    return effect.blocks().begin()->second->current();
}

// The count query has to come first because it fills particleCache. The result is a copy, so it
// outlives a later clearCaches. A frame that was not cached reads as an empty list.
std::vector<ParticleInfo> FrameOf(const FX_WeatherEffect& effect, int frame, AS_DrawingLevelObj* level = nullptr)
{
    effect.getNumParticlesForFrame(nullptr, frame, level, 0);
    return RecordOf(effect).particleCache[frame];
}

// One record of a type and preset with its own script, stepped by hand.
struct StepRecord
{
    // Script creation takes the address of length, which already holds 60 because it is declared
    // before script.
    StepRecord(int type, int preset, const std::function<void(WeatherData&)>& change = {})
        : script(FX_MakeParticleScript(type, &length))
    {
        // Defaults, then preset, then the test's change, and initialize last, so the script starts
        // from the final settings.
        r.initDefault(type);
        r.applyPreset(type, preset);
        if (change)
            change(r);
        script->initialize(r);
    }
    // Kills before it moves: a particle that crosses a limit during one step is still in the group
    // after it and goes at the start of the next. Tests that look for that frame depend on this
    // order.
    void Step(int frame)
    {
        script->killParticles(r);
        script->performStep(r, frame);
    }
    std::vector<ParticleInfo> Particles() const
    {
        std::vector<ParticleInfo> out;
        r.fetchData(out);
        return out;
    }
    // The declaration order counts in both directions: length and the record are ready before the
    // script, and the script is destroyed before them.
    int length = 60;
    WeatherData r;
    std::unique_ptr<ParticleScript> script;
};

// Sprite drawings the scripts choose among, by index.
struct SpriteSet
{
    // The drawings are made in one go and the vector does not grow afterwards, so the pointers
    // into it stay valid.
    explicit SpriteSet(int n)
        : drawings(std::size_t(n))
    {
        for (auto& d : drawings)
            pointers.push_back(&d);
    }
    // Turns the chosen drawing back into its index in the set. -1 stands for no drawing; a drawing
    // from outside the set would give the set's size, which matches no valid index.
    int Shown(ParticleScript& script, const WeatherData& r, std::vector<ParticleInfo>& particles, int i)
    {
        GR_DrawingObj* got =
            script.getSpriteDrawing(r, particles, int(pointers.size()), i, nullptr, &pointers, 0, 0);
        if (!got)
            return -1;
        return int(std::find(pointers.begin(), pointers.end(), got) - pointers.begin());
    }
    std::vector<GR_VectorDrawingObj> drawings;
    std::vector<GR_VectorDrawingObj*> pointers;
};

// A drawing level with drawings exposed at the given frames.
std::unique_ptr<AS_VectorGraphicLevelObj> SpriteLevel(const std::vector<unsigned>& frames)
{
    std::unique_ptr<AS_VectorGraphicLevelObj> level(AS_VectorGraphicLevelObj::BuildLevel(UT_String("S"), 2002));
    // Ids run from 1001 in the order of the frames: {0, 1, 2} gives drawings 1001, 1002 and 1003.
    DopeSheetDrawingId id = 1001;
    for (unsigned f : frames) {
        level->GetCommon()->InsertDrawing(id)->SetDrawingObj(new GR_VectorDrawingObj);
        level->SetCellDrawingId(id, f);
        ++id;
    }
    return level;
}

// Adds a drawing to a level already in use. The id has to be a new one, such as 1010, clear of the
// run that starts at 1001.
void Expose(AS_VectorGraphicLevelObj& level, DopeSheetDrawingId id, unsigned frame)
{
    level.GetCommon()->InsertDrawing(id)->SetDrawingObj(new GR_VectorDrawingObj);
    level.SetCellDrawingId(id, frame);
}

// The translation lies in elements 12, 13 and 14 of the matrix; the tests read element 0 as the
// scale.
float Tx(const VS_Matrix& m)
{
    return m.m[12];
}
float Ty(const VS_Matrix& m)
{
    return m.m[13];
}
float Tz(const VS_Matrix& m)
{
    return m.m[14];
}

} // namespace

TEST(FX_BlockbusterScripts, every_script_shows_the_same_particles_in_any_order_and_after_clearing)
{
    struct Case
    {
        const char* name;
        int type, preset;
    };
    const Case cases[] = {
        {"omni stars", FX_WeatherEffect::eGlitterShower, 5},  {"dizzy stars", FX_WeatherEffect::eGlitterShower, 7},
        {"blast smoke", FX_WeatherEffect::eBlast, 0},         {"blast sparks", FX_WeatherEffect::eBlast, 2},
        {"fireworks", FX_WeatherEffect::eBlast, 5},           {"flames", FX_WeatherEffect::eInferno, 0},
        {"inferno sparks", FX_WeatherEffect::eInferno, 5},    {"supernova fire", FX_WeatherEffect::eSupernova, 0},
        {"supernova light", FX_WeatherEffect::eSupernova, 2},
    };
    std::vector<int> upward(60);
    for (int f = 0; f < 60; ++f)
        upward[std::size_t(f)] = f;
    std::vector<int> downward(upward.rbegin(), upward.rend());
    std::vector<int> shuffled = upward;
    // The fixed seed gives the same shuffled order on each run with the same library, so a failure
    // can be repeated.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(81));
    for (const Case& c : cases) {
        // Lowers the limit to 400 where the preset has more; a smaller preset limit stays.
        auto effect = BlockbusterOf(c.type, c.preset, [](FX_WeatherEffectData& d) {
            d.maxNumberOfParticles = std::min(d.maxNumberOfParticles, 400);
        });
        std::vector<std::vector<ParticleInfo>> first;
        std::size_t most = 0;
        for (int f : upward) {
            first.push_back(FrameOf(*effect, f));
            most = std::max(most, first.back().size());
        }
        // Without this check a script that makes nothing would pass, since empty lists compare
        // equal.
        EXPECT_GT(most, 0u) << c.name << " makes particles";
        EXPECT_TRUE(SameList(FrameOf(*effect, 30), first[30])) << c.name << ": asked twice";
        for (const std::vector<int>* order : {&downward, &shuffled}) {
            // Cleared before each order, so the frames are simulated anew and not read from the
            // cache of the previous pass. The downward pass asks for frame 59 first.
            effect->blocks().begin()->second->clearCaches();
            for (int f : *order)
                EXPECT_TRUE(SameList(FrameOf(*effect, f), first[std::size_t(f)])) << c.name << " frame " << f;
        }
    }
}

TEST(FX_BlockbusterScripts, omni_stars_fly_outward_from_their_ring_and_leave_beyond_the_region)
{
    // Keys are cleared so that the base values hold at each frame, and the floor at -2 moves the
    // ring's centre to (0, -2, 0), the point the offsets below are taken from.
    StepRecord stars(FX_WeatherEffect::eGlitterShower, 5, [](WeatherData& r) {
        r.regionSize = VS_Vector(10, 8, 10);
        r.floorHeight = -2;
        r.base.minSpeed = 0.1;
        r.base.maxSpeed = 0.3;
        r.base.intensity = 40;
        r.maxAge = -1;
        r.keyframes.clear();
    });
    stars.Step(0);
    const auto& born = stars.r.context->CurrentGroupPtr()->particles();
    ASSERT_EQ(born.size(), 40u);
    for (const PAPI::Particle_t& p : born) {
        const PAPI::pVec offset = p.pos - PAPI::pVec(0, -2, 0);
        EXPECT_NEAR(p.pos.z, 0.0f, 1e-5f) << "on the ring in the x-y plane";
        // The cross product is zero for parallel and for opposite vectors alike, so the positive
        // dot product on the next line is needed to tell outward from inward.
        EXPECT_NEAR((offset ^ p.vel).length(), 0.0f, 1e-5f) << "velocity parallel to the offset";
        EXPECT_GT(offset * p.vel, 0.0f) << "outward";
        EXPECT_GE(p.vel.length(), 0.1f - 1e-5f);
        EXPECT_LE(p.vel.length(), 0.3f + 1e-5f);
    }

    // Fast stars leave the sphere of radius max(|Ry|, |Rx|) = 10: in the
    // frame they cross it, gone the step after.
    StepRecord fast(FX_WeatherEffect::eGlitterShower, 5, [](WeatherData& r) {
        r.regionSize = VS_Vector(10, 8, 10);
        r.floorHeight = 0;
        // A speed of 12 is more than the radius of 10, so a single outward move from the centre or
        // the ring ends beyond the sphere.
        r.base.minSpeed = r.base.maxSpeed = 12;
        r.base.intensity = 5;
        r.maxAge = -1;
        r.keyframes.clear();
    });
    fast.Step(0);
    bool beyond = false;
    for (const PAPI::Particle_t& p : fast.r.context->CurrentGroupPtr()->particles())
        beyond = beyond || p.pos.length() > 10.0f;
    EXPECT_TRUE(beyond) << "still there in the frame it crossed";
    fast.Step(1);
    // The first step made stars 0 to 4. The second removes them before it adds its own, so the
    // numbers left start at 5.
    for (const PAPI::Particle_t& p : fast.r.context->CurrentGroupPtr()->particles())
        EXPECT_GE(p.data, 5) << "the first stars went";

    // A ring of radius 0: stars fly along +x at their drawn speed.
    StepRecord centre(FX_WeatherEffect::eGlitterShower, 6, [](WeatherData& r) {
        // With an x size of 0 the stars start at the centre and their offset has no direction.
        // Normalizing it would give NaN, which the first assertion in the loop looks for.
        r.regionSize = VS_Vector(0, 8, 10);
        r.base.minSpeed = 0.1;
        r.base.maxSpeed = 0.3;
        r.base.intensity = 10;
        r.keyframes.clear();
    });
    centre.Step(0);
    for (const PAPI::Particle_t& p : centre.r.context->CurrentGroupPtr()->particles()) {
        ASSERT_FALSE(std::isnan(p.pos.x));
        EXPECT_GT(p.vel.x, 0.0f);
        EXPECT_EQ(p.vel.y, 0.0f);
        EXPECT_EQ(p.vel.z, 0.0f);
    }
}

TEST(FX_BlockbusterScripts, dizzy_stars_turn_with_the_wind_and_start_where_they_are_born)
{
    for (float wind : {1.0f, -1.0f}) {
        StepRecord dizzy(FX_WeatherEffect::eGlitterShower, 7, [&](WeatherData& r) {
            r.regionSize = VS_Vector(6, 4, 2);
            r.base.minSpeed = 1;
            r.base.maxSpeed = 3;
            r.base.intensity = 20;
            r.base.windDirection = VS_Vector(wind, 0, 0);
            r.keyframes.clear();
        });
        dizzy.Step(0);
        std::vector<ParticleInfo> particles = dizzy.Particles();
        ASSERT_FALSE(particles.empty());
        for (std::size_t i = 0; i < particles.size(); ++i) {
            // For these stars vel[0] holds an angular speed and not a speed along x, so its sign
            // has to follow the sign of the wind.
            EXPECT_EQ(particles[i].vel[0] < 0, wind < 0) << "angular speed follows the wind";
            // Age 0 is set on the copied particle, so the placement is worked out for the moment
            // of birth, where the turn has not yet moved the star from its stored position.
            particles[i].age = 0;
            VS_Matrix m;
            int sprite = -1;
            double opacity = 1;
            ASSERT_TRUE(dizzy.script->getParticleInfo(dizzy.r, particles, int(i), m, sprite, 1.0, opacity, 0));
            EXPECT_NEAR(Tx(m), particles[i].drawn().position[0], 1e-3);
            EXPECT_NEAR(Ty(m), particles[i].drawn().position[1], 1e-3);
            EXPECT_NEAR(Tz(m), particles[i].drawn().position[2], 1e-3);
        }
    }
}

TEST(FX_BlockbusterScripts, flames_spread_over_the_sprites_and_start_again_when_the_sprites_change)
{
    struct Case
    {
        int sprites, capacity;
        std::vector<int> words;
    };
    // Five flames a step over the two steps -1 and 0 (a full group of 5
    // takes no more): 0, 5, 10, 15, 0; and 0, 1, 2, 0, 1, 2, 0, 1, 2, 0.
    const Case cases[] = {{20, 5, {0, 0, 5, 10, 15}}, {3, 40, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2}}};
    // Twenty sprites with room for five flames give the words 0, 5, 10, 15, 0. Three sprites with
    // room for forty give ten flames over two steps, hence four of word 0 and three each of 1 and
    // 2.
    for (const Case& c : cases) {
        std::vector<unsigned> frames;
        for (int k = 0; k < c.sprites; ++k)
            frames.push_back(unsigned(k));
        auto level = SpriteLevel(frames);
        auto flames = BlockbusterOf(FX_WeatherEffect::eInferno, 0, [&](FX_WeatherEffectData& d) {
            d.maxNumberOfParticles = c.capacity;
            d.regionSize = VS_Vector(10, 0, 10); // a ball of radius 0: no flame lies below the floor
            d.startFrame = 0;
            d.base.intensity = 5;
        });
        std::vector<ParticleInfo> particles = FrameOf(*flames, 0, level.get());
        std::vector<int> words;
        for (const ParticleInfo& p : particles)
            words.push_back(p.data);
        // Sorted because the test is about which words occur and how often, not about their order
        // in the group.
        std::sort(words.begin(), words.end());
        EXPECT_EQ(words, c.words) << c.sprites << " sprites";
    }

    auto level = SpriteLevel({0, 1, 2});
    auto flames = BlockbusterOf(FX_WeatherEffect::eInferno, 0);
    FrameOf(*flames, 5, level.get());
    // The counter is read before a repeated query; if it has not moved, the frame came from the
    // cache.
    long steps = ParticleScript::stepsRun();
    FrameOf(*flames, 5, level.get());
    EXPECT_EQ(ParticleScript::stepsRun(), steps) << "cached";
    // A fourth drawing changes the number of sprites the flames are spread over, so the cached
    // frames no longer hold. Frames 0 to 5 need six steps, and a step before frame 0 would add to
    // that, hence the lower bound.
    Expose(*level, 1010, 3);
    FrameOf(*flames, 5, level.get());
    EXPECT_GE(ParticleScript::stepsRun() - steps, 6) << "one more sprite: simulated again from the first step";

    // No drawing at the block's first frame: count 1, and no flame shows one.
    auto gap = SpriteLevel({2});
    auto unseen = BlockbusterOf(FX_WeatherEffect::eInferno, 0);
    // Flames must exist at frame 20 for the null sprite below to mean anything.
    ASSERT_GT(unseen->getNumParticlesForFrame(nullptr, 20, gap.get(), 0), 0);
    CGraphicOps ops;
    CM_PaletteList* palettes = nullptr;
    EXPECT_EQ(unseen->getSpriteForParticleAtFrame(ops, gap.get(), 0, 20, palettes, 0), nullptr);
}

TEST(FX_BlockbusterScripts, blast_sparks_keep_their_sprite_and_inferno_sparks_flicker)
{
    SpriteSet sprites(6);
    StepRecord blast(FX_WeatherEffect::eBlast, 2);
    StepRecord inferno(FX_WeatherEffect::eInferno, 5);
    std::vector<ParticleInfo> spark(1);
    // A particle made by hand with word 2. With six sprites the inferno spark shows 2 at age 0, 3
    // at age 1 and (2 + 5) % 6 = 1 at age 5, while the blast spark stays at 2.
    spark[0].data = 2;
    for (float age : {0.0f, 1.0f, 5.0f}) {
        spark[0].age = age;
        EXPECT_EQ(sprites.Shown(*blast.script, blast.r, spark, 0), 2) << age;
        EXPECT_EQ(sprites.Shown(*inferno.script, inferno.r, spark, 0), (2 + int(age)) % 6) << age;
    }
}

TEST(FX_BlockbusterScripts, supernova_lights_flicker_grow_and_fade_over_the_block)
{
    for (int start : {0, 12}) {
        auto light = BlockbusterOf(FX_WeatherEffect::eSupernova, 2, [&](FX_WeatherEffectData& d) { d.startFrame = start; });
        // One light exists from frame 0 and two more join at the start frame, but not before frame
        // 1. Start 12 gives one light at frames 0 and 11 and three at 12; start 0 gives one at
        // frame 0 and three at 1.
        const int born = start > 0 ? start : 1;
        EXPECT_EQ(FrameOf(*light, 0).size(), 1u) << start;
        EXPECT_EQ(FrameOf(*light, born - 1).size(), 1u) << start;
        EXPECT_EQ(FrameOf(*light, born).size(), 3u) << start;
    }

    auto light = BlockbusterOf(FX_WeatherEffect::eSupernova, 2, [](FX_WeatherEffectData& d) {
        d.startFrame = 10;
        d.maxAge = 0;
        d.base.maxSpeed = 2.5;
    });
    const WeatherData& r = RecordOf(*light);
    ParticleScript& script = light->blocks().begin()->second->script();
    // Asks the script about a particle made by hand, so word, age and frame can be picked freely.
    // The frames passed below are the start frame 10 plus the age. The scale goes out through the
    // last argument, so a scale check refers to the call just before it.
    auto opacityOf = [&](int data, float age, int frame, double& scale) {
        std::vector<ParticleInfo> p(1);
        p[0].data = data;
        p[0].age = age;
        VS_Matrix m;
        int sprite = 0;
        double opacity = 1.0;
        EXPECT_TRUE(script.getParticleInfo(r, p, 0, m, sprite, 0.5, opacity, frame));
        scale = m.m[0];
        return opacity;
    };
    double scale = 0;
    EXPECT_NEAR(opacityOf(1, 3.0f, 13, scale), 0.25, 1e-9) << "the halo at age 3";
    // Four times the top speed of 2.5 times the particle scale of 0.5, which is 5.
    EXPECT_NEAR(scale, 4 * 2.5 * 0.5, 1e-5);
    // This light fades in a straight line over 50 frames: 1 - 25 / 50 = 0.5 here and 1 - 49 / 50 =
    // 0.02 at age 49.
    EXPECT_NEAR(opacityOf(2, 25.0f, 35, scale), 0.5, 1e-9);
    EXPECT_NEAR(opacityOf(2, 49.0f, 59, scale), 0.02, 1e-9);
    EXPECT_NEAR(scale, 0.5, 1e-6);

    std::vector<ParticleInfo> lights = FrameOf(*light, 20);
    ASSERT_EQ(lights.size(), 3u);
    SpriteSet four(4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(four.Shown(script, r, lights, i), -1) << "four sprites draw nothing";
}

TEST(FX_BlockbusterScripts, a_supernova_fire_bursts_at_its_start_frame_from_the_centre)
{
    auto fire = BlockbusterOf(FX_WeatherEffect::eSupernova, 0, [](FX_WeatherEffectData& d) {
        d.startFrame = 10;
        d.floorHeight = 1;
        d.base.intensity = 20;
    });
    EXPECT_TRUE(FrameOf(*fire, 9).empty()) << "nothing before the burst";
    std::vector<ParticleInfo> burst = FrameOf(*fire, 10);
    // Eight core particles plus an intensity of 20 make 28. The core comes first in the list,
    // which the indices further down rely on.
    ASSERT_EQ(burst.size(), 28u) << "eight core particles and the cloud";
    const WeatherData& r = RecordOf(*fire);
    ParticleScript& script = fire->blocks().begin()->second->script();
    const double* k = FX_WeatherEffect::converterFactors();
    for (std::size_t i = 0; i < burst.size(); ++i) {
        VS_Matrix m;
        int sprite = 0;
        double opacity = 1.0;
        ASSERT_TRUE(script.getParticleInfo(r, burst, int(i), m, sprite, 1.0, opacity, 10));
        EXPECT_EQ(m.m[0], 0.0f) << "scale 0";
        EXPECT_NEAR(Tx(m), 0.0, 1e-4);
        // The floor height of 1 is in simulation units, so it is multiplied by the vertical factor
        // before it is compared with the placement.
        EXPECT_NEAR(Ty(m), 1.0 * k[1], 1e-3);
    }
    std::vector<ParticleInfo> later = FrameOf(*fire, 20);
    SpriteSet nine(9);
    EXPECT_EQ(later[0].data, 0);
    EXPECT_EQ(nine.Shown(script, r, later, 0), 8) << "the core";
    // The core takes the last of the nine sprites, number 8, and the cloud goes round the other
    // eight. The values match (i - 1) % 8: particle 8 shows 7, particle 9 shows 0 and particle 15
    // shows 6.
    const int expected[] = {7, 0, 1, 2, 3, 4, 5, 6};
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(nine.Shown(script, r, later, i), expected[i - 8]) << i;
    // A single sprite goes to the core, which leaves none for the cloud, so particle 12 has no
    // drawing.
    SpriteSet one(1);
    EXPECT_EQ(one.Shown(script, r, later, 0), 0) << "the core keeps its sprite";
    EXPECT_EQ(one.Shown(script, r, later, 12), -1) << "the cloud has none left";
}

TEST(FX_BlockbusterScripts, fireworks_launch_at_the_start_and_the_keys_and_burst_start_frames_later)
{
    auto fireworks = BlockbusterOf(FX_WeatherEffect::eBlast, 5, [](FX_WeatherEffectData& d) {
        d.startFrame = 20;
        d.maxAge = -1;
        d.maxNumberOfParticles = 1000;
        d.base.intensity = 30;
        d.base.minSpeed = 0.1;
        d.base.maxSpeed = 0.2;
    });
    // Only the keys of the test: the preset's own go.
    auto onlyKeys = [](FX_WeatherEffect& effect, std::initializer_list<int> keys) {
        // The keys are cleared on the record itself, behind the effect's back, so the caches are
        // cleared by hand before the new keys are added.
        RecordOf(effect).keyframes.clear();
        effect.blocks().begin()->second->clearCaches();
        for (int k : keys)
            effect.addKeyframe(k);
    };
    // Rockets launch at frame 0 and at keys 15 and 40, and burst 20 frames after launch: at 20, 35
    // and 60. The frames asked below lie on and around these.
    onlyKeys(*fireworks, {15, 40});
    const WeatherData& r = RecordOf(*fireworks);
    ParticleScript& script = fireworks->blocks().begin()->second->script();
    // Splits a frame by the data word: 65536 and up are rockets, numbered in launch order, and
    // lower words are stars. A rocket counts only while the script draws it; stars are listed
    // whether drawn or not.
    auto rockets = [&](int frame) {
        std::vector<int> shown, stars;
        std::vector<ParticleInfo> particles = FrameOf(*fireworks, frame);
        for (std::size_t i = 0; i < particles.size(); ++i) {
            VS_Matrix m;
            int sprite = 0;
            double opacity = 1.0;
            const bool drawn = script.getParticleInfo(r, particles, int(i), m, sprite, 1.0, opacity, frame);
            if (particles[i].data >= 65536) {
                if (drawn)
                    shown.push_back(particles[i].data);
            } else {
                stars.push_back(particles[i].data);
            }
        }
        std::sort(shown.begin(), shown.end());
        std::sort(stars.begin(), stars.end());
        return std::make_pair(shown, stars);
    };
    EXPECT_EQ(rockets(0).first, (std::vector<int>{65536}));
    EXPECT_EQ(rockets(15).first, (std::vector<int>{65536, 65537}));
    EXPECT_EQ(rockets(19).first, (std::vector<int>{65536, 65537}));
    EXPECT_TRUE(rockets(19).second.empty());
    const auto burst = rockets(20);
    EXPECT_EQ(burst.first, (std::vector<int>{65537})) << "the first rocket is hidden from its burst on";
    std::vector<int> numbered(30);
    for (int i = 0; i < 30; ++i)
        numbered[std::size_t(i)] = i;
    EXPECT_EQ(burst.second, numbered) << "stars 0, 1, 2 ...";
    // The second rocket bursts at 15 + 20 = 35 and adds 30 stars. With maxAge -1 the first 30 are
    // still there, and the limit of 1000 leaves room for both.
    EXPECT_EQ(rockets(35).second.size(), 60u);
    EXPECT_EQ(rockets(40).first, (std::vector<int>{65538}));

    // An intensity of 0 leaves out the rockets as well as the stars, both at the block start and
    // at a key.
    auto none = BlockbusterOf(FX_WeatherEffect::eBlast, 5, [](FX_WeatherEffectData& d) { d.base.intensity = 0; });
    onlyKeys(*none, {10});
    for (int f : {0, 10, 30})
        EXPECT_TRUE(FrameOf(*none, f).empty()) << f;

    // startFrame 0: the rocket bursts in its launch step.
    auto at0 = BlockbusterOf(FX_WeatherEffect::eBlast, 5, [](FX_WeatherEffectData& d) {
        d.startFrame = 0;
        d.maxNumberOfParticles = 100;
        d.base.intensity = 12;
        d.base.minSpeed = -0.5; // typed by hand: the burst stays at the rocket
        d.base.maxSpeed = 0.2;
    });
    // Without keys just the launch at the block start remains, so the 12 stars counted at frame 0
    // come from a single rocket. The count skips the rocket's own word.
    onlyKeys(*at0, {});
    std::vector<ParticleInfo> first = FrameOf(*at0, 0);
    EXPECT_EQ(std::count_if(first.begin(), first.end(), [](const ParticleInfo& p) { return p.data < 65536; }), 12);
}

namespace {

GR_StrokeData SquareStroke(double x0, double y0, double x1, double y1)
{
    GR_StrokeData data;
    // The fifth point repeats the first, so the four segments close the outline and bound a region
    // that can hold a colour.
    const GR_Point2d corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (int i = 0; i < 4; ++i)
        data.Append(GR_Segment2d(corners[i], corners[i + 1]));
    return data;
}

// A drawing of one layer whose squares are painted with their colour ids.
GR_VectorDrawingObj* PaintedDrawing(const std::vector<std::pair<GR_StrokeData, int>>& squares)
{
    auto* drawing = new GR_VectorDrawingObj;
    CGraphicOps ops;
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(drawing);
    GR_Layer* layer = access.CreateLayerAbove(GR_Layer::eOrdinary, static_cast<UT_Node const*>(nullptr));
    access.BeginOperations(1);
    for (const auto& [square, id] : squares) {
        // The list is const, so the stroke is copied before colour and line style are set on it.
        GR_StrokeData data = square;
        data.SetFirstColor(GR_Color::CreateWith(CM_ColorId_t(id)));
        data.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, CM_ColorId_t(1), 2.0f, true));
        access.Insert(data, layer);
    }
    access.EndOperations(true);
    return drawing;
}

// Gives 0 both outside any contour and in a contour without colour, so a point beyond the wall can
// be compared like the others.
std::int64_t ColourAt(const GR_VectorDrawingObj& drawing, double x, double y)
{
    const GR_Contour* contour = drawing.FindContainingContour(GR_Point2d(x, y));
    if (!contour || !contour->GetInsideColor())
        return 0;
    return contour->GetInsideColor()->GetColorID().GetValue();
}

// A wall of one painted square and a cutter of three painted regions, the
// first centred on the drawing's origin, exposed at frames 0 and 1.
struct Wall
{
    std::unique_ptr<AS_VectorGraphicLevelObj> level{AS_VectorGraphicLevelObj::BuildLevel(UT_String("S"), 2003)};
    // The level is handed both drawings in the constructor and no test deletes them. The pointers
    // are kept so that tests can cut the drawings directly or mark the cutter as changed.
    GR_VectorDrawingObj* wall = PaintedDrawing({{SquareStroke(-1000, -1000, 1000, 1000), 7}});
    GR_VectorDrawingObj* cutter = PaintedDrawing({{SquareStroke(-100, -100, 100, 100), 5},
                                                  {SquareStroke(300, 300, 700, 600), 6},
                                                  {SquareStroke(-800, 200, -400, 900), 8}});
    Wall()
    {
        // The wall lies at frame 0 and the cutter at the frame after it, which is where the effect
        // looks for the cutter.
        level->GetCommon()->InsertDrawing(1)->SetDrawingObj(wall);
        level->SetCellDrawingId(1, 0);
        level->GetCommon()->InsertDrawing(2)->SetDrawingObj(cutter);
        level->SetCellDrawingId(2, 1);
    }
};

// Sorted, so comparisons do not depend on the order of the pieces in the group.
std::vector<int> Words(const std::vector<ParticleInfo>& particles)
{
    std::vector<int> words;
    for (const ParticleInfo& p : particles)
        words.push_back(p.data);
    std::sort(words.begin(), words.end());
    return words;
}

// The wind blows along +x and the speeds lie between 0.2 and 0.4; the velocity checks on the
// centred fragment use these numbers.
std::unique_ptr<FX_WeatherEffect> WallEffect(int startFrame)
{
    return BlockbusterOf(FX_WeatherEffect::eWallDestruction, 0, [&](FX_WeatherEffectData& d) {
        d.startFrame = startFrame;
        d.maxAge = 0;
        d.floorHeight = -100;
        d.regionSize = VS_Vector(400, 300, 100);
        d.base.windDirection = VS_Vector(1, 0, 0);
        d.base.minSpeed = 0.2;
        d.base.maxSpeed = 0.4;
    });
}

} // namespace

TEST(FX_BlockbusterScripts, a_wall_stands_until_its_start_frame_then_breaks_into_the_cutters_pieces)
{
    Wall wall;
    auto effect = WallEffect(10);
    // Before the start frame a single particle with word 0 stands for the uncut wall.
    for (int f : {0, 5, 9})
        EXPECT_EQ(Words(FrameOf(*effect, f, wall.level.get())), (std::vector<int>{0})) << "the whole wall at " << f;
    EXPECT_EQ(Words(FrameOf(*effect, 10, wall.level.get())), (std::vector<int>{1, 2, 3, 4}))
        << "the rest of the wall and three fragments";

    // The pieces are the cut made directly.
    std::unique_ptr<std::vector<GR_VectorDrawingObj*>> direct(
        GR_VectorDrawingOperator::generateCutDrawings(wall.wall, wall.cutter, nullptr, AS_NoDopeSheetId));
    ASSERT_NE(direct, nullptr);
    // One drawing more than the four pieces flying at frame 10: the words 1 to 4 index this list
    // directly, and place 0 belongs to the word of the whole wall.
    ASSERT_EQ(direct->size(), 5u);
    std::vector<ParticleInfo> pieces = FrameOf(*effect, 10, wall.level.get());
    CGraphicOps ops;
    // One point in each of the cutter's three squares, one in a corner of the wall that the cutter
    // does not reach, and one outside the wall. A piece with the wrong region would differ at one
    // of them.
    const double probes[][2] = {{0, 0}, {500, 450}, {-600, 500}, {-900, -900}, {1500, 0}};
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        CM_PaletteList* palettes = nullptr;
        auto* shown = dynamic_cast<GR_VectorDrawingObj*>(
            effect->getSpriteForParticleAtFrame(ops, wall.level.get(), int(i), 10, palettes, 0));
        ASSERT_NE(shown, nullptr);
        EXPECT_FALSE(shown->GetWorldBBox().IsEmpty()) << "piece " << pieces[i].data << " holds strokes";
        const GR_VectorDrawingObj& cut = *(*direct)[std::size_t(pieces[i].data)];
        for (const auto& p : probes)
            EXPECT_EQ(ColourAt(*shown, p[0], p[1]), ColourAt(cut, p[0], p[1])) << "piece " << pieces[i].data;
    }
    // The unique_ptr frees just the vector; the drawings in it belong to the caller.
    for (GR_VectorDrawingObj* d : *direct)
        delete d;

    auto atOnce = WallEffect(0);
    EXPECT_EQ(Words(FrameOf(*atOnce, 0, wall.level.get())), (std::vector<int>{1, 2, 3, 4})) << "breaks at frame 0";
}

TEST(FX_BlockbusterScripts, a_fragment_on_the_origin_flies_with_the_wind_without_spinning)
{
    Wall wall;
    auto effect = WallEffect(0);
    const std::vector<ParticleInfo> first = FrameOf(*effect, 0, wall.level.get());
    const std::vector<ParticleInfo> later = FrameOf(*effect, 6, wall.level.get());
    // Finds a piece by its word, since its place in the list may differ between frames. The result
    // of the search is dereferenced at once, so the word must be present.
    auto piece = [](const std::vector<ParticleInfo>& particles, int d) {
        return *std::find_if(particles.begin(), particles.end(), [&](const ParticleInfo& p) { return p.data == d; });
    };
    // The fragment cut by the cutter's square around the origin.
    CGraphicOps ops;
    int centred = -1;
    for (std::size_t i = 0; i < first.size(); ++i) {
        CM_PaletteList* palettes = nullptr;
        GR_DrawingObj* shown = effect->getSpriteForParticleAtFrame(ops, wall.level.get(), int(i), 0, palettes, 0);
        const GR_Box2d box = shown ? shown->GetWorldBBox() : GR_Box2d();
        const GR_Point2d centre = box.GetCenter();
        // The rest of the wall, word 1, has a box centred on the origin too, because the wall runs
        // from -1000 to 1000 both ways. Words above 1 leave just the fragments.
        if (first[i].data > 1 && !box.IsEmpty() && std::hypot(centre.x, centre.y) < 1e-6)
            centred = first[i].data;
    }
    ASSERT_GT(centred, 1);
    const double* k = FX_WeatherEffect::converterFactors();
    const DrawnParticle a = piece(first, centred).drawn(), b = piece(later, centred).drawn();
    // drawn() multiplied the velocity by the axis factor, so dividing by it gives back simulation
    // units that compare with the set speeds. The small margin covers float rounding.
    EXPECT_GE(a.velocity[0] / k[0], 0.2 - 1e-5);
    EXPECT_LE(a.velocity[0] / k[0], 0.4 + 1e-5);
    EXPECT_EQ(a.velocity[2], 0.0);
    // drawn() copies the up vector without scaling it, so equal bytes six frames apart mean that
    // the fragment has not turned.
    EXPECT_EQ(std::memcmp(a.up, b.up, sizeof(a.up)), 0) << "no spin";
    EXPECT_GT(b.position[0], a.position[0]) << "along the wind";
    const DrawnParticle rest = piece(later, 1).drawn();
    EXPECT_EQ(rest.velocity[0], 0.0) << "the rest of the wall stays";
    EXPECT_EQ(rest.velocity[1], 0.0);
}

TEST(FX_BlockbusterScripts, an_edited_cutter_cuts_again_and_missing_drawings_break_nothing)
{
    Wall wall;
    auto effect = WallEffect(0);
    const std::vector<ParticleInfo> before = FrameOf(*effect, 8, wall.level.get());
    long steps = ParticleScript::stepsRun();
    FrameOf(*effect, 8, wall.level.get());
    EXPECT_EQ(ParticleScript::stepsRun(), steps) << "cached";
    // Marks the cutter as changed without altering its strokes. The cut has to be made again, yet
    // the particles must come out the same; frames 0 to 8 make the nine steps counted below.
    wall.cutter->UpdateModificationFlags();
    EXPECT_TRUE(SameList(FrameOf(*effect, 8, wall.level.get()), before));
    EXPECT_EQ(ParticleScript::stepsRun() - steps, 9) << "cut again and simulated again from frame 0";

    std::vector<int> upward(30);
    for (int f = 0; f < 30; ++f)
        upward[std::size_t(f)] = f;
    std::vector<std::vector<ParticleInfo>> frames;
    for (int f : upward)
        frames.push_back(FrameOf(*effect, f, wall.level.get()));
    // With the caches gone, the frames are asked for from 29 down to 0 and must match those from
    // the upward pass.
    effect->blocks().begin()->second->clearCaches();
    for (auto f = upward.rbegin(); f != upward.rend(); ++f)
        EXPECT_TRUE(SameList(FrameOf(*effect, *f, wall.level.get()), frames[std::size_t(*f)])) << *f;

    std::unique_ptr<AS_VectorGraphicLevelObj> alone(AS_VectorGraphicLevelObj::BuildLevel(UT_String("S"), 2004));
    alone->GetCommon()->InsertDrawing(1)->SetDrawingObj(
        PaintedDrawing({{SquareStroke(-1000, -1000, 1000, 1000), 7}}));
    alone->SetCellDrawingId(1, 0);
    auto lone = WallEffect(0);
    // This level has the wall at frame 0 and nothing at frame 1, so there is no cutter and the
    // effect gives no particles, not even a whole wall.
    EXPECT_TRUE(FrameOf(*lone, 5, alone.get()).empty()) << "no cutter at the next frame";
    auto builtIn = WallEffect(0);
    EXPECT_TRUE(FrameOf(*builtIn, 5).empty()) << "no shipped wall drawings";
}

TEST(FX_ParticleScriptSprites, every_script_gives_a_frame_its_sprites_at_once_as_one_by_one)
{
    SpriteSet sprites(5);
    for (int type = 0; type < FX_WeatherEffect::kTypeCount; ++type)
        for (int preset = 0; preset < 8; ++preset) {
            StepRecord rec(type, preset);
            // Six steps leave particles of different ages in the record, as far as the type and
            // preset make any.
            for (int frame = 0; frame < 6; ++frame)
                rec.Step(frame);
            std::vector<ParticleInfo> particles = rec.Particles();
            // Data of every sign and size, ages apart, as scripts leave them.
            for (int k = 0; k < 12; ++k) {
                ParticleInfo p;
                // Words run from -30 to 47. The negative ones matter for the mask: -30 % 4 is -2
                // while -30 & 3 is 2, so the two ways agree only if the script allows for the
                // sign.
                p.data = k * 7 - 30;
                p.age = float(k) * 1.5f;
                particles.push_back(p);
            }
            std::vector<std::int32_t> which;
            // The indices run backwards and reach past both ends of the list, so the batch call
            // has to cope with any order and with numbers that name no particle.
            for (int i = int(particles.size()) + 2; i >= -2; --i)
                which.push_back(i);
            // Counts that are powers of two take a mask in place of the division.
            for (int count : {5, 4, 3, 2, 1, 0}) {
                // Filled with a real drawing beforehand, so an entry that should be null has to be
                // written by the call to pass.
                std::vector<GR_DrawingObj*> batch(which.size(), &sprites.drawings[0]);
                rec.script->getSpriteDrawings(rec.r, particles, count, which.data(), which.size(), batch.data(),
                                              nullptr, &sprites.pointers, 0, 0);
                // The single query is the measure: the batch must agree with it for each index,
                // also for a count of 0 and for indices outside the list.
                for (std::size_t k = 0; k < which.size(); ++k)
                    ASSERT_EQ(batch[k], rec.script->getSpriteDrawing(rec.r, particles, count, which[k], nullptr,
                                                                     &sprites.pointers, 0, 0))
                        << "type " << type << " preset " << preset << " count " << count << " particle "
                        << which[k];
            }
        }
}
