/*
 * Turns texture coordinates into non-premultiplied colours read from bitmaps, by nearest texel,
 * bilinear mix, box average, or bilinear mix over a reduced copy. The Create functions search the
 * manager's list for a texture with the same key and point it at the caller's bitmap, or else
 * build a new one and add it to the manager. Pixels come through GetUncompressedBitmap, which
 * borrows the source or converts it to a grey copy and picks a sampler by pixel format. A filtered
 * texture holds a use on an unfiltered one and builds its reduced bitmap from it at the first
 * sample. Freed pixels are rebuilt by the next sample that needs them.
 */
#include "Service/Canvas/Software/SR_Texture.h"

#include "Service/Bitmap/BM_PixelValueAnnotation.h"
#include "Service/Bitmap/BM_RLECompressedGray8Bitmap.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Canvas/Software/SR_TextureManager.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {
const unsigned char* texelAddress(const BM_UncompressedBitmap* b, int x, int y, unsigned bitsPerPixel)
{
    // A negative index becomes a huge unsigned value, so one comparison per axis rejects both
    // sides of the bitmap.
    if (!b || unsigned(x) >= b->GetWidth() || unsigned(y) >= b->GetHeight())
        return nullptr;
    const unsigned char* base = b->GetBaseAddr();
    if (!base)
        return nullptr;
    // The row offset is computed in size_t so that large bitmaps do not overflow an int. With 24
    // bits per pixel, x = 5 lies 5 * 24 / 8 = 15 bytes into the row.
    return base + std::size_t(unsigned(y)) * b->GetRowBytes() + std::size_t(unsigned(x)) * bitsPerPixel / 8;
}

// Colour channels keep their 0 to 255 scale while alpha is brought to 0 to 1; the samplers and the
// mixing code here share this convention. A position outside the bitmap gives a
// default-constructed colour.
template <class P>
void SampleAlpha(const BM_UncompressedBitmap* b, int x, int y, SR_ColourNonPreMul& out)
{
    const unsigned char* t = texelAddress(b, x, y, P::kBitsPerPixel);
    if (!t) {
        out = SR_ColourNonPreMul();
        return;
    }
    const P& p = *reinterpret_cast<const P*>(t);
    // 16-bit pixels are first widened to BGRA. Their alpha is treated as a switch: a non-zero
    // value counts as fully opaque.
    if constexpr (P::kBitsPerPixel == 16) {
        const BM_PixelBgra32 c = BM_PixelToBgra(p);
        out = SR_ColourNonPreMul(c.b, c.g, c.r, c.a ? 1.0f : 0.0f);
    } else {
        out = SR_ColourNonPreMul(p.b, p.g, p.r, float(p.a) / 255.0f);
    }
}

// For formats without alpha: a texel inside the bitmap is opaque, but a position outside it still
// gives the default-constructed colour.
template <class P>
void SampleNoAlpha(const BM_UncompressedBitmap* b, int x, int y, SR_ColourNonPreMul& out)
{
    const unsigned char* t = texelAddress(b, x, y, P::kBitsPerPixel);
    if (!t) {
        out = SR_ColourNonPreMul();
        return;
    }
    const P& p = *reinterpret_cast<const P*>(t);
    out = SR_ColourNonPreMul(p.b, p.g, p.r, 1.0f);
}

// Texel index of a texture coordinate; far-off or non-finite coordinates
// land outside the bitmap instead of overflowing the conversion.
int texelIndex(float u, unsigned n)
{
    // The coordinate 1 and everything above it takes the last texel, so the right and bottom edges
    // do not fall off the bitmap.
    if (u >= 1.0f)
        return int(n) - 1;
    const double x = double(n) * double(u);
    // Written as a negated comparison so that NaN also ends up at -1. Conversion truncates toward
    // zero, so with n = 4, u = -0.1 gives -0.4 and still hits texel 0, while u = -0.3 gives -1.2
    // and returns -1.
    if (!(x > -1.0))
        return -1;
    return int(x);
}

