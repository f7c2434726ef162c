/*
 * Draws triangles and polylines as set bits in a one-bit bitmap. RenderVertices takes the vertex
 * array stored by SetArray or SetArrays through the combined matrix to pixels and hands them to
 * the shared scan code, which calls back into RenderSpan for triangle rows and SetPixel for line
 * pixels. Both only OR bits in, so shapes accumulate until BeginDraw is asked to clear or Create
 * replaces the bitmap.
 */
#include "Service/Canvas/Picking/VS_VectorizationCanvas.h"

#include <cstring>
#include <limits>

namespace {

// Marks m_zProjected as not computed; both matrix setters put it back so that GetZProjected works
// the depth out again.
constexpr double kNoVectorizationDepth = std::numeric_limits<double>::max();

// Bits from pixel a to pixel b (0 to 7, a <= b) of one byte, the leftmost
// pixel in the most significant bit.
unsigned char ByteMask(int a, int b)
{
    // The left mask drops pixels before a, the right one those after b: (3, 7) gives 0x1F and (0,
    // 4) gives 0xF8. The cast removes the bits shifted above the byte.
    return static_cast<unsigned char>((0xFFu >> a) & (0xFFu << (7 - b)));
}

} // namespace

VS_VectorizationCanvas::VS_VectorizationCanvas(long width, long height)
    : m_zProjected(kNoVectorizationDepth)
{
    m_edges.Reset();
    // Negative sizes become 0 before the cast, which would turn -1 into a huge unsigned value.
    Create(unsigned(width < 0 ? 0 : width), unsigned(height < 0 ? 0 : height), 0);
}

VS_VectorizationCanvas::~VS_VectorizationCanvas() = default;

bool VS_VectorizationCanvas::Create(unsigned width, unsigned height, unsigned)
{
    // The previous bitmap is destroyed here, so a pointer obtained from GetBitmap earlier must not
    // be used afterwards.
    m_bitmap = std::make_unique<BM_PixelMap<BM_Pixel1>>(width, height);
    m_edges.Reset();
    return true;
}

bool VS_VectorizationCanvas::BeginDraw(bool, bool clear, bool)
{
    if (clear && m_bitmap->GetWidth() > 0 && m_bitmap->GetHeight() > 0)
        std::memset(m_bitmap->GetBaseAddr(), 0, std::size_t(m_bitmap->GetRowBytes()) * m_bitmap->GetHeight());
    return true;
}

void VS_VectorizationCanvas::SetPixel(UT_Point const& p)
{
    if (p.x < 0 || p.y < 0 || unsigned(p.x) >= m_bitmap->GetWidth() || unsigned(p.y) >= m_bitmap->GetHeight())
        return;
    m_bitmap->GetRow(unsigned(p.y))[p.x / 8] |= static_cast<unsigned char>(0x80u >> (p.x % 8));
}

VS_RGBA VS_VectorizationCanvas::GetPixel(unsigned x, unsigned y)
{
    if (x >= m_bitmap->GetWidth() || y >= m_bitmap->GetHeight())
        return VS_RGBA(0, 0, 0, 255);
    const unsigned char byte = static_cast<BM_PixelMap<BM_Pixel1> const&>(*m_bitmap).GetRow(y)[x / 8];
    return (byte & (0x80u >> (x % 8))) ? VS_RGBA(1, 1, 1, 255) : VS_RGBA(0, 0, 0, 255);
}

void VS_VectorizationCanvas::SetArrays(VS_Vector const* vertices, VS_RGBA const*, unsigned long)
{
    // Only the pointer is kept, so the array must stay alive until the last RenderVertices call
    // that uses it. The count is not stored; the caller's first and count must stay within the
    // array.
    m_vertices = vertices;
}

void VS_VectorizationCanvas::SetArray(VS_Vector const* vertices, unsigned long, VS_RGBA)
{
    m_vertices = vertices;
}

void VS_VectorizationCanvas::SetProjectionMatrixImpl(VS_Matrix const& m)
{
    m_projection = m;
    InvalidateWorld2NormalizedDevice();
    m_zProjected = kNoVectorizationDepth;
}

void VS_VectorizationCanvas::SetModelMatrixImpl(VS_Matrix const& m)
{
    m_model = m;
    InvalidateWorld2NormalizedDevice();
    m_zProjected = kNoVectorizationDepth;
}

