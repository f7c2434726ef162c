/*
 * Checks drawing by painting on small images and reading single pixels back, together with the
 * window and bitmap wrappers. Most drawing tests go through a canvas that ties an image, a painter
 * and a context together. Coordinates near the limits of the drawable range are brought into view
 * by translating the painter, which moves the result without changing the numbers the context
 * sees.
 */
#include "Service/UtilitiesSrv/PL_Bitmap.h"
#include "Service/UtilitiesSrv/PL_DeviceContext.h"
#include "Service/UtilitiesSrv/PL_Window.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace {
// Draws on a w x h image through a context; the image is white at start.
struct Canvas
{
    // The order of the members matters: they are destroyed backwards, so the painter goes before
    // the image it paints on.
    QImage image;
    QPainter painter;
    PL_DeviceContext dc;

    Canvas(int w, int h)
        : image(w, h, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        dc.SetPainter(&painter);
    }
    // Takes the painter from the context before ending it, then hands out the image. Drawing
    // through the context has to be over by then.
    QImage const& Done()
    {
        dc.SetPainter(nullptr);
        painter.end();
        return image;
    }
};

// Drops the alpha byte, so that white compares as 0xFFFFFF.
QRgb At(QImage const& img, int x, int y)
{
    return img.pixel(x, y) & 0xFFFFFF;
}
} // namespace

