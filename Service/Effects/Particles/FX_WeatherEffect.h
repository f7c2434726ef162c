#pragma once

// FX_WeatherEffect: the particle effect of an effect level (rain, snow,
// hail, fog, clouds, volcano; and the blockbuster types). Its local frames
// fall into blocks; a block runs one particle type, keeps one settings
// record per type and one script per type that simulates the particles.
// The per-frame queries simulate on demand and cache every frame, so a
// frame shows the same particles however often and in whatever order it is
// asked. GUI thread only: the caches and the process-wide sprite caches
// are unsynchronised.

#include "Service/Effects/FX_BaseKeyframedEffect.h"
#include "Service/Effects/Particles/FX_WeatherEffectData.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AS_DrawingLevelObj;
class CDopeSheetObj;
class CGraphicOps;
class CM_PaletteList;
class GR_DrawingObj;
class GR_VectorDrawingObj;
class ParticleScript;
class UT_Coordinate;

class FX_WeatherEffect : public FX_BaseKeyframedEffect
{
public:
    enum eType : int {
        eRain = 0,
        eSnow = 1,
        eHail = 2,
        eFog = 3,
        eCloud = 4,
        eVolcano = 5,
        eWallDestruction = 6,
        eGlitterShower = 7,
        eBlast = 8,
        eWaterSplash = 9,
        eInferno = 10,
        eSupernova = 11,
    };
    static constexpr int kTypeCount = 12;
    // The sprite collection of the background skies.
    static constexpr int kBackgroundCollection = 12;
    enum eCategory : int { eNature = 0, eBlockbuster = 1 };
    enum eBackground : int { eTransparent = 0, eDarkSky = 1, eLightSky = 2 };
    // A typed or stored capacity above this counts as this.
    static constexpr int kMaxParticles = 1000000;

    // One block: its type, one record and one script per type, its length.
    class Impl
    {
    public:
        Impl();
        ~Impl();
        Impl(const Impl&) = delete;
        Impl& operator=(const Impl&) = delete;

        WeatherData& current() { return records[std::size_t(type)]; }
        const WeatherData& current() const { return records[std::size_t(type)]; }
        ParticleScript& script() const { return *scripts[std::size_t(type)]; }
        void clearCaches();
        void store(CPersistentStore& s) const;
        void load(CPersistentStore& s);

        int type = 0;
        WeatherData records[kTypeCount];
        int length = 60;
        std::unique_ptr<ParticleScript> scripts[kTypeCount];

    private:
        void initScripts();
    };

    FX_WeatherEffect();
    ~FX_WeatherEffect() override;
    static FX_WeatherEffect* createEffectForCategory(int category);

    // Naming.
    static const char* getTypeName(int type);
    static const char* getIconBaseName(int type);
    static const char* getBackgroundName(int background);
    static UT_String GetStaticEffectName(int category);
    static std::string defaultSettingsName(int type, int index);
    // Empty for no icon.
    static std::string getPrecookedIconName(int type, int index);
    static int getParamFor(int type, int preset);

    // Stored object and effect base.
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    std::vector<UT_String> GetParamList() const override;
    bool IsComposite() const override { return true; }
    UT_String GetEffectName() const override { return GetStaticEffectName(m_category); }
    bool IsEffectDynamic() const override { return true; }
    void SetAllFunctionDuration(int duration) override { m_duration = duration; }
    EffectType GetEffectType() const override { return eWeather; }
    int Range() const override { return m_duration; }
    bool IsKeyFrame(int frame) const override;
    bool IsClonable() const override { return true; }
    int LastDrawableFrame() const override { return m_duration - 1; }
    bool isSequencedEffect() const override { return true; }
    std::vector<std::pair<int, int>> getSequence() const override;
    int getSequenceLength() const override;
    bool getSequenceComponent(int index, std::pair<int, int>& piece) const override;
    void AddKeyFrame(int frame) override;
    void RemoveKeyFrame(int frame) override;
    // No curves: the settings live in the blocks.
    std::vector<CInterpolation*> GetFunctions() const override { return {}; }

    int category() const { return m_category; }

    // Blocks.
    bool canAddBlockAtFrame(int frame) const;
    void addBlockAtFrame(int frame);
    void deleteBlockAtFrame(int frame);
    bool hasBlockAtFrame(int frame) const;
    int blockLengthForFrame(int frame) const;
    void setBlockLength(int frame, int length);
    void setWeatherType(int frame, int type);
    int weatherType(int frame) const;
    // The block covering frame; frame becomes the relative frame (relative)
    // or the block start.
    Impl* implForFrame(int& frame, bool relative) const;
    const std::map<int, std::unique_ptr<Impl>>& blocks() const { return m_blocks; }

    // Key frames of the current record.
    bool canAddKeyFrame(int frame) const;
    bool canDeleteKeyFrame(int frame) const;
    bool addKeyframe(int frame);
    bool deleteKeyFrame(int frame);

