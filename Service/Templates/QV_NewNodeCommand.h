#pragma once

// The library's undoable node creation: a template node kept as its bytes,
// added to its catalogue when executed (under the name given, the same id
// each time) and deleted again by the reverse, which keeps the bytes for the
// next redo.

#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/UtilitiesSrv/UT_Command.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class QV_Node;

class QV_NewNodeCommand : public UT_Command
{
public:
    // The node's bytes are copied now; the node itself stays the caller's.
    // An empty name keeps the node's own.
    QV_NewNodeCommand(const QV_Node* node, const UT_Id& parent, const UT_String& name, const AS_DopeSheetId& scene);
    QV_NewNodeCommand(std::vector<unsigned char> bytes, const UT_Id& id, const UT_Id& parent, const UT_String& name,
                      const AS_DopeSheetId& scene);

    // The reverse (a node deletion); null when the catalogue is not in the
    // library any more or the node was no template.
    UT_Command* Execute() override;

private:
    std::vector<unsigned char> m_bytes;
    UT_Id m_id;
    UT_Id m_parent;
    UT_String m_name;
    AS_DopeSheetId m_scene;
};

class QV_DeleteNodeCommand : public UT_Command
{
public:
    QV_DeleteNodeCommand(const UT_Id& node, const UT_Id& parent, const AS_DopeSheetId& scene);

    // The reverse (the node made again); null when the node has gone.
    UT_Command* Execute() override;

private:
    UT_Id m_node;
    UT_Id m_parent;
    AS_DopeSheetId m_scene;
};
