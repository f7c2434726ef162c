/*
 * Paints canvas primitives into the renderer's QImage through one long-lived QPainter.
 * RenderVertices, RenderIndexVertices and Points turn their input into a list of vertex positions
 * for Draw, which projects them, runs the hook and paints or queues the result. The overrides
 * through which the base class touches the picture call EndPainting first, so queued lines land in
 * it and the painter lets go. The m_pen and m_brush members mirror the painter's state and must
 * change together with it.
 */
#include "GUI/Views/CVNSoftwareCanvas.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <vector>

namespace {

QColor ToQColor(VS_RGBA const& c)
{
    return QColor(c.r, c.g, c.b, c.a);
}

} // namespace

CVNSoftwareCanvas::CVNSoftwareCanvas() = default;

CVNSoftwareCanvas::~CVNSoftwareCanvas()
{
    // Done while the base class and its picture still exist: queued lines need the image, and a
    // QPainter must end before its device does.
    EndPainting();
}

bool CVNSoftwareCanvas::Create(unsigned width, unsigned height, unsigned depth)
{
    // The painter must be off the old picture before the base class is asked to make a new one.
    EndPainting();
    return SR_BitMapCanvasQImage::Create(width, height, depth);
}

bool CVNSoftwareCanvas::BeginDraw(bool front, bool clear, bool flag)
{
    EndPainting();
    return SR_BitMapCanvasQImage::BeginDraw(front, clear, flag);
}

void CVNSoftwareCanvas::EndDraw(bool swap)
{
    EndPainting();
    SR_BitMapCanvasQImage::EndDraw(swap);
}

void CVNSoftwareCanvas::Compose(SR_Options const& options, int line, SR_Sampling const& sampling)
{
    EndPainting();
    SR_BitMapCanvasQImage::Compose(options, line, sampling);
}

bool CVNSoftwareCanvas::BeginBands()
{
    // The painter lets go of the picture before the bands write its rows.
    EndPainting();
    return SR_BitMapCanvasQImage::BeginBands();
}

bool CVNSoftwareCanvas::lockSurfaceLine(int line, unsigned& red, unsigned& green, unsigned& blue, unsigned& alpha,
                                        unsigned& bytes)
{
    EndPainting();
    return SR_BitMapCanvasQImage::lockSurfaceLine(line, red, green, blue, alpha, bytes);
}

QImage* CVNSoftwareCanvas::GetImage() const
{
    // Waiting lines are what was drawn, not what the canvas is.
    const_cast<CVNSoftwareCanvas*>(this)->FlushLines();
    return SR_BitMapCanvasQImage::GetImage();
}

QPainter& CVNSoftwareCanvas::Painter(QImage& image)
{
    if (!m_painter || m_painter->device() != &image) {
        EndPainting();
        m_painter = std::make_unique<QPainter>(&image);
    }
    return *m_painter;
}

void CVNSoftwareCanvas::EndPainting()
{
    // Flushing comes first because it needs the painter. The pen and brush marks are then reset,
    // or the next painter would be taken to hold settings it never received.
    FlushLines();
    m_pendingLines.clear();
    m_painter.reset();
    m_pen = ePenUnknown;
    m_brushValid = false;
}

// Only the pointers are kept, so both arrays must stay alive until the drawing is done or
// ClearArrays is called. The count is not stored; positions drawn later must lie inside the
// arrays.
void CVNSoftwareCanvas::SetArrays(VS_Vector const* vertices, VS_RGBA const* colors, unsigned long)
{
    m_vertices = vertices;
    m_colors = colors;
}

void CVNSoftwareCanvas::SetArray(VS_Vector const* vertices, unsigned long, VS_RGBA color)
{
    m_vertices = vertices;
    // Without a colour array, ColorAt gives m_drawColor for every vertex.
    m_colors = nullptr;
    m_drawColor = color;
}

void CVNSoftwareCanvas::SetColor(VS_RGBA color)
{
    m_colors = nullptr;
    m_drawColor = color;
}

void CVNSoftwareCanvas::ClearArrays()
{
    m_vertices = nullptr;
    m_colors = nullptr;
}

