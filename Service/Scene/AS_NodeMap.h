#pragma once

// AS_NodeMap: the library nodes a project's media objects may stand for,
// by node id. Nodes are not owned.

#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <map>

class QV_Node;

class AS_NodeMap
{
public:
    // Keyed by the node's id; an existing entry is kept and false returned.
    bool Insert(QV_Node* node);
    QV_Node* Find(const UT_Id& id) const;
    // The removed node, or null.
    QV_Node* Remove(const UT_Id& id);
    // The node of a library path of old stores: the first whose full display
    // name is "Local/" or "Global/" followed by path, else what the library
    // recovers. A path that is absolute or climbs ("." or ".." parts) finds
    // no node.
    QV_Node* CompatibilityFind(const UT_String& path, bool local) const;

    std::size_t size() const { return m_nodes.size(); }

private:
    std::map<UT_Id, QV_Node*> m_nodes;
};
