#pragma once

// The library browser's item list: the leaves and sub-catalogues of one
// catalogue, one row each, rebuilt from the library whenever it may have
// changed. Items name their nodes by id and find them again through the
// project's media manager, so a library that went (a project closed) leaves
// an empty list, never a dangling row.

#include "GUI/Widgets/UI_MultipleListView.h"
#include "Service/Templates/QV_ItemCol.h"
#include "Service/Templates/QV_RightListCtrlIntr.h"

#include <map>
#include <memory>
#include <vector>

class QV_CatalogNode;
class QV_Node;

class QV_RightListCtrlItem : public UI_MultipleListViewItem
{
public:
    QV_RightListCtrlItem(UI_MultipleListView* view, const QV_Node& node);
    ~QV_RightListCtrlItem() override;
    const UT_Id& GetNodeId() const { return m_id; }

private:
    UT_Id m_id;
};

class QV_RightListCtrl : public UI_MultipleListView, public QV_RightListCtrlIntr
{
    Q_OBJECT

public:
    QV_RightListCtrl(QWidget* parent, const char* name);
    ~QV_RightListCtrl() override;

    QV_ItemCol& GetItemCol() { return m_items; }
    // Shows the content of the element's catalogue.
    void Update(QV_ItemId id);
    // Shows the project's library and keeps following it.
    void FollowProject(QV_CatalogNode* root);
    bool FollowsProject() const { return m_followsProject; }
    void ClearShown();
    // The rows again from the library.
    void Rebuild();
    // The catalogue shown, or null when it is gone.
    QV_CatalogNode* GetShownCatalog() const;
    QV_Node* GetNodeSelected() const;
    // The rows in the catalogue's order; null past the last.
    QV_RightListCtrlItem* GetRow(std::size_t index) const
    {
        return index < m_rows.size() ? m_rows[index].get() : nullptr;
    }

    void SetContextMenuEnabled(bool enabled) { m_contextMenu = enabled; }
    bool IsContextMenuEnabled() const { return m_contextMenu; }

    void RefreshForRemove(const UT_Id& parent, const UT_Id& node, QV_Node* removed) override;
    void RefreshForAdd(const UT_Id& parent, QV_Node* node) override;
    void RefreshForRename(const UT_Id& parent, const UT_Id& node) override;
    void triggerUpdate() override { UI_MultipleListView::triggerUpdate(); }

    // A library item dragged out: the node's file descriptor and its id,
    // which the receivers look up in the project.
    void startDrag(Qt::DropActions actions) override;

private:
    void Show(QV_ItemId id);
    bool IsShown(const UT_Id& catalog) const;

    QV_ItemCol m_items;
    QV_ItemId m_shown = 0;
    bool m_followsProject = true;
    bool m_contextMenu = true;
    std::vector<std::unique_ptr<QV_RightListCtrlItem>> m_rows;
};
