// The pixel-format conversions of BM_Util. Formats are resolved once per
// call; each pair of formats has its own loop with no per-pixel test.

#include "Service/Bitmap/BM_Util.h"

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_RLECompressedGray8Bitmap.h"

#include <QImage>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace {

using BufferRef = BM_Bitmap::BufferRef;

struct Rgba
{
    std::uint8_t r, g, b, a;
};

template <class S>
constexpr Rgba Read(const S& p)
{
    const BM_PixelBgra32 c = BM_PixelToBgra(p);
    return {c.r, c.g, c.b, c.a};
}

// ---- writing R, G, B, A into a destination pixel

template <class D>
constexpr void Write(D& p, Rgba c)
{
    if constexpr (std::is_same_v<
                      D, BM_PixelBgra32> || std::is_same_v<D, BM_PixelRgba32> || std::is_same_v<D, BM_PixelArgb32>) {
        p.r = c.r;
        p.g = c.g;
        p.b = c.b;
        p.a = c.a;
    } else if constexpr (std::is_same_v<D, BM_PixelBgr24> || std::is_same_v<D, BM_PixelRgb24>) {
        p.r = c.r;
        p.g = c.g;
        p.b = c.b;
    } else if constexpr (std::is_same_v<D, BM_PixelArgb16>) {
        p.w = std::uint16_t(((c.b >> 3) << 11) | ((c.g >> 3) << 6) | ((c.r >> 3) << 1) | (c.a >= 16 ? 1 : 0));
    } else if constexpr (std::is_same_v<D, BM_Pixel8>) {
        p.v = std::uint8_t((c.r >> 6) | ((c.g >> 5) << 2) | ((c.b >> 5) << 5));
    } else if constexpr (std::is_same_v<D, BM_PixelGray8>) {
        p.v = std::max(c.r, std::max(c.g, c.b));
    } else {
        static_assert(!sizeof(D), "not a conversion destination");
    }
}

// Byte positions of the channels of the 32-bit types, for word swizzles.
template <class T>
struct Layout32;
template <>
struct Layout32<BM_PixelRgba32>
{
    static constexpr int r = 0, g = 1, b = 2, a = 3;
};
template <>
struct Layout32<BM_PixelBgra32>
{
    static constexpr int b = 0, g = 1, r = 2, a = 3;
};
template <>
struct Layout32<BM_PixelArgb32>
{
    static constexpr int a = 0, r = 1, g = 2, b = 3;
};

template <int From, int To>
inline std::uint32_t Move(std::uint32_t v)
{
    const std::uint32_t byte = (v >> (8 * From)) & 0xFFu;
    return byte << (8 * To);
}

template <>
struct Layout32<BM_PixelRgb24>
{
    static constexpr int r = 0, g = 1, b = 2;
};
template <>
struct Layout32<BM_PixelBgr24>
{
    static constexpr int b = 0, g = 1, r = 2;
};

template <class T>
constexpr bool kIs32 =
    std::is_same_v<T, BM_PixelRgba32> || std::is_same_v<T, BM_PixelBgra32> || std::is_same_v<T, BM_PixelArgb32>;
template <class T>
constexpr bool kIs24 = std::is_same_v<T, BM_PixelRgb24> || std::is_same_v<T, BM_PixelBgr24>;

// The destination pixel of each value of an 8-bit source, made by the
// compiler: a row then costs one look-up per pixel.
template <class D, class S>
struct Table8
{
    D pixels[256];
};

template <class D, class S>
constexpr Table8<D, S> MakeTable8()
{
    Table8<D, S> table{};
    for (unsigned v = 0; v < 256; ++v)
        Write(table.pixels[v], Read(S{std::uint8_t(v)}));
    return table;
}

template <class D, class S>
inline constexpr Table8<D, S> kTable8 = MakeTable8<D, S>();

// 16-bit A1R5G5B5 words to 32-bit pixels as shifts of whole words, which
// vectorise.
template <class D>
inline void Expand16To32(D* __restrict d, const BM_PixelArgb16* __restrict s, unsigned x, unsigned width)
{
    using LD = Layout32<D>;
    for (; x < width; ++x) {
        const std::uint32_t w = s[x].w;
        const std::uint32_t b = ((w >> 11) & 31u) << 3;
        const std::uint32_t g = ((w >> 6) & 31u) << 3;
        const std::uint32_t r = ((w >> 1) & 31u) << 3;
        const std::uint32_t a = (0u - (w & 1u)) & 0xFFu;
        const std::uint32_t out = (r << (8 * LD::r)) | (g << (8 * LD::g)) | (b << (8 * LD::b)) | (a << (8 * LD::a));
        std::memcpy(d + x, &out, 4);
    }
}

