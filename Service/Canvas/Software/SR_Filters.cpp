/*
 * Blurs pixel maps in place, either evenly around each pixel or along one angle. Both blurs find
 * the box of non-zero pixels, grow it by the distance the blur can carry them, compute the new
 * pixels in separate buffers and write back just that box. The radial path loads pixels into float
 * lanes, lets two buffers trade places pass after pass, and rounds the final one to bytes. The
 * directional path first turns angle and distance into a list of weighted offsets, then averages
 * the pixels at those offsets, and may end with a small radial blur.
 */
#include "Service/Canvas/Software/SR_Filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

namespace {
// Both ends count, so a side is x1 - x0 + 1 pixels: 2 to 5 is 4 wide.
struct Box
{
    int x0, y0, x1, y1; // inclusive
};

// The smallest box of pixels with any byte set; false when there is none.
bool contentBox(const BM_PixelMap<BM_PixelBgra32>& map, Box& box)
{
    const int w = int(map.GetWidth()), h = int(map.GetHeight());
    // Starts inside out so that the first hit sets all four sides; x1 still at -1 afterwards means
    // that no pixel was found.
    box = {w, h, -1, -1};
    for (int y = 0; y < h; ++y) {
        // A pixel is tested as one 32-bit word, so colour left under zero alpha counts as content
        // too.
        const auto* row = reinterpret_cast<const std::uint32_t*>(map.GetRow(unsigned(y)));
        for (int x = 0; x < w; ++x)
            if (row[x]) {
                box.x0 = std::min(box.x0, x);
                box.x1 = std::max(box.x1, x);
                box.y0 = std::min(box.y0, y);
                box.y1 = std::max(box.y1, y);
            }
    }
    return box.x1 >= 0;
}

double diagonalOf(const BM_PixelMap<BM_PixelBgra32>& map)
{
    return std::hypot(double(map.GetWidth()), double(map.GetHeight()));
}

// Four channels of a pixel side by side: each lane takes the same float
// operations in the same order as one channel alone, so the bytes come out
// as from four planar runs.
typedef float Lanes __attribute__((vector_size(16)));

// Lets the pass below be written once for float and Lanes. The branch must be if constexpr, since
// a float cannot be built from four values.
template <class T>
T Splat(float v)
{
    if constexpr (std::is_same_v<T, float>)
        return v;
    else
        return T{v, v, v, v};
}

// One pass of the plus-shaped kernel with arms 2x + 1 long. Outside the
// region a sum takes the nearest edge pixel, a tip the centre. padded holds
// w + 2 floor(x) + 2 values.
template <class T>
void onePass(const T* in, T* out, T* columns, T* padded, int w, int h, double x)
{
    const int r = int(std::floor(x));
    // The fractional part of the radius weighs the four tips just past the whole arms.
    const T f = Splat<T>(float(x - r));
    // The sum of all weights: two arms of 2r + 1, which both include the centre, plus four tips of
    // f. For x = 2.5 that is 5 + 5 + 4 * 0.5 = 12, and 2 * (2 * 2.5 + 1) = 12.
    const T norm = Splat<T>(float(2.0 * (2.0 * x + 1.0)));
    auto rowAt = [in, w, h](int j) { return in + std::size_t(std::clamp(j, 0, h - 1)) * std::size_t(w); };
    for (int i = 0; i < w; ++i)
        columns[i] = T{};
    // Sets the column sums up for row 0. Rows above the region are clamped to row 0, which is
    // therefore added r + 1 times.
    for (int k = -r; k <= r; ++k) {
        const T* row = rowAt(k);
        for (int i = 0; i < w; ++i)
            columns[i] += row[i];
    }
    for (int j = 0; j < h; ++j) {
        const T* centre = in + std::size_t(j) * std::size_t(w);
        // padded[t] is the pixel at t - r of the row, clamped to the row.
        for (int t = 0; t < r; ++t)
            padded[t] = centre[0];
        std::copy_n(centre, w, padded + r);
        // Runs to w + 2r inclusive, one past the last window, because the slide after the last
        // pixel still reads that entry.
        for (int t = r + w; t <= w + 2 * r; ++t)
            padded[t] = centre[w - 1];
        T row{};
        for (int t = 0; t <= 2 * r; ++t)
            row += padded[t];
        const T* up = j - r - 1 >= 0 ? centre - std::size_t(r + 1) * std::size_t(w) : centre;
        const T* down = j + r + 1 < h ? centre + std::size_t(r + 1) * std::size_t(w) : centre;
        T* target = out + std::size_t(j) * std::size_t(w);
        for (int i = 0; i < w; ++i) {
            const T left = i - r - 1 >= 0 ? centre[i - r - 1] : centre[i];
            const T right = i + r + 1 < w ? centre[i + r + 1] : centre[i];
            const T tips = left + right + up[i] + down[i];
            target[i] = (row + columns[i] + f * tips) / norm;
            // Moves the window one pixel right: the entry r + 1 ahead of the pixel comes in and
            // the one r behind goes out.
            row += padded[i + 2 * r + 1] - padded[i];
        }
        // Clamped just like the rows of the first sum, so that what leaves is what was once added.
        const T* leaving = rowAt(j - r);
        const T* entering = rowAt(j + r + 1);
        for (int i = 0; i < w; ++i)
            columns[i] += entering[i] - leaving[i];
    }
}

template <class T>
void runPasses(T* source, T* second, T* columns, int width, int height, double radius, int count)
{
    std::vector<T> padded(std::size_t(width) + 2 * std::size_t(std::floor(radius)) + 2);
    T* in = source;
    T* out = second;
    for (int p = 0; p < count; ++p) {
        onePass(in, out, columns, padded.data(), width, height, radius);
        std::swap(in, out);
    }
}

// floor(v / 256 + 0.5) clamped to a byte, without a call to floor.
unsigned char toByte(float v)
{
    // Values carry a factor of 256. The cast below truncates, which equals floor for the positive
    // values that reach it: 100.5 * 256 gives u = 101 and the byte 101.
    const float u = v / 256.0f + 0.5f;
    return u <= 0.0f ? 0 : u >= 255.0f ? 255 : (unsigned char)int(u);
}
} // namespace

