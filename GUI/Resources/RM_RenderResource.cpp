#include "GUI/Resources/RM_RenderResource.h"

#include "GUI/Resources/RM_CoreResource.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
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
    // A format the library reads itself is read without asking every
    // picture plug-in whether it reads it too, which loads them all; a file
    // whose content is not what its name says is read the usual way.
    QImage image;
    const QByteArray suffix = file.suffix().toLower().toLatin1();
    if (suffix == "png" || suffix == "bmp" || suffix == "ppm" || suffix == "xpm") {
        QImageReader reader(path, suffix);
        reader.setAutoDetectImageFormat(false);
        image = reader.read();
    }
    if (image.isNull())
        image = QImage(path);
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
    return QPixmap::fromImage(ReadImage(RM_CoreResource::RM_GetResourcePath(name, true).ToQString()));
}

QImage RM_RenderResource::RM_LoadFadeWhiteImage(const UT_String& name, const RM_Fade&, const unsigned&)
{
    return RM_LoadImage(name, true);
}

QImage RM_RenderResource::RM_LoadFadeToggleWhiteImage(const UT_String& name, const RM_Fade&, const unsigned&)
{
    return RM_LoadImage(name, true);
}
