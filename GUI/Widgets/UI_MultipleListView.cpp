/*
 * Shows one set of items through two stacked children: an icon view for the large-icon and list
 * modes, and a table for the details mode. A UI_MultipleListViewItem holds one entry in each
 * child, and the entries point back to it, so the slots here can turn signals about entries into
 * signals about items. Sorting ranks the items with compare and lets Qt sort by rank. Between
 * BeginFill and EndFill new items wait in m_pending and sort requests are only noted; EndFill then
 * inserts and sorts them together.
 */
#include "GUI/Widgets/UI_MultipleListView.h"

#include "GUI/Widgets/IconView.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Null stays null, as for a click on empty space; an entry of another class is logged and also
// gives null.
UI_MultipleListViewItem* OwnerOf(QListWidgetItem* item)
{
    if (!item)
        return nullptr;
    auto* entry = dynamic_cast<IconViewItem*>(item);
    if (!entry) {
        qCDebug(cvnDiagnostics, "ERROR");
        return nullptr;
    }
    return entry->GetOwner();
}

// dynamic_cast turns a null row into null, so empty space needs no check of its own here.
UI_MultipleListViewItem* OwnerOf(QTreeWidgetItem* item)
{
    auto* entry = dynamic_cast<ListViewItem*>(item);
    return entry ? entry->GetOwner() : nullptr;
}

// The thumbnail grid: the configured thumbnail size grown by 5 %, with room
// for the caption when captions show.
QSize LargeIconGrid(int width, int height)
{
    // A 130 x 90 thumbnail grows to 136 x 94, fractions cut off. With captions the cell is 146 x
    // 124, without them 135 x 93.
    const bool captions = GUT_GUIConfig::GetBool(GUT_ConfigGUI::eIconViewItems, true);
    return QSize(static_cast<int>(std::trunc(width * 1.05)) + (captions ? 10 : -1),
                 static_cast<int>(std::trunc(height * 1.05)) + (captions ? 30 : -1));
}
} // namespace