// 32-bit pixels to A1R5G5B5 words, from whole words.
template <class S>
inline void Pack32To16(BM_PixelArgb16* __restrict d, const S* __restrict s, unsigned x, unsigned width)
{
    using LS = Layout32<S>;
    for (; x < width; ++x) {
        std::uint32_t v;
        std::memcpy(&v, s + x, 4);
        const std::uint32_t r = (v >> (8 * LS::r)) & 0xFFu;
        const std::uint32_t g = (v >> (8 * LS::g)) & 0xFFu;
        const std::uint32_t b = (v >> (8 * LS::b)) & 0xFFu;
        const std::uint32_t a = (v >> (8 * LS::a)) & 0xFFu;
        d[x].w = std::uint16_t(((b >> 3) << 11) | ((g >> 3) << 6) | ((r >> 3) << 1) | (a >= 16 ? 1u : 0u));
    }
}

// 8-bit grey levels or 3-3-2 colours to 32-bit pixels as shifts of whole
// words, which vectorise (a table look-up per pixel would store four bytes
// at a time).
template <class D, class S>
inline void Expand8To32(D* __restrict d, const S* __restrict s, unsigned x, unsigned width)
{
    using LD = Layout32<D>;
    for (; x < width; ++x) {
        const std::uint32_t v = s[x].v;
        std::uint32_t r, g, b;
        if constexpr (std::is_same_v<S, BM_PixelGray8>) {
            r = g = b = v;
        } else {
            b = (v >> 5) << 5;
            g = ((v >> 2) & 7u) << 5;
            r = (v & 3u) << 6;
        }
        const std::uint32_t out = (r << (8 * LD::r)) | (g << (8 * LD::g)) | (b << (8 * LD::b)) | (0xFFu << (8 * LD::a));
        std::memcpy(d + x, &out, 4);
    }
}

#if defined(__x86_64__)
// 24-bit to 32-bit pixels, four at a time with one byte shuffle; returns the
// pixels done (the last few are left to the plain loop, so that no load
// passes the row).
template <class D, class S>
[[gnu::target("ssse3")]] unsigned Expand24To32(D* d, const S* s, unsigned width)
{
    using LD = Layout32<D>;
    using LS = Layout32<S>;
    alignas(16) std::uint8_t shuffle[16];
    alignas(16) std::uint8_t opaque[16] = {};
    for (int k = 0; k < 4; ++k) {
        shuffle[4 * k + LD::r] = std::uint8_t(3 * k + LS::r);
        shuffle[4 * k + LD::g] = std::uint8_t(3 * k + LS::g);
        shuffle[4 * k + LD::b] = std::uint8_t(3 * k + LS::b);
        shuffle[4 * k + LD::a] = 0x80;
        opaque[4 * k + LD::a] = 0xFF;
    }
    const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(shuffle));
    const __m128i alpha = _mm_load_si128(reinterpret_cast<const __m128i*>(opaque));
    const auto* from = reinterpret_cast<const std::uint8_t*>(s);
    unsigned x = 0;
    for (; x + 6 <= width; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_or_si128(_mm_shuffle_epi8(v, mask), alpha));
    }
    return x;
}

