/*
 * Parses XML layout descriptions into a grid and checks where the cells land and how spans,
 * alignment, spacers, stretch and colours are applied. Each call of parse() makes a new container
 * and stores it and its grid in the fixture, where label() and cellOf() then look things up. Their
 * answers therefore concern the latest parse only. Descriptions that must fail are checked by the
 * false result and by the captured messages.
 */
#include "GUI/Widgets/KLV_Layout.h"
#include "GUI/Widgets/tests/WidgetsTestSupport.h"

#include <QDomDocument>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>

namespace {

class KLV_LayoutTest : public WidgetsTest
{
protected:
    // Parses the layout into a fresh container under the top widget.
    bool parse(const QString& xml)
    {
        // Earlier containers stay alive under top, but the member moves on, so label() does not
        // find labels from a previous parse.
        container = new QWidget(&top);
        KLV_Layout layout(&top, container);
        // The KLV_Layout object ends with this function, while the grid lives on with the
        // container. That is why the pointer is kept for the tests.
        grid = layout.grid();
        QDomDocument document;
        return layout.parse(Description(document, xml));
    }
    QLabel* label(const char* name) const { return container->findChild<QLabel*>(QString::fromLatin1(name)); }
    // Gives the column as x and the row as y, so QPoint(3, 2) means column 3 of row 2. For a
    // spanning cell it is the top left position.
    QPoint cellOf(QWidget* widget) const
    {
        int row, col, rowSpan, colSpan;
        // The widget must sit directly in this grid. For one inside a nested layout indexOf()
        // gives -1, and there is no position to read.
        grid->getItemPosition(grid->indexOf(widget), &row, &col, &rowSpan, &colSpan);
        return QPoint(col, row);
    }

    QWidget top;
    QWidget* container = nullptr;
    QGridLayout* grid = nullptr;
};

QString text(const char* name)
{
    // The name doubles as the shown text, and label() later finds the widget by it.
    return QStringLiteral("<text name=\"%1\" value=\"%1\"/>").arg(QLatin1String(name));
}

} // namespace

TEST_F(KLV_LayoutTest, spans_push_later_cells_past_the_cells_they_cover)
{
    // Cell a covers column 0 of rows 0 and 1, so c starts in column 1. Cell d takes columns 0 to 2
    // of row 2, so e comes in column 3. Cells f and g reach from row 3 into row 4 in columns 0 and
    // 1, which leaves column 2 for h.
    ASSERT_TRUE(parse("<layout><row><col rowspan=\"2\">" + text("a") + "</col><col>" + text("b")
                      + "</col></row>"
                        "<row><!-- c goes right of the span --><col>"
                      + text("c")
                      + "</col></row>"
                        "<row><col colspan=\"3\">"
                      + text("d") + "</col><col>" + text("e")
                      + "</col></row>"
                        "<row><col rowspan=\"2\">"
                      + text("f") + "</col><col rowspan=\"2\">" + text("g") + "</col></row><row><col>" + text("h")
                      + "</col></row></layout>"));
    EXPECT_EQ(cellOf(label("a")), QPoint(0, 0));
    EXPECT_EQ(cellOf(label("b")), QPoint(1, 0));
    EXPECT_EQ(cellOf(label("c")), QPoint(1, 1)) << "row 1's first cell skips the span, and lands under b";
    EXPECT_EQ(cellOf(label("d")), QPoint(0, 2));
    EXPECT_EQ(cellOf(label("e")), QPoint(3, 2)) << "a colspan of 3 puts the next cell in column 3";
    EXPECT_EQ(cellOf(label("h")), QPoint(2, 4)) << "two spans from above push the first cell to column 2";
    int row, col, rowSpan, colSpan;
    grid->getItemPosition(grid->indexOf(label("a")), &row, &col, &rowSpan, &colSpan);
    EXPECT_EQ(rowSpan, 2);
}

