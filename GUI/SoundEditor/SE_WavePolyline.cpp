/*
 * Writes a polyline pixel by pixel into the image behind a painter for the plain cases it can
 * reproduce, and refuses the rest. Every condition is checked before the first write, so a false
 * return leaves the image untouched and the caller can draw the same line through Qt. Points are
 * shifted to device pixels first, and the clip is then applied to each pixel or column span, not
 * by cutting the lines.
 */
#include "GUI/SoundEditor/SE_WavePolyline.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cstdlib>

namespace {

struct WavePixels
{
    QRgb* bits;
    qsizetype stride; // in pixels
    QRect clip;       // device pixels that may be written
    QRgb colour;

    void Put(int x, int y) const
    {
        if (clip.contains(x, y))
            bits[qsizetype(y) * stride + x] = colour;
    }
    // Column x from y0 to y1, both included.
    void Span(int x, int y0, int y1) const
    {
        if (x < clip.left() || x > clip.right())
            return;
        if (y0 > y1)
            std::swap(y0, y1);
        // For a span wholly above or below the clip this leaves y0 greater than y1, and the loop
        // writes nothing.
        y0 = std::max(y0, clip.top());
        y1 = std::min(y1, clip.bottom());
        QRgb* at = bits + qsizetype(y0) * stride + x;
        for (int y = y0; y <= y1; ++y, at += stride)
            *at = colour;
    }
    // The pixels of the line from a to b without b's: along the longer
    // axis, each step takes the pixel under the line's exact position,
    // rounded down, as Qt's aliased stroker does.
    void Segment(QPoint a, QPoint b) const
    {
        const int dx = b.x() - a.x();
        const int dy = b.y() - a.y();
        if (dx == 0 && dy == 0)
            return;
        if (dx == 0) {
            Span(a.x(), a.y(), b.y() + (dy > 0 ? -1 : 1));
            return;
        }
        if (std::abs(dx) >= std::abs(dy)) {
            const int sx = dx > 0 ? 1 : -1;
            for (int i = 0; i < std::abs(dx); ++i)
                Put(a.x() + sx * i, a.y() + FloorDiv(dy * i, std::abs(dx)));
            return;
        }
        // Steep: the rows of one column make one span.
        const int sy = dy > 0 ? 1 : -1;
        const int n = std::abs(dy);
        int runStart = a.y();
        int column = a.x();
        // From (0,0) to (2,5) the rows 0 to 4 fall in columns 0, 0, 0, 1, 1, so one span covers
        // rows 0 to 2 and the last one rows 3 to 4.
        for (int i = 1; i < n; ++i) {
            const int x = a.x() + FloorDiv(dx * i, n);
            if (x != column) {
                Span(column, runStart, a.y() + sy * (i - 1));
                column = x;
                runStart = a.y() + sy * i;
            }
        }
        Span(column, runStart, a.y() + sy * (n - 1));
    }
    // Integer division in C++ truncates towards zero, which would flatten lines with a negative
    // slope: from (0,0) to (3,-1) the offsets have to be 0, -1, -1 and not 0, 0, 0.
    static int FloorDiv(int num, int den)
    {
        const int q = num / den;
        return (num % den != 0 && num < 0) ? q - 1 : q;
    }
};

} // namespace

bool SE_DrawWavePolyline(QPainter& painter, const QPolygon& line)
{
    auto* image = dynamic_cast<QImage*>(painter.device());
    if (!image || line.size() < 2)
        return false;
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied &&
        image->format() != QImage::Format_ARGB32)
        return false;
    const QPen pen = painter.pen();
    const QColor colour = pen.color();
    if (pen.style() != Qt::SolidLine || pen.widthF() > 1.0 || colour.alpha() != 255 || painter.opacity() < 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.testRenderHint(QPainter::Antialiasing) || pen.brush().style() != Qt::SolidPattern)
        return false;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate)
        return false;
    const int tx = int(transform.dx());
    const int ty = int(transform.dy());
    if (qreal(tx) != transform.dx() || qreal(ty) != transform.dy())
        return false;
    QRect clip = image->rect();
    if (painter.hasClipping()) {
        const QRegion region = painter.clipRegion();
        if (region.rectCount() > 1)
            return false;
        // The painter reports its clip in logical coordinates, so it needs the translation before
        // it can be cut with the image's rectangle.
        clip &= region.boundingRect().translated(tx, ty);
    }
    // Nothing would be visible, so the job counts as done and the caller has no reason to fall
    // back to Qt.
    if (clip.isEmpty())
        return true;
    WavePixels pixels{reinterpret_cast<QRgb*>(image->bits()), image->bytesPerLine() / 4, clip,
                      colour.rgba() | 0xff000000u};
    const QPoint offset(tx, ty);
    for (int i = 0; i + 1 < line.size(); ++i)
        pixels.Segment(line[i] + offset, line[i + 1] + offset);
    const QPoint last = line.back() + offset;
    pixels.Put(last.x(), last.y());
    return true;
}
