/*
 * Draws pen shapes for two pickers, a combo box with a popup list and a table of icons. Both fill
 * themselves once, in their constructors, from GQL_RegisteredShapes, so a shape has the same
 * position number in each. Samples are drawn through DrawPen from GQL_ShapeSample pens, while the
 * closed combo box draws the global current pen instead.
 */
#include "GUI/PropertyPanels/PenStyleEditor/GQL_ShapeWidgets.h"

#include "GUI/ToolFramework/GUT_PenStyleRender.h"
#include "Service/Drawing/GR_PenStyleObservable.h"
#include "Service/Geometry/Access/GR_ShapeBuilderList.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace {

constexpr unsigned long kOuterGrey = 0x969696;
constexpr int kShapeSide = 25;

void DrawPen(QPainter& painter, const CPenStyle& pen, UT_Rect rect, unsigned long first, unsigned long second)
{
    const PL_DeviceContext dc(&painter);
    GUT_PenStyleRender(pen).DrawInEditor(dc, rect, first, second);
}

// The cells carry their number for the panel; the picture is what shows.
class IconOnlyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the item, number included, so the text can only be
        // removed after it. With no text, the icon is centred in the cell.
        QStyledItemDelegate::initStyleOption(option, index);
        option->features &= ~QStyleOptionViewItem::HasDisplay;
        option->text.clear();
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->decorationAlignment = Qt::AlignCenter;
    }
};

} // namespace

// The order returned fixes the position numbers in both pickers. Kinds registered without a shape
// are skipped and take up no number.
std::vector<CPenStyle::PenStyleEnum> GQL_RegisteredShapes()
{
    std::vector<CPenStyle::PenStyleEnum> kinds;
    for (const auto& [kind, shape] : GR_ShapeBuilderList::Instance().GetShapes())
        if (shape)
            kinds.push_back(kind);
    return kinds;
}

// Minimum and maximum are equal so that samples differ in shape alone.
CPenStyle GQL_ShapeSample(CPenStyle::PenStyleEnum kind)
{
    CPenStyle sample;
    sample.m_minimum = 100;
    sample.m_maximum = 100;
    sample.m_shape = kind;
    return sample;
}

GQL_BrushShapePreview::GQL_BrushShapePreview(CPenStyle::PenStyleEnum kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setFixedSize(kShapeSide, kShapeSide);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setMouseTracking(true);
}

void GQL_BrushShapePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawPen(painter, GQL_ShapeSample(m_kind), UT_Rect(3, 3, width() - 3, height() - 3), kOuterGrey, 0);
}

PenShapeListWidget::PenShapeListWidget(QWidget* parent)
    : QListWidget(parent)
{}

QStyleOptionViewItem PenShapeListWidget::viewOptions() const
{
    QStyleOptionViewItem options = QListWidget::viewOptions();
    options.showDecorationSelected = true;
    return options;
}

GQL_ShapeComboBox::GQL_ShapeComboBox(QWidget* parent, const char* name)
    : QComboBox(parent)
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    setFixedSize(50, 50);

    m_list = new PenShapeListWidget(this);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    for (CPenStyle::PenStyleEnum kind : GQL_RegisteredShapes()) {
        auto* preview = new GQL_BrushShapePreview(kind, m_list);
        auto* item = new QListWidgetItem;
        // The list lays out by the item's size hint, not by the widget set on it, and this item
        // has no text or icon to give it a size.
        item->setData(Qt::SizeHintRole, preview->size());
        m_list->addItem(item);
        // The item must already be in the list, because the widget is attached to its index.
        m_list->setItemWidget(item, preview);
    }
    m_list->setSpacing(0);
    m_list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int count = m_list->count();
    const QSize item = count > 0 ? m_list->item(0)->data(Qt::SizeHintRole).toSize() : QSize(kShapeSide, kShapeSide);
    const int spacing = m_list->spacing();
    // Sized for two rows without scroll bars: 10 shapes of 25 pixels with no spacing give 5 * 25 +
    // 10 = 135 by 2 * 25 + 10 = 60.
    m_list->setFixedSize((count / 2) * (item.width() + spacing) + 2 * spacing + 10,
                         2 * (item.height() + spacing) + 10);
    // Qt wants a list widget's own model set before the widget becomes the view; otherwise the
    // combo box would put its own model into it.
    setModel(m_list->model());
    setView(m_list);
    // setView has moved the list into the popup's container, which is held to the same size.
    if (QWidget* container = m_list->parentWidget())
        container->setFixedSize(m_list->size());
}

