#include "Service/Effects/FX_Effects.h"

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

namespace {
// Where a local frame sits between the first (0) and last (1) value.
float Phase(int frame, int duration)
{
    if (duration <= 1)
        return 0.0f;
    return static_cast<float>(std::clamp(frame, 0, duration - 1)) / static_cast<float>(duration - 1);
}

float Between(const float (&v)[2], float t)
{
    return v[0] + (v[1] - v[0]) * t;
}
} // namespace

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
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 4; ++c) {
            m_mul[k][c] = 1.0f;
            m_add[k][c] = 0.0f;
        }
}

FX_ParamList FX_ColorTransform::GetParamList() const
{
    return {{UT_String("Red"), m_mul[0][0]}, {UT_String("Green"), m_mul[0][1]},
            {UT_String("Blue"), m_mul[0][2]}, {UT_String("Alpha"), m_mul[0][3]}};
}

void FX_ColorTransform::GetColorTransform(float* mul, float* add, int frame) const
{
    const float t = Phase(frame, m_duration);
    for (int c = 0; c < 4; ++c) {
        mul[c] = m_mul[0][c] + (m_mul[1][c] - m_mul[0][c]) * t;
        add[c] = m_add[0][c] + (m_add[1][c] - m_add[0][c]) * t;
    }
}

void FX_ColorTransform::Store(CPersistentStore& store) const
{
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 4; ++c)
            store << m_mul[k][c] << m_add[k][c];
    store << m_flatten;
}

void FX_ColorTransform::Load(CPersistentStore& store)
{
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 4; ++c)
            store >> m_mul[k][c] >> m_add[k][c];
    store >> m_flatten;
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
    return {{UT_String("Alpha"), m_alpha}, {UT_String("Offset X"), m_offsetX}, {UT_String("Offset Y"), m_offsetY}};
}

VS_Matrix FX_DropShadow::GetMatrix() const
{
    VS_Matrix m;
    m.TranslateMatrix(m_offsetX, m_offsetY, 0.0f);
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
    store << m_enabled << m_shadowOnly << m_alpha;
    for (std::uint8_t c : m_colour)
        store << c;
    store << m_offsetX << m_offsetY;
}

void FX_DropShadow::Load(CPersistentStore& store)
{
    store >> m_enabled >> m_shadowOnly >> m_alpha;
    for (std::uint8_t& c : m_colour)
        store >> c;
    store >> m_offsetX >> m_offsetY;
}

FX_ParamList FX_BlurEffect::GetParamList() const
{
    return {{UT_String("Radius"), m_radius[0]}, {UT_String("Angle"), m_angle[0]}};
}

float FX_BlurEffect::GetRadius(int frame) const
{
    return Between(m_radius, Phase(frame, m_duration));
}

float FX_BlurEffect::GetAngle(int frame) const
{
    return Between(m_angle, Phase(frame, m_duration));
}

void FX_BlurEffect::Store(CPersistentStore& store) const
{
    store << m_radius[0] << m_radius[1] << m_angle[0] << m_angle[1] << m_mode;
}

void FX_BlurEffect::Load(CPersistentStore& store)
{
    store >> m_radius[0] >> m_radius[1] >> m_angle[0] >> m_angle[1] >> m_mode;
}

FX_ParamList FX_ShakeEffect::GetParamList() const
{
    return {{UT_String("Amplitude"), m_amplitude}};
}

void FX_ShakeEffect::getMatrixAtLocalFrame(VS_Matrix& m, int frame) const
{
    // A small hash of seed and frame: the same frame always shakes the same way.
    auto unit = [&](std::uint32_t salt) {
        std::uint32_t h = m_seed * 2654435761u ^ (static_cast<std::uint32_t>(frame) + salt) * 2246822519u;
        h ^= h >> 15;
        h *= 3266489917u;
        h ^= h >> 13;
        return static_cast<float>(h % 20001u) / 10000.0f - 1.0f;
    };
    m.IdentityMatrix();
    m.TranslateMatrix(unit(0) * m_amplitude, unit(7919) * m_amplitude, 0.0f);
}

void FX_ShakeEffect::Store(CPersistentStore& store) const
{
    store << m_amplitude << m_seed;
}

void FX_ShakeEffect::Load(CPersistentStore& store)
{
    store >> m_amplitude >> m_seed;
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
