// The sprites weather effects draw by default: the effect's own, from its
// "Sprite-Drawings" level or its built-in sprite files and skies.

#include "Service/Compositing/AS_DSDrawStrategies.h"

#include "Service/Effects/Particles/FX_WeatherEffect.h"

// Forwards both sprite requests to the weather effect itself, so the effect chooses the drawing
// for a particle or a background at a frame. The palette list travels back through the reference
// argument beside the returned drawing; for a particle it goes in exactly as the caller set it.
GR_DrawingObj* AS_DSDrawEffectLevel::WeatherSprites::getSpriteForParticleAtFrame(FX_WeatherEffect const& weather,
                                                                                 CGraphicOps& ops,
                                                                                 AS_DrawingLevelObj* level,
                                                                                 int particle, int frame,
                                                                                 CM_PaletteList*& palettes,
                                                                                 int levelStart)
{
    return weather.getSpriteForParticleAtFrame(ops, level, particle, frame, palettes, levelStart);
}

GR_DrawingObj* AS_DSDrawEffectLevel::WeatherSprites::getSpriteForBackgroundAtFrame(FX_WeatherEffect const& weather,
                                                                                   CGraphicOps& ops, int background,
                                                                                   int frame,
                                                                                   CM_PaletteList*& palettes)
{
    // Cleared first, so that a palette list left from an earlier sprite can't be taken for this
    // background's when the effect sets none.
    palettes = nullptr;
    return weather.getSpriteForBackgroundAtFrame(ops, background, frame, palettes);
}