void GQL_ShapeComboBox::setLinStyleMode(bool on)
{
    setEnabled(!on);
    m_linStyleMode = on;
}

// Replaces the style's combo box drawing altogether: a framed box, a corner marker, then the pen.
void GQL_ShapeComboBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width(), h = height();
    const QPen oldPen = painter.pen();
    const QBrush oldBrush = painter.brush();
    painter.setPen(palette().color(QPalette::Current, QPalette::Mid));
    painter.setBrush(QBrush(palette().color(QPalette::Current, QPalette::Base), Qt::SolidPattern));
    painter.drawRect(QRect(QPoint(1, 1), QPoint(w - 3, h - 3)));
    painter.setBrush(QBrush(palette().color(QPalette::Current, QPalette::Dark), Qt::SolidPattern));
    // At 50 by 50 this is the triangle (40, 48), (48, 48), (48, 40) in the lower right corner.
    const QPoint marker[] = {QPoint(w - 10, h - 2), QPoint(w - 2, h - 2), QPoint(w - 2, h - 10)};
    painter.drawPolygon(marker, 3);
    painter.setPen(oldPen);
    painter.setBrush(oldBrush);

    const CPenStyle* current = GR_GlobalPenStyleObservable.m_currentPenStyle;
    if (!current)
        return;
    // Works on a copy, so the line-style changes below affect the picture and never the shared
    // pen.
    CPenStyle pen(*current);
    if (m_linStyleMode) {
        pen.m_minimum = 0;
        pen.m_shape = CPenStyle::PenStyleEnum(0);
    }
    DrawPen(painter, pen, UT_Rect(3, 3, h - 3, h - 3), kOuterGrey, 0);
}

GQL_ShapeTableWidget::GQL_ShapeTableWidget(QWidget* parent)
    : QTableWidget(2, 5, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The style's least section would widen the 25-pixel cells.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // A view does not own its delegate; the parent given here deletes it.
    setItemDelegate(new IconOnlyDelegate(this));
    // 21 pixels, which leaves a margin of 2 on each side of a 25-pixel cell.
    setIconSize(QSize(kShapeSide - 4, kShapeSide - 4));
    int n = 0;
    for (CPenStyle::PenStyleEnum kind : GQL_RegisteredShapes()) {
        auto* item = new QTableWidgetItem;
        // The position number, kept as display data for code that reads the cell; the delegate
        // keeps it from being painted.
        item->setData(Qt::DisplayRole, n);
        item->setData(Qt::SizeHintRole, QSize(kShapeSide, kShapeSide));
        item->setData(Qt::DecorationRole, GetIconForItem(kind));
        setColumnWidth(n % 5, kShapeSide);
        setRowHeight(n / 5, kShapeSide);
        // Cells fill row by row, five to a row: shape 7 goes to row 1, column 2.
        setItem(n / 5, n % 5, item);
        ++n;
    }
}

QIcon GQL_ShapeTableWidget::GetIconForItem(CPenStyle::PenStyleEnum kind)
{
    QPixmap pixmap(kShapeSide, kShapeSide);
    // A new pixmap's contents are undefined, so it is cleared before drawing.
    pixmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is copied into the icon.
        QPainter painter(&pixmap);
        DrawPen(painter, GQL_ShapeSample(kind), UT_Rect(0, 0, kShapeSide, kShapeSide), kOuterGrey, 0);
    }
    return QIcon(pixmap);
}
