/*
 * Draws bitmaps, vector drawings, pages and page elements through decorators that the factory
 * picks by the object's dynamic type. The decorators are static and shared: GetDecorator stores
 * the object in one and returns it, so the result is meant for immediate use. Pages walk their
 * elements and elements their layers, each going back to the factory, until a bitmap or vector
 * decorator does the drawing. There the context decides the route: the deformation renderer for
 * live bent views, a software-bent copy offline, layer by layer, or a cached optimised shader.
 */
#include "Service/Compositing/GR_DrawingObjDecorator.h"

#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/CVNAppRenderInterface.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Compositing/Context/GR_RendererAdaptor.h"
#include "Service/Compositing/GR_DeformedData.h"
#include "Service/Compositing/GR_DeformedDrawingInterface.h"
#include "Service/Compositing/GR_DrawingRenderer.h"
#include "Service/Compositing/GR_LayerRenderer.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_BitmapDrawingObj.h"
#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/Geometry/GR_VisualColorTransform.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"

#include <deque>
#include <optional>

namespace {

// Pick modes of the graphics context.
constexpr int kNoPicking = 0;
constexpr int kObjectPicking = 1;
// In this mode a page element leaves out its background and clipping and draws only its current
// layer, with the border subject to an option.
constexpr int kStrokePicking = 2;
// In this mode a page element draws its background and border but none of its layers.
constexpr int kToolPicking = 4;

// How the light table washes the layers of a page element other than the
// current one.
constexpr float kLightTableWash = 0.83754f;

// The renderer of the drawings' cached optimised shaders: one coarse scale
// whatever the zoom, and the shader optimised once built.
class OptimizedDrawingRenderer : public GR_DrawingRenderer
{
public:
    double getDiscretizationScale(CGraphicOps&) const override { return 0.05; }
    bool optimizeShader() const override { return true; }
};

// Null when the context has no render part, so callers test the result before drawing.
GR_RendererAdaptor* AdaptorOf(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    return rend ? rend->GetAdaptor() : nullptr;
}

// A context without a render part counts as live, not offline.
bool IsOffline(CGraphicOps& ops)
{
    CGraphicOpsRend* rend = ops.RendPart();
    return rend && rend->IsOfflineRendering();
}

// The GPU shader applies the colour transform where the canvas has one.
void ApplyShaderOperations(CGraphicOps& ops)
{
    // GetVisualBuilder returns a reference, so HasVisualBuilder has to be asked first. While
    // picking, the transform is left out.
    CGraphicOpsRend* rend = ops.RendPart();
    if (ops.GetPickMode() != kNoPicking || !rend || !rend->HasVisualBuilder() || !ops.GetColorTransform())
        return;
    if (VS_ShaderOperations* shaderOps = rend->GetVisualBuilder().shaderOperations())
        ops.GetColorTransform()->applyShaderOperations(*shaderOps);
}

// Through the drawing's cached optimised shader, built on the first draw.
// Replaying a built shader keeps nothing in the renderer: one serves every
// replay (a particle frame replays a sprite thousands of times).
OptimizedDrawingRenderer& Replayer()
{
    static OptimizedDrawingRenderer replayer;
    return replayer;
}

void DrawOptimized(CGraphicOps& ops, GR_VectorDrawingObj& drawing)
{
    // The replay holds a reference of its own while it draws.
    if (SmPtr<VS_Shader>& cached = drawing.getOptimizerShader()) {
        Replayer().drawShader(ops, &drawing, cached);
        return;
    }
    // Building uses a renderer of its own, so what it gathers ends with this call and does not
    // stay in the shared replayer.
    OptimizedDrawingRenderer renderer;
    SmPtr<VS_Shader> shader = renderer.draw(ops, &drawing);
    drawing.setOptimizedShader(shader);
}

// False for a null drawing, a missing bitmap, a bitmap without pixel data or one with a zero side,
// so DrawImage and the bounding box get something to work on.
bool HoldsPixels(GR_BitmapDrawingObj const* drawing)
{
    BM_QVXBitmap* bitmap = drawing ? drawing->GetBitmap() : nullptr;
    return bitmap && bitmap->GetBitmap() && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0;
}

// Texts follow the layers and so are drawn over them.
void DrawLayersBottomUp(CGraphicOps& ops, GR_RendererAdaptor& adaptor, GR_VectorDrawingObj& drawing, bool texts)
{
    for (GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        adaptor.DrawVector(ops, node->GetLayer());
    if (texts)
        for (GR_TextNode* node = drawing.GetBottomTextNode(); node; node = node->GetNextTextNode())
            adaptor.DrawText(ops, node->GetTextLayer());
}

// Used when the context flattens. The order is turned round within the layers and within the
// texts, but the layers as a group still come before the texts.
void DrawLayersTopDown(CGraphicOps& ops, GR_RendererAdaptor& adaptor, GR_VectorDrawingObj& drawing, bool texts)
{
    for (GR_LayerNode* node = drawing.GetTopLayerNode(); node; node = node->GetPreviousLayerNode())
        adaptor.DrawVector(ops, node->GetLayer());
    if (texts)
        for (GR_TextNode* node = drawing.GetTopTextNode(); node; node = node->GetPreviousTextNode())
            adaptor.DrawText(ops, node->GetTextLayer());
}

// The software renderer asks this interface about the drawing being
// rasterised; the previous one comes back at the end of the scope.
class SoftRenderScope
{
public:
    // The previous interface is read in the initialiser list, before the body replaces it. The
    // scope does not own soft, so soft must be declared earlier and thereby destroyed later.
    SoftRenderScope(CGraphicOps& ops, GR_DiscretizeAndShadeDrawingInterface* soft)
        : m_ops(ops)
        , m_previous(ops.GetDiscretizeAndShade())
    {
        ops.SetDiscretizeAndShade(soft);
    }
    ~SoftRenderScope() { m_ops.SetDiscretizeAndShade(m_previous); }
    SoftRenderScope(SoftRenderScope const&) = delete;
    SoftRenderScope& operator=(SoftRenderScope const&) = delete;

private:
    CGraphicOps& m_ops;
    GR_DiscretizeAndShadeDrawingInterface* m_previous;
};

// False without an application interface, during playback, while picking strokes and in drawing
// mode.
bool LightTableActive(CGraphicOps& ops)
{
    CVNAppRenderInterface* app = CVNAppRenderInterface::_instance;
    return app && app->AutoLightTableEnabled() && !app->InPlayback() && ops.GetPickMode() != kStrokePicking
        && !ops.IsInDrawingMode();
}

// Installs a colour transform for a scope.
class ColorTransformScope
{
public:
    // SetColorTransform returns the transform it replaces, so one call both installs and saves.
    // The transform is not owned and must outlive the scope.
    ColorTransformScope(CGraphicOps& ops, GR_GraphicOpsColorTransform* transform)
        : m_ops(ops)
        , m_previous(ops.SetColorTransform(transform))
    {}
    ~ColorTransformScope() { m_ops.SetColorTransform(m_previous); }
    ColorTransformScope(ColorTransformScope const&) = delete;
    ColorTransformScope& operator=(ColorTransformScope const&) = delete;

private:
    CGraphicOps& m_ops;
    GR_GraphicOpsColorTransform* m_previous;
};

} // namespace

GR_DrawingObjDecoratorBase::~GR_DrawingObjDecoratorBase() = default;

// Bitmaps.

void GR_BitmapDrawingDecorator::Draw(CGraphicOps& ops)
{
    ApplyShaderOperations(ops);
    const bool bent = GR_DeformedData::IsDeformationActive(ops);
    // Live views bend in the deformation renderer and return early. What remains below is the
    // unbent image, live or offline, and the offline bent one.
    if (bent && !IsOffline(ops)) {
        GR_DeformedData::DeformedDrawingRenderer(ops).drawImage(m_drawing, false,
                                                               GR_DeformedData::CurrentDeformationCache(ops));
        return;
    }
    GR_RendererAdaptor* adaptor = AdaptorOf(ops);
    if (!adaptor || !HoldsPixels(m_drawing))
        return;
    if (bent) {
        // Declared before the scope that installs it, so the context gets its previous interface
        // back before this one is destroyed.
        GR_DeformedData::DrawingInterface soft(ops, m_drawing, GR_DeformedData::CurrentDeformationCache(ops));
        SoftRenderScope installed(ops, &soft);
        // A bitmap that could not be bent is drawn as it stands.
        if (GR_VectorDrawingObj* copy = soft.getSoftRenderVectorDrawing()) {
            if (ops.IsFlatten())
                DrawLayersTopDown(ops, *adaptor, *copy, false);
            else
                DrawLayersBottomUp(ops, *adaptor, *copy, false);
        } else {
            adaptor->DrawImage(ops, m_drawing->GetBitmap());
        }
        return;
    }
    adaptor->DrawImage(ops, m_drawing->GetBitmap());
}

void GR_BitmapDrawingDecorator::DrawOutline(CGraphicOps& ops, VS_RGBA colour)
{
    GR_RendererAdaptor* adaptor = AdaptorOf(ops);
    if (adaptor && HoldsPixels(m_drawing))
        adaptor->DrawImageBoundingBox(ops, m_drawing->GetBitmap(), colour);
}

// The width is ignored, since a bitmap's outline is its bounding box.
void GR_BitmapDrawingDecorator::DrawOutline(CGraphicOps& ops, VS_RGBA colour, float)
{
    DrawOutline(ops, colour);
}

// Vector drawings.

void GR_VectorDrawingDecorator::Draw(CGraphicOps& ops)
{
    ApplyShaderOperations(ops);
    if (!m_drawing)
        return;
    const bool bent = GR_DeformedData::IsDeformationActive(ops);
    if (bent && !IsOffline(ops)) {
        GR_DeformedData::DeformedDrawingRenderer(ops).draw(m_drawing, false,
                                                          GR_DeformedData::CurrentDeformationCache(ops));
        return;
    }
    GR_RendererAdaptor* adaptor = AdaptorOf(ops);
    if (!adaptor)
        return;
    const bool flatten = ops.IsFlatten();
    // Under a skeleton (even without bones) the cached shader would miss
    // the bending: layer by layer, offline from the software-bent copy.
    if (flatten || IsOffline(ops) || !m_optimize || ops.GetDeformation()) {
        // Stays empty unless the drawing is bent, so an unbent one does not pay for a deformation
        // setup.
        std::optional<GR_DeformedData::DrawingInterface> soft;
        if (bent)
            soft.emplace(ops, m_drawing, GR_DeformedData::CurrentDeformationCache(ops));
        // Without a bent interface the current one is installed again, which leaves the context as
        // it was.
        SoftRenderScope installed(ops, soft ? &*soft : ops.GetDiscretizeAndShade());
        // Falls back to the original drawing when there is no bent copy.
        GR_VectorDrawingObj* source = soft && soft->getSoftRenderVectorDrawing() ? soft->getSoftRenderVectorDrawing()
                                                                                 : m_drawing;
        if (flatten)
            DrawLayersTopDown(ops, *adaptor, *source, true);
        else
            DrawLayersBottomUp(ops, *adaptor, *source, true);
        return;
    }
    // Reached only for a live, unflattened draw with no skeleton, when the caller allowed
    // optimising.
    DrawOptimized(ops, *m_drawing);
}

// Settles once, for a whole run, the questions Draw asks each time. m_runReplays repeats the
// conditions under which Draw would reach the cached shader. The pick mode, deformation, flatten
// and offline state must therefore stay the same until the run ends; a change needs another
// BeginRun.
void GR_VectorDrawingDecorator::BeginRun(CGraphicOps& ops)
{
    m_optimize = true;
    m_runReplayer = &Replayer();
    m_runReplays = !GR_DeformedData::IsDeformationActive(ops) && AdaptorOf(ops) && !ops.IsFlatten()
                   && !IsOffline(ops) && !ops.GetDeformation();
    CGraphicOpsRend* rend = ops.RendPart();
    m_runShaderOps = ops.GetPickMode() == kNoPicking && rend && rend->HasVisualBuilder()
                         ? rend->GetVisualBuilder().shaderOperations()
                         : nullptr;
}

// shader belongs to the caller and is both input and output: null for the first draw of a drawing,
// afterwards the address of that drawing's own shader slot. It must be passed again only with the
// same m_drawing, or another drawing's shader would be replayed.
void GR_VectorDrawingDecorator::DrawInRun(CGraphicOps& ops, SmPtr<VS_Shader>*& shader)
{
    if (!m_runReplays) {
        Draw(ops);
        return;
    }
    // The colour transform may differ from one draw to the next, so it is fetched and applied each
    // time; only the shader operations are kept from BeginRun.
    if (m_runShaderOps)
        if (GR_GraphicOpsColorTransform* transform = ops.GetColorTransform())
            transform->applyShaderOperations(*m_runShaderOps);
    if (!m_drawing)
        return;
    // Both levels are tested: the slot may be unknown so far, or known but empty. Either way the
    // drawing goes through DrawOptimized, which builds the shader if needed.
    if (shader && *shader) {
        m_runReplayer->drawShader(ops, m_drawing, *shader);
        return;
    }
    DrawOptimized(ops, *m_drawing);
    shader = &m_drawing->getOptimizerShader();
}

void GR_VectorDrawingDecorator::DrawOutline(CGraphicOps& ops, VS_RGBA colour)
{
    DrawOutline(ops, colour, 1.0f);
}

void GR_VectorDrawingDecorator::DrawOutline(CGraphicOps& ops, VS_RGBA colour, float width)
{
    if (!m_drawing)
        return;
    GR_VectorDrawingObj* drawing = m_drawing;
    // A bent drawing shows its mesh's edges instead.
    if (GR_DeformedData::IsDeformationActive(ops)) {
        GR_DeformedData::DeformedDrawingRenderer(ops).draw(drawing, true, GR_DeformedData::CurrentDeformationCache(ops));
        return;
    }
    GR_LayerRenderer renderer;
    // Strokes are traced along their centre line, from the bottom layer up. The width applies to
    // them alone; the text outlines take just the colour.
    for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (GR_Layer const* layer = node->GetLayer())
            for (GR_VectorStroke* stroke : layer->GetStrokes())
                renderer.DrawVectorStrokeCenterLine(ops, stroke, colour, width);
    for (GR_TextNode* node = drawing->GetBottomTextNode(); node; node = node->GetNextTextNode())
        renderer.DrawTextLayerOutline(ops, node->GetTextLayer(), colour);
}

// Pages.

void GR_PageDrawingDecorator::DrawPage(CGraphicOps& ops)
{
    // The page frame is no target for stroke or tool picking, so it is not drawn in those modes.
    if (!m_drawing || ops.GetPickMode() == kStrokePicking || ops.GetPickMode() == kToolPicking)
        return;
    if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(&m_drawing->GetPageFrameElement()))
        decorator->Draw(ops);
}

