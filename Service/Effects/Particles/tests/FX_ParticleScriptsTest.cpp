/*
 * Checks weather effects from the single simulation step up to the finished frame. Some tests
 * drive a script directly on its own record. Others go through an effect, whose block simulates up
 * to the asked frame, caches the particles and then places them as sprites. The helpers read that
 * cache directly, so a frame must be asked for or planted before it is read. The frame rate
 * object, the cache budget, the resource folder and the loaded sprites are process-wide state,
 * which scope objects or closing calls put back so that one test does not affect the next.
 */
#include "Service/Effects/Particles/FX_ParticleScripts_p.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/PAPI_Particles.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_File.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

using Frames = std::vector<std::vector<ParticleInfo>>;

// Equality is by bytes, not within a tolerance, so a result that differs only in its last bit
// counts as different. The size test comes first because std::equal reads as many elements of b as
// a has.
bool SameParticles(const std::vector<ParticleInfo>& a, const std::vector<ParticleInfo>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& p, const auto& q) {
               return std::memcmp(&p, &q, sizeof(ParticleInfo)) == 0;
           });
}

// Each frame's particles in the order asked, read back per frame.
Frames Ask(const FX_WeatherEffect& effect, const std::vector<int>& order)
{
    // One slot per frame of the effect's duration. Frames that are not in the order stay empty,
    // and an order may only name frames below that duration.
    Frames out(std::size_t(effect.m_duration));
    for (int f : order) {
        // The returned count is not needed. The call is made because it simulates up to f and
        // leaves that frame in the cache.
        effect.getNumParticlesForFrame(nullptr, f, nullptr, 0);
        // Copied at once, since asking for a later frame may push this one out of the cache when
        // the budget is small.
        out[std::size_t(f)] = effect.blocks().begin()->second->current().particleCache[f];
    }
    return out;
}

// The frames 0 to n - 1 in playing order, which tests also reverse or shuffle.
std::vector<int> Upward(int n)
{
    std::vector<int> v(std::size_t(n), 0);
    for (int i = 0; i < n; ++i)
        v[std::size_t(i)] = i;
    return v;
}

// Reads the settings at frame 0, lets the caller change some of them and writes the whole set
// back. Fields the caller leaves alone therefore keep the values the effect reported after its
// type was set.
void SetSettings(FX_WeatherEffect& effect, int type, const std::function<void(FX_WeatherEffectData&)>& change)
{
    effect.setWeatherType(0, type);
    FX_WeatherEffectData d;
    int t = 0;
    effect.dataForFrame(0, t, d);
    change(d);
    effect.setDataForFrame(0, type, d);
}

// A record of a type with its own context, ready for steps.
struct ScriptRecord
{
    // The order matters: the type's defaults come first, then the test's changes on top of them,
    // and the script is initialised last so that it starts from the changed values.
    explicit ScriptRecord(int type, const std::function<void(WeatherData&)>& change = {})
        : script(FX_MakeParticleScript(type))
    {
        r.initDefault(type);
        if (change)
            change(r);
        script->initialize(r);
    }
    // Removes particles before each step, so what the last step moved past a limit is still
    // present when the loop ends. Tests therefore allow one step's movement beyond floors and
    // ceilings. Frame numbers start at 0 on each call, so a second call does not continue the
    // numbering of the first.
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            script->killParticles(r);
            script->performStep(r, i);
        }
    }
    const std::vector<PAPI::Particle_t>& particles() const { return r.context->CurrentGroupPtr()->particles(); }
    // Points of the birth-velocity domain the last step set.
    std::vector<PAPI::pVec> BirthVelocities(int n) const
    {
        // A generator of its own with a fixed seed makes the sampled points repeatable and draws
        // nothing from the record's random sequence. At least one step must have run, because the
        // step sets the velocity domain that is sampled.
        NL_LFSR gen(11);
        std::vector<PAPI::pVec> out;
        for (int i = 0; i < n; ++i)
            out.push_back(r.context->state().SrcSt.Vel->Generate(gen));
        return out;
    }
    WeatherData r;
    std::unique_ptr<ParticleScript> script;
};

// Makes an animation set with the given frame rate the current one for as long as the object
// lives. The previous pointer is kept and put back, even when it was null.
class ScriptFrameRate
{
public:
    explicit ScriptFrameRate(int rate)
        : m_kept(CAnimationSetObj::s_pAS)
    {
        m_set.SettingsChanged(rate, 1920, 1080);
        CAnimationSetObj::s_pAS = &m_set;
    }
    // The destructor body runs before m_set is destroyed, so the global pointer has left m_set by
    // the time that object goes.
    ~ScriptFrameRate() { CAnimationSetObj::s_pAS = m_kept; }

private:
    CAnimationSetObj m_set;
    CAnimationSetObj* m_kept;
};

// A resource folder of empty sprite drawings for one test.
class SpriteFolder
{
public:
    // m_temp is already constructed when this body runs, so its path exists by the time it becomes
    // the resource folder.
    SpriteFolder() { PLT_Bundle::SetResourceFolder(UT_String::FromUTF8(m_temp.stdPath())); }
    ~SpriteFolder()
    {
        // Loaded sprites outlive the folder setting, so they are cleared as well. Otherwise a
        // later test could be served drawings that came from this folder.
        FX_WeatherEffect::clearEverything();
        PLT_Bundle::SetResourceFolder(std::u16string());
    }
    void Add(const std::string& name)
    {
        const QString path = m_temp.file(QString::fromStdString(name));
        // Names such as Sprites/rain/rain-1.qvd contain subfolders, which must exist before the
        // file can be created.
        QDir().mkpath(QFileInfo(path).absolutePath());
        GR_VectorDrawingObj drawing;
        DB_File out;
        // A failed assertion returns from Add only. The calling test goes on and is marked as
        // failed.
        ASSERT_TRUE(out.CreateForOutput(PL_FileSpec(UT_String::FromUTF8(path.toStdString()))));
        DB_FileIO().StoreContentFile(&out, &drawing, DB_FileIO::eVectorDrawing, AS_NoDopeSheetId, nullptr,
                                     DB_FileIO::kLastPlainVersion, true);
        out.Close();
    }

private:
    CvnTestTemp m_temp;
};

} // namespace

