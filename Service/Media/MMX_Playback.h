#pragma once

// The preview of exported SWF movies: a page of the resource folder's
// "swfPlayer" player beside a copy of the movie in the playback folder of
// the program's private cache, opened in the web browser. Every other
// movie plays in MMX_QuickTimePlaybackDlg (GUI/MediaDialogs).

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QString>

class QWidget;

class MMX_SwfPlaybackDlg
{
public:
    // "movie.swf" in the playback folder (made when missing); a file left
    // there by an earlier run is deleted the first time it is asked for.
    static PL_FileSpec GetPreviewFileSpec();
    // Copies the player into the playback folder, the movie beside it as
    // "movie.swf" (unless it is that file already), and returns the player
    // page's path; empty when the player resources are missing.
    static UT_String DoPlayback(const PL_FileSpec& movie, const UT_String* text, QWidget* parent);
    // The playback folder ($XDG_CACHE_HOME/Celvane/playback).
    static QString PlaybackFolder();
};

// The movie layer's sticky error; nothing is kept here, so nothing to clear.
void ClearMoviesStickyError();
