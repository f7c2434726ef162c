/*
 * Steps particle simulations and works out where, and with which sprite, a particle is drawn at a
 * frame. FX_MakeParticleScript picks a script for an effect type; simulateUpTo then creates the
 * PAPI context when there is none, runs killParticles and performStep frame by frame and stores a
 * snapshot of the particles in the record's cache. Drawing reads such snapshots through
 * getParticleInfo for the placement and getSpriteDrawing for the sprite. Scripts share the
 * WeatherData record: its context, its birthCounter, which numbers newborn particles, and
 * lastSimulatedFrame, which says where stepping resumes.
 */
#include "Service/Effects/Particles/FX_ParticleScripts_p.h"

#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_VectorDrawingOperator.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Effects/PAPI_Particles.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QDebug>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

using PAPI::pVec;

// The simulation's trace, off unless asked for (QT_LOGGING_RULES
// "cvn.effects.particles.debug=true"): a block restarts its simulation on
// every settings change.
Q_LOGGING_CATEGORY(lcParticles, "cvn.effects.particles", QtInfoMsg)

namespace {

// Counts performStep calls made by simulateUpTo over all scripts since the program started;
// nothing here resets it, so a caller has to compare two readings of stepsRun.
long g_stepsRun = 0;

// PAPI runs this for a newborn particle. The number it stores in data stays with the particle for
// life, and the sprite choice is built on it. A script that needs a particular number sets
// birthCounter just before Source.
void ScriptBirthCallback(PAPI::Particle_t& particle, void* data)
{
    auto* record = static_cast<WeatherData*>(data);
    particle.data = record->birthCounter++;
}

PAPI::ParticleContext_t& Ctx(WeatherData& r)
{
    return *r.context;
}

// Region sizes may be negative. The magnitudes from Rx, Ry and Rz keep the birth and sink domains
// the right way round.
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

// Orders the two speeds by magnitude, so signs and swapped entries don't matter: a minimum of -5
// and a maximum of 3 give lo = 3 and hi = 5. The direction of flight comes from the wind instead.
void SpeedRange(const AnimatableData& a, double& lo, double& hi)
{
    lo = std::min(std::fabs(a.minSpeed), std::fabs(a.maxSpeed));
    hi = std::max(std::fabs(a.minSpeed), std::fabs(a.maxSpeed));
}

pVec V(double x, double y, double z)
{
    return pVec(float(x), float(y), float(z));
}

// The horizontal plane at floorHeight with its normal along -y, shared by the bounces of snow,
// hail, fountain and wall pieces.
PAPI::PDPlane FloorPlane(const WeatherData& r)
{
    return PAPI::PDPlane(V(0, r.floorHeight, 0), pVec(0, -1, 0));
}

// With an intensity of 0 or less Source isn't called, so nothing is born and birthCounter stays
// put. The velocity of the newborn is whatever domain was last given to Velocity, so that call has
// to come before this one.
void EmitIfPositive(WeatherData& r, const AnimatableData& a, const PAPI::pDomain& domain)
{
    if (a.intensity > 0)
        Ctx(r).Source(float(a.intensity), domain);
}

// Sorts the corners axis by axis, so a negative region size still gives min <= max. With
// regionSize.x = -200 a caller passes x0 = 100 and x1 = -100, and the box runs from -100 to 100.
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

// Reaches a full Ry both above and below the floor, so it is 2 * Ry high: with floorHeight = 10
// and Ry = 50 it spans -40 to 60. HalfFloorCentredBox is the variant that is Ry high in total.
void FloorCentredBox(const WeatherData& r, VS_Vector& min, VS_Vector& max)
{
    SetBox(min, max, -Rx(r) / 2.0, r.floorHeight - Ry(r), -Rz(r) / 2.0, Rx(r) / 2.0, r.floorHeight + Ry(r),
           Rz(r) / 2.0);
}

bool InRange(const std::vector<ParticleInfo>& particles, int i)
{
    return i >= 0 && std::size_t(i) < particles.size();
}

// Fills placement for a sprite that doesn't turn. An index outside the snapshot returns false and
// leaves both outputs untouched. Scaling comes before the translation so that it resizes the
// sprite about its own origin and doesn't stretch its distance from the scene's origin.
bool PlainPlacement(const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement, int& spriteIndex,
                    double scale)
{
    if (!InRange(particles, i))
        return false;
    const DrawnParticle p = particles[std::size_t(i)].drawn();
    placement.IdentityMatrix();
    if (scale != 1.0)
        placement.Scale(float(scale));
    placement.Translate(float(p.position[0]), float(p.position[1]), float(p.position[2]));
    spriteIndex = i;
    return true;
}

// Like PlainPlacement, but turns the sprite into its direction of flight between the scaling and
// the translation, so it spins about its own origin.
bool VelocityAlignedPlacement(const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                              int& spriteIndex, double scale)
{
    if (!InRange(particles, i))
        return false;
    const DrawnParticle p = particles[std::size_t(i)].drawn();
    placement.IdentityMatrix();
    if (scale != 1.0)
        placement.Scale(float(scale));
    // A particle going straight down has atan2(-1, 0) = -pi/2, which makes the angle 0: sprites
    // are taken as drawn falling. Flight along +x gives -pi/2. A particle at rest in x and y is
    // skipped, because atan2(0, 0) is 0 and would turn it by a quarter.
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
    // The order of the calls matters. Velocity is set before the source because PAPI applies the
    // current velocity domain at birth; the forces follow; the bounce comes after them because it
    // tests the path the coming Move would take; Move is last and also advances the ages.
    // Subclasses change single stages through the virtual hooks.
    void performStep(WeatherData& r, int frame) override
    {
        AnimatableData a;
        r.getAnimatedValue(a, frame);
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        initVelocity(a, r, frame);
        // The birth plane lies at 0.99 * Ry, just under the sink's top at Ry. The sink runs later
        // in this same step, so a plane above that top would lose its newborns at once. With Ry =
        // 100 drops start at y = 99.
        EmitIfPositive(r, a,
                       PAPI::PDRectangle(V(-Rx(r) / 2.0, 0.99 * Ry(r), -Rz(r) / 2.0), V(Rx(r), 0, 0),
                                         V(0, 0, Rz(r))));
        targetVelocity(a, r, frame);
        // The limit is applied before gravity, so a drop can travel slightly faster than hi within
        // a step: with hi = 2 it may move at about 2.01 and is cut back to 2 in the next step.
        Ctx(r).SpeedLimit(0.0f, float(hi));
        applyGravity(r);
        bounceStep(a, r, frame);
        // The false argument makes the sink remove what lies outside the box. This is how drops
        // leave the simulation when no maxAge is set.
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
    // Spreads the newborn along a line in velocity space, so they share a direction and differ in
    // speed. With direction (0.6, -0.8), lo = 2 and hi = 5 the velocities run from (1.2, -1.6) to
    // (3, -4).
    virtual void initVelocity(AnimatableData& a, WeatherData& r, int)
    {
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        double dx = 0, dy = 0;
        FallDirection(a, dx, dy);
        Ctx(r).Velocity(PAPI::PDLine(V(dx * lo, dy * lo, 0), V(dx * hi, dy * hi, 0)));
    }
    // Draws velocities a tenth of the way towards a vector of length 1, whatever lo and hi are. A
    // drop falling at 5 changes by 0.1 * (5 - 1) = 0.4 and falls at 4.6 after this call.
    virtual void targetVelocity(AnimatableData& a, WeatherData& r, int)
    {
        double dx = 0, dy = 0;
        FallDirection(a, dx, dy);
        Ctx(r).TargetVelocity(V(dx, dy, 0), 0.1f);
    }
    // Empty for rain: drops pass through the floor height and the sink removes them on the next
    // step.
    virtual void bounceStep(AnimatableData&, WeatherData&, int) const {}

protected:
    // The wind's direction in x and y, never upward, of length 1.
    static void FallDirection(const AnimatableData& a, double& dx, double& dy)
    {
        dx = a.windDirection.x;
        dy = a.windDirection.y;
        // With no wind in the plane the fall is straight down, which also keeps Normalise from
        // meeting a zero vector. An upward wind is mirrored, not dropped: (3, 4) becomes (3, -4)
        // and then (0.6, -0.8). A purely horizontal wind stays horizontal.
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

// Rain that settles. It keeps the step, births and forces of RainScript and replaces the empty
// bounce stage.
class SnowScript : public RainScript
{
public:
    void bounceStep(AnimatableData&, WeatherData& r, int) const override
    {
        // Full friction and zero resilience take away both parts of the velocity on contact, so a
        // flake stops at the floor. It stays inside the sink box and lies there until its age or
        // the end of the simulation removes it.
        Ctx(r).Bounce(1.0f, 0.0f, 0.0f, FloorPlane(r));
    }
};

class HailScript : public SnowScript
{
public:
    // Takes the place of gravity in the rain step: velocities shrink by 1 percent a step, for
    // instance from 5 to 4.95, and the fall is kept up by targetVelocity alone. The upper speed
    // bound is so large that it excludes no usable speed.
    void applyGravity(WeatherData& r) override { Ctx(r).Damping(pVec(0.99f, 0.99f, 0.99f), 0.0f, 1.0e16f); }
    void bounceStep(AnimatableData& a, WeatherData& r, int) const override
    {
        // The resilience comes from the animated settings, so the rebound can change over the
        // block. It is passed on as it is, without clamping.
        Ctx(r).Bounce(0.8f, float(a.bouncyness), 0.0f, FloorPlane(r));
    }
};

// Throws particles upward from a small ball near the floor and lets them fall back. It has its own
// step but takes its box and its velocity-aligned placement from RainScript.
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
        // The lower bound is lo, where rain uses 0: a particle slowing near the top of its arc is
        // brought back up to lo before gravity acts on it.
        Ctx(r).SpeedLimit(float(lo), float(hi));
        // The pull is set here directly. This step doesn't call the applyGravity hook, so
        // overriding that hook in a subclass would change nothing for a fountain.
        Ctx(r).Gravity(pVec(0.0f, -0.1f, 0.0f));
        bounceStep(a, r, frame);
        Ctx(r).Sink(false, PAPI::PDBox(V(-Rx(r) / 2.0, r.floorHeight, -Rz(r) / 2.0), V(Rx(r) / 2.0, Ry(r), Rz(r) / 2.0)));
        Ctx(r).Move(true, false);
    }
    void initVelocity(AnimatableData& a, WeatherData& r, int) override
    {
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        // With both speeds 0 the cone of velocities would shrink to a point; the floor of 0.1
        // keeps a height and a radius. For lo = 3 and hi = 8 the cone rises from (0, 3, 0) to (0,
        // 8, 0) and is 2 wide in radius at its far end.
        const double h = std::max(0.1, hi);
        Ctx(r).Velocity(PAPI::PDCone(V(0, lo, 0), V(0, h, 0), float(0.25 * h), 0.0f));
    }
    // Emptied so that the inherited pull along the wind doesn't bend the jet.
    void targetVelocity(AnimatableData&, WeatherData&, int) override {}
    void bounceStep(AnimatableData& a, WeatherData& r, int) const override
    {
        Ctx(r).Bounce(0.1f, float(a.bouncyness), 0.0f, FloorPlane(r));
    }
};

class MeteorRain : public RainScript
{
public:
    // The factor scales the pull to the project's frame rate: at 24 frames a second it is 60 / 24
    // = 2.5, which gives -0.1 a step.
    void applyGravity(WeatherData& r) override { Ctx(r).Gravity(V(0, -0.04 * frameRateFactor(), 0)); }
    // The sprite depends on age as well as on the data word, so the shortcut in getSpriteDrawings
    // must not be taken.
    bool spritesFollowData() const override { return false; }
    GR_DrawingObj* getSpriteDrawing(const WeatherData&, std::vector<ParticleInfo>& particles, int count, int i,
                                    AS_DrawingLevelObj* level, std::vector<GR_VectorDrawingObj*>* sprites,
                                    int levelStart, int blockStart) override
    {
        if (count <= 0 || !InRange(particles, i))
            return nullptr;
        const ParticleInfo& p = particles[std::size_t(i)];
        const float k = float(frameRateFactor());
        // The integer division lets three births in a row share a phase, while age moves the
        // sprite on. At 24 frames a second, age 10 and data 7 give 2.5 * 10 / 5 + 2 = 7, and with
        // 4 sprites index 3.
        int v = int(k * p.age / 5.0f + float(p.data / 3)) % count;
        if (v < 0)
            v += count;
        return spriteAt(v, level, sprites, levelStart, blockStart);
    }
};

// Rain whose sprites flicker. Movement is that of RainScript with a pull that follows the frame
// rate.
class GlitterScript : public RainScript
{
public:
    void applyGravity(WeatherData& r) override { Ctx(r).Gravity(V(0, -0.01 * frameRateFactor(), 0)); }
    bool spritesFollowData() const override { return false; }
    GR_DrawingObj* getSpriteDrawing(const WeatherData&, std::vector<ParticleInfo>& particles, int count, int i,
                                    AS_DrawingLevelObj* level, std::vector<GR_VectorDrawingObj*>* sprites,
                                    int levelStart, int blockStart) override
    {
        if (count <= 0 || !InRange(particles, i))
            return nullptr;
        const ParticleInfo& p = particles[std::size_t(i)];
        // Gives a particle a pair of neighbouring sprites and switches between them as its age
        // goes from even to odd. With 6 sprites data 4 gives 8 % 6 = 2 at even ages and 3 at odd
        // ones.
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
        // Smoke rises from one quarter of the floor, x from 0 to Rx / 2 and z from 0 to Rz / 2,
        // starting 1 percent of Ry above the floor so that the sink below keeps the newborn.
        EmitIfPositive(r, a,
                       PAPI::PDRectangle(V(0, r.floorHeight + 0.01 * Ry(r), 0), V(Rx(r) / 2.0, 0, 0),
                                         V(0, 0, Rz(r) / 2.0)));
        Ctx(r).SpeedLimit(0.0f, float(hi));
        applyGravity(r);
        // killParticles in the base class acts from a maxAge of 2 upward; this test also covers a
        // maxAge of 1. Zero or less means that age removes nothing.
        if (r.maxAge > 0)
            Ctx(r).KillOld(float(r.maxAge), false);
        Ctx(r).Sink(false, PAPI::PDBox(V(-Rx(r) / 2.0, r.floorHeight, -Rz(r) / 2.0),
                                       V(Rx(r) / 2.0, r.floorHeight + Ry(r), Rz(r) / 2.0)));
        Ctx(r).Move(true, false);
    }
    void applyGravity(WeatherData& r) override { Ctx(r).Gravity(V(0, 0.005 * frameRateFactor(), 0)); }
    // The mirror image of the falling case: still air gives straight up, and a downward wind is
    // turned upward, so (3, -4) leads to the direction (0.6, 0.8).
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

// Particles born just above the floor that float up until they leave the region. The stages run in
// the order of the rain step, without a bounce, and the sink's top is measured from the floor:
// floorHeight + Ry.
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
        // Newborns start upward whatever the wind's sign. The zero case is settled above, so Unit
        // gets a vector with a length.
        dy = std::fabs(dy);
        Unit(dx, dy);
        Ctx(r).Velocity(PAPI::PDLine(V(dx * lo, dy * lo, 0), V(dx * hi, dy * hi, 0)));
    }
    // Keeps the sign of the vertical wind, unlike initVelocity: under the wind (0, -1) bubbles
    // start upward and are then slowed by a pull towards a downward speed of 1.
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
        // The count is clamped before the cast, because a negative limit turned into unsigned
        // would make the refill loop below run towards a huge number.
        const unsigned n = unsigned(std::max(0, maxNumberOfParticles(r)));
        PAPI::ParticleContext_t& c = Ctx(r);
        // Newborns start in a box a tenth of the region's size around the origin: with Rx = 200, x
        // lies between -10 and 10. Nothing here sinks them when they drift out.
        const PAPI::PDBox box(V(-Rx(r) / 20.0, -Ry(r) / 20.0, -Rz(r) / 20.0), V(Rx(r) / 20.0, Ry(r) / 20.0, Rz(r) / 20.0));
        // Tops the population up in the step in which killParticles took old sprites away, so the
        // number on screen stays level. On the first step this fills the whole group at once.
        while (c.GetGroupCount() < n) {
            // Velocities lie in a ring in the xy plane, between lo and hi in length, so the fog
            // spreads in various directions without moving in depth.
            c.Velocity(PAPI::PDDisc(pVec(0, 0, 0), pVec(0, 0, 1), float(hi), float(lo)));
            // Since the first population is born in one step, equal ages would make it expire in
            // one step too. Scattering the starting ages spreads out the removals.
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
    // Caps the population at 50 whatever the settings allow. initialize takes the group size from
    // here as well, so the refill target and the group's capacity agree.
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
        // The sink comes before the source, so a cloud born in this step is first tested in the
        // next one, after it has moved.
        c.Sink(false, PAPI::PDBox(V(-Rx(r) / 2.0, r.floorHeight, -Rz(r) / 2.0),
                                  V(Rx(r) / 2.0, r.floorHeight + Ry(r), Rz(r) / 2.0)));
        // Only the sign of the wind's x matters. A wind of exactly 0 counts as blowing towards -x.
        const double s = a.windDirection.x > 0.0f ? 1.0 : -1.0;
        c.Velocity(PAPI::PDLine(V(s * lo, 0, 0), V(s * hi, 0, 0)));
        // The entry plane lies 1 percent of the width inside the upwind edge: with Rx = 200 and
        // the wind to the right, at -100 + 2 = -98. Its height and depth are inset likewise, so
        // newborns lie inside the sink box when the next step tests them.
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
        // Restarts the numbering in each step, so data is the particle's rank among those born
        // together and serves as its starting sprite. With one birth a step a splash begins at
        // sprite 0.
        r.birthCounter = 0;
        const float z = -Rz(r) / 2.0f;
        EmitIfPositive(r, a, PAPI::PDRectangle(V(-Rx(r) / 2.0, r.floorHeight, z), V(Rx(r), 0, 0), V(0, Ry(r), 0)));
        // With both arguments false Move advances the ages and leaves positions alone, which is
        // what keeps a splash where it appeared.
        c.Move(false, false);
    }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override { FloorCentredBox(r, min, max); }
    bool getParticleInfo(const WeatherData&, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double scale, double&, int) override
    {
        return PlainPlacement(particles, i, placement, spriteIndex, scale);
    }
    bool spritesFollowData() const override { return false; }
    GR_DrawingObj* getSpriteDrawing(const WeatherData&, std::vector<ParticleInfo>& particles, int count, int i,
                                    AS_DrawingLevelObj* level, std::vector<GR_VectorDrawingObj*>* sprites,
                                    int levelStart, int blockStart) override
    {
        if (count <= 0 || !InRange(particles, i))
            return nullptr;
        const ParticleInfo& p = particles[std::size_t(i)];
        const float k = float(frameRateFactor());
        // At 24 frames a second age 8 and data 0 give 2.5 * 8 / 10 = 2. The clamp that follows
        // holds the last sprite instead of starting over, so the animation plays once.
        int v = int(k * p.age / 10.0f + float(p.data));
        v = std::max(0, std::min(v, count - 1));
        return spriteAt(v, level, sprites, levelStart, blockStart);
    }
};

// Declared ahead because a PAPI birth callback is a plain function that is handed just the record.
// The script's own state reaches it through the pointers below, set around the Source calls and
// cleared afterwards. They are shared by all blocks, so two steps of the same script class must
// not run at the same time.
class OmniStarsScript;
class FlameScript;
class FireworksScript;
// The script whose particles are being born, for the birth callbacks.
OmniStarsScript* g_currentOmniStarScript = nullptr;
FlameScript* g_currentFlameScript = nullptr;
FireworksScript* g_currentFireworkScript = nullptr;

// The remainder moved into 0 to n - 1 for negative v too: Modulo(-1, 5) is 4, where % alone gives
// -1. n must be positive.
int Modulo(int v, int n)
{
    v %= n;
    return v < 0 ? v + n : v;
}

void HalfFloorCentredBox(const WeatherData& r, VS_Vector& min, VS_Vector& max)
{
    SetBox(min, max, -Rx(r) / 2.0, r.floorHeight - Ry(r) / 2.0, -Rz(r) / 2.0, Rx(r) / 2.0,
           r.floorHeight + Ry(r) / 2.0, Rz(r) / 2.0);
}

PAPI::PDRectangle RegionFloor(const WeatherData& r)
{
    return PAPI::PDRectangle(V(-Rx(r) / 2.0, r.floorHeight, -Rz(r) / 2.0), V(Rx(r), 0, 0), V(0, 0, Rz(r)));
}

// Stars thrown radially from a thin ring around (0, F, 0).
class OmniStarsScript : public RainScript
{
public:
    void initialize(WeatherData& r) override
    {
        if (r.context)
            return;
        ParticleScript::initialize(r);
        // Replaces the callback that the base class has just installed, so it has to follow that
        // call. The context keeps the address of r, and the record must therefore stay at its
        // place in memory as long as the context exists.
        r.context->BirthCallback(&OmniStarsScript::omniStarCallback, &r);
    }
    void performStep(WeatherData& r, int frame) override
    {
        AnimatableData a;
        r.getAnimatedValue(a, frame);
        // The range and the centre go into members, not locals, because omniStarCallback reads
        // them while Source runs.
        SpeedRange(a, m_low, m_high);
        m_centre = V(0, r.floorHeight, 0);
        g_currentOmniStarScript = this;
        // The ring's radii are 1 and 5 percent of the width: 2 and 10 for Rx = 200. The inner
        // radius keeps births off the centre, where a star would have no outward direction.
        EmitIfPositive(r, a, PAPI::PDDisc(m_centre, pVec(0, 0, 1), 0.05f * Rx(r), 0.01f * Rx(r)));
        g_currentOmniStarScript = nullptr;
        PAPI::ParticleContext_t& c = Ctx(r);
        c.SpeedLimit(0.0f, float(m_high));
        if (r.maxAge > 0)
            c.KillOld(float(r.maxAge), false);
        // Keeps stars within a sphere around the birth point, wide enough for the larger of width
        // and height, so flight is cut off at the same distance in all directions.
        c.Sink(false, PAPI::PDSphere(m_centre, std::max(Ry(r), Rx(r)), 0.0f));
        c.Move(true, false);
    }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override { FloorCentredBox(r, min, max); }

