/*
 * Keeps the canvas pixels in a QT_GWorld that Create makes or resizes and BeginDraw fills with the
 * background. Sampled lines reach it in two ways: Compose locks and unlocks around a single line,
 * while ComposeInBand relies on the one lock held from BeginBands to EndBands. ComposePanningImage
 * takes no samples; it builds this surface row by row out of the pixels of other canvases. Byte
 * offsets of the colours are asked of the surface, so the drawing code follows its pixel format.
 */
#include "Service/Media/Export/MMX_QuickTimeCanvas.h"

#include "Service/Canvas/Software/SR_Sampling.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QtGlobal>

#include <atomic>
#include <cstring>

MMX_QuickTimeCanvas::MMX_QuickTimeCanvas() = default;
MMX_QuickTimeCanvas::~MMX_QuickTimeCanvas() = default;

void MMX_QuickTimeCanvas::SetDepthModeImpl(bool enabled, bool clipping)
{
    m_depthEnabled = enabled;
    m_depthClipping = clipping;
}

bool MMX_QuickTimeCanvas::Create(unsigned width, unsigned height, unsigned depth)
{
    if (!SR_BitMapCanvas::Create(width, height, depth))
        return false;
    // The edges are 16-bit, so a width or height above 32767 does not fit.
    const PLMV_Rect bounds{0, 0, std::int16_t(height), std::int16_t(width)};
    const std::uint32_t format =
        m_bytesPerPixel == 3 ? QT_GWorld::k24RGBPixelFormat : QT_GWorld::k32ARGBPixelFormat;
    // An existing surface is updated in place, so a pointer obtained from Surface() still refers
    // to the same object.
    if (m_surface)
        m_surface->Update(bounds, format, QT_GWorld::kClipPix);
    else
        m_surface = std::make_unique<QT_GWorld>(bounds, format, 0u);
    SetWindowPos(0, 0, width, height);
    return m_surface != nullptr;
}

bool MMX_QuickTimeCanvas::BeginDraw(bool, bool clear, bool)
{
    if (!m_surface)
        return false;
    if (!clear)
        return true;
    if (m_bytesPerPixel == 3) {
        m_surface->ClearImage(m_background.r, m_background.g, m_background.b);
        return true;
    }
    std::uint8_t bytes = 4, r = 0, g = 1, b = 2, a = 3;
    m_surface->GetPixelFormat(bytes, r, g, b, a);
    const PLMV_Rect& bounds = m_surface->GetBounds();
    const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // The pixel is laid out in memory in the surface's byte order and copied as a block, so the
    // processor's byte order does not matter. Other layouts take the byte by byte loop below.
    if (bytes == 4 && r < 4 && g < 4 && b < 4 && a < 4 && width > 0) {
        // One pixel's four bytes, then whole rows of them.
        unsigned char pixel[4] = {};
        pixel[r] = m_background.r;
        pixel[g] = m_background.g;
        pixel[b] = m_background.b;
        pixel[a] = m_background.a;
        std::uint32_t word = 0;
        std::memcpy(&word, pixel, 4);
        for (int y = 0; y < height; ++y) {
            unsigned char* line = m_surface->GetPixelLine(y);
            for (int x = 0; x < width; ++x)
                std::memcpy(line + std::size_t(x) * 4, &word, 4);
        }
        return true;
    }
    for (int y = 0; y < height; ++y) {
        unsigned char* p = m_surface->GetPixelLine(y);
        for (int x = 0; x < width; ++x, p += bytes) {
            p[r] = m_background.r;
            p[g] = m_background.g;
            p[b] = m_background.b;
            p[a] = m_background.a;
        }
    }
    return true;
}