// The same, eight at a time: each 128-bit lane takes twelve bytes of its own.
template <class D, class S>
[[gnu::target("avx2")]] unsigned Expand24To32Avx2(D* d, const S* s, unsigned width)
{
    using LD = Layout32<D>;
    using LS = Layout32<S>;
    alignas(32) std::uint8_t shuffle[32];
    alignas(32) std::uint8_t opaque[32] = {};
    for (int k = 0; k < 8; ++k) {
        const int lane = k % 4;
        shuffle[4 * k + LD::r] = std::uint8_t(3 * lane + LS::r);
        shuffle[4 * k + LD::g] = std::uint8_t(3 * lane + LS::g);
        shuffle[4 * k + LD::b] = std::uint8_t(3 * lane + LS::b);
        shuffle[4 * k + LD::a] = 0x80;
        opaque[4 * k + LD::a] = 0xFF;
    }
    const __m256i mask = _mm256_load_si256(reinterpret_cast<const __m256i*>(shuffle));
    const __m256i alpha = _mm256_load_si256(reinterpret_cast<const __m256i*>(opaque));
    const auto* from = reinterpret_cast<const std::uint8_t*>(s);
    unsigned x = 0;
    // The upper lane's load reads sixteen bytes from pixel x + 4, so the
    // loop stops while two pixels' worth of bytes remain past the step.
    for (; x + 10 <= width; x += 8) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 3 * x));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 3 * x + 12));
        const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_or_si256(_mm256_shuffle_epi8(v, mask), alpha));
    }
    return x;
}

// Grey as the largest colour channel of 32-bit pixels, sixteen at a time.
template <class S>
unsigned MaxChannel32(BM_PixelGray8* d, const S* s, unsigned width)
{
    // Colour in bytes 0-2, or 1-3 when alpha comes first.
    constexpr int skip = Layout32<S>::a == 0 ? 8 : 0;
    const __m128i low = _mm_set1_epi32(0xFF);
    auto grey = [&](const S* p) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if constexpr (skip)
            v = _mm_srli_epi32(v, skip);
        const __m128i m = _mm_max_epu8(_mm_max_epu8(v, _mm_srli_epi32(v, 8)), _mm_srli_epi32(v, 16));
        return _mm_and_si128(m, low);
    };
    unsigned x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i a = _mm_packs_epi32(grey(s + x), grey(s + x + 4));
        const __m128i b = _mm_packs_epi32(grey(s + x + 8), grey(s + x + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(a, b));
    }
    return x;
}

// The same, thirty-two at a time. The packs work inside each 128-bit lane,
// so a final permute puts the four-pixel groups back in order.
template <class S>
[[gnu::target("avx2")]] inline __m256i Grey8Avx2(const S* p)
{
    constexpr int skip = Layout32<S>::a == 0 ? 8 : 0;
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    if constexpr (skip)
        v = _mm256_srli_epi32(v, skip);
    const __m256i m = _mm256_max_epu8(_mm256_max_epu8(v, _mm256_srli_epi32(v, 8)), _mm256_srli_epi32(v, 16));
    return _mm256_and_si256(m, _mm256_set1_epi32(0xFF));
}

template <class S>
[[gnu::target("avx2")]] unsigned MaxChannel32Avx2(BM_PixelGray8* d, const S* s, unsigned width)
{
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    unsigned x = 0;
    for (; x + 32 <= width; x += 32) {
        const __m256i a = _mm256_packs_epi32(Grey8Avx2(s + x), Grey8Avx2(s + x + 8));
        const __m256i b = _mm256_packs_epi32(Grey8Avx2(s + x + 16), Grey8Avx2(s + x + 24));
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), bytes);
    }
    return x;
}
#endif

