#pragma once

// DC_DrawingToolsInterface: what the document commands ask of the drawing
// tools, which live above them: keep the current tool's selection across a
// change of the drawing and reset the current tool. The tool framework
// installs it at start-up; without it the commands leave the tools alone.

#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <map>
#include <utility>
#include <vector>

class CGraphicOps;
class DB_MemFile;
class DT_DrawingToolManager;
class GR_Color;
class GR_Point2d;
class GR_StrokeData;
class GR_Vector2d;
struct UT_Rect;

class DC_DrawingToolsInterface
{
public:
    virtual ~DC_DrawingToolsInterface();

    // A moved copy for each placed colour, by the colour it replaces; the
    // original is kept alive beside it.
    using MovedColors = std::map<GR_Color const*, std::pair<UT_SharedPtr<GR_Color>, UT_SharedPtr<GR_Color>>>;

    // A new stream holding the manager's tool selection, at its start; the
    // caller owns it. Null when there is nothing to keep.
    virtual DB_MemFile* StoreCurrentToolSelection(DT_DrawingToolManager& manager) = 0;
    // Reads the stream back and moves it to its start again.
    virtual void RestoreCurrentToolSelection(DT_DrawingToolManager& manager, DB_MemFile& stream) = 0;
    virtual void ResetCurrentTool(DT_DrawingToolManager& manager) = 0;
    // The application's drawing-tool manager, whose selection an undone
    // drawing change puts back; null when there is none.
    virtual DT_DrawingToolManager* GetCurrentDrawingToolManager() { return nullptr; }
    // After a drop changed the drawing under the tools: the application's
    // current drawing tool starts over and every editor redraws.
    virtual void ResetCurrentDrawingTool() {}

    // Where pasted drawing objects land, as the drawing clipboard places
    // them: the offsets (column, step) of the drawing are updated; true
    // when the objects were centred and the offsets stayed.
    virtual bool CalculateFinalPastePos(CGraphicOps& ops, GR_Point2d const& reference, UT_Rect const& view,
                                        bool step, std::pair<GR_Vector2d, GR_Vector2d>& offsets,
                                        GR_Vector2d& out) = 0;
    // Shifts pasted strokes and their placed colours; moved keeps shared
    // colours shared.
    virtual void ApplyOffsetToObjects(GR_Vector2d const& offset, std::vector<GR_StrokeData*>& strokes,
                                      MovedColors& moved) = 0;

    // Not owned; null removes it.
    static void Install(DC_DrawingToolsInterface* tools);
    static DC_DrawingToolsInterface* Get();
};
