// The two resizers of BM_Util: the separable area-weighted resampler, which
// works in RGBA32, and the fast box-average shrinker with fixed-point block
// boundaries.

#include "Service/Bitmap/BM_Util.h"

#include "Service/Bitmap/BM_PixelMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

using BufferRef = BM_Bitmap::BufferRef;

// ---- area-weighted resampling

// Rounding offsets of the four bytes R, G, B, A.
constexpr double kOffsets[4] = {0.49, 0.52, 0.49, 0.5};

// The weights of one pass: for each destination column (or row) its first
// source pixel and taps weights.
struct Pass
{
    // Number of weights kept per destination pixel. Enlarging needs 2, as a stretch no longer than
    // one pixel crosses at most one pixel edge. Shrinking needs ceil(1 + r), so 5 pixels to 2
    // gives r = 2.5 and 4 taps.
    int taps = 0;
    bool enlarge = false;
    // Source length over destination length. The weights of one destination pixel add up to this,
    // not to 1, which is why Sample divides by it.
    double r = 1;
    std::vector<int> first;
    std::vector<double> weights;
};

// Maps each destination pixel to a stretch s0 to s1 of the source and weighs every source pixel by
// how much of it the stretch covers. For 5 pixels to 2, x = 0 covers 0 to 2.5 with weights 1, 1,
// 0.5, and x = 1 covers 2.5 to 5, starting at pixel 2, with 0.5, 1, 1. Both lengths must be above
// zero, which the caller checks first.
Pass BuildPass(unsigned sourceLength, unsigned destinationLength)
{
    Pass pass;
    const double n = sourceLength;
    const double m = destinationLength;
    const double f = m / n;
    pass.r = n / m;
    pass.enlarge = f >= 1;
    pass.taps = pass.enlarge ? 2 : int(std::ceil(1 + pass.r));
    pass.first.resize(destinationLength);
    pass.weights.assign(std::size_t(pass.taps) * destinationLength, 0.0);
    for (unsigned x = 0; x < destinationLength; ++x) {
        // Positions are measured from the middle of both lengths, and the clamps keep rounding
        // from pushing a stretch below 0 or past n.
        const double s0 = std::max(0.0, (x - m / 2) * pass.r + n / 2);
        const double s1 = std::min(n, (x + 1 - m / 2) * pass.r + n / 2);
        pass.first[x] = int(s0);
        double* w = &pass.weights[std::size_t(x) * pass.taps];
        if (pass.enlarge) {
            const double f0 = std::floor(s0), f1 = std::floor(s1);
            // A stretch inside one source pixel, or one that ends at the source's end, needs only
            // the first tap. Otherwise it is split at the pixel edge: for 2 pixels to 3, x = 1
            // covers 0.667 to 1.333 and takes a third of each pixel.
            if (f0 == f1 || f1 >= n) {
                w[0] = s1 - s0;
            } else {
                w[0] = std::floor(s0 + 1) - s0;
                w[1] = s1 - f1;
            }
            continue;
        }
        // Scales the weights so that they still add up to r when clamping or rounding has changed
        // the stretch's length.
        const double a = pass.r / (s1 - s0);
        double edge = std::floor(s0 + 1);
        w[0] = edge < s1 ? (edge - s0) * a : pass.r;
        // Pixels wholly inside the stretch weigh a and the last one only its covered part. The
        // loop ends with the stretch, and the remaining taps keep the zero they were assigned.
        for (int k = 1; k < pass.taps && s1 > edge; ++k, edge += 1)
            w[k] = s1 < edge + 1 ? (s1 - edge) * a : a;
    }
    return pass;
}

// One destination pixel from the taps that start at `from`, stepping
// `stride` bytes; a zero weight's pixel is not read, nor one past the end.
inline void Sample(const Pass& pass, unsigned x, const unsigned char* from, std::size_t stride, int available,
                   unsigned char* to)
{
    const double* w = &pass.weights[std::size_t(x) * pass.taps];
    // With a single source pixel the four bytes are copied as they are, with no division or
    // rounding.
    if (pass.enlarge && w[1] == 0) {
        std::memcpy(to, from, 4);
        return;
    }
    double sums[4] = {0, 0, 0, 0};
    // The tap count is the same for every pixel of the pass, so near the end it can exceed the
    // pixels left: in 5 to 2, the second stretch has 4 taps but only 3 pixels from its start.
    for (int k = 0; k < pass.taps && k < available; ++k) {
        if (w[k] == 0)
            continue;
        const unsigned char* p = from + k * stride;
        for (int c = 0; c < 4; ++c)
            sums[c] += p[c] * w[k];
    }
    // The cast truncates, so the offset does the rounding: with 0.49 a fraction rounds up from
    // 0.51, with 0.52 already from 0.48. The cap keeps a full 255 plus its offset in range.
    for (int c = 0; c < 4; ++c)
        to[c] = std::uint8_t(std::min(255.0, sums[c] / pass.r + kOffsets[c]));
}

