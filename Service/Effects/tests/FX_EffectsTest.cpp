/*
 * Checks the effect objects from outside: their defaults, key frames, colour and matrix results,
 * and their stored bytes. Stored and Loaded carry an object through an in-memory file, so most
 * storage tests compare whole byte strings and need no access to private members. Keys turns a
 * curve into frame and value pairs for the same reason. The factory tests share one factory
 * instance, so a maker installed there has to be taken off again before the test ends.
 */
#include "Service/Effects/FX_Effects.h"
#include "Service/Effects/FX_Factory.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/DB_Exception.h"

#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/Persistence/CvnTestBytes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {
// One row of expected answers for an effect kind. The object that make returns belongs to the
// caller, which puts it straight into a unique_ptr.
struct EffectCase
{
    const char* name;
    std::function<FX_Base*()> make;
    unsigned short typeId;
    FX_Base::EffectType type;
    bool composite;
    bool dynamic;
    bool clonable;
    std::vector<UT_String> params;
};

// Goes through StoreObject, so the result starts with the two-byte type id and the body follows.
// Calling Store on the object directly, as the 58-byte shadow test does, gives the body without
// the id.
Bytes Stored(const CPersistentObjBase& object, int version = CPersistentStore::kCurrentVersion)
{
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    out.SetFileVersion(version);
    out.StoreObject(&object);
    return BytesOf(mem);
}

// The version must be the one the bytes were written for, since it decides which fields the reader
// expects. The caller owns the result, and bytes that cannot be read end in a DB_Exception rather
// than a null pointer.
std::unique_ptr<CPersistentObjBase> Loaded(const Bytes& bytes, int version = CPersistentStore::kCurrentVersion)
{
    DB_MemFile mem;
    Append(mem, bytes);
    CPersistentStore in(&mem, false);
    in.SetFileVersion(version);
    return std::unique_ptr<CPersistentObjBase>(in.LoadDynamic());
}

// Turns hex text into bytes and skips anything that is not a hex digit, so spaces may group the
// fields freely. The two digits of a byte must stand next to each other: "F5 01" gives 0xF5 and
// 0x01.
Bytes Hex(const char* text)
{
    Bytes bytes;
    for (const char* c = text; *c; ++c) {
        if (!std::isxdigit(static_cast<unsigned char>(*c)))
            continue;
        const char pair[3] = {c[0], c[1], 0};
        bytes.push_back(static_cast<std::uint8_t>(std::strtoul(pair, nullptr, 16)));
        // Steps over the second digit of the pair; the loop's own increment then moves to the next
        // character.
        ++c;
    }
    return bytes;
}
} // namespace

TEST(FX_Effects, each_kind_answers_its_table_row_and_reads_back_as_itself)
{
    const EffectCase cases[] = {
        {"Colour Transform", [] { return new FX_ColorTransform(); }, 500, FX_Base::eColorTransform, false, true, true, {}},
        {"Clipping", [] { return new FX_ClipEffect(); }, 501, FX_Base::eClip, true, false, false, {UT_String("Mask")}},
        {"Drop Shadow", [] { return new FX_DropShadow(); }, 502, FX_Base::eDropShadow, false, false, true, {}},
        {"Blur", [] { return new FX_BlurEffect(); }, 503, FX_Base::eBlur, true, true, true, {}},
        {"Shake Effect", [] { return new FX_ShakeEffect(); }, 504, FX_Base::eShake, false, true, true, {}},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FX_Base> e(c.make());
        EXPECT_EQ(e->m_duration, 20);
        EXPECT_EQ(e->GetEffectName(), UT_String(c.name));
        EXPECT_EQ(e->GetEffectType(), c.type);
        EXPECT_EQ(e->IsComposite(), c.composite);
        EXPECT_EQ(e->IsEffectDynamic(), c.dynamic);
        EXPECT_EQ(e->IsClonable(), c.clonable);
        EXPECT_EQ(e->GetParamList(), c.params);
        EXPECT_EQ(e->canBeLooped(), c.type == FX_Base::eColorTransform) << "only colour transforms loop";
        const Bytes stored = Stored(*e);
        // An ASSERT and not an EXPECT, because the next line indexes the first two bytes.
        ASSERT_GE(stored.size(), 2u);
        // The id is stored low byte first: 500 is 0x01F4, stored as F4 01, and 0xF4 | 0x01 << 8
        // gives 500 again.
        EXPECT_EQ(stored[0] | stored[1] << 8, c.typeId);
        std::unique_ptr<CPersistentObjBase> back = Loaded(stored);
        auto* effect = dynamic_cast<FX_Base*>(back.get());
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->GetEffectType(), c.type);
        EXPECT_EQ(Stored(*effect), stored) << "byte for byte";
        // LoadDynamic hands its object to the caller, so the callback deletes whatever a shortened
        // copy might still produce. The empty result asked for here means that no shortened form
        // was accepted.
        EXPECT_TRUE(TruncationsAccepted(stored, [](CPersistentStore& s) { delete s.LoadDynamic(); }).empty());
    }
}

