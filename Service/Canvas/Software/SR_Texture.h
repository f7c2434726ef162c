#pragma once

// Textures of the software rasteriser: one source bitmap sampled nearest
// (SR_TextureUnfiltered), bilinear (SR_TextureInterpolated), bilinear on a
// copy reduced to the bitmap's size on the canvas (SR_TextureFiltered) or as
// the average over the area a canvas pixel covers (SR_TextureBox). The
// factories look in the texture cache for one of the same key first, so a
// bitmap is converted or reduced once. Every factory counts one use for its
// caller, who gives it back with ReleaseUse; the cache deletes textures
// nobody uses.

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Canvas/Software/SR_Colour.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <cstdint>
#include <memory>

class SR_TextureManager;

// An imported image is keyed by its object's serial (BM_QVXBitmap::GetSerial,
// never 0) with id 0, a texture colour by tag 0 and the colour's id.
struct SR_TextureKey
{
    std::uint64_t tag = 0;
    std::int64_t id = 0;

    SR_TextureKey() = default;
    SR_TextureKey(std::uint64_t t, const UT_Id& i)
        : tag(t)
        , id(i.GetValue())
    {}
    SR_TextureKey(std::uint64_t t, std::int64_t i)
        : tag(t)
        , id(i)
    {}
    bool operator==(const SR_TextureKey& o) const { return tag == o.tag && id == o.id; }
};

struct SR_TextureNode
{
    SR_TextureNode* previous = nullptr;
    SR_TextureNode* next = nullptr;
};

// Reads texel (x, y); outside the bitmap gives transparent black (8-bit grey
// opaque black).
using SR_Sampler = void (*)(const BM_UncompressedBitmap*, int x, int y, SR_ColourNonPreMul&);
void SampleBGRA32(const BM_UncompressedBitmap*, int, int, SR_ColourNonPreMul&);
void SampleRGBA32(const BM_UncompressedBitmap*, int, int, SR_ColourNonPreMul&);
void SampleARGB32(const BM_UncompressedBitmap*, int, int, SR_ColourNonPreMul&);
void SampleGBAR32(const BM_UncompressedBitmap*, int, int, SR_ColourNonPreMul&);
void SampleBGR24(const BM_UncompressedBitmap*, int, int, SR_ColourNonPreMul&);
void SampleRGB24(const BM_UncompressedBitmap*, int, int, SR_ColourNonPreMul&);
void SampleBgra16(const BM_UncompressedBitmap*, int, int, SR_ColourNonPreMul&);
void SampleARGB16(const BM_UncompressedBitmap*, int, int, SR_ColourNonPreMul&);
void SampleGray8(const BM_UncompressedBitmap*, int, int, SR_ColourNonPreMul&);
// The sampler of the bitmap's pixel layout, or none.
SR_Sampler SR_SamplerFor(const BM_Bitmap* bitmap);

class SR_Texture : public SR_TextureNode
{
public:
    enum Kind { eUnfiltered, eInterpolated, eBox, eFiltered };

    virtual ~SR_Texture() = default;
    // Frees re-creatable memory; the bytes freed.
    virtual std::int64_t FreeMemory() { return 0; }
    virtual void Lock();
    virtual void Unlock() { --m_lockCount; }
    virtual std::int64_t UsedMemory() const { return 0; }
    // Colour at texture point (u, v), both 0-1 across the bitmap.
    virtual void Sample(float u, float v, SR_ColourNonPreMul& out) = 0;
    virtual void Sample(float u, float v, float, float, SR_ColourNonPreMul& out) { Sample(u, v, out); }
    virtual bool MayContainsAlpha() const = 0;

