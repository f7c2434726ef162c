/*
 * Answers one question about one level per visitor: its box, whether a lasso path touches it, or
 * the drawing of its content. Drawing levels are answered from the drawing object found at the
 * frame. Media links go to the render decorators, which compose the linked scene and send the box
 * and lasso visitors on to the drawing levels in it. An answer stays in the visitor's public
 * member, and a Visit that finds nothing leaves that member untouched, so take a new visitor for
 * each level.
 */
#include "Service/Compositing/AS_LevelVisitors.h"

#include "Service/Compositing/AS_MediaRendDecorators.h"
#include "Service/Compositing/GR_DeformedData.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/SP_Cube.h"

#include <algorithm>

namespace {

GR_DrawingObj* DrawingObjAt(AS_DrawingLevelObj& level, std::int32_t frame)
{
    // Checked before the cast to unsigned, where frame -1 would become 4294967295.
    if (frame < 0)
        return nullptr;
    AS_DopeSheetDrawingObj* drawing = level.GetDrawing(unsigned(frame));
    return drawing ? drawing->GetDrawingObj() : nullptr;
}

} // namespace

void AS_BaseLevelElementGetBBoxVisitor::Visit(AS_BaseLevelElement&)
{}

void AS_BaseLevelElementGetBBoxVisitor::Visit(AS_MediaLinkLevelObj& level)
{
    SP_Cube cube;
    AS_MediaLinkLevelObjDecorator(&level).GetBoundingCube(m_frame, cube);
    // An empty cube has no corners worth reading, so m_box keeps its starting value and callers
    // can test it with IsEmpty.
    if (cube.IsEmpty())
        return;
    VS_Vector const& a = cube.GetMinCorner();
    VS_Vector const& b = cube.GetMaxCorner();
    // Corners are sorted per axis: (5, 2) and (1, 8) give the box (1, 2) to (5, 8).
    m_box = GR_Box2d(GR_Point2d(std::min(a.x, b.x), std::min(a.y, b.y)), GR_Point2d(std::max(a.x, b.x), std::max(a.y, b.y)));
}

void AS_BaseLevelElementGetBBoxVisitor::Visit(AS_DrawingLevelObj& level)
{
    if (GR_DrawingObj* drawing = DrawingObjAt(level, m_frame))
        m_box = drawing->GetWorldBBox();
}

void AS_BaseLevelElementIsIntersectingVisitor::Visit(AS_BaseLevelElement&)
{}

void AS_BaseLevelElementIsIntersectingVisitor::Visit(AS_MediaLinkLevelObj& level)
{
    if (AS_MediaSequence const* sequence = level.GetMediaSequenceUnderSeq(m_frame, 1))
        m_result = AS_MediaSequenceRendDecorator(sequence).IsIntersecting(m_frame, m_path);
}

void AS_BaseLevelElementIsIntersectingVisitor::Visit(AS_DrawingLevelObj& level)
{
    if (GR_DrawingObj* drawing = DrawingObjAt(level, m_frame))
        m_result = drawing->IsIntersecting(m_path);
}

void AS_DopeSheetLevelDrawVisitor::Visit(AS_DopeSheetLevelObj&)
{}

void AS_DopeSheetLevelDrawVisitor::Visit(AS_DrawingLevelObj& level)
{
    // The record is kept beside its drawing because the deformation cache belongs to the record.
    AS_DopeSheetDrawingObj* record = m_frame >= 0 ? level.GetDrawing(unsigned(m_frame)) : nullptr;
    GR_DrawingObj* drawing = record ? record->GetDrawingObj() : nullptr;
    GR_DrawingObjDecoratorBase* decorator = drawing ? GR_DrawingObjDecoratorFactory::GetDecorator(drawing, false) : nullptr;
    if (!decorator)
        return;
    // Under a skeleton the bent copy is kept per drawing and level.
    GR_DeformedDrawingInfoCache* cache = m_ops.GetDeformation() ? record->deformationCache(level.GetLevelId()) : nullptr;
    // A named local, so that the scope lasts until the draw call below has finished.
    GR_DeformedData::DeformationCacheScope scope(m_ops, cache);
    if (m_ops.IsOutlineMode())
        decorator->DrawOutline(m_ops, m_ops.ApplyColor(static_cast<unsigned long>(0)));
    else
        decorator->Draw(m_ops);
}

void AS_DopeSheetLevelDrawVisitor::Visit(AS_MediaLinkLevelObj& level)
{
    if (AS_MediaSequence const* sequence = level.GetMediaSequenceUnderSeq(m_frame, 1))
        AS_MediaSequenceRendDecorator(sequence).Draw(m_ops, m_frame);
}

void AS_DopeSheetLevelDrawVisitor::Visit(GR_DrawingObj* drawing)
{
    if (!drawing || m_ops.GetDeformation())
        return;
    if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(drawing, m_sprite))
        decorator->Draw(m_ops);
}
