#pragma once

// CPenSizeListBox: the project's pens, one row per pen of the CPenStyleList
// in its order. Rows hold no data: row i shows pen i. Each row is painted as
// a small table (stroke preview, minimum, maximum, smoothing, name, the
// brush and eraser marks); a double click renames the pen in place through
// an undoable "Rename Pen".

#include <QListWidget>
#include <QPixmap>
#include <QStyledItemDelegate>

class CPenStyle;
class CPenStyleList;
class GUT_LineEdit;
class UT_String;
class UT_UndoRedoManager;

// Whether the pen-style editor had a current row after the last pen-style
// notification; the rows draw the brush mark only then.
extern bool bPenStyleEditorDlgIsSelection;

class PenListBoxItem : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;

    // The width of its list by 16 pixels. The view does not consult it.
    virtual QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

class CPenSizeListBox;

class CPenSizeListBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CPenSizeListBoxDelegate(CPenSizeListBox* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    const QPixmap& GetBrushIcon() const { return m_brushIcon; }
    const QPixmap& GetEraserIcon() const { return m_eraserIcon; }

private:
    QPixmap m_brushIcon;
    QPixmap m_eraserIcon;
    CPenSizeListBox* m_list;
};

class CPenSizeListBox : public QListWidget
{
    Q_OBJECT

public:
    CPenSizeListBox(QWidget* parent, const char* name);

    // Drops the rows (an open rename is closed unsaved) and shows the list's
    // pens; the undo manager records renames.
    void SetWorkingDoc(CPenStyleList* list, UT_UndoRedoManager* undo);
    CPenStyleList* GetPenList() const { return m_list; }

    // The pen of the row, the row clamped into the list; null when the list
    // is missing or empty.
    CPenStyle* GetPenStyle(int row) const;
    // Whether a pen other than `pen` (by address) has the name, ignoring case.
    bool CheckNameExist(const UT_String& name, const CPenStyle* pen) const;

    void StartEdit(QListWidgetItem* item);
    void OnAdd(const CPenStyle& pen, int index);
    void OnRemove(int index);
    void UpdateItem(int row);

    GUT_LineEdit* GetRenameEditor() const { return m_editor; }
    int GetEditingRow() const { return m_editingRow; }
    CPenSizeListBoxDelegate* GetDelegate() const { return m_delegate; }

public slots:
    void OnDoubleClickItem(QListWidgetItem* item);
    void OnNewName();

private:
    void CloseEditor();

    CPenStyleList* m_list = nullptr;
    GUT_LineEdit* m_editor = nullptr;
    int m_editingRow = -1;
    UT_UndoRedoManager* m_undo = nullptr;
    CPenSizeListBoxDelegate* m_delegate = nullptr;
    // The warning box takes the focus, which would commit the refused
    // name a second time.
    bool m_committing = false;
};