TEST_F(KLV_LayoutTest, an_invalid_grid_fails_and_a_failed_cell_says_which_element_failed)
{
    // The first five break the nesting of layout, row, col and content. The last is nested
    // correctly but names an element that cannot be built.
    const struct
    {
        const char* what;
        QString xml;
    } cases[] = {
        {"an empty col", "<layout><row><col/></row></layout>"},
        {"a col with only a comment", "<layout><row><col><!-- nothing --></col></row></layout>"},
        {"a row child that is not col", "<layout><row><cell>" + text("a") + "</cell></row></layout>"},
        {"a layout child that is not row", "<layout><col>" + text("a") + "</col></layout>"},
        {"not a layout", text("a")},
        {"an unknown element", "<layout><row><col><gadget/></col></row></layout>"},
    };
    MessageCapture messages;
    for (const auto& c : cases)
        EXPECT_FALSE(parse(c.xml)) << c.what;
    EXPECT_TRUE(messages.contains(QStringLiteral("\"gadget\" failed")));

    // The first cell is complete before the second one fails on its empty src. Cells already
    // placed are not rolled back, but stretch is set only once the whole layout has succeeded.
    EXPECT_FALSE(parse("<layout><row><col>" + text("kept") + "</col><col><image src=\"\"/></col></row></layout>"));
    EXPECT_TRUE(messages.contains(QStringLiteral("\"image\" failed")));
    EXPECT_NE(label("kept"), nullptr) << "what was placed stays";
    EXPECT_EQ(grid->columnStretch(0), 0) << "no stretch after a failure";
}

TEST_F(KLV_LayoutTest, spans_above_the_limit_are_refused)
{
    MessageCapture messages;
    // The limit is 256 and includes that value: 257 is refused and 256 is accepted. It holds for
    // rows and columns alike.
    EXPECT_FALSE(parse("<layout><row><col rowspan=\"100000000\">" + text("a") + "</col></row></layout>"));
    EXPECT_FALSE(parse("<layout><row><col colspan=\"257\">" + text("a") + "</col></row></layout>"));
    EXPECT_TRUE(messages.contains(QStringLiteral("failed")));
    EXPECT_TRUE(parse("<layout><row><col colspan=\"256\">" + text("a") + "</col></row></layout>"));

    // Nor may a cell reach out to a grid of more than a million cells.
    EXPECT_FALSE(parse("<layout>" + QString("<row/>").repeated(4100)
                       + "<row><col colspan=\"256\"><spacer/></col></row></layout>"));
    // The 4100 empty rows put the cell in the 4101st, and 4101 rows by 256 columns make 1,049,856
    // cells. A span of 256 is allowed in itself, so here it is the total size that is refused.
    EXPECT_TRUE(messages.contains(QStringLiteral("cells")));
}

