/*
 * Paints and measures check-list rows from one shared set of sizes. The static functions work out
 * row height, row width and check-box place from the marker and the style's box; sizeHint, paint
 * and the hit test in InCheckBox go through them, so the drawn box and the clickable one move
 * together. Marked and checked states are read from the item roles at paint time.
 */
#include "GUI/Widgets/UI_CheckRowDelegate.h"

#include "GUI/Widgets/UI_QuorvaneStyle.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>

UI_CheckRowDelegate::UI_CheckRowDelegate(const QPixmap* marker, QListWidget* list)
    : QStyledItemDelegate(list)
    , m_marker(marker)
    , m_list(list)
{}

int UI_CheckRowDelegate::RowHeight(const QListWidget& list, const QPixmap& marker)
{
    const QSize box = UI_QuorvaneStyle::CheckBoxSizeHint();
    const int height = std::max({list.fontMetrics().lineSpacing() + 2, box.height(), marker.height()});
    return std::max(height, QApplication::globalStrut().height());
}

int UI_CheckRowDelegate::RowWidth(const QListWidget& list, const QPixmap& marker, const QString& name)
{
    // With a marker 10 wide and a box 13 wide, the marker runs from 3 to 13, the box from 16 to
    // 29, the name starts at 32 and 3 pixels follow it. The 12 is the sum of these gaps, so the
    // offsets in CheckBoxRect, paint and updateEditorGeometry must change with it.
    int width = marker.width() + UI_QuorvaneStyle::CheckBoxSizeHint().width() + 12;
    if (!name.isEmpty())
        width += list.fontMetrics().horizontalAdvance(name);
    return std::max(width, QApplication::globalStrut().width());
}

QRect UI_CheckRowDelegate::CheckBoxRect(const QPixmap& marker, int rowHeight)
{
    const QSize box = UI_QuorvaneStyle::CheckBoxSizeHint();
    return QRect(marker.width() + 6, (rowHeight - box.height()) / 2, box.width(), box.height());
}

bool UI_CheckRowDelegate::InCheckBox(const QListWidget& list, const QListWidgetItem* item, const QPixmap& marker,
                                     const QPoint& globalPos)
{
    if (!item)
        return false;
    const QRect row = list.visualItemRect(item);
    // visualItemRect is in viewport coordinates, so the screen point is mapped through the
    // viewport, not the list.
    const QPoint at = list.viewport()->mapFromGlobal(globalPos) - row.topLeft();
    return CheckBoxRect(marker, RowHeight(list, marker)).contains(at);
}

QSize UI_CheckRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return QSize(RowWidth(*m_list, *m_marker, index.data(Qt::DisplayRole).toString()),
                 RowHeight(*m_list, *m_marker));
}

void UI_CheckRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = m_list->palette();
    painter->save();
    if (selected)
        painter->fillRect(option.rect, palette.brush(QPalette::Highlight));
    // The row's corner becomes the origin, which lets CheckBoxRect be used as it is; restore
    // undoes this before the next row.
    painter->translate(option.rect.topLeft());
    const int h = option.rect.height();
    if (index.data(eMarkedRole).toBool())
        painter->drawPixmap(3, (h - m_marker->height()) / 2, *m_marker);
    QStyleOptionButton box;
    // initFrom fills in the list's own rectangle and state, so the row's values must be set after
    // it.
    box.initFrom(m_list);
    box.rect = CheckBoxRect(*m_marker, h);
    box.palette = palette;
    box.state = QStyle::State_Enabled | (index.data(eCheckedRole).toBool() ? QStyle::State_On : QStyle::State_Off);
    m_list->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, m_list);
    const QString name = index.data(Qt::DisplayRole).toString();
    if (!name.isEmpty()) {
        painter->setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
        const QFontMetrics metrics(painter->font());
        const int x = m_marker->width() + UI_QuorvaneStyle::CheckBoxSizeHint().width() + 9;
        // drawText takes the baseline: a row 20 high with ascent 11 and font height 14 puts it at
        // 11 + 3 = 14.
        painter->drawText(x, metrics.ascent() + (h - metrics.height()) / 2, name);
    }
    painter->restore();
}

void UI_CheckRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const
{
    if (!editor)
        return;
    // Where the name is drawn, less a little for the editor's own frame.
    const int x = m_marker->width() + UI_QuorvaneStyle::CheckBoxSizeHint().width() + 6;
    editor->setGeometry(option.rect.adjusted(x, 0, 0, 0));
}
