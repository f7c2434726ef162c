/*
 * Traces bitmaps into vector drawings, as black ink (eDefault), as regions of colour (eColor) or
 * as outlines filled with the picture itself (eTextured). For one picture the path is: fill the
 * palette, make a threshold map or a map of colour numbers, trace it, move, smooth and fit the
 * strokes, and insert them into a drawing. These steps hand results on through members such as
 * m_colorList, m_thresholdMap, the scale and offset and m_strokes, so their order is fixed and one
 * object handles one picture at a time. VectorizeBmpCommand runs the path over the gathered
 * bitmaps and returns the undo group; GetPreview runs it without announcing a palette. Only the
 * fitting of the strokes is spread over threads.
 */
#include "Service/Import/IM_BmpVectorize.h"

#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Canvas/Offscreen/VS_RenderUtil.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BandPool.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Commands/DC_CellCommands.h"
#include "Service/Commands/DC_CycleCommands.h"
#include "Service/Commands/DC_ReplaceCellsCommands.h"
#include "Service/Commands/DT_VectorDrawingCommand.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_Bitmap2Vector.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_BezierPath2dFitter.h"
#include "Service/Geometry/GR_BezierPath2dOperator.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Import/IM_ColorPalette.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellLevelInterface.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ComplexCommand.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_Progress.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QRect>

#include <algorithm>
#include <atomic>
#include <atomic>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

UT_String VectorizeTr(char const* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

// The tracer blanks a frame this wide inside its map: the traced copy is
// padded by it so ink on the picture's edge is kept.
constexpr unsigned kTracePad = 2;
// White is the paper of the colour kind: no region of its own.
constexpr std::uint32_t kWhite = 0xFFFFFFu;
// Width in drawing units of a picture that has no page element to fit into: 1000 pixels are then
// scaled by 5.
constexpr double kModelWidth = 5000.0;
// CreateBWpalette looks black up under this id and, when it is missing, inserts it under the same
// id.
constexpr long long kBlackColorId = 3;

CM_PaletteList* PaletteListOf(CAnimationSetObj* project)
{
    return project ? project->GetCurrentPaletteList() : nullptr;
}

// The cells' own scene comes first and the project's current one is the fallback; with neither,
// the result is AS_NoDopeSheetId, so callers need no null check.
AS_DopeSheetId SceneIdOf(AS_CellIterator const& cells, CAnimationSetObj* project)
{
    if (CDopeSheetObj* scene = cells.GetDopeSheet())
        return scene->GetId();
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetId() : AS_NoDopeSheetId;
}

// A grey copy of any bitmap (null when it cannot be converted).
std::unique_ptr<BM_PixelMap<BM_PixelGray8>> GreyOf(BM_Bitmap const& bitmap)
{
    // Even a picture that is grey already is copied, because FilterAndThreshold may write into
    // what it gets.
    if (auto* grey = dynamic_cast<BM_PixelMap<BM_PixelGray8> const*>(&bitmap))
        return std::make_unique<BM_PixelMap<BM_PixelGray8>>(*grey);
    auto grey = std::make_unique<BM_PixelMap<BM_PixelGray8>>(bitmap.GetWidth(), bitmap.GetHeight());
    if (!BM_Util::Convert(*grey, bitmap))
        return nullptr;
    return grey;
}

// A bitmap of the wanted pixel type is copied directly, another one is converted. Null means the
// conversion failed, and callers have to check for it.
template <class Pixel>
std::unique_ptr<BM_PixelMap<Pixel>> CopyAs(BM_Bitmap const& bitmap)
{
    if (auto* same = dynamic_cast<BM_PixelMap<Pixel> const*>(&bitmap))
        return std::make_unique<BM_PixelMap<Pixel>>(*same);
    auto copy = std::make_unique<BM_PixelMap<Pixel>>(bitmap.GetWidth(), bitmap.GetHeight());
    if (!BM_Util::Convert(*copy, bitmap))
        return nullptr;
    return copy;
}

// Sets bit x + shift of a blank row wherever bit x of the width bits of
// from is clear, a byte at a time.
void SetInvertedBits(unsigned char const* from, unsigned width, unsigned char* to, unsigned shift)
{
    // Whole bytes of the shift move the pointer, which leaves 0 to 7 bits for the loop.
    to += shift / 8;
    shift %= 8;
    const unsigned bytes = (width + 7) / 8;
    for (unsigned k = 0; k < bytes; ++k) {
        // Inverting also sets the unused bits at the end of the row, which would show up as ink,
        // so the last byte is masked. At width 10 it keeps just its top two bits.
        unsigned v = ~unsigned(from[k]) & 0xFFu;
        if (k + 1 == bytes && width % 8)
            v &= 0xFFu << (8 - width % 8);
        // Or-ing is needed because the byte may already hold the spill of the one before. With a
        // shift of 2, 10110011 puts 00101100 here and 11000000 into the next byte.
        to[k] |= static_cast<unsigned char>(v >> shift);
        // Bits that spill over lie inside the row; a row ending here has none.
        if (const unsigned spill = (v << (8 - shift)) & 0xFFu; shift && spill)
            to[k + 1] |= static_cast<unsigned char>(spill);
    }
}

} // namespace

IM_BmpVectorize::IM_BmpVectorize(AS_CellIterator const& cells, CAnimationSetObj* project)
    : BM_BmpVectorizeBase(cells, project)
{
    MakePalette();
}

// The kind decides here whether the texture palette is hidden; the constructor with
// hideTexturePalette leaves that to its caller.
IM_BmpVectorize::IM_BmpVectorize(AS_CellIterator const& cells, CAnimationSetObj* project,
                                 std::vector<PL_FileSpec> const& files, unsigned char threshold, unsigned int filter,
                                 eVectorizationType type)
    : BM_BmpVectorizeBase(cells, project, files, threshold, filter, type)
    , m_hideTexturePalette(type == eTextured)
{
    MakePalette();
}

IM_BmpVectorize::IM_BmpVectorize(AS_CellIterator const& cells, CAnimationSetObj* project,
                                 std::vector<BM_Bitmap*> const& bitmaps, unsigned char threshold, unsigned int filter,
                                 eVectorizationType type)
    : BM_BmpVectorizeBase(cells, project, bitmaps, threshold, filter, type)
    , m_hideTexturePalette(type == eTextured)
{
    MakePalette();
}

IM_BmpVectorize::IM_BmpVectorize(AS_CellIterator const& cells, CAnimationSetObj* project, eVectorizationType type,
                                 bool hideTexturePalette, bool stretch)
    : BM_BmpVectorizeBase(cells, project, type)
    , m_hideTexturePalette(hideTexturePalette)
    , m_stretch(stretch)
{
    MakePalette();
}

IM_BmpVectorize::~IM_BmpVectorize() = default;

// Starts a new import palette on the project's current palette list. The base class must have set
// m_project by then; without a project, list and undo manager are both null.
void IM_BmpVectorize::MakePalette()
{
    m_paletteList = PaletteListOf(m_project);
    m_importPalette = std::make_unique<IM_ColorPalette>(VectorizeTr("Vectorization Palette"), m_paletteList,
                                                        m_project ? m_project->GetUndoRedoManager() : nullptr,
                                                        nullptr);
}

