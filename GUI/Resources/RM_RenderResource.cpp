#include "GUI/Resources/RM_RenderResource.h"

#include "GUI/Resources/RM_CoreResource.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QPixmap>

namespace {

// Pictures read from the resources, kept by file and the file's size and
// time so an edited file is read again; the same icon is asked for by the
// action, the tool bar and the palette, and each read decodes the file.
struct ImageCache
{
    QMutex mutex;
    QCache<QString, QImage> images{8 * 1024}; // cost in kilobytes
};

ImageCache& Images()
{
    static ImageCache cache;
    return cache;
}

QImage ReadImage(const QString& path)
{
    if (path.isEmpty())
        return QImage();
    const QFileInfo file(path);
    const QString key =
        path + QLatin1Char('|') + QString::number(file.size()) + QLatin1Char('|')
        + QString::number(file.lastModified().toMSecsSinceEpoch());
    ImageCache& cache = Images();
    {
        QMutexLocker lock(&cache.mutex);
        if (const QImage* kept = cache.images.object(key))
            return *kept;
    }
    const QImage image(path);
    if (!image.isNull()) {
        QMutexLocker lock(&cache.mutex);
        cache.images.insert(key, new QImage(image), qMax<int>(1, int(image.sizeInBytes() / 1024)));
    }
    return image;
}

} // namespace

QImage RM_RenderResource::RM_LoadImage(const UT_String& name, bool report)
{
    return ReadImage(RM_CoreResource::RM_GetResourcePath(name, report).ToQString());
}

QPixmap RM_RenderResource::RM_LoadPixmap(const UT_String& name)
{
    return QPixmap(RM_CoreResource::RM_GetResourcePath(name, true).ToQString());
}

QImage RM_RenderResource::RM_LoadFadeWhiteImage(const UT_String& name, const RM_Fade&, const unsigned&)
{
    return RM_LoadImage(name, true);
}

QImage RM_RenderResource::RM_LoadFadeToggleWhiteImage(const UT_String& name, const RM_Fade&, const unsigned&)
{
    return RM_LoadImage(name, true);
}
