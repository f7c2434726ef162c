// A Wendrel project archive through the bitmap system's reader of
// background images (the file form), then read into its model again: each
// drawing's background pixels and the position edits.

#include "GUI/TabletProjects/Archive/HWPI_Decode.h"
#include "GUI/TabletProjects/Archive/HWPI_EntryPoints.h"
#include "GUI/TabletProjects/Archive/TP_CompanionProjects.h"
#include "GUI/TabletProjects/Archive/M_Project.h"

#include "Platform/Archives/PLAR_KeyedArchive.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

// Reads one archive by two routes, both from the same scratch file because both take a path. The
// first yields a flat list of background records whose pixel arrays are freed here; the second
// yields a project model, whose drawings are read, duplicated, moved and cleared. The application
// and the companion projects are set up once before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    TP_InstallCompanionProjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = CvnFuzz::Scratch() + "/input.wdk";
    CvnFuzz::WriteFile(path, data, size);
    std::vector<WDK_BkgImageInfo> images;
    const int drawings = WDK_GetBkgImages(PL_FileSpec(path.c_str()), images);
    for (WDK_BkgImageInfo& image : images) {
        // A position is an index counted from zero: with three drawings, 0 to 2 pass and 3 fails.
        if (image.position >= unsigned(drawings) || image.width <= 0 || image.height <= 0 || !image.data)
            CvnFuzz::Fail("a background record outside its project");
        delete[] image.data;
    }
    std::string error;
    const auto project = WDK_UnarchiveProject(path, &error);
    if (!project) {
        if (error.empty())
            CvnFuzz::Fail("a refused project without a reason");
        return 0;
    }
    for (std::uint32_t i = 0; i < project->nDrawings(); ++i) {
        M_Drawing* d = project->drawingAt(i);
        if (d->hasBackgroundImage()) {
            const std::uint8_t* px = d->getBackImageRGBAData();
            if (px) {
                // Four bytes a pixel: 20 by 10 gives 800, so the last byte read is 799. Widening
                // before multiplying keeps the product out of int. Touching both ends shows a
                // buffer shorter than its stated dimensions under a memory checker.
                const std::size_t n = std::size_t(d->getBackImageWidth()) * std::size_t(d->getBackImageHeight()) * 4;
                (void)(px[0] + px[n - 1]);
            }
            // The flush comes after the last use of px, which must not be read beyond this point.
            d->flushBackImageData();
        }
    }
    project->duplicateDrawingAt(0);
    project->moveDrawingAt(0, project->nDrawings() - 1);
    project->clearProject();
    return 0;
}
