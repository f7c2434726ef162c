#pragma once

// UI_CheckRowDelegate: the rows of the scene and layer lists: a marker on
// the current row, a check box and the name, laid out as the old painted
// list rows were (their sizes and hit areas are kept). The items answer
// three roles: the name (Qt::DisplayRole), whether they carry the marker
// and whether their box is checked.

#include <QPixmap>
#include <QStyledItemDelegate>

class QListWidget;
class QListWidgetItem;

class UI_CheckRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Role { eMarkedRole = Qt::UserRole + 40, eCheckedRole = Qt::UserRole + 41 };

    // The marker is the list's; it must outlive the delegate.
    UI_CheckRowDelegate(const QPixmap* marker, QListWidget* list);

    // The larger of the line spacing + 2, the check box's and the marker's
    // height, at least the global strut.
    static int RowHeight(const QListWidget& list, const QPixmap& marker);
    // Marker + check box + 12, plus the name's width; at least the strut.
    static int RowWidth(const QListWidget& list, const QPixmap& marker, const QString& name);
    // In row coordinates: left marker width + 6, centred vertically.
    static QRect CheckBoxRect(const QPixmap& marker, int rowHeight);
    // Whether the screen position lies in the item's check box.
    static bool InCheckBox(const QListWidget& list, const QListWidgetItem* item, const QPixmap& marker,
                           const QPoint& globalPos);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A row's name is edited where it is drawn, right of the box.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QPixmap* m_marker;
    QListWidget* m_list;
};
