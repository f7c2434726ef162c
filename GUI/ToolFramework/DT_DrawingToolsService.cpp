#include "GUI/ToolFramework/DT_DrawingToolsService.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"

#include <QDebug>

#include <exception>
#include <memory>

DB_MemFile* DT_DrawingToolsService::StoreCurrentToolSelection(DT_DrawingToolManager& manager)
{
    if (!manager.GetDrawingTool() || !manager.IsCurrentToolManager())
        return nullptr;
    auto stream = std::make_unique<DB_MemFile>();
    {
        CPersistentStore store(stream.get(), true);
        manager.StoreSelection(store);
    }
    stream->Reset();
    return stream.release();
}

void DT_DrawingToolsService::RestoreCurrentToolSelection(DT_DrawingToolManager& manager, DB_MemFile& stream)
{
    if (!manager.GetDrawingTool() || !manager.IsCurrentToolManager())
        return;
    try {
        CPersistentStore store(&stream, true);
        manager.RestoreSelection(store);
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
