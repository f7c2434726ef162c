// The operations of BM_Util on raw rows and bytes: alpha planes, the flip,
// inversion, rectangle copies, thresholding and grey remapping.

#include "Service/Bitmap/BM_Util.h"

#include "Service/Bitmap/BM_PixelMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace {

using BufferRef = BM_Bitmap::BufferRef;

// The clipped size of a copy between maps of the given sizes; 0 when an
// origin lies outside its map.
unsigned Clip(unsigned wanted, unsigned from, unsigned fromSize, unsigned to, unsigned toSize)
{
    // Tested first because the subtractions below are unsigned: an origin past its edge would wrap
    // to a huge size instead of giving 0.
    if (from >= fromSize || to >= toSize)
        return 0;
    // Asking for 100 pixels from 10 in a map of 50 to 0 in a map of 30 gives min(100, 40, 30) =
    // 30.
    return std::min({wanted, fromSize - from, toSize - to});
}

// Clips a rectangle copy to both maps and pins both for it; false when
// nothing is left to copy.
bool PrepareCopy(BM_Bitmap& to, unsigned dx, unsigned dy, unsigned& width, unsigned& height, const BM_Bitmap& from,
                 unsigned sx, unsigned sy, BufferRef& toReference, BufferRef& fromReference)
{
    // Width and height are changed in place, so the caller's loops run over the clipped rectangle
    // without bounds checks of their own.
    width = Clip(width, sx, from.GetWidth(), dx, to.GetWidth());
    height = Clip(height, sy, from.GetHeight(), dy, to.GetHeight());
    if (width == 0 || height == 0)
        return false;
    // The references belong to the caller, so the pins outlast this function and cover the
    // caller's copy loop. The base addresses are read only after both pins are taken, and a map
    // without one ends the copy.
    to.GetPixelBuffer().GetRef(toReference, true);
    from.GetPixelBuffer().GetRef(fromReference, true);
    return to.GetBaseAddr() && from.GetBaseAddr();
}

// Caps both radii of ThresholdImage. The stamp there has at most 2 * 15 + 1 = 31 rows, and the
// peel labels, at most 16, fit in a byte.
constexpr unsigned kMaxRadius = 15;

// Sets the bits of pixels from to to, both included.
void SetBits(unsigned char* row, unsigned from, unsigned to)
{
    // The leftmost pixel of a byte is its high bit. For pixels 3 to 12, head is 0x1F in byte 0 and
    // tail is 0xF8 in byte 1. Needs from <= to.
    const unsigned first = from >> 3, last = to >> 3;
    const auto head = static_cast<unsigned char>(0xFFu >> (from & 7));
    const auto tail = static_cast<unsigned char>(0xFFu << (7 - (to & 7)));
    // With both ends in one byte only the overlap of the masks may be set: pixels 2 to 4 give 0x3F
    // & 0xF8 = 0x38. Falling through would also wrap the unsigned memset length below zero.
    if (first == last) {
        row[first] |= head & tail;
        return;
    }
    row[first] |= head;
    std::memset(row + first + 1, 0xFF, last - first - 1);
    row[last] |= tail;
}

// The first pixel from x on whose value is at least ink, or the width.
unsigned SkipBelow(const unsigned char* row, unsigned x, unsigned width, unsigned ink)
{
#if defined(__x86_64__)
    // SSE2 has no unsigned "at least" for bytes, so it is built from a maximum: max(v, ink) equals
    // v exactly where v >= ink. The lowest set bit of the mask is then the leftmost such pixel.
    const __m128i threshold = _mm_set1_epi8(static_cast<char>(ink));
    for (; x + 16 <= width; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const int atLeast = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, threshold), v));
        if (atLeast)
            return x + unsigned(__builtin_ctz(unsigned(atLeast)));
    }
#endif
    // Finishes the last pixels, fewer than 16, so that no load reaches past the width. Without
    // SSE2 it does the whole row.
    while (x < width && row[x] < ink)
        ++x;
    return x;
}

// The first pixel from x on whose value is none of the count values seen,
// or the width.
unsigned FirstUnseen(const unsigned char* row, unsigned x, unsigned width, const unsigned char* seen, int count)
{
    // With nothing seen yet the pixel at x is new by definition, and seen[count - 1] below would
    // index before the array.
    if (count == 0)
        return x;
#if defined(__x86_64__)
    // The block compare holds two patterns, so count may be at most 2. With one value seen both
    // patterns are that value.
    const __m128i first = _mm_set1_epi8(static_cast<char>(seen[0]));
    const __m128i second = _mm_set1_epi8(static_cast<char>(seen[count - 1]));
    for (; x + 16 <= width; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const int known = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, first), _mm_cmpeq_epi8(v, second)));
        if (known != 0xFFFF)
            return x + unsigned(__builtin_ctz(unsigned(~known & 0xFFFF)));
    }
