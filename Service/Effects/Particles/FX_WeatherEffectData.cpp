/*
 * Fills a particle type's settings record from built-in tables, works out the animated settings at
 * a frame, and keeps each record's frame caches within a memory budget. Defaults and presets take
 * the same path: a table row is copied into the record first, then some presets add key frames
 * that copy the base values just written. Values between keys are mixed on demand and remembered
 * per frame. Cached frames are reported here with their size and a use stamp, and the least
 * recently used ones are dropped when the record exceeds the budget. Cached values and frames
 * depend on the settings, so a change of settings has to be followed by clearCache.
 */
#include "Service/Effects/Particles/FX_WeatherEffectData.h"

#include "Service/Effects/PAPI_Particles.h"
#include "Service/Scene/CAnimationSetObj.h"

#include <algorithm>
#include <cassert>

namespace {

// One row of settings; the speeds of the blockbuster types are factors of
// the frame-rate scale.
struct SettingsRow
{
    // The tables below fill these fields by position, so a field added, removed or moved here
    // shifts the meaning of the numbers in every row.
    int startFrame;
    int maxNumberOfParticles;
    // Held as floats because they go straight into a VS_Vector; the wind at the end of the row is
    // held the same way.
    float rx, ry, rz;
    double floorHeight;
    int maxAge;
    bool fade;
    int intensity;
    double particleScale;
    double bouncyness;
    // Written as they stand for types 0 to 5, but multiplied by FrameRateScale() for types 6 to
    // 11, so speeds in the two groups of tables can't be compared directly.
    double minSpeed;
    double maxSpeed;
    float wx, wy, wz;
};

// Indexed directly by type, so the row order must follow eType. The size is fixed at 12: a missing
// row would compile and leave a record of zeros at the end.
const SettingsRow kDefaults[12] = {
    {-10, 1000, 29.9f, 21.3f, 15.7f, -11.7, -1, false, 25, 1.0, 0, 0.6, 3.2, 0.2f, -1, 0},
    {-30, 3000, 36, 20, 10, -8.5, 110, false, 20, 1.0, 0, 0.3, 0.4, 0, -1, 0},
    {-20, 3000, 30.8f, 34.6f, 10.4f, -8.3, 300, false, 27, 1.0, 0.3, 0, 5.7, 0, -1, 0},
    {-2, 3000, 36, 26.9f, 33, 26.4, 500, true, 100, 2.9, 0, 0, 0.2, 1, -0.8f, -0.6f},
    {-10, 35, 36, 16, 24, -4.1, -1, false, 1, 1.6, 0, 0.6, 1.7, 1, 0, 0},
    {-30, 3000, 26.7f, 13, 6.9f, -14.2, 500, true, 32, 1.3, 0.2, 0.5, 1.6, 0, 1, 0},
    {12, 100, 36, 36, 18, -9, -1, false, 1, 1.15, 0.2, 0.1, 0.5, 0, 0.3f, 0.3f},
    {12, 3000, 36, 36, 18, -8.5, -1, false, 50, 0.2, 0.2, 0.2, 0.5, 0, 0.1f, 0.1f},
    {2, 700, 28, 28, 28, -2, 45, true, 20, 1.0, 0.2, 0.2, 0.3, 0, 1, 1},
    {12, 1, 10, 10, 18, -8.5, 60, false, 1, 8.0, 0.2, 0.04, 0.2, 0, 0.1f, 0.1f},
    {-10, 8, 1, 0, 5, -7, 2, true, 1, 2.0, 0.2, 0.002, 0.012, 0, 0.1f, 0.1f},
    {-2, 500, 8, 7, 18, 0, 50, true, 300, 2.0, 0.2, 0.1, 0.2, 0, 0.1f, 0.1f},
};

// Presets, by type; snow has nine, the others eight.
const SettingsRow kRainPresets[8] = {
    {-70, 571, 18.1f, 21.3f, 17.6f, -19.6, 30, true, 15, 0.2, 0, 0, 1.0, 0.1f, -1, 0},    // Mist
    {-10, 3000, 36, 21.3f, 15.7f, -11.7, -1, false, 90, 1.2, 0, 1.5, 4.5, 0.8f, -1, 0}, // Tropical Storm
    {-10, 1000, 29.9f, 21.3f, 15.7f, -11.7, -1, false, 25, 1.0, 0, 2.0, 3.2, 0, -1, 0},  // Straight
    {-20, 800, 29.9f, 21.3f, 15.7f, -11.7, 60, true, 12, 0.8, 0, 0.3, 0.8, 0.1f, -1, 0}, // Bubble
    {-10, 1000, 29.9f, 21.3f, 15.7f, -11.7, -1, false, 20, 0.7, 0, 0.8, 2.0, 0.1f, -1, 0},
    {-20, 600, 29.9f, 21.3f, 15.7f, -11.7, -1, false, 6, 1.0, 0, 0.3, 0.6, 0, -1, 0},   // Gummy Bears
    {-10, 500, 29.9f, 21.3f, 15.7f, -11.7, 40, true, 8, 1.5, 0, 0.5, 1.0, 0.3f, -1, 0}, // Rays
    {-20, 800, 29.9f, 21.3f, 15.7f, -11.7, 80, true, 10, 0.6, 0, 0.2, 0.5, 0, -1, 0},   // Stars
};
// The one table with nine rows. Its size must agree with FX_WeatherPresetCount(1), which is the
// only bound PresetRow checks before indexing. The row's place is also the preset number that
// AddPresetKeys switches on, so moving a row detaches it from its keys.
const SettingsRow kSnowPresets[9] = {
    {-30, 2000, 36, 20, 10, -8.5, 110, false, 12, 0.8, 0, 0.2, 0.4, 0.3f, -1, 0},    // Snow Flurries
    {-30, 3000, 36, 20, 10, -8.5, 110, false, 60, 1.0, 0, 0.5, 0.9, 0.9f, -1, 0},    // Snow Storm
    {-30, 1015, 19.2f, 20, 10, -8.5, 81, true, 8, 1.0, 0, 0.3, 0.4, 0, -1, 0},       // Simple Snowflakes
    {-30, 1500, 36, 20, 10, -8.5, 110, true, 10, 1.0, 0, 0.2, 0.35, 0, -1, 0},       // Shiny Snowflakes
    {-30, 1000, 36, 20, 10, -8.5, 120, true, 6, 0.6, 0, 0.05, 0.15, 0, -1, 0},       // Sun Dust
    {-30, 1500, 36, 20, 10, -8.5, 150, true, 10, 0.7, 0, 0.1, 0.25, 0, -1, 0},       // Ashes
    {-30, 800, 36, 20, 10, -8.5, 150, false, 4, 1.2, 0, 0.15, 0.3, 0, -1, 0},        // Leaves
    {-30, 1000, 36, 20, 10, -8.5, 110, false, 6, 1.4, 0, 0.15, 0.3, 0, -1, 0},       // Cotton Candy
    {-30, 800, 36, 20, 10, -8.5, 200, true, 3, 1.0, 0, 0.05, 0.15, 0.4f, -0.3f, 0}, // Dandelion Puffs
};
const SettingsRow kHailPresets[8] = {
    {-20, 1500, 30.8f, 34.6f, 10.4f, -8.3, 200, false, 10, 0.7, 0.3, 0, 4.0, 0, -1, 0},
    {-20, 3000, 30.8f, 34.6f, 10.4f, -8.3, 300, false, 60, 1.0, 0.4, 1.0, 6.5, 0.4f, -1, 0},
    {-20, 2000, 30.8f, 34.6f, 10.4f, -8.3, 300, false, 20, 1.0, 0.5, 0, 5.0, 0, -1, 0},
    {-20, 600, 30.8f, 34.6f, 10.4f, -8.3, 300, false, 4, 2.0, 0.6, 0, 5.7, 0, -1, 0},
    {-20, 1500, 30.8f, 34.6f, 10.4f, -8.3, 300, false, 12, 0.8, 0.5, 0, 5.0, 0, -1, 0},
    {-20, 1500, 30.8f, 34.6f, 10.4f, -8.3, 300, false, 12, 1.0, 0.5, 0, 5.0, 0, -1, 0},
    {-20, 1500, 30.8f, 34.6f, 10.4f, -8.3, 300, false, 12, 1.0, 0.4, 0, 5.0, 0, -1, 0},
    {-20, 1000, 30.8f, 34.6f, 10.4f, -8.3, 300, false, 8, 1.2, 0.3, 0, 4.5, 0, -1, 0},
};
// The last row's minimum speed is slightly below zero, so code that reads these settings can't
// take speeds to be non-negative.
const SettingsRow kFogPresets[8] = {
    {-2, 3000, 36, 26.9f, 33, 26.4, 500, true, 100, 2.5, 0, 0, 0.1, 1, -0.8f, -0.6f},
    {-2, 3000, 36, 26.9f, 33, 26.4, 400, true, 100, 4.0, 0, 0, 0.15, 1, -0.8f, -0.6f},
    {-2, 3000, 36, 26.9f, 33, 26.4, 500, true, 100, 3.0, 0, 0.05, 0.2, 1, -0.8f, -0.6f},
    {-2, 3000, 36, 26.9f, 33, 26.4, 300, true, 100, 3.5, 0, 0, 0.2, 1, -0.8f, -0.6f},
    {-2, 3000, 36, 26.9f, 33, 26.4, 500, true, 100, 3.0, 0, 0, 0.1, 1, -0.8f, -0.6f},
    {-10, 3000, 60, 40, 33, 26.4, 600, true, 100, 1.0, 0, 0.02, 0.1, 0, 1, 0},
    {-10, 3000, 60, 40, 33, 26.4, 200, true, 100, 0.4, 0, 0.05, 0.3, 0, 0, 0},
    {-15, 3000, 200, 10.9f, 36, -35.9, 133, true, 1, 5.0, 0, -0.001, 0.05, -0.9f, -50, -50}, // Bushes
};
const SettingsRow kCloudPresets[8] = {
    {-5, 8, 36, 15.8f, 16.5f, -10.5, 500, false, 2, 1.0, 0, 0.1, 0.1, 1, 0, 0}, // Fluffy Clouds
    {-10, 35, 36, 16, 24, -4.1, -1, false, 2, 2.0, 0, 0.3, 0.8, 1, 0, 0},
    {-10, 20, 36, 16, 24, -4.1, -1, false, 1, 1.2, 0, 0.2, 0.6, 1, 0, 0},
    {-10, 20, 36, 16, 24, -4.1, -1, false, 1, 1.2, 0, 0.2, 0.6, 1, 0, 0},
    {-10, 15, 36, 16, 24, -4.1, -1, false, 1, 1.0, 0, 0.2, 0.5, 1, 0, 0},
    {-10, 30, 36, 8, 24, -9.0, -1, false, 2, 1.5, 0, 0.3, 0.6, -1, 0, 0},
    {-10, 35, 36, 16, 24, -4.1, -1, false, 2, 1.8, 0, 0.4, 1.0, 1, 0, 0},
    {-10, 20, 36, 16, 24, -4.1, -1, false, 1, 1.3, 0, 0.2, 0.5, 1, 0, 0},
};
const SettingsRow kVolcanoPresets[8] = {
    {-30, 1000, 26.7f, 13, 6.9f, -14.2, 80, true, 10, 1.0, 0.2, 0.3, 0.8, 0, 1, 0},
    {-30, 3000, 26.7f, 13, 6.9f, -14.2, 500, true, 48, 1.5, 0.2, 0.8, 2.0, 0, 1, 0},
    {-30, 3000, 26.7f, 13, 6.9f, -14.2, 500, true, 32, 1.8, 0.1, 0.5, 1.4, 0, 1, 0},
    {-30, 2000, 26.7f, 13, 6.9f, -14.2, 300, false, 16, 1.0, 0.4, 0.5, 1.2, 0, 1, 0},
    {-30, 3000, 26.7f, 13, 6.9f, -14.2, 500, true, 32, 1.3, 0.1, 0.6, 1.5, 0, 1, 0},
    {-30, 3000, 26.7f, 13, 6.9f, -14.2, 200, true, 40, 0.8, 0.2, 0.8, 1.6, 0, 1, 0},
    {-30, 2000, 26.7f, 13, 6.9f, -14.2, 300, true, 20, 1.0, 0.3, 0.5, 1.3, 0, 1, 0},
    {-30, 2000, 26.7f, 13, 6.9f, -14.2, 120, true, 24, 2.0, 0, 0.2, 0.6, 0, 1, 0},
};
const SettingsRow kShatterPresets[8] = {
    {12, 100, 36, 36, 18, -8.5, -1, false, 1, 1.2, 0.3, 0.1, 0.5, 0, 0.1f, 0.25f}, // Wall Breach
    {12, 100, 36, 36, 18, -9, -1, false, 1, 1.0, 0.2, 0.1, 0.4, 0, 0.2f, 0.3f},
    {12, 100, 36, 36, 18, -9, -1, false, 1, 1.15, 0.3, 0.15, 0.6, 0, 0.3f, 0.3f},
    {12, 100, 36, 36, 18, -9, -1, false, 1, 1.0, 0.3, 0.1, 0.5, 0, 0.3f, 0.3f},
    {12, 100, 36, 36, 18, -9, -1, false, 1, 0.8, 0.3, 0.1, 0.4, 0, 0.2f, 0.2f},
    {12, 100, 36, 36, 18, -9, -1, false, 1, 1.15, 0.1, 0.15, 0.6, 0, 0.3f, 0.3f},
    {12, 100, 36, 36, 18, -9, -1, false, 1, 1.0, 0.1, 0.1, 0.5, 0, 0.3f, 0.3f},
    {12, 100, 36, 36, 18, -9, -1, false, 1, 0.8, 0.1, 0.1, 0.4, 0, 0.2f, 0.2f},
};
const SettingsRow kMagicPresets[8] = {
    {12, 2000, 36, 36, 18, -8.5, -1, false, 30, 0.2, 0.2, 0.2, 0.4, 0, 0.1f, 0.1f},
    {12, 1000, 36, 36, 18, -8.5, -1, false, 15, 0.2, 0.2, 0.2, 0.4, 0, 0.1f, 0.1f},
    {12, 3000, 36, 36, 18, -8.5, -1, false, 20, 0.5, 0.2, 0.05, 0.1, 0, 1, 0},
    {12, 2000, 36, 36, 18, -8.5, -1, false, 10, 0.4, 0.2, 0.05, 0.1, 0, 1, 0},
    {12, 1000, 36, 36, 18, -8.5, -1, false, 4, 0.4, 0.2, 0.05, 0.1, 0, 1, 0},
    {12, 2000, 36, 36, 18, -8.5, 60, true, 20, 0.3, 0.2, 0.2, 0.5, 0, 0.1f, 0.1f},
    {12, 1000, 36, 36, 18, -8.5, 60, true, 10, 0.3, 0.2, 0.2, 0.5, 0, 0.1f, 0.1f},
    {12, 500, 36, 36, 18, -8.5, 60, true, 5, 0.4, 0.2, 0.1, 0.3, 0, 0.1f, 0.1f},
};
// Speeds here are factors: at 24 frames a second the scale is 2.5, so the third row's 5 to 6 ends
// up in the record as 12.5 to 15.
const SettingsRow kExplosionPresets[8] = {
    {2, 500, 20, 20, 20, -2, 40, true, 15, 0.8, 0.2, 0.2, 0.3, 0, 1, 1},
    {2, 300, 14, 14, 14, -2, 30, true, 10, 0.6, 0.2, 0.2, 0.3, 0, 1, 1},
    {2, 15, 0.5f, 0.5f, 0.5f, -3, 7, false, 1, 1.0, 0.2, 5, 6, 0, 0.1f, 0.1f}, // Long Electrical Circuit
    {2, 8, 0.5f, 0.5f, 0.5f, -3, 5, false, 1, 1.0, 0.2, 4, 5, 0, 0.1f, 0.1f},
    {2, 10, 0.5f, 0.5f, 0.5f, -3, 6, false, 1, 1.0, 0.2, 4.5, 5.5, 0, 0.1f, 0.1f},
    {15, 1000, 8, 0, 1, -12.5, 25, true, 150, 0.8, 0.2, 0.1, 0.14, 0.1f, 2, 0}, // Dazzling Fireworks
    {15, 1000, 8, 0, 1, -12.5, 25, true, 150, 0.8, 0.2, 0.1, 0.14, 0.1f, 2, 0},
    {15, 1000, 8, 0, 1, -12.5, 25, true, 150, 0.8, 0.2, 0.1, 0.14, 0.1f, 2, 0},
};
const SettingsRow kSplashPresets[8] = {
    {12, 3, 10, 10, 18, -8.5, 60, false, 1, 6.0, 0.2, 0.04, 0.2, 0, 0.1f, 0.1f},
    {12, 1, 5, 10, 18, -8.5, 60, false, 1, 17.0, 0.2, 0.1, 0.3, 0, 0.1f, 0.1f}, // Water Squirt
    {12, 1, 10, 10, 18, -8.5, 60, false, 1, 8.0, 0.2, 0.04, 0.2, 0, 0.1f, 0.1f},
    {12, 3, 10, 10, 18, -8.5, 60, false, 1, 6.0, 0.2, 0.04, 0.2, 0, 0.1f, 0.1f},
    {12, 1, 5, 10, 18, -8.5, 60, false, 1, 12.0, 0.2, 0.1, 0.3, 0, 0.1f, 0.1f},
    {12, 1, 10, 10, 18, -8.5, 60, false, 1, 8.0, 0.2, 0.04, 0.2, 0, 0.1f, 0.1f},
    {12, 3, 10, 10, 18, -8.5, 60, false, 1, 6.0, 0.2, 0.04, 0.2, 0, 0.1f, 0.1f},
    {12, 1, 5, 10, 18, -8.5, 60, false, 1, 12.0, 0.2, 0.1, 0.3, 0, 0.1f, 0.1f},
};
const SettingsRow kFirePresets[8] = {
    {-10, 8, 1, 0, 5, -7, 2, true, 1, 1.6, 0.2, 0.002, 0.012, 0, 0.1f, 0.1f},
    {-10, 8, 1, 0, 5, -7, 2, true, 1, 1.2, 0.2, 0.002, 0.012, 0, 0.1f, 0.1f},
    {-10, 1000, 20, 20, 10, -7, 120, true, 8, 1.5, 0.2, 0.02, 0.06, 0, 1, 0},
    {-10, 600, 20, 20, 10, -7, 100, true, 5, 1.2, 0.2, 0.02, 0.05, 0, 1, 0},
    {-10, 300, 20, 20, 10, -7, 80, true, 3, 1.0, 0.2, 0.02, 0.04, 0, 1, 0},
    {-5, 5, 0.1f, 0.1f, 0.1f, 0, 2, false, 1, 1.0, 0.2, 1, 2, 0, 0.1f, 0.1f}, // Blaze
    {-5, 4, 0.1f, 0.1f, 0.1f, 0, 2, false, 1, 0.8, 0.2, 1, 1.6, 0, 0.1f, 0.1f},
    {-5, 3, 0.1f, 0.1f, 0.1f, 0, 2, false, 1, 0.6, 0.2, 0.8, 1.4, 0, 0.1f, 0.1f},
};
const SettingsRow kCelestialPresets[8] = {
    {-2, 400, 8, 7, 18, 0, 45, true, 200, 1.6, 0.2, 0.1, 0.2, 0, 0.1f, 0.1f},
    {-2, 300, 8, 7, 18, 0, 40, true, 100, 1.2, 0.2, 0.1, 0.2, 0, 0.1f, 0.1f},
    {-2, 500, 8, 7, 18, 0, 50, true, 300, 2.0, 0.2, 0.1, 0.2, 0, 0.1f, 0.1f},
    {-2, 400, 8, 7, 18, 0, 45, true, 200, 1.6, 0.2, 0.1, 0.2, 0, 0.1f, 0.1f},
    {-2, 300, 8, 7, 18, 0, 40, true, 100, 1.2, 0.2, 0.1, 0.2, 0, 0.1f, 0.1f},
    {-30, 1000, 36, 20, 10, -8.5, 60, true, 10, 1.0, 0.2, 0.3, 0.6, 0.5f, -1, 0},
    {-30, 600, 36, 20, 10, -8.5, 60, true, 5, 0.8, 0.2, 0.3, 0.5, 0.5f, -1, 0},
    {-30, 300, 36, 20, 10, -8.5, 60, true, 2, 0.6, 0.2, 0.2, 0.4, 0.5f, -1, 0},
};

// Finds the table row of a preset, or null when the type or preset is out of range. Null is an
// ordinary answer: initDefault passes preset -1 through initBlockbuster to get it and so reach the
// defaults. The row is static data and is not to be freed.
const SettingsRow* PresetRow(int type, int preset)
{
    // Ordered by type like kDefaults. The entries are bare pointers that have lost their array
    // sizes, so the check below relies entirely on FX_WeatherPresetCount.
    static const SettingsRow* const tables[12] = {kRainPresets,   kSnowPresets,    kHailPresets,      kFogPresets,
                                                  kCloudPresets,  kVolcanoPresets, kShatterPresets,   kMagicPresets,
                                                  kExplosionPresets, kSplashPresets, kFirePresets, kCelestialPresets};
    if (type < 0 || type > 11 || preset < 0 || preset >= FX_WeatherPresetCount(type))
        return nullptr;
    return &tables[type][preset];
}

// 60 over the project's frame rate, in single precision.
float FrameRateScale()
{
    // Without a project, or with a rate of zero or less, 24 is assumed, which gives 2.5; a rate of
    // 30 gives 2.
    const int rate = CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetFrameRate() : 24;
    return static_cast<float>(60.0 / double(rate > 0 ? rate : 24));
}

// Copies a row over the record's fixed settings and base values. It leaves the key frames,
// background and sub type alone, so callers set those themselves, and keys have to be added after
// this call because they copy the base.
void Apply(FX_WeatherEffectData& d, const SettingsRow& row, bool scaleSpeeds)
{
    d.startFrame = row.startFrame;
    d.maxNumberOfParticles = row.maxNumberOfParticles;
    d.regionSize = VS_Vector(row.rx, row.ry, row.rz);
    d.floorHeight = row.floorHeight;
    d.maxAge = row.maxAge;
    d.fadeWithAge = row.fade;
    d.base.intensity = row.intensity;
    d.base.particleScale = row.particleScale;
    d.base.bouncyness = row.bouncyness;
    // The scale is read once and multiplied into the stored speeds, so a later change of the
    // project's frame rate does not alter a record already filled.
    const double s = scaleSpeeds ? double(FrameRateScale()) : 1.0;
    d.base.minSpeed = row.minSpeed * s;
    d.base.maxSpeed = row.maxSpeed * s;
    d.base.windDirection = VS_Vector(row.wx, row.wy, row.wz);
}

// Keys at first, first + step, ... up to last that repeat the base values,
// with the wind's first component from winds in turn (when given).
void AddKeys(FX_AnimatedWeatherEffectData& d, int first, int step, int last, std::vector<float> const& winds)
{
    // Counts the keys made in this call, not frames, so the winds alternate whatever the step is
    // and start again at the first one with each call.
    std::size_t k = 0;
    // The step must be positive or the loop would not end. A last frame that the step misses gets
    // no key.
    for (int f = first; f <= last; f += step, ++k) {
        FX_WeatherAnimatableData key = d.base;
        if (!winds.empty())
            key.windDirection.x = winds[k % winds.size()];
        // Assignment replaces a key already at this frame.
        d.keyframes[f] = key;
    }
}

// Adds the keys that belong to a few snow and blast presets; other combinations get none and stay
// at their base values. Expects Apply to have run with the same preset's row.
void AddPresetKeys(FX_AnimatedWeatherEffectData& d, int type, int preset)
{
    if (type == 1) {
        switch (preset) {
        case 2:
            // Twelve keys: x is -0.2 at frame 5, 0.2 at 10, and so on in turn to 0.2 at 60. The
            // row's y and z wind stay the same in each key.
            AddKeys(d, 5, 5, 60, {-0.2f, 0.2f});
            break;
        case 3:
            AddKeys(d, 10, 10, 60, {0.4f, -0.4f});
            break;
        case 4:
            AddKeys(d, 20, 20, 40, {1.0f, -0.9f});
            break;
        case 5:
            // Starts at 10 but steps by 5, so there are eleven keys and frame 60 gets -0.5, the
            // same as frame 10.
            AddKeys(d, 10, 5, 60, {-0.5f, 0.5f});
            break;
        case 6:
            AddKeys(d, 20, 20, 40, {1.0f, -0.3f});
            // First and last are equal, so this adds a single key. Frame 59 doesn't fall on the
            // step of 20, hence the second call; the three keys are 1.0 at 20, -0.3 at 40 and -0.6
            // at 59.
            AddKeys(d, 59, 1, 59, {-0.6f});
            break;
        case 7:
            AddKeys(d, 20, 20, 60, {-0.3f, 0.3f});
            break;
        default:
            break;
        }
    } else if (type == 8) {
        // An empty wind list makes the keys plain copies of the base: eleven at 5 to 55 for preset
        // 5, seven at 8 to 56 for preset 6.
        if (preset == 5)
            AddKeys(d, 5, 5, 55, {});
        else if (preset == 6)
            AddKeys(d, 8, 8, 56, {});
    }
}

} // namespace