// ---- the fast shrink's accumulators, reused from call to call

std::vector<int> Sg_nPixels;
// Running sums of the destination row being built, 3 or 4 per column, beside the pixel counts
// above. Both are shared by all the template's instances and reset at the start of each call, so
// only one shrink may run at a time.
std::vector<std::uint64_t> Sg_values;

// Decides whether a source's alpha is averaged or the result's alpha is set to 255; any format not
// named here counts as opaque.
template <class S>
constexpr bool kHasAlpha = std::is_same_v<S, BM_PixelRgba32> || std::is_same_v<S, BM_PixelBgra32>;

} // namespace

void BM_Util::Resize(const BM_PixelMap<BM_PixelRgba32>* source, unsigned int width, unsigned int height,
                     BM_PixelMap<BM_PixelRgba32>* destination)
{
    // This comes before the checks for empty sizes and addresses, so the destination is given the
    // requested size even when no pixels are then written.
    if (destination->GetWidth() != width || destination->GetHeight() != height)
        destination->Reconstruct(width, height);
    const unsigned W = source->GetWidth();
    const unsigned H = source->GetHeight();
    if (W == 0 || H == 0 || width == 0 || height == 0)
        return;
    BufferRef sourceReference, destinationReference;
    source->GetPixelBuffer().GetRef(sourceReference, true);
    destination->GetPixelBuffer().GetRef(destinationReference, true);
    if (!source->GetBaseAddr() || !destination->GetBaseAddr())
        return;

    // A pass runs only along an axis whose length changes. When neither does, the branch without a
    // vertical pass becomes a plain copy of the rows.
    const bool horizontal = width != W;
    const bool vertical = height != H;
    // The horizontal pass writes width x H pixels, which the vertical pass
    // (or the final copy) reads.
    std::vector<unsigned char> intermediate;
    const unsigned char* rows = nullptr;
    std::size_t rowStride = 0;
    if (horizontal) {
        const Pass pass = BuildPass(W, width);
        // Rows are packed without padding: 100 x 50 to 40 x 20 needs 40 x 50 x 4 = 8000 bytes
        // here.
        intermediate.assign(std::size_t(width) * H * 4, 0);
        for (unsigned y = 0; y < H; ++y) {
            const unsigned char* from = source->GetRow(y);
            unsigned char* to = intermediate.data() + std::size_t(y) * width * 4;
            for (unsigned x = 0; x < width; ++x)
                Sample(pass, x, from + std::size_t(pass.first[x]) * 4, 4, int(W) - pass.first[x], to + 4 * x);
        }
        rows = intermediate.data();
        rowStride = std::size_t(width) * 4;
    }
    if (!vertical) {
        // The height is unchanged, so rows match one to one. They are copied singly because the
        // row lengths in bytes may differ between the two sides.
        for (unsigned y = 0; y < height; ++y)
            std::memcpy(destination->GetRow(y), horizontal ? rows + y * rowStride : source->GetRow(y),
                        std::size_t(width) * 4);
        return;
    }
    const Pass pass = BuildPass(H, height);
    for (unsigned y = 0; y < height; ++y) {
        unsigned char* to = destination->GetRow(y);
        const int firstRow = pass.first[y];
        // The intermediate, or the source itself when no horizontal pass ran.
        const unsigned char* from = horizontal ? rows + firstRow * rowStride : source->GetRow(unsigned(firstRow));
        // Sample steps down a column here, so its stride is a whole row, and the available count
        // is in rows rather than pixels.
        const std::size_t stride = horizontal ? rowStride : source->GetRowBytes();
        for (unsigned x = 0; x < width; ++x)
            Sample(pass, y, from + 4 * x, stride, int(H) - firstRow, to + 4 * x);
    }
}

