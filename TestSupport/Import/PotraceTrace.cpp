/*
 * Turns an ink mask into potrace's packed bitmap, traces it, and rebuilds the resulting curves as
 * one painter path. Strokes become a path of the same kind, and both go through the same Blank and
 * Fill, so differences between two images come from the outlines and not from the rendering.
 * Overlap then reduces two such images to one number.
 */
#include "TestSupport/Import/PotraceTrace.h"

#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Geometry/GR_Bezier2d.h"
#include "Service/Geometry/GR_BezierPath2d.h"

#include <QPainter>
#include <QPainterPath>

#include <potracelib.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace PotraceTrace {

namespace {

// Pixels held by one bitmap word; both the row stride and the bit positions in Trace depend on it.
constexpr int kBits = int(sizeof(potrace_word) * CHAR_BIT);

QImage Blank(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(255);
    return image;
}

// Takes the path by value because it sets the fill rule on it. Odd-even filling leaves a hole
// white when its outline lies inside another, whichever way either runs.
void Fill(QImage& image, QPainterPath path)
{
    path.setFillRule(Qt::OddEvenFill);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPath(path);
}

} // namespace

int Trace(Mask const& mask, QImage* raster)
{
    // Words per row, rounded up: with 64-bit words a width of 100 takes (100 + 63) / 64 = 2.
    const int dy = (mask.width + kBits - 1) / kBits;
    std::vector<potrace_word> words(std::size_t(dy) * std::size_t(mask.height), 0);
    // The leftmost pixel is the highest bit of its word. With 64-bit words, x = 70 falls in word 1
    // at shift 63 - 6 = 57.
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.At(x, y))
                words[std::size_t(y) * dy + std::size_t(x / kBits)] |= potrace_word(1) << (kBits - 1 - x % kBits);
    // The bitmap only borrows the buffer, so words has to outlive the trace.
    potrace_bitmap_t bitmap{mask.width, mask.height, dy, words.data()};
    std::unique_ptr<potrace_param_t, void (*)(potrace_param_t*)> param(potrace_param_default(), potrace_param_free);
    if (!param)
        return -1;
    // Every speck is kept: the picture compared is the same thresholded one.
    param->turdsize = 0;
    std::unique_ptr<potrace_state_t, void (*)(potrace_state_t*)> state(potrace_trace(param.get(), &bitmap),
                                                                         potrace_state_free);
    if (!state || state->status != POTRACE_STATUS_OK)
        return -1;
    int curves = 0;
    QPainterPath path;
    // Holes are paths of their own in this list and count as curves. The count sits in the loop's
    // step, so a curve skipped for having no segments is counted too.
    for (potrace_path_t* p = state->plist; p; p = p->next, ++curves) {
        potrace_curve_t const& curve = p->curve;
        if (curve.n <= 0)
            continue;
        // Curves are closed: the end point of the last segment is where the first begins.
        const potrace_dpoint_t start = curve.c[curve.n - 1][2];
        path.moveTo(start.x, start.y);
        for (int i = 0; i < curve.n; ++i) {
            potrace_dpoint_t const* c = curve.c[i];
            // A corner uses only c[1], its vertex, and c[2], its end; c[0] holds nothing for it.
            if (curve.tag[i] == POTRACE_CORNER) {
                path.lineTo(c[1].x, c[1].y);
                path.lineTo(c[2].x, c[2].y);
            } else {
                path.cubicTo(c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y);
            }
        }
        path.closeSubpath();
    }
    if (raster) {
        // Potrace's y is the scanline number, so row 0 stays at the top.
        *raster = Blank(mask.width, mask.height);
        Fill(*raster, path);
    }
    return curves;
}

QImage FillStrokes(std::vector<GR_StrokeData const*> const& strokes, int width, int height)
{
    // For a 1000 x 500 picture perUnit is 0.2 and halfHeight 1250, so the origin lands on (500,
    // 250) and (-2500, 1250) on the top left corner.
    const double perUnit = double(width) / 5000.0;
    const double halfHeight = 2500.0 * double(height) / double(width);
    auto toPixel = [&](GR_Point2d const& p) {
        return QPointF((p.x + 2500.0) * perUnit, (halfHeight - p.y) * perUnit);
    };
    // All strokes share one path, so the even-odd rule works across them: where two overlap, the
    // ink cancels.
    QPainterPath path;
    for (GR_StrokeData const* stroke : strokes) {
        GR_BezierPath2d const& bezier = stroke->GetPath();
        if (bezier.GetSegmentCount() == 0)
            continue;
        path.moveTo(toPixel(bezier.GetSegmentBezier(0).First()));
        // Each segment continues from the end of the one before; only the first segment's start
        // point is read.
        for (unsigned i = 0; i < bezier.GetSegmentCount(); ++i) {
            const GR_Bezier2d segment = bezier.GetSegmentBezier(i);
            const GR_Point2d* p = segment.m_points;
            switch (segment.m_degree) {
            case 1: path.lineTo(toPixel(p[1])); break;
            case 2: path.quadTo(toPixel(p[1]), toPixel(p[2])); break;
            default: path.cubicTo(toPixel(p[1]), toPixel(p[2]), toPixel(p[3])); break;
            }
        }
        path.closeSubpath();
    }
    QImage image = Blank(width, height);
    Fill(image, path);
    return image;
}

double Overlap(QImage const& a, QImage const& b)
{
    // Coverage by area (the fills are antialiased): the ink both share over
    // the ink either has.
    double both = 0, either = 0;
    // Only the area common to both sizes is compared. A pixel of grey 0 in one image and 102 in
    // the other has ink 1.0 and 0.6, adding 0.6 to both and 1.0 to either.
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const double inkA = 1.0 - qGray(a.pixel(x, y)) / 255.0, inkB = 1.0 - qGray(b.pixel(x, y)) / 255.0;
            both += std::min(inkA, inkB);
            either += std::max(inkA, inkB);
        }
    return either > 0 ? both / either : 1.0;
}

} // namespace PotraceTrace
