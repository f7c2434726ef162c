/*
 * Reads image files by trusting the name's suffix first and the contents second, so that common
 * formats avoid the search through Qt's plug-ins. The pixmap reader adds a cache on top of the
 * image reader, and the preloader readies the plug-ins for the slower path.
 */
#include "Service/UtilitiesSrv/UT_ImageFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLibrary>
#include <QPixmapCache>
#include <QThreadPool>

#include <atomic>

namespace {

bool IsBuiltInSuffix(const QByteArray& suffix)
{
    return suffix == "png" || suffix == "bmp" || suffix == "ppm" || suffix == "xpm";
}

// Lower-cased so "A.PNG" matches "png"; a name without a suffix gives an empty array and takes the
// general path.
QByteArray SuffixOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower().toLatin1();
}

} // namespace

QImage UT_ReadImageFile(const QString& path)
{
    if (path.isEmpty())
        return QImage();
    QImage image;
    const QByteArray suffix = SuffixOf(path);
    if (IsBuiltInSuffix(suffix)) {
        QImageReader reader(path, suffix);
        // With detection off, the reader tries just the named format.
        reader.setAutoDetectImageFormat(false);
        image = reader.read();
    }
    // Also reached when a built-in read fails, as for a JPEG named ".png". A missing file ends
    // here too and gives a null image.
    if (image.isNull()) {
        // Seen the way the file says (a photograph's EXIF orientation).
        QImageReader reader(path);
        reader.setAutoTransform(true);
        image = reader.read();
    }
    return image;
}

QPixmap UT_ReadPixmapFile(const QString& path)
{
    if (path.isEmpty())
        return QPixmap();
    const QFileInfo file(path);
    // Size and modification time are part of the key, so a changed file misses its old entry and
    // is read again.
    const QString key = QStringLiteral("cvn_file|") + file.absoluteFilePath() + QLatin1Char('|')
                        + QString::number(file.size()) + QLatin1Char('|')
                        + QString::number(file.lastModified().toMSecsSinceEpoch());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap::fromImage(UT_ReadImageFile(path));
    // Failures are not cached, so a later call tries the file again.
    if (!pixmap.isNull())
        QPixmapCache::insert(key, pixmap);
    return pixmap;
}

bool UT_IsImageFile(const QString& path)
{
    if (IsBuiltInSuffix(SuffixOf(path))) {
        QImageReader reader(path, SuffixOf(path));
        reader.setAutoDetectImageFormat(false);
        if (reader.canRead())
            return true;
    }
    return !QImageReader::imageFormat(path).isEmpty();
}

void UT_LoadImagePluginsAhead()
{
    static std::atomic<bool> asked{false};
    // exchange() sets and tests in one step, so of several simultaneous callers just one goes on.
    if (asked.exchange(true))
        return;
    QStringList plugins;
    for (const QString& folder : QCoreApplication::libraryPaths())
        for (const QFileInfo& file :
             QDir(folder + QStringLiteral("/imageformats")).entryInfoList({QStringLiteral("*.so")}, QDir::Files))
            plugins << file.absoluteFilePath();
    // Loaded as Qt loads them, so that Qt finds them loaded; the reader's
    // own lock is not taken, and reads meanwhile go on.
    QThreadPool::globalInstance()->start([plugins] {
        for (const QString& plugin : plugins) {
            QLibrary library(plugin);
            library.setLoadHints(QLibrary::PreventUnloadHint);
            // The result is ignored: a plug-in that fails to load does not stop the others.
            library.load();
        }
    });
}
