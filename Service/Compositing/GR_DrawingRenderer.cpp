/*
 * Gathers a vector drawing into a list of layer infos, has the base renderer build one shader from
 * the list, and draws that shader. DrawingFunctor does the gathering and holds only plain pointers
 * to the drawing and the context, so both must outlive it. draw builds anew on every call and
 * returns the shader; a caller that keeps it can later pass it to drawShader, which skips the
 * build.
 */
#include "Service/Compositing/GR_DrawingRenderer.h"

#include "Service/Canvas/VS_CanvasObj.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Deform.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <algorithm>
#include <cstdio>

namespace {

bool IsDeformed(CGraphicOps const* ops)
{
    return ops && ops->GetDeformation() && !ops->GetDeformation()->empty();
}

// A text layer's placement as a model matrix for row vectors.
VS_Matrix MatrixOf(GR_Matrix2x3 const& t)
{
    // With row vectors a point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty, which is why
    // the translation sits in elements 12 and 13. The z row and column stay those of the identity.
    VS_Matrix m;
    m.IdentityMatrix();
    m.m[0] = float(t.a);
    m.m[1] = float(t.b);
    m.m[4] = float(t.c);
    m.m[5] = float(t.d);
    m.m[12] = float(t.tx);
    m.m[13] = float(t.ty);
    return m;
}

} // namespace

void GR_DrawingRenderer::DrawingFunctor::populateLayerInfo(LayerInfo& info, unsigned& counter) const
{
    GR_LayerRenderer::getDrawableContours(info.layer, info.contours, counter);
    if (IsDeformed(m_ops))
        sortContours(m_ops, info.contours);
    // The sort must be stable: contours that ContourPred holds equal keep the pre-order or, when
    // bent, the order sortContours gave them.
    std::stable_sort(info.contours.begin(), info.contours.end(), ContourPred());
    GR_LayerRenderer::getSortedDrawableStrokes(info.layer, info.strokeGroups, counter);
}

void GR_DrawingRenderer::DrawingFunctor::populate(LayerInfos& layers) const
{
    if (!m_drawing)
        return;
    // Numbers are handed out by pre-increment, so the first is 1: a layer with two filled contours
    // and one stroke group takes 1 to 3, and the next layer or text goes on from 4.
    unsigned counter = 0;
    for (GR_LayerNode const* node = m_drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
        if (!node->GetLayer())
            continue;
        SmPtr<LayerInfo> info(new LayerInfo);
        info->layer = node->GetLayer();
        populateLayerInfo(*info, counter);
        layers.push_back(info);
    }
    for (GR_TextNode const* node = m_drawing->GetBottomTextNode(); node; node = node->GetNextTextNode()) {
        GR_TextLayer const* text = node->GetTextLayer();
        GR_VectorDrawingObj* glyphs = text ? text->getDrawing(m_ops) : nullptr;
        // Only the top layer of the glyph drawing is taken; a text without a drawing or layer adds
        // nothing and uses up no number.
        GR_Layer const* top = glyphs ? glyphs->GetTopLayer() : nullptr;
        if (!top)
            continue;
        SmPtr<LayerInfo> info(new LayerInfo);
        info->layer = top;
        info->textLayer = text;
        info->matrix = std::make_unique<VS_Matrix>(MatrixOf(text->getTransform()));
        populateLayerInfo(*info, counter);
        layers.push_back(info);
    }
}

SmPtr<VS_Shader> GR_DrawingRenderer::buildCanvasObj(CGraphicOps& ops, GR_VectorDrawingObj const* drawing, double scale)
{
    LayerInfos layers;
    DrawingFunctor(drawing, &ops).populate(layers);
    VS_CanvasObj* built = GR_Renderer::buildCanvasObj(ops, layers, scale);
    if (!built)
        return SmPtr<VS_Shader>();
    SmPtr<VS_Shader> shader(built);
    if (optimizeShader()) {
        // Optimised whether or not the diagnostics are on.
        const bool optimized = shader->optimize();
        qCDebug(cvnDiagnostics, "Optimize returned: %d", int(optimized));
    }
    return shader;
}

SmPtr<VS_Shader> GR_DrawingRenderer::draw(CGraphicOps& ops, GR_VectorDrawingObj const* drawing)
{
    SmPtr<VS_Shader> shader = buildCanvasObj(ops, drawing, 0.0);
    if (shader)
        drawCanvasObj(ops, shader, DrawingFunctor(drawing, &ops));
    return shader;
}

void GR_DrawingRenderer::drawShader(CGraphicOps& ops, GR_VectorDrawingObj const* drawing, SmPtr<VS_Shader>& shader)
{
    if (shader)
        drawCanvasObj(ops, shader, DrawingFunctor(drawing, &ops));
}

bool GR_DrawingRenderer::checkForChangeInDeformFlag(CGraphicOps&, GR_VectorDrawingObj const*, SmPtr<VS_Shader>&)
{
    return false;
}