void GR_PageDrawingDecorator::Draw(CGraphicOps& ops)
{
    if (!m_drawing)
        return;
    // Kept in a local because this decorator is shared, and another GetDecorator call made while
    // the elements draw could repoint m_drawing.
    GR_PageObj* page = m_drawing;
    // Offline output leaves out the page frame and shows only the elements.
    if (!IsOffline(ops))
        DrawPage(ops);
    // Elements are drawn in the order of the list, so later ones cover earlier ones. An id without
    // an element is skipped.
    for (UT_Id const& id : page->GetZOrder())
        if (GR_PageElementObj* element = page->GetPageElementByID(id))
            GR_DrawingObjDecoratorFactory::GetDecorator(element)->Draw(ops);
}

void GR_PageDrawingDecorator::DrawOutline(CGraphicOps& ops, VS_RGBA colour)
{
    DrawOutline(ops, colour, 1.0f);
}

void GR_PageDrawingDecorator::DrawOutline(CGraphicOps& ops, VS_RGBA colour, float)
{
    if (!m_drawing)
        return;
    GR_PageObj* page = m_drawing;
    // Goes through the form without a width, which respects the page element outline option; the
    // form with a width would draw regardless of it.
    for (UT_Id const& id : page->GetZOrder())
        if (GR_PageElementObj* element = page->GetPageElementByID(id))
            GR_DrawingObjDecoratorFactory::GetDecorator(element)->DrawOutline(ops, colour);
}