// Number of presets of a type, and the bound PresetRow trusts. Adding a preset means changing both
// the table and this count; a count above the table's size would read past its end.
int FX_WeatherPresetCount(int type)
{
    // Zero makes every preset of an unknown type out of range.
    if (type < 0 || type > 11)
        return 0;
    return type == 1 ? 9 : 8;
}

WeatherData::WeatherData() = default;
WeatherData::~WeatherData() = default;

// Takes over new settings without touching the cache members by assignment.
void WeatherData::assignSettings(const FX_AnimatedWeatherEffectData& settings)
{
    // The cast assigns only the settings part of the record; the caches belong to the derived
    // class and are emptied next, since they were made from the old settings.
    static_cast<FX_AnimatedWeatherEffectData&>(*this) = settings;
    clearCache();
}

// Sets a record to its type's defaults. It leaves the caches alone, so a record that already holds
// cached frames or values needs clearCache as well, or the old ones would still be found.
void WeatherData::initDefault(int type)
{
    background = 1;
    keyframes.clear();
    // -1 stands for no preset, the plain defaults of the type.
    weatherSubType = -1;
    // These types go through initBlockbuster because their speeds must be scaled; preset -1 has no
    // row, so it takes the default branch there.
    if (type >= 6 && type <= 11) {
        initBlockbuster(type, -1);
        return;
    }
    // For a type outside 0 to 11 only the background, keys and sub type above are reset.
    if (type >= 0 && type <= 5)
        Apply(*this, kDefaults[type], false);
}