SR_ColourNonPreMul opaqueBlack()
{
    return SR_ColourNonPreMul(0.0f, 0.0f, 0.0f, 1.0f);
}

// f = 0 gives a and f = 1 gives b. Alpha is mixed like the colour channels and does not weight
// them.
SR_ColourNonPreMul mix(SR_ColourNonPreMul const& a, SR_ColourNonPreMul const& b, float f)
{
    const float g = 1.0f - f;
    return SR_ColourNonPreMul(a.b * g + b.b * f, a.g * g + b.g * f, a.r * g + b.r * f, a.a * g + b.a * f);
}

// The four texel positions and weights of a bilinear sample.
struct Bilinear
{
    int x0, x1, y0, y1;
    float fx, fy;
};

// The upper limit leaves room below the largest int for the + 1 that makes the second texel index.
// The lower limit of -2 keeps far-off positions apart from -1, which the edge handling folds back
// into the bitmap.
int edgeIndex(double v)
{
    return int(std::clamp(std::floor(v), -2.0, 2147483000.0));
}

// Texel centres lie at half-integers, hence the - 0.5. With w = 4 and u = 0.5, x is 1.5, so texels
// 1 and 2 are mixed with fx = 0.5. Non-finite coordinates become index -2, which lies outside the
// bitmap.
Bilinear bilinearAt(float u, float v, int w, int h, bool repeat)
{
    const double x = double(w) * u - 0.5, y = double(h) * v - 0.5;
    Bilinear b;
    b.x0 = std::isfinite(x) ? edgeIndex(x) : -2;
    b.y0 = std::isfinite(y) ? edgeIndex(y) : -2;
    // The weights must be taken before the indices are folded at the edges, since folding changes
    // x0 but not the position between the two texels.
    b.fx = std::isfinite(x) ? float(x - b.x0) : 0.0f;
    b.fy = std::isfinite(y) ? float(y - b.y0) : 0.0f;
    b.x1 = b.x0 + 1;
    b.y1 = b.y0 + 1;
    // Folds an index that is just one step outside. With n = 4 and u = 0, i0 is -1 and becomes 3
    // when repeating or 0 otherwise; with u = 1, i1 is 4 and becomes 0 or 3. Indices further out
    // are left alone, and the texel reader treats them as outside.
    auto edges = [repeat](int& i0, int& i1, int n) {
        if (repeat) {
            if (i0 == -1)
                i0 = n - 1;
            if (i1 == n)
                i1 = 0;
        } else {
            if (i0 == -1)
                i0 = 0;
            if (i1 == n)
                i1 = n - 1;
        }
    };
    edges(b.x0, b.x1, w);
    edges(b.y0, b.y1, h);
    return b;
}

// Mixes along x in both rows first, then along y between the two results. The texel reader is a
// parameter, so the unfiltered and the reduced bitmaps share this code.
template <class F>
void interpolate(Bilinear const& b, F texel, SR_ColourNonPreMul& out)
{
    SR_ColourNonPreMul c00, c01, c10, c11;
    texel(b.x0, b.y0, c00);
    texel(b.x0, b.y1, c01);
    texel(b.x1, b.y0, c10);
    texel(b.x1, b.y1, c11);
    out = mix(mix(c00, c10, b.fx), mix(c01, c11, b.fx), b.fy);
}
} // namespace