bool MMX_QuickTimeCanvas::lockSurfaceLine(int line, unsigned& red, unsigned& green, unsigned& blue, unsigned& alpha,
                                          unsigned& bytes)
{
    // The line is only checked; the lock is for the whole surface. BeginDrawing is tested last, so
    // a false result means no lock is held, and a true one has to be matched by one
    // unlockSurfaceLine.
    if (!m_surface || line < 0 || line >= m_surface->GetBounds().bottom - m_surface->GetBounds().top
        || !m_surface->BeginDrawing())
        return false;
    std::uint8_t b = 4, r = 0, g = 0, bl = 0, a = 4;
    m_surface->GetPixelFormat(b, r, g, bl, a);
    red = r;
    green = g;
    blue = bl;
    alpha = a;
    bytes = b;
    static std::atomic<bool> said{false};
    // The exchange lets a single call in the whole process log the layout, even with several
    // threads drawing.
    if (!said.exchange(true))
        qCDebug(cvnDiagnostics, "MMX_QuickTimeCanvas::lockSurfaceLine: r%u g%u b%u a%u s:%u", red, green, blue,
                alpha, bytes);
    return true;
}

void MMX_QuickTimeCanvas::unlockSurfaceLine()
{
    if (m_surface)
        m_surface->EndDrawing();
}

unsigned char* MMX_QuickTimeCanvas::LockedSurfaceLine(int line)
{
    return m_surface ? m_surface->GetPixelLine(line) : nullptr;
}

void MMX_QuickTimeCanvas::Compose(SR_Options const& options, int line, SR_Sampling const& sampling)
{
    unsigned r = 0, g = 0, b = 0, a = 0, bytes = 0;
    if (!lockSurfaceLine(line, r, g, b, a, bytes))
        return;
    unsigned char* row = m_surface->GetPixelLine(line);
    unsigned char* above = line > 0 ? m_surface->GetPixelLine(line - 1) : nullptr;
    sampling.Compose<unsigned char>(options, row, (unsigned char)bytes, (unsigned char)r, (unsigned char)g,
                                    (unsigned char)b, (unsigned char)(bytes == 3 ? 0 : a), above);
    unlockSurfaceLine();
}

bool MMX_QuickTimeCanvas::BeginBands()
{
    unsigned r = 0, g = 0, b = 0, a = 0, bytes = 0;
    m_inBands = lockSurfaceLine(0, r, g, b, a, bytes);
    return m_inBands;
}

void MMX_QuickTimeCanvas::ComposeInBand(SR_Options const& options, int line, SR_Sampling const& sampling)
{
    // m_inBands also vouches for m_surface, which is used here without a null test.
    if (!m_inBands || line < 0 || line >= m_surface->GetBounds().bottom - m_surface->GetBounds().top)
        return;
    std::uint8_t bytes = 4, r = 0, g = 0, b = 0, a = 4;
    m_surface->GetPixelFormat(bytes, r, g, b, a);
    unsigned char* row = m_surface->GetPixelLine(line);
    unsigned char* above = line > 0 ? m_surface->GetPixelLine(line - 1) : nullptr;
    sampling.Compose<unsigned char>(options, row, bytes, r, g, b, bytes == 3 ? 0 : a, above);
}

void MMX_QuickTimeCanvas::EndBands()
{
    if (m_inBands)
        unlockSurfaceLine();
    m_inBands = false;
}

