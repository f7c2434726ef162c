// The render entry points: every position of a tablet-app project (every
// drawing of a Wendrel one) drawn off screen into a 24-bit bitmap.

#include "GUI/TabletProjects/Archive/HWPI_EntryPoints.h"

#include "GUI/TabletProjects/Archive/DT_Context.h"
#include "GUI/TabletProjects/Archive/HWPI2_Renderer.h"
#include "GUI/TabletProjects/Archive/HWPI_Decode.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"
#include "GUI/TabletProjects/Archive/M_Project.h"
#include "GUI/TabletProjects/Archive/WDK2_Renderer.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_PixelTypes.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QImage>

#include <memory>

namespace {

// The model-to-device scale: the model origin at the bitmap's centre, one
// unit scale / 2 pixels.
M_AffineTransform ModelToDevice(int width, int height, float scale)
{
    M_AffineTransform t;
    t.a = 1.0f / (float(width) / scale);
    t.d = 1.0f / (float(height) / scale);
    return t;
}

void AppendBitmap(const QImage& image, std::vector<BM_Bitmap*>& bitmaps)
{
    auto bitmap =
        std::make_unique<BM_PixelMap<BM_PixelRgb24>>(image.width(), image.height(), BM_OwnerPersData{true, false});
    BM_Util::Convert(image, *bitmap);
    bitmaps.push_back(bitmap.release());
}

} // namespace

bool HWPI_Render(const PL_FileSpec& file, std::vector<BM_Bitmap*>& bitmaps, std::vector<HWPI_DrawingInfo>& infos,
                 int width, int height, float scale)
{
    [[maybe_unused]] AutoReleasePool pool;
    DT_Context context;
    context.setViewSize(M_Size{float(unsigned(std::max(width, 0))), float(unsigned(std::max(height, 0)))});
    const M_AffineTransform transform = ModelToDevice(width, height, scale);
    const std::shared_ptr<HWPI_M_Project> project = HWPI_UnarchiveProject(file.GetUTF8Path());
    if (!project || project->nDrawings() == 0)
        return false;
    context.setProject(project);
    // Without an OpenGL context there is nothing to draw with: every
    // position is still walked and described, and no bitmap is appended,
    // so the caller tells the case from fewer bitmaps than infos.
    const std::unique_ptr<HWPI2_Renderer> renderer = HWPI2_Renderer::initWithWidth(width, height, 1.0f);
    for (std::uint32_t i = 0; i < project->nDrawings(); ++i) {
        context.setCurrentDrawingPosition(i);
        const HWPI_Position& layers = *project->drawingAtAllLayer(i);
        if (!layers.empty())
            infos.push_back(HWPI_DrawingInfo{i, layers.front()->drawingId(), project->getDrawingModifCountAt(i)});
        if (!renderer)
            continue;
        renderer->startRenderForDrawing(&transform);
        for (const HWPI_DrawingPtr& layer : layers)
            renderer->render(layer.get());
        QImage image;
        if (renderer->imageFromRenderBuffer(image))
            AppendBitmap(image, bitmaps);
    }
    return true;
}

bool WDK_Render(const PL_FileSpec& file, std::vector<BM_Bitmap*>& bitmaps, int width, int height, float scale)
{
    [[maybe_unused]] AutoReleasePool pool;
    const M_AffineTransform transform = ModelToDevice(width, height, scale);
    const std::shared_ptr<M_Project> project = WDK_UnarchiveProject(file.GetUTF8Path());
    if (!project || project->nDrawings() == 0)
        return false;
    const std::unique_ptr<WDK2_Renderer> renderer = WDK2_Renderer::initWithWidth(width, height, 1.0f);
    for (std::uint32_t i = 0; renderer && i < project->nDrawings(); ++i) {
        renderer->render(project->drawingAt(i), &transform);
        QImage image;
        if (renderer->imageFromRenderBuffer(image))
            AppendBitmap(image, bitmaps);
    }
    return true;
}