// Fills the record from a preset's row, or from the type's defaults when there is no such preset.
// The fallback indexes kDefaults without a check, so the type must be valid; both callers let only
// 6 to 11 through. Old keys are not removed here, so the callers clear them first.
void WeatherData::initBlockbuster(int type, int preset)
{
    const SettingsRow* row = PresetRow(type, preset);
    if (row) {
        Apply(*this, *row, true);
        weatherSubType = preset;
        AddPresetKeys(*this, type, preset);
    } else {
        // Overwrites the sub type the caller may have set: applyPreset(8, 20) ends with -1,
        // matching the defaults it really got.
        Apply(*this, kDefaults[type], true);
        weatherSubType = -1;
    }
}

void WeatherData::applyPreset(int type, int preset)
{
    // Cleared before the row is applied, so keys of the previous preset can't survive among the
    // new ones.
    background = 1;
    keyframes.clear();
    weatherSubType = preset;
    if (type >= 6 && type <= 11) {
        initBlockbuster(type, preset);
    } else if (const SettingsRow* row = PresetRow(type, preset)) {
        Apply(*this, *row, false);
        AddPresetKeys(*this, type, preset);
    }
}

namespace {

// Linear blend: t = 0 gives a, t = 1 gives b. The doubles are narrowed to float for the sum, so
// results carry single precision only.
FX_WeatherAnimatableData Mix(const FX_WeatherAnimatableData& a, const FX_WeatherAnimatableData& b, float t)
{
    const float u = 1.0f - t;
    auto mixD = [&](double x, double y) { return double(float(x) * u + float(y) * t); };
    auto mixF = [&](float x, float y) { return x * u + y * t; };
    FX_WeatherAnimatableData r;
    // The conversion cuts off the fraction instead of rounding: halfway between 10 and 15 is 12.5
    // and gives 12.
    r.intensity = int(float(a.intensity) * u + float(b.intensity) * t);
    r.particleScale = mixD(a.particleScale, b.particleScale);
    r.bouncyness = mixD(a.bouncyness, b.bouncyness);
    r.minSpeed = mixD(a.minSpeed, b.minSpeed);
    r.maxSpeed = mixD(a.maxSpeed, b.maxSpeed);
    r.windDirection = VS_Vector(mixF(a.windDirection.x, b.windDirection.x), mixF(a.windDirection.y, b.windDirection.y),
                                mixF(a.windDirection.z, b.windDirection.z));
    return r;
}

} // namespace

