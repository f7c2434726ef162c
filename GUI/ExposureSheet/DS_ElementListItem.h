#pragma once

// DS_ElementListItem: a row of the element list: the element's composition
// index, its name and whether it is shown, painted as a check box and the
// name beside it. The rows share one check-box rectangle, made by the first
// row and dropped with the last.

#include <QListWidgetItem>
#include <QStyledItemDelegate>

class QListWidget;
class QRect;

class DS_ElementListItem : public QListWidgetItem
{
public:
    // Appended to the list when one is given.
    DS_ElementListItem(QListWidget* list, int value, const QString& text, bool visible);
    ~DS_ElementListItem() override;

    int Value() const { return m_value; }
    bool IsVisible() const { return m_visible; }
    // Whether the global position falls inside this row's check box.
    bool OnVisibilityPixmap(const QPoint& globalPos) const;

    // The check box inside a row, from the row's top-left corner.
    static QRect VisibilityRect();
    static int Instances() { return ms_numInst; }
    // The row's height and width for the list's font.
    static int RowHeight(const QFontMetrics& metrics);
    int RowWidth(const QFontMetrics& metrics) const;

private:
    int m_value;
    bool m_visible;
    static QRect* ms_pVisibilityRect;
    static int ms_numInst;
};

// Paints the element list's rows: the check box, checked for a shown
// element, and the name centred and elided after it.
class DS_ElementListDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
