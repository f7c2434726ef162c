/*
 * Places bitmap drawings on a movie frame, turning each drawing into a filled rectangle and its
 * pixels into a JPEG character. Control runs from ExportLevel through ExportBitmap to
 * ExportStroke, which asks AddBitmapToMovie for an id, and a bitmap not met before goes on to
 * Encode. Two maps keyed by address sit at the front of that path, so a drawing shown on many
 * frames costs one shape and one placement for each frame. Failures travel back as -1 for a bitmap
 * and false for a drawing, and neither is remembered.
 */
#include "Service/Swf/Export/FL_ExportBitmap.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_StoredBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Swf/Export/FL_SizeReporter.h"
#include "Service/Swf/Model/FL_Bitmap.h"
#include "Service/Swf/Model/FL_Frame.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Matrix.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <memory>
#include <new>

namespace {

// A copy whose rows are a multiple of four pixels wide, the padding fully
// transparent, every colour byte multiplied by its pixel's alpha: the
// players take the JPEG's colours as premultiplied.
template <class T>
std::unique_ptr<BM_PixelMap<T>> PaddedPremultiplied(const BM_PixelMap<T>& source)
{
    // Rounds the width up to a multiple of four: 5 becomes 8, and 8 stays 8.
    const unsigned width = (source.GetWidth() + 3u) & ~3u;
    const unsigned height = source.GetHeight();
    auto padded = std::make_unique<BM_PixelMap<T>>(width, height);
    BM_Util::BitBlt(*padded, 0, 0, source.GetWidth(), height, source, 0, 0);
    for (unsigned y = 0; y < height; ++y) {
        unsigned char* row = padded->GetRow(y);
        for (unsigned x = 0; x < width; ++x) {
            unsigned char* p = row + std::size_t(x) * 4;
            const unsigned a = p[3];
            // The alpha sits in byte 3 in both pixel orders, so the three bytes before it are the
            // colour whichever order they have. With a + 1 and a shift by 8, alpha 255 leaves a
            // colour unchanged, alpha 0 gives 0, and 200 at alpha 127 becomes 200 * 128 / 256 =
            // 100.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>((unsigned(p[c]) * (a + 1)) >> 8);
        }
    }
    return padded;
}

template <class T>
std::vector<unsigned char> AlphaPlane(const BM_PixelMap<T>& pixels)
{
    // The plane is taken from the padded copy, so it has one byte for each pixel of the JPEG that
    // is encoded from the same copy. Rows are appended one at a time, which keeps any stride of
    // the pixel map out of the result.
    BM_PixelMap<BM_Pixel8> plane(pixels.GetWidth(), pixels.GetHeight());
    BM_Util::GetAlpha(plane, 0, 0, pixels.GetWidth(), pixels.GetHeight(), pixels, 0, 0);
    std::vector<unsigned char> alpha;
    alpha.reserve(std::size_t(pixels.GetWidth()) * pixels.GetHeight());
    for (unsigned y = 0; y < pixels.GetHeight(); ++y) {
        const unsigned char* row = plane.GetRow(y);
        alpha.insert(alpha.end(), row, row + pixels.GetWidth());
    }
    return alpha;
}

} // namespace

FL_ExportBitmap::FL_ExportBitmap(flaMovie& movie, unsigned jpegQuality, const VS_Matrix& exportMatrix,
                                 FL_SizeReporter& sizes)
    : m_movie(movie)
    , m_quality(jpegQuality)
    , m_matrix(exportMatrix)
    , m_sizes(sizes)
{
}

// Gives back the one reference ExportStroke took for each drawing. Two drawings sharing a bitmap
// put it in the list twice, and it is released twice.
FL_ExportBitmap::~FL_ExportBitmap()
{
    for (const UT_ShareBase* bitmap : m_held)
        bitmap->DecRef();
}

