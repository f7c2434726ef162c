#include "Service/Effects/Particles/FX_ParticleScripts_p.h"

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/PAPI_Particles.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

using PAPI::pVec;

namespace {

long g_stepsRun = 0;

void ScriptBirthCallback(PAPI::Particle_t& particle, void* data)
{
    auto* record = static_cast<WeatherData*>(data);
    particle.data = record->birthCounter++;
}

PAPI::ParticleContext_t& Ctx(WeatherData& r)
{
    return *r.context;
}

float Rx(const WeatherData& r)
{
    return std::fabs(r.regionSize.x);
}
float Ry(const WeatherData& r)
{
    return std::fabs(r.regionSize.y);
}
float Rz(const WeatherData& r)
{
    return std::fabs(r.regionSize.z);
}

void SpeedRange(const AnimatableData& a, double& lo, double& hi)
{
    lo = std::min(std::fabs(a.minSpeed), std::fabs(a.maxSpeed));
    hi = std::max(std::fabs(a.minSpeed), std::fabs(a.maxSpeed));
}

pVec V(double x, double y, double z)
{
    return pVec(float(x), float(y), float(z));
}

PAPI::PDPlane FloorPlane(const WeatherData& r)
{
    return PAPI::PDPlane(V(0, r.floorHeight, 0), pVec(0, -1, 0));
}

void EmitIfPositive(WeatherData& r, const AnimatableData& a, const PAPI::pDomain& domain)
{
    if (a.intensity > 0)
        Ctx(r).Source(float(a.intensity), domain);
}

void SetBox(VS_Vector& min, VS_Vector& max, double x0, double y0, double z0, double x1, double y1, double z1)
{
    min = VS_Vector(float(std::min(x0, x1)), float(std::min(y0, y1)), float(std::min(z0, z1)));
    max = VS_Vector(float(std::max(x0, x1)), float(std::max(y0, y1)), float(std::max(z0, z1)));
}

void FloorBox(const WeatherData& r, VS_Vector& min, VS_Vector& max)
{
    SetBox(min, max, -Rx(r) / 2.0, r.floorHeight, -Rz(r) / 2.0, Rx(r) / 2.0, r.floorHeight + Ry(r), Rz(r) / 2.0);
}

void CentredBox(const WeatherData& r, VS_Vector& min, VS_Vector& max)
{
    SetBox(min, max, -Rx(r) / 2.0, -Ry(r) / 2.0, -Rz(r) / 2.0, Rx(r) / 2.0, Ry(r) / 2.0, Rz(r) / 2.0);
}

void FloorCentredBox(const WeatherData& r, VS_Vector& min, VS_Vector& max)
{
    SetBox(min, max, -Rx(r) / 2.0, r.floorHeight - Ry(r), -Rz(r) / 2.0, Rx(r) / 2.0, r.floorHeight + Ry(r),
           Rz(r) / 2.0);
}

bool InRange(const std::vector<ParticleInfo>& particles, int i)
{
    return i >= 0 && std::size_t(i) < particles.size();
}

bool PlainPlacement(const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement, int& spriteIndex,
                    double scale)
{
    if (!InRange(particles, i))
        return false;
    const ParticleInfo& p = particles[std::size_t(i)];
    placement.IdentityMatrix();
    if (scale != 1.0)
        placement.Scale(float(scale));
    placement.Translate(float(p.position[0]), float(p.position[1]), float(p.position[2]));
    spriteIndex = i;
    return true;
}

bool VelocityAlignedPlacement(const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                              int& spriteIndex, double scale)
{
    if (!InRange(particles, i))
        return false;
    const ParticleInfo& p = particles[std::size_t(i)];
    placement.IdentityMatrix();
    if (scale != 1.0)
        placement.Scale(float(scale));
    if (p.velocity[0] != 0.0 || p.velocity[1] != 0.0)
        placement.RotateZ(float(-(std::atan2(p.velocity[1], p.velocity[0]) + M_PI / 2.0)));
    placement.Translate(float(p.position[0]), float(p.position[1]), float(p.position[2]));
    spriteIndex = i;
    return true;
}

// Falls: rain and the scripts built on its step.
class RainScript : public ParticleScript
{
public:
    void performStep(WeatherData& r, int frame) override
    {
        AnimatableData a;
        r.getAnimatedValue(a, frame);
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        initVelocity(a, r, frame);
        EmitIfPositive(r, a,
                       PAPI::PDRectangle(V(-Rx(r) / 2.0, 0.99 * Ry(r), -Rz(r) / 2.0), V(Rx(r), 0, 0),
                                         V(0, 0, Rz(r))));
        targetVelocity(a, r, frame);
        Ctx(r).SpeedLimit(0.0f, float(hi));
        applyGravity(r);
        bounceStep(a, r, frame);
        Ctx(r).Sink(false, PAPI::PDBox(V(-Rx(r) / 2.0, r.floorHeight, -Rz(r) / 2.0), V(Rx(r) / 2.0, Ry(r), Rz(r) / 2.0)));
        Ctx(r).Move(true, false);
    }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override { FloorBox(r, min, max); }
    bool getParticleInfo(const WeatherData&, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double scale, double&, int) override
    {
        return VelocityAlignedPlacement(particles, i, placement, spriteIndex, scale);
    }

