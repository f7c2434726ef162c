#pragma once

// UI_DragListBox: a list box whose items the user reorders by dragging them
// within the same box. It starts the drag, draws a drop-position bar while
// its own drag is over it, and on a drop only reports the move (ItemMoved);
// the receiver updates its data and then calls MoveItem. Drags from other
// boxes or from elsewhere are refused. Panels whose rows hold their own
// hit areas (a check box painted in the row) hear every click with its
// button and screen position (mouseButtonClicked), and right clicks as
// contextMenuRequested; double clicks are QListWidget's itemDoubleClicked.

#include <QDrag>
#include <QListWidget>
#include <QPoint>

class QMimeData;

class UI_DragListBox : public QListWidget
{
    Q_OBJECT

public:
    // The drag of one item: "application/cvn.ui.draglistbox", 4 bytes, the
    // item's index as a native-order 32-bit integer.
    class DragObject : public QDrag
    {
    public:
        static const QString MIME_TYPE;
        DragObject(int index, QWidget* dragSource, const char* name);
        // False, leaving index alone, unless the data are exactly 4 bytes.
        static bool decode(const QMimeData* source, int& index);
    };

    UI_DragListBox(QWidget* parent, const char* name, Qt::WindowFlags flags = Qt::WindowFlags());

    // Moves the item at `from` so that it comes before the item now at `to`
    // (`to` == count() appends); `to` is written back as the new index.
    // Indices outside the box change nothing.
    void MoveItem(int from, int& to);

signals:
    void ItemMoved(int i_src, int i_dest);
    // On release: the button (1 left, 2 right, 4 middle), the row under
    // the pointer (null outside the rows) and the screen position.
    void mouseButtonClicked(int button, QListWidgetItem* item, const QPoint& globalPos);
    // Only while connected; the event is then taken.
    void contextMenuRequested(QListWidgetItem* item, const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

    // Where a drag comes from; tests stand in their own.
    virtual QObject* DragSource(const QDropEvent* e) const;
    // Whether the row at `from` may be dropped on the row at `to`; the drop
    // bar shows only where it may.
    virtual bool AcceptsMove(int /*from*/, int /*to*/) const { return true; }

private:
    bool AcceptsDrag(QDropEvent* e) const;
    int IndexAt(const QPoint& pos) const;

    QPoint m_pressPos;
    bool m_mousePressed = false;
    bool m_dragging = false;
    int m_dropRow = -1;
    int m_dropColumn = -1;
};