UI_MultipleListView::UI_MultipleListView(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QStackedWidget(parent)
{
    setWindowFlags(windowFlags() | flags);
    if (name)
        setObjectName(QString::fromUtf8(name));
    m_iconView = new IconView(this, "icon view");
    m_listView = new ListView(this, "list view", flags);
    m_lastIconMode = LargeIconMode;
    m_iconView->setFrameStyle(0);
    m_listView->setFrameStyle(0);
    addWidget(m_iconView);
    addWidget(m_listView);
    // m_hasMode is still false, so this call goes through whatever m_mode holds and gives the icon
    // view its list layout. Both children must exist by now.
    setMode(ListMode);

    m_iconView->setResizeMode(QListView::Adjust);
    m_iconView->setMovement(QListView::Static);
    m_iconView->setDragEnabled(true);
    m_iconView->setDropIndicatorShown(true);
    m_iconView->setTextElideMode(Qt::ElideRight);
    m_iconView->setEditTriggers(QAbstractItemView::SelectedClicked);
    m_iconView->setItemDelegate(new IconViewItemDelegate(m_iconView));
    Connect();
}

UI_MultipleListView::~UI_MultipleListView() = default;

// The slots for icon entries and table rows share their names, so QOverload picks each by its
// argument types. The hidden child stays connected too: a change made in both children, as by
// setCurrentItem, can be announced once for each.
void UI_MultipleListView::Connect()
{
    IconView* icons = m_iconView;
    ListView* list = m_listView;
    using V = UI_MultipleListView;
    connect(icons->horizontalScrollBar(), &QScrollBar::sliderPressed, this, &V::horizontalSliderPressed);
    connect(list->horizontalScrollBar(), &QScrollBar::sliderPressed, this, &V::horizontalSliderPressed);
    connect(icons->horizontalScrollBar(), &QScrollBar::sliderReleased, this, &V::horizontalSliderReleased);
    connect(list->horizontalScrollBar(), &QScrollBar::sliderReleased, this, &V::horizontalSliderReleased);
    connect(icons->verticalScrollBar(), &QScrollBar::sliderPressed, this, &V::verticalSliderPressed);
    connect(list->verticalScrollBar(), &QScrollBar::sliderPressed, this, &V::verticalSliderPressed);
    connect(icons->verticalScrollBar(), &QScrollBar::sliderReleased, this, &V::verticalSliderReleased);
    connect(list->verticalScrollBar(), &QScrollBar::sliderReleased, this, &V::verticalSliderReleased);
    connect(icons, &QListWidget::itemSelectionChanged, this, QOverload<>::of(&V::selectionChanged));
    connect(list, &QTreeWidget::itemSelectionChanged, this, QOverload<>::of(&V::selectionChanged));
    // In the icon view the selectionChanged that carries an item comes from a click; a selection
    // made by code or keyboard sends only the one without arguments. The table sends both on each
    // change.
    connect(icons, &QListWidget::itemClicked, this, QOverload<QListWidgetItem*>::of(&V::onSelectionChanged));
    connect(list, &QTreeWidget::itemSelectionChanged, this, QOverload<>::of(&V::onSelectionChanged));
    connect(icons, &QListWidget::currentItemChanged, this,
            QOverload<QListWidgetItem*, QListWidgetItem*>::of(&V::onCurrentChanged));
    connect(list, &QTreeWidget::currentItemChanged, this,
            QOverload<QTreeWidgetItem*, QTreeWidgetItem*>::of(&V::onCurrentChanged));
    connect(icons, &QListWidget::itemClicked, this, QOverload<QListWidgetItem*>::of(&V::onClicked));
    connect(list, &QTreeWidget::itemClicked, this, QOverload<QTreeWidgetItem*, int>::of(&V::onClicked));
    connect(icons, &QListWidget::itemPressed, this, QOverload<QListWidgetItem*>::of(&V::onPressed));
    connect(list, &QTreeWidget::itemPressed, this, QOverload<QTreeWidgetItem*, int>::of(&V::onPressed));
    connect(icons, &QListWidget::itemDoubleClicked, this, QOverload<QListWidgetItem*>::of(&V::onDoubleClicked));
    connect(list, &QTreeWidget::itemDoubleClicked, this, QOverload<QTreeWidgetItem*, int>::of(&V::onDoubleClicked));
    connect(icons, &IconView::returnPressed, this, QOverload<QListWidgetItem*>::of(&V::onReturnPressed));
    connect(list, &ListView::returnPressed, this, QOverload<QTreeWidgetItem*>::of(&V::onReturnPressed));
    connect(icons, &IconView::rightButtonPressed, this,
            QOverload<QListWidgetItem*, QPoint>::of(&V::onRightButtonPressed));
    connect(list, &ListView::rightButtonPressed, this,
            QOverload<QTreeWidgetItem*, QPoint, int>::of(&V::onRightButtonPressed));
    connect(icons, &IconView::mouseButtonPressed, this,
            QOverload<int, QListWidgetItem*, QPoint>::of(&V::onMouseButtonPressed));
    connect(list, &ListView::mouseButtonPressed, this,
            QOverload<int, QTreeWidgetItem*, QPoint, int>::of(&V::onMouseButtonPressed));
    connect(icons, &IconView::contextMenuRequested, this,
            QOverload<QListWidgetItem*, QPoint>::of(&V::onContextMenuRequested));
    connect(list, &ListView::contextMenuRequested, this,
            QOverload<QTreeWidgetItem*, QPoint, int>::of(&V::onContextMenuRequested));
    connect(icons, &IconView::itemRenamed, this, QOverload<QListWidgetItem*, QString>::of(&V::onItemRenamed));
    // itemChanged also fires when code sets a text, icon or flag, which is why onItemRenamed
    // filters it.
    connect(list, &QTreeWidget::itemChanged, this, QOverload<QTreeWidgetItem*, int>::of(&V::onItemRenamed));
    connect(icons, &QListWidget::viewportEntered, this, &V::onViewport);
    connect(list, &QTreeWidget::viewportEntered, this, &V::onViewport);
}

// Brings the right child to the front and, for the two icon modes, sets up the icon view's layout.
// Details mode leaves the icon view as it was. modeChanged goes out last, when the new layout is
// in place.
void UI_MultipleListView::setMode(Mode newMode)
{
    if (m_hasMode && newMode == m_mode)
        return;
    m_hasMode = true;
    m_mode = newMode;
    if (m_mode == DetailsMode) {
        setCurrentWidget(m_listView);
    } else {
        setCurrentWidget(m_iconView);
        if (m_mode == LargeIconMode) {
            const int width = GUT_GUIConfig::GetInt(GUT_ConfigGUI::eInt12, 0);
            const int height = GUT_GUIConfig::GetInt(GUT_ConfigGUI::eInt13, 0);
            // setViewMode switches drag and drop on or off by the movement property, and Static
            // movement means off. The calls that enable them must therefore come after it, here
            // and in the list layout below.
            m_iconView->setViewMode(QListView::IconMode);
            m_iconView->setResizeMode(QListView::Adjust);
            m_iconView->setDragEnabled(true);
            m_iconView->setAcceptDrops(true);
            m_iconView->setSpacing(0);
            m_iconView->setUniformItemSizes(true);
            m_iconView->setGridSize(LargeIconGrid(width, height));
            m_iconView->setIconSize(QSize(width, height));
            m_iconView->setLayoutMode(QListView::Batched);
        } else {
            m_iconView->setViewMode(QListView::ListMode);
            m_iconView->setDragEnabled(true);
            m_iconView->setAcceptDrops(true);
            m_iconView->setSpacing(1);
            m_iconView->setUniformItemSizes(false);
            // An invalid size turns the grid off, so rows take their own height around the 20 x 20
            // picture.
            m_iconView->setGridSize(QSize(-1, -1));
            m_iconView->setIconSize(QSize(20, 20));
            m_iconView->setLayoutMode(QListView::SinglePass);
        }
        // Pictures change only between the two icon layouts: going from large icons to details and
        // back to large icons costs nothing. m_mode must already be set, because
        // updateIconViewIcon chooses the picture by it.
        if (m_mode != m_lastIconMode) {
            updateIconViewIcons();
            m_lastIconMode = m_mode;
        }
    }
    emit modeChanged(m_mode);
}

int UI_MultipleListView::addColumn(const QString& label, int width)
{
    // The old column count is the new column's index. A negative width keeps the header's default.
    const int column = m_listView->columnCount();
    m_listView->setColumnCount(column + 1);
    m_listView->headerItem()->setText(column, label);
    if (width >= 0)
        m_listView->setColumnWidth(column, width);
    return column;
}

void UI_MultipleListView::setColumnAlignment(int column, int alignment)
{
    m_listView->SetColumnAlignment(column, alignment);
}

// A column of 0 or more sorts the table by it and the icon view by column 0. Column -1 just stops
// the table's automatic sorting, and a lower one, such as -2, puts the icon view in order before
// doing so.
void UI_MultipleListView::sort(int column, bool ascending)
{
    // During a fill only the latest request is kept; EndFill carries it out once, over the
    // complete set.
    if (m_filling) {
        m_sortAsked = true;
        m_askedColumn = column;
        m_askedAscending = ascending;
        return;
    }
    if (column < 0) {
        if (column != -1)
            ApplyOrder(column, ascending, false, true);
        m_listView->setSortingEnabled(false);
        return;
    }
    ApplyOrder(column, ascending, true, true);
}

// Sorts in two steps: compare settles each item's rank, then Qt sorts the entries by these
// integers. The details and icons flags choose which child is sorted. The items are taken from the
// icon view, so ones still waiting for EndFill get no rank.
void UI_MultipleListView::ApplyOrder(int column, bool ascending, bool details, bool icons)
{
    std::vector<UI_MultipleListViewItem*> owners;
    owners.reserve(std::size_t(m_iconView->count()));
    for (int row = 0; row < m_iconView->count(); ++row)
        if (UI_MultipleListViewItem* owner = OwnerOf(m_iconView->item(row)))
            owners.push_back(owner);
    // Qt sorts equal items stably in their present order, in both senses.
    auto order = [&owners, ascending](int byColumn, int UI_MultipleListViewItem::*rank) {
        // Each ranking starts from a fresh copy, so ties in either child follow the order the icon
        // view had before this sort.
        std::vector<UI_MultipleListViewItem*> sorted = owners;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [byColumn, ascending](const UI_MultipleListViewItem* a, const UI_MultipleListViewItem* b) {
                             const int c = a->compare(b, byColumn, true);
                             return ascending ? c < 0 : c > 0;
                         });
        const int n = int(sorted.size());
        // Three items get the ranks 0, 1, 2 when ascending and 3, 2, 1 when descending. Qt's
        // descending sort puts the highest rank first, so the order found above comes out in both
        // cases, and no two ranks are equal.
        for (int i = 0; i < n; ++i)
            sorted[std::size_t(i)]->*rank = ascending ? i : n - i;
    };
    const Qt::SortOrder qtOrder = ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
    // Sorting both children by column 0 needs one ranking only; the table's ranks are then copied
    // from it.
    const bool same = column == 0 && details && icons;
    if (icons)
        order(0, &UI_MultipleListViewItem::m_iconRank);
    if (details) {
        if (same)
            for (UI_MultipleListViewItem* owner : owners)
                owner->m_detailsRank = owner->m_iconRank;
        else
            order(column, &UI_MultipleListViewItem::m_detailsRank);
    }
    // From here to the reset below, ListViewItem::operator< compares ranks instead of texts.
    m_ranked = true;
    if (icons)
        m_iconView->sortItems(qtOrder);
    if (details) {
        // A table with sorting switched on sorts as soon as its indicator moves, so this too must
        // happen while the ranks count.
        m_listView->header()->setSortIndicator(column, qtOrder);
        if (m_listView->isSortingEnabled())
            m_listView->sortItems(column, qtOrder);
        else
            m_listView->setSortingEnabled(true); // sorts by the indicator
    }
    // A new item or a changed text makes the ranks stale, so comparisons that Qt asks for later go
    // back to compare.
    m_ranked = false;
}

