/*
 * Checks the weather effect from its settings records up to its stored bytes. The first tests work
 * on WeatherData directly: interpolation, presets, name tables and default values. The later ones
 * drive FX_WeatherEffect through its blocks and key frames, then compare its serialized form at
 * fixed offsets. WeatherBytes and WeatherFrom turn an effect into bytes and back for a chosen file
 * version, so a round trip can be compared byte for byte. Frame-rate dependent speeds read the
 * global animation settings, which FrameRate swaps for the length of a scope.
 */
#include "Service/Effects/Particles/FX_WeatherEffect.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The version has to be set before Store, because it selects the layout: 72 leaves out the subtype
// and the category, 74 leaves out the category alone of these two. The bytes carry no version
// number, so the reader must be given the same one.
Bytes WeatherBytes(const FX_WeatherEffect& effect, int version = CPersistentStore::kCurrentVersion)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store.SetFileVersion(version);
    effect.Store(store);
    return BytesOf(mem);
}

// Loads into a newly built effect, so what the bytes do not supply stays at its constructed
// defaults. An exception from Load passes to the caller and the unique_ptr frees the half-read
// effect; the damaged-store test relies on that.
std::unique_ptr<FX_WeatherEffect> WeatherFrom(const Bytes& bytes, int version = CPersistentStore::kCurrentVersion)
{
    DB_MemFile mem;
    Append(mem, bytes);
    CPersistentStore store(&mem, false);
    store.SetFileVersion(version);
    auto effect = std::make_unique<FX_WeatherEffect>();
    effect->Load(store);
    return effect;
}

// Copies instead of casting the pointer, since records are packed and fields land on odd offsets:
// the background sits at 20 + 33 = 53. There is no bounds check, so at + 4 must lie within the
// bytes. The value is read in the host's byte order.
std::int32_t Int32At(const Bytes& b, std::size_t at)
{
    std::int32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The project's frame rate for one test.
class FrameRate
{
public:
    // Saves the current global pointer before replacing it, so nothing else needs to be reset by
    // the test.
    explicit FrameRate(int rate)
        : m_kept(CAnimationSetObj::s_pAS)
    {
        m_set.SettingsChanged(rate, 1920, 1080);
        CAnimationSetObj::s_pAS = &m_set;
    }
    // Runs before m_set is destroyed, so the global pointer never refers to a dead object. It also
    // restores the old settings when a failed ASSERT returns early from the scope.
    ~FrameRate() { CAnimationSetObj::s_pAS = m_kept; }

private:
    CAnimationSetObj m_set;
    CAnimationSetObj* m_kept;
};

} // namespace

TEST(FX_WeatherSettings, animated_values_interpolate_in_single_precision_between_keys)
{
    WeatherData r;
    r.initDefault(FX_WeatherEffect::eRain);
    r.base.intensity = 20;
    FX_WeatherAnimatableData key = r.base;
    key.intensity = 40;
    r.keyframes[20] = key;
    struct Case
    {
        int frame;
        int intensity;
    };
    // The base acts as a key at frame 0 with intensity 20, and the real key gives 40 at frame 20.
    // Frame 10 is halfway: 20 + 20 * 10 / 20 = 30; frame 5 gives 25. Past the last key the value
    // stays at 40, and before frame 0 it stays at 20.
    for (Case c : {Case{10, 30}, {5, 25}, {20, 40}, {35, 40}, {0, 20}, {-7, 20}}) {
        FX_WeatherAnimatableData out;
        r.getAnimatedValue(out, c.frame);
        EXPECT_EQ(out.intensity, c.intensity) << c.frame;
    }
    r.keyframes.clear();
    // The key map is edited directly here, after values have already been evaluated from the old
    // keys, so the cached state must be dropped before the next evaluation.
    r.clearCache();
    key.intensity = 10;
    r.keyframes[10] = key;
    key.intensity = 13;
    r.keyframes[20] = key;
    FX_WeatherAnimatableData out;
    // Frame 15 lies between the keys at 10 and 20, so the base value of 20 plays no part: 10 + 3 *
    // 0.5 = 11.5, and conversion to int drops the fraction.
    r.getAnimatedValue(out, 15);
    EXPECT_EQ(out.intensity, 11) << "11.5 truncated";
}

