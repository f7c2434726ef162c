#include "Service/Effects/FX_Effects.h"
#include "Service/Effects/FX_Factory.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/DB_Exception.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <cstring>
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

TEST(FX_Effects, new_effects_keep_their_values_over_every_frame_and_shakes_repeat)
{
    FX_ColorTransform ct;
    ct.m_duration = 5;
    for (int frame : {-5, 0, 10, 19, 1000}) {
        float mul[4], add[4];
        ct.GetColorTransform(mul, add, frame);
        for (int c = 0; c < 4; ++c) {
            EXPECT_FLOAT_EQ(mul[c], 1.0f) << frame;
            EXPECT_FLOAT_EQ(add[c], 0.0f) << frame;
        }
    }
    FX_BlurEffect blur;
    EXPECT_FLOAT_EQ(blur.GetRadius(0), 4.0f);
    EXPECT_FLOAT_EQ(blur.GetRadius(30), 4.0f);
    EXPECT_FLOAT_EQ(blur.GetAngle(7), 0.0f);

    FX_ShakeEffect shake;
    VS_Matrix a, b, c;
    shake.getMatrix(a, 3);
    shake.getMatrix(b, 3);
    shake.getMatrix(c, 4);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_LE(std::abs(a.m[12]), shake.GetAmplitude(3));

    FX_WeatherEffect weather;
    EXPECT_EQ(weather.LastDrawableFrame(), 20 + 30 - 1);
    EXPECT_FALSE(weather.IsClonable());
    FX_DropShadow shadow;
    EXPECT_TRUE(shadow.m_enabled);
    EXPECT_FLOAT_EQ(shadow.m_alpha, 0.5f);
    EXPECT_EQ(FX_BlurEffect().LastDrawableFrame(), -1);
}

TEST(FX_Factory, each_kind_builds_its_effect_and_others_build_none)
{
    struct Case
    {
        FX_Factory::FXType kind;
        FX_Base::EffectType type;
    };
    const Case cases[] = {
        {FX_Factory::eColorTransform, FX_Base::eColorTransform}, {FX_Factory::eClip, FX_Base::eClip},
        {FX_Factory::eDropShadow, FX_Base::eDropShadow},         {FX_Factory::eBlur, FX_Base::eBlur},
        {FX_Factory::eShake, FX_Base::eShake},                   {FX_Factory::eNatureParticles, FX_Base::eWeather},
        {FX_Factory::eBlockbusterParticles, FX_Base::eWeather},
    };
    FX_Factory* factory = FX_Factory::GetInstance();
    ASSERT_EQ(factory, FX_Factory::GetInstance());
    for (const Case& c : cases) {
        std::unique_ptr<FX_Base> effect(factory->BuildEffect(c.kind));
        ASSERT_TRUE(effect) << c.kind;
        EXPECT_EQ(effect->GetEffectType(), c.type) << c.kind;
    }
    for (int other : {0, 5, 9, 19, 24})
        EXPECT_EQ(factory->BuildEffect(FX_Factory::FXType(other)), nullptr) << other;
}

namespace {
std::vector<std::pair<double, double>> Keys(const CFunctionBase& f)
{
    std::vector<std::pair<double, double>> keys;
    for (const auto& point : f.GetPointList())
        keys.emplace_back(point->GetFrame(), point->GetValue());
    return keys;
}
} // namespace

TEST(FX_BaseKeyframedEffect, a_key_frame_goes_on_every_curve_that_lacks_one)
{
    FX_ColorTransform ct;
    EXPECT_TRUE(ct.IsKeyFrame(0));
    EXPECT_TRUE(ct.IsKeyFrame(19));
    EXPECT_FALSE(ct.IsKeyFrame(7));
    EXPECT_EQ(ct.Range(), 20);
    ct.AddKeyFrame(7);
    for (int c = 0; c < FX_ColorTransform::eChannelCount; ++c) {
        const double v = c < FX_ColorTransform::eRedAddend ? 1.0 : 0.0;
        EXPECT_EQ(Keys(*ct.GetChannel(c)), (std::vector<std::pair<double, double>>{{0, v}, {7, v}, {19, v}})) << c;
    }
    // Where every curve has its key, nothing moves; a lone curve's key is
    // joined by the others.
    ct.GetChannel(FX_ColorTransform::eBlueAddend)->AddPoint(true, false, 12, 0.25, true);
    ct.AddKeyFrame(7);
    ct.AddKeyFrame(12);
    EXPECT_EQ(ct.GetChannel(FX_ColorTransform::eBlueAddend)->ValueAt(12), 0.25);
    for (int c = 0; c < FX_ColorTransform::eChannelCount; ++c)
        EXPECT_EQ(ct.GetChannel(c)->GetPointList().size(), 4u) << c;

    ct.RemoveKeyFrame(7);
    EXPECT_FALSE(ct.IsKeyFrame(7));
    EXPECT_EQ(ct.GetChannel(FX_ColorTransform::eRedMultiplier)->GetPointList().size(), 3u);

    FX_ShakeEffect shake;
    shake.AddKeyFrame(5);
    EXPECT_EQ(shake.GetAmplitude(5), 1.0) << "a key the user adds is an impulse of 1";
    shake.AddKeyFrame(5);
    EXPECT_EQ(Keys(*shake.GetFunctions().front()).size(), 3u);

    FX_BlurEffect blur;
    blur.GetFunctions()[0]->AddPoint(true, false, 10, 8.0, true);
    blur.SetAllFunctionDuration(40);
    EXPECT_EQ(blur.Range(), 40);
    EXPECT_TRUE(blur.IsKeyFrame(19)) << "the old end stays a key of every curve";
    EXPECT_TRUE(blur.IsKeyFrame(39));
    EXPECT_EQ(blur.GetFunctions()[1]->GetKeyPointNumber(19), 1);
    FX_ShakeEffect flat;
    flat.SetAllFunctionDuration(40);
    EXPECT_EQ(Keys(*flat.GetFunctions().front()).size(), 2u) << "a flat curve only moves its end";
    EXPECT_EQ(blur.m_duration, 20) << "the level sets its own duration";
}

