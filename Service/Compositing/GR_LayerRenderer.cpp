/*
 * Draws layers and text layers through cached shaders, and paths, centre lines and outlines
 * straight into the visual canvas. For the cached way, a layer's contours and strokes are gathered
 * into numbered lists, built into a canvas object, stored under the layer's id and scale, and
 * reused until dirty. The direct way discretises a path into m_points and sends it on at once;
 * that buffer is shared, so one path must be emitted before the next is discretised.
 */
#include "Service/Compositing/GR_LayerRenderer.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Canvas/VS_CanvasObjManager.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Color.h"

#include <algorithm>
#include <set>

namespace {

// The layer and the pass that draws clip masks into the stencil: page
// borders stay out of masks.
constexpr int kClipMaskPass = 4;

VS_Vector At(GR_Point2d const& p)
{
    return VS_Vector(float(p.x), float(p.y), 0.0f);
}

bool IsDrawnAsLine(GR_LineStyle const& style)
{
    const auto type = style.GetLineType();
    return type == GR_LineStyle::eColored || type == GR_LineStyle::eHairline || type == GR_LineStyle::eThick;
}

// Walks up the parents, starting above c, so a contour does not count as below itself.
bool IsBelow(GR_Contour const* c, GR_Contour const* root)
{
    for (c = c->GetParent().get(); c; c = c->GetParent().get())
        if (c == root)
            return true;
    return false;
}

} // namespace

void GR_LayerRenderer::getDrawableContours(GR_Layer const* layer, std::vector<ContourElem>& out, unsigned& counter)
{
    // The topology is brought up to date before the walk, which relies on the links between
    // contours. Contours that are outlines or have no inside colour are passed over without using
    // a number.
    layer->UpdateTopology();
    for (GR_Contour const* c = layer->GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c))
        if (!c->IsOutlineContour() && c->GetInsideColor())
            out.push_back(ContourElem{c, ++counter});
}

void GR_LayerRenderer::getSortedDrawableContours(GR_Layer const* layer, std::vector<ContourElem>& out,
                                                 unsigned& counter)
{
    out.reserve(out.size() + layer->GetContourCount());
    getDrawableContours(layer, out, counter);
    // Numbers were given in pre-order before this sort, so they need not rise along the sorted
    // list. The sort covers all of out, including elements it held on entry.
    std::sort(out.begin(), out.end(), ContourPred());
}

void GR_LayerRenderer::getSortedDrawableStrokes(GR_Layer const* layer, std::vector<StrokeGroup>& out,
                                                unsigned& counter)
{
    out.clear();
    std::vector<GR_VectorStroke*> pending;
    for (GR_VectorStroke* stroke : layer->GetStrokes())
        if (IsDrawnAsLine(stroke->GetLineStyle()))
            pending.push_back(stroke);
    while (!pending.empty()) {
        std::set<GR_VectorStroke*> connected;
        GR_DrawingAccess::FindConnectedLineStyles(pending.front(), connected);
        // Adding the front stroke itself makes sure each pass takes at least one stroke out of
        // pending, without which the loop might not end. Strokes A, B, C, D with A joined to C
        // give the groups A C, then B, then D.
        connected.insert(pending.front());
        StrokeGroup group;
        group.reference = ++counter;
        // The group keeps the layer's order; the rest waits for its turn.
        std::vector<GR_VectorStroke*> rest;
        for (GR_VectorStroke* stroke : pending)
            (connected.count(stroke) ? group.strokes.push_back(stroke) : rest.push_back(stroke));
        pending.swap(rest);
        out.push_back(std::move(group));
    }
}

void GR_LayerRenderer::LayerFunctor::populate(LayerInfos& layers) const
{
    if (!m_layer)
        return;
    SmPtr<LayerInfo> info(new LayerInfo);
    info->layer = m_layer;
    info->textLayer = m_textLayer;
    if (m_matrix)
        info->matrix = std::make_unique<VS_Matrix>(*m_matrix);
    unsigned counter = 0;
    // Contours are numbered before strokes: with three drawable contours the first stroke group
    // gets 4. A functor made without contours starts its groups at 1.
    if (m_contours)
        getSortedDrawableContours(m_layer, info->contours, counter);
    if (m_strokes)
        getSortedDrawableStrokes(m_layer, info->strokeGroups, counter);
    layers.push_back(info);
}