#endif
    // Handles the tail of the row, where the block loop no longer fits.
    while (x < width && std::find(seen, seen + count, row[x]) != seen + count)
        ++x;
    return x;
}

bool Bit(const unsigned char* row, unsigned x)
{
    // Pixel 10 is in byte 1, shifted right by 7 - 2 = 5, since pixels run from the high bit down.
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// Each byte with its bits in the opposite order.
constexpr std::array<unsigned char, 256> kReversedBits = [] {
    // Needed because movemask puts the leftmost pixel in bit 0 while a mask row keeps it in bit 7.
    // For example 0x03 becomes 0xC0.
    std::array<unsigned char, 256> t{};
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned b = 0; b < 8; ++b)
            if (v & (1u << b))
                t[v] |= static_cast<unsigned char>(0x80u >> b);
    return t;
}();

} // namespace


// ---- alpha planes

template <class T>
void BM_Util::Sg_SetAlpha(BM_PixelMap<T>& colour, unsigned dx, unsigned dy, unsigned width, unsigned height,
                          const BM_PixelMap<BM_Pixel8>& plane, unsigned sx, unsigned sy)
{
    BufferRef colourReference, planeReference;
    if (!PrepareCopy(colour, dx, dy, width, height, plane, sx, sy, colourReference, planeReference))
        return;
    // Only the alpha member is written; the colour channels of the target keep their values.
    for (unsigned i = 0; i < height; ++i) {
        const unsigned char* from = plane.GetRow(sy + i) + sx;
        T* to = colour.GetPixelAt(dx, dy + i);
        for (unsigned j = 0; j < width; ++j)
            to[j].a = from[j];
    }
}

template <class T>
void BM_Util::Sg_GetAlpha(BM_PixelMap<BM_Pixel8>& plane, unsigned dx, unsigned dy, unsigned width, unsigned height,
                          const BM_PixelMap<T>& colour, unsigned sx, unsigned sy)
{
    BufferRef planeReference, colourReference;
    if (!PrepareCopy(plane, dx, dy, width, height, colour, sx, sy, planeReference, colourReference))
        return;
    for (unsigned i = 0; i < height; ++i) {
        const T* from = colour.GetPixelAt(sx, sy + i);
        unsigned char* to = plane.GetRow(dy + i) + dx;
        for (unsigned j = 0; j < width; ++j)
            to[j] = from[j].a;
    }
}

template <class T>
bool BM_Util::Sg_HasAlpha(const BM_PixelMap<T>& colour, unsigned x0, unsigned y0)
{
    BufferRef reference;
    colour.GetPixelBuffer().GetRef(reference, true);
    if (!colour.GetBaseAddr())
        return false;
    // Looks at every fifth pixel of every fifth row from the start point, so the answer is an
    // estimate: false means that no sampled pixel had an alpha other than 255. A start outside the
    // map also gives false.
    for (unsigned y = y0; y < colour.GetHeight(); y += 5)
        for (unsigned x = x0; x < colour.GetWidth(); x += 5)
            if (colour.GetPixelAt(x, y)->a != 255)
                return true;
    return false;
}

void BM_Util::SetAlpha(BM_PixelMap<BM_PixelRgba32>& colour, unsigned int dx, unsigned int dy, unsigned int width,
                       unsigned int height, const BM_PixelMap<BM_Pixel8>& plane, unsigned int sx, unsigned int sy)
{
    Sg_SetAlpha(colour, dx, dy, width, height, plane, sx, sy);
}

void BM_Util::GetAlpha(BM_PixelMap<BM_Pixel8>& plane, unsigned int dx, unsigned int dy, unsigned int width,
                       unsigned int height, const BM_PixelMap<BM_PixelRgba32>& colour, unsigned int sx, unsigned int sy)
{
    Sg_GetAlpha(plane, dx, dy, width, height, colour, sx, sy);
}

void BM_Util::GetAlpha(BM_PixelMap<BM_Pixel8>& plane, unsigned int dx, unsigned int dy, unsigned int width,
                       unsigned int height, const BM_PixelMap<BM_PixelBgra32>& colour, unsigned int sx, unsigned int sy)
{
    Sg_GetAlpha(plane, dx, dy, width, height, colour, sx, sy);
}

