#pragma once

// The left pane of a library browser (the library tree or the catalogue
// selector) as the browser frame and the library commands see it. The
// pane lives in the browser's widgets; the commands tell it what changed.

#include "Service/Templates/QV_ItemCol.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/UtilitiesSrv/UT_Id.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <list>

class CAnimationSetObj;
class QV_Node;
class QV_RightListCtrl;

// One entry of a left pane.
class QV_LeftTreeCtrlItemIntr
{
public:
    virtual ~QV_LeftTreeCtrlItemIntr() = default;
    // The entry just before this one under the same parent; null for the
    // first.
    virtual QV_LeftTreeCtrlItemIntr* PreviousSibling() const { return nullptr; }
};

class QV_LeftTreeCtrlIntr
{
public:
    virtual ~QV_LeftTreeCtrlIntr() = default;

    // The list this pane drives; set once by the browser.
    virtual void SetRightPane(QV_RightListCtrl* list) = 0;
    // The open project, or null.
    virtual void ConnectToAnimationSet(CAnimationSetObj* set) = 0;
    virtual void CrtlSyncToSpecificRootNodes(const std::list<UT_String>& libraries) = 0;
    // All template libraries, or the hidden ones; the first entry selected.
    virtual void CrtlSyncToRootNodes(bool hidden) = 0;
    virtual void CrtlSyncToSoundTemplatesRootNodes() = 0;
    virtual void CreateCatalog(const QV_TemplateMgr::CatalogRootType& type) = 0;
    // A catalogue is being deleted / was added / was renamed; true when the
    // pane must be updated (for the rename: when the pane shows it).
    virtual bool RemoveQVItem(QV_Node* node, const UT_Id& nodeId) = 0;
    virtual bool InsertQVItem(QV_Node* node, const UT_Id& parentId) = 0;
    virtual bool SetParentNameAndSort(QV_Node* node, const UT_Id& nodeId) = 0;
    // Opens the program's default template library when it is not loaded
    // and shows it.
    virtual void OpenTemplateLibrary() = 0;
    virtual QV_ItemId GetSelectedItemId() const = 0;
    virtual bool CopyToClipboard(const QV_ItemElem& /*element*/) { return false; }
    virtual void Paste() {}
    virtual void RefreshForRemove(const UT_Id& /*parentId*/, const UT_Id& /*nodeId*/) {}
    virtual void RefreshForAdd(const UT_Id& /*parentId*/, QV_Node* /*node*/) {}
    virtual void ReloadRoot() = 0;
    virtual void triggerUpdate() {}
};
