/*
 * Builds AppleScript text for the desktop's media library and hands it to the scripting layer: a
 * send first opens the application, then asks it to add the movie to its library. Both steps go
 * through CallActionScript, which returns nothing, so a caller can't learn whether a script
 * worked.
 */
#include "Service/Export/iTunesUtils.h"

#include "Platform/Scripting/PLS_Scripting.h"
#include "Service/UtilitiesSrv/UT_Diagnostics.h"

#include <QByteArray>
#include <QString>

bool iTunesUtils::s_askedBefore = false;
bool iTunesUtils::s_installed = false;

void iTunesUtils::SendToItunes(const PL_FileSpec& movie)
{
    OpeniTunes();
    ImportFileIniTunes(movie);
}

bool iTunesUtils::ItunesInstalled()
{
    if (!s_askedBefore) {
        s_askedBefore = true;
        s_installed = true;
    }
    return s_installed;
}

void iTunesUtils::OpeniTunes()
{
    CallActionScript("tell application \"Finder\"\n  open application file id \"hook\"\nend tell");
}

std::string iTunesUtils::ImportScript(const PL_FileSpec& movie)
{
    // The path goes into the script as UTF-8, the encoding CallActionScript takes, so names with
    // accents keep their letters.
    const QByteArray path = movie.GetDisplayFilePath(false).ToQString().toUtf8();
    return "tell application \"iTunes\"\nactivate\n  set newFile to \"" + path.toStdString() +
           "\" as alias\n  add newFile to library playlist 1\n  activate\nend tell\n";
}

void iTunesUtils::ImportFileIniTunes(const PL_FileSpec& movie)
{
    CallActionScript(ImportScript(movie));
}

void iTunesUtils::CallActionScript(std::string utf8Script)
{
    // Script failures are the media library's business: the export stands.
    if (PLS_Scripting::Run(utf8Script) == PLS_Scripting::Result::NotAvailable)
        qCDebug(cvnDiagnostics) << "media library: no scripting on this desktop, script not run";
}