// Calls do not nest: a second one changes nothing, and a single EndFill ends the fill.
void UI_MultipleListView::BeginFill()
{
    if (m_filling)
        return;
    m_filling = true;
    m_sortAsked = false;
}

// Inserts the waiting items in the order they were made, the table rows in one call, and then
// sorts once. Without a BeginFill before it, it does nothing.
void UI_MultipleListView::EndFill()
{
    if (!m_filling)
        return;
    m_filling = false;
    std::vector<UI_MultipleListViewItem*> pending;
    // The swap empties m_pending. ClearList deletes what it finds there as well as the items in
    // the icon view, so no item may be in both.
    pending.swap(m_pending);
    const bool sorted = m_listView->isSortingEnabled();
    // Inserting into a sorting table would sort it again on the next pass
    // of the event loop.
    if (sorted)
        m_listView->setSortingEnabled(false);
    QList<QTreeWidgetItem*> rows;
    rows.reserve(int(pending.size()));
    for (UI_MultipleListViewItem* item : pending) {
        // An entry deleted while it waited has reported through EntryGone, and its pointer is
        // null.
        if (item->m_listItem)
            rows.append(item->m_listItem);
        if (item->m_iconItem)
            m_iconView->addItem(item->m_iconItem);
    }
    m_listView->addTopLevelItems(rows);
    // m_filling is already false, so sort acts now instead of noting the request again. With no
    // request, a table that was sorting before gets its old order back from the header, which kept
    // column and direction.
    if (m_sortAsked)
        sort(m_askedColumn, m_askedAscending);
    else if (sorted)
        sort(m_listView->header()->sortIndicatorSection(),
             m_listView->header()->sortIndicatorOrder() == Qt::AscendingOrder);
    m_sortAsked = false;
}