TEST(FX_ParticleScripts, a_frame_shows_the_same_particles_in_any_order_and_after_a_reload)
{
    FX_WeatherEffect effect;
    SetSettings(effect, FX_WeatherEffect::eSnow, [](FX_WeatherEffectData& d) { d.maxNumberOfParticles = 400; });
    const Frames upward = Ask(effect, Upward(60));
    // Guards against an empty comparison: two frames without particles would also count as the
    // same.
    ASSERT_GT(upward[30].size(), 10u);
    EXPECT_TRUE(SameParticles(Ask(effect, {30})[30], upward[30])) << "asked twice";

    auto check = [&](const FX_WeatherEffect& other, std::vector<int> order, const char* what) {
        const Frames got = Ask(other, order);
        for (int f : order)
            EXPECT_TRUE(SameParticles(got[std::size_t(f)], upward[std::size_t(f)])) << what << " frame " << f;
    };
    // Without clearing, the frames would come straight from the cache and nothing would be
    // simulated again. Asked downward, frame 59 comes first and the simulation passes through the
    // lower frames on its way there.
    effect.blocks().begin()->second->clearCaches();
    std::vector<int> down = Upward(60);
    std::reverse(down.begin(), down.end());
    check(effect, down, "59 to 0");
    effect.blocks().begin()->second->clearCaches();
    std::vector<int> shuffled = Upward(60);
    // The fixed seed gives the same shuffled order on each run with the same library, so a failure
    // can be repeated.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(2026));
    check(effect, shuffled, "seeded random order");

    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    effect.Store(store);
    // The same memory file is written and then read, so it is reset between storing and loading.
    mem.Reset();
    CPersistentStore in(&mem, false);
    // A new effect has no cached frames, so equal particles here mean that what was stored is
    // enough to repeat the simulation exactly.
    FX_WeatherEffect reloaded;
    reloaded.Load(in);
    check(reloaded, shuffled, "stored and loaded");
}

TEST(FX_ParticleScripts, pre_roll_runs_once_and_the_cache_serves_earlier_frames)
{
    FX_WeatherEffect none;
    SetSettings(none, FX_WeatherEffect::eRain, [](FX_WeatherEffectData& d) { d.maxNumberOfParticles = 0; });
    long steps = ParticleScript::stepsRun();
    EXPECT_EQ(none.getNumParticlesForFrame(nullptr, 4, nullptr, 0), 0);
    EXPECT_EQ(ParticleScript::stepsRun(), steps) << "no capacity, no step";
    // The frame is cached even though it is empty, so an entry without particles is a valid result
    // and differs from a frame that was never made.
    EXPECT_EQ(none.blocks().begin()->second->current().particleCache.count(4), 1u);

    FX_WeatherEffect effect;
    SetSettings(effect, FX_WeatherEffect::eRain, [](FX_WeatherEffectData& d) { d.startFrame = -30; });
    const WeatherData& r = effect.blocks().begin()->second->current();
    steps = ParticleScript::stepsRun();
    effect.getNumParticlesForFrame(nullptr, 0, nullptr, 0);
    // The first step is one frame before startFrame. With a start at -30 the steps run from -31 to
    // 0, which makes 0 - (-31) + 1 = 32.
    EXPECT_EQ(ParticleScript::stepsRun() - steps, 32) << "frames -31 to 0";
    // Steps before frame 0 only build up the particles and are not kept, so frame 0 is the one
    // entry after 32 steps.
    EXPECT_EQ(r.particleCache.size(), 1u);
    EXPECT_EQ(r.particleCache.begin()->first, 0);
    effect.getNumParticlesForFrame(nullptr, 5, nullptr, 0);
    steps = ParticleScript::stepsRun();
    // Frame 3 was stored while the simulation went from 0 to 5, so going back to it costs no step.
    effect.getNumParticlesForFrame(nullptr, 3, nullptr, 0);
    EXPECT_EQ(ParticleScript::stepsRun(), steps);
    effect.getNumParticlesForFrame(nullptr, 8, nullptr, 0);
    // The cached answer for frame 3 left the simulation standing at frame 5, so frame 8 continues
    // from there and needs 8 - 5 = 3 steps.
    EXPECT_EQ(ParticleScript::stepsRun() - steps, 3) << "6, 7 and 8";
}

// Holds a record's cache budget for one test.
class CacheBudget
{
public:
    explicit CacheBudget(std::size_t bytes) { WeatherData::s_cacheBudget = bytes; }
    // Puts back the default rather than the value found on entry, so these scopes are meant to be
    // used one at a time and not nested.
    ~CacheBudget() { WeatherData::s_cacheBudget = WeatherData::kDefaultCacheBudget; }
};

TEST(FX_ParticleScripts, a_long_block_keeps_its_cache_within_the_budget_and_simulates_dropped_frames_again)
{
    FX_WeatherEffect reference;
    SetSettings(reference, FX_WeatherEffect::eSnow, [](FX_WeatherEffectData& d) { d.maxNumberOfParticles = 300; });
    // The reference frames are made before the budget is lowered, so they come from a run under
    // the default budget.
    const Frames whole = Ask(reference, Upward(60));
    // The budget below is reckoned in frames of 300 particles, so the effect must really reach its
    // full capacity.
    ASSERT_EQ(whole[40].size(), 300u);

    // Room for about ten frames of 300 particles.
    const CacheBudget budget(10 * 300 * sizeof(ParticleInfo));
    FX_WeatherEffect effect;
    SetSettings(effect, FX_WeatherEffect::eSnow, [](FX_WeatherEffectData& d) { d.maxNumberOfParticles = 300; });
    const WeatherData& r = effect.blocks().begin()->second->current();
    const Frames first = Ask(effect, Upward(60));
    EXPECT_LE(r.cachedBytes(), WeatherData::s_cacheBudget);
    // A little above ten, because the budget counts bytes and not frames, and frames with fewer
    // particles take less room.
    EXPECT_LT(r.particleCache.size(), 12u);
    EXPECT_EQ(r.particleCache.count(59), 1u) << "the newest frames stay";
    EXPECT_EQ(r.particleCache.count(5), 0u) << "the oldest went";

    // Frame 55 asked again stays while later frames are made; the dropped
    // frame 5 is simulated again from the start and shows the same particles.
    effect.getNumParticlesForFrame(nullptr, 55, nullptr, 0);
    const long steps = ParticleScript::stepsRun();
    Frames again = Ask(effect, {5});
    // Steps start at startFrame - 1, so reaching frame 5 takes 5 - (startFrame - 1) + 1 of them,
    // which is the expression used here. A start at 0 would give 7 steps, for frames -1 to 5.
    EXPECT_EQ(ParticleScript::stepsRun() - steps, 5 - (r.startFrame - 2)) << "simulated again from the first step";
    EXPECT_EQ(r.particleCache.count(55), 1u) << "recently asked";
    // Both 50 and 55 were among the newest frames, but only 55 was asked for again. Storing frames
    // 0 to 5 pushed out those left unused longest, and 50 was one of them.
    EXPECT_EQ(r.particleCache.count(50), 0u);
    // Going on to 40 fills the small cache with the frames just before it, so 20 is gone again
    // when it is asked for. The pair covers a step forward and another restart.
    const Frames later = Ask(effect, {40, 20});
    again[20] = later[20];
    again[40] = later[40];
    for (int f : {5, 20, 40}) {
        // The first check covers frames made while older ones were being dropped, the second the
        // same frames after they were simulated again.
        EXPECT_TRUE(SameParticles(first[std::size_t(f)], whole[std::size_t(f)])) << f;
        EXPECT_TRUE(SameParticles(again[std::size_t(f)], whole[std::size_t(f)])) << f;
    }
    EXPECT_LE(r.cachedBytes(), WeatherData::s_cacheBudget);
}

