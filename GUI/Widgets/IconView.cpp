#include "GUI/Widgets/IconView.h"

#include "GUI/Widgets/UI_MultipleListView.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {
int g_renameDelay = 850;

bool AllowsSeveral(QAbstractItemView::SelectionMode mode)
{
    return mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection
           || mode == QAbstractItemView::ContiguousSelection;
}
} // namespace

IconView::IconView(UI_MultipleListView* parent, const char*, Qt::WindowFlags)
    : QListWidget(parent)
    , m_view(parent)
{
    connect(this, &QListWidget::itemChanged, this, &IconView::onItemChange);
    connect(model(), &QAbstractItemModel::rowsInserted, this, &IconView::onAddItem);
    QPalette look = palette();
    look.setBrush(backgroundRole(), QBrush(Qt::white));
    setPalette(look);
}

void IconView::SetRenameDelay(int milliseconds)
{
    g_renameDelay = milliseconds;
}

int IconView::GetRenameDelay()
{
    return g_renameDelay;
}

void IconView::StartRename(QListWidgetItem* item)
{
    m_renaming = true;
    editItem(item);
}

void IconView::OnStartRename()
{
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.size() == 1)
        StartRename(selected.front());
}

void IconView::selectAll()
{
    if (AllowsSeveral(selectionMode()))
        QListWidget::selectAll();
}

void IconView::updateSelectAll(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(AllowsSeveral(selectionMode()));
}

void IconView::onItemChange(QListWidgetItem* item)
{
    if (item)
        emit itemRenamed(item, item->data(Qt::DisplayRole).toString());
}

void IconView::onAddItem(QModelIndex, int, int)
{}

void IconView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    m_renaming = false;
    QListWidget::closeEditor(editor, hint);
}

bool IconView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Qt asks with this trigger for every click on a selected item, also
    // when the trigger is off; only an editor that opens is a rename.
    const bool edited = QListWidget::edit(index, trigger, event);
    if (edited && trigger == SelectedClicked)
        m_renaming = true;
    return edited;
}

void IconView::startDrag(Qt::DropActions supportedActions)
{
    if (m_view)
        m_view->startDrag(supportedActions);
}

void IconView::AnnounceMouse(QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        if (mouse->button() == Qt::RightButton)
            emit rightButtonPressed(currentItem(), mouse->globalPos());
        emit mouseButtonPressed(mouse->button(), currentItem(), mouse->globalPos());
    } else if (e->type() == QEvent::ContextMenu) {
        emit contextMenuRequested(currentItem(), static_cast<QContextMenuEvent*>(e)->globalPos());
    }
}

void IconView::NoteSingleSelection()
{
    const QList<QListWidgetItem*> selected = selectedItems();
    m_lastSingleSelection = selected.size() == 1 ? selected.front() : nullptr;
}

bool IconView::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
        emit returnPressed(currentItem());
    if (e->type() == QEvent::ShortcutOverride && m_renaming) {
        QListWidget::event(e);
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return)
            e->accept();
        return true;
    }
    AnnounceMouse(e);
    if (e->type() == QEvent::ContextMenu) {
        // Announced: the list has no menu of its own to add.
        e->accept();
        return true;
    }
    const bool handled = QListWidget::event(e);
    NoteSingleSelection();
    return handled;
}

// Mouse and context-menu events reach the view through its viewport.
bool IconView::viewportEvent(QEvent* e)
{
    AnnounceMouse(e);
    if (e->type() == QEvent::ContextMenu) {
        // Announced once: passed on, it would reach the view and ask again.
        e->accept();
        return true;
    }
    const bool handled = QListWidget::viewportEvent(e);
    NoteSingleSelection();
    return handled;
}

void IconView::mousePressEvent(QMouseEvent* e)
{
    QListWidget::mousePressEvent(e);
    QListWidgetItem* hit = itemAt(e->pos());
    if (e->button() == Qt::LeftButton && hit && selectedItems().size() == 1) {
        m_renameArmed = hit == m_lastSingleSelection;
        m_lastSingleSelection = hit;
    } else {
        m_lastSingleSelection = nullptr;
    }
}

void IconView::mouseReleaseEvent(QMouseEvent* e)
{
    QListWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && itemAt(e->pos()) && selectedItems().size() == 1 && m_renameArmed) {
        m_renameArmed = false;
        QTimer::singleShot(g_renameDelay, this, &IconView::OnStartRename);
    }
}

void IconView::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::RightButton)
        return;
    QListWidget::mouseMoveEvent(e);
}

void IconView::keyPressEvent(QKeyEvent* e)
{
    QListWidget::keyPressEvent(e);
    if (m_renaming && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter))
        e->accept();
}

IconViewItem::IconViewItem(IconView* view, UI_MultipleListViewItem* owner)
    : QListWidgetItem(view, QListWidgetItem::Type)
    , m_owner(owner)
{}

IconViewItem::~IconViewItem()
{
    if (m_owner)
        m_owner->EntryGone(this);
}

bool IconViewItem::operator<(const QListWidgetItem& other) const
{
    const auto* entry = dynamic_cast<const IconViewItem*>(&other);
    const UI_MultipleListViewItem* theirs = entry ? entry->m_owner : nullptr;
    if (m_owner && theirs && m_owner->m_view && m_owner->m_view->m_ranked)
        return m_owner->m_iconRank < theirs->m_iconRank;
    return QListWidgetItem::operator<(other);
}

IconViewItemDelegate::IconViewItemDelegate(QObject* parent)
    : QItemDelegate(parent)
{}

bool IconViewItemDelegate::CaptionsShown()
{
    return GUT_GUIConfig::GetBool(GUT_ConfigGUI::eIconViewItems, true);
}

QSize IconViewItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant hint = index.data(Qt::SizeHintRole);
    if (hint.isValid())
        return hint.canConvert<QSize>() ? hint.toSize() : QSize(-1, -1);
    QRect decoration = rect(option, index, Qt::DecorationRole);
    QRect display = CaptionsShown() ? rect(option, index, Qt::DisplayRole) : QRect();
    QRect check = rect(option, index, Qt::CheckStateRole);
    doLayout(option, &check, &decoration, &display, true);
    return (decoration | display | check).size();
}

void IconViewItemDelegate::drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                       const QString& text) const
{
    if (CaptionsShown())
        QItemDelegate::drawDisplay(painter, option, rect, text);
}