bool FL_ExportBitmap::ExportLevel(flaFrame& frame, unsigned frameNumber, const flaMatrix& placement,
                                  AS_DrawingLevelObj& level, unsigned parentCost, int depth,
                                  const flaColorXForm& colour, int maskCount, const std::vector<flaFilter>& filters)
{
    AS_DopeSheetDrawingObj* cell = level.GetDrawing(frameNumber);
    const auto* drawing = cell ? dynamic_cast<const GR_BitmapDrawingObj*>(cell->GetDrawingObj()) : nullptr;
    if (!drawing)
        return true;
    return ExportBitmap(frame, depth, cell->GetName(), drawing, placement, parentCost, colour, maskCount, filters);
}

bool FL_ExportBitmap::ExportBitmap(flaFrame& frame, int depth, const UT_String& name,
                                   const GR_BitmapDrawingObj* drawing, const flaMatrix& placement,
                                   unsigned parentCost, const flaColorXForm& colour, int maskCount,
                                   const std::vector<flaFilter>& filters)
{
    if (!drawing)
        return true;
    flaGeometry* shape = nullptr;
    if (auto found = m_shapes.find(drawing); found != m_shapes.end()) {
        shape = found->second;
    } else {
        // Until it is complete the shape belongs to this scope: when ExportStroke fails it is
        // freed, and neither the movie nor the map learns of it, so the next placement of the
        // drawing tries again. The size item is added here and not at each placement, which
        // charges the drawing once, to the parent that showed it first.
        auto made = std::make_unique<flaGeometry>(m_movie.GetNewCharacterId());
        const unsigned cost = m_sizes.AddItem(name, parentCost);
        made->SetCostCode(int(cost));
        if (!ExportStroke(*made, *drawing, cost))
            return false;
        shape = made.release();
        m_movie.AddNewCharacter(shape);
        m_shapes.emplace(drawing, shape);
    }
    flaCharacterInfo info(shape, depth, placement, -1);
    info.SetColorTransform(colour);
    // A mask covers the depths up to and including its clip depth: at depth 5 with three masked
    // levels that is 5 + 3 - 1 = 7.
    if (maskCount != 0)
        info.SetClipDepth(depth + maskCount - 1);
    if (!filters.empty())
        info.SetFilterList(filters);
    frame.PlaceNewCharacterInFrame(info);
    return true;
}

bool FL_ExportBitmap::ExportStroke(flaGeometry& shape, const GR_BitmapDrawingObj& drawing, unsigned cost)
{
    BM_QVXBitmap* held = drawing.GetBitmap();
    const BM_Bitmap* bitmap = held ? held->GetBitmap() : nullptr;
    if (!bitmap)
        return false;
    const GR_Box2d box = drawing.GetWorldBBox();
    int frameWidth = 0;
    int frameHeight = 0;
    m_movie.GetFrameSize(frameWidth, frameHeight);
    const auto toShape = [&](double x, double y) {
        double sx = 0;
        double sy = 0;
        m_matrix.TransformVector2D(x, y, &sx, &sy);
        return flaPoint{float(sx), float(sy)};
    };
    // The outline is a plain pointer until AddStroke takes it, so the early return below has to
    // delete it. Its walk is right top, right bottom, left bottom, left top and back to the start,
    // which closes the rectangle with its interior on the right.
    auto* outline = new flaStroke;
    outline->push_back(toShape(box.m_max.x, box.m_max.y));
    outline->push_back(toShape(box.m_max.x, box.m_min.y));
    outline->push_back(toShape(box.m_min.x, box.m_min.y));
    outline->push_back(toShape(box.m_min.x, box.m_max.y));
    outline->push_back(toShape(box.m_max.x, box.m_max.y));
    // One bitmap pixel is box width / bitmap width model units, in twips of
    // the frame; the bitmap keeps its own aspect ratio.
    const unsigned pixels = bitmap->GetWidth();
    // The width is that of the bitmap itself, not of the padded copy Encode makes, so the padding
    // columns fall to the right of the rectangle. A box 1000 units wide over 500 pixels in a 500
    // pixel frame gives 2 * 500 / 5000 * 20 = 4 twips for each bitmap pixel.
    const double scale = (box.IsEmpty() || pixels == 0)
                             ? 0.0
                             : box.GetWidth() / double(pixels) * double(frameWidth) / 5000.0 * 20.0;
    // The bitmap's first pixel goes to the upper left corner of the box, the largest y in the
    // model. Both scales are positive because rows and shape space run downwards alike.
    const flaPoint corner = toShape(box.m_min.x, box.m_max.y);
    const flaMatrix fill(float(scale), 0.0f, 0.0f, float(scale), corner.x, corner.y);
    const int id = AddBitmapToMovie(*bitmap, cost);
    if (id < 0) {
        delete outline;
        return false;
    }
    // The reference keeps the address valid as a key of m_bitmaps: a freed bitmap's address could
    // be given to a new one, which would then be shown with the old pixels.
    const UT_ShareBase* counted = held;
    counted->IncRef();
    m_held.push_back(counted);
    flaSubGeometry* sub = shape.AddChildGeometry();
    auto* style = new flaStyle;
    style->m_fill1 = sub->CreateBitmapColour(false, id, fill, 0);
    sub->AddStroke(outline, style);
    return true;
}