TEST(FX_ParticleScripts, a_delegating_script_keeps_one_sub_script_per_preset)
{
    std::unique_ptr<ParticleScript> magic = FX_MakeParticleScript(FX_WeatherEffect::eGlitterShower);
    WeatherData r;
    r.initDefault(FX_WeatherEffect::eGlitterShower);
    r.weatherSubType = 3;
    // The returned number is of no interest. The call makes the script choose, and if needed
    // create, the sub script for the record's current preset.
    magic->maxNumberOfParticles(r);
    const ParticleScript* bubbles = FX_DelegateForTest(*magic, 3);
    ASSERT_TRUE(bubbles);
    r.weatherSubType = 0;
    magic->maxNumberOfParticles(r);
    EXPECT_EQ(FX_DelegateCountForTest(*magic), 2);
    r.weatherSubType = 3;
    magic->maxNumberOfParticles(r);
    // Going back to preset 3 must find the same object. A new one would have lost whatever the sub
    // script keeps between calls.
    EXPECT_EQ(FX_DelegateForTest(*magic, 3), bubbles);
    EXPECT_EQ(FX_DelegateCountForTest(*magic), 2);
}

TEST(FX_ParticleScripts, rain_falls_with_the_wind_but_never_upward)
{
    ScriptRecord still(FX_WeatherEffect::eRain, [](WeatherData& r) {
        r.base.windDirection = VS_Vector(0, 0, 0);
        r.base.intensity = 0;
    });
    still.Steps(1);
    // Without wind and intensity the drops have no sideways speed and fall at 0.6 to 3.2 per step.
    // The small margins only absorb float rounding.
    for (const PAPI::pVec& v : still.BirthVelocities(20)) {
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_GE(-v.y, 0.6f - 1e-6f);
        EXPECT_LE(-v.y, 3.2f + 1e-6f);
    }
    ScriptRecord windy(FX_WeatherEffect::eRain, [](WeatherData& r) { r.base.windDirection = VS_Vector(1, 1, 0); });
    windy.Steps(1);
    for (const PAPI::pVec& v : windy.BirthVelocities(10)) {
        EXPECT_GT(v.x, 0.0f);
        // The wind points up and to the right at 45 degrees. The drops keep the slope but go down,
        // so (1, 1, 0) gives velocities in which x equals -y.
        EXPECT_NEAR(v.x, -v.y, 1e-5f);
    }
    ScriptRecord floor(FX_WeatherEffect::eRain, [](WeatherData& r) {
        r.floorHeight = -5;
        r.regionSize = VS_Vector(10, 10, 4);
    });
    floor.Steps(40);
    ASSERT_FALSE(floor.particles().empty());
    for (const auto& p : floor.particles()) {
        // Removal happens at the start of a step, so a drop may end the last step below the floor
        // by as much as it fell in that step. The 3.3 leaves room for that.
        EXPECT_GE(p.pos.y + p.vel.y * 0, -5.0f - 3.3f) << "moved at most one step past the floor";
        EXPECT_LE(p.pos.y, 10.0f);
    }
    VS_Vector low, high;
    floor.script->getBox(floor.r, low, high);
    // The box stands on the floor and is as high as the region: from -5 to -5 + 10 = 5.
    EXPECT_EQ(low.y, -5.0f);
    EXPECT_EQ(high.y, 5.0f);
}

TEST(FX_ParticleScripts, snow_settles_hail_bounces_and_the_fountain_sprays_a_cone)
{
    ScriptRecord snow(FX_WeatherEffect::eSnow, [](WeatherData& r) {
        r.floorHeight = -2;
        r.regionSize = VS_Vector(10, 4, 4);
        // A negative age limit means that flakes never grow too old, so those that have settled
        // are still there after 80 steps.
        r.maxAge = -1;
    });
    snow.Steps(80);
    int resting = 0;
    for (const auto& p : snow.particles())
        if (p.resting) {
            ++resting;
            EXPECT_NEAR(p.pos.y, -2.0f, 1e-4f);
        }
    // Shows that the height check in the loop was reached at least once.
    EXPECT_GT(resting, 0);

    ScriptRecord hail(FX_WeatherEffect::eHail, [](WeatherData& r) {
        r.floorHeight = -2;
        r.regionSize = VS_Vector(10, 4, 4);
        r.base.bouncyness = 0.5;
    });
    bool bounced = false;
    // Steps by hand in the same order as Steps, removing before stepping, so that the particles
    // can be looked at after each step and the loop can stop at the first bounce.
    for (int i = 0; i < 40 && !bounced; ++i) {
        hail.script->killParticles(hail.r);
        hail.script->performStep(hail.r, i);
        for (const auto& p : hail.particles())
            if (p.vel.y > 0.0f) {
                bounced = true;
                EXPECT_LT(p.vel.length(), 5.7f) << "slower after the bounce";
            }
    }
    EXPECT_TRUE(bounced);

    ScriptRecord fountain(FX_WeatherEffect::eVolcano, [](WeatherData& r) {
        r.base.minSpeed = 0;
        r.base.maxSpeed = 0.05;
    });
    fountain.Steps(1);
    float top = 0;
    for (const PAPI::pVec& v : fountain.BirthVelocities(200)) {
        top = std::max(top, v.y);
        EXPECT_LE(v.y, 0.1f + 1e-6f);
        // The velocities fill a cone with its tip at the origin, a height of 0.1 and a radius of
        // 0.025 at the top. The permitted radius grows with height: at v.y = 0.04 it is 0.025 x
        // 0.04 / 0.1 = 0.01.
        EXPECT_LE(std::hypot(v.x, v.z), 0.025f * v.y / 0.1f + 1e-5f);
    }
    // The limits above would also hold for points crowded at the tip. This shows that the samples
    // reach almost to the top.
    EXPECT_GT(top, 0.09f);
}