TEST(PL_DeviceContext, draws_points_only_inside_the_drawable_range_and_keeps_the_pen)
{
    EXPECT_FALSE(PL_DeviceContextSimple::ShouldClipCoord(16383));
    EXPECT_TRUE(PL_DeviceContextSimple::ShouldClipCoord(16384));
    EXPECT_TRUE(PL_DeviceContextSimple::ShouldClipCoord(-16385));
    EXPECT_EQ(PL_DeviceContextSimple::ClipCoord(-20000), -16384);
    EXPECT_EQ(PL_DeviceContextSimple::ClipCoord(40000), 16383);

    Canvas c(10, 10);
    c.painter.setPen(QPen(Qt::green, 4));
    c.dc.DrawPoint(UT_Point(3, 4), 0x0000FF);
    // Moves x = 16383 to pixel 3 and x = 16384 to pixel 4, so both sides of the limit can be seen
    // on a ten-pixel image.
    c.painter.translate(-16380, 0);
    c.dc.DrawPoint(UT_Point(16383, 1), 0xFF0000);
    c.dc.DrawPoint(UT_Point(16384, 2), 0xFF0000);
    c.painter.resetTransform();
    EXPECT_EQ(c.painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(c.painter.pen().width(), 4);
    QImage const& img = c.Done();
    EXPECT_EQ(At(img, 3, 4), 0xFF0000u) << "red is the low byte of the colour word";
    EXPECT_EQ(At(img, 3, 1), 0x0000FFu) << "x = 16383 draws";
    EXPECT_EQ(At(img, 4, 2), 0xFFFFFFu) << "x = 16384 draws nothing";
}

TEST(PL_DeviceContext, clips_lines_along_their_own_direction)
{
    // The line to (40000, 20000) keeps its slope and stops at x = 16383,
    // y = 8191; seen through a translation that brings that end into view.
    Canvas c(40, 40);
    // Puts the clipped end (16383, 8191) on pixel (20, 20); pixel (10, 15) is then the point
    // (16373, 8186) of the line.
    c.painter.translate(-16383 + 20, -8191 + 20);
    c.dc.ChangePen(0x000000, 1);
    c.dc.MoveTo(UT_Point(0, 0));
    c.dc.LineTo(UT_Point(40000, 20000));
    c.painter.resetTransform();
    QImage const& img = c.Done();
    EXPECT_EQ(At(img, 20, 20), 0x000000u) << "the clipped end";
    EXPECT_EQ(At(img, 10, 15), 0x000000u) << "on the line y = x / 2 before the end";
    EXPECT_EQ(At(img, 25, 22), 0xFFFFFFu) << "nothing beyond x = 16383";
}

TEST(PL_DeviceContext, moves_the_position_even_when_a_line_is_clipped_away)
{
    Canvas c(20, 20);
    c.dc.ChangePen(0x000000, 1);
    c.dc.MoveTo(UT_Point(-30000, 5));
    c.dc.LineTo(UT_Point(-20000, 5));
    // With this origin the line from -20000 to -19990 covers x = 0 to 10, which includes the pixel
    // checked below.
    c.dc.SetOrigin(UT_Point(20000, 0));
    c.dc.LineTo(UT_Point(-19990, 5));
    QImage const& img = c.Done();
    EXPECT_EQ(At(img, 5, 5), 0x000000u) << "the second line starts where the first ended";
}

TEST(PL_DeviceContext, fills_rectangles_clamped_and_skips_polygons_out_of_range)
{
    Canvas c(20, 20);
    c.dc.ChangeBrush(0x00FF00);
    // The shift is 16389: the clamped left edge -16384 lands on pixel 5 and the right edge -16380
    // on pixel 9.
    c.painter.translate(16384 + 5, 0);
    c.dc.FillRect(UT_Rect(-20000, 0, -16380, 10));
    c.painter.resetTransform();
    c.dc.FillPolygon({UT_Point(10, 10), UT_Point(19, 10), UT_Point(40000, 19)});
    QImage const& img = c.Done();
    EXPECT_EQ(At(img, 5, 5), 0x00FF00u) << "the fill starts at x = -16384";
    EXPECT_EQ(At(img, 4, 5), 0xFFFFFFu);
    EXPECT_EQ(At(img, 9, 10), 0x00FF00u) << "right is inclusive";
    EXPECT_EQ(At(img, 15, 12), 0xFFFFFFu) << "polygon with a far point is not drawn";
}

TEST(PL_DeviceContext, reports_clip_rectangle_and_visibility_relative_to_the_origin)
{
    Canvas c(30, 20);
    c.dc.SetOrigin(UT_Point(5, 2));
    UT_Rect clip;
    ASSERT_TRUE(c.dc.GetClipRect(clip));
    // The 30 x 20 image ends at (29, 19); less the origin (5, 2) that gives the corners (-5, -2)
    // and (24, 17).
    EXPECT_EQ(clip, UT_Rect(-5, -2, 24, 17));
    EXPECT_TRUE(c.dc.RectIsVisible(UT_Rect(20, 10, 40, 40)));
    // x = 30 is pixel 35 of an image 30 wide, while the rectangle before starts at pixel 25 and is
    // partly inside.
    EXPECT_FALSE(c.dc.RectIsVisible(UT_Rect(30, 0, 40, 5)));
    c.Done();

    // Without a painter there is no clip rectangle, and the caller's variable must keep its value.
    PL_DeviceContext none;
    UT_Rect untouched(1, 2, 3, 4);
    EXPECT_FALSE(none.GetClipRect(untouched));
    EXPECT_EQ(untouched, UT_Rect(1, 2, 3, 4));
}

TEST(PL_Window, gives_the_client_rectangle_with_inclusive_corners)
{
    QWidget widget;
    widget.resize(100, 50);
    PL_Window window(&widget);
    UT_Rect r;
    ASSERT_TRUE(window.GetClientRect(r));
    EXPECT_EQ(r, UT_Rect(0, 0, 99, 49));

    PL_Window empty;
    EXPECT_FALSE(empty.GetClientRect(r));
    EXPECT_EQ(empty.GetMouseLocation(), UT_Point(0, 0));
    empty.Invalidate();
}

TEST(PL_Bitmap, shares_its_pixmap_between_copies)
{
    EXPECT_FALSE(PL_Bitmap::CreateDisplayBitmap(0, 10).IsValid());
    EXPECT_FALSE(PL_Bitmap().IsValid());

    PL_Bitmap a = PL_Bitmap::CreateDisplayBitmap(16, 8, PL_Bitmap::eDepth1);
    ASSERT_TRUE(a.IsValid());
    EXPECT_EQ(a.GetQPixmap()->width(), 16);
    // The depth reported is that of the pixmap itself, whatever depth was asked for.
    EXPECT_EQ(a.GetDepth(), a.GetQPixmap()->depth());

    PL_Bitmap b = a;
    EXPECT_EQ(b.GetQPixmap(), a.GetQPixmap());
    a = PL_Bitmap();
    EXPECT_TRUE(b.IsValid()) << "the copy keeps the pixmap";
    PL_Bitmap& self = b;
    b = self;
    EXPECT_TRUE(b.IsValid()) << "self-assignment keeps the pixmap alive";
}

TEST(PL_DeviceContext, draws_on_a_display_bitmap_with_its_own_painter)
{
    PL_Bitmap bitmap = PL_Bitmap::CreateDisplayBitmap(10, 10);
    bitmap.GetQPixmap()->fill(Qt::white);
    {
        // The inner block ends the context's life, and with it the painter, before the pixmap is
        // read back.
        PL_DeviceContext dc;
        dc.Create(bitmap);
        ASSERT_TRUE(dc.GetPainter());
        dc.ChangeBrush(0x0000FF);
        dc.ChangePen(0x0000FF, 1);
        dc.FrameRect(UT_Rect(2, 2, 6, 6));
    }
    QImage img = bitmap.GetQPixmap()->toImage();
    EXPECT_EQ(At(img, 4, 4), 0xFF0000u);
    EXPECT_EQ(At(img, 6, 6), 0xFF0000u) << "right and bottom are inclusive";
    EXPECT_EQ(At(img, 7, 7), 0xFFFFFFu);
    EXPECT_EQ(At(img, 1, 1), 0xFFFFFFu);
}
