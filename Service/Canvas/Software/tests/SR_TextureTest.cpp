/*
 * Checks how bitmaps turn into colours, from single texels up to the shared texture cache. A
 * sampler reads one pixel of a given layout; a texture samples a bitmap by fractions of its size,
 * either directly or through a reduced copy; the bitmap shader maps canvas points onto such a
 * texture. The factories look textures up by key in a texture manager, which counts uses and bytes
 * and keeps its entries in order of last use. A created texture carries a use that ReleaseUse
 * gives back, and the cache tests depend on the order of creating, sampling, locking and
 * releasing.
 */
#include "Service/Bitmap/BM_PixelValueAnnotation.h"
#include "Service/Canvas/Software/SR_BitMapShader.h"
#include "Service/Canvas/Software/SR_TextureManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// A BGRA map whose pixel (x, y) is blue x, green y, red 10 x + y, opaque.
BM_PixelMap<BM_PixelBgra32> Ramp(unsigned w, unsigned h)
{
    // Red tells the pixels apart while there are at most ten rows and the value stays below 256;
    // pixel (3, 1) has red 31.
    BM_PixelMap<BM_PixelBgra32> map(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            map.SetPixelAt(x, y, BM_PixelBgra32{std::uint8_t(x), std::uint8_t(y), std::uint8_t(10 * x + y), 255});
    return map;
}

template <class P>
SR_ColourNonPreMul SampleOne(SR_Sampler sampler, const P& pixel)
{
    BM_PixelMap<P> map(1, 1);
    map.SetPixelAt(0u, 0u, pixel);
    BM_Bitmap::BufferRef ref;
    // The buffer reference is taken after the pixel is written and lives until the function
    // returns, so it spans the sampler's read.
    map.GetPixelBuffer().GetRef(ref, true);
    SR_ColourNonPreMul c;
    sampler(&map, 0, 0, c);
    return c;
}

// EXPECT_FLOAT_EQ allows four units in the last place, so these are nearly exact comparisons.
void ExpectTexel(const SR_ColourNonPreMul& c, float b, float g, float r, float a, const char* name)
{
    EXPECT_FLOAT_EQ(c.b, b) << name;
    EXPECT_FLOAT_EQ(c.g, g) << name;
    EXPECT_FLOAT_EQ(c.r, r) << name;
    EXPECT_FLOAT_EQ(c.a, a) << name;
}

SR_Colour ShadeCanvas(const SR_Shader& shader, double x, double y)
{
    SR_Colour c;
    shader.Shade(GR_Point2d(x, y), c);
    return c;
}

const SR_TextureKey kKeyA(0, std::int64_t(11));
const SR_TextureKey kKeyB(0, std::int64_t(12));
} // namespace

TEST(SR_Texture, SamplersByLayout)
{
    struct Case
    {
        const char* name;
        // Filled while the table is built, so the samplers have all run before the first
        // comparison.
        SR_ColourNonPreMul got;
        float b, g, r, a;
    };
    // The pixels list their bytes in different orders but mean the same colour, blue 1, green 2,
    // red 3, and alpha 51 / 255 = 0.2. In the 16-bit layouts a full five-bit channel gives 31 * 8
    // = 248, not 255, and the single alpha bit gives 0 or 1.
    const Case cases[] = {
        {"bgra32", SampleOne(SampleBGRA32, BM_PixelBgra32{1, 2, 3, 51}), 1, 2, 3, 0.2f},
        {"rgba32", SampleOne(SampleRGBA32, BM_PixelRgba32{3, 2, 1, 51}), 1, 2, 3, 0.2f},
        {"argb32", SampleOne(SampleARGB32, BM_PixelArgb32{51, 3, 2, 1}), 1, 2, 3, 0.2f},
        {"gbar32", SampleOne(SampleGBAR32, BM_PixelGbar32{2, 1, 51, 3}), 1, 2, 3, 0.2f},
        {"bgr24", SampleOne(SampleBGR24, BM_PixelBgr24{1, 2, 3}), 1, 2, 3, 1},
        {"rgb24", SampleOne(SampleRGB24, BM_PixelRgb24{3, 2, 1}), 1, 2, 3, 1},
        {"argb16 alpha only", SampleOne(SampleARGB16, BM_PixelArgb16{0x0001}), 0, 0, 0, 1},
        {"argb16 all set", SampleOne(SampleARGB16, BM_PixelArgb16{0xffff}), 248, 248, 248, 1},
        {"argb16 red", SampleOne(SampleARGB16, BM_PixelArgb16{0x003e}), 0, 0, 248, 0},
        {"bgra16 red", SampleOne(SampleBgra16, BM_PixelBgra16{0x801f}), 0, 0, 248, 1},
        {"bgra16 blue", SampleOne(SampleBgra16, BM_PixelBgra16{0x7c00}), 248, 0, 0, 0},
        {"gray8", SampleOne(SampleGray8, BM_PixelGray8{77}), 77, 77, 77, 1},
    };
    for (const Case& c : cases)
        ExpectTexel(c.got, c.b, c.g, c.r, c.a, c.name);

    BM_PixelMap<BM_PixelBgra32> colour(2, 2);
    BM_PixelMap<BM_PixelGray8> grey(2, 2);
    SR_ColourNonPreMul c;
    // Column -1 lies before the map, and row 2 below lies just past its height. A colour map
    // answers with a transparent texel, a grey map with opaque black.
    SampleBGRA32(&colour, -1, 0, c);
    ExpectTexel(c, 0, 0, 0, 0, "outside a colour map");
    SampleGray8(&grey, 0, 2, c);
    ExpectTexel(c, 0, 0, 0, 1, "outside a grey map");
    EXPECT_EQ(SR_SamplerFor(&grey), &SampleGray8);
    EXPECT_EQ(SR_SamplerFor(nullptr), nullptr);
}