// An item destroyed during a fill calls this, or EndFill would use a dangling pointer.
void UI_MultipleListView::Forget(UI_MultipleListViewItem* item)
{
    const auto at = std::find(m_pending.begin(), m_pending.end(), item);
    if (at != m_pending.end())
        m_pending.erase(at);
}

void UI_MultipleListView::setSelectionMode(SelectionMode mode)
{
    QAbstractItemView::SelectionMode qtMode;
    switch (mode) {
    case Single: qtMode = QAbstractItemView::SingleSelection; break;
    case Multi: qtMode = QAbstractItemView::MultiSelection; break;
    case Extended: qtMode = QAbstractItemView::ExtendedSelection; break;
    case NoSelection: qtMode = QAbstractItemView::NoSelection; break;
    // An unknown value leaves both children with the mode they had.
    default: return;
    }
    m_iconView->setSelectionMode(qtMode);
    m_listView->setSelectionMode(qtMode);
}

// Both entries are marked, so the selection is still there after a change of mode.
void UI_MultipleListView::setSelected(UI_MultipleListViewItem* item, bool selected)
{
    if (!item)
        return;
    if (item->GetIconItem())
        item->GetIconItem()->setSelected(selected);
    if (item->GetListItem())
        item->GetListItem()->setSelected(selected);
}

// Null, or an item that has lost an entry, leaves the child concerned without a current entry.
void UI_MultipleListView::setCurrentItem(UI_MultipleListViewItem* item)
{
    m_iconView->setCurrentItem(item ? item->GetIconItem() : nullptr);
    m_listView->setCurrentItem(item ? item->GetListItem() : nullptr);
}

// Only the visible child is asked, since the user can move the two current entries apart.
UI_MultipleListViewItem* UI_MultipleListView::currentItem() const
{
    if (m_mode == DetailsMode)
        return OwnerOf(m_listView->currentItem());
    return OwnerOf(m_iconView->currentItem());
}

// Gives the current entry's item, whether or not it is highlighted. Outside details mode, an icon
// view without a current entry passes the question on to the table.
UI_MultipleListViewItem* UI_MultipleListView::selectedItem() const
{
    if (m_mode != DetailsMode && m_iconView->currentItem())
        return OwnerOf(m_iconView->currentItem());
    return OwnerOf(m_listView->currentItem());
}

void UI_MultipleListView::clearSelection()
{
    m_iconView->clearSelection();
    m_listView->clearSelection();
}

// The position is in the visible child's viewport coordinates; empty space gives null.
UI_MultipleListViewItem* UI_MultipleListView::itemAt(const QPoint& pos) const
{
    if (m_mode == DetailsMode)
        return OwnerOf(m_listView->itemAt(pos));
    return OwnerOf(m_iconView->itemAt(pos));
}

// The table is searched in each mode, as it alone holds the texts of all columns. The first match
// wins, and items waiting for EndFill are not found.
UI_MultipleListViewItem* UI_MultipleListView::findItem(const QString& text, int column, Qt::MatchFlags flags) const
{
    const QList<QTreeWidgetItem*> found = m_listView->findItems(text, flags, column);
    return found.isEmpty() ? nullptr : OwnerOf(found.front());
}

