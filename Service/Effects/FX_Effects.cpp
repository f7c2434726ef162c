/*
 * Implements the colour transform, clip, drop shadow, blur and shake effects: their names, their
 * stored form and the values they give at a frame. The animated ones sample curves held in
 * unique_ptr slots, and their GetFunctions order decides which curve answers for key frames and
 * length. Store and Load of a class must handle the same fields in the same order, as the values
 * carry no tags here. The shake differs from the others in reading its curve's key points one by
 * one and summing what they contribute into a translation.
 */
#include "Service/Effects/FX_Effects.h"

#include "Service/Functions/CInterpolation.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/UtilitiesSrv/UT_Coordinate.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

// A stored colour transform brings its own curves.
template <>
CPersistentObjBase* CPersistentType<FX_ColorTransform>::CreateObject()
{
    // Avoids building eight default curves that the load would replace at once.
    return FX_ColorTransform::NewForLoad();
}

CVN_REGISTER_STORED_CLASS(FX_ColorTransform, "FX_ColorTransform", 500)
CVN_REGISTER_STORED_CLASS(FX_ClipEffect, "FX_ClipEffect", 501)
CVN_REGISTER_STORED_CLASS(FX_DropShadow, "FX_DropShadow", 502)
CVN_REGISTER_STORED_CLASS(FX_BlurEffect, "FX_BlurEffect", 503)
CVN_REGISTER_STORED_CLASS(FX_ShakeEffect, "FX_ShakeEffect", 504)


namespace {
UT_String EffectName(const char* name)
{
    // Translated on each call, so the name follows the translator installed at that moment.
    return UT_String(QCoreApplication::translate("QObject", name));
}
} // namespace

std::unique_ptr<CInterpolation> FX_ColorTransform::DefaultChannel(int channel)
{
    // Channels 0 to 3 multiply by 1 and channels 4 to 7 add 0, so a new transform leaves colours
    // unchanged.
    const double v = channel < eRedAddend ? 1.0 : 0.0;
    return NewFunction(v, v, v);
}

FX_ColorTransform::FX_ColorTransform()
{
    for (int c = 0; c < eChannelCount; ++c)
        m_channels[c] = DefaultChannel(c);
}

FX_ColorTransform::FX_ColorTransform(ForLoad) {}

FX_ColorTransform* FX_ColorTransform::NewForLoad()
{
    // All the channel slots are null until Load has run, so nothing that samples the curves may be
    // called before it.
    return new FX_ColorTransform(ForLoad{});
}

FX_ColorTransform::~FX_ColorTransform() = default;

UT_String FX_ColorTransform::GetEffectName() const
{
    return EffectName("Colour Transform");
}

std::vector<CInterpolation*> FX_ColorTransform::GetFunctions() const
{
    std::vector<CInterpolation*> functions;
    for (const auto& channel : m_channels)
        functions.push_back(channel.get());
    return functions;
}

CInterpolation* FX_ColorTransform::GetChannel(int channel) const
{
    return channel >= 0 && channel < eChannelCount ? m_channels[channel].get() : nullptr;
}

bool FX_ColorTransform::UpdateChannel(int channel, CFunctionBase* function)
{
    // The index is tested before Replace runs, so on false the function still belongs to the
    // caller.
    return channel >= 0 && channel < eChannelCount && Replace(m_channels[channel], function);
}

void FX_ColorTransform::GetColorTransform(float* mul, float* add, int frame) const
{
    int f = frame < 0 ? 0 : frame;
    // The red addend's length sets the limit for all eight curves. With 20 frames, a request for
    // frame 50 reads frame 19.
    const int duration = m_channels[eRedAddend]->GetDuration();
    if (duration < f)
        f = duration - 1;
    for (int c = 0; c < 4; ++c) {
        // Relies on the enum keeping both groups of four in red, green, blue, alpha order.
        mul[c] = static_cast<float>(m_channels[eRedMultiplier + c]->ValueAt(f));
        add[c] = static_cast<float>(m_channels[eRedAddend + c]->ValueAt(f));
    }
}

void FX_ColorTransform::Store(CPersistentStore& store) const
{
    for (const auto& channel : m_channels)
        StoreFunction(store, channel);
    // Load tests the same version, so an older file format neither gets nor expects the flag.
    if (store.GetFileVersion() >= kVersionFlatten)
        store << m_flatten;
}