    virtual void applyGravity(WeatherData& r) { Ctx(r).Gravity(pVec(0.0f, -0.01f, 0.0f)); }
    virtual void initVelocity(AnimatableData& a, WeatherData& r, int)
    {
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        double dx = 0, dy = 0;
        FallDirection(a, dx, dy);
        Ctx(r).Velocity(PAPI::PDLine(V(dx * lo, dy * lo, 0), V(dx * hi, dy * hi, 0)));
    }
    virtual void targetVelocity(AnimatableData& a, WeatherData& r, int)
    {
        double dx = 0, dy = 0;
        FallDirection(a, dx, dy);
        Ctx(r).TargetVelocity(V(dx, dy, 0), 0.1f);
    }
    virtual void bounceStep(AnimatableData&, WeatherData&, int) const {}

protected:
    // The wind's direction in x and y, never upward, of length 1.
    static void FallDirection(const AnimatableData& a, double& dx, double& dy)
    {
        dx = a.windDirection.x;
        dy = a.windDirection.y;
        if (dx == 0.0 && dy == 0.0)
            dy = -1.0;
        else if (dy > 0.0)
            dy = -dy;
        Normalise(dx, dy);
    }
    static void Normalise(double& dx, double& dy)
    {
        const double len = std::sqrt(dx * dx + dy * dy);
        if (len != 0.0) {
            dx /= len;
            dy /= len;
        }
    }
};

class SnowScript : public RainScript
{
public:
    void bounceStep(AnimatableData&, WeatherData& r, int) const override
    {
        Ctx(r).Bounce(1.0f, 0.0f, 0.0f, FloorPlane(r));
    }
};

class HailScript : public SnowScript
{
public:
    void applyGravity(WeatherData& r) override { Ctx(r).Damping(pVec(0.99f, 0.99f, 0.99f), 0.0f, 1.0e16f); }
    void bounceStep(AnimatableData& a, WeatherData& r, int) const override
    {
        Ctx(r).Bounce(0.8f, float(a.bouncyness), 0.0f, FloorPlane(r));
    }
};

class FountainScript : public HailScript
{
public:
    void performStep(WeatherData& r, int frame) override
    {
        AnimatableData a;
        r.getAnimatedValue(a, frame);
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        initVelocity(a, r, frame);
        EmitIfPositive(r, a, PAPI::PDSphere(V(0, r.floorHeight + 0.01 * Ry(r), 0), 0.5f, 0.0f));
        targetVelocity(a, r, frame);
        Ctx(r).SpeedLimit(float(lo), float(hi));
        Ctx(r).Gravity(pVec(0.0f, -0.1f, 0.0f));
        bounceStep(a, r, frame);
        Ctx(r).Sink(false, PAPI::PDBox(V(-Rx(r) / 2.0, r.floorHeight, -Rz(r) / 2.0), V(Rx(r) / 2.0, Ry(r), Rz(r) / 2.0)));
        Ctx(r).Move(true, false);
    }
    void initVelocity(AnimatableData& a, WeatherData& r, int) override
    {
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        const double h = std::max(0.1, hi);
        Ctx(r).Velocity(PAPI::PDCone(V(0, lo, 0), V(0, h, 0), float(0.25 * h), 0.0f));
    }
    void targetVelocity(AnimatableData&, WeatherData&, int) override {}
    void bounceStep(AnimatableData& a, WeatherData& r, int) const override
    {
        Ctx(r).Bounce(0.1f, float(a.bouncyness), 0.0f, FloorPlane(r));
    }
};

class MeteorRain : public RainScript
{
public:
    void applyGravity(WeatherData& r) override { Ctx(r).Gravity(V(0, -0.04 * frameRateFactor(), 0)); }
    GR_DrawingObj* getSpriteDrawing(const WeatherData&, std::vector<ParticleInfo>& particles, int count, int i,
                                    AS_DrawingLevelObj* level, std::vector<GR_VectorDrawingObj*>* sprites,
                                    int levelStart, int blockStart) override
    {
        if (count <= 0 || !InRange(particles, i))
            return nullptr;
        const ParticleInfo& p = particles[std::size_t(i)];
        const float k = float(frameRateFactor());
        int v = int(k * p.age / 5.0f + float(p.data / 3)) % count;
        if (v < 0)
            v += count;
        return spriteAt(v, level, sprites, levelStart, blockStart);
    }
};

class GlitterScript : public RainScript
{
public:
    void applyGravity(WeatherData& r) override { Ctx(r).Gravity(V(0, -0.01 * frameRateFactor(), 0)); }
    GR_DrawingObj* getSpriteDrawing(const WeatherData&, std::vector<ParticleInfo>& particles, int count, int i,
                                    AS_DrawingLevelObj* level, std::vector<GR_VectorDrawingObj*>* sprites,
                                    int levelStart, int blockStart) override
    {
        if (count <= 0 || !InRange(particles, i))
            return nullptr;
        const ParticleInfo& p = particles[std::size_t(i)];
        int v = (int(p.age) % 2 + 2 * p.data) % count;
        if (v < 0)
            v += count;
        return spriteAt(v, level, sprites, levelStart, blockStart);
    }
};

class SmokeScript : public RainScript
{
public:
    void performStep(WeatherData& r, int frame) override
    {
        AnimatableData a;
        r.getAnimatedValue(a, frame);
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        initVelocity(a, r, frame);
        EmitIfPositive(r, a,
                       PAPI::PDRectangle(V(0, r.floorHeight + 0.01 * Ry(r), 0), V(Rx(r) / 2.0, 0, 0),
                                         V(0, 0, Rz(r) / 2.0)));
        Ctx(r).SpeedLimit(0.0f, float(hi));
        applyGravity(r);
        if (r.maxAge > 0)
            Ctx(r).KillOld(float(r.maxAge), false);
        Ctx(r).Sink(false, PAPI::PDBox(V(-Rx(r) / 2.0, r.floorHeight, -Rz(r) / 2.0),
                                       V(Rx(r) / 2.0, r.floorHeight + Ry(r), Rz(r) / 2.0)));
        Ctx(r).Move(true, false);
    }
    void applyGravity(WeatherData& r) override { Ctx(r).Gravity(V(0, 0.005 * frameRateFactor(), 0)); }
    void initVelocity(AnimatableData& a, WeatherData& r, int) override
    {
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        double dx = a.windDirection.x, dy = a.windDirection.y;
        if (dx == 0.0 && dy == 0.0)
            dy = 1.0;
        else if (dy < 0.0)
            dy = -dy;
        Normalise(dx, dy);
        Ctx(r).Velocity(PAPI::PDLine(V(dx * lo, dy * lo, 0), V(dx * hi, dy * hi, 0)));
    }
};

class BubbleScript : public ParticleScript
{
public:
    void performStep(WeatherData& r, int frame) override
    {
        AnimatableData a;
        r.getAnimatedValue(a, frame);
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        initVelocity(a, r, frame);
        EmitIfPositive(r, a,
                       PAPI::PDRectangle(V(-Rx(r) / 2.0, r.floorHeight + 0.01 * Ry(r), -Rz(r) / 2.0), V(Rx(r), 0, 0),
                                         V(0, 0, Rz(r))));
        targetVelocity(a, r, frame);
        Ctx(r).SpeedLimit(0.0f, float(hi));
        applyGravity(r);
        Ctx(r).Sink(false, PAPI::PDBox(V(-Rx(r) / 2.0, r.floorHeight, -Rz(r) / 2.0),
                                       V(Rx(r) / 2.0, r.floorHeight + Ry(r), Rz(r) / 2.0)));
        Ctx(r).Move(true, false);
    }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override { FloorBox(r, min, max); }
    bool getParticleInfo(const WeatherData&, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double scale, double&, int) override
    {
        return VelocityAlignedPlacement(particles, i, placement, spriteIndex, scale);
    }
    virtual void applyGravity(WeatherData& r) { Ctx(r).Gravity(pVec(0.0f, 0.01f, 0.0f)); }
    virtual void initVelocity(AnimatableData& a, WeatherData& r, int)
    {
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        double dx = a.windDirection.x, dy = a.windDirection.y;
        if (dx == 0.0 && dy == 0.0)
            dy = 1.0;
        dy = std::fabs(dy);
        Unit(dx, dy);
        Ctx(r).Velocity(PAPI::PDLine(V(dx * lo, dy * lo, 0), V(dx * hi, dy * hi, 0)));
    }
    virtual void targetVelocity(AnimatableData& a, WeatherData& r, int)
    {
        double dx = a.windDirection.x, dy = a.windDirection.y;
        if (dx == 0.0 && dy == 0.0)
            dy = 1.0;
        Unit(dx, dy);
        Ctx(r).TargetVelocity(V(dx, dy, 0), 0.1f);
    }

private:
    static void Unit(double& dx, double& dy)
    {
        const double len = std::sqrt(dx * dx + dy * dy);
        if (len != 0.0) {
            dx /= len;
            dy /= len;
        }
    }
};

// A fixed population of slowly drifting sprites.
class FogScript : public ParticleScript
{
public:
    void performStep(WeatherData& r, int frame) override
    {
        AnimatableData a;
        r.getAnimatedValue(a, frame);
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        const unsigned n = unsigned(std::max(0, maxNumberOfParticles(r)));
        PAPI::ParticleContext_t& c = Ctx(r);
        const PAPI::PDBox box(V(-Rx(r) / 20.0, -Ry(r) / 20.0, -Rz(r) / 20.0), V(Rx(r) / 20.0, Ry(r) / 20.0, Rz(r) / 20.0));
        while (c.GetGroupCount() < n) {
            c.Velocity(PAPI::PDDisc(pVec(0, 0, 0), pVec(0, 0, 1), float(hi), float(lo)));
            if (r.maxAge > 0)
                c.StartingAge(0.0f, float(r.maxAge * 0.5));
            const unsigned before = c.GetGroupCount();
            c.Source(1.0f, box);
            // A group that takes no more ends the refill.
            if (c.GetGroupCount() == before)
                break;
        }
        c.Move(true, false);
    }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override { CentredBox(r, min, max); }
    bool getParticleInfo(const WeatherData&, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double scale, double&, int) override
    {
        return PlainPlacement(particles, i, placement, spriteIndex, scale);
    }
    int maxNumberOfParticles(const WeatherData& r) const override
    {
        return std::min(ParticleScript::maxNumberOfParticles(r), 50);
    }
};

// Clouds enter at the upwind side and drift across.
class CloudScript : public ParticleScript
{
public:
    void performStep(WeatherData& r, int frame) override
    {
        AnimatableData a;
        r.getAnimatedValue(a, frame);
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        PAPI::ParticleContext_t& c = Ctx(r);
        c.Sink(false, PAPI::PDBox(V(-Rx(r) / 2.0, r.floorHeight, -Rz(r) / 2.0),
                                  V(Rx(r) / 2.0, r.floorHeight + Ry(r), Rz(r) / 2.0)));
        const double s = a.windDirection.x > 0.0f ? 1.0 : -1.0;
        c.Velocity(PAPI::PDLine(V(s * lo, 0, 0), V(s * hi, 0, 0)));
        const double x = s > 0 ? -Rx(r) / 2.0 + Rx(r) / 100.0 : Rx(r) / 2.0 - Rx(r) / 100.0;
        EmitIfPositive(r, a,
                       PAPI::PDRectangle(V(x, r.floorHeight + Ry(r) / 100.0, -Rz(r) / 2.0 + Rz(r) / 100.0),
                                         V(0, 0.98 * Ry(r), 0), V(0, 0, 0.98 * Rz(r))));
        c.Move(true, false);
    }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override { CentredBox(r, min, max); }
    bool getParticleInfo(const WeatherData&, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double scale, double&, int) override
    {
        return PlainPlacement(particles, i, placement, spriteIndex, scale);
    }
    int maxNumberOfParticles(const WeatherData& r) const override
    {
        return std::min(ParticleScript::maxNumberOfParticles(r), 50);
    }
};

// Splashes appear in place and play their sprites once.
class SplashScript : public ParticleScript
{
public:
    void performStep(WeatherData& r, int frame) override
    {
        AnimatableData a;
        r.getAnimatedValue(a, frame);
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        PAPI::ParticleContext_t& c = Ctx(r);
        if (r.maxAge > 0)
            c.KillOld(float(r.maxAge), false);
        c.Velocity(PAPI::PDLine(V(lo, 0, 0), V(hi, 0, 0)));
        r.birthCounter = 0;
        const float z = -Rz(r) / 2.0f;
        EmitIfPositive(r, a, PAPI::PDRectangle(V(-Rx(r) / 2.0, r.floorHeight, z), V(Rx(r), 0, 0), V(0, Ry(r), 0)));
        c.Move(false, false);
    }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override { FloorCentredBox(r, min, max); }
    bool getParticleInfo(const WeatherData&, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double scale, double&, int) override
    {
        return PlainPlacement(particles, i, placement, spriteIndex, scale);
    }
    GR_DrawingObj* getSpriteDrawing(const WeatherData&, std::vector<ParticleInfo>& particles, int count, int i,
                                    AS_DrawingLevelObj* level, std::vector<GR_VectorDrawingObj*>* sprites,
                                    int levelStart, int blockStart) override
    {
        if (count <= 0 || !InRange(particles, i))
            return nullptr;
        const ParticleInfo& p = particles[std::size_t(i)];
        const float k = float(frameRateFactor());
        int v = int(k * p.age / 10.0f + float(p.data));
        v = std::max(0, std::min(v, count - 1));
        return spriteAt(v, level, sprites, levelStart, blockStart);
    }
};

// The simulations still to come make no particles; the box is the region.
class InertScript : public ParticleScript
{
public:
    void performStep(WeatherData&, int) override {}
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override { CentredBox(r, min, max); }
    bool getParticleInfo(const WeatherData&, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double scale, double&, int) override
    {
        return PlainPlacement(particles, i, placement, spriteIndex, scale);
    }
};

// Hands a type's work to a sub-script chosen by the record's preset; the
// sub-scripts live as long as the block.
class DelegatingScript : public ParticleScript
{
public:
    void initialize(WeatherData& r) override { delegate(r).initialize(r); }
    void simulateUpTo(CDopeSheetObj* scene, WeatherData& r, int frame, AS_DrawingLevelObj* level,
                      int spriteFrame) override
    {
        delegate(r).simulateUpTo(scene, r, frame, level, spriteFrame);
    }
    void performStep(WeatherData& r, int frame) override { delegate(r).performStep(r, frame); }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override { delegate(r).getBox(r, min, max); }
    bool getParticleInfo(const WeatherData& r, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double scale, double& opacity, int frame) override
    {
        return delegate(r).getParticleInfo(r, particles, i, placement, spriteIndex, scale, opacity, frame);
    }
    void killParticles(WeatherData& r) override { delegate(r).killParticles(r); }
    int maxNumberOfParticles(const WeatherData& r) const override { return delegate(r).maxNumberOfParticles(r); }
    GR_DrawingObj* getSpriteDrawing(const WeatherData& r, std::vector<ParticleInfo>& particles, int count, int i,
                                    AS_DrawingLevelObj* level, std::vector<GR_VectorDrawingObj*>* sprites,
                                    int levelStart, int blockStart) override
    {
        return delegate(r).getSpriteDrawing(r, particles, count, i, level, sprites, levelStart, blockStart);
    }
    void onNewSimulatedFrame(WeatherData& r, const std::vector<ParticleInfo>& particles, int frame) override
    {
        delegate(r).onNewSimulatedFrame(r, particles, frame);
    }