// Each palette builder calls this first, since the palette may have been deleted after an earlier
// preview or an empty run. The cached colours belong to the lost palette and have to go with it.
void IM_BmpVectorize::ReplaceLostPalette()
{
    if (m_importPalette && m_importPalette->GetPalette())
        return;
    MakePalette();
    m_colorIndexCache.clear();
}

// A preview must leave the project's palettes and undo alone, so it stops here. Otherwise the undo
// step is added only when UpdatePaletteList reports true.
void IM_BmpVectorize::AnnouncePalette(UT_ComplexCommand* command)
{
    if (!m_previewing && m_importPalette->UpdatePaletteList())
        m_importPalette->AddUndoCommand(command);
}

// The filters run in the order of this list, whatever the order of the flags: with mean and
// sharpen both set, mean comes first.
void IM_BmpVectorize::CreateFilterList(unsigned int flags, std::list<IM_FilterContainer::eFilter>& out)
{
    out.clear();
    for (IM_FilterContainer::eFilter filter :
         {IM_FilterContainer::eCrossMean, IM_FilterContainer::eMean, IM_FilterContainer::eSharpen,
          IM_FilterContainer::eStrongSharpen, IM_FilterContainer::eNone})
        if (flags & unsigned(filter))
            out.push_back(filter);
}

// ---- palettes

void IM_BmpVectorize::CreateBWpalette(UT_ComplexCommand* command)
{
    ReplaceLostPalette();
    const CM_ColorId_t black(std::int64_t{kBlackColorId});
    CM_StylizedColor colour;
    // A black that the scene's palettes already have is used as it is; only when there is none
    // does the import palette get one.
    if (m_paletteList)
        colour = m_paletteList->GetRealColor(SceneIdOf(m_cells, m_project), black);
    if (!colour.colorObj) {
        const CM_Rgba value(0, 0, 0, 255);
        colour = m_importPalette->InsertIntoPalette(&value, kBlackColorId, true);
    }
    // Cleared first so that black is the one colour the tracer can hand out.
    m_colorList.clear();
    if (colour.colorObj)
        m_colorList.GetColor(colour);
    AnnouncePalette(command);
}

namespace {

// The picture's colour numbers into traced, upside down (row 0 at the
// bottom) inside the tracer's frame; false when a number does not fit the
// traced map's pixels. Runs of one colour cost one look-up; they are found
// eight pixels at a time, 24 bytes against the 24 one pixel on.
template <class Pixel, class NumberOf>
bool WriteColourNumbers(BM_PixelMap<BM_PixelRgb24> const& picture, BM_PixelMap<Pixel>& traced, NumberOf numberOf)
{
    const unsigned width = picture.GetWidth(), height = picture.GetHeight();
    auto alike = [](unsigned char const* a) { return std::memcmp(a, a + 3, 24) == 0; };
    for (unsigned y = 0; y < height; ++y) {
        // At a picture height of 100, row 0 goes to row 101 of the 104 rows of the traced map.
        BM_PixelRgb24 const* from = picture.GetPixelAt(0, y);
        auto const* bytes = reinterpret_cast<unsigned char const*>(from);
        Pixel* to = traced.GetPixelAt(kTracePad, height - 1 - y + kTracePad);
        for (unsigned x = 0; x < width;) {
            const BM_PixelRgb24 pixel = from[x];
            const std::uint32_t number = numberOf(pixel);
            unsigned end = x + 1;
            // The comparison reads pixels end - 1 to end + 7, which the bound keeps inside the
            // row. A match proves all nine alike, so end can move on by eight.
            while (end + 9 <= width && alike(bytes + 3 * (end - 1)))
                end += 8;
            while (end < width && from[end].r == pixel.r && from[end].g == pixel.g && from[end].b == pixel.b)
                ++end;
            if constexpr (std::is_same_v<Pixel, BM_Pixel8>) {
                // The rows written so far are worthless then, and the caller starts again with a
                // wider map.
                if (number > 0xFFu)
                    return false;
                std::memset(to + x, int(number), end - x);
            } else {
                // The number goes low byte first: 0x012345 becomes r 0x45, g 0x23, b 0x01. That is
                // the order in which CreateColourPalette packs its keys, so a colour that keeps
                // its value comes out as itself.
                const BM_PixelRgb24 out{std::uint8_t(number), std::uint8_t(number >> 8), std::uint8_t(number >> 16)};
                BM_PixelRgb24* at = to + x;
                // Long runs are written in blocks of eight pixels; the fill below does the last
                // seven or fewer, and the short runs.
                if (end - x >= 8) {
                    BM_PixelRgb24 eight[8];
                    std::fill_n(eight, 8, out);
                    for (; at + 8 <= to + end; at += 8)
                        std::memcpy(at, eight, sizeof eight);
                }
                std::fill(at, to + end, out);
            }
            x = end;
        }
    }
    return true;
}

} // namespace

// Builds the map of colour numbers that VectorizeColours traces, inserting each new colour into
// the palette on the way. Look-ups pass through three stores: the 64 recent slots, the numbers of
// this run, and m_colorIndexCache, which lasts as long as the palette.
std::unique_ptr<BM_Bitmap> IM_BmpVectorize::CreateColourPalette(BM_PixelMap<BM_PixelRgb24> const& picture,
                                                                UT_ComplexCommand* command)
{
    ReplaceLostPalette();
    // Palette colours outlive a run, colour numbers do not: the colour list
    // starts again with each run, so a colour met before gets the number of
    // this run's list.
    std::map<std::uint32_t, std::uint32_t> numbers{{kWhite, 0u}};
    // The last colours looked up, by a hash of their value.
    struct Recent
    {
        // Keys use 24 bits, so this start value matches no colour and an empty slot is never taken
        // for a hit.
        std::uint32_t key = 0xFFFFFFFFu, number = 0;
    };
    Recent recent[64];
    auto numberOf = [&](BM_PixelRgb24 const& pixel) {
        const std::uint32_t key = std::uint32_t(pixel.r) | (std::uint32_t(pixel.g) << 8)
                                  | (std::uint32_t(pixel.b) << 16);
        // The product wraps at 32 bits and its top six bits pick one of the 64 slots; key 1 lands
        // in slot 39. Two colours in one slot just push each other out, and the map below still
        // has the right number.
        Recent& slot = recent[(key * 2654435761u) >> 26];
        if (slot.key == key)
            return slot.number;
        auto known = numbers.find(key);
        if (known == numbers.end()) {
            auto found = m_colorIndexCache.find(key);
            if (found == m_colorIndexCache.end()) {
                const CM_Rgba value(pixel.r, pixel.g, pixel.b, 255);
                found = m_colorIndexCache.emplace(key, m_importPalette->InsertIntoPalette(&value, -1, false)).first;
            }
            // A colour the palette could not take keeps its value.
            const std::uint32_t number = found->second.colorObj ? m_colorList.GetColor(found->second).Packed() & 0xFFFFFFu
                                                                : key;
            known = numbers.emplace(key, number).first;
        }
        slot = {key, known->second};
        return known->second;
    };
    const unsigned width = picture.GetWidth() + 2 * kTracePad, height = picture.GetHeight() + 2 * kTracePad;
    // A byte a pixel while the numbers fit: a third of the memory to walk.
    std::unique_ptr<BM_Bitmap> traced;
    // The byte map is tried first. If it overflows, the second pass meets the same colours again,
    // and numberOf then answers from what it has stored, so no colour is inserted twice.
    auto small = std::make_unique<BM_PixelMap<BM_Pixel8>>(width, height);
    if (WriteColourNumbers(picture, *small, numberOf)) {
        traced = std::move(small);
    } else {
        small.reset();
        auto wide = std::make_unique<BM_PixelMap<BM_PixelRgb24>>(width, height);
        WriteColourNumbers(picture, *wide, numberOf);
        traced = std::move(wide);
    }
    // The colours are inserted while the map is written, so the palette is complete only now.
    AnnouncePalette(command);
    return traced;
}