void FX_ColorTransform::Load(CPersistentStore& store)
{
    for (int c = 0; c < eChannelCount; ++c) {
        LoadFunction(store, m_channels[c]);
        // LoadFunction leaves a slot alone when the stored object is no curve; only a slot that is
        // still null needs the default.
        if (!m_channels[c])
            m_channels[c] = DefaultChannel(c);
    }
    // Reset first, so loading an older file into an effect that had the flag set still ends with
    // false.
    m_flatten = false;
    if (store.GetFileVersion() >= kVersionFlatten)
        store >> m_flatten;
    // Curves read from the store did not pass through NewFunction, which sets this for new ones.
    for (auto& channel : m_channels)
        channel->SetNeverCreateConstantKeyFrame(true);
}

UT_String FX_ClipEffect::GetEffectName() const
{
    return EffectName("Clipping");
}

std::vector<UT_String> FX_ClipEffect::GetParamList() const
{
    return {EffectName("Mask")};
}

UT_String FX_DropShadow::GetEffectName() const
{
    return EffectName("Drop Shadow");
}

const VS_Matrix& FX_DropShadow::GetMatrix() const
{
    // Rebuilt on every call from the public fields, so the returned reference shows new values
    // after the next call. With the default axes the point (0, 10) lands on (10, 10).
    m_matrix.IdentityMatrix();
    m_matrix.m[0] = float(m_xAxis.x);
    m_matrix.m[1] = float(m_xAxis.y);
    m_matrix.m[4] = float(m_yAxis.x);
    m_matrix.m[5] = float(m_yAxis.y);
    m_matrix.m[12] = float(m_origin.x);
    m_matrix.m[13] = float(m_origin.y);
    return m_matrix;
}

void FX_DropShadow::GetColorTransform(float* mul, float* add, int) const
{
    // Zero multipliers discard the source colour and opacity, leaving only the addends.
    for (int c = 0; c < 4; ++c)
        mul[c] = 0.0f;
    add[0] = Red();
    add[1] = Green();
    add[2] = Blue();
    // Scaled to match the colour bytes: the default 0.5 gives 127.5.
    add[3] = m_alpha * 255.0f;
}

void FX_DropShadow::Store(CPersistentStore& store) const
{
    store << m_flatten << m_hideElements << m_xAxis.x << m_xAxis.y << m_yAxis.x << m_yAxis.y << m_origin.x
          << m_origin.y << m_alpha << m_colour;
}

void FX_DropShadow::Load(CPersistentStore& store)
{
    // Two one-byte flags, six 8-byte doubles and two 4-byte values make 58; a change to the stored
    // fields has to change kStoredSize too.
    store.CheckBytesLeft(kStoredSize);
    store >> m_flatten >> m_hideElements >> m_xAxis.x >> m_xAxis.y >> m_yAxis.x >> m_yAxis.y >> m_origin.x
        >> m_origin.y >> m_alpha >> m_colour;
}

FX_BlurEffect::FX_BlurEffect()
    : m_radius(NewFunction(0.0, 3.0, 0.0))
    , m_angle(NewFunction(0.0, 0.0, 0.0))
{}

FX_BlurEffect::~FX_BlurEffect() = default;

UT_String FX_BlurEffect::GetEffectName() const
{
    return EffectName("Blur");
}

std::vector<CInterpolation*> FX_BlurEffect::GetFunctions() const
{
    // The radius comes first, so its keys and duration stand for the whole effect.
    return {m_radius.get(), m_angle.get()};
}

float FX_BlurEffect::GetRadius(int frame) const
{
    return static_cast<float>(m_radius->ValueAt(frame));
}

float FX_BlurEffect::GetAngle(int frame) const
{
    return static_cast<float>(m_angle->ValueAt(frame));
}

void FX_BlurEffect::Store(CPersistentStore& store) const
{
    // Written as 32 bits whatever the size of int; Load reads it back through a variable of the
    // same type.
    store << std::int32_t(m_mode);
    StoreFunction(store, m_radius);
    StoreFunction(store, m_angle);
}

void FX_BlurEffect::Load(CPersistentStore& store)
{
    std::int32_t mode = 0;
    store >> mode;
    m_mode = mode;
    // The constructor has already filled both slots, so a stored object that is no curve leaves
    // the default in place.
    LoadFunction(store, m_radius);
    LoadFunction(store, m_angle);
}

FX_ShakeEffect::FX_ShakeEffect()
    : m_amplitude(NewFunction(0.0, 0.0, 0.0))
{}

FX_ShakeEffect::~FX_ShakeEffect() = default;

UT_String FX_ShakeEffect::GetEffectName() const
{
    return EffectName("Shake Effect");
}

std::vector<CInterpolation*> FX_ShakeEffect::GetFunctions() const
{
    return {m_amplitude.get()};
}

