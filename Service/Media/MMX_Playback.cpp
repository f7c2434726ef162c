/*
 * Prepares a folder from which a browser can show an exported SWF movie. DoPlayback rebuilds the
 * player's subfolder from the program's resources, puts the movie next to it, adds the optional
 * size report and registers the page as trusted before returning its path. The steps share their
 * state through the playback folder on disk, so a second call replaces what the first one laid
 * out. A caller can write its movie straight to the file GetPreviewFileSpec names, which spares
 * DoPlayback the copy.
 */
#include "Service/Media/MMX_Playback.h"

#include "Platform/Bundle/PLT_Bundle.h"
#include "Platform/Desktop/PLD_PluginTrust.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

// An empty path means that GetPreviewFileSpec has not been called yet in this run.
PL_FileSpec MMX_SwfPlaybackDlg::s_previewFileSpec;

namespace {

// Free functions have no tr of their own, so the class name is given as the translation context.
UT_String PlaybackTr(const char* text)
{
    return UT_String(QCoreApplication::translate("MMX_SwfPlaybackDlg", text));
}

// False, with the file that could not be copied, on the first failure.
bool CopyFolder(const QString& from, const QString& to, QString& failed)
{
    if (!QDir().mkpath(to)) {
        failed = to;
        return false;
    }
    // Folders are listed as well as files, so that subfolders exist before their files are copied
    // and empty ones are recreated too.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The path below the source folder is kept: "/res/swfPlayer/img/a.png" copied from
        // "/res/swfPlayer" ends up as "img/a.png" under the target.
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
            continue;
        }
        // QFile::copy does not overwrite, so an existing target has to go first.
        QFile::remove(target);
        if (!QFile::copy(source, target)) {
            failed = source;
            return false;
        }
    }
    return true;
}

void ReportCopyFailure(const QString& file)
{
    UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                  UT_FormatMessage(PlaybackTr("The preview cannot be prepared: \"%S\" could not be copied."),
                                   UT_String(QDir::toNativeSeparators(file))));
}

QString ProductName()
{
    return UT_Config<UT_ConfigCore>::GetString(UT_ConfigCore::eProductName).ToQString();
}

} // namespace

UT_String MMX_SwfPlaybackDlg::GetPlaybackFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Celvane/playback");
    QDir().mkpath(folder);
    return UT_String(folder);
}

const PL_FileSpec& MMX_SwfPlaybackDlg::GetPreviewFileSpec()
{
    if (s_previewFileSpec.GetFilePath().empty()) {
        const QString path = GetPlaybackFolder().ToQString() + QStringLiteral("/movie.swf");
        QFile::remove(path);
        s_previewFileSpec = PL_FileSpec(UT_String(path));
    }
    return s_previewFileSpec;
}

UT_String MMX_SwfPlaybackDlg::DoPlayback(const PL_FileSpec& movie, const UT_String* sizeReport, QWidget*)
{
    const QString folder = GetPlaybackFolder().ToQString();
    const QString playerFolder = folder + QStringLiteral("/swfPlayer");
    // Only the subfolder is emptied. The movie lies one level up and survives, which matters when
    // the caller has already written it there.
    QDir(playerFolder).removeRecursively();
    QDir().mkpath(playerFolder);
    const QString resources = QString::fromStdU16String(PLT_Bundle::ResourceFolder()) + QStringLiteral("/swfPlayer");
    if (!QFileInfo(resources).isDir()) {
        UT_MessageBox(UT_MessageHandler::eError, UT_String(),
                      UT_FormatMessage(PlaybackTr("The SWF player of the preview is missing (\"%S\")."),
                                       UT_String(QDir::toNativeSeparators(resources))));
        return UT_String();
    }
    QString failed;
    if (!CopyFolder(resources, playerFolder, failed)) {
        ReportCopyFailure(failed);
        return UT_String();
    }
    const QString page = playerFolder + QStringLiteral("/player.html");
    const QString preview = folder + QStringLiteral("/movie.swf");
    const QString source = QFileInfo(movie.GetFilePath().ToQString()).absoluteFilePath();
    // If the movie is already the preview file, the removal below would delete the only copy
    // before it could be copied. Both sides are made absolute so that a relative path compares
    // equal.
    if (source != QFileInfo(preview).absoluteFilePath()) {
        QFile::remove(preview);
        if (!QFile::copy(source, preview)) {
            ReportCopyFailure(source);
            return UT_String();
        }
    }
    // The SWF writer's size report, when it made one, beside the page,
    // which shows it under the movie.
    if (sizeReport && !sizeReport->empty()) {
        // The player folder was rebuilt above, so no report of an earlier movie can remain. If the
        // file cannot be opened, the preview simply goes ahead without a report.
        QFile report(playerFolder + QStringLiteral("/size-report.txt"));
        if (report.open(QIODevice::WriteOnly | QIODevice::Text))
            report.write(sizeReport->ToQString().toUtf8());
    }
    qDebug().noquote() << "Launching" << QStringLiteral("\"%1\"").arg(page);
    if (!QFileInfo(page).isFile())
        qDebug("HTML player not found.");
    AddPathToTrustedFlash(UT_String(page));
    return UT_String(page);
}

QString MMX_SwfPlaybackDlg::TrustFile()
{
    // A name such as "Abc 1.2" gives "Abc 12.cfg".
    QString name = ProductName();
    name.remove(QLatin1Char('.'));
    return PLD_PluginTrust::FlashTrustFolder() + QLatin1Char('/') + name + QStringLiteral(".cfg");
}

void MMX_SwfPlaybackDlg::AddPathToTrustedFlash(const UT_String& path)
{
    const QString file = TrustFile();
    QDir().mkpath(QFileInfo(file).path());
    QFile trust(file);
    // ReadWrite creates a missing file and keeps the contents of an existing one. If opening
    // fails, the path is silently not added.
    if (!trust.open(QIODevice::ReadWrite | QIODevice::Text))
        return;
    QStringList lines;
    QTextStream stream(&trust);
    // Reading to the end collects the entries for the whole-line comparison and also leaves the
    // stream at the end, so that what is written below is appended.
    while (!stream.atEnd())
        lines << stream.readLine();
    const QString entry = path.ToQString();
    if (!lines.contains(entry))
        stream << '\n' << entry << '\n';
    // For "/tmp/a+b/player.html" the line "/tmp/a b/player.html" is added as well; a path without
    // "+" stays equal to the entry and is not written twice.
    QString spaced = entry;
    spaced.replace(QLatin1Char('+'), QLatin1Char(' '));
    if (spaced != entry && !lines.contains(spaced))
        stream << '\n' << spaced << '\n';
}

void ClearMoviesStickyError() {}