// Clip and shadow stand for the effects without curves, so they report no range, no key frames and
// no sequence.
TEST(FX_Effects, the_plain_effects_keep_the_base_answers)
{
    FX_ClipEffect clip;
    FX_DropShadow shadow;
    for (FX_Base* e : std::initializer_list<FX_Base*>{&clip, &shadow}) {
        SCOPED_TRACE(e->GetEffectType());
        EXPECT_EQ(e->Range(), 0);
        for (int f : {-1, 0, 1, 19, 100})
            EXPECT_FALSE(e->IsKeyFrame(f)) << f;
        EXPECT_EQ(e->LastDrawableFrame(), -1);
        EXPECT_FALSE(e->isSequencedEffect());
        EXPECT_EQ(e->getSequenceLength(), 0);
        // Starts at 4, 4 so that the test can see the call write -1, -1 even though it returns
        // false.
        std::pair<int, int> piece{4, 4};
        EXPECT_FALSE(e->getSequenceComponent(0, piece));
        EXPECT_EQ(piece, (std::pair<int, int>{-1, -1}));
        VS_Matrix m;
        // A translated matrix is used because an identity one would look the same after a mistaken
        // reset.
        m.TranslateMatrix(3.0f, 4.0f, 0.0f);
        const VS_Matrix before = m;
        e->getMatrix(m, 5);
        EXPECT_EQ(m, before) << "the matrix is left alone";
        // With no curves to stretch, the call sets m_duration itself. The keyframed effects
        // differ: a blur stretched to 40 still has an m_duration of 20.
        e->SetAllFunctionDuration(33);
        EXPECT_EQ(e->m_duration, 33);
    }
}

TEST(FX_Effects, new_effects_hold_their_defaults_at_every_frame)
{
    FX_ColorTransform ct;
    // Shortens only the effect's own duration; the curves keep their 20 frames. The colours must
    // come out the same, also for frames before the first key and far past the last.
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
    EXPECT_FLOAT_EQ(blur.GetRadius(0), 3.0f);
    // The default radius falls from 3 at frame 0 to 0 at frame 19, the last of 20 frames, so the
    // end key sits at the duration minus one.
    EXPECT_FLOAT_EQ(blur.GetRadius(19), 0.0f);
    EXPECT_TRUE(blur.IsKeyFrame(0));
    EXPECT_TRUE(blur.IsKeyFrame(19));
    EXPECT_FLOAT_EQ(blur.GetAngle(7), 0.0f);
    EXPECT_EQ(blur.m_mode, FX_BlurEffect::eRadial);

    FX_ShakeEffect shake;
    EXPECT_EQ(shake.m_period, 4.0);
    EXPECT_EQ(shake.m_halfLife, 6.0);
    EXPECT_EQ(shake.m_axis, FX_ShakeEffect::eX);
    for (int frame : {-1, 0, 5, 19, 40}) {
        VS_Matrix m;
        shake.getMatrixAtLocalFrame(m, frame);
        EXPECT_EQ(m, VS_Matrix()) << "amplitudes of 0 do not shake, frame " << frame;
    }

    FX_DropShadow shadow;
    EXPECT_TRUE(shadow.m_flatten);
    EXPECT_FALSE(shadow.m_hideElements);
    EXPECT_FLOAT_EQ(shadow.m_alpha, 0.5f);
    EXPECT_EQ(shadow.m_colour, 0u);
    EXPECT_EQ(FX_BlurEffect().LastDrawableFrame(), -1);
}

// Kinds that have no effect give a null pointer, not an exception, so a caller has to test the
// result. What is built belongs to the caller.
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
        {FX_Factory::eShake, FX_Base::eShake},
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
// Starts at -1 so that category 0 can be told from a maker that was never called.
int g_madeCategory = -1;
// Stands in for the particle maker: it records the category it was asked for and returns a clip
// effect, a type the particle kinds would not be expected to give on their own.
FX_Base* MakeCategory(int category)
{
    g_madeCategory = category;
    return new FX_ClipEffect();
}
} // namespace

