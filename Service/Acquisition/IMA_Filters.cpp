#include "Service/Acquisition/IMA_Filters.h"

#include "Service/UtilitiesSrv/UT_Progress.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#define CVN_FILTERS_X86 1
#else
#define CVN_FILTERS_X86 0
#endif

namespace {

constexpr double kLumaCorrectionKernel[7] = {0.006, 0.061, 0.242, 0.383, 0.242, 0.061, 0.006};

// The 5 x 5 mask kernels of the effect filters, rows top to bottom.
constexpr int kGaussianKernel[25] = {1, 4, 7, 4, 1, 4, 16, 26, 16, 4, 7, 26, 41, 26, 7, 4, 16, 26, 16, 4, 1, 4, 7, 4, 1};
constexpr int kBoxKernel[25] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
constexpr int kDistanceKernel[25] = {1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 2, 3, 2, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1};

UT_String FilterTr(const char* text)
{
    return UT_String(QCoreApplication::translate("IMA_Filters", text));
}

// Starts a phase of the progress; false when the user cancelled.
bool FilterPhase(UT_Progress* progress, unsigned steps, const char* message)
{
    if (!progress)
        return true;
    progress->SetRange(0, steps, 1);
    progress->SetMsg(FilterTr(message));
    progress->PeekAndPump();
    return !progress->Cancelled();
}

// One column done; false when the user cancelled.
bool FilterStep(UT_Progress* progress)
{
    if (!progress)
        return true;
    progress->NextStep();
    return !progress->Cancelled();
}

int FilterClampByte(double value)
{
    return int(std::clamp(value, 0.0, 255.0));
}

void KeyYuv(QRgb pixel, double& y, double& u, double& v)
{
    const double r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    y = 0.299 * r + 0.587 * g + 0.114 * b;
    u = -0.147 * r - 0.289 * g + 0.436 * b;
    v = 0.615 * r - 0.515 * g - 0.100 * b;
}

// Columns are worked in bands: the progress is stepped (and a cancel seen)
// once per column, while the pixels of a band are read row by row.
constexpr int kBand = 64;

#if CVN_FILTERS_X86
// Whether the wider paths (AVX2 with fused multiply-add) may run here.
bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}
#endif

// Steps the progress over the columns [x0, x1); false when cancelled.
bool FilterBand(UT_Progress* progress, int x0, int x1)
{
    for (int x = x0; x < x1; ++x)
        if (!FilterStep(progress))
            return false;
    return true;
}

// Runs cells(y, x0, x1) over the picture in bands of columns. With a
// progress, band by band, its columns stepped first, so that a cancel stops
// before the band's pixels; false then. Without one, row by row, which
// reads and writes memory in order.
template <typename Cells>
bool ForBands(UT_Progress* progress, int width, int height, const Cells& cells)
{
    if (!progress) {
        for (int y = 0; y < height; ++y)
            for (int x0 = 0; x0 < width; x0 += kBand)
                cells(y, x0, std::min(width, x0 + kBand));
        return true;
    }
    for (int x0 = 0; x0 < width; x0 += kBand) {
        const int x1 = std::min(width, x0 + kBand);
        if (!FilterBand(progress, x0, x1))
            return false;
        for (int y = 0; y < height; ++y)
            cells(y, x0, x1);
    }
    return true;
}

// The weight of the cells of `kernel` that fall inside the picture.
int InsideWeight(const int* kernel, int x, int y, int width, int height)
{
    // Cell (c, r) lies at (x + c - 2, y + r - 2).
    const int c0 = std::max(0, 2 - x), c1 = std::min(4, width + 1 - x);
    const int r0 = std::max(0, 2 - y), r1 = std::min(4, height + 1 - y);
    int weights = 0;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            weights += kernel[r * 5 + c];
    return weights;
}

// The alphas with a 2-pixel border of `pad` around them.
struct AlphaPlane
{
    int width = 0, height = 0, stride = 0;
    std::vector<unsigned char> bytes;

    const unsigned char* Row(int y) const { return bytes.data() + std::size_t(y + 2) * stride + 2; }
    unsigned char* Row(int y) { return bytes.data() + std::size_t(y + 2) * stride + 2; }
    void Pad(unsigned char pad)
    {
        for (int y = -2; y < height + 2; ++y) {
            unsigned char* row = Row(y);
            if (y < 0 || y >= height) {
                std::fill(row - 2, row + width + 2, pad);
                continue;
            }
            row[-2] = row[-1] = row[width] = row[width + 1] = pad;
        }
    }
};

// A weighted mean of the 5 x 5 cells over the columns [x0, x1) of row y;
// the zero border adds nothing, and the weight sum counts only the cells
// inside (the full sum away from the edges). The kernel and its weight are
// constants, so the sums vectorise and the division is a multiplication.
// Along the edges fewer cells count: the sums there are divided by the
// weight of the cells inside.
void FixEdges(const int* kernel, const AlphaPlane& in, int y, int x0, int x1, const unsigned* sums, unsigned char* out)
{
    const auto fix = [&](int x) {
        out[x] = (unsigned char)std::min(int(sums[x - x0]) / InsideWeight(kernel, x, y, in.width, in.height), 255);
    };
    if (y < 2 || y + 2 >= in.height) {
        // Away from the sides the row's cut is the same for every column.
        const int across = InsideWeight(kernel, 2, y, in.width, in.height);
        for (int x = x0; x < x1; ++x) {
            if (x < 2 || x + 2 >= in.width)
                fix(x);
            else
                out[x] = (unsigned char)std::min(int(sums[x - x0]) / across, 255);
        }
        return;
    }
    for (int x = x0; x < std::min(x1, 2); ++x)
        fix(x);
    for (int x = std::max(x0, in.width - 2); x < x1; ++x)
        fix(x);
}

#if CVN_FILTERS_X86
// One cell of a kernel row over eight columns, its weight a constant.
template <int Weight>
inline __m128i AddCells(__m128i sum, const unsigned char* cells)
{
    if constexpr (Weight == 0) {
        return sum;
    } else {
        const __m128i wide = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cells)), _mm_setzero_si128());
        return _mm_add_epi16(sum, Weight == 1 ? wide : _mm_mullo_epi16(wide, _mm_set1_epi16(short(Weight))));
    }
}