void SampleBGRA32(const BM_UncompressedBitmap* b, int x, int y, SR_ColourNonPreMul& out)
{
    SampleAlpha<BM_PixelBgra32>(b, x, y, out);
}
void SampleRGBA32(const BM_UncompressedBitmap* b, int x, int y, SR_ColourNonPreMul& out)
{
    SampleAlpha<BM_PixelRgba32>(b, x, y, out);
}
void SampleARGB32(const BM_UncompressedBitmap* b, int x, int y, SR_ColourNonPreMul& out)
{
    SampleAlpha<BM_PixelArgb32>(b, x, y, out);
}
void SampleGBAR32(const BM_UncompressedBitmap* b, int x, int y, SR_ColourNonPreMul& out)
{
    SampleAlpha<BM_PixelGbar32>(b, x, y, out);
}
void SampleBGR24(const BM_UncompressedBitmap* b, int x, int y, SR_ColourNonPreMul& out)
{
    SampleNoAlpha<BM_PixelBgr24>(b, x, y, out);
}
void SampleRGB24(const BM_UncompressedBitmap* b, int x, int y, SR_ColourNonPreMul& out)
{
    SampleNoAlpha<BM_PixelRgb24>(b, x, y, out);
}
void SampleBgra16(const BM_UncompressedBitmap* b, int x, int y, SR_ColourNonPreMul& out)
{
    SampleAlpha<BM_PixelBgra16>(b, x, y, out);
}
void SampleARGB16(const BM_UncompressedBitmap* b, int x, int y, SR_ColourNonPreMul& out)
{
    SampleAlpha<BM_PixelArgb16>(b, x, y, out);
}
// Unlike the other samplers, a position outside the bitmap gives opaque black here.
void SampleGray8(const BM_UncompressedBitmap* b, int x, int y, SR_ColourNonPreMul& out)
{
    const unsigned char* t = texelAddress(b, x, y, 8);
    if (!t) {
        out = opaqueBlack();
        return;
    }
    out = SR_ColourNonPreMul(*t, *t, *t, 1.0f);
}

// Returns null for a missing bitmap or a format not listed; callers then have to supply a colour
// of their own.
SR_Sampler SR_SamplerFor(const BM_Bitmap* bitmap)
{
    if (!bitmap)
        return nullptr;
    switch (bitmap->GetPixelFormat()) {
    case BM_PixelBgra32::kPixelFormat: return SampleBGRA32;
    case BM_PixelRgba32::kPixelFormat: return SampleRGBA32;
    case BM_PixelArgb32::kPixelFormat: return SampleARGB32;
    case BM_PixelGbar32::kPixelFormat: return SampleGBAR32;
    case BM_PixelBgr24::kPixelFormat: return SampleBGR24;
    case BM_PixelRgb24::kPixelFormat: return SampleRGB24;
    case BM_PixelBgra16::kPixelFormat: return SampleBgra16;
    case BM_PixelArgb16::kPixelFormat: return SampleARGB16;
    case BM_PixelGray8::kPixelFormat:
    // The grey sampler reads plain uncompressed bytes, so for a run-length bitmap it must be given
    // the expanded copy that GetUncompressedBitmap makes.
    case BM_RLECompressedGray8Bitmap::kPixelFormat: return SampleGray8;
    default: return nullptr;
    }
}

void SR_Texture::Lock()
{
    if (m_manager)
        m_manager->Use(this);
    ++m_lockCount;
}

void SR_Texture::ReleaseUse()
{
    // Without a manager the last release deletes the texture, so the caller must not touch the
    // pointer afterwards. A texture that has a manager stays alive at zero uses and can be found
    // again by its key.
    if (--m_useCount <= 0 && !m_manager)
        delete this;
}