// Page elements.

void GR_PageElementDrawingDecorator::DrawGeneratedVectorDrawing(CGraphicOps& ops, GR_VectorDrawingObj* drawing,
                                                                GR_GraphicOpsColorTransform* transform)
{
    if (!drawing)
        return;
    if (ops.GetPickMode() == kNoPicking) {
        // The transform gives the generated shape its colour, and it is used only here, outside
        // picking. Passing false to GetDecorator keeps the shape away from the cached optimised
        // shader.
        ColorTransformScope scope(ops, transform);
        if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(drawing, false))
            decorator->Draw(ops);
        return;
    }
    // A click on the background or the border picks the element.
    const CGraphicOps::PickMode previous = ops.GetPickMode();
    // The mode is switched for this shape only and put back at the end, since Draw goes on to pick
    // layers in the mode it started with.
    ops.SetPickMode(kObjectPicking);
    GR_PickingColorTransform* picking = ops.GetPickingTransform();
    GR_PickingColorTransform::Context context{};
    if (picking) {
        // BeginPickableObj and EndPickableObj enclose the drawing, so what is drawn between them
        // counts as this element. The context returned by the first is needed by the second.
        context = picking->BeginPickableObj(new GR_PageElementData(m_drawing));
        if (CGraphicOpsRend* rend = ops.RendPart(); rend && rend->HasVisualBuilder())
            rend->GetVisualBuilder().AddColor(ops.ApplyColor(static_cast<unsigned long>(0)));
    }
    if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(drawing, false))
        decorator->Draw(ops);
    if (picking)
        picking->EndPickableObj(context);
    ops.SetPickMode(previous);
}

