#pragma once

// The players of exported movies. The SWF preview is a page of the
// resource folder's "swfPlayer" player, opened in the web browser; every
// other movie shows in a modal player dialog. Both keep their copies in the
// playback folder of the program's private cache.

#include "Service/UtilitiesSrv/PL_FileSpec.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <QDialog>

#include <functional>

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

class MMX_QuickTimePlaybackDlg : public QDialog
{
    Q_OBJECT

public:
    // Shows the movie modally; raises std::runtime_error when it cannot be
    // opened (missing, unreadable or empty).
    static void DoPlayBack(const PL_FileSpec& movie, bool, bool, const UT_String* text, QWidget* parent);

    // Runs in place of the modal loop when set (tests); it gets the dialog.
    using Runner = std::function<void(MMX_QuickTimePlaybackDlg&)>;
    static void SetRunner(Runner runner);

    const PL_FileSpec& Movie() const { return m_movie; }

private:
    MMX_QuickTimePlaybackDlg(const PL_FileSpec& movie, const UT_String* text, QWidget* parent);
    PL_FileSpec m_movie;
};

// The movie layer's sticky error; nothing is kept here, so nothing to clear.
void ClearMoviesStickyError();
