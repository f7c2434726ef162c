/*
 * Checks which drawing a weather particle or background gets, first by asking WeatherSprites
 * directly and then by drawing an effect level onto a recording canvas. Both tests fill the
 * particle cache by hand, so the sprite chosen depends on known data words. The built-in sprites
 * and their palette list are static to FX_WeatherEffect; a ShippedSprites object therefore stands
 * first in each test, sets the folder before a sprite is asked for, and drops the sprites after
 * the levels built later are gone.
 */
#include "Service/Compositing/AS_DSDrawStrategies.h"
#include "Service/Compositing/AS_DopeSheetRenderer.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/UR_Factory.h"
#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"
#include "TestSupport/Canvas/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The shipped resources, for the built-in sprites and their palettes.
class ShippedSprites
{
public:
    ShippedSprites() { PLT_Bundle::SetResourceFolder(UT_String::FromUTF8(CVN_SOURCE_ROOT "/Resources")); }
    // The loaded sprites go first, then the folder they came from; neither is left behind for the
    // next test.
    ~ShippedSprites()
    {
        FX_WeatherEffect::clearEverything();
        PLT_Bundle::SetResourceFolder(std::u16string());
    }
};

// Particles with data words 0 to n - 1 cached for the local frame.
void CacheParticles(FX_WeatherEffect& weather, int frame, int n)
{
    weather.getNumParticlesForFrame(nullptr, frame, nullptr, 0);
    int rel = frame;
    WeatherData& r = weather.implForFrame(rel, true)->current();
    // The cache is keyed by rel as it stands after implForFrame, not by frame. The whole vector is
    // replaced, so exactly n particles exist whatever was cached before.
    r.particleCache[rel] = std::vector<ParticleInfo>(std::size_t(n));
    for (int k = 0; k < n; ++k)
        r.particleCache[rel][std::size_t(k)].data = k;
}

} // namespace

TEST(AS_DSDrawEffectLevel, a_particle_shows_its_sprite_drawing_from_the_block_start_else_a_built_in_sprite)
{
    ShippedSprites shipped;
    // The level starts at scene frame 2; the sprite drawings at 2, 3 and 4.
    std::unique_ptr<AS_VectorGraphicLevelObj> level(AS_VectorGraphicLevelObj::BuildLevel(UT_String("T"), 2002));
    std::vector<GR_DrawingObj*> drawn;
    for (int k = 0; k < 3; ++k) {
        auto* drawing = new GR_VectorDrawingObj;
        level->GetCommon()->InsertDrawing(1002 + k)->SetDrawingObj(drawing);
        level->SetCellDrawingId(1002 + k, unsigned(2 + k));
        drawn.push_back(drawing);
    }
    FX_WeatherEffect weather;
    CacheParticles(weather, 7, 6);
    CGraphicOps ops;
    AS_DSDrawEffectLevel::WeatherSprites source;
    CM_PaletteList untouched(false);
    // Six particles run through the three drawings twice: data word 4 gives 4 % 3 = 1, the drawing
    // at frame 3. Frame 7 lies past the last cell set, so a choice based on the current frame
    // would not match.
    for (int k = 0; k < 6; ++k) {
        // Starts non-null, so the null expected below must have been written by the call.
        CM_PaletteList* palettes = &untouched;
        EXPECT_EQ(source.getSpriteForParticleAtFrame(weather, ops, level.get(), k, 7, palettes, 2), drawn[std::size_t(k % 3)])
            << "particle " << k << " shows the drawing at start + k mod 3, whatever the frame";
        EXPECT_EQ(palettes, nullptr) << "the level's drawings use the scene's palettes";
    }

    // The other way round: null before, so the list found afterwards comes from the call. Without
    // a level, data word 1 picks entry 1 of the built-in collection.
    CM_PaletteList* palettes = nullptr;
    GR_DrawingObj* rain = source.getSpriteForParticleAtFrame(weather, ops, nullptr, 1, 7, palettes, 2);
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain, FX_WeatherEffect::getSpriteCollection(0, -1)[1]) << "rain's second shipped sprite";
    EXPECT_EQ(palettes, FX_WeatherEffect::getSpritePaletteList());
    ASSERT_NE(palettes, nullptr);
    EXPECT_GE(palettes->GetPaletteCount(), 3u) << "sprites, sprites2 and splash";
    EXPECT_FALSE(rain->GetWorldBBox().IsEmpty());

    GR_DrawingObj* sky = source.getSpriteForBackgroundAtFrame(weather, ops, 1, 7, palettes);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky, FX_WeatherEffect::getSpriteCollection(12, 0)[0]) << "the dark sky";
    const GR_Box2d box = sky->GetWorldBBox();
    EXPECT_NEAR(box.GetWidth() / box.GetHeight(), 4.0 / 3.0, 1e-9) << "the sky fills a 4:3 camera unstretched";
    EXPECT_EQ(source.getSpriteForBackgroundAtFrame(weather, ops, 0, 7, palettes), nullptr) << "transparent";
}