// The products of kernel row R over eight columns, in 16 bits.
template <const int (&Kernel)[25], int R>
inline __m128i KernelRow(const unsigned char* row)
{
    __m128i sum = _mm_setzero_si128();
    sum = AddCells<Kernel[R * 5 + 0]>(sum, row - 2);
    sum = AddCells<Kernel[R * 5 + 1]>(sum, row - 1);
    sum = AddCells<Kernel[R * 5 + 2]>(sum, row);
    sum = AddCells<Kernel[R * 5 + 3]>(sum, row + 1);
    sum = AddCells<Kernel[R * 5 + 4]>(sum, row + 2);
    return sum;
}
#endif

template <const int (&Kernel)[25], int FullWeight>
void WeightedRow(const AlphaPlane& in, int y, int x0, int x1, unsigned char* out)
{
    // Whole bands are summed (the plane's rows are long enough), so that
    // the loops have a fixed length.
    alignas(16) unsigned sums[kBand];
#if CVN_FILTERS_X86
    // Eight cells a step: each kernel row's products in 16 bits (a row's
    // weights times 255 stay below 32768), the rows added in 32 bits. The
    // quotient by the weight in single precision is exact: the sums are
    // integers below 2^24 and a remainder keeps them 1/273 away from the
    // next integer, far more than the rounding.
    const __m128i zero = _mm_setzero_si128();
    const __m128 weight = _mm_set1_ps(float(FullWeight));
    for (int i = 0; i < kBand; i += 8) {
        __m128i low = zero, high = zero;
        const auto addRow = [&](auto r) {
            const __m128i rowSum = KernelRow<Kernel, decltype(r)::value>(in.Row(y + r - 2) + x0 + i);
            low = _mm_add_epi32(low, _mm_unpacklo_epi16(rowSum, zero));
            high = _mm_add_epi32(high, _mm_unpackhi_epi16(rowSum, zero));
        };
        addRow(std::integral_constant<int, 0>());
        addRow(std::integral_constant<int, 1>());
        addRow(std::integral_constant<int, 2>());
        addRow(std::integral_constant<int, 3>());
        addRow(std::integral_constant<int, 4>());
        _mm_store_si128(reinterpret_cast<__m128i*>(sums + i), low);
        _mm_store_si128(reinterpret_cast<__m128i*>(sums + i + 4), high);
        const __m128i qLow = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(low), weight));
        const __m128i qHigh = _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(high), weight));
        const __m128i words = _mm_packs_epi32(qLow, qHigh);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x0 + i), _mm_packus_epi16(words, words));
    }
#else
    std::fill(sums, sums + kBand, 0u);
    for (int r = 0; r < 5; ++r) {
        const unsigned char* row = in.Row(y + r - 2) + x0;
        for (int c = 0; c < 5; ++c) {
            const unsigned k = unsigned(Kernel[r * 5 + c]);
            if (k == 0)
                continue;
            const unsigned char* from = row + c - 2;
            for (int i = 0; i < kBand; ++i)
                sums[i] += k * from[i];
        }
    }
    for (int i = 0; i < kBand; ++i)
        out[x0 + i] = (unsigned char)(sums[i] / unsigned(FullWeight));
#endif
    FixEdges(Kernel, in, y, x0, x1, sums, out);
}

#if CVN_FILTERS_X86
// The AVX2 form of WeightedRow, sixteen cells a step: kernel rows 0-1 and
// 2-4 summed in 16 bits (their weights times 255 stay below 65536), then
// added in 32 bits; the same sums and quotients.
template <int Weight>
__attribute__((target("avx2"))) inline __m256i AddCells16(__m256i sum, const unsigned char* cells)
{
    if constexpr (Weight == 0) {
        return sum;
    } else {
        const __m256i wide = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells)));
        return _mm256_add_epi16(sum, Weight == 1 ? wide : _mm256_mullo_epi16(wide, _mm256_set1_epi16(short(Weight))));
    }
}

template <const int (&Kernel)[25], int R>
__attribute__((target("avx2"))) inline __m256i KernelRow16(__m256i sum, const unsigned char* row)
{
    sum = AddCells16<Kernel[R * 5 + 0]>(sum, row - 2);
    sum = AddCells16<Kernel[R * 5 + 1]>(sum, row - 1);
    sum = AddCells16<Kernel[R * 5 + 2]>(sum, row);
    sum = AddCells16<Kernel[R * 5 + 3]>(sum, row + 1);
    return AddCells16<Kernel[R * 5 + 4]>(sum, row + 2);
}

constexpr int KernelWeight(const int (&kernel)[25], int r0, int r1)
{
    int weight = 0;
    for (int cell = r0 * 5; cell < r1 * 5; ++cell)
        weight += kernel[cell];
    return weight;
}

template <const int (&Kernel)[25], int FullWeight>
__attribute__((target("avx2"))) void WeightedRowAvx2(const AlphaPlane& in, int y, int x0, int x1, unsigned char* out)
{
    static_assert(KernelWeight(Kernel, 0, 2) * 255 < 65536 && KernelWeight(Kernel, 2, 5) * 255 < 65536);
    alignas(32) unsigned sums[kBand];
    const __m256 weight = _mm256_set1_ps(float(FullWeight));
    const unsigned char* rows[5];
    for (int r = 0; r < 5; ++r)
        rows[r] = in.Row(y + r - 2) + x0;
    for (int i = 0; i < kBand; i += 16) {
        __m256i top = _mm256_setzero_si256(), bottom = _mm256_setzero_si256();
        top = KernelRow16<Kernel, 0>(top, rows[0] + i);
        top = KernelRow16<Kernel, 1>(top, rows[1] + i);
        bottom = KernelRow16<Kernel, 2>(bottom, rows[2] + i);
        bottom = KernelRow16<Kernel, 3>(bottom, rows[3] + i);
        bottom = KernelRow16<Kernel, 4>(bottom, rows[4] + i);
        const __m256i low = _mm256_add_epi32(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(top)),
                                             _mm256_cvtepu16_epi32(_mm256_castsi256_si128(bottom)));
        const __m256i high = _mm256_add_epi32(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(top, 1)),
                                              _mm256_cvtepu16_epi32(_mm256_extracti128_si256(bottom, 1)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(sums + i), low);
        _mm256_store_si256(reinterpret_cast<__m256i*>(sums + i + 8), high);
        // Exact, as in WeightedRow.
        const __m256i qLow = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(low), weight));
        const __m256i qHigh = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(high), weight));
        const __m128i wordsLow = _mm_packs_epi32(_mm256_castsi256_si128(qLow), _mm256_extracti128_si256(qLow, 1));
        const __m128i wordsHigh = _mm_packs_epi32(_mm256_castsi256_si128(qHigh), _mm256_extracti128_si256(qHigh, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x0 + i), _mm_packus_epi16(wordsLow, wordsHigh));
    }
    FixEdges(Kernel, in, y, x0, x1, sums, out);
}