TEST(SR_BitMapShader, TextureCoordinates)
{
    BM_PixelMap<BM_PixelBgra32> ramp = Ramp(4, 2);
    // Destruction runs in reverse order: the shaders go first, then the cache they were given,
    // then the pixels.
    SR_TextureManager cache;
    const SR_BitMapShader plain(GR_Matrix2x3(), SR_Matrix(), kKeyA, &ramp, false, false, &cache, false, false);
    const SR_BitMapShader tiled(GR_Matrix2x3(), SR_Matrix(), kKeyB, &ramp, true, false, &cache, false, false);
    struct Case
    {
        const char* name;
        const SR_Shader& shader;
        double u, v;
        float r, a;
    };
    // Red is 10 x + y, so it names the pixel hit. The shader's v runs upwards: v 0 is row 1, the
    // last one. u 0.25 * 4 is column 1, hence red 10, and u 1 stays on column 3 instead of
    // stepping past the edge.
    const Case cases[] = {
        {"outside without repeat", plain, 1.25, 0.5, 0, 0},
        {"repeating 1.25 is 0.25", tiled, 1.25, 0.6, 10, 1},
        {"repeating 0.25", tiled, 0.25, 0.6, 10, 1},
        {"v 0 is the last row", plain, 0.0, 0.0, 1, 1},
        {"v below 1 is the first row", plain, 0.8, 0.999, 30, 1},
        {"u 1 is the last column", plain, 1.0, 0.999, 30, 1},
    };
    for (const Case& c : cases) {
        const SR_Colour got = ShadeCanvas(c.shader, c.u, c.v);
        EXPECT_FLOAT_EQ(got.r, c.r) << c.name;
        EXPECT_FLOAT_EQ(got.a, c.a) << c.name;
    }
    // Holds although every pixel of the ramp is opaque.
    EXPECT_TRUE(plain.IsTransparent());
}

TEST(SR_Texture, BilinearEdges)
{
    BM_PixelMap<BM_PixelBgra32> ramp = Ramp(4, 1);
    // The scale is the share of the texture that one target pixel covers. 0.25 over four columns
    // is one texel per pixel, so no reduced copy is needed and the texture interpolates.
    SR_Texture* clamped = SR_Texture::CreateFiltered(kKeyA, &ramp, 0.25f, 1.0f, false, nullptr);
    SR_Texture* wrapped = SR_Texture::CreateFiltered(kKeyB, &ramp, 0.25f, 1.0f, true, nullptr);
    ASSERT_EQ(clamped->kind(), SR_Texture::eInterpolated);
    SR_ColourNonPreMul c;
    // Texel centres sit at half steps, so u 0 is half a texel left of the first centre and blends
    // two columns equally. Clamping pairs column 0 with itself; wrapping pairs it with column 3,
    // giving (30 + 0) / 2 = 15.
    clamped->Sample(0.0f, 0.5f, c);
    EXPECT_FLOAT_EQ(c.r, 0) << "first column with itself";
    wrapped->Sample(0.0f, 0.5f, c);
    EXPECT_FLOAT_EQ(c.r, 15) << "first and last column halved";
    // 0.25 * 4 - 0.5 = 0.5, halfway between the columns with red 0 and 10.
    clamped->Sample(0.25f, 0.5f, c);
    EXPECT_FLOAT_EQ(c.r, 5);
    clamped->ReleaseUse();
    wrapped->ReleaseUse();
}

