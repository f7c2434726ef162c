// Palette files: the header (signature, version, template texts) and the
// typed palettes after it, read with or without the stored ids (the first
// input byte's low bit). Every palette handed out holds each of its colours
// once and in every one of its styles.

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_CorrectedColor.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteFile.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "fuzz/FuzzSupport.h"

#include <fstream>
#include <iterator>
#include <list>
#include <memory>
#include <string>

namespace {

// Binary mode keeps the bytes exactly as the writer left them. A file that cannot be opened reads
// as an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A palette file of the list's palettes, as the writer makes it, behind the
// selector byte.
std::string Seed(CM_PaletteList& list, char selector)
{
    std::list<CM_ColorId_t> ids;
    for (std::size_t i = 0; i < list.GetPaletteCount(); ++i)
        ids.push_back(CM_ColorId_t(list.GetPalette(unsigned(i))->GetId()));
    // The writer exports to a file, so the bytes take a detour through the scratch folder. They
    // are read back before the function returns, which lets each call use the same name.
    const std::string path = CvnFuzz::Scratch() + "/seed.qvcp";
    CM_PaletteFileWriter(&list, ids, PL_FileSpec(path.c_str())).ExportInFile();
    return std::string(1, selector) + ReadAll(path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte is the selector. Without this check an empty input would have none to read,
    // and size - 1 below would wrap around.
    if (size < 1)
        return 0;
    const std::string path = CvnFuzz::Scratch() + "/input.qvcp";
    // The selector stays out of the file, so a one-byte input gives the reader an empty file.
    CvnFuzz::WriteFile(path, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    CM_PaletteList list;
    // Declared outside the try block so that the handler can check that a failed read handed out
    // nothing, not even palettes read before the error.
    std::list<CM_Palette*> palettes;
    try {
        CM_PaletteFileReader(PL_FileSpec(path.c_str()), &list).GetPaletteList(palettes, (data[0] & 1) != 0);
    } catch (const DB_Exception&) {
        if (!palettes.empty())
            CvnFuzz::Fail("palettes handed out from a file that failed");
        return 0;
    }
    for (CM_Palette* read : palettes) {
        // The palettes handed out belong to the caller. Each is freed at the end of its turn,
        // while the list given to the reader is still alive.
        std::unique_ptr<CM_Palette> palette(read);
        for (CM_BaseColorObj const* color : *palette) {
            if (palette->GetColor(color->GetColorId()) == nullptr)
                CvnFuzz::Fail("a colour its palette cannot find");
            // Each plain colour is evaluated at 0.5 in every style its palette lists. The result
            // is dropped because only the evaluation matters; entries that are not a CM_Color are
            // passed over by the cast.
            for (CM_PaletteType const& type : palette->GetTypes())
                if (auto const* plain = dynamic_cast<CM_Color const*>(color))
                    (void)plain->GetColor(type.m_styleId, 0.5);
        }
    }
    return 0;
}

extern "C" int CvnFuzzWriteSeeds(const char* folder)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string dir = folder;
    CM_PaletteList empty;
    empty.CreateNewPalette(UT_String("Empty"), UT_String("S"));
    CvnFuzz::WriteFile(dir + "/one-empty-palette", Seed(empty, 0));

    CM_PaletteList full;
    CM_Palette* palette = full.CreateNewPalette(UT_String("Inks"), UT_String("Day"));
    palette->Clone(UT_String("Night"));
    const CM_StyleId style = palette->GetCurrentStyleId();
    auto* red = new CM_Color(style, UT_String("Red"), CM_Color::eSolid, 16, true);
    red->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(255, 0, 0, 255)));
    palette->AddColor(red);
    auto* ramp = new CM_Color(style, UT_String("Ramp"), CM_Color::eLinearGradient, 17, true);
    ramp->AddColorMarker(style, CM_GradientData(0.2, CM_Rgba(0, 0, 0, 255)));
    ramp->AddColorMarker(style, CM_GradientData(0.8, CM_Rgba(255, 255, 255, 255)));
    palette->AddColor(ramp);
    palette->AddColor(new CM_Texture(style, UT_String("T"), new BM_PixelMap<BM_PixelRgba32>(2, 2), true, 18));
    // The 16 is the id given to the red colour above, so the two numbers must change together.
    palette->AddColor(new CM_CorrectedColor(1, 1, 1, 0.5, style, &full, CM_ColorId_t(16)));
    full.CreateNewPalette(UT_String("Second"), UT_String("S"))->InsertTemplateDefaultColor();
    // Both seeds come from the same list; the selector alone decides whether the reader is asked
    // to keep the stored ids (1) or not (0).
    CvnFuzz::WriteFile(dir + "/colours-textures-corrections-kept-ids", Seed(full, 1));
    CvnFuzz::WriteFile(dir + "/colours-textures-corrections-new-ids", Seed(full, 0));

    // An older file: version 54, two styles without ids, no colours.
    std::string v54 = Seed(empty, 0);
    // The version byte sits behind the selector, the signature and one more byte. With a signature
    // of four characters, for example, the index would be 6.
    const std::size_t at = 1 + CM_PaletteFileReader::kSignature().size() + 1;
    v54[at] = 54;
    CvnFuzz::WriteFile(dir + "/version-54-header-over-a-current-body", v54);
    return 0;
}