TEST(FX_Factory, the_particle_kinds_come_from_the_installed_maker)
{
    FX_Factory* factory = FX_Factory::GetInstance();
    factory->SetParticleMaker(&MakeCategory);
    for (auto [kind, category] : {std::pair{FX_Factory::eNatureParticles, 0}, {FX_Factory::eBlockbusterParticles, 1}}) {
        std::unique_ptr<FX_Base> made(factory->BuildEffect(kind));
        EXPECT_EQ(g_madeCategory, category);
        EXPECT_TRUE(dynamic_cast<FX_ClipEffect*>(made.get()));
    }
    // The factory instance is shared by all tests in the process, so leaving the maker in place
    // would change what later tests get from the particle kinds.
    factory->SetParticleMaker(nullptr);
    EXPECT_EQ(factory->BuildEffect(FX_Factory::eNatureParticles), nullptr) << "no maker, no particle effect";
}

namespace {
// Copies the key points into plain pairs, so whole curves can be compared with == and a failure
// prints the values.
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
        // The multiplier channels come before eRedAddend and default to 1; the addends from there
        // on default to 0. The key added at frame 7 takes the value the curve already has there,
        // so the curve's course does not change.
        const double v = c < FX_ColorTransform::eRedAddend ? 1.0 : 0.0;
        EXPECT_EQ(Keys(*ct.GetChannel(c)), (std::vector<std::pair<double, double>>{{0, v}, {7, v}, {19, v}})) << c;
    }
    // Where every curve has its key, nothing moves; a lone curve's key is
    // joined by the others.
    ct.GetChannel(FX_ColorTransform::eBlueAddend)->AddPoint(true, false, 12, 0.25, true);
    ct.AddKeyFrame(7);
    // The blue addend already has a key at 12 and keeps its 0.25. The other seven curves gain one,
    // so every curve ends with keys at 0, 7, 12 and 19.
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
    // A second call on the same frame adds no duplicate: the curve keeps its keys at 0, 5 and 19.
    shake.AddKeyFrame(5);
    EXPECT_EQ(Keys(*shake.GetFunctions().front()).size(), 3u);

    FX_BlurEffect blur;
    blur.GetFunctions()[0]->AddPoint(true, false, 10, 8.0, true);
    blur.SetAllFunctionDuration(40);
    EXPECT_EQ(blur.Range(), 40);
    EXPECT_TRUE(blur.IsKeyFrame(19)) << "the old end stays a key of every curve";
    EXPECT_TRUE(blur.IsKeyFrame(39));
    // Index 1 means that the second curve has a key at 19 directly after the one at 0. The key put
    // on the first curve at frame 10 was not copied over, or the index would be 2.
    EXPECT_EQ(blur.GetFunctions()[1]->GetKeyPointNumber(19), 1);
    FX_ShakeEffect flat;
    flat.SetAllFunctionDuration(40);
    EXPECT_EQ(Keys(*flat.GetFunctions().front()).size(), 2u) << "a flat curve only moves its end";
    EXPECT_EQ(blur.m_duration, 20) << "the level sets its own duration";

    // The length is kept in 16 bits, and every curve stops making constant
    // keys.
    FX_ColorTransform wide;
    // 65536 + 40 is 65576, whose low 16 bits are 40, so that is the length the curves report.
    wide.SetAllFunctionDuration(65536 + 40);
    EXPECT_EQ(wide.Range(), 40);
    for (CInterpolation* f : wide.GetFunctions())
        EXPECT_FALSE(f->CanCreateConstantKeyFrame());
    FX_BlurEffect plain;
    plain.SetAllFunctionDuration(30);
    for (CInterpolation* f : plain.GetFunctions())
        EXPECT_FALSE(f->CanCreateConstantKeyFrame());
}