// Brings any pair of formats to the RGBA32 resampler, going through a temporary on whichever side
// is not RGBA32 already. Equal sizes need only the conversion. If the source can't be converted,
// the destination is left untouched.
void BM_Util::Resize(const BM_Bitmap& source, unsigned int width, unsigned int height, BM_Bitmap& destination)
{
    if (width == source.GetWidth() && height == source.GetHeight()) {
        Convert(destination, source);
        return;
    }
    BM_PixelMap<BM_PixelRgba32> rgbaSource(BM_OwnerPersData{true, true});
    const auto* from = dynamic_cast<const BM_PixelMap<BM_PixelRgba32>*>(&source);
    if (!from) {
        if (!Convert(rgbaSource, source))
            return;
        from = &rgbaSource;
    }
    if (auto* to = dynamic_cast<BM_PixelMap<BM_PixelRgba32>*>(&destination)) {
        Resize(from, width, height, to);
        return;
    }
    BM_PixelMap<BM_PixelRgba32> resized(BM_OwnerPersData{true, true});
    Resize(from, width, height, &resized);
    Convert(destination, resized);
}

// Turns the sums of one finished block row into pixels and zeroes the sums and counts for the next
// one. The division truncates, so a sum of 10 over 4 pixels gives 2. The channel count must match
// the step with which the caller filled the sums.
template <class D>
void BM_Util::Sg_FeedLine(BM_PixelMap<D>& destination, unsigned row, unsigned width, std::uint64_t* sums, int* counts,
                          bool opaque)
{
    const int channels = opaque ? 3 : 4;
    auto* to = reinterpret_cast<D*>(destination.GetRow(row));
    for (unsigned x = 0; x < width; ++x, sums += channels) {
        const int n = counts[x];
        if (n == 0) {
            // A column no source pixel fell into repeats its left neighbour.
            if (x > 0)
                to[x] = to[x - 1];
            continue;
        }
        to[x].r = std::uint8_t(sums[0] / unsigned(n));
        to[x].g = std::uint8_t(sums[1] / unsigned(n));
        to[x].b = std::uint8_t(sums[2] / unsigned(n));
        to[x].a = opaque ? 255 : std::uint8_t(sums[3] / unsigned(n));
        std::fill(sums, sums + channels, 0);
        counts[x] = 0;
    }
}

// Averages whole source pixels in blocks, adding each source row to the column sums and writing a
// destination row when its block is complete. Both ratios must be at least 1, so that every block
// row gets a source row; FastResize sends other sizes elsewhere.
template <class S, class D>
void BM_Util::Sg_FastResizeWithRatioImpl(const BM_PixelMap<S>& source, double ratioX, double ratioY,
                                         BM_PixelMap<D>& destination, unsigned width, unsigned height)
{
    if (destination.GetWidth() != width || destination.GetHeight() != height)
        destination.Reconstruct(width, height);
    const unsigned W = source.GetWidth();
    const unsigned H = source.GetHeight();
    if (W == 0 || H == 0 || width == 0 || height == 0)
        return;
    BufferRef sourceReference, destinationReference;
    source.GetPixelBuffer().GetRef(sourceReference, true);
    destination.GetPixelBuffer().GetRef(destinationReference, true);
    if (!source.GetBaseAddr() || !destination.GetBaseAddr())
        return;

    constexpr bool opaque = !kHasAlpha<S>;
    constexpr int channels = opaque ? 3 : 4;
    Sg_nPixels.assign(width, 0);
    Sg_values.assign(std::size_t(4) * width, 0);
    // The ratio in units of 1/512, rounded. For 10 pixels to 4, 2.5 becomes 1280 and the blocks
    // end at 2, 5 (2560 >> 9), 7 (3840 >> 9) and 10, so they are 2, 3, 2 and 3 pixels wide.
    const auto stepX = unsigned(int((ratioX - int(ratioX)) * 512 + 0.5) + int(ratioX) * 512);
    const auto stepY = unsigned(int((ratioY - int(ratioY)) * 512 + 0.5) + int(ratioY) * 512);

    // The columns' blocks, the same in every row: source pixels past the last
    // boundary go to the last column (and rows past it to the last row), so
    // that nothing is summed outside the accumulators.
    std::vector<unsigned> columnEnd(width, W);
    {
        unsigned boundary = unsigned(int(ratioX));
        for (unsigned column = 0, m = 1; column + 1 < width; ++column) {
            columnEnd[column] = std::min(boundary, W);
            ++m;
            boundary = (m * stepX) >> 9;
        }
    }
    unsigned rowBoundary = unsigned(int(ratioY));
    unsigned i = 0;
    for (unsigned j = 0; j < H; ++j) {
        // The last destination row is never closed here, so it takes all the source rows that
        // remain. The next boundary uses i + 2 because i still numbers the row just written.
        if (j >= rowBoundary && i + 1 < height) {
            Sg_FeedLine(destination, i, width, Sg_values.data(), Sg_nPixels.data(), opaque);
            rowBoundary = ((i + 2) * stepY) >> 9;
            ++i;
        }
        const S* from = reinterpret_cast<const S*>(source.GetRow(j));
        std::uint64_t* sums = Sg_values.data();
        unsigned x = 0;
        for (unsigned column = 0; column < width && x < W; ++column, sums += channels) {
            const unsigned end = columnEnd[column];
            // A row's run is summed in 32 bits, enough for about 16.8 million pixels at 255, and
            // then added to the 64-bit block sum.
            std::uint32_t r = 0, g = 0, b = 0, a = 0;
            Sg_nPixels[column] += int(end - x);
            for (; x < end; ++x) {
                r += from[x].r;
                g += from[x].g;
                b += from[x].b;
                if constexpr (!opaque)
                    a += from[x].a;
            }
            sums[0] += r;
            sums[1] += g;
            sums[2] += b;
            if constexpr (!opaque)
                sums[3] += a;
        }
    }
    // A row is written only when the next block begins, so the last block is still waiting in the
    // sums.
    Sg_FeedLine(destination, i, width, Sg_values.data(), Sg_nPixels.data(), opaque);
    // Rows no source row fell into repeat the last one written.
    for (unsigned row = i + 1; row < height; ++row)
        std::memcpy(destination.GetRow(row), destination.GetRow(i), std::size_t(width) * sizeof(D));
}

