#pragma once

// DT_SwapTextLayerCommand: the undoable change of one text object of a
// vector drawing. It keeps a stored copy of a text node with where it
// lives (the cell drawing by level and drawing id, the page element and its
// layer for a page, the node's path) and, executed, removes the node,
// puts the stored one back in a removed node's place, swaps the stored
// node for the present one or moves a node to another place in the
// stacking order, returning the command that reverses it. It
// carries the tools' selection of its moment, given back when it runs.

#include "GUI/ToolFramework/DT_UndoListener.h"
#include "Service/Persistence/UT_StreamCommand.h"
#include "Service/UtilitiesSrv/UT_Node.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <cstdint>

class DB_MemFile;
class GR_TextNode;
class GR_VectorDrawingObj;

class DT_SwapTextLayerCommand : public UT_StreamCommand
{
public:
    enum Type : std::int32_t { eRemove = 0, eInsert = 1, eSwap = 2, eSwapTransform = 3, eReorder = 4 };

    // Made after the change for undo, or before it to run at once. Takes
    // the tool selection (null allowed); a page layer of -1 names the
    // current element's current layer.
    DT_SwapTextLayerCommand(GR_TextNode& node, UT_NodePosition position, GR_VectorDrawingObj const& drawing,
                            Type type, DB_MemFile* toolSelection, UT_NodePosition secondPosition, int pageLayerId);
    ~DT_SwapTextLayerCommand() override;
    DT_SwapTextLayerCommand(DT_SwapTextLayerCommand const&) = delete;
    DT_SwapTextLayerCommand& operator=(DT_SwapTextLayerCommand const&) = delete;

    // The reverse, or null when the node to work on is missing or the kind
    // is not one this command runs. Throws a text when the drawing is gone.
    UT_Command* Execute() override;

    Type GetType() const { return m_type; }
    UT_NodePosition const& GetPosition() const { return m_where.event.m_first; }
    UT_NodePosition const& GetSecondPosition() const { return m_secondPosition; }
    AS_DrawingKey const& GetDrawingKey() const { return m_where.key; }
    int GetPageLayerId() const { return m_where.subLayerId; }
    bool HasToolSelection() const { return m_toolSelection != nullptr; }

private:
    // Where the node lives, as the vector drawing command finds it again,
    // with the stored node (none for a removal).
    DT_VectorDrawingCommand::Info m_where;
    UT_NodePosition m_secondPosition;
    Type m_type;
    DB_MemFile* m_toolSelection = nullptr;
};