TEST(FX_WeatherSettings, presets_bring_their_keys_and_blockbuster_speeds_follow_the_frame_rate)
{
    FX_WeatherEffect effect;
    effect.setWeatherType(0, FX_WeatherEffect::eSnow);
    // This key must disappear: the preset replaces the key map and does not merge into it.
    // Afterwards the first key is at frame 10, not 7.
    effect.addKeyframe(7);
    effect.setPrecookedValueforFrame(0, 5);
    const auto& ashes = effect.blocks().begin()->second->current();
    // An ASSERT, because the next lines dereference begin(), which is not allowed on an empty map.
    ASSERT_EQ(ashes.keyframes.size(), 11u);
    EXPECT_EQ(ashes.keyframes.begin()->first, 10);
    EXPECT_FLOAT_EQ(ashes.keyframes.begin()->second.windDirection.x, -0.5f);
    EXPECT_EQ(ashes.weatherSubType, 5);

    effect.setWeatherType(0, FX_WeatherEffect::eRain);
    // The same replacement with a preset that has no keys of its own: the key at 9 goes and the
    // map ends up empty.
    effect.addKeyframe(9);
    effect.setPrecookedValueforFrame(0, 0);
    EXPECT_TRUE(effect.blocks().begin()->second->current().keyframes.empty());
    EXPECT_EQ(effect.maxNumberOfParticles(0), 571) << "Mist";
    EXPECT_EQ(effect.startFrame(0), -70);

    double at30 = 0, at60 = 0;
    {
        FrameRate rate(30);
        WeatherData r;
        r.initPrecookedSplash(1);
        at30 = r.base.maxSpeed;
    }
    {
        FrameRate rate(60);
        WeatherData r;
        r.initPrecookedSplash(1);
        at60 = r.base.maxSpeed;
        EXPECT_DOUBLE_EQ(at60, 0.3);
    }
    // The speed is per frame, so it scales with 60 / rate: 0.3 at 60 frames per second becomes 0.6
    // at 30, covering the same distance per second.
    EXPECT_DOUBLE_EQ(at30, 2 * at60);
}

TEST(FX_WeatherSettings, names_icons_and_capability_masks)
{
    // The arguments are type, then preset, with -1 standing for the type itself. Preset 8 exists
    // for type 1 but not for type 0, and a missing entry gives an empty string instead of failing.
    EXPECT_EQ(FX_WeatherEffect::getPrecookedIconName(1, 8), "icons/effects/precooked/DandelionPuffs.png");
    EXPECT_EQ(FX_WeatherEffect::getPrecookedIconName(0, 8), "");
    EXPECT_EQ(FX_WeatherEffect::getPrecookedIconName(9, -1), "icons/effects/precooked/splash/watersplash_lots.png");
    for (int t = 0; t < 12; ++t)
        EXPECT_FALSE(FX_WeatherEffect::getPrecookedIconName(t, -1).empty()) << t;
    EXPECT_EQ(FX_WeatherEffect::getPrecookedIconName(12, -1), "");
    EXPECT_EQ(FX_WeatherEffect::defaultSettingsName(1, 8), "Dandelion Puffs");
    EXPECT_EQ(FX_WeatherEffect::defaultSettingsName(0, 8), "");
    // The two spaces after "Light" are part of the expected name; tidying them would break the
    // comparison.
    EXPECT_EQ(FX_WeatherEffect::defaultSettingsName(11, 4), "Light  White Nova");
    // The mask differs between a type and its preset: 0x1BFF has bits 10 and 13 to 15 clear, while
    // preset 5 has all sixteen low bits set. A missing preset or type gives -1, which must be
    // tested before the result is used as a mask, since -1 has every bit set.
    EXPECT_EQ(FX_WeatherEffect::getParamFor(8, -1), 0x1BFF);
    EXPECT_EQ(FX_WeatherEffect::getParamFor(8, 5), 0xFFFF);
    EXPECT_EQ(FX_WeatherEffect::getParamFor(2, 3), -1);
    EXPECT_EQ(FX_WeatherEffect::getParamFor(40, 0), -1);
    EXPECT_STREQ(FX_WeatherEffect::getTypeName(4), "Cloud");
    EXPECT_STREQ(FX_WeatherEffect::getTypeName(12), "Unknown");
    EXPECT_STREQ(FX_WeatherEffect::getIconBaseName(-1), "icons/effects/Unknown.png");
    EXPECT_STREQ(FX_WeatherEffect::getBackgroundName(2), "Light Gradient Blue Sky");
    EXPECT_STREQ(FX_WeatherEffect::getBackgroundName(0), "Transparent");
    EXPECT_EQ(FX_WeatherEffect::GetStaticEffectName(1), UT_String("Blockbuster"));
    // A category number of 7 falls back to "Nature", unlike an unknown type, which is named
    // "Unknown".
    EXPECT_EQ(FX_WeatherEffect::GetStaticEffectName(7), UT_String("Nature"));
}