TEST(FX_ParticleScripts, meteors_glitter_and_smoke)
{
    ScriptFrameRate rate(24);
    std::vector<GR_VectorDrawingObj> drawings(8);
    std::vector<GR_VectorDrawingObj*> sprites;
    for (auto& d : drawings)
        sprites.push_back(&d);
    // Gives the index of the drawing that the script picks, or 8 when it picks none of the list,
    // which fails the comparisons. The helper takes the particle index before the count, while the
    // script takes the count first.
    auto sprite = [&](int type, int preset, std::vector<ParticleInfo> particles, int i, int count) {
        std::unique_ptr<ParticleScript> script = FX_MakeParticleScript(type);
        WeatherData r;
        r.initDefault(type);
        r.weatherSubType = preset;
        GR_DrawingObj* got = script->getSpriteDrawing(r, particles, count, i, nullptr, &sprites, 0, 0);
        return int(std::find(sprites.begin(), sprites.end(), got) - sprites.begin());
    };
    std::vector<ParticleInfo> meteors(4);
    for (int i = 0; i < 4; ++i)
        meteors[std::size_t(i)].data = i;
    // Particles numbered 0, 1 and 2 share the first sprite, and number 3 is the first to move on
    // to the next.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sprite(FX_WeatherEffect::eSupernova, 5, meteors, i, 6), 0) << i;
    EXPECT_EQ(sprite(FX_WeatherEffect::eSupernova, 5, meteors, 3, 6), 1);
    meteors[0].age = 2; // 2.5 x 2 / 5: one sprite on
    EXPECT_EQ(sprite(FX_WeatherEffect::eSupernova, 5, meteors, 0, 6), 1);

    std::vector<ParticleInfo> glitter(1);
    glitter[0].data = 3;
    // Glitter switches between sprites 6 and 7 with each frame of age, so the same particle shows
    // 6, 7 and 6 at ages 0, 1 and 2.
    EXPECT_EQ(sprite(FX_WeatherEffect::eGlitterShower, 0, glitter, 0, 8), 6);
    glitter[0].age = 1;
    EXPECT_EQ(sprite(FX_WeatherEffect::eGlitterShower, 0, glitter, 0, 8), 7);
    glitter[0].age = 2;
    EXPECT_EQ(sprite(FX_WeatherEffect::eGlitterShower, 0, glitter, 0, 8), 6);

    ScriptRecord smoke(FX_WeatherEffect::eInferno, [](WeatherData& r) {
        // The preset is applied first so that the floor, region and age limit set below hold
        // whatever the preset brings.
        r.applyPreset(FX_WeatherEffect::eInferno, 2);
        r.floorHeight = -3;
        r.regionSize = VS_Vector(10, 6, 4);
        r.maxAge = -1;
    });
    smoke.Steps(200);
    ASSERT_FALSE(smoke.particles().empty());
    for (const auto& p : smoke.particles()) {
        EXPECT_GT(p.vel.y, 0.0f) << "rises";
        // The ceiling is the floor plus the region's height, -3 + 6 = 3. A puff that crosses it is
        // removed at the start of the next step, so it can be above by one step of its own speed.
        EXPECT_LE(p.pos.y, 3.0f + p.vel.y + 1e-4f) << "removed at F + |Ry|";
    }
}

TEST(FX_ParticleScripts, fog_holds_its_population_clouds_enter_upwind_and_splashes_play_once)
{
    FX_WeatherEffect fog;
    SetSettings(fog, FX_WeatherEffect::eFog, [](FX_WeatherEffectData& d) {
        d.maxNumberOfParticles = 80;
        d.maxAge = 0;
        d.startFrame = 0;
    });
    // The population is 50 although 80 are allowed, and it is complete in the very first frame.
    EXPECT_EQ(fog.getNumParticlesForFrame(nullptr, 0, nullptr, 0), 50);
    EXPECT_EQ(fog.getNumParticlesForFrame(nullptr, 40, nullptr, 0), 50);
    // The counter counts births, not living particles. A steady 50 in the frames could hide
    // replacements, but a counter still at 50 after frame 40 cannot.
    EXPECT_EQ(fog.blocks().begin()->second->current().birthCounter, 50) << "never replaced";

    for (float wind : {0.5f, -0.5f, 0.0f}) {
        ScriptRecord cloud(FX_WeatherEffect::eCloud, [&](WeatherData& r) {
            r.regionSize = VS_Vector(100, 10, 10);
            r.floorHeight = 0;
            r.base.windDirection = VS_Vector(wind, 0, 0);
            // Equal limits fix the speed at 0.5, so the position after one step can be given
            // exactly.
            r.base.minSpeed = r.base.maxSpeed = 0.5;
            r.base.intensity = 3;
        });
        cloud.Steps(1);
        ASSERT_FALSE(cloud.particles().empty()) << wind;
        for (const auto& p : cloud.particles()) {
            if (wind > 0) {
                // The region is 100 wide, so its left edge is at -50. The cloud starts 1 inside it
                // and has moved 0.5, which gives -48.5. The other branch mirrors this.
                EXPECT_NEAR(p.pos.x, -50.0f + 1.0f + 0.5f, 1e-4f);
                EXPECT_GT(p.vel.x, 0.0f);
            } else {
                // No wind is treated like wind to the left: the clouds enter at the right edge and
                // still drift.
                EXPECT_NEAR(p.pos.x, 50.0f - 1.0f - 0.5f, 1e-4f) << wind;
                EXPECT_LT(p.vel.x, 0.0f);
            }
        }
    }

    ScriptFrameRate rate(24);
    ScriptRecord splash(FX_WeatherEffect::eWaterSplash, [](WeatherData& r) {
        r.maxNumberOfParticles = 10;
        r.base.intensity = 3;
    });
    splash.Steps(1);
    // Three splashes are born in the step, well below the capacity of 10, so the intensity and not
    // the limit sets the number.
    ASSERT_EQ(splash.particles().size(), 3u);
    std::vector<ParticleInfo> particles;
    splash.r.fetchData(particles);
    std::vector<GR_VectorDrawingObj> drawings(5);
    std::vector<GR_VectorDrawingObj*> sprites;
    for (auto& d : drawings)
        sprites.push_back(&d);
    auto shown = [&](int i) {
        GR_DrawingObj* got = splash.script->getSpriteDrawing(splash.r, particles, 5, i, nullptr, &sprites, 0, 0);
        return int(std::find(sprites.begin(), sprites.end(), got) - sprites.begin());
    };
    for (int i = 0; i < 3; ++i) {
        particles[std::size_t(i)].age = 0;
        // A new splash starts at the sprite given by its own number, so splashes born together do
        // not look alike.
        EXPECT_EQ(shown(i), particles[std::size_t(i)].data);
    }
    std::vector<int> data;
    for (const auto& p : particles)
        data.push_back(p.data);
    // The particles may be stored in any order, so the numbers are sorted before they are
    // compared.
    std::sort(data.begin(), data.end());
    EXPECT_EQ(data, (std::vector<int>{0, 1, 2}));
    // The splash with number 0 starts at the first sprite, so from here on the sprite follows from
    // its age alone.
    auto first = std::find_if(particles.begin(), particles.end(), [](const ParticleInfo& p) { return p.data == 0; });
    const int i0 = int(first - particles.begin());
    first->age = 15;
    // The change from sprite 3 to 4 lies between ages 15 and 16 at the 24 frames per second set
    // above. After the last sprite the splash does not start over.
    EXPECT_EQ(shown(i0), 3);
    first->age = 16;
    EXPECT_EQ(shown(i0), 4);
    first->age = 400;
    EXPECT_EQ(shown(i0), 4) << "holds the last";
}