// Makes the picture itself the fill of the traced outlines. Callers pass a duplicate made for this
// call, not their own bitmap.
void IM_BmpVectorize::CreateTexturePalette(BM_Bitmap* bitmap, UT_ComplexCommand* command)
{
    ReplaceLostPalette();
    m_importPalette->SetIsHidden(m_hideTexturePalette);
    // Read before the bitmap is handed to the palette, so it need not be touched afterwards.
    const unsigned width = bitmap ? bitmap->GetWidth() : 0, height = bitmap ? bitmap->GetHeight() : 0;
    const CM_StylizedColor texture = m_importPalette->InsertTextureIntoPalette(bitmap);
    // If the palette does not take the texture, the colour list and the placement stay as they
    // were.
    if (texture.colorObj) {
        m_colorList.clear();
        m_colorList.GetTexture(texture, BuildGRMatrix(width, height));
    }
    AnnouncePalette(command);
}

// Works out where the picture lies and returns it as the texture's matrix. It also leaves the
// scale and offset in the members, which ProcessVectorizedStrokes applies to the outlines, so
// texture and outlines line up. Sizes of 0 count as 1 to keep the divisions valid.
GR_Matrix2x3 IM_BmpVectorize::BuildGRMatrix(unsigned width, unsigned height)
{
    const double w = double(std::max(width, 1u)), h = double(std::max(height, 1u));
    GR_PageElementObj* element = m_cells.GetCurrentPageElement();
    // An element without a frame has no box to fit into: scaled to nothing,
    // the picture would vanish, so it is placed as without an element.
    if (element && element->GetWorldBBox().IsEmpty())
        element = nullptr;
    if (!element) {
        // A picture of 1000 by 500 gets scale 5 and, without a source drawing, offsets 2500 and
        // 1250, so it spans -2500 to 2500 and -1250 to 1250 around the origin.
        m_scaleX = m_scaleY = kModelWidth / w;
        if (m_sourceDrawing) {
            // The source drawing's lower left corner is kept. The detour through float matches
            // ProcessVectorizedStrokes, so that both arrive at the same offset.
            const GR_Box2d box = m_sourceDrawing->GetWorldBBox();
            m_offsetX = -double(float(box.m_min.x));
            m_offsetY = -double(float(box.m_min.y));
        } else {
            m_offsetX = kModelWidth / 2;
            m_offsetY = kModelWidth / 2 * h / w;
        }
    } else {
        const GR_Box2d box = element->GetWorldBBox();
        const double W = box.IsEmpty() ? 0.0 : box.GetWidth(), H = box.IsEmpty() ? 0.0 : box.GetHeight();
        // The longer side of the box is tried first. For a box of 400 by 300 and a picture of 100
        // by 100 the width asks for 4, which would make it 400 high, so both scales become 3. With
        // m_stretch they would be 4 and 3, filling the box out of proportion.
        if (W >= H) {
            m_scaleX = W / w;
            if (m_stretch) {
                m_scaleY = H / h;
            } else {
                m_scaleY = m_scaleX;
                if (m_scaleX * h > H)
                    m_scaleX = m_scaleY = H / h;
            }
        } else {
            // The same for a box that is taller than wide: the height is tried first and the width
            // limits it.
            m_scaleY = H / h;
            if (m_stretch) {
                m_scaleX = W / w;
            } else {
                m_scaleX = m_scaleY;
                if (m_scaleY * w > W)
                    m_scaleX = m_scaleY = W / w;
            }
        }
        // Offsets are subtracted after scaling, so this value puts the middle of the picture on
        // the centre of the box.
        const GR_Point2d centre = box.IsEmpty() ? GR_Point2d(0, 0) : box.GetCenter();
        m_offsetX = w * m_scaleX / 2 - centre.x;
        m_offsetY = h * m_scaleY / 2 - centre.y;
    }
    GR_Matrix2x3 matrix;
    // The matrix scales by the size of the whole picture, not of one pixel, and takes the offset
    // negated because it adds where the strokes subtract.
    matrix.Scale(GR_Vector2d(w * m_scaleX, h * m_scaleY));
    matrix.Translate(GR_Vector2d(-m_offsetX, -m_offsetY));
    return matrix;
}

// ---- pictures to threshold maps

void IM_BmpVectorize::FilterAndThreshold(BM_PixelMap<BM_PixelGray8>& grey)
{
    // The caller's picture and one copy trade places after each filter; the
    // copy starts as the picture, since a filter may leave its border.
    std::unique_ptr<BM_PixelMap<BM_PixelGray8>> other;
    BM_PixelMap<BM_PixelGray8>* source = &grey;
    for (IM_FilterContainer::eFilter filter : m_filterList) {
        // A filter without a kernel leaves the picture as it is.
        IM_FilterContainer const* kernel = m_filters.GetFilter(filter);
        if (!kernel)
            continue;
        // The second map is made when the first filter really runs, so an unfiltered picture costs
        // no extra memory.
        if (!other)
            other = std::make_unique<BM_PixelMap<BM_PixelGray8>>(grey);
        // The target is whichever map is not the source, since a filter must not overwrite pixels
        // it still has to read. After one filter the result is in the copy, after two it is back
        // in grey, hence the threshold is applied to source.
        BM_PixelMap<BM_PixelGray8>* destination = source == &grey ? other.get() : &grey;
        IM_Filter::Convolution(kernel, *source, *destination);
        source = destination;
    }
    ApplyThreshold(*source);
}

// The default kind takes the plain threshold and the textured kind goes through ThresholdImage;
// for another kind the map stays as it was created.
void IM_BmpVectorize::ApplyThreshold(BM_PixelMap<BM_PixelGray8>& grey)
{
    if (m_type == eDefault) {
        ThresholdAsIs(grey);
        return;
    }
    m_thresholdMap = std::make_unique<BM_PixelMap<BM_Pixel1>>(grey.GetWidth(), grey.GetHeight());
    if (m_type == eTextured)
        BM_Util::ThresholdImage(&grey, m_thresholdMap.get(), m_threshold, 3, 3);
}

void IM_BmpVectorize::ThresholdAsIs(BM_PixelMap<BM_PixelGray8> const& grey)
{
    m_thresholdMap = std::make_unique<BM_PixelMap<BM_Pixel1>>(grey.GetWidth(), grey.GetHeight());
    BM_Util::ThresholdBits(grey, *m_thresholdMap, m_threshold);
}