    // Overwrites the velocity drawn by PAPI: u is the unit vector away from the centre and t picks
    // a speed between the limits. With lo = 2, hi = 6 and t = 0.5 the star flies outward at 4.
    static void omniStarCallback(PAPI::Particle_t& particle, void* data)
    {
        auto* r = static_cast<WeatherData*>(data);
        particle.data = r->birthCounter++;
        OmniStarsScript* script = g_currentOmniStarScript;
        if (!script)
            return;
        pVec u = particle.pos - script->m_centre;
        const float d2 = u * u;
        // A star born at the centre itself (a ring of radius 0) has no
        // direction of its own: it flies along +x.
        u = d2 > 0.0f ? u * (1.0f / std::sqrt(d2)) : pVec(1.0f, 0.0f, 0.0f);
        // The random number comes from the context's own generator, so a simulation restarted from
        // a fresh context draws the same sequence and gives the same stars. Dividing by 65535 lets
        // t reach both 0 and 1.
        const float t = float(double(r->context->generator().get16Bits()) / 65535.0);
        const float lo = float(script->m_low), hi = float(script->m_high);
        particle.vel = u * lo + (u * hi - u * lo) * t;
    }

private:
    pVec m_centre;
    double m_low = 0.0, m_high = 0.0;
};

// Smoke puffs of a blast: omni stars turned along their flight.
class ExplosionSmokeScript : public OmniStarsScript
{
public:
    bool getParticleInfo(const WeatherData&, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double scale, double&, int) override
    {
        if (!InRange(particles, i))
            return false;
        const DrawnParticle p = particles[std::size_t(i)].drawn();
        placement.IdentityMatrix();
        if (scale != 1.0)
            placement.Scale(float(scale));
        // Puts the sprite's own x axis along the flight: motion along +x gives the angle 0, where
        // VelocityAlignedPlacement would turn it by a quarter.
        if (p.velocity[0] != 0.0 || p.velocity[1] != 0.0)
            placement.RotateZ(float(-std::atan2(p.velocity[1], p.velocity[0])));
        placement.Translate(float(p.position[0]), float(p.position[1]), float(p.position[2]));
        spriteIndex = i;
        return true;
    }
};

// Stars on a cylinder, each circling the vertical axis at its own speed.
class DizzyStarsScript : public ParticleScript
{
public:
    void performStep(WeatherData& r, int frame) override
    {
        AnimatableData a;
        r.getAnimatedValue(a, frame);
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        const double d = hi - lo;
        // A hollow cylinder whose radii are half the width and half the depth, sorted by size: Rx
        // = 200 and Rz = 100 give 100 and 50. It reaches Ry above and below the floor, like the
        // box from getBox.
        const PAPI::PDCylinder cylinder(V(0, r.floorHeight - Ry(r), 0), V(0, r.floorHeight + Ry(r), 0),
                                        std::max(Rx(r) / 2.0f, Rz(r) / 2.0f), std::min(Rx(r) / 2.0f, Rz(r) / 2.0f));
        const double s = a.windDirection.x < 0.0f ? -1.0 : 1.0;
        PAPI::ParticleContext_t& c = Ctx(r);
        // Velocity is used as storage here, since positions don't move. x holds the signed orbit
        // speed between lo and hi; y and z together give the fixed tilt that getParticleInfo
        // reads.
        c.Velocity(PAPI::PDRectangle(V(s * lo, lo, 0), V(s * d, 0, 0), V(0, d, hi)));
        EmitIfPositive(r, a, cylinder);
        if (r.maxAge > 0)
            c.KillOld(float(r.maxAge), false);
        c.Move(false, false);
    }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override { FloorCentredBox(r, min, max); }
    bool getParticleInfo(const WeatherData&, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double scale, double&, int) override
    {
        if (!InRange(particles, i))
            return false;
        const DrawnParticle p = particles[std::size_t(i)].drawn();
        placement.IdentityMatrix();
        if (scale != 1.0)
            placement.Scale(float(scale));
        // A fixed tilt for a star: velocity components y = 4 and z = 3 give about 0.64 radians.
        placement.RotateZ(float(std::atan2(p.velocity[2], p.velocity[1])));
        // The angle is measured from the z axis towards x, which is why x uses the sine and z the
        // cosine below; at age 0 this returns the birth position. A drawn x velocity of 50 adds
        // one radian by age 20.
        const double theta = std::atan2(p.position[0], p.position[2]) + double(p.age) * p.velocity[0] / 1000.0;
        const double radius = std::sqrt(p.position[0] * p.position[0] + p.position[2] * p.position[2]);
        placement.Translate(float(radius * std::sin(theta)), float(p.position[1]), float(radius * std::cos(theta)));
        spriteIndex = i;
        return true;
    }
};

// Flames in place on the upper half of a ball, each playing the sprites
// from its own start at its own speed.
class FlameScript : public ParticleScript
{
public:
    explicit FlameScript(const int* blockLength)
        : m_blockLength(blockLength)
    {}
    void initialize(WeatherData& r) override
    {
        if (r.context)
            return;
        ParticleScript::initialize(r);
        r.context->BirthCallback(&FlameScript::fireCallback, &r);
    }
    // Finds the number of sprites before stepping, because fireCallback spreads starting sprites
    // over that number. A snapshot made with another number would hold data words that no longer
    // fit.
    void simulateUpTo(CDopeSheetObj* scene, WeatherData& r, int frame, AS_DrawingLevelObj* level,
                      int spriteFrame) override
    {
        int count = 0;
        if (level) {
            const long first = spriteFrame;
            // Searching goes up to the end of the level's cells or of the block, whichever is
            // later: from frame 10, with 12 cells and a block of 20, up to 30. The search below
            // stops at the first frame without a drawing, so a gap ends the sprite list.
            const long limit = std::max<long>(long(level->GetCells().size()),
                                              first + (m_blockLength ? *m_blockLength : 0));
            while (first + count < limit && first + count >= 0 && level->GetDrawing(unsigned(first + count)))
                ++count;
            if (count == 0)
                count = 1;
        } else {
            count = int(FX_WeatherEffect::getSpriteCollection(FX_WeatherEffect::eInferno, r.weatherSubType).size());
        }
        // The particle limit also enters the spread in fireCallback, so a change of it makes the
        // stored frames stale just as a new sprite count does.
        if (count != m_spriteCount || r.maxNumberOfParticles != m_limitSeen) {
            m_spriteCount = count;
            m_limitSeen = r.maxNumberOfParticles;
            r.clearCache();
        }
        ParticleScript::simulateUpTo(scene, r, frame, level, spriteFrame);
    }
    void performStep(WeatherData& r, int frame) override
    {
        AnimatableData a;
        r.getAnimatedValue(a, frame);
        double lo = 0, hi = 0;
        SpeedRange(a, lo, hi);
        PAPI::ParticleContext_t& c = Ctx(r);
        if (r.maxAge > 0)
            c.KillOld(float(r.maxAge), false);
        // Ageing comes before the source, so a flame is stored with age 0 in the frame of its
        // birth and begins at exactly its own starting sprite.
        c.Move(false, false);
        // Births fill a whole ball around the floor point, and the sink at the end of the step
        // removes those below the floor. Fewer flames than the intensity therefore remain.
        const PAPI::PDSphere ball(V(0, r.floorHeight, 0), Ry(r), 0.0f);
        c.Velocity(PAPI::PDLine(V(lo, 0, 0), V(hi, 0, 0)));
        g_currentFlameScript = this;
        EmitIfPositive(r, a, ball);
        g_currentFlameScript = nullptr;
        c.Sink(false, PAPI::PDBox(V(-Rx(r) / 2.0, r.floorHeight, -Rz(r) / 2.0),
                                  V(Rx(r) / 2.0, r.floorHeight + Ry(r), Rz(r) / 2.0)));
    }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override
    {
        SetBox(min, max, -r.regionSize.x / 2.0, r.floorHeight, -r.regionSize.z / 2.0, r.regionSize.x / 2.0,
               r.floorHeight + r.regionSize.y, r.regionSize.z / 2.0);
    }
    bool getParticleInfo(const WeatherData&, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double scale, double&, int) override
    {
        if (m_spriteCount == 0)
            return false;
        return PlainPlacement(particles, i, placement, spriteIndex, scale);
    }
    int maxNumberOfParticles(const WeatherData& r) const override
    {
        return std::min(ParticleScript::maxNumberOfParticles(r), 50);
    }
    bool spritesFollowData() const override { return false; }
    GR_DrawingObj* getSpriteDrawing(const WeatherData&, std::vector<ParticleInfo>& particles, int count, int i,
                                    AS_DrawingLevelObj* level, std::vector<GR_VectorDrawingObj*>* sprites,
                                    int levelStart, int blockStart) override
    {
        if (count <= 0 || !InRange(particles, i))
            return nullptr;
        const DrawnParticle p = particles[std::size_t(i)].drawn();
        // The x velocity serves as playing speed, since flames don't move. A drawn velocity of 50
        // at age 25 gives 25 * 50 * 12 / 2500 = 6 sprites; from a start at 3 that is 9, and with 8
        // sprites index 1.
        const int v = int(double(p.age) * p.velocity[0] * 12.0 / 2500.0 + double(p.data));
        return spriteAt(Modulo(v, count), level, sprites, levelStart, blockStart);
    }