TEST(FX_ColorTransform, a_channel_takes_only_interpolation_curves)
{
    FX_ColorTransform ct;
    CInterpolation* before = ct.GetChannel(FX_ColorTransform::eGreenAddend);
    // The test keeps ownership of the spline: a refused curve is not taken over. If the channel
    // accepted it, both the effect and this unique_ptr would hold it.
    auto spline = std::make_unique<CSpline>();
    ct.UpdateGreenAdditive(spline.get());
    ct.UpdateGreenAdditive(nullptr);
    EXPECT_EQ(ct.GetChannel(FX_ColorTransform::eGreenAddend), before);
    // Not deleted here, because an accepted curve passes to the effect. GetChannel returns this
    // very pointer afterwards, so the channel holds the curve itself and not a copy.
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
    // Curves that come back from a store no longer make constant keys, the same state that
    // SetAllFunctionDuration leaves them in.
    EXPECT_FALSE(read->GetChannel(0)->CanCreateConstantKeyFrame());
    DB_MemFile again;
    CPersistentStore out2(&again, false);
    out2.StoreObject(read);
    EXPECT_EQ(BytesOf(again), stored);

    // Before the flatten flag was stored, whatever follows is not read.
    DB_MemFile older;
    CPersistentStore out53(&older, false);
    // One version below the first that stores the flag, so the writer leaves it out although ct
    // has it set. Writer and reader need the same version, or they would disagree about the length
    // of the body.
    out53.SetFileVersion(FX_ColorTransform::kVersionFlatten - 1);
    out53.StoreObject(&ct);
    // This byte sits just where the flag would be in a newer form. A reader that took it would set
    // m_flatten and leave 0 bytes instead of 1.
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
    // The current form expects a typed curve at this point. The low half of 0x3F800000 (the float
    // 1.0) is zero, so the first curve's type id reads as 0 and the load throws.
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

// The 58 bytes are two flag bytes, six doubles (48), a four-byte float for the alpha and four
// bytes of colour. The flags get opposite values, and the six doubles all differ, so swapped
// fields would show.
TEST(FX_DropShadow, stores_its_frame_alpha_and_colour_in_58_bytes_and_reads_them_back_byte_for_byte)
{
    FX_DropShadow shadow;
    shadow.m_flatten = false;
    shadow.m_hideElements = true;
    shadow.m_xAxis = {2.0, 0.5};
    shadow.m_yAxis = {-0.25, 3.0};
    shadow.m_origin = {12.5, -7.0};
    shadow.m_alpha = 0.75f;
    shadow.m_colour = 0x332211;
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    shadow.Store(out);
    const Bytes stored = BytesOf(mem);
    Bytes expected{0, 1};
    for (double v : {2.0, 0.5, -0.25, 3.0, 12.5, -7.0}) {
        // Copies the bit pattern of the double, so the expected bytes do not depend on how the
        // store writes a number.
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
    // Red is the low byte of the colour: 0x332211 gives 0x11.
    EXPECT_EQ(back.Red(), 0x11);

    const VS_Matrix m = back.GetMatrix();
    // The corner (1, 1) lands on the x axis plus the y axis plus the origin: 2 - 0.25 + 12.5 =
    // 14.25 across and 0.5 + 3 - 7 = -3.5 down the other axis.
    const VS_Vector corner = m.TransformVector(VS_Vector(1, 1, 0));
    EXPECT_FLOAT_EQ(corner.x, 2.0f - 0.25f + 12.5f);
    EXPECT_FLOAT_EQ(corner.y, 0.5f + 3.0f - 7.0f);
}

TEST(FX_ColorTransform, past_a_stretched_red_addend_the_last_frame_holds)
{
    FX_ColorTransform ct;
    CInterpolation* red = ct.GetChannel(FX_ColorTransform::eRedAddend);
    // Only the red addend is stretched to 40 frames; the other curves stay at 20. The last frame
    // that counts must therefore come from the longest curve and not from the first channel.
    red->ChangeDuration(40, false, false, false);
    ASSERT_EQ(red->GetDuration(), 40);
    red->AddPoint(true, false, 39, 64.0, true);
    double value = 64.0, frame = 39.0;
    // MovePoint works on an index, so the key is looked up by its frame; the test does not assume
    // how many keys lie before it.
    red->MovePoint(red->GetKeyPointNumber(39), value, frame);
    // This curve was not stretched, so the key lies beyond its 20 frames. The test does not fix
    // the resulting value; it only asks that frame 100 agree with frame 39.
    ct.GetChannel(FX_ColorTransform::eGreenMultiplier)->AddPoint(true, false, 39, 0.5, true);
    float mul[4], add[4], mul39[4], add39[4];
    ct.GetColorTransform(mul, add, 100);
    ct.GetColorTransform(mul39, add39, 39);
    EXPECT_FLOAT_EQ(add[0], 64.0f);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(mul[c], mul39[c]) << c;
        EXPECT_EQ(add[c], add39[c]) << c;
    }
}

// The multipliers are 0, so nothing of the source colour remains and the addends alone give the
// shadow. Colours and opacity use the same scale: 0.5 becomes 0.5 * 255 = 127.5 in the fourth
// addend.
TEST(FX_DropShadow, adds_its_colour_and_opacity_and_leans_by_default)
{
    FX_DropShadow shadow;
    shadow.m_colour = 128 | 255 << 8;
    shadow.m_alpha = 0.5f;
    float mul[4], add[4];
    shadow.GetColorTransform(mul, add, 12);
    const float expectedAdd[4] = {128.0f, 255.0f, 0.0f, 127.5f};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(mul[c], 0.0f) << c;
        EXPECT_FLOAT_EQ(add[c], expectedAdd[c]) << c;
    }
    // The default matrix keeps the x axis and sends (0, 1) to (1, 1), a shear that leans the
    // shadow sideways by its height.
    const VS_Matrix m = FX_DropShadow().GetMatrix();
    const VS_Vector x = m.TransformVector(VS_Vector(1, 0, 0));
    const VS_Vector y = m.TransformVector(VS_Vector(0, 1, 0));
    EXPECT_FLOAT_EQ(x.x, 1.0f);
    EXPECT_FLOAT_EQ(x.y, 0.0f);
    EXPECT_FLOAT_EQ(y.x, 1.0f);
    EXPECT_FLOAT_EQ(y.y, 1.0f);
}

