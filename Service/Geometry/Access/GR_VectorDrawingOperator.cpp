/*
 * Cuts copies of one drawing along the painted regions of another, by erasing with strokes that
 * carry a marker colour on the side to be cleared. Each painted contour of the cutter gives two
 * stroke sets: one clears a fresh copy outside the region, the other clears the region out of a
 * remainder shared by all contours. Both erases go through one drawing access, so its current
 * drawing must be right before each of them. The friend functions at the end turn a null drawing
 * into false or no action.
 */
#include "Service/Geometry/Access/GR_VectorDrawingOperator.h"

#include "Service/Geometry/Access/GR_DrawingAccess.h"

#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_Color.h"

#include <memory>

namespace {

// The colour whose regions the erase leaves unpainted.
constexpr int kOperatorMarkerColorId = 1;
// How far the frame around a piece stands off the two drawings.
constexpr double kFrameMargin = 100.0;

// New data holding a copy of the path, the marker on each side whose
// painted state on the cutter stroke is `painted`.
GR_StrokeData* CopyWithMarker(const GR_VectorStroke& stroke, const UT_SharedPtr<GR_Color>& marker, bool painted)
{
    auto* data = new GR_StrokeData;
    data->GetPath() = stroke.GetPath();
    const bool first = stroke.GetColor(GR_VectorStroke::eSide0).get() != nullptr;
    const bool second = stroke.GetColor(GR_VectorStroke::eSide1).get() != nullptr;
    // For a stroke painted on side 0 only, painted = false marks side 1 and painted = true marks
    // side 0, so the two calls give opposite erases.
    if (first == painted)
        data->SetFirstColor(marker);
    if (second == painted)
        data->SetSecondColor(marker);
    return data;
}

GR_StrokeData* FrameAround(const GR_Box2d& frame, const UT_SharedPtr<GR_Color>& marker)
{
    using P = GR_BezierPath2d::Point;
    const float x0 = float(frame.m_min.x), y0 = float(frame.m_min.y);
    const float x1 = float(frame.m_max.x), y1 = float(frame.m_max.y);
    auto* data = new GR_StrokeData;
    // The corners run up, across and down again, so the second side is the inside; the first
    // corner is repeated to close the path.
    data->GetPath().SetChecked({P(x0, y0), P(x0, y1), P(x1, y1), P(x1, y0), P(x0, y0)}, {}, 1);
    data->SetSecondColor(marker);
    return data;
}

} // namespace

std::vector<GR_VectorDrawingObj*>* GR_VectorDrawingOperator::generateCutDrawings(GR_VectorDrawingObj* source,
                                                                                 GR_VectorDrawingObj* cutter,
                                                                                 CM_PaletteList* palettes,
                                                                                 const AS_DopeSheetId& scene)
{
    if (!source || !cutter)
        return nullptr;
    auto result = std::make_unique<std::vector<GR_VectorDrawingObj*>>();
    CGraphicOps ops;
    ops.AttachPalettes(palettes, scene);
    GR_DrawingAccess access(&ops);
    // Leaves the new copy as the access's current drawing, so the erase that follows acts on it.
    auto newCopy = [&]() {
        auto* drawing = new GR_VectorDrawingObj;
        result->push_back(drawing);
        access.SetCurrentDrawing(drawing);
        access.Paste(source);
        return drawing;
    };
    // Entry 0 stays a plain copy, entry 1 is cut again for each region, and the pieces follow from
    // entry 2.
    newCopy();
    GR_VectorDrawingObj* remainder = newCopy();
    const GR_Box2d sourceBox = source->GetWorldBBox();

    for (GR_LayerNode* node = cutter->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        const GR_Layer* layer = node->GetLayer();
        if (!layer)
            continue;
        layer->UpdateTopology();
        layer->UpdateBox();
        for (GR_Contour* contour = layer->GetFirstContour().get(); contour;
             contour = GR_Layer::NextInPreOrder(contour)) {
            // Such contours cut nothing; a cutter without painted regions gives just the first two
            // copies.
            if (contour->IsOutlineContour() || !contour->GetInsideColor())
                continue;
            newCopy();
            // The frame has to enclose both the source and the cutter layer, or parts of the
            // source beyond it would stay in the piece. A source from x = 0 to 50 and a layer from
            // 20 to 80 give a frame from -100 to 180.
            GR_Box2d frame = sourceBox;
            frame.Add(layer->GetBox());
            frame.Inflate(kFrameMargin);
            const UT_SharedPtr<GR_Color> marker = GR_Color::CreateWith(CM_ColorId_t(kOperatorMarkerColorId));

            std::vector<GR_StrokeData*> piece;
            std::vector<GR_StrokeData*> rest;
            const GR_StrokeAccess first = contour->GetFirstAccess();
            GR_StrokeAccess at = first;
            do {
                piece.push_back(CopyWithMarker(*at.GetStroke(), marker, false));
                rest.push_back(CopyWithMarker(*at.GetStroke(), marker, true));
                at = at.GetNextInContour();
            } while (at != first && !at.IsEmpty());
            piece.push_back(FrameAround(frame, marker));

            // The access still points at the copy made for this contour, so the piece is erased
            // before the switch to the remainder.
            access.Erase(piece);
            access.SetCurrentDrawing(remainder);
            access.Erase(rest);
        }
    }
    return result.release();
}

bool GR_VectorDrawingObjFriend::InsertNodeInVectorDrawing(GR_VectorDrawingObj* drawing,
                                                          const UT_NodePosition& position, UT_Node& node)
{
    return drawing && drawing->InsertNodeAt(position, node);
}

void GR_VectorDrawingObjFriend::SetImportedfileMergeFlag(GR_VectorDrawingObj* drawing)
{
    if (drawing)
        drawing->SetMergeFlag(GR_VectorDrawingObj::eImportedFile);
}

bool GR_VectorDrawingObjFriend::IsDrawingColorCoherent(GR_VectorDrawingObj* drawing)
{
    return drawing && drawing->IsColorCoherent();
}