#endif

template <const int (&Kernel)[25], int FullWeight>
void WeightedRowBest(const AlphaPlane& in, int y, int x0, int x1, unsigned char* out)
{
#if CVN_FILTERS_X86
    if (HasAvx2()) {
        WeightedRowAvx2<Kernel, FullWeight>(in, y, x0, x1, out);
        return;
    }
#endif
    WeightedRow<Kernel, FullWeight>(in, y, x0, x1, out);
}

// Erode and dilate look at the 3 x 3 cells: the least and the greatest of
// each row's three neighbours first, then of three rows.
void MinMaxRows(const AlphaPlane& in, bool erode, std::vector<unsigned char>& across)
{
    across.resize(std::size_t(in.width) * (in.height + 2));
    for (int y = -1; y <= in.height; ++y) {
        const unsigned char* row = in.Row(y);
        unsigned char* to = across.data() + std::size_t(y + 1) * in.width;
        int x = 0;
#if CVN_FILTERS_X86
        // The border of two cells on either side keeps the loads inside.
        for (; x + 16 <= in.width; x += 16) {
            const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x - 1));
            const __m128i own = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + 1));
            const __m128i result = erode ? _mm_min_epu8(_mm_min_epu8(left, own), right)
                                         : _mm_max_epu8(_mm_max_epu8(left, own), right);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), result);
        }
#endif
        for (; x < in.width; ++x)
            to[x] = erode ? std::min(std::min(row[x - 1], row[x]), row[x + 1])
                          : std::max(std::max(row[x - 1], row[x]), row[x + 1]);
    }
}

// The columns [x0, x1) of one row of an erode (a cell whose neighbourhood
// holds a transparent cell becomes transparent) or a dilate (one whose
// neighbourhood holds any alpha becomes opaque).
void MorphologyRow(bool erode, const unsigned char* own, const unsigned char* up, const unsigned char* mid,
                   const unsigned char* down, int x0, int x1, unsigned char* out)
{
    int x = x0;
#if CVN_FILTERS_X86
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= x1; x += 16) {
        const auto load = [x](const unsigned char* from) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        };
        __m128i result;
        if (erode) {
            const __m128i low = _mm_min_epu8(_mm_min_epu8(load(up), load(mid)), load(down));
            result = _mm_andnot_si128(_mm_cmpeq_epi8(low, zero), load(own));
        } else {
            const __m128i high = _mm_max_epu8(_mm_max_epu8(load(up), load(mid)), load(down));
            result = _mm_or_si128(load(own), _mm_andnot_si128(_mm_cmpeq_epi8(high, zero), _mm_set1_epi8(char(0xFF))));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), result);
    }
#endif
    if (erode) {
        for (; x < x1; ++x) {
            const unsigned char low = std::min(std::min(up[x], mid[x]), down[x]);
            out[x] = low != 0 ? own[x] : 0;
        }
    } else {
        for (; x < x1; ++x) {
            const unsigned char high = std::max(std::max(up[x], mid[x]), down[x]);
            out[x] = high != 0 ? 255 : own[x];
        }
    }
}

// One pass of the effect over the mask's alphas; false when cancelled.
bool FilterMaskPass(IMA_Filters::t_EffectFilter effect, AlphaPlane& plane, AlphaPlane& work, UT_Progress* progress)
{
    const int width = plane.width, height = plane.height;
    const bool erode = effect == IMA_Filters::eErode;
    const bool morphology = erode || effect == IMA_Filters::eDilate;
    // Cells outside never stop an erode (pad 255) nor start a dilate (pad 0).
    plane.Pad(erode ? 255 : 0);
    std::vector<unsigned char> across;
    if (morphology)
        MinMaxRows(plane, erode, across);
    const bool done = ForBands(progress, width, height, [&](int y, int x0, int x1) {
        unsigned char* out = work.Row(y);
        if (morphology) {
            const unsigned char* up = across.data() + std::size_t(y) * width;
            MorphologyRow(erode, plane.Row(y), up, up + width, up + 2 * width, x0, x1, out);
        } else if (effect == IMA_Filters::eGaussian) {
            WeightedRowBest<kGaussianKernel, 273>(plane, y, x0, x1, out);
        } else if (effect == IMA_Filters::eDistance) {
            WeightedRowBest<kDistanceKernel, 35>(plane, y, x0, x1, out);
        } else {
            WeightedRowBest<kBoxKernel, 9>(plane, y, x0, x1, out);
        }
    });
    if (!done)
        return false;
    std::swap(plane.bytes, work.bytes);
    return true;
}

// The pixels of the 8-bit level of a threshold in [0, 1].
unsigned char ThresholdLevel(double threshold)
{
    return (unsigned char)std::clamp(std::trunc(threshold * 255.0), 0.0, 255.0);
}

