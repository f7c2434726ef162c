/*
 * Turns the projects of both apps into flat lists of text and background-image records, one
 * position after another. The tablet calls that take a file first build a TabletRead, which makes
 * a drawing context current, decodes the project in it and keeps both alive while the lists are
 * filled. The calls return the number of positions, not of records, and 0 when there is no
 * project. Records are appended, so what a list already holds stays.
 */
#include "GUI/TabletProjects/Archive/HWPI_EntryPoints.h"

#include "GUI/TabletProjects/Archive/DT_Context.h"
#include "GUI/TabletProjects/Archive/HWPI_Decode.h"
#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"
#include "GUI/TabletProjects/Archive/M_Project.h"

#include "Service/Drawing/GR_FontManagerIntrf.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr const char* kNanum = "Nanum Brush Script";
constexpr const char* kNanumStandIn = "Papyrus";
constexpr std::uint32_t kNoFont = 33;

// Truncated toward zero, within the range of an int.
int Truncate(double v)
{
    // The negated comparison also catches NaN, which becomes 0. The lowest int is written as a
    // difference because 2147483648 does not fit an int before the minus sign applies.
    if (!(v > -2147483648.0))
        return v != v ? 0 : -2147483647 - 1;
    if (v >= 2147483647.0)
        return 2147483647;
    return int(v);
}

// On failure the index keeps its old value, so callers read it only after true.
bool FindFont(const std::string& name, std::uint32_t& index)
{
    unsigned int id = 0;
    if (GR_FontManagerIntrf::Get().getDicoIndex(UT_String(name), id, true) != GR_FontManagerIntrf::kOk)
        return false;
    index = id;
    return true;
}

template <class Info>
bool AppendBackground(std::uint32_t position, std::int32_t w, std::int32_t h, const std::uint8_t* pixels,
                      std::vector<Info>& images)
{
    if (!pixels || w <= 0 || h <= 0)
        return false;
    // Four bytes a pixel. The factors are widened before multiplying, since 30000 by 20000 pixels
    // need 2400000000 bytes, more than an int holds.
    const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
    Info info;
    info.position = position;
    info.width = w;
    info.height = h;
    info.data = new std::uint8_t[bytes];
    // A copy is needed because the callers flush the layer's image data right after this call.
    std::memcpy(info.data, pixels, bytes);
    images.push_back(info);
    return true;
}

void SetContextPosition(std::uint32_t position)
{
    if (DT_Context* context = DT_Context::instance())
        context->setCurrentDrawingPosition(position);
}

// One reading of a tablet-app file: the drawing context the texts lay
// themselves out in while they are decoded (the view size), made current
// for the call, and the project; none for a file that is no project or
// has no positions.
struct TabletRead
{
    TabletRead(const PL_FileSpec& file, int width, int height)
    {
        // The size must be set before the archive is read, as the texts use the current context
        // while they are decoded. Negative sizes count as 0.
        context.setViewSize(M_Size{float(unsigned(std::max(width, 0))), float(unsigned(std::max(height, 0)))});
        project = HWPI_UnarchiveProject(file.GetUTF8Path());
        if (project && project->nDrawings() == 0)
            project.reset();
        if (project)
            context.setProject(project);
    }

    // Members are destroyed in reverse order, so the project reference goes first, then the
    // context with its own share of the project, and the pool last.
    [[maybe_unused]] AutoReleasePool pool;
    DT_Context context;
    std::shared_ptr<HWPI_M_Project> project;
};

} // namespace

HWPI_TextInfo HWPI_MakeTextInfo(std::uint32_t position, const HWPI_M_TextGraphic& text)
{
    HWPI_TextInfo info;
    info.position = position;
    info.text = text.textString();
    const std::int32_t align = text.getAlignment();
    // The app lays any other value out left.
    info.align = align >= 0 && align <= 2 ? align : 0;
    const M_RGB c = text.getColour();
    info.color = HWPI_TextInfo::Rgb{c.r, c.g, c.b};
    const M_Point p = text.getPosition();
    info.x = float(double(p.x) * 3.26);
    const float y0 = p.y * 3.749f;
    int s = Truncate(double(text.getSize()));
    info.fontIndex = kNoFont;
    // e scales the font size and f is the vertical shift per unit of the resulting size. With
    // these defaults a size of 20 gives 27.4, cut to 27, and y moves by about -147.77.
    double f = -5.472992787489951;
    float e = 1.37f;
    std::uint32_t index = 0;
    const std::string& family = text.fontName();
    if (FindFont(family, index)) {
        info.fontIndex = index;
        if (family == kNanum) {
            f = -5.199343082872295;
            e = 1.3426f;
        }
    } else if (family == kNanum && FindFont(kNanumStandIn, index)) {
        info.fontIndex = index;
        s = Truncate(double(s) * 0.65);
    }
    const int t = Truncate(double(float(s) * e));
    // The cap comes before the shift, so y matches the size reported: a size of 400 would give
    // 548, and both use 512.
    info.size = t >= 512 ? 512.0f : float(t);
    info.y = float(double(y0) + f * double(info.size));
    return info;
}

