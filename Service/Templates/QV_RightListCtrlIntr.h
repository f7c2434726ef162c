#pragma once

// The item list of a library browser as the library commands see it. Each
// call acts only when the parent catalogue is the one the list shows.

#include "Service/UtilitiesSrv/UT_Id.h"

class QV_Node;

class QV_RightListCtrlIntr
{
public:
    virtual ~QV_RightListCtrlIntr() = default;
    // The node is about to leave its catalogue.
    virtual void RefreshForRemove(const UT_Id& parentId, const UT_Id& nodeId, QV_Node* node) = 0;
    virtual void RefreshForAdd(const UT_Id& parentId, QV_Node* node) = 0;
    virtual void RefreshForRename(const UT_Id& parentId, const UT_Id& nodeId) = 0;
    virtual void triggerUpdate() = 0;
};
