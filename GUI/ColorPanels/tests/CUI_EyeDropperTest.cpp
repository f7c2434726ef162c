/*
 * Tests the eye dropper by sending mouse events to the widget it watches and recording the colours
 * its signals carry. The picture lies at an origin inside the widget, so a widget position minus
 * the origin gives the pixel. Record directs one chosen signal into a shared list, and because
 * sendEvent returns only after the event is handled, the list can be checked right after each
 * Send.
 */
#include "GUI/ColorPanels/CUI_EyeDropper.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

class DropperProbe : public CUI_EyeDropper
{
public:
    using CUI_EyeDropper::CUI_EyeDropper;
    // Lets the tests call OnImageChanged. The size passed on is a default QSize, which Qt treats
    // as invalid.
    void Change(QPixmap* pixmap, QPoint origin) { OnImageChanged(pixmap, origin, QSize()); }
};

void Send(QWidget* widget, QEvent::Type type, QPoint at)
{
    // A move has no button that caused it, so it carries NoButton, but the left button counts as
    // held for both kinds of event.
    QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class EyeDropperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        image.fill(qRgba(10, 20, 30, 255));
        // One odd, half transparent pixel in the corner shows both that the origin is subtracted
        // and that alpha is reported.
        image.setPixel(0, 0, qRgba(200, 0, 0, 128));
        widget.resize(40, 40);
    }
    // What a signal sent, in order.
    void Record(CUI_EyeDropper* dropper, void (CUI_EyeDropper::*signal)(QRgb))
    {
        QObject::connect(dropper, signal, [this](QRgb colour) { sent.push_back(colour); });
    }
    QImage image{QImage(8, 6, QImage::Format_ARGB32)};
    // A child: a window keeps its cursor flag when the cursor is cleared.
    QWidget window;
    // Owned by window, which must therefore be declared first.
    QWidget& widget = *new QWidget(&window);
    std::vector<QRgb> sent;
};

TEST_F(EyeDropperTest, moves_report_the_pixel_under_the_pointer_and_white_on_the_far_edges)
{
    auto* dropper = new DropperProbe(&widget, image, QPoint(5, 5), image.size());
    Record(dropper, &CUI_EyeDropper::ColorChanged);
    // With the origin at (5, 5), (6, 6) is pixel (1, 1). (13, 11) would be pixel (8, 6), one past
    // the last column and row: it still counts as inside but has no pixel to read, hence white.
    const struct
    {
        QPoint at;
        QRgb colour;
    } inside[] = {{{5, 5}, qRgba(200, 0, 0, 128)}, {{6, 6}, qRgba(10, 20, 30, 255)},
                  {{13, 11}, qRgba(255, 255, 255, 255)}};
    for (const auto& row : inside)
        Send(&widget, QEvent::MouseMove, row.at);
    ASSERT_EQ(int(sent.size()), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sent[i], inside[i].colour) << i;
    EXPECT_TRUE(widget.testAttribute(Qt::WA_SetCursor));

    Send(&widget, QEvent::MouseMove, QPoint(4, 5));
    EXPECT_EQ(int(sent.size()), 3) << "one pixel left of the origin reports nothing";
    EXPECT_FALSE(widget.testAttribute(Qt::WA_SetCursor));
}

TEST_F(EyeDropperTest, a_press_is_swallowed_and_selects_only_inside)
{
    auto* dropper = new DropperProbe(&widget, image, QPoint(5, 5), image.size());
    Record(dropper, &CUI_EyeDropper::ColorSelected);
    QMouseEvent outside(QEvent::MouseButtonPress, QPoint(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The filter is called directly to see its return value: true keeps the press from the widget
    // even though nothing is selected.
    EXPECT_TRUE(dropper->eventFilter(&widget, &outside));
    EXPECT_EQ(int(sent.size()), 0);
    Send(&widget, QEvent::MouseButtonPress, QPoint(6, 6));
    ASSERT_EQ(int(sent.size()), 1);
    EXPECT_EQ(sent[0], qRgba(10, 20, 30, 255));
}

TEST_F(EyeDropperTest, a_new_picture_reports_the_old_colour_first_then_switches)
{
    auto* dropper = new DropperProbe(&widget, image, QPoint(0, 0), image.size());
    Record(dropper, &CUI_EyeDropper::ColorChanged);
    // Leaves (2, 2) as the last position, the one for which the change below reports a colour.
    Send(&widget, QEvent::MouseMove, QPoint(2, 2));
    QImage next(8, 6, QImage::Format_ARGB32);
    next.fill(qRgba(0, 200, 0, 255));
    QPixmap pixmap = QPixmap::fromImage(next);
    dropper->Change(&pixmap, QPoint(0, 0));
    ASSERT_EQ(int(sent.size()), 2);
    EXPECT_EQ(sent[1], qRgba(10, 20, 30, 255)) << "from the old picture";
    EXPECT_EQ(dropper->GetCurrentColor(QPoint(2, 2)), qRgba(0, 200, 0, 255));
    // Deleting the dropper must also give the widget its normal cursor back.
    delete dropper;
    EXPECT_FALSE(widget.testAttribute(Qt::WA_SetCursor));
}

} // namespace
