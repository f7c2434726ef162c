/*
 * Builds a snapshot of stroke paths and joint markers from a drawing, then paints it over the
 * view. Build copies the drawing into a temporary one, merges its layers and hands the resulting
 * top layer to GetInterestFromLayer, which fills the two containers that Draw reads. Build also
 * records the source pointer and its modification stamp, so Shows can tell whether the snapshot
 * still matches. Draw does not check this itself, so a caller has to ask Shows first or rebuild
 * after an edit.
 */
#include "GUI/ToolFramework/DT_ShowStroke.h"

#include "GUI/Resources/RM_CursorManager.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_RGBA.h"
#include "Service/Canvas/VS_ShaderOperations.h"
#include "Service/Canvas/VS_Vector.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DefaultRenderer.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Compositing/VU_RendUtils.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"

#include <memory>

namespace {

// Colour words: red in the low byte.
constexpr unsigned long Word(unsigned r, unsigned g, unsigned b)
{
    // Each argument must stay within 0 to 255, or its high bits spill into the next channel.
    // Word(0, 128, 0) gives 128 << 8 = 32768.
    return r | (g << 8) | (b << 16);
}

constexpr double kMarkerSize = 3.0;
constexpr float kPathTolerance = 3.0f;
// A ring that does not come back to its start within this many ends is
// damaged; the walk stops rather than loop.
constexpr int kMaxJointDegree = 1 << 16;

} // namespace

GR_DrawingObj* DT_ShowStroke::CurrentDrawing()
{
    AS_DopeSheetDrawingObj* cell = AS_GlobalCellIteratorObservable::GetInstance().GetDrawing();
    GR_DrawingObj* drawing = cell ? cell->GetDrawingObj() : nullptr;
    if (auto* page = dynamic_cast<GR_PageObj*>(drawing)) {
        // On a page the search ends here: without a current element the result is null, with no
        // fallback to the page itself.
        GR_PageElementObj* element = page->GetPageElementByID(page->GetCurrentPageElementID());
        return element ? element->GetLayerDrawing(element->GetCurrentLayerIndex()) : nullptr;
    }
    return dynamic_cast<GR_VectorDrawingObj*>(drawing);
}

void DT_ShowStroke::Build(CGraphicOps& ops)
{
    Build(ops, CurrentDrawing());
}

void DT_ShowStroke::Build(CGraphicOps& ops, GR_DrawingObj* drawing)
{
    // Clearing and stamping come before the type check, so a null or non-vector drawing gives an
    // empty snapshot that Shows still accepts as current.
    m_paths.clear();
    m_points.clear();
    m_source = drawing;
    m_stamp = drawing ? drawing->GetModificationStamp().Value() : 0;
    auto* source = dynamic_cast<GR_VectorDrawingObj*>(drawing);
    if (!source)
        return;
    std::unique_ptr<GUT_WaitCursorInterface> wait;
    if (RM_CursorManagerInterface* cursors = RM_CursorManagerInterface::m_instance)
        wait = cursors->SetWaitCursor();
    // A merged copy: ends that meet across layers form one joint there.
    GR_VectorDrawingObj merged;
    // Pasting and merging act on the local copy, leaving the source and its stamp alone. The paths
    // are stored by value because the copy dies on return.
    GR_DrawingAccess access(&ops);
    access.SetCurrentDrawing(&merged);
    access.Paste(source);
    access.Merge();
    if (GR_Layer* top = merged.GetTopLayer())
        GetInterestFromLayer(*top);
}

bool DT_ShowStroke::Shows(GR_DrawingObj const* drawing) const
{
    return drawing == m_source && (!drawing || drawing->GetModificationStamp().Value() == m_stamp);
}

void DT_ShowStroke::GetInterestFromLayer(GR_Layer const& layer)
{
    for (GR_VectorStroke* stroke : layer.GetStrokes()) {
        CheckForInterestPoint(*stroke, GR_StrokeAccess::eStart);
        CheckForInterestPoint(*stroke, GR_StrokeAccess::eEnd);
        const bool coloured = stroke->GetColor(GR_VectorStroke::eSide0) && stroke->GetColor(GR_VectorStroke::eSide1);
        m_paths.emplace_back(stroke->GetPath(), coloured);
    }
}

void DT_ShowStroke::CheckForInterestPoint(GR_VectorStroke& stroke, GR_StrokeAccess::StrokeExtremity extremity)
{
    const GR_StrokeAccess start(&stroke, extremity);
    // The starting end is counted before the first turn, so a free end gives 1 and a junction of
    // three strokes gives 3.
    int ends = 0;
    bool coloured = true;
    GR_StrokeAccess at = start;
    do {
        ++ends;
        // One unpainted side at any end clears the flag for the whole joint.
        if (!at.GetInsideColor() || !at.GetOutsideColor())
            coloured = false;
        at = at.GetRightTurn();
    } while (!at.IsEmpty() && at != start && ends < kMaxJointDegree);
    // Two ends make a plain continuation; paint cannot leak there.
    if (ends == 2)
        return;
    // The walk runs once per stroke end, so a three-way joint is reached three times; the set
    // keeps one of equal entries.
    m_points.insert(InterestPoint{start.GetJointPosition(), coloured, ends > 2});
}

void DT_ShowStroke::Draw(CGraphicOps& ops, bool allPaths, bool colouredPoints)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!rend || !rend->HasVisualBuilder())
        return;
    // Washes and onion-skin tints must not colour the overlay.
    if (ops.GetPickMode() == 0)
        if (VS_ShaderOperations* shader = rend->GetVisualBuilder().shaderOperations())
            shader->enableColorTransform(false);
    // Without a layer renderer only the paths are skipped; the markers below are still drawn.
    auto* adaptor = dynamic_cast<GR_ViewRendererAdaptor*>(rend->GetAdaptor());
    if (GR_LayerRenderer* renderer = adaptor ? adaptor->GetLayerRenderer() : nullptr)
        for (StrokePath const& path : m_paths)
            if (allPaths || !path.second)
                renderer->DrawBezierPath(ops, path.first, VS_RGBA(64, 128, 255, 255), true, 0.0f, kPathTolerance);
    for (InterestPoint const& point : m_points) {
        if (point.second && !colouredPoints)
            continue;
        const VS_Vector at(float(point.first.x), float(point.first.y));
        if (point.third)
            VU_RendUtils::DrawFixedSizeFilledSquare(ops, at, 0.0, Word(0, 128, 0), Word(0, 64, 0), kMarkerSize);
        else
            VU_RendUtils::DrawFixedSizeFilledSquare(ops, at, 0.0, Word(255, 0, 0), Word(128, 0, 0), kMarkerSize);
    }
}
