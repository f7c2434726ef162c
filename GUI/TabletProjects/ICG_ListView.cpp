/*
 * Ends a name edit through the delegate's own signals, so that the view stores the text and drops
 * the editor as after a normal edit.
 */
#include "GUI/TabletProjects/ICG_ListView.h"

#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QListView>

void ICG_ListView::CommitAndClosePersistentEditor(QListView* view, const QModelIndex& index)
{
    if (!view || !index.isValid())
        return;
    QAbstractItemDelegate* delegate = view->itemDelegate(index);
    // The view keeps its editors as children of its viewport.
    for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>()) {
        if (!editor->isVisible())
            continue;
        // Committed first, while the editor still holds its text.
        emit delegate->commitData(editor);
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        break;
    }
    view->closePersistentEditor(index);
}