// The output of the paper filters, and the background they tile in.
void PreparePaperOutput(const QImage& source, QImage& output, const QImage* background, QImage& tiles)
{
    tiles = QImage();
    if (background && !background->isNull() && background->depth() == source.depth()) {
        output = source.copy();
        tiles = *background;
    } else {
        output = convertToAlpha(source);
        if (background && !background->isNull())
            tiles = background->convertToFormat(QImage::Format_ARGB32);
    }
    // Values are written as 0xAARRGGBB: a premultiplied copy would read
    // them wrongly.
    if (output.format() == QImage::Format_ARGB32_Premultiplied)
        output = output.convertToFormat(QImage::Format_ARGB32);
    if (tiles.format() == QImage::Format_ARGB32_Premultiplied)
        tiles = tiles.convertToFormat(QImage::Format_ARGB32);
}

QRgb TilePixel(const QImage& tiles, int x, int y)
{
    return reinterpret_cast<const QRgb*>(tiles.constScanLine(y % tiles.height()))[x % tiles.width()];
}

unsigned char TileByte(const QImage& tiles, int x, int y)
{
    return tiles.constScanLine(y % tiles.height())[x % tiles.width()];
}

// Runs `pixel(x, y, value)` over a 32-bit output and `byte(x, y, value)`
// over an 8-bit one; other depths are left as copied.
template <typename Pixel, typename Byte>
void RewritePaper(QImage& output, Pixel pixel, Byte byte)
{
    if (output.depth() == 32) {
        for (int y = 0; y < output.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(output.scanLine(y));
            for (int x = 0; x < output.width(); ++x)
                line[x] = pixel(x, y, line[x]);
        }
    } else if (output.depth() == 8) {
        for (int y = 0; y < output.height(); ++y) {
            uchar* line = output.scanLine(y);
            for (int x = 0; x < output.width(); ++x)
                line[x] = byte(x, y, line[x]);
        }
    }
}

// The 0xAARRGGBB value of a pixel of an 8, 24 or 32-bit picture as blend
// reads it: 32 bits as stored, 24 bits in the picture's byte order, 8 bits
// as a grey, both opaque.
QRgb BlendPixel(const QImage& image, int x, int y)
{
    const uchar* line = image.constScanLine(y);
    switch (image.depth()) {
    case 32:
        return reinterpret_cast<const QRgb*>(line)[x];
    case 24: {
        const uchar* p = line + 3 * x;
        return image.format() == QImage::Format_BGR888 ? qRgb(p[2], p[1], p[0]) : qRgb(p[0], p[1], p[2]);
    }
    default:
        return qRgb(line[x], line[x], line[x]);
    }
}

// A channel put over white.
int OverWhite(int channel, int alpha)
{
    return channel * alpha / 255 + 255 - alpha;
}

// The alpha of a keyed pixel from its distance to the key.
struct KeyScale
{
    double minimum, divisor;
    unsigned char operator()(double distance) const
    {
        return (unsigned char)std::clamp((distance - minimum) / divisor, 0.0, 255.0);
    }
};

// Fills table[lo..hi] with a monotone function known at both ends: a span
// whose ends agree holds that value throughout, so only the level changes
// are looked for.
template <typename F>
void FillMonotone(unsigned char* table, int lo, int hi, unsigned char atLo, unsigned char atHi, const F& f)
{
    while (atLo != atHi && hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        const unsigned char atMid = f(mid);
        FillMonotone(table, lo, mid, atLo, atMid, f);
        lo = mid;
        atLo = atMid;
    }
    if (atLo == atHi) {
        std::memset(table + lo, atLo, std::size_t(hi - lo + 1));
    } else {
        table[lo] = atLo;
        table[hi] = atHi;
    }
}

// RGB keying: the squared distance of two 8-bit colours is an integer, and
// the alpha a monotone function of it, so each row is three squares looked
// up, added, and the alpha of the sum looked up in a table made once a
// call from the same arithmetic.
struct RgbKeyTable
{
    int squares[3][256];
    std::vector<unsigned char> alphas;

    RgbKeyTable(QRgb colour, const KeyScale& scale)
        : key(colour)
    {
        const int channels[3] = {qRed(colour), qGreen(colour), qBlue(colour)};
        int largest = 0;
        for (int c = 0; c < 3; ++c) {
            int most = 0;
            for (int i = 0; i < 256; ++i) {
                squares[c][i] = (i - channels[c]) * (i - channels[c]);
                most = std::max(most, squares[c][i]);
            }
            largest += most;
        }
        // Three bytes more: the vector path reads each alpha as a word.
        alphas.assign(std::size_t(largest) + 4, 0);
        const auto alphaOf = [&scale](int sum) { return scale(std::sqrt(double(sum))); };
        FillMonotone(alphas.data(), 0, largest, alphaOf(0), alphaOf(largest), alphaOf);
        // Only the sums between the first and the last change of level need
        // the table; the rest take its ends. Usually a few thousand bytes,
        // which stay in the first-level cache.
        first = 0;
        while (first < largest && alphas[std::size_t(first)] == alphas[0])
            ++first;
        last = largest;
        while (last > first && alphas[std::size_t(last)] == alphas[std::size_t(largest)])
            --last;
        first = std::max(first - 1, 0);
        last = std::min(last + 1, largest);
    }
    void Row(const QRgb* line, int x0, int x1, unsigned char* out) const;
    int first = 0, last = 0;
    QRgb key;
};