namespace {
// Returns the match nearest the back of the manager's list, or null when there is no match or no
// manager.
template <class Pred>
SR_Texture* findFromBack(SR_TextureManager* manager, Pred pred)
{
    if (!manager)
        return nullptr;
    for (SR_Texture* t = manager->Back(); t; t = SR_TextureManager::Previous(t))
        if (pred(t))
            return t;
    return nullptr;
}

// The walk also runs from the back, but it goes through the whole list and keeps the last match,
// which is the one nearest the front.
template <class Pred>
SR_Texture* findFromFront(SR_TextureManager* manager, Pred pred)
{
    SR_Texture* found = nullptr;
    if (manager)
        for (SR_Texture* t = manager->Back(); t; t = SR_TextureManager::Previous(t))
            if (pred(t))
                found = t;
    return found;
}

// Every kind but eFiltered counts. CreateFiltered casts such a texture to SR_TextureUnfiltered, so
// a new kind must derive from that class or be excluded here.
bool unfilteredFamily(const SR_Texture* t)
{
    return t->kind() != SR_Texture::eFiltered;
}

// The key matches, but the caller's bitmap may be another object than the one the texture was made
// from, so the source is replaced before the texture is handed out. The caller gets a use of its
// own, to be given back with ReleaseUse.
SR_Texture* reuse(SR_Texture* t, BM_Bitmap const* bitmap)
{
    static_cast<SR_TextureBitMap*>(t)->SetSource(bitmap);
    t->AddUse();
    return t;
}

// The new texture starts with one use, which belongs to the caller.
template <class T>
T* makeNew(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool repeat, SR_TextureManager* manager)
{
    T* t = new T(key, bitmap, repeat);
    if (manager)
        manager->Add(t);
    t->m_useCount = 1;
    return t;
}

// On-canvas size along one axis: 1 / scale, at least 1 and at most the
// bitmap's, clamped before it becomes an int.
int targetSize(float scale, unsigned size)
{
    double n = 1.0 / double(scale);
    // The negated test also catches NaN and negative sizes, which become 1. A scale of 0 gives
    // infinity, which the next step cuts to the bitmap's size.
    if (!(n >= 1.0))
        n = 1.0;
    // For a bitmap 400 texels wide, a scale of 0.01 gives 100, while 0.001 gives 1000 and is cut
    // to 400. An empty bitmap counts as size 1, so the result stays at least 1.
    n = std::min(n, double(std::max(size, 1u)));
    return int(n);
}
} // namespace

SR_Texture* SR_Texture::CreateUnfiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool repeat,
                                         SR_TextureManager* manager)
{
    if (SR_Texture* t =
            findFromBack(manager, [&](SR_Texture* c) { return unfilteredFamily(c) && c->Key() == key; }))
        return reuse(t, bitmap);
    return makeNew<SR_TextureUnfiltered>(key, bitmap, repeat, manager);
}

SR_Texture* SR_Texture::CreateBox(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool repeat,
                                  SR_TextureManager* manager)
{
    if (SR_Texture* t = findFromBack(manager, [&](SR_Texture* c) { return c->kind() == eBox && c->Key() == key; }))
        return reuse(t, bitmap);
    return makeNew<SR_TextureBox>(key, bitmap, repeat, manager);
}

SR_Texture* SR_Texture::CreateFiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, float scaleU, float scaleV,
                                       bool repeat, SR_TextureManager* manager)
{
    const unsigned width = bitmap ? bitmap->GetWidth() : 0, height = bitmap ? bitmap->GetHeight() : 0;
    const int nx = targetSize(scaleU, width), ny = targetSize(scaleV, height);
    // No reduction is needed on either axis, so bilinear sampling of the bitmap itself does. A
    // null bitmap has width 0 but a target of 1, so it takes the filtered path below.
    if (unsigned(nx) == width && unsigned(ny) == height) {
        if (SR_Texture* t =
                findFromBack(manager, [&](SR_Texture* c) { return c->kind() == eInterpolated && c->Key() == key; }))
            return reuse(t, bitmap);
        return makeNew<SR_TextureInterpolated>(key, bitmap, repeat, manager);
    }
    // Reduced copies are kept per target size: a key match alone is not enough, as the same bitmap
    // can be in use at several sizes.
    if (SR_Texture* t = findFromBack(manager, [&](SR_Texture* c) {
            auto* f = c->kind() == eFiltered ? static_cast<SR_TextureFiltered*>(c) : nullptr;
            return f && f->Key() == key && f->TargetWidth() == nx && f->TargetHeight() == ny;
        }))
        return reuse(t, bitmap);
    // Filtered textures of different sizes with the same key can share one source texture, and
    // with it one converted copy of the pixels.
    auto* source = static_cast<SR_TextureUnfiltered*>(
        findFromFront(manager, [&](SR_Texture* c) { return unfilteredFamily(c) && c->Key() == key; }));
    if (source) {
        source->SetSource(bitmap);
    } else {
        // This source gets no use for the caller. Its use comes from the SR_TextureFiltered
        // constructor and is returned by that class's destructor, which without a manager also
        // deletes the source.
        source = new SR_TextureUnfiltered(key, bitmap, repeat);
        if (manager)
            manager->Add(source);
    }
    auto* t = new SR_TextureFiltered(key, bitmap, source, nx, ny, repeat);
    if (manager)
        manager->Add(t);
    t->m_useCount = 1;
    return t;
}