TEST(FX_WeatherOutput, backgrounds_fading_and_frames_without_a_block)
{
    FX_WeatherEffect effect;
    SetSettings(effect, FX_WeatherEffect::eRain, [](FX_WeatherEffectData& d) { d.background = 2; });
    VS_Matrix placement;
    // The matrix starts with a shift so that the identity expected below can only come from the
    // call.
    placement.Translate(3, 3, 3);
    int background = 0;
    double opacity = 0;
    ASSERT_TRUE(effect.getBackgroundInfoForFrame(5, VS_Matrix(), placement, background, opacity));
    EXPECT_EQ(placement, VS_Matrix());
    EXPECT_EQ(background, 2);
    EXPECT_EQ(opacity, 1.0);
    SetSettings(effect, FX_WeatherEffect::eRain, [](FX_WeatherEffectData& d) { d.background = 0; });
    // Background 0 means none, so the call reports false.
    EXPECT_FALSE(effect.getBackgroundInfoForFrame(5, VS_Matrix(), placement, background, opacity));

    struct Case
    {
        const char* name;
        int maxAge;
        bool fade;
        float age;
        double opacity;
    };
    // Fading starts after half the age limit and uses whole frames. With a limit of 10 the half is
    // 5, and age 7.9 counts as 7, so the opacity is 1 - (7 - 5) / 5 = 0.6. A limit of 1 has a half
    // of 0, which would mean dividing by zero, so such particles do not fade.
    const Case cases[] = {
        {"past half its life", 10, true, 7.9f, 0.6},
        {"at half its life", 10, true, 5.0f, 1.0},
        {"fade off", 10, false, 7.9f, 1.0},
        {"no age limit", -1, true, 7.9f, 1.0},
        {"a life of one frame", 1, true, 0.9f, 1.0},
    };
    for (const Case& c : cases) {
        SetSettings(effect, FX_WeatherEffect::eRain, [&](FX_WeatherEffectData& d) {
            d.maxAge = c.maxAge;
            d.fadeWithAge = c.fade;
        });
        WeatherData& r = effect.blocks().begin()->second->records[0];
        // A single particle is put straight into the cache, so its age is known exactly and does
        // not depend on the simulation. This follows the settings in each round, since a change of
        // settings has frames placed afresh.
        r.particleCache[0] = std::vector<ParticleInfo>(1);
        r.particleCache[0][0].age = c.age;
        int sprite = -1;
        ASSERT_TRUE(effect.getParticleInfoForFrame(nullptr, 0, VS_Matrix(), 0, placement, sprite, opacity, nullptr, 0))
            << c.name;
        EXPECT_NEAR(opacity, c.opacity, 1e-12) << c.name;
        EXPECT_EQ(sprite, 0);
    }

    effect.deleteBlockAtFrame(0);
    EXPECT_EQ(effect.getNumParticlesForFrame(nullptr, 3, nullptr, 0), 0);
    // Unusual values in both corners show that a frame without a block leaves the caller's box
    // untouched.
    VS_Vector low(7, 7, 7), high(8, 8, 8);
    effect.getBoxForFrame(3, low, high);
    EXPECT_EQ(low, VS_Vector(7, 7, 7));
    EXPECT_EQ(high, VS_Vector(8, 8, 8));
    int sprite = -1;
    EXPECT_FALSE(effect.getParticleInfoForFrame(nullptr, 3, VS_Matrix(), 0, placement, sprite, opacity, nullptr, 0));
    EXPECT_FALSE(effect.getBackgroundInfoForFrame(3, VS_Matrix(), placement, background, opacity));
}

namespace {

// A particle as its script places it from the record, without the effect's
// placement cache.
struct Placed
{
    bool shown = false;
    VS_Matrix placement;
    int sprite = -1;
    double opacity = 0.0;
};

bool operator==(const Placed& a, const Placed& b)
{
    // For a hidden particle only the flag and the opacity count, because its matrix and sprite are
    // never drawn and need not have been filled in. Matrices are compared byte for byte.
    return a.shown == b.shown && a.opacity == b.opacity
        && (!a.shown || (a.sprite == b.sprite && std::memcmp(&a.placement, &b.placement, sizeof(VS_Matrix)) == 0));
}

// Works out the expected placements without the effect's own code for it: the fading is repeated
// here and the script is called directly. The frame must already be in the particle cache,
// otherwise at() throws.
std::vector<Placed> PlacedByScript(const FX_WeatherEffect& effect, int frame)
{
    const FX_WeatherEffect::Impl& block = *effect.blocks().begin()->second;
    WeatherData& r = const_cast<WeatherData&>(block.current());
    const std::vector<ParticleInfo> particles = r.particleCache.at(frame);
    AnimatableData a;
    r.getAnimatedValue(a, frame);
    std::vector<Placed> out(particles.size());
    for (std::size_t i = 0; i < particles.size(); ++i) {
        Placed& p = out[i];
        p.opacity = 1.0;
        const int half = r.maxAge / 2;
        // The age is compared with its fraction but faded in whole frames. With a half of 5, an
        // age of 5.5 enters this branch and still gives 1 - 0 / 5 = 1.
        if (r.maxAge >= 1 && r.fadeWithAge && half > 0 && particles[i].age > float(half))
            p.opacity = 1.0 - double(int(particles[i].age) - half) / double(half);
        // The script receives the faded opacity and may change it further, so the opacity has to
        // be set before this call.
        p.shown = block.script().getParticleInfo(r, particles, int(i), p.placement, p.sprite, a.particleScale,
                                                 p.opacity, frame);
    }
    return out;
}

std::vector<Placed> PlacedAtOnce(const FX_WeatherEffect& effect, int frame)
{
    std::vector<Placed> out;
    const ParticlePlacements& placed = effect.getPlacementsForFrame(nullptr, frame, nullptr, 0);
    // The arrays run in parallel, with index k meaning the same particle in each. The values are
    // copied out because the cache behind the reference may be dropped later.
    for (std::size_t k = 0; k < placed.size(); ++k)
        out.push_back({placed.shown[k] != 0, placed.placements[k], placed.sprites[k], placed.opacities[k]});
    return out;
}

// With counted: the count first, as the compositor asks; without, each
// particle on its own.
std::vector<Placed> PlacedOneByOne(const FX_WeatherEffect& effect, int frame, bool counted)
{
    // Without counting, the size is read from the cache and the effect is not called, so the
    // caller must have made the frame beforehand.
    const std::size_t n = counted ? std::size_t(effect.getNumParticlesForFrame(nullptr, frame, nullptr, 0))
                                  : effect.blocks().begin()->second->current().particleCache.at(frame).size();
    std::vector<Placed> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        Placed& p = out[i];
        p.shown = effect.getParticleInfoForFrame(nullptr, frame, VS_Matrix(), int(i), p.placement, p.sprite,
                                                 p.opacity, nullptr, 0);
    }
    return out;
}

} // namespace

