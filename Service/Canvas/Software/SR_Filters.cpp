#include "Service/Canvas/Software/SR_Filters.h"

#include "Service/Canvas/Software/SR_BandPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
struct Box
{
    int x0, y0, x1, y1; // inclusive
};

// The smallest box of pixels with any byte set; false when there is none.
bool contentBox(const BM_PixelMap<BM_PixelBgra32>& map, Box& box)
{
    const int w = int(map.GetWidth()), h = int(map.GetHeight());
    box = {w, h, -1, -1};
    for (int y = 0; y < h; ++y) {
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

// The four channels of a pixel, worked on at once.
using Quad = float __attribute__((vector_size(16)));

// One pass of the plus-shaped kernel with arms 2x + 1 long, over a picture
// of values T (a channel's, or a pixel's four at once), rows firstRow to
// lastRow - 1; columns holds the running sums of the kernel's columns,
// started at firstRow. Reads beyond the edges take the edge's value; a tip
// beyond them takes the centre's. The sums go in the same order everywhere,
// so a value depends neither on where in the picture it lies nor on how
// many channels go together; the bands of rows are fixed, so neither on
// how many threads share them.
template <class T>
void onePass(const T* in, T* out, T* columns, int w, int h, double x, int firstRow, int lastRow)
{
    const int r = int(std::floor(x));
    const float f = float(x - r);
    const float norm = float(2.0 * (2.0 * x + 1.0));
    const auto rowOf = [in, w, h](int j) { return in + std::size_t(std::clamp(j, 0, h - 1)) * std::size_t(w); };
    for (int i = 0; i < w; ++i) {
        T sum{};
        for (int k = firstRow - r; k <= firstRow + r; ++k)
            sum += rowOf(k)[i];
        columns[i] = sum;
    }
    for (int j = firstRow; j < lastRow; ++j) {
        const T* row = in + std::size_t(j) * std::size_t(w);
        const T* above = j - r - 1 >= 0 ? in + std::size_t(j - r - 1) * std::size_t(w) : nullptr;
        const T* below = j + r + 1 < h ? in + std::size_t(j + r + 1) * std::size_t(w) : nullptr;
        T* result = out + std::size_t(j) * std::size_t(w);
        T across{};
        for (int k = -r; k <= r; ++k)
            across += row[std::clamp(k, 0, w - 1)];
        // Columns whose reads and tips all lie inside the row.
        const int first = std::min(r + 1, w), last = std::max(first, w - r - 1);
        const auto one = [&](int i) {
            const T centre = row[i];
            const T tips = (i - r - 1 >= 0 ? row[i - r - 1] : centre) + (i + r + 1 < w ? row[i + r + 1] : centre)
                         + (above ? above[i] : centre) + (below ? below[i] : centre);
            result[i] = (across + columns[i] + f * tips) / norm;
            across += row[std::min(i + r + 1, w - 1)] - row[std::max(i - r, 0)];
        };
        for (int i = 0; i < first; ++i)
            one(i);
        if (above && below) {
            for (int i = first; i < last; ++i) {
                const T tips = row[i - r - 1] + row[i + r + 1] + above[i] + below[i];
                result[i] = (across + columns[i] + f * tips) / norm;
                across += row[i + r + 1] - row[i - r];
            }
        } else {
            for (int i = first; i < last; ++i)
                one(i);
        }
        for (int i = last; i < w; ++i)
            one(i);
        const T* entering = rowOf(j + r + 1);
        const T* leaving = rowOf(j - r);
        for (int i = 0; i < w; ++i)
            columns[i] += entering[i] - leaving[i];
    }
}

constexpr int kBandRows = 64;

template <class T>
void passes(T* source, T* second, T* columns, int width, int height, double radius, int count)
{
    T* in = source;
    T* out = second;
    const int bands = (height + kBandRows - 1) / kBandRows;
    for (int p = 0; p < count; ++p) {
        if (bands <= 1) {
            onePass<T>(in, out, columns, width, height, radius, 0, height);
        } else {
            SR_BandPool::Instance().Run(bands, 0, [&](int band) {
                std::vector<T> own(static_cast<std::size_t>(width));
                onePass<T>(in, out, own.data(), width, height, radius, band * kBandRows,
                           std::min(height, (band + 1) * kBandRows));
            });
        }
        std::swap(in, out);
    }
}
} // namespace

BM_PixelBgra32* boundCheckedPixelAddress(BM_PixelMap<BM_PixelBgra32>* map, int x, int y)
{
    if (!map || x < 0 || y < 0 || unsigned(x) >= map->GetWidth() || unsigned(y) >= map->GetHeight())
        return nullptr;
    return map->GetPixelAt(unsigned(x), unsigned(y));
}

void SR_Filters::radialBlur(BM_PixelMap<BM_PixelBgra32>* map, double radius, Quality quality, double scale,
                            bool alphaOnly)
{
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
    radius = std::min(radius, diagonalOf(*map));
    Box box;
    if (!contentBox(*map, box))
        return;
    const int grow = (passes + 1) * int(std::ceil(radius));
    const int w = int(map->GetWidth()), h = int(map->GetHeight());
    box = {std::max(box.x0 - grow, 0), std::max(box.y0 - grow, 0), std::min(box.x1 + grow, w - 1),
           std::min(box.y1 + grow, h - 1)};
    const std::size_t rw = std::size_t(box.x1 - box.x0 + 1), rh = std::size_t(box.y1 - box.y0 + 1);
    if (alphaOnly) {
        std::vector<float> first(rw * rh), second(rw * rh), columns(rw);
        radialBlurChannel(int(map->GetRowBytes()), base + 3, radius, box.x0, box.x1, box.y0, box.y1, first.data(),
                          second.data(), columns.data(), passes);
        return;
    }
    // The four channels go together, pixel by pixel.
    std::vector<Quad> first(rw * rh), second(rw * rh), columns(rw);
    const std::size_t rowBytes = map->GetRowBytes();
    for (std::size_t j = 0; j < rh; ++j) {
        const unsigned char* row = base + (std::size_t(box.y0) + j) * rowBytes + std::size_t(box.x0) * 4;
        Quad* to = first.data() + j * rw;
        for (std::size_t i = 0; i < rw; ++i)
            for (int c = 0; c < 4; ++c)
                to[i][c] = float(row[i * 4 + std::size_t(c)]) * 256.0f;
    }
    ::passes<Quad>(first.data(), second.data(), columns.data(), int(rw), int(rh), radius, passes);
    const Quad* result = passes % 2 ? second.data() : first.data();
    for (std::size_t j = 0; j < rh; ++j) {
        unsigned char* row = base + (std::size_t(box.y0) + j) * rowBytes + std::size_t(box.x0) * 4;
        const Quad* from = result + j * rw;
        for (std::size_t i = 0; i < rw; ++i)
            for (int c = 0; c < 4; ++c)
                row[i * 4 + std::size_t(c)] =
                    (unsigned char)std::clamp(std::floor(from[i][c] / 256.0f + 0.5f), 0.0f, 255.0f);
    }
}

void SR_Filters::radialBlurChannel(int rowBytes, unsigned char* channel, double radius, int x0, int x1, int y0, int y1,
                                   float* first, float* second, float* columns, int passes)
{
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    if (w <= 0 || h <= 0)
        return;
    for (int j = 0; j < h; ++j) {
        const unsigned char* row = channel + std::size_t(y0 + j) * unsigned(rowBytes) + std::size_t(x0) * 4;
        for (int i = 0; i < w; ++i)
            first[j * w + i] = float(row[std::size_t(i) * 4]) * 256.0f;
    }
    radialBlurFloat(first, second, columns, w, h, radius, passes);
    const float* result = passes % 2 ? second : first;
    for (int j = 0; j < h; ++j) {
        unsigned char* row = channel + std::size_t(y0 + j) * unsigned(rowBytes) + std::size_t(x0) * 4;
        for (int i = 0; i < w; ++i)
            row[std::size_t(i) * 4] = (unsigned char)std::clamp(std::floor(result[j * w + i] / 256.0f + 0.5f), 0.0f,
                                                                255.0f);
    }
}

void SR_Filters::radialBlurFloat(float* source, float* second, float* columns, int width, int height, double radius,
                                 int passes)
{
    ::passes<float>(source, second, columns, width, height, radius, passes);
}

std::vector<SR_Filters::Tap> SR_Filters::directionalTaps(double angle, double distance, double exponent,
                                                         double scale)
{
    const double s = std::clamp(exponent, 1e-10, 1.0);
    const double d = scale == 0.0 ? distance : distance * scale;
    std::vector<Tap> taps;
    if (!(d != 0.0) || !std::isfinite(d))
        return taps;
    const double radians = angle * M_PI / 180.0;
    const double dx = std::cos(radians) * d, dy = -std::sin(radians) * d;
    const bool alongX = std::fabs(dx) > std::fabs(dy);
    const double major = alongX ? std::fabs(dx) : std::fabs(dy);
    const int n = int(std::ceil(major));
    for (int k = 0; k < n; ++k) {
        double weight = 1.0 - std::pow(double(k), s) / n;
        if (k == n - 1 && major < n)
            weight *= major - (n - 1);
        const double step = double(k) * ((alongX ? dx : dy) < 0 ? -1.0 : 1.0);
        const double minor = step * (alongX ? dy / dx : dx / dy);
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
        const std::vector<Tap> taps = directionalTaps(angle, std::clamp(d, -diagonal, diagonal), exponent, 1.0);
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
        const int gx = maxX - minX, gy = maxY - minY;
        box = {std::max(box.x0 - gx, 0), std::max(box.y0 - gy, 0), std::min(box.x1 + gx, w - 1),
               std::min(box.y1 + gy, h - 1)};
        const int bw = box.x1 - box.x0 + 1;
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
                        if (plainWeights || a0 == 0)
                            total += weight;
                        continue;
                    }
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
    if (smoothing)
        radialBlur(map, 3.0, eStandard, 1.0, false);
}