TEST(SR_Texture, FactoriesShareByKey)
{
    BM_PixelMap<BM_PixelBgra32> ramp = Ramp(8, 8);
    SR_TextureManager cache;
    SR_Texture* full = SR_Texture::CreateFiltered(kKeyA, &ramp, 0.125f, 0.125f, false, &cache);
    // A scale finer than one texel needs no reduction either, so the same texture comes back with
    // a second use.
    SR_Texture* again = SR_Texture::CreateFiltered(kKeyA, &ramp, 0.1f, 0.1f, false, &cache);
    EXPECT_EQ(full, again);
    EXPECT_EQ(full->kind(), SR_Texture::eInterpolated);
    EXPECT_EQ(full->m_useCount, 2);
    SR_Texture* nearest = SR_Texture::CreateUnfiltered(kKeyA, &ramp, false, &cache);
    EXPECT_EQ(nearest, full) << "the unfiltered family shares";
    // The target size is one over the scale: 1 / 0.5 = 2 wide and 1 / 0.25 = 4 high. The reduced
    // texture reads from the shared full-size one.
    SR_Texture* reduced = SR_Texture::CreateFiltered(kKeyA, &ramp, 0.5f, 0.25f, false, &cache);
    ASSERT_EQ(reduced->kind(), SR_Texture::eFiltered);
    EXPECT_EQ(static_cast<SR_TextureFiltered*>(reduced)->TargetWidth(), 2);
    EXPECT_EQ(static_cast<SR_TextureFiltered*>(reduced)->TargetHeight(), 4);
    EXPECT_EQ(static_cast<SR_TextureFiltered*>(reduced)->SourceTexture(), full);
    // A vanishing scale clamps to the bitmap's size instead of overflowing.
    SR_Texture* tiny = SR_Texture::CreateFiltered(kKeyB, &ramp, 1e-20f, -0.5f, false, &cache);
    EXPECT_EQ(tiny->kind(), SR_Texture::eFiltered);
    EXPECT_EQ(static_cast<SR_TextureFiltered*>(tiny)->TargetWidth(), 8);
    EXPECT_EQ(static_cast<SR_TextureFiltered*>(tiny)->TargetHeight(), 1);
    SR_ColourNonPreMul c;
    // The reduced pixels take up memory once they are sampled: 2 * 4 texels of 4 bytes. The tiny
    // texture has not been sampled and adds nothing, but it and its own source under the second
    // key bring the count to 4.
    reduced->Sample(0.5f, 0.5f, c);
    EXPECT_EQ(cache.UsedMemory(), 2 * 4 * 4);
    EXPECT_EQ(cache.Count(), 4);
}

TEST(SR_Texture, GreyAnnotationsStretch)
{
    BM_PixelMap<BM_PixelGray8> grey(3, 1);
    grey.SetPixelAt(0u, 0u, BM_PixelGray8{16});
    grey.SetPixelAt(1u, 0u, BM_PixelGray8{235});
    grey.SetPixelAt(2u, 0u, BM_PixelGray8{8});
    // An empty map that serves to construct the annotations; their data is then attached to the
    // grey map.
    BM_PixelMap<BM_PixelGray8> none;
    grey.AppendAnnotation(BM_PixelValueAnnotation<unsigned char, BM_AnnotationTypes::kMinGrayLevel>(none, 16).GetData());
    grey.AppendAnnotation(BM_PixelValueAnnotation<unsigned char, BM_AnnotationTypes::kMaxGrayLevel>(none, 235).GetData());
    SR_TextureManager cache;
    SR_Texture* t = SR_Texture::CreateUnfiltered(kKeyA, &grey, false, &cache);
    EXPECT_FALSE(t->MayContainsAlpha());
    EXPECT_GT(t->UsedMemory(), 0);
    // Levels 16 to 235 stretch to 0 to 255. The third pixel, 8, lies below the minimum and clamps
    // to 0 instead of going negative.
    SR_ColourNonPreMul c;
    t->Sample(0.1f, 0.5f, c);
    EXPECT_FLOAT_EQ(c.g, 0);
    t->Sample(0.5f, 0.5f, c);
    EXPECT_FLOAT_EQ(c.g, 255);
    t->Sample(0.9f, 0.5f, c);
    EXPECT_FLOAT_EQ(c.g, 0);
    t->ReleaseUse();
}

