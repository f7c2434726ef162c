// A vector drawing read as a typed object through the stored-class registry
// (type 202 and the body after it): node graph, layers, strokes with shared
// paths, text layers and the colour maps. Whatever loads is queried, its
// topology built and stored again. The first input byte picks the version.

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_MemFile.h"

#include "fuzz/drawing_seed/FuzzDrawingSeed.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/stored_form/FuzzStoredForm.h"

#include <iterator>
#include <memory>
#include <string>

namespace {

// Turns one input into one drawing object and works it through its queries. The version list here
// and the two type bytes built per run go into VersionedInput together with the data, and
// LoadDynamic makes an object from the resulting store. Only a GR_VectorDrawingObj goes on to Use.
// The order of this list decides which version a given first byte means, so moving entries changes
// what existing inputs test.
constexpr int kVersions[] = {76, 10005, 75, 72, 71, 64, 63, 62, 54, 53, 52, 51, 32, 31};

void Use(GR_VectorDrawingObj& drawing)
{
    drawing.GetBox();
    drawing.IsColorCoherent();
    for (unsigned i = 0; i < drawing.GetLayerCount(); ++i)
        if (GR_Layer* layer = drawing.GetLayerAt(i))
            layer->UpdateTopology();
    for (unsigned i = 0; i < drawing.GetTextLayerCount(); ++i)
        if (GR_TextLayer* text = drawing.GetTextLayerAt(i))
            text->getPlainBox();
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store.StoreObject(&drawing);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // Low byte first: 202 gives 0xCA, then 0x00. The explicit length of 2 keeps that zero byte,
    // which would otherwise end the string.
    const char type[2] = {char(GR_VectorDrawingObj::kTypeId & 0xFF), char(GR_VectorDrawingObj::kTypeId >> 8)};
    CvnFuzz::VersionedInput input(data, size, kVersions, std::string(type, 2));
    CPersistentStore& store = input.store;
    std::unique_ptr<CPersistentObjBase> object;
    try {
        object.reset(store.LoadDynamic());
    } catch (const DB_Exception&) {
        return 0;
    }
    // The cast gives null both for no object and for one of another class. Use runs outside the
    // try block, so an exception thrown while querying or storing is not taken for a refused
    // input.
    if (auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(object.get()))
        Use(*drawing);
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    CvnFuzz::EnsureApplication();
    GR_VectorDrawingObj sample;
    CvnFuzz::FillSampleDrawing(sample);
    GR_VectorDrawingObj empty;
    // Fourteen versions and two drawings give 28 seeds, such as "sample-76" and "empty-31".
    for (std::size_t i = 0; i < std::size(kVersions); ++i) {
        for (auto* drawing : {&sample, &empty}) {
            const std::string bytes =
                CvnFuzz::StoredSeed(kVersions, i, [&](CPersistentStore& store) { drawing->Store(store); });
            CvnFuzz::WriteFile(std::string(folder) + "/" + (drawing == &sample ? "sample-" : "empty-")
                                   + std::to_string(kVersions[i]),
                               bytes);
        }
    }
    return 0;
}
