/*
 * Rasterises triangles, lines and points in plain memory and keeps the clipping state that decides
 * which pixels may be written. A render call picks one colour, gathers pointers to its vertices
 * and hands them to Dispatch, which maps them to device pixels and passes them on as triangles or
 * lines. These end in WritePixel, where the stencil test is made. Any change of matrix or size
 * must go through UpdateWorldToDevice, or drawing would use an old mapping. Stencil levels are
 * opened, finished and cleared as a stack, and the two masks must match the level on top.
 */
#include "Service/Canvas/Picking/VS_PickingCanvas.h"

#include <QDebug>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Marks the projected depth as not yet computed. The real value comes from a float, which cannot
// equal the largest double, so the exact comparison is sound.
constexpr double kNoDepth = std::numeric_limits<double>::max();

// Relies on the indexed kinds being numbered without gaps, from triangles to line strip. A kind
// added outside that range would be refused by RenderIndexVertices.
bool IsIndexed(unsigned kind)
{
    return kind >= VS_CanvasObjBuilder::kIndexedTriangles && kind <= VS_CanvasObjBuilder::kIndexedLineStrip;
}

// The plain kind an indexed one draws as.
unsigned PlainKind(unsigned kind)
{
    switch (kind) {
    case VS_CanvasObjBuilder::kIndexedTriangles:
        return VS_CanvasObjBuilder::kTriangleList;
    case VS_CanvasObjBuilder::kIndexedTriangleFan:
        return VS_CanvasObjBuilder::kTriangleFan;
    case VS_CanvasObjBuilder::kIndexedTriangleStrip:
        return VS_CanvasObjBuilder::kTriangleStrip;
    case VS_CanvasObjBuilder::kIndexedLines:
        return VS_CanvasObjBuilder::kLineList;
    case VS_CanvasObjBuilder::kIndexedLineStrip:
        return VS_CanvasObjBuilder::kPolyline;
    default:
        return kind;
    }
}

} // namespace

VS_PickingCanvas::VS_PickingCanvas(long width, long height, bool bgra)
    : m_zProjected(kNoDepth)
{
    SetBGRAFlag(bgra);
    // Negative sizes become 0 before the cast, since -1 as an unsigned number would ask for an
    // enormous bitmap.
    Create(unsigned(width < 0 ? 0 : width), unsigned(height < 0 ? 0 : height), 0);
}

VS_PickingCanvas::~VS_PickingCanvas() = default;

bool VS_PickingCanvas::Create(unsigned width, unsigned height, unsigned)
{
    m_width = width;
    m_height = height;
    m_viewport = VS_Matrix();
    // Maps -1..1 to pixels and turns y over, because rows count downwards. For 200 by 100, x = -1
    // gives 0 and x = 1 gives 200, while y = 1 gives row 0 and y = -1 gives 100.
    m_viewport.m[0] = float(width * 0.5);
    m_viewport.m[5] = float(-(height * 0.5));
    m_viewport.m[12] = float(width * 0.5);
    m_viewport.m[13] = float(height * 0.5);
    if (height != 0)
        m_bitmap = std::make_unique<BM_PixelMap<BM_PixelRgba32>>(width, height);
    m_edges.Reset();
    // Must follow the viewport entries above, which it multiplies into the world mapping.
    UpdateWorldToDevice();
    return true;
}

void VS_PickingCanvas::GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const
{
    x = 0;
    y = 0;
    width = m_width;
    height = m_height;
}

bool VS_PickingCanvas::BeginDraw(bool, bool clear, bool)
{
    // Clearing writes zero to alpha too, so an untouched pixel reads (0, 0, 0, 0), unlike the
    // opaque black returned outside the bitmap. The stencil plane is left alone.
    if (clear && m_bitmap && m_bitmap->GetWidth() > 0 && m_bitmap->GetHeight() > 0)
        std::memset(m_bitmap->GetBaseAddr(), 0, std::size_t(m_bitmap->GetRowBytes()) * m_bitmap->GetHeight());
    return true;
}

VS_RGBA VS_PickingCanvas::GetPixel(unsigned x, unsigned y)
{
    if (!m_bitmap || x >= m_bitmap->GetWidth() || y >= m_bitmap->GetHeight())
        return VS_RGBA(0, 0, 0, 255);
    BM_PixelRgba32 const& p = *static_cast<BM_PixelMap<BM_PixelRgba32> const&>(*m_bitmap).GetPixelAt(x, y);
    // Pixels are stored the same way whatever the flag says; red and blue change places only here,
    // on reading.
    return GetBGRAFlag() ? VS_RGBA(p.b, p.g, p.r, p.a) : VS_RGBA(p.r, p.g, p.b, p.a);
}

