#pragma once

// The settings of one particle type in one block of a particle effect: the
// plain fields, the animatable values with their key frames, and the
// simulation state and caches the block keeps beside them (never stored).
// GUI thread only.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Canvas/VS_Vector.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace PAPI {
class ParticleContext_t;
}

// The values that key frames animate.
struct FX_WeatherAnimatableData
{
    int intensity = 0;
    double particleScale = 0.0;
    double bouncyness = 0.0;
    double minSpeed = 0.0;
    double maxSpeed = 0.0;
    VS_Vector windDirection;

    bool operator==(const FX_WeatherAnimatableData&) const = default;
};

struct FX_WeatherEffectData
{
    int startFrame = 0;
    int maxNumberOfParticles = 0;
    VS_Vector regionSize;
    double floorHeight = 0.0;
    int maxAge = -1;
    bool fadeWithAge = true;
    int background = 0;
    int weatherSubType = 0;
    // The base values, which hold at the block start.
    FX_WeatherAnimatableData base;

    bool operator==(const FX_WeatherEffectData&) const = default;
};

struct FX_AnimatedWeatherEffectData : FX_WeatherEffectData
{
    using AnimatableData = FX_WeatherAnimatableData;
    // Relative frame (> 0) to values.
    std::map<int, AnimatableData> keyframes;

    bool operator==(const FX_AnimatedWeatherEffectData&) const = default;
};

// One particle of one simulated frame in drawing units.
struct DrawnParticle
{
    double position[3] = {0.0, 0.0, 0.0};
    double velocity[3] = {0.0, 0.0, 0.0};
    double up[3] = {0.0, 0.0, 0.0};
    float age = 0.0f;
    int data = 0;
};

// One particle of one simulated frame as the simulation left it, in
// simulation units: what a cached frame holds (44 bytes, against 80 in
// drawing units). drawn() converts it; age and data need no conversion.
struct ParticleInfo
{
    float pos[3] = {0.0f, 0.0f, 0.0f};
    float vel[3] = {0.0f, 0.0f, 0.0f};
    float up[3] = {0.0f, 0.0f, 0.0f};
    float age = 0.0f;
    std::int32_t data = 0;

    // The same doubles however often it is asked.
    DrawnParticle drawn() const;
};
static_assert(sizeof(ParticleInfo) == 11 * 4, "a cached particle has no padding");

// The particles of one cached frame as they are drawn, element i of each
// list for particle i: its placement, opacity and sprite number, and
// whether it is shown (a particle its script leaves out answers only its
// opacity). Lists, not one list of records: who reads the placements alone
// reads them as densely as a list of matrices.
struct ParticlePlacements
{
    std::vector<VS_Matrix> placements;
    std::vector<double> opacities;
    std::vector<int> sprites;
    std::vector<unsigned char> shown;

    std::size_t size() const { return placements.size(); }
    bool empty() const { return placements.empty(); }
    // For n particles, all at the identity, opaque, sprite 0, not shown.
    void reset(std::size_t n)
    {
        placements.assign(n, VS_Matrix());
        opacities.assign(n, 1.0);
        sprites.assign(n, 0);
        shown.assign(n, 0);
    }
    std::size_t bytes() const
    {
        return placements.capacity() * sizeof(VS_Matrix) + opacities.capacity() * sizeof(double)
            + sprites.capacity() * sizeof(int) + shown.capacity();
    }
    // The bytes one particle takes.
    static constexpr std::size_t kBytesEach = sizeof(VS_Matrix) + sizeof(double) + sizeof(int) + 1;
};

class WeatherData : public FX_AnimatedWeatherEffectData
{
public:
    WeatherData();
    ~WeatherData();
    WeatherData(const WeatherData&) = delete;
    WeatherData& operator=(const WeatherData&) = delete;

    // The settings and keys of another record; the simulation state is
    // dropped.
    void assignSettings(const FX_AnimatedWeatherEffectData& settings);
    const FX_AnimatedWeatherEffectData& settings() const { return *this; }