void IM_BmpVectorize::ProcessBwImage(BM_Bitmap const& bitmap)
{
    // Cleared first: if the conversion to grey fails, Vectorize finds no map and adds no strokes,
    // instead of tracing the picture before.
    m_thresholdMap.reset();
    // Filters without a kernel do not count, so a list made up of them still takes the way without
    // a copy.
    const bool filtered = std::any_of(m_filterList.begin(), m_filterList.end(),
                                      [this](IM_FilterContainer::eFilter f) { return m_filters.GetFilter(f); });
    auto const* asGrey = dynamic_cast<BM_PixelMap<BM_PixelGray8> const*>(&bitmap);
    // The plain threshold only reads the picture: a grey one needs no copy.
    if (asGrey && !filtered && m_type == eDefault)
        ThresholdAsIs(*asGrey);
    else if (std::unique_ptr<BM_PixelMap<BM_PixelGray8>> grey = GreyOf(bitmap))
        FilterAndThreshold(*grey);
    // The picture is scaled to the model width and centred on the origin. With a source drawing,
    // ProcessVectorizedStrokes replaces these offsets by that drawing's corner.
    const double w = double(std::max(bitmap.GetWidth(), 1u));
    m_scaleX = m_scaleY = kModelWidth / w;
    m_offsetX = kModelWidth / 2;
    m_offsetY = kModelWidth / 2 * double(bitmap.GetHeight()) / w;
}

// Traces the shape of the opaque part, not the colours, which the texture supplies.
void IM_BmpVectorize::ProcessAlphaImage(BM_Bitmap const& bitmap)
{
    m_thresholdMap.reset();
    const unsigned width = bitmap.GetWidth(), height = bitmap.GetHeight();
    std::unique_ptr<BM_PixelMap<BM_PixelRgba32>> colour = CopyAs<BM_PixelRgba32>(bitmap);
    // A picture that cannot be converted is treated like one without transparency: its whole
    // rectangle becomes the outline.
    m_opaque = !colour || !BM_Util::HasAlpha(*colour, 0, 0);
    if (!m_opaque) {
        BM_PixelMap<BM_Pixel8> alpha(width, height);
        BM_Util::GetAlpha(alpha, 0, 0, width, height, *colour, 0, 0);
        BM_PixelMap<BM_PixelGray8> grey(width, height);
        // Alpha is turned round so that opaque pixels come out dark like ink: 255 becomes 0.
        for (unsigned y = 0; y < height; ++y) {
            BM_Pixel8 const* from = alpha.GetPixelAt(0, y);
            BM_PixelGray8* to = grey.GetPixelAt(0, y);
            for (unsigned x = 0; x < width; ++x)
                to[x].v = std::uint8_t(255 - from[x].v);
        }
        FilterAndThreshold(grey);
    } else {
        // Vectorize reads nothing but the size of this map when the picture is opaque.
        m_thresholdMap = std::make_unique<BM_PixelMap<BM_Pixel1>>(width, height);
    }
    if (!m_cells.GetCurrentPageElement())
        m_scaleX = m_scaleY = kModelWidth / double(std::max(width, 1u));
}

// ---- tracing

void IM_BmpVectorize::Vectorize()
{
    if (!m_thresholdMap)
        return;
    BM_PixelMap<BM_Pixel1> const& map = *m_thresholdMap;
    const unsigned width = map.GetWidth(), height = map.GetHeight();
    std::vector<GR_StrokeData*> strokes;
    if (m_opaque) {
        // The whole picture: the tracer gives its outline, which becomes
        // exactly the picture's rectangle.
        BM_PixelMap<BM_Pixel1> traced(width, height);
        // Whole rows are filled, unused bits at their ends included. There is no blank frame here,
        // because the traced outline is replaced by the rectangle below.
        for (unsigned y = 0; y < height; ++y)
            std::fill_n(traced.GetRow(y), traced.GetRowBytes(), 0xFF);
        GR_Bitmap2Vector<BM_Pixel1>(traced).Vectorize(strokes, m_colorList, true);
        const double w = double(width), h = double(height);
        for (GR_StrokeData* stroke : strokes) {
            GR_BezierPath2d& path = stroke->GetPath();
            // Five points, the last one equal to the first, close the rectangle; the 1 makes its
            // sides straight lines.
            const std::vector<GR_BezierPath2d::Point> corners = {
                {0.0f, float(h)}, {float(w), float(h)}, {float(w), 0.0f}, {0.0f, 0.0f}, {0.0f, float(h)}};
            path.SetChecked(corners, {}, 1);
        }
        // No shift is needed, as the corners already lie on the picture's edges, from 0 to w and
        // from 0 to h.
        ProcessVectorizedStrokes(strokes, 0.0);
        return;
    }
    // Upside down (row 0 at the bottom), inverted so ink is a set bit, and
    // inside a blank frame the tracer may clear.
    BM_PixelMap<BM_Pixel1> traced(width + 2 * kTracePad, height + 2 * kTracePad);
    for (unsigned y = 0; y < height; ++y)
        SetInvertedBits(map.GetRow(y), width, traced.GetRow(height - 1 - y + kTracePad), kTracePad);
    GR_Bitmap2Vector<BM_Pixel1>(traced).Vectorize(strokes, m_colorList, false);
    // The shift is 0.5 - 2 = -1.5: it takes off the frame and moves from between the pixel centres
    // to the pixel edges. A traced 1.5 becomes 0.
    ProcessVectorizedStrokes(strokes, 0.5 - double(kTracePad));
}

// The type of map that CreateColourPalette settled on picks the matching tracer; a map of another
// type gives no strokes.
void IM_BmpVectorize::VectorizeColours(BM_Bitmap& traced)
{
    std::vector<GR_StrokeData*> strokes;
    if (auto* small = dynamic_cast<BM_PixelMap<BM_Pixel8>*>(&traced))
        GR_Bitmap2Vector<BM_Pixel8>(*small).Vectorize(strokes, m_colorList, false);
    else if (auto* wide = dynamic_cast<BM_PixelMap<BM_PixelRgb24>*>(&traced))
        GR_Bitmap2Vector<BM_PixelRgb24>(*wide).Vectorize(strokes, m_colorList, false);
    ProcessVectorizedStrokes(strokes, 0.5 - double(kTracePad));
}

namespace {

// Each worker and each long stroke has a fitter of its own with these same settings, so the thread
// that takes a stroke makes no difference to its shape.
GR_BezierPath2dFitter TracedStrokeFitter()
{
    return {3.0,
            3,
            GR_BezierPath2dFitter::eRecursive,
            GR_BezierPath2dFitter::eChordLength,
            GR_BezierPath2dFitter::eCornerDetection,
            GR_BezierPath2dFitter::eLinearInterpolation,
            GR_BezierPath2dFitter::eNoTangentOptimization,
            3,
            100.0};
}

// The fitted path in place of the smoothed one, with the smoothed path's
// ends, which are where the trace put them.
void TakeFitted(GR_BezierPath2d& path, GR_BezierPath2d& fitted)
{
    // Without a usable fit the smoothed path stays, so a stroke is not lost.
    if (fitted.GetPointCount() < 2)
        return;
    std::vector<GR_BezierPath2d::Point> points = fitted.GetPoints();
    points.front() = path.GetPoints().front();
    points.back() = path.GetPoints().back();
    // The fitted path takes over only when the changed points are accepted with its own knots and
    // degree; otherwise the smoothed path stays here too.
    if (fitted.SetChecked(std::move(points), fitted.GetKnotIndices(), fitted.GetFixedDegree()))
        path = std::move(fitted);
}

// A traced stroke this long is fitted a stretch between corners at a time,
// its stretches shared out like strokes: alone, the longest outline of a
// drawing took longer than all the other strokes on the other threads.
constexpr int kLongStrokePoints = 4096;

} // namespace

