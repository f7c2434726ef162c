#include "Service/Effects/FX_Effects.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
struct EffectCase
{
    const char* name;
    std::function<FX_Base*()> make;
    unsigned short typeId;
    FX_Base::EffectType type;
    bool dynamic;
};
} // namespace

TEST(FX_Effects, each_kind_has_its_id_type_and_name_and_reads_back_as_itself)
{
    const EffectCase cases[] = {
        {"Color Transform", [] { return new FX_ColorTransform(); }, 500, FX_Base::eColorTransform, true},
        {"Clip", [] { return new FX_ClipEffect(); }, 501, FX_Base::eClip, false},
        {"Drop Shadow", [] { return new FX_DropShadow(); }, 502, FX_Base::eDropShadow, false},
        {"Blur", [] { return new FX_BlurEffect(); }, 503, FX_Base::eBlur, true},
        {"Shake", [] { return new FX_ShakeEffect(); }, 504, FX_Base::eShake, true},
        {"Weather", [] { return new FX_WeatherEffect(); }, 505, FX_Base::eWeather, true},
    };
    for (const EffectCase& c : cases) {
        std::unique_ptr<FX_Base> e(c.make());
        EXPECT_EQ(e->m_duration, 20) << c.name;
        EXPECT_EQ(e->GetEffectName(), UT_String(c.name));
        EXPECT_EQ(e->GetEffectType(), c.type) << c.name;
        EXPECT_EQ(e->IsEffectDynamic(), c.dynamic) << c.name;
        DB_MemFile mem;
        CPersistentStore out(&mem, false);
        out.StoreObject(e.get());
        const Bytes stored = BytesOf(mem);
        ASSERT_GE(stored.size(), 2u);
        EXPECT_EQ(stored[0] | stored[1] << 8, c.typeId) << c.name;
        CPersistentStore in(&mem, false);
        std::unique_ptr<CPersistentObjBase> back(in.LoadDynamic());
        auto* effect = dynamic_cast<FX_Base*>(back.get());
        ASSERT_TRUE(effect) << c.name;
        EXPECT_EQ(effect->GetEffectType(), c.type);
        EXPECT_TRUE(TruncationsAccepted(stored, [](CPersistentStore& s) { delete s.LoadDynamic(); }).empty())
            << c.name;
    }
}

TEST(FX_Effects, colour_transforms_blend_over_their_duration_and_shakes_repeat)
{
    FX_ColorTransform ct;
    ct.m_duration = 5;
    ct.m_mul[1][3] = 0.0f;
    float mul[4], add[4];
    ct.GetColorTransform(mul, add, 2);
    EXPECT_FLOAT_EQ(mul[3], 0.5f);
    ct.GetColorTransform(mul, add, 99);
    EXPECT_FLOAT_EQ(mul[3], 0.0f);
    EXPECT_FLOAT_EQ(mul[0], 1.0f);

    FX_ShakeEffect shake;
    VS_Matrix a, b, c;
    shake.getMatrix(a, 3);
    shake.getMatrix(b, 3);
    shake.getMatrix(c, 4);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_LE(std::abs(a.m[12]), shake.m_amplitude);

    FX_WeatherEffect weather;
    EXPECT_EQ(weather.LastDrawableFrame(), 20 + 30 - 1);
    EXPECT_FALSE(weather.IsClonable());
    FX_DropShadow shadow;
    EXPECT_TRUE(shadow.m_enabled);
    EXPECT_FLOAT_EQ(shadow.m_alpha, 0.5f);
    EXPECT_EQ(FX_BlurEffect().LastDrawableFrame(), -1);
}

TEST(FX_WeatherEffect, particles_live_their_life_and_repeat_frame_for_frame)
{
    FX_WeatherEffect weather;
    weather.m_duration = 5;
    weather.m_particlesPerFrame = 3;
    weather.m_particleLife = 4;
    struct Case
    {
        int frame;
        int particles;
    };
    // Emitted on frames 0 to 4, each batch alive for four frames.
    Case const cases[] = {{-1, 0}, {0, 3}, {2, 9}, {3, 12}, {4, 12}, {6, 6}, {7, 3}, {8, 0}};
    for (Case const& c : cases)
        EXPECT_EQ(weather.getNumParticlesForFrame(nullptr, c.frame, nullptr, 0), c.particles) << c.frame;

    VS_Matrix first, again;
    int order = -1, orderAgain = -1;
    double alpha = 0.0, alphaAgain = 0.0;
    ASSERT_TRUE(weather.getParticleInfoForFrame(nullptr, 3, VS_Matrix(), 4, first, order, alpha, nullptr, 0));
    ASSERT_TRUE(weather.getParticleInfoForFrame(nullptr, 3, VS_Matrix(), 4, again, orderAgain, alphaAgain, nullptr, 0));
    EXPECT_EQ(first, again);
    EXPECT_EQ(order, 4);
    EXPECT_DOUBLE_EQ(alpha, 0.5) << "emitted on frame 1, two of four frames old";
    EXPECT_FALSE(weather.getParticleInfoForFrame(nullptr, 3, VS_Matrix(), 12, first, order, alpha, nullptr, 0));

    VS_Matrix sky;
    EXPECT_FALSE(weather.getBackgroundInfoForFrame(0, VS_Matrix(), sky, order, alpha)) << "no sky by default";
    weather.m_background = true;
    EXPECT_TRUE(weather.getBackgroundInfoForFrame(0, VS_Matrix(), sky, order, alpha));
}