void GR_PageElementDrawingDecorator::Draw(CGraphicOps& ops)
{
    GR_PageElementObj* element = m_drawing;
    if (!element)
        return;
    GR_VectorDrawingObj* background = element->GetBackground(ops);
    GR_VectorDrawingObj* border = element->GetBorder(ops);
    const std::deque<GR_PageElementObj::Layers> layers = element->GetLayers();
    // Read once for the whole element; DrawGeneratedVectorDrawing restores the mode, so the value
    // stays true throughout.
    const int pickMode = ops.GetPickMode();

    GR_PageElementStyle* style = element->GetStyle();
    // An element without a style gets a white background.
    const VS_RGBA back = style ? style->GetBackgroundColor() : VS_RGBA(255, 255, 255, 255);
    // Packs red into the lowest byte, then green, then blue: (255, 128, 0) becomes 255 + 128 * 256
    // = 33023. Alpha is not carried over.
    GR_GraphicOpsConstantColorTransform fill(
        ops.ApplyColor(static_cast<unsigned long>(back.r | (back.g << 8) | (back.b << 16))));

    if (background && element->m_drawBackground && pickMode != kStrokePicking)
        DrawGeneratedVectorDrawing(ops, background, &fill);

    if (pickMode != kToolPicking) {
        GR_RendererAdaptor* adaptor = AdaptorOf(ops);
        // Clipping does not depend on m_drawBackground, so layers are held to the background's
        // shape even when the background itself is not shown.
        const bool clip = background && pickMode != kStrokePicking && adaptor;
        if (clip) {
            adaptor->BeginStencil(true);
            DrawGeneratedVectorDrawing(ops, background, &fill);
            adaptor->EndStencil();
        }
        const bool lightTable = LightTableActive(ops);
        const int current = element->GetCurrentLayerIndex();
        // An index out of range leaves this null, and then no layer counts as current: the light
        // table washes every layer drawn, and stroke picking draws none.
        GR_VectorDrawingObj* currentDrawing =
            current >= 0 && current < int(layers.size()) ? layers[std::size_t(current)].drawing : nullptr;
        // Runs from the last layer to the first, so layer 0 is drawn last and ends up on top.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            if (!it->drawing || !it->visible)
                continue;
            // Compares drawings, not indices, so two layers that share a drawing are both current.
            const bool isCurrent = it->drawing == currentDrawing;
            if (!isCurrent && pickMode == kStrokePicking)
                continue;
            GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(it->drawing, false);
            if (!decorator)
                continue;
            if (lightTable && !isCurrent) {
                GR_GraphicOpsWashColorTransform wash(kLightTableWash);
                ColorTransformScope scope(ops, &wash);
                decorator->Draw(ops);
            } else {
                decorator->Draw(ops);
            }
        }
        // Cleared before the border is drawn, so the border is not cut off at the background's
        // edge.
        if (clip)
            adaptor->ClearStencil();
    }

    // While strokes are being picked, the border takes part only if the option to select all page
    // elements is on, which is its default.
    if (border && element->m_drawBorder
        && !(pickMode == kStrokePicking && !UT_CoreConfig::GetBool(UT_ConfigCore::eSelectAllPageElements, true))) {
        GR_GraphicOpsConstantColorTransform pen(element->GetPenStyle().GetColor());
        DrawGeneratedVectorDrawing(ops, border, &pen);
    }
}

