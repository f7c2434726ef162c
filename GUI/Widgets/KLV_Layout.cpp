/*
 * Turns a layout description into a filled QGridLayout. The one-argument parse applies background,
 * font and spacing, then walks rows and cells, finds each cell's position and hands its content to
 * the longer parse, which places a spacer, a built widget or a frame holding a nested layout. Both
 * work on the same grid, while _usedCels records which positions are taken. That matrix is not
 * cleared between calls, so an object serves one description. A failure at any depth ends the
 * whole parse with false.
 */
#include "GUI/Widgets/KLV_Layout.h"

#include "GUI/Widgets/KLV_BuilderFactory.h"
#include "GUI/Widgets/KLV_WidgetBuilder.h"
#include "GUI/Widgets/KLV_WidgetBuilder_p.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QDebug>
#include <QDomElement>
#include <QFrame>
#include <QGridLayout>
#include <QPixmap>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

// Returns a null node when nothing but comments is left, which callers have to test for.
QDomNode skipComments(QDomNode node)
{
    while (!node.isNull() && node.isComment())
        node = node.nextSibling();
    return node;
}

// A missing or unknown value means Fixed, so a spacer keeps its stated size unless told otherwise.
QSizePolicy::Policy policyOf(const QString& value)
{
    if (value == QLatin1String("maximum"))
        return QSizePolicy::Maximum;
    if (value == QLatin1String("minimum"))
        return QSizePolicy::Minimum;
    return QSizePolicy::Fixed;
}

// Each axis is decided separately: "right" with no valign gives AlignRight alone. With neither
// attribute the result is empty, and the grid lets the widget fill its cell.
Qt::Alignment alignmentOf(const QDomElement& col)
{
    Qt::Alignment alignment;
    const QString h = col.attribute(QStringLiteral("align"));
    if (h == QLatin1String("left"))
        alignment |= Qt::AlignLeft;
    else if (h == QLatin1String("center"))
        alignment |= Qt::AlignHCenter;
    else if (h == QLatin1String("right"))
        alignment |= Qt::AlignRight;
    const QString v = col.attribute(QStringLiteral("valign"));
    if (v == QLatin1String("top"))
        alignment |= Qt::AlignTop;
    else if (v == QLatin1String("middle"))
        alignment |= Qt::AlignVCenter;
    else if (v == QLatin1String("bottom"))
        alignment |= Qt::AlignBottom;
    return alignment;
}

} // namespace

KLV_Layout::KLV_Layout(QWidget* top, QWidget* container)
    : _top(top)
    , _container(container)
    , _grid(nullptr)
{
    // Without a container _grid stays null, and parse refuses to start.
    if (!container)
        return;
    // A widget accepts a single layout, so an existing one takes the new grid as an item.
    if (QLayout* existing = container->layout()) {
        _grid = new QGridLayout;
        existing->addItem(_grid);
    } else {
        _grid = new QGridLayout(container);
    }
}

KLV_Layout::~KLV_Layout() = default;

