// The sprites weather effects draw: a particle shows the drawing of its
// template level; without template, and for the sky behind, the built-in
// drawings with a palette list of their own.

#include "Service/Compositing/AS_DSDrawStrategies.h"

#include "Service/Color/CM_BaseColorObj.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"

#include <memory>

namespace {

// A drawing of one filled rectangle in one colour.
std::unique_ptr<GR_VectorDrawingObj> WeatherRectangle(double halfWidth, double halfHeight, CM_ColorId_t const& colour)
{
    auto drawing = std::make_unique<GR_VectorDrawingObj>();
    auto* layer = new GR_Layer(drawing.get());
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing->InsertNodeAt(at, *new GR_LayerNode(layer));
    const GR_Point2d corners[] = {{-halfWidth, -halfHeight},
                                  {halfWidth, -halfHeight},
                                  {halfWidth, halfHeight},
                                  {-halfWidth, halfHeight},
                                  {-halfWidth, -halfHeight}};
    GR_StrokeData outline;
    for (int k = 0; k < 4; ++k)
        outline.Append(GR_Segment2d(corners[k], corners[k + 1]));
    outline.SetFirstColor(GR_Color::CreateWith(colour));
    outline.SetSecondColor(GR_Color::CreateWith(colour));
    layer->Insert(outline);
    return drawing;
}

// Built once; kept for the life of the program (drawn sprites may sit in
// caches that outlive ordinary statics).
struct BuiltInWeather
{
    CM_PaletteList palettes{false};
    std::unique_ptr<GR_VectorDrawingObj> flake;
    std::unique_ptr<GR_VectorDrawingObj> sky;

    BuiltInWeather()
    {
        CM_Palette* palette = palettes.CreateNewPalette(UT_String("Weather"), UT_String("Default"));
        palette->AddColors({CM_Rgba(255, 255, 255, 255), CM_Rgba(120, 160, 210, 255)});
        const CM_ColorId_t white = palette->GetColorList()[0]->GetColorId();
        const CM_ColorId_t sky = palette->GetColorList()[1]->GetColorId();
        flake = WeatherRectangle(kFlakeHalfSide, kFlakeHalfSide, white);
        this->sky = WeatherRectangle(kSkyHalfWidth, kSkyHalfHeight, sky);
    }

    static constexpr double kFlakeHalfSide = 12.0;
    // The camera's field at the default 4:3 frame.
    static constexpr double kSkyHalfWidth = 2500.0;
    static constexpr double kSkyHalfHeight = 1875.0;
};

BuiltInWeather& TheBuiltInWeather()
{
    static BuiltInWeather* builtIn = new BuiltInWeather;
    return *builtIn;
}

} // namespace

GR_DrawingObj* AS_DSDrawEffectLevel::WeatherSprites::getSpriteForParticleAtFrame(FX_WeatherEffect const&, CGraphicOps&,
                                                                                 AS_DrawingLevelObj* level, int,
                                                                                 int frame, CM_PaletteList*& palettes,
                                                                                 int levelStart)
{
    palettes = nullptr;
    if (level) {
        // The template belongs to the scene being drawn: its palettes are in
        // force already.
        const int sceneFrame = levelStart + frame;
        AS_DopeSheetDrawingObj* drawing = sceneFrame >= 0 ? level->GetDrawing(unsigned(sceneFrame)) : nullptr;
        return drawing ? drawing->GetDrawingObj() : nullptr;
    }
    BuiltInWeather& builtIn = TheBuiltInWeather();
    palettes = &builtIn.palettes;
    return builtIn.flake.get();
}

GR_DrawingObj* AS_DSDrawEffectLevel::WeatherSprites::getSpriteForBackgroundAtFrame(FX_WeatherEffect const&,
                                                                                   CGraphicOps&, int, int,
                                                                                   CM_PaletteList*& palettes)
{
    BuiltInWeather& builtIn = TheBuiltInWeather();
    palettes = &builtIn.palettes;
    return builtIn.sky.get();
}
