/*
 * Registers a creator for each drawing, paint and text tool id with the tool manager and fills in
 * the manager's hooks for converting the selection. No tool is built during installation: small
 * template and factory helpers return closures, and a tool comes into being when the manager runs
 * one of them with a context. Each closure refuses a context that is not a vector one by returning
 * null. The hooks are thin forwarders to static functions of the conversion classes, so nothing
 * here keeps state apart from one installed flag.
 */
#include "GUI/DrawingTools/DT_DrawingTools.h"

#include "GUI/DrawingTools/DT_BrushSelectionTool.h"
#include "GUI/DrawingTools/DT_BrushTool.h"
#include "GUI/DrawingTools/DT_CenterLineExtractor.h"
#include "GUI/DrawingTools/DT_CloseGapTool.h"
#include "GUI/DrawingTools/DT_ContourEditingTool.h"
#include "GUI/DrawingTools/DT_EdgeSoftener.h"
#include "GUI/DrawingTools/DT_PenTool.h"
#include "GUI/DrawingTools/DT_RectTool.h"
#include "GUI/DrawingTools/DT_StrokeTool.h"
#include "GUI/DrawingTools/DT_PaintTool.h"
#include "GUI/DrawingTools/DT_PaintUnpaintedTool.h"
#include "GUI/DrawingTools/DT_PolylineTool.h"
#include "GUI/DrawingTools/DT_PencilToBrush.h"
#include "GUI/DrawingTools/DT_TextBreaker.h"
#include "GUI/DrawingTools/DT_TextTool.h"
#include "GUI/ToolFramework/DT_SelectionCommandHooks.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"

namespace {
// Set by the installer and not cleared again in this code.
bool g_installed = false;
// A tool of the vector context only.
template <class Tool>
DT_DrawingToolManager::ToolCreator VectorTool()
{
    // The return type is spelled out because nullptr and Tool* differ, so it could not be deduced
    // from the two returns.
    return [](DT_ToolContext& context) -> CDrawTool* {
        // The cast is on the address, so a foreign context gives null; a cast of the reference
        // would throw instead.
        if (!dynamic_cast<DT_VectorToolContext*>(&context))
            return nullptr;
        // Nothing here keeps the pointer, so the tool belongs to whoever ran the creator.
        return new Tool(context);
    };
}

// One class serves two ids, and the type picks its mode. It is captured by value because the
// creator runs long after this parameter is gone.
DT_DrawingToolManager::ToolCreator Stroke(DT_StrokeTool::StrokeToolType type)
{
    return [type](DT_ToolContext& context) -> CDrawTool* {
        if (!dynamic_cast<DT_VectorToolContext*>(&context))
            return nullptr;
        return new DT_StrokeTool(type, context);
    };
}

DT_DrawingToolManager::ToolCreator BrushSelection(DT_BrushSelectionTool::BrushType type)
{
    // Captured by value for the same reason as in Stroke.
    return [type](DT_ToolContext& context) -> CDrawTool* {
        if (!dynamic_cast<DT_VectorToolContext*>(&context))
            return nullptr;
        return new DT_BrushSelectionTool(type, context);
    };
}
} // namespace

bool DT_DrawingToolsInstalled()
{
    return g_installed;
}

void DT_InstallDrawingTools()
{
    // Set first, so a query already answers true while the creators below are being registered.
    g_installed = true;
    // The id decides which class the user gets, and the names need not match: the brush id makes a
    // CFreehandTool and the pencil id a DT_PenTool.
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eBrushTool, VectorTool<CFreehandTool>());
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::ePencilTool, VectorTool<DT_PenTool>());
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eRectangleTool, VectorTool<DT_RectTool>());
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eEllipseTool, VectorTool<CEllipseTool>());
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eLineTool, VectorTool<CLineTool>());
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eStrokeTool, Stroke(DT_StrokeTool::eStroke));
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eCutterTool, Stroke(DT_StrokeTool::eCutter));
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eEraserTool, BrushSelection(DT_BrushSelectionTool::eEraser));
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eBrushSelectionTool,
                                              BrushSelection(DT_BrushSelectionTool::eSelection));

    // The paint tools.
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::ePaintTool, VectorTool<DT_PaintTool>());
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eUnpaintTool, VectorTool<DT_UnpaintTool>());
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::ePaintUnpaintedTool,
                                              VectorTool<DT_PaintUnpaintedTool>());
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eCloseGapTool, VectorTool<DT_CloseGapTool>());
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::ePolylineTool, VectorTool<DT_PolylineTool>());
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eContourEditorTool,
                                              VectorTool<DT_ContourEditingTool>());
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eTextTool, VectorTool<DT_TextTool>());

    // The manager's conversions of the selection.
    DT_SelectionCommandHooks& hooks = DT_SelectionCommandHooks::Installed();
    // Asks whether a conversion would do anything; the next hook performs it.
    hooks.pencilToBrushWouldWork = [](DT_ToolContext& context) { return DT_PencilToBrush::WouldPerformWork(context); };
    hooks.pencilToBrush = [](DT_ToolContext& context, CPenStyle const& pen) {
        DT_PencilToBrush::ConvertPencilToBrush(context, pen);
    };
    hooks.breakTextApart = [](DT_ToolContext& context) { DT_TextBreaker::BreakTextApart(context); };
    hooks.extractCenterLine = [](DT_ToolContext& context) { DT_CenterLineExtractor::ExtractCenterLine(context); };
    // The progress may be null, as SoftenEdges tests it before use. It also returns without a
    // change when steps or width is below 1.
    hooks.softenEdges = [](DT_ToolContext& context, int steps, int width, UT_Progress* progress) {
        DT_EdgeSoftener::SoftenEdges(context, steps, width, progress);
    };
}
