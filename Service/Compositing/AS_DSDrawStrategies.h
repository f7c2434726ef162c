#pragma once

// The draw strategies of the level kinds: drawings (vector, bitmap, page)
// through the level draw visitor with their colour transform, matrix,
// highlight, picking and deformation; effect groups (clip masks, drop
// shadows, flattened colour transforms, blur); the scene-planning kinds
// through the renderer's symbol drawing; sound and parameter groups draw
// nothing. UR_Factory keeps one of each.

#include "Service/Compositing/AS_DSDrawLevelAbstract.h"

#include <vector>

class AS_CameraLevelObj;
class AS_DrawingLevelObj;
class AS_EffectLevel;
class CGraphicOps;
class CM_PaletteList;
class FX_WeatherEffect;
class GR_Box2d;
class GR_DrawingObj;

class AS_DSDrawElementLevel : public AS_DSDrawLevelAbstract
{
public:
    using AS_DSDrawLevelAbstract::AS_DSDrawLevelAbstract;
    void Draw(AS_DopeSheetRenderData::LevelInfo entry, VS_Matrix* outMatrix, bool onion) override;
};

class AS_DSDrawVectorLevel : public AS_DSDrawElementLevel
{
public:
    using AS_DSDrawElementLevel::AS_DSDrawElementLevel;
};

class AS_DSDrawBitmapLevel : public AS_DSDrawElementLevel
{
public:
    using AS_DSDrawElementLevel::AS_DSDrawElementLevel;
};

class AS_DSDrawPageLevel : public AS_DSDrawElementLevel
{
public:
    using AS_DSDrawElementLevel::AS_DSDrawElementLevel;
};

// The linked scene's nested data, inside the media link's colour and place;
// only kinds that can show inside a media link are drawn.
class AS_DSDrawMediaLinkLevel : public AS_DSDrawLevelAbstract
{
public:
    using AS_DSDrawLevelAbstract::AS_DSDrawLevelAbstract;
    void Draw(AS_DopeSheetRenderData::LevelInfo entry, VS_Matrix* outMatrix, bool onion) override;
};

class AS_DSDrawSoundLevel : public AS_DSDrawLevelAbstract
{
public:
    using AS_DSDrawLevelAbstract::AS_DSDrawLevelAbstract;
    void Draw(AS_DopeSheetRenderData::LevelInfo, VS_Matrix*, bool) override {}
};

class AS_DSDrawParamLevel : public AS_DSDrawLevelAbstract
{
public:
    using AS_DSDrawLevelAbstract::AS_DSDrawLevelAbstract;
    void Draw(AS_DopeSheetRenderData::LevelInfo, VS_Matrix*, bool) override {}
};

class AS_DSDrawPegLevel : public AS_DSDrawLevelAbstract
{
public:
    using AS_DSDrawLevelAbstract::AS_DSDrawLevelAbstract;
    void Draw(AS_DopeSheetRenderData::LevelInfo entry, VS_Matrix* outMatrix, bool onion) override;
};

class AS_DSDrawSkeletonLevel : public AS_DSDrawPegLevel
{
public:
    using AS_DSDrawPegLevel::AS_DSDrawPegLevel;
    void Draw(AS_DopeSheetRenderData::LevelInfo entry, VS_Matrix* outMatrix, bool onion) override;
};

class AS_DSDrawBoneLevel : public AS_DSDrawLevelAbstract
{
public:
    using AS_DSDrawLevelAbstract::AS_DSDrawLevelAbstract;
    void Draw(AS_DopeSheetRenderData::LevelInfo entry, VS_Matrix* outMatrix, bool onion) override;
};

class AS_DSDrawCameraLevel : public AS_DSDrawLevelAbstract
{
public:
    using AS_DSDrawLevelAbstract::AS_DSDrawLevelAbstract;
    void Draw(AS_DopeSheetRenderData::LevelInfo entry, VS_Matrix* outMatrix, bool onion) override;
};

