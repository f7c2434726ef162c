#pragma once

// UI_MultipleListView: one set of items shown in three ways the user can
// switch between at run time: a grid of large thumbnails, a flowing list of
// small icons, and a details table. It is a widget stack of two children
// that both hold every item at all times, an IconView for the two icon
// modes and a ListView (the details table); a switch raises the other child
// and reconfigures the icon view, no item is rebuilt. Each item is a
// UI_MultipleListViewItem owning its entry in both children. The view
// re-emits the children's signals with the owning item, so its users never
// see the children's item types.
//
// The view does not own the items: their creators delete them, or
// ClearList() does. clear() empties both children; the items whose entries
// went with it learn of it and neither use nor delete them again.

#include <QPixmap>
#include <QStackedWidget>
#include <QTreeWidget>

#include <cstdint>
#include <set>
#include <vector>

class IconView;
class IconViewItem;
class ListView;
class ListViewItem;
class QListWidgetItem;
class QMimeData;
class UI_MultipleListViewItem;

class UI_MultipleListView : public QStackedWidget
{
    Q_OBJECT

public:
    enum Mode { LargeIconMode = 0, ListMode = 1, DetailsMode = 2 };
    enum SelectionMode { Single = 0, Multi = 1, Extended = 2, NoSelection = 3 };

    UI_MultipleListView(QWidget* parent, const char* name, Qt::WindowFlags flags = Qt::WindowFlags());
    ~UI_MultipleListView() override;

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

    // Adds a column to the details table; returns its index.
    int addColumn(const QString& label, int width = -1);
    void setColumnAlignment(int column, int alignment);
    // Sorts the icon view by the items' compare of column 0 (unless column
    // is -1) and the details table by the column (-1 turns its sorting off).
    // The order is worked out once and both children take it.
    void sort(int column, bool ascending);
    // Items made between BeginFill and EndFill join both children at
    // EndFill, all at once, in the order made and with the sort asked for
    // meanwhile (or the table's standing sort); until then count() and
    // itemAt() do not see them.
    void BeginFill();
    void EndFill();
    void setSelectionMode(SelectionMode mode);
    void setSelected(UI_MultipleListViewItem* item, bool selected);
    void setCurrentItem(UI_MultipleListViewItem* item);
    UI_MultipleListViewItem* currentItem() const;
    UI_MultipleListViewItem* selectedItem() const;
    void clearSelection();
    // The item at a point of the shown child's viewport.
    UI_MultipleListViewItem* itemAt(const QPoint& pos) const;
    // Searched in the details table whatever the mode.
    UI_MultipleListViewItem* findItem(const QString& text, int column,
                                      Qt::MatchFlags flags = Qt::MatchExactly | Qt::MatchCaseSensitive) const;
    int count() const;
    UI_MultipleListViewItem* itemAt(int index) const;
    int index(const UI_MultipleListViewItem* item) const;
    // Deletes every item.
    void ClearList();
    // Empties both children; the items stay.
    void clear();
    QWidget* viewport() const;
    void triggerUpdate();
    void updateIconViewIcons();

    IconView* GetIconView() const { return m_iconView; }
    ListView* GetListView() const { return m_listView; }

    // What subclasses drag: the data of the selected items (none here).
    virtual QMimeData* dragObject();
    virtual void startDrag(Qt::DropActions actions);

signals:
    void horizontalSliderPressed();
    void horizontalSliderReleased();
    void verticalSliderPressed();
    void verticalSliderReleased();
    void selectionChanged();
    void selectionChanged(UI_MultipleListViewItem* item);
    void currentChanged(UI_MultipleListViewItem* item);
    void clicked(UI_MultipleListViewItem* item);
    void pressed(UI_MultipleListViewItem* item);
    void doubleClicked(UI_MultipleListViewItem* item, QPoint globalPos, int column);
    void returnPressed(UI_MultipleListViewItem* item);
    void rightButtonPressed(UI_MultipleListViewItem* item, QPoint globalPos, int column);
    void mouseButtonPressed(int button, UI_MultipleListViewItem* item, QPoint globalPos, int column);
    void contextMenuRequested(UI_MultipleListViewItem* item, QPoint globalPos, int column);
    void itemRenamed(UI_MultipleListViewItem* item, int column, QString text);
    void modeChanged(UI_MultipleListView::Mode mode);
    void onViewport();

protected slots:
    void onSelectionChanged(QListWidgetItem* item);
    void onSelectionChanged();
    void onCurrentChanged(QListWidgetItem* current, QListWidgetItem* previous);
    void onCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void onClicked(QListWidgetItem* item);
    void onClicked(QTreeWidgetItem* item, int column);
    void onPressed(QListWidgetItem* item);
    void onPressed(QTreeWidgetItem* item, int column);
    void onDoubleClicked(QListWidgetItem* item);
    void onDoubleClicked(QTreeWidgetItem* item, int column);
    void onReturnPressed(QListWidgetItem* item);
    void onReturnPressed(QTreeWidgetItem* item);
    void onRightButtonPressed(QListWidgetItem* item, QPoint globalPos);
    void onRightButtonPressed(QTreeWidgetItem* item, QPoint globalPos, int column);
    void onMouseButtonPressed(int button, QListWidgetItem* item, QPoint globalPos);
    void onMouseButtonPressed(int button, QTreeWidgetItem* item, QPoint globalPos, int column);
    void onContextMenuRequested(QListWidgetItem* item, QPoint globalPos);
    void onContextMenuRequested(QTreeWidgetItem* item, QPoint globalPos, int column);
    void onItemRenamed(QListWidgetItem* item, QString text);
    void onItemRenamed(QTreeWidgetItem* item, int column);

private:
    friend class UI_MultipleListViewItem;
    friend class IconViewItem;
    friend class ListViewItem;
    void Connect();
    // Puts the items in order in both children: `details` orders the
    // table by `column`, `icons` the icon view by column 0.
    void ApplyOrder(int column, bool ascending, bool details, bool icons);
    void Forget(UI_MultipleListViewItem* item);