TEST(FX_ColorTransform, a_channel_takes_only_interpolation_curves)
{
    FX_ColorTransform ct;
    CInterpolation* before = ct.GetChannel(FX_ColorTransform::eGreenAddend);
    auto spline = std::make_unique<CSpline>();
    ct.UpdateGreenAdditive(spline.get());
    ct.UpdateGreenAdditive(nullptr);
    EXPECT_EQ(ct.GetChannel(FX_ColorTransform::eGreenAddend), before);
    auto* curve = new CInterpolation(0.0f, 0, 0.5, 10, 0.25);
    EXPECT_TRUE(ct.UpdateChannel(FX_ColorTransform::eGreenAddend, curve));
    EXPECT_EQ(ct.GetChannel(FX_ColorTransform::eGreenAddend), curve);
    float mul[4], add[4];
    ct.GetColorTransform(mul, add, 100);
    EXPECT_FLOAT_EQ(add[1], 0.25f) << "past the curve, its last key";
}

TEST(FX_ColorTransform, curves_of_any_length_store_and_load_as_they_are)
{
    FX_ColorTransform ct;
    ct.GetChannel(FX_ColorTransform::eAlphaMultiplier)->AddPoint(true, false, 9, 0.5, true);
    ct.m_flatten = true;
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out.StoreObject(&ct);
    const Bytes stored = BytesOf(mem);

    CPersistentStore in(&mem, false);
    std::unique_ptr<CPersistentObjBase> back(in.LoadDynamic());
    auto* read = dynamic_cast<FX_ColorTransform*>(back.get());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->m_flatten);
    EXPECT_EQ(Keys(*read->GetChannel(FX_ColorTransform::eAlphaMultiplier)),
              (std::vector<std::pair<double, double>>{{0, 1.0}, {9, 0.5}, {19, 1.0}}));
    EXPECT_FALSE(read->GetChannel(0)->CanCreateConstantKeyFrame());
    DB_MemFile again;
    CPersistentStore out2(&again, false);
    out2.StoreObject(read);
    EXPECT_EQ(BytesOf(again), stored);

    // Before the flatten flag was stored, whatever follows is not read.
    DB_MemFile older;
    CPersistentStore out53(&older, false);
    out53.SetFileVersion(FX_ColorTransform::kVersionFlatten - 1);
    out53.StoreObject(&ct);
    Append(older, Bytes{1});
    CPersistentStore in53(&older, false);
    in53.SetFileVersion(FX_ColorTransform::kVersionFlatten - 1);
    std::unique_ptr<CPersistentObjBase> old(in53.LoadDynamic());
    ASSERT_TRUE(dynamic_cast<FX_ColorTransform*>(old.get()));
    EXPECT_FALSE(static_cast<FX_ColorTransform*>(old.get())->m_flatten);
    EXPECT_EQ(older.BytesLeft(), 1);
}

TEST(FX_Effects, a_body_of_first_and_last_values_does_not_load)
{
    // The colour transform's id, then its old form: eight pairs of floats.
    Bytes old;
    appendLE(old, 500, 2);
    for (int i = 0; i < 8; ++i) {
        appendLE(old, 0x3F800000u, 4);
        appendLE(old, 0, 4);
    }
    old.push_back(0);
    DB_MemFile mem;
    Append(mem, old);
    CPersistentStore in(&mem, false);
    EXPECT_THROW(delete in.LoadDynamic(), DB_Exception);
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

TEST(FX_DropShadow, stores_its_frame_alpha_and_colour_in_58_bytes_and_reads_them_back_byte_for_byte)
{
    FX_DropShadow shadow;
    shadow.m_enabled = false;
    shadow.m_shadowOnly = true;
    shadow.m_xAxis = {2.0, 0.5};
    shadow.m_yAxis = {-0.25, 3.0};
    shadow.m_origin = {12.5, -7.0};
    shadow.m_alpha = 0.75f;
    shadow.m_colour[0] = 0x11;
    shadow.m_colour[1] = 0x22;
    shadow.m_colour[2] = 0x33;
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    shadow.Store(out);
    const Bytes stored = BytesOf(mem);
    Bytes expected{0, 1};
    for (double v : {2.0, 0.5, -0.25, 3.0, 12.5, -7.0}) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        appendLE(expected, bits, 8);
    }
    float alpha = 0.75f;
    std::uint32_t alphaBits = 0;
    std::memcpy(&alphaBits, &alpha, 4);
    appendLE(expected, alphaBits, 4);
    appendLE(expected, 0x332211, 4);
    EXPECT_EQ(stored, expected);

    FX_DropShadow back;
    CPersistentStore in(&mem, false);
    back.Load(in);
    DB_MemFile again;
    CPersistentStore out2(&again, false);
    back.Store(out2);
    EXPECT_EQ(BytesOf(again), stored);
    EXPECT_EQ(back.m_colour[3], 255) << "the opacity is the alpha's";

    const VS_Matrix m = back.GetMatrix();
    const VS_Vector corner = m.TransformVector(VS_Vector(1, 1, 0));
    EXPECT_FLOAT_EQ(corner.x, 2.0f - 0.25f + 12.5f);
    EXPECT_FLOAT_EQ(corner.y, 0.5f + 3.0f - 7.0f);
}