class AS_DSDrawEffectLevel : public AS_DSDrawLevelAbstract
{
public:
    using AS_DSDrawLevelAbstract::AS_DSDrawLevelAbstract;
    void Draw(AS_DopeSheetRenderData::LevelInfo entry, VS_Matrix* outMatrix, bool onion) override;

    // An entry of a group's content through the strategy of its kind, in no
    // drawing context, with the onion flag of the current call.
    void DrawInt(AS_DopeSheetRenderData::LevelInfo const& entry, VS_Matrix* outMatrix);
    void DrawShadowForLevel(AS_DopeSheetRenderData::LevelInfo const& entry, VS_Matrix* outMatrix);
    void DrawDropShadowEffectLevel(AS_DopeSheetRenderData::LevelInfo const& entry, VS_Matrix* outMatrix);
    void DrawColorTransformEffectLevel(AS_DopeSheetRenderData::LevelInfo const& entry, VS_Matrix* outMatrix);
    void DrawClipEffectLevel(AS_DopeSheetRenderData::LevelInfo const& entry, VS_Matrix* outMatrix);
    void DrawBlur(AS_DopeSheetRenderData::LevelInfo const& entry, VS_Matrix* outMatrix);
    void DrawWeather(AS_DopeSheetRenderData::LevelInfo const& entry, VS_Matrix* outMatrix);
    // Whether the entry is a particle of an effect level (the weather
    // effect itself is checked by DrawParticleRun).
    static bool MayBeParticle(AS_DopeSheetRenderData::LevelInfo const& entry);
    // Consecutive particle entries of one weather level outside picking,
    // onion skins, shadows and media links, drawn as DrawWeather draws each
    // but with the level, the sprite source, the palettes and the render
    // pass set once. False, drawing nothing, when the run is not such.
    bool DrawParticleRun(std::vector<AS_DopeSheetRenderData::LevelInfo const*> const& run);
    // Particles first..last (past the end) of a block, drawn as
    // DrawParticleRun draws their entries. False, drawing nothing, when
    // DrawParticleRun would refuse them.
    bool DrawParticleBlock(AS_DopeSheetRenderData::ParticleBlock const& block, std::size_t first, std::size_t last);

    // Where weather sprites come from. The default (AS_WeatherSprites.cpp)
    // asks the effect: a particle shows a drawing of the effect's
    // "Sprite-Drawings" level from its block's first frame on, or a built-in
    // sprite with the sprite palette list; the background is a built-in sky.
    // Another source may be installed (tests).
    class WeatherSprites
    {
    public:
        virtual ~WeatherSprites() = default;
        virtual GR_DrawingObj* getSpriteForParticleAtFrame(FX_WeatherEffect const& weather, CGraphicOps& ops,
                                                           AS_DrawingLevelObj* level, int particle, int frame,
                                                           CM_PaletteList*& palettes, int levelStart);
        virtual GR_DrawingObj* getSpriteForBackgroundAtFrame(FX_WeatherEffect const& weather, CGraphicOps& ops,
                                                             int background, int frame, CM_PaletteList*& palettes);
    };
    // Not owned; null: the default.
    static WeatherSprites* m_weatherSprites;

    // The vertical stretch of a weather background: the sprite box's aspect
    // (an empty box is 0 wide and 1 high, a zero height counts as 1) over the
    // camera's, 1 when they agree or without camera. A camera 0 high counts
    // as 1 high, so a degenerate camera cannot make the stretch infinite.
    static float BackgroundStretch(GR_Box2d const& spriteBox, AS_CameraLevelObj const* camera);

private:
    // What a group's content leaves out besides pegs and cameras.
    struct ContentRule
    {
        bool skipSkeletonsAndBones = false;
        bool skipLockedWhilePicking = false;
        bool pegsAfterContent = true;
    };
    // From first to the end, last to first under the context's reverse
    // order; the pegs of the whole content follow in order.
    void DrawContent(AS_DopeSheetRenderData& content, VS_Matrix* outMatrix, ContentRule rule,
                     AS_DopeSheetRenderData::RenderingList::const_iterator first);
    void BeginFlattenGroup(bool colourOutput);
    void EndFlattenGroup(VS_RGBA const& colour);

    bool m_onion = false;
};