bool BM_Util::HasAlpha(const BM_PixelMap<BM_PixelRgba32>& colour, unsigned int x0, unsigned int y0)
{
    return Sg_HasAlpha(colour, x0, y0);
}

// ---- rows and bytes

void BM_Util::HorizontalFlipBitmap(BM_UncompressedBitmap& bitmap)
{
    BufferRef reference;
    bitmap.GetPixelBuffer().GetRef(reference, true);
    // The height test also keeps GetHeight() - 1 from wrapping on an empty bitmap.
    if (!bitmap.GetBaseAddr() || bitmap.GetHeight() < 2)
        return;
    const unsigned rowBytes = bitmap.GetRowBytes();
    std::vector<unsigned char> scratch(rowBytes);
    // Reverses the order of the rows, top to bottom, moving whole rows so the pixel format does
    // not matter. With 5 rows it swaps 0 with 4 and 1 with 3; row 2 stays.
    for (unsigned top = 0, bottom = bitmap.GetHeight() - 1; top < bottom; ++top, --bottom) {
        std::memcpy(scratch.data(), bitmap.GetRow(top), rowBytes);
        std::memcpy(bitmap.GetRow(top), bitmap.GetRow(bottom), rowBytes);
        std::memcpy(bitmap.GetRow(bottom), scratch.data(), rowBytes);
    }
}

void BM_Util::Invert(BM_Bitmap& bitmap)
{
    BufferRef reference;
    bitmap.GetPixelBuffer().GetRef(reference, true);
    unsigned char* bytes = bitmap.GetBaseAddr();
    if (!bytes)
        return;
    // The pixel bytes only: annotation blocks behind them keep their headers.
    const std::uint32_t size = bitmap.GetPixelSize();
    // Works on bytes whatever the pixel format: a grey value v becomes 255 - v, one-bit pixels
    // swap, and an alpha byte is inverted too. A second call restores the data.
    for (std::uint32_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(~bytes[i]);
}

template <class T>
void BM_Util::BitBlt(BM_PixelMap<T>& destination, unsigned int dx, unsigned int dy, unsigned int width,
                     unsigned int height, const BM_PixelMap<T>& source, unsigned int sx, unsigned int sy)
{
    // Source and target rectangles must not overlap in one map, because the rows are copied with
    // memcpy.
    BufferRef destinationReference, sourceReference;
    if (!PrepareCopy(destination, dx, dy, width, height, source, sx, sy, destinationReference, sourceReference))
        return;
    for (unsigned i = 0; i < height; ++i)
        std::memcpy(destination.GetPixelAt(dx, dy + i), source.GetPixelAt(sx, sy + i), std::size_t(width) * sizeof(T));
}

// The template body is in this source file, so callers elsewhere link against these
// instantiations. A further pixel type needs its own line here.
template void BM_Util::BitBlt<BM_PixelBgra32>(BM_PixelMap<BM_PixelBgra32>&, unsigned, unsigned, unsigned, unsigned,
                                              const BM_PixelMap<BM_PixelBgra32>&, unsigned, unsigned);
template void BM_Util::BitBlt<BM_PixelRgba32>(BM_PixelMap<BM_PixelRgba32>&, unsigned, unsigned, unsigned, unsigned,
                                              const BM_PixelMap<BM_PixelRgba32>&, unsigned, unsigned);

void BM_Util::AdjustMinMaxScale(BM_PixelMap<BM_PixelGray8>* grey, unsigned char low, unsigned char high,
                                unsigned char outLow, unsigned char outHigh)
{
    unsigned char table[256];
    // In the general branch a low of 255 would still send the value 255 to 255; here it becomes 0
    // like the rest.
    if (low == 255) {
        std::fill(std::begin(table), std::end(table), 0);
    } else {
        const int span = int(outHigh) - int(outLow);
        // Values below low become 0 and those from high up become 255, whatever outLow and outHigh
        // are. The division is reached only for low <= v < high, so its divisor is positive. If
        // high <= low, the table is a plain threshold at low.
        for (int v = 0; v < 256; ++v) {
            int t = 255;
            if (v < low)
                t = 0;
            else if (v < high)
                t = int(outLow) + (span / 2 + span * (v - low)) / (int(high) - int(low));
            table[v] = static_cast<unsigned char>(std::clamp(t, 0, 255));
        }
    }
    BufferRef reference;
    grey->GetPixelBuffer().GetRef(reference, true);
    if (!grey->GetBaseAddr())
        return;
    for (unsigned y = 0; y < grey->GetHeight(); ++y) {
        unsigned char* row = grey->GetRow(y);
        for (unsigned x = 0; x < grey->GetWidth(); ++x)
            row[x] = table[row[x]];
    }
}

bool BM_Util::ThresholdBits(const BM_PixelMap<BM_PixelGray8>& grey, BM_PixelMap<BM_Pixel1>& mask, unsigned char level)
{
    const unsigned W = grey.GetWidth(), H = grey.GetHeight();
    // Pixels are paired by position, so sizes must match exactly; on a mismatch the mask is left
    // untouched.
    if (mask.GetWidth() != W || mask.GetHeight() != H)
        return false;
    BufferRef greyReference, maskReference;
    grey.GetPixelBuffer().GetRef(greyReference, true);
    mask.GetPixelBuffer().GetRef(maskReference, true);
    if (!grey.GetBaseAddr() || !mask.GetBaseAddr())
        return false;
    // Starts as all background, which is 1 here. The code below clears ink bits, and unused bits
    // at the row ends stay set.
    std::memset(mask.GetBaseAddr(), 0xFF, mask.GetPixelSize());
    for (unsigned y = 0; y < H; ++y) {
        const unsigned char* row = grey.GetRow(y);
        unsigned char* out = mask.GetRow(y);
        unsigned x = 0;
#if defined(__x86_64__)
        // Sixteen pixels a step: ink where the smaller of pixel and level
        // is the pixel.
        const __m128i top = _mm_set1_epi8(static_cast<char>(level));
        for (; x + 16 <= W; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const unsigned ink = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, top), v)));
            // x is a multiple of 16, so a step fills two whole bytes. If only the first two pixels
            // are ink, the mask is 0x0003, its low byte reversed is 0xC0, and the stored byte is
            // 0x3F.
            out[x >> 3] = static_cast<unsigned char>(~kReversedBits[ink & 0xFFu]);
            out[(x >> 3) + 1] = static_cast<unsigned char>(~kReversedBits[ink >> 8]);
        }