    static SR_Texture* CreateUnfiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool repeat,
                                        SR_TextureManager* manager);
    static SR_Texture* CreateFiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, float scaleU, float scaleV,
                                      bool repeat, SR_TextureManager* manager);
    static SR_Texture* CreateBox(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool repeat,
                                 SR_TextureManager* manager);

    virtual Kind kind() const = 0;
    SR_TextureKey const& Key() const { return m_key; }
    void AddUse() { ++m_useCount; }
    // A texture outside any cache is deleted with its last use.
    void ReleaseUse();
    // Lets go of the textures this one holds (before a purge deletes them).
    virtual void DropSources() {}

    SR_TextureManager* m_manager = nullptr;
    std::int32_t m_lockCount = 0;
    std::int32_t m_useCount = 0;

protected:
    SR_TextureKey m_key;
    bool m_repeat = false;
};

class SR_TextureBitMap : public SR_Texture
{
public:
    bool MayContainsAlpha() const override;
    BM_Bitmap const* Source() const { return m_source; }
    // A new source (the same key names the same picture, maybe a new object).
    virtual void SetSource(BM_Bitmap const* bitmap) { m_source = bitmap; }

protected:
    BM_Bitmap const* m_source = nullptr;
};

class SR_TextureUnfiltered : public SR_TextureBitMap
{
public:
    SR_TextureUnfiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool repeat);
    ~SR_TextureUnfiltered() override;

    std::int64_t FreeMemory() override;
    void Unlock() override;
    std::int64_t UsedMemory() const override;
    void Sample(float u, float v, SR_ColourNonPreMul& out) override;
    Kind kind() const override { return eUnfiltered; }
    void SetSource(BM_Bitmap const* bitmap) override;

    // The source, or its 8-bit grey conversion with the grey range stretched
    // to 0-255, made on first use.
    BM_UncompressedBitmap* GetUncompressedBitmap();

protected:
    void Pin();
    // Texel (x, y) of the uncompressed bitmap; opaque black without one.
    void Texel(int x, int y, SR_ColourNonPreMul& out) const;
    // Bilinear over the uncompressed bitmap.
    void Bilinear(float u, float v, SR_ColourNonPreMul& out);

    bool m_ownsBitmap = false;
    SR_Sampler m_sampler = nullptr;
    BM_UncompressedBitmap* m_uncompressed = nullptr;
    std::unique_ptr<BM_Bitmap::BufferRef> m_reference;
};

class SR_TextureInterpolated : public SR_TextureUnfiltered
{
public:
    using SR_TextureUnfiltered::SR_TextureUnfiltered;
    void Sample(float u, float v, SR_ColourNonPreMul& out) override;
    Kind kind() const override { return eInterpolated; }
};

class SR_TextureBox : public SR_TextureUnfiltered
{
public:
    using SR_TextureUnfiltered::SR_TextureUnfiltered;
    using SR_TextureUnfiltered::Sample;
    void Sample(float u, float v, float du, float dv, SR_ColourNonPreMul& out) override;
    Kind kind() const override { return eBox; }
};

class SR_TextureFiltered : public SR_TextureBitMap
{
public:
    // Holds one use of source.
    SR_TextureFiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, SR_TextureUnfiltered* source, int nx,
                       int ny, bool repeat);
    ~SR_TextureFiltered() override;

    std::int64_t FreeMemory() override;
    std::int64_t UsedMemory() const override;
    void Sample(float u, float v, SR_ColourNonPreMul& out) override;
    Kind kind() const override { return eFiltered; }
    void DropSources() override;
    void SetSource(BM_Bitmap const* bitmap) override;
    bool ReCreateBitmap();
    int TargetWidth() const { return m_nx; }
    int TargetHeight() const { return m_ny; }
    SR_TextureUnfiltered* SourceTexture() const { return m_sourceTexture; }

private:
    SR_TextureUnfiltered* m_sourceTexture;
    std::unique_ptr<BM_PixelMap<BM_PixelBgra32>> m_reduced;
    std::unique_ptr<BM_Bitmap::BufferRef> m_reference;
    int m_nx;
    int m_ny;
};
