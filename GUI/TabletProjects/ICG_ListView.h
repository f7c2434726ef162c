#pragma once

// The dashboard's list view helpers: ending an item's name editor from
// outside the view.

class QListView;
class QModelIndex;

class ICG_ListView
{
public:
    // Hands the text of the open name editor of `index` to the model, then
    // closes the editor. Nothing happens when none is open.
    static void CommitAndClosePersistentEditor(QListView* view, const QModelIndex& index);
};