int FL_ExportBitmap::AddBitmapToMovie(const BM_Bitmap& bitmap, unsigned cost)
{
    // A hit ignores `cost`: the bytes are charged to whoever used the bitmap first.
    if (auto found = m_bitmaps.find(&bitmap); found != m_bitmaps.end())
        return found->second;
    try {
        const int id = Encode(bitmap, cost);
        if (id >= 0)
            m_bitmaps.emplace(&bitmap, id);
        return id;
    } catch (const std::bad_alloc&) {
        UT_WarningMessage(UT_String(
            QCoreApplication::translate("FL_ExportBitmap", "Unable to generate full movie: No enough memory.\n[E1180]")));
        return -1;
    }
}

int FL_ExportBitmap::Encode(const BM_Bitmap& bitmap, unsigned cost)
{
    std::unique_ptr<BM_Bitmap> padded;
    std::vector<unsigned char> alpha;
    bool withAlpha = false;
    // The low byte of the format selects the 32-bit bitmaps, and the casts then tell the two
    // orders apart. Anything else is encoded from its own pixels, without padding or an alpha
    // plane.
    if ((bitmap.GetPixelFormat() & 0xFF) == 32) {
        if (const auto* bgra = dynamic_cast<const BM_PixelMap<BM_PixelBgra32>*>(&bitmap)) {
            auto made = PaddedPremultiplied(*bgra);
            alpha = AlphaPlane(*made);
            padded = std::move(made);
            withAlpha = true;
        } else if (const auto* rgba = dynamic_cast<const BM_PixelMap<BM_PixelRgba32>*>(&bitmap)) {
            auto made = PaddedPremultiplied(*rgba);
            alpha = AlphaPlane(*made);
            padded = std::move(made);
            withAlpha = true;
        }
    }
    const BM_Bitmap& pixels = padded ? *padded : bitmap;
    if (pixels.GetWidth() == 0 || pixels.GetHeight() == 0)
        return -1;
    BM_StoredBitmap stored("jpg", 0);
    if (!BM_System::GetInstance()->Store(pixels, m_quality, stored) || stored.GetBufferSize() == 0)
        return -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(stored.GetBuffer());
    const std::vector<unsigned char> jpeg(bytes, bytes + stored.GetBufferSize());
    std::unique_ptr<flaBitsJpegBase> character;
    if (withAlpha) {
        // The encoder's stream is complete: it goes in as it is, its length
        // the offset of the alpha plane.
        auto three = std::make_unique<flaBitsJpeg3>();
        three->SetImage(jpeg, alpha);
        character = std::move(three);
    } else {
        // Without alpha the stream is wrapped in JPEG markers: end of image and start of image
        // ahead of it, and one more end of image behind it, six bytes in all.
        std::vector<unsigned char> data{0xFF, 0xD9, 0xFF, 0xD8};
        data.insert(data.end(), jpeg.begin(), jpeg.end());
        data.push_back(0xFF);
        data.push_back(0xD9);
        auto two = std::make_unique<flaBitsJpeg2>();
        two->SetData(std::move(data));
        character = std::move(two);
    }
    character->m_costCode = int(cost);
    // The id is read through the plain pointer after AddJPEG, when the unique pointer has already
    // let go of the character.
    flaBitsJpegBase* kept = character.release();
    m_movie.AddJPEG(kept);
    return kept->m_id;
}