void CVNSoftwareCanvas::SetPointSizeImpl(float size)
{
    m_pointSize = size;
}

VS_RGBA CVNSoftwareCanvas::ColorAt(unsigned index) const
{
    return m_colors ? m_colors[index] : m_drawColor;
}

bool CVNSoftwareCanvas::ToPixel(VS_Matrix const& m, double w, double h, VS_Vector const& v, QPointF& out)
{
    if (m.TransformVectorWouldFail(v))
        return false;
    const VS_Vector p = m.TransformVector(v);
    // Maps -1..1 to the image, with y turned over since pixel rows run downwards: on a 200 x 100
    // image (0.5, 0.5) lands at (150, 25).
    out = QPointF((p.x + 1.0) * 0.5 * w, (1.0 - p.y) * 0.5 * h);
    return true;
}

void CVNSoftwareCanvas::UsePen(QPainter& painter, VS_RGBA const& colour, float width)
{
    if (m_pen == ePenColour && colour == m_penColour && width == m_penWidth)
        return;
    QPen pen(ToQColor(colour), std::max(1.0f, width));
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    m_pen = ePenColour;
    m_penColour = colour;
    // The width is remembered as asked for, before the clamp to 1, so that the comparison above
    // matches on the next call.
    m_penWidth = width;
}

void CVNSoftwareCanvas::FlushLines()
{
    if (m_pendingLines.empty() || !m_painter)
        return;
    UsePen(*m_painter, m_pendingColour, m_pendingWidth);
    m_painter->drawLines(m_pendingLines.data(), int(m_pendingLines.size()));
    m_pendingLines.clear();
}

