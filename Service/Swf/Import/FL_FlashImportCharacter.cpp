/*
 * Makes SWF shapes into vector drawings and remembers which drawing each character became.
 * BeginDrawing adds the layers and resolves points, colours and line styles into a Prepared,
 * FillDrawing inserts the strokes from it, and SettleDrawing follows only when the sides' colours
 * disagree; CreateDrawing runs these in order. FL_GeometryToDrawing keeps the results in a table
 * by id, with a map for characters whose id is taken or out of range. NoteCharacters finds the ids
 * that are unique, for which Find can skip comparing characters.
 */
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

namespace {

// The node goes to child 0 of the root, at the index equal to the present layer count, and so
// behind the layers already there: the first at 0/0, the next at 0/1.
GR_Layer* AddLayer(GR_VectorDrawingObj* drawing)
{
    auto* layer = new GR_Layer(drawing, GR_Layer::eSwfImport);
    UT_NodePosition at;
    at.Append(0);
    at.Append(int(drawing->GetLayerCount()));
    GR_VectorDrawingObjFriend::InsertNodeInVectorDrawing(drawing, at, *new GR_LayerNode(layer));
    return layer;
}

// PrepareStroke dereferences both pointers unchecked, so each entry has to pass here first.
bool Drawable(const flaSubGeometry::StrokeStyle& entry)
{
    return entry.m_stroke && entry.m_style;
}

// The stroke as the drawing takes it: its points mapped, its colours and
// line style made, appended to `out`.
void PrepareStroke(const flaSubGeometry::StrokeStyle& entry, unsigned layer, FL_FlashImportPalette& palette,
                   const VS_Matrix& matrix, Prepared& out)
{
    const flaStroke& points = *entry.m_stroke;
    const flaStyle& style = *entry.m_style;
    PreparedStroke stroke;
    stroke.layer = layer;
    stroke.straight = style.m_straight;
    // An index, not a pointer, because out.points grows with every stroke and may move. With 6
    // points already stored, a stroke of 3 gets from = 6 and count = 3.
    stroke.from = out.points.size();
    for (const flaPoint& p : points) {
        double x = 0, y = 0;
        matrix.TransformVector2D(p.x, p.y, &x, &y);
        out.points.emplace_back(x, y);
    }
    stroke.count = out.points.size() - stroke.from;
    // The numbering crosses over: fill 1 becomes the first colour and fill 0 the second.
    // Exchanging them would swap the fills on the two sides of the edge.
    stroke.first = palette.ConvertColor(style.m_fill1, matrix);
    stroke.second = palette.ConvertColor(style.m_fill0, matrix);
    if (style.m_line) {
        // Only the horizontal scale affects the thickness, and half the width is stored: a width
        // of 40 at scale 0.5 gives 10. Hairlines ignore the scale.
        const float scale = matrix.GetScaling().x;
        const UT_SharedPtr<GR_Color> line = palette.ConvertColor(style.m_line, matrix);
        const CM_ColorId_t id = line ? line->GetColorID() : CM_ColorId_t(0);
        if (style.m_line->IsHairLine())
            stroke.line = GR_LineStyle(GR_LineStyle::eHairline, id, 1.0f, true);
        else
            stroke.line = GR_LineStyle(GR_LineStyle::eThick, id, scale * style.m_line->m_width * 0.5f, true);
    } else {
        // A stroke without a line is still kept, as its fills need the edge.
        stroke.line = GR_LineStyle(GR_LineStyle::eNone, CM_ColorId_t(0), 1.0f, true);
    }
    out.strokes.push_back(std::move(stroke));
}

void AddStroke(GR_Layer* layer, const PreparedStroke& stroke, const std::vector<GR_Point2d>& points)
{
    // Taking a pointer is fine here, since no more points are appended once strokes are being
    // added.
    const GR_Point2d* p = points.data() + stroke.from;
    GR_StrokeData data;
    if (stroke.straight) {
        // Straight points form a chain, so 4 points give 3 segments. Curves share no points
        // between triples: 7 points give 2 curves and the last is dropped. The sums stand on the
        // left of the comparison because count is unsigned, and count - 1 would wrap for an empty
        // stroke.
        for (std::size_t k = 0; k + 1 < stroke.count; ++k)
            data.Append(GR_Segment2d(p[k], p[k + 1]));
    } else {
        // Triples (start, control, end); a stray tail is dropped.
        for (std::size_t k = 0; k + 2 < stroke.count; k += 3)
            data.Append(GR_Bezier2d(p[k], p[k + 1], p[k + 2]));
    }
    // One straight point, or fewer than three curve points, make no segment, and such a stroke is
    // not inserted.
    if (data.GetSegmentCount() == 0)
        return;
    data.SetFirstColor(stroke.first);
    data.SetSecondColor(stroke.second);
    data.SetLineStyle(stroke.line);
    layer->Insert(data);
}

} // namespace

GR_VectorDrawingObj* CreateDrawing(const flaGeometry& shape, FL_FlashImportPalette& palette, const VS_Matrix& matrix)
{
    Prepared prepared;
    GR_VectorDrawingObj* drawing = BeginDrawing(shape, palette, matrix, prepared);
    if (!FillDrawing(drawing, prepared))
        SettleDrawing(drawing, palette);
    return drawing;
}

