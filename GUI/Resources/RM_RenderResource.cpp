#include "GUI/Resources/RM_RenderResource.h"

#include "GUI/Resources/RM_CoreResource.h"
#include "Service/UtilitiesSrv/UT_ImageFile.h"

#include <QCache>
#include <QFile>
#include <QImage>
#include <QMutex>
#include <QPixmap>
#include <QPixmapCache>
#include <QRunnable>
#include <QSet>
#include <QThreadPool>
#include <QWaitCondition>

#include <sys/stat.h>

namespace {

// Pictures read from the resources, kept by file and the file's size and
// time so an edited file is read again; the same icon is asked for by the
// action, the tool bar and the palette, and each read decodes the file.
struct ImageCache
{
    QMutex mutex;
    QCache<QString, QImage> images{8 * 1024}; // cost in kilobytes
    QSet<QString> reading;                    // keys a worker is reading
    QWaitCondition read;
};

ImageCache& Images()
{
    // Never destroyed: a worker may still be reading when the program ends.
    static ImageCache* cache = new ImageCache;
    return *cache;
}

// The file's time straight from the file system: QFileInfo gives it as a
// local time, and that conversion looks up the time zone on every call.
QString KeyOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return path + QStringLiteral("|-1|0");
    return path + QLatin1Char('|') + QString::number(qint64(st.st_size)) + QLatin1Char('|')
           + QString::number(qint64(st.st_mtim.tv_sec)) + QLatin1Char('.')
           + QString::number(qint64(st.st_mtim.tv_nsec));
}

void Keep(ImageCache& cache, const QString& key, const QImage& image)
{
    if (!image.isNull())
        cache.images.insert(key, new QImage(image), qMax<int>(1, int(image.sizeInBytes() / 1024)));
}

QImage ReadImage(const QString& path)
{
    if (path.isEmpty())
        return QImage();
    const QString key = KeyOf(path);
    ImageCache& cache = Images();
    {
        QMutexLocker lock(&cache.mutex);
        while (cache.reading.contains(key))
            cache.read.wait(&cache.mutex);
        if (const QImage* kept = cache.images.object(key))
            return *kept;
    }
    const QImage image = UT_ReadImageFile(path);
    QMutexLocker lock(&cache.mutex);
    Keep(cache, key, image);
    return image;
}

// Two workers at most: the machine is shared with the drawing.
QThreadPool& Readers()
{
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(2);
        made->setExpiryTimeout(2000);
        return made;
    }();
    return *pool;
}

void Prefetch(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString key = KeyOf(path);
    ImageCache& cache = Images();
    {
        QMutexLocker lock(&cache.mutex);
        if (cache.reading.contains(key) || cache.images.contains(key))
            return;
        cache.reading.insert(key);
    }
    Readers().start([path, key] {
        const QImage image = UT_ReadImageFile(path);
        ImageCache& kept = Images();
        QMutexLocker lock(&kept.mutex);
        Keep(kept, key, image);
        kept.reading.remove(key);
        kept.read.wakeAll();
    });
}

} // namespace

QImage RM_RenderResource::RM_LoadImage(const UT_String& name, bool report)
{
    return ReadImage(RM_CoreResource::RM_GetResourcePath(name, report).ToQString());
}

void RM_RenderResource::RM_PrefetchImage(const UT_String& name)
{
    Prefetch(RM_CoreResource::RM_GetResourcePath(name, false).ToQString());
}

QPixmap RM_RenderResource::RM_LoadPixmap(const UT_String& name)
{
    // Pictures shown again (the start page's banner and buttons at each
    // showing) are converted for the screen once.
    const QString path = RM_CoreResource::RM_GetResourcePath(name, true).ToQString();
    if (path.isEmpty())
        return QPixmap();
    const QString key = QStringLiteral("RM_RenderResource|") + KeyOf(path);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(ReadImage(path));
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QImage RM_RenderResource::RM_LoadFadeWhiteImage(const UT_String& name, const RM_Fade&, const unsigned&)
{
    return RM_LoadImage(name, true);
}

QImage RM_RenderResource::RM_LoadFadeToggleWhiteImage(const UT_String& name, const RM_Fade&, const unsigned&)
{
    return RM_LoadImage(name, true);
}