// Gives the animated settings at frame f: the base up to frame 0, a blend towards the first key,
// blends between neighbouring keys, and the last key's values from there on. Computed results are
// kept in valueCache, so changes to the keys or the base show only after that cache is cleared.
void WeatherData::getAnimatedValue(AnimatableData& out, int f) const
{
    if (auto hit = valueCache.find(f); hit != valueCache.end()) {
        out = hit->second;
        return;
    }
    // Returned without being cached, as there is nothing to compute.
    if (f <= 0 || keyframes.empty()) {
        out = base;
        return;
    }
    const auto last = std::prev(keyframes.end());
    // Tested first, so a record with one key holds it from its frame on, and the branches below
    // know that a later key exists.
    if (f >= last->first) {
        out = last->second;
    } else if (f <= keyframes.begin()->first) {
        // The base acts as a key at frame 0. With base wind x 0 and a first key of -0.2 at frame
        // 5, frame 2 has t = 0.4 and x = -0.08. No division by zero: f is above 0 and not past the
        // first key.
        const auto& first = *keyframes.begin();
        const float t = float(f) / float(first.first);
        out = Mix(base, first.second, t);
    } else {
        // Here f lies strictly between the first and last key, so lower_bound finds a key and it
        // is never the first one; the step back below is therefore valid.
        auto next = keyframes.lower_bound(f);
        if (next->first == f) {
            // An exact hit copies the key, keeping its full double precision.
            out = next->second;
        } else {
            const auto prev = std::prev(next);
            // Share of the way between the two keys: with -0.2 at 5 and 0.2 at 10, frame 7 has t =
            // 2/5 and x = -0.12 + 0.08 = -0.04.
            const float t = float(f - prev->first) / float(next->first - prev->first);
            out = Mix(prev->second, next->second, t);
        }
    }
    valueCache[f] = out;
}

