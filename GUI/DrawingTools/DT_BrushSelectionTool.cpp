/*
 * Runs a brush drag that, for the eraser kind, ends by cutting the drawn shape out of the current
 * drawing. The press picks the paint colour before the base class starts recording, the base
 * paints the moves, and the release turns the recording into outline strokes and hands them to the
 * drawing's Erase. ResetTool undoes the pen style switch made in ActivateTool, so the two calls
 * belong together.
 */
#include "GUI/DrawingTools/DT_BrushSelectionTool.h"

#include "GUI/Resources/PR_Preferences.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_ToolContext.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Compositing/CCanvas.h"
#include "Service/Drawing/GR_PenStyleManager.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <QCoreApplication>

DT_BrushSelectionTool::DT_BrushSelectionTool(BrushType type, DT_ToolContext& context)
    : DT_BrushTool(context)
    , m_type(type)
{}

DT_BrushSelectionTool::~DT_BrushSelectionTool() = default;

RM_CursorManagerInterface::Cursor DT_BrushSelectionTool::GetCursor(UT_Point const&)
{
    return m_type == eEraser ? RM_CursorManagerInterface::eEraser : RM_CursorManagerInterface::eInk;
}

void DT_BrushSelectionTool::ActivateTool()
{
    if (m_type == eEraser)
        GR_GlobalPenStyleManager.switchToEraserStyle();
}

void DT_BrushSelectionTool::ResetTool()
{
    DT_BrushTool::ResetTool();
    if (m_type == eEraser)
        GR_GlobalPenStyleManager.switchToBrushStyle();
}

VS_RGBA DT_BrushSelectionTool::EraserColor()
{
    PR_Preferences* preferences = PR_Preferences::GetInstance();
    if (preferences && preferences->useSceneBGColor) {
        // The packed value holds red, green and blue from the high byte down: 0x336699 gives 51,
        // 102, 153. Alpha is fixed at 255.
        const PR_Color rgb = preferences->drawingViewBGColor;
        return VS_RGBA((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff, 255);
    }
    CDopeSheetObj* scene = AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet();
    return scene ? scene->GetBackgroundColor() : VS_RGBA(255, 255, 255, 255);
}

void DT_BrushSelectionTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure)
{
    if (m_type == eEraser)
        SetColor(EraserColor());
    DT_BrushTool::OnLButtonDown(flags, point, pressure);
}

void DT_BrushSelectionTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    DT_BrushTool::OnLButtonUp(flags, point);
    if (m_context->GetDrawingObj() && m_type == eEraser) {
        // Vectorize draws with this colour id, so it has to be set first. Tolerance 0.0 skips both
        // the path fit and the pressure smoothing, even though the last argument is true.
        m_penStyle.m_colorId = UT_Id(1);
        std::vector<GR_StrokeData*> strokes;
        if (Vectorize(strokes, 0.0, true)) {
            DT_DrawingToolManager& manager = m_context->GetManager();
            auto* vector = dynamic_cast<DT_VectorToolContext*>(m_context);
            if (vector && !vector->GetSelection().Empty())
                manager.FlushSelection();
            if (GR_DrawingAccess* access = GetDrawingAccess(); access && access->GetCurrentDrawing()) {
                DT_DrawingToolManager::UndoScope bracket(
                    manager.GetUndoRedo(*access),
                    UT_String(QCoreApplication::translate("DT_BrushSelectionTool", "Eraser Tool")));
                access->Erase(strokes);
                bracket.Close();
            }
        }
        // The strokes still belong to this method after Erase, and they are freed here too when
        // there was no drawing to erase from.
        for (GR_StrokeData* stroke : strokes)
            delete stroke;
    }
    // The base class invalidated the canvas before the erase; this call follows the change.
    if (CCanvas* canvas = m_context->GetCanvas())
        canvas->Invalidate();
}