double FX_ShakeEffect::GetAmplitude(int frame) const
{
    return m_amplitude->ValueAt(frame);
}

void FX_ShakeEffect::AddKeyFrame(int frame)
{
    // Unlike the base class, this does not take the curve's current value: a key is an impulse,
    // and one of value 0 would move nothing.
    if (m_amplitude->GetKeyPointNumber(frame) < 0)
        m_amplitude->AddPoint(CFunctionBase::UseLinearSplinePreference(), false, frame, 1.0, true);
}

double FX_ShakeEffect::AxisScale(int axis)
{
    // One field of the axis, in world units.
    static const UT_Coordinate coordinate;
    // Converted once, on the first call, and reused for every later frame.
    static const double scales[3] = {
        [] {
            UT_Coordinate c(coordinate);
            c.SetValue(1.0, UT_Coordinate::eHorizontalFields);
            return c.GetValue(UT_Coordinate::eWorldUnits);
        }(),
        [] {
            UT_Coordinate c(coordinate);
            c.SetValue(1.0, UT_Coordinate::eVerticalFields);
            return c.GetValue(UT_Coordinate::eWorldUnits);
        }(),
        [] {
            UT_Coordinate c(coordinate);
            c.SetValue(1.0, UT_Coordinate::eDepthFields);
            return c.GetValue(UT_Coordinate::eWorldUnits);
        }(),
    };
    return scales[axis == eX ? 0 : axis == eY ? 1 : 2];
}

double FX_ShakeEffect::getImpulseComponentValueAt(double amplitude, double keyFrame, int frame) const
{
    if (amplitude == 0.0)
        return 0.0;
    const double t = frame - keyFrame;
    // An impulse acts only from its key until ten half-lives later, when about a thousandth
    // (1/1024) is left. The default half-life of 6 gives 60 frames.
    if (t < 0.0 || t > m_halfLife * 10.0)
        return 0.0;
    static const double ln2 = std::log(2.0);
    double decay = 0.0;
    // Halves every half-life: with 6, the factor is 0.5 at t = 6 and 0.25 at t = 12.
    if (m_halfLife > 0.0)
        decay = std::exp(-t * ln2 / m_halfLife);
    else
        decay = t == 0.0 ? 1.0 : 0.0;
    // The sign of the period is ignored, and a period of 0 gives no movement instead of a division
    // by zero.
    const double p = std::fabs(m_period);
    double oscillation = 0.0;
    if (p != 0.0) {
        // With a period of 4, frames 0 to 3 give sines of 0, 1, 0 and -1, so the key frame itself
        // does not move. With a period of 2 the cosine gives 1, -1, 1.
        const double x = 2.0 * t * M_PI / p;
        // Two frames or less would sample the sine at its zeros: the cosine.
        oscillation = p > 2.0 ? std::sin(x) : std::sin(x + M_PI / 2.0);
    }
    return amplitude * AxisScale(m_axis) * oscillation * decay;
}

void FX_ShakeEffect::getMatrixAtLocalFrame(VS_Matrix& m, int frame) const
{
    // Set before any return, so the caller gets a valid matrix even when nothing shakes.
    m.IdentityMatrix();
    if (frame < 0)
        return;
    double sum = 0.0;
    // The keys are in frame order: none after the frame counts, and none
    // ten half-lives before it.
    const double oldest = frame - m_halfLife * 10.0;
    // Uses the key values themselves, not the curve between them, so interpolation has no effect
    // on the movement.
    for (const auto& point : m_amplitude->GetPointList()) {
        const double key = point->GetFrame();
        if (key > frame)
            break;
        const double value = point->GetValue();
        if (value != 0.0 && key >= oldest)
            sum += getImpulseComponentValueAt(value, key, frame);
    }
    if (sum == 0.0)
        return;
    const auto v = static_cast<float>(sum);
    // An amplitude of 2 keyed at frame 0 gives, at frame 1 with the defaults, 2 × 1 × 0.89, or
    // about 1.78 times the X axis scale.
    m.Translate(m_axis == eX ? v : 0.0f, m_axis == eY ? v : 0.0f, m_axis != eX && m_axis != eY ? v : 0.0f);
}

void FX_ShakeEffect::Store(CPersistentStore& store) const
{
    store << m_axis << m_halfLife << m_period;
    StoreFunction(store, m_amplitude);
}

void FX_ShakeEffect::Load(CPersistentStore& store)
{
    // The amplitude has to be read after these three, as Store writes it last.
    store >> m_axis >> m_halfLife >> m_period;
    LoadFunction(store, m_amplitude);
}