void MMX_QuickTimeCanvas::ComposePanningImage(QMap<int, SR_BitMapCanvas*> const& images, int position, int gap,
                                              int margin, int border, VS_RGBA const& borderColour)
{
    if (!m_surface)
        return;
    const PLMV_Rect& bounds = m_surface->GetBounds();
    const int W = bounds.right - bounds.left, H = bounds.bottom - bounds.top;
    std::uint8_t ownBytes = 4, ownR = 1, ownG = 2, ownB = 3, ownA = 0;
    m_surface->GetPixelFormat(ownBytes, ownR, ownG, ownB, ownA);
    if (images.isEmpty()) {
        for (int y = 0; y < H; ++y) {
            unsigned char* p = m_surface->GetPixelLine(y);
            for (int x = 0; x < W; ++x, p += ownBytes)
                for (int c = 0; c < ownBytes; ++c)
                    p[c] = 255;
        }
        return;
    }
    // QMap iterates in key order, and the keys serve for nothing else: the first image is placed
    // at strip x 0 whatever its key.
    std::vector<MMX_QuickTimeCanvas*> list;
    for (SR_BitMapCanvas* image : images)
        list.push_back(static_cast<MMX_QuickTimeCanvas*>(image));
    // The first image's width and pixel layout are used for all the images, and its layout also
    // for writing to this surface, so they have to agree. The panning export creates pictures and
    // window alike with depth 32.
    QT_GWorld* first = list.front()->Surface();
    const int w = first->GetBounds().right - first->GetBounds().left;
    std::uint8_t bytes = 4, r = 1, g = 2, b = 3, a = 0;
    first->GetPixelFormat(bytes, r, g, b, a);
    const int inset = margin + border;
    const int period = w + gap + 2 * border;
    const int count = int(list.size());
    std::vector<const unsigned char*> source(list.size());

    for (int y = 0; y < H; ++y) {
        unsigned char* out = m_surface->GetPixelLine(y);
        // Rows that show picture pixels. With margin 20 and border 10, rows 0 to 19 are white, 20
        // to 29 border, and row 30 shows image row 0; the bottom mirrors this.
        const bool band = inset <= y && y < H - inset;
        if (band) {
            for (int k = 0; k < count; ++k)
                source[std::size_t(k)] = list[std::size_t(k)]->Surface()->GetPixelLine(y - inset);
            // The window starts beyond the left border of the first picture, so the hidden pixels
            // are skipped: position 110 with border 10 starts at image column 100. Later pictures
            // come in from their left edge and need no skip.
            if (position >= border)
                source[0] += std::size_t(position - border) * bytes;
        }
        auto put = [&](unsigned char* p, std::uint8_t cr, std::uint8_t cg, std::uint8_t cb, std::uint8_t ca) {
            p[r] = cr;
            p[g] = cg;
            p[b] = cb;
            p[a] = ca;
        };
        int k = 0;
        for (int x = 0; x < W; ++x) {
            unsigned char* p = out + std::size_t(x) * bytes;
            for (;;) {
                // Column within cell k. At v == period the same pixel is tried again in the next
                // cell: with period 1330 and position 1300, x = 30 gives 1330, so k becomes 1 and
                // v 0, the next picture's left border. Past the last image the first test gives
                // white, so the loop ends.
                const int v = position + x - k * period;
                if (y < margin || y >= H - margin || (k != 0 && k >= count) || v < 0) {
                    put(p, 255, 255, 255, 255);
                } else if (v < border) {
                    put(p, borderColour.r, borderColour.g, borderColour.b, borderColour.a);
                } else if (v < border + w) {
                    if (band) {
                        const unsigned char* s = source[std::size_t(k)];
                        put(p, s[r], s[g], s[b], s[a]);
                        // The pointer moves one pixel for each one drawn, which relies on x
                        // running left to right without gaps.
                        source[std::size_t(k)] += bytes;
                    } else {
                        put(p, borderColour.r, borderColour.g, borderColour.b, borderColour.a);
                    }
                } else if (v < w + 2 * border) {
                    put(p, borderColour.r, borderColour.g, borderColour.b, borderColour.a);
                } else if (v < period) {
                    put(p, 255, 255, 255, 255);
                } else {
                    ++k;
                    continue;
                }
                break;
            }
        }
    }
}

// Without a surface the caller's rectangle is left as it was.
void MMX_QuickTimeCanvas::GetBounds(PLMV_Rect& bounds) const
{
    if (m_surface)
        bounds = m_surface->GetBounds();
}

PLMV_PixMap* MMX_QuickTimeCanvas::GetPixMap() const
{
    return m_surface ? m_surface->GetPixMap() : nullptr;
}

int MMX_QuickTimeCanvas::GetPixDepth() const
{
    return m_surface ? m_surface->GetPixDepth() : 0;
}