BM_PixelBgra32* boundCheckedPixelAddress(BM_PixelMap<BM_PixelBgra32>* map, int x, int y)
{
    // The signs are tested first, as a negative coordinate cast to unsigned would become a huge
    // one.
    if (!map || x < 0 || y < 0 || unsigned(x) >= map->GetWidth() || unsigned(y) >= map->GetHeight())
        return nullptr;
    return map->GetPixelAt(unsigned(x), unsigned(y));
}

void SR_Filters::radialBlur(BM_PixelMap<BM_PixelBgra32>* map, double radius, Quality quality, double scale,
                            bool alphaOnly)
{
    // Written as a negated comparison so that a NaN radius returns as well.
    if (!map || !(radius > 0.0))
        return;
    const double effective = scale == 0.0 ? radius : radius * scale;
    if (quality == eStandard)
        radialBlur(map, effective, 4, alphaOnly);
    else if (quality == eHigh)
        radialBlur(map, 0.4 * effective, 8, alphaOnly);
}

void SR_Filters::radialBlur(BM_PixelMap<BM_PixelBgra32>* map, double radius, int passes, bool alphaOnly)
{
    if (!map || !(radius > 0.0) || passes <= 0)
        return;
    BM_Bitmap::BufferRef reference;
    map->GetPixelBuffer().GetRef(reference, true);
    unsigned char* base = map->GetBaseAddr();
    if (!base)
        return;
    // Bounds the size of the window and of the growth below.
    radius = std::min(radius, diagonalOf(*map));
    Box box;
    if (!contentBox(*map, box))
        return;
    // A pass carries content at most ceil(radius) pixels. The extra pass keeps the region's border
    // zero in every pass's input, so the edge clamping repeats zeros unless the border is the
    // map's own. With 8 passes at 2.5 it is 9 * 3 = 27.
    const int grow = (passes + 1) * int(std::ceil(radius));
    const int w = int(map->GetWidth()), h = int(map->GetHeight());
    box = {std::max(box.x0 - grow, 0), std::max(box.y0 - grow, 0), std::min(box.x1 + grow, w - 1),
           std::min(box.y1 + grow, h - 1)};
    const int rw = box.x1 - box.x0 + 1, rh = box.y1 - box.y0 + 1;
    const std::size_t count = std::size_t(rw) * std::size_t(rh);
    // Every value is written before it is read: no zeroing of the 32 MB of
    // a full-HD picture.
    std::unique_ptr<Lanes[]> first(new Lanes[count]), second(new Lanes[count]), columns(new Lanes[std::size_t(rw)]);
    const std::size_t rowBytes = map->GetRowBytes();
    for (int j = 0; j < rh; ++j) {
        const unsigned char* row = base + std::size_t(box.y0 + j) * rowBytes + std::size_t(box.x0) * 4;
        Lanes* to = first.get() + std::size_t(j) * std::size_t(rw);
        for (int i = 0; i < rw; ++i, row += 4)
            to[i] = Lanes{float(row[0]), float(row[1]), float(row[2]), float(row[3])} * 256.0f;
    }
    runPasses(first.get(), second.get(), columns.get(), rw, rh, radius, passes);
    const Lanes* result = passes % 2 ? second.get() : first.get();
    for (int j = 0; j < rh; ++j) {
        unsigned char* row = base + std::size_t(box.y0 + j) * rowBytes + std::size_t(box.x0) * 4;
        const Lanes* from = result + std::size_t(j) * std::size_t(rw);
        for (int i = 0; i < rw; ++i, row += 4)
            for (int c = alphaOnly ? 3 : 0; c < 4; ++c)
                row[c] = toByte(from[i][c]);
    }
}