// Takes the tracer's strokes over into m_strokes and brings them into the drawing's space,
// smoothed and fitted. It runs in two rounds on the pool: the first finishes the short strokes and
// prepares the long ones, the second fits the stretches of the long ones.
void IM_BmpVectorize::ProcessVectorizedStrokes(std::vector<GR_StrokeData*>& traced, double shift)
{
    m_strokes.clear();
    m_strokes.reserve(traced.size());
    // m_strokes owns the strokes from here on, and the caller's list is emptied so that nobody
    // deletes them twice.
    for (GR_StrokeData* raw : traced)
        m_strokes.emplace_back(raw);
    traced.clear();
    double offsetX = m_offsetX, offsetY = m_offsetY;
    // Strokes of a source drawing start at its lower left corner, whichever offsets the earlier
    // steps left.
    if (m_sourceDrawing) {
        const GR_Box2d box = m_sourceDrawing->GetWorldBBox();
        offsetX = -double(float(box.m_min.x));
        offsetY = -double(float(box.m_min.y));
    }
    const double scaleX = m_scaleX, scaleY = m_scaleY;
    // Traced points sit between pixel centres; shifted, pixel edges land on
    // whole numbers, so a picture w pixels wide spans 0 to w.
    auto toModel = [&](GR_Point2d const& p) {
        // With a shift of -1.5, scale 5 and offset 2500, a traced x of 101.5 becomes 100 * 5 -
        // 2500 = -2000.
        return GR_Point2d(double(float((p.x + shift) * scaleX - offsetX)),
                          double(float((p.y + shift) * scaleY - offsetY)));
    };
    // Into the drawing's space and smoothed; false when there is nothing
    // to fit.
    auto place = [&](GR_StrokeData& stroke) {
        GR_BezierPath2d& path = stroke.GetPath();
        path = path.Transformed(toModel);
        // An opaque picture's rectangle is only moved, since smoothing would spoil its exact
        // corners.
        if (m_opaque || path.GetPointCount() < 2)
            return false;
        GR_BezierPath2dOperator::Smooth(path, 1);
        return true;
    };

    // The long strokes first, so that their stretches are ready early.
    struct Long
    {
        // One long stroke on its way through both rounds. Its fitter is kept here because
        // FitStretch and Output go on from what PrepareStretches left in it.
        explicit Long(GR_StrokeData* s)
            : stroke(s)
        {}
        GR_StrokeData* stroke;
        GR_BezierPath2dFitter fitter = TracedStrokeFitter();
        // Stays 0 when place finds nothing to fit, so the stroke adds no work to the second round.
        int stretches = 0;
        std::vector<std::vector<GR_BezierPath2dFitter::CubicBezierInfo>> cubics;
    };
    std::vector<std::unique_ptr<Long>> longs;
    std::vector<GR_StrokeData*> order;
    order.reserve(m_strokes.size());
    for (auto const& stroke : m_strokes)
        if (!m_opaque && stroke->GetPath().GetPointCount() >= std::size_t(kLongStrokePoints))
            longs.push_back(std::make_unique<Long>(stroke.get()));
    // The two tests are exact opposites, so each stroke lands in one list: 4096 points make a long
    // stroke, 4095 an ordinary one. An opaque picture has no long ones.
    for (auto const& stroke : m_strokes)
        if (m_opaque || stroke->GetPath().GetPointCount() < std::size_t(kLongStrokePoints))
            order.push_back(stroke.get());

    SR_BandPool& pool = SR_BandPool::Instance();
    auto share = [&pool](std::size_t count, auto const& work) {
        // The atomic counter gives each index to one worker. It is a local of this call, so Run
        // must not return before its workers are done; the steps after share also count on
        // finished results.
        std::atomic<std::size_t> next{0};
        // No more workers than jobs: 3 jobs on 8 threads use 3, and no jobs start none.
        const int threads = int(std::min<std::size_t>(std::size_t(std::max(pool.Threads(), 1)), count));
        if (threads > 0)
            pool.Run(threads, threads, [&](int) {
                GR_BezierPath2dFitter fitter = TracedStrokeFitter();
                for (std::size_t i = next++; i < count; i = next++)
                    work(fitter, i);
            });
    };
    // Each stroke is smoothed and fitted on its own, so the strokes are
    // shared out among the pool's threads, each taking the next one left;
    // the long ones are only prepared.
    share(longs.size() + order.size(), [&](GR_BezierPath2dFitter& fitter, std::size_t i) {
        // Long strokes take the low indices: with two of them, index 5 is order[3].
        if (i < longs.size()) {
            Long& l = *longs[i];
            if (place(*l.stroke))
                l.stretches = l.fitter.PrepareStretches(l.stroke->GetPath());
            // The slots are made now, so that workers of the second round fill their own without
            // resizing a vector that others are using.
            l.cubics.resize(std::size_t(std::max(l.stretches, 0)));
            return;
        }
        GR_StrokeData& stroke = *order[i - longs.size()];
        if (!place(stroke))
            return;
        GR_BezierPath2d fitted;
        fitter.Fit(stroke.GetPath(), fitted, false);
        TakeFitted(stroke.GetPath(), fitted);
    });
    if (longs.empty())
        return;
    // One job a stretch: long strokes with 3 and 2 stretches make five. The pairs hold plain
    // pointers, so longs has to outlive them.
    std::vector<std::pair<Long*, int>> stretches;
    for (auto const& l : longs)
        for (int k = 0; k < l->stretches; ++k)
            stretches.emplace_back(l.get(), k);
    // Stretches of one stroke share its fitter across threads, so the worker's own fitter is
    // ignored and FitStretch must write nowhere but into the slot it is given.
    share(stretches.size(), [&](GR_BezierPath2dFitter&, std::size_t i) {
        auto [l, k] = stretches[i];
        l->fitter.FitStretch(k, l->cubics[std::size_t(k)]);
    });
    // The pieces are joined by stretch number, not in the order they were finished, so the outline
    // keeps its course. This runs on the calling thread again.
    for (auto const& l : longs) {
        std::vector<GR_BezierPath2dFitter::CubicBezierInfo> all;
        for (auto const& part : l->cubics)
            all.insert(all.end(), part.begin(), part.end());
        GR_BezierPath2d fitted;
        l->fitter.Output(all, fitted);
        TakeFitted(l->stroke->GetPath(), fitted);
    }
}

// ---- drawings

