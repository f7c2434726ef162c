/*
 * Converts an output file between its specification and the text of an edit field, and sees to its
 * folder on disk. Text and Parse are the two directions and keep no state; Parse needs the file
 * shown only as the base for relative input. EnsureFolder is the one function here that changes
 * the disk or talks to the user.
 */
#include "GUI/Export/EX_FileField.h"

#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

QString FieldTr(const char* text)
{
    return QCoreApplication::translate("EX_FileField", text);
}

} // namespace

namespace EX_FileField {

QString Text(const PL_FileSpec& file)
{
    return file.IsValid() ? QDir::toNativeSeparators(file.GetFilePath().ToQString()) : QString();
}

PL_FileSpec Parse(const QString& text, const PL_FileSpec& current)
{
    QString path = text.trimmed();
    if (path.isEmpty())
        return PL_FileSpec();
    // Only a lone ~ or a leading ~/ is expanded. mid(1) keeps the slash, so ~/Videos/a.mov becomes
    // /home/user/Videos/a.mov; a name such as ~bob falls through as a relative path.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (QFileInfo(path).isRelative()) {
        // With /home/user/Videos/a.mov shown, ../b.mov is joined to /home/user/Videos/../b.mov,
        // which cleanPath then reduces to /home/user/b.mov.
        const QString base =
            current.IsValid() ? QFileInfo(current.GetFilePath().ToQString()).absolutePath() : QDir::homePath();
        path = QDir(base).filePath(path);
    }
    return PL_FileSpec(UT_String(QDir::cleanPath(path)));
}

bool EnsureFolder(const PL_FileSpec& file)
{
    if (!file.IsValid())
        return true;
    const QString folder = QFileInfo(file.GetFilePath().ToQString()).absolutePath();
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    if (info.exists()) {
        UT_WarningMessage(UT_FormatMessage(UT_String(FieldTr("%1$S is a file, not a folder: the export cannot be "
                                                             "written there.")),
                                           UT_String(QDir::toNativeSeparators(folder))));
        return false;
    }
    const UT_String question =
        UT_FormatMessage(UT_String(FieldTr("The folder %1$S does not exist.  Do you want to create it?")),
                         UT_String(QDir::toNativeSeparators(folder)));
    if (UT_MessageBox(UT_MessageHandler::eInformation, UT_String(FieldTr("Save As")), question,
                      UT_String(FieldTr("Create")), UT_String(FieldTr("Cancel")))
        != 1)
        return false;
    errno = 0;
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return true;
    // Taken before the message is built, since later calls may change errno. A zero is reported as
    // EACCES, because the system's text for 0 describes success.
    const int error = errno;
    UT_WarningMessage(UT_FormatMessage(UT_String(FieldTr("The folder %1$S cannot be created: %2$S.")),
                                       UT_String(QDir::toNativeSeparators(folder)),
                                       UT_String(QString::fromLocal8Bit(std::strerror(error ? error : EACCES)))));
    return false;
}

} // namespace EX_FileField
