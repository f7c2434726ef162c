#pragma once

// DT_VectorDrawingCommand: the undo of one edit of vector drawings. It keeps
// the node events a drawing access announced, each with the state the node
// had before it where the way back needs one, and never copies a whole
// drawing. Executing replays the inverse events from the last to the first
// and builds on the way the command that redoes them.
//
// DT_Util::UndoListener records such a command for a caller that files it
// itself (the tools, the vectoriser); DT_Util::StoreCommand and LoadCommand
// keep commands inside a tool's stored selection. DT_DrawingPivotCommand
// undoes a pivot change. The tool selection is kept and put back through
// DC_DrawingToolsInterface, which the tool framework installs; without it
// the tools are left alone.

#include "Service/Geometry/Access/GR_DrawingAccess.h"
#include "Service/Geometry/GR_Point2d.h"
#include "Service/Persistence/AS_DrawingKey.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Scene/AS_LevelsSelection.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <list>

class AS_DopeSheetDrawingObj;
class CPersistentStore;
class GR_PageElementObj;
class GR_PageObj;
class UT_UndoRedoManager;

class DT_VectorDrawingCommand : public UT_Command
{
public:
    using Event = GR_DrawingAccess::GR_Listener::Event;

    // One recorded event with where it happened.
    struct Info
    {
        Info();
        Info(AS_DrawingKey const& key, Event const& event, UT_SharedPtr<DB_MemFile> const& snapshot, int subLayerId);

        AS_DrawingKey key;
        Event event;
        UT_SharedPtr<DB_MemFile> snapshot;
        AS_LevelsSelection cellSelection;
        CSelection currentCell;
        int subLayerId = -1;
    };

    // The current scene, no selection, no selection restore.
    DT_VectorDrawingCommand();
    // Takes the memory file (null allowed).
    DT_VectorDrawingCommand(DB_MemFile* selection, AS_DopeSheetId const& scene, bool restoreSelection);
    ~DT_VectorDrawingCommand() override;
    DT_VectorDrawingCommand(DT_VectorDrawingCommand const&) = delete;
    DT_VectorDrawingCommand& operator=(DT_VectorDrawingCommand const&) = delete;

    // Called before a change or erasure, after a creation or move. Folds
    // the event into the earlier ones of the same node.
    void AddEvent(GR_VectorDrawingObj const& drawing, UT_Node const& node, Event const& event, int subLayerId);

    // The reverse command, or null without events. Runs whole or not at
    // all: throws UT_CommandError, having changed nothing, when a recorded
    // drawing is gone or a stored layer cannot be read.
    UT_Command* Execute() override;
    // 100 per event plus its snapshot's bytes.
    int GetSize() override;
    void RestoreContext() override;

    void Load(CPersistentStore& store);
    void Store(CPersistentStore& store) const;

    std::list<Info> const& GetEvents() const { return m_events; }
    bool IsEmpty() const { return m_events.empty(); }
    bool RestoresSelection() const { return m_restoreSelection; }
    DB_MemFile* GetStoredSelection() const { return m_selection; }
    AS_DopeSheetId const& GetSceneId() const { return m_context.GetSceneId(); }

    // The key of a drawing in the global iterator's scene, or the invalid one.
    AS_DrawingKey GetDrawingId(GR_VectorDrawingObj const& drawing) const;

private:
    // Text objects find their drawing again the same way.
    friend class DT_SwapTextLayerCommand;
    using InfoList = std::list<Info>;

    // Where a record's drawing is now; throws UT_CommandError, changing
    // nothing, when it is gone. The drawing is null for a cell that has no
    // drawing object yet.
    struct Found
    {
        AS_DopeSheetDrawingObj* cell = nullptr;
        GR_PageObj* page = nullptr;
        GR_PageElementObj* element = nullptr;
        GR_VectorDrawingObj* drawing = nullptr;
    };
    Found FindDrawing(Info const& info) const;
    // The record's drawing, made in a cell that had none; with restoreCell
    // the cell, selection and panel of the record become current.
    GR_VectorDrawingObj* GetDrawingWithInfo(Info const& info, bool restoreCell) const;
    void ReplayEvent(Info const& info, GR_VectorDrawingObj& drawing, DT_VectorDrawingCommand& reverse) const;
    InfoList::iterator GetPreviousEvent(AS_DrawingKey const& key, UT_NodePosition const& position);
    void EraseEvent(InfoList::iterator record);
    void Append(AS_DrawingKey const& key, Event const& event, UT_SharedPtr<DB_MemFile> const& snapshot,
                int subLayerId);
    UT_Node* LoadNode(DB_MemFile* file, GR_VectorDrawingObj& drawing) const;
    DB_MemFile* StoreNode(UT_Node const& node, GR_VectorDrawingObj const& drawing) const;

    bool m_restoreSelection = false;
    InfoList m_events;
    DB_MemFile* m_selection = nullptr;
    GUT_CommandContext m_context;
};

class DT_DrawingPivotCommand : public UT_Command
{
public:
    DT_DrawingPivotCommand(AS_DopeSheetId const& scene, AS_DrawingKey const& key, bool hasPivot,
                           GR_Point2d const& pivot);
    // Throws "DT_DrawingPivotCommand: Invalid drawing target".
    UT_Command* Execute() override;
    int GetSize() override { return 28; }
    void RestoreContext() override { m_context.Restore(); }
    static UT_String GetLabel();

private:
    GUT_CommandContext m_context;
    AS_DrawingKey m_key;
    bool m_hasPivot;
    GR_Point2d m_pivot;
};

namespace DT_Util {

// Records the events of a drawing access into a command the caller takes.
class UndoListener : public GR_DrawingAccess::GR_Listener
{
public:
    UndoListener();
    UndoListener(DB_MemFile* selection, AS_DopeSheetId const& scene, bool restoreSelection);
    ~UndoListener() override;
    UndoListener(UndoListener const&) = delete;
    UndoListener& operator=(UndoListener const&) = delete;

    void Notify(GR_VectorDrawingObj const& drawing, UT_Node const& node, Event const& event) override;
    // The command (or null); the listener forgets it.
    DT_VectorDrawingCommand* Retrieve();

private:
    DT_VectorDrawingCommand* m_command = nullptr;
    bool m_hasContext = false;
    DB_MemFile* m_selection = nullptr;
    AS_DopeSheetId m_scene = AS_NoDopeSheetId;
    bool m_restoreSelection = false;
};

// Null, a vector drawing command or a complex command of them, tag first.
void StoreCommand(CPersistentStore& store, UT_Command const* command);
UT_Command* LoadCommand(CPersistentStore& store);

// The id of the current panel's current sub-layer, 0 without a panel.
int CurrentSubLayerId();

} // namespace DT_Util
