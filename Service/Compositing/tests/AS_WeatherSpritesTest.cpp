#include "Service/Compositing/AS_DSDrawStrategies.h"
#include "Service/Compositing/AS_DopeSheetRenderer.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/UR_Factory.h"
#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Effects/FX_Effects.h"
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

} // namespace

TEST(AS_DSDrawEffectLevel, weather_sprites_come_from_the_template_level_else_the_built_in_drawings)
{
    std::unique_ptr<AS_VectorGraphicLevelObj> level(AS_VectorGraphicLevelObj::BuildLevel(UT_String("T"), 2002));
    level->SetCellDrawingId(1002, 5);
    auto* drawing = new GR_VectorDrawingObj;
    level->GetCommon()->InsertDrawing(1002)->SetDrawingObj(drawing);
    FX_WeatherEffect weather;
    CGraphicOps ops;
    AS_DSDrawEffectLevel::WeatherSprites source;

    struct Case
    {
        char const* name;
        AS_DrawingLevelObj* level;
        int localFrame;
        bool builtIn;
        GR_DrawingObj* want;
    };
    const Case cases[] = {{"the template's drawing at start + local frame", level.get(), 3, false, drawing},
                          {"a template without drawing there", level.get(), 4, false, nullptr},
                          {"no template: the built-in flake", nullptr, 3, true, nullptr}};
    GR_DrawingObj* flake = nullptr;
    CM_PaletteList* builtInPalettes = nullptr;
    CM_PaletteList untouched(false);
    for (Case const& c : cases) {
        CM_PaletteList* palettes = &untouched;
        GR_DrawingObj* sprite = source.getSpriteForParticleAtFrame(weather, ops, c.level, 7, c.localFrame, palettes, 2);
        if (c.builtIn) {
            ASSERT_NE(sprite, nullptr) << c.name;
            ASSERT_NE(palettes, nullptr) << c.name << ": built-in sprites bring their palettes";
            EXPECT_EQ(palettes->GetPaletteCount(), 1u) << c.name;
            EXPECT_FALSE(sprite->GetWorldBBox().IsEmpty()) << c.name;
            flake = sprite;
            builtInPalettes = palettes;
        } else {
            EXPECT_EQ(sprite, c.want) << c.name;
            EXPECT_EQ(palettes, nullptr) << c.name << ": a template uses the scene's palettes";
        }
    }

    CM_PaletteList* palettes = nullptr;
    EXPECT_EQ(source.getSpriteForParticleAtFrame(weather, ops, nullptr, 1, 0, palettes, 0), flake)
        << "every built-in particle shows the same flake";
    GR_DrawingObj* sky = source.getSpriteForBackgroundAtFrame(weather, ops, -1, 0, palettes);
    ASSERT_NE(sky, nullptr);
    EXPECT_NE(sky, flake);
    EXPECT_EQ(palettes, builtInPalettes);
    const GR_Box2d box = sky->GetWorldBBox();
    EXPECT_DOUBLE_EQ(box.GetWidth() / box.GetHeight(), 4.0 / 3.0) << "the sky fills a 4:3 camera unstretched";
}

TEST(AS_DSDrawEffectLevel, without_an_installed_source_built_in_sprites_draw_in_their_own_colours)
{
    struct Case
    {
        char const* name;
        int effectOrder;
        char const* colour;
    };
    // The flake is white, the sky (120, 160, 210): colours only the built-in
    // palettes hold (the scene's list is empty).
    const Case cases[] = {{"a built-in particle", 1, "#ffffffff"}, {"the built-in sky", 0, "#78a0d2ff"}};
    for (Case const& c : cases) {
        RecordingCanvas canvas{200, 200};
        CGraphicOps ops;
        ResetCanvasLayerForTests();
        ops.SetRenderMode(false);
        ops.RendPart()->SetVisualCanvas(&canvas);
        CM_PaletteList scenePalettes(false);
        ops.AttachPalettes(&scenePalettes, 7);
        ASSERT_EQ(AS_DSDrawEffectLevel::m_weatherSprites, nullptr);

        std::unique_ptr<AS_EffectLevel> level(AS_EffectLevel::BuildLevel(UT_String("W"), 2001, new FX_WeatherEffect));
        AS_DopeSheetRenderData data;
        AS_DopeSheetRenderData::LevelInfo entry;
        entry.m_level = level.get();
        entry.m_effectOrder = c.effectOrder;
        entry.m_renderData = &data;
        AS_DopeSheetRenderer renderer;
        renderer.m_ops = &ops;
        UR_Factory::DrawStrategy(eEffectLevel, &renderer, UR_Factory::kNoContext)->Draw(entry, nullptr, false);

        ASSERT_FALSE(canvas.primitives.empty()) << c.name;
        for (RecordingCanvas::Primitive const& p : canvas.primitives)
            for (VS_RGBA const& colour : p.colors)
                EXPECT_EQ(RecordingCanvas::Format(colour), c.colour) << c.name;
        EXPECT_EQ(ops.GetPalettes(), &scenePalettes) << c.name << ": the scene's palettes come back";
        EXPECT_EQ(ops.GetSceneId(), 7) << c.name;
        ops.AttachPalettes(nullptr, AS_NoDopeSheetId);
        ops.RendPart()->SetVisualCanvas(nullptr);
    }
}