// Nothing is checked here: source and second must hold width * height floats each and columns
// width, with both sides at least 1 and the radius not negative.
void SR_Filters::radialBlurFloat(float* source, float* second, float* columns, int width, int height, double radius,
                                 int passes)
{
    runPasses(source, second, columns, width, height, radius, passes);
}

std::vector<SR_Filters::Tap> SR_Filters::directionalTaps(double angle, double distance, double exponent,
                                                         double scale)
{
    // The lower bound stays above zero because pow(0, 0) is 1: with it the first tap, at the pixel
    // itself, keeps its full weight of 1.
    const double s = std::clamp(exponent, 1e-10, 1.0);
    const double d = scale == 0.0 ? distance : distance * scale;
    std::vector<Tap> taps;
    if (!(d != 0.0) || !std::isfinite(d))
        return taps;
    const double radians = angle * M_PI / 180.0;
    const double dx = std::cos(radians) * d, dy = -std::sin(radians) * d;
    // Steps go one pixel at a time along the longer axis, so no pixel row or column on the way is
    // skipped and the slope below never exceeds 1 in size.
    const bool alongX = std::fabs(dx) > std::fabs(dy);
    const double major = alongX ? std::fabs(dx) : std::fabs(dy);
    const int n = int(std::ceil(major));
    for (int k = 0; k < n; ++k) {
        // Weights fall off with distance. For n = 4 an exponent of 1 gives 1, 0.75, 0.5, 0.25,
        // while one near 0 gives 1 and then about 0.75 for the rest.
        double weight = 1.0 - std::pow(double(k), s) / n;
        // The last step counts only by the part of a pixel it covers: a length of 3.25 has n = 4
        // and scales the fourth weight by 0.25.
        if (k == n - 1 && major < n)
            weight *= major - (n - 1);
        const double step = double(k) * ((alongX ? dx : dy) < 0 ? -1.0 : 1.0);
        const double minor = step * (alongX ? dy / dx : dx / dy);
        // Splits the tap between the two pixels around the exact point. floor also suits negative
        // offsets: -0.25 gives 0.25 of the weight to -1 and 0.75 to 0.
        const double m0 = std::floor(minor);
        Tap one, two;
        one.weight = float((m0 + 1 - minor) * weight);
        two.weight = float((minor - m0) * weight);
        if (alongX) {
            one.x = two.x = int(step);
            one.y = int(m0);
            two.y = int(m0) + 1;
        } else {
            one.y = two.y = int(step);
            one.x = int(m0);
            two.x = int(m0) + 1;
        }
        taps.push_back(one);
        taps.push_back(two);
    }
    return taps;
}