// One limit shared by all records, but each record compares only its own cacheBytes with it, so
// the total over several records can be higher.
std::size_t WeatherData::s_cacheBudget = WeatherData::kDefaultCacheBudget;

// Marks a cached frame as just used. A slot in cacheUse is 0 for a frame never noted, kEvicted for
// one dropped, and otherwise a stamp that grows with use. The first two must stay as they are, or
// keepBudget would count a frame that holds nothing.
void WeatherData::touchCachedFrame(int frame)
{
    if (frame >= 0 && std::size_t(frame) < cacheUse.size() && cacheUse[std::size_t(frame)] != 0
        && cacheUse[std::size_t(frame)] != kEvicted)
        cacheUse[std::size_t(frame)] = ++cacheClock;
}

// Memory held by a frame's particles and placements. With null particles it looks them up in the
// cache and counts none if they are not there.
std::size_t WeatherData::frameBytes(int frame, const std::vector<ParticleInfo>* particles) const
{
    if (!particles)
        if (const auto cached = particleCache.find(frame); cached != particleCache.end())
            particles = &cached->second;
    // Capacity rather than size, because the unused reserve takes memory too.
    std::size_t bytes = particles ? particles->capacity() * sizeof(ParticleInfo) : 0;
    if (!placementCache.empty())
        if (const auto placed = placementCache.find(frame); placed != placementCache.end())
            bytes += placed->second.bytes();
    return bytes;
}