    virtual std::unique_ptr<ParticleScript> createDelegateFor(int preset) const = 0;

    ParticleScript& delegate(const WeatherData& r) const
    {
        auto& slot = m_delegates[r.weatherSubType];
        if (!slot)
            slot = createDelegateFor(r.weatherSubType);
        return *slot;
    }
    const std::map<int, std::unique_ptr<ParticleScript>>& delegates() const { return m_delegates; }

private:
    mutable std::map<int, std::unique_ptr<ParticleScript>> m_delegates;
};

class MagicScript : public DelegatingScript
{
public:
    std::unique_ptr<ParticleScript> createDelegateFor(int preset) const override
    {
        if (preset <= 1)
            return std::make_unique<GlitterScript>();
        if (preset <= 4)
            return std::make_unique<BubbleScript>();
        return std::make_unique<InertScript>();
    }
};

class ExplosionScript : public DelegatingScript
{
public:
    std::unique_ptr<ParticleScript> createDelegateFor(int) const override { return std::make_unique<InertScript>(); }
};

class FireScript : public DelegatingScript
{
public:
    std::unique_ptr<ParticleScript> createDelegateFor(int preset) const override
    {
        if (preset >= 2 && preset <= 4)
            return std::make_unique<SmokeScript>();
        return std::make_unique<InertScript>();
    }
};

class CelestialScript : public DelegatingScript
{
public:
    std::unique_ptr<ParticleScript> createDelegateFor(int preset) const override
    {
        if (preset >= 5)
            return std::make_unique<MeteorRain>();
        return std::make_unique<InertScript>();
    }
};

} // namespace