void GR_PageElementDrawingDecorator::DrawOutline(CGraphicOps& ops, VS_RGBA colour)
{
    // The option is checked only in this form; a caller that gives a width gets the outline in any
    // case.
    if (!UT_CoreConfig::GetBool(UT_ConfigCore::ePageElementOutline, true))
        return;
    DrawOutline(ops, colour, 1.0f);
}

void GR_PageElementDrawingDecorator::DrawOutline(CGraphicOps& ops, VS_RGBA colour, float width)
{
    if (!m_drawing)
        return;
    // The outline of an element is that of its border, so an element without a border shows none.
    if (GR_VectorDrawingObj* border = m_drawing->GetBorder(ops))
        if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(border, false))
            decorator->DrawOutline(ops, colour, width);
}

// The factory.

namespace {

struct Decorators
{
    GR_VectorDrawingDecorator vector;
    GR_BitmapDrawingDecorator bitmap;
    GR_PageDrawingDecorator page;
};

Decorators& AllDecorators()
{
    static Decorators decorators;
    return decorators;
}

} // namespace

// The same decorator comes back for each drawing of a kind. After a call for A and then one for B,
// both vector drawings, the pointer from the first call draws B, so draw before asking again.
// optimize matters to vector drawings only, and is overwritten on each such call. Null is returned
// for a null drawing or an unknown type.
GR_DrawingObjDecoratorBase* GR_DrawingObjDecoratorFactory::GetDecorator(GR_DrawingObj* drawing, bool optimize)
{
    Decorators& d = AllDecorators();
    if (!drawing)
        return nullptr;
    if (auto* bitmap = dynamic_cast<GR_BitmapDrawingObj*>(drawing)) {
        d.bitmap.m_drawing = bitmap;
        return &d.bitmap;
    }
    if (auto* vector = dynamic_cast<GR_VectorDrawingObj*>(drawing)) {
        d.vector.m_drawing = vector;
        d.vector.m_optimize = optimize;
        return &d.vector;
    }
    if (auto* page = dynamic_cast<GR_PageObj*>(drawing)) {
        d.page.m_drawing = page;
        return &d.page;
    }
    return nullptr;
}