GR_VectorDrawingObj* BeginDrawing(const flaGeometry& shape, FL_FlashImportPalette& palette, const VS_Matrix& matrix,
                                  Prepared& out)
{
    auto* drawing = new GR_VectorDrawingObj;
    GR_VectorDrawingObjFriend::SetImportedfileMergeFlag(drawing);
    palette.ImportShape(shape);
    // The caller may reuse one Prepared for many shapes; layers left from an earlier one would
    // point into another drawing.
    out.layers.clear();
    out.strokes.clear();
    out.points.clear();
    for (const auto& sub : shape.GetSubGeometries()) {
        // Added even when no stroke of the sub-geometry is drawable, so that layer indices match
        // the sub-geometries.
        out.layers.push_back(AddLayer(drawing));
        for (const flaSubGeometry::StrokeStyle& entry : sub->GetStrokes())
            if (Drawable(entry))
                PrepareStroke(entry, unsigned(out.layers.size() - 1), palette, matrix, out);
    }
    // The colours are the drawing's own from here on: nothing else holds them.
    palette.ClearTemporaryMap();
    return drawing;
}

// The Prepared must come from the BeginDrawing that made this drawing, as its layer pointers
// belong to it. Colours are already resolved, so the palette is not touched.
bool FillDrawing(GR_VectorDrawingObj* drawing, const Prepared& prepared)
{
    for (const PreparedStroke& stroke : prepared.strokes)
        AddStroke(prepared.layers[stroke.layer], stroke, prepared.points);
    return GR_VectorDrawingObjFriend::IsDrawingColorCoherent(drawing);
}

void SettleDrawing(GR_VectorDrawingObj* drawing, FL_FlashImportPalette& palette)
{
    // Sides that disagree (a region given two colours by its edges) are
    // settled by the drawing model's merge, over the project's colours.
    CGraphicOps ops;
    // ops is declared before the access that is given its address, and so outlives it.
    ops.AttachPalettes(&palette.GetPaletteList(), palette.GetScene());
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(drawing);
}

// Adds one sub-geometry to an existing drawing. Unlike BeginDrawing it neither hands the shape to
// the palette nor clears the temporary map, and it does not check that the colours agree; these
// are left to the caller.
void BuildLayer(GR_VectorDrawingObj* drawing, const flaSubGeometry& sub, FL_FlashImportPalette& palette,
                const VS_Matrix& matrix)
{
    Prepared prepared;
    prepared.layers.push_back(AddLayer(drawing));
    for (const flaSubGeometry::StrokeStyle& entry : sub.GetStrokes())
        if (Drawable(entry))
            PrepareStroke(entry, 0, palette, matrix, prepared);
    for (const PreparedStroke& stroke : prepared.strokes)
        AddStroke(prepared.layers.front(), stroke, prepared.points);
}

} // namespace FL_FlashImportCharacter

// Both arguments are kept as references and must outlive this object.
FL_DrawingCharacterType::FL_DrawingCharacterType(FL_FlashImportPalette& palette, const VS_Matrix& matrix)
    : m_palette(palette)
    , m_matrix(matrix)
{}

GR_VectorDrawingObj* FL_DrawingCharacterType::CreateDrawing(const flaGeometry& shape) const
{
    return FL_FlashImportCharacter::CreateDrawing(shape, m_palette, m_matrix);
}

GR_VectorDrawingObj* FL_DrawingCharacterType::BeginDrawing(const flaGeometry& shape,
                                                           FL_FlashImportCharacter::Prepared& out) const
{
    return FL_FlashImportCharacter::BeginDrawing(shape, m_palette, m_matrix, out);
}

void FL_GeometryToDrawing::NoteCharacters(const flaMovie& movie)
{
    // Placements find their characters among these: in counts of 0, 1 or
    // more an id.
    std::vector<std::uint8_t> counts(0x10000, 0);
    // The lambda receives itself as `self` because it cannot name itself while its type is being
    // deduced. Sprites are walked as holders of characters in their own right, down to the nesting
    // limit.
    const auto count = [&counts](const flaMovie& holder, int depth, const auto& self) -> void {
        for (int i = 0; i < holder.GetCharacterCount(); ++i) {
            const flaCharacter* character = holder.GetCharacterAt(i);
            if (!character)
                continue;
            const int id = character->GetId();
            // Counting stops at 2: a byte left to run would wrap, and an id met 257 times would
            // read as 1 and pass for unique.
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
            // No drawing here falls through to the map and ends as kNone.
            if (m_drawings[k] != kNone)
                return m_drawings[k];
        } else if (m_table[k].first == character) {
            // Reached for ids that repeat or were not counted. If A and B share id 5 and A was
            // added first, asking for B fails this comparison and is answered from the map.
            return m_table[k].second;
        }
    }
    const auto it = m_map.find(character);
    return it == m_map.end() ? kNone : it->second;
}

void FL_GeometryToDrawing::Add(const flaCharacterBase* character, DopeSheetDrawingId drawing)
{
    // A null character gets -1 and goes to the map, as do ids beyond 16 bits.
    const int id = character ? character->GetId() : -1;
    if (id >= 0 && id <= 0xFFFF) {
        // Both arrays grow together, since Find checks the size of m_table alone before it reads
        // m_drawings. Id 300 makes them 301 long, with unused slots holding null and kNone.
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
    // Only a second character with a taken id, or one outside the table, gets here; emplace leaves
    // an existing entry as it is, so the first record stays here too.
    m_map.emplace(character, drawing);
}