bool KLV_Layout::parse(const QDomNode& start)
{
    if (!_top || !_container || !_grid)
        return false;
    const QDomNode node = skipComments(start);
    if (node.isNull() || node.nodeName() != QLatin1String("layout"))
        return false;
    const QDomElement layout = node.toElement();

    const QString image = layout.attribute(QStringLiteral("backgroundimage"));
    // A named image rules out the colour even when it fails to load. The image goes on the
    // container, the colour on _top.
    if (!image.isEmpty()) {
        const QPixmap picture(image);
        if (!picture.isNull()) {
            QPalette palette = _container->palette();
            palette.setBrush(QPalette::All, _container->backgroundRole(), QBrush(picture));
            _container->setPalette(palette);
            // A child widget does not paint its palette background by itself, so without this the
            // picture could stay invisible.
            _container->setAutoFillBackground(true);
        }
    } else {
        const QString color = layout.attribute(QStringLiteral("backgroundcolor"));
        if (!color.isEmpty())
            KLV_SetBackgroundColor(_top, QColor(color));
    }

    KLV_WidgetBuilder::setFontAttributes(_top, layout);
    const int margin = std::max(0, layout.attribute(QStringLiteral("margin"), QStringLiteral("0")).toInt());
    const int spacing = std::max(0, layout.attribute(QStringLiteral("spacing"), QStringLiteral("0")).toInt());
    _grid->setContentsMargins(margin, margin, margin, margin);
    _grid->setSpacing(spacing);

    std::set<int> fixedRows;
    std::set<int> fixedCols;
    int row = 0;
    for (QDomNode r = layout.firstChild(); !r.isNull(); r = r.nextSibling()) {
        if (r.isComment())
            continue;
        if (r.nodeName() != QLatin1String("row"))
            return false;
        const QDomElement rowElement = r.toElement();
        if (rowElement.attribute(QStringLiteral("stretchable")) == QLatin1String("false"))
            fixedRows.insert(row);

        int col = 0;
        for (QDomNode c = rowElement.firstChild(); !c.isNull(); c = c.nextSibling()) {
            if (c.isComment())
                continue;
            if (c.nodeName() != QLatin1String("col"))
                return false;
            const QDomElement cell = c.toElement();

            // Moves past positions claimed by row spans from above or column spans to the left. If
            // the first cell of row 0 has rowspan 2, row 1 starts with position 0 marked, and its
            // first cell lands in column 1.
            if (row < int(_usedCels.size())) {
                const std::vector<int>& used = _usedCels[row];
                while (col < int(used.size()) && used[col])
                    ++col;
            }
            // Has to follow the skipping above, since col is final from here on. For a cell with a
            // column span, its first column alone is marked as fixed.
            if (cell.attribute(QStringLiteral("stretchable")) == QLatin1String("false"))
                fixedCols.insert(col);

            const int rowSpan = cell.attribute(QStringLiteral("rowspan"), QStringLiteral("1")).toInt();
            const int colSpan = cell.attribute(QStringLiteral("colspan"), QStringLiteral("1")).toInt();
            // Checked before the spans enter any sum. Zero, negative or unreadable spans pass and
            // count as 1 through the clamping below.
            if (rowSpan > kMaxSpan || colSpan > kMaxSpan) {
                qCDebug(cvnDiagnostics).noquote() << QStringLiteral("\"col\" failed (span above %1)").arg(kMaxSpan);
                return false;
            }
            const int rowExtra = std::max(0, rowSpan - 1);
            const int colExtra = std::max(0, colSpan - 1);
            // The product is formed in 64 bits so it cannot wrap. A single cell at row 1023,
            // column 1023 gives 1024 * 1024 = 1048576 and is still accepted; column 1024 gives
            // 1049600 and is refused.
            if (std::int64_t(row + rowExtra + 1) * (col + colExtra + 1) > kMaxCells) {
                qCDebug(cvnDiagnostics).noquote()
                    << QStringLiteral("\"col\" failed (grid above %1 cells)").arg(kMaxCells);
                return false;
            }
            setUsedCels(row, row + rowExtra, col, col + colExtra);

            // A cell without content fails here, and with it the whole layout.
            if (!parse(cell.firstChild(), row, row + rowExtra, col, col + colExtra, alignmentOf(cell)))
                return false;
            // One step is enough after a wide cell, because the skipping at the next cell passes
            // the rest of its span.
            ++col;
        }
        ++row;
    }

    for (int i = 0; i < _grid->columnCount(); ++i)
        _grid->setColumnStretch(i, fixedCols.count(i) ? 0 : 1);
    // Bounded by the matrix as well, so a layout without any cell sets no row stretch. Stretch 0
    // keeps a row from sharing spare space while others have stretch 1.
    const int rows = std::min(_grid->rowCount(), int(_usedCels.size()));
    for (int i = 0; i < rows; ++i)
        _grid->setRowStretch(i, fixedRows.count(i) ? 0 : 1);
    return true;
}

bool KLV_Layout::parse(const QDomNode& start, int firstRow, int lastRow, int firstCol, int lastCol,
                       Qt::Alignment alignment)
{
    const QDomNode node = skipComments(start);
    if (node.isNull())
        return false;
    // Last indexes are inclusive: rows 2 to 4 give a span of 3. QGridLayout reads -1 as reaching
    // the edge.
    const int rowSpan = lastRow < 0 ? -1 : lastRow - firstRow + 1;
    const int colSpan = lastCol < 0 ? -1 : lastCol - firstCol + 1;
    const QString name = node.nodeName();

    QWidget* widget = nullptr;
    if (name == QLatin1String("layout")) {
        // The frame is a child of _container and owns the nested grid, so both outlive the
        // temporary KLV_Layout. The nested object has its own matrix, and its positions start
        // again at 0.
        auto* frame = new QFrame(_container);
        KLV_SetBackgroundColor(frame, KLV_BackgroundOf(_container));
        KLV_Layout nested(_top, frame);
        if (!nested.parse(node))
            return false;
        widget = frame;
    } else if (name == QLatin1String("spacer")) {
        const QDomElement spacer = node.toElement();
        _grid->addItem(new QSpacerItem(spacer.attribute(QStringLiteral("width"), QStringLiteral("1")).toInt(),
                                       spacer.attribute(QStringLiteral("height"), QStringLiteral("1")).toInt(),
                                       policyOf(spacer.attribute(QStringLiteral("hpolicy"))),
                                       policyOf(spacer.attribute(QStringLiteral("vpolicy")))),
                       firstRow, firstCol, rowSpan, colSpan, alignment);
        // Returns directly because a spacer is a layout item owned by the grid, not a widget to
        // add below.
        return true;
    } else {
        widget = KLV_BuilderFactory::getWidget(node, _top, _container);
    }

    if (!widget) {
        qCDebug(cvnDiagnostics).noquote() << QStringLiteral("\"%1\" failed").arg(name);
        return false;
    }
    _grid->addWidget(widget, firstRow, firstCol, rowSpan, colSpan, alignment);
    return true;
}

// Marks an inclusive rectangle. Rows grow separately and never shrink, so their lengths differ and
// readers must check the size first. Rows 0 to 1 with columns 2 to 3 on an empty matrix give two
// rows of 0, 0, 1, 1.
void KLV_Layout::setUsedCels(int firstRow, int lastRow, int firstCol, int lastCol)
{
    if (int(_usedCels.size()) < lastRow + 1)
        _usedCels.resize(lastRow + 1);
    for (int r = firstRow; r <= lastRow; ++r) {
        std::vector<int>& used = _usedCels[r];
        if (int(used.size()) < lastCol + 1)
            used.resize(lastCol + 1, 0);
        for (int c = firstCol; c <= lastCol; ++c)
            used[c] = 1;
    }
}
