// The stored form of a text layer (stream, cursor, block format), then the
// edits and layout walks over what was read: clean-up, typing, selections,
// format changes, the plain box and character positions. The first input
// byte picks the version.

#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include "fuzz/FuzzSupport.h"
#include "fuzz/stored_form/FuzzStoredForm.h"

#include <iterator>
#include <string>

namespace {

// Loads a text layer in one of these stored versions, measures it, edits it and stores it again
// into memory. The fuzz entry and the seed writer share this table, so a seed's version index
// means the same to both, and reordering the entries changes what existing inputs select. The
// layer stored at the end is not compared with anything.
constexpr int kVersions[] = {76, 64, 63};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    GR_TextLayer layer;
    // Input that cannot be read as a versioned layer stops here, so the edits below run just on a
    // layer that was loaded.
    if (!CvnFuzz::ReadVersioned(data, size, kVersions, [&](CPersistentStore& store) { layer.Load(store); }))
        return 0;
    std::vector<GR_Point2d> points;
    layer.compCharPos(&points);
    layer.getPlainBox();
    GR_Point2d caret[2];
    layer.compCursor(caret);
    // Asked twice: once with the selection as it was loaded, then with everything selected.
    layer.getSelectedText();
    layer.selectAll();
    layer.getSelectedText();
    layer.setBold(true);
    layer.setFont(3);
    layer.goToFirstChar();
    layer.insertCharacter('x');
    layer.goToNextChar();
    layer.backSpace();
    layer.deleteChar();
    layer.cleanUp();
    std::set<unsigned> fonts;
    layer.getUsedFonts(fonts);
    // The pair names font 3, the number given to setFont above.
    layer.swapFonts({{3, 1}}, nullptr);
    DB_MemFile out;
    CPersistentStore back(&out, false);
    layer.Store(back);
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    CvnFuzz::EnsureApplication();
    GR_TextLayer empty;
    GR_TextLayer formatted;
    // These three characters are typed before the format calls and the rest after them, so the
    // text spans a format change as well as a line break and a tab.
    for (char c : std::string("Hi "))
        formatted.insertCharacter(static_cast<unsigned short>(c));
    formatted.setBold(true);
    formatted.setSubscript(true);
    formatted.setFillColor(77);
    for (char c : std::string("there\n\tx"))
        formatted.insertCharacter(static_cast<unsigned short>(c));
    formatted.selectToFirstChar();
    // Three versions times two layers give six seeds, named from empty-76 to formatted-63.
    for (std::size_t i = 0; i < std::size(kVersions); ++i) {
        for (auto* layer : {&empty, &formatted}) {
            const std::string bytes =
                CvnFuzz::StoredSeed(kVersions, i, [&](CPersistentStore& store) { layer->Store(store); });
            CvnFuzz::WriteFile(std::string(folder) + "/" + (layer == &empty ? "empty-" : "formatted-")
                                   + std::to_string(kVersions[i]),
                               bytes);
        }
    }
    return 0;
}
