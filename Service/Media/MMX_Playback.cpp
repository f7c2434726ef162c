#include "Service/Media/MMX_Playback.h"

#include "Platform/Bundle/PLT_Bundle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
            continue;
        }
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

} // namespace

QString MMX_SwfPlaybackDlg::PlaybackFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Celvane/playback");
}

PL_FileSpec MMX_SwfPlaybackDlg::GetPreviewFileSpec()
{
    static bool cleared = false;
    QDir().mkpath(PlaybackFolder());
    const QString path = PlaybackFolder() + QStringLiteral("/movie.swf");
    if (!cleared) {
        cleared = true;
        QFile::remove(path);
    }
    return PL_FileSpec(UT_String(path));
}

UT_String MMX_SwfPlaybackDlg::DoPlayback(const PL_FileSpec& movie, const UT_String*, QWidget*)
{
    const QString player = QString::fromStdU16String(PLT_Bundle::ResourceFolder()) + QStringLiteral("/swfPlayer");
    if (!QFileInfo(player + QStringLiteral("/player.html")).isFile())
        return UT_String();
    const QString folder = PlaybackFolder();
    if (!CopyFolder(player, folder))
        return UT_String();
    const QString preview = folder + QStringLiteral("/movie.swf");
    const QString source = QFileInfo(movie.GetFilePath().ToQString()).absoluteFilePath();
    if (source != QFileInfo(preview).absoluteFilePath()) {
        QFile::remove(preview);
        if (!QFile::copy(source, preview))
            return UT_String();
    }
    return UT_String(folder + QStringLiteral("/player.html"));
}

void ClearMoviesStickyError() {}
