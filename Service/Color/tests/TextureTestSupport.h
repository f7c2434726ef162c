#pragma once

// The bitmap side of the texture tests: a project folder and small bitmaps;
// image files go through TestSupport/Bitmap/FakeBitmapSystem.h.

#include "Service/Bitmap/BM_PixelMap.h"
#include "Service/Bitmap/BM_QVXBitmap.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "TestSupport/Bitmap/FakeBitmapSystem.h"
#include "TestSupport/CvnTestTemp.h"

#include <QDir>
#include <QImage>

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
