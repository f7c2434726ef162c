#pragma once

// DT_DrawingToolsService: the drawing tools as the document commands see
// them. The tool selection travels in the stream the drawing undo commands
// keep (DT_VectorDrawingCommand); a stream that no longer matches the
// drawing leaves the tools as they are.

#include "Service/Commands/DC_DrawingToolsInterface.h"

class DT_DrawingToolsService : public DC_DrawingToolsInterface
{
public:
    DB_MemFile* StoreCurrentToolSelection(DT_DrawingToolManager& manager) override;
    void RestoreCurrentToolSelection(DT_DrawingToolManager& manager, DB_MemFile& stream) override;
    void ResetCurrentTool(DT_DrawingToolManager& manager) override;
    DT_DrawingToolManager* GetCurrentDrawingToolManager() override;
    void ResetCurrentDrawingTool() override;
    bool CalculateFinalPastePos(CGraphicOps& ops, GR_Point2d const& reference, UT_Rect const& view, bool step,
                                std::pair<GR_Vector2d, GR_Vector2d>& offsets, GR_Vector2d& out) override;
    void ApplyOffsetToObjects(GR_Vector2d const& offset, std::vector<GR_StrokeData*>& strokes,
                              MovedColors& moved) override;
};
