// The work of a page element that goes through the drawing access: copies
// of layer drawings, the generated background and border, and moving the
// layers' content with the element.

#include "Service/Geometry/Access/GR_PageElementObj.h"

#include "Service/Geometry/Access/GR_CurrentSceneAccess.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"

#include "Service/Canvas/VS_CanvasObjRegister.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_LineStyle.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Geometry/GR_Color.h"

#include <vector>

namespace {

constexpr GR_DrawingAccess::FillType kNonZeroFill = 1;

// A drawing of one layer holding the style's contour placed by the
// transform; each path gets the data `prepare` fills.
template <class Prepare>
GR_VectorDrawingObj* GenerateFromContour(GR_DrawingAccess& access, const GR_PageElementStyle* style,
                                         const GR_Matrix2x3& transform, GR_Layer::LayerType type,
                                         Prepare prepare)
{
    // The caller owns the result. With no style it is an empty drawing rather than null, so
    // GetBackground and GetBorder have something to keep and don't generate again at the next
    // call.
    auto* drawing = new GR_VectorDrawingObj;
    access.SetCurrentDrawing(drawing);
    access.BeginOperations(kNonZeroFill);
    GR_Layer* layer = access.CreateLayerAbove(type, nullptr);
    if (style && layer) {
        for (const GR_BezierPath2d& path : style->GetFrameCountour()) {
            GR_StrokeData data;
            data.GetPath() = path * transform;
            prepare(data);
            access.Insert(data, layer);
        }
    }
    access.EndOperations(true);
    return drawing;
}

} // namespace

GR_VectorDrawingObj* GR_PageElementObj::DuplicateContent(GR_VectorDrawingObj* source) const
{
    auto* copy = new GR_VectorDrawingObj;
    if (!source)
        return copy;
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(copy);
    access.Paste(source);
    // Text layers have their own node chain, so they are copied one by one after the paste; a node
    // without one is passed over.
    for (GR_TextNode* node = source->GetBottomTextNode(); node; node = node->GetNextTextNode()) {
        if (!node->GetTextLayer())
            continue;
        if (GR_TextLayer* text = access.CreateTextLayerAboveNoUndo(nullptr))
            *text = *node->GetTextLayer();
    }
    return copy;
}

GR_VectorDrawingObj* GR_PageElementObj::GenerateBackground(GR_DrawingAccess& access)
{
    const UT_SharedPtr<GR_Color> fill = GR_Color::CreateWith(CM_ColorId_t(kGeneratedColorId));
    // Background and border differ only in the layer type and in what the lambda sets: a first
    // colour and no line style here, a line style and no colour in GenerateBorder.
    GR_VectorDrawingObj* drawing =
        GenerateFromContour(access, GetStyle(), m_transform, GR_Layer::eOrdinary,
                            [&](GR_StrokeData& data) { data.SetFirstColor(fill); });
    LinkDrawing(drawing);
    return drawing;
}

GR_VectorDrawingObj* GR_PageElementObj::GenerateBorder(GR_DrawingAccess& access)
{
    const GR_LineStyle line(GR_LineStyle::eThick, CM_ColorId_t(kGeneratedColorId), 1.0f, true);
    GR_VectorDrawingObj* drawing = GenerateFromContour(access, GetStyle(), m_transform, GR_Layer::ePageBorder,
                                                       [&](GR_StrokeData& data) { data.SetLineStyle(line); });
    LinkDrawing(drawing);
    return drawing;
}

GR_VectorDrawingObj* GR_PageElementObj::GetBackground(CGraphicOps& ops)
{
    // Built on first request and kept until SetDirty, which deletes it: the element owns the
    // drawing, and a pointer handed out earlier must not be used after that. The ops matter only
    // to the call that builds.
    if (!m_background) {
        GR_DrawingAccess access(&ops);
        m_background = GenerateBackground(access);
    }
    return m_background;
}