unsigned char VS_PickingCanvas::GetStencil(unsigned x, unsigned y) const
{
    if (!m_stencil || x >= m_stencil->GetWidth() || y >= m_stencil->GetHeight())
        return 0;
    return m_stencil->GetPixelAt(x, y)->v;
}

void VS_PickingCanvas::SetArrays(VS_Vector const* vertices, VS_RGBA const* colors, unsigned long)
{
    // The arrays are borrowed, not copied, so they must stay alive until the last render call that
    // uses them. The first colour is kept as the single one, for Points called without colours.
    m_vertices = vertices;
    m_colors = colors;
    if (colors)
        m_single = colors[0];
}

void VS_PickingCanvas::SetArray(VS_Vector const* vertices, unsigned long, VS_RGBA color)
{
    m_vertices = vertices;
    m_colors = nullptr;
    m_single = color;
}

void VS_PickingCanvas::SetColor(VS_RGBA color)
{
    m_colors = nullptr;
    m_single = color;
}

void VS_PickingCanvas::SetLineWidthImpl(float width)
{
    // NaN and infinity become 1, and large widths stop at 1000000, because converting a float
    // beyond int's range is undefined. Fractions are cut off: 2.7 gives 2.
    m_lineWidth = width < 1.0f || !std::isfinite(width) ? 1 : width > 1e6f ? 1000000 : int(width);
}

void VS_PickingCanvas::UpdateWorldToDevice()
{
    InvalidateWorld2NormalizedDevice();
    // The viewport comes last, as vectors are multiplied from the left. The base class's cached
    // matrix has to be dropped first, or the old one would be used again.
    m_worldToDevice = GetWorld2NormalizedDeviceMatrix() * m_viewport;
    m_zProjected = kNoDepth;
}

void VS_PickingCanvas::SetProjectionMatrixImpl(VS_Matrix const& m)
{
    m_projection = m;
    UpdateWorldToDevice();
}

void VS_PickingCanvas::SetModelMatrixImpl(VS_Matrix const& m)
{
    m_model = m;
    UpdateWorldToDevice();
}

double VS_PickingCanvas::GetZProjected()
{
    // Depth of the model's origin, worked out on first request and kept until a matrix or the size
    // changes.
    if (m_zProjected == kNoDepth)
        m_zProjected = double((m_model * m_projection).TransformVector(VS_Vector(0.0f, 0.0f, 0.0f)).z);
    return m_zProjected;
}

// Does no bounds check of its own: Span and the line scan clip before they call it.
void VS_PickingCanvas::WritePixel(int x, int y)
{
    unsigned char* px = m_pixels + std::size_t(y) * m_bitmap->GetRowBytes() + std::size_t(x) * 4;
    const int mode = GetStencilMode();
    if (mode != eStencilNone) {
        if (!m_stencilBytes)
            return;
        unsigned char& s = m_stencilBytes[std::size_t(y) * m_stencil->GetRowBytes() + std::size_t(x)];
        if (mode == eStencilTesting) {
            if ((s & m_fullMask) != m_fullMask)
                return;
        } else if (mode == eStencilWriting) {
            // Only pixels inside all outer levels, and not yet in this one, pass. At level 1 the
            // masks are 1 and 3: a byte of 1 becomes 3, and a byte of 0 stays out. A byte already
            // 3 is skipped, so where mask shapes overlap the first one keeps its colour.
            if ((s & m_fullMask) != m_lowerMask)
                return;
            s = m_fullMask;
            if (m_stencilOnly)
                return;
        } else {
            return;
        }
    }
    const VS_RGBA c = m_color;
    px[0] = c.r;
    px[1] = c.g;
    px[2] = c.b;
    px[3] = c.a;
}

void VS_PickingCanvas::Span(int lo, int hi, int row)
{
    if (hi < 0 || lo > int(m_width))
        return;
    // Both ends are inclusive and are cut to the bitmap's columns; the row is already limited by
    // the height given to the edge table.
    const int from = lo > 0 ? lo : 0;
    const int to = hi < int(m_bitmap->GetWidth()) - 1 ? hi : int(m_bitmap->GetWidth()) - 1;
    for (int x = from; x <= to; ++x)
        WritePixel(x, row);
}