// Enters a frame's particles in the accounts, gives it the newest stamp and then makes room.
// Noting a frame again replaces its old size, and a frame dropped earlier becomes a cached one
// again.
void WeatherData::noteCachedFrame(int frame, const std::vector<ParticleInfo>& particles)
{
    if (frame < 0)
        return;
    const std::size_t at = std::size_t(frame);
    if (cacheUse.size() <= at) {
        // A first pass comes here every frame: grow by halves, not by one.
        const std::size_t n = std::max(at + 1, cacheUse.size() + cacheUse.size() / 2 + 16);
        // Both arrays get the same length, so one index serves both. From empty, frame 0 makes 16
        // slots and frame 16 makes 16 + 8 + 16 = 40; the zeros mark frames not yet noted.
        cacheUse.resize(n, 0);
        cacheSizes.resize(n, 0);
    }
    // The old size goes out before the new one comes in; otherwise a frame noted twice would be
    // counted twice.
    cacheBytes -= cacheSizes[at];
    cacheSizes[at] = frameBytes(frame, &particles);
    cacheBytes += cacheSizes[at];
    cacheUse[at] = ++cacheClock;
    keepBudget(at);
}

// Measures a frame again once its placements exist, as they add to its size. Frames that are not
// cached are ignored, and the use stamp is left unchanged.
void WeatherData::notePlacedFrame(int frame)
{
    if (frame < 0 || std::size_t(frame) >= cacheUse.size() || cacheUse[std::size_t(frame)] == 0
        || cacheUse[std::size_t(frame)] == kEvicted)
        return;
    const std::size_t at = std::size_t(frame);
    cacheBytes -= cacheSizes[at];
    cacheSizes[at] = frameBytes(frame);
    cacheBytes += cacheSizes[at];
    keepBudget(at);
}