#endif
        // Takes the pixels left after the blocks, clearing single bits so that the rest of a
        // shared byte survives.
        for (; x < W; ++x)
            if (row[x] <= level)
                out[x >> 3] &= static_cast<unsigned char>(~(0x80u >> (x & 7)));
    }
    return true;
}

bool BM_Util::ThresholdImage(BM_PixelMap<BM_PixelGray8>* grey, BM_PixelMap<BM_Pixel1>* mask, unsigned char level,
                             unsigned int outerRadius, unsigned int innerRadius)
{
    const unsigned W = grey->GetWidth();
    const unsigned H = grey->GetHeight();
    if (mask->GetWidth() != W || mask->GetHeight() != H)
        return false;
    BufferRef greyReference, maskReference;
    grey->GetPixelBuffer().GetRef(greyReference, true);
    mask->GetPixelBuffer().GetRef(maskReference, true);

    // Turns dark ink into high values for the searches below. It is done in place and not undone,
    // so the caller gets grey back inverted.
    Invert(*grey);
    // R is never below r, so R - r cannot wrap: outer 3 with inner 5 gives r = R = 5.
    const unsigned r = std::min(innerRadius, kMaxRadius);
    const unsigned R = std::max(std::min(outerRadius, kMaxRadius), r);
    // The disc stamp, as the half width of each of its rows (radius 0: the
    // pixel itself).
    std::vector<int> halfWidth(2 * R + 1);
    // For R = 2 the half widths are 0, 1, 2, 1, 0. The small addend keeps a root just under a
    // whole number from being floored one too low.
    for (int j = 0; j <= int(2 * R); ++j) {
        const int dy = j - int(R);
        halfWidth[j] = int(std::floor(std::sqrt(double(R * R) - dy * dy) + 1e-9));
    }

    // The level carried over to inverted values. With level 100, ink is 155: a pixel of 100 became
    // 155 and counts, one of 101 became 154 and does not.
    const unsigned ink = 255u - level;
    // Collects distinct grey values for the return value. Inversion maps values one to one, so
    // their number is that of the original image.
    unsigned char seen[3];
    int seenCount = 0;
    for (unsigned y = 0; y < H; ++y) {
        const unsigned char* row = grey->GetRow(y);
        // Only whether a third value occurs is asked: rows are searched for
        // a new value until one is found.
        for (unsigned x = 0; seenCount < 3 && (x = FirstUnseen(row, x, W, seen, seenCount)) < W; ++x)
            seen[seenCount++] = row[x];
        for (unsigned x = 0; x < W;) {
            // Background goes by in blocks.
            if ((x = SkipBelow(row, x, W, ink)) >= W)
                break;
            // A run of ink pixels, stamped at once: each stamp row widens the
            // run by its half width.
            const unsigned start = x;
            // Leaves start and end as the inclusive ends of the run, with x on the first pixel
            // after it.
            while (x + 1 < W && row[x + 1] >= ink)
                ++x;
            const unsigned end = x++;
            // Equals stamping the disc on each pixel of the run. A run 10 to 12 with R = 2 sets 8
            // to 14 on its own row, 9 to 13 one row off and 10 to 12 two rows off. Bits are only
            // set, so bits already in the mask on entry stay and count as ink.
            for (int j = 0; j <= int(2 * R); ++j) {
                // Signed arithmetic, since stamp rows near the top fall at negative positions and
                // are skipped.
                const int ty = int(y) + j - int(R);
                if (ty < 0 || ty >= int(H))
                    continue;
                const int from = std::max(0, int(start) - halfWidth[j]);
                const int to = std::min(int(W) - 1, int(end) + halfWidth[j]);
                SetBits(mask->GetRow(unsigned(ty)), unsigned(from), unsigned(to));
            }
        }
    }

    // R > 1 must come first, or R - 2 would wrap. When the outer radius exceeds the inner by at
    // least 2, grey outside the widened ink is set to 0, which is white before inversion. This has
    // to precede the peel, which shrinks the mask.
    if (R > 1 && R - 2 >= r) {
        for (unsigned y = 0; y < H; ++y) {
            unsigned char* row = grey->GetRow(y);
            const unsigned char* maskRow = mask->GetRow(y);
            for (unsigned x = 0; x < W; ++x)
                if (!Bit(maskRow, x))
                    row[x] = 0;
        }
    }

    if (R != r && W > 0 && H > 0) {
        // Peels R - r layers of ink, one per pass, next to what is not ink.
        const auto top = static_cast<unsigned char>(R - r + 1);
        std::vector<unsigned char> labels(std::size_t(W) * H, 0);
        auto L = [&](unsigned x, unsigned y) -> unsigned char& { return labels[std::size_t(y) * W + x]; };
        // Starts at 1, so row 0 and column 0 keep label 0: they count as not ink and end up
        // cleared in the mask.
        for (unsigned y = 1; y < H; ++y)
            for (unsigned x = 1; x < W; ++x)
                if (Bit(mask->GetRow(y), x))
                    L(x, y) = top;
        // Pass k peels ink whose left, right, upper or lower neighbour carries k. New labels are k
        // + 1, so a pass cannot spread beyond one layer. Across a wide shape, 0 3 3 3 3 3 0
        // becomes 0 1 3 3 3 1 0, then 0 1 2 3 2 1 0.
        for (unsigned k = 0; k < R - r; ++k) {
            const auto next = static_cast<unsigned char>(k + 1);
            for (unsigned row = 1; row < H; ++row) {
                for (unsigned j = 0; j + 1 < W; ++j) {
                    if ((L(j, row) == k && L(j + 1, row) == top) || (L(j + 1, row - 1) == k && L(j + 1, row) == top))
                        L(j + 1, row) = next;
                    if (L(j, row) == top && L(j + 1, row) == k)
                        L(j, row) = next;
                    if (L(j + 1, row - 1) == top && L(j + 1, row) == k)
                        L(j + 1, row - 1) = next;
                }
            }
        }
        for (unsigned y = 0; y < H; ++y) {
            unsigned char* maskRow = mask->GetRow(y);
            for (unsigned x = 0; x < W; ++x) {
                const unsigned char bit = static_cast<unsigned char>(0x80u >> (x & 7));
                // Only ink that survived all passes stays set; peeled pixels are cleared along
                // with the background.
                if (L(x, y) == top)
                    maskRow[x >> 3] |= bit;
                else
                    maskRow[x >> 3] &= static_cast<unsigned char>(~bit);
            }
        }
    }

    // Until here set bits meant ink. Flipping them gives the convention of ThresholdBits, with ink
    // as 0.
    Invert(*mask);
    // True when grey holds at most two different values. A size mismatch also returns false, but
    // before either map is changed.
    return seenCount < 3;
}