#if CVN_FILTERS_X86
// Eight pixels a step: the squared distance by 16-bit multiply-adds, cut
// to the table's span and looked up all at once. Returns the first column
// left.
__attribute__((target("avx2"))) int RgbKeyRowAvx2(const RgbKeyTable& t, const QRgb* line, int x0, int x1,
                                                  unsigned char* out)
{
    const __m256i zero = _mm256_setzero_si256();
    // B, G, R, A of two pixels per half; the alpha's term is masked out.
    const __m256i key = _mm256_set_epi16(0, qRed(t.key), qGreen(t.key), qBlue(t.key), 0, qRed(t.key), qGreen(t.key),
                                         qBlue(t.key), 0, qRed(t.key), qGreen(t.key), qBlue(t.key), 0, qRed(t.key),
                                         qGreen(t.key), qBlue(t.key));
    const __m256i colours = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
    const __m256i lo = _mm256_set1_epi32(t.first), hi = _mm256_set1_epi32(t.last);
    const __m256i byteMask = _mm256_set1_epi32(0xFF);
    const int* table = reinterpret_cast<const int*>(t.alphas.data());
    int x = x0;
    for (; x + 8 <= x1; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + x));
        const __m256i d01 = _mm256_and_si256(_mm256_sub_epi16(_mm256_unpacklo_epi8(p, zero), key), colours);
        const __m256i d23 = _mm256_and_si256(_mm256_sub_epi16(_mm256_unpackhi_epi8(p, zero), key), colours);
        // Per pixel b*b + g*g and r*r; their pairwise sums come out in order.
        const __m256i sums = _mm256_hadd_epi32(_mm256_madd_epi16(d01, d01), _mm256_madd_epi16(d23, d23));
        const __m256i index = _mm256_min_epi32(_mm256_max_epi32(sums, lo), hi);
        const __m256i alphas = _mm256_and_si256(_mm256_i32gather_epi32(table, index, 1), byteMask);
        const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(alphas), _mm256_extracti128_si256(alphas, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(words, words));
    }
    return x;
}
#endif

void RgbKeyTable::Row(const QRgb* line, int x0, int x1, unsigned char* out) const
{
    int x = x0;
#if CVN_FILTERS_X86
    if (HasAvx2())
        x = RgbKeyRowAvx2(*this, line, x0, x1, out);
#endif
    // Locals: the bytes written could alias the members otherwise.
    const unsigned char* const table = alphas.data();
    const int *const reds = squares[0], *const greens = squares[1], *const blues = squares[2];
    const int lo = first, hi = last;
    for (; x < x1; ++x) {
        const QRgb p = line[x];
        const int sum = reds[qRed(p)] + greens[qGreen(p)] + blues[qBlue(p)];
        out[x] = table[std::min(std::max(sum, lo), hi)];
    }
}

#if CVN_FILTERS_X86
// The distances of four pixels from the key, in doubles.
template <bool Luma>
__attribute__((target("avx2,fma"))) inline __m256d KeyDistance4(__m128i p, __m256d keyU, __m256d keyV)
{
    // Each channel's bytes into the low byte of a 32-bit lane.
    const __m256d r = _mm256_cvtepi32_pd(_mm_shuffle_epi8(p, _mm_set_epi8(-1, -1, -1, 14, -1, -1, -1, 10, -1, -1, -1, 6, -1, -1, -1, 2)));
    const __m256d g = _mm256_cvtepi32_pd(_mm_shuffle_epi8(p, _mm_set_epi8(-1, -1, -1, 13, -1, -1, -1, 9, -1, -1, -1, 5, -1, -1, -1, 1)));
    const __m256d b = _mm256_cvtepi32_pd(_mm_shuffle_epi8(p, _mm_set_epi8(-1, -1, -1, 12, -1, -1, -1, 8, -1, -1, -1, 4, -1, -1, -1, 0)));
    const __m256d sign = _mm256_set1_pd(-0.0);
    if constexpr (Luma) {
        const __m256d y = _mm256_add_pd(
            _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(0.299), r), _mm256_mul_pd(_mm256_set1_pd(0.587), g)),
            _mm256_mul_pd(_mm256_set1_pd(0.114), b));
        return _mm256_andnot_pd(sign, _mm256_sub_pd(y, _mm256_set1_pd(255.0)));
    } else {
        const __m256d u = _mm256_add_pd(
            _mm256_sub_pd(_mm256_mul_pd(_mm256_set1_pd(-0.147), r), _mm256_mul_pd(_mm256_set1_pd(0.289), g)),
            _mm256_mul_pd(_mm256_set1_pd(0.436), b));
        const __m256d v = _mm256_sub_pd(
            _mm256_sub_pd(_mm256_mul_pd(_mm256_set1_pd(0.615), r), _mm256_mul_pd(_mm256_set1_pd(0.515), g)),
            _mm256_mul_pd(_mm256_set1_pd(0.100), b));
        return _mm256_add_pd(_mm256_andnot_pd(sign, _mm256_sub_pd(u, keyU)), _mm256_andnot_pd(sign, _mm256_sub_pd(v, keyV)));
    }
}

// Pixels whose alpha is certain without the double formula. The distances
// in thousandths are integers (the formula's coefficients have three
// decimals, the channels and the key are whole), within 1e-12 of a
// thousand times the double distance; past a margin of a hundredth of an
// alpha level either side, and a thousandth of distance more, a pixel is
// surely opaque (255) or surely clear (0).
struct SureAlphas
{
    int keyU = 0, keyV = 0; // the key's U and V in thousandths
    int sign = 1;           // -1 when the alpha falls as the distance grows
    int opaque = 0, clear = 0; // sign * distance above opaque: 255; below clear: 0

    SureAlphas(QRgb key, const KeyScale& scale)
    {
        keyU = -147 * qRed(key) - 289 * qGreen(key) + 436 * qBlue(key);
        keyV = 615 * qRed(key) - 515 * qGreen(key) - 100 * qBlue(key);
        const double atOpaque = 1000.0 * (scale.minimum + 255.01 * scale.divisor);
        const double atClear = 1000.0 * (scale.minimum + 0.99 * scale.divisor);
        sign = scale.divisor > 0 ? 1 : -1;
        // With the sign folded in, opaque from sign*distance >= opaque and
        // clear from sign*distance <= clear.
        opaque = sign > 0 ? int(std::ceil(atOpaque)) + 1 : -(int(std::floor(atOpaque)) - 1);
        clear = sign > 0 ? int(std::floor(atClear)) - 1 : -(int(std::ceil(atClear)) + 1);
    }
};

// The channels of eight pixels (two per half of each of low and high, as
// 16-bit B, G, R, A) weighted and summed per pixel, in pixel order.
__attribute__((target("avx2"))) inline __m256i Weighted8(__m256i low, __m256i high, __m256i terms)
{
    return _mm256_hadd_epi32(_mm256_madd_epi16(low, terms), _mm256_madd_epi16(high, terms));
}