    // Gives the newborn its starting sprite and moves the counter on, so that flames burning side
    // by side show different moments of the animation.
    static void fireCallback(PAPI::Particle_t& particle, void* data)
    {
        auto* r = static_cast<WeatherData*>(data);
        particle.data = r->birthCounter;
        FlameScript* script = g_currentFlameScript;
        const int n = script ? script->m_spriteCount : 0;
        if (n > 0) {
            particle.data = Modulo(r->birthCounter, n);
            const int c = script->maxNumberOfParticles(*r);
            // Steps by the particle limit when that is smaller than the sprite count, else by 1.
            // With 20 sprites and a limit of 8 the starts run 0, 8, 16, 4, 12, 0.
            r->birthCounter = Modulo(r->birthCounter + (c < n ? c : 1), n);
        } else {
            // No sprite to spread over (an empty collection): such flames
            // are never drawn.
            if (script)
                particle.data = 0;
            ++r->birthCounter;
        }
        // Flattens the ball into a disc, so flames share one depth. It happens at birth, before
        // the sink looks at the position.
        particle.pos.z = 0.0f;
    }

private:
    // Points at a length kept elsewhere and is read anew when needed, so a resized block is
    // noticed without a new script. The pointed-to value must outlive the script; null counts as
    // length 0.
    const int* m_blockLength;
    int m_spriteCount = 1;
    int m_limitSeen = 1;
};

// Sparks over the floor of the region.
class SparkScript : public ParticleScript
{
public:
    explicit SparkScript(bool fixedSprite)
        : m_fixedSprite(fixedSprite)
    {}
    void performStep(WeatherData& r, int frame) override
    {
        AnimatableData a;
        r.getAnimatedValue(a, frame);
        // Besides killParticles, nothing removes sparks. With a maxAge of 1 or less the group
        // fills up, and from then on Source adds none.
        EmitIfPositive(r, a, RegionFloor(r));
        Ctx(r).Move(true, false);
    }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override { HalfFloorCentredBox(r, min, max); }
    bool getParticleInfo(const WeatherData&, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double scale, double&, int) override
    {
        return VelocityAlignedPlacement(particles, i, placement, spriteIndex, scale);
    }
    bool spritesFollowData() const override { return false; }
    GR_DrawingObj* getSpriteDrawing(const WeatherData&, std::vector<ParticleInfo>& particles, int count, int i,
                                    AS_DrawingLevelObj* level, std::vector<GR_VectorDrawingObj*>* sprites,
                                    int levelStart, int blockStart) override
    {
        if (count <= 0 || !InRange(particles, i))
            return nullptr;
        const ParticleInfo& p = particles[std::size_t(i)];
        int v = p.data;
        // Plays one sprite per unit of age from the particle's own start: data 3 at age 4 gives 7,
        // and with 5 sprites index 2. With m_fixedSprite set a spark keeps the sprite it was born
        // with.
        if (!m_fixedSprite)
            v = int(float(p.data) + p.age);
        return spriteAt(Modulo(v, count), level, sprites, levelStart, blockStart);
    }

private:
    bool m_fixedSprite;
};

// The end of a supernova's light show: the span from startFrame to the
// block's end, or to maxAge when that comes first.
int LightSpan(const WeatherData& r, const int* blockLength)
{
    int end = blockLength ? *blockLength : 0;
    if (r.maxAge > 0 && r.maxAge < end)
        end = r.maxAge;
    const int f = end - r.startFrame;
    // The result is used as a divisor, so it is at least 1. With a block of 60, a maxAge of 40 and
    // a start at 10 the span is 30; with a start at 50 it would be -10 and becomes 1.
    return f > 0 ? f : 1;
}

// Three lights at one point: a flicker from the block start, and at
// startFrame a growing halo and a flash playing its own sprites.
class SupernovaLightScript : public ParticleScript
{
public:
    explicit SupernovaLightScript(const int* blockLength)
        : m_blockLength(blockLength)
    {}
    void initialize(WeatherData& r) override
    {
        if (r.context)
            return;
        ParticleScript::initialize(r);
        // The base class starts stepping one frame before startFrame: with a start at 10 it would
        // begin at 9 and skip frame 0, where the flicker is born. Starting from -1 makes frame 0
        // the first step.
        r.lastSimulatedFrame = -1;
        r.birthCounter = 0;
    }
    void performStep(WeatherData& r, int frame) override
    {
        PAPI::ParticleContext_t& c = Ctx(r);
        const PAPI::PDPoint centre(V(0, r.floorHeight, 0));
        // Sets the data word 0 for the flicker through the birth callback. Returning before Move
        // leaves its age at 0 in this frame.
        if (frame == 0) {
            r.birthCounter = 0;
            c.Source(1.0f, centre);
            return;
        }
        // Frame 0 has already returned, so a burst set for 0 or earlier takes place at frame 1.
        const int s = r.startFrame > 0 ? r.startFrame : 1;
        c.Move(false, false);
        if (frame == s) {
            // The data word tells the lights apart from here on: 1 is the halo and 2 the flash.
            // Both are born after Move and so start at age 0.
            r.birthCounter = 1;
            c.Source(1.0f, centre);
            r.birthCounter = 2;
            c.Source(1.0f, centre);
        }
    }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override { HalfFloorCentredBox(r, min, max); }
    bool getParticleInfo(const WeatherData& r, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double s, double& opacity, int frame) override
    {
        if (!InRange(particles, i))
            return false;
        const DrawnParticle p = particles[std::size_t(i)].drawn();
        placement.IdentityMatrix();
        double scale = s;
        // The halo grows as it thins out: at age 3, t is 4, the opacity falls to a quarter of the
        // incoming value and the size is 4 times maxSpeed. Adding 1 to the age avoids a division
        // by 0 at birth.
        if (p.data == 1) {
            const float t = p.age + 1.0f;
            opacity = opacity / double(t);
            scale = std::fabs(r.base.maxSpeed) * double(t) * s;
        } else if (r.startFrame < frame) {
            // Flicker and flash fade in a straight line after the burst: with a start at 10 and a
            // span of 30, frame 25 has half the incoming opacity.
            opacity = opacity * (1.0 - double(frame - r.startFrame) / double(LightSpan(r, m_blockLength)));
        }
        if (scale != 1.0)
            placement.Scale(float(scale));
        // Adding the data word to the depth puts the three lights, born at one point, into
        // separate layers in a fixed order.
        placement.Translate(float(p.position[0]), float(p.position[1]), float(double(p.data) + p.position[2]));
        spriteIndex = i;
        return true;
    }
    int maxNumberOfParticles(const WeatherData& r) const override
    {
        return std::max(2, ParticleScript::maxNumberOfParticles(r));
    }
    bool spritesFollowData() const override { return false; }
    GR_DrawingObj* getSpriteDrawing(const WeatherData& r, std::vector<ParticleInfo>& particles, int count, int i,
                                    AS_DrawingLevelObj* level, std::vector<GR_VectorDrawingObj*>* sprites,
                                    int levelStart, int blockStart) override
    {
        // Five sprites are the fewest that fill the roles: h = 2 leaves index 3 for the halo and 4
        // for the flash. With four, the flash would start past the end.
        if (count <= 4 || !InRange(particles, i))
            return nullptr;
        const ParticleInfo& p = particles[std::size_t(i)];
        const int h = count / 2;
        int v = i;
        switch (p.data) {
        case 0: {
            const float t = std::max(0.0f, float(int(p.age)) / std::max(1.0f, float(r.startFrame)));
            if (t < 1.0f) {
                const float x = float(std::fabs(r.base.minSpeed) * double(t));
                // The first h sprites are swept through minSpeed times before the burst, the
                // fraction of x being the place within a sweep. With 12 sprites, minSpeed = 3 and
                // half the time gone, x is 1.5 and v = int(5 * 0.5) = 2.
                v = int(float(h - 1) * (x - float(int(x))));
            } else {
                v = h;
            }
            break;
        }
        case 1:
            v = h + 1;
            break;
        case 2:
            // Runs from h + 2 to the last sprite over the light span. With 12 sprites that is 8 +
            // 3 * age / span: 9 halfway through and 11 at the end.
            v = Modulo(int(float(h + 2) + float(count - 3 - h) * (p.age / float(LightSpan(r, m_blockLength)))), count);
            break;
        default:
            break;
        }
        return spriteAt(v, level, sprites, levelStart, blockStart);
    }

private:
    const int* m_blockLength;
};

// A burst at startFrame into a core and a cloud that spirals outward.
class SupernovaFireScript : public ParticleScript
{
public:
    explicit SupernovaFireScript(const int* blockLength)
        : m_blockLength(blockLength)
    {}
    void performStep(WeatherData& r, int frame) override
    {
        PAPI::ParticleContext_t& c = Ctx(r);
        // Outside the burst frame the particles just age. Their outward motion isn't simulated:
        // getParticleInfo works it out from the birth position and the frame number.
        if (frame != r.startFrame) {
            c.Move(false, false);
            return;
        }
        m_lifetime = std::max(1, (m_blockLength ? *m_blockLength : 0) - r.startFrame);
        const PAPI::PDSphere core(V(0, r.floorHeight, 0), Ry(r), 0.0f);
        // The counter is reset for each of the eight births, so the core's particles share the
        // data word 0. After the loop it stands at 1 if the last one was born, and the cloud
        // numbers on from there.
        for (int k = 0; k < 8; ++k) {
            r.birthCounter = 0;
            c.Source(1.0f, core);
        }
        AnimatableData a;
        r.getAnimatedValue(a, frame);
        EmitIfPositive(r, a, PAPI::PDSphere(V(0, r.floorHeight, 0), Rx(r), 0.0f));
    }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override { HalfFloorCentredBox(r, min, max); }
    bool getParticleInfo(const WeatherData& r, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double s, double&, int frame) override
    {
        if (!InRange(particles, i))
            return false;
        const DrawnParticle p = particles[std::size_t(i)].drawn();
        placement.IdentityMatrix();
        // t is the share of the lifetime gone by, and its root e makes the blast quick at first
        // and slow later. After 4 of 64 frames t is 0.0625 and e is 0.25: a particle is a quarter
        // of the way out and, from here on, at full size.
        const float t = std::max(0.0f, float(frame - r.startFrame) / float(m_lifetime));
        const double e = std::sqrt(double(t));
        const double scale = e < 0.25 ? s * e * 4.0 : s;
        const double spiral = std::pow(e, 0.25);
        const double* k = FX_WeatherEffect::converterFactors();
        // The snapshot's drawn position is in drawing units, so the centre is converted with the
        // same factors before the difference is taken.
        const double cx = 0.0 * k[0], cy = r.floorHeight * k[1];
        const float dx = float(p.position[0] - cx), dy = float(p.position[1] - cy);
        // The turn grows with the fourth root of e, so most of it comes early: at e = 0.25 about
        // 0.71 of the minSpeed turns are done. At e = 1 a whole number of turns brings the
        // particle to its birth angle and full radius.
        const float theta = float(spiral * 2.0 * M_PI * r.base.minSpeed + std::atan2(double(dy), double(dx)));
        const float radius = std::sqrt(dx * dx + dy * dy);
        if (scale != 1.0)
            placement.Scale(float(scale));
        placement.Translate(float(double(radius * std::cos(theta)) * e + cx),
                            float(double(radius * std::sin(theta)) * e + cy), float(p.data));
        spriteIndex = i;
        return true;
    }
    // Leaves room for the eight core particles and at least two of the cloud, even when the
    // settings allow fewer.
    int maxNumberOfParticles(const WeatherData& r) const override
    {
        return std::max(10, ParticleScript::maxNumberOfParticles(r));
    }
    bool spritesFollowData() const override { return false; }
    GR_DrawingObj* getSpriteDrawing(const WeatherData&, std::vector<ParticleInfo>& particles, int count, int i,
                                    AS_DrawingLevelObj* level, std::vector<GR_VectorDrawingObj*>* sprites,
                                    int levelStart, int blockStart) override
    {
        if (count <= 0 || !InRange(particles, i))
            return nullptr;
        if (particles[std::size_t(i)].data == 0)
            return spriteAt(count - 1, level, sprites, levelStart, blockStart);
        // With one sprite, the core's, the cloud shows none.
        if (count == 1)
            return nullptr;
        // The cloud cycles through the sprites before the last, which is the core's. It goes by
        // position in the snapshot, not by data: i = 8 with 5 sprites gives 7 % 4 = 3.
        return spriteAt(Modulo(i - 1, count - 1), level, sprites, levelStart, blockStart);
    }

private:
    const int* m_blockLength;
    int m_lifetime = 60;
};

// Rockets launched at the block start and at each key, bursting into stars
// startFrame frames later.
class FireworksScript : public ParticleScript
{
public:
    struct RocketInfo
    {
        int launchFrame = 0;
        int starCount = 0;
        int explosionFrame = 0;
        pVec position;
        double minSpeed = 0.0;
        double maxSpeed = 0.0;
    };
    // Rocket numbers start here and star numbers at 0, so the data word alone tells them apart
    // while fewer than 65536 stars have been born.
    static constexpr int kFirstRocket = 65536;