// One row of width pixels. Wide is set in the copy compiled for processors
// with AVX2.
template <bool Wide, class D, class S>
[[gnu::always_inline]] inline void ConvertRowBody(D* __restrict d, const S* __restrict s, unsigned width)
{
    unsigned x = 0;
#if defined(__x86_64__)
    if constexpr (Wide && kIs24<S> && kIs32<D>) {
        x = Expand24To32Avx2(d, s, width);
        x += Expand24To32(d + x, s + x, width - x);
    }
    if constexpr (kIs32<S> && std::is_same_v<D, BM_PixelGray8>) {
        if constexpr (Wide)
            x = MaxChannel32Avx2(d, s, width);
        x += MaxChannel32(d + x, s + x, width - x);
    }
#endif
    if constexpr ((std::is_same_v<D, BM_PixelGray8> && std::is_same_v<S, BM_Pixel8>)
                  || (std::is_same_v<D, BM_Pixel8> && std::is_same_v<S, BM_PixelGray8>)) {
        // Callers keep 8-bit levels in packed maps: the byte passes unchanged.
        std::memcpy(d, s, width);
    } else if constexpr (kIs32<D> && (std::is_same_v<S, BM_PixelGray8> || std::is_same_v<S, BM_Pixel8>)) {
        Expand8To32(d, s, x, width);
    } else if constexpr (std::is_same_v<S, BM_PixelGray8> || std::is_same_v<S, BM_Pixel8>) {
        const D* const table = kTable8<D, S>.pixels;
        for (; x < width; ++x)
            d[x] = table[s[x].v];
    } else if constexpr (std::is_same_v<D, BM_PixelArgb16> && kIs32<S>) {
        Pack32To16(d, s, x, width);
    } else if constexpr (kIs32<D> && std::is_same_v<S, BM_PixelArgb16>) {
        Expand16To32(d, s, x, width);
    } else if constexpr (kIs32<D> && kIs32<S>) {
        // A channel shuffle inside each 32-bit word, which vectorises.
        using LD = Layout32<D>;
        using LS = Layout32<S>;
        for (; x < width; ++x) {
            std::uint32_t v;
            std::memcpy(&v, s + x, 4);
            const std::uint32_t out =
                Move<LS::r, LD::r>(v) | Move<LS::g, LD::g>(v) | Move<LS::b, LD::b>(v) | Move<LS::a, LD::a>(v);
            std::memcpy(d + x, &out, 4);
        }
    } else {
        for (; x < width; ++x)
            Write(d[x], Read(s[x]));
    }
}

template <class D, class S>
void ConvertRow(D* d, const S* s, unsigned width)
{
    ConvertRowBody<false>(d, s, width);
}

#if defined(__x86_64__)
// The same loops compiled for AVX2, whose byte shuffles and wide registers
// the vectoriser uses; chosen at run time on processors that have it.
template <class D, class S>
[[gnu::target("avx2")]] void ConvertRowAvx2(D* d, const S* s, unsigned width)
{
    ConvertRowBody<true>(d, s, width);
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

template <class D, class S>
auto RowConverter()
{
#if defined(__x86_64__)
    if (HasAvx2())
        return &ConvertRowAvx2<D, S>;
#endif
    return &ConvertRow<D, S>;
}

// Gives the destination the source's size and holds both buffers for the
// loop; false when there is nothing to convert.
template <class D, class S>
bool PrepareLoop(BM_PixelMap<D>& destination, const BM_PixelMap<S>& source, BufferRef& destinationReference,
                 BufferRef& sourceReference)
{
    const unsigned width = source.GetWidth();
    const unsigned height = source.GetHeight();
    // The loop writes every pixel of a new area, so it is not filled first.
    const bool fresh = destination.GetWidth() != width || destination.GetHeight() != height;
    if (fresh)
        destination.ReconstructForOverwrite(width, height);
    if (width == 0 || height == 0)
        return false;
    destination.GetPixelBuffer().GetRef(destinationReference, true);
    source.GetPixelBuffer().GetRef(sourceReference, true);
    if (!destination.GetBaseAddr())
        return false;
    if (!source.GetBaseAddr()) {
        // No loop: the new area is black, as a filled one was.
        if (fresh)
            std::memset(destination.GetBaseAddr(), 0, destination.GetBufferSize());
        return false;
    }
    return true;
}

// Calls f with the source seen as its own map type; false for a source that
// no conversion reads.
template <class F>
bool WithSourceType(const BM_Bitmap& source, F&& f)
{
    if (auto* s = dynamic_cast<const BM_PixelMap<BM_PixelBgra32>*>(&source))
        return f(*s), true;
    if (auto* s = dynamic_cast<const BM_PixelMap<BM_PixelRgba32>*>(&source))
        return f(*s), true;
    if (auto* s = dynamic_cast<const BM_PixelMap<BM_PixelArgb32>*>(&source))
        return f(*s), true;
    if (auto* s = dynamic_cast<const BM_PixelMap<BM_PixelBgr24>*>(&source))
        return f(*s), true;
    if (auto* s = dynamic_cast<const BM_PixelMap<BM_PixelRgb24>*>(&source))
        return f(*s), true;
    if (auto* s = dynamic_cast<const BM_PixelMap<BM_PixelArgb16>*>(&source))
        return f(*s), true;
    if (auto* s = dynamic_cast<const BM_PixelMap<BM_Pixel8>*>(&source))
        return f(*s), true;
    if (auto* s = dynamic_cast<const BM_PixelMap<BM_PixelGray8>*>(&source))
        return f(*s), true;
    if (auto* s = dynamic_cast<const BM_PixelMap<BM_Pixel2>*>(&source))
        return f(*s), true;
    if (auto* s = dynamic_cast<const BM_PixelMap<BM_Pixel1>*>(&source))
        return f(*s), true;
    return false;
}

} // namespace