bool SR_TextureBitMap::MayContainsAlpha() const
{
    if (!m_source)
        return false;
    return (m_source->GetPixelFormat() & 0xff) > 15;
}

SR_TextureUnfiltered::SR_TextureUnfiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool repeat)
{
    m_key = key;
    m_source = bitmap;
    m_repeat = repeat;
    // Any conversion is done right at construction. If it fails, the texture still exists and
    // later samples try again.
    GetUncompressedBitmap();
}

SR_TextureUnfiltered::~SR_TextureUnfiltered()
{
    // The buffer reference belongs to the bitmap's pixels, so it goes before the bitmap does. A
    // borrowed bitmap is the source itself and is not deleted.
    m_reference.reset();
    if (m_ownsBitmap)
        delete m_uncompressed;
}

void SR_TextureUnfiltered::SetSource(BM_Bitmap const* bitmap)
{
    if (bitmap == m_source)
        return;
    FreeMemory();
    // FreeMemory clears the pointer just for an owned copy. A borrowed bitmap has to be forgotten
    // here, or GetUncompressedBitmap would return early with the old one.
    m_uncompressed = nullptr;
    m_source = bitmap;
    GetUncompressedBitmap();
}

// Returns the cached bitmap if there is one, else prepares it from the source. On failure it
// returns null and leaves m_uncompressed null, so the next call repeats the attempt.
BM_UncompressedBitmap* SR_TextureUnfiltered::GetUncompressedBitmap()
{
    if (m_uncompressed)
        return m_uncompressed;
    m_reference.reset();
    m_sampler = nullptr;
    if (!m_source)
        return nullptr;
    const unsigned char lo =
        BM_PixelValueAnnotation<unsigned char, BM_AnnotationTypes::kMinGrayLevel>(*m_source, 0).GetValue();
    const unsigned char hi =
        BM_PixelValueAnnotation<unsigned char, BM_AnnotationTypes::kMaxGrayLevel>(*m_source, 255).GetValue();
    // The annotations default to 0 and 255, so a bitmap without them is not stretched. A bitmap
    // annotated with 50 and 200 is converted to grey and those levels are passed on as the range
    // to spread over 0 to 255.
    const bool stretch = lo != 0 || hi != 255;
    const auto* uncompressed = dynamic_cast<const BM_UncompressedBitmap*>(m_source);
    if (!uncompressed || stretch) {
        try {
            auto grey = std::make_unique<BM_PixelMap<BM_PixelGray8>>();
            bool converted = false;
            if (const auto* rle = dynamic_cast<const BM_RLECompressedGray8Bitmap*>(m_source))
                converted = BM_Util::Convert(*grey, *rle);
            else
                converted = BM_Util::Convert(*grey, *m_source);
            if (!converted)
                return nullptr;
            if (stretch)
                BM_Util::AdjustMinMaxScale(grey.get(), lo, hi, 0, 255);
            // Ownership passes on after conversion and stretching have both succeeded; until then
            // an early return or exception frees the copy.
            m_uncompressed = grey.release();
            m_ownsBitmap = true;
        } catch (const std::exception&) {
            return nullptr;
        }
    } else {
        // Already uncompressed and not stretched: the source is used in place, without a copy.
        // m_ownsBitmap = false keeps it from being deleted or counted as this texture's memory.
        m_uncompressed = const_cast<BM_UncompressedBitmap*>(uncompressed);
        m_ownsBitmap = false;
    }
    // The sampler follows what is sampled: a stretched copy is grey.
    m_sampler = SR_SamplerFor(m_uncompressed);
    return m_uncompressed;
}

