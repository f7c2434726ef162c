#include "Service/UtilitiesSrv/UT_ZipUnzipUtils.h"

#include "Platform/Process/PLP_Process.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_BackupUtil.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// An entry name that would be written outside the target folder.
bool LeavesFolder(const QByteArray& rawName)
{
    QString name = QFile::decodeName(rawName);
    name.replace('\\', '/');
    if (name.startsWith('/') || (name.size() >= 2 && name[1] == ':'))
        return true;
    for (const QString& part : name.split('/'))
        if (part == "..")
            return true;
    return false;
}

bool Inside(const QString& root, const QString& path)
{
    return path == root || path.startsWith(root + '/');
}

// Links the archive made must stay inside the folder; those that do not are
// removed. True when there were none.
bool RemoveEscapingLinks(const QString& folder)
{
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    bool clean = true;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        if (!info.isSymLink())
            continue;
        const QString target = QFile::decodeName(QFile::encodeName(info.symLinkTarget()));
        // symLinkTarget resolves relative targets against the link's folder.
        if (!Inside(root, QDir::cleanPath(target))) {
            qDebug().noquote() << QString("Unzip: link \"%1\" leads outside the folder; removed").arg(path);
            QFile::remove(path);
            clean = false;
        }
    }
    return clean;
}

} // namespace

bool UT_ZipUnzipUtils::UnZip(const UT_String& archive, const UT_String& folder)
{
    const PL_FileSpec target(folder);
    if (!target.IsValid() || !target.IsFolder())
        return false;
    const QString archivePath = QFileInfo(archive.ToQString()).absoluteFilePath();
    const QString folderPath = target.GetFilePath().ToQString();
    if (UT_BackupUtil::isBackupFile(archivePath))
        return UT_BackupUtil::restore(archivePath, folderPath) == 0;

    const QString unzip = PLP_Process::FindProgram("unzip");
    if (unzip.isEmpty()) {
        qDebug() << "Unzip: the unzip program is not installed";
        return false;
    }
    const PLP_Result listing = PLP_Process::Run(unzip, {"-Z1", archivePath}, folderPath);
    if (!listing.Succeeded())
        return false;
    for (const QByteArray& name : listing.output.split('\n')) {
        if (!name.isEmpty() && LeavesFolder(name)) {
            qDebug().noquote() << "Unzip: refused entry " + QFile::decodeName(name);
            return false;
        }
    }
    // Update existing files and overwrite without asking, in the target folder.
    const PLP_Result run = PLP_Process::Run(unzip, {"-u", "-o", archivePath}, folderPath);
    if (!run.Succeeded()) {
        qDebug().noquote() << "Unzip: Cannot open file! " << QString::fromLocal8Bit(run.output).trimmed();
        return false;
    }
    return RemoveEscapingLinks(folderPath);
}