void BM_Util::FastResize(const BM_Bitmap& source, unsigned int width, unsigned int height, BM_Bitmap& destination)
{
    const unsigned W = source.GetWidth();
    const unsigned H = source.GetHeight();
    if (width == W && height == H) {
        Convert(destination, source);
        return;
    }
    // Enlarging either axis would leave blocks without pixels, and a zero size would divide by
    // zero below, so both go to the resampler.
    if (width > W || height > H || width == 0 || height == 0) {
        Resize(source, width, height, destination);
        return;
    }
    const double ratioX = float(W) / float(width);
    const double ratioY = float(H) / float(height);

    // Picks the template instance by the source's real format. It returns false, with the target
    // untouched, for a format that has none.
    auto shrinkInto = [&](auto& to) {
        if (auto* s = dynamic_cast<const BM_PixelMap<BM_PixelRgba32>*>(&source))
            return Sg_FastResizeWithRatioImpl(*s, ratioX, ratioY, to, width, height), true;
        if (auto* s = dynamic_cast<const BM_PixelMap<BM_PixelBgra32>*>(&source))
            return Sg_FastResizeWithRatioImpl(*s, ratioX, ratioY, to, width, height), true;
        if (auto* s = dynamic_cast<const BM_PixelMap<BM_PixelRgb24>*>(&source))
            return Sg_FastResizeWithRatioImpl(*s, ratioX, ratioY, to, width, height), true;
        if (auto* s = dynamic_cast<const BM_PixelMap<BM_PixelBgr24>*>(&source))
            return Sg_FastResizeWithRatioImpl(*s, ratioX, ratioY, to, width, height), true;
        return false;
    };
    bool done = false;
    if (auto* to = dynamic_cast<BM_PixelMap<BM_PixelRgba32>*>(&destination)) {
        done = shrinkInto(*to);
    } else if (auto* to = dynamic_cast<BM_PixelMap<BM_PixelBgra32>*>(&destination)) {
        done = shrinkInto(*to);
    } else {
        // Other destination formats are shrunk into a BGRA32 temporary first, so the template
        // needs only two destination types.
        BM_PixelMap<BM_PixelBgra32> shrunk(BM_OwnerPersData{true, false});
        done = shrinkInto(shrunk);
        if (done)
            Convert(destination, shrunk);
    }
    if (!done)
        Resize(source, width, height, destination);
}