TEST(FX_WeatherOutput, placements_asked_at_once_or_one_by_one_in_any_order_are_the_scripts)
{
    struct Case
    {
        const char* name;
        int category, type, preset;
    };
    const Case cases[] = {
        {"rain", 0, FX_WeatherEffect::eRain, -1},
        {"snow fading with age", 0, FX_WeatherEffect::eSnow, 5},
        {"fireworks hiding burst rockets", 1, FX_WeatherEffect::eBlast, 5},
        {"supernova light fading over the block", 1, FX_WeatherEffect::eSupernova, 2},
    };
    std::vector<int> shuffled = Upward(60);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(80));
    for (const Case& c : cases) {
        std::unique_ptr<FX_WeatherEffect> effect(FX_WeatherEffect::createEffectForCategory(c.category));
        effect->setWeatherType(0, c.type);
        // The type is set before the preset, because a preset number has a meaning only within its
        // type.
        effect->setPrecookedValueforFrame(0, c.preset);
        SetSettings(*effect, c.type, [](FX_WeatherEffectData& d) {
            // Caps the number to keep the test quick and to fit the budget below, while presets
            // that use fewer particles keep their own number.
            d.maxNumberOfParticles = std::min(d.maxNumberOfParticles, 300);
            // A scale other than 1 makes a forgotten or doubled scaling visible.
            d.base.particleScale = 1.5;
        });
        std::vector<std::vector<Placed>> expected(60);
        bool hidden = false, faded = false;
        for (int f = 0; f < 60; ++f) {
            // This call has to come before PlacedByScript, which reads the frame that it leaves in
            // the cache.
            const std::vector<Placed> got = PlacedAtOnce(*effect, f);
            expected[std::size_t(f)] = PlacedByScript(*effect, f);
            EXPECT_TRUE(got == expected[std::size_t(f)]) << c.name << " frame " << f;
            for (const Placed& p : got) {
                hidden = hidden || !p.shown;
                faded = faded || p.opacity != 1.0;
            }
        }
        // Ensures that the case really contains hidden particles. Without any, the comparisons
        // would say nothing about hiding. The next check does the same for fading.
        if (c.type == FX_WeatherEffect::eBlast) {
            EXPECT_TRUE(hidden) << c.name;
        }
        if (c.type != FX_WeatherEffect::eRain && c.type != FX_WeatherEffect::eBlast) {
            EXPECT_TRUE(faded) << c.name;
        }
        EXPECT_TRUE(PlacedAtOnce(*effect, 30) == expected[30]) << c.name << ": asked twice";

        effect->blocks().begin()->second->clearCaches();
        for (int f = 59; f >= 0; --f) {
            // Makes the frame's particles without asking for placements, so the placing is left to
            // the single requests that follow.
            effect->getNumParticlesForFrame(nullptr, f, nullptr, 0);
            EXPECT_TRUE(PlacedOneByOne(*effect, f, false) == expected[std::size_t(f)]) << c.name << " frame " << f;
        }
        {
            // Room for about three frames: placements go with their frames
            // and come back the same.
            const CacheBudget budget(3 * 300 * (sizeof(ParticleInfo) + ParticlePlacements::kBytesEach));
            // Cleared after the budget is lowered, so that the frames are made and dropped under
            // the small budget from the start.
            effect->blocks().begin()->second->clearCaches();
            for (int f : shuffled)
                EXPECT_TRUE(PlacedOneByOne(*effect, f, true) == expected[std::size_t(f)]) << c.name << " frame " << f;
            const WeatherData& r = effect->blocks().begin()->second->current();
            EXPECT_LE(r.cachedBytes(), WeatherData::s_cacheBudget) << c.name;
            // Placements belong to the particles of their frame and must be dropped together with
            // them, so each frame that has placements must still have its particles.
            for (const auto& [frame, placed] : r.placementCache)
                EXPECT_EQ(r.particleCache.count(frame), 1u) << c.name << ": placements outlived frame " << frame;
        }
        int sprite = -7;
        double opacity = 0.0;
        VS_Matrix placement;
        // The index is one past the last particle. The call fails and leaves the sprite as it was,
        // but it does set the opacity to 1.
        EXPECT_FALSE(effect->getParticleInfoForFrame(nullptr, 30, VS_Matrix(), int(expected[30].size()), placement,
                                                     sprite, opacity, nullptr, 0))
            << c.name;
        EXPECT_EQ(sprite, -7) << c.name;
        EXPECT_EQ(opacity, 1.0) << c.name;
    }

    // A changed setting places again.
    FX_WeatherEffect rain;
    SetSettings(rain, FX_WeatherEffect::eRain, [](FX_WeatherEffectData& d) { d.maxNumberOfParticles = 50; });
    const std::vector<Placed> before = PlacedAtOnce(rain, 20);
    ASSERT_FALSE(before.empty());
    SetSettings(rain, FX_WeatherEffect::eRain, [](FX_WeatherEffectData& d) { d.base.particleScale = 3.0; });
    // The same frame was placed a moment ago at the old scale. Placements kept across the change
    // would equal the earlier ones and fail the last check.
    const std::vector<Placed> after = PlacedAtOnce(rain, 20);
    EXPECT_TRUE(after == PlacedByScript(rain, 20));
    EXPECT_FALSE(after == before);
}

