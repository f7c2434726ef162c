/*
 * Draws a made-up waveform zigzag with SE_DrawWavePolyline and compares the pixels with those of
 * QPainter::drawPolyline on an equal white image. A second test checks a translated, clipped
 * painter and then a set of painters for which the function must return false. The helpers build
 * the line, supply the blank images and count differing or non-white pixels. Pixels are read after
 * the painter has ended, so finished drawing is compared.
 */
#include "GUI/SoundEditor/SE_WavePolyline.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A waveform's zigzag: per column its minimum, maximum and last value.
QPolygon Zigzag(int columns, int step)
{
    // After the lone first point each column adds three points, so column c has its minimum at
    // index 1 + 3c and its maximum at 2 + 3c. The span check in the first test steps through the
    // line by this layout.
    QPolygon line;
    line << QPoint(0, 50);
    for (int c = 0; c < columns; ++c) {
        const int x = c * step;
        // The remainders stay within 0 to 44, so lo lies in 6 to 50 and hi in 50 to 94, inside the
        // 100 rows of Blank(). Column 1 gives lo = 50 - 37 = 13, hi = 50 + 8 = 58 and a last value
        // of 35.
        const int lo = 50 - (c * 37) % 45;
        const int hi = 50 + (c * 53) % 45;
        line << QPoint(x, lo) << QPoint(x, hi) << QPoint(x, (lo + hi) / 2);
    }
    return line;
}

QImage Blank()
{
    QImage image(160, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

int Differences(const QImage& a, const QImage& b)
{
    // Walks the size of `a`, so `b` must be at least as large.
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

int Inked(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    return n;
}

} // namespace

TEST(SE_WavePolylineTest, draws_the_pixels_qt_draws_for_a_waveform_within_a_few_at_the_joins)
{
    struct Case {
        const char* name;
        int step;
    } cases[] = {{"one column a step (zoomed out)", 1}, {"three columns a step (zoomed in)", 3}};
    for (const Case& c : cases) {
        // Both cases span nearly the same width: 150 columns end at x = 149, and 50 columns of
        // step 3 end at x = 147, within the 160 pixels.
        const QPolygon line = Zigzag(150 / c.step, c.step);
        QImage ours = Blank();
        QImage qt = Blank();
        {
            QPainter p(&ours);
            p.setPen(QPen(Qt::black, 1));
            ASSERT_TRUE(SE_DrawWavePolyline(p, line)) << c.name;
        }
        {
            QPainter p(&qt);
            p.setPen(QPen(Qt::black, 1));
            p.drawPolyline(line);
        }
        EXPECT_GT(Inked(ours), 1000) << c.name;
        // The tolerance is two percent of Qt's ink: with 5000 inked pixels, fewer than 100 may
        // differ.
        EXPECT_LT(Differences(ours, qt), Inked(qt) / 50) << c.name << ": at most a pixel here and there";
        // Every column's span from its minimum to its maximum is inked.
        for (int i = 1; i + 2 < line.size(); i += 3)
            for (int y = line[i].y(); y <= line[i + 1].y(); ++y)
                ASSERT_EQ(ours.pixel(line[i].x(), y), qRgb(0, 0, 0)) << c.name << " column " << line[i].x();
    }
}

TEST(SE_WavePolylineTest, keeps_to_the_translation_and_the_clip_and_leaves_other_painters_to_qt)
{
    const QPolygon line = Zigzag(40, 1);
    {
        QImage image = Blank();
        QPainter p(&image);
        p.setPen(QPen(QColor(10, 20, 30), 1));
        p.translate(100, 0);
        // Set after the translation, so the rectangle is in moved coordinates: x from -100 to 19
        // becomes 0 to 119 on the image. The line covers 100 to 139 there, so the clip cuts it at
        // 120, while the pixels left of 100 stay white through the translation alone.
        p.setClipRect(QRect(-100, 0, 120, 60));
        ASSERT_TRUE(SE_DrawWavePolyline(p, line));
        p.end();
        EXPECT_EQ(image.pixel(100, 50), qRgb(10, 20, 30)) << "the first point, moved";
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (x < 100 || x >= 120 || y >= 60) {
                    ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
                }
    }
    struct Case {
        const char* name;
        std::function<void(QPainter&)> set;
    } refused[] = {
        {"anti-aliased", [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing); }},
        {"wide pen", [](QPainter& p) { p.setPen(QPen(Qt::black, 2)); }},
        {"translucent pen", [](QPainter& p) { p.setPen(QPen(QColor(0, 0, 0, 128), 1)); }},
        {"dashed pen", [](QPainter& p) { p.setPen(QPen(Qt::black, 1, Qt::DashLine)); }},
        {"scaled", [](QPainter& p) { p.scale(2, 2); }},
        {"half-pixel shift", [](QPainter& p) { p.translate(0.5, 0); }},
        {"xor", [](QPainter& p) { p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); }},
    };
    for (const Case& c : refused) {
        QImage image = Blank();
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 1));
        // Applied on top of the plain black pen, so each case departs from an accepted painter in
        // one property.
        c.set(p);
        EXPECT_FALSE(SE_DrawWavePolyline(p, line)) << c.name;
        p.end();
        EXPECT_EQ(Inked(image), 0) << c.name << ": nothing drawn";
    }
    // The pixmap is never filled, so its pixels are undefined and just the return value is
    // checked.
    QPixmap pixmap(50, 50);
    QPainter onPixmap(&pixmap);
    EXPECT_FALSE(SE_DrawWavePolyline(onPixmap, line)) << "not an image";
}