void VS_PickingCanvas::ScanConvertTriangle(VS_ScanPoint p1, VS_ScanPoint p2, VS_ScanPoint p3)
{
    if (!m_bitmap || m_bitmap->GetWidth() == 0)
        return;
    // Fetched anew for each primitive, because Create and BeginStencil may replace the planes.
    m_pixels = m_bitmap->GetBaseAddr();
    m_stencilBytes = m_stencil ? m_stencil->GetBaseAddr() : nullptr;
    const int height = int(m_bitmap->GetHeight());
    m_edges.ScanTriangle(p1, p2, p3, height, [this](int lo, int hi, int row) { Span(lo, hi, row); });
}

void VS_PickingCanvas::DrawLine(VS_ScanPoint p, VS_ScanPoint q)
{
    if (!m_bitmap || m_bitmap->GetWidth() == 0)
        return;
    if (m_lineWidth <= 1) {
        m_pixels = m_bitmap->GetBaseAddr();
        m_stencilBytes = m_stencil ? m_stencil->GetBaseAddr() : nullptr;
        VS_ScanLine(p, q, int(m_bitmap->GetWidth()), int(m_bitmap->GetHeight()),
                    [this](int x, int y) { WritePixel(x, y); });
        return;
    }
    // A wide line without length has no direction, and the division below would be by zero.
    if (p.x == q.x && p.y == q.y)
        return;
    // Half the width, rounded: 2 gives 1, while 3 and 4 give 2. A line of width 4 from (0, 10) to
    // (20, 10) has c = 0 and e = -2, so its corners lie on rows 8 and 12.
    const double h = double(int(m_lineWidth * 0.5 + 0.5));
    const double length = std::hypot(double(p.x) - q.x, double(p.y) - q.y);
    const double s = h / length;
    // Rounded half away from zero: truncating v + 0.5 would drop a line drawn
    // left to right (its offset -0.5 becomes 0) but keep the same line drawn
    // right to left.
    auto round = [](double v) { return v < 0 ? -int(-v + 0.5) : int(v + 0.5); };
    const int c = round(s * (double(p.y) - q.y));
    const int e = round(s * (double(p.x) - q.x));
    const VS_ScanPoint a{p.x - c, p.y + e}, b{q.x - c, q.y + e}, cc{q.x + c, q.y - e}, d{p.x + c, p.y - e};
    ScanConvertTriangle(a, b, cc);
    ScanConvertTriangle(d, a, cc);
}

void VS_PickingCanvas::Dispatch(unsigned kind, unsigned count, VS_Vector const* const* v)
{
    // A vertex that cannot be mapped to a pixel drops its whole primitive; the others are still
    // drawn.
    auto pixel = [&](unsigned i, VS_ScanPoint& out) { return VS_Scan::ToPixel(m_worldToDevice, *v[i], out); };
    auto triangle = [&](unsigned i, unsigned j, unsigned k) {
        VS_ScanPoint a, b, c;
        if (pixel(i, a) && pixel(j, b) && pixel(k, c))
            ScanConvertTriangle(a, b, c);
    };
    auto line = [&](unsigned i, unsigned j) {
        VS_ScanPoint a, b;
        if (pixel(i, a) && pixel(j, b))
            DrawLine(a, b);
    };
    switch (kind) {
    case kTriangleList:
        // Adding to i rather than subtracting from count matters: count - 2 would wrap round for
        // fewer than two vertices. Left-over vertices are ignored, so seven make two triangles.
        for (unsigned i = 0; i + 2 < count; i += 3)
            triangle(i, i + 1, i + 2);
        break;
    case kTriangleFan:
        for (unsigned i = 1; i + 1 < count; ++i)
            triangle(0, i, i + 1);
        break;
    case kTriangleStrip:
        for (unsigned i = 0; i + 2 < count; ++i)
            triangle(i, i + 1, i + 2);
        break;
    case kLineList:
        for (unsigned i = 0; i + 1 < count; i += 2)
            line(i, i + 1);
        break;
    case kPolyline:
        for (unsigned i = 0; i + 1 < count; ++i)
            line(i, i + 1);
        break;
    default:
        break;
    }
}

