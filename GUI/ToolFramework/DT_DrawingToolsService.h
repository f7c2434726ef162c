#pragma once

// DT_DrawingToolsService: the drawing tools as the document commands see
// them. It keeps the manager's shared selection, whether a tool was current
// and which one, and that tool's own selection, in one stream, and gives
// the tool its selection back only when it is still the current tool.

#include "Service/Commands/DC_DrawingToolsInterface.h"

class DT_DrawingToolsService : public DC_DrawingToolsInterface
{
public:
    DB_MemFile* StoreCurrentToolSelection(DT_DrawingToolManager& manager) override;
    void RestoreCurrentToolSelection(DT_DrawingToolManager& manager, DB_MemFile& stream) override;
    void ResetCurrentTool(DT_DrawingToolManager& manager) override;
    bool CalculateFinalPastePos(CGraphicOps& ops, GR_Point2d const& reference, UT_Rect const& view, bool step,
                                std::pair<GR_Vector2d, GR_Vector2d>& offsets, GR_Vector2d& out) override;
    void ApplyOffsetToObjects(GR_Vector2d const& offset, std::vector<GR_StrokeData*>& strokes,
                              MovedColors& moved) override;
};