// Each key of the amplitude curve is an impulse of its own. For d frames since the key it adds
// amplitude * axis scale * 2^(-d / half-life) * sin(2 pi d / period), and the sum becomes the
// translation along one axis. With period 4 and d = 1 the sine is 1, so only the scale and the
// decay remain.
TEST(FX_ShakeEffect, impulses_decay_and_oscillate_along_the_axis)
{
    const double sy = 156.24999618530273, sx = 208.3333282470703, sz = 777.1884711343682;
    EXPECT_DOUBLE_EQ(FX_ShakeEffect::AxisScale(FX_ShakeEffect::eX), sx);
    EXPECT_DOUBLE_EQ(FX_ShakeEffect::AxisScale(FX_ShakeEffect::eY), sy);
    // An axis value that is neither eX nor eY gets the Z scale and does not fail.
    EXPECT_DOUBLE_EQ(FX_ShakeEffect::AxisScale(7), sz);
    struct Case
    {
        const char* name;
        int axis;
        double period;
        double halfLife;
        std::vector<std::pair<int, double>> impulses;
        int frame;
        double expected;
    };
    // The decay after one frame with a half-life of 6, about 0.891.
    const double d1 = std::pow(2.0, -1.0 / 6.0);
    // Some rows need care. Frame 71 is 61 frames after its impulse, where the sine is 1, so the
    // zero comes from the cut at ten half-lives (60). With period 2 the sine would be 0 on every
    // whole frame, hence the cosine, which alternates between 1 and -1. The two impulses at frame
    // 5 give -0.707 and +0.891, about 0.184 times the X scale. A half-life of 0 lets an impulse
    // act on its own frame only.
    const Case cases[] = {
        {"before the impulse", FX_ShakeEffect::eY, 4, 6, {{10, 2}}, 9, 0.0},
        {"at its own frame the sine is 0", FX_ShakeEffect::eY, 4, 6, {{10, 2}}, 10, 0.0},
        {"a frame later", FX_ShakeEffect::eY, 4, 6, {{10, 2}}, 11, 2 * sy * d1},
        {"past ten half-lives", FX_ShakeEffect::eY, 4, 6, {{10, 2}}, 71, 0.0},
        {"period 2 uses the cosine", FX_ShakeEffect::eX, 2, 6, {{3, 1.5}}, 3, 1.5 * sx},
        {"period 2, a frame on", FX_ShakeEffect::eX, 2, 6, {{3, 1.5}}, 4, -1.5 * sx * d1},
        {"half-life 0 at its frame", FX_ShakeEffect::eX, 2, 0, {{3, 1.5}}, 3, 1.5 * sx},
        {"half-life 0 after it", FX_ShakeEffect::eX, 2, 0, {{3, 1.5}}, 4, 0.0},
        {"half-life 0, period 4", FX_ShakeEffect::eX, 4, 0, {{3, 1.5}}, 3, 0.0},
        {"two impulses add", FX_ShakeEffect::eX, 4, 6, {{2, 1}, {4, 1}}, 5, sx * (std::pow(2.0, -0.5) * std::sin(1.5 * M_PI) + d1)},
        {"a later impulse does not count", FX_ShakeEffect::eX, 4, 6, {{2, 1}, {8, 3}}, 3, sx * d1},
        {"axis 7 is Z", 7, 4, 6, {{3, 1}}, 4, sz * d1},
        {"frame -1", FX_ShakeEffect::eX, 4, 6, {{-5, 1}}, -1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FX_ShakeEffect shake;
        shake.m_axis = c.axis;
        shake.m_period = c.period;
        shake.m_halfLife = c.halfLife;
        // The curve's own keys of value 0 at frames 0 and 19 stay in place; an impulse of 0 adds
        // nothing to the sum.
        for (auto [frame, amplitude] : c.impulses)
            shake.GetAmplitudeFunction()->AddPoint(true, false, frame, amplitude, true);
        VS_Matrix m;
        shake.getMatrixAtLocalFrame(m, c.frame);
        // The translation occupies elements 12, 13 and 14 of the matrix, for X, Y and Z.
        const int component = c.axis == FX_ShakeEffect::eX ? 12 : c.axis == FX_ShakeEffect::eY ? 13 : 14;
        EXPECT_NEAR(m.m[component], c.expected, 1e-3);
        for (int k : {12, 13, 14}) {
            if (k != component) {
                EXPECT_EQ(m.m[k], 0.0f) << k;
            }
        }
        // A call through the base class must reach the shake's own calculation with the frame
        // unchanged.
        VS_Matrix viaBase;
        static_cast<FX_Base&>(shake).getMatrix(viaBase, c.frame);
        EXPECT_EQ(viaBase, m);
    }
    FX_ShakeEffect shake;
    shake.AddKeyFrame(5);
    shake.AddKeyFrame(5);
    EXPECT_EQ(Keys(*shake.GetAmplitudeFunction()),
              (std::vector<std::pair<double, double>>{{0, 0.0}, {5, 1.0}, {19, 0.0}}));
}

// Compares with fixed bytes because a round trip alone would not notice a change made alike in
// Store and Load, which would still leave older stored data unreadable.
TEST(FX_Effects, stored_forms_match_their_golden_bytes)
{
    EXPECT_EQ(Stored(FX_ClipEffect()), Hex("F5 01"));
    // After the id 502 come flatten 1 and hide 0, then the x axis (1, 0), the y axis (1, 1) and
    // the origin (0, 0). The double 1.0 ends in F03F because the low byte comes first; 0000003F is
    // the float 0.5.
    EXPECT_EQ(Stored(FX_DropShadow()), Hex("F6 01 01 00 000000000000F03F 0000000000000000 000000000000F03F"
                                           "000000000000F03F 0000000000000000 0000000000000000 0000003F 00000000"));
    EXPECT_EQ(Stored(FX_DropShadow()).size(), 2u + FX_DropShadow::kStoredSize);

    // Blur: the type, then radius and angle as typed curves.
    FX_BlurEffect blur;
    blur.m_mode = FX_BlurEffect::eDirectional;
    // The mode takes four bytes, low byte first, so eDirectional is stored as 1.
    Bytes blurBytes = Hex("F7 01 01000000");
    for (const Bytes& curve : {Stored(*blur.GetRadiusFunction()), Stored(*blur.GetAngleFunction())})
        blurBytes.insert(blurBytes.end(), curve.begin(), curve.end());
    EXPECT_EQ(Stored(blur), blurBytes);

    // Shake: the axis, the half-life, the period, then the amplitude.
    FX_ShakeEffect shake;
    shake.m_axis = FX_ShakeEffect::eZ;
    shake.m_halfLife = 2.5;
    shake.m_period = -3.0;
    // The axis takes four bytes and holds 2; then come 2.5 and -3.0 as doubles. Half-life and
    // period have different values here, so their order in the store is pinned down.
    Bytes shakeBytes = Hex("F8 01 02000000 0000000000000440 00000000000008C0");
    const Bytes amplitude = Stored(*shake.GetAmplitudeFunction());
    shakeBytes.insert(shakeBytes.end(), amplitude.begin(), amplitude.end());
    EXPECT_EQ(Stored(shake), shakeBytes);
    std::unique_ptr<CPersistentObjBase> back = Loaded(shakeBytes);
    auto* read = dynamic_cast<FX_ShakeEffect*>(back.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->m_axis, FX_ShakeEffect::eZ);
    EXPECT_EQ(read->m_halfLife, 2.5);
    EXPECT_EQ(read->m_period, -3.0);

    // Colour transform: eight typed curves, then the flatten byte.
    FX_ColorTransform ct;
    ct.m_flatten = true;
    Bytes ctBytes = Hex("F4 01");
    for (CInterpolation* f : ct.GetFunctions()) {
        const Bytes curve = Stored(*f);
        ctBytes.insert(ctBytes.end(), curve.begin(), curve.end());
    }
    ctBytes.push_back(1);
    EXPECT_EQ(Stored(ct), ctBytes);
}

TEST(FX_Effects, a_foreign_object_in_a_curve_slot_keeps_the_default_curve)
{
    FX_BlurEffect blur;
    // The extra key makes this curve differ from every default. It is stored in the angle slot
    // further down, where finding it again proves that the reader stayed in step after the foreign
    // object.
    blur.GetRadiusFunction()->AddPoint(true, false, 7, 9.0, true);
    Bytes bytes = Hex("F7 01 00000000");
    const Bytes clip = Stored(FX_ClipEffect());
    bytes.insert(bytes.end(), clip.begin(), clip.end());
    const Bytes angle = Stored(*blur.GetRadiusFunction());
    bytes.insert(bytes.end(), angle.begin(), angle.end());
    std::unique_ptr<CPersistentObjBase> back = Loaded(bytes);
    auto* read = dynamic_cast<FX_BlurEffect*>(back.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(Keys(*read->GetRadiusFunction()), Keys(*FX_BlurEffect().GetRadiusFunction()));
    EXPECT_EQ(Keys(*read->GetAngleFunction()), Keys(*blur.GetRadiusFunction()));

    // A colour transform read from a store makes defaults only where the
    // stored object is foreign.
    FX_ColorTransform ct;
    ct.GetChannel(FX_ColorTransform::eBlueAddend)->AddPoint(true, false, 4, 30.0, true);
    Bytes ctBytes = Hex("F4 01");
    for (int c = 0; c < FX_ColorTransform::eChannelCount; ++c) {
        // The clip consists of its id alone, a complete object that the reader can load and then
        // discard. The channels after it must still come from their own bytes, which the key of 30
        // on the blue addend shows.
        const Bytes part = c == FX_ColorTransform::eGreenMultiplier ? clip : Stored(*ct.GetChannel(c));
        ctBytes.insert(ctBytes.end(), part.begin(), part.end());
    }
    ctBytes.push_back(0);
    std::unique_ptr<CPersistentObjBase> ctBack = Loaded(ctBytes);
    auto* readCt = dynamic_cast<FX_ColorTransform*>(ctBack.get());
    ASSERT_TRUE(readCt);
    for (int c = 0; c < FX_ColorTransform::eChannelCount; ++c) {
        ASSERT_TRUE(readCt->GetChannel(c)) << c;
        EXPECT_EQ(Keys(*readCt->GetChannel(c)), Keys(*(c == FX_ColorTransform::eGreenMultiplier
                                                           ? FX_ColorTransform().GetChannel(c)
                                                           : ct.GetChannel(c))))
            << c;
    }
}

TEST(FX_Effects, damaged_bodies_fail_the_load)
{
    // A drop shadow whose body is cut short, though the stream goes on with
    // something else.
    Bytes shortShadow = Hex("F6 01 01 00");
    appendLE(shortShadow, 0, 8);
    EXPECT_THROW(Loaded(shortShadow), DB_Exception);
    // A colour transform whose first curve is of an unknown kind.
    EXPECT_THROW(Loaded(Hex("F4 01 FF 7F 00 00")), DB_Exception);
    // The shake of the earlier form: an amplitude and a seed in place of its
    // axis, half-life, period and curve.
    Bytes oldShake = Hex("F8 01");
    // The old body has 12 bytes. Read in the current form, they are used up by the axis (4) and
    // the half-life (8), so the read of the period fails.
    appendLE(oldShake, 0x4034000000000000ull, 8);
    appendLE(oldShake, 12345, 4);
    EXPECT_THROW(Loaded(oldShake), DB_Exception);
}
