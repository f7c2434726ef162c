#pragma once

#include "Service/Persistence/CPersistentObjBase.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QImage>

class PL_FileSpec;

// A bitmap whose pixels live in a cache file and, once saved, in a file of
// the project. So far its stored form (the two paths) and its image, which
// is written to and read from a file of the project.
class BM_QVXBitmap : public CPersistentObjBase
{
public:
    static constexpr unsigned short kTypeId = 401;

    const UT_String& GetCachePath() const { return m_cachePath; }
    const UT_String& GetFilePath() const { return m_filePath; }
    void SetPaths(const UT_String& cachePath, const UT_String& filePath)
    {
        m_cachePath = cachePath;
        m_filePath = filePath;
    }

    const QImage& GetImage() const { return m_image; }
    void SetImage(const QImage& image) { m_image = image; }

    // Writes the image to the file (PNG); false when there is no image or
    // the file cannot be written.
    bool Save(const PL_FileSpec& file) const;
    // Records the file as the image path; false when no file is there.
    // The flag is passed through for the bitmap cache, which does not use
    // it yet.
    bool UpdatePath(const PL_FileSpec& file, bool flag) const;
    // Reads the image from the file and records it as the image path;
    // false when it cannot be read as an image. The flags and the text are
    // for the bitmap cache, which does not use them yet.
    bool Load(const PL_FileSpec& file, bool flag1, bool flag2, const UT_String& text);

    // Writes a false flag, the cache path and the file path, and records the
    // pair in the store's bitmap references.
    void Store(CPersistentStore& store) const override;
    // Under a bitmap-location override the cache file is looked for in that
    // folder; a missing image file adds a load warning to the store.
    void Load(CPersistentStore& store) override;

private:
    UT_String m_cachePath;
    mutable UT_String m_filePath; // recorded by UpdatePath, a const operation
    QImage m_image;
};