GR_VectorDrawingObj* IM_BmpVectorize::InsertIntoDrawing(GR_VectorDrawingObj* drawing, bool above,
                                                        UT_ComplexCommand* command)
{
    (void)command;
    // A drawing made here belongs to the caller; one that was passed in comes back as the same
    // pointer.
    GR_VectorDrawingObj* target = drawing ? drawing : new GR_VectorDrawingObj;
    CGraphicOps ops;
    // Needed before any stroke goes in, so that the strokes' colours can be resolved in this
    // scene.
    ops.AttachPalettes(m_paletteList, SceneIdOf(m_cells, m_project));
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(target);
    // A drawing that exists already gets the undo of what is added to it.
    std::unique_ptr<DT_Util::UndoListener> undo;
    if (drawing) {
        undo = std::make_unique<DT_Util::UndoListener>(nullptr, SceneIdOf(m_cells, m_project), true);
        access.AddListener(undo.get());
    }
    access.BeginOperations(1);
    GR_Layer* layer = above ? access.CreateLayerAbove(GR_Layer::eVectorisation, static_cast<UT_Node const*>(nullptr))
                            : access.CreateLayerUnder(GR_Layer::eVectorisation, static_cast<UT_Node const*>(nullptr));
    if (layer)
        for (auto const& stroke : m_strokes)
            access.Insert(*stroke, layer);
    access.EndOperations(true);
    if (undo) {
        // Removed after EndOperations, so the listener hears everything up to the end of the
        // insertion.
        access.RemoveListener(undo.get());
        // The reverse goes into m_runCommand, the group of the whole run, since the group
        // VectorizeBmpCommand passes down is the one for palettes. Outside a run it becomes a step
        // of the project's own, or is deleted when there is no undo manager.
        if (UT_Command* recorded = undo->Retrieve()) {
            if (m_runCommand)
                m_runCommand->AddCommand(recorded);
            else if (UT_UndoRedoManager* manager = m_project ? m_project->GetUndoRedoManager() : nullptr)
                manager->AddUndo(recorded, UT_String());
            else
                delete recorded;
        }
    }
    return target;
}

// Takes one picture all the way to a drawing. Null comes back with cancelled set, both for a
// missing bitmap and for a user who stopped. Otherwise there is a drawing even when nothing was
// traced.
GR_VectorDrawingObj* IM_BmpVectorize::VectorizeAndCreateVectorDrawing(BM_Bitmap const* bitmap, bool& cancelled,
                                                                      UT_Progress* progress,
                                                                      UT_ComplexCommand* command,
                                                                      GR_VectorDrawingObj* target, bool above)
{
    cancelled = bitmap == nullptr;
    if (!bitmap)
        return nullptr;
    m_strokes.clear();
    // The colour kind's colour numbers, upside down (row 0 at the bottom)
    // inside a blank frame the tracer may clear.
    std::unique_ptr<BM_Bitmap> traced;
    switch (m_type) {
    case eColor:
        m_thresholdMap.reset();
        {
            std::unique_ptr<BM_PixelMap<BM_PixelRgb24>> converted;
            // A picture with the right pixels is read in place; others are converted, and a failed
            // conversion leaves traced null, so no strokes are added.
            auto const* picture = dynamic_cast<BM_PixelMap<BM_PixelRgb24> const*>(bitmap);
            if (!picture) {
                converted = CopyAs<BM_PixelRgb24>(*bitmap);
                picture = converted.get();
            }
            if (picture)
                traced = CreateColourPalette(*picture, command);
        }
        {
            const double w = double(std::max(bitmap->GetWidth(), 1u));
            m_scaleX = m_scaleY = kModelWidth / w;
            m_offsetX = kModelWidth / 2;
            m_offsetY = kModelWidth / 2 * double(bitmap->GetHeight()) / w;
        }
        break;
    case eTextured:
        // Has to come before ProcessAlphaImage: BuildGRMatrix, called inside, sets the offsets for
        // the outlines, and ProcessAlphaImage touches nothing but the scale. The duplicate leaves
        // the caller's bitmap with the caller.
        CreateTexturePalette(bitmap->Duplicate(), command);
        ProcessAlphaImage(*bitmap);
        break;
    default:
        CreateBWpalette(command);
        ProcessBwImage(*bitmap);
        break;
    }
    if (progress) {
        progress->PeekAndPump();
        if (progress->Cancelled()) {
            cancelled = true;
            return nullptr;
        }
        progress->NextStep();
    }
    if (m_type == eColor) {
        if (traced)
            VectorizeColours(*traced);
    } else {
        Vectorize();
    }
    if (progress) {
        // The last chance to stop: the strokes are not in a drawing yet, so a cancel leaves target
        // as it was.
        progress->PeekAndPump();
        if (progress->Cancelled()) {
            cancelled = true;
            return nullptr;
        }
    }
    return InsertIntoDrawing(target, above, command);
}

// The plain call for one bitmap, without progress or undo group. The colour numbers start afresh,
// and the new drawing belongs to the caller.
GR_VectorDrawingObj* IM_BmpVectorize::VectorizeBitmap(BM_Bitmap const* bitmap)
{
    if (!bitmap)
        return nullptr;
    m_colorList.clear();
    CreateFilterList(m_filter, m_filterList);
    bool cancelled = false;
    return VectorizeAndCreateVectorDrawing(bitmap, cancelled, nullptr, nullptr, nullptr, true);
}

GR_VectorDrawingObj* IM_BmpVectorize::VectorizeBitmapDrawingObj(GR_BitmapDrawingObj* drawing)
{
    BM_QVXBitmap* holder = drawing ? drawing->GetBitmap() : nullptr;
    BM_Bitmap* bitmap = holder ? holder->GetBitmap() : nullptr;
    if (!bitmap)
        return nullptr;
    // Set just for this call, so that the result covers the place of the bitmap drawing. Left in
    // place, it would shift whatever is traced next.
    m_sourceDrawing = drawing;
    GR_VectorDrawingObj* result = VectorizeBitmap(bitmap);
    m_sourceDrawing = nullptr;
    return result;
}

// ---- the run

namespace {

// The product's conversion type: comic pages get their pictures as pages.
bool IsComic()
{
    return UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::StringConfig_t(26)) == UT_String("Comic");
}

} // namespace

// Gives the background a fresh drawing at the current frame. The cell owns what is returned; null
// means there is no background to draw on or the cell could not be made.
GR_VectorDrawingObj* IM_BmpVectorize::NewBackgroundDrawing(UT_ComplexCommand& command)
{
    CDopeSheetObj* scene = m_cells.GetDopeSheet();
    AS_DrawingLevelObj* background = scene ? scene->GetBackGroundLevel() : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!background || !order)
        return nullptr;
    const int frame = m_cells.GetCurrentFrame();
    // A copy is moved to the background's column, so m_cells stays where the run has got to.
    AS_CellIterator at(m_cells);
    at.SetCurrentPos(frame, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, background->GetLevelId()));
    at.SetSelectionToCurrentPos();
    AS_CommonDrawingLevel* common = background->GetCommon();
    if (!common)
        return nullptr;
    // A new drawing over whatever the background showed at that frame; the
    // run's undo puts the old cell back and deletes the drawing.
    DC_ReLabelCellCommand label(m_project, false, at, common->GetNextDrawingName(), scene->GetId(), false);
    UT_Command* reverse = label.Execute();
    if (!reverse)
        return nullptr;
    // Added before the checks below, so that the change of the cell can be undone even when they
    // give up.
    command.AddCommand(reverse);
    AS_DopeSheetDrawingObj* cell = background->GetDrawing(unsigned(frame));
    if (!cell)
        return nullptr;
    // A vector drawing that the new cell already holds is used; in any other case the cell gets a
    // new one.
    if (auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()))
        return drawing;
    auto* drawing = new GR_VectorDrawingObj;
    cell->SetDrawingObj(drawing);
    return drawing;
}

