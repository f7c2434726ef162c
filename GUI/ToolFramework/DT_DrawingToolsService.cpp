#include "GUI/ToolFramework/DT_DrawingToolsService.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_SelectToolClipboard.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include <QDebug>

#include <exception>
#include <memory>

DB_MemFile* DT_DrawingToolsService::StoreCurrentToolSelection(DT_DrawingToolManager& manager)
{
    CDrawTool* tool = manager.GetDrawingTool();
    if (!tool || !manager.IsCurrentToolManager())
        return nullptr;
    auto* context = dynamic_cast<DT_VectorToolContext*>(manager.GetCurrentContext());
    auto stream = std::make_unique<DB_MemFile>();
    {
        CPersistentStore store(stream.get(), true);
        const bool stored = context && context->GetSelection().Store(*context, store);
        store << stored;
        store << true << std::int32_t(manager.GetDrawingToolID());
        tool->StoreSelection(store);
    }
    stream->Reset();
    return stream.release();
}

void DT_DrawingToolsService::RestoreCurrentToolSelection(DT_DrawingToolManager& manager, DB_MemFile& stream)
{
    CDrawTool* tool = manager.GetDrawingTool();
    if (!tool || !manager.IsCurrentToolManager())
        return;
    auto* context = dynamic_cast<DT_VectorToolContext*>(manager.GetCurrentContext());
    try {
        CPersistentStore store(&stream, true);
        // Without a drawing to match nothing further of the stream applies.
        const bool restored = context && context->GetSelection().Restore(*context, store);
        bool stored = false;
        bool hadTool = false;
        std::int32_t id = 0;
        if (restored)
            store >> stored >> hadTool >> id;
        if (restored && hadTool && id == manager.GetDrawingToolID())
            tool->RestoreSelection(store);
    } catch (std::exception const& error) {
        // A stream from another drawing state: the tools keep what they had.
        qDebug("%s", error.what());
    }
    stream.Reset();
}

void DT_DrawingToolsService::ResetCurrentTool(DT_DrawingToolManager& manager)
{
    manager.ResetCurrentTool();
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
