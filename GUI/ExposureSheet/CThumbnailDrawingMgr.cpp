/*
 * Keeps a map of rendered pictures and decides by comparing stamps whether one has to be rendered
 * again. A request builds a key from scene, level and drawing id, finds or creates the entry, and
 * renders it through one shared canvas and renderer when its stamp differs from that of the
 * drawing data. Rendering draws at three times the size, then reduces into the pixmap. Because
 * canvas and renderer are shared, a flag turns away a request that arrives during a render.
 * Returned pointers refer to map entries and last until those entries are destroyed.
 */
#include "GUI/ExposureSheet/CThumbnailDrawingMgr.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"

#include <QImage>
#include <QWidget>

#include <tuple>

namespace {

// Rendering three times larger and reducing gives smooth pictures.
constexpr int kOversampling = 3;

// Stepping the global counter gives a number it has not handed out before, so an entry stamped
// with it does not match a stamp taken from the counter earlier.
std::uint64_t FreshStamp()
{
    return ++GR_DrawingObjModif::m_globalVal;
}

// Red sits in the lowest byte and blue in the third, as Background packs them: 16711680, which is
// 255 * 65536, becomes pure blue. Alpha is fixed at opaque.
VS_RGBA Unpacked(std::uint32_t colour)
{
    return VS_RGBA(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff, 255);
}

} // namespace

void CThumbnail::CreateThumbnail(SR_BitMapCanvasQImage* canvas, SR_BitMapRenderer* renderer,
                                 AS_DopeSheetDrawingObj* drawing, std::uint32_t background, int width, int height,
                                 CM_PaletteList*)
{
    // An early return, here or when the canvas cannot be created, leaves the pixmap as it was,
    // which is null for a new entry.
    if (!canvas || width <= 0 || height <= 0)
        return;
    // A picture of 50 x 50 is drawn on a canvas of 150 x 150.
    const unsigned bigWidth = unsigned(width * kOversampling);
    const unsigned bigHeight = unsigned(height * kOversampling);
    if (!canvas->Create(bigWidth, bigHeight, 32) || !canvas->GetImage())
        return;
    canvas->SetWindowPos(0, 0, bigWidth, bigHeight);
    const VS_RGBA colour = Unpacked(background);
    canvas->GetImage()->fill(QColor(colour.r, colour.g, colour.b));
    if (renderer)
        renderer->FreeTextureMemory();
    CDopeSheetObj* scene = CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetCurrentDopeSheet() : nullptr;
    VS_RenderUtil::RenderDrawing(drawing, scene, canvas, colour, renderer, true, true);

    // The pixel maps below work directly on the buffers of these two images, so both must outlive
    // the resize. ARGB32 lies in memory as blue, green, red, alpha on little-endian machines,
    // which matches the pixel type of the maps.
    QImage big = canvas->GetImage()->convertToFormat(QImage::Format_ARGB32);
    QImage small(width, height, QImage::Format_ARGB32);
    small.fill(QColor(colour.r, colour.g, colour.b));
    BM_PixelMap<BM_PixelBgra32> source(big.bits(), unsigned(big.width()), unsigned(big.height()),
                                       unsigned(big.bytesPerLine()), false);
    BM_PixelMap<BM_PixelBgra32> reduced(small.bits(), unsigned(width), unsigned(height),
                                        unsigned(small.bytesPerLine()), false);
    BM_Util::FastResize(source, unsigned(width), unsigned(height), reduced);
    *static_cast<QPixmap*>(this) = QPixmap::fromImage(small);
}

bool CThumbnailDrawingMgr::KeyLess::operator()(const AS_DrawingKey& a, const AS_DrawingKey& b) const
{
    // Every field takes part, so two keys count as equal only when all five agree. Leaving one out
    // would make different drawings share a picture.
    return std::tie(a.scene, a.level, a.drawing, a.element, a.subKey) <
           std::tie(b.scene, b.level, b.drawing, b.element, b.subKey);
}

CThumbnailDrawingMgr::CThumbnailDrawingMgr()
    : m_canvas(std::make_unique<SR_BitMapCanvasQImage>())
    , m_renderer(std::make_unique<SR_BitMapRenderer>(false, false, false, false, true, true, false))
{
    m_canvas->SetBackground(VS_RGBA(255, 255, 255, 255));
}

// Defined here because the header only forward-declares the canvas and renderer, and unique_ptr
// needs their full types to delete them.
CThumbnailDrawingMgr::~CThumbnailDrawingMgr() = default;

QSize CThumbnailDrawingMgr::PictureSize()
{
    if (!UT_Config<UT_ConfigCore>::GetBool(UT_ConfigCore::BoolConfig_t(22), true))
        return QSize(50, 50);
    // A width or height of zero or less makes CreateThumbnail return without drawing.
    return QSize(UT_Config<GUT_ConfigGUI>::GetInt(GUT_ConfigGUI::IntConfig_t(4), 0),
                 UT_Config<GUT_ConfigGUI>::GetInt(GUT_ConfigGUI::IntConfig_t(5), 0));
}

AS_DrawingKey CThumbnailDrawingMgr::KeyOf(std::int32_t scene, std::int32_t level, AS_DopeSheetDrawingObj* drawing)
{
    // A null drawing gets the id -1, so lookups work without a check by the caller.
    return AS_DrawingKey(scene, level, drawing ? drawing->GetDrawingId() : -1);
}