void SR_Filters::directionalBlur(BM_PixelMap<BM_PixelBgra32>* map, double angle, double distance, double exponent,
                                 double scale, bool plainWeights, bool smoothing, bool alphaOnly)
{
    if (!map)
        return;
    {
        BM_Bitmap::BufferRef reference;
        map->GetPixelBuffer().GetRef(reference, true);
        if (!map->GetBaseAddr())
            return;
        const double diagonal = diagonalOf(*map);
        const double d = scale == 0.0 ? distance : distance * scale;
        // d already includes the scale, so 1.0 is passed to keep it from being applied twice.
        const std::vector<Tap> taps = directionalTaps(angle, std::clamp(d, -diagonal, diagonal), exponent, 1.0);
        // Leaves the whole method, so a zero distance skips the smoothing too.
        if (taps.empty())
            return;
        Box box;
        if (!contentBox(*map, box))
            return;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (const Tap& t : taps) {
            minX = std::min(minX, t.x);
            maxX = std::max(maxX, t.x);
            minY = std::min(minY, t.y);
            maxY = std::max(maxY, t.y);
        }
        const int w = int(map->GetWidth()), h = int(map->GetHeight());
        // The offsets' full span, zero included, is added on both sides, which covers the spread
        // whichever way the taps point.
        const int gx = maxX - minX, gy = maxY - minY;
        box = {std::max(box.x0 - gx, 0), std::max(box.y0 - gy, 0), std::min(box.x1 + gx, w - 1),
               std::min(box.y1 + gy, h - 1)};
        const int bw = box.x1 - box.x0 + 1;
        // Kept apart from the map because neighbours still to be computed read the unblurred
        // pixels.
        std::vector<BM_PixelBgra32> result(std::size_t(bw) * std::size_t(box.y1 - box.y0 + 1));
        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = box.x0; x <= box.x1; ++x) {
                const BM_PixelBgra32 self = *map->GetPixelAt(unsigned(x), unsigned(y));
                const float a0 = self.a;
                double total = 0, sum[4] = {0, 0, 0, 0};
                for (const Tap& t : taps) {
                    const BM_PixelBgra32* p = boundCheckedPixelAddress(map, x + t.x, y + t.y);
                    double weight = t.weight;
                    if (!p) {
                        // Counting the weight without adding colour treats the outside as
                        // transparent black and fades the edge. Otherwise the tap is dropped and
                        // the average is taken over the rest.
                        if (plainWeights || a0 == 0)
                            total += weight;
                        continue;
                    }
                    // Less opaque neighbours pull less on an opaque pixel: alpha 50 against 200
                    // keeps a quarter of the weight. With a0 at 0 the test cannot hold, so there
                    // is no division by zero.
                    if (!plainWeights && p->a < a0)
                        weight *= p->a / a0;
                    total += weight;
                    sum[0] += p->b * weight;
                    sum[1] += p->g * weight;
                    sum[2] += p->r * weight;
                    sum[3] += p->a * weight;
                }
                BM_PixelBgra32 out = self;
                if (total > 0) {
                    // Dividing by the weights actually counted normalises the sum; the fraction is
                    // then cut off, not rounded as in toByte.
                    auto channel = [total](double v) { return std::uint8_t(std::min(255.0, std::max(0.0, v / total))); };
                    out.a = channel(sum[3]);
                    if (!alphaOnly) {
                        out.b = channel(sum[0]);
                        out.g = channel(sum[1]);
                        out.r = channel(sum[2]);
                    }
                }
                result[std::size_t(y - box.y0) * std::size_t(bw) + std::size_t(x - box.x0)] = out;
            }
        for (int y = box.y0; y <= box.y1; ++y)
            std::memcpy(map->GetPixelAt(unsigned(box.x0), unsigned(y)), &result[std::size_t(y - box.y0) * std::size_t(bw)],
                        std::size_t(bw) * 4);
    }
    // Runs after the block above, so its buffer reference is gone before radialBlur takes its own.
    if (smoothing)
        radialBlur(map, 3.0, eStandard, 1.0, false);
}
