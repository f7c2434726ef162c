#pragma once

// DT_DrawingToolManager: the tool manager of the drawing view. So far it
// knows its current tool's id.

#include "GUI/ToolFramework/DT_ToolManager.h"

class DT_DrawingToolManager : public DT_ToolManager
{
    Q_OBJECT

public:
    DT_DrawingToolManager();

    int GetDrawingToolID() const { return m_toolId; }
    int GetCurrentToolIdentifier() const override { return GetDrawingToolID(); }
    // Makes the tool current, makes this manager current and tells the
    // listeners of ToolSelected().
    void SelectTool(int toolId);

private:
    int m_toolId = 0;
};
