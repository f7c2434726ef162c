/*
 * Runs one complete picking pass inside the button press: the current drawing is painted into a
 * temporary picking canvas, the object under the pointer is read back, and the result is written
 * into the shared current pen. Drawing and colour lookup work on a local copy of the graphics
 * context rather than on the context's own object. Observers of the global pen style are told
 * after each change to the pen. The release of the button only asks the view to repaint.
 */
#include "GUI/ToolFramework/DT_PickTool.h"

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_Picking.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_CorrectedColor.h"
#include "Service/Color/CM_StylizedColor.h"
#include "Service/Color/CM_Texture.h"
#include "Service/Compositing/GR_DrawingObjDecorator.h"
#include "Service/Compositing/GR_PickingCanvas.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_Contour.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Drawing/GR_PickingColorTransform.h"
#include "Service/Drawing/GR_VectorStroke.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"

#include <memory>
#include <optional>

namespace {

// The callers pass kind 2 after a colour change and 0 after a change of widths, smoothing and
// shape; the rest of the message is the same for both.
OB_PenStyleUpdateData DropperPenUpdate(std::int32_t kind)
{
    OB_PenStyleUpdateData data;
    data.m_kind = kind;
    data.m_apply[0] = data.m_apply[1] = data.m_apply[2] = data.m_apply[3] = true;
    data.m_status = OB_PenStyleUpdateData::Status(0);
    data.m_selectInList = true;
    return data;
}

} // namespace

DT_PickTool::DT_PickTool(DT_ToolContext& context, bool pen)
    : CDrawTool(context)
    , m_pen(pen)
{}

void DT_PickTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    DT_ToolContext& context = *GetCurrentToolContext();
    VS_Canvas* target = DT_Picking::PickingTarget(context);
    if (!target)
        return;
    CGraphicOps ops;
    if (CGraphicOps* current = context.GetGrOps())
        ops = *current;
    auto picking = std::make_unique<GR_PickingCanvas>();
    if (!picking->BeginDrawForPicking(target, ops))
        return;
    // The pick mode is on only while the drawing is painted; it goes back to 0 before colours are
    // looked up through the same ops.
    ops.SetPickMode(2);
    AS_DopeSheetDrawingObj* drawing = context.GetDopeSheetDrawingObj();
    if (GR_DrawingObj* object = drawing ? drawing->GetDrawingObj() : nullptr)
        if (GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(object, false))
            decorator->Draw(ops);
    picking->EndDraw();
    GR_PickableObj* picked = picking->PickAt(point.x, point.y, 0);
    ops.SetPickMode(0);
    std::optional<CM_ColorId_t> id;
    GR_Contour* zone = nullptr;
    // A zone without an inside colour leaves id empty, and the pen then keeps its colour. The pen
    // dropper acts on a zone only, so a click on a line changes nothing for it.
    if (auto* contour = dynamic_cast<GR_SolidContourData*>(picked)) {
        zone = contour->m_contour;
        if (!m_pen && zone && zone->GetInsideColor())
            id = zone->GetInsideColor()->GetColorID();
    } else if (auto* line = dynamic_cast<GR_StyledStrokeData*>(picked)) {
        if (line->m_stroke)
            id = line->m_stroke->GetLineStyle().GetColorID();
    }
    if (id) {
        // A tint names the colour it corrects.
        if (auto const* tint = dynamic_cast<CM_CorrectedColor const*>(ops.GetColor(*id).GetBaseColorObj())) {
            bool fromScene = false;
            CM_StyleId style = CM_StyleId::FromValue(0);
            if (CM_Color* original = tint->GetOriginalColor(fromScene, style))
                id = original->GetColorId();
        }
    }
    CPenStyle* pen = GR_GlobalPenStyleObservable.m_currentPenStyle;
    if (!m_pen && id && pen) {
        CM_BaseColorObj const* resolved = ops.GetColor(*id).GetBaseColorObj();
        // The test uses the id left after the tint step, so a tint over a solid colour is judged
        // by that solid colour.
        auto const* plain = dynamic_cast<CM_Color const*>(resolved);
        // Gradients are not a pen's colour.
        if ((plain && plain->GetColorType() == CM_Color::eSolid) || dynamic_cast<CM_Texture const*>(resolved)) {
            pen->m_colorId = *id;
            OB_PenStyleUpdateData data = DropperPenUpdate(2);
            GR_GlobalPenStyleObservable.UpdateAllObserver(nullptr, data);
        }
    }
    if (m_pen && zone && pen) {
        // The minimum goes through GetEffectiveMinimum, while the other three values are taken as
        // stored. The pen's colour is left alone.
        const CPenStyle taken = zone->GetInsidePenStyle();
        pen->m_minimum = taken.GetEffectiveMinimum();
        pen->m_maximum = taken.m_maximum;
        pen->m_smoothness = taken.m_smoothness;
        pen->m_shape = taken.m_shape;
        OB_PenStyleUpdateData data = DropperPenUpdate(0);
        GR_GlobalPenStyleObservable.UpdateAllObserver(nullptr, data);
    }
    picking->EndPicking();
}

void DT_PickTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const&)
{
    DT_ToolContext& context = *GetCurrentToolContext();
    if (CCanvasViewInterface* view = context.GetManager().GetDrawingView())
        view->InvalidateCanvas();
}
