// A Wendrel project archive read into its model, then each drawing's
// background pixels as the bitmap system's reader takes them.

#include "GUI/TabletProjects/Archive/HWPI_Decode.h"
#include "GUI/TabletProjects/Archive/M_Project.h"

#include "Platform/Archives/PLAR_KeyedArchive.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    WDK_RegisterModelClasses(PLAR_ClassRegistry::Shared());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = CvnFuzz::Scratch() + "/input.wdk";
    CvnFuzz::WriteFile(path, data, size);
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
                const std::size_t n = std::size_t(d->getBackImageWidth()) * std::size_t(d->getBackImageHeight()) * 4;
                (void)(px[0] + px[n - 1]);
            }
            d->flushBackImageData();
        }
    }
    project->duplicateDrawingAt(0);
    project->moveDrawingAt(0, project->nDrawings() - 1);
    project->clearProject();
    return 0;
}
