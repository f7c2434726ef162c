// The tip-shape pickers and the pen previews.
#include "GUI/PropertyPanels/PenStyleEditor/CPenStyleEditorView.h"
#include "GUI/PropertyPanels/PenStyleEditor/GQL_ShapeWidgets.h"
#include "Service/Drawing/CPenStyle.h"
#include "Service/Drawing/GR_PenStyleObservable.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The current pen for one test.
struct CurrentPen
{
    // The observable keeps a plain pointer to the current pen. It points at this object's own
    // member, so the object must stay in scope for as long as widgets paint from it.
    explicit CurrentPen(unsigned minimum, unsigned maximum, int shape)
    {
        pen.m_minimum = minimum;
        pen.m_maximum = maximum;
        pen.m_shape = CPenStyle::PenStyleEnum(shape);
        // The old pointer is read before it is replaced; the destructor body puts it back before
        // the pen member is destroyed.
        saved = GR_GlobalPenStyleObservable.m_currentPenStyle;
        GR_GlobalPenStyleObservable.m_currentPenStyle = &pen;
    }
    ~CurrentPen() { GR_GlobalPenStyleObservable.m_currentPenStyle = saved; }
    CPenStyle pen;
    CPenStyle* saved = nullptr;
};

QImage Shown(QWidget& widget)
{
    // grab renders the widget off screen, so it need not be shown.
    return widget.grab().toImage();
}

int Count(const QImage& image, QColor colour)
{
    // The match is exact: pixels blended at a smoothed edge are not counted.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                ++n;
    return n;
}

const QColor kGrey(0x96, 0x96, 0x96);

} // namespace

TEST(GQL_ShapeComboBoxTest, the_drop_down_shows_ten_shapes_in_two_rows_of_five_and_an_entry_reports_its_kind)
{
    CurrentPen current(12, 30, 0);
    GQL_ShapeComboBox combo(nullptr, "shapeComboBox");
    EXPECT_EQ(combo.objectName(), QStringLiteral("shapeComboBox"));
    EXPECT_EQ(combo.size(), QSize(50, 50));
    PenShapeListWidget* list = combo.GetShapeList();
    ASSERT_EQ(list->count(), 10);
    // Five cells of 25 pixels take 125 by 50 in two rows, which leaves 10 pixels over in each
    // direction.
    EXPECT_EQ(list->size(), QSize(135, 60));
    EXPECT_EQ(combo.view(), list);
    EXPECT_EQ(combo.count(), 10);
    combo.show();
    combo.showPopup();
    // The popup has to be laid out before the item rectangles mean anything.
    QCoreApplication::processEvents();
    for (int k = 0; k < 10; ++k) {
        const QRect r = list->visualItemRect(list->item(k));
        EXPECT_EQ(r.size(), QSize(25, 25)) << k;
        // Integer division turns a position into a cell: entry 7 at left 50 and top 25 gives
        // column 2 and row 1.
        EXPECT_EQ(r.top() / 25, k / 5) << k;
        EXPECT_EQ(r.left() / 25, k % 5) << k;
        auto* preview = qobject_cast<GQL_BrushShapePreview*>(list->itemWidget(list->item(k)));
        ASSERT_NE(preview, nullptr) << k;
        EXPECT_EQ(preview->GetKind(), CPenStyle::PenStyleEnum(k));
    }
    // The spy is made after the popup opened, so it counts the click alone. The signature in the
    // SIGNAL text picks the int overload. The signal is sent on a change, so the entry clicked
    // must not be the current one.
    QSignalSpy chosen(&combo, SIGNAL(currentIndexChanged(int)));
    const QRect seventh = list->visualItemRect(list->item(6));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, seventh.center());
    QCoreApplication::processEvents();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 6);
    combo.hidePopup();
}

