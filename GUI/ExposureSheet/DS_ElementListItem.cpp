/*
 * Rows of a check list are measured, painted and hit-tested here from one set of numbers, so a
 * click lands on the box that was drawn. The first row constructed makes the shared box rectangle;
 * paint, RowWidth and OnVisibilityPixmap read it through VisibilityRect. The delegate finds the
 * row behind a model index and falls back to the stock drawing and size when the index belongs to
 * something else.
 */
#include "GUI/ExposureSheet/DS_ElementListItem.h"

#include "GUI/Widgets/UI_QuorvaneStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

QRect* DS_ElementListItem::ms_pVisibilityRect = nullptr;
int DS_ElementListItem::ms_numInst = 0;

namespace {

DS_ElementListItem* ElementListRowOf(const QModelIndex& index)
{
    // QListWidget is the parent of its own internal model, so the list can be reached from a bare
    // index. Another kind of model, or a plain QListWidgetItem, gives nullptr.
    auto* list = qobject_cast<const QListWidget*>(index.model() ? index.model()->parent() : nullptr);
    return list ? dynamic_cast<DS_ElementListItem*>(list->item(index.row())) : nullptr;
}

} // namespace

DS_ElementListItem::DS_ElementListItem(QListWidget* list, int value, const QString& text, bool visible)
    : QListWidgetItem(list)
    , m_value(value)
    , m_visible(visible)
{
    setText(text);
    setFlags(Qt::ItemIsEnabled);
    // The rectangle is measured with the first row's list font and not again until the last row
    // has gone, so later rows with another font reuse it.
    if (ms_numInst++ == 0) {
        const QSize box = UI_QuorvaneStyle::CheckBoxSizeHint();
        // QRect takes its bottom-right corner as inclusive: a 13 by 13 box spans x 3 to 15 and y 0
        // to 12.
        ms_pVisibilityRect = new QRect(QPoint(3, 0), QPoint(box.width() + 2, box.height() - 1));
        const QFontMetrics metrics(list ? list->font() : QApplication::font());
        ms_pVisibilityRect->translate(0, (RowHeight(metrics) - box.height()) / 2);
    }
}

DS_ElementListItem::~DS_ElementListItem()
{
    if (--ms_numInst == 0) {
        delete ms_pVisibilityRect;
        ms_pVisibilityRect = nullptr;
    }
}

QRect DS_ElementListItem::VisibilityRect()
{
    // An empty rectangle when no row exists.
    return ms_pVisibilityRect ? *ms_pVisibilityRect : QRect();
}

int DS_ElementListItem::RowHeight(const QFontMetrics& metrics)
{
    const QSize box = UI_QuorvaneStyle::CheckBoxSizeHint();
    return std::max({2 * metrics.lineSpacing(), box.height(), QApplication::globalStrut().height()});
}

int DS_ElementListItem::RowWidth(const QFontMetrics& metrics) const
{
    // The 7 pixels are the 3 before the box and a gap of 4 after it; paint starts the name at the
    // same offset.
    int width = VisibilityRect().width() + 7;
    if (!text().isEmpty())
        width += metrics.horizontalAdvance(text());
    return std::max(width, QApplication::globalStrut().width());
}

bool DS_ElementListItem::OnVisibilityPixmap(const QPoint& globalPos) const
{
    QListWidget* list = listWidget();
    if (!list)
        return false;
    // Both positions are in viewport coordinates, so their difference is measured from the row's
    // corner, as VisibilityRect is.
    const QPoint at = list->viewport()->mapFromGlobal(globalPos) - list->visualItemRect(this).topLeft();
    return VisibilityRect().contains(at);
}

void DS_ElementListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const DS_ElementListItem* row = ElementListRowOf(index);
    if (!row) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    painter->save();
    QStyleOptionButton box;
    box.rect = DS_ElementListItem::VisibilityRect().translated(option.rect.topLeft());
    box.state = QStyle::State_Enabled | (row->IsVisible() ? QStyle::State_On : QStyle::State_Off);
    box.palette = option.palette;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    if (!row->text().isEmpty()) {
        const int left = DS_ElementListItem::VisibilityRect().width() + 7;
        const auto* view = qobject_cast<const QAbstractItemView*>(widget);
        const int right = view ? view->viewport()->width() : option.rect.right() + 1;
        // A viewport narrower than the box gives a width of 0, not a negative one.
        const QRect text(option.rect.left() + left, option.rect.top(), std::max(0, right - left), option.rect.height());
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(text, Qt::AlignCenter, option.fontMetrics.elidedText(row->text(), Qt::ElideRight, text.width()));
    }
    painter->restore();
}

QSize DS_ElementListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const DS_ElementListItem* row = ElementListRowOf(index);
    if (!row)
        return QStyledItemDelegate::sizeHint(option, index);
    return QSize(row->RowWidth(option.fontMetrics), DS_ElementListItem::RowHeight(option.fontMetrics));
}