void CVNSoftwareCanvas::Draw(unsigned kind, unsigned count, unsigned const* order)
{
    // The base class's GetImage is used because the one here would flush the queue on every
    // primitive and undo the gathering of lines.
    QImage* image = SR_BitMapCanvasQImage::GetImage();
    if (!image || image->isNull() || !m_vertices || count == 0)
        return;
    // One transform for the whole primitive.
    VS_Matrix model, projection;
    GetModelMatrix(model);
    GetProjectionMatrix(projection);
    const VS_Matrix m = model * projection;
    const double w = image->width(), h = image->height();
    std::vector<QPointF>& points = m_points;
    points.resize(count);
    // One vertex that cannot be projected drops the whole primitive, before the hook runs or the
    // counter moves.
    for (unsigned i = 0; i < count; ++i)
        if (!ToPixel(m, w, h, m_vertices[order[i]], points[i]))
            return;
    if (m_beforeDirectPaint && !m_inBeforeDirectPaint) {
        // What the hook draws itself goes straight in.
        m_inBeforeDirectPaint = true;
        m_beforeDirectPaint();
        m_inBeforeDirectPaint = false;
    }
    ++m_directPrimitives;
    // Fetched only after the hook: composing there goes through EndPainting, which destroys the
    // painter held until then.
    QPainter& painter = Painter(*image);
    const bool smooth = GetSmoothing();
    if (painter.testRenderHint(QPainter::Antialiasing) != smooth) {
        // Queued lines were meant for the old setting, so they are painted before it changes.
        FlushLines();
        painter.setRenderHint(QPainter::Antialiasing, smooth);
    }
    const auto triangle = [&](unsigned a, unsigned b, unsigned c) {
        const QPointF corners[3] = {points[a], points[b], points[c]};
        // The first corner's colour fills the whole triangle, with no blending between corners; in
        // a fan that is the centre's colour each time.
        const VS_RGBA colour = ColorAt(order[a]);
        if (m_pen != ePenNone) {
            painter.setPen(Qt::NoPen);
            m_pen = ePenNone;
        }
        if (!m_brushValid || colour != m_brushColour) {
            painter.setBrush(ToQColor(colour));
            m_brushValid = true;
            m_brushColour = colour;
        }
        painter.drawPolygon(corners, 3);
    };
    // Segments of one colour in a row, stepping by `step`. Without
    // antialiasing, segments drawn together give the pixels they give one
    // by one, so runs of one pen wait for the next primitive of another
    // pen (or anything else drawing) and go to the painter together: the
    // chart's lettering is hundreds of short polylines.
    const auto lines = [&](unsigned step) {
        for (unsigned i = 0; i + 1 < count;) {
            const VS_RGBA colour = ColorAt(order[i]);
            if (!m_pendingLines.empty() && (smooth || colour != m_pendingColour || m_lineWidth != m_pendingWidth))
                FlushLines();
            m_pendingColour = colour;
            m_pendingWidth = m_lineWidth;
            // A segment takes the colour of its starting point. A polyline coloured A A B B queues
            // 0-1 and 1-2 as one run and 2-3 as the next. A line list steps by 2, and an odd last
            // point is left out.
            for (; i + 1 < count && ColorAt(order[i]) == colour; i += step)
                m_pendingLines.emplace_back(points[i], points[i + 1]);
            if (smooth)
                FlushLines();
        }
    };
    // Other kinds paint at once, so lines queued earlier must go in first to stay beneath them.
    if (kind != kLineList && kind != kIndexedLines && kind != kPolyline && kind != kIndexedLineStrip)
        FlushLines();
    switch (kind) {
    case kTriangleList:
    case kIndexedTriangles:
        // Leftover vertices that make no full triangle are ignored: 7 vertices give two triangles.
        for (unsigned i = 0; i + 2 < count; i += 3)
            triangle(i, i + 1, i + 2);
        break;
    case kTriangleFan:
    case kIndexedTriangleFan:
        // Five vertices give (0,1,2), (0,2,3) and (0,3,4).
        for (unsigned i = 1; i + 1 < count; ++i)
            triangle(0, i, i + 1);
        break;
    case kTriangleStrip:
    case kIndexedTriangleStrip:
        for (unsigned i = 0; i + 2 < count; ++i)
            triangle(i, i + 1, i + 2);
        break;
    case kLineList:
    case kIndexedLines: lines(2); break;
    case kPolyline:
    case kIndexedLineStrip: lines(1); break;
    case kPointList:
        if (m_pen != ePenNone) {
            painter.setPen(Qt::NoPen);
            m_pen = ePenNone;
        }
        for (unsigned i = 0; i < count; ++i) {
            // Each point is a square centred on its vertex, at least one pixel wide: size 3 at
            // (10, 10) covers 8.5 to 11.5. fillRect gets its colour directly, so the remembered
            // brush stays valid.
            const double half = std::max(1.0f, m_pointSize) / 2.0;
            painter.fillRect(QRectF(points[i].x() - half, points[i].y() - half, 2 * half, 2 * half),
                             ToQColor(ColorAt(order[i])));
        }
        break;
    default: break;
    }
}

void CVNSoftwareCanvas::RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const*,
                                       VS_CanvasTextureObj const*)
{
    m_order.resize(count);
    // Plain vertices become positions too: first 4 and count 3 give 4, 5, 6.
    for (unsigned i = 0; i < count; ++i)
        m_order[i] = first + i;
    Draw(kind, count, m_order.data());
}

void CVNSoftwareCanvas::RenderIndexVertices(unsigned kind, unsigned count, std::uint32_t const* indices)
{
    if (!indices)
        return;
    m_order.assign(indices, indices + count);
    Draw(kind, count, m_order.data());
}

void CVNSoftwareCanvas::Points(unsigned count, unsigned colorCount, VS_Vector const* points, VS_RGBA const* colors)
{
    if (!points || count == 0)
        return;
    // Points beyond the given colours take the first one, or the current colour if there are none:
    // four points with colours A and B become A, B, A, A.
    std::vector<VS_RGBA> filled(count, colorCount ? colors[0] : m_drawColor);
    for (unsigned i = 0; i < count && i < colorCount; ++i)
        filled[i] = colors[i];
    // The caller's arrays are set aside and put back afterwards, since m_colors must not go on
    // pointing at the local vector.
    VS_Vector const* vertices = m_vertices;
    VS_RGBA const* vertexColors = m_colors;
    m_vertices = points;
    m_colors = filled.data();
    RenderVertices(kPointList, count, 0, nullptr, nullptr);
    m_vertices = vertices;
    m_colors = vertexColors;
}
