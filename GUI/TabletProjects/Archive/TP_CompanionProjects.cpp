/*
 * Connects the bitmap system to the archive readers. A small adapter passes each call of the
 * reader interface, arguments unchanged, to a free function and hands its result straight back.
 * The adapter has no fields, so its calls share no state here. The install function registers the
 * archive classes before it hands over the adapter, so that they are known by the time a project
 * is read through it.
 */
#include "GUI/TabletProjects/Archive/TP_CompanionProjects.h"

#include "GUI/TabletProjects/Archive/HWPI_Decode.h"
#include "GUI/TabletProjects/Archive/HWPI_EntryPoints.h"

#include "Platform/Archives/PLAR_KeyedArchive.h"

namespace {

// The six operations of the bitmap system, answered by the entry points.
class CompanionReader : public BM_CompanionProjectReader
{
public:
    bool LoadForHWPI(const PL_FileSpec& file, std::vector<BM_Bitmap*>& drawings, std::vector<HWPI_DrawingInfo>& infos,
                     int width, int height, float scale) override
    {
        return HWPI_Render(file, drawings, infos, width, height, scale);
    }
    int GetTextForHWPI(const PL_FileSpec& file, std::vector<HWPI_TextInfo>& texts, int width, int height) override
    {
        return HWPI_GetText(file, texts, width, height);
    }
    int GetBkgImagesForHWPI(const PL_FileSpec& file, std::vector<HWPI_BkgImageInfo>& images, int width,
                            int height) override
    {
        return HWPI_GetBkgImages(file, images, width, height);
    }
    int GetTextAndBkgImagesForHWPI(const PL_FileSpec& file, std::vector<HWPI_TextInfo>& texts,
                                   std::vector<HWPI_BkgImageInfo>& images, int width, int height) override
    {
        return HWPI_GetTextAndBkgImages(file, texts, images, width, height);
    }
    bool LoadForWDK(const PL_FileSpec& file, std::vector<BM_Bitmap*>& drawings, int width, int height,
                    float scale) override
    {
        return WDK_Render(file, drawings, width, height, scale);
    }
    int GetBkgImagesForWDK(const PL_FileSpec& file, std::vector<WDK_BkgImageInfo>& images) override
    {
        return WDK_GetBkgImages(file, images);
    }
};

} // namespace

void TP_InstallCompanionProjects()
{
    // A static library drops an object nothing refers to, so the classes
    // are registered here rather than by a static object of their own.
    PLAR_ClassRegistry& registry = PLAR_ClassRegistry::Shared();
    HWPI_RegisterModelClasses(registry);
    WDK_RegisterModelClasses(registry);
    // Static because Install takes a bare address: a plain local would be gone on return. A
    // repeated call passes the same object again.
    static CompanionReader reader;
    BM_CompanionProjectReader::Install(&reader);
}