std::int64_t SR_TextureUnfiltered::UsedMemory() const
{
    return m_ownsBitmap && m_uncompressed ? std::int64_t(m_uncompressed->GetBufferSize()) : 0;
}

// The size is read before the copy is deleted, as UsedMemory would report 0 afterwards. A borrowed
// bitmap stays attached and contributes 0.
std::int64_t SR_TextureUnfiltered::FreeMemory()
{
    const std::int64_t freed = UsedMemory();
    m_reference.reset();
    if (m_ownsBitmap) {
        delete m_uncompressed;
        m_uncompressed = nullptr;
        m_ownsBitmap = false;
        m_sampler = nullptr;
    }
    return freed;
}

void SR_TextureUnfiltered::Unlock()
{
    SR_Texture::Unlock();
    // The pixel reference is kept from sample to sample and dropped here; the next sample takes it
    // again through Pin.
    m_reference.reset();
}

void SR_TextureUnfiltered::Pin()
{
    // Runs for each sample, so it does nothing once the reference is held.
    if (!m_reference && m_uncompressed) {
        m_reference = std::make_unique<BM_Bitmap::BufferRef>();
        m_uncompressed->GetPixelBuffer().GetRef(*m_reference, true);
    }
}

void SR_TextureUnfiltered::Texel(int x, int y, SR_ColourNonPreMul& out) const
{
    if (!m_uncompressed || !m_sampler) {
        out = opaqueBlack();
        return;
    }
    m_sampler(m_uncompressed, x, y, out);
}

void SR_TextureUnfiltered::Sample(float u, float v, SR_ColourNonPreMul& out)
{
    // The pixels may have been freed since the last sample, so they are fetched or rebuilt before
    // use.
    if (!GetUncompressedBitmap() || !m_sampler) {
        out = opaqueBlack();
        return;
    }
    Pin();
    Texel(texelIndex(u, m_uncompressed->GetWidth()), texelIndex(v, m_uncompressed->GetHeight()), out);
}

void SR_TextureUnfiltered::Bilinear(float u, float v, SR_ColourNonPreMul& out)
{
    if (!GetUncompressedBitmap() || !m_sampler) {
        out = opaqueBlack();
        return;
    }
    Pin();
    // The leading :: is needed because the member function Bilinear hides the struct of the same
    // name.
    const ::Bilinear b =
        bilinearAt(u, v, int(m_uncompressed->GetWidth()), int(m_uncompressed->GetHeight()), m_repeat);
    interpolate(
        b, [this](int x, int y, SR_ColourNonPreMul& c) { Texel(x, y, c); }, out);
}

void SR_TextureInterpolated::Sample(float u, float v, SR_ColourNonPreMul& out)
{
    Bilinear(u, v, out);
}

