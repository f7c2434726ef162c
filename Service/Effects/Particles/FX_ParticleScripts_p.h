#pragma once

// The particle scripts: each turns the settings record of its type into a
// simulation, one engine step a frame, caching every frame's particles.
// Scripts hold no settings; all state lives in the record. Private to the
// particle library.

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Effects/Particles/FX_WeatherEffectData.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class AS_DrawingLevelObj;
class CDopeSheetObj;
class GR_DrawingObj;
class GR_VectorDrawingObj;

using AnimatableData = FX_AnimatedWeatherEffectData::AnimatableData;

class ParticleScript
{
public:
    // The most frames a simulation runs ahead of its block.
    static constexpr int kLongestPreRoll = 100000;

    virtual ~ParticleScript() = default;
    virtual void initialize(WeatherData& record);
    // Simulates and caches every frame up to frame (relative to the block).
    virtual void simulateUpTo(CDopeSheetObj* scene, WeatherData& record, int frame, AS_DrawingLevelObj* spriteLevel,
                              int spriteFrame);
    virtual void performStep(WeatherData& record, int frame) = 0;
    // In engine units.
    virtual void getBox(const WeatherData& record, VS_Vector& min, VS_Vector& max) = 0;
    virtual bool getParticleInfo(const WeatherData& record, const std::vector<ParticleInfo>& particles, int i,
                                 VS_Matrix& placement, int& spriteIndex, double scale, double& opacity, int frame) = 0;
    virtual void killParticles(WeatherData& record);
    virtual int maxNumberOfParticles(const WeatherData& record) const;
    virtual GR_DrawingObj* getSpriteDrawing(const WeatherData& record, std::vector<ParticleInfo>& particles,
                                            int spriteCount, int i, AS_DrawingLevelObj* spriteLevel,
                                            std::vector<GR_VectorDrawingObj*>* sprites, int levelStart,
                                            int blockStart);
    // Whether each particle's sprite is number data % spriteCount, as the
    // default getSpriteDrawing gives it: a script overriding that answers
    // false.
    virtual bool spritesFollowData() const { return true; }
    // out[k] = getSpriteDrawing(record, particles, spriteCount, which[k], ...)
    // for k < n, in one sweep when the sprites follow the data.
    void getSpriteDrawings(const WeatherData& record, std::vector<ParticleInfo>& particles, int spriteCount,
                           std::int32_t const* which, std::size_t n, GR_DrawingObj** out,
                           AS_DrawingLevelObj* spriteLevel, std::vector<GR_VectorDrawingObj*>* sprites,
                           int levelStart, int blockStart);
    virtual void onNewSimulatedFrame(WeatherData&, const std::vector<ParticleInfo>&, int) {}

    // Steps run by every script since start (for tests and traces).
    static long stepsRun();

    // The drawing for sprite number v of the run: the level's drawing at
    // levelStart + blockStart + v, or element v of sprites.
    static GR_DrawingObj* spriteAt(int v, AS_DrawingLevelObj* spriteLevel, std::vector<GR_VectorDrawingObj*>* sprites,
                                   int levelStart, int blockStart);
    // 60 over the project's frame rate.
    static double frameRateFactor();
};

// Builds the script of a particle type; the types still without their own
// simulation get one that makes no particles. blockLength is the length of
// the block that owns the script (read as 0 when null).
std::unique_ptr<ParticleScript> FX_MakeParticleScript(int type, const int* blockLength = nullptr);

// Scripts the tests reach by name.
int FX_DelegateCountForTest(const ParticleScript& script);
const ParticleScript* FX_DelegateForTest(const ParticleScript& script, int preset);