namespace {

// FNV-1a over the bytes of what a frame draws.
struct Digest
{
    std::uint64_t h = 14695981039346656037ull;
    void Add(const void* bytes, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            // FNV-1a mixes the byte in first and multiplies afterwards. The other order is a
            // different hash and would not match the recorded values.
            h ^= static_cast<const unsigned char*>(bytes)[i];
            h *= 1099511628211ull;
        }
    }
    // Hashes the bytes as they lie in memory, so the result depends on the type's size and byte
    // order. Changing the type of a hashed value changes the digest even when the number stays the
    // same.
    template <class T> void Add(const T& v) { Add(&v, sizeof(T)); }
};

// Every preset's first 30 frames of a type at its defaults, as drawn: the
// placements, sprites, opacities, what is shown and the box.
std::uint64_t DrawnDigest(int type)
{
    Digest d;
    // Types from eWallDestruction onwards belong to category 1, those before it to category 0.
    const int category = type >= FX_WeatherEffect::eWallDestruction ? 1 : 0;
    // Preset -1 stands for the type's own defaults and is included. A new effect for each preset
    // keeps one preset's particles out of the next one's frames.
    for (int preset = -1; preset < FX_WeatherPresetCount(type); ++preset) {
        std::unique_ptr<FX_WeatherEffect> effect(FX_WeatherEffect::createEffectForCategory(category));
        effect->setWeatherType(0, type);
        effect->setPrecookedValueforFrame(0, preset);
        for (int f = 0; f < 30; ++f) {
            const ParticlePlacements& placed = effect->getPlacementsForFrame(nullptr, f, nullptr, 0);
            // The count goes in first, so frames with different numbers of particles differ even
            // before their contents are hashed. All values enter one running hash, so their order
            // is part of the recorded result.
            d.Add(placed.size());
            for (std::size_t k = 0; k < placed.size(); ++k) {
                d.Add(placed.placements[k].m);
                d.Add(placed.sprites[k]);
                d.Add(placed.opacities[k]);
                d.Add(placed.shown[k]);
            }
            VS_Vector low, high;
            effect->getBoxForFrame(f, low, high);
            d.Add(low.x), d.Add(low.y), d.Add(low.z), d.Add(high.x), d.Add(high.y), d.Add(high.z);
        }
    }
    return d.h;
}

} // namespace

// Frames recorded when the cache held drawing-unit doubles: the cached form
// may change, what is drawn may not. A deliberate change of the scripts or
// the engine records new digests (the message lists them all).
TEST(FX_WeatherOutput, every_type_and_preset_draws_the_frames_recorded_for_it)
{
    // Indexed by weather type. One value covers all presets of its type, so a mismatch names the
    // type but not the preset.
    const std::uint64_t recorded[12] = {
        0x510785c55b6b5bb8ull, 0x19ec97f92ecc3bebull, 0x6c6b9014869ccfc3ull,
        0x1af1b2020b8ecb91ull, 0x20801bb002a920dbull, 0x134d89779e47767aull,
        0xa744690a008a8055ull, 0xee5077f2fc92829cull, 0xa8271e953abe4c90ull,
        0xd8540ee2fcf1bbbcull, 0x81fc62e10c652544ull, 0xed31fa0e003ada03ull,
    };
    // A current animation set could bring another frame rate, which would change the sprites and
    // so the digests. The test stops here instead of reporting twelve misleading mismatches.
    ASSERT_EQ(CAnimationSetObj::s_pAS, nullptr) << "recorded at the default 24 fps";
    std::string table;
    bool same = true;
    for (int type = 0; type < 12; ++type) {
        const std::uint64_t got = DrawnDigest(type);
        char line[64];
        // Writes each value as it appears in the array above, three to a row, so the printed table
        // can replace the old one as it stands.
        std::snprintf(line, sizeof line, "0x%016llxull,%s", static_cast<unsigned long long>(got),
                      type % 3 == 2 ? "\n" : " ");
        table += line;
        same = same && got == recorded[type];
        EXPECT_EQ(got, recorded[type]) << "type " << type;
    }
    // The loop has already reported each mismatch. This adds the complete table once, when at
    // least one value differs.
    EXPECT_TRUE(same) << table;
}

TEST(FX_WeatherOutput, the_box_is_the_scripts_region_in_drawing_units)
{
    FX_WeatherEffect effect;
    VS_Vector low, high;
    effect.getBoxForFrame(0, low, high);
    const double* k = FX_WeatherEffect::converterFactors();
    EXPECT_DOUBLE_EQ(k[0], 208.3333282470703);
    EXPECT_DOUBLE_EQ(k[1], 156.24999618530273);
    EXPECT_NEAR(k[2], 777.188471134, 1e-6);
    // The corners are engine floats, widened and scaled.
    EXPECT_EQ(low.x, float(double(float(-29.9f / 2.0)) * k[0]));
    // The conversions are repeated in the same order, to float, to double, scaled and back to
    // float, because the comparison is exact. The floor at -11.7 comes to about -1828.1 drawing
    // units.
    EXPECT_EQ(low.y, float(double(float(-11.7)) * k[1]));
}

TEST(FX_WeatherOutput, a_sprite_drawings_level_gives_its_run_of_drawings)
{
    auto project = SceneTests::BuildProject("scene Main\nvector Sprites: A B C _ D\n");
    CDopeSheetObj* scene = SceneTests::SceneNamed(*project, "Main");
    AS_DrawingLevelObj* level = SceneTests::DrawingLevelNamed(*scene, "Sprites");
    ASSERT_TRUE(level);
    FX_WeatherEffect effect;
    WeatherData& r = effect.blocks().begin()->second->records[0];
    effect.getNumParticlesForFrame(scene, 0, level, 0);
    // Replaces the frame's own particles with six planted ones, numbered so that each should pick
    // a known drawing.
    r.particleCache[0] = std::vector<ParticleInfo>(6);
    for (int k = 0; k < 6; ++k)
        r.particleCache[0][std::size_t(k)].data = k;
    CGraphicOps ops;
    for (int k = 0; k < 6; ++k) {
        // Any pointer that is not null will do here, and the test never follows it. It makes the
        // null expected below prove that the call sets the palettes.
        CM_PaletteList* palettes = reinterpret_cast<CM_PaletteList*>(&ops);
        GR_DrawingObj* drawing = effect.getSpriteForParticleAtFrame(ops, level, k, 0, palettes, 0);
        // The blank after C ends the run, so D is left out and the numbers go round over three
        // drawings: particle 4 shows drawing 4 mod 3 = 1, which is B.
        EXPECT_EQ(drawing, level->GetDrawing(unsigned(k % 3))->GetDrawingObj()) << k;
        EXPECT_EQ(palettes, nullptr);
    }
    CM_PaletteList* palettes = nullptr;
    EXPECT_EQ(effect.getSpriteForParticleAtFrame(ops, level, 6, 0, palettes, 0), nullptr) << "no such particle";
}

