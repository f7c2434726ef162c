/*
 * Lets the user sweep a rectangle or lasso and fills the uncoloured zones it meets. Button-down
 * creates a recorder, moves feed and draw it, and button-up turns it into an outline path for
 * ModifySelectionPermenantly. That method copies the lines into a scratch drawing, walks the
 * contour tree built there and chooses zones by their position relative to the outline. The
 * scratch drawing serves the search alone: for each chosen zone just a point found by
 * FindPointInside is passed on, and the shared PaintRegionAt works on the real drawing.
 */
#include "GUI/DrawingTools/DT_PaintUnpaintedTool.h"

#include "GUI/DrawingTools/DT_PaintTool.h"
#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_BezierPath2d.h"
#include "Service/Geometry/GR_Color.h"

#include <QObject>

#include <set>

namespace {
constexpr GR_Constants::FillType kFillType = GR_Constants::kNonZero;

// The next contour of the tree in pre-order, not leaving the subtree of
// root; null after the last.
GR_Contour const* NextInSubtree(GR_Contour const* c, GR_Contour const* root)
{
    // Children come first, then siblings, then the siblings of ancestors below root. With root R
    // holding A (child A1) and B, the walk gives A, A1, B and then null; a sibling of R is not
    // reached.
    if (c->GetFirstChild())
        return c->GetFirstChild().get();
    while (c && c != root) {
        if (c->GetNextSibling())
            return c->GetNextSibling().get();
        c = c->GetParent().get();
    }
    return nullptr;
}

// Calls f on every outline nested in the contour.
template <class F>
void ForEachNestedOutline(GR_Contour const& contour, F f)
{
    // Starts at the first child, so the contour itself is left out, while outlines at every depth
    // below it are included.
    for (GR_Contour const* c = contour.GetFirstChild().get(); c; c = NextInSubtree(c, &contour))
        if (c->IsOutlineContour())
            f(*c);
}

// The next contour of the whole tree in pre-order.
GR_Contour* NextInTree(GR_Contour* c)
{
    if (c->GetFirstChild())
        return c->GetFirstChild().get();
    // Climbs until some ancestor has a next sibling; running out of parents ends the walk.
    while (c) {
        if (c->GetNextSibling())
            return c->GetNextSibling().get();
        c = c->GetParent().get();
    }
    return nullptr;
}
} // namespace

// Sorts the crossings along the line and returns the middle of the first two, which lies between
// entering the zone and leaving it. Points the sort treats as equal merge: crossings at 10, 10, 40
// and 60 give 25, not 10.
template <bool Vertical>
GR_Point2d DirectionPointSort<Vertical>::GetFirstInsidePoint(std::vector<GR_Segment2d::Intersection> const& crossings)
{
    std::set<GR_Point2d, DirectionPointSort<Vertical>> points;
    for (GR_Segment2d::Intersection const& x : crossings)
        points.insert(x.m_first.m_point);
    // With fewer than two distinct points there is no stretch to halve. The (0, 0) returned is no
    // valid answer in itself, so the caller tests the point.
    if (points.size() < 2)
        return GR_Point2d(0, 0);
    auto it = points.begin();
    const GR_Point2d a = *it++;
    const GR_Point2d b = *it;
    return GR_Point2d((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

// The member is defined in this source file, so both variants are instantiated here for other
// users of the header.
template struct DirectionPointSort<true>;
template struct DirectionPointSort<false>;

DT_PaintUnpaintedTool::DT_PaintUnpaintedTool(DT_ToolContext& context)
    : CDrawTool(context)
{}

DT_PaintUnpaintedTool::~DT_PaintUnpaintedTool() = default;

RM_CursorManagerInterface::Cursor DT_PaintUnpaintedTool::GetCursor(UT_Point const&)
{
    // During a drag the recorder decides, so pressing or releasing Alt midway does not change the
    // cursor.
    bool lasso = false;
    if (m_recorder)
        lasso = dynamic_cast<DT_LassoRecorder*>(m_recorder.get()) != nullptr;
    else
        lasso = PL_Keyboard::Flags(true).IsAlternatePressed();
    return lasso ? RM_CursorManagerInterface::eSelectLasso : RM_CursorManagerInterface::ePaintUnpainted;
}

void DT_PaintUnpaintedTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    m_recorder.reset();
    // Alt is read at button-down alone; the shape chosen holds for the whole drag.
    if (flags.IsAlternatePressed())
        m_recorder = std::make_unique<DT_LassoRecorder>();
    else
        m_recorder = std::make_unique<DT_RectRecorder>();
    m_recorder->OnLButtonDown(point);
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->BeginOverlay();
}

void DT_PaintUnpaintedTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    if (!m_recorder)
        return;
    // Fed before the overlay is looked up, so the path is complete even if nothing can be drawn.
    m_recorder->OnMouseMove(points, count);
    CCanvasViewInterface* view = m_context->GetManager().GetDrawingView();
    DT_OverlayWindow* overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
    if (overlay)
        if (CGraphicOps* ops = GetCurrentGrOps())
            m_recorder->Draw(*ops, *overlay);
}

void DT_PaintUnpaintedTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    CCanvas* canvas = m_context->GetCanvas();
    if (canvas)
        canvas->EndOverlay();
    CGraphicOps* ops = GetCurrentGrOps();
    if (m_recorder && ops) {
        // The last point must be recorded before the path is read.
        m_recorder->OnLButtonUp(point);
        GR_BezierPath2d outline;
        m_recorder->GetPath(*ops, outline);
        m_recorder.reset();
        if (outline.GetPointCount() > 0) {
            auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
            if (vector && !vector->GetSelection().Empty())
                m_context->GetManager().FlushSelection();
            ModifySelectionPermenantly(outline);
        }
    }
    // Also covers the case without graphics operations, where the block above was skipped.
    m_recorder.reset();
    if (canvas) {
        canvas->Invalidate();
        if (ops)
            canvas->Draw(*ops);
    }
}

