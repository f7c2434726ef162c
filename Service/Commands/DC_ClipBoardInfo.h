#pragma once

// Copying, cutting and pasting exposure-sheet cells through the system
// clipboard, under one private format: a drag object (the cells with their
// drawings) behind the drop options it was copied with.

#include "Service/Commands/DC_Command.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/UtilitiesSrv/UT_String.h"

class DB_MemFile;
class DD_DragObject;

class DC_ClipBoardInfo
{
public:
    static UT_String GetClipboardFormat();
    static bool IsClipboardDataAvailable();
    static bool SetClipboardData(DB_MemFile& memory);
    // False when the clipboard holds nothing of the format.
    static bool GetClipboardData(DB_MemFile& memory);
    static bool SetDragObjectToClipboard(const DD_DragObject& object, const DD_DropMode& mode);
    // A new drag object the caller owns; null without data of the format or
    // with damaged data.
    static DD_DragObject* GetDragObjectFromClipboard(DD_DropMode& mode, bool keepFlags);

    // Into the levels at the columns from the frame, filed on the undo list
    // as "Paste" (inside an open undo mark when there is one). A target that
    // does not take the cells is told "Paste not allowed here." (E1173).
    static bool PasteFromClipboard(CAnimationSetObj* set, CDopeSheetObj* scene, AS_SPCompositionOrder* order,
                                   const AS_COVisIdxCol& levels, int frame, const DD_DropMode& mode, bool keepFlags);
    // At the iterator's top-left cell (E1172 when refused); levels and frames
    // of the pasted block come back in the counts.
    static bool PasteFromClipboard(CAnimationSetObj* set, AS_CellIterator& at, const DD_DropMode& mode,
                                   bool keepFlags, unsigned int& count1, unsigned int& count2);
};

// Puts the cells of the selection on the clipboard. It changes no document:
// callers execute it directly, never through the undo manager.
class DC_CopyCommand : public DC_Command
{
public:
    DC_CopyCommand(CAnimationSetObj* set, bool notify, const AS_CellIterator& it, const DD_DropMode& mode,
                   const AS_DopeSheetId& scene);

    // Null: nothing to undo.
    UT_Command* Execute() override;
    void RestoreContext() override;

protected:
    AS_CellIterator m_it;
    DD_DropMode m_mode = DD_DropMode::DrawingTimingOnly();
};

// Copies the cells, then removes them (with a second mode value of 0, the
// current cell and its drawing).
class DC_CutCommand : public DC_CopyCommand
{
public:
    using DC_CopyCommand::DC_CopyCommand;

    UT_Command* Execute() override;
    int GetSize() override { return 148; }
};