// Items waiting for EndFill are not in the icon view yet and do not count.
int UI_MultipleListView::count() const
{
    return m_iconView->count();
}

// The index is a row of the icon view. Once the table is sorted by another column, the same item
// can stand in a different row there.
UI_MultipleListViewItem* UI_MultipleListView::itemAt(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return OwnerOf(m_iconView->item(index));
}

// A waiting item gives -1 too, because its icon entry belongs to no widget yet.
int UI_MultipleListView::index(const UI_MultipleListViewItem* item) const
{
    if (!item || !item->GetIconItem())
        return -1;
    return m_iconView->row(item->GetIconItem());
}

void UI_MultipleListView::ClearList()
{
    // Both children are emptied at once (one removal each, not one per
    // row); the items learn their entries went, then go themselves.
    std::vector<UI_MultipleListViewItem*> owners;
    // The items have to be collected first: once the entries are gone, nothing here leads to them.
    owners.reserve(std::size_t(m_iconView->count()));
    for (int row = 0; row < m_iconView->count(); ++row)
        if (UI_MultipleListViewItem* owner = OwnerOf(m_iconView->item(row)))
            owners.push_back(owner);
    // A dying entry reports through EntryGone, so the item destructors below find null pointers
    // and delete no entry twice.
    clear();
    for (UI_MultipleListViewItem* owner : owners)
        delete owner;
    // A copy is needed: during a fill each destructor removes its item from m_pending through
    // Forget, which would upset a loop over the vector itself.
    const std::vector<UI_MultipleListViewItem*> pending = m_pending;
    for (UI_MultipleListViewItem* owner : pending)
        delete owner;
}

// Destroys the entries but not the items, which live on without them; ClearList deletes the items
// as well. Waiting items are not touched.
void UI_MultipleListView::clear()
{
    m_iconView->clear();
    m_listView->clear();
}

QWidget* UI_MultipleListView::viewport() const
{
    return m_mode == DetailsMode ? m_listView->viewport() : m_iconView->viewport();
}

void UI_MultipleListView::triggerUpdate()
{
    viewport()->update();
}

void UI_MultipleListView::updateIconViewIcons()
{
    for (int row = 0; row < m_iconView->count(); ++row)
        if (UI_MultipleListViewItem* owner = OwnerOf(m_iconView->item(row)))
            owner->updateIconViewIcon();
}

QMimeData* UI_MultipleListView::dragObject()
{
    // Null means there is nothing to drag, and ListView::startDrag stops there.
    return nullptr;
}

void UI_MultipleListView::startDrag(Qt::DropActions)
{}

void UI_MultipleListView::onSelectionChanged(QListWidgetItem* item)
{
    emit selectionChanged(OwnerOf(item));
}

// The table's signal names no row, so the first selected one stands for the whole selection; null
// reports that nothing is selected.
void UI_MultipleListView::onSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_listView->selectedItems();
    emit selectionChanged(selected.isEmpty() ? nullptr : OwnerOf(selected.front()));
}

void UI_MultipleListView::onCurrentChanged(QListWidgetItem* current, QListWidgetItem*)
{
    emit currentChanged(OwnerOf(current));
}

void UI_MultipleListView::onCurrentChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    emit currentChanged(OwnerOf(current));
}

void UI_MultipleListView::onClicked(QListWidgetItem* item)
{
    emit clicked(OwnerOf(item));
}

void UI_MultipleListView::onClicked(QTreeWidgetItem* item, int)
{
    emit clicked(OwnerOf(item));
}

void UI_MultipleListView::onPressed(QListWidgetItem* item)
{
    emit pressed(OwnerOf(item));
}

void UI_MultipleListView::onPressed(QTreeWidgetItem* item, int)
{
    emit pressed(OwnerOf(item));
}

void UI_MultipleListView::onDoubleClicked(QListWidgetItem* item)
{
    // Qt's double-click signal carries no position, so the pointer's present one is sent.
    emit doubleClicked(OwnerOf(item), QCursor::pos(), 0);
}

void UI_MultipleListView::onDoubleClicked(QTreeWidgetItem* item, int column)
{
    emit doubleClicked(OwnerOf(item), QCursor::pos(), column);
}

void UI_MultipleListView::onReturnPressed(QListWidgetItem* item)
{
    emit returnPressed(OwnerOf(item));
}

void UI_MultipleListView::onReturnPressed(QTreeWidgetItem* item)
{
    emit returnPressed(OwnerOf(item));
}

