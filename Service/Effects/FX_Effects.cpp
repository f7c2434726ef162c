#include "Service/Effects/FX_Effects.h"

#include "Service/Functions/CInterpolation.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"

#include <algorithm>
#include <cmath>

CVN_REGISTER_STORED_CLASS(FX_ColorTransform, "FX_ColorTransform", 500)
CVN_REGISTER_STORED_CLASS(FX_ClipEffect, "FX_ClipEffect", 501)
CVN_REGISTER_STORED_CLASS(FX_DropShadow, "FX_DropShadow", 502)
CVN_REGISTER_STORED_CLASS(FX_BlurEffect, "FX_BlurEffect", 503)
CVN_REGISTER_STORED_CLASS(FX_ShakeEffect, "FX_ShakeEffect", 504)
CVN_REGISTER_STORED_CLASS(FX_WeatherEffect, "FX_WeatherEffect", 505)


void FX_Base::getMatrix(VS_Matrix& m, int) const
{
    m.IdentityMatrix();
}

bool FX_Base::IsKeyFrame(int frame) const
{
    return IsEffectDynamic() && (frame == 0 || frame == m_duration - 1);
}

void FX_Base::Load(CPersistentStore&) {}
void FX_Base::Store(CPersistentStore&) const {}

FX_ColorTransform::FX_ColorTransform()
{
    for (int c = 0; c < eChannelCount; ++c)
        m_channels[c] = NewFunction(c < eRedAddend ? 1.0 : 0.0);
}

FX_ColorTransform::~FX_ColorTransform() = default;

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
    return channel >= 0 && channel < eChannelCount && Replace(m_channels[channel], function);
}

FX_ParamList FX_ColorTransform::GetParamList() const
{
    return {{UT_String("Red"), float(m_channels[eRedMultiplier]->ValueAt(0))},
            {UT_String("Green"), float(m_channels[eGreenMultiplier]->ValueAt(0))},
            {UT_String("Blue"), float(m_channels[eBlueMultiplier]->ValueAt(0))},
            {UT_String("Alpha"), float(m_channels[eAlphaMultiplier]->ValueAt(0))}};
}

void FX_ColorTransform::GetColorTransform(float* mul, float* add, int frame) const
{
    int f = frame < 0 ? 0 : frame;
    const int duration = m_channels[eRedAddend]->GetDuration();
    if (duration < f)
        f = duration - 1;
    for (int c = 0; c < 4; ++c) {
        mul[c] = static_cast<float>(m_channels[eRedMultiplier + c]->ValueAt(f));
        add[c] = static_cast<float>(m_channels[eRedAddend + c]->ValueAt(f));
    }
}

void FX_ColorTransform::Store(CPersistentStore& store) const
{
    for (const auto& channel : m_channels)
        StoreFunction(store, channel);
    if (store.GetFileVersion() >= kVersionFlatten)
        store << m_flatten;
}

void FX_ColorTransform::Load(CPersistentStore& store)
{
    for (auto& channel : m_channels)
        LoadFunction(store, channel);
    m_flatten = false;
    if (store.GetFileVersion() >= kVersionFlatten)
        store >> m_flatten;
    for (auto& channel : m_channels)
        channel->SetNeverCreateConstantKeyFrame(true);
}

void FX_ClipEffect::Store(CPersistentStore& store) const
{
    store << m_inverted;
}

void FX_ClipEffect::Load(CPersistentStore& store)
{
    store >> m_inverted;
}

FX_ParamList FX_DropShadow::GetParamList() const
{
    return {{UT_String("Alpha"), m_alpha},
            {UT_String("Offset X"), float(m_origin.x)},
            {UT_String("Offset Y"), float(m_origin.y)}};
}

VS_Matrix FX_DropShadow::GetMatrix() const
{
    VS_Matrix m;
    m.m[0] = float(m_xAxis.x);
    m.m[1] = float(m_xAxis.y);
    m.m[4] = float(m_yAxis.x);
    m.m[5] = float(m_yAxis.y);
    m.m[12] = float(m_origin.x);
    m.m[13] = float(m_origin.y);
    return m;
}

void FX_DropShadow::GetColorTransform(float* mul, float* add, int) const
{
    // The shadow keeps the shape's coverage and takes the shadow colour.
    for (int c = 0; c < 3; ++c) {
        mul[c] = 0.0f;
        add[c] = static_cast<float>(m_colour[c]) / 255.0f;
    }
    mul[3] = m_alpha * static_cast<float>(m_colour[3]) / 255.0f;
    add[3] = 0.0f;
}

void FX_DropShadow::Store(CPersistentStore& store) const
{
    store << m_enabled << m_shadowOnly << m_xAxis.x << m_xAxis.y << m_yAxis.x << m_yAxis.y << m_origin.x
          << m_origin.y << m_alpha;
    const std::uint32_t colour = std::uint32_t(m_colour[0]) | std::uint32_t(m_colour[1]) << 8
                                 | std::uint32_t(m_colour[2]) << 16;
    store << colour;
}

void FX_DropShadow::Load(CPersistentStore& store)
{
    std::uint32_t colour = 0;
    store >> m_enabled >> m_shadowOnly >> m_xAxis.x >> m_xAxis.y >> m_yAxis.x >> m_yAxis.y >> m_origin.x
        >> m_origin.y >> m_alpha >> colour;
    m_colour[0] = std::uint8_t(colour & 0xFF);
    m_colour[1] = std::uint8_t(colour >> 8 & 0xFF);
    m_colour[2] = std::uint8_t(colour >> 16 & 0xFF);
    // The stored colour has no opacity of its own; the alpha is the shadow's.
    m_colour[3] = 255;
}