    void initialize(WeatherData& r) override
    {
        if (r.context)
            return;
        r.context = std::make_unique<PAPI::ParticleContext_t>();
        r.group = r.context->GenParticleGroups(1, static_cast<unsigned long>(std::max(2, maxNumberOfParticles(r))));
        // Stepping starts at frame 0, where the first rocket is launched, whatever startFrame is;
        // here that value is the delay from launch to burst.
        r.lastSimulatedFrame = -1;
        r.context->CurrentGroup(r.group);
        r.context->BirthCallback(&FireworksScript::fireworkBirthCallback, &r);
        r.birthCounter = 0;
        // Restarting the rocket numbers lets a repeated simulation write its rockets under the
        // same keys in m_rockets again.
        m_nextRocket = kFirstRocket;
    }
    void performStep(WeatherData& r, int frame) override
    {
        g_currentFireworkScript = this;
        PAPI::ParticleContext_t& c = Ctx(r);
        // Launches read the record's base values instead of the animated ones. The rocket's star
        // count, speeds and burst frame are fixed now, so a later key doesn't alter a rocket
        // already in flight.
        if ((frame == 0 || r.keyframes.count(frame)) && r.base.intensity > 0) {
            // While the flag is set, the birth callback numbers the newborn as a rocket and files
            // m_pending under that number. If the group is full nothing is born, the callback
            // doesn't run and no rocket is recorded.
            m_launching = true;
            m_pending = RocketInfo();
            m_pending.starCount = r.base.intensity;
            m_pending.explosionFrame = r.startFrame + frame;
            m_pending.launchFrame = frame;
            m_pending.minSpeed = r.base.minSpeed;
            m_pending.maxSpeed = r.base.maxSpeed;
            const pVec wind(r.base.windDirection.x, r.base.windDirection.y, r.base.windDirection.z);
            c.Velocity(PAPI::PDLine(wind * float(r.base.minSpeed), wind * float(r.base.maxSpeed)));
            c.Source(1.0f, RegionFloor(r));
            m_launching = false;
        }
        std::vector<ParticleInfo> now;
        bool fetched = false;
        for (const auto& [id, rocket] : m_rockets) {
            if (rocket.explosionFrame != frame)
                continue;
            // Reading the particles back is put off until a rocket is due in this frame and is
            // then done once for all that are due.
            if (!fetched) {
                r.fetchData(now);
                fetched = true;
            }
            // A copy, because a lambda can't capture a structured binding before C++20.
            const int word = id;
            const auto found =
                std::find_if(now.begin(), now.end(), [word](const ParticleInfo& p) { return p.data == word; });
            // A rocket removed by age before its burst frame is no longer in the snapshot, and its
            // burst is left out.
            if (found == now.end())
                continue;
            const pVec at(found->pos[0], found->pos[1], found->pos[2]);
            // A negative speed typed by hand would be a negative radius the
            // engine refuses: the burst then stays at the rocket.
            c.Velocity(PAPI::PDSphere(pVec(0, 0, 0), std::max(0.0f, float(rocket.maxSpeed)),
                                      std::max(0.0f, float(rocket.minSpeed))));
            c.Source(float(rocket.starCount), PAPI::PDPoint(at));
        }
        // Depth velocity drops to a tenth in each step, for example 10, 1, 0.1, so bursts soon
        // stay in their plane, while x and y lose just a thousandth.
        c.Damping(pVec(0.999f, 0.999f, 0.1f), 0.0f, 1.0e16f);
        c.Gravity(pVec(0.0f, -0.02f, 0.0f));
        c.Move(true, false);
        if (r.maxAge > 0)
            c.KillOld(float(r.maxAge), false);
        g_currentFireworkScript = nullptr;
    }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override
    {
        const float top = float(r.floorHeight) + Ry(r);
        SetBox(min, max, -Rx(r) / 2.0, r.floorHeight, -Rz(r) / 2.0, Rx(r) / 2.0, double(top), Rz(r) / 2.0);
    }
    bool getParticleInfo(const WeatherData&, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double scale, double&, int frame) override
    {
        if (!InRange(particles, i))
            return false;
        const int data = particles[std::size_t(i)].data;
        // From its burst frame on a rocket isn't drawn, although its particle stays in the
        // simulation until age removes it.
        if (data >= kFirstRocket) {
            const auto rocket = m_rockets.find(data);
            if (rocket != m_rockets.end() && rocket->second.explosionFrame <= frame)
                return false;
        }
        return PlainPlacement(particles, i, placement, spriteIndex, scale);
    }
    int maxNumberOfParticles(const WeatherData& r) const override
    {
        return std::max(2, ParticleScript::maxNumberOfParticles(r));
    }

