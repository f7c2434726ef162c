#pragma once

// Comparing the ink a view shows with the ink of a picture made outside the
// program, whatever the view's zoom: both are stretched over the box of
// their dark pixels.

#include <QImage>
#include <QRect>

// The share of the box's pixels where the dark pixels of the shown picture
// and the ink of the scan, stretched over the box of the shown ones, differ.
inline double InkMismatch(const QImage& shown, const QImage& scan)
{
    QRect box;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qGray(shown.pixel(x, y)) < 80)
                box |= QRect(x, y, 1, 1);
    QRect ink;
    for (int y = 0; y < scan.height(); ++y)
        for (int x = 0; x < scan.width(); ++x)
            if (qGray(scan.pixel(x, y)) <= 70)
                ink |= QRect(x, y, 1, 1);
    if (box.width() < 20 || box.height() < 20 || ink.isEmpty())
        return 1.0;
    int differ = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const int sx = ink.left() + (x - box.left()) * ink.width() / box.width();
            const int sy = ink.top() + (y - box.top()) * ink.height() / box.height();
            differ += (qGray(shown.pixel(x, y)) < 80) != (qGray(scan.pixel(sx, sy)) <= 70);
        }
    return double(differ) / (double(box.width()) * box.height());
}
