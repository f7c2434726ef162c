/*
 * Turns one press, drag and release into a single change of the drawing. The press creates the
 * recorder and begins an overlay pass, the moves feed the recorder and redraw its preview, and the
 * release fits a path, hands it to the drawing as a stroke and resets. A non-null recorder is the
 * sign that a gesture is under way, so a move or release without a press does nothing. The drawing
 * is touched on release alone, so a reset in mid-drag just drops the gesture.
 */
#include "GUI/DrawingTools/DT_StrokeTool.h"

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/DT_BezierPathRecorder.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Color/CM_ColorId_t.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>

#include <vector>
#include <optional>

namespace {
UT_String StrokeTr(const char* text)
{
    return UT_String(QCoreApplication::translate("DT_StrokeTool", text));
}

// The line style of the gesture's stroke: line type 2 for the stroke tool,
// 1 for the cutter, in the colour of the current pen.
GR_LineStyle GestureLineStyle(DT_StrokeTool::StrokeToolType type)
{
    GR_LineStyle style(GR_LineStyle::LineType(type == DT_StrokeTool::eStroke ? 2 : 1), CM_ColorId_t(0), 1.0f, true);
    // With no current pen the style keeps colour id 0, so it is complete either way.
    if (CPenStyle const* pen = GR_GlobalPenStyleObservable.m_currentPenStyle)
        style.SetColorID(CM_ColorId_t(pen->m_colorId.GetValue()));
    return style;
}
} // namespace

DT_StrokeTool::DT_StrokeTool(StrokeToolType type, DT_ToolContext& context)
    : CDrawTool(context)
    , m_type(type)
{}

DT_StrokeTool::~DT_StrokeTool() = default;

RM_CursorManagerInterface::Cursor DT_StrokeTool::GetCursor(UT_Point const&)
{
    return m_type == eCutter ? RM_CursorManagerInterface::eCutter : RM_CursorManagerInterface::eStroke;
}

void DT_StrokeTool::ResetTool()
{
    // The flag pairs EndOverlay with the press that called BeginOverlay. A second reset in a row
    // finds it false and the recorder null, and changes nothing.
    if (m_overlay)
        if (CCanvas* canvas = m_context->GetCanvas())
            canvas->EndOverlay();
    m_overlay = false;
    m_recorder.reset();
}

void DT_StrokeTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    m_recorder = std::make_unique<DT_LassoRecorder>();
    m_recorder->OnLButtonDown(point);
    if (CCanvas* canvas = m_context->GetCanvas()) {
        canvas->BeginOverlay();
        m_overlay = true;
    }
}

void DT_StrokeTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    if (!m_recorder)
        return;
    // The points are recorded even when there is no overlay or no graphic ops to preview them
    // with, so the fitted stroke does not depend on the preview.
    m_recorder->OnMouseMove(points, count);
    CCanvasViewInterface* view = m_context->GetManager().GetDrawingView();
    DT_OverlayWindow* overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
    if (CGraphicOps* ops = GetCurrentGrOps(); overlay && ops)
        m_recorder->Draw(*ops, *overlay);
}

void DT_StrokeTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const&)
{
    if (!m_recorder)
        return;
    CGraphicOps* ops = GetCurrentGrOps();
    auto stroke = std::make_unique<GR_StrokeData>();
    if (ops)
        m_recorder->GetFittedPath(*ops, 2.0, stroke->GetPath());
    // A fit of fewer than two points neither adds nor cuts; control goes straight to the reset
    // below.
    if (ops && stroke->GetPath().GetPointCount() >= 2) {
        DT_DrawingToolManager& manager = m_context->GetManager();
        auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
        if (vector && !vector->GetSelection().Empty())
            manager.FlushSelection();
        stroke->SetLineStyle(GestureLineStyle(m_type));
        if (m_type == eCutter) {
            // The cutter needs a drawing that is already there. Unlike the stroke branch it does
            // not ask the manager to load one.
            if (m_context->GetDrawingObj()) {
                if (GR_DrawingAccess* access = GetDrawingAccess(); access && access->GetCurrentDrawing()) {
                    DT_DrawingToolManager::UndoScope bracket(manager.GetUndoRedo(*access),
                                                             StrokeTr("Cu&t Drawing Object"));
                    // Ownership leaves the unique_ptr for this list of raw pointers. Whatever is
                    // still listed after Erase belongs to this method, hence the deletes.
                    std::vector<GR_StrokeData*> strokes{stroke.release()};
                    access->Erase(strokes);
                    for (GR_StrokeData* left : strokes)
                        delete left;
                }
            }
        } else {
            bool existed = false;
            manager.LoadDrawingObj(&existed);
            GR_DrawingAccess* access = GetDrawingAccess();
            if (access && access->GetCurrentDrawing()) {
                std::optional<DT_DrawingToolManager::UndoScope> bracket;
                // The scope is optional so that it opens only if the drawing was there before the
                // load, and so that it can be closed before the end of the block.
                if (existed)
                    bracket.emplace(manager.GetUndoRedo(*access), StrokeTr("Stroke Tool"));
                std::vector<GR_StrokeData*> strokes{stroke.release()};
                GR_Layer* layer = access->CreateLayerAbove(strokes, GR_Layer::LayerType(7), nullptr);
                for (GR_StrokeData* left : strokes)
                    delete left;
                if (layer)
                    UpdateAndDrawLayerObject(layer);
                // Closes the undo step before the message, which may hold up this method until the
                // user answers.
                bracket.reset();
                if (!manager.GetShowStroke())
                    UT_AnnoyingInfoMessage(StrokeTr("You have added a stroke to the drawing but it will not be visible "
                                              "unless you activate Show Strokes from the View menu."));
            }
        }
    }
    ResetTool();
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->Invalidate();
}