long ParticleScript::stepsRun()
{
    return g_stepsRun;
}

double ParticleScript::frameRateFactor()
{
    const int rate = CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetFrameRate() : 24;
    return 60.0 / double(rate > 0 ? rate : 24);
}

void ParticleScript::initialize(WeatherData& r)
{
    if (r.context)
        return;
    r.context = std::make_unique<PAPI::ParticleContext_t>();
    const int n = std::max(0, maxNumberOfParticles(r));
    r.group = r.context->GenParticleGroups(1, static_cast<unsigned long>(n));
    r.context->CurrentGroup(r.group);
    // A pre-roll of millions of frames would freeze the program on its
    // first frame: the simulation starts no earlier than kLongestPreRoll
    // frames before the block.
    r.lastSimulatedFrame = int(std::max<long>(long(r.startFrame) - 2, -long(kLongestPreRoll) - 2));
    r.context->BirthCallback(&ScriptBirthCallback, &r);
    r.birthCounter = 0;
    qDebug("initialize: last %d", r.lastSimulatedFrame);
}

void ParticleScript::simulateUpTo(CDopeSheetObj*, WeatherData& r, int frame, AS_DrawingLevelObj*, int)
{
    initialize(r);
    if (r.particleCache.count(frame) || frame < 0)
        return;
    if (r.maxNumberOfParticles <= 0) {
        r.particleCache[frame];
        return;
    }
    for (int i = r.lastSimulatedFrame + 1; i <= frame; ++i) {
        killParticles(r);
        performStep(r, i);
        ++g_stepsRun;
        if (i >= 0) {
            std::vector<ParticleInfo>& entry = r.particleCache[i];
            r.fetchData(entry);
            onNewSimulatedFrame(r, entry, i);
        }
        r.lastSimulatedFrame = i;
    }
}