    // Runs inside Source. Stars and rockets are born in the same step, so m_launching, not the
    // step, decides which kind the newborn is.
    static void fireworkBirthCallback(PAPI::Particle_t& particle, void* data)
    {
        auto* r = static_cast<WeatherData*>(data);
        FireworksScript* script = g_currentFireworkScript;
        if (!script || !script->m_launching) {
            particle.data = r->birthCounter++;
            return;
        }
        particle.data = script->m_nextRocket++;
        script->m_pending.position = particle.pos;
        script->m_rockets[particle.data] = script->m_pending;
    }

    const std::map<int, RocketInfo>& rockets() const { return m_rockets; }

private:
    std::map<int, RocketInfo> m_rockets;
    bool m_launching = false;
    int m_nextRocket = kFirstRocket;
    RocketInfo m_pending;
};

// A wall cut into pieces by the painted regions of a cutter: the whole wall
// until startFrame, then every piece but the remaining wall flies off, spins,
// falls and bounces. Piece d is the particle of data word d: 0 the whole
// wall, 1 what remains of it, 2 and up the fragments.
class ShatterScript : public ParticleScript
{
public:
    void initialize(WeatherData& r) override
    {
        if (r.context)
            return;
        r.context = std::make_unique<PAPI::ParticleContext_t>();
        const int n = std::max(0, maxNumberOfParticles(r));
        r.group = r.context->GenParticleGroups(1, static_cast<unsigned long>(n));
        r.context->CurrentGroup(r.group);
        r.lastSimulatedFrame = -1;
        r.context->BirthCallback(&ShatterScript::shatterBirthCallback, &r);
        r.birthCounter = 0;
        m_frameRate = ProjectFrameRate();
    }
    // Cuts the wall before handing over to the base class, because the group size set in
    // initialize comes from the number of pieces.
    void simulateUpTo(CDopeSheetObj* scene, WeatherData& r, int frame, AS_DrawingLevelObj* level,
                      int spriteFrame) override
    {
        GR_VectorDrawingObj* wall = nullptr;
        GR_VectorDrawingObj* cutter = nullptr;
        CM_PaletteList* palettes = nullptr;
        const AS_DopeSheetId sceneId = scene ? scene->GetId() : AS_NoDopeSheetId;
        if (level) {
            // On a level the wall is the drawing at spriteFrame and the cutter the one right after
            // it; without a level they are the first two sprites of the preset's collection.
            wall = VectorAt(*level, spriteFrame);
            cutter = VectorAt(*level, spriteFrame + 1);
            palettes = scene ? scene->GetPalList() : nullptr;
        } else {
            std::vector<GR_VectorDrawingObj*>& sprites = FX_WeatherEffect::getSpriteCollection(m_type, r.weatherSubType);
            if (sprites.size() >= 2) {
                wall = sprites[0];
                cutter = sprites[1];
            }
            palettes = FX_WeatherEffect::getSpritePaletteList();
            if (palettes && scene)
                palettes->AddNewScene(sceneId);
        }
        // Gravity depends on the frame rate, so frames stored under another rate show the wrong
        // fall.
        if (ProjectFrameRate() != m_frameRate)
            r.clearCache();
        // The modification stamps notice an edit of either drawing. An empty piece list also leads
        // here, so a cut that gave nothing is tried again on the next call.
        if (m_pieces.empty() || !wall || !cutter || wall->GetModificationStamp() != m_wallStamp
            || cutter->GetModificationStamp() != m_cutterStamp) {
            r.clearCache();
            clearSprites();
            if (wall && cutter) {
                // The unique_ptr frees the returned vector, while the drawings in it pass one by
                // one to m_pieces. m_centres is filled in step with it and must keep the same
                // indices, since a data word looks up both.
                std::unique_ptr<std::vector<GR_VectorDrawingObj*>> made(
                    GR_VectorDrawingOperator::generateCutDrawings(wall, cutter, palettes, sceneId));
                m_wallStamp = wall->GetModificationStamp();
                m_cutterStamp = cutter->GetModificationStamp();
                if (made)
                    for (GR_VectorDrawingObj* piece : *made) {
                        m_pieces.emplace_back(piece);
                        m_centres.push_back(piece->GetWorldBBox().GetCenter());
                    }
            }
        }
        ParticleScript::simulateUpTo(scene, r, frame, level, spriteFrame);
    }
    void performStep(WeatherData& r, int frame) override
    {
        if (m_pieces.empty())
            return;
        AnimatableData a;
        r.getAnimatedValue(a, frame);
        // Hands the centres to the birth callback, which sees just the record. This is set before
        // the sources below run.
        r.pieceList = &m_centres;
        PAPI::ParticleContext_t& c = Ctx(r);
        const int s = std::max(0, r.startFrame);
        // Places the whole wall as particle 0. Returning before Move keeps its age at 0 until the
        // break, so killParticles doesn't take it away however long the wait. With a startFrame of
        // 0 or less this state is skipped.
        if (frame == 0 && s > 0) {
            r.birthCounter = 0;
            c.Source(1.0f, PAPI::PDPoint(pVec(0, 0, 0)));
            return;
        }
        if (r.startFrame > frame)
            return;
        if (frame == s) {
            // An age limit of 0 clears the group, removing the whole wall before its pieces are
            // born in the same step.
            c.KillOld(0.0f, false);
            const double* k = FX_WeatherEffect::converterFactors();
            const double lo = a.minSpeed, hi = a.maxSpeed;
            const VS_Vector& w = a.windDirection;
            for (int piece = 1; piece < int(m_pieces.size()); ++piece) {
                // Names the piece outright instead of relying on the previous birth, so the data
                // word matches the index in m_pieces.
                r.birthCounter = piece;
                if (piece == 1) {
                    // Piece 1 is what stays of the wall and gets neither speed nor spin. Both have
                    // to be set explicitly, because PAPI would otherwise keep the values from an
                    // earlier call.
                    c.Velocity(PAPI::PDPoint(pVec(0, 0, 0)));
                    c.RotVelocity(PAPI::PDPoint(pVec(0, 0, 0)));
                } else {
                    // The direction runs from the origin to the piece's centre, in simulation
                    // units. A centre that converts to (30, 40) gives (0.6, 0.8), and with no wind
                    // and lo = 2 the slowest velocity is (1.2, 1.6). A centre at the origin has no
                    // direction and follows the wind alone.
                    double dx = m_centres[std::size_t(piece)].x / k[0];
                    double dy = m_centres[std::size_t(piece)].y / k[1];
                    const double length = std::sqrt(dx * dx + dy * dy);
                    if (length > 0.0) {
                        dx /= length;
                        dy /= length;
                    } else {
                        dx = dy = 0.0;
                    }
                    c.Velocity(PAPI::PDLine(V((w.x + dx) * lo, (w.y + dy) * lo, w.z * lo),
                                            V((w.x + dx) * hi, (w.y + dy) * hi, w.z * hi)));
                    // The spin takes its sign from dx, so with positive speeds pieces left and
                    // right of the origin turn in opposite senses, and those straight above or
                    // below don't turn.
                    c.RotVelocity(PAPI::PDLine(V(0, 0, lo * dx), V(0, 0, hi * dx)));
                }
                c.Source(1.0f, PAPI::PDPoint(pVec(0, 0, 0)));
            }
            applyGravity(r);
        } else {
            applyGravity(r);
            applyFriction(r, a);
        }
        applyBounce(r, a);
        c.Move(true, true);
        // The sink follows Move here, so a piece that has just left the region is already gone
        // from this frame's snapshot.
        applySink(r);
    }
    void getBox(const WeatherData& r, VS_Vector& min, VS_Vector& max) override
    {
        SetBox(min, max, -r.regionSize.x / 2.0, r.floorHeight, -r.regionSize.z / 2.0, r.regionSize.x / 2.0,
               r.floorHeight + r.regionSize.y, r.regionSize.z / 2.0);
    }
    bool getParticleInfo(const WeatherData&, const std::vector<ParticleInfo>& particles, int i, VS_Matrix& placement,
                         int& spriteIndex, double scale, double&, int) override
    {
        if (m_pieces.empty() || !InRange(particles, i))
            return false;
        const DrawnParticle p = particles[std::size_t(i)].drawn();
        placement.IdentityMatrix();
        const int d = p.data;
        const bool fragment = d > 1 && std::size_t(d) < m_centres.size();
        // Brings the fragment's centre to the origin first, so that scaling and turning act about
        // that centre; the last translation then carries it to the simulated position. The wall
        // and its remainder skip this and stay where they were drawn.
        if (fragment)
            placement.Translate(float(-m_centres[std::size_t(d)].x), float(-m_centres[std::size_t(d)].y), 0.0f);
        if (scale != 1.0)
            placement.Scale(float(scale));
        if (fragment) {
            // The particle's up vector carries the accumulated spin, and its angle in the xy plane
            // becomes the sprite's rotation.
            const double angle = p.up[0] == 0.0 && p.up[1] == 0.0 ? 0.0 : std::atan2(p.up[1], p.up[0]);
            placement.RotateZ(float(angle));
            placement.Translate(float(p.position[0]), float(p.position[1]), float(p.position[2]));
        }
        spriteIndex = i;
        return true;
    }
    int maxNumberOfParticles(const WeatherData& r) const override
    {
        // Once the wall is cut, the number of pieces replaces the limit from the settings, so that
        // no fragment is left out.
        return m_pieces.empty() ? ParticleScript::maxNumberOfParticles(r) : int(m_pieces.size());
    }
    bool spritesFollowData() const override { return false; }
    GR_DrawingObj* getSpriteDrawing(const WeatherData&, std::vector<ParticleInfo>& particles, int, int i,
                                    AS_DrawingLevelObj*, std::vector<GR_VectorDrawingObj*>*, int, int) override
    {
        if (!InRange(particles, i))
            return nullptr;
        const int d = particles[std::size_t(i)].data;
        // The pieces belong to this script, and the sprite list passed in is ignored. The returned
        // pointer stays valid until the wall is cut anew.
        return d >= 0 && std::size_t(d) < m_pieces.size() ? m_pieces[std::size_t(d)].get() : nullptr;
    }

