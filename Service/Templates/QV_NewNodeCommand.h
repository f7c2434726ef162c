#pragma once

// The library's undoable tree commands. Each finds its nodes by id through
// the project's media manager, changes the tree with the catalogue
// operations, tells the browser's views (when it has them) and returns its
// reverse. A created or deleted node lives, with its subtree and data, in
// the memory stream of the creation command; commands hold ids, never
// nodes, and one whose node or catalogue is gone changes nothing and
// returns no reverse.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/GUT_CommandContext.h"
#include "Service/Persistence/UT_StreamCommand.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

class DD_DragObject;
class QV_LeftTreeCtrlIntr;
class QV_Node;
class QV_RightListCtrlIntr;

class QV_Command : public UT_Command
{
public:
    QV_Command(const UT_Id& parent, QV_RightListCtrlIntr* list, QV_LeftTreeCtrlIntr* tree,
               const AS_DopeSheetId& scene);
    void RestoreContext() override { m_context.Restore(); }

protected:
    UT_Id m_parent;
    QV_RightListCtrlIntr* m_list;
    QV_LeftTreeCtrlIntr* m_tree;
    GUT_CommandContext m_context;
};

class QV_StreamCommand : public UT_StreamCommand
{
public:
    // The node, when given, goes into the stream with its subtree and data.
    QV_StreamCommand(const QV_Node* node, const UT_Id& parent, QV_RightListCtrlIntr* list, QV_LeftTreeCtrlIntr* tree,
                     const AS_DopeSheetId& scene);
    void RestoreContext() override { m_context.Restore(); }

protected:
    UT_Id m_parent;
    QV_RightListCtrlIntr* m_list;
    QV_LeftTreeCtrlIntr* m_tree;
    GUT_CommandContext m_context;
};

class QV_NewNodeCommand : public QV_StreamCommand
{
public:
    // The node is copied into the stream now; it stays the caller's. An
    // empty name keeps the node's own.
    QV_NewNodeCommand(const QV_Node* node, QV_RightListCtrlIntr* list, QV_LeftTreeCtrlIntr* tree, const UT_Id& parent,
                      const UT_String& name, const AS_DopeSheetId& scene);
    // The node the catalogue makes of the drag (CreateFileNode); a dragged
    // library item that is gone raises "can't paste" to the caller.
    QV_NewNodeCommand(DD_DragObject& object, QV_RightListCtrlIntr* list, QV_LeftTreeCtrlIntr* tree,
                      const UT_Id& parent, const UT_String& name, const AS_DopeSheetId& scene, QV_Node* source);

    // The reverse (a node deletion); null when the catalogue is gone, the
    // stream holds no node or a node of its id is in the library already.
    UT_Command* Execute() override;

private:
    UT_String m_name;
};

class QV_DeleteNodeCommand : public QV_Command
{
public:
    QV_DeleteNodeCommand(const QV_Node* node, QV_RightListCtrlIntr* list, QV_LeftTreeCtrlIntr* tree,
                         const AS_DopeSheetId& scene);

    // The reverse (the node made again from a stream of it).
    UT_Command* Execute() override;

private:
    UT_Id m_node;
};

class QV_MoveNodeCommand : public QV_Command
{
public:
    QV_MoveNodeCommand(const QV_Node* node, const UT_Id& target, QV_RightListCtrlIntr* list,
                       QV_LeftTreeCtrlIntr* tree, const AS_DopeSheetId& scene);

    // The reverse (the move back).
    UT_Command* Execute() override;

private:
    UT_Id m_node;
    UT_Id m_target;
};

class QV_RenameNodeCommand : public QV_Command
{
public:
    QV_RenameNodeCommand(const UT_Id& node, const UT_String& name, QV_RightListCtrlIntr* list,
                         QV_LeftTreeCtrlIntr* tree, const AS_DopeSheetId& scene);

    // The reverse (the name it had).
    UT_Command* Execute() override;

private:
    UT_String m_name;
    UT_Id m_node;
};