    // Settings.
    bool dataForFrame(int frame, int& type, FX_WeatherEffectData& data) const;
    void setDataForFrame(int frame, int type, const FX_WeatherEffectData& data);
    std::vector<FX_AnimatedWeatherEffectData> dataContainerForFrame(int frame) const;
    void setDataContainerForFrame(int frame, const std::vector<FX_AnimatedWeatherEffectData>& data);
    void resetDefaultValueForFrame(int frame);
    void setPrecookedValueforFrame(int frame, int preset);

    int startFrame(int frame) const;
    int maxNumberOfParticles(int frame) const;
    VS_Vector regionSize(int frame) const;
    double floorHeight(int frame) const;
    int maxAge(int frame) const;
    bool fadeWithAge(int frame) const;
    int background(int frame) const;
    int weatherSubType(int frame) const;
    int intensity(int frame) const;
    double particleScale(int frame) const;
    double bouncyness(int frame) const;
    double minSpeed(int frame) const;
    double maxSpeed(int frame) const;
    VS_Vector windDirection(int frame) const;

    // Per-frame output. Frames are local (0 is the effect level's first
    // frame); level is the effect's "Sprite-Drawings" level or null;
    // levelStart the effect level's start in the scene. An engine failure
    // leaves the frame without particles. The count query checks the frame
    // (its sprites and drawings may have changed); the placement queries
    // after it answer from the frame's cached placements.
    int getNumParticlesForFrame(CDopeSheetObj* scene, int frame, AS_DrawingLevelObj* level, int levelStart) const;
    bool getParticleInfoForFrame(CDopeSheetObj* scene, int frame, const VS_Matrix& view, int i, VS_Matrix& placement,
                                 int& spriteIndex, double& opacity, AS_DrawingLevelObj* level, int levelStart) const;
    // The count query and every placement query of the frame at once, one
    // placement a particle (none without a block). Valid until the effect
    // is asked or changed again.
    const ParticlePlacements& getPlacementsForFrame(CDopeSheetObj* scene, int frame, AS_DrawingLevelObj* level,
                                                    int levelStart) const;
    bool getBackgroundInfoForFrame(int frame, const VS_Matrix& view, VS_Matrix& placement, int& background,
                                   double& opacity) const;
    void getBoxForFrame(int frame, VS_Vector& low, VS_Vector& high) const;
    // The sprite of a particle; palettes is the list to draw it with, or
    // null when the scene's own apply.
    GR_DrawingObj* getSpriteForParticleAtFrame(CGraphicOps& ops, AS_DrawingLevelObj* level, int particle, int frame,
                                               CM_PaletteList*& palettes, int levelStart) const;
    GR_DrawingObj* getSpriteForBackgroundAtFrame(CGraphicOps& ops, int background, int frame,
                                                 CM_PaletteList*& palettes) const;
    // The sprites of one frame's particles, looked up once for them all (a
    // frame draws thousands). Valid while the effect is not asked or
    // changed.
    struct FrameSprites
    {
        // Null for no such particle or no sprite.
        GR_DrawingObj* spriteOf(int particle) const;
        // out[k] = spriteOf(which[k]) for k < n.
        void spritesOf(std::int32_t const* which, std::size_t n, GR_DrawingObj** out) const;
        // The list to draw them with, or null when the scene's own apply.
        CM_PaletteList* palettes = nullptr;
        Impl* block = nullptr;
        WeatherData* record = nullptr;
        std::vector<GR_VectorDrawingObj*>* collection = nullptr;
        std::vector<ParticleInfo>* particles = nullptr;
        AS_DrawingLevelObj* level = nullptr;
        int count = 0;
        int levelStart = 0;
        int blockStart = 0;
    };
    FrameSprites spritesForFrame(AS_DrawingLevelObj* level, int frame, int levelStart) const;

    // Process-wide sprite caches (GUI thread only).
    static std::vector<GR_VectorDrawingObj*>& getSpriteCollection(int type, int preset);
    static CM_PaletteList* getSpritePaletteList();
    static const UT_Coordinate& converter();
    // The drawing-unit factors of the three axes.
    static const double* converterFactors();
    static void clearEverything();
    static int numWeatherCreated();
    // The resource name prefix of a type's and preset's sprite files.
    static std::string spritePrefix(int type, int preset);

private:
    WeatherData* currentRecord(int frame, int* relative = nullptr) const;
    // Runs the block's script up to rel; false when the engine failed.
    bool simulate(Impl& block, int start, int rel, CDopeSheetObj* scene, AS_DrawingLevelObj* level,
                  int levelStart) const;
    // Simulates up to the relative frame and opens it for the placement
    // queries; its particles.
    std::vector<ParticleInfo>& checkFrame(Impl& block, int start, int rel, CDopeSheetObj* scene,
                                         AS_DrawingLevelObj* level, int levelStart) const;
    // The placements of a cached frame (relative) of the block's record,
    // made when first asked; empty for a frame not cached.
    const ParticlePlacements& placementsOf(Impl& block, int rel) const;

    std::map<int, std::unique_ptr<Impl>> m_blocks;
    int m_category = eNature;
};

// Gives the effect factory its maker of particle effects, and keeps this
// library's objects linked. Called at start-up and by test mains.
void FX_InstallParticleEffects();
