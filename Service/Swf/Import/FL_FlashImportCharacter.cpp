#include "Service/Swf/Import/FL_FlashImportCharacter.h"

#include "Service/Canvas/VS_Matrix.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_VectorDrawingOperator.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Swf/Import/FL_FlashImportPalette.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Sprite.h"
#include "Service/UtilitiesSrv/UT_Node.h"

#include <cstdint>

namespace FL_FlashImportCharacter {

GR_VectorDrawingObj* CreateDrawing(const flaGeometry& shape, FL_FlashImportPalette& palette, const VS_Matrix& matrix)
{
    auto* drawing = new GR_VectorDrawingObj;
    GR_VectorDrawingObjFriend::SetImportedfileMergeFlag(drawing);
    palette.ImportShape(shape);
    for (const auto& sub : shape.GetSubGeometries())
        BuildLayer(drawing, *sub, palette, matrix);
    // Sides that disagree (a region given two colours by its edges) are
    // settled by the drawing model's merge, over the project's colours.
    if (!GR_VectorDrawingObjFriend::IsDrawingColorCoherent(drawing)) {
        CGraphicOps ops;
        ops.AttachPalettes(&palette.GetPaletteList(), palette.GetScene());
        GR_DrawingAccess access(&ops);
        access.SetCurrentDrawing(drawing);
    }
    palette.ClearTemporaryMap();
    return drawing;
}

void BuildLayer(GR_VectorDrawingObj* drawing, const flaSubGeometry& sub, FL_FlashImportPalette& palette,
                const VS_Matrix& matrix)
{
    auto* layer = new GR_Layer(drawing, GR_Layer::eSwfImport);
    UT_NodePosition at;
    at.Append(0);
    at.Append(int(drawing->GetLayerCount()));
    GR_VectorDrawingObjFriend::InsertNodeInVectorDrawing(drawing, at, *new GR_LayerNode(layer));
    const float scale = matrix.GetScaling().x;
    for (const flaSubGeometry::StrokeStyle& entry : sub.GetStrokes()) {
        if (!entry.m_stroke || !entry.m_style)
            continue;
        const flaStroke& points = *entry.m_stroke;
        const flaStyle& style = *entry.m_style;
        std::vector<GR_Point2d> mapped;
        mapped.reserve(points.size());
        for (const flaPoint& p : points) {
            double x = 0, y = 0;
            matrix.TransformVector2D(p.x, p.y, &x, &y);
            mapped.emplace_back(x, y);
        }
        GR_StrokeData data;
        if (style.m_straight) {
            for (std::size_t k = 0; k + 1 < mapped.size(); ++k)
                data.Append(GR_Segment2d(mapped[k], mapped[k + 1]));
        } else {
            // Triples (start, control, end); a stray tail is dropped.
            for (std::size_t k = 0; k + 2 < mapped.size(); k += 3)
                data.Append(GR_Bezier2d(mapped[k], mapped[k + 1], mapped[k + 2]));
        }
        if (data.GetSegmentCount() == 0)
            continue;
        data.SetFirstColor(palette.ConvertColor(style.m_fill1, matrix));
        data.SetSecondColor(palette.ConvertColor(style.m_fill0, matrix));
        if (style.m_line) {
            const UT_SharedPtr<GR_Color> line = palette.ConvertColor(style.m_line, matrix);
            const CM_ColorId_t id = line ? line->GetColorID() : CM_ColorId_t(0);
            if (style.m_line->IsHairLine())
                data.SetLineStyle(GR_LineStyle(GR_LineStyle::eHairline, id, 1.0f, true));
            else
                data.SetLineStyle(GR_LineStyle(GR_LineStyle::eThick, id, scale * style.m_line->m_width * 0.5f, true));
        } else {
            data.SetLineStyle(GR_LineStyle(GR_LineStyle::eNone, CM_ColorId_t(0), 1.0f, true));
        }
        layer->Insert(data);
    }
}

} // namespace FL_FlashImportCharacter

FL_DrawingCharacterType::FL_DrawingCharacterType(FL_FlashImportPalette& palette, const VS_Matrix& matrix)
    : m_palette(palette)
    , m_matrix(matrix)
{}

GR_VectorDrawingObj* FL_DrawingCharacterType::CreateDrawing(const flaGeometry& shape) const
{
    return FL_FlashImportCharacter::CreateDrawing(shape, m_palette, m_matrix);
}

void FL_GeometryToDrawing::NoteCharacters(const flaMovie& movie)
{
    // Placements find their characters among these: in counts of 0, 1 or
    // more an id.
    std::vector<std::uint8_t> counts(0x10000, 0);
    const auto count = [&counts](const flaMovie& holder, int depth, const auto& self) -> void {
        for (int i = 0; i < holder.GetCharacterCount(); ++i) {
            const flaCharacter* character = holder.GetCharacterAt(i);
            if (!character)
                continue;
            const int id = character->GetId();
            if (id >= 0 && id <= 0xFFFF && counts[std::size_t(id)] < 2)
                ++counts[std::size_t(id)];
            if (character->IsSprite() && depth < flaMovie::kMaxSpriteNesting)
                self(*static_cast<const flaSprite*>(character), depth + 1, self);
        }
    };
    count(movie, 0, count);
    m_alone.assign(counts.size(), false);
    for (std::size_t id = 0; id < counts.size(); ++id)
        m_alone[id] = counts[id] == 1;
}

DopeSheetDrawingId FL_GeometryToDrawing::Find(const flaCharacter* character, int id) const
{
    if (id >= 0 && std::size_t(id) < m_table.size()) {
        const auto k = std::size_t(id);
        // A placement's character is one the movie holds: when only one has
        // the id, that one is found without visiting its record.
        if (character && k < m_alone.size() && m_alone[k]) {
            if (m_drawings[k] != kNone)
                return m_drawings[k];
        } else if (m_table[k].first == character) {
            return m_table[k].second;
        }
    }
    const auto it = m_map.find(character);
    return it == m_map.end() ? kNone : it->second;
}

void FL_GeometryToDrawing::Add(const flaCharacterBase* character, DopeSheetDrawingId drawing)
{
    const int id = character ? character->GetId() : -1;
    if (id >= 0 && id <= 0xFFFF) {
        if (m_table.size() <= std::size_t(id)) {
            m_table.resize(std::size_t(id) + 1, {nullptr, kNone});
            m_drawings.resize(std::size_t(id) + 1, kNone);
        }
        if (!m_table[std::size_t(id)].first) {
            m_table[std::size_t(id)] = {character, drawing};
            m_drawings[std::size_t(id)] = drawing;
            return;
        }
        if (m_table[std::size_t(id)].first == character)
            return;
    }
    m_map.emplace(character, drawing);
}