void GR_LayerRenderer::DrawVector(CGraphicOps& ops, GR_Layer const* layer)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!layer || !rend || !rend->HasVisualBuilder())
        return;
    const double z = rend->GetVisualBuilder().GetZProjected();
    if (z < -1.0 || z > 1.0)
        return;
    if (ops.GetRenderPass() == kClipMaskPass && layer->GetLayerType() == GR_Layer::ePageBorder)
        return;

    VS_CanvasObjManager* manager = VS_CanvasObjManager::Instance();
    const VS_CanvasObjId id = layer->GetCanvasObjId();
    const float scale = float(getDiscretizationScale(ops));
    SmPtr<VS_Shader> shader = manager->GetCanvasObj(id, scale, ops.IsInDrawingMode() ? 1.0f : 3.0f);
    // The cache is asked by id and scale, but a dirty shader clears the whole id, since copies
    // made for other scales come from the same outdated layer.
    if (shader && shader->IsDirty()) {
        manager->DestroyAllCanvasObj(id);
        shader = SmPtr<VS_Shader>();
    }
    const LayerFunctor functor(layer, nullptr, nullptr, true, true);
    if (!shader) {
        LayerInfos layers;
        functor.populate(layers);
        VS_CanvasObj* built = buildCanvasObj(ops, layers, 2.0);
        // A failed build caches nothing, so the next draw tries again.
        if (!built)
            return;
        shader = SmPtr<VS_Shader>(built);
        manager->AddCanvasObj(id, shader, scale);
    }
    drawCanvasObj(ops, shader, functor);
}

void GR_LayerRenderer::DrawString(CGraphicOps& ops, GR_TextLayer const* text)
{
    if (!text)
        return;
    GR_VectorDrawingObj* drawing = text->getDrawing(&ops);
    GR_Layer const* top = drawing ? drawing->GetTopLayer() : nullptr;
    if (!top)
        return;
    VS_CanvasObjManager* manager = VS_CanvasObjManager::Instance();
    const VS_CanvasObjId id = top->GetCanvasObjId();
    const float scale = float(ops.GetDiscretizationScale());
    SmPtr<VS_Shader> shader = manager->GetCanvasObj(id, scale, 1.0f);
    if (shader && (shader->IsDirty() || text->isDrawingDirty())) {
        manager->DestroyAllCanvasObj(id);
        shader = SmPtr<VS_Shader>();
    }
    // Cleared once the test above has used it, or every later draw would rebuild. Should the build
    // below fail, no shader is cached for this scale, and the next draw still builds.
    const_cast<GR_TextLayer*>(text)->clearDrawingDirty();

    const VS_Matrix model = ops.GetModelMatrix();
    // The text's placement goes into the model matrix here, so the functor gets a null matrix,
    // whereas DrawingFunctor stores the placement in the layer info. Every path from here must
    // reach the restore at the end.
    ops.TransformModel(text->getTransform());
    const LayerFunctor functor(top, text, nullptr, true, true);
    if (!shader) {
        LayerInfos layers;
        functor.populate(layers);
        if (VS_CanvasObj* built = buildCanvasObj(ops, layers, 2.0)) {
            shader = SmPtr<VS_Shader>(built);
            manager->AddCanvasObj(id, shader, scale);
            shader->SetColorDirty(true);
        }
    }
    if (shader)
        drawCanvasObj(ops, shader, functor);
    ops.SetModelMatrix(model);
}

void GR_LayerRenderer::DrawPaths(CGraphicOps& ops, std::vector<GR_BezierPath2d> const& paths, VS_RGBA const& colour)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (paths.empty() || !rend || !rend->HasVisualBuilder())
        return;
    VS_CanvasObjBuilder& builder = rend->GetVisualBuilder();
    for (GR_BezierPath2d const& path : paths) {
        // The fan spreads from the path's first point, so it fits the outline only if that point
        // sees all the others, as in a convex shape. Points are taken as stored, without
        // discretising.
        builder.BeginTriangleFan();
        for (std::size_t i = 0; i < path.GetPointCount(); ++i) {
            builder.AddColor(colour);
            builder.AddVertice(At(path.GetPoint(i)));
        }
        builder.EndObject();
    }
}

// Treats the whole of m_points as one stroke. The caller fills m_points and empties m_strokeMap
// first.
void GR_LayerRenderer::DrawPointsAsStroke(CGraphicOps& ops, VS_RGBA colour, bool thin, float width, bool roundJoints)
{
    DiscretizedVectorStrokeInfo info;
    info.first = 0;
    info.count = std::int32_t(m_points.size());
    drawStroke(ops, info, colour, thin, width, roundJoints, 0, 1, nullptr);
}

