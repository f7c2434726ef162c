/*
 * Passes requests from the document commands on to the drawing-tool manager, DT_Util and the
 * select tool's clipboard, keeping no state of its own. Calls that name no manager find it through
 * the application instance, which may be null; they then return null or do nothing.
 */
#include "GUI/ToolFramework/DT_DrawingToolsService.h"

#include "GUI/ToolFramework/CVNAppCommandInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_SelectToolClipboard.h"
#include "GUI/ToolFramework/DT_UndoListener.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include <QDebug>

#include <exception>
#include <memory>

DB_MemFile* DT_DrawingToolsService::StoreCurrentToolSelection(DT_DrawingToolManager& manager)
{
    return DT_Util::StoreCurrentToolSelection(manager);
}

void DT_DrawingToolsService::RestoreCurrentToolSelection(DT_DrawingToolManager& manager, DB_MemFile& stream)
{
    // Handles failures that derive from std::exception, so a command replaying its stream goes on;
    // anything else thrown reaches the caller. The message goes to the debug log alone, and the
    // caller gets no result to test.
    try {
        DT_Util::RestoreCurrentToolSelection(manager, stream);
    } catch (std::exception const& error) {
        // A stream from another drawing state: the tools keep what they had.
        qDebug("%s", error.what());
        stream.Reset();
    }
}

void DT_DrawingToolsService::ResetCurrentTool(DT_DrawingToolManager& manager)
{
    manager.ResetCurrentTool();
}

DT_DrawingToolManager* DT_DrawingToolsService::GetCurrentDrawingToolManager()
{
    CVNAppCommandInterface* application = CVNAppCommandInterface::_instance;
    return application ? application->GetDrawingToolManager() : nullptr;
}

void DT_DrawingToolsService::ResetCurrentDrawingTool()
{
    CVNAppCommandInterface* application = CVNAppCommandInterface::_instance;
    if (!application)
        return;
    // The cast gives null when there is no current tool manager or it is of another kind. The
    // reset is then skipped, but the editors are still refreshed.
    if (auto* manager = dynamic_cast<DT_DrawingToolManager*>(application->GetCurrentToolManager()))
        manager->ResetCurrentTool();
    application->RefreshAllEditors(nullptr);
}

bool DT_DrawingToolsService::CalculateFinalPastePos(CGraphicOps& ops, GR_Point2d const& reference,
                                                    UT_Rect const& view, bool step,
                                                    std::pair<GR_Vector2d, GR_Vector2d>& offsets, GR_Vector2d& out)
{
    return DT_SelectToolClipboard::CalculateFinalPastePos(ops, reference, view, step, offsets, out);
}

void DT_DrawingToolsService::ApplyOffsetToObjects(GR_Vector2d const& offset, std::vector<GR_StrokeData*>& strokes,
                                                  MovedColors& moved)
{
    DT_SelectToolClipboard::ApplyOffsetToObjects(offset, strokes, moved);
}
