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

void CVNSoftwareCanvas::SetArrays(VS_Vector const* vertices, VS_RGBA const* colors, unsigned long)
{
    m_vertices = vertices;
    m_colors = colors;
}

void CVNSoftwareCanvas::SetArray(VS_Vector const* vertices, unsigned long, VS_RGBA color)
{
    m_vertices = vertices;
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
    out = QPointF((p.x + 1.0) * 0.5 * w, (1.0 - p.y) * 0.5 * h);
    return true;
}

void CVNSoftwareCanvas::Draw(unsigned kind, unsigned count, unsigned const* order)
{
    QImage* image = GetImage();
    if (!image || image->isNull() || !m_vertices || count == 0)
        return;
    // One transform for the whole primitive.
    VS_Matrix model, projection;
    GetModelMatrix(model);
    GetProjectionMatrix(projection);
    const VS_Matrix m = model * projection;
    const double w = image->width(), h = image->height();
    std::vector<QPointF> points(count);
    for (unsigned i = 0; i < count; ++i)
        if (!ToPixel(m, w, h, m_vertices[order[i]], points[i]))
            return;
    ++m_directPrimitives;
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing, GetSmoothing());
    // Pens and brushes change only with the colour: runs of one colour go
    // to the painter together, as drawing each alone would.
    bool penSet = false, brushSet = false;
    VS_RGBA penColour, brushColour;
    const auto usePen = [&](VS_RGBA const& c) {
        if (penSet && c == penColour)
            return;
        QPen p(ToQColor(c), std::max(1.0f, m_lineWidth));
        p.setCapStyle(Qt::FlatCap);
        painter.setPen(p);
        penSet = true;
        penColour = c;
    };
    const auto triangle = [&](unsigned a, unsigned b, unsigned c) {
        const QPointF corners[3] = {points[a], points[b], points[c]};
        const VS_RGBA colour = ColorAt(order[a]);
        if (!brushSet) {
            painter.setPen(Qt::NoPen);
            brushSet = true;
        } else if (colour == brushColour) {
            painter.drawPolygon(corners, 3);
            return;
        }
        painter.setBrush(ToQColor(colour));
        brushColour = colour;
        painter.drawPolygon(corners, 3);
    };
    std::vector<QLineF> run;
    // Segments of one colour in a row, stepping by `step`.
    const auto lines = [&](unsigned step) {
        for (unsigned i = 0; i + 1 < count;) {
            const VS_RGBA colour = ColorAt(order[i]);
            run.clear();
            for (; i + 1 < count && ColorAt(order[i]) == colour; i += step)
                run.emplace_back(points[i], points[i + 1]);
            usePen(colour);
            painter.drawLines(run.data(), int(run.size()));
        }
    };
    switch (kind) {
    case kTriangleList:
    case kIndexedTriangles:
        for (unsigned i = 0; i + 2 < count; i += 3)
            triangle(i, i + 1, i + 2);
        break;
    case kTriangleFan:
    case kIndexedTriangleFan:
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
        painter.setPen(Qt::NoPen);
        for (unsigned i = 0; i < count; ++i) {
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
    std::vector<unsigned> order(count);
    for (unsigned i = 0; i < count; ++i)
        order[i] = first + i;
    Draw(kind, count, order.data());
}

void CVNSoftwareCanvas::RenderIndexVertices(unsigned kind, unsigned count, std::uint32_t const* indices)
{
    if (!indices)
        return;
    std::vector<unsigned> order(indices, indices + count);
    Draw(kind, count, order.data());
}

void CVNSoftwareCanvas::Points(unsigned count, unsigned colorCount, VS_Vector const* points, VS_RGBA const* colors)
{
    if (!points || count == 0)
        return;
    std::vector<VS_RGBA> filled(count, colorCount ? colors[0] : m_drawColor);
    for (unsigned i = 0; i < count && i < colorCount; ++i)
        filled[i] = colors[i];
    VS_Vector const* vertices = m_vertices;
    VS_RGBA const* vertexColors = m_colors;
    m_vertices = points;
    m_colors = filled.data();
    RenderVertices(kPointList, count, 0, nullptr, nullptr);
    m_vertices = vertices;
    m_colors = vertexColors;
}