// The icon view has no columns and reports 0, whereas the table reports -1 for a press outside its
// cells.
void UI_MultipleListView::onRightButtonPressed(QListWidgetItem* item, QPoint globalPos)
{
    emit rightButtonPressed(OwnerOf(item), globalPos, 0);
}

void UI_MultipleListView::onRightButtonPressed(QTreeWidgetItem* item, QPoint globalPos, int column)
{
    emit rightButtonPressed(OwnerOf(item), globalPos, column);
}

void UI_MultipleListView::onMouseButtonPressed(int button, QListWidgetItem* item, QPoint globalPos)
{
    emit mouseButtonPressed(button, OwnerOf(item), globalPos, 0);
}

void UI_MultipleListView::onMouseButtonPressed(int button, QTreeWidgetItem* item, QPoint globalPos, int column)
{
    emit mouseButtonPressed(button, OwnerOf(item), globalPos, column);
}

void UI_MultipleListView::onContextMenuRequested(QListWidgetItem* item, QPoint globalPos)
{
    emit contextMenuRequested(OwnerOf(item), globalPos, 0);
}

void UI_MultipleListView::onContextMenuRequested(QTreeWidgetItem* item, QPoint globalPos, int column)
{
    emit contextMenuRequested(OwnerOf(item), globalPos, column);
}

void UI_MultipleListView::onItemRenamed(QListWidgetItem* item, QString text)
{
    emit itemRenamed(OwnerOf(item), 0, text);
}

void UI_MultipleListView::onItemRenamed(QTreeWidgetItem* item, int column)
{
    // Only renames by the user, as the details table's own signal had it.
    if (m_listView->IsRenaming() && item)
        emit itemRenamed(OwnerOf(item), column, item->text(column));
}

ListView::ListView(UI_MultipleListView* parent, const char*, Qt::WindowFlags)
    : QTreeWidget(parent)
    , m_view(parent)
{
    // A QTreeWidget starts with one column; without this, the first addColumn would return 1.
    setColumnCount(0);
    setRootIsDecorated(false);
    setEditTriggers(QAbstractItemView::SelectedClicked);
}

// Opens the editor from code. editItem comes back through edit, and rows or columns that may not
// be renamed are left alone.
void ListView::StartRename(QTreeWidgetItem* item, int column)
{
    auto* entry = dynamic_cast<ListViewItem*>(item);
    if (!entry || !entry->IsRenameEnabled(column))
        return;
    m_renaming = true;
    editItem(item, column);
}

int ListView::GetColumnAlignment(int column) const
{
    return column >= 0 && column < int(m_alignments.size()) ? m_alignments[column] : int(Qt::AlignLeft);
}

void ListView::SetColumnAlignment(int column, int alignment)
{
    if (column < 0)
        return;
    // Columns skipped on the way become left-aligned: setting column 3 in an empty list makes four
    // entries, of which 0 to 2 are left.
    if (column >= int(m_alignments.size()))
        m_alignments.resize(column + 1, int(Qt::AlignLeft));
    m_alignments[column] = alignment;
    // The header needs the value itself. The rows look it up through ListViewItem::data, so
    // repainting is enough for them.
    headerItem()->setTextAlignment(column, alignment);
    viewport()->update();
}

// While a rename is open, Return is claimed before shortcuts are tried, so it reaches the editor
// instead of setting off a command.
bool ListView::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride && m_renaming) {
        QTreeWidget::event(e);
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
            e->accept();
        return true;
    }
    return QTreeWidget::event(e);
}

bool ListView::viewportEvent(QEvent* e)
{
    // Presses are announced before Qt handles them, so listeners still see the old current row and
    // selection. A right press sends both signals, the right-button one first. Outside the cells
    // the item is null and the column -1.
    if (e->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        const QModelIndex at = indexAt(mouse->pos());
        QTreeWidgetItem* item = itemAt(mouse->pos());
        if (mouse->button() == Qt::RightButton)
            emit rightButtonPressed(item, mouse->globalPos(), at.isValid() ? at.column() : -1);
        emit mouseButtonPressed(mouse->button(), item, mouse->globalPos(), at.isValid() ? at.column() : -1);
    } else if (e->type() == QEvent::ContextMenu) {
        const auto* menu = static_cast<QContextMenuEvent*>(e);
        const QModelIndex at = indexAt(menu->pos());
        emit contextMenuRequested(itemAt(menu->pos()), menu->globalPos(), at.isValid() ? at.column() : -1);
        // Announced once: passed on, the panels around would be asked too.
        e->accept();
        return true;
    }
    return QTreeWidget::viewportEvent(e);
}

void ListView::keyPressEvent(QKeyEvent* e)
{
    // Read before the base class handles the key, which may change the flag. A Return typed during
    // a rename must not count as returnPressed too.
    const bool renaming = m_renaming;
    QTreeWidget::keyPressEvent(e);
    if (e->key() == Qt::Key_Return && !renaming)
        emit returnPressed(currentItem());
    if (renaming && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter))
        e->accept();
}

