/*
 * Keeps one borrowed pointer to the current companion reader, and gives the base class its default
 * answers. Callers go through Installed, which returns a reference, so they need no null test; a
 * derived reader overrides the calls it can serve.
 */
#include "Service/Bitmap/BM_CompanionProjects.h"

namespace {

BM_CompanionProjectReader* g_installed = nullptr;

} // namespace

BM_CompanionProjectReader::~BM_CompanionProjectReader()
{
    // Destroying a reader that has already been replaced, or the fallback one, must leave the
    // current installation alone.
    if (g_installed == this)
        g_installed = nullptr;
}

BM_CompanionProjectReader& BM_CompanionProjectReader::Installed()
{
    static BM_CompanionProjectReader none;
    return g_installed ? *g_installed : none;
}

bool BM_CompanionProjectReader::IsInstalled() { return g_installed != nullptr; }

// The previous reader is not deleted, and the new one stays owned by whoever made it.
void BM_CompanionProjectReader::Install(BM_CompanionProjectReader* reader) { g_installed = reader; }

bool BM_CompanionProjectReader::LoadForHWPI(const PL_FileSpec&, std::vector<BM_Bitmap*>&,
                                            std::vector<HWPI_DrawingInfo>&, int, int, float)
{
    return false;
}

int BM_CompanionProjectReader::GetTextForHWPI(const PL_FileSpec&, std::vector<HWPI_TextInfo>&, int, int) { return 0; }

int BM_CompanionProjectReader::GetBkgImagesForHWPI(const PL_FileSpec&, std::vector<HWPI_BkgImageInfo>&, int, int)
{
    return 0;
}

int BM_CompanionProjectReader::GetTextAndBkgImagesForHWPI(const PL_FileSpec&, std::vector<HWPI_TextInfo>&,
                                                          std::vector<HWPI_BkgImageInfo>&, int, int)
{
    return 0;
}

bool BM_CompanionProjectReader::LoadForWDK(const PL_FileSpec&, std::vector<BM_Bitmap*>&, int, int, float)
{
    return false;
}

int BM_CompanionProjectReader::GetBkgImagesForWDK(const PL_FileSpec&, std::vector<WDK_BkgImageInfo>&) { return 0; }