    virtual void applyGravity(WeatherData& r) { Ctx(r).Gravity(V(0, -0.15 * frameRateFactor(), 0)); }
    virtual void applySink(WeatherData& r)
    {
        // The box reaches 5 units below the floor, which gives a piece dipping under it some room
        // before it is removed.
        Ctx(r).Sink(false, PAPI::PDBox(V(-Rx(r) / 2.0, r.floorHeight - 5.0, -Rz(r) / 2.0),
                                       V(Rx(r) / 2.0, r.floorHeight + Ry(r), Rz(r) / 2.0)));
    }
    virtual void applyBounce(WeatherData& r, AnimatableData& a)
    {
        Ctx(r).Bounce(0.8f, float(a.bouncyness), 0.0f, FloorPlane(r));
    }
    virtual void applyFriction(WeatherData&, AnimatableData&) {}

    // Sources fire at the origin, and this moves the newborn to its piece's centre, divided by the
    // converter factors to get from drawing to simulation units. pieceList has no type, so it must
    // point at a vector of GR_Point2d.
    static void shatterBirthCallback(PAPI::Particle_t& particle, void* data)
    {
        auto* r = static_cast<WeatherData*>(data);
        particle.data = r->birthCounter++;
        // The whole wall and what remains of it are marked as resting; fragments, from 2 up, are
        // not.
        particle.resting = particle.data < 2;
        const auto* centres = static_cast<const std::vector<GR_Point2d>*>(r->pieceList);
        if (centres && particle.data >= 0 && std::size_t(particle.data) < centres->size()) {
            const double* k = FX_WeatherEffect::converterFactors();
            const GR_Point2d& centre = (*centres)[std::size_t(particle.data)];
            particle.pos = V(centre.x / k[0], centre.y / k[1], 0);
        }
    }

private:
    static int ProjectFrameRate()
    {
        return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetFrameRate() : 24;
    }
    static GR_VectorDrawingObj* VectorAt(AS_DrawingLevelObj& level, long frame)
    {
        AS_DopeSheetDrawingObj* drawing = frame >= 0 ? level.GetDrawing(unsigned(frame)) : nullptr;
        // The cast gives null for a drawing that isn't a vector drawing, and the caller treats
        // that like a missing one.
        return drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
    }
    void clearSprites()
    {
        m_pieces.clear();
        m_centres.clear();
    }