TEST(FX_WeatherSettings, defaults_and_telling_presets_hold_their_table_values)
{
    FrameRate rate(60); // s = 1: blockbuster speeds read as written
    // Rows are filled by position, so a new field must be added at the same place in each row. A
    // preset of -1 means the type's plain defaults, and the record's subtype is then expected to
    // be -1 as well.
    struct Row
    {
        const char* name;
        int type, preset;
        int start, maxN;
        float rx, ry, rz;
        double floor;
        int maxAge;
        bool fade;
        int intensity;
        double scale, bouncy, minS, maxS;
        float wx, wy, wz;
    };
    const Row rows[] = {
        {"Rain", 0, -1, -10, 1000, 29.9f, 21.3f, 15.7f, -11.7, -1, false, 25, 1.0, 0, 0.6, 3.2, 0.2f, -1, 0},
        {"Snow", 1, -1, -30, 3000, 36, 20, 10, -8.5, 110, false, 20, 1.0, 0, 0.3, 0.4, 0, -1, 0},
        {"Hail", 2, -1, -20, 3000, 30.8f, 34.6f, 10.4f, -8.3, 300, false, 27, 1.0, 0.3, 0, 5.7, 0, -1, 0},
        {"Fog", 3, -1, -2, 3000, 36, 26.9f, 33, 26.4, 500, true, 100, 2.9, 0, 0, 0.2, 1, -0.8f, -0.6f},
        {"Cloud", 4, -1, -10, 35, 36, 16, 24, -4.1, -1, false, 1, 1.6, 0, 0.6, 1.7, 1, 0, 0},
        {"Volcano", 5, -1, -30, 3000, 26.7f, 13, 6.9f, -14.2, 500, true, 32, 1.3, 0.2, 0.5, 1.6, 0, 1, 0},
        {"Wall Destruction", 6, -1, 12, 100, 36, 36, 18, -9, -1, false, 1, 1.15, 0.2, 0.1, 0.5, 0, 0.3f, 0.3f},
        {"Glitter Shower", 7, -1, 12, 3000, 36, 36, 18, -8.5, -1, false, 50, 0.2, 0.2, 0.2, 0.5, 0, 0.1f, 0.1f},
        {"Blast", 8, -1, 2, 700, 28, 28, 28, -2, 45, true, 20, 1.0, 0.2, 0.2, 0.3, 0, 1, 1},
        {"Water Splash", 9, -1, 12, 1, 10, 10, 18, -8.5, 60, false, 1, 8.0, 0.2, 0.04, 0.2, 0, 0.1f, 0.1f},
        {"Inferno", 10, -1, -10, 8, 1, 0, 5, -7, 2, true, 1, 2.0, 0.2, 0.002, 0.012, 0, 0.1f, 0.1f},
        {"Brilliant Supernova", 11, -1, -2, 500, 8, 7, 18, 0, 50, true, 300, 2.0, 0.2, 0.1, 0.2, 0, 0.1f, 0.1f},
        {"Mist", 0, 0, -70, 571, 18.1f, 21.3f, 17.6f, -19.6, 30, true, 15, 0.2, 0, 0, 1.0, 0.1f, -1, 0},
        {"Simple Snowflakes", 1, 2, -30, 1015, 19.2f, 20, 10, -8.5, 81, true, 8, 1.0, 0, 0.3, 0.4, 0, -1, 0},
        {"Bushes", 3, 7, -15, 3000, 200, 10.9f, 36, -35.9, 133, true, 1, 5.0, 0, -0.001, 0.05, -0.9f, -50, -50},
        {"Fluffy Clouds", 4, 0, -5, 8, 36, 15.8f, 16.5f, -10.5, 500, false, 2, 1.0, 0, 0.1, 0.1, 1, 0, 0},
        {"Wall Breach", 6, 0, 12, 100, 36, 36, 18, -8.5, -1, false, 1, 1.2, 0.3, 0.1, 0.5, 0, 0.1f, 0.25f},
        {"Long Electrical Circuit", 8, 2, 2, 15, 0.5f, 0.5f, 0.5f, -3, 7, false, 1, 1.0, 0.2, 5, 6, 0, 0.1f, 0.1f},
        {"Dazzling Fireworks", 8, 5, 15, 1000, 8, 0, 1, -12.5, 25, true, 150, 0.8, 0.2, 0.1, 0.14, 0.1f, 2, 0},
        {"Glittery Fireworks", 8, 7, 15, 1000, 8, 0, 1, -12.5, 25, true, 150, 0.8, 0.2, 0.1, 0.14, 0.1f, 2, 0},
        {"Water Squirt", 9, 1, 12, 1, 5, 10, 18, -8.5, 60, false, 1, 17.0, 0.2, 0.1, 0.3, 0, 0.1f, 0.1f},
        {"Blaze", 10, 5, -5, 5, 0.1f, 0.1f, 0.1f, 0, 2, false, 1, 1.0, 0.2, 1, 2, 0, 0.1f, 0.1f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WeatherData r;
        // Defaults go in first and the preset is laid over them, so a row lists the combined
        // result.
        r.initDefault(row.type);
        if (row.preset >= 0)
            r.applyPreset(row.type, row.preset);
        EXPECT_EQ(r.startFrame, row.start);
        EXPECT_EQ(r.maxNumberOfParticles, row.maxN);
        EXPECT_EQ(r.regionSize, VS_Vector(row.rx, row.ry, row.rz));
        // Doubles are compared exactly on purpose: at 60 frames per second the scale factor is 1,
        // so the table literals must come through without rounding.
        EXPECT_EQ(r.floorHeight, row.floor);
        EXPECT_EQ(r.maxAge, row.maxAge);
        EXPECT_EQ(r.fadeWithAge, row.fade);
        EXPECT_EQ(r.background, 1);
        EXPECT_EQ(r.weatherSubType, row.preset);
        EXPECT_EQ(r.base.intensity, row.intensity);
        EXPECT_EQ(r.base.particleScale, row.scale);
        EXPECT_EQ(r.base.bouncyness, row.bouncy);
        EXPECT_EQ(r.base.minSpeed, row.minS);
        EXPECT_EQ(r.base.maxSpeed, row.maxS);
        EXPECT_EQ(r.base.windDirection, VS_Vector(row.wx, row.wy, row.wz));
    }
    // Every preset of every type sets the background and its number.
    for (int t = 0; t < 12; ++t)
        for (int p = 0; p < FX_WeatherPresetCount(t); ++p) {
            // A fresh record per preset, so no value can carry over from the preset tried before
            // it.
            WeatherData r;
            r.applyPreset(t, p);
            EXPECT_EQ(r.weatherSubType, p) << t << " " << p;
            EXPECT_GE(r.maxNumberOfParticles, 1) << t << " " << p;
        }
}

TEST(FX_WeatherEffect, blocks_follow_their_starts_and_lengths)
{
    FX_WeatherEffect effect;
    EXPECT_EQ(effect.getSequence(), (std::vector<std::pair<int, int>>{{0, 60}}));
    EXPECT_EQ(effect.Range(), 60);
    EXPECT_EQ(effect.GetParamList(), std::vector<UT_String>{UT_String("Sprite-Drawings")});
    std::unique_ptr<FX_WeatherEffect> blockbuster(FX_WeatherEffect::createEffectForCategory(1));
    EXPECT_EQ(blockbuster->weatherType(0), FX_WeatherEffect::eWallDestruction);
    EXPECT_EQ(blockbuster->GetEffectName(), UT_String("Blockbuster"));

    effect.addBlockAtFrame(10);
    EXPECT_EQ(effect.getSequence(), (std::vector<std::pair<int, int>>{{0, 60}, {10, 60}}));
    EXPECT_EQ(effect.blockLengthForFrame(30), 60) << "frames 10 on stay with the first block";

    FX_WeatherEffect two;
    two.addBlockAtFrame(20);
    // Shortens the first block to frames 0 to 19, ending where the block at 20 starts.
    two.setBlockLength(0, 20);
    two.addBlockAtFrame(5);
    EXPECT_EQ(two.blockLengthForFrame(5), 20) << "the block at 0 still covers 5";
    int start = 5;
    // The frame is passed by reference and comes back as the start of the block that covers it: 5
    // goes in, 0 comes out.
    two.implForFrame(start, false);
    EXPECT_EQ(start, 0);
    // A new block's length runs up to the next block's start: 20 - 5 = 15. With no later block it
    // runs to the end or full length, as the block at 10 above shows with 60.
    EXPECT_EQ(two.getSequence()[1], (std::pair<int, int>{5, 15}));

    EXPECT_FALSE(effect.canAddBlockAtFrame(10)) << "a block starts there";
    EXPECT_FALSE(effect.canAddBlockAtFrame(60)) << "past the duration";
    EXPECT_TRUE(effect.canAddBlockAtFrame(30));

    // The first block must be cut to frames 0 to 9 first. At its old length of 60 it would still
    // cover frame 10, and the checks below would find it there.
    effect.setBlockLength(0, 10);
    effect.setBlockLength(10, 0);
    EXPECT_FALSE(effect.hasBlockAtFrame(10)) << "a block of length 0 covers nothing";
    EXPECT_EQ(effect.getSequenceLength(), 2) << "but stays listed";
    EXPECT_EQ(effect.weatherType(10), -1);
}

TEST(FX_WeatherEffect, key_frames_and_settings_keep_their_values)
{
    FX_WeatherEffect effect;
    // The block's start counts as a key although none was added, because the base values apply
    // there.
    EXPECT_TRUE(effect.IsKeyFrame(0));
    EXPECT_FALSE(effect.IsKeyFrame(70));
    FX_WeatherEffectData d;
    int type = -1;
    ASSERT_TRUE(effect.dataForFrame(0, type, d));
    d.base.intensity = 10;
    effect.setDataForFrame(0, 0, d);
    ASSERT_TRUE(effect.addKeyframe(40));
    d.base.intensity = 50;
    effect.setDataForFrame(40, 0, d);
    EXPECT_EQ(effect.intensity(40), 50);
    // Halfway from 10 at frame 0 to 50 at frame 40: 10 + 40 * 20 / 40 = 30.
    EXPECT_EQ(effect.intensity(20), 30);

    // A key between keys keeps every value there.
    const double scale = effect.particleScale(25);
    const VS_Vector wind = effect.windDirection(25);
    const int intensity = effect.intensity(25);
    EXPECT_TRUE(effect.canAddKeyFrame(25));
    ASSERT_TRUE(effect.addKeyframe(25));
    EXPECT_TRUE(effect.IsKeyFrame(25));
    EXPECT_FALSE(effect.canAddKeyFrame(25));
    EXPECT_EQ(effect.intensity(25), intensity);
    EXPECT_EQ(effect.particleScale(25), scale);
    EXPECT_EQ(effect.windDirection(25), wind);

    // Off a key only the plain fields change.
    ASSERT_TRUE(effect.dataForFrame(30, type, d));
    d.maxAge = 77;
    d.base.intensity = 999;
    effect.setDataForFrame(30, 0, d);
    // Read at frame 0 though written at 30: maxAge belongs to the whole record and is not
    // animated, whereas intensity needs a key to hold it.
    EXPECT_EQ(effect.maxAge(0), 77);
    EXPECT_NE(effect.intensity(30), 999);
    EXPECT_TRUE(effect.deleteKeyFrame(25));
    EXPECT_FALSE(effect.deleteKeyFrame(25));

    effect.deleteBlockAtFrame(0);
    // With no block left the getters return fixed fallbacks instead of failing. Note that
    // fadeWithAge falls back to true, while rain's own default is false.
    EXPECT_EQ(effect.startFrame(3), 0);
    EXPECT_EQ(effect.maxAge(3), -1);
    EXPECT_TRUE(effect.fadeWithAge(3));
    EXPECT_EQ(effect.intensity(3), 0);
    EXPECT_EQ(effect.regionSize(3), VS_Vector());
    // A failed lookup also resets type to -1, so it does not keep the value from the earlier
    // successful call.
    EXPECT_FALSE(effect.dataForFrame(3, type, d));
    EXPECT_EQ(type, -1);
    Bytes empty;
    appendLE(empty, 0, 4);
    appendLE(empty, 0, 4);
    EXPECT_EQ(WeatherBytes(effect), empty) << "category, then no block";
}

TEST(FX_WeatherEffect, a_new_nature_effect_stores_its_golden_layout)
{
    FX_WeatherEffect effect;
    const Bytes b = WeatherBytes(effect);
    // 4 bytes of category, 4 of block count, 12 of block header and 12 records of 93 bytes: 20 +
    // 1116 = 1136. The ASSERT also keeps the fixed offsets below within the buffer.
    ASSERT_EQ(b.size(), 1136u);
    EXPECT_EQ(Int32At(b, 0), 0) << "category";
    EXPECT_EQ(Int32At(b, 4), 1) << "one block";
    EXPECT_EQ(Int32At(b, 8), 0) << "start";
    EXPECT_EQ(Int32At(b, 12), 0) << "type";
    EXPECT_EQ(Int32At(b, 16), 60) << "length";
    // Each 93-byte record: rain's first.
    const std::size_t rain = 20;
    EXPECT_EQ(Int32At(b, rain), -10);
    EXPECT_EQ(Int32At(b, rain + 4), 1000);
    float rx = 0;
    std::memcpy(&rx, b.data() + rain + 8, 4);
    EXPECT_EQ(rx, 29.9f);
    double floor = 0;
    std::memcpy(&floor, b.data() + rain + 20, 8);
    EXPECT_EQ(floor, -11.7);
    EXPECT_EQ(Int32At(b, rain + 28), -1) << "maxAge";
    EXPECT_EQ(b[rain + 32], 0) << "fade, one byte";
    EXPECT_EQ(Int32At(b, rain + 33), 1) << "background";
    EXPECT_EQ(Int32At(b, rain + 37), 25) << "intensity";
    EXPECT_EQ(Int32At(b, rain + 85), 0) << "no keys";
    EXPECT_EQ(Int32At(b, rain + 89), -1) << "subtype";
    EXPECT_EQ(Int32At(b, rain + 93), -30) << "snow's record follows";

    // A key adds 52 bytes and everything reads back byte for byte.
    effect.addKeyframe(12);
    effect.setWeatherType(0, FX_WeatherEffect::eFog);
    effect.addBlockAtFrame(30);
    const Bytes more = WeatherBytes(effect);
    // A key is a 4-byte frame number plus the 48 bytes of animatable values that lie between
    // offsets 37 and 85. The second block adds its 12-byte header and twelve records without keys.
    EXPECT_EQ(more.size(), 1136u + 52u + 12u + 12u * 93u);
    EXPECT_EQ(WeatherBytes(*WeatherFrom(more)), more);

    std::unique_ptr<FX_WeatherEffect> blockbuster(FX_WeatherEffect::createEffectForCategory(1));
    const auto back = WeatherFrom(WeatherBytes(*blockbuster));
    EXPECT_EQ(back->category(), 1);
    EXPECT_EQ(WeatherBytes(*back), WeatherBytes(*blockbuster));

    // Through the stored-class registry under 505.
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store.StoreObject(&effect);
    // Rewinds the file so that loading starts at the object just written.
    mem.Reset();
    CPersistentStore in(&mem, false);
    std::unique_ptr<CPersistentObjBase> loaded(in.LoadDynamic());
    // Checks the dynamic type first; the static_cast below depends on it.
    ASSERT_TRUE(dynamic_cast<FX_WeatherEffect*>(loaded.get()));
    EXPECT_EQ(WeatherBytes(*static_cast<FX_WeatherEffect*>(loaded.get())), more);
}

TEST(FX_WeatherEffect, older_forms_read_with_their_defaults)
{
    FX_WeatherEffect source;
    source.setPrecookedValueforFrame(0, 1);
    // Version 74: no category, six records of 93 bytes per block.
    Bytes v74;
    appendLE(v74, 1, 4);
    const Bytes current = WeatherBytes(source);
    // Skips the category and count, then takes the block header and six records. The fixed stride
    // of 93 holds only while these records have no keys; a key in one would shift everything after
    // it.
    v74.insert(v74.end(), current.begin() + 8, current.begin() + 20 + 6 * 93);
    const auto read74 = WeatherFrom(v74, 74);
    EXPECT_EQ(read74->category(), 0);
    EXPECT_EQ(read74->maxNumberOfParticles(0), 3000) << "Tropical Storm";
    WeatherData defaults;
    defaults.initDefault(9);
    // Type 9 is not among the six stored records, so its settings must equal the type's defaults.
    EXPECT_EQ(read74->blocks().begin()->second->records[9].settings(), defaults.settings());

    // Version 72: no subtype either, read as 0.
    Bytes v72;
    appendLE(v72, 1, 4);
    v72.insert(v72.end(), current.begin() + 8, current.begin() + 20);
    // Copies 89 of each record's 93 bytes, dropping the subtype, which is the last 4.
    for (int r = 0; r < 6; ++r)
        v72.insert(v72.end(), current.begin() + 20 + r * 93, current.begin() + 20 + r * 93 + 89);
    EXPECT_EQ(WeatherBytes(source, 74), v74) << "our writer writes the older forms too";
    EXPECT_EQ(WeatherBytes(source, 72), v72);
    EXPECT_EQ(WeatherBytes(*read74, 74), v74);
    const auto read72 = WeatherFrom(v72, 72);
    // The source had subtype 1, yet 0 is read back. The particle limit is stored separately and
    // keeps its value of 3000.
    EXPECT_EQ(read72->weatherSubType(0), 0);
    EXPECT_EQ(read72->maxNumberOfParticles(0), 3000);

    // A repeated block start reuses the block.
    Bytes twice;
    appendLE(twice, 0, 4);
    appendLE(twice, 2, 4);
    // Both copies start at frame 0, so the count says two blocks but the map ends with one.
    for (int k = 0; k < 2; ++k)
        twice.insert(twice.end(), current.begin() + 8, current.end());
    const auto reused = WeatherFrom(twice);
    EXPECT_EQ(reused->blocks().size(), 1u);
}

TEST(FX_WeatherEffect, damaged_stores_fail_the_load_cleanly)
{
    FX_WeatherEffect effect;
    // Gives rain's record a key, so cutting the bytes short also hits the key data.
    effect.addKeyframe(5);
    const Bytes good = WeatherBytes(effect);
    auto read = [](CPersistentStore& s) {
        FX_WeatherEffect e;
        e.Load(s);
    };
    EXPECT_TRUE(TruncationsAccepted(good, read).empty());
    struct Case
    {
        const char* name;
        std::size_t at;
        std::int32_t value;
    };
    // Offset 4 is the block count, 12 the first block's type, and 20 + 85 the key count of its
    // first record. Counts must be checked against the bytes left before they are used: 0x7FFFFFFF
    // keys of 52 bytes would also overflow a 32-bit size.
    const Case cases[] = {
        {"blocks beyond the bytes", 4, 1000000},
        {"negative blocks", 4, -1},
        {"keys beyond the bytes", 20 + 85, 0x7FFFFFFF},
        {"negative keys", 20 + 85, -3},
        {"type past the scripts", 12, 12},
        {"negative type", 12, -1},
    };
    for (const Case& c : cases) {
        // Starts from the good bytes again, so one damaged field is tested at a time.
        Bytes bad = good;
        std::memcpy(bad.data() + c.at, &c.value, 4);
        EXPECT_THROW(WeatherFrom(bad), DB_Exception) << c.name;
    }
}

TEST(FX_WeatherEffect, setting_a_type_outside_the_table_changes_nothing)
{
    FX_WeatherEffect effect;
    // Valid types run from 0 to 11, so 12 and -1 are the first values outside either end.
    effect.setWeatherType(0, 12);
    effect.setWeatherType(0, -1);
    EXPECT_EQ(effect.weatherType(0), 0);
    FX_WeatherEffectData d;
    // The type can also be set through setDataForFrame, so that path must refuse an unknown number
    // too.
    effect.setDataForFrame(0, 40, d);
    EXPECT_EQ(effect.weatherType(0), 0);
}