GR_VectorDrawingObj* GR_PageElementObj::GetBorder(CGraphicOps& ops)
{
    if (!m_border) {
        GR_DrawingAccess access(&ops);
        m_border = GenerateBorder(access);
    }
    return m_border;
}

void GR_PageElementObj::SetDirty(bool regenerate)
{
    delete m_background;
    delete m_border;
    // Cleared before anything is generated: should generation throw, or the style be missing, no
    // deleted pointer stays behind and the getters can build anew.
    m_background = nullptr;
    m_border = nullptr;
    if (!regenerate || !GetStyle())
        return;
    CGraphicOps ops;
    ops.AttachPalettes(GR_CurrentSceneAccess::CurrentPaletteList(), GR_CurrentSceneAccess::CurrentSceneId());
    GR_DrawingAccess access(&ops);
    m_background = GenerateBackground(access);
    m_border = GenerateBorder(access);
}

void GR_PageElementObj::AddTransformation(const GR_Matrix2x3& m, bool content)
{
    // Appended on the right, so the contour goes through the old transform first, then m. If the
    // old one shifts x by 10 and m doubles, a contour point at 3 goes to 13 and then 26; layer
    // content already at 13 needs m alone to reach 26 too.
    m_transform *= m;
    if (content) {
        for (const Layers& record : m_layers) {
            GR_VectorDrawingObj* drawing = record.drawing;
            if (!drawing)
                continue;
            CGraphicOps ops;
            ops.AttachPalettes(GR_CurrentSceneAccess::CurrentPaletteList(), GR_CurrentSceneAccess::CurrentSceneId());
            GR_DrawingAccess access(&ops);
            access.SetCurrentDrawing(drawing);
            access.BeginOperations(kNonZeroFill);
            for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode()) {
                GR_Layer* layer = node->GetLayer();
                if (!layer)
                    continue;
                if (layer->GetLayerType() == GR_Layer::eVectorisation) {
                    layer->UpdateTopology();
                    // Colours are dealt with while the strokes still stand at their old places.
                    // The painted contours are gathered first, so the test for a colour isn't
                    // affected by the colours set below.
                    std::vector<GR_Contour*> painted;
                    for (GR_Contour* c = layer->GetFirstContour().get(); c; c = GR_Layer::NextInPreOrder(c))
                        if (c->GetInsideColor())
                            painted.push_back(c);
                    for (GR_Contour* contour : painted) {
                        // The colour is held by a shared pointer, so the contour gets a moved copy
                        // and other holders keep theirs unchanged.
                        UT_SharedPtr<GR_Color> moved = GR_Color::CopyMovedVersion(contour->GetInsideColor().get(), m);
                        access.SetContourAndChildrenColor(contour, moved);
                    }
                }
                // A copy of the stroke list, because Insert and Erase change the layer's own list
                // during the loop; walking that one could meet the new strokes and move them
                // twice, or step from an erased one.
                std::vector<GR_VectorStroke*> strokes(layer->GetStrokes().begin(), layer->GetStrokes().end());
                for (GR_VectorStroke* stroke : strokes) {
                    GR_StrokeData data;
                    data.GetPath() = stroke->GetPath();
                    stroke->CopyAttributes(data);
                    data.GetPath() *= m;
                    access.Insert(data, layer);
                    access.Erase(stroke);
                }
                if (VS_CanvasObjRegisterIntrf::_instance)
                    VS_CanvasObjRegisterIntrf::_instance->DestroyAllCanvasObj(layer->GetCanvasObjId());
            }
            // Text has no strokes to replace; its own transform takes m on the right, as the
            // element's did.
            for (GR_TextNode* node = drawing->GetBottomTextNode(); node; node = node->GetNextTextNode())
                if (GR_TextLayer* text = node->GetTextLayer())
                    text->setTransform(text->getTransform() * m);
            access.EndOperations(true);
            drawing->m_drawingModified = true;
        }
    }
    // Needed without content as well: background and border hold contour points placed by the old
    // transform.
    SetDirty(true);
}
