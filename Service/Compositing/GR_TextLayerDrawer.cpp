/*
 * Draws a text layer's glyphs through the installed drawing function, either plainly or as a
 * selection. Both paths put the layer's transform on the model matrix just before the glyphs are
 * drawn and restore the saved matrix afterwards. The selection sends its boxes to the visual
 * builder first, because the glyphs have to land on top of them.
 */
#include "Service/Compositing/GR_TextLayerDrawer.h"

#include "Service/Canvas/VS_Canvas.h"
#include "Service/Compositing/Context/CGraphicOpsRend.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_TextLayer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_ColorTransformAutoSetter.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Geometry/GR_VisualColorTransform.h"

#include <memory>
#include <vector>

GR_TextLayerDrawer::DrawingDrawer GR_TextLayerDrawer::s_drawDrawing = nullptr;

namespace {

// Every colour becomes opaque white.
class WhiteColorTransform : public GR_GraphicNormalColorTransform
{
public:
    WhiteColorTransform()
    {
        // The fourth channel is included, so translucent glyph colours also come out with alpha
        // 255.
        for (int k = 0; k < 4; ++k) {
            m_multipliers[k] = 0.0f;
            m_offsets[k] = 255.0f;
        }
    }
};

void DrawThrough(GR_DrawingObj* drawing, CGraphicOps& ops)
{
    if (drawing && GR_TextLayerDrawer::s_drawDrawing)
        GR_TextLayerDrawer::s_drawDrawing(drawing, ops);
}

} // namespace

GR_TextLayerDrawer::~GR_TextLayerDrawer() = default;

void GR_TextLayerDrawer::DrawImage(GR_TextLayer* layer, CGraphicOps& ops)
{
    if (!layer)
        return;
    const VS_Matrix model = ops.GetModelMatrix();
    ops.TransformModel(layer->getTransform());
    const bool shading = ops.GetDeformableShading();
    // Only the glyphs take the flatten state as their shading; the caller's setting is kept above
    // and put back below.
    ops.SetDeformableShading(ops.IsFlatten());
    DrawThrough(layer->getDrawing(&ops), ops);
    ops.SetDeformableShading(shading);
    ops.SetModelMatrix(model);
}

void GR_TextLayerDrawer::DrawSelection(GR_TextLayer* layer, CGraphicOps& ops)
{
    if (!layer)
        return;
    std::vector<GR_Box2d> boxes;
    // Ours on every path.
    const std::unique_ptr<GR_VectorDrawingObj> selection(layer->createSelectionDrawing(&boxes, &ops));
    if (!selection)
        return;
    const double m = ops.DeviceToWorld(1.0);
    GR_Matrix2x3 const& t = layer->getTransform();
    VS_CanvasObjBuilder& builder = ops.RendPart()->GetVisualBuilder();
    for (GR_Box2d box : boxes) {
        if (!box.IsEmpty() && m > 0.0)
            box.Inflate(m);
        builder.BeginTriangleFan();
        builder.AddColor(VS_RGBA(0, 0, 0, 255));
        const GR_Point2d corners[4] = {box.m_min, GR_Point2d(box.m_max.x, box.m_min.y), box.m_max,
                                       GR_Point2d(box.m_min.x, box.m_max.y)};
        for (GR_Point2d const& c : corners) {
            // The model matrix does not hold the layer's transform yet, so the corners are
            // transformed here. The glyphs get the same transform through TransformModel.
            const GR_Point2d p = t.Transform(c);
            builder.AddVertice(VS_Vector(float(p.x), float(p.y), 0.0f));
        }
        builder.EndObject();
    }
    // Must outlive the setter, which is given its address; locals are destroyed in reverse order,
    // so it is declared first.
    WhiteColorTransform white;
    GR_ColorTransformAutoSetter setter(ops);
    setter.Set(&white);
    const VS_Matrix model = ops.GetModelMatrix();
    ops.TransformModel(t);
    DrawThrough(selection.get(), ops);
    ops.SetModelMatrix(model);
}
