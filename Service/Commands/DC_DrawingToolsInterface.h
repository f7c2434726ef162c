#pragma once

// DC_DrawingToolsInterface: what the document commands ask of the drawing
// tools, which live above them: keep the current tool's selection across a
// change of the drawing and reset the current tool. The tool framework
// installs it at start-up; without it the commands leave the tools alone.

class DB_MemFile;
class DT_DrawingToolManager;

class DC_DrawingToolsInterface
{
public:
    virtual ~DC_DrawingToolsInterface();

    // A new stream holding the manager's tool selection, at its start; the
    // caller owns it. Null when there is nothing to keep.
    virtual DB_MemFile* StoreCurrentToolSelection(DT_DrawingToolManager& manager) = 0;
    // Reads the stream back and moves it to its start again.
    virtual void RestoreCurrentToolSelection(DT_DrawingToolManager& manager, DB_MemFile& stream) = 0;
    virtual void ResetCurrentTool(DT_DrawingToolManager& manager) = 0;

    // Not owned; null removes it.
    static void Install(DC_DrawingToolsInterface* tools);
    static DC_DrawingToolsInterface* Get();
};
