#pragma once

// A bitmap file system for tests below the movie-media service: files are
// PNG whatever their extension (or TGA, as the bitmap cache writes them),
// decoded into RGBA maps. Installed for the life of the object, with the
// bitmap cache in a folder of its own.

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_System.h"
#include "Service/Bitmap/BM_Util.h"
#include "Service/Persistence/UT_Cache.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/CvnTestTemp.h"

#include <QCoreApplication>
#include <QImage>

class FakeBitmapSystem : public BM_System
{
public:
    FakeBitmapSystem()
        : m_previous(m_impl)
    {
        UT_Cache::SetGeneralCacheFolderForTesting(UT_String(m_cacheFolder.path()) + "/");
        m_impl = this;
    }
    ~FakeBitmapSystem() override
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

    // How many files Load was asked to decode.
    int loads = 0;

private:
    BM_System* m_previous;
    CvnTestTemp m_cacheFolder;
};