void DT_PaintUnpaintedTool::ModifySelectionPermenantly(GR_BezierPath2d const& outline) const
{
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj());
    auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    if (!drawing || !vector || outline.GetPointCount() == 0)
        return;
    std::unique_ptr<GUT_WaitCursorInterface> wait;
    if (RM_CursorManagerInterface::m_instance)
        wait = RM_CursorManagerInterface::m_instance->SetWaitCursor();

    // All lines together in one layer of a scratch drawing.
    std::vector<GR_StrokeData*> strokes;
    drawing->GetAllDataStrokes(strokes);
    // Lives on the stack, so each way out first detaches it from scratchAccess by setting a null
    // drawing.
    GR_VectorDrawingObj scratch;
    GR_DrawingAccess scratchAccess(GetCurrentGrOps());
    scratchAccess.SetCurrentDrawing(&scratch);
    GR_Layer* flat = scratchAccess.CreateLayerAbove(strokes, GR_Layer::LayerType(0), nullptr);
    // The strokes returned belong to this method. They are freed before the layer is checked, so
    // the early return does not leak them.
    for (GR_StrokeData* s : strokes)
        delete s;
    if (!flat) {
        scratchAccess.SetCurrentDrawing(nullptr);
        return;
    }

    GR_DrawingAccess* access = vector->GetCurrentDrawingAccess();
    if (!access) {
        scratchAccess.SetCurrentDrawing(nullptr);
        return;
    }
    // Surrounds the loop, so all zones filled by one sweep share one undo scope.
    DT_DrawingToolManager::UndoScope bracket(m_context->GetManager().GetUndoRedo(*access),
                                             UT_String(QObject::tr("Paint Unpainted Tool")));
    // One point can stand for the outline: when a zone's boundary lies outside it, the outline
    // does not cross that boundary.
    const GR_Point2d first = outline.GetPoint(0);
    flat->UpdateTopology();
    for (GR_Contour* c = flat->GetFirstContour().get(); c; c = NextInTree(c)) {
        flat->UpdateTopology();
        // Outline contours and zones that already have a colour are passed over.
        if (c->IsOutlineContour() || c->GetInsideColor())
            continue;
        bool paint = true;
        // A zone not outside the outline is painted without further tests. One outside it
        // qualifies only if it surrounds the outline, as with a small lasso drawn in the middle of
        // a large zone.
        if (c->IsOutside(outline, kFillType)) {
            if (!c->IsContaining(first, kFillType, nullptr)) {
                paint = false;
            } else {
                // Inside a hole of the zone, the zone is not meant.
                ForEachNestedOutline(*c, [&](GR_Contour const& nested) {
                    if (nested.IsContaining(outline, kFillType))
                        paint = false;
                });
            }
        }
        if (!paint)
            continue;
        const GR_Point2d p = FindPointInside(*c);
        // FindPointInside may return (0, 0) or a mere estimate, so the point is tested first. The
        // true flag turns gap closing off for this fill.
        if (c->IsContaining(p, kFillType, nullptr))
            DT_BasePaintTool::PaintRegionAt(*m_context, p, true);
    }
    bracket.Close();
    scratchAccess.SetCurrentDrawing(nullptr);
}

// Lays a line through the contour and takes a point between its first two crossings; if no such
// line is found, it estimates one from the first stroke.
GR_Point2d DT_PaintUnpaintedTool::FindPointInside(GR_Contour const& contour)
{
    GR_Segment2d line;
    bool vertical = false;
    if (contour.GetLineThrough(line, vertical)) {
        std::vector<GR_Segment2d::Intersection> crossings;
        contour.GetIntersections(line, crossings);
        // Holes must add their crossings. With an outer edge at 0 and 100 and a hole from 20 to
        // 60, the first two are 0 and 20, giving 10; without the hole the result would be 50,
        // inside it.
        ForEachNestedOutline(contour, [&](GR_Contour const& nested) { nested.GetIntersections(line, crossings); });
        if (crossings.size() < 2)
            return GR_Point2d(0, 0);
        return vertical ? DirectionPointSort<true>::GetFirstInsidePoint(crossings)
                        : DirectionPointSort<false>::GetFirstInsidePoint(crossings);
    }
    GR_VectorStroke const* stroke = contour.GetFirstAccess().GetStroke();
    if (!stroke || stroke->GetPath().GetPointCount() == 0)
        return GR_Point2d(0, 0);
    const GR_Point2d p = stroke->GetPath().GetPoint(0);
    const GR_Vector2d s = stroke->GetTangent(GR_StrokeAccess::eStart);
    const GR_Vector2d e = stroke->GetTangent(GR_StrokeAccess::eEnd);
    const GR_Point2d ps = p + s;
    const GR_Point2d pe = p + e;
    // The centroid of the triangle formed by the stroke's first point and that point moved by each
    // end tangent. For p (0, 0) with tangents (3, 0) and (0, 3) it is (1, 1).
    return GR_Point2d(p.x * 0.3333333333333333 + ps.x * 0.3333333333333333 + pe.x * 0.3333333333333334,
                      p.y * 0.3333333333333333 + ps.y * 0.3333333333333333 + pe.y * 0.3333333333333334);
}