TEST(FX_WeatherSprites, collections_load_their_numbered_files_once_and_again_after_clearing)
{
    SpriteFolder folder;
    // The files must exist before a collection is first asked for, because it is loaded once and
    // then kept. The gap at rain-3 is intended.
    for (const char* name : {"Sprites/rain/rain-1.qvd", "Sprites/rain/rain-2.qvd", "Sprites/rain/rain-4.qvd",
                             "Sprites/snow/snow-1.qvd", "Sprites/background/background-1.qvd",
                             "Sprites/background/background-2.qvd"})
        folder.Add(name);
    FX_WeatherEffect effect;
    std::vector<GR_VectorDrawingObj*>& rain = FX_WeatherEffect::getSpriteCollection(0, -1);
    EXPECT_EQ(rain.size(), 2u) << "stops at the missing 3";
    // The same address means that the second request was answered by the collection already
    // loaded.
    EXPECT_EQ(&FX_WeatherEffect::getSpriteCollection(0, -1), &rain);
    std::vector<GR_VectorDrawingObj*>& snowDefault = FX_WeatherEffect::getSpriteCollection(1, -1);
    std::vector<GR_VectorDrawingObj*>& snowFlurries = FX_WeatherEffect::getSpriteCollection(1, 1);
    EXPECT_NE(&snowDefault, &snowFlurries);
    EXPECT_EQ(snowDefault.size(), 1u);
    EXPECT_EQ(snowFlurries.size(), 1u);
    // Both presets read the same snow file, yet each collection holds its own copy of the drawing.
    // Collections are kept per type and preset, not per file.
    EXPECT_NE(snowDefault[0], snowFlurries[0]);
    EXPECT_TRUE(FX_WeatherEffect::getSpriteCollection(5, 0).empty()) << "no fountain files";

    CGraphicOps ops;
    CM_PaletteList* palettes = nullptr;
    GR_DrawingObj* sky = effect.getSpriteForBackgroundAtFrame(ops, 3, 0, palettes);
    // Collection 12 holds the backgrounds. They are numbered from 1 and go round, so number 3 of
    // two files is the first again.
    EXPECT_EQ(sky, FX_WeatherEffect::getSpriteCollection(12, 0)[0]) << "(3 - 1) mod 2";
    EXPECT_EQ(palettes, FX_WeatherEffect::getSpritePaletteList());
    EXPECT_EQ(effect.getSpriteForBackgroundAtFrame(ops, 0, 0, palettes), nullptr);

    const GR_VectorDrawingObj* before = rain[0];
    FX_WeatherEffect::clearEverything();
    // Asked for again instead of read through the earlier reference, whose drawings belonged to
    // the cleared cache.
    std::vector<GR_VectorDrawingObj*>& again = FX_WeatherEffect::getSpriteCollection(0, -1);
    EXPECT_EQ(again.size(), 2u);
    (void)before;
    EXPECT_NE(FX_WeatherEffect::getSpritePaletteList(), nullptr);
}

TEST(FX_WeatherSprites, the_last_effect_frees_the_caches)
{
    SpriteFolder folder;
    folder.Add("Sprites/rain/rain-1.qvd");
    // Effects from elsewhere may still be alive, so the counts are compared with this starting
    // value and not with 0.
    const int live = FX_WeatherEffect::numWeatherCreated();
    {
        // The inner block ends the effect's life at a known point, between loading the sprites and
        // asking for them again.
        FX_WeatherEffect effect;
        EXPECT_EQ(FX_WeatherEffect::numWeatherCreated(), live + 1);
        FX_WeatherEffect::getSpriteCollection(0, -1);
        FX_WeatherEffect::getSpritePaletteList();
    }
    EXPECT_EQ(FX_WeatherEffect::numWeatherCreated(), live);
    // Freed: the next use loads the files again (leaks would show under the
    // leak checker of sanitised builds).
    folder.Add("Sprites/rain/rain-2.qvd");
    // If this was the last effect, its end freed the collections and the new request finds both
    // files. If others were alive, the old collection with its single drawing is still in use.
    EXPECT_EQ(FX_WeatherEffect::getSpriteCollection(0, -1).size(), live == 0 ? 2u : 1u);
}

TEST(FX_WeatherSprites, the_shipped_sprites_serve_every_preset_the_scripts_draw)
{
    PLT_Bundle::SetResourceFolder(UT_String::FromUTF8(CVN_SOURCE_ROOT "/Resources"));
    FX_WeatherEffect effect;
    struct Case
    {
        // Both preset limits are inclusive, and -1 again means the type's defaults.
        int type, firstPreset, lastPreset;
        std::size_t least; // drawings the script's cycle needs
    };
    const Case cases[] = {
        {0, -1, 7, 1},  {1, -1, 8, 1},  {2, -1, 7, 1},  {3, -1, 7, 1},  {4, -1, 7, 1}, {5, -1, 7, 1},
        {6, -1, 7, 2},  // a wall and its cutter
        {7, -1, 1, 8},  // glitter alternates sprites 6 and 7
        {7, 2, 4, 1},   // bubbles
        {7, 5, 7, 1},   // omni and dizzy stars
        {8, -1, 7, 1},  // blast smoke, electric sparks and fireworks
        {9, -1, 7, 5},  // water, goo and mud splashes play five sprites
        {10, -1, 1, 2}, // flames spread over their sprites
        {10, 2, 7, 1},  // smoke and sparks
        {11, -1, 1, 2}, // the supernova's core and cloud
        {11, 2, 4, 5},  // its lights need more than four
        {11, 5, 7, 6},  // meteors
        {12, 0, 0, 2},  // the dark and the light sky
    };
    for (const Case& c : cases)
        for (int preset = c.firstPreset; preset <= c.lastPreset; ++preset) {
            const std::string prefix = FX_WeatherEffect::spritePrefix(c.type, preset);
            EXPECT_GE(FX_WeatherEffect::getSpriteCollection(c.type, preset).size(), c.least) << prefix;
            // A type that fell back to the rain prefix would still find enough files and pass the
            // count, so the prefix is checked separately.
            if (c.type != 0) {
                EXPECT_NE(prefix, "Sprites/rain/rain-") << c.type << " " << preset << " has its own prefix";
            }
        }
    CM_PaletteList* palettes = FX_WeatherEffect::getSpritePaletteList();
    ASSERT_NE(palettes, nullptr);
    EXPECT_EQ(palettes->GetPaletteCount(), 16u) << "every sprite palette";
    // Done by hand here because this test uses the real resource folder and not a SpriteFolder.
    // Clearing comes first, as it does there.
    FX_WeatherEffect::clearEverything();
    PLT_Bundle::SetResourceFolder(std::u16string());
}
