/*
 * Puts finished rows of samples into an uncompressed bitmap or a QImage, and looks after the
 * background those rows are drawn over. SetRenderTarget turns the target's pixel type into channel
 * positions, which the fills and row writers then use. BeginDraw either fills the whole target or,
 * with deferred clears, prepares one background row and marks all rows as waiting. Rows then
 * arrive through Compose or ComposeRepeats, or through ComposeInBand between BeginBands and
 * EndBands, and take the background as they come. Rows still waiting are filled when the drawing
 * ends or the picture is read.
 */
#include "Service/Canvas/Software/SR_BitMapCanvas.h"

#include "Service/Canvas/Software/SR_Sampling.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QImage>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstring>

void SR_BitMapCanvas::SetWindowPos(int x, int y, unsigned width, unsigned height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

void SR_BitMapCanvas::GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const
{
    x = m_x;
    y = m_y;
    width = m_width;
    height = m_height;
}

// The size is stored before the depth is examined, so it changes even when the depth is refused. A
// 64-bit depth records 4 here, so code that needs the byte size of a 16-bit pixel works it out
// from the channel width.
bool SR_BitMapCanvas::Create(unsigned width, unsigned height, unsigned depth)
{
    m_width = width;
    m_height = height;
    switch (depth) {
    case 24: m_bytesPerPixel = 3; return true;
    case 32:
    case 64: m_bytesPerPixel = 4; return true;
    default: m_bytesPerPixel = 3; return false;
    }
}

void SR_BitMapCanvas::ComposePanningImage(QMap<int, SR_BitMapCanvas*> const&, int, int, int, VS_RGBA const&) {}

// Composes just the one row, ignoring the end of the run; returning line says that no repeats were
// taken.
int SR_BitMapCanvas::ComposeRepeats(SR_Options const& options, int line, int, SR_Sampling& sampling, bool inBand)
{
    if (inBand)
        ComposeInBand(options, line, sampling);
    else
        Compose(options, line, sampling);
    return line;
}

namespace {
// Channel positions count values, not bytes: alpha at 3 in a 16-bit layout starts at byte 6 of the
// pixel. The last field is the number of bits per channel.
struct Layout
{
    int red, green, blue, alpha, bits;
};

template <class P>
bool isMap(const BM_UncompressedBitmap& b)
{
    return dynamic_cast<const BM_PixelMap<P>*>(&b) != nullptr;
}

// Tests the bitmap's dynamic type against each supported pixel map. On false, out is left unset,
// so the caller must not read it.
bool layoutOf(const BM_UncompressedBitmap& b, Layout& out)
{
    constexpr int none = SR_BitMapCanvasBitmap::kNoAlpha;
    if (isMap<BM_PixelRgb24>(b))
        out = {0, 1, 2, none, 8};
    else if (isMap<BM_PixelBgr24>(b))
        out = {2, 1, 0, none, 8};
    else if (isMap<BM_PixelRgba32>(b))
        out = {0, 1, 2, 3, 8};
    else if (isMap<BM_PixelBgra32>(b))
        out = {2, 1, 0, 3, 8};
    else if (isMap<BM_PixelRgba64>(b))
        out = {0, 1, 2, 3, 16};
    else if (isMap<BM_PixelArgb32>(b))
        out = {1, 2, 3, 0, 8};
    else if (isMap<BM_PixelGbar32>(b))
        out = {3, 0, 1, 2, 8};
    else
        return false;
    return true;
}

// Bytes pass unchanged; 16-bit channels are scaled with truncation, so 128 becomes 128 * 32767 /
// 255 = 16447 and 255 becomes exactly 32767. The largest product, about 8.4 million, fits in an
// int.
template <class T>
T channelOf(unsigned char v)
{
    if constexpr (sizeof(T) == 1)
        return T(v);
    else
        return T(int(v) * 32767 / 255);
}
} // namespace

template <class T>
void FillBitmap(T* first, int width, int height, int rowBytes, int valuesPerPixel, int red, int green, int blue,
                int alpha, VS_RGBA const& color)
{
    if (width <= 0 || height <= 0)
        return;
    const T r = channelOf<T>(color.r), g = channelOf<T>(color.g), b = channelOf<T>(color.b), a = channelOf<T>(color.a);
    T* pixel = first;
    for (int x = 0; x < width; ++x, pixel += valuesPerPixel) {
        pixel[red] = r;
        pixel[green] = g;
        pixel[blue] = b;
        // A three-value pixel may come with kNoAlpha (255) as its alpha index, which would write
        // far beyond the pixel.
        if (valuesPerPixel != 3)
            pixel[alpha] = a;
    }
    // Every row is the first one's copy.
    const std::size_t bytes = std::size_t(width) * std::size_t(valuesPerPixel) * sizeof(T);
    // rowBytes counts bytes whatever T is, so rows are stepped through a byte pointer. Only the
    // pixels are copied; any padding at the end of a row keeps its content.
    auto* row = reinterpret_cast<unsigned char*>(first);
    for (int y = 1; y < height; ++y)
        std::memcpy(row + std::size_t(y) * std::size_t(rowBytes), row, bytes);
}

// The template body is visible only in this source file, so a further channel type needs its own
// instantiation here and its extern declaration in the header.
template void FillBitmap<unsigned char>(unsigned char*, int, int, int, int, int, int, int, int, VS_RGBA const&);
template void FillBitmap<short>(short*, int, int, int, int, int, int, int, int, VS_RGBA const&);

void SR_BitMapCanvasBitmap::SetRenderTarget(BM_UncompressedBitmap& target)
{
    // Drops a clear still waiting for the previous target, without writing it, so that it cannot
    // land in the new one.
    ClearRenderTarget();
    Layout layout;
    if (!layoutOf(target, layout)) {
        m_target = nullptr;
        return;
    }
    m_target = &target;
    m_red = layout.red;
    m_green = layout.green;
    m_blue = layout.blue;
    m_alpha = layout.alpha;
    m_bits = layout.bits;
    const bool alpha = m_alpha != kNoAlpha;
    // The call names the base class because this class's own Create only returns false. The depth
    // comes out as 8 * 3 = 24, 8 * 4 = 32 or 16 * 4 = 64, the three the base accepts.
    SR_BitMapCanvas::Create(target.GetWidth(), target.GetHeight(), unsigned(m_bits * (alpha ? 4 : 3)));
}

// The size follows from the bitmap given to SetRenderTarget, so there is nothing to create here.
bool SR_BitMapCanvasBitmap::Create(unsigned, unsigned, unsigned)
{
    return false;
}

void SR_BitMapCanvasBitmap::SetDepthModeImpl(bool enabled, bool clipping)
{
    m_depthEnabled = enabled;
    m_depthClipping = clipping;
}

bool SR_BitMapCanvasBitmap::BeginDraw(bool, bool clear, bool)
{
    // When no new clear is asked for, rows still waiting from an earlier one get their background
    // now, as the drawing goes on over the existing picture.
    if (!m_target || !clear) {
        FinishClear();
        return true;
    }
    qCDebug(cvnDiagnostics, "SR_BitMapCanvasBitmap::BeginDraw %d %d %d %d", m_background.r, m_background.g,
            m_background.b, m_background.a);
    BM_Bitmap::BufferRef reference;
    m_target->GetPixelBuffer().GetRef(reference, true);
    unsigned char* base = m_target->GetBaseAddr();
    if (!base)
        return true;
    const int values = m_alpha == kNoAlpha ? 3 : 4;
    const int width = int(m_target->GetWidth()), height = int(m_target->GetHeight());
    const int rowBytes = int(m_target->GetRowBytes());
    if (m_deferClears) {
        // One row of the background now; the rows take it as they come.
        m_clearFrom = m_clearEnd = 0;
        if (width <= 0 || height <= 0)
            return true;
        // Pixel bytes only, without row padding: 100 pixels of four 16-bit values take 100 * 4 * 2
        // = 800 bytes.
        const std::size_t bytes = std::size_t(width) * std::size_t(values) * (m_bits == 16 ? sizeof(short) : 1);
        m_backgroundRow.resize(bytes);
        if (m_bits == 16)
            FillBitmap(reinterpret_cast<short*>(m_backgroundRow.data()), width, 1, int(bytes), values, m_red, m_green,
                       m_blue, m_alpha, m_background);
        else
            FillBitmap(m_backgroundRow.data(), width, 1, int(bytes), values, m_red, m_green, m_blue, m_alpha,
                       m_background);
        m_clearEnd = height;
        return true;
    }
    if (m_bits == 16)
        FillBitmap(reinterpret_cast<short*>(base), width, height, rowBytes, values, m_red, m_green, m_blue, m_alpha,
                   m_background);
    else
        FillBitmap(base, width, height, rowBytes, values, m_red, m_green, m_blue, m_alpha, m_background);
    return true;
}

// Const, with a mutable range, because const readers such as RenderTarget and GetImage must be
// able to finish the clear. With rows 0 to 99 waiting and last = 9, rows 0 to 9 are written and
// m_clearFrom becomes 10. A last before the first waiting row does nothing.
void SR_BitMapCanvasBitmap::ClearRows(int last) const
{
    const int from = m_clearFrom;
    last = std::min(last, m_clearEnd - 1);
    if (!m_target || from > last)
        return;
    m_clearFrom = last + 1;
    BM_Bitmap::BufferRef reference;
    m_target->GetPixelBuffer().GetRef(reference, true);
    unsigned char* base = m_target->GetBaseAddr();
    if (!base)
        return;
    const std::size_t rowBytes = m_target->GetRowBytes();
    for (int y = from; y <= last; ++y)
        std::memcpy(base + rowBytes * std::size_t(y), m_backgroundRow.data(), m_backgroundRow.size());
}

// Takes the pixel reference for this one row and ignores rows outside the target.
void SR_BitMapCanvasBitmap::Compose(SR_Options const& options, int line, SR_Sampling const& sampling)
{
    if (!m_target || line < 0 || unsigned(line) >= m_target->GetHeight())
        return;
    BM_Bitmap::BufferRef reference;
    m_target->GetPixelBuffer().GetRef(reference, true);
    unsigned char* base = m_target->GetBaseAddr();
    if (!base)
        return;
    ComposeAt(options, line, sampling, base, false);
}

bool SR_BitMapCanvasBitmap::BeginBands()
{
    if (!m_target)
        return false;
    // Kept in a member so that the pixels stay referenced until EndBands, which lets the bands use
    // m_bandBase without taking a reference for each row.
    m_bandReference = std::make_unique<BM_Bitmap::BufferRef>();
    m_target->GetPixelBuffer().GetRef(*m_bandReference, true);
    m_bandBase = m_target->GetBaseAddr();
    if (!m_bandBase) {
        m_bandReference.reset();
        return false;
    }
    // One byte per row lets threads mark different rows at once; the packed bits of a vector<bool>
    // would make neighbouring marks race.
    m_bandComposed.assign(m_target->GetHeight(), 0);
    return true;
}

void SR_BitMapCanvasBitmap::ComposeInBand(SR_Options const& options, int line, SR_Sampling const& sampling)
{
    if (!m_bandBase || line < 0 || std::size_t(line) >= m_bandComposed.size())
        return;
    ComposeAt(options, line, sampling, m_bandBase, true);
    // Each row has its own mark, since rows finish in no fixed order and a single boundary like
    // m_clearFrom could not describe them.
    m_bandComposed[std::size_t(line)] = 1;
}

void SR_BitMapCanvasBitmap::EndBands()
{
    // The bands leave the waiting range as it was, so the marks decide which of its rows still
    // need the background. Emptying the range afterwards keeps a later FinishClear from painting
    // over the composed rows.
    if (m_bandBase && m_clearFrom < m_clearEnd) {
        const std::size_t rowBytes = m_target->GetRowBytes();
        for (int y = m_clearFrom; y < m_clearEnd && std::size_t(y) < m_bandComposed.size(); ++y)
            if (!m_bandComposed[std::size_t(y)])
                std::memcpy(m_bandBase + rowBytes * std::size_t(y), m_backgroundRow.data(), m_backgroundRow.size());
        m_clearFrom = m_clearEnd = 0;
    }
    m_bandBase = nullptr;
    m_bandComposed.clear();
    m_bandReference.reset();
}

void SR_BitMapCanvasBitmap::ComposeAt(SR_Options const& options, int line, SR_Sampling const& sampling,
                                      unsigned char* base, bool inBand)
{
    unsigned char* row = base + std::size_t(m_target->GetRowBytes()) * unsigned(line);
    // The row above, from which a row that repeats it is copied.
    unsigned char* above = line > 0 ? row - m_target->GetRowBytes() : nullptr;
    const unsigned char a = (unsigned char)(m_alpha == kNoAlpha ? 0 : m_alpha);
    // A row waiting for the clear takes it just before it is composed, while
    // its pixels are at hand, unless it is copied whole from the row above.
    if (line >= m_clearFrom && m_clearFrom < m_clearEnd && line < m_clearEnd) {
        // Asked before anything is written, because a row about to be overwritten entirely from
        // the one above does not need the background.
        const bool whole = CopiesWholeRow(options, line, sampling, base);
        // In a band m_clearFrom is only read: other threads read it at the same time, and moving
        // it would claim rows that belong to them.
        if (inBand) {
            // The rows of other bands are theirs: this one takes its own.
            if (!whole)
                std::memcpy(row, m_backgroundRow.data(), m_backgroundRow.size());
        } else {
            ClearRows(whole ? line - 1 : line);
            if (whole && m_clearFrom == line)
                m_clearFrom = line + 1;
        }
    }
    // The value count is fixed at 4 because the one 16-bit layout recognised has alpha.
    if (m_bits == 16)
        sampling.Compose<short>(options, reinterpret_cast<short*>(row), 4, (unsigned char)m_red,
                                (unsigned char)m_green, (unsigned char)m_blue, a, reinterpret_cast<short*>(above));
    else
        sampling.Compose<unsigned char>(options, row, m_alpha == kNoAlpha ? 3 : 4, (unsigned char)m_red,
                                        (unsigned char)m_green, (unsigned char)m_blue, a, above);
}

// The layout arguments must match those ComposeAt passes to the sampling: a wrong yes would skip
// the background of a row that is then blended over old pixels. Row 0 has no row above, so the
// answer is no.
bool SR_BitMapCanvasBitmap::CopiesWholeRow(SR_Options const& options, int line, SR_Sampling const& sampling,
                                           unsigned char* base) const
{
    if (line <= 0)
        return false;
    unsigned char* above = base + std::size_t(m_target->GetRowBytes()) * unsigned(line - 1);
    const unsigned char a = (unsigned char)(m_alpha == kNoAlpha ? 0 : m_alpha);
    return m_bits == 16 ? sampling.CopiesWholeRow<short>(options, 4, (unsigned char)m_red, (unsigned char)m_green,
                                                         (unsigned char)m_blue, a, reinterpret_cast<short*>(above))
                        : sampling.CopiesWholeRow<unsigned char>(options, m_alpha == kNoAlpha ? 3 : 4,
                                                                 (unsigned char)m_red, (unsigned char)m_green,
                                                                 (unsigned char)m_blue, a, above);
}

int SR_BitMapCanvasBitmap::ComposeRepeats(SR_Options const& options, int line, int last, SR_Sampling& sampling,
                                          bool inBand)
{
    // A single row, or a run that does not fit the target or the bands, goes to the base version,
    // which calls back into Compose or ComposeInBand with their own range checks.
    if (!m_target || line < 0 || last <= line || unsigned(last) >= m_target->GetHeight()
        || (inBand && (!m_bandBase || std::size_t(last) >= m_bandComposed.size())))
        return SR_BitMapCanvas::ComposeRepeats(options, line, line, sampling, inBand);
    BM_Bitmap::BufferRef reference;
    unsigned char* base = m_bandBase;
    if (!inBand) {
        m_target->GetPixelBuffer().GetRef(reference, true);
        base = m_target->GetBaseAddr();
    }
    if (!base)
        return line;
    // The first row decides for the run. If it is not a whole copy it is composed alone, and
    // returning line leaves the rows after it to the caller.
    if (!CopiesWholeRow(options, line, sampling, base)) {
        ComposeAt(options, line, sampling, base, inBand);
        if (inBand)
            m_bandComposed[std::size_t(line)] = 1;
        return line;
    }
    // Each row of the run is the row above's pixels: one copy a row, with
    // nothing read from the sampling.
    const std::size_t rowBytes = m_target->GetRowBytes();
    const std::size_t bytes = std::size_t(m_width) * (m_bits == 16 ? 8 : m_alpha == kNoAlpha ? 3 : 4);
    unsigned char* row = base + rowBytes * std::size_t(line);
    // Must run downwards, since each copy reads the row written just before it. Line is at least 1
    // here, as CopiesWholeRow refuses row 0, so the first read stays inside the target.
    for (int y = line; y <= last; ++y, row += rowBytes)
        std::memcpy(row, row - rowBytes, bytes);
    if (inBand) {
        // Marks the whole run, or EndBands would put the background over the copies.
        std::fill(m_bandComposed.begin() + line, m_bandComposed.begin() + last + 1, std::uint8_t(1));
    } else if (line >= m_clearFrom && m_clearFrom < m_clearEnd && line < m_clearEnd) {
        // The rows copied take no clear.
        ClearRows(line - 1);
        if (m_clearFrom == line)
            m_clearFrom = std::min(last + 1, m_clearEnd);
    }
    // The loop leaves row one past the run, so one step back is the address of row last.
    sampling.CopiedThrough(last, row - rowBytes);
    return last;
}

SR_BitMapCanvasQImage::SR_BitMapCanvasQImage()
{
    DeferClears();
}

SR_BitMapCanvasQImage::~SR_BitMapCanvasQImage()
{
    // The target points to the map and the map to the image's pixels, so they are let go in that
    // order.
    ClearRenderTarget();
    m_map.reset();
    m_image.reset();
}

bool SR_BitMapCanvasQImage::Create(unsigned width, unsigned height, unsigned depth)
{
    m_map.reset();
    m_image.reset();
    ClearRenderTarget();
    if (depth == 24)
        qWarning("Error: cannot create QImage with 24 bit depth.  Will use 32 bit depth instead");
    // On a little-endian machine this format lies in memory as blue, green, red, alpha, which is
    // why the map below uses BM_PixelBgra32.
    m_image = std::make_unique<QImage>(int(width), int(height), QImage::Format_ARGB32);
    // QImage is also null for an empty size, which is accepted; only a null image of non-zero size
    // counts as failure.
    if (m_image->isNull() && width != 0 && height != 0) {
        m_image.reset();
        return false;
    }
    try {
        m_map = std::make_unique<BM_PixelMap<BM_PixelBgra32>>(m_image->bits(), unsigned(m_image->width()),
                                                              unsigned(m_image->height()),
                                                              unsigned(m_image->bytesPerLine()), false);
    } catch (const std::bad_alloc&) {
        m_image.reset();
        return false;
    }
    // Sets the base size and a depth of 32 from the map, whatever depth was asked for.
    SetRenderTarget(*m_map);
    return true;
}

bool SR_BitMapCanvasQImage::lockSurfaceLine(int line, unsigned& red, unsigned& green, unsigned& blue,
                                            unsigned& alpha, unsigned& bytes)
{
    red = 2;
    green = 1;
    blue = 0;
    alpha = 3;
    bytes = 4;
    // The caller may look at any row, so the waiting background is written first. The channel
    // positions are filled in even when the result is false.
    FinishClear();
    if (!m_image || line < 0 || line >= m_image->height())
        return false;
    return m_image->scanLine(line) != nullptr;
}
