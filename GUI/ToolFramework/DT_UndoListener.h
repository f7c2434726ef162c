#pragma once

// The drawing-tool manager's undo bracket: DT_UndoListener records the
// events of a drawing access into a DT_VectorDrawingCommand (Service/
// Commands) and files it under its label when it goes. The tool selection
// travels with the command through the two functions below, which the
// drawing-tools service hands to the document commands.

#include "Service/Commands/DT_VectorDrawingCommand.h"

class DT_DrawingToolManager;

class DT_UndoListener : public GR_DrawingAccess::GR_Listener
{
public:
    // Stores the current tool selection now.
    DT_UndoListener(UT_String const& label, DT_DrawingToolManager& manager, UT_UndoRedoManager& undo);
    // Takes the selection (null allowed).
    DT_UndoListener(UT_String const& label, DT_DrawingToolManager& manager, UT_UndoRedoManager& undo,
                    DB_MemFile* selection);
    ~DT_UndoListener() override;
    DT_UndoListener(DT_UndoListener const&) = delete;
    DT_UndoListener& operator=(DT_UndoListener const&) = delete;

    void Notify(GR_VectorDrawingObj const& drawing, UT_Node const& node, Event const& event) override;

private:
    UT_String m_label;
    DT_VectorDrawingCommand* m_command = nullptr;
    DB_MemFile* m_selection = nullptr;
    DT_DrawingToolManager& m_manager;
    UT_UndoRedoManager& m_undo;
};

namespace DT_Util {

// The manager's selection in a new rewound memory file, or null unless it
// has a current tool and is the current tool manager.
DB_MemFile* StoreCurrentToolSelection(DT_DrawingToolManager& manager);
void RestoreCurrentToolSelection(DT_DrawingToolManager& manager, DB_MemFile& selection);

} // namespace DT_Util
