// A movie component's saved settings as the preferences give them back
// ("ExportQuickTime"): the atom list read, then the atoms the movie exporter
// looks at. What reads stores the same bytes again, and the helpers never
// read past an atom.

#include "Platform/Movies/PLMV_MovieExport.h"
#include "Service/Export/EX_QuickTimeExporter.h"

#include "fuzz/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    PLMV_AtomContainer settings;
    if (!PLMV_AtomContainer::FromBytes(bytes, settings))
        return 0;
    const int depth = EX_QuickTimeExporter::FrameDepth(settings);
    if (depth < 0 || depth > 0xFFFF)
        CvnFuzz::Fail("a depth outside 16 bits");
    EX_QuickTimeExporter::TryGetCodecType(settings);
    EX_QuickTimeExporter::TrySetFrameRate(settings, 24);
    EX_QuickTimeExporter::TrySetVideoSize(settings, UT_Size(640, 480));
    EX_QuickTimeExporter::TrySetDepth(settings, 24);
    const std::string again = settings.ToBytes();
    PLMV_AtomContainer reread;
    if (!PLMV_AtomContainer::FromBytes(again, reread) || reread.ToBytes() != again)
        CvnFuzz::Fail("stored settings do not read back");
    return 0;
}
