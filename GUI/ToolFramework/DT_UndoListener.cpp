#include "GUI/ToolFramework/DT_UndoListener.h"

#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"

#include <memory>

namespace {

AS_DopeSheetId CurrentScene()
{
    CDopeSheetObj* scene = AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet();
    return scene ? scene->GetId() : AS_NoDopeSheetId;
}

} // namespace

DT_UndoListener::DT_UndoListener(UT_String const& label, DT_DrawingToolManager& manager, UT_UndoRedoManager& undo)
    : DT_UndoListener(label, manager, undo, DT_Util::StoreCurrentToolSelection(manager))
{}

DT_UndoListener::DT_UndoListener(UT_String const& label, DT_DrawingToolManager& manager, UT_UndoRedoManager& undo,
                                 DB_MemFile* selection)
    : m_label(label)
    , m_selection(selection)
    , m_manager(manager)
    , m_undo(undo)
{}

DT_UndoListener::~DT_UndoListener()
{
    if (m_command) {
        if (m_command->IsEmpty())
            delete m_command;
        else
            m_undo.AddUndo(m_command, m_label);
    }
    delete m_selection;
}

void DT_UndoListener::Notify(GR_VectorDrawingObj const& drawing, UT_Node const& node, Event const& event)
{
    if (!m_command) {
        m_command = new DT_VectorDrawingCommand(m_selection, CurrentScene(), true);
        m_selection = nullptr;
    }
    m_command->AddEvent(drawing, node, event, DT_Util::CurrentSubLayerId());
}

DB_MemFile* DT_Util::StoreCurrentToolSelection(DT_DrawingToolManager& manager)
{
    if (!manager.GetDrawingTool() || !manager.IsCurrentToolManager())
        return nullptr;
    auto file = std::make_unique<DB_MemFile>();
    {
        CPersistentStore store(file.get(), true);
        manager.StoreSelection(store);
    }
    file->Reset();
    return file.release();
}

void DT_Util::RestoreCurrentToolSelection(DT_DrawingToolManager& manager, DB_MemFile& selection)
{
    if (!manager.GetDrawingTool() || !manager.IsCurrentToolManager())
        return;
    {
        CPersistentStore store(&selection, true);
        manager.RestoreSelection(store);
    }
    selection.Reset();
}