// Averages the texels under the box from (u, v) to (u + du, v + dv), each weighted by the area it
// shares with the box. On an early return, for missing pixels or non-finite coordinates, out keeps
// the value the caller gave it.
void SR_TextureBox::Sample(float u, float v, float du, float dv, SR_ColourNonPreMul& out)
{
    if (!GetUncompressedBitmap() || !m_sampler)
        return;
    BM_Bitmap::BufferRef reference;
    m_uncompressed->GetPixelBuffer().GetRef(reference, true);
    if (!m_uncompressed->GetBaseAddr())
        return;
    const double W = m_uncompressed->GetWidth(), H = m_uncompressed->GetHeight();
    double x0 = W * u, x1 = W * (double(u) + du), y0 = H * v, y1 = H * (double(v) + dv);
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return;
    // A box of more than 16 texels in area is shrunk about its centre to area 16 with its
    // proportions kept, which limits the texels read. A box of 16 by 4 has ratio 4, so ny =
    // sqrt(16 / 4) = 2 and nx = 4 * 2 = 8.
    if (std::fabs(W * du * H * dv) > 16.0) {
        const double sx = x1 - x0, sy = y1 - y0;
        double nx, ny;
        if (sy < sx) {
            ny = std::sqrt(16.0 / (sx / sy));
            nx = (sx / sy) * ny;
        } else {
            nx = std::sqrt(16.0 / (sy / sx));
            ny = (sy / sx) * nx;
        }
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        x0 = cx - nx / 2;
        x1 = cx + nx / 2;
        y0 = cy - ny / 2;
        y1 = cy + ny / 2;
    }
    // A box narrower than a texel is widened to one texel about its centre: 2.2 to 2.4 becomes 1.8
    // to 2.8, which blends texels 1 and 2. This comes after the shrinking, which can leave a long
    // box very thin.
    if (x1 - x0 < 1.0) {
        const double c = (x0 + x1) / 2;
        x0 = c - 0.5;
        x1 = c + 0.5;
    }
    if (y1 - y0 < 1.0) {
        const double c = (y0 + y1) / 2;
        y0 = c - 0.5;
        y1 = c + 0.5;
    }
    // Far-off boxes are clamped before they become ints.
    constexpr double kGuard = 1 << 30;
    x0 = std::clamp(x0, -kGuard, kGuard);
    x1 = std::clamp(x1, -kGuard, kGuard);
    y0 = std::clamp(y0, -kGuard, kGuard);
    y1 = std::clamp(y1, -kGuard, kGuard);
    const int i0 = int(x0), i1 = int(x1), j0 = int(y0), j1 = int(y1);
    // The box lies within a single texel, so no averaging is needed.
    if (i0 == i1 && j0 == j1) {
        Texel(i0, j0, out);
        return;
    }
    // Length of the box that falls on texel k along one axis. For 1.25 to 3.5, texels 1, 2 and 3
    // get 0.75, 1 and 0.5, which add up to the box length of 2.25.
    auto weight = [](int k, int k0, int k1, double lo, double hi) {
        if (k0 == k1)
            return hi - lo;
        if (k == k0)
            return 1.0 - (lo - k0);
        if (k == k1)
            return hi - k1;
        return 1.0;
    };
    double sum[4] = {0, 0, 0, 0};
    for (int j = j0; j <= j1; ++j) {
        const double wy = weight(j, j0, j1, y0, y1);
        // A box ending exactly on a texel boundary has a last index with no share in it; at the
        // far edge of the bitmap that index would already lie outside. The same holds for the
        // columns below.
        if (j == j1 && j1 != j0 && wy == 0.0)
            continue;
        for (int i = i0; i <= i1; ++i) {
            const double wx = weight(i, i0, i1, x0, x1);
            if (i == i1 && i1 != i0 && wx == 0.0)
                continue;
            SR_ColourNonPreMul c;
            Texel(i, j, c);
            const double w = wx * wy;
            sum[0] += c.b * w;
            sum[1] += c.g * w;
            sum[2] += c.r * w;
            sum[3] += c.a * w;
        }
    }
    // The weights are areas in texels, so dividing by the area of the box turns the sums into
    // averages.
    const double area = (x1 - x0) * (y1 - y0);
    out = SR_ColourNonPreMul(float(sum[0] / area), float(sum[1] / area), float(sum[2] / area), float(sum[3] / area));
}

SR_TextureFiltered::SR_TextureFiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap,
                                       SR_TextureUnfiltered* source, int nx, int ny, bool repeat)
    : m_sourceTexture(source)
    , m_nx(nx)
    , m_ny(ny)
{
    m_key = key;
    m_source = bitmap;
    m_repeat = repeat;
    // The use keeps the source texture alive as long as this one needs it. No pixels are reduced
    // yet; the first Sample does that.
    if (m_sourceTexture)
        m_sourceTexture->AddUse();
}

SR_TextureFiltered::~SR_TextureFiltered()
{
    m_reference.reset();
    m_reduced.reset();
    DropSources();
}

void SR_TextureFiltered::DropSources()
{
    if (m_sourceTexture)
        m_sourceTexture->ReleaseUse();
    // Cleared so that the use cannot be given back twice.
    m_sourceTexture = nullptr;
}