TEST_F(KLV_LayoutTest, margin_and_spacing_never_go_below_zero)
{
    // Negative values become 0, each independently of the other. For spacing this matters because
    // Qt reads a negative value as a request for the style's default.
    ASSERT_TRUE(parse("<layout margin=\"-4\" spacing=\"3\"><row><col>" + text("a") + "</col></row></layout>"));
    EXPECT_EQ(grid->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(grid->spacing(), 3);
    ASSERT_TRUE(parse("<layout margin=\"6\" spacing=\"-1\"><row><col>" + text("a") + "</col></row></layout>"));
    EXPECT_EQ(grid->contentsMargins(), QMargins(6, 6, 6, 6));
    EXPECT_EQ(grid->spacing(), 0);
}

TEST_F(KLV_LayoutTest, cells_align_only_on_the_exact_words)
{
    // The two directions are handled separately, and case counts. "Center" is not recognised, so
    // only the vertical "middle" takes effect, and two empty words leave the alignment unset.
    const struct
    {
        const char* align;
        const char* valign;
        Qt::Alignment expected;
    } cases[] = {
        {"center", "middle", Qt::AlignHCenter | Qt::AlignVCenter},
        {"left", "top", Qt::AlignLeft | Qt::AlignTop},
        {"right", "bottom", Qt::AlignRight | Qt::AlignBottom},
        {"Center", "middle", Qt::AlignVCenter},
        {"center", "centre", Qt::AlignHCenter},
        {"", "", Qt::Alignment()},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(parse(QStringLiteral("<layout><row><col align=\"%1\" valign=\"%2\">")
                              .arg(QLatin1String(c.align), QLatin1String(c.valign))
                          + text("a") + "</col></row></layout>"));
        EXPECT_EQ(grid->itemAt(0)->alignment(), c.expected) << c.align << " " << c.valign;
    }
}

TEST_F(KLV_LayoutTest, spacers_are_fixed_unless_a_policy_says_otherwise)
{
    ASSERT_TRUE(parse("<layout><row><col><spacer/></col>"
                      "<col><spacer width=\"30\" height=\"4\" hpolicy=\"maximum\" vpolicy=\"minimum\"/></col>"
                      "</row></layout>"));
    // spacerItem() gives null for any other kind of item, so the check below also proves that the
    // cell holds a spacer.
    QSpacerItem* bare = grid->itemAtPosition(0, 0)->spacerItem();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->sizeHint(), QSize(1, 1));
    EXPECT_EQ(bare->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(bare->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QSpacerItem* sized = grid->itemAtPosition(0, 1)->spacerItem();
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->sizeHint(), QSize(30, 4));
    EXPECT_EQ(sized->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    EXPECT_EQ(sized->sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
}

TEST_F(KLV_LayoutTest, fixed_rows_and_columns_keep_stretch_zero_and_the_others_share_the_rest)
{
    // Cells c and d also lie in column 0 and do not ask for a fixed width. The single
    // stretchable="false" on the cell of a is enough to keep the whole column at 0.
    ASSERT_TRUE(parse("<layout><row stretchable=\"false\"><col stretchable=\"false\">" + text("a") + "</col><col>"
                      + text("b") + "</col></row><row><col>" + text("c")
                      + "</col></row>"
                        "<row><col>"
                      + text("d") + "</col></row></layout>"));
    EXPECT_EQ(grid->rowStretch(0), 0);
    EXPECT_EQ(grid->rowStretch(1), 1);
    EXPECT_EQ(grid->rowStretch(2), 1);
    EXPECT_EQ(grid->columnStretch(0), 0);
    EXPECT_EQ(grid->columnStretch(1), 1);
}

TEST_F(KLV_LayoutTest, a_nested_layout_is_a_frame_in_its_cell_with_the_containers_background)
{
    top.setStyleSheet(QString());
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(1, 2, 3));
    container = nullptr;
    ASSERT_TRUE(parse("<layout backgroundcolor=\"#0a0b0c\"><row><col>" + text("a")
                      + "</col><col>"
                        "<layout><row><col>"
                      + text("inner1") + "</col></row><row><col>" + text("inner2")
                      + "</col></row></layout></col></row></layout>"));
    // Hexadecimal 0a, 0b and 0c are 10, 11 and 12. The colour goes to the top widget passed to
    // KLV_Layout, not to the container.
    EXPECT_EQ(top.palette().color(QPalette::Window), QColor(10, 11, 12)) << "the layout colours the top widget";
    auto* frame = qobject_cast<QFrame*>(grid->itemAtPosition(0, 1)->widget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentWidget(), container);
    EXPECT_EQ(frame->palette().color(QPalette::Window), container->palette().color(container->backgroundRole()));
    auto* inner = qobject_cast<QGridLayout*>(frame->layout());
    ASSERT_NE(inner, nullptr);
    // Searched for inside the frame, so the label is known to belong to the nested layout. That
    // layout counts its rows from 0 again, which puts inner2 in row 1.
    QLabel* second = frame->findChild<QLabel*>(QStringLiteral("inner2"));
    ASSERT_NE(second, nullptr);
    int row, col, rowSpan, colSpan;
    inner->getItemPosition(inner->indexOf(second), &row, &col, &rowSpan, &colSpan);
    EXPECT_EQ(row, 1);
}

TEST_F(KLV_LayoutTest, a_container_that_has_a_layout_gets_the_grid_inside_it)
{
    QWidget holder(&top);
    auto* existing = new QGridLayout(&holder);
    KLV_Layout layout(&top, &holder);
    // A widget can have only one layout, so the existing one stays in place and the new grid
    // becomes an item within it.
    EXPECT_EQ(holder.layout(), existing);
    EXPECT_EQ(existing->count(), 1);
    EXPECT_EQ(existing->itemAt(0)->layout(), layout.grid());
}
