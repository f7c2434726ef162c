// A stored particle effect at store version 72 (no subtype), 74 (no
// category, six records a block) or 76 (first byte: which). What loads is
// asked for frames 0 to 3 of every block, with the capacity held to 1,000
// particles and the pre-roll to 200 frames so that a run stays short, then
// stored again at its version and read back the same.

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/stored_form/FuzzStoredForm.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {
// Checks that storing is stable: an effect read from the input is written to bytes, those bytes
// are loaded into a second effect, and that one must write the same bytes. The version found while
// reading is kept and set on the later stores, so that the comparison stays within one format.
// Query runs on the first effect only after its bytes are taken, because it changes the records it
// visits.
const int kVersions[] = {72, 74, 76};

// The version has to be set before Store, as it belongs to the store and not to the effect.
std::string StoredAt(const FX_WeatherEffect& effect, int version)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store.SetFileVersion(version);
    effect.Store(store);
    return CvnFuzz::BytesOf(mem);
}

// The effect is const, but its blocks are reached through pointers and their records are altered
// in place.
void Query(const FX_WeatherEffect& effect)
{
    CGraphicOps ops;
    for (const auto& [start, block] : effect.blocks()) {
        for (WeatherData& r : block->records) {
            // Both limits work in one direction only: a capacity of 50000 becomes 1000 while 20
            // stays, and a start frame of -5000 becomes -200 while 12 stays.
            r.maxNumberOfParticles = std::min(r.maxNumberOfParticles, 1000);
            r.startFrame = std::max(r.startFrame, -200);
        }
        for (int k = 0; k < 4; ++k) {
            const int frame = start + k;
            const int n = effect.getNumParticlesForFrame(nullptr, frame, nullptr, 0);
            VS_Matrix placement;
            int sprite = 0, background = 0;
            double opacity = 0;
            // At most the first 50 particles are asked for: with n at 1000 the indexes run from 0
            // to 49, and with n at zero or below the loop is skipped.
            for (int i = 0; i < std::min(n, 50); ++i)
                effect.getParticleInfoForFrame(nullptr, frame, VS_Matrix(), i, placement, sprite, opacity, nullptr, 0);
            effect.getBackgroundInfoForFrame(frame, VS_Matrix(), placement, background, opacity);
            VS_Vector low, high;
            effect.getBoxForFrame(frame, low, high);
            effect.IsKeyFrame(frame);
        }
    }
    effect.getSequence();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto effect = std::make_unique<FX_WeatherEffect>();
    int version = 0;
    const bool read = CvnFuzz::ReadVersioned(data, size, kVersions, [&](CPersistentStore& store) {
        version = store.GetFileVersion();
        effect->Load(store);
    });
    if (!read)
        return 0;
    const std::string first = StoredAt(*effect, version);
    Query(*effect);
    DB_MemFile back;
    back.Write(first.data(), static_cast<unsigned long>(first.size()));
    back.Reset();
    CPersistentStore in(&back, false);
    in.SetFileVersion(version);
    FX_WeatherEffect again;
    // No handler surrounds this Load: bytes the effect has just written must be readable, so an
    // exception here is not treated as a refused input.
    again.Load(in);
    if (StoredAt(again, version) != first)
        CvnFuzz::Fail("a particle effect read back differently from what was stored");
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    const std::string dir = folder;
    FX_WeatherEffect rain;
    rain.addKeyframe(12);
    // The block at frame 30 is added before its weather type is set, since the setter finds its
    // target by frame.
    rain.addBlockAtFrame(30);
    rain.setWeatherType(30, FX_WeatherEffect::eFog);
    FX_WeatherEffect snow;
    snow.setWeatherType(0, FX_WeatherEffect::eSnow);
    snow.setPrecookedValueforFrame(0, 5);
    std::unique_ptr<FX_WeatherEffect> splash(FX_WeatherEffect::createEffectForCategory(1));
    splash->setWeatherType(0, FX_WeatherEffect::eWaterSplash);
    // The table borrows its pointers. The effects are locals, with splash owned by its unique_ptr,
    // and outlive the loops that write nine seeds, such as "splash-v74".
    const std::pair<const char*, const FX_WeatherEffect*> effects[] = {
        {"rain-and-fog", &rain}, {"snow-ashes", &snow}, {"splash", splash.get()}};
    for (std::size_t v = 0; v < std::size(kVersions); ++v)
        for (const auto& entry : effects) {
            const char* name = entry.first;
            const FX_WeatherEffect* effect = entry.second;
            const std::string seed =
                CvnFuzz::StoredSeed(kVersions, v, [&](CPersistentStore& s) { effect->Store(s); });
            const std::string file = dir + "/" + name + "-v" + std::to_string(kVersions[v]);
            CvnFuzz::WriteFile(file, seed.data(), seed.size());
        }
    return 0;
}