void ListView::mouseMoveEvent(QMouseEvent* e)
{
    // Moves with the right button held are dropped, so they start no drag.
    if (e->buttons() & Qt::RightButton)
        return;
    QTreeWidget::mouseMoveEvent(e);
}

// Qt's edit triggers pass through here. ItemIsEditable covers a whole row, so the permission of
// the single column has to be checked at this point.
bool ListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    auto* entry = dynamic_cast<ListViewItem*>(itemFromIndex(index));
    if (!entry || !entry->IsRenameEnabled(index.column()))
        return false;
    if (!QTreeWidget::edit(index, trigger, event))
        return false;
    // Set only once the base class has accepted the edit; onItemRenamed and the Return handling
    // rely on it.
    m_renaming = true;
    return true;
}

void ListView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidget::closeEditor(editor, hint);
    // The delegate commits the text before it asks for the editor to be closed, so itemChanged
    // still finds the rename under way.
    m_renaming = false;
}

void ListView::startDrag(Qt::DropActions supportedActions)
{
    QMimeData* data = m_view ? m_view->dragObject() : nullptr;
    if (!data)
        return;
    // The drag takes over the data, and Qt deletes the drag object when it has finished, so
    // neither is deleted here.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(supportedActions);
}

UI_MultipleListViewItem::UI_MultipleListViewItem(UI_MultipleListView* view)
    : m_view(view)
{
    // During a fill, or without a view, the entries are made outside any widget. Otherwise they
    // are inserted right away, and a table that sorts has to place each one.
    const bool now = view && !view->m_filling;
    m_iconItem = new IconViewItem(now ? view->GetIconView() : nullptr, this);
    m_listItem = new ListViewItem(now ? view->GetListView() : nullptr, this);
    if (view && view->m_filling)
        view->m_pending.push_back(this);
}

UI_MultipleListViewItem::~UI_MultipleListViewItem()
{
    // Outside a fill m_pending is empty, which spares the search.
    if (m_view && m_view->m_filling)
        m_view->Forget(this);
    if (m_iconItem) {
        // The back pointer is cut first, so that the entry's destructor does not call EntryGone on
        // an item half destroyed. Deleting the entry also takes it out of its widget.
        m_iconItem->m_owner = nullptr;
        delete m_iconItem;
    }
    if (m_listItem) {
        m_listItem->m_owner = nullptr;
        delete m_listItem;
    }
}

// Called by an entry that something else destroys, such as clear. Dropping the pointer keeps the
// item from using or deleting it again.
void UI_MultipleListViewItem::EntryGone(const IconViewItem* entry)
{
    if (entry == m_iconItem)
        m_iconItem = nullptr;
}

void UI_MultipleListViewItem::EntryGone(const ListViewItem* entry)
{
    if (entry == m_listItem)
        m_listItem = nullptr;
}

UI_MultipleListView::Mode UI_MultipleListViewItem::ViewMode() const
{
    // An item without a view behaves as in list mode, so it shows its small picture and compares
    // by caption.
    return m_view ? m_view->mode() : UI_MultipleListView::ListMode;
}

void UI_MultipleListViewItem::setText(int column, const QString& text)
{
    // Column 0 doubles as the icon view's caption; the other columns exist in the table only.
    if (column == 0 && m_iconItem)
        m_iconItem->setText(text);
    if (m_listItem)
        m_listItem->setText(column, text);
}

QString UI_MultipleListViewItem::text(int column) const
{
    return m_listItem ? m_listItem->text(column) : QString();
}

void UI_MultipleListViewItem::setRenameEnabled(int column, bool enable)
{
    // The icon entry has just its caption to rename, so one flag is enough there; the table row
    // keeps a set of columns.
    if (column == 0 && m_iconItem)
        m_iconItem->setFlags(enable ? m_iconItem->flags() | Qt::ItemIsEditable
                                    : m_iconItem->flags() & ~Qt::ItemIsEditable);
    if (m_listItem)
        m_listItem->SetRenameEnabled(column, enable);
}

void UI_MultipleListViewItem::setDragEnabled(bool enable)
{
    if (m_iconItem)
        m_iconItem->setFlags(enable ? m_iconItem->flags() | Qt::ItemIsDragEnabled
                                    : m_iconItem->flags() & ~Qt::ItemIsDragEnabled);
    if (m_listItem)
        m_listItem->setFlags(enable ? m_listItem->flags() | Qt::ItemIsDragEnabled
                                    : m_listItem->flags() & ~Qt::ItemIsDragEnabled);
}