TEST(GQL_ShapeComboBoxTest, its_face_shows_a_frame_a_corner_marker_and_in_line_style_mode_the_pen_without_minimum_or_shape)
{
    GQL_ShapeComboBox combo(nullptr, "shapeComboBox");
    QImage face;
    {
        // Each block sets the current pen for a single grab, since the face takes the pen when it
        // paints and not when the box is made.
        CurrentPen current(0, 30, 0);
        face = Shown(combo);
    }
    const QPalette& colours = combo.palette();
    // The colours are read while the box is enabled. Once line-style mode disables it, the
    // palette's Current group would be the disabled one.
    const QRgb mid = colours.color(QPalette::Current, QPalette::Mid).rgb();
    const QRgb dark = colours.color(QPalette::Current, QPalette::Dark).rgb();
    const QRgb base = colours.color(QPalette::Current, QPalette::Base).rgb();
    // On a face 50 pixels wide the frame runs one pixel in from the edge, at 1 and 48.
    EXPECT_EQ(face.pixel(1, 25), mid);
    EXPECT_EQ(face.pixel(48, 25), mid);
    EXPECT_EQ(face.pixel(25, 1), mid);
    EXPECT_EQ(face.pixel(25, 48), mid);
    EXPECT_EQ(face.pixel(2, 10), base);
    EXPECT_EQ(face.pixel(46, 46), dark) << "the corner marker";
    EXPECT_EQ(face.pixel(43, 47), dark);
    EXPECT_EQ(face.pixel(36, 44), base) << "left of the marker";
    // Three pixels left of the centre column the outer shape shows, because a minimum of 0 leaves
    // the inner shape too small to cover this point.
    EXPECT_EQ(face.pixelColor(22, 25), kGrey) << "the pen's outer shape";

    combo.setLinStyleMode(true);
    EXPECT_FALSE(combo.isEnabled());
    QImage lineStyle, plain;
    {
        CurrentPen current(12, 30, 7);
        lineStyle = Shown(combo);
    }
    {
        CurrentPen current(0, 30, 0);
        plain = Shown(combo);
    }
    // Both pictures are taken with the box disabled, so the pen is all that could differ: 12/30 in
    // shape 7 must look like 0/30 in shape 0.
    EXPECT_EQ(lineStyle, plain);
    combo.setLinStyleMode(false);
    EXPECT_TRUE(combo.isEnabled());
    {
        CurrentPen current(12, 30, 7);
        EXPECT_NE(Shown(combo), plain);
    }
}

TEST(GQL_ShapeTableWidgetTest, shape_k_sits_at_row_k_over_5_and_a_click_reports_k)
{
    GQL_ShapeTableWidget table(nullptr);
    ASSERT_EQ(table.rowCount(), 2);
    ASSERT_EQ(table.columnCount(), 5);
    // Five columns and two rows of 25 need 125 by 50 pixels; this size keeps the cells in view so
    // that each can be clicked.
    table.resize(140, 60);
    table.show();
    std::vector<int> clicked;
    QObject::connect(&table, &QTableWidget::itemClicked,
                     [&](QTableWidgetItem* item) { clicked.push_back(item->data(Qt::DisplayRole).toInt()); });
    for (int k = 0; k < 10; ++k) {
        // Shape 7 is expected at row 1, column 2.
        QTableWidgetItem* item = table.item(k / 5, k % 5);
        ASSERT_NE(item, nullptr) << k;
        EXPECT_EQ(item->data(Qt::DisplayRole).toInt(), k);
        EXPECT_FALSE(item->icon().isNull()) << k;
        QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, table.visualItemRect(item).center());
        // The size must grow by one with each click, so a click reported twice would fail here.
        ASSERT_EQ(clicked.size(), size_t(k + 1));
        EXPECT_EQ(clicked.back(), k);
    }
    EXPECT_EQ(table.columnWidth(4), 25);
    EXPECT_EQ(table.rowHeight(1), 25);
}

// Sample pens have both widths at 100, so the black inner shape covers the grey outer one exactly.
// A single grey pixel would mean the two were drawn at different sizes or places.
TEST(GQL_BrushShapePreviewTest, a_shape_sample_draws_its_inner_and_outer_shapes_coincident)
{
    for (int kind : {0, 5, 7}) {
        GQL_BrushShapePreview preview(CPenStyle::PenStyleEnum(kind), nullptr);
        EXPECT_EQ(preview.size(), QSize(25, 25));
        const QImage image = Shown(preview);
        EXPECT_GT(Count(image, QColor(Qt::black)), 0) << kind;
        EXPECT_EQ(Count(image, kGrey), 0) << kind << ": nothing of the outer shape shows";
    }
    const QImage icon = GQL_ShapeTableWidget::GetIconForItem(CPenStyle::PenStyleEnum(0)).pixmap(25, 25).toImage();
    EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0) << "the icon is transparent around its shape";
    EXPECT_EQ(icon.pixelColor(12, 12), QColor(Qt::black));
}

TEST(CPenStyleEditorViewTest, the_view_shows_the_current_pen_framed_in_its_own_area)
{
    CurrentPen current(12, 30, 0);
    QWidget parent;
    CPenStyleEditorView view(&parent, "penStylePreview");
    // The view is moved away from its parent's origin, so painting at the parent's coordinates
    // would miss the frame pixels at 0 and 74.
    view.move(40, 30);
    EXPECT_EQ(view.size(), QSize(75, 75));
    const QImage image = Shown(view);
    for (const QPoint& p : {QPoint(0, 0), QPoint(74, 0), QPoint(0, 74), QPoint(74, 74), QPoint(37, 0), QPoint(74, 37)})
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
    // The square from 3 to 72: the outer shape (30 %) in grey, the inner
    // (12 %) in black at the centre.
    EXPECT_EQ(image.pixelColor(37, 37), QColor(Qt::black));
    // The square is 70 pixels wide, so 12 % gives a radius of about 4 and 30 % about 10. Seven
    // pixels from the centre lies between the two and is grey; fourteen lies outside both.
    EXPECT_EQ(image.pixelColor(37 + 7, 37), kGrey);
    EXPECT_NE(image.pixelColor(37 + 14, 37), kGrey);
}