void SR_TextureFiltered::SetSource(BM_Bitmap const* bitmap)
{
    if (bitmap != m_source) {
        m_reference.reset();
        m_reduced.reset();
    }
    m_source = bitmap;
    // Passed on even when this texture's own bitmap is unchanged, since the shared source may have
    // been pointed at another bitmap through a different filtered texture.
    if (m_sourceTexture)
        m_sourceTexture->SetSource(bitmap);
}

std::int64_t SR_TextureFiltered::UsedMemory() const
{
    // Counts the reduced copy alone; a converted copy held by the source texture is reported by
    // that texture.
    return m_reduced ? std::int64_t(m_reduced->GetBufferSize()) : 0;
}

std::int64_t SR_TextureFiltered::FreeMemory()
{
    std::int64_t freed = UsedMemory();
    m_reference.reset();
    m_reduced.reset();
    // Also frees the source's converted copy, so the result can be larger than this texture's
    // UsedMemory. Other filtered textures on the same source keep their reduced bitmaps.
    if (m_sourceTexture)
        freed += m_sourceTexture->FreeMemory();
    return freed;
}

bool SR_TextureFiltered::ReCreateBitmap()
{
    try {
        // Four bytes per BGRA pixel, computed in 64 bits: 40000 by 30000 pixels need 4.8 billion
        // bytes, more than 32 bits can hold.
        const std::uint64_t size = std::uint64_t(m_nx) * std::uint64_t(m_ny) * 4u;
        if (m_manager)
            m_manager->ReserveMemory(size);
        // Fetched after the reservation, so that if reserving memory frees the source's pixels,
        // they are made again here.
        BM_UncompressedBitmap* source = m_sourceTexture ? m_sourceTexture->GetUncompressedBitmap() : nullptr;
        if (!source || m_nx <= 0 || m_ny <= 0)
            return false;
        BM_Bitmap::BufferRef sourceReference;
        source->GetPixelBuffer().GetRef(sourceReference, true);
        if (!source->GetBaseAddr())
            return false;
        // Built in a local pointer, so that a failure leaves m_reduced empty and the next Sample
        // tries again.
        auto reduced = std::make_unique<BM_PixelMap<BM_PixelBgra32>>(BM_OwnerPersData{true, true});
        BM_Util::Resize(*source, unsigned(m_nx), unsigned(m_ny), *reduced);
        if (reduced->GetWidth() != unsigned(m_nx) || reduced->GetHeight() != unsigned(m_ny))
            return false;
        // The manager is told of the allocation once the reduced bitmap has the requested size, so
        // failed attempts are not counted.
        if (m_manager)
            m_manager->AllocateMemory(size);
        m_reduced = std::move(reduced);
        m_reference = std::make_unique<BM_Bitmap::BufferRef>();
        m_reduced->GetPixelBuffer().GetRef(*m_reference, true);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void SR_TextureFiltered::Sample(float u, float v, SR_ColourNonPreMul& out)
{
    if (!m_reduced && !ReCreateBitmap()) {
        // Opaque red marks a texture whose reduced bitmap could not be built.
        out = SR_ColourNonPreMul(0.0f, 0.0f, 255.0f, 1.0f);
        return;
    }
    if (!m_reference) {
        m_reference = std::make_unique<BM_Bitmap::BufferRef>();
        m_reduced->GetPixelBuffer().GetRef(*m_reference, true);
    }
    // The coordinates span the whole bitmap from 0 to 1, so they apply to the reduced size without
    // conversion.
    const ::Bilinear b = bilinearAt(u, v, m_nx, m_ny, m_repeat);
    const BM_PixelMap<BM_PixelBgra32>* map = m_reduced.get();
    interpolate(
        b,
        [map](int x, int y, SR_ColourNonPreMul& c) {
            if (unsigned(x) >= map->GetWidth() || unsigned(y) >= map->GetHeight()) {
                c = SR_ColourNonPreMul();
                return;
            }
            const BM_PixelBgra32* p = map->GetPixelAt(unsigned(x), unsigned(y));
            c = SR_ColourNonPreMul(p->b, p->g, p->r, float(p->a) / 255.0f);
        },
        out);
}
