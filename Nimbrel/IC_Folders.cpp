// The staging and Documents folders, the paths built on them, and the
// thumbnail images.

#include "Nimbrel/IC.h"
#include "Nimbrel/IC_Log_p.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcNimbrel, "cvn.nimbrel", QtInfoMsg)

namespace {

QMutex g_subFolderMutex;
QString g_subFolder; // DirectoryIdentificaton: empty, or the staging sub-folder

// The folder made with all its parents (existing ones are fine); empty and
// `error` set when it cannot be.
QString FindOrCreateDirectory(const QString& base, const QString& subFolder, QString* error)
{
    if (base.isEmpty()) {
        if (error)
            *error = QStringLiteral("No path found for directory in domain.");
        return {};
    }
    const QString folder = subFolder.isEmpty() ? base : base + QLatin1Char('/') + subFolder;
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(folder);
        return {};
    }
    return QDir::cleanPath(folder);
}

QString ApplicationSupportDirectory()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QString subFolder;
    {
        QMutexLocker lock(&g_subFolderMutex);
        subFolder = g_subFolder;
    }
    QString error;
    const QString folder =
        FindOrCreateDirectory(data.isEmpty() ? QString() : data + QStringLiteral("/Celvane/Cloud/Staging"), subFolder, &error);
    if (folder.isEmpty())
        qCWarning(lcNimbrel, "Unable to find or create application support directory:\n%s", qUtf8Printable(error));
    return folder;
}

// `folder` and `name` with exactly one '/' between them.
std::string Joined(std::string folder, const std::string& name)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    std::size_t start = 0;
    while (start < name.size() && name[start] == '/')
        ++start;
    return folder + (folder == "/" ? "" : "/") + name.substr(start);
}

} // namespace

namespace IC {

std::string ICloudTempDir()
{
    return ApplicationSupportDirectory().toStdString();
}

std::string ICloudTempPath(const char* name)
{
    const QString folder = ApplicationSupportDirectory();
    if (folder.isEmpty())
        return {};
    return (folder + QLatin1Char('/') + QString::fromUtf8(name ? name : "")).toStdString();
}

std::string LocalDir()
{
    QString error;
    return FindOrCreateDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), {}, &error)
        .toStdString();
}

std::string GetProperPath(std::string name, bool onCloud)
{
    if (onCloud)
        return ICloudTempPath(name.c_str());
    const std::string folder = LocalDir();
    return folder.empty() ? std::string() : Joined(folder, name);
}

void SetICloudApplicationSubDirectory(const char* name)
{
    QMutexLocker lock(&g_subFolderMutex);
    g_subFolder = QString::fromUtf8(name ? name : "");
}

} // namespace IC

QImage ConvertIpadThumbImage(const char* path)
{
    if (!path)
        return {};
    QImageReader reader(QFile::decodeName(path), "png");
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead())
        return {};
    // The size comes from the header; a picture too large is never decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > 4096 || size.height() > 4096)
        return {};
    return reader.read();
}