void GR_LayerRenderer::DrawBezierPath(CGraphicOps& ops, GR_BezierPath2d const& path, VS_RGBA colour, bool thin,
                                      float width, float tolerance)
{
    // Both buffers outlive the call, so what an earlier stroke left in them must go before new
    // points are added.
    m_points.clear();
    m_strokeMap.clear();
    discretizeBezierPath(tolerance * getDiscretizationScale(ops), m_points, path);
    DrawPointsAsStroke(ops, colour, thin, width, true);
}

void GR_LayerRenderer::DrawBezierPath(CGraphicOps& ops, GR_BezierPath2d const& path, GR_LineStyle const& style,
                                      float tolerance)
{
    m_points.clear();
    m_strokeMap.clear();
    discretizeBezierPath(tolerance * getDiscretizationScale(ops), m_points, path);
    VS_RGBA colour(0, 0, 0, 255);
    bool thin = false;
    float width = 1.0f;
    bool roundJoints = true;
    getStrokeRenderingParams(ops, style, colour, thin, width, roundJoints);
    // Set after the style has filled in the colour, so the path is drawn opaque whatever alpha the
    // style gave.
    colour.a = 255;
    DrawPointsAsStroke(ops, colour, thin, width, roundJoints);
}

// Sends m_points as one line in the colour and width set on the builder beforehand. m_points is
// left filled, so callers clear it before the next path.
void GR_LayerRenderer::EmitPolyline(VS_CanvasObjBuilder& builder)
{
    builder.BeginPolyline();
    builder.ReserveVerticeSpace(int(m_points.size()));
    for (GR_Point2d const& p : m_points)
        builder.AddVertice(At(p));
    builder.EndObject();
}

void GR_LayerRenderer::DrawVectorStrokeCenterLine(CGraphicOps& ops, GR_VectorStroke const* stroke, VS_RGBA colour,
                                                  float width)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!stroke || !rend || !rend->HasVisualBuilder())
        return;
    VS_CanvasObjBuilder& builder = rend->GetVisualBuilder();
    builder.SetLineWidth(width);
    builder.AddColor(colour);
    m_points.clear();
    discretizeBezierPath(getDiscretizationScale(ops), m_points, stroke->GetPath());
    EmitPolyline(builder);
}

void GR_LayerRenderer::DrawContourOutline(CGraphicOps& ops, GR_Contour const* contour, VS_RGBA colour)
{
    if (!contour)
        return;
    DrawSingleContourOutline(ops, contour, colour);
    // The pre-order walk would climb out of the contour's subtree at its end.
    for (GR_Layer::ComponentConstIterator it(contour->GetFirstChild().get(), false); !it.AtEnd() && IsBelow(it.Get(), contour);
         it.Increment())
        if (it.Get()->IsOutlineContour())
            DrawSingleContourOutline(ops, it.Get(), colour);
}

void GR_LayerRenderer::DrawSingleContourOutline(CGraphicOps& ops, GR_Contour const* contour, VS_RGBA colour)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!contour || !rend || !rend->HasVisualBuilder())
        return;
    VS_CanvasObjBuilder& builder = rend->GetVisualBuilder();
    builder.SetLineWidth(1.0f);
    // ApplyColor is given red in the low byte, then green, then blue: (255, 128, 0) packs to 255 +
    // 128 * 256 = 33023. Alpha is not passed on.
    builder.AddColor(ops.ApplyColor(static_cast<unsigned long>(colour.r + colour.g * 256 + colour.b * 65536)));
    const double scale = getDiscretizationScale(ops);
    contour->ForEachAccess([&](GR_StrokeAccess const& access) {
        m_points.clear();
        discretizeBezierPath(scale, m_points, access.GetStroke()->GetPath());
        EmitPolyline(builder);
    });
}

void GR_LayerRenderer::DrawTextLayerOutline(CGraphicOps& ops, GR_TextLayer const* text, VS_RGBA colour)
{
    CGraphicOpsRend* rend = ops.RendPart();
    if (!text || !rend || !rend->HasVisualBuilder())
        return;
    const VS_Matrix model = ops.GetModelMatrix();
    ops.TransformModel(text->getTransform());
    if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(text->getDrawing(&ops), false))
        decorator->DrawOutline(ops, colour);
    // The matrix goes back before the frame is drawn, because the box corners are used without the
    // text's transform. Colour and width are set after the decorator has run, as it may have
    // changed them.
    ops.SetModelMatrix(model);

    VS_CanvasObjBuilder& builder = rend->GetVisualBuilder();
    builder.SetLineWidth(1.0f);
    builder.AddColor(colour);
    const auto corners = text->getTransfoBox();
    builder.BeginPolyline();
    for (GR_Point2d const& p : corners)
        builder.AddVertice(At(p));
    builder.AddVertice(At(corners[0]));
    builder.EndObject();
}