template <class D, class S>
void BM_Util::Sg_Convert(BM_PixelMap<D>& destination, const BM_PixelMap<S>& source)
{
    BufferRef destinationReference;
    BufferRef sourceReference;
    if (!PrepareLoop(destination, source, destinationReference, sourceReference))
        return;
    const unsigned width = source.GetWidth();
    const unsigned height = source.GetHeight();
    const auto convertRow = RowConverter<D, S>();
    for (unsigned y = 0; y < height; ++y)
        convertRow(reinterpret_cast<D*>(destination.GetRow(y)), reinterpret_cast<const S*>(source.GetRow(y)), width);
}

template <class D, class S>
void BM_Util::Sg_ConvertFromSubbyte(BM_PixelMap<D>& destination, const BM_PixelMap<S>& source)
{
    BufferRef destinationReference;
    BufferRef sourceReference;
    if (!PrepareLoop(destination, source, destinationReference, sourceReference))
        return;
    constexpr unsigned bits = S::kBitsPerPixel;
    constexpr unsigned perByte = 8 / bits;
    constexpr unsigned mask = (1u << bits) - 1;
    // A set bit is white; a 2-bit level v is the grey v x 64.
    constexpr unsigned scale = bits == 1 ? 255 : 64;
    auto pixel = [](unsigned byte, unsigned i) {
        const auto level = std::uint8_t(((byte >> (8 - bits * (i + 1))) & mask) * scale);
        D p{};
        if constexpr (std::is_same_v<D, BM_Pixel8>)
            p.v = level;
        else
            Write(p, Rgba{level, level, level, 255});
        return p;
    };
    // Every source byte's run of destination pixels, built once per call
    // (256 entries of at most 32 bytes), so that each whole byte is one
    // fixed-size copy.
    struct Entry
    {
        D pixels[perByte];
    };
    static_assert(sizeof(Entry) == perByte * sizeof(D));
    std::vector<Entry> table(256);
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned i = 0; i < perByte; ++i)
            table[byte].pixels[i] = pixel(byte, i);
    const Entry* const entries = table.data();
    const unsigned width = source.GetWidth();
    const unsigned height = source.GetHeight();
    const unsigned whole = width / perByte;
    const unsigned rest = width % perByte;
    for (unsigned y = 0; y < height; ++y) {
        const unsigned char* s = source.GetRow(y);
        D* d = reinterpret_cast<D*>(destination.GetRow(y));
        for (unsigned k = 0; k < whole; ++k)
            std::memcpy(d + std::size_t(k) * perByte, &entries[s[k]], sizeof(Entry));
        for (unsigned i = 0; i < rest; ++i)
            d[std::size_t(whole) * perByte + i] = pixel(s[whole], i);
    }
}

template <class D>
bool BM_Util::Sg_Convert(BM_PixelMap<D>& destination, const BM_Bitmap& source)
{
    if (typeid(source) == typeid(BM_PixelMap<D>)) {
        destination = static_cast<const BM_PixelMap<D>&>(source);
        return true;
    }
    return WithSourceType(source, [&destination](const auto& s) {
        using S = typename std::remove_cvref_t<decltype(s)>::Pixel;
        if constexpr (S::kBitsPerPixel < 8)
            Sg_ConvertFromSubbyte<D, S>(destination, s);
        else
            Sg_Convert<D, S>(destination, s);
    });
}

