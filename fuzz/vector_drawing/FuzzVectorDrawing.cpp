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

#include <iterator>
#include <memory>
#include <string>

namespace {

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
    DB_MemFile mem;
    const unsigned char type[2] = {GR_VectorDrawingObj::kTypeId & 0xFF, GR_VectorDrawingObj::kTypeId >> 8};
    mem.Write(type, 2);
    mem.Write(data + 1, size - 1);
    mem.Reset();
    CPersistentStore store(&mem, false);
    store.SetFileVersion(kVersions[data[0] % std::size(kVersions)]);
    std::unique_ptr<CPersistentObjBase> object;
    try {
        object.reset(store.LoadDynamic());
    } catch (const DB_Exception&) {
        return 0;
    }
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
    for (std::size_t i = 0; i < std::size(kVersions); ++i) {
        for (auto* drawing : {&sample, &empty}) {
            DB_MemFile mem;
            CPersistentStore store(&mem, false);
            store.SetFileVersion(kVersions[i]);
            drawing->Store(store);
            const std::string bytes = std::string(1, char(i))
                                      + std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
            CvnFuzz::WriteFile(std::string(folder) + "/" + (drawing == &sample ? "sample-" : "empty-")
                                   + std::to_string(kVersions[i]),
                               bytes);
        }
    }
    return 0;
}