    IconView* m_iconView;
    ListView* m_listView;
    Mode m_mode;
    bool m_hasMode = false;
    Mode m_lastIconMode = LargeIconMode;
    bool m_filling = false;
    std::vector<UI_MultipleListViewItem*> m_pending;
    bool m_sortAsked = false;
    int m_askedColumn = 0;
    bool m_askedAscending = true;
    // While true the children's items compare by their owners' ranks.
    bool m_ranked = false;
};

// ListView: the details table (the successor of a Qt 3 multi-column list).
// It keeps Return to itself while an entry is renamed, ignores moves with
// the right button held, and reports presses, Return and context menus
// with the entry and the column like the icon view.
class ListView : public QTreeWidget
{
    Q_OBJECT

public:
    ListView(UI_MultipleListView* parent, const char* name, Qt::WindowFlags flags = Qt::WindowFlags());

    bool IsRenaming() const { return m_renaming; }
    void StartRename(QTreeWidgetItem* item, int column);
    int GetColumnAlignment(int column) const;
    void SetColumnAlignment(int column, int alignment);

signals:
    void returnPressed(QTreeWidgetItem* item);
    void rightButtonPressed(QTreeWidgetItem* item, QPoint globalPos, int column);
    void mouseButtonPressed(int button, QTreeWidgetItem* item, QPoint globalPos, int column);
    void contextMenuRequested(QTreeWidgetItem* item, QPoint globalPos, int column);

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    UI_MultipleListView* m_view;
    bool m_renaming = false;
    std::vector<int> m_alignments;
};

// One item of a UI_MultipleListView: its entries in both children, its
// small and large pictures.
class UI_MultipleListViewItem
{
public:
    explicit UI_MultipleListViewItem(UI_MultipleListView* view);
    virtual ~UI_MultipleListViewItem();
    UI_MultipleListViewItem(const UI_MultipleListViewItem&) = delete;
    UI_MultipleListViewItem& operator=(const UI_MultipleListViewItem&) = delete;

    UI_MultipleListView* parent() const { return m_view; }
    void setText(int column, const QString& text);
    QString text(int column) const;
    void setRenameEnabled(int column, bool enable);
    void setDragEnabled(bool enable);
    void setPixmaps(const QPixmap& small, const QPixmap& large);
    void updateIconViewIcon();
    void setSelected(bool selected);
    bool isSelected() const;
    void rename(int column);

    // Negative, zero or positive for this item before, equal to or after
    // `other`, always in ascending sense: by the column's text in the details
    // mode, by the display text in the icon modes.
    virtual int compare(const UI_MultipleListViewItem* other, int column, bool ascending) const;

    IconViewItem* GetIconItem() const { return m_iconItem; }
    ListViewItem* GetListItem() const { return m_listItem; }

private:
    friend class IconViewItem;
    friend class ListViewItem;
    friend class UI_MultipleListView;
    void EntryGone(const IconViewItem* entry);
    void EntryGone(const ListViewItem* entry);
    UI_MultipleListView::Mode ViewMode() const;

    QPixmap m_smallPixmap;
    QPixmap m_largePixmap;
    // Positions in the order being applied to the icon view and the table.
    int m_iconRank = 0;
    int m_detailsRank = 0;
    IconViewItem* m_iconItem;
    ListViewItem* m_listItem;
    UI_MultipleListView* m_view;
};

class ListViewItem : public QTreeWidgetItem
{
public:
    static constexpr int kMarker = 12345678;

    ListViewItem(ListView* view, UI_MultipleListViewItem* owner);
    ~ListViewItem() override;

    UI_MultipleListViewItem* GetOwner() const { return m_owner; }
    bool IsRenameEnabled(int column) const { return m_renameColumns.count(column) != 0; }
    void SetRenameEnabled(int column, bool enable);
    bool operator<(const QTreeWidgetItem& other) const override;
    // The column's alignment is the table's unless the entry has its own.
    QVariant data(int column, int role) const override;

private:
    friend class UI_MultipleListViewItem;
    UI_MultipleListViewItem* m_owner;
    std::int32_t m_marker = kMarker;
    std::set<int> m_renameColumns;
};
