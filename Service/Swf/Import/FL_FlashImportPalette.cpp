/*
 * Turns the styles of SWF shapes into palette colours, and those into the references drawings
 * hold. ImportShape has to see a shape before ConvertColor is asked for its styles: it registers
 * them either under the id from the movie's palette information or, without a record, in m_merged,
 * and ConvertColor searches the same two places. m_palettes remembers whether a palette was there
 * before, which decides if undo is given the whole palette or single colours. FinalizeImport comes
 * last, because it removes palettes left empty and clears their pointers.
 */
#include "Service/Swf/Import/FL_FlashImportPalette.h"

#include "Service/Bitmap/BM_Bitmap.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_GradientData.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Swf/Import/FL_FlashImportBitmap.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/UtilitiesSrv/UT_MakeUnique.h"

#include <QCoreApplication>

#include <algorithm>

#include <string>

namespace {

CM_Rgba Rgba(const flaRGBA& c)
{
    return CM_Rgba(c.r, c.g, c.b, c.a);
}

// SWF colours carry no names: they are named by what they are.
UT_String NameOf(const flaColor& style)
{
    if (style.m_kind == flaColor::eLinearGradient || style.m_kind == flaColor::eRadialGradient) {
        const std::uint32_t count = std::min<std::uint32_t>(style.m_steps.m_count, flaGradientSteps::kMaxSteps);
        if (count > 0)
            return CM_Color::NameOfGradient(Rgba(style.m_steps.m_colors[0]), Rgba(style.m_steps.m_colors[count - 1]));
    }
    return CM_Color::NameOfValue(Rgba(style.m_color));
}

} // namespace

FL_FlashImportPalette::FL_FlashImportPalette(const flaMovie& movie, CM_PaletteList& list, const UT_String& name,
                                             const AS_DopeSheetId& scene)
    : m_list(&list)
    , m_scene(scene)
    , m_movie(&movie)
    , m_name(name)
{
}

FL_FlashImportPalette::~FL_FlashImportPalette() = default;

const flaPalette::Colour* FL_FlashImportPalette::Record(const flaColor* style) const
{
    const flaPalette* info = m_movie->GetExistingPaletteInformation();
    return info ? info->GetColourInformation(style->m_key) : nullptr;
}

UT_String FL_FlashImportPalette::GetNextName()
{
    // Numbers start at 0 and are used up even when the bitmap import fails: if the first unnamed
    // bitmap cannot be taken, "0" went to ImportBitmap and the red colour made instead is called
    // "1".
    return UT_String(std::to_string(m_counter++));
}

FL_FlashImportPalette::PaletteStatus FL_FlashImportPalette::GetPalette(const flaPalette::Colour* record)
{
    const void* key = record ? static_cast<const void*>(record->m_palette) : nullptr;
    // The answer is kept because a second search by name would find the palette this import has
    // just made and count it as one that existed.
    if (auto it = m_palettes.find(key); it != m_palettes.end())
        return it->second;
    PaletteStatus status;
    const UT_String name = record && record->m_palette ? record->m_palette->m_name : m_name;
    if (CM_Palette* found = m_list->GetPaletteByName(name)) {
        status = {found, true};
    } else {
        status = {m_list->CreateNewPalette(name, UT_String(QCoreApplication::translate("QObject", "Normal"))),
                  false};
    }
    m_palettes[key] = status;
    return status;
}

void FL_FlashImportPalette::ImportShape(const flaGeometry& shape)
{
    // Made up front under a unique name, so that colours without a record do not end up in a
    // project palette that happens to have the import's name, as the search in GetPalette would
    // allow. If it gets no colour, FinalizeImport removes it.
    if (m_palettes.find(nullptr) == m_palettes.end()) {
        const UT_MakeUnique<CM_PaletteList> unique(m_list, &CM_PaletteList::DoesNameExist);
        CM_Palette* palette = m_list->CreateNewPalette(unique.MakeUnique(m_name),
                                                       UT_String(QCoreApplication::translate("QObject", "Normal")));
        m_palettes[nullptr] = {palette, false};
    }
    for (const auto& sub : shape.GetSubGeometries()) {
        for (const auto& style : sub->GetLineList())
            AddOne(style.get());
        for (const auto& style : sub->GetFillList())
            AddOne(style.get());
    }
}