TEST(SR_Texture, BoxAveragesTheArea)
{
    BM_PixelMap<BM_PixelBgra32> checker(2, 2);
    checker.SetPixelAt(1u, 0u, BM_PixelBgra32{255, 255, 255, 255});
    checker.SetPixelAt(0u, 1u, BM_PixelBgra32{255, 255, 255, 255});
    checker.SetPixelAt(0u, 0u, BM_PixelBgra32{0, 0, 0, 255});
    checker.SetPixelAt(1u, 1u, BM_PixelBgra32{0, 0, 0, 255});
    SR_Texture* box = SR_Texture::CreateBox(kKeyA, &checker, false, nullptr);
    SR_ColourNonPreMul c;
    box->Sample(0.0f, 0.0f, 1.0f, 1.0f, c);
    ExpectTexel(c, 127.5f, 127.5f, 127.5f, 1, "2 x 2 checker");
    // The arguments are a corner and a size. Here v counts from the first row, unlike the shader's
    // v, so this area is the white pixel (1, 0).
    box->Sample(0.5f, 0.0f, 0.5f, 0.5f, c);
    ExpectTexel(c, 255, 255, 255, 1, "one whole texel");
    box->ReleaseUse();
}

TEST(SR_TextureManager, Cache)
{
    BM_PixelMap<BM_PixelBgra32> ramp = Ramp(8, 8);
    SR_TextureManager cache;
    cache.AdjustMemory(1 << 20);
    // Two reduced textures over one shared source.
    SR_Texture* a = SR_Texture::CreateFiltered(kKeyA, &ramp, 0.5f, 0.5f, false, &cache);
    SR_Texture* b = SR_Texture::CreateFiltered(kKeyA, &ramp, 0.25f, 0.25f, false, &cache);
    SR_ColourNonPreMul c;
    a->Sample(0.5f, 0.5f, c);
    b->Sample(0.5f, 0.5f, c);
    // The reduced copies are 2 x 2 and 4 x 4 texels of 4 bytes, 80 bytes in all; the shared source
    // is the third entry and adds no bytes.
    EXPECT_EQ(cache.UsedMemory(), 2 * 2 * 4 + 4 * 4 * 4);
    EXPECT_EQ(cache.Count(), 3);
    EXPECT_EQ(cache.Front(), b);

    cache.Use(b);
    EXPECT_EQ(cache.Front(), b) << "already in front";
    SR_Texture* back = cache.Back();
    cache.Use(back);
    EXPECT_EQ(cache.Front(), back) << "back moved to the front";

    // A used texture survives, and so does an unused one that holds memory.
    b->ReleaseUse();
    cache.ClearUnused();
    EXPECT_EQ(cache.Count(), 3);

    // A limit of 0 frees all unlocked memory; the reservation succeeds.
    a->Lock();
    // The lock protects the 16 bytes of a, while b loses its memory and, being unused as well, its
    // entry. The pointer b must not be used after this.
    cache.AdjustMemory(0);
    EXPECT_EQ(a->UsedMemory(), 16) << "locked";
    EXPECT_EQ(cache.Count(), 2) << "the emptied unused texture is dropped";
    // Succeeds even though the limit is 0 and the locked texture cannot be emptied.
    EXPECT_TRUE(cache.ReserveMemory(1));
    EXPECT_EQ(a->UsedMemory(), 16);
    a->Unlock();
    // Now the memory can go, but the entry stays because a still has a use, which is why it may be
    // queried here.
    EXPECT_TRUE(cache.ReserveMemory(1));
    EXPECT_EQ(a->UsedMemory(), 0);
    EXPECT_EQ(cache.UsedMemory(), 0);

    // The cast comes before the shift, because 10 << 30 does not fit in a 32-bit int.
    cache.AdjustMemory(std::int64_t(10) << 30);
    EXPECT_EQ(cache.MemoryLimit(), std::int64_t(10) << 30) << "budgets beyond 32 bits";
    a->ReleaseUse();
    cache.Purge();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.Back(), nullptr);
}
