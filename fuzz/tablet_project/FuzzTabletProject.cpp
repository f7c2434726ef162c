// A tablet-app project archive read into its model, then what the readers
// of the bitmap system ask of it: every layer's background pixels, its
// graphics' boxes and vertex counts, and the bucket triangulations.

#include "GUI/TabletProjects/Archive/HWPI_Decode.h"
#include "GUI/TabletProjects/Archive/HWPI_M_PaintBucket.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"

#include "Platform/Archives/PLAR_KeyedArchive.h"

#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CvnFuzz::EnsureApplication();
    HWPI_RegisterModelClasses(PLAR_ClassRegistry::Shared());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = CvnFuzz::Scratch() + "/input.hwpi";
    CvnFuzz::WriteFile(path, data, size);
    std::string error;
    const auto project = HWPI_UnarchiveProject(path, &error);
    if (!project) {
        if (error.empty())
            CvnFuzz::Fail("a refused project without a reason");
        return 0;
    }
    for (std::uint32_t i = 0; i < project->nDrawings(); ++i) {
        const HWPI_Position* layers = project->drawingAtAllLayer(i);
        if (!layers || layers->empty())
            CvnFuzz::Fail("a read project with a position without layers");
        (void)project->getDrawingModifCountAt(i);
        (void)project->drawingAt(i);
        for (const HWPI_DrawingPtr& d : *layers) {
            if (d->hasBackgroundImage()) {
                const std::uint8_t* px = d->getBackImageRGBAData();
                if (px) {
                    const std::size_t n = std::size_t(d->getBackImageWidth()) * std::size_t(d->getBackImageHeight()) * 4;
                    (void)(px[0] + px[n - 1]);
                }
                d->flushBackImageData();
            }
            for (const HWPI_GraphicPtr& g : d->graphics()) {
                (void)g->getBoundingBox();
                (void)g->intersectRectangle(M_Rect{{-10.0f, -10.0f}, {20.0f, 20.0f}});
                if (auto* b = dynamic_cast<HWPI_M_PaintBucket*>(g.get())) {
                    const std::uint32_t n = b->_num;
                    std::vector<float> v(std::size_t(n) * 2);
                    if (b->genTrianglesFromContours(v.data(), n) != n)
                        CvnFuzz::Fail("a bucket whose triangulation disagrees with its count");
                }
            }
        }
    }
    return 0;
}