void FL_FlashImportPalette::AddOne(const flaColor* style)
{
    if (!style)
        return;
    const flaPalette::Colour* record = Record(style);
    if (record) {
        // A colour the project already has under this id is left as it is and not listed for undo.
        // The same test ends a record's second visit within one import.
        if (m_list->GetRealColor(m_scene, CM_ColorId_t(record->m_colorId)).colorObj)
            return;
    } else if (m_merged.count(*style)) {
        return;
    }
    if (style->m_kind < flaColor::eSolid || style->m_kind > flaColor::eBitmap)
        return;
    // The colour's first version is the palette's own style.
    const PaletteStatus palette = GetPalette(record);
    const CM_StyleId first = palette.m_palette->GetCurrentStyleId();
    auto make = [&](CM_Color::enColorType type) {
        return record ? new CM_Color(first, record->m_name, type, record->m_colorId, true)
                      : new CM_Color(first, NameOf(*style), type, -1, false);
    };
    CM_BaseColorObj* colour = nullptr;
    if (style->m_kind == flaColor::eBitmap && style->m_bitmapId >= 0) {
        const unsigned bitmap = unsigned(style->m_bitmapId);
        colour = record ? FL_FlashImportBitmap::ImportBitmap(*m_movie, bitmap, record->m_name, record->m_colorId)
                        : FL_FlashImportBitmap::ImportBitmap(*m_movie, bitmap, GetNextName());
    }
    if (!colour) {
        CM_Color* plain = nullptr;
        switch (style->m_kind) {
        case flaColor::eLinearGradient:
        case flaColor::eRadialGradient:
            plain = make(style->m_kind == flaColor::eLinearGradient ? CM_Color::eLinearGradient
                                                                    : CM_Color::eRadialGradient);
            // Ratios of 0 to 255 become positions of 0 to 1: 51 gives 0.2.
            for (std::uint32_t i = 0; i < style->m_steps.m_count && i < flaGradientSteps::kMaxSteps; ++i)
                plain->AddColorMarker(first, CM_GradientData(style->m_steps.m_ratios[i] / 255.0,
                                                             Rgba(style->m_steps.m_colors[i])));
            break;
        case flaColor::eBitmap:
            // A bitmap the import cannot take (missing, lossless or not
            // decodable) shows as solid red.
            plain = record ? make(CM_Color::eSolid) : new CM_Color(first, GetNextName(), CM_Color::eSolid, -1, false);
            plain->AddColorMarker(first, CM_GradientData(0.0, CM_Rgba(255, 0, 0, 255)));
            break;
        default:
            plain = make(CM_Color::eSolid);
            plain->AddColorMarker(first, CM_GradientData(0.0, Rgba(style->m_color)));
            break;
        }
        colour = plain;
    }
    palette.m_palette->AddColor(colour);
    if (!record)
        m_merged[*style] = colour;
    // A colour in a palette made by this import goes away with that palette, so it is listed by
    // itself just when the palette is older.
    if (palette.m_existed)
        m_added.push_back(colour->GetColorId());
}

// A first row with no zero gets a second row at right angles to it: a = 2, b = 1, c = d = 0
// becomes c = -1, d = 2, with determinant 5. Otherwise a second row with no zero supplies the
// first in a similar way, and what remains gets the identity. The translation is not touched.
void FL_FlashImportPalette::MakeInvertible(GR_Matrix2x3& m)
{
    if (m.a * m.d - m.b * m.c != 0.0)
        return;
    if (m.a != 0.0 && m.b != 0.0) {
        m.c = -m.b;
        m.d = m.a;
    } else if (m.c != 0.0 && m.d != 0.0) {
        m.a = -m.d;
        m.b = m.c;
    } else {
        m.a = 1;
        m.b = 0;
        m.c = 0;
        m.d = 1;
    }
}

