// The keyed-archive layer over the container, with any class names: a
// registry whose one factory reads every kind of keyed value of each
// record and recurses into the objects the record names, as decoders do.

#include "Platform/Archives/PLAR_KeyedArchive.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

const char* const kKeys[] = {"graphic", "drawings", "p", "c", "w", "background", "name", "id", "frame", "lowerLeft",
                             "NS.objects", "contours", "newcontours", "modif", "count", "$0"};

std::shared_ptr<PLAR_Object> ReadAnything(PLAR_Decoder& c)
{
    for (const char* key : kKeys) {
        if (!c.containsValueForKey(key))
            continue;
        (void)c.decodeInt32ForKey(key);
        (void)c.decodeFloatForKey(key);
        (void)c.decodeBoolForKey(key);
        std::size_t length = 0;
        const std::uint8_t* bytes = c.decodeBytesForKey(key, length);
        if (bytes && length)
            (void)(bytes[0] + bytes[length - 1]);
        (void)c.decodePointForKey(key);
        (void)c.decodeRectForKey(key);
        (void)c.decodeObjectForKey(key);
        (void)c.decodeStringForKey(key);
    }
    (void)c.decodeDataObject();
    return std::make_shared<PLAR_ArrayObject>();
}

PLAR_ClassRegistry& Registry()
{
    static PLAR_ClassRegistry r = [] {
        PLAR_ClassRegistry reg;
        for (const char* name : {"HWPI_M_Project", "HWPI_M_Drawing", "HWPI_M_BrushStroke", "HWPI_M_PaintBucket",
                                 "HWPI_CGPoint", "HWPI_M_ModifCount", "UI_BackgroundImageLayer", "M_Project",
                                 "M_Drawing", "M_BrushStroke", "M_EraserStroke", "M_BackgroundImageLayer",
                                 "HWPI_M_EraserStroke", "HWPI_M_FeatherBrushStroke"})
            reg.Register(name, &ReadAnything);
        return reg;
    }();
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    std::string error;
    const auto root = PLAR_KeyedUnarchiver::UnarchiveData(bytes.data(), bytes.size(), Registry(), &error);
    if (!root && error.empty())
        CvnFuzz::Fail("a refused archive without a reason");
    (void)PLAR_KeyedUnarchiver::RootClassName(bytes.data(), bytes.size());
    return 0;
}
