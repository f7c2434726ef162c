/*
 * Lets rows be reordered by dragging within the same list. A press stores its position, a long
 * enough move starts a drag carrying the row number, the drag events track the row under the
 * cursor for the insertion bar, and the drop emits ItemMoved. dropEvent itself leaves the rows as
 * they are; MoveItem performs a move and reads its target the same way, as the row to insert
 * before, with count() for the end.
 */
#include "GUI/Widgets/UI_DragListBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QPainter>

#include <cstdint>
#include <cstring>

const QString UI_DragListBox::DragObject::MIME_TYPE = QStringLiteral("application/cvn.ui.draglistbox");

UI_DragListBox::DragObject::DragObject(int index, QWidget* dragSource, const char* name)
    : QDrag(dragSource)
{
    setObjectName(QString::fromLatin1(name));
    const std::int32_t value = index;
    QByteArray bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    auto* data = new QMimeData;
    data->setData(MIME_TYPE, bytes);
    setMimeData(data);
}

bool UI_DragListBox::DragObject::decode(const QMimeData* source, int& index)
{
    if (!source)
        return false;
    const QByteArray bytes = source->data(MIME_TYPE);
    std::int32_t value = 0;
    // Data without this format comes back empty, so the size test refuses it too, and index keeps
    // its value.
    if (bytes.size() != int(sizeof value))
        return false;
    std::memcpy(&value, bytes.constData(), sizeof value);
    index = value;
    return true;
}

UI_DragListBox::UI_DragListBox(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QListWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    if (flags)
        setWindowFlags(flags);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

void UI_DragListBox::MoveItem(int from, int& to)
{
    if (from < 0 || from >= count() || to < 0 || to > count())
        return;
    QListWidgetItem* item = takeItem(from);
    // Taking the row out shifts the later ones up by one. With from 1 and to 4 the item lands at
    // row 3, and the caller gets 3 back in `to`.
    if (from < to)
        --to;
    insertItem(to, item);
    setCurrentRow(to);
}

int UI_DragListBox::IndexAt(const QPoint& pos) const
{
    QListWidgetItem* item = itemAt(pos);
    return item ? row(item) : -1;
}

QObject* UI_DragListBox::DragSource(const QDropEvent* e) const
{
    return e->source();
}

void UI_DragListBox::mousePressEvent(QMouseEvent* e)
{
    QListWidget::mousePressEvent(e);
    m_pressPos = e->pos();
    m_mousePressed = true;
}

void UI_DragListBox::mouseReleaseEvent(QMouseEvent* e)
{
    QListWidget::mouseReleaseEvent(e);
    m_mousePressed = false;
    emit mouseButtonClicked(int(e->button()), itemAt(e->pos()), e->globalPos());
}

void UI_DragListBox::contextMenuEvent(QContextMenuEvent* e)
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&UI_DragListBox::contextMenuRequested);
    if (!isSignalConnected(signal)) {
        QListWidget::contextMenuEvent(e);
        return;
    }
    e->accept();
    emit contextMenuRequested(itemAt(viewport()->mapFromGlobal(e->globalPos())), e->globalPos());
}

void UI_DragListBox::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_mousePressed) {
        QListWidget::mouseMoveEvent(e);
        return;
    }
    // Small moves after a press neither start a drag nor select.
    if ((m_pressPos - e->pos()).manhattanLength() <= QApplication::startDragDistance())
        return;
    // The row comes from the press position, as the cursor may be over another row by now.
    const int index = IndexAt(m_pressPos);
    if (index < 0 || !(e->buttons() & Qt::LeftButton))
        return;
    // exec() returns when the drag is over; until then m_dragging lets paintEvent draw the bar.
    // The press is cleared by hand afterwards because the drag usually swallows the release.
    m_dragging = true;
    auto* drag = new DragObject(index, this, nullptr);
    drag->exec(Qt::MoveAction);
    m_dragging = false;
    m_mousePressed = false;
}

bool UI_DragListBox::AcceptsDrag(QDropEvent* e) const
{
    return e->mimeData() && e->mimeData()->hasFormat(DragObject::MIME_TYPE) && DragSource(e) == this;
}

void UI_DragListBox::dragEnterEvent(QDragEnterEvent* e)
{
    e->ignore();
    if (!AcceptsDrag(e))
        return;
    e->acceptProposedAction();
    // Has to come second, since acceptProposedAction sets the drop action to the proposed one.
    e->setDropAction(Qt::MoveAction);
}

void UI_DragListBox::dragMoveEvent(QDragMoveEvent* e)
{
    e->ignore();
    if (!AcceptsDrag(e))
        return;
    e->acceptProposedAction();
    e->setDropAction(Qt::MoveAction);
    int row = -1, column = -1;
    if (QListWidgetItem* item = itemAt(e->pos())) {
        e->accept(visualItemRect(item));
        row = this->row(item);
        column = 0;
    }
    // Repaints when the target changes, not on each move. -1, -1 stands for no row under the
    // cursor, which paintEvent shows as a bar at the end of the list.
    if (row != m_dropRow || column != m_dropColumn) {
        m_dropRow = row;
        m_dropColumn = column;
        viewport()->update();
    }
}

void UI_DragListBox::dragLeaveEvent(QDragLeaveEvent*)
{
    m_dropRow = -1;
    m_dropColumn = -1;
    viewport()->update();
}

void UI_DragListBox::dropEvent(QDropEvent* e)
{
    e->ignore();
    int src = -1;
    if (DragSource(e) == this && DragObject::decode(e->mimeData(), src)) {
        // With 5 rows and row 1 dragged, a drop on row 1 or 2 would change nothing and is ignored,
        // one on row 4 emits (1, 4), and one below the last row emits (1, 5). Row 4 dropped below
        // the last row stays put too, as count() equals src + 1.
        const int dest = IndexAt(e->pos());
        if (dest < 0 || src < 0) {
            if (count() != src + 1) {
                e->acceptProposedAction();
                emit ItemMoved(src, count());
            }
        } else if (dest != src && dest != src + 1) {
            e->acceptProposedAction();
            emit ItemMoved(src, dest);
        }
    }
    m_dropRow = -1;
    m_dropColumn = -1;
    viewport()->update();
}

void UI_DragListBox::paintEvent(QPaintEvent* e)
{
    QListWidget::paintEvent(e);
    if (!m_dragging || count() == 0)
        return;
    QPainter painter(viewport());
    const int width = viewport()->width();
    QRect bar;
    const int dragged = IndexAt(m_pressPos);
    if (m_dropRow >= 0 && m_dropRow < count()) {
        const QRect cell = visualItemRect(item(m_dropRow));
        if (AcceptsMove(dragged, m_dropRow))
            bar = QRect(0, cell.top(), width, 2);
    } else if (m_dropRow == -1 && m_dropColumn == -1) {
        // The bar lies inside the last cell, not below it: a cell from y 40 to 59 gets it at 58
        // and 59.
        const QRect cell = visualItemRect(item(count() - 1));
        if (AcceptsMove(dragged, count() - 1))
            bar = QRect(0, cell.bottom() - 1, width, 2);
    }
    // Filled, not outlined: an outline of a 2 px rectangle is two 1 px
    // lines 2 px apart.
    if (bar.isValid())
        painter.fillRect(bar, palette().color(QPalette::Text));
}