// Picks the drawing that takes the strokes when they go into an existing page. The current
// sub-layer comes first, then a new background drawing, then the cell's own drawing. above is set
// for comic pages and for the background, otherwise the strokes go underneath.
GR_VectorDrawingObj* IM_BmpVectorize::IntoPageTarget(bool& above, UT_ComplexCommand& command)
{
    above = false;
    GR_VectorDrawingObj* subLayer = nullptr;
    if (GR_PageElementObj* element = m_cells.GetCurrentPageElement()) {
        // The index may be out of range, for instance on an element without layers, and then there
        // is no sub-layer.
        const int index = element->GetCurrentLayerIndex();
        if (index >= 0 && index < element->GetLayerCount())
            subLayer = element->GetLayers()[std::size_t(index)].drawing;
    }
    // Comic pages take the strokes on top of the current sub-layer; without
    // a page element they have nowhere to go.
    if (IsComic()) {
        above = true;
        return subLayer;
    }
    if (subLayer)
        return subLayer;
    if (GR_VectorDrawingObj* background = NewBackgroundDrawing(command)) {
        above = true;
        return background;
    }
    // The current cell's own vector drawing is the last place, else none.
    AS_DopeSheetDrawingObj* cell = m_cells.GetDrawing();
    return cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
}

// Runs over the gathered bitmaps and returns the group that undoes it all, which the caller owns.
// Null means the user cancelled at the start or nothing was vectorized. m_cells moves along and
// ends behind the last new cell.
UT_ComplexCommand* IM_BmpVectorize::VectorizeBmpCommand(UT_Progress* progress, bool intoPage, bool notify,
                                                        int width, int height)
{
    auto command = std::make_unique<UT_ComplexCommand>();
    // Cells are inserted, and removed again (not blanked) by the undo.
    DD_DropMode mode = DD_DropMode::DrawingTimingOnly();
    mode.SetWriteMode(DD_DropMode::eInsert);
    mode.SetDeleteKind(DD_DropMode::eDeleteRemoves);
    if (progress) {
        progress->setCaption(VectorizeTr("Bitmap Import"));
        progress->SetRange(0, unsigned(m_bitmaps.size()), 1);
        progress->SetMsg(VectorizeTr("Import"));
        progress->PeekAndPump();
        progress->Show();
        if (progress->Cancelled())
            return nullptr;
    }
    GR_Matrix2x3 correction;
    const bool corrected = width != 0 && height != 0;
    if (corrected) {
        const int referenceWidth = UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::eCanvasWidth, 1280);
        const int referenceHeight = UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::eCanvasHeight, 720);
        // Wanted aspect over reference aspect, applied to both axes: 1440 by 1080 against 1280 by
        // 720 gives 1.333 / 1.778 = 0.75.
        const double factor = referenceWidth > 0 && referenceHeight > 0
                                  ? (double(width) / double(height)) / (double(referenceWidth) / referenceHeight)
                                  : 1.0;
        correction.Scale(GR_Vector2d(factor, factor));
    }
    CreateFilterList(m_filter, m_filterList);
    m_vectorizedCount = 0;
    m_colorList.clear();
    // Undone last, once no drawing uses its colours any more.
    auto* palettes = new UT_ComplexCommand;
    command->AddCommand(palettes);
    // InsertIntoDrawing finds the group through this member; it points to a local object and is
    // cleared again after the loop.
    m_runCommand = command.get();

    const AS_DopeSheetId sceneId = SceneIdOf(m_cells, m_project);
    for (BitmapStruct const& entry : m_bitmaps) {
        if (!entry.m_bitmap)
            continue;
        m_sourceDrawing = entry.m_drawing;
        // Frames that held no bitmap drawing are left out of the new cells.
        const int frame = m_cells.GetCurrentFrame();
        // An entry of m_emptyFrames tells how many frames to pass from its frame on. From frame 5,
        // with 2 stored at 5 and 1 at 7, the run goes on at frame 8. Counts below 1 end the
        // search, which would otherwise go round for ever.
        int skip = 0;
        for (auto found = m_emptyFrames.find(frame + skip); found != m_emptyFrames.end() && found->second >= 1;
             found = m_emptyFrames.find(frame + skip))
            skip += found->second;
        const AS_COVisIdx column = m_cells.GetCurrentLevelIdx(AS_COVisIdx::eGroup1);
        m_cells.SetSelection(frame + skip, column, frame + skip, column);
        m_cells.SetCurrentPos(frame + skip, column);

        bool cancelled = false;
        if (intoPage) {
            bool above = false;
            if (GR_VectorDrawingObj* target = IntoPageTarget(above, *command)) {
                // The returned pointer can be ignored, since it is target itself, which its page
                // or cell already owns.
                VectorizeAndCreateVectorDrawing(entry.m_bitmap, cancelled, progress, palettes, target, above);
                if (!cancelled)
                    ++m_vectorizedCount;
            }
        } else {
            // A bitmap held for three frames gets three cells. With a drawing id it is traced for
            // the first, and the other two point to the same drawing; without an id each cell is
            // traced anew.
            for (int i = 0; i < std::max(entry.m_exposure, 1) && !cancelled; ++i) {
                auto mapped = m_drawingIds.find(entry.m_drawingId);
                const bool newDrawing =
                    entry.m_drawingId == AS_NoDrawingId || mapped == m_drawingIds.end() || mapped->second == AS_NoDrawingId;
                DC_CreateCellsCommand create(m_project, false, 1, newDrawing, m_cells, mode, sceneId, true);
                if (UT_Command* reverse = create.Execute())
                    command->AddCommand(reverse);
                if (newDrawing) {
                    GR_VectorDrawingObj* result =
                        VectorizeAndCreateVectorDrawing(entry.m_bitmap, cancelled, progress, palettes, nullptr, true);
                    AS_DopeSheetDrawingObj* cell = m_cells.GetDrawing();
                    // A cancel gives no result, and without a cell the result has no owner, so it
                    // is deleted here.
                    if (!result || !cell) {
                        delete result;
                        break;
                    }
                    // Makes room for the traced drawing in the cell just created.
                    cell->DeleteDrawing();
                    if (IsComic()) {
                        // The page receives a copy of the strokes, so the traced drawing itself is
                        // no longer needed.
                        PasteDrawing(m_cells.GetDopeSheet(), cell, result);
                        delete result;
                    } else if (corrected) {
                        // The correction is applied by pasting into a second drawing, which then
                        // takes the place of the first.
                        auto* fitted = new GR_VectorDrawingObj;
                        FitDrawingIntoCanvas(*result, *fitted, correction);
                        delete result;
                        result = fitted;
                        cell->SetDrawingObj(result);
                    } else {
                        cell->SetDrawingObj(result);
                    }
                    // Remembered so that later frames and entries with this id reuse the drawing
                    // instead of tracing it again.
                    if (entry.m_drawingId != AS_NoDrawingId)
                        m_drawingIds[entry.m_drawingId] = cell->GetDrawingId();
                } else if (AS_NamedCellLevelInterface* level = m_cells.GetNamedCellLevel()) {
                    level->SetCellDrawingId(mapped->second, unsigned(m_cells.GetCurrentFrame()));
                }
                // The next cell goes in behind this one, in the same column.
                const int next = m_cells.GetCurrentFrame() + 1;
                m_cells.SetSelection(next, column, next, column);
                m_cells.SetCurrentPos(next, column);
                ++m_vectorizedCount;
            }
        }
        if (cancelled)
            break;
    }
    m_sourceDrawing = nullptr;
    m_runCommand = nullptr;

    // The group holds reverse commands, so executing it is the undo, and the command it gives back
    // is dropped at once.
    if (m_vectorizedCount == 0) {
        // What the run did (cells made for a cancelled bitmap) goes back.
        std::unique_ptr<UT_Command>(command->Execute());
        m_importPalette->DeletePalette();
        return nullptr;
    }
    // One notice at the end serves the whole run instead of one for each cell.
    if (notify) {
        DC_DopeSheetNotifyTiming timing(m_project, nullptr, m_cells);
        command->SetUpdateCommand(timing.Execute());
    }
    return command.release();
}