// Drops the least recently used frames until the record fits the budget, but never the frame
// given, which the caller has just noted. With a budget of 100, frame 0 at 60 bytes and frame 1 at
// 50, keeping 1 drops frame 0 and leaves 50.
void WeatherData::keepBudget(std::size_t keep)
{
    while (cacheBytes > s_cacheBudget) {
        // The array's size serves as the mark for nothing found, since it is no valid index.
        std::size_t oldest = cacheUse.size();
        for (std::size_t f = 0; f < cacheUse.size(); ++f)
            if (cacheUse[f] != 0 && cacheUse[f] != kEvicted && f != keep
                && (oldest == cacheUse.size() || cacheUse[f] < cacheUse[oldest]))
                oldest = f;
        // Only the kept frame is left, so it stays even if it alone exceeds the budget; without
        // this exit the loop would not end.
        if (oldest == cacheUse.size())
            break;
        cacheBytes -= cacheSizes[oldest];
        cacheSizes[oldest] = 0;
        // A mark of its own rather than 0, so a dropped frame can be told from one that was never
        // cached.
        cacheUse[oldest] = kEvicted;
        particleCache.erase(int(oldest));
        // Placements go with their particles, as the size just subtracted covered both.
        placementCache.erase(int(oldest));
        // The open frame may be the one just erased, so it is forgotten whichever frame was
        // dropped.
        forgetOpenFrame();
    }
}

// Empties everything derived from the settings, so the next query starts from nothing.
void WeatherData::clearCache()
{
    particleCache.clear();
    placementCache.clear();
    forgetOpenFrame();
    // Must be reset together with cacheSizes, because later notes subtract the old sizes from this
    // sum. cacheClock simply runs on, since only the order of the stamps matters.
    cacheBytes = 0;
    cacheUse.clear();
    cacheSizes.clear();
    valueCache.clear();
    context.reset();
    group = 0;
}
