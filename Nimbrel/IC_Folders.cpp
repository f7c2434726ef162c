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

#include <sys/stat.h>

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
    // Asked for by every request: made only when it is not there.
    const auto isFolder = [](const QString& path) {
        struct stat status {};
        return stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
    };
    if (!isFolder(folder) && (!QDir().mkpath(folder) || !isFolder(folder))) {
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
    // Every local request asks for it, and the platform's answer reads the
    // user's folder settings each time: it is kept while what it comes from
    // (the home and configuration folders, the settings file) stays as it
    // was.
    struct Kept
    {
        QByteArray home, configHome;
        bool testMode = false;
        bool settingsExist = false;
        struct stat settings {};
        QString documents;
    };
    static QMutex keptMutex;
    static Kept kept;
    Kept now;
    now.home = qgetenv("HOME");
    now.configHome = qgetenv("XDG_CONFIG_HOME");
    now.testMode = QStandardPaths::isTestModeEnabled();
    const QByteArray settingsFile =
        (now.configHome.isEmpty() ? now.home + "/.config" : now.configHome) + "/user-dirs.dirs";
    now.settingsExist = stat(settingsFile.constData(), &now.settings) == 0;
    const auto same = [](const Kept& a, const Kept& b) {
        if (a.home != b.home || a.configHome != b.configHome || a.testMode != b.testMode ||
            a.settingsExist != b.settingsExist)
            return false;
        const struct stat &x = a.settings, &y = b.settings;
        return !a.settingsExist ||
               (x.st_ino == y.st_ino && x.st_dev == y.st_dev && x.st_size == y.st_size &&
                x.st_mtim.tv_sec == y.st_mtim.tv_sec && x.st_mtim.tv_nsec == y.st_mtim.tv_nsec &&
                x.st_ctim.tv_sec == y.st_ctim.tv_sec && x.st_ctim.tv_nsec == y.st_ctim.tv_nsec);
    };
    QString documents;
    {
        QMutexLocker lock(&keptMutex);
        if (!kept.documents.isNull() && same(kept, now))
            documents = kept.documents;
    }
    if (documents.isNull()) {
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        now.documents = documents.isNull() ? QString(QLatin1String("")) : documents;
        QMutexLocker lock(&keptMutex);
        kept = now;
    }
    QString error;
    return FindOrCreateDirectory(documents, {}, &error).toStdString();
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