    std::vector<std::unique_ptr<GR_VectorDrawingObj>> m_pieces;
    int m_type = FX_WeatherEffect::eWallDestruction;
    GR_DrawingObjModif m_wallStamp;
    GR_DrawingObjModif m_cutterStamp;
    std::vector<GR_Point2d> m_centres;
    int m_frameRate = 12;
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
    // Must be false whatever the sub-script says: that sends getSpriteDrawings through
    // getSpriteDrawing, which asks the sub-script. With true, the base class would pick sprites by
    // data word alone.
    bool spritesFollowData() const override { return false; }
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

    // Creates the sub-script on first use of a preset and keeps it, so switching back to a preset
    // finds the same object with its state. The map is mutable because const calls such as getBox
    // may be the first to need it.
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
    // The preset numbers are split into ranges, and the last return takes whatever lies above
    // them, so an unexpected number still gets a script.
    std::unique_ptr<ParticleScript> createDelegateFor(int preset) const override
    {
        if (preset <= 1)
            return std::make_unique<GlitterScript>();
        if (preset <= 4)
            return std::make_unique<BubbleScript>();
        if (preset <= 6)
            return std::make_unique<OmniStarsScript>();
        return std::make_unique<DizzyStarsScript>();
    }
};

class ExplosionScript : public DelegatingScript
{
public:
    std::unique_ptr<ParticleScript> createDelegateFor(int preset) const override
    {
        if (preset <= 1)
            return std::make_unique<ExplosionSmokeScript>();
        // These sparks keep the sprite they were born with, while FireScript asks for the kind
        // that plays through the sprites.
        if (preset <= 4)
            return std::make_unique<SparkScript>(true);
        return std::make_unique<FireworksScript>();
    }
};

class FireScript : public DelegatingScript
{
public:
    explicit FireScript(const int* blockLength)
        : m_blockLength(blockLength)
    {}
    std::unique_ptr<ParticleScript> createDelegateFor(int preset) const override
    {
        if (preset <= 1) {
            g_currentFlameScript = nullptr;
            // The pointer to the block's length is passed on, not its value, so the sub-script
            // reads the current length too.
            return std::make_unique<FlameScript>(m_blockLength);
        }
        if (preset <= 4)
            return std::make_unique<SmokeScript>();
        return std::make_unique<SparkScript>(false);
    }

private:
    const int* m_blockLength;
};

class CelestialScript : public DelegatingScript
{
public:
    explicit CelestialScript(const int* blockLength)
        : m_blockLength(blockLength)
    {}
    std::unique_ptr<ParticleScript> createDelegateFor(int preset) const override
    {
        if (preset <= 1)
            return std::make_unique<SupernovaFireScript>(m_blockLength);
        if (preset <= 4)
            return std::make_unique<SupernovaLightScript>(m_blockLength);
        return std::make_unique<MeteorRain>();
    }

private:
    const int* m_blockLength;
};

} // namespace

