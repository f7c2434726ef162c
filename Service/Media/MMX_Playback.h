#pragma once

// MMX_SwfPlaybackDlg: the preview of exported SWF movies in the user's web
// browser. The movie lies as "movie.swf" in the playback folder of the
// program's private cache, beside a fresh copy of the resource folder
// "swfPlayer" whose "player.html" shows "../movie.swf" with the bundled SWF
// player (or says that none is installed). The page is served to the
// browser from the program over loopback (PLD_PageServer): the player
// refuses file: pages. Every other movie plays in MMX_QuickTimePlaybackDlg
// (GUI/MediaDialogs).

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QString>

class QWidget;

class MMX_SwfPlaybackDlg
{
public:
    // The playback folder ($XDG_CACHE_HOME/Celvane/playback), made when
    // missing.
    static UT_String GetPlaybackFolder();
    static QString PlaybackFolder() { return GetPlaybackFolder().ToQString(); }
    // "movie.swf" in the playback folder. The first call of the run deletes
    // a file left there by an earlier run; later calls keep what a caller
    // has written since.
    static const PL_FileSpec& GetPreviewFileSpec();
    // Copies the player into the playback folder's "swfPlayer" and the movie
    // beside it as "movie.swf" (unless it is that file already), trusts the
    // page and returns its path. Empty, with a message naming what is
    // missing, when the player resources are missing or a copy fails.
    static UT_String DoPlayback(const PL_FileSpec& movie, const UT_String* sizeReport, QWidget* parent);
    // Adds the path to the Flash Player's trust file (once; a path with "+"
    // also with spaces in their place).
    static void AddPathToTrustedFlash(const UT_String& path);
    // The trust file: the product's name without its dots, extension "cfg".
    static QString TrustFile();

private:
    static PL_FileSpec s_previewFileSpec;
};

// The movie layer's sticky error; nothing is kept here, so nothing to clear.
void ClearMoviesStickyError();