void VS_PickingCanvas::RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const*,
                                      VS_CanvasTextureObj const*)
{
    if (!m_vertices)
        return;
    // The colour is fixed before Dispatch, so the entire call is drawn in it, however many
    // primitives it holds.
    m_color = m_colors ? m_colors[first] : m_single;
    std::vector<VS_Vector const*> v(count);
    for (unsigned i = 0; i < count; ++i)
        v[i] = m_vertices + first + i;
    Dispatch(kind, count, v.data());
}

void VS_PickingCanvas::RenderIndexVertices(unsigned kind, unsigned count, std::uint32_t const* indices)
{
    if (!m_vertices || !indices || !IsIndexed(kind))
        return;
    m_color = m_colors && count > 0 ? m_colors[indices[0]] : m_single;
    std::vector<VS_Vector const*> v(count);
    for (unsigned i = 0; i < count; ++i)
        v[i] = m_vertices + indices[i];
    Dispatch(PlainKind(kind), count, v.data());
}

void VS_PickingCanvas::Points(unsigned count, unsigned colorCount, VS_Vector const* points, VS_RGBA const* colors)
{
    if (m_pointSize < 2.0f || !points)
        return;
    // A size of 5 gives 2, a square reaching two pixels to each side of the centre. Sizes below 2
    // draw nothing.
    const int a = int(m_pointSize * 0.5f);
    for (unsigned i = 0; i < count; ++i) {
        if (colorCount == 0 || !colors)
            m_color = m_single;
        else
            m_color = i < colorCount ? colors[i] : colors[0];
        VS_ScanPoint p;
        if (!VS_Scan::ToPixel(m_worldToDevice, points[i], p))
            continue;
        ScanConvertTriangle({p.x - a, p.y + a}, {p.x - a, p.y - a}, {p.x + a, p.y + a});
        ScanConvertTriangle({p.x - a, p.y - a}, {p.x + a, p.y + a}, {p.x + a, p.y - a});
    }
}

void VS_PickingCanvas::BeginStencil(bool stencilOnly, VS_Shader*, VS_Vector const&, VS_Vector const&)
{
    // Read before the push, so the outermost level is 0 and uses bit 0.
    const int d = int(m_stencilStack.size());
    if (!PushStencilLevel(false))
        return; // deeper than the plane's eight bits: refused with one line
    m_stencilOnly = stencilOnly;
    if (m_bitmap) {
        const unsigned w = m_bitmap->GetWidth(), h = m_bitmap->GetHeight();
        if (m_stencil && m_stencil->GetWidth() == w && m_stencil->GetHeight() == h) {
            // Clears this level's bit alone, so the outer masks in the same bytes survive. For d =
            // 1 the byte to keep is 0xFD.
            const unsigned char keep = static_cast<unsigned char>(~(1u << d));
            unsigned char* bytes = m_stencil->GetBaseAddr();
            const std::size_t n = std::size_t(m_stencil->GetRowBytes()) * h;
            for (std::size_t i = 0; i < n; ++i)
                bytes[i] &= keep;
        } else {
            m_stencil = std::make_unique<BM_PixelMap<BM_PixelGray8>>(w, h);
        }
    }
    // For d = 2 the lower mask is 3, the outer levels, and the full mask 7, which adds this one.
    // At d = 0 the lower mask is 0, so no pixel is ruled out.
    m_lowerMask = static_cast<unsigned char>((1u << d) - 1);
    m_fullMask = static_cast<unsigned char>((1u << (d + 1)) - 1);
    m_stencilDepth = d + 1;
}

void VS_PickingCanvas::EndStencil(bool)
{
    FinishStencilLevel();
}

void VS_PickingCanvas::ClearStencil()
{
    // An unbalanced clear does nothing.
    if (m_stencilStack.empty())
        return;
    if (!PopStencilLevel())
        return;
    // The depth after the pop, so the masks are rebuilt for the level now on top. The closed
    // level's bit stays in the plane until BeginStencil uses that level again.
    const int d = int(m_stencilStack.size());
    m_stencilDepth = d;
    if (GetStencilMode() == eStencilTesting) {
        m_fullMask = static_cast<unsigned char>((1u << d) - 1);
    } else if (GetStencilMode() == eStencilWriting) {
        // The outer level was still being written when the inner one was opened, so both masks go
        // back to its values: for d = 1, 0 and 1.
        m_lowerMask = static_cast<unsigned char>((1u << (d - 1)) - 1);
        m_fullMask = static_cast<unsigned char>((1u << d) - 1);
    }
}
