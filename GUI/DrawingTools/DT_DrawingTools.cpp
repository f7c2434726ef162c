#include "GUI/DrawingTools/DT_DrawingTools.h"

#include "GUI/DrawingTools/DT_BrushTool.h"
#include "GUI/DrawingTools/DT_PaintTool.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_VectorToolContext.h"

namespace {
bool g_installed = false;
// A tool of the vector context only.
template <class Tool>
DT_DrawingToolManager::ToolCreator VectorTool()
{
    return [](DT_ToolContext& context) -> CDrawTool* {
        if (!dynamic_cast<DT_VectorToolContext*>(&context))
            return nullptr;
        return new Tool(context);
    };
}
} // namespace

bool DT_DrawingToolsInstalled()
{
    return g_installed;
}

void DT_InstallDrawingTools()
{
    g_installed = true;
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eBrushTool, VectorTool<CFreehandTool>());

    // The paint tools.
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::ePaintTool, VectorTool<DT_PaintTool>());
    DT_DrawingToolManager::InstallToolCreator(DT_DrawingToolManager::eUnpaintTool, VectorTool<DT_UnpaintTool>());
}