double VS_VectorizationCanvas::GetZProjected()
{
    if (m_zProjected == kNoVectorizationDepth)
        m_zProjected = double((m_model * m_projection).TransformVector(VS_Vector(0.0f, 0.0f, 0.0f)).z);
    return m_zProjected;
}

// Both ends are included and may come in either order. Clamping happens before the byte indices
// are computed, so columns outside the bitmap never reach memory.
void VS_VectorizationCanvas::RenderSpan(int x1, int x2, int y)
{
    const int width = int(m_bitmap->GetWidth());
    if (y < 0 || y >= int(m_bitmap->GetHeight()))
        return;
    int lo = x1 < x2 ? x1 : x2;
    int hi = x1 < x2 ? x2 : x1;
    if (hi < 0 || lo > width - 1)
        return;
    lo = lo > 0 ? lo : 0;
    hi = hi < width - 1 ? hi : width - 1;
    // m_bits is set only while ScanConvertTriangle runs; a direct call falls back to the bitmap's
    // own base address.
    unsigned char* row = (m_bits ? m_bits : m_bitmap->GetBaseAddr()) + std::size_t(y) * m_bitmap->GetRowBytes();
    const int first = lo / 8, last = hi / 8;
    // Within one byte both limits must go into a single mask. For pixels 2 to 4 that is 0x38,
    // whereas OR-ing separate first and last masks would fill the whole byte.
    if (first == last) {
        row[first] |= ByteMask(lo % 8, hi % 8);
        return;
    }
    row[first] |= ByteMask(lo % 8, 7);
    if (last > first + 1)
        std::memset(row + first + 1, 0xFF, std::size_t(last - first - 1));
    row[last] |= ByteMask(0, hi % 8);
}

void VS_VectorizationCanvas::ScanConvertTriangle(VS_ScanPoint p1, VS_ScanPoint p2, VS_ScanPoint p3)
{
    if (m_bitmap->GetWidth() == 0 || m_bitmap->GetHeight() == 0)
        return;
    m_bits = m_bitmap->GetBaseAddr();
    m_edges.ScanTriangle(p1, p2, p3, int(m_bitmap->GetHeight()),
                         [this](int lo, int hi, int row) { RenderSpan(lo, hi, row); });
    m_bits = nullptr;
}

void VS_VectorizationCanvas::DrawLine(VS_ScanPoint p, VS_ScanPoint q)
{
    VS_ScanLine(p, q, int(m_bitmap->GetWidth()), int(m_bitmap->GetHeight()),
                [this](int x, int y) { SetPixel(UT_Point(x, y)); });
}

void VS_VectorizationCanvas::RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const*,
                                            VS_CanvasTextureObj const*)
{
    if (!m_vertices)
        return;
    VS_Matrix const& m = GetWorld2NormalizedDeviceMatrix();
    VS_Vector const* v = m_vertices + first;
    auto pixel = [&](unsigned i, VS_ScanPoint& out) { return VS_Scan::ToPixel(m, v[i], out); };
    switch (kind) {
    case kTriangleList:
        // Writing i + 2 < count instead of i < count - 2 keeps the unsigned arithmetic from
        // wrapping for counts 0 and 1. One or two vertices left over at the end are ignored.
        for (unsigned i = 0; i + 2 < count; i += 3) {
            VS_ScanPoint a, b, c;
            if (pixel(i, a) && pixel(i + 1, b) && pixel(i + 2, c))
                ScanConvertTriangle(a, b, c);
        }
        break;
    case kTriangleFan:
        for (unsigned i = 1; i + 1 < count; ++i) {
            VS_ScanPoint a, b, c;
            // Vertex 0 belongs to every triangle of the fan, so if it is not finite nothing is
            // drawn; any other bad vertex costs only the triangles that use it.
            if (pixel(0, a) && pixel(i, b) && pixel(i + 1, c))
                ScanConvertTriangle(a, b, c);
        }
        break;
    case kPolyline:
        for (unsigned i = 0; i + 1 < count; ++i) {
            VS_ScanPoint a, b;
            if (pixel(i, a) && pixel(i + 1, b))
                DrawLine(a, b);
        }
        break;
    // Other kinds, triangle strips among them, draw nothing.
    default:
        break;
    }
}