// YUV chroma and luma keying eight pixels a step: when every alpha of the
// eight is certain from the integer distances, those; otherwise the
// distances by the same double operations in the same order as one pixel
// at a time (this file is built without contracting them into fused
// multiply-adds), so the alphas are the same. Returns the first column left.
template <bool Luma>
__attribute__((target("avx2,fma"))) int KeyRowAvx2(const QRgb* line, int x0, int x1, double keyU, double keyV,
                                                    const KeyScale& scale, const SureAlphas& sure, unsigned char* out)
{
    const __m256d minimum = _mm256_set1_pd(scale.minimum), divisor = _mm256_set1_pd(scale.divisor);
    const __m256d inverse = _mm256_set1_pd(1.0 / scale.divisor);
    const __m256d top = _mm256_set1_pd(255.0);
    const __m256d u = _mm256_set1_pd(keyU), v = _mm256_set1_pd(keyV);
    const __m256i zero = _mm256_setzero_si256();
    // B, G, R, A coefficients in thousandths, two pixels per half.
    const __m256i lumaTerms = _mm256_set_epi16(0, 299, 587, 114, 0, 299, 587, 114, 0, 299, 587, 114, 0, 299, 587, 114);
    const __m256i uTerms =
        _mm256_set_epi16(0, -147, -289, 436, 0, -147, -289, 436, 0, -147, -289, 436, 0, -147, -289, 436);
    const __m256i vTerms =
        _mm256_set_epi16(0, 615, -515, -100, 0, 615, -515, -100, 0, 615, -515, -100, 0, 615, -515, -100);
    const __m256i sign = _mm256_set1_epi32(sure.sign);
    const __m256i opaqueBelow = _mm256_set1_epi32(sure.opaque - 1), clearAbove = _mm256_set1_epi32(sure.clear + 1);
    const __m256i keyUs = _mm256_set1_epi32(sure.keyU), keyVs = _mm256_set1_epi32(sure.keyV);
    int x = x0;
    for (; x + 8 <= x1; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + x));
        const __m256i low = _mm256_unpacklo_epi8(p, zero), high = _mm256_unpackhi_epi8(p, zero);
        __m256i thousandths;
        if constexpr (Luma)
            thousandths =
                _mm256_abs_epi32(_mm256_sub_epi32(Weighted8(low, high, lumaTerms), _mm256_set1_epi32(255000)));
        else
            thousandths = _mm256_add_epi32(_mm256_abs_epi32(_mm256_sub_epi32(Weighted8(low, high, uTerms), keyUs)),
                                           _mm256_abs_epi32(_mm256_sub_epi32(Weighted8(low, high, vTerms), keyVs)));
        const __m256i oriented = _mm256_sign_epi32(thousandths, sign);
        const __m256i opaque = _mm256_cmpgt_epi32(oriented, opaqueBelow);
        const __m256i clear = _mm256_cmpgt_epi32(clearAbove, oriented);
        __m128i words[2];
        if (_mm256_movemask_epi8(_mm256_or_si256(opaque, clear)) == -1) {
            // All certain: 255 where opaque (all bits set), 0 elsewhere.
            words[0] = _mm256_castsi256_si128(opaque);
            words[1] = _mm256_extracti128_si256(opaque, 1);
            const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(words[0], words[1]), _mm_setzero_si128());
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), bytes);
            continue;
        }
        for (int k = 0; k < 2; ++k) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + x + 4 * k));
            // The quotient from the rounded reciprocal, corrected once by its
            // exact remainder (fused multiply-adds): the correctly rounded
            // quotient, the same as the division gives, at a fraction of
            // the divider's cost.
            const __m256d n = _mm256_sub_pd(KeyDistance4<Luma>(four, u, v), minimum);
            const __m256d q = _mm256_mul_pd(n, inverse);
            const __m256d e = _mm256_fmadd_pd(_mm256_fnmadd_pd(q, divisor, n), inverse, q);
            // Cut at 255 here; below 0 the packs' saturation gives 0, as
            // the truncation of a clamped value does.
            words[k] = _mm256_cvttpd_epi32(_mm256_min_pd(e, top));
        }
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words[0], words[1]), _mm_setzero_si128());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), bytes);
    }
    return x;
}

#endif

// The keyed mask's alphas as the alpha of premultiplied black words.
void MaskRow(const unsigned char* alphas, int width, QRgb* line)
{
    int x = 0;
#if CVN_FILTERS_X86
    const __m128i zero = _mm_setzero_si128();
    for (; x + 16 <= width; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alphas + x));
        const __m128i low = _mm_unpacklo_epi8(zero, a), high = _mm_unpackhi_epi8(zero, a); // alpha << 8
        auto* to = reinterpret_cast<__m128i*>(line + x);
        _mm_storeu_si128(to, _mm_unpacklo_epi16(zero, low));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(zero, low));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(zero, high));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(zero, high));
    }
#endif
    for (; x < width; ++x)
        line[x] = QRgb(alphas[x]) << 24;
}

} // namespace