TEST(AS_DSDrawEffectLevel, without_an_installed_source_built_in_sprites_draw_in_their_own_colours)
{
    ShippedSprites shipped;
    struct Case
    {
        char const* name;
        int effectOrder;
        int subOrder;
        char const* colour;
    };
    // Snow is white, the dark sky a gradient from (40, 60, 130): colours
    // only the sprite palettes hold (the scene's list is empty), found for
    // the scene being drawn once the sprite list follows it.
    const Case cases[] = {{"a snow flake", 1, 0, "#ffffffff"}, {"the dark sky", 0, 1, nullptr}};
    for (Case const& c : cases) {
        RecordingCanvas canvas{200, 200};
        CGraphicOps ops;
        ResetCanvasLayerForTests();
        ops.SetRenderMode(false);
        ops.RendPart()->SetVisualCanvas(&canvas);
        CM_PaletteList scenePalettes(false);
        // The empty list and scene id 7 are what the draw must leave attached; both are compared
        // again at the end.
        ops.AttachPalettes(&scenePalettes, 7);
        // An installed source would be asked instead of the built-in sprites, and the case would
        // prove nothing.
        ASSERT_EQ(AS_DSDrawEffectLevel::m_weatherSprites, nullptr);

        auto* weather = new FX_WeatherEffect;
        weather->setWeatherType(0, FX_WeatherEffect::eSnow);
        CacheParticles(*weather, 0, 1);
        std::unique_ptr<AS_EffectLevel> level(AS_EffectLevel::BuildLevel(UT_String("W"), 2001, weather));
        AS_DopeSheetRenderData data;
        // An entry filled by hand, without a compositor. The two orders pick what the level draws:
        // 1 and 0 the flakes, 0 and 1 the sky.
        AS_DopeSheetRenderData::LevelInfo entry;
        entry.m_level = level.get();
        entry.m_effectOrder = c.effectOrder;
        entry.m_subOrder = c.subOrder;
        entry.m_renderData = &data;
        AS_DopeSheetRenderer renderer;
        renderer.m_ops = &ops;
        UR_Factory::DrawStrategy(eEffectLevel, &renderer, UR_Factory::kNoContext)->Draw(entry, nullptr, false);

        // Stops here on an empty log, since the colour loops below would then have nothing to
        // check.
        ASSERT_FALSE(canvas.primitives.empty()) << c.name;
        bool coloured = false;
        for (RecordingCanvas::Primitive const& p : canvas.primitives)
            for (VS_RGBA const& colour : p.colors) {
                if (c.colour) {
                    EXPECT_EQ(RecordingCanvas::Format(colour), c.colour) << c.name;
                }
                // The sky has no single expected colour, so one other than opaque black is enough
                // for it; the flake is held to exact white above.
                coloured = coloured || RecordingCanvas::Format(colour) != "#000000ff";
            }
        EXPECT_TRUE(coloured) << c.name << ": the sprite palette's colours resolve";
        EXPECT_EQ(ops.GetPalettes(), &scenePalettes) << c.name << ": the scene's palettes come back";
        EXPECT_EQ(ops.GetSceneId(), 7) << c.name;
        // scenePalettes dies before ops at the end of the loop body, so it is detached first.
        ops.AttachPalettes(nullptr, AS_NoDopeSheetId);
        ops.RendPart()->SetVisualCanvas(nullptr);
    }
}
