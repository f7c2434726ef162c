#pragma once

// The two views of the library browser as the library's commands see them:
// the catalogue tree and the item list of the catalogue shown. The commands
// tell them what changed; the views live in the browser (GUI/Templates).

#include "Service/UtilitiesSrv/UT_Id.h"

class QV_Node;

class QV_LeftTreeCtrlIntr
{
public:
    virtual ~QV_LeftTreeCtrlIntr() = default;
    // Removes the item of the catalogue of that id with its children; true
    // when it was found.
    virtual bool RemoveTBItem(QV_Node* node, const UT_Id& id) = 0;
    // Inserts an item for the catalogue under the item of the parent id;
    // true when that parent item was found.
    virtual bool InsertTBItem(QV_Node* node, const UT_Id& parent) = 0;
    // Updates the text of the item of that id and sorts its siblings.
    virtual void SetParentNameAndSort(QV_Node* node, const UT_Id& id) = 0;
    virtual void RefreshForRemove(const UT_Id& /*parent*/, const UT_Id& /*node*/) {}
    virtual void RefreshForAdd(const UT_Id& parent, QV_Node* node) = 0;
    virtual void triggerUpdate() = 0;
};

class QV_RightListCtrlIntr
{
public:
    virtual ~QV_RightListCtrlIntr() = default;
    // Each acts only when the parent catalogue is the one shown.
    virtual void RefreshForRemove(const UT_Id& parent, const UT_Id& node, QV_Node* removed) = 0;
    virtual void RefreshForAdd(const UT_Id& parent, QV_Node* node) = 0;
    virtual void RefreshForRename(const UT_Id& parent, const UT_Id& node) = 0;
    virtual void triggerUpdate() = 0;
};
