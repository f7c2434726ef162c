#pragma once

// Texture colours: shapes filled with a bitmap. A CM_Texture keeps one
// CM_TextureData per palette style: a tile flag and a shared pointer to the
// CM_ShareTextureData that holds the bitmap, its canvas object and two
// thumbnails, so that copies of a texture share one bitmap. Project files
// keep the bitmap as an image file in the project's "Textures" folder;
// self-contained streams keep it inline. Stored as types 124 (CM_Texture)
// and 125 (CM_ShareTextureData).

#include "Service/Bitmap/BitmapFwd.h"
#include "Service/Canvas/VS_CanvasObjRegister.h"
#include "Service/Color/CM_ColorVersion.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/PL_Bitmap.h"
#include "Service/UtilitiesSrv/UT_ShareBase.h"
#include "Service/UtilitiesSrv/UT_SharedPtr.h"

#include <memory>

class PL_FileSpec;

class CM_ShareTextureData : public CPersistentObjBase, public UT_ShareBase
{
public:
    static constexpr unsigned short kTypeId = 125;

    // An empty bitmap and a new canvas-object id; Load registers the
    // canvas object.
    CM_ShareTextureData();
    // The image of the file, or the placeholder when it cannot be loaded;
    // registers the canvas object.
    explicit CM_ShareTextureData(PL_FileSpec const& file);
    // Over the bitmap, which it owns; registers the canvas object.
    explicit CM_ShareTextureData(BM_Bitmap* bitmap);
    // A wrapper that draws through a canvas object someone else registered
    // and leaves it alone when destroyed.
    explicit CM_ShareTextureData(VS_CanvasObjId const& id);
    CM_ShareTextureData(CM_ShareTextureData const&) = delete;
    CM_ShareTextureData& operator=(CM_ShareTextureData const&) = delete;
    ~CM_ShareTextureData() override;

    // Project files: the in-folder flag, then the file name in the
    // project's "Textures" folder; other streams (and stores without a
    // project folder): the flag, then the bitmap's own stored form.
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

    virtual BM_QVXBitmap* GetBitmap();
    VS_CanvasObjId GetCanvasObjId() const { return m_canvasObjId; }
    // Passes the flag to the canvas object; the flag itself lives in each
    // CM_TextureData.
    void SetTile(bool tile);

    // Makes the two thumbnails once the bitmap has pixels.
    void InitDisplayBmp();
    PL_Bitmap const& GetSmallDisplayBmp() const { return m_smallDisplay; }
    PL_Bitmap const& GetLargeDisplayBmp() const { return m_largeDisplay; }
    // The bitmap resized to the size over white, at depth 24.
    PL_Bitmap GetThumbnail(int width, int height) const;
    // Draws the pixels into the target, blended over white.
    void ApplyAlpha(BM_PixelMap<BM_PixelBgra32> const& pixels, PL_Bitmap& target) const;

    // The 32 x 32 checkerboard of a texture whose file cannot be loaded.
    static BM_PixelMap<BM_PixelRgba32>* CreatePlaceholder();
    // The name under which a texture file is looked up in the project's
    // "Textures" folder: the last component of the stored name; empty when
    // that is empty, "." or "..".
    static UT_String TextureFileName(UT_String const& storedName);

private:
    void RegisterCanvasObj();

    std::unique_ptr<BM_QVXBitmap> m_bitmap;
    PL_Bitmap m_smallDisplay;
    PL_Bitmap m_largeDisplay;
    VS_CanvasObjId m_canvasObjId;
    bool m_ownsCanvasObj = true;
    // The name the project gave a picture this run could not read: a store
    // names it again, so the project keeps its claim on the file.
    UT_String m_unreadName;
};

// Reads one shared-object reference; anything but texture data makes the
// pointer null.
CPersistentStore& operator>>(CPersistentStore& store, UT_SharedPtr<CM_ShareTextureData>& data);

// One style version of a texture colour. Copies share the texture data.
class CM_TextureData
{
public:
    // No shared data; the tile flag comes from the stream or SetTiling.
    CM_TextureData() = default;
    CM_TextureData(PL_FileSpec const& file, bool tile);
    CM_TextureData(BM_Bitmap* bitmap, bool tile);
    // Over shared data made elsewhere; neither is told the tile flag.
    CM_TextureData(UT_SharedPtr<CM_ShareTextureData> data, bool tile);

    // New shared data from the file; the tile flag stays, and the new
    // canvas object is not told about it.
    void ChangeTexture(PL_FileSpec const& file);
    void SetTiling(bool tile);
    bool IsTile() const { return m_tile; }
    // No id (the default one) without shared data.
    VS_CanvasObjId GetCanvasId() const;
    // The bitmap of the shared data; null without one.
    BM_Bitmap* GetBitmap() const;
    // Copies of the thumbnails (32 x 32 and 64 x 64).
    PL_Bitmap GetDisplayBmp64x64() const;
    PL_Bitmap GetDisplayBmp16x16() const;
    UT_SharedPtr<CM_ShareTextureData> const& GetSharedData() const { return m_data; }

    // Tile (1 byte), then the shared data, written whole once per stream
    // and by reference afterwards.
    friend CPersistentStore& operator<<(CPersistentStore& store, CM_TextureData const& data);
    friend CPersistentStore& operator>>(CPersistentStore& store, CM_TextureData& data);

private:
    UT_SharedPtr<CM_ShareTextureData> m_data;
    bool m_tile = true;
};

// A tile flag and a shared-object reference take at least 3 bytes.
constexpr unsigned CM_MinStoredSize(CM_TextureData const*)
{
    return 3;
}

class CM_Texture : public CM_ColorVersion<CM_TextureData>
{
public:
    static constexpr unsigned short kTypeId = 124;

    // No versions.
    CM_Texture();
    // A new unique id; the style's version made from the file or bitmap.
    CM_Texture(CM_StyleId const& style, UT_String const& name, PL_FileSpec const& file, bool tile);
    CM_Texture(CM_StyleId const& style, UT_String const& name, BM_Bitmap* bitmap, bool tile);
    // The same, keeping the id.
    CM_Texture(CM_StyleId const& style, UT_String const& name, BM_Bitmap* bitmap, bool tile, long long id);
    ~CM_Texture() override;

    void Store(CPersistentStore& store) const override;
    // Then hands the loaded deformable flag to every canvas object.
    void Load(CPersistentStore& store) override;

    int GetKindOfColor() const override { return eTexture; }
    bool IsOpaque(CM_StyleId const&) const override { return false; }
    // Also tells every version's canvas object, in style order.
    void SetDeformable(bool deformable) override;

    // The version of target becomes other's version of source (sharing its
    // data); nothing when other has none.
    void ModifyColor(CM_StyleId const& target, CM_StyleId const& source, CM_Texture const& other);
    // Both create an empty version for a style that has none.
    void SetTiling(CM_StyleId const& style, bool tile);
    void ChangeTexture(CM_StyleId const& style, PL_FileSpec const& file);

    // The version's values; defaults for a style without a version.
    bool IsTile(CM_StyleId const& style) const;
    VS_CanvasObjId GetCanvasObjId(CM_StyleId const& style) const;
    BM_Bitmap* GetBitmap(CM_StyleId const& style) const;
    PL_Bitmap GetDisplayBmp64x64(CM_StyleId const& style) const;
    PL_Bitmap GetDisplayBmp16x16(CM_StyleId const& style) const;
};

extern template class CM_ColorVersion<CM_TextureData>;