int HWPI_GetBkgImages(HWPI_M_Project* project, std::vector<HWPI_BkgImageInfo>& images)
{
    if (!project)
        return 0;
    const std::uint32_t n = project->nDrawings();
    for (std::uint32_t i = 0; i < n; ++i) {
        // The current position is moved along before the layers are asked for their images.
        SetContextPosition(i);
        for (const HWPI_DrawingPtr& layer : *project->drawingAtAllLayer(i)) {
            if (!layer->hasBackgroundImage())
                continue;
            AppendBackground(i, layer->getBackImageWidth(), layer->getBackImageHeight(),
                             layer->getBackImageRGBAData(), images);
            // Flushed even when nothing was appended, so decoded pixels of one layer need not stay
            // in memory while the next is read.
            layer->flushBackImageData();
        }
    }
    return int(n);
}

int HWPI_GetText(HWPI_M_Project* project, std::vector<HWPI_TextInfo>& texts)
{
    if (!project)
        return 0;
    const std::uint32_t n = project->nDrawings();
    for (std::uint32_t i = 0; i < n; ++i) {
        SetContextPosition(i);
        // A fresh list for each position, so every text is recorded once and under its own index.
        std::vector<std::shared_ptr<HWPI_M_TextGraphic>> found;
        for (const HWPI_DrawingPtr& layer : *project->drawingAtAllLayer(i))
            layer->addTextLayers(found);
        for (const auto& text : found)
            texts.push_back(HWPI_MakeTextInfo(i, *text));
    }
    return int(n);
}

int WDK_GetBkgImages(M_Project* project, std::vector<WDK_BkgImageInfo>& images)
{
    if (!project)
        return 0;
    const std::uint32_t n = project->nDrawings();
    for (std::uint32_t i = 0; i < n; ++i) {
        // This model has a single drawing per position, so there is no inner loop over layers, and
        // the drawing context is not touched.
        M_Drawing* d = project->drawingAt(i);
        if (!d->hasBackgroundImage())
            continue;
        AppendBackground(i, d->getBackImageWidth(), d->getBackImageHeight(), d->getBackImageRGBAData(), images);
        d->flushBackImageData();
    }
    return int(n);
}

int WDK_GetBkgImages(const PL_FileSpec& file, std::vector<WDK_BkgImageInfo>& images)
{
    const std::shared_ptr<M_Project> project = WDK_UnarchiveProject(file.GetUTF8Path());
    // A failed read leaves the pointer null, which the overload answers with 0 and an unchanged
    // list.
    return WDK_GetBkgImages(project.get(), images);
}

int HWPI_GetBkgImages(const PL_FileSpec& file, std::vector<HWPI_BkgImageInfo>& images, int width, int height)
{
    TabletRead read(file, width, height);
    return HWPI_GetBkgImages(read.project.get(), images);
}

int HWPI_GetText(const PL_FileSpec& file, std::vector<HWPI_TextInfo>& texts, int width, int height)
{
    TabletRead read(file, width, height);
    return HWPI_GetText(read.project.get(), texts);
}

int HWPI_GetTextAndBkgImages(const PL_FileSpec& file, std::vector<HWPI_TextInfo>& texts,
                             std::vector<HWPI_BkgImageInfo>& images, int width, int height)
{
    // One reading serves both lists, so the file is decoded once. Both calls walk the same
    // positions, which is why the count of the first is enough.
    TabletRead read(file, width, height);
    const int n = HWPI_GetText(read.project.get(), texts);
    HWPI_GetBkgImages(read.project.get(), images);
    return n;
}