    // Background 1, no keys, subtype -1 and the type's defaults.
    void initDefault(int type);
    // Preset functions of the blockbuster types: presets 0 to 7 set every
    // field but the background; others set the defaults with subtype -1.
    void initPrecookedShatter(int preset) { initBlockbuster(6, preset); }
    void initPrecookedMagic(int preset) { initBlockbuster(7, preset); }
    void initPrecookedExplosion(int preset) { initBlockbuster(8, preset); }
    void initPrecookedSplash(int preset) { initBlockbuster(9, preset); }
    void initPrecookedFire(int preset) { initBlockbuster(10, preset); }
    void initPrecookedCelestial(int preset) { initBlockbuster(11, preset); }
    // Applies preset number preset of the type (the record's keys go; a
    // preset with keys brings its own).
    void applyPreset(int type, int preset);

    // The animated values at a frame of the block (fills the value cache).
    void getAnimatedValue(AnimatableData& out, int relativeFrame) const;
    // Drops the particle and value caches and the simulation.
    void clearCache();
    // The live particles of the simulation.
    void fetchData(std::vector<ParticleInfo>& out) const;

    // The cached frames of a record hold at most this many bytes of
    // particles (a long block of thousands would hold gigabytes); past it
    // the frames asked least recently go, to be simulated again when asked.
    static std::size_t s_cacheBudget;
    static constexpr std::size_t kDefaultCacheBudget = std::size_t(256) << 20;
    // Frame was asked for (it stays the last to go).
    void touchCachedFrame(int frame);
    // Frame's particles (its entry in particleCache) were just cached:
    // counts them and keeps the budget.
    void noteCachedFrame(int frame, const std::vector<ParticleInfo>& particles);
    std::size_t cachedBytes() const { return cacheBytes; }
    // Frame's placements were just made: counts them and keeps the budget.
    void notePlacedFrame(int frame);
    // Frame was cached, then dropped under the budget.
    bool wasEvicted(int frame) const
    {
        return frame >= 0 && std::size_t(frame) < cacheUse.size() && cacheUse[std::size_t(frame)] == kEvicted;
    }

    // Simulation state.
    int group = 0;
    std::unique_ptr<PAPI::ParticleContext_t> context;
    std::map<int, std::vector<ParticleInfo>> particleCache;
    // The placements of cached frames, made when first asked; they go with
    // their frame.
    std::map<int, ParticlePlacements> placementCache;
    // The frame the last count query checked, with its particles and (once
    // made) placements: the placement queries that follow it answer without
    // a lookup. Forgotten whenever a cached frame goes.
    int openFrame = -1;
    std::vector<ParticleInfo>* openParticles = nullptr;
    const ParticlePlacements* openPlacements = nullptr;
    void forgetOpenFrame()
    {
        openFrame = -1;
        openParticles = nullptr;
        openPlacements = nullptr;
    }
    int birthCounter = 0;
    int lastSimulatedFrame = 0;
    mutable std::map<int, AnimatableData> valueCache;
    void* pieceList = nullptr;

private:
    // By frame: the tick of the last use of a cached frame (0 for none,
    // kEvicted once dropped) and the bytes it was counted with. Only an
    // eviction scans them; caching and asking stay constant time.
    static constexpr std::uint64_t kEvicted = ~std::uint64_t(0);
    std::size_t cacheBytes = 0;
    std::uint64_t cacheClock = 0;
    std::vector<std::uint64_t> cacheUse;
    std::vector<std::size_t> cacheSizes;

    void initBlockbuster(int type, int preset);
    // The bytes a cached frame holds: its particles and placements.
    // particles: the frame's entry when the caller has it.
    std::size_t frameBytes(int frame, const std::vector<ParticleInfo>* particles = nullptr) const;
    // Drops the frames asked least recently (never keep) until the cache
    // fits its budget.
    void keepBudget(std::size_t keep);
};

// The number of presets of a type (9 for snow, 8 for the others, 0 outside
// 0 to 11).
int FX_WeatherPresetCount(int type);
