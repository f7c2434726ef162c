#pragma once

// BM_QVXBitmap: the persistent bitmap of a project, behind bitmap drawings,
// imported sequences and textures. It owns one bitmap and an optional change
// hook. The project file holds no pixels: they live in a cache file of the
// bitmap cache, and the object stores that file's temporary path and the
// path the file takes inside the project. Loading finds the image through a
// fixed search and falls back to a black 10 x 10 placeholder with a load
// message. Files of versions before 58 hold the pixels inline. Holders that
// may outlive the bitmap's owner count it (UT_ShareBase); an owner that
// counts releases its reference instead of deleting the bitmap.

#include "Service/Bitmap/BitmapFwd.h"
#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/UT_ShareBase.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>

class PL_FileSpec;

// Told after a project bitmap's pixels changed (renderers invalidate the
// textures they made of it).
class BM_QVXBitmapHook
{
public:
    virtual ~BM_QVXBitmapHook() = 0;
    virtual void NotifyChange() {}
};

class BM_QVXBitmap : public CPersistentObjBase, public UT_ShareBase
{
public:
    static constexpr unsigned short kTypeId = 401;
    // From this version a flag tells inline pixels from cache paths.
    static constexpr int kVersionPathRecords = 58;
    // From this version inline pixels are RGB and RGBA rather than BGR and ARGB.
    static constexpr int kVersionRgbInline = 32;

    BM_QVXBitmap();
    // Takes ownership of the bitmap.
    explicit BM_QVXBitmap(BM_Bitmap* bitmap);
    BM_QVXBitmap(const BM_QVXBitmap&) = delete;
    BM_QVXBitmap& operator=(const BM_QVXBitmap&) = delete;
    ~BM_QVXBitmap() override;

    BM_Bitmap* GetBitmap() const { return m_bitmap; }
    // Buffer size, width and height of the bitmap; 0 without one.
    unsigned GetSize() const;
    unsigned GetWidth() const;
    unsigned GetHeight() const;
    // Holds the bitmap (deleting another one held) and notifies the hook.
    void Assign(BM_Bitmap* bitmap);

    BM_QVXBitmapHook* GetHook() const { return m_hook; }
    // Unique in the process to this object and the bitmap it holds: a new
    // object, even at a freed one's address, and every Assign take a new
    // one, so caches of pixels made from an image key by it, not by address.
    std::uint64_t GetSerial() const { return m_serial; }
    // Takes ownership of the hook, deleting a different one held before.
    void SetHook(BM_QVXBitmapHook* hook);
    virtual void NotifyChange();

    // Records the file as the pixels' cache file: its temporary path when
    // temporary, else its path in the project. False without a bitmap.
    bool UpdatePath(const PL_FileSpec& file, bool temporary) const;
    // The last path component (either separator) that names a TGA file, or
    // an empty string.
    static UT_String ExtractCachedBitmapFileNameFromCachePath(const UT_String& path);
    // Decodes the image file through the bitmap file system and holds the
    // result. With recordPath the file becomes the pixels' cache file
    // (temporary or project path); without, the pixels are written to their
    // cache file now. A non-empty cachePath becomes the temporary path first.
    // False, keeping the bitmap held, when the file cannot be decoded.
    bool Load(const PL_FileSpec& file, bool recordPath, bool recordAsTemporary, const UT_String& cachePath);
    // Registers with the database manager that the pixels' cache file goes
    // to the target when the project save succeeds; no file is written here.
    // False without a bitmap or when its pixels could not be written to a
    // cache file.
    bool Save(const PL_FileSpec& target) const;

    // A false flag, the temporary path and the project path; the pair enters
    // the store's table of cached files.
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;
    // The inline flag true, then the pixels inline as 32-bit RGBA rows (an
    // empty record without a bitmap): the form of streams that travel
    // without the cache files, which Load reads back.
    void StoreInline(CPersistentStore& store) const;

    // The open project's folder, which stored project paths must lie in; the
    // scene model installs it. Without one no stored project path is used.
    using ProjectFolderProvider = PL_FileSpec (*)();
    static void SetProjectFolderProvider(ProjectFolderProvider provider);
    // The open project's folder; empty without a project or a provider.
    // Textures keep their files in its "Textures" folder.
    static PL_FileSpec GetProjectFolder();

private:
    void LoadInline(CPersistentStore& store);
    void Search(UT_String temporaryPath, const UT_String& projectPath);

    BM_Bitmap* m_bitmap = nullptr;
    BM_QVXBitmapHook* m_hook = nullptr;
    std::uint64_t m_serial = NextSerial();

    static std::uint64_t NextSerial();
};
