#pragma once

// The bitmap side of the texture tests: an image-file system that reads and
// writes PNG files through Qt (installed with the bitmap cache in a folder
// of its own), a project folder, and small bitmaps.

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/CvnTestTemp.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

class PngBitmapSystem : public BM_System
{
public:
    PngBitmapSystem()
        : m_previous(m_impl)
    {
        UT_Cache::SetGeneralCacheFolderForTesting(UT_String(m_cacheFolder.path()) + "/");
        m_impl = this;
    }
    ~PngBitmapSystem() override
    {
        m_impl = m_previous;
        if (UT_Cache::_instance)
            UT_Cache::_instance->OnAppClosing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UT_Cache::SetGeneralCacheFolderForTesting(UT_String());
    }

    bool Initialize() override { return true; }
    BM_Bitmap* Load(const PL_FileSpec& file, unsigned int, bool persistent) override
    {
        ++loads;
        // Texture files are PNG whatever their name; cache files are TGA.
        QImage image;
        const QString path = file.GetFilePath().ToQString();
        if (!image.load(path, "PNG") && !image.load(path, "TGA"))
            return nullptr;
        auto* map = new BM_PixelMap<BM_PixelRgba32>(BM_OwnerPersData{true, persistent});
        BM_Util::Convert(image, *map);
        return map;
    }
    bool Save(const PL_FileSpec& file, const BM_Bitmap& bitmap, const char*, unsigned long) override
    {
        QImage image;
        BM_Util::Convert(bitmap, image);
        return !image.isNull() && image.save(file.GetFilePath().ToQString(), "PNG");
    }

    int loads = 0;

private:
    BM_System* m_previous;
    CvnTestTemp m_cacheFolder;
};

// The open project's folder for one test; none when the path is empty.
class ProjectFolder
{
public:
    explicit ProjectFolder(QString const& path)
    {
        s_path = path;
        BM_QVXBitmap::SetProjectFolderProvider(&Folder);
    }
    ~ProjectFolder() { BM_QVXBitmap::SetProjectFolderProvider(nullptr); }

    // Writes a one-colour PNG of the size into the project's "Textures".
    static void WriteTexture(QString const& name, QColor colour, int width = 4, int height = 4)
    {
        QDir(s_path).mkpath(QStringLiteral("Textures"));
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        image.save(s_path + QStringLiteral("/Textures/") + name, "PNG");
    }

private:
    static PL_FileSpec Folder() { return s_path.isEmpty() ? PL_FileSpec() : PL_FileSpec(UT_String(s_path)); }
    static inline QString s_path;
};

// A new RGBA map of the size, every pixel the colour.
inline BM_PixelMap<BM_PixelRgba32>* Filled(unsigned width, unsigned height, BM_PixelRgba32 pixel)
{
    auto* map = new BM_PixelMap<BM_PixelRgba32>(width, height, BM_OwnerPersData{true, false});
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            map->SetPixelAt(x, y, pixel);
    return map;
}