QImage IMA_Filters::CreateDamier(int width, int height)
{
    QImage board(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    for (int y = 0; y < board.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(board.scanLine(y));
        for (int x = 0; x < board.width(); ++x)
            line[x] = ((x / 4 + y / 4) % 2 == 0) ? qRgb(255, 255, 255) : qRgb(192, 192, 192);
    }
    return board;
}

QImage IMA_Filters::applySeparatedGaussianKernel(const double kernel[7], const QImage& source, int passes,
                                                 UT_Progress* progress)
{
    QImage image = source.scaled(100, 100, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                       .convertToFormat(QImage::Format_ARGB32);
    for (int round = 0; round < 2 * passes; ++round) {
        const QImage copy = image.copy();
        const bool horizontal = round % 2 == 0;
        for (int x = 0; x < image.width(); ++x) {
            if (progress) {
                progress->NextStep();
                if (progress->Cancelled())
                    return QImage();
            }
            for (int y = 0; y < image.height(); ++y) {
                double a = 0, r = 0, g = 0, b = 0;
                for (int o = -3; o <= 3; ++o) {
                    const int px = horizontal ? std::clamp(x + o, 0, image.width() - 1) : x;
                    const int py = horizontal ? y : std::clamp(y + o, 0, image.height() - 1);
                    const QRgb p = copy.pixel(px, py);
                    const double k = kernel[o + 3];
                    a += k * qAlpha(p);
                    r += k * qRed(p);
                    g += k * qGreen(p);
                    b += k * qBlue(p);
                }
                image.setPixel(x, y, qRgba(FilterClampByte(r), FilterClampByte(g), FilterClampByte(b), FilterClampByte(a)));
            }
        }
    }
    return image.scaled(source.width(), source.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void IMA_Filters::filterKeying(t_ColorSpace method, const QColor& key, int minimum, int maximum, t_EffectFilter effect,
                               double intensity, bool matte, bool hideBackground, const QImage& source,
                               QImage& output, const QImage& background, bool lumaCorrection, UT_Progress* progress)
{
    if (source.isNull()) {
        output = QImage();
        return;
    }
    if (method == eNone)
        return;
    const int width = source.width(), height = source.height();
    const QImage input = source.convertToFormat(QImage::Format_ARGB32);

    // The colour layer: the source, or for luma keying its corrected picture.
    QImage colours = input;
    if (lumaCorrection && method == eLumaYUV) {
        if (!FilterPhase(progress, unsigned(std::trunc(200 * intensity + width)), "Luma Correction...")) {
            output = QImage();
            return;
        }
        const QImage blurred = applySeparatedGaussianKernel(kLumaCorrectionKernel, input, int(intensity), progress);
        if (blurred.isNull()) {
            output = QImage();
            return;
        }
        colours = QImage(width, height, QImage::Format_ARGB32);
        for (int x = 0; x < width; ++x) {
            if (!FilterStep(progress)) {
                output = QImage();
                return;
            }
            for (int y = 0; y < height; ++y) {
                const QRgb s = input.pixel(x, y), b = blurred.pixel(x, y);
                colours.setPixel(x, y, qRgba(int(0.5 * (255 - qRed(b)) + 0.5 * qRed(s)),
                                             int(0.5 * (255 - qGreen(b)) + 0.5 * qGreen(s)),
                                             int(0.5 * (255 - qBlue(b)) + 0.5 * qBlue(s)), 255));
            }
        }
    }

    // The key mask: transparent near the key, opaque past the maximum.
    if (!FilterPhase(progress, unsigned(width), "Applying keying...")) {
        output = QImage();
        return;
    }
    AlphaPlane plane;
    plane.width = width;
    plane.height = height;
    // Rows of whole bands and the border, for the filters' fixed loops.
    plane.stride = (width + kBand - 1) / kBand * kBand + 4;
    plane.bytes.assign(std::size_t(plane.stride) * (height + 4), 0);
    double keyY = 0, keyU = 0, keyV = 0;
    KeyYuv(key.rgb(), keyY, keyU, keyV);
    const double divisor = maximum != minimum ? (maximum - minimum) / 255.0 : 1.0;
    const KeyScale scale{double(minimum), divisor};
    std::unique_ptr<RgbKeyTable> rgbTable;
    if (method == eChromaRGB)
        rgbTable = std::make_unique<RgbKeyTable>(key.rgb(), scale);
#if CVN_FILTERS_X86
    const bool avx2 = method != eChromaRGB && HasAvx2();
    const SureAlphas sure(key.rgb(), scale);
#endif
    const bool keyed = ForBands(progress, width, height, [&](int y, int x0, int x1) {
        const QRgb* line = reinterpret_cast<const QRgb*>(input.constScanLine(y));
        unsigned char* alphas = plane.Row(y);
        if (rgbTable) {
            rgbTable->Row(line, x0, x1, alphas);
            return;
        }
        int x = x0;
#if CVN_FILTERS_X86
        if (avx2)
            x = method == eLumaYUV ? KeyRowAvx2<true>(line, x0, x1, keyU, keyV, scale, sure, alphas)
                                   : KeyRowAvx2<false>(line, x0, x1, keyU, keyV, scale, sure, alphas);
#endif
        for (; x < x1; ++x) {
            const QRgb p = line[x];
            const double r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (method == eChromaYUV) {
                const double u = -0.147 * r - 0.289 * g + 0.436 * b;
                const double v = 0.615 * r - 0.515 * g - 0.100 * b;
                alphas[x] = scale(std::abs(u - keyU) + std::abs(v - keyV));
            } else {
                alphas[x] = scale(std::abs(0.299 * r + 0.587 * g + 0.114 * b - 255.0));
            }
        }
    });
    if (!keyed) {
        output = QImage();
        return;
    }

    if (effect != eNoEffect) {
        if (!FilterPhase(progress, unsigned(std::trunc(width * intensity)), "Applying Filter...")) {
            output = QImage();
            return;
        }
        AlphaPlane work = plane;
        for (int pass = 0; pass < intensity; ++pass) {
            if (!FilterMaskPass(effect, plane, work, progress)) {
                output = QImage();
                return;
            }
        }
    }

    QImage mask(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        MaskRow(plane.Row(y), width, reinterpret_cast<QRgb*>(mask.scanLine(y)));

    if (matte) {
        output = mask;
        return;
    }
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(result.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(0, 0, mask);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawImage(0, 0, colours);
    if (!hideBackground && !background.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        painter.drawImage(0, 0, background);
    }
    painter.end();
    output = result;
}

void IMA_Filters::fastBlur(const QImage& source, QImage& output, double passes)
{
    output = source;
    if (source.isNull() || passes <= 0)
        return;
    const QImage alpha = source.convertToFormat(QImage::Format_ARGB32);
    QImage previous = alpha;
    const int w = previous.width();
    const int h = previous.height();
    for (int pass = 0; pass < passes; ++pass) {
        QImage work(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            const QRgb* up = y > 0 ? reinterpret_cast<const QRgb*>(previous.constScanLine(y - 1)) : nullptr;
            const QRgb* row = reinterpret_cast<const QRgb*>(previous.constScanLine(y));
            const QRgb* down = y + 1 < h ? reinterpret_cast<const QRgb*>(previous.constScanLine(y + 1)) : nullptr;
            const QRgb* a = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
            QRgb* out = reinterpret_cast<QRgb*>(work.scanLine(y));
            for (int x = 0; x < w; ++x) {
                int r = 20 * qRed(row[x]), g = 20 * qGreen(row[x]), b = 20 * qBlue(row[x]), weight = 20;
                auto add = [&](QRgb p) {
                    r += qRed(p), g += qGreen(p), b += qBlue(p), ++weight;
                };
                if (x > 0)
                    add(row[x - 1]);
                if (x + 1 < w)
                    add(row[x + 1]);
                if (up)
                    add(up[x]);
                if (down)
                    add(down[x]);
                out[x] = qRgba(std::clamp(r / weight, 0, 255), std::clamp(g / weight, 0, 255),
                               std::clamp(b / weight, 0, 255), qAlpha(a[x]));
            }
        }
        previous = work;
    }
    output = previous;
}

QImage convertToAlpha(const QImage& source)
{
    QImage copy = source.depth() == 32 ? source.copy() : source.convertToFormat(QImage::Format_ARGB32);
    if (!copy.hasAlphaChannel())
        copy = copy.convertToFormat(QImage::Format_ARGB32);
    return copy;
}

QImage IMA_Filters::blend(double amount, const QImage& base, const QImage& overlay, const QColor& colour)
{
    const auto usable = [](const QImage& image) {
        return image.depth() == 8 || image.depth() == 24 || image.depth() == 32;
    };
    if (!usable(base) || !usable(overlay))
        return QImage();
    const int width = base.width(), height = base.height();
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(colour.rgba());
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = BlendPixel(base, x, y);
    }
    if (amount <= 0)
        return picture;
    const int left = (width - overlay.width()) / 2, top = (height - overlay.height()) / 2;
    const int fromX = std::max(left, 0), fromY = std::max(top, 0);
    const QRect placed(left, top, overlay.width(), overlay.height());
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int br = colour.red(), bg = colour.green(), bb = colour.blue();
            if (placed.contains(x, y)) {
                const QRgb o = BlendPixel(overlay, x - fromX, y - fromY);
                br = OverWhite(qRed(o), qAlpha(o));
                bg = OverWhite(qGreen(o), qAlpha(o));
                bb = OverWhite(qBlue(o), qAlpha(o));
            }
            const QRgb own = line[x];
            const int a = qAlpha(own);
            const auto mix = [amount](int b, int o) { return int(b * amount + o * (1.0 - amount)); };
            line[x] = qRgba(mix(br, OverWhite(qRed(own), a)), mix(bg, OverWhite(qGreen(own), a)),
                            mix(bb, OverWhite(qBlue(own), a)), 255);
        }
    }
    return picture;
}

void IMA_Filters::filterColor(double threshold, double gamma, const QImage& source, QImage& output,
                              const QImage* background)
{
    if (threshold >= 1.0 && gamma == 1.0) {
        output = source;
        return;
    }
    QImage tiles;
    PreparePaperOutput(source, output, background, tiles);
    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = (unsigned char)std::clamp(std::trunc(std::pow(i / 255.0, 1.0 / gamma) * 255.0), 0.0, 255.0);
    const int level = ThresholdLevel(threshold);
    const bool tiled = !tiles.isNull();
    RewritePaper(
        output,
        [&](int x, int y, QRgb p) {
            int r = table[qRed(p)], g = table[qGreen(p)], b = table[qBlue(p)];
            const int luminance = (unsigned char)(0.59 * g + 0.3 * r + 0.11 * b);
            const int darkest = std::min({r, g, b, luminance});
            const int alpha = level == 255 ? 255 : 255 - darkest;
            if (!tiled && level < 255)
                r -= darkest, g -= darkest, b -= darkest;
            if (luminance > level)
                return tiled ? TilePixel(tiles, x, y) : qRgba(r, g, b, 0);
            return qRgba(r, g, b, alpha);
        },
        [&](int x, int y, uchar v) { return v > level ? (tiled ? TileByte(tiles, x, y) : v) : table[v]; });
}

void IMA_Filters::filterGrey(double threshold, double low, double high, const QImage& source, QImage& output,
                             const QImage* background)
{
    QImage tiles;
    PreparePaperOutput(source, output, background, tiles);
    const int lo = ThresholdLevel(low), hi = ThresholdLevel(std::max(low, high));
    const int span = hi == lo ? 1 : hi - lo;
    unsigned char table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = (unsigned char)(i < lo ? 0 : i > hi ? 255 : (i - lo) * 255 / span);
    const int level = ThresholdLevel(threshold);
    const bool tiled = !tiles.isNull();
    RewritePaper(
        output,
        [&](int x, int y, QRgb p) {
            const int m = (unsigned char)(0.11 * qBlue(p) + 0.3 * qRed(p) + 0.59 * qGreen(p));
            if (m > level)
                return tiled ? TilePixel(tiles, x, y) : qRgba(m, m, m, 0);
            return qRgba(table[m], table[m], table[m], 255 - m);
        },
        [&](int x, int y, uchar v) { return v > level ? (tiled ? TileByte(tiles, x, y) : v) : table[v]; });
}

void IMA_Filters::filterBW(double threshold, double level, const QImage& source, QImage& output,
                           const QImage* background)
{
    if (source.depth() == 1) {
        output = source;
        return;
    }
    QImage tiles;
    PreparePaperOutput(source, output, background, tiles);
    const int top = ThresholdLevel(threshold), black = ThresholdLevel(level);
    const bool tiled = !tiles.isNull();
    RewritePaper(
        output,
        [&](int x, int y, QRgb p) {
            const int brightness = qRed(p);
            if (brightness > top)
                return tiled ? TilePixel(tiles, x, y) : QRgb(0x00FFFFFF);
            return brightness < black ? qRgba(0, 0, 0, qAlpha(p)) : qRgba(255, 255, 255, qAlpha(p));
        },
        [&](int x, int y, uchar v) {
            return v > top ? (tiled ? TileByte(tiles, x, y) : v) : uchar(v >= black ? 255 : 0);
        });
}