GR_DrawingObjDecoratorBase* GR_DrawingObjDecoratorFactory::GetDecorator(GR_PageElementObj* element)
{
    // Separate from the decorators above, so fetching one for a layer or a border does not disturb
    // the element being drawn.
    static GR_PageElementDrawingDecorator decorator;
    if (!element)
        return nullptr;
    decorator.m_drawing = element;
    return &decorator;
}

// A null pair leaves out unchanged.
void GR_DrawingObjDecoratorFactory::convertDeformationReferential(
    CGraphicOps& ops, std::pair<GR_Deform::Deformation, VS_Matrix>* deformation, GR_Deform::Deformation& out)
{
    if (deformation)
        convertDeformationReferential(ops, deformation->first, deformation->second, out);
}

void GR_DrawingObjDecoratorFactory::convertDeformationReferential(CGraphicOps& ops,
                                                                 GR_Deform::Deformation const& deformation,
                                                                 VS_Matrix const& skeletonMatrix,
                                                                 GR_Deform::Deformation& out)
{
    GR_DeformedData::DeformedDrawingRenderer renderer(ops);
    // The matrix has to be set first, because transformCopy converts the deformation through this
    // renderer.
    renderer.setupDeformationMatrix(skeletonMatrix);
    out.transformCopy(deformation, renderer);
}