void UI_MultipleListViewItem::setPixmaps(const QPixmap& small, const QPixmap& large)
{
    // Both sizes are kept because the icon view changes between them with the mode. The table
    // takes the small one.
    m_smallPixmap = small;
    m_largePixmap = large;
    updateIconViewIcon();
    if (m_listItem)
        m_listItem->setIcon(0, QIcon(m_smallPixmap));
}

void UI_MultipleListViewItem::updateIconViewIcon()
{
    if (m_iconItem)
        m_iconItem->setIcon(QIcon(ViewMode() == UI_MultipleListView::LargeIconMode ? m_largePixmap : m_smallPixmap));
}

void UI_MultipleListViewItem::setSelected(bool selected)
{
    if (m_iconItem)
        m_iconItem->setSelected(selected);
    // A waiting row has no table yet, and QSignalBlocker accepts the null pointer. The icon entry
    // above is not silenced.
    if (m_listItem) {
        // The entry's own flag only: no repaint, no signals of the table.
        const QSignalBlocker quiet(m_listItem->treeWidget());
        m_listItem->setSelected(selected);
    }
}

bool UI_MultipleListViewItem::isSelected() const
{
    // The two entries can differ after the user has clicked in one child, so the visible one
    // decides.
    if (ViewMode() == UI_MultipleListView::DetailsMode)
        return m_listItem && m_listItem->isSelected();
    return m_iconItem && m_iconItem->isSelected();
}

void UI_MultipleListViewItem::rename(int column)
{
    if (!m_view)
        return;
    if (ViewMode() == UI_MultipleListView::DetailsMode) {
        if (m_listItem)
            m_view->GetListView()->StartRename(m_listItem, column);
    } else if (column == 0 && m_iconItem) {
        m_view->GetIconView()->StartRename(m_iconItem);
    }
}

// Compares the texts that the present mode shows: the given column in details mode, the captions
// otherwise, where the column is ignored. A lost entry counts as an empty text.
int UI_MultipleListViewItem::compare(const UI_MultipleListViewItem* other, int column, bool) const
{
    // An item compared with nothing counts as the greater one.
    if (!other)
        return 1;
    if (ViewMode() == UI_MultipleListView::DetailsMode) {
        const QString mine = m_listItem ? m_listItem->text(column) : QString();
        const QString theirs = other->m_listItem ? other->m_listItem->text(column) : QString();
        return QString::localeAwareCompare(mine, theirs);
    }
    const QString mine = m_iconItem ? m_iconItem->text() : QString();
    const QString theirs = other->m_iconItem ? other->m_iconItem->text() : QString();
    return QString::localeAwareCompare(mine, theirs);
}

ListViewItem::ListViewItem(ListView* view, UI_MultipleListViewItem* owner)
    : QTreeWidgetItem(view)
    , m_owner(owner)
{}

QVariant ListViewItem::data(int column, int role) const
{
    QVariant value = QTreeWidgetItem::data(column, role);
    // A cell without an alignment of its own takes its column's at the time of asking, so
    // SetColumnAlignment also reaches rows that already exist.
    if (role == Qt::TextAlignmentRole && !value.isValid())
        if (const auto* table = qobject_cast<const ListView*>(treeWidget()))
            return table->GetColumnAlignment(column);
    return value;
}

ListViewItem::~ListViewItem()
{
    // The owner is null here when the item itself is deleting this row.
    if (m_owner)
        m_owner->EntryGone(this);
}

void ListViewItem::SetRenameEnabled(int column, bool enable)
{
    if (enable)
        m_renameColumns.insert(column);
    else
        m_renameColumns.erase(column);
    // Qt has one editable flag for the row, so it stays on while at least one column may be
    // renamed. With columns 0 and 2 enabled, disabling 0 leaves it on; disabling 2 as well clears
    // it.
    setFlags(m_renameColumns.empty() ? flags() & ~Qt::ItemIsEditable : flags() | Qt::ItemIsEditable);
}

bool ListViewItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* tree = treeWidget();
    // A row outside a table has no sort column and is compared by column 0.
    const int column = tree ? tree->sortColumn() : 0;
    const auto* entry = dynamic_cast<const ListViewItem*>(&other);
    const UI_MultipleListViewItem* otherOwner = entry && entry->m_marker == kMarker ? entry->m_owner : nullptr;
    // Without an item there is neither rank nor compare, so Qt's own comparison of the cells
    // decides.
    if (!m_owner)
        return QTreeWidgetItem::operator<(other);
    // Ranks hold only while ApplyOrder is sorting; at other times, as when a row is inserted into
    // a sorting table, the texts are compared.
    if (otherOwner && m_owner->m_view && m_owner->m_view->m_ranked)
        return m_owner->m_detailsRank < otherOwner->m_detailsRank;
    return m_owner->compare(otherOwner, column, true) < 0;
}