bool BM_Util::Convert(BM_Bitmap& destination, const BM_Bitmap& source)
{
    if (auto* d = dynamic_cast<BM_PixelMap<BM_PixelBgra32>*>(&destination))
        return Sg_Convert(*d, source);
    if (auto* d = dynamic_cast<BM_PixelMap<BM_PixelRgba32>*>(&destination))
        return Sg_Convert(*d, source);
    if (auto* d = dynamic_cast<BM_PixelMap<BM_PixelArgb32>*>(&destination))
        return Sg_Convert(*d, source);
    if (auto* d = dynamic_cast<BM_PixelMap<BM_PixelBgr24>*>(&destination))
        return Sg_Convert(*d, source);
    if (auto* d = dynamic_cast<BM_PixelMap<BM_PixelRgb24>*>(&destination))
        return Sg_Convert(*d, source);
    if (auto* d = dynamic_cast<BM_PixelMap<BM_PixelArgb16>*>(&destination))
        return Sg_Convert(*d, source);
    if (auto* d = dynamic_cast<BM_PixelMap<BM_Pixel8>*>(&destination))
        return Sg_Convert(*d, source);
    if (auto* d = dynamic_cast<BM_PixelMap<BM_PixelGray8>*>(&destination))
        return Sg_Convert(*d, source);
    return false;
}

bool BM_Util::ConvertRow(BM_PixelBgra32* destination, const BM_Bitmap& source, unsigned int y)
{
    if (y >= source.GetHeight())
        return false;
    bool converted = false;
    WithSourceType(source, [&](const auto& s) {
        using S = typename std::remove_cvref_t<decltype(s)>::Pixel;
        if constexpr (S::kBitsPerPixel >= 8) {
            RowConverter<BM_PixelBgra32, S>()(destination, reinterpret_cast<const S*>(s.GetRow(y)), s.GetWidth());
            converted = true;
        }
    });
    return converted;
}

BM_Util::RowToBgra BM_Util::RowToBgraFor(const BM_Bitmap& source)
{
    RowToBgra chosen = nullptr;
    WithSourceType(source, [&](const auto& s) {
        using S = typename std::remove_cvref_t<decltype(s)>::Pixel;
        if constexpr (S::kBitsPerPixel >= 8)
            chosen = [](BM_PixelBgra32* destination, const unsigned char* row, unsigned width) {
                RowConverter<BM_PixelBgra32, S>()(destination, reinterpret_cast<const S*>(row), width);
            };
    });
    return chosen;
}

bool BM_Util::Convert(BM_PixelMap<BM_PixelBgra32>& destination, const BM_Bitmap& source)
{
    return Sg_Convert(destination, source);
}

bool BM_Util::Convert(BM_PixelMap<BM_PixelArgb32>& destination, const BM_Bitmap& source)
{
    return Sg_Convert(destination, source);
}

bool BM_Util::Convert(BM_PixelMap<BM_PixelBgr24>& destination, const BM_Bitmap& source)
{
    return Sg_Convert(destination, source);
}

bool BM_Util::Convert(BM_PixelMap<BM_PixelRgb24>& destination, const BM_Bitmap& source)
{
    return Sg_Convert(destination, source);
}

void BM_Util::Convert(BM_PixelMap<BM_PixelRgb24>& destination, const BM_PixelMap<BM_PixelBgra32>& source)
{
    Sg_Convert<BM_PixelRgb24, BM_PixelBgra32>(destination, source);
}

bool BM_Util::Convert(BM_PixelMap<BM_PixelGray8>& destination, const BM_RLECompressedGray8Bitmap& source)
{
    return BM_RLECompressedGray8Bitmap::Convert(destination, source);
}

void BM_Util::Convert(const QImage& source, BM_Bitmap& destination)
{
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    // ARGB32 words lie in memory as B, G, R, A on the little-endian machines
    // the system runs on. The wrapper only reads the image's memory.
    BM_PixelMap<BM_PixelBgra32> wrapper(const_cast<unsigned char*>(argb.constBits()), unsigned(argb.width()),
                                        unsigned(argb.height()), unsigned(argb.bytesPerLine()), false);
    Convert(destination, wrapper);
}

void BM_Util::Convert(const BM_Bitmap& source, QImage& destination)
{
    BM_PixelMap<BM_PixelBgra32> converted(BM_OwnerPersData{true, true});
    if (!Convert(converted, source) || !converted.GetBaseAddr()) {
        destination = QImage();
        return;
    }
    BufferRef reference;
    converted.GetPixelBuffer().GetRef(reference, true);
    const QImage wrapper(converted.GetBaseAddr(), int(converted.GetWidth()), int(converted.GetHeight()),
                         int(converted.GetRowBytes()), QImage::Format_ARGB32);
    destination = wrapper.copy();
}