UT_SharedPtr<GR_Color> FL_FlashImportPalette::ConvertColor(const flaColor* style, const VS_Matrix& matrix)
{
    if (!style)
        return {};
    const CM_BaseColorObj* colour = nullptr;
    if (auto it = m_merged.find(*style); it != m_merged.end()) {
        colour = it->second;
    } else if (const flaPalette::Colour* record = Record(style)) {
        colour = m_list->GetRealColor(m_scene, CM_ColorId_t(record->m_colorId)).colorObj;
    }
    if (!colour)
        return {};
    // The key is the style's address without the matrix, so ClearTemporaryMap has to be called
    // before the same styles are converted with another matrix; otherwise the old placement comes
    // back.
    if (auto it = m_shapeColours.find(style); it != m_shapeColours.end())
        return it->second;
    UT_SharedPtr<GR_Color> reference;
    const auto* plain = colour->GetKindOfColor() == CM_BaseColorObj::eColor ? static_cast<const CM_Color*>(colour)
                                                                            : nullptr;
    int w = 0, h = 0;
    m_movie->GetFrameSize(w, h);
    // Widths and heights are both divided by this, which keeps the scale equal on both axes.
    const double W = w > 0 ? w : 640;
    const auto* texture = colour->GetKindOfColor() == CM_BaseColorObj::eTexture
                              ? static_cast<const CM_Texture*>(colour)
                              : nullptr;
    const BM_Bitmap* bitmap =
        texture && !texture->GetVersions().empty() ? texture->GetBitmap(texture->GetVersions().begin()->first) : nullptr;
    if (bitmap || (plain && plain->GetColorType() != CM_Color::eSolid)) {
        GR_Matrix2x3 base;
        if (bitmap) {
            // One twip a pixel, in stage widths.
            const double bw = bitmap->GetWidth() / (20.0 * W), bh = bitmap->GetHeight() / (20.0 * W);
            // On a stage 640 wide, a bitmap 320 pixels wide gives 320 / 12800 = 0.025; a style
            // matrix that scales by 20 brings it to 0.5, half the stage. The negative height with
            // the offset bh turns the picture over vertically.
            base = GR_Matrix2x3(bw, 0, 0, -bh, 0, bh);
        } else if (plain->GetColorType() == CM_Color::eLinearGradient) {
            // With W = 640 the scale is 2.56 and the offset -1.28, so 0 to 1 along the gradient
            // lands on -1.28 to 1.28. The radial base below reaches the same span from -1 to 1
            // with the scale 1.28.
            base = GR_Matrix2x3(1638.4 / W, 0, 0, -1638.4 / W, -819.2 / W, -819.2 / W);
        } else {
            base = GR_Matrix2x3(819.2 / W, 0, 0, -819.2 / W, 0, 0);
        }
        const flaMatrix& f = style->m_matrix;
        const GR_Matrix2x3 F(f.a, f.b, f.c, f.d, f.tx, f.ty);
        const GR_Matrix2x3 D(matrix.m[0], matrix.m[1], matrix.m[4], matrix.m[5], matrix.m[12], matrix.m[13]);
        // The order matters: the base first, then the style's own matrix, then the drawing's. A
        // flat style matrix makes the product's determinant 0, hence the repair before the
        // reference is made.
        GR_Matrix2x3 M = base * F * D;
        MakeInvertible(M);
        reference = GR_Color::CreateWith(colour->GetColorId(), M);
    } else {
        reference = GR_Color::CreateWith(colour->GetColorId());
    }
    m_shapeColours[style] = reference;
    return reference;
}

void FL_FlashImportPalette::FinalizeImport(std::vector<CM_ColorId_t>& newPalettes,
                                           std::vector<CM_ColorId_t>& addedColours)
{
    for (auto& [key, status] : m_palettes) {
        if (!status.m_palette)
            continue;
        if (status.m_palette->GetColorCount() == 0) {
            m_list->RemovePalette(CM_ColorId_t(status.m_palette->GetId()));
            // The palette is gone from the list, so the pointer is cleared and a later pass skips
            // the entry.
            status.m_palette = nullptr;
        } else if (!status.m_existed) {
            const CM_ColorId_t id(status.m_palette->GetId());
            m_list->UpdateAllObserver(nullptr, CM_PaletteListData(CM_PaletteListData::ePaletteAdded, id));
            newPalettes.push_back(id);
        }
    }
    // Both lists are appended to, so what the caller already had in them stays.
    addedColours.reserve(addedColours.size() + m_added.size());
    addedColours.insert(addedColours.end(), m_added.begin(), m_added.end());
}
