#pragma once

// PLD_Opener: hands addresses to the desktop (the user's browser, or the
// default application of a document). Only web addresses (http, https) and
// local files that exist and are neither executable nor launcher (".desktop")
// files are handed on: addresses
// can come from outside the program, and the desktop's opener would run a
// program or a launcher file it is given. Tests install a recorder.

#include <QString>
#include <QUrl>

#include <functional>

namespace PLD_Opener {

// Whether the address may be opened.
bool IsOpenable(const QUrl& url);

// Opens an openable address; false when refused or when the desktop fails.
bool Open(const QUrl& url);

// Opens an openable address and reports, once it is known, whether the
// desktop showed it: false when it is refused, when no opener could be
// started, or when the opener (xdg-open) ends in failure, as it does when
// no browser or program can be started. An opener still running after a
// few seconds counts as done (the browser it started lives on). The report
// comes from the event loop, on the main thread.
void Open(const QUrl& url, std::function<void(bool shown)> done);

// Shows an existing folder, given by its absolute path, in the desktop's
// file manager, and reports as the reporting Open does (false at once for
// anything but an existing folder). Folders reach the desktop only here:
// Open refuses them, as an address from outside may name one.
void OpenFolder(const QString& folder, std::function<void(bool shown)> done);

// The opener program run by the reporting Open (empty: xdg-open from the
// path again).
void SetOpenerProgramForTesting(const QString& program);

// Replaces the desktop for the openable addresses (null: the desktop again);
// returns the one before.
using Handler = std::function<bool(const QUrl&)>;
Handler SetHandlerForTesting(Handler handler);

} // namespace PLD_Opener
