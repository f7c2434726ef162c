#pragma once

// IconView: the list widget a UI_MultipleListView shows in its two icon
// modes. Beyond a plain list widget it reports the item under the user's
// action with the global mouse position, renames an item in place when the
// only selected item is clicked again (850 ms after the release), and keeps
// Return to itself while an item is renamed, so confirming a name never
// triggers a window shortcut.
//
// IconViewItem: one entry, pointing back to the UI_MultipleListViewItem
// that owns it, and telling the owner when it goes.
//
// IconViewItemDelegate: sizes and draws entries without their text when the
// GUI configuration turns item captions off (boolean 43 present and false).

#include <QItemDelegate>
#include <QListWidget>
#include <QListWidgetItem>

class GUT_CmdUI;
class UI_MultipleListView;
class UI_MultipleListViewItem;

class IconView : public QListWidget
{
    Q_OBJECT

public:
    IconView(UI_MultipleListView* parent, const char* name, Qt::WindowFlags flags = Qt::WindowFlags());

    bool IsRenaming() const { return m_renaming; }
    // Opens the in-place editor on `item`.
    void StartRename(QListWidgetItem* item);

    // The delay between the second click's release and the editor (850 ms).
    static void SetRenameDelay(int milliseconds);
    static int GetRenameDelay();

signals:
    void contextMenuRequested(QListWidgetItem* item, QPoint globalPos);
    void returnPressed(QListWidgetItem* item);
    void rightButtonPressed(QListWidgetItem* item, QPoint globalPos);
    void mouseButtonPressed(int button, QListWidgetItem* item, QPoint globalPos);
    void itemRenamed(QListWidgetItem* item, QString text);

public slots:
    // Selects every item, but only in the selection modes that allow several.
    void selectAll() override;
    void updateSelectAll(GUT_CmdUI* cmdUI);
    void OnStartRename();

protected slots:
    void onItemChange(QListWidgetItem* item);
    void onAddItem(QModelIndex parent, int first, int last);
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    // The signals raised before an event is handled; true when handled.
    void AnnounceMouse(QEvent* e);
    void NoteSingleSelection();

    UI_MultipleListView* m_view;
    bool m_renaming = false;
    bool m_renameArmed = false;
    QListWidgetItem* m_lastSingleSelection = nullptr;
};

class IconViewItem : public QListWidgetItem
{
public:
    IconViewItem(IconView* view, UI_MultipleListViewItem* owner);
    ~IconViewItem() override;

    UI_MultipleListViewItem* GetOwner() const { return m_owner; }
    bool operator<(const QListWidgetItem& other) const override;

private:
    friend class UI_MultipleListViewItem;
    UI_MultipleListViewItem* m_owner;
};

class IconViewItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    explicit IconViewItemDelegate(QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override;

private:
    static bool CaptionsShown();
};