void ParticleScript::killParticles(WeatherData& r)
{
    if (r.maxAge > 1)
        r.context->KillOld(float(r.maxAge), false);
}

int ParticleScript::maxNumberOfParticles(const WeatherData& r) const
{
    return std::min(r.maxNumberOfParticles, FX_WeatherEffect::kMaxParticles);
}

GR_DrawingObj* ParticleScript::spriteAt(int v, AS_DrawingLevelObj* level, std::vector<GR_VectorDrawingObj*>* sprites,
                                        int levelStart, int blockStart)
{
    if (level) {
        const long at = long(levelStart) + long(blockStart) + long(v);
        AS_DopeSheetDrawingObj* drawing = at >= 0 ? level->GetDrawing(unsigned(at)) : nullptr;
        return drawing ? drawing->GetDrawingObj() : nullptr;
    }
    if (!sprites || v < 0 || std::size_t(v) >= sprites->size())
        return nullptr;
    return (*sprites)[std::size_t(v)];
}

GR_DrawingObj* ParticleScript::getSpriteDrawing(const WeatherData&, std::vector<ParticleInfo>& particles, int count,
                                                int i, AS_DrawingLevelObj* level,
                                                std::vector<GR_VectorDrawingObj*>* sprites, int levelStart,
                                                int blockStart)
{
    if (count <= 0 || !InRange(particles, i))
        return nullptr;
    int v = particles[std::size_t(i)].data % count;
    if (v < 0)
        v += count;
    return spriteAt(v, level, sprites, levelStart, blockStart);
}