FX_BlurEffect::FX_BlurEffect()
    : m_radius(NewFunction(4.0))
    , m_angle(NewFunction(0.0))
{}

FX_BlurEffect::~FX_BlurEffect() = default;

std::vector<CInterpolation*> FX_BlurEffect::GetFunctions() const
{
    return {m_radius.get(), m_angle.get()};
}

FX_ParamList FX_BlurEffect::GetParamList() const
{
    return {{UT_String("Radius"), GetRadius(0)}, {UT_String("Angle"), GetAngle(0)}};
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
    store << std::int32_t(m_mode);
    StoreFunction(store, m_radius);
    StoreFunction(store, m_angle);
}

void FX_BlurEffect::Load(CPersistentStore& store)
{
    std::int32_t mode = 0;
    store >> mode;
    m_mode = mode;
    LoadFunction(store, m_radius);
    LoadFunction(store, m_angle);
}

FX_ShakeEffect::FX_ShakeEffect()
    : m_amplitude(NewFunction(20.0))
{}

FX_ShakeEffect::~FX_ShakeEffect() = default;

std::vector<CInterpolation*> FX_ShakeEffect::GetFunctions() const
{
    return {m_amplitude.get()};
}

double FX_ShakeEffect::GetAmplitude(int frame) const
{
    return m_amplitude->ValueAt(frame);
}

FX_ParamList FX_ShakeEffect::GetParamList() const
{
    return {{UT_String("Amplitude"), static_cast<float>(GetAmplitude(0))}};
}

void FX_ShakeEffect::getMatrixAtLocalFrame(VS_Matrix& m, int frame) const
{
    // A small hash of the frame: the same frame always shakes the same way.
    auto unit = [&](std::uint32_t salt) {
        std::uint32_t h = 2654435761u ^ (static_cast<std::uint32_t>(frame) + salt) * 2246822519u;
        h ^= h >> 15;
        h *= 3266489917u;
        h ^= h >> 13;
        return static_cast<float>(h % 20001u) / 10000.0f - 1.0f;
    };
    const auto amplitude = static_cast<float>(GetAmplitude(frame));
    m.IdentityMatrix();
    m.TranslateMatrix(unit(0) * amplitude, unit(7919) * amplitude, 0.0f);
}

void FX_ShakeEffect::Store(CPersistentStore& store) const
{
    store << m_axis << m_halfLife << m_period;
    StoreFunction(store, m_amplitude);
}

void FX_ShakeEffect::Load(CPersistentStore& store)
{
    store >> m_axis >> m_halfLife >> m_period;
    LoadFunction(store, m_amplitude);
}

FX_ParamList FX_WeatherEffect::GetParamList() const
{
    return {{UT_String("Particles"), static_cast<float>(m_particlesPerFrame)},
            {UT_String("Life"), static_cast<float>(m_particleLife)}};
}

void FX_WeatherEffect::Store(CPersistentStore& store) const
{
    store << m_particlesPerFrame << m_particleLife;
}

void FX_WeatherEffect::Load(CPersistentStore& store)
{
    store >> m_particlesPerFrame >> m_particleLife;
}

namespace {

// First emission frame whose particles still live at the local frame, and
// the number of emission frames alive.
void AliveEmissions(FX_WeatherEffect const& weather, int localFrame, int& first, int& count)
{
    int const life = std::max(weather.m_particleLife, 1);
    int const last = std::min(localFrame, weather.m_duration - 1);
    first = std::max(0, localFrame - life + 1);
    count = (localFrame < 0 || last < first) ? 0 : last - first + 1;
}

// A repeatable value in [0, 1) for a particle.
float Scatter(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

} // namespace

int FX_WeatherEffect::getNumParticlesForFrame(CDopeSheetObj*, int localFrame, AS_DrawingLevelObj*, int) const
{
    int first = 0, count = 0;
    AliveEmissions(*this, localFrame, first, count);
    return count * std::max(m_particlesPerFrame, 0);
}

bool FX_WeatherEffect::getParticleInfoForFrame(CDopeSheetObj* scene, int localFrame, VS_Matrix const&, int i,
                                               VS_Matrix& out, int& order, double& alpha,
                                               AS_DrawingLevelObj* particleLevel, int startFrame) const
{
    if (i < 0 || i >= getNumParticlesForFrame(scene, localFrame, particleLevel, startFrame))
        return false;
    int first = 0, count = 0;
    AliveEmissions(*this, localFrame, first, count);
    int const perFrame = std::max(m_particlesPerFrame, 1);
    int const emitted = first + i / perFrame;
    int const age = localFrame - emitted;
    int const life = std::max(m_particleLife, 1);
    float const x = (Scatter(std::uint32_t(emitted), std::uint32_t(i % perFrame)) * 2.0f - 1.0f) * kHalfArea;
    float const y = kHalfArea - 2.0f * kHalfArea * static_cast<float>(age) / static_cast<float>(life);
    float const z = Scatter(std::uint32_t(i % perFrame), std::uint32_t(emitted) + 7u) * 100.0f;
    out.IdentityMatrix();
    out.Translate(x, y, z);
    order = i;
    alpha = 1.0 - double(age) / double(life);
    return true;
}

bool FX_WeatherEffect::getBackgroundInfoForFrame(int, VS_Matrix const& state, VS_Matrix& out, int& order,
                                                 double& alpha) const
{
    if (!m_background)
        return false;
    out = state;
    order = -1;
    alpha = 1.0;
    return true;
}

void FX_WeatherEffect::getBoxForFrame(int, VS_Vector& min, VS_Vector& max) const
{
    min = VS_Vector(-kHalfArea, -kHalfArea, 0.0f);
    max = VS_Vector(kHalfArea, kHalfArea, 100.0f);
}