// Pastes a transformed copy of source into target and leaves source as it is; the palettes must be
// attached first for the colours to be found.
void IM_BmpVectorize::FitDrawingIntoCanvas(GR_VectorDrawingObj const& source, GR_VectorDrawingObj& target,
                                           GR_Matrix2x3 const& matrix)
{
    CGraphicOps ops;
    ops.AttachPalettes(m_paletteList, SceneIdOf(m_cells, m_project));
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(&target);
    access.Paste(&source, matrix);
}

// Puts a new comic page into the cell and copies the strokes into one of its sub-layers. The
// drawing stays the caller's to delete.
void IM_BmpVectorize::PasteDrawing(CDopeSheetObj* scene, AS_DopeSheetDrawingObj* cell, GR_VectorDrawingObj* drawing)
{
    if (!cell)
        return;
    auto* page = new GR_PageObj;
    cell->SetDrawingObj(page);
    GR_PageElementObj* element = page->GetPageElementByID(page->GetCurrentPageElementID());
    const int subLayer = UT_Config<UT_ConfigCore>::GetInt(UT_ConfigCore::IntConfig_t(27), 1);
    // The page is in the cell by now, so giving up here leaves the cell with an empty page.
    if (!element || !drawing || subLayer < 0 || subLayer >= element->GetLayerCount())
        return;
    GR_VectorDrawingObj* target = element->GetLayers()[std::size_t(subLayer)].drawing;
    if (!target)
        return;
    CGraphicOps ops;
    ops.AttachPalettes(m_paletteList, scene ? scene->GetId() : SceneIdOf(m_cells, m_project));
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(target);
    access.Paste(drawing, GR_Matrix2x3());
    access.SetCurrentDrawing(nullptr);
    // The layers remember which sub-layer of the page they belong to.
    for (GR_LayerNode* node = target->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (GR_Layer* layer = node->GetLayer())
            layer->SetLayerTag(subLayer + 1);
    // Text layers hang in a chain of their own and need the number as well. It counts from one:
    // sub-layer 1 is stored as 2.
    for (GR_TextNode* node = target->GetBottomTextNode(); node; node = node->GetNextTextNode())
        if (GR_TextLayer* text = node->GetTextLayer())
            text->setPageSubLayerId(subLayer + 1);
}

// ---- preview

bool IM_BmpVectorize::GetPreview(QPixmap& preview, QRect const& area, unsigned char threshold, unsigned int filter,
                                 eVectorizationType type, UT_Progress* progress)
{
    // Keeps AnnouncePalette quiet for the length of the preview. The flag has to be cleared on an
    // exception too, or the next real run would not announce its palette.
    m_previewing = true;
    bool made = false;
    try {
        made = BuildPreview(preview, area, threshold, filter, type, progress);
    } catch (...) {
        m_previewing = false;
        throw;
    }
    m_previewing = false;
    return made;
}

// False means there is no current bitmap. A cancelled preview still gives true and leaves the
// pixmap as the caller passed it.
bool IM_BmpVectorize::BuildPreview(QPixmap& preview, QRect const& area, unsigned char threshold, unsigned int filter,
                                   eVectorizationType type, UT_Progress* progress)
{
    if (!m_currentBitmap)
        return false;
    if (progress) {
        progress->setCaption(VectorizeTr("Preview"));
        progress->SetRange(0, 100, 50);
        progress->SetMsg(VectorizeTr("Preview"));
        progress->Show();
        progress->PeekAndPump();
        if (progress->Cancelled())
            return true;
    }
    // The textured kind has a threshold of its own and ignores the caller's. These members keep
    // the preview's settings afterwards.
    m_threshold = type == eTextured ? kTexturedThreshold : threshold;
    m_filter = filter;
    m_type = type;
    m_vectorizedCount = 0;
    CreateFilterList(m_filter, m_filterList);
    m_colorList.clear();
    // Results of an earlier run or preview must go, as Vectorize works on whatever map it finds.
    m_strokes.clear();
    m_thresholdMap.reset();
    if (type == eTextured) {
        CreateTexturePalette(m_currentBitmap->Duplicate(), nullptr);
        ProcessAlphaImage(*m_currentBitmap);
    } else if (type == eDefault) {
        CreateBWpalette(nullptr);
        ProcessBwImage(*m_currentBitmap);
    }
    // Checked once between preparing and tracing, the longest stretch without a pump; without a
    // progress nothing can stop it.
    const bool stopped = [&] {
        if (!progress)
            return false;
        progress->PeekAndPump();
        return progress->Cancelled();
    }();
    if (!stopped) {
        if (progress)
            progress->NextStep();
        Vectorize();
        if (progress)
            progress->PeekAndPump();
        if (!progress || !progress->Cancelled()) {
            // Drawn into a drawing of its own that is freed after rendering, so the scene's cells
            // are not touched.
            std::unique_ptr<GR_VectorDrawingObj> drawing(InsertIntoDrawing(nullptr, true, nullptr));
            // At least one pixel each way, since an empty area would give no image.
            const int width = std::max(area.width(), 1), height = std::max(area.height(), 1);
            SR_BitMapCanvasQImage canvas;
            canvas.Create(unsigned(width), unsigned(height), 32);
            canvas.SetWindowPos(0, 0, width, height);
            SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
            CDopeSheetObj* scene = m_cells.GetDopeSheet();
            if (!scene && m_project)
                scene = m_project->GetCurrentDopeSheet();
            VS_RenderUtil::RenderDrawing(static_cast<GR_DrawingObj*>(drawing.get()), scene, &canvas,
                                         VS_RGBA(255, 255, 255, 255), &renderer, true, true);
            if (QImage* image = canvas.GetImage())
                preview = QPixmap::fromImage(*image);
        }
    }
    // Comes after the rendering, which still needs the colours, and also runs when the preview was
    // stopped half-way. The return at the top needs no such step, as no colour has been inserted
    // by then.
    m_importPalette->DeletePalette();
    return true;
}
