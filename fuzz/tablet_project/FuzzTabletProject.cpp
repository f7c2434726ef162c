// A tablet-app project archive through the bitmap system's reader of texts
// and background images (the file form, which needs no OpenGL), then read
// into its model again: every layer's background pixels, its graphics'
// boxes and hit tests, and the bucket triangulations against their counts.

#include "GUI/TabletProjects/Archive/HWPI_Decode.h"
#include "GUI/TabletProjects/Archive/HWPI_EntryPoints.h"
#include "GUI/TabletProjects/Archive/TP_CompanionProjects.h"
#include "GUI/TabletProjects/Archive/HWPI_M_PaintBucket.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"

#include "Platform/Archives/PLAR_KeyedArchive.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include "fuzz/FuzzSupport.h"

#include <QGuiApplication>

#include <cstdint>
#include <string>
#include <vector>

// Runs one input through two independent readers of the same file: first the text and background
// image reader, then the full model reader. Start-up builds a Qt application once per process, and
// each input then overwrites one scratch file that both readers open. Records from the first pass
// are checked against the number of positions it returned, and the model is then walked from
// position to layer to graphic. A refused file is a normal end, provided that it comes with a
// reason.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Texts lay themselves out with the platform's fonts, which need a GUI
    // application.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv for its whole life, so both are static, as
    // is the application itself.
    static int argc = 1;
    static char name[] = "fuzz_tablet_project";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    TP_InstallCompanionProjects();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = CvnFuzz::Scratch() + "/input.hwpi";
    CvnFuzz::WriteFile(path, data, size);
    std::vector<HWPI_TextInfo> texts;
    std::vector<HWPI_BkgImageInfo> images;
    const int positions = HWPI_GetTextAndBkgImages(PL_FileSpec(path.c_str()), texts, images, 640, 480);
    for (HWPI_BkgImageInfo& image : images) {
        // Both sides must be positive before the index below is formed, since a zero side would
        // make it wrap. Four bytes per pixel put the last byte of a 2 x 3 image at index 23.
        // Widening to size_t first keeps the product out of int.
        if (image.position >= unsigned(positions) || image.width <= 0 || image.height <= 0 || !image.data)
            CvnFuzz::Fail("a background record outside its project");
        (void)image.data[std::size_t(image.width) * std::size_t(image.height) * 4 - 1];
        // The pixels belong to the caller, so each record's array is released here and its pointer
        // must not be used afterwards.
        delete[] image.data;
    }
    for (const HWPI_TextInfo& text : texts)
        if (text.position >= unsigned(positions) || text.align < 0 || text.align > 2)
            CvnFuzz::Fail("a text record outside its project");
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
                // Null is accepted even when the drawing reports an image. The pointer is not used
                // after the flush below.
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
                    // The buffer holds two floats per counted element, so a count of 3 gives 6
                    // floats. The generator must return exactly the count it was given.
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