std::uint32_t CThumbnailDrawingMgr::Background() const
{
    // White stands in until a grid is set. White packs to 16777215, that is 255 + 255 * 256 + 255
    // * 65536.
    const QColor base = m_grid ? m_grid->palette().color(QPalette::Base) : QColor(Qt::white);
    return std::uint32_t(base.red()) + std::uint32_t(base.green()) * 256u + std::uint32_t(base.blue()) * 65536u;
}

// Leaves the stamp alone; the caller sets it when the drawing data exists. The counter rises even
// if CreateThumbnail returns early.
void CThumbnailDrawingMgr::Render(ModifiedDrawing& entry, AS_DopeSheetDrawingObj* drawing, CM_PaletteList* palettes)
{
    const QSize size = PictureSize();
    entry.picture.CreateThumbnail(m_canvas.get(), m_renderer.get(), drawing, Background(), size.width(),
                                  size.height(), palettes);
    ++m_renders;
}

const CThumbnail* CThumbnailDrawingMgr::getMostRecentThumbnail(std::int32_t scene, std::int32_t level,
                                                               AS_DopeSheetDrawingObj* drawing,
                                                               CM_PaletteList* palettes, bool& outOfDate,
                                                               bool mayRender)
{
    // This path does not write outOfDate, so the caller has to initialise it.
    if (mayRender)
        return UpdateThumbnail(scene, level, drawing, palettes);
    const auto entry = m_pictures.find(KeyOf(scene, level, drawing));
    GR_DrawingObj* data = drawing ? drawing->GetDrawingObj() : nullptr;
    if (entry != m_pictures.end() && data) {
        // The old picture is returned even when stale, which lets a caller paint something now and
        // update later.
        outOfDate = entry->second.stamp != data->GetModificationStamp().Value();
        return &entry->second.picture;
    }
    // With no entry or no drawing data there is nothing to reuse, so an update is tried although
    // mayRender is false, and the result is reported as stale.
    outOfDate = true;
    return UpdateThumbnail(scene, level, drawing, palettes);
}

const CThumbnail* CThumbnailDrawingMgr::UpdateThumbnail(std::int32_t scene, std::int32_t level,
                                                        AS_DopeSheetDrawingObj* drawing, CM_PaletteList* palettes)
{
    if (m_rendering || !drawing)
        return nullptr;
    // The destructor clears the flag on every return path below. A flag left set would make all
    // later updates return null.
    struct Guard
    {
        bool& flag;
        explicit Guard(bool& f)
            : flag(f)
        {
            flag = true;
        }
        ~Guard() { flag = false; }
    } guard(m_rendering);

    const AS_DrawingKey key = KeyOf(scene, level, drawing);
    auto entry = m_pictures.find(key);
    GR_DrawingObj* data = drawing->GetDrawingObj();
    if (entry == m_pictures.end()) {
        // The entry is inserted before the data is checked, so a drawing without data leaves an
        // empty picture behind, and the next call finds that entry.
        entry = m_pictures.emplace(key, ModifiedDrawing{FreshStamp(), CThumbnail()}).first;
        if (!data)
            return nullptr;
        Render(entry->second, drawing, palettes);
        // Read after rendering, so that a stamp changed while the drawing was being rendered does
        // not cause another render on the next call.
        entry->second.stamp = data->GetModificationStamp().Value();
        return &entry->second.picture;
    }
    if (!data) {
        // Whatever the renderer draws without the data; the stamp stays.
        Render(entry->second, drawing, palettes);
        return &entry->second.picture;
    }
    if (entry->second.stamp != data->GetModificationStamp().Value()) {
        Render(entry->second, drawing, palettes);
        entry->second.stamp = data->GetModificationStamp().Value();
    }
    return &entry->second.picture;
}

// A missing drawing or entry counts as synchronized, since there is no picture to be stale. An
// entry whose drawing has no data does not.
bool CThumbnailDrawingMgr::IsSynchronizedThumbnail(std::int32_t scene, std::int32_t level,
                                                   AS_DopeSheetDrawingObj* drawing) const
{
    if (!drawing)
        return true;
    const auto entry = m_pictures.find(KeyOf(scene, level, drawing));
    if (entry == m_pictures.end())
        return true;
    GR_DrawingObj* data = drawing->GetDrawingObj();
    return data && entry->second.stamp == data->GetModificationStamp().Value();
}

void CThumbnailDrawingMgr::UnSynchronizeThumbnail(std::int32_t scene, std::int32_t level,
                                                  AS_DopeSheetDrawingObj* drawing)
{
    const auto entry = m_pictures.find(KeyOf(scene, level, drawing));
    // Only the stamp changes; the old picture stays available to getMostRecentThumbnail until the
    // next update.
    if (entry != m_pictures.end())
        entry->second.stamp = FreshStamp();
}

void CThumbnailDrawingMgr::DestroyThumbnailsForLevel(std::int32_t scene, std::int32_t level)
{
    // Erasing returns the following iterator, so the loop advances exactly once per entry.
    // Pointers to the erased pictures become invalid.
    for (auto entry = m_pictures.begin(); entry != m_pictures.end();)
        entry = entry->first.scene == scene && entry->first.level == level ? m_pictures.erase(entry) : ++entry;
}

void CThumbnailDrawingMgr::DestroyAllThumbnails()
{
    m_pictures.clear();
}