long ParticleScript::stepsRun()
{
    return g_stepsRun;
}

double ParticleScript::frameRateFactor()
{
    const int rate = CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetFrameRate() : 24;
    // The scale against 60 frames a second: 2.5 at 24 and 1 at 60. With no project open or a rate
    // of 0 or less, 24 is used, so the division has a positive divisor.
    return 60.0 / double(rate > 0 ? rate : 24);
}

// Does nothing while a context exists. The group's size is fixed here, so a changed particle limit
// takes effect when a new context is made.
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
    qCDebug(lcParticles, "initialize: last %d", r.lastSimulatedFrame);
}

// Brings the cache up to the wanted frame. The simulation can only go forward from
// lastSimulatedFrame, so an earlier frame comes from the cache or from a complete rerun. A frame
// before the first simulated one gets no cache entry: with startFrame = 10 stepping begins at 9,
// and a request for 5 adds nothing.
void ParticleScript::simulateUpTo(CDopeSheetObj*, WeatherData& r, int frame, AS_DrawingLevelObj*, int)
{
    initialize(r);
    if (frame < 0)
        return;
    if (r.particleCache.count(frame)) {
        r.touchCachedFrame(frame);
        return;
    }
    if (r.maxNumberOfParticles <= 0) {
        // The index operator creates an empty entry, so the next request for this frame is
        // answered from the cache.
        r.particleCache[frame];
        return;
    }
    if (frame <= r.lastSimulatedFrame && r.wasEvicted(frame)) {
        // The frame left the cache under its budget: the simulation runs
        // again from its start, which gives the same particles.
        r.context.reset();
        r.group = 0;
        initialize(r);
    }
    // Negative frames are the pre-roll: they are stepped so that the block opens with particles
    // already in the air, but not stored. With startFrame = -100 the first step is frame -101.
    for (int i = r.lastSimulatedFrame + 1; i <= frame; ++i) {
        killParticles(r);
        performStep(r, i);
        ++g_stepsRun;
        if (i >= 0) {
            // A first pass adds each frame after the last: at the end.
            std::vector<ParticleInfo>& entry = r.particleCache.try_emplace(r.particleCache.end(), i)->second;
            r.fetchData(entry);
            // The hook sees the snapshot after it is filled and before noteCachedFrame is told of
            // it.
            onNewSimulatedFrame(r, entry, i);
            r.noteCachedFrame(i, entry);
        }
        r.lastSimulatedFrame = i;
    }
}

void ParticleScript::killParticles(WeatherData& r)
{
    // Runs before the script's own step, so that places freed by old particles can be filled by
    // births in the same frame.
    if (r.maxAge > 1)
        r.context->KillOld(float(r.maxAge), false);
}

int ParticleScript::maxNumberOfParticles(const WeatherData& r) const
{
    return std::min(r.maxNumberOfParticles, FX_WeatherEffect::kMaxParticles);
}

// Finds sprite v in one of two places: on a level, at the frame levelStart + blockStart + v,
// otherwise in the collection. An index without a drawing gives null.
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
    // The default choice repeats the sprites in order of birth: with 5 sprites data 12 shows
    // sprite 2. The sprite stays the same for the particle's whole life.
    int v = particles[std::size_t(i)].data % count;
    if (v < 0)
        v += count;
    return spriteAt(v, level, sprites, levelStart, blockStart);
}

void ParticleScript::getSpriteDrawings(const WeatherData& record, std::vector<ParticleInfo>& particles, int count,
                                       std::int32_t const* which, std::size_t n, GR_DrawingObj** out,
                                       AS_DrawingLevelObj* level, std::vector<GR_VectorDrawingObj*>* sprites,
                                       int levelStart, int blockStart)
{
    // The shortcut below repeats the default getSpriteDrawing inline. A script that overrides that
    // method has to return false from spritesFollowData, or its choice would be passed over here.
    if (!spritesFollowData() || level || count <= 0) {
        for (std::size_t k = 0; k < n; ++k)
            out[k] = getSpriteDrawing(record, particles, count, which[k], level, sprites, levelStart, blockStart);
        return;
    }
    // A frame asks for thousands: no call a particle, and no division where
    // the count is a power of two (the mask gives the same non-negative rest).
    const std::size_t have = sprites ? sprites->size() : 0;
    const bool powerOfTwo = (count & (count - 1)) == 0;
    for (std::size_t k = 0; k < n; ++k) {
        GR_DrawingObj* sprite = nullptr;
        if (InRange(particles, which[k])) {
            const int data = particles[std::size_t(which[k])].data;
            // With 8 sprites data 13 gives 13 & 7 = 5. For data -3 the mask gives 5 at once, and
            // the remainder gives -3, which the next test raises to the same 5.
            int v = powerOfTwo ? data & (count - 1) : data % count;
            if (v < 0)
                v += count;
            if (std::size_t(v) < have)
                sprite = (*sprites)[std::size_t(v)];
        }
        // Written for each requested particle, with null where the index or the sprite is out of
        // range, so the caller's array has no stale entries.
        out[k] = sprite;
    }
}

// The caller owns the result. blockLength goes to the fire and supernova scripts, which keep the
// pointer, so it has to outlive them. A type without a case gets InertScript, which makes no
// particles.
std::unique_ptr<ParticleScript> FX_MakeParticleScript(int type, const int* blockLength)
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
    case FX_WeatherEffect::eWallDestruction:
        return std::make_unique<ShatterScript>();
    case FX_WeatherEffect::eGlitterShower:
        return std::make_unique<MagicScript>();
    case FX_WeatherEffect::eBlast:
        return std::make_unique<ExplosionScript>();
    case FX_WeatherEffect::eWaterSplash:
        return std::make_unique<SplashScript>();
    case FX_WeatherEffect::eInferno:
        return std::make_unique<FireScript>(blockLength);
    case FX_WeatherEffect::eSupernova:
        return std::make_unique<CelestialScript>(blockLength);
    default:
        return std::make_unique<InertScript>();
    }
}

// Counts the presets used so far, since sub-scripts are created on demand; -1 says that the script
// doesn't delegate at all.
int FX_DelegateCountForTest(const ParticleScript& script)
{
    auto* d = dynamic_cast<const DelegatingScript*>(&script);
    return d ? int(d->delegates().size()) : -1;
}

// Looks the preset up without creating it, so asking doesn't change the count. Null means either
// no delegation or a preset not used yet.
const ParticleScript* FX_DelegateForTest(const ParticleScript& script, int preset)
{
    auto* d = dynamic_cast<const DelegatingScript*>(&script);
    if (!d)
        return nullptr;
    auto it = d->delegates().find(preset);
    return it == d->delegates().end() ? nullptr : it->second.get();
}