std::unique_ptr<ParticleScript> FX_MakeParticleScript(int type)
{
    switch (type) {
    case FX_WeatherEffect::eRain:
        return std::make_unique<RainScript>();
    case FX_WeatherEffect::eSnow:
        return std::make_unique<SnowScript>();
    case FX_WeatherEffect::eHail:
        return std::make_unique<HailScript>();
    case FX_WeatherEffect::eFog:
        return std::make_unique<FogScript>();
    case FX_WeatherEffect::eCloud:
        return std::make_unique<CloudScript>();
    case FX_WeatherEffect::eVolcano:
        return std::make_unique<FountainScript>();
    case FX_WeatherEffect::eGlitterShower:
        return std::make_unique<MagicScript>();
    case FX_WeatherEffect::eBlast:
        return std::make_unique<ExplosionScript>();
    case FX_WeatherEffect::eWaterSplash:
        return std::make_unique<SplashScript>();
    case FX_WeatherEffect::eInferno:
        return std::make_unique<FireScript>();
    case FX_WeatherEffect::eSupernova:
        return std::make_unique<CelestialScript>();
    default:
        return std::make_unique<InertScript>();
    }
}

int FX_DelegateCountForTest(const ParticleScript& script)
{
    auto* d = dynamic_cast<const DelegatingScript*>(&script);
    return d ? int(d->delegates().size()) : -1;
}

const ParticleScript* FX_DelegateForTest(const ParticleScript& script, int preset)
{
    auto* d = dynamic_cast<const DelegatingScript*>(&script);
    if (!d)
        return nullptr;
    auto it = d->delegates().find(preset);
    return it == d->delegates().end() ? nullptr : it->second.get();
}
